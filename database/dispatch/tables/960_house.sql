-- The air house document of a dispatch note: its number, its CFOP and the emission stored when an
-- old document is reprinted. Only what the house print reads; the issue of house documents adds
-- its own columns.
create table dbo.house_seq (
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  numero_house      integer,
  cfop              varchar(5),
  data_hora         timestamp,
  primary key (cod_grupoempresa, numero_nd),
  foreign key (cod_grupoempresa, numero_nd) references dbo.nota_despacho on delete cascade
);
comment on table dbo.house_seq is 'Conhecimento Aéreo (House) da ND';
