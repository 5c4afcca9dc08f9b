-- Invoicing periods: the record procedure of a period and of its client list. The period's change
-- log is written by triggers of the two tables, as the owner, with the session's user.

-- What a change of a period alters, as a log text: each field that differs, old and new value.
create function dbo.descreve_alteracao_cc_periodo(antes dbo.centro_de_custo_faturamento_periodo,
                                                  depois dbo.centro_de_custo_faturamento_periodo)
returns text
language sql immutable as $$
  select string_agg(format('%s: "%s" para "%s"', c.rotulo, coalesce(c.antes, ''), coalesce(c.depois, '')), '; '
                    order by c.ordem)
    from (values
      (1, 'Descrição', antes.ds_cc_periodo::text, depois.ds_cc_periodo::text),
      (2, 'Inativo', dbo.sim_nao_nd(antes.inativo), dbo.sim_nao_nd(depois.inativo)),
      (3, 'Início', to_char(antes.dt_periodo_ini, 'DD/MM/YYYY'), to_char(depois.dt_periodo_ini, 'DD/MM/YYYY')),
      (4, 'Fim', to_char(antes.dt_periodo_fim, 'DD/MM/YYYY'), to_char(depois.dt_periodo_fim, 'DD/MM/YYYY')),
      (5, 'Exibe na Fatura', dbo.sim_nao_nd(antes.tp_faturamento), dbo.sim_nao_nd(depois.tp_faturamento)),
      (6, 'Validação', dbo.sim_nao_nd(antes.tp_validacao), dbo.sim_nao_nd(depois.tp_validacao)),
      (7, 'Resíduo', dbo.sim_nao_nd(antes.tp_residuo), dbo.sim_nao_nd(depois.tp_residuo)),
      (8, 'Data Limite', to_char(antes.dt_limite, 'DD/MM/YYYY'), to_char(depois.dt_limite, 'DD/MM/YYYY')),
      (9, 'Finalizado', dbo.sim_nao_nd(antes.tp_finalizado), dbo.sim_nao_nd(depois.tp_finalizado)),
      (10, 'Faturamento', dbo.sim_nao_nd(antes.tp_em_faturamento), dbo.sim_nao_nd(depois.tp_em_faturamento)))
      as c(ordem, rotulo, antes, depois)
   where c.antes is distinct from c.depois
$$;

-- "I" adds a period, "A" changes it, "E" removes it (with its clients). The period is "em
-- faturamento" when it is neither in validation nor finished: the screen has no parameter for
-- that flag, so it follows the other two.
create function dbo.stored_iae_centro_de_custo_faturamento_periodo(
  tipo varchar(1), id_cc_periodo integer, ds_cc_periodo varchar(80), inativo boolean,
  dt_periodo_ini timestamp, dt_periodo_fim timestamp, tp_faturamento boolean, tp_validacao boolean,
  tp_residuo boolean, dt_limite timestamp, tp_finalizado boolean, inout ret_id_cc_periodo integer default null,
  session varchar default null, acao_web varchar default null)
