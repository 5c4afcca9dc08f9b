-- The minuta is a dispatch note of its own document type "M".
alter table dbo.nota_despacho drop constraint nota_despacho_tipo_nd_ctrc_check,
  add constraint nota_despacho_tipo_nd_ctrc_check check (tipo_nd_ctrc in ('N', 'C', 'T', 'M'));

-- Who may change which minutas: the head-office group that changes the minutas of every group,
-- the group whose minutas every group changes, and the sector whose users change only liberated
-- minutas (its code's first letter). One row, with the values the system is delivered with.
create table dbo.configuracao_minuta (
  id                        integer primary key default 1 check (id = 1),
  grupo_altera_todas        integer not null,
  grupo_alteravel_todos     integer not null,
  setor_somente_liberadas   varchar(1) not null
);
insert into dbo.configuracao_minuta (grupo_altera_todas, grupo_alteravel_todos, setor_somente_liberadas)
values (1, 88, 'O');
