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

-- What the invoice print reads: one row per ND billed (header columns repeated), or one row
-- without ND for an invoice that has none.
create view dbo.view_relatorio_fatura as
  select f.cod_grupoempresa, f.numero_fat, f.letra, f.data_emissao, f.data_vencimento, f.tot_bruto, f.desconto,
         f.tot_liquido, f.valor_iss, f.valor_inss, f.observacao, f.cod_cnpj_cpf, c.nome as cliente_nome,
         concat_ws(' - ', nullif(concat_ws(', ', nullif(btrim(e.endereco), ''), nullif(btrim(e.numero), '')), ''),
                   nullif(btrim(e.bairro), ''),
                   nullif(concat_ws('/', nullif(btrim(e.cidade), ''), nullif(btrim(e.uf), '')), ''))
           as cliente_endereco,
         g.nome as grupo_nome, g.cgc as grupo_cnpj, b.descricao as banco_nome,
         i.num_nd, i.cod_grupoempresa as nd_grupo, nd.rem_siglaaerea as nd_origem, nd.dest_siglaaerea as nd_destino,
         nd.data_emissao as nd_emissao, nd.valor_tot_frete_nd as nd_valor
    from dbo.fatura f
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
    join dbo.view_endereco_cobranca e on e.codigo_cnpj_cpf = c.codigo_cnpj_cpf
    join dbo.grupoempresa g on g.codigo = f.cod_grupoempresa
    left join dbo.banco b on b.sigla = f.sig_banco
    left join dbo.faturaitem i on i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                              and coalesce(i.status, '') <> 'C'
    left join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd;
