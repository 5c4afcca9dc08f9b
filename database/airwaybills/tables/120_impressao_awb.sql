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

-- The NF-e a branch received (from its suppliers' electronic invoices addressed to its clients'
-- recipients): what an RCC imports as its dispatch notes.
create table dbo.nfe_recebida (
  cd_chaveacesso      varchar(44) primary key check (cd_chaveacesso ~ '^\d{44}$'),
  cod_grupoempresa    integer not null references dbo.grupoempresa (codigo),
  cnpj_emitente       varchar(14) not null,
  cnpj_destinatario   varchar(14) not null,
  cod_cidade_destino  integer references dbo.cidade (codigo),
  numero_nf           varchar(9) not null,
  serie_nf            varchar(3),
  dt_emissao          date not null,
  valor_nf            numeric(19,4) not null default 0,
  qt_volumes          integer not null default 1,
  peso                numeric(19,4) not null default 0,
  dh_recebimento      timestamp not null default localtimestamp(0)
);
create index nfe_recebida_grupo_cidade on dbo.nfe_recebida (cod_grupoempresa, cod_cidade_destino);
