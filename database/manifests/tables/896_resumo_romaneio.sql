-- The local operations summary of one print: one row per manifest, under the print's name
-- ("RESROL" and its time stamp) and the database session that printed it (backend pid and start,
-- "pid:epoch"), so two clerks printing in the same millisecond never share rows. The screen
-- discards its prints when it closes; rows of sessions that have ended are purged by the next
-- print.
create table tempdb.resumo_romaneio (
  tabela               varchar(23) not null,
  sessao               varchar(40) not null,
  dh_criacao           timestamp not null default localtimestamp,
  cod_grp_emp_origem   integer not null,
  numero_seq           integer not null,
  emissao              timestamp,
  motorista            varchar(20),
  cpf_motorista        varchar(11),
  placa                varchar(7),
  sigla_rol            varchar(3),
  status               varchar(1),
  sig_modeloveiculo    varchar(5),
  usuario              varchar(10),
  dt_chegada           timestamp,
  km                   integer not null default 0,
  peso                 numeric(19,4) not null default 0,
  cubagem              numeric(19,4) not null default 0,
  qtde                 integer not null default 0,
  qtdeajudante         integer not null default 0,
  media_minutos        numeric(19,4),
  monitoramento        varchar(3),
  dh_inclusao          timestamp,
  coleta_p             integer not null default 0,
  nd_p                 integer not null default 0,
  fatura_p             integer not null default 0,
  outros_p             integer not null default 0,
  nr_awb               integer not null default 0,
  minuta_p             integer not null default 0,
  pedido_p             integer not null default 0,
  coleta_r             integer not null default 0,
  nd_r                 integer not null default 0,
  fatura_r             integer not null default 0,
  outros_r             integer not null default 0,
  nr_awb_r             integer not null default 0,
  minuta_r             integer not null default 0,
  pedido_r             integer not null default 0,
  coleta_p_emergencia  integer not null default 0,
  nd_p_emergencia      integer not null default 0,
  coleta_r_emergencia  integer not null default 0,
  nd_r_emergencia      integer not null default 0,
  primary key (tabela, sessao, cod_grp_emp_origem, numero_seq)
);
create index resumo_romaneio_sessao on tempdb.resumo_romaneio (sessao);

-- The manifests of a period, for the local operations summary.
create index romaneio_emissao on dbo.romaneio (emissao);
