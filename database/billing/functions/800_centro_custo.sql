-- Record procedures of the invoicing cost-centre tree and of the purchase orders, and the
-- writing of an invoice's classification.

select dbo.cria_stored_iae('dbo.centro_de_custo_faturamento', 'ret_id_cc_fat', 'Centro de Custo de Faturamento');
select dbo.cria_stored_iae('dbo.centro_de_custo_operacao', 'ret_id_cc_oper', 'Centro de Custo Operação');
select dbo.cria_stored_iae('dbo.centro_de_custo_servico', 'ret_id_cc_servico', 'Serviço');
select dbo.cria_stored_iae('dbo.centro_de_custo_localidade', 'ret_id_cc_loc', 'Localidade');
-- The links of the tree are rows of keys only: "I" adds one (adding it twice keeps one), "E"
-- removes it. Values are bound, the table and its columns come from the callers below.
create function dbo.altera_vinculo_centro_de_custo(tabela regclass, tipo varchar, colunas text[], valores integer[])
returns void
language plpgsql as $$
declare
  nomes text;
  posicoes text;
  onde text;
begin
  if array_position(valores, null) is not null then
    raise exception 'Informe o código a ser vinculado!';
  end if;
  select string_agg(format('%I', c), ', ' order by i), string_agg(format('$1[%s]', i), ', ' order by i),
         string_agg(format('%I = $1[%s]', c, i), ' and ' order by i)
    into nomes, posicoes, onde
    from unnest(colunas) with ordinality as u(c, i);
  if tipo = 'I' then
    execute format('insert into %s (%s) values (%s) on conflict do nothing', tabela, nomes, posicoes) using valores;
  elsif tipo = 'E' then
    execute format('delete from %s where %s', tabela, onde) using valores;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;

create function dbo.stored_iae_centro_de_custo_faturamento_operacao(
  tipo varchar(1), id_cc_fat integer, id_cc_oper integer, out ret_id_cc_fat integer)
language plpgsql as $$
begin
  perform dbo.altera_vinculo_centro_de_custo('dbo.centro_de_custo_faturamento_operacao', tipo,
                                             array['id_cc_fat', 'id_cc_oper'], array[id_cc_fat, id_cc_oper]);
  ret_id_cc_fat := id_cc_fat;
end $$;

create function dbo.stored_iae_centro_de_custo_servico_operacao(
  tipo varchar(1), id_cc_servico integer, id_cc_oper integer, inout ret_id_cc_servico integer default null)
language plpgsql as $$
begin
  perform dbo.altera_vinculo_centro_de_custo('dbo.centro_de_custo_servico_operacao', tipo,
                                             array['id_cc_servico', 'id_cc_oper'], array[id_cc_servico, id_cc_oper]);
  ret_id_cc_servico := id_cc_servico;
end $$;

create function dbo.stored_iae_centro_de_custo_faturamento_servico_grupoempresa(
  tipo varchar(1), id_cc_servico integer, id_grupo_empresa integer, out ret_id_cc_servico integer)
language plpgsql as $$
begin
  if id_grupo_empresa is null then
    raise exception 'Informe o código do grupo empresa!';
  end if;
  perform dbo.altera_vinculo_centro_de_custo('dbo.centro_de_custo_faturamento_servico_grupoempresa', tipo,
                                             array['id_cc_servico', 'id_grupo_empresa'],
                                             array[id_cc_servico, id_grupo_empresa]);
  ret_id_cc_servico := id_cc_servico;
end $$;

create function dbo.stored_iae_centro_de_custo_servico_rodoviario(
  tipo varchar(1), id_cc_servico integer, id_cc_loc integer, id_servico_rod integer,
  inout ret_id_cc_servico integer default null)
