-- The surcharge-set lookup (filtered by client group, and by kind where the caller asks).
create view dbo.view_pesquisageneralidade as
  select g.sequencia, g.descricao, g.tipo_tarifa, g.sig_grupocliente, coalesce(g.ordem, g.sequencia) as ordem,
         g.desativar
    from dbo.generalidade g;
