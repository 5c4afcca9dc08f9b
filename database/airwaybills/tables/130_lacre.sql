-- The numbered seals that close a waybill's cargo, and the seals of each waybill.
create table dbo.lacre (
  id_lacre    serial primary key,
  serie_lacre varchar(30) not null unique
);

create table dbo.awb_lacre (
  sig_transportadora varchar(3) not null,
  awb                varchar(20) not null,
  id_lacre           integer not null references dbo.lacre (id_lacre),
  usuario            varchar(10),
  dt_hora            timestamp not null default localtimestamp(0),
  primary key (sig_transportadora, awb, id_lacre),
  foreign key (sig_transportadora, awb) references dbo.awb (sig_transportadora, awb) on delete cascade
);
-- Which waybills hold a seal (a seal closes one open waybill at a time).
create index awb_lacre_id_lacre on dbo.awb_lacre (id_lacre);
