-- The payment runs of contracted drivers' pays, their reversal, the history of a driver's
-- payments and the service invoice number of a payment.

-- What the session's user may see on the homologation desk: this system's manifests ("Visualiza
-- ROLS Korvelta"), the VEV WEB system's ("Visualiza ROLS VEV"), every branch ("Visualiza Todas as
-- Filiais") or only his company group's branch (on either system). One row; the searches read it
-- once.
create function dbo.pag_agregado_visao(out korvelta boolean, out vev boolean, out todas boolean, out grupo integer,
                                       out grupos_vev integer[])
language plpgsql stable as $$
begin
  korvelta := dbo.pag_agregado_direito('Homologação de Remuneração de Veículos', 'Visualiza ROLS Korvelta');
  vev := dbo.pag_agregado_direito('Homologação de Remuneração de Veículos', 'Visualiza ROLS VEV');
  todas := dbo.pag_agregado_direito('Homologação de Remuneração de Veículos', 'Visualiza Todas as Filiais');
  if not todas then
    select i.cod_grupoempresa into grupo from dbo.exige_identidade() i;
    -- The VEV WEB side of the user's own branch.
    grupos_vev := array(select g.id_vev from dbo.pag_agregado_grupo g where g.id_korvelta = grupo and g.id_vev is not null);
  end if;
end;
$$;
-- The pays of the homologation desk's filters ("Todos", empty or 0: any) that the session's user
-- may see. A plain query, so that the planner joins the filters' tables (a function called per pay
-- would run each filter once for every pay of the period).
create function dbo.pag_agregado_filtrados(dt_inicial date, dt_final date, filial varchar, placa varchar,
                                           cpf_motorista varchar, departamento varchar, sistema varchar,
                                           tp_rol varchar, id_categoria integer, tp_vinculo varchar)
returns setof dbo.pag_agregado
language sql stable as $$
  select p.*
    from dbo.pag_agregado_visao() d
    join dbo.pag_agregado p
      on ((p.id_sistema = 1 and d.korvelta) or (p.id_sistema <> 1 and d.vev))
     and (d.todas or (p.id_sistema = 1 and p.cod_grupo_empresa_romaneio = d.grupo)
          or (p.id_sistema <> 1 and p.cod_grupo_empresa_romaneio = any (d.grupos_vev)))
   where p.dt_emissao_rol >= pag_agregado_filtrados.dt_inicial and p.dt_emissao_rol < pag_agregado_filtrados.dt_final + 1
     and (coalesce(pag_agregado_filtrados.filial, '') in ('', 'Todos')
          or (p.id_sistema = 1
              and p.cod_grupo_empresa_romaneio in (select g.id_korvelta from dbo.pag_agregado_grupo g
                                                    where upper(g.sigla) = upper(btrim(pag_agregado_filtrados.filial))))
          or (p.id_sistema <> 1
              and p.cod_grupo_empresa_romaneio in (select g.id_vev from dbo.pag_agregado_grupo g
                                                    where upper(g.sigla) = upper(btrim(pag_agregado_filtrados.filial))))
          or (p.id_sistema = 1 and exists (select 1 from dbo.grupoempresa g where g.codigo = p.cod_grupo_empresa_romaneio
                                              and upper(g.sigla) = upper(btrim(pag_agregado_filtrados.filial)))))
     and (coalesce(btrim(pag_agregado_filtrados.placa), '') = '' or p.placa_veiculo = upper(btrim(pag_agregado_filtrados.placa)))
     and (coalesce(btrim(pag_agregado_filtrados.cpf_motorista), '') = '' or p.cpf_motorista = btrim(pag_agregado_filtrados.cpf_motorista))
     and (coalesce(pag_agregado_filtrados.departamento, '') in ('', 'Todos')
          or exists (select 1 from dbo.motorista m where m.cpf = p.cpf_motorista
                        and m.cen_codigo::text = btrim(split_part(pag_agregado_filtrados.departamento, ' - ', 1))))
     and (coalesce(pag_agregado_filtrados.sistema, '') in ('', 'Todos') or (upper(pag_agregado_filtrados.sistema) = 'KORVELTA') = (p.id_sistema = 1))
     and (coalesce(pag_agregado_filtrados.tp_rol, '') in ('', 'Todos')
          or (p.id_sistema = 1
              and exists (select 1 from dbo.romaneio r
                           where r.cod_grp_emp_origem = p.cod_grupo_empresa_romaneio and r.numero_seq = p.cod_romaneio
                             and r.tp_oper = dbo.pag_agregado_tipo_rol_letra(pag_agregado_filtrados.tp_rol)))
          or (p.id_sistema <> 1 and pag_agregado_filtrados.tp_rol ~ '^\s*\d+ - '
              and exists (select 1 from vev.tbdromaneio w
                           where w.id_grupo = p.cod_grupo_empresa_romaneio and w.cd_romaneio = p.cod_romaneio
                             and w.id_tpromaneio = split_part(btrim(pag_agregado_filtrados.tp_rol), ' - ', 1)::integer)))
     and (coalesce(pag_agregado_filtrados.id_categoria, 0) = 0
          or exists (select 1 from dbo.veiculo v where v.placa = p.placa_veiculo and v.id_categoria = pag_agregado_filtrados.id_categoria))
     and (coalesce(pag_agregado_filtrados.tp_vinculo, '') in ('', 'Todos')
          or exists (select 1 from dbo.motorista m where m.cpf = p.cpf_motorista
                        and m.tp_motorista = case upper(pag_agregado_filtrados.tp_vinculo) when 'AGREGADO' then 'A' when 'LOCADORA' then 'L'
                                                                    when 'FROTA' then 'F' when 'TERCEIRO' then 'T' end))
