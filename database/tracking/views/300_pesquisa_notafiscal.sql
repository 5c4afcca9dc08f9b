-- The customers' goods invoices (NF) of the dispatch notes, as the occurrence screen searches
-- them by NF number and company group.
create view dbo.view_pesquisa_notafiscal as
select f.numero_notafiscal, f.data_notafiscal, f.numero_nd, g.sigla as sigla_grupoempresa, n.rem_nome,
       f.cod_grupoempresa, f.valor_notafiscal, f.sequencia_notafiscal
  from dbo.nota_despacho_notafiscal f
  join dbo.nota_despacho n on n.cod_grupoempresa = f.cod_grupoempresa and n.numero_nd = f.numero_nd
  join dbo.grupoempresa g on g.codigo = f.cod_grupoempresa;