language plpgsql as $$
declare
  antes dbo.centro_de_custo_faturamento_periodo;
  depois dbo.centro_de_custo_faturamento_periodo;
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if tipo <> 'I' then
    select * into antes from dbo.centro_de_custo_faturamento_periodo p
     where p.id_cc_periodo = stored_iae_centro_de_custo_faturamento_periodo.id_cc_periodo for update;
    if not found then
      raise exception 'Período de faturamento não cadastrado.';
    end if;
  end if;
  if tipo = 'E' then
    delete from dbo.centro_de_custo_faturamento_periodo p where p.id_cc_periodo = antes.id_cc_periodo;
    ret_id_cc_periodo := antes.id_cc_periodo;
    return;
  end if;
  if coalesce(btrim(ds_cc_periodo), '') = '' then
    raise exception 'Informe a descrição do período!';
  end if;
  if dt_periodo_ini is not null and dt_periodo_fim is not null and dt_periodo_fim < dt_periodo_ini then
    raise exception 'A data final do período não pode ser anterior à inicial!';
  end if;
  depois.ds_cc_periodo := btrim(ds_cc_periodo);
  depois.inativo := coalesce(inativo, false);
  depois.dt_periodo_ini := dt_periodo_ini;
  depois.dt_periodo_fim := dt_periodo_fim;
  depois.tp_faturamento := coalesce(tp_faturamento, true);
  depois.tp_validacao := coalesce(tp_validacao, false);
  depois.tp_residuo := coalesce(tp_residuo, false);
  depois.dt_limite := dt_limite;
  depois.tp_finalizado := coalesce(tp_finalizado, false);
  depois.tp_em_faturamento := not depois.tp_validacao and not depois.tp_finalizado;
  if tipo = 'I' then
    insert into dbo.centro_de_custo_faturamento_periodo
      (ds_cc_periodo, inativo, dt_periodo_ini, dt_periodo_fim, tp_faturamento, tp_validacao, tp_residuo,
       dt_limite, tp_finalizado, tp_em_faturamento)
    values (depois.ds_cc_periodo, depois.inativo, depois.dt_periodo_ini, depois.dt_periodo_fim, depois.tp_faturamento,
            depois.tp_validacao, depois.tp_residuo, depois.dt_limite, depois.tp_finalizado, depois.tp_em_faturamento)
    returning centro_de_custo_faturamento_periodo.id_cc_periodo into ret_id_cc_periodo;
    return;
  end if;
  depois.id_cc_periodo := antes.id_cc_periodo;
  update dbo.centro_de_custo_faturamento_periodo p
     set ds_cc_periodo = depois.ds_cc_periodo, inativo = depois.inativo, dt_periodo_ini = depois.dt_periodo_ini,
         dt_periodo_fim = depois.dt_periodo_fim, tp_faturamento = depois.tp_faturamento,
         tp_validacao = depois.tp_validacao, tp_residuo = depois.tp_residuo, dt_limite = depois.dt_limite,
         tp_finalizado = depois.tp_finalizado, tp_em_faturamento = depois.tp_em_faturamento
   where p.id_cc_periodo = antes.id_cc_periodo;
  ret_id_cc_periodo := antes.id_cc_periodo;
end $$;

-- The tax ids of one line each, as an import file gives them: the line end and blanks around the
-- id are no part of it.
create function dbo.cnpj_de_linha(linha text)
returns varchar
language sql immutable as $$
  select btrim(coalesce(linha, ''), E' \t\r\n')::varchar
$$;

-- Adds ("I") or removes ("E") clients of a period, one tax id or many in one call. A refusal (no
-- period yet, an empty line, a tax id that is no client, a client already listed or not listed)
-- is no error: it comes back in ret_msg, one line per refused id, and the others are done.
create function dbo.altera_clientes_cc_periodo(tipo varchar(1), id_cc_periodo integer, cnpjs text[],
                                               out ret_msg varchar)
language plpgsql as $$
declare
  periodo integer := coalesce(id_cc_periodo, 0);
  recusas text[];
begin
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if periodo = 0 or not exists (select 1 from dbo.centro_de_custo_faturamento_periodo p where p.id_cc_periodo = periodo) then
    ret_msg := 'Grave o período antes de incluir ou excluir clientes!';
    return;
  end if;
  perform 1 from dbo.centro_de_custo_faturamento_periodo p where p.id_cc_periodo = periodo for update;
  with linhas as (
    select u.n, dbo.cnpj_de_linha(u.linha) as cnpj,
           row_number() over (partition by dbo.cnpj_de_linha(u.linha) order by u.n) as vez
      from unnest(cnpjs) with ordinality u(linha, n)),
  avaliadas as (
    select l.n, l.cnpj,
           case when l.cnpj = '' then 'CNPJ/CPF não informado.'
                when length(l.cnpj) > 14 or not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = l.cnpj)
                  then 'CNPJ/CPF ' || l.cnpj || ' não tem cadastro de cliente.'
                when tipo = 'I' and (l.vez > 1 or exists (select 1 from dbo.centro_de_custo_faturamento_periodo_cliente pc
                                                          where pc.id_cc_periodo = periodo and pc.cd_cnpj_cpf = l.cnpj))
                  then 'CNPJ/CPF ' || l.cnpj || ' já está no período.'
                when tipo = 'E' and (l.vez > 1 or not exists (select 1 from dbo.centro_de_custo_faturamento_periodo_cliente pc
                                                              where pc.id_cc_periodo = periodo and pc.cd_cnpj_cpf = l.cnpj))
                  then 'CNPJ/CPF ' || l.cnpj || ' não está no período.'
           end as recusa
      from linhas l),
  incluidos as (
    insert into dbo.centro_de_custo_faturamento_periodo_cliente (id_cc_periodo, cd_cnpj_cpf)
    select periodo, a.cnpj from avaliadas a where tipo = 'I' and a.recusa is null
    returning cd_cnpj_cpf),
  excluidos as (
    delete from dbo.centro_de_custo_faturamento_periodo_cliente pc
     where tipo = 'E' and pc.id_cc_periodo = periodo
       and pc.cd_cnpj_cpf in (select a.cnpj from avaliadas a where a.recusa is null)
    returning pc.cd_cnpj_cpf)
  select array_agg(a.recusa order by a.n) into recusas
    from avaliadas a
   where a.recusa is not null;
  ret_msg := left(array_to_string(recusas, E'\n'), 4000);
