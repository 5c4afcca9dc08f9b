-- The insurer and policy that cover a waybill's cargo.
create table dbo.awb_seguro (
  sig_transportadora varchar(3) not null,
  awb                varchar(20) not null,
  id_seguradora      integer not null references dbo.seguradora (id_seguradora),
  id_apolice         integer not null references dbo.seguradora_apolice (id_apolice),
  primary key (sig_transportadora, awb, id_seguradora, id_apolice),
  foreign key (sig_transportadora, awb) references dbo.awb (sig_transportadora, awb) on delete cascade
);
create index awb_seguro_id_apolice on dbo.awb_seguro (id_apolice);
