-- What the waybill's prints and electronic documents keep: the CL-e the web application issued
-- for a waybill, and the agent's address that the waybill forms print for the receiver and the
-- consignee of a prepaid waybill.
create table dbo.cle (
  sig_transportadora  varchar(3) not null,
  awb                 varchar(20) not null,
  cd_cle              varchar(44) not null,
  dh_inclusao         timestamp not null default localtimestamp(0),
  primary key (sig_transportadora, awb),
  foreign key (sig_transportadora, awb) references dbo.awb (sig_transportadora, awb) on delete cascade
);

alter table dbo.agente
  add column if not exists endereco_log varchar(10),
  add column if not exists endereco varchar(40),
  add column if not exists endereco_nr varchar(6),
  add column if not exists endereco_compl varchar(20),
  add column if not exists bairro varchar(20),
  add column if not exists cep varchar(8),
  add column if not exists fone_com varchar(20),
  add column if not exists email varchar(50),
  add column if not exists contato1 varchar(25);
