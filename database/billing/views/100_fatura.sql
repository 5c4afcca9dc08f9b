-- What the invoice lookup searches: one row per invoice with its client's name. Filter columns
-- are plain columns of the base tables, so the lookup's indexes are reached through the view.
create view dbo.view_pesquisafatura as
  select f.numero_fat, f.data_emissao, f.letra, f.sig_banco, f.cod_cnpj_cpf, c.nome as nomeclie,
         f.tot_bruto, f.desconto, f.tot_liquido, f.usuario_inclusao, f.cod_grupoempresa as cod_grupoempresa_fat,
         f.status_pcbi
    from dbo.fatura f
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf;

-- The service invoices tied to a customer invoice.
create view dbo.view_nota_fiscal_x_fatura as
  select n.num_nf, n.cnpj, n.aliquota_iss, n.codigo_iss, n.valor_iss, n.cod_grupoempresa, n.valor_inss,
         n.serie_nf, n.num_fat, n.cod_grupoempresa_fat
    from dbo.nota_fiscal_fatura n;
