-- The lookups of the warehouse registers.
create view dbo.view_pesquisancm as
  select n.id_ncm, n.cd_ncm, n.tp_perigoso from dbo.codigo_ncm n;

create view dbo.view_pesquisaunitizador as
  select u.id_unitizador, e.ds_embalagem as nomeembalagem, u.vl_unitario
    from dbo.unitizador u
    left join dbo.embalagem e on e.id_embalagem = u.embalagem;
