-- The session table where an import of airport-code pair rules resolves the sheet's values.
create function dbo.prepara_importacao_prazo_siglaaerea_localizacao() returns void
language plpgsql as $$
begin
  create temp table if not exists prazo_siglaaerea_localizacao_importacao (
    linha integer, cod_cnpj_cpf varchar(14), sig_orig text, loc_orig text, sig_dest text, loc_dest text,
    hr_coleta_realizada varchar(5), modal text, id_modal integer, conteudo text, id_conteudo integer,
    qt_dias_limite integer, hr_limite varchar(5), id_servico integer, utiliza_texto text, utiliza boolean,
    motivo text);
  truncate prazo_siglaaerea_localizacao_importacao;
end $$;

-- STORED_IMPORTA_PRAZO_ENTREGA_CLIENTE_GERAL_SIGLAAEREA_LOCALIZACAO: the client rules by airport
-- code pair and locality of the staged sheet (pg_temp.auxprazoclientegeralsiglaaerealocalizacao),
-- in one pass: the client; each airport code (blank: any) and locality ("C"/"I", blank: any); the
-- modal and content by description (blank: any); the hours "hh:mm"; the service; "Utiliza sigla
-- aérea da ND" as "S"/"N" (blank "N"). Any value not found or not valid refuses the whole sheet
-- naming its row (the first data row is row 2). A rule already kept for the same client, route,
-- modal, content, service and pick-up time takes the sheet's days, hour and mark; the others are
-- added. Answers how many rules were written.
create function dbo.stored_importa_prazo_entrega_cliente_geral_siglaaerea_localizacao()
returns integer
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxprazoclientegeralsiglaaerealocalizacao');
  erro text;
  alteradas integer;
  incluidas integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_prazo_siglaaerea_localizacao();
  execute format($q$
    insert into prazo_siglaaerea_localizacao_importacao
    select a.linha, btrim(a.cnpj_cpf), nullif(upper(btrim(a.sigla_competencia_origem)), ''),
           nullif(upper(btrim(a.localizacao_origem)), ''), nullif(upper(btrim(a.sigla_competencia_destino)), ''),
           nullif(upper(btrim(a.localizacao_destino)), ''), dbo.hora_prazo(a.hora_coleta_realizada, 'Hora Coleta'),
           nullif(btrim(a.modal), ''), m.id_modal, nullif(btrim(a.conteudo), ''), ct.id_conteudo, a.qt_dias_limite,
           dbo.hora_prazo(a.hora_limite, 'Hora Limite'), a.id_servico, upper(btrim(coalesce(a.utiliza_sig_aerea_nd, ''))),
           case when upper(btrim(coalesce(a.utiliza_sig_aerea_nd, ''))) in ('', 'N') then false
                when upper(btrim(a.utiliza_sig_aerea_nd)) = 'S' then true end,
           null
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a
      left join dbo.operacao_modal m on upper(m.ds_modal) = upper(btrim(a.modal))
      left join dbo.conteudo ct on upper(ct.ds_conteudo) = upper(btrim(a.conteudo))$q$, planilha);
  if not exists (select 1 from prazo_siglaaerea_localizacao_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  select format('Linha %s da planilha: %s', i.linha, m.motivo) into erro
    from prazo_siglaaerea_localizacao_importacao i
   cross join lateral (select case
       when not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = i.cod_cnpj_cpf)
         then format('cliente "%s" não cadastrado.', coalesce(i.cod_cnpj_cpf, ''))
       when i.sig_orig is not null and not exists (select 1 from dbo.siglaaerea s where s.sigla = i.sig_orig)
         then format('sigla aérea "%s" não cadastrada.', i.sig_orig)
       when i.sig_dest is not null and not exists (select 1 from dbo.siglaaerea s where s.sigla = i.sig_dest)
         then format('sigla aérea "%s" não cadastrada.', i.sig_dest)
       when coalesce(i.loc_orig, 'C') not in ('C', 'I') or coalesce(i.loc_dest, 'C') not in ('C', 'I')
         then 'localização deve ser C (capital) ou I (interior).'
       when i.modal is not null and i.id_modal is null then format('modal "%s" não cadastrado.', i.modal)
       when i.conteudo is not null and i.id_conteudo is null then format('conteúdo "%s" não cadastrado.', i.conteudo)
       when i.id_servico is not null and not exists (select 1 from dbo.servico s where s.id_servico = i.id_servico)
         then format('serviço %s não cadastrado.', i.id_servico)
       when i.qt_dias_limite is null or i.qt_dias_limite < 0 then 'informe a quantidade de dias.'
       when i.utiliza is null then format('"Utiliza sigla aérea da ND" "%s" inválido: informe S ou N.', i.utiliza_texto)
     end) m (motivo)
   where m.motivo is not null
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  update dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao r
     set qt_dias_limite = i.qt_dias_limite, hr_limite = i.hr_limite, utiliza_sig_aerea_nd = i.utiliza
    from prazo_siglaaerea_localizacao_importacao i
   where r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.sig_competencia_orig is not distinct from i.sig_orig
     and r.localizacao_orig is not distinct from i.loc_orig and r.sig_competencia_dest is not distinct from i.sig_dest
     and r.localizacao_dest is not distinct from i.loc_dest and r.id_modal is not distinct from i.id_modal
     and r.id_conteudo is not distinct from i.id_conteudo and r.id_servico is not distinct from i.id_servico
     and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada;
  get diagnostics alteradas = row_count;
  insert into dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao
         (cod_cnpj_cpf, sig_competencia_orig, localizacao_orig, sig_competencia_dest, localizacao_dest,
          hr_coleta_realizada, id_modal, id_conteudo, qt_dias_limite, hr_limite, id_servico, utiliza_sig_aerea_nd)
  select i.cod_cnpj_cpf, i.sig_orig, i.loc_orig, i.sig_dest, i.loc_dest, i.hr_coleta_realizada, i.id_modal,
         i.id_conteudo, i.qt_dias_limite, i.hr_limite, i.id_servico, i.utiliza
    from prazo_siglaaerea_localizacao_importacao i
   where not exists (select 1 from dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao r
                      where r.cod_cnpj_cpf = i.cod_cnpj_cpf and r.sig_competencia_orig is not distinct from i.sig_orig
                        and r.localizacao_orig is not distinct from i.loc_orig
                        and r.sig_competencia_dest is not distinct from i.sig_dest
                        and r.localizacao_dest is not distinct from i.loc_dest
                        and r.id_modal is not distinct from i.id_modal and r.id_conteudo is not distinct from i.id_conteudo
                        and r.id_servico is not distinct from i.id_servico
                        and r.hr_coleta_realizada is not distinct from i.hr_coleta_realizada);
  get diagnostics incluidas = row_count;
  return alteradas + incluidas;
end $$;
