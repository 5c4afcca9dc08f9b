-- Record procedures of the occurrence catalogues.

-- An occurrence type: inserted ("I"), changed ("A") or deleted ("E"); its description in
-- capitals. A type that codes still use cannot be deleted. Every change is logged by the
-- trigger below.
create function dbo.stored_iae_ocorrencia_tipo(tipo varchar(1), id_tp_ocorr integer, ds_tp_ocorr varchar(255),
  aplica_em_nd boolean, aplica_em_coleta boolean, aplica_em_awb boolean, inout retornaid_tp_ocorr integer)
language plpgsql as $$
declare
  descricao varchar := upper(btrim(coalesce(stored_iae_ocorrencia_tipo.ds_tp_ocorr, '')));
begin
  retornaid_tp_ocorr := stored_iae_ocorrencia_tipo.id_tp_ocorr;
  if tipo = 'E' then
    if exists (select 1 from dbo.codocorrencia_tipo c where c.id_tp_ocorr = stored_iae_ocorrencia_tipo.id_tp_ocorr) then
      raise exception 'Tipo de Ocorrência utilizado em Código de Ocorrência: não pode ser excluído.';
    end if;
    delete from dbo.ocorrencia_tipo t where t.id_tp_ocorr = stored_iae_ocorrencia_tipo.id_tp_ocorr;
    if not found then
      raise exception 'Tipo de Ocorrência não cadastrado.';
    end if;
    return;
  end if;
  if descricao = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo = 'I' then
    insert into dbo.ocorrencia_tipo (ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb, usua_inclusao)
    values (descricao, coalesce(aplica_em_nd, false), coalesce(aplica_em_coleta, false),
            coalesce(aplica_em_awb, false), left(dbo.getusuariosessao(), 10))
    returning ocorrencia_tipo.id_tp_ocorr into retornaid_tp_ocorr;
  elsif tipo = 'A' then
    update dbo.ocorrencia_tipo t
       set ds_tp_ocorr = descricao, aplica_em_nd = coalesce(stored_iae_ocorrencia_tipo.aplica_em_nd, false),
           aplica_em_coleta = coalesce(stored_iae_ocorrencia_tipo.aplica_em_coleta, false),
           aplica_em_awb = coalesce(stored_iae_ocorrencia_tipo.aplica_em_awb, false),
           usua_alteracao = left(dbo.getusuariosessao(), 10), dt_alteracao = localtimestamp
     where t.id_tp_ocorr = stored_iae_ocorrencia_tipo.id_tp_ocorr;
    if not found then
      raise exception 'Tipo de Ocorrência não cadastrado.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;

-- Logs every insert, change and delete of an occurrence type with the session's user.
create function dbo.log_ocorrencia_tipo() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  linha dbo.ocorrencia_tipo := case when tg_op = 'DELETE' then old else new end;
begin
  insert into dbo.ocorrencia_tipo_log (id_tp_ocorr, ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb,
                                       usuario, tp_acao)
  values (linha.id_tp_ocorr, linha.ds_tp_ocorr, linha.aplica_em_nd, linha.aplica_em_coleta, linha.aplica_em_awb,
          left(dbo.getusuariosessao(), 10), case tg_op when 'INSERT' then 'I' when 'UPDATE' then 'A' else 'E' end);
  return null;
end $$;
create trigger ocorrencia_tipo_log after insert or update or delete on dbo.ocorrencia_tipo
  for each row execute function dbo.log_ocorrencia_tipo();

-- A document an occurrence type requires: added ("I") or removed ("E").
create function dbo.stored_iae_ocorrencia_tipo_docto_obrigatorio(tipo varchar(1), id_tp_ocorr integer,
  id_docto integer, inout retornaid_tp_ocorr integer, inout retornaid_docto integer)
