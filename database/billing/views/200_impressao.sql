-- The invoice print with the transport-document numbering: the rows of view_relatorio_fatura
-- with the live house (CTA) and CTRC numbers of each ND, which the print shows or leaves out by
-- the clerk's answers.
create view dbo.view_relatorio_fatura_cte as
  select r.*,
         (select h.cod_house from dbo.house_seq h
           where h.cod_grupoempresa = r.nd_grupo and h.numero_nd = r.num_nd and h.status <> 'C') as nd_house,
         (select c.cod_ctrc from dbo.ctrc_seq c
           where c.cod_grupoempresa = r.nd_grupo and c.numero_nd = r.num_nd and c.status <> 'C') as nd_ctrc
    from dbo.view_relatorio_fatura r;

-- The operational workbook some payers receive with their invoice: one row per ND billed.
create view dbo.view_relatorio_fatura_prolan as
  select f.numero_fat as ext_cod_fatura, f.cod_grupoempresa as cod_grupoempresa_fat, f.data_emissao as data_fatura,
         f.data_vencimento, f.cod_cnpj_cpf, coalesce(g.sigla, n.cod_grupoempresa::text) || '-' || n.numero_nd as nd,
         n.data_emissao as data_nd, n.rem_siglaaerea as origem, n.dest_siglaaerea as destino, n.rem_nome as remetente,
         n.dest_nome as destinatario, n.valor_tot_nota_fiscal, n.quant_tot_volume, n.quant_tot_pesotaxado,
         n.valor_tot_frete_nd, i.cod_grupoempresa, i.num_nd
    from dbo.fatura f
    join dbo.faturaitem i on i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                         and coalesce(i.status, '') <> 'C'
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.num_nd
    left join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa;
