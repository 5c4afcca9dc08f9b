-- The inconsistency analysis of the unbilled-ND screen (rules and kinds of check in FATURAMENTO.md).

-- The NDs one analysis looks at: the marked rows of the clerk's session table, copied under the
-- analysis number by dbo.prepara_analise_nd_faturamento so that the analysis itself can run on a
-- database session of its own while the clerk's session stays free. They go when it ends.
create table dbo.nota_despacho_analise_nd (
  numero_analise    varchar(17) not null,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  cnpj_pagador      varchar(14),
  ordem             integer not null,
  usuario           varchar(10),
  primary key (numero_analise, cod_grupoempresa, numero_nd)
);

-- What an analysis found: one row per ND and kind of check that failed.
create table dbo.nota_despacho_consiste (
  id                bigint generated always as identity primary key,
  numero_analise    varchar(17) not null,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  cod_tipo_analise  integer not null,
  itd_descricao     varchar(300) not null,
  usuario           varchar(10),
  dt_analise        timestamp not null default localtimestamp(0)
);
create index nota_despacho_consiste_analise on dbo.nota_despacho_consiste (numero_analise);

-- An ND a clerk let through one kind of check: later analyses skip that check for it.
create table dbo.nota_despacho_consiste_liberacao (
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  cod_tipo_analise  integer not null,
  usuario           varchar(10),
  dt_liberacao      timestamp not null default localtimestamp(0),
  primary key (cod_grupoempresa, numero_nd, cod_tipo_analise),
  foreign key (cod_grupoempresa, numero_nd) references dbo.nota_despacho (cod_grupoempresa, numero_nd) on delete cascade
);

-- Why an ND stays unbilled: the reason (of reason type 20) a clerk gave for it on the
-- unbilled-ND screen, the latest one per ND.
create table dbo.nota_despacho_pendencia_faturamento (
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  tp_motivo         integer not null,
  seq_motivo        integer not null,
  observacao        varchar(500),
  usuario           varchar(10),
  dt_justificativa  timestamp not null default localtimestamp(0),
  primary key (cod_grupoempresa, numero_nd),
  foreign key (cod_grupoempresa, numero_nd) references dbo.nota_despacho (cod_grupoempresa, numero_nd) on delete cascade,
  foreign key (tp_motivo, seq_motivo) references dbo.motivos (tp_motivo, seq)
);
