-- Fixed billing values of the invoicing cost centres: the record procedures of a model and of its
-- validities, the lookup's view and the two logs, written by triggers as the owner with the id of
-- the session's user. Log actions: "I" included, "A" changed, "E" removed.

-- A model: client, service and locality must exist; one model per client, service and locality.
-- A new model is answered with a reminder of its validities in ret_msg.
create function dbo.stored_iae_centro_custo_faturamento_valor_fixo(
  tipo varchar(1), id_cc_valor_fixo integer, cd_cnpj_cpf varchar(14), id_cc_servico integer, id_cc_loc integer,
  ds_comentarios varchar(255), inout retid_cc_valor_fixo integer default null, out retmsg varchar(255),
  session varchar default null, acao_web varchar default null)
language plpgsql as $$
declare
  modelo integer := stored_iae_centro_custo_faturamento_valor_fixo.id_cc_valor_fixo;
  cnpj varchar := btrim(coalesce(stored_iae_centro_custo_faturamento_valor_fixo.cd_cnpj_cpf, ''));
  outro integer;
begin
  retmsg := null;
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if tipo <> 'I' and not exists (select 1 from dbo.centro_custo_faturamento_valor_fixo m where m.id_cc_valor_fixo = modelo) then
    raise exception 'Modelo de valor fixo não cadastrado.';
  end if;
  if tipo = 'E' then
    delete from dbo.centro_custo_faturamento_valor_fixo m where m.id_cc_valor_fixo = modelo;
    retid_cc_valor_fixo := modelo;
    return;
  end if;
  if cnpj = '' or id_cc_servico is null or id_cc_loc is null then
    raise exception 'Informe o cliente, o serviço e o local do modelo!';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cnpj) then
    raise exception 'CNPJ/CPF % não tem cadastro de cliente.', cnpj;
  end if;
  if not exists (select 1 from dbo.centro_de_custo_servico s where s.id_cc_servico = stored_iae_centro_custo_faturamento_valor_fixo.id_cc_servico) then
    raise exception 'Serviço % não cadastrado.', id_cc_servico;
  end if;
  if not exists (select 1 from dbo.centro_de_custo_localidade l where l.id_cc_loc = stored_iae_centro_custo_faturamento_valor_fixo.id_cc_loc) then
    raise exception 'Local % não cadastrado.', id_cc_loc;
  end if;
  select m.id_cc_valor_fixo into outro from dbo.centro_custo_faturamento_valor_fixo m
   where m.cd_cnpj_cpf = cnpj and m.id_cc_servico = stored_iae_centro_custo_faturamento_valor_fixo.id_cc_servico
     and m.id_cc_loc = stored_iae_centro_custo_faturamento_valor_fixo.id_cc_loc
     and m.id_cc_valor_fixo is distinct from modelo;
  if outro is not null then
    raise exception 'Já existe o modelo % para este cliente, serviço e local.', outro;
  end if;
  if tipo = 'I' then
    insert into dbo.centro_custo_faturamento_valor_fixo (cd_cnpj_cpf, id_cc_servico, id_cc_loc, ds_comentarios)
    values (cnpj, id_cc_servico, id_cc_loc, nullif(btrim(ds_comentarios), ''))
    returning centro_custo_faturamento_valor_fixo.id_cc_valor_fixo into retid_cc_valor_fixo;
    retmsg := 'Modelo gravado. Informe as vigências na página Vigência.';
  else
    update dbo.centro_custo_faturamento_valor_fixo m
       set cd_cnpj_cpf = cnpj, id_cc_servico = stored_iae_centro_custo_faturamento_valor_fixo.id_cc_servico,
           id_cc_loc = stored_iae_centro_custo_faturamento_valor_fixo.id_cc_loc,
           ds_comentarios = nullif(btrim(stored_iae_centro_custo_faturamento_valor_fixo.ds_comentarios), '')
     where m.id_cc_valor_fixo = modelo;
    retid_cc_valor_fixo := modelo;
  end if;
end $$;

-- A validity of a model: "I" adds one at a date not yet used (type "S" fixed or "M" minimum, a
-- value not below zero), "E" removes the one of the date. What is refused comes back in ret_msg
-- and nothing is written.
create function dbo.stored_iae_centro_custo_faturamento_valor_fixo_vigencia(
  tipo varchar(1), id_cc_valor_fixo integer, dt_vigencia timestamp, vl_fixo numeric(19,4), tp_fixo varchar,
  out retmsg varchar(255))
language plpgsql as $$
declare
  modelo integer := stored_iae_centro_custo_faturamento_valor_fixo_vigencia.id_cc_valor_fixo;
  data timestamp := date_trunc('day', stored_iae_centro_custo_faturamento_valor_fixo_vigencia.dt_vigencia);