language plpgsql as $$
begin
  retornaid_tp_ocorr := stored_iae_ocorrencia_tipo_docto_obrigatorio.id_tp_ocorr;
  retornaid_docto := stored_iae_ocorrencia_tipo_docto_obrigatorio.id_docto;
  if id_tp_ocorr is null or id_docto is null then
    raise exception 'Informe o Tipo de Ocorrência e o Documento.';
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.docto_diversos d where d.id_docto = stored_iae_ocorrencia_tipo_docto_obrigatorio.id_docto) then
      raise exception 'Documento não cadastrado.';
    end if;
    insert into dbo.ocorrencia_tipo_docto_obrigatorio (id_tp_ocorr, id_docto)
    values (stored_iae_ocorrencia_tipo_docto_obrigatorio.id_tp_ocorr, stored_iae_ocorrencia_tipo_docto_obrigatorio.id_docto)
    on conflict do nothing;
  elsif tipo = 'E' then
    delete from dbo.ocorrencia_tipo_docto_obrigatorio o
     where o.id_tp_ocorr = stored_iae_ocorrencia_tipo_docto_obrigatorio.id_tp_ocorr
       and o.id_docto = stored_iae_ocorrencia_tipo_docto_obrigatorio.id_docto;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;

-- A datum an occurrence record may have to supply: inserted, changed or deleted. Refusals are
-- raised, so the screen keeps what was typed; `retmsg` stays empty.
create function dbo.stored_iae_ocorrencia_dados_requeridos(tipo varchar(1), id_dados_requeridos integer,
  ds_dados_requeridos varchar(255), tp_aplica_emissao_ro boolean, tp_aplica_solucao_ro boolean,
  id_tpinformacao integer, out retid_dados_requeridos integer, out retmsg varchar(255))
language plpgsql as $$
declare
  descricao varchar := upper(btrim(coalesce(stored_iae_ocorrencia_dados_requeridos.ds_dados_requeridos, '')));
begin
  retid_dados_requeridos := stored_iae_ocorrencia_dados_requeridos.id_dados_requeridos;
  if tipo = 'E' then
    delete from dbo.ocorrencia_dados_requeridos d
     where d.id_dados_requeridos = stored_iae_ocorrencia_dados_requeridos.id_dados_requeridos;
    if not found then
      raise exception 'Dado Requerido não cadastrado.';
    end if;
    return;
  end if;
  if descricao = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if id_tpinformacao is not null
     and not exists (select 1 from dbo.tipo_informacao t where t.id_tpinformacao = stored_iae_ocorrencia_dados_requeridos.id_tpinformacao) then
    raise exception 'Tipo de Informação não cadastrado.';
  end if;
  if tipo = 'I' then
    insert into dbo.ocorrencia_dados_requeridos (ds_dados_requeridos, tp_aplica_emissao_ro, tp_aplica_solucao_ro,
                                                 id_tpinformacao, usua_inclusao)
    values (descricao, coalesce(tp_aplica_emissao_ro, true), coalesce(tp_aplica_solucao_ro, true), id_tpinformacao,
            left(dbo.getusuariosessao(), 10))
    returning ocorrencia_dados_requeridos.id_dados_requeridos into retid_dados_requeridos;
  elsif tipo = 'A' then
    update dbo.ocorrencia_dados_requeridos d
       set ds_dados_requeridos = descricao,
           tp_aplica_emissao_ro = coalesce(stored_iae_ocorrencia_dados_requeridos.tp_aplica_emissao_ro, false),
           tp_aplica_solucao_ro = coalesce(stored_iae_ocorrencia_dados_requeridos.tp_aplica_solucao_ro, false),
           id_tpinformacao = stored_iae_ocorrencia_dados_requeridos.id_tpinformacao,
           usua_alteracao = left(dbo.getusuariosessao(), 10), dt_alteracao = localtimestamp
     where d.id_dados_requeridos = stored_iae_ocorrencia_dados_requeridos.id_dados_requeridos;
    if not found then
      raise exception 'Dado Requerido não cadastrado.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;
