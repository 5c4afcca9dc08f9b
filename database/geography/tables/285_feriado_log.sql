-- The change logs of the three holiday levels: one row per row inserted ("I"), changed ("A") or
-- deleted ("E"), with who and when; written by the tables' own triggers, read by the holidays
-- screen over a period.
create table dbo.feriado_log (
  seq        bigserial primary key,
  acao       varchar(1) not null,
  dt_acao    timestamp not null default localtimestamp,
  usuario    varchar(15),
  data       timestamp not null,
  descricao  varchar(100)
);
create index feriado_log_dt_acao on dbo.feriado_log (dt_acao);

create table dbo.feriado_estado_log (
  seq         bigserial primary key,
  acao        varchar(1) not null,
  dt_acao     timestamp not null default localtimestamp,
  usuario     varchar(15),
  data        timestamp not null,
  sig_estado  varchar(2) not null,
  descricao   varchar(100)
);
create index feriado_estado_log_dt_acao on dbo.feriado_estado_log (dt_acao);

create table dbo.feriado_cidade_log (
  seq        bigserial primary key,
  acao       varchar(1) not null,
  dt_acao    timestamp not null default localtimestamp,
  usuario    varchar(15),
  data       timestamp not null,
  cd_cidade  integer not null,
  descricao  varchar(100)
);
create index feriado_cidade_log_dt_acao on dbo.feriado_cidade_log (dt_acao);

-- The layouts of the holiday sheets: an import's staging table is an empty copy of one of them.
create table dbo.planilha_feriado_nacional (
  data       varchar(30),
  descricao  varchar(50)
);
create table dbo.planilha_feriado_estadual (
  data       varchar(30),
  estado     varchar(2),
  descricao  varchar(50)
);
create table dbo.planilha_feriado_municipal (
  data        varchar(30),
  cod_cidade  integer,
  descricao   varchar(100)
);
