-- The customer orders a waybill carries: the client group, the order's prefix and number.
create table dbo.awb_pedido (
  sig_transportadora varchar(3) not null,
  awb                varchar(20) not null,
  sig_grupo          varchar(3) not null references dbo.grupocliente (sigla),
  cd_prefixo         varchar(20) not null default '',
  cd_pedido          varchar(20) not null,
  dt_inclusao        timestamp not null default localtimestamp(0),
  ds_usuainclusao    varchar(10),
  primary key (sig_transportadora, awb, sig_grupo, cd_prefixo, cd_pedido),
  foreign key (sig_transportadora, awb) references dbo.awb (sig_transportadora, awb) on delete cascade
);
