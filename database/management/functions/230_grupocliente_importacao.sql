-- Imports of the client-group assignments from the sheet staged in the session table: every row
-- needs a known service (or dispatch note, by company group and number) and a known client
-- group; one bad row refuses the whole sheet, naming its sheet row. A service or note already
-- assigned takes the sheet's group (the last row of the sheet wins). Answers the rows written.

create function dbo.stored_importa_grupocliente_servico()
returns integer
language plpgsql as $$
declare
  erro text;
  gravadas integer;
begin
  with linhas as (
    select row_number() over (order by a.ctid)::integer + 1 as linha, a.id_servico,
           upper(btrim(coalesce(a.grupocliente, ''))) as grupo
      from pg_temp.auxgrupocliente_servico a)
  select format('Linha %s da planilha: %s', l.linha,
                case when l.id_servico is null or not exists (select 1 from dbo.servico s where s.id_servico = l.id_servico)
                     then format('serviço %s não existe.', coalesce(l.id_servico::text, 'vazio'))
                     else format('grupo cliente "%s" não existe.', l.grupo) end)
    into erro
    from linhas l
   where l.id_servico is null or not exists (select 1 from dbo.servico s where s.id_servico = l.id_servico)
      or not exists (select 1 from dbo.grupocliente g where g.sigla = l.grupo)
   order by l.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  insert into dbo.grupocliente_servico (id_servico, sig_grupocliente)
  select distinct on (a.id_servico) a.id_servico, upper(btrim(a.grupocliente))
    from pg_temp.auxgrupocliente_servico a order by a.id_servico, a.ctid desc
  on conflict (id_servico) do update set sig_grupocliente = excluded.sig_grupocliente;
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;

create function dbo.stored_importa_grupocliente_nd()
returns integer
language plpgsql as $$
declare
  erro text;
  gravadas integer;
begin
  with linhas as (
    select row_number() over (order by a.ctid)::integer + 1 as linha, a.cod_grupoempresa, a.numero_nd,
           upper(btrim(coalesce(a.grupocliente, ''))) as grupo,
           exists (select 1 from dbo.nota_despacho n
                    where n.cod_grupoempresa = a.cod_grupoempresa and n.numero_nd = a.numero_nd) as nota_existe
      from pg_temp.auxgrupocliente_nd a)
  select format('Linha %s da planilha: %s', l.linha,
                case when not l.nota_existe
                     then format('ND %s do grupo %s não existe.', coalesce(l.numero_nd::text, 'vazia'),
                                 coalesce(l.cod_grupoempresa::text, 'vazio'))
                     else format('grupo cliente "%s" não existe.', l.grupo) end)
    into erro
    from linhas l
   where not l.nota_existe or not exists (select 1 from dbo.grupocliente g where g.sigla = l.grupo)
   order by l.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  insert into dbo.grupocliente_nd (cod_grupoempresa, numero_nd, sig_grupocliente)
  select distinct on (a.cod_grupoempresa, a.numero_nd) a.cod_grupoempresa, a.numero_nd, upper(btrim(a.grupocliente))
    from pg_temp.auxgrupocliente_nd a order by a.cod_grupoempresa, a.numero_nd, a.ctid desc
  on conflict (cod_grupoempresa, numero_nd) do update set sig_grupocliente = excluded.sig_grupocliente;
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;
