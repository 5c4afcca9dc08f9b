-- What an occurrence record keeps beside its manifest rows: the clerks' remarks, the solution
-- mark of each document, the indemnities of documents and the required data typed for a record.

-- Remarks of an occurrence record, numbered per record.
create table dbo.historico_ocorrencia (
  cod_grupoempresa  integer not null,
  numero_seq        integer not null,
  seq               integer not null,
  usuario           varchar(10),
  dt_hora           timestamp not null default localtimestamp(0),
  texto             varchar(8000),
  cod_ocorrencia    varchar(2),
  id_ocoren_clie    integer,
  tp_validada       boolean not null default false,
  dt_validacao      timestamp,
  usua_validacao    varchar(10),
  primary key (cod_grupoempresa, numero_seq, seq),
  foreign key (cod_grupoempresa, numero_seq) references dbo.romaneio (cod_grp_emp_origem, numero_seq) on delete cascade
);

-- The solution of a document's occurrence ("E" realizada, "D" devolvida, "C" cancelada,
-- "I" indenizada, "R" reprogramada, "S" suspensa), one row per document.
create table dbo.sac_documento (
  tipo_doc              varchar(1) not null check (tipo_doc in ('E', 'C', 'A')),
  cod_grupoempresa_doc  integer not null,
  num_doc               varchar(20) not null,
  numero_seq            integer,
  sac                   varchar(1) check (sac in ('E', 'D', 'C', 'I', 'R', 'S')),
  data_sac              timestamp,
  operador              varchar(10),
  primary key (tipo_doc, cod_grupoempresa_doc, num_doc)
);

-- Indemnities of documents ("B" settled, "C" cancelled, "P" pending).
create table dbo.indenizadas (
  id_indenizacao  serial primary key,
  tp_doc          varchar(1) not null check (tp_doc in ('E', 'C', 'A')),
  sig_doc         varchar(3) not null,
  num_doc         varchar(20) not null,
  vl_indenizacao  numeric(19,4) not null default 0 check (vl_indenizacao >= 0),
  usua_inclusao   varchar(10),
  dt_inclusao     timestamp,
  usua_alteracao  varchar(10),
  dt_alteracao    timestamp,
  status          varchar(1) not null default 'P' check (status in ('B', 'C', 'P')),
  observacao      varchar(1) not null default 'N' check (observacao in ('S', 'N')),
  dt_pagamento    timestamp
);
create index indenizadas_documento on dbo.indenizadas (tp_doc, sig_doc, num_doc);

-- The data an occurrence code required, as typed for one record.
create table dbo.romaneio_dados_requeridos (
  cod_grupoempresa     integer not null,
  numero_seq           integer not null,
  id_dados_requeridos  integer not null references dbo.ocorrencia_dados_requeridos,
  cod_ocorrencia       varchar(2) not null,
  cm_dados_requeridos  varchar(255),
  tp_resolvida         boolean not null default false,
  usuario              varchar(10),
  dh_inclusao          timestamp not null default localtimestamp(0),
  primary key (cod_grupoempresa, numero_seq, id_dados_requeridos)
);

-- A pick-up that found nothing to collect: its resolved records are marked realizada.
alter table dbo.codocorrencia add column tp_coleta_improdutiva boolean not null default false;