$$;

-- Pays the homologated pays that the filters select, in one transaction: one payment per driver
-- with the credits (pays of positive value and the instalments of his schedules due by the date
-- of payment), the deductions (pays of negative value, the deduction instalments due and, when
-- asked, the health plan of the validity of the driver's latest pay times his number of plans)
-- and their balance; the pays become paid ("P") and the instalments settled by the payment. A
-- refusal comes back in ret_msg and changes nothing. The payment run is `id_relatorio_email`.
create function dbo.stored_pag_agregado_pagamento(
  dt_inicial date, dt_final date, filial varchar(10), placa varchar(8), cpf_motorista varchar(11),
  departamento varchar(100), sistema varchar(20), tp_rol varchar(255), status_pagamento varchar(20),
  id_categoria integer, tp_vinculo varchar(20), data_para_pagamento date, plano_saude boolean,
  pagamento_com_nf_servico boolean, out ret_msg varchar(255), out possui_pagamento_negativo boolean,
  inout id_relatorio_email integer default null)
language plpgsql as $$
declare
  quem varchar := left(dbo.getusuariosessao(), 10);
  execucao integer;
begin
  perform dbo.exige_usuario();
  ret_msg := '';
  possui_pagamento_negativo := false;
  if not dbo.pag_agregado_direito('Homologação de Remuneração de Veículos', 'Efetua Pagamento') then
    ret_msg := 'O usuário não tem direito de efetuar pagamentos.';
    return;
  elsif dt_inicial is null then
    ret_msg := 'Por favor informe a data inicial!';
    return;
  elsif dt_final is null then
    ret_msg := 'Por favor informe a data final!';
    return;
  elsif data_para_pagamento is null then
    ret_msg := 'Informe uma data válida para pagamento!';
    return;
  end if;

  create temp table if not exists pag_agregado_a_pagar (id_pag_agregado bigint primary key, cpf_motorista varchar(11),
                                                        vl_total numeric(19,4), vigencia integer, emissao timestamp)
    on commit drop;
  delete from pag_agregado_a_pagar;
  insert into pag_agregado_a_pagar
  select p.id_pag_agregado, p.cpf_motorista, p.vl_total, p.id_pag_agregado_remuneracao_vigencia, p.dt_emissao_rol
    from dbo.pag_agregado p
    join dbo.pag_agregado_filtrados(stored_pag_agregado_pagamento.dt_inicial, stored_pag_agregado_pagamento.dt_final,
                                    stored_pag_agregado_pagamento.filial, stored_pag_agregado_pagamento.placa,
                                    stored_pag_agregado_pagamento.cpf_motorista, stored_pag_agregado_pagamento.departamento,
                                    stored_pag_agregado_pagamento.sistema, stored_pag_agregado_pagamento.tp_rol,
                                    stored_pag_agregado_pagamento.id_categoria, stored_pag_agregado_pagamento.tp_vinculo) f
      on f.id_pag_agregado = p.id_pag_agregado
   where p.status = 'H'
   order by p.id_pag_agregado
     for update of p;
  if not found then
    ret_msg := 'Não há pagamentos homologados para os filtros informados.';
    return;
  end if;

  create temp table if not exists pag_agregado_parcelas_a_pagar (id_pag_agregado_agendamento integer, parcela integer,
                                                                 cpf_motorista varchar(11), dt_vencimento date,
                                                                 vl_parcela numeric(19,4), tp_desconto boolean)
    on commit drop;
  delete from pag_agregado_parcelas_a_pagar;
  insert into pag_agregado_parcelas_a_pagar
  select * from dbo.pag_agregado_parcelas_devidas(array(select distinct a.cpf_motorista from pag_agregado_a_pagar a),
                                                  stored_pag_agregado_pagamento.data_para_pagamento);

  execucao := nextval('dbo.pag_agregado_pagamento_execucao');
  with motoristas as (
    select a.cpf_motorista,
           coalesce(sum(a.vl_total) filter (where a.vl_total > 0), 0) as credito,
           coalesce(-sum(a.vl_total) filter (where a.vl_total < 0), 0) as desconto_pagos,
           (array_agg(a.vigencia order by a.emissao desc, a.id_pag_agregado desc))[1] as vigencia
      from pag_agregado_a_pagar a group by a.cpf_motorista),
  parcelas as (
    select x.cpf_motorista,
           coalesce(sum(x.vl_parcela) filter (where not x.tp_desconto), 0) as credito,
           coalesce(sum(x.vl_parcela) filter (where x.tp_desconto), 0) as desconto
      from pag_agregado_parcelas_a_pagar x group by x.cpf_motorista),
  valores as (
    select mo.cpf_motorista, mo.credito + coalesce(pa.credito, 0) as credito,
           mo.desconto_pagos + coalesce(pa.desconto, 0) as desconto_pagos,
           case when coalesce(stored_pag_agregado_pagamento.plano_saude, false)
                then coalesce(v.valor_plano_saude, 0) * coalesce(m.qtd_dependentes, 0) else 0 end as saude,
           coalesce((select max(x.id_pagamento) from dbo.pag_agregado_pagamento x
                      where x.cpf_motorista = mo.cpf_motorista), 0) + 1 as proximo
      from motoristas mo
      left join parcelas pa on pa.cpf_motorista = mo.cpf_motorista
      left join dbo.motorista m on m.cpf = mo.cpf_motorista
      left join dbo.pag_agregado_remuneracao_vigencia v on v.id_pag_agregado_remuneracao_vigencia = mo.vigencia)
  insert into dbo.pag_agregado_pagamento (cpf_motorista, id_pagamento, vl_credito, vl_desconto, vl_total, vl_plano_saude,
                                          usua_pagto, data_pagto, data_para_pagamento, periodo_inicio, periodo_fim,
                                          id_relatorio_email)
  select x.cpf_motorista, x.proximo, x.credito, x.desconto_pagos + x.saude, x.credito - x.desconto_pagos - x.saude, x.saude,
         quem, localtimestamp(0), stored_pag_agregado_pagamento.data_para_pagamento, stored_pag_agregado_pagamento.dt_inicial,
         stored_pag_agregado_pagamento.dt_final, execucao
    from valores x;

  update dbo.pag_agregado p set status = 'P', id_pagamento = g.id_pagamento
    from pag_agregado_a_pagar a
    join dbo.pag_agregado_pagamento g on g.cpf_motorista = a.cpf_motorista and g.id_relatorio_email = execucao
   where p.id_pag_agregado = a.id_pag_agregado;
  insert into dbo.pag_agregado_agendamento_parcela (id_pag_agregado_agendamento, parcela, cpf_motorista, id_pagamento,
                                                    dt_vencimento, vl_parcela, tp_desconto)
  select x.id_pag_agregado_agendamento, x.parcela, x.cpf_motorista, g.id_pagamento, x.dt_vencimento, x.vl_parcela,
         x.tp_desconto
    from pag_agregado_parcelas_a_pagar x
    join dbo.pag_agregado_pagamento g on g.cpf_motorista = x.cpf_motorista and g.id_relatorio_email = execucao;
  possui_pagamento_negativo := exists (select 1 from dbo.pag_agregado_pagamento g
                                        where g.id_relatorio_email = execucao and g.vl_total < 0);
  id_relatorio_email := execucao;
end;
$$;

-- Reverses ('E') a payment (the right "Autoriza Estorno"): it stays, cancelled with the user, the
-- time and the reason; its pays are homologated again, ready for another run, and the schedule
-- instalments it settled are unpaid again.
create function dbo.stored_iae_pag_agregado_pagamento(
  tipo varchar(1), cpf_motorista varchar(11), id_pagamento integer, vl_credito numeric(19,4) default null,
  vl_desconto numeric(19,4) default null, vl_total numeric(19,4) default null, usua_pagto varchar(10) default null,
  tp_cancelado boolean default null, periodo_inicio date default null, periodo_fim date default null,
  inout ret_id_pagamento integer default null, inout data_para_pagamento date default null,
  inout vl_plano_saude numeric(19,4) default null, inout id_relatorio_email integer default null,
  obs_cancelamento varchar(1000) default null)
language plpgsql as $$
declare
  g dbo.pag_agregado_pagamento;
begin
  perform dbo.exige_usuario();
  if tipo <> 'E' then
    raise exception 'Os pagamentos são gerados pela rotina de pagamento.';
  end if;
  if not dbo.pag_agregado_direito('Histórico de Remuneração de Veículos', 'Autoriza Estorno') then
    raise exception 'O usuário não tem direito de estornar pagamentos.' using errcode = '42501';
  end if;
  select * into g from dbo.pag_agregado_pagamento x
   where x.cpf_motorista = btrim(stored_iae_pag_agregado_pagamento.cpf_motorista)
     and x.id_pagamento = stored_iae_pag_agregado_pagamento.id_pagamento
   for update;
  if not found then
    raise exception 'Pagamento não cadastrado(a).';
  elsif g.tp_cancelado then
    raise exception 'O pagamento já foi estornado.';
  end if;
  update dbo.pag_agregado_pagamento x set tp_cancelado = true, usua_cancelamento = left(dbo.getusuariosessao(), 10),
         data_cancelamento = localtimestamp(0), obs_cancelamento = stored_iae_pag_agregado_pagamento.obs_cancelamento
   where x.cpf_motorista = g.cpf_motorista and x.id_pagamento = g.id_pagamento;
  update dbo.pag_agregado p set status = 'H', id_pagamento = null
   where p.cpf_motorista = g.cpf_motorista and p.id_pagamento = g.id_pagamento and p.status = 'P';
  delete from dbo.pag_agregado_agendamento_parcela x
   where x.cpf_motorista = g.cpf_motorista and x.id_pagamento = g.id_pagamento;
  ret_id_pagamento := g.id_pagamento;
  data_para_pagamento := g.data_para_pagamento;
  vl_plano_saude := g.vl_plano_saude;
  id_relatorio_email := g.id_relatorio_email;
end;
$$;

-- A driver's payments, newest first.
create function dbo.stored_pag_agregado_historico(cpf_motorista varchar(11))
returns table ("ID Pagto" integer, "Dt Pagto" timestamp, "Dt Para Pagamento" date, "Período Início" date,
               "Período Fim" date, "Vl Crédito" numeric(19,4), "Vl Desconto" numeric(19,4),
               "Vl Plano Saúde" numeric(19,4), "Vl Total" numeric(19,4), "NF" varchar(20), "Cancelado" varchar(3),
               "Motivo Cancelamento" varchar(1000))
language sql stable as $$
  select g.id_pagamento, g.data_pagto, g.data_para_pagamento, g.periodo_inicio, g.periodo_fim, g.vl_credito,
         g.vl_desconto, g.vl_plano_saude, g.vl_total, g.numero_nf,
         (case when g.tp_cancelado then 'SIM' else 'NÃO' end)::varchar(3), g.obs_cancelamento
    from dbo.pag_agregado_pagamento g
   where g.cpf_motorista = btrim(stored_pag_agregado_historico.cpf_motorista)
   order by g.id_pagamento desc
$$;

-- The manifests a payment paid (a reversed payment has none left).
create function dbo.stored_pag_agregado_historico_item(cpf_motorista varchar(11), id_pagamento integer)
returns table ("ID Pagto" bigint, "Grupo" integer, "ROL" integer, "Placa" varchar(8), "Dt Emissão ROL" timestamp,
               "KM Rodado" numeric(19,4), "Vl Total" numeric(19,4))
language sql stable as $$
  select p.id_pag_agregado, p.cod_grupo_empresa_romaneio, p.cod_romaneio, p.placa_veiculo, p.dt_emissao_rol,
         p.km_rodado_rol, p.vl_total
    from dbo.pag_agregado p
   where p.cpf_motorista = btrim(stored_pag_agregado_historico_item.cpf_motorista)
     and p.id_pagamento = stored_pag_agregado_historico_item.id_pagamento
   order by p.dt_emissao_rol, p.id_pag_agregado
$$;

-- The other lines of a payment: the health plan deducted, the schedule instalments it settled
-- (deductions negative) and the manual items of its pays.
create function dbo.stored_pag_agregado_historico_outros(cpf_motorista varchar(11), id_pagamento integer)
returns table ("Descrição" varchar(255), "ROL" integer, "Qtd" numeric(19,4), "Vl Unitário" numeric(19,4),
               "Vl Total" numeric(19,4))
language sql stable as $$
  select 'PLANO DE SAÚDE'::varchar(255), null::integer, 1::numeric(19,4), g.vl_plano_saude, -g.vl_plano_saude
    from dbo.pag_agregado_pagamento g
   where g.cpf_motorista = btrim(stored_pag_agregado_historico_outros.cpf_motorista)
     and g.id_pagamento = stored_pag_agregado_historico_outros.id_pagamento and g.vl_plano_saude <> 0
  union all
  select (a.ds_pag_agregado_agendamento || ' - PARCELA ' || x.parcela || '/' || a.qt_parcelas)::varchar(255), null::integer,
         1::numeric(19,4), x.vl_parcela, case when x.tp_desconto then -x.vl_parcela else x.vl_parcela end
    from dbo.pag_agregado_agendamento_parcela x
    join dbo.pag_agregado_agendamento a using (id_pag_agregado_agendamento)
   where x.cpf_motorista = btrim(stored_pag_agregado_historico_outros.cpf_motorista)
     and x.id_pagamento = stored_pag_agregado_historico_outros.id_pagamento
  union all
  select t.descricao, p.cod_romaneio, i.qtd, i.vl_uni, i.vl_total
    from dbo.pag_agregado p
    join dbo.pag_agregado_item i using (id_pag_agregado)
    join dbo.pag_agregado_tipo t using (id_pag_agregado_tipo)
   where p.cpf_motorista = btrim(stored_pag_agregado_historico_outros.cpf_motorista)
     and p.id_pagamento = stored_pag_agregado_historico_outros.id_pagamento and coalesce(i.automatico, 0) = 0
$$;

-- The service invoice number of a payment (drivers of kind TERCEIRO paid against an invoice).
create function dbo.stored_pagamento_agregado_atualiza_nf(cpf_motorista varchar(11), id_pagamento integer,
                                                         numero_nf varchar(20))
returns void
language plpgsql as $$
begin
  perform dbo.exige_usuario();
  update dbo.pag_agregado_pagamento g set numero_nf = nullif(btrim(stored_pagamento_agregado_atualiza_nf.numero_nf), '')
   where g.cpf_motorista = btrim(stored_pagamento_agregado_atualiza_nf.cpf_motorista)
     and g.id_pagamento = stored_pagamento_agregado_atualiza_nf.id_pagamento and not g.tp_cancelado;
  if not found then
    raise exception 'Pagamento não cadastrado(a).';
  end if;
end;
$$;