begin
  retmsg := null;
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if not exists (select 1 from dbo.centro_custo_faturamento_valor_fixo m where m.id_cc_valor_fixo = modelo) then
    retmsg := 'Grave o modelo antes de informar as vigências!';
    return;
  end if;
  if data is null then
    retmsg := 'Informe a data da vigência!';
    return;
  end if;
  if tipo = 'E' then
    delete from dbo.centro_custo_faturamento_valor_fixo_vigencia v
     where v.id_cc_valor_fixo = modelo and v.dt_vigencia = data;
    if not found then
      retmsg := format('Não há vigência em %s neste modelo.', to_char(data, 'DD/MM/YYYY'));
    end if;
    return;
  end if;
  if coalesce(tp_fixo, '') not in ('S', 'M') then
    retmsg := 'Informe o tipo da vigência: Fixo ou Mínimo!';
  elsif vl_fixo is null or vl_fixo < 0 then
    retmsg := 'Informe um valor não negativo!';
  elsif exists (select 1 from dbo.centro_custo_faturamento_valor_fixo_vigencia v
                 where v.id_cc_valor_fixo = modelo and v.dt_vigencia = data) then
    retmsg := format('Já existe vigência em %s neste modelo: exclua-a antes de incluir outra.', to_char(data, 'DD/MM/YYYY'));
  else
    insert into dbo.centro_custo_faturamento_valor_fixo_vigencia (id_cc_valor_fixo, dt_vigencia, vl_fixo, tp_fixo)
    values (modelo, data, vl_fixo, tp_fixo);
  end if;
end $$;

create view dbo.view_centro_custo_faturamento_valor_fixo as
  select m.id_cc_valor_fixo, m.cd_cnpj_cpf, m.id_cc_servico, m.id_cc_loc, c.nome, s.ds_cc_servico, l.ds_cc_loc,
         m.ds_comentarios
    from dbo.centro_custo_faturamento_valor_fixo m
    left join dbo.cliente c on c.codigo_cnpj_cpf = m.cd_cnpj_cpf
    join dbo.centro_de_custo_servico s on s.id_cc_servico = m.id_cc_servico
    join dbo.centro_de_custo_localidade l on l.id_cc_loc = m.id_cc_loc;

create function dbo.registra_log_cc_valor_fixo() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  linha dbo.centro_custo_faturamento_valor_fixo := case when tg_op = 'DELETE' then old else new end;
begin
  insert into dbo.centro_custo_faturamento_valor_fixo_log (id_cc_valor_fixo, tp_acao, ds_log, id_usuario)
  values (linha.id_cc_valor_fixo, (case tg_op when 'INSERT' then 'I' when 'UPDATE' then 'A' else 'E' end)::varchar(1),
          left(format('%s: cliente %s, serviço %s, local %s%s',
                      case tg_op when 'INSERT' then 'Incluído' when 'UPDATE' then 'Alterado' else 'Excluído' end,
                      linha.cd_cnpj_cpf, linha.id_cc_servico, linha.id_cc_loc,
                      coalesce(', ' || linha.ds_comentarios, '')), 1000),
          dbo.id_usuario_sessao());
  return null;
end $$;
create trigger centro_custo_faturamento_valor_fixo_log
  after insert or update or delete on dbo.centro_custo_faturamento_valor_fixo
  for each row execute function dbo.registra_log_cc_valor_fixo();

create function dbo.registra_log_cc_valor_fixo_vigencia() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  linha dbo.centro_custo_faturamento_valor_fixo_vigencia := case when tg_op = 'DELETE' then old else new end;
begin
  insert into dbo.centro_custo_faturamento_valor_fixo_vigencia_log
    (id_cc_valor_fixo, dt_vigencia, tp_acao, ds_log, id_usuario)
  values (linha.id_cc_valor_fixo, linha.dt_vigencia, (case tg_op when 'INSERT' then 'I' when 'UPDATE' then 'A' else 'E' end)::varchar(1),
          format('%s: %s %s', case tg_op when 'INSERT' then 'Incluída' when 'UPDATE' then 'Alterada' else 'Excluída' end,
                 case linha.tp_fixo when 'S' then 'Fixo' else 'Mínimo' end, to_char(linha.vl_fixo, 'FM999G999G990D00')),
          dbo.id_usuario_sessao());
  return null;
end $$;
create trigger centro_custo_faturamento_valor_fixo_vigencia_log
  after insert or update or delete on dbo.centro_custo_faturamento_valor_fixo_vigencia
  for each row execute function dbo.registra_log_cc_valor_fixo_vigencia();
