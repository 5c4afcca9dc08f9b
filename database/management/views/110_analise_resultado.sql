-- The occurrence types with their sector's name, for the type lookups.
create view dbo.view_analise_resultado_tipo_ocorrencia as
select t.id_tipo, t.descricao, g.grupo as responsavel, t.id_responsavel, 0 as inativo
  from dbo.analise_resultado_tipo_ocorrencia t
  left join dbo.korvgrupo g on g.idgrupo = t.id_responsavel;
