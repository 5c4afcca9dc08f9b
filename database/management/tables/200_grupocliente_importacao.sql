-- The client group a service, or a dispatch note, belongs to in the result analysis, loaded
-- from sheets; and the shape of the staged sheets.
create table dbo.grupocliente_servico (
  id_servico        integer primary key references dbo.servico (id_servico) on delete cascade,
  sig_grupocliente  varchar(3) not null references dbo.grupocliente (sigla)
);
create table dbo.grupocliente_nd (
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  sig_grupocliente  varchar(3) not null references dbo.grupocliente (sigla),
  primary key (cod_grupoempresa, numero_nd),
  foreign key (cod_grupoempresa, numero_nd) references dbo.nota_despacho on delete cascade
);
create table dbo.planilha_grupocliente_servico (
  id_servico    integer,
  grupocliente  varchar(3)
);
create table dbo.planilha_grupocliente_nd (
  cod_grupoempresa  integer,
  numero_nd         integer,
  grupocliente      varchar(3)
);