language plpgsql as $$
begin
  perform dbo.altera_vinculo_centro_de_custo('dbo.centro_de_custo_servico_rodoviario', tipo,
                                             array['id_cc_servico', 'id_cc_loc', 'id_servico_rod'],
                                             array[id_cc_servico, id_cc_loc, id_servico_rod]);
  ret_id_cc_servico := id_cc_servico;
end $$;

-- The localities of a service for one client.
create function dbo.stored_iae_centro_de_custo_servico_localidade(
  tipo varchar(1), id_cc_servico integer, id_cc_loc integer, cd_cnpj_cpf varchar(14), out ret_id_cc_servico integer)
language plpgsql as $$
begin
  if id_cc_servico is null or id_cc_loc is null or coalesce(btrim(cd_cnpj_cpf), '') = '' then
    raise exception 'Informe o cliente e a localidade do serviço!';
  end if;
  if tipo = 'I' then
    insert into dbo.centro_de_custo_servico_localidade (id_cc_servico, id_cc_loc, cd_cnpj_cpf)
    values (id_cc_servico, id_cc_loc, btrim(cd_cnpj_cpf))
    on conflict do nothing;
  elsif tipo = 'E' then
    delete from dbo.centro_de_custo_servico_localidade l
     where l.id_cc_servico = stored_iae_centro_de_custo_servico_localidade.id_cc_servico
       and l.id_cc_loc = stored_iae_centro_de_custo_servico_localidade.id_cc_loc
       and l.cd_cnpj_cpf = btrim(stored_iae_centro_de_custo_servico_localidade.cd_cnpj_cpf);
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_id_cc_servico := id_cc_servico;
end $$;

-- A purchase order's stamps come from the session's user and the server clock: inclusion on
-- insert (kept as stored afterwards), change on every change.
create function dbo.valida_centro_de_custo_ordem_de_compra(tipo varchar, linha dbo.centro_de_custo_ordem_de_compra)
returns dbo.centro_de_custo_ordem_de_compra
language plpgsql as $$
declare
  gravada dbo.centro_de_custo_ordem_de_compra;
begin
  if tipo = 'I' then
    linha.dt_inclusao := localtimestamp(0);
    linha.usua_inclusao := left(dbo.getusuariosessao(), 15);
    linha.dt_alteracao := null;
    linha.usua_alteracao := null;
    linha.inativa := coalesce(linha.inativa, false);
  elsif tipo = 'A' then
    select * into gravada from dbo.centro_de_custo_ordem_de_compra o where o.id_oc = linha.id_oc;
    linha.dt_inclusao := gravada.dt_inclusao;
    linha.usua_inclusao := gravada.usua_inclusao;
    linha.dt_alteracao := localtimestamp(0);
    linha.usua_alteracao := left(dbo.getusuariosessao(), 15);
  end if;
  if tipo <> 'E' and (coalesce(btrim(linha.nr_oc), '') = '' or linha.vl_oc is null
                      or coalesce(linha.codigo_cnpj_cpf, '') = '') then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  return linha;
end $$;
select dbo.cria_stored_iae('dbo.centro_de_custo_ordem_de_compra', 'ret_id_oc', 'Ordem de Compra');

-- Procedure name as the order screen calls it; its texts are as wide as their columns, so the
-- comments and the requester are stored whole.
create function dbo.stored_iae_centro_de_custo_de_ordem_de_compra(
  tipo varchar(1), id_oc integer, nr_oc varchar(50), codigo_cnpj_cpf varchar(14), dt_inclusao timestamp,
  usua_inclusao varchar(15), vl_oc numeric(19,4), vl_oc_ut numeric(19,4), dt_alteracao timestamp,
  dt_emissao timestamp, dt_vencimento timestamp, comentarios varchar(1000), requisitante varchar(100),
  usua_alteracao varchar(15), inativa boolean, inout ret_id_oc integer default null,
  dt_solicitacao timestamp default null, responsavel_sol varchar(100) default null)
