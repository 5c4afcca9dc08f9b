-- The seller lookup: code and name, with the branch and the supervisor for the grid.
create view dbo.view_pesquisavendedor as
select v.codigo, v.nome, v.cod_grupoempresa, g.sigla as grupo, v.codigo_supervisor, s.nome as supervisor
  from dbo.vendedor v
  left join dbo.grupoempresa g on g.codigo = v.cod_grupoempresa
  left join dbo.vendedor s on s.codigo = v.codigo_supervisor;
