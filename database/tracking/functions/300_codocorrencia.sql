-- Record procedures of the occurrence-code register.

-- An occurrence code: inserted ("I", the number after the highest, or the lowest free one when
-- 99 is taken) or changed ("A"), with its providence text when one is required. The theme is
-- kept in capitals and cut to 50 characters; the WAP text in capitals. Codes are never deleted: "Desabilitar" puts one out of
-- use. Refusals are raised, so the screen keeps what was typed; `ret_msg` stays empty.
create function dbo.stored_iae_codocorrencia(tipo varchar(1), codigo varchar(2), texto varchar(50),
  tp_providencia varchar(1), providencia varchar(150), tp_pareto varchar(1), inout retornacodigo varchar(2),
  id_korvgrupo integer, texto_wap varchar(20), inativo integer, cm_obrigatorio varchar(1000),
  tp_dificuldade_entrega boolean, tp_reentrega boolean, tp_devolucao boolean, tp_redespacho boolean,
  email varchar(255), cm_aplicacao varchar(4000), tp_envia_email_cliente boolean,
  tp_exige_envio_email_cliente boolean, tp_aceita_solucao_cancelar boolean, tp_permite_solucao_automatica boolean,
  out ret_msg varchar(255), tp_nao_permite_validacao boolean, texto_site varchar(90) default null,
  tp_origem_destino varchar(1) default null, tolera_atraso boolean default null)
language plpgsql as $$
declare
  linha dbo.codocorrencia;
  proximo integer;
  tema varchar := left(upper(btrim(coalesce(stored_iae_codocorrencia.texto, ''))), 50);
  prov varchar := btrim(coalesce(stored_iae_codocorrencia.providencia, ''));
begin
  if tipo = 'E' then
    raise exception 'Não é possível excluir esta ocorrência.';
  end if;
  if tema = '' or (stored_iae_codocorrencia.tp_providencia = 'S' and prov = '') then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo = 'I' then
    select coalesce(max(c.codigo::integer), 0) + 1 into proximo
      from dbo.codocorrencia c where c.codigo ~ '^[0-9]+$';
    if proximo > 99 then
      -- 99 is taken (the seed keeps it): the lowest number left free.
      select min(n) into proximo
        from generate_series(1, 99) as n
       where not exists (select 1 from dbo.codocorrencia c where c.codigo ~ '^[0-9]+$' and c.codigo::integer = n);
    end if;
    if proximo is null then
      raise exception 'Não há código de ocorrência livre.';
    end if;
    linha.codigo := proximo::text;
    insert into dbo.codocorrencia (codigo, texto) values (linha.codigo, tema);
  elsif tipo = 'A' then
    linha.codigo := btrim(stored_iae_codocorrencia.codigo);
    if not exists (select 1 from dbo.codocorrencia c where c.codigo = linha.codigo for update) then
      raise exception 'Código de Ocorrência não cadastrado.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  update dbo.codocorrencia c
     set texto = tema,
         tp_providencia = coalesce(nullif(stored_iae_codocorrencia.tp_providencia, ''), 'N'),
         tp_pareto = nullif(stored_iae_codocorrencia.tp_pareto, ''),
         id_korvgrupo = stored_iae_codocorrencia.id_korvgrupo,
         texto_wap = nullif(upper(btrim(stored_iae_codocorrencia.texto_wap)), ''),
         inativo = coalesce(stored_iae_codocorrencia.inativo, 0),
         cm_obrigatorio = stored_iae_codocorrencia.cm_obrigatorio,
         tp_dificuldade_entrega = coalesce(stored_iae_codocorrencia.tp_dificuldade_entrega, false),
         tp_reentrega = coalesce(stored_iae_codocorrencia.tp_reentrega, false),
         tp_devolucao = coalesce(stored_iae_codocorrencia.tp_devolucao, false),
         tp_redespacho = coalesce(stored_iae_codocorrencia.tp_redespacho, false),
         email = stored_iae_codocorrencia.email,
         cm_aplicacao = stored_iae_codocorrencia.cm_aplicacao,
         tp_envia_email_cliente = coalesce(stored_iae_codocorrencia.tp_envia_email_cliente, false),
         tp_exige_envio_email_cliente = coalesce(stored_iae_codocorrencia.tp_exige_envio_email_cliente, false),
         tp_aceita_solucao_cancelar = coalesce(stored_iae_codocorrencia.tp_aceita_solucao_cancelar, false),
         tp_permite_solucao_automatica = coalesce(stored_iae_codocorrencia.tp_permite_solucao_automatica, false),
         tp_nao_permite_validacao = coalesce(stored_iae_codocorrencia.tp_nao_permite_validacao, false),
         texto_site = nullif(btrim(stored_iae_codocorrencia.texto_site), ''),
         tp_origem_destino = coalesce(nullif(stored_iae_codocorrencia.tp_origem_destino, ''), 'A'),
         tolera_atraso = coalesce(stored_iae_codocorrencia.tolera_atraso, c.tolera_atraso),
         usua_inclusao = case when tipo = 'I' then left(dbo.getusuariosessao(), 15) else c.usua_inclusao end,
         usua_alteracao = case when tipo = 'A' then left(dbo.getusuariosessao(), 15) else c.usua_alteracao end,
         dh_alteracao = case when tipo = 'A' then localtimestamp else c.dh_alteracao end
   where c.codigo = linha.codigo;
  if stored_iae_codocorrencia.tp_providencia = 'S' then
    insert into dbo.codprovidencia (codigo, texto) values (linha.codigo, prov)
    on conflict on constraint codprovidencia_pkey do update set texto = excluded.texto;
  else
    delete from dbo.codprovidencia p where p.codigo = linha.codigo;
  end if;
  retornacodigo := linha.codigo;