end $$;

-- One client of a period, as the screen adds or removes it.
create function dbo.stored_iae_centro_de_custo_faturamento_periodo_cliente(
  tipo varchar(1), id_cc_periodo integer, cd_cnpj_cpf varchar(14), out retmsg varchar(255))
language sql as $$
  select left(dbo.altera_clientes_cc_periodo($1, $2, array[$3::text]), 255)::varchar(255)
$$;

create function dbo.registra_log_cc_periodo() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  if tg_op = 'INSERT' then
    insert into dbo.centro_de_custo_faturamento_periodo_log (id_cc_periodo, ds_comentarios, usuario)
    values (new.id_cc_periodo, format('Período "%s" incluído.', new.ds_cc_periodo), left(dbo.getusuariosessao(), 15));
  elsif tg_op = 'DELETE' then
    insert into dbo.centro_de_custo_faturamento_periodo_log (id_cc_periodo, ds_comentarios, usuario)
    values (old.id_cc_periodo, format('Período "%s" excluído.', old.ds_cc_periodo), left(dbo.getusuariosessao(), 15));
  elsif dbo.descreve_alteracao_cc_periodo(old, new) is not null then
    insert into dbo.centro_de_custo_faturamento_periodo_log (id_cc_periodo, ds_comentarios, usuario)
    values (new.id_cc_periodo, left('Alterado: ' || dbo.descreve_alteracao_cc_periodo(old, new), 1000),
            left(dbo.getusuariosessao(), 15));
  end if;
  return null;
end $$;
create trigger centro_de_custo_faturamento_periodo_log
  after insert or update or delete on dbo.centro_de_custo_faturamento_periodo
  for each row execute function dbo.registra_log_cc_periodo();

-- The clients added or removed by one statement, one log line per period (none for the clients
-- that go with a period removed).
create function dbo.registra_log_cc_periodo_cliente_inclusao() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  insert into dbo.centro_de_custo_faturamento_periodo_log (id_cc_periodo, ds_comentarios, usuario)
  select n.id_cc_periodo, left('Cliente(s) incluído(s): ' || string_agg(n.cd_cnpj_cpf, ', ' order by n.cd_cnpj_cpf), 1000),
         left(dbo.getusuariosessao(), 15)
    from novos n group by n.id_cc_periodo;
  return null;
end $$;
create function dbo.registra_log_cc_periodo_cliente_exclusao() returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  insert into dbo.centro_de_custo_faturamento_periodo_log (id_cc_periodo, ds_comentarios, usuario)
  select v.id_cc_periodo, left('Cliente(s) excluído(s): ' || string_agg(v.cd_cnpj_cpf, ', ' order by v.cd_cnpj_cpf), 1000),
         left(dbo.getusuariosessao(), 15)
    from velhos v
   where exists (select 1 from dbo.centro_de_custo_faturamento_periodo p where p.id_cc_periodo = v.id_cc_periodo)
   group by v.id_cc_periodo;
  return null;
end $$;
create trigger centro_de_custo_faturamento_periodo_cliente_inclusao
  after insert on dbo.centro_de_custo_faturamento_periodo_cliente referencing new table as novos
  for each statement execute function dbo.registra_log_cc_periodo_cliente_inclusao();
create trigger centro_de_custo_faturamento_periodo_cliente_exclusao
  after delete on dbo.centro_de_custo_faturamento_periodo_cliente referencing old table as velhos
  for each statement execute function dbo.registra_log_cc_periodo_cliente_exclusao();
