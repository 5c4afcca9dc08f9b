-- What an occurrence code says beyond its theme: who is responsible (tp_pareto), whether a
-- providence is required and which (codprovidencia), how the incident is charged, the
-- department that solves it, the texts of the handhelds and the web, the customer's
-- notification and the solutions allowed. The data a record of the code must supply, and the
-- code's change log (written by the database).
alter table dbo.codocorrencia
  add column tp_pareto                      varchar(1) check (tp_pareto in ('R', 'T', 'D', 'F', 'C', 'A', 'S')),
  add column dp_dhl                         integer,
  add column id_korvgrupo                   integer references dbo.korvgrupo (idgrupo),
  add column texto_site                     varchar(90),
  add column cm_obrigatorio                 varchar(1000),
  add column dh_inclusao                    timestamp not null default localtimestamp,
  add column usua_inclusao                  varchar(15),
  add column dh_alteracao                   timestamp,
  add column usua_alteracao                 varchar(15),
  add column tp_dificuldade_entrega         boolean not null default false,
  add column tp_reentrega                   boolean not null default false,
  add column tp_devolucao                   boolean not null default false,
  add column tp_redespacho                  boolean not null default false,
  add column email                          varchar(255),
  add column cm_aplicacao                   varchar(4000),
  add column tp_envia_email_cliente         boolean not null default false,
  add column tp_exige_envio_email_cliente   boolean not null default false,
  add column tp_nao_permite_validacao       boolean not null default false,
  add column tp_origem_destino              varchar(1) check (tp_origem_destino in ('O', 'D', 'A')),
  add column tp_aceita_solucao_cancelar     boolean not null default false,
  add column tp_permite_solucao_automatica  boolean not null default false,
  -- Kept by the database for the records (the register only shows them in its log).
  add column tp_ignora_restricao_por_cliente      boolean not null default false,
  add column tp_nao_permite_aplicar_em_awb_aereo  boolean not null default false;

create table dbo.codprovidencia (
  codigo  varchar(2) primary key references dbo.codocorrencia (codigo) on delete cascade,
  texto   varchar(150) not null
);

create table dbo.codocorrencia_dados_requeridos (
  cod_ocorrencia       varchar(2) not null references dbo.codocorrencia (codigo) on delete cascade,
  id_dados_requeridos  integer not null references dbo.ocorrencia_dados_requeridos,
  sequencia            integer not null,
  primary key (cod_ocorrencia, id_dados_requeridos)
);

create table dbo.codocorrencia_log (
  id_seq                   integer generated always as identity primary key,
  codigo                   varchar(2) not null,
  texto                    varchar(60),
  tp_providencia           varchar(1),
  tp_pareto                varchar(1),
  inativo                  integer,
  tp_dificuldade_entrega   boolean,
  tp_reentrega             boolean,
  tp_devolucao             boolean,
  tp_redespacho            boolean,
  tp_envia_email_cliente   boolean,
  tp_ignora_restricao_por_cliente      boolean,
  tp_nao_permite_aplicar_em_awb_aereo  boolean,
  tp_coleta_improdutiva    boolean,
  usuario                  varchar(15),
  dt_hora                  timestamp not null default localtimestamp,
  tp_acao                  varchar(1) not null check (tp_acao in ('I', 'A', 'E'))
);
create index codocorrencia_log_codigo on dbo.codocorrencia_log (codigo, id_seq desc);

-- The types and the required data given to or taken from a code, as the database logged them.
create table dbo.codocorrencia_tipo_log (
  id_seq          integer generated always as identity primary key,
  cod_ocorrencia  varchar(2) not null,
  id_tp_ocorr     integer not null,
  usuario         varchar(15),
  dh_acao         timestamp not null default localtimestamp,
  tp_acao         varchar(1) not null check (tp_acao in ('I', 'A', 'E'))
);
create index codocorrencia_tipo_log_codigo on dbo.codocorrencia_tipo_log (cod_ocorrencia, id_seq desc);

create table dbo.codocorrencia_dados_requeridos_log (
  id_seq               integer generated always as identity primary key,
  cod_ocorrencia       varchar(2) not null,
  id_dados_requeridos  integer not null,
  usuario              varchar(15),
  dh_acao              timestamp not null default localtimestamp,
  tp_acao              varchar(1) not null check (tp_acao in ('I', 'A', 'E'))
);
create index codocorrencia_dados_requeridos_log_codigo on dbo.codocorrencia_dados_requeridos_log (cod_ocorrencia, id_seq desc);
