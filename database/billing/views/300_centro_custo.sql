-- The cost centres an invoice of a company group and a client (by CNPJ root) may be classified
-- under: a centre with a service of that group kept to a client of that root.
create view dbo.view_centro_de_custo_faturamento as
select distinct f.id_cc_fat, f.ds_cc_fat, g.id_grupo_empresa, left(c.cd_cnpj_cpf, 8) as cd_cnpj_cpf_raiz
  from dbo.centro_de_custo_faturamento f
  join dbo.centro_de_custo_faturamento_operacao fo on fo.id_cc_fat = f.id_cc_fat
  join dbo.centro_de_custo_servico_operacao so on so.id_cc_oper = fo.id_cc_oper
  join dbo.centro_de_custo_faturamento_servico_grupoempresa g on g.id_cc_servico = so.id_cc_servico
  join dbo.centro_de_custo_servico_cliente c on c.id_cc_servico = so.id_cc_servico;

create view dbo.view_centro_de_custo_faturamento_operacao as
select fo.id_cc_fat, o.id_cc_oper, o.ds_cc_oper
  from dbo.centro_de_custo_faturamento_operacao fo
  join dbo.centro_de_custo_operacao o on o.id_cc_oper = fo.id_cc_oper;

create view dbo.view_centro_custo_faturamento_servico as
select fo.id_cc_fat, so.id_cc_oper, s.id_cc_servico, s.ds_cc_servico
  from dbo.centro_de_custo_faturamento_operacao fo
  join dbo.centro_de_custo_servico_operacao so on so.id_cc_oper = fo.id_cc_oper
  join dbo.centro_de_custo_servico s on s.id_cc_servico = so.id_cc_servico;

create view dbo.view_centro_de_custo_localidade as
select distinct fo.id_cc_fat, so.id_cc_oper, so.id_cc_servico, l.id_cc_loc, l.ds_cc_loc
  from dbo.centro_de_custo_faturamento_operacao fo
  join dbo.centro_de_custo_servico_operacao so on so.id_cc_oper = fo.id_cc_oper
  join dbo.centro_de_custo_servico_localidade sl on sl.id_cc_servico = so.id_cc_servico
  join dbo.centro_de_custo_localidade l on l.id_cc_loc = sl.id_cc_loc;

-- The combinations a purchase order is linked to, with their descriptions.
create view dbo.view_centro_de_custo_faturamento_ordem_de_compra_vinculo as
select v.id_oc, oc.nr_oc, oc.inativa, v.id_cc_fat, v.id_cc_oper, v.id_cc_servico, v.id_cc_loc,
       f.ds_cc_fat, o.ds_cc_oper, s.ds_cc_servico, l.ds_cc_loc
  from dbo.centro_de_custo_ordem_de_compra_vinculo v
  join dbo.centro_de_custo_ordem_de_compra oc on oc.id_oc = v.id_oc
  join dbo.centro_de_custo_faturamento f on f.id_cc_fat = v.id_cc_fat
  join dbo.centro_de_custo_operacao o on o.id_cc_oper = v.id_cc_oper
  join dbo.centro_de_custo_servico s on s.id_cc_servico = v.id_cc_servico
  join dbo.centro_de_custo_localidade l on l.id_cc_loc = v.id_cc_loc;
