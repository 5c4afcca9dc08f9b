-- The model lookups of the fractional and express tariffs (filtered by client group).
create view dbo.view_pesquisatarcorreio as
  select m.sequencia, m.descricao_modelo, m.padrao_cubagem, m.sig_grupocliente from dbo.tarcorreiomod m;

create view dbo.view_pesquisatarexpressa as
  select m.sequencia, m.descricao_modelo, m.padrao_cubagem, m.sig_grupocliente from dbo.tarexpressamod m;