language sql as $$
  select dbo.stored_iae_centro_de_custo_ordem_de_compra(
    tipo => $1, id_oc => $2, nr_oc => $3, codigo_cnpj_cpf => $4, dt_inclusao => $5, usua_inclusao => $6,
    vl_oc => $7, vl_oc_ut => $8, dt_emissao => $10, dt_vencimento => $11,
    comentarios => $12, requisitante => $13, usua_alteracao => $14, inativa => $15,
    dt_solicitacao => $17, responsavel_sol => $18)
$$;

-- Links a purchase order to a (centre, operation, service, locality) combination ("I") or
-- unlinks it ("E"). Linking twice keeps one link.
create function dbo.stored_iae_centro_de_custo_ordem_de_compra_vinculo(
  tipo varchar(1), id_oc integer, id_cc integer, id_cc_operacao integer, id_cc_servico integer,
  id_cc_local integer, out ret_id_cc integer)
language plpgsql as $$
begin
  if id_oc is null or id_cc is null or id_cc_operacao is null or id_cc_servico is null or id_cc_local is null then
    raise exception 'Informe o Centro de Custo, Operação, Serviço e Local!';
  end if;
  if tipo = 'I' then
    insert into dbo.centro_de_custo_ordem_de_compra_vinculo (id_oc, id_cc_fat, id_cc_oper, id_cc_servico, id_cc_loc)
    values (id_oc, id_cc, id_cc_operacao, id_cc_servico, id_cc_local)
    on conflict do nothing;
  elsif tipo = 'E' then
    delete from dbo.centro_de_custo_ordem_de_compra_vinculo v
     where v.id_oc = stored_iae_centro_de_custo_ordem_de_compra_vinculo.id_oc and v.id_cc_fat = id_cc
       and v.id_cc_oper = id_cc_operacao and v.id_cc_servico = stored_iae_centro_de_custo_ordem_de_compra_vinculo.id_cc_servico
       and v.id_cc_loc = id_cc_local;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_id_cc := id_cc;
end $$;

-- Adds a client to a service ("I"), or inactivates or reactivates it ("A"); a client row is
-- never deleted. The closing date comes as text dd/mm/yyyy (empty: none).
create function dbo.stored_iae_centro_de_custo_servico_cliente(
  tipo varchar(1), id_cc_servico integer, cd_cnpj_cpf varchar(14), ds_cc_cliente varchar(80),
  tp_inativo boolean, dt_encerramento varchar(10), inout ret_id_cc_servico integer default null)
language plpgsql as $$
declare
  encerramento date;
begin
  if btrim(coalesce(dt_encerramento, '')) <> '' then
    begin
      encerramento := to_date(btrim(dt_encerramento), 'DD/MM/YYYY');
    exception when others then
      raise exception 'Data de encerramento inválida!';
    end;
  end if;
  if tipo = 'I' then
    if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = btrim(cd_cnpj_cpf)) then
      raise exception 'Cliente não cadastrado.';
    end if;
    insert into dbo.centro_de_custo_servico_cliente (id_cc_servico, cd_cnpj_cpf, ds_cc_cliente, tp_inativo, dt_encerramento)
    values (id_cc_servico, btrim(cd_cnpj_cpf), nullif(ds_cc_cliente, ''), coalesce(tp_inativo, false), encerramento)
    on conflict on constraint centro_de_custo_servico_cliente_pkey do nothing;
  elsif tipo = 'A' then
    update dbo.centro_de_custo_servico_cliente c
       set tp_inativo = coalesce(stored_iae_centro_de_custo_servico_cliente.tp_inativo, false),
           dt_encerramento = encerramento
     where c.id_cc_servico = stored_iae_centro_de_custo_servico_cliente.id_cc_servico
       and c.cd_cnpj_cpf = btrim(stored_iae_centro_de_custo_servico_cliente.cd_cnpj_cpf);
    if not found then
      raise exception 'Cliente do serviço não cadastrado(a).';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_id_cc_servico := id_cc_servico;
