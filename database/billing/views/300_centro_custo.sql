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

-- The invoices that used a purchase order, with their classification and service invoice.
create view dbo.view_grid_ordem_compras as
select f.id_oc, oc.nr_oc, f.cod_grupoempresa, f.numero_fat,
       (select min(n.num_nf) from dbo.nota_fiscal_fatura n
         where n.cod_grupoempresa_fat = f.cod_grupoempresa and n.num_fat = f.numero_fat) as num_nf,
       f.recebedor_nome, f.tot_bruto, o.ds_cc_oper, s.ds_cc_servico, l.ds_cc_loc, p.ds_cc_periodo,
       f.status_pcbi, f.pre_fatura, f.data_emissao
  from dbo.fatura f
  join dbo.centro_de_custo_ordem_de_compra oc on oc.id_oc = f.id_oc
  left join dbo.fatura_centro_de_custo_operacao_servico fs
    on fs.cod_grupoempresa = f.cod_grupoempresa and fs.numero_fat = f.numero_fat
  left join dbo.centro_de_custo_operacao o on o.id_cc_oper = fs.id_cc_oper
  left join dbo.centro_de_custo_servico s on s.id_cc_servico = fs.id_cc_servico
  left join dbo.centro_de_custo_localidade l on l.id_cc_loc = fs.id_cc_loc
  left join dbo.centro_de_custo_faturamento_periodo p on p.id_cc_periodo = fs.id_cc_periodo;
