-- Views and settings of the billing reports selected by period, client or destination.

-- Invoiced NDs with their issue date, freight and company group's sigla (a missing group keeps
-- the row).
create view dbo.view_relatorio_faturamento_filiais as
  select nd.data_emissao, nd.valor_tot_frete_nd, g.sigla, nd.ext_cod_fatura, nd.cod_grupoempresa, nd.numero_nd
    from dbo.nota_despacho nd
    left join dbo.grupoempresa g on g.codigo = nd.cod_grupoempresa
   where nd.ext_cod_fatura is not null;

-- Invoices with their payer and, when they have one, their service invoice. TOTAL_VARIAVEL is
-- set by each request ("FISC" or "FAT"), so it is not a column here.
create view dbo.view_relatorio_fatura_fiscal as
  select f.numero_fat, f.cod_cnpj_cpf, c.nome, f.data_emissao, f.data_vencimento, f.data_acao_baixa, f.tot_bruto,
         f.desconto, f.tot_liquido, f.credito_fin, f.tot_liquido_fin, f.tot_bruto as valor_tot_frete_nd, f.status_pcbi,
         nf.num_nf, f.cod_grupoempresa, nf.cod_grupoempresa as cod_grupoempresa_nf
    from dbo.cliente c
    join dbo.fatura f on f.cod_cnpj_cpf = c.codigo_cnpj_cpf
    left join dbo.nota_fiscal nf on nf.cod_grupoempresa_fat = f.cod_grupoempresa and nf.num_fat = f.numero_fat;

-- The tax id of the customer whose shipment chart and invoice files the desk prepares (the
-- "CNPJ" row of the "FRelFatura_NCR" settings).
create function dbo.cnpj_cliente_ncr()
returns varchar
language sql stable as $$
  select nullif(btrim(c.emaillist), '')::varchar from dbo.configemail c
   where c.dsform = 'FRelFatura_NCR' and c.cdsessao = 'CNPJ' and c.inativo = 0
   order by c.id limit 1
$$;