end $$;

-- The value rule of a service at a locality for a client on the invoice's issue date (text
-- dd/mm/yyyy): none, or one row with "S" fixed or "M" minimum value. The model of the client's own
-- tax id applies, else one of its 8-digit root; of it, the latest validity not after the date.
create function dbo.getccfatservicovalorfixo(cnpj varchar(14), id_cc_servico integer, id_cc_loc integer,
                                             dt_emissao_fat varchar(10))
returns table (tp_fixo varchar(1), vl_fixo numeric(19,4))
language sql stable as $$
  select v.tp_fixo::varchar(1), v.vl_fixo
    from (select m.id_cc_valor_fixo
            from dbo.centro_custo_faturamento_valor_fixo m
           where left(m.cd_cnpj_cpf, 8) = left($1, 8) and m.id_cc_servico = $2 and m.id_cc_loc = $3
           order by m.cd_cnpj_cpf = $1 desc, m.cd_cnpj_cpf
           limit 1) m
    join dbo.centro_custo_faturamento_valor_fixo_vigencia v on v.id_cc_valor_fixo = m.id_cc_valor_fixo
   where v.dt_vigencia < to_date($4, 'DD/MM/YYYY') + 1
   order by v.dt_vigencia desc
   limit 1
$$;

-- The operation an invoice is classified under: "X" removes it, "I" writes it (a centre chosen
-- without an operation writes nothing).
create function dbo.stored_iae_fatura_centro_de_custo_operacao(
  tipo varchar(1), grupo integer, fat integer, cc integer,
  inout ret_grupo integer default null, inout ret_fat integer default null)
language plpgsql as $$
begin
  if tipo = 'X' then
    delete from dbo.fatura_centro_de_custo_operacao f where f.cod_grupoempresa = grupo and f.numero_fat = fat;
  elsif tipo = 'I' and coalesce(cc, 0) <> 0 then
    insert into dbo.fatura_centro_de_custo_operacao (cod_grupoempresa, numero_fat, id_cc_oper)
    values (grupo, fat, cc)
    on conflict (cod_grupoempresa, numero_fat) do update set id_cc_oper = excluded.id_cc_oper;
  elsif tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_grupo := grupo;
  ret_fat := fat;
end $$;

-- The service, locality and period an invoice is classified under: "X" removes them, "I"
-- writes them (a missing locality or period as 0; nothing without an operation and a service).
create function dbo.stored_iae_fatura_centro_de_custo_operacao_servico(
  tipo varchar(1), grupo integer, fat integer, cc integer, servico integer, loc integer,
  id_cc_periodo integer, inout ret_grupo integer default null, inout ret_fat integer default null)
language plpgsql as $$
begin
  if tipo = 'X' then
    delete from dbo.fatura_centro_de_custo_operacao_servico f where f.cod_grupoempresa = grupo and f.numero_fat = fat;
  elsif tipo = 'I' and coalesce(cc, 0) <> 0 and coalesce(servico, 0) <> 0 then
    insert into dbo.fatura_centro_de_custo_operacao_servico
      (cod_grupoempresa, numero_fat, id_cc_oper, id_cc_servico, id_cc_loc, id_cc_periodo)
    values (grupo, fat, cc, servico, coalesce(loc, 0), coalesce(stored_iae_fatura_centro_de_custo_operacao_servico.id_cc_periodo, 0))
    on conflict (cod_grupoempresa, numero_fat) do update
      set id_cc_oper = excluded.id_cc_oper, id_cc_servico = excluded.id_cc_servico,
          id_cc_loc = excluded.id_cc_loc, id_cc_periodo = excluded.id_cc_periodo;
  elsif tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  ret_grupo := grupo;
  ret_fat := fat;
end $$;

