-- The unitizer bags that travel with a waybill, by the bag's number (the forwarder's bags of
-- dbo.cad_sacos).
create table dbo.awb_sacos_unitizador (
  sig_transportadora varchar(3) not null,
  awb                varchar(20) not null,
  numero_unitizador  integer not null,
  sig_destino        varchar(3),
  retorno            varchar(1) not null default 'N',
  sig_retorno        varchar(3),
  data_retorno       timestamp not null default localtimestamp(0),
  ds_usuario         varchar(10),
  primary key (sig_transportadora, awb, numero_unitizador),
  foreign key (sig_transportadora, awb) references dbo.awb (sig_transportadora, awb) on delete cascade
);
-- Which waybills carry a bag (a bag travels on one waybill not yet delivered at a time).
create index awb_sacos_unitizador_numero on dbo.awb_sacos_unitizador (numero_unitizador);
