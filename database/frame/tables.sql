-- Company groups (branches).
create table dbo.grupoempresa (
  cod_grupoempresa   integer primary key,
  descricao          varchar(60) not null
);