-- Records a save of an invoice's classification. The user recorded is the bound one, whatever
-- the caller passes in usuario (kept for the callers' signature); the program's role writes the
-- audit only through here.
create function dbo.stored_faturamento_cc_oc_auditoria(
  cod_grupoempresa integer, numero_fat integer, id_cc_oper integer, id_cc_servico integer,
  id_cc_loc integer, id_cc_periodo integer, id_oc integer, id_cc integer, usuario varchar(15))
returns void
language sql security definer set search_path = pg_catalog, pg_temp as $$
  select dbo.exige_usuario();
  insert into dbo.faturamento_cc_oc_auditoria
    (cod_grupoempresa, numero_fat, id_cc_oper, id_cc_servico, id_cc_loc, id_cc_periodo, id_oc, id_cc, usuario)
  values ($1, $2, coalesce($3, 0), coalesce($4, 0), coalesce($5, 0), coalesce($6, 0), coalesce($7, 0),
          coalesce($8, 0), left(dbo.getusuariosessao(), 15))
$$;

-- The balance of a purchase order: what its live invoices (counted apart from pre-invoices)
-- used of its value, the partial balance (invoices only) and the real one (both), the monthly
-- average of the order over its validity (whole months, at least one) and of the real use since
-- its start, and the safety values: each average times the months of safety.
create function dbo.stored_calcula_saldo_centro_de_custo_ordem_de_compra(id_oc integer, qtmesesgarantia integer default 3)
returns table ("NR_OC" varchar(50), "VL_OC" numeric(19,4), "Vl_Consumido" numeric(19,4), "Qtd. Kiosk" integer,
               "vl_Fatura" numeric(19,4), "Qtd. Pre-Fat" integer, "vl_PreFatura" numeric(19,4),
               "Vl_SaldoParcial" numeric(19,4), "Vl_SaldoReal" numeric(19,4), "qt_MesesPeriodo" integer,
               "vl_MensalPeriodo" numeric(19,4), "Vl_Garantia" numeric(19,4), "vl_MensalConsumo" numeric(19,4),
               "Vl_GarantiaReal" numeric(19,4))
language sql stable as $$
  with ordem as (
    select oc.nr_oc, oc.vl_oc, oc.dt_emissao, oc.dt_vencimento
      from dbo.centro_de_custo_ordem_de_compra oc where oc.id_oc = $1),
  uso as (
    select count(*) filter (where f.pre_fatura <> 'S')::integer as qt_fat,
           coalesce(sum(f.tot_bruto) filter (where f.pre_fatura <> 'S'), 0) as vl_fat,
           count(*) filter (where f.pre_fatura = 'S')::integer as qt_pre,
           coalesce(sum(f.tot_bruto) filter (where f.pre_fatura = 'S'), 0) as vl_pre
      from dbo.fatura f where f.id_oc = $1 and f.status_pcbi <> 'C'),
  meses as (
    select greatest(1, coalesce((extract(year from age(o.dt_vencimento, o.dt_emissao)) * 12
                                 + extract(month from age(o.dt_vencimento, o.dt_emissao)))::integer, 1)) as periodo,
           greatest(1, coalesce((extract(year from age(localtimestamp, o.dt_emissao)) * 12
                                 + extract(month from age(localtimestamp, o.dt_emissao)))::integer, 1)) as decorridos
      from ordem o)
  select o.nr_oc, o.vl_oc, u.vl_fat + u.vl_pre, u.qt_fat, u.vl_fat, u.qt_pre, u.vl_pre,
         o.vl_oc - u.vl_fat, o.vl_oc - u.vl_fat - u.vl_pre, m.periodo,
         round(o.vl_oc / m.periodo, 2), round(o.vl_oc / m.periodo, 2) * coalesce($2, 3),
         round((u.vl_fat + u.vl_pre) / m.decorridos, 2), round((u.vl_fat + u.vl_pre) / m.decorridos, 2) * coalesce($2, 3)
    from ordem o cross join uso u cross join meses m
$$;
