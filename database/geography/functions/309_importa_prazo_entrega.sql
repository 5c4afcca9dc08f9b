-- The session table where an import of general deadlines checks the sheet's rows.
create function dbo.prepara_importacao_prazo_entrega() returns void
language plpgsql as $$
begin
  create temp table if not exists prazo_entrega_importacao (
    linha integer, sig_origem text, loc_origem text, sig_destino text, loc_destino text, prz_normal integer,
    prz_emergencia integer, prz_escalonada integer);
  truncate prazo_entrega_importacao;
end $$;

-- STORED_IMPORTA_PRAZO_ENTREGA: the general deadlines of the staged sheet
-- (pg_temp.auxprazoentrega), in one pass: both airport codes must exist, both localities be "C"
-- or "I", the three deadlines whole numbers not below zero (blank is 0). One bad row refuses the
-- whole sheet naming it (the first data row is row 2). A pair already kept takes the sheet's
-- deadlines (the last row of a pair repeated in the sheet wins). Answers the pairs written.
create function dbo.stored_importa_prazo_entrega()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxprazoentrega');
  erro text;
  gravadas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_prazo_entrega();
  execute format($q$
    insert into prazo_entrega_importacao
    select a.linha, upper(btrim(coalesce(a.sigla_origem, ''))), upper(btrim(coalesce(a.localizacao_origem, ''))),
           upper(btrim(coalesce(a.sigla_destino, ''))), upper(btrim(coalesce(a.localizacao_destino, ''))),
           coalesce(a.prazo_normal, 0), coalesce(a.prazo_emergencia, 0), coalesce(a.prazo_escalonada, 0)
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$, planilha);
  if not exists (select 1 from prazo_entrega_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select format('Linha %s da planilha: %s', i.linha, m.motivo) into erro
    from prazo_entrega_importacao i
   cross join lateral (select case
       when not exists (select 1 from dbo.siglaaerea s where s.sigla = i.sig_origem)
         then format('sigla aérea "%s" não cadastrada.', i.sig_origem)
       when not exists (select 1 from dbo.siglaaerea s where s.sigla = i.sig_destino)
         then format('sigla aérea "%s" não cadastrada.', i.sig_destino)
       when i.loc_origem not in ('C', 'I') or i.loc_destino not in ('C', 'I')
         then 'localização deve ser C (capital) ou I (interior).'
       when least(i.prz_normal, i.prz_emergencia, i.prz_escalonada) < 0 then 'prazo negativo.'
     end) m (motivo)
   where m.motivo is not null
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  insert into dbo.prazo_entrega as p (sig_origem, loc_origem, sig_destino, loc_destino, prz_normal, prz_emergencia,
                                      prz_escalonada)
  select distinct on (i.sig_origem, i.loc_origem, i.sig_destino, i.loc_destino)
         i.sig_origem, i.loc_origem, i.sig_destino, i.loc_destino, i.prz_normal, i.prz_emergencia, i.prz_escalonada
    from prazo_entrega_importacao i
   order by i.sig_origem, i.loc_origem, i.sig_destino, i.loc_destino, i.linha desc
  on conflict (sig_origem, loc_origem, sig_destino, loc_destino)
  do update set prz_normal = excluded.prz_normal, prz_emergencia = excluded.prz_emergencia,
                prz_escalonada = excluded.prz_escalonada
   where (p.prz_normal, p.prz_emergencia, p.prz_escalonada)
         is distinct from (excluded.prz_normal, excluded.prz_emergencia, excluded.prz_escalonada);
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;