end $$;

-- Logs every insert and change of an occurrence code with the session's user.
create function dbo.log_codocorrencia() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  insert into dbo.codocorrencia_log (codigo, texto, tp_providencia, tp_pareto, inativo, tp_dificuldade_entrega,
                                     tp_reentrega, tp_devolucao, tp_redespacho, tp_envia_email_cliente,
                                     tp_ignora_restricao_por_cliente, tp_nao_permite_aplicar_em_awb_aereo,
                                     tp_coleta_improdutiva, usuario, tp_acao)
  values (new.codigo, new.texto, new.tp_providencia, new.tp_pareto, new.inativo, new.tp_dificuldade_entrega,
          new.tp_reentrega, new.tp_devolucao, new.tp_redespacho, new.tp_envia_email_cliente,
          new.tp_ignora_restricao_por_cliente, new.tp_nao_permite_aplicar_em_awb_aereo, new.tp_coleta_improdutiva,
          left(dbo.getusuariosessao(), 15), case tg_op when 'INSERT' then 'I' else 'A' end);
  return null;
end $$;
create trigger codocorrencia_log after insert or update on dbo.codocorrencia
  for each row execute function dbo.log_codocorrencia();

-- A type of an occurrence code: added ("I") or removed ("E").
create function dbo.stored_iae_codocorrencia_tipo(tipo varchar(1), codigo varchar(2), id_tp_ocorr integer,
  inout retornacodigo varchar(2))
language plpgsql as $$
begin
  retornacodigo := stored_iae_codocorrencia_tipo.codigo;
  if tipo = 'I' then
    if id_tp_ocorr is null or not exists (select 1 from dbo.ocorrencia_tipo t where t.id_tp_ocorr = stored_iae_codocorrencia_tipo.id_tp_ocorr) then
      raise exception 'Tipo de Ocorrência não cadastrado.';
    end if;
    insert into dbo.codocorrencia_tipo (cod_ocorrencia, id_tp_ocorr)
    values (stored_iae_codocorrencia_tipo.codigo, stored_iae_codocorrencia_tipo.id_tp_ocorr) on conflict do nothing;
  elsif tipo = 'E' then
    delete from dbo.codocorrencia_tipo c
     where c.cod_ocorrencia = stored_iae_codocorrencia_tipo.codigo and c.id_tp_ocorr = stored_iae_codocorrencia_tipo.id_tp_ocorr;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;

