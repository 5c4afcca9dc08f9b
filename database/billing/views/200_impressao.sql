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
