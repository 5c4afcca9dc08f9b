-- The pay item types offered to the item picker of the vehicle pay screen.
create view dbo.view_pag_agregado_tipo as
select t.id_pag_agregado_tipo as "ID", t.descricao as "Descrição" from dbo.pag_agregado_tipo t;