-- A datum a record of the code must supply: added ("I", after the code's others) or removed ("E").
create function dbo.stored_iae_codocorrencia_dados_requeridos(tipo varchar(1), cod_ocorrencia varchar(2),
  id_dados_requeridos integer, out retcod_ocorrencia varchar(2), out retmsg varchar(255))
language plpgsql as $$
begin
  retcod_ocorrencia := stored_iae_codocorrencia_dados_requeridos.cod_ocorrencia;
  if tipo = 'I' then
    if not exists (select 1 from dbo.ocorrencia_dados_requeridos d
                    where d.id_dados_requeridos = stored_iae_codocorrencia_dados_requeridos.id_dados_requeridos) then
      retmsg := 'Dado Requerido não cadastrado.';
      return;
    end if;
    if exists (select 1 from dbo.codocorrencia_dados_requeridos c
                where c.cod_ocorrencia = stored_iae_codocorrencia_dados_requeridos.cod_ocorrencia
                  and c.id_dados_requeridos = stored_iae_codocorrencia_dados_requeridos.id_dados_requeridos) then
      retmsg := 'Dado Requerido já informado para esta Ocorrência.';
      return;
    end if;
    insert into dbo.codocorrencia_dados_requeridos (cod_ocorrencia, id_dados_requeridos, sequencia)
    select stored_iae_codocorrencia_dados_requeridos.cod_ocorrencia, stored_iae_codocorrencia_dados_requeridos.id_dados_requeridos,
           coalesce(max(c.sequencia), 0) + 1
      from dbo.codocorrencia_dados_requeridos c
     where c.cod_ocorrencia = stored_iae_codocorrencia_dados_requeridos.cod_ocorrencia;
  elsif tipo = 'E' then
    delete from dbo.codocorrencia_dados_requeridos c
     where c.cod_ocorrencia = stored_iae_codocorrencia_dados_requeridos.cod_ocorrencia
       and c.id_dados_requeridos = stored_iae_codocorrencia_dados_requeridos.id_dados_requeridos;
  else
    retmsg := 'Tipo de operação inválido.';
  end if;
end $$;

-- Logs every type given to ("I") or taken from ("E") a code.
create function dbo.log_codocorrencia_tipo() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  if tg_op = 'DELETE' then
    insert into dbo.codocorrencia_tipo_log (cod_ocorrencia, id_tp_ocorr, usuario, tp_acao)
    values (old.cod_ocorrencia, old.id_tp_ocorr, left(dbo.getusuariosessao(), 15), 'E');
  else
    insert into dbo.codocorrencia_tipo_log (cod_ocorrencia, id_tp_ocorr, usuario, tp_acao)
    values (new.cod_ocorrencia, new.id_tp_ocorr, left(dbo.getusuariosessao(), 15), case tg_op when 'INSERT' then 'I' else 'A' end);
  end if;
  return null;
end $$;
create trigger codocorrencia_tipo_log after insert or update or delete on dbo.codocorrencia_tipo
  for each row execute function dbo.log_codocorrencia_tipo();

-- Logs every required datum given to ("I") or taken from ("E") a code.
create function dbo.log_codocorrencia_dados_requeridos() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  if tg_op = 'DELETE' then
    insert into dbo.codocorrencia_dados_requeridos_log (cod_ocorrencia, id_dados_requeridos, usuario, tp_acao)
    values (old.cod_ocorrencia, old.id_dados_requeridos, left(dbo.getusuariosessao(), 15), 'E');
  else
    insert into dbo.codocorrencia_dados_requeridos_log (cod_ocorrencia, id_dados_requeridos, usuario, tp_acao)
    values (new.cod_ocorrencia, new.id_dados_requeridos, left(dbo.getusuariosessao(), 15), case tg_op when 'INSERT' then 'I' else 'A' end);
  end if;
  return null;
end $$;
create trigger codocorrencia_dados_requeridos_log after insert or update or delete on dbo.codocorrencia_dados_requeridos
  for each row execute function dbo.log_codocorrencia_dados_requeridos();
