-- The operators that may be made responsible for closing a via's or a flight's shipments: every
-- active member of the operational staff, with his company group. The filter columns stay plain
-- columns of the staff table.
create view dbo.view_pesquisaexpedidor as
select o.cod_grupoempresa, o.matricula, o.nome, o.apelido, o.tp_operador
  from dbo.operador o
 where not o.inativo;
