-- Load manifests (ROL): the header, one row per document carried, the counter that numbers the
-- manifests of each company group, the liquidation semaphore and the liquidation error log.
-- Occurrence records (tp_rol 'O') live in the same two tables.

-- One row per company group: the last manifest number taken; a new manifest takes the next one
-- by updating this row, so two sessions never get the same number.
create table dbo.romaneio_numero (
  cod_grupoempresa  integer primary key references dbo.grupoempresa (codigo),
  ultimo_numero     integer not null default 0 check (ultimo_numero >= 0)
);

create table dbo.romaneio (
  cod_grp_emp_origem  integer not null references dbo.grupoempresa (codigo),
  numero_seq          integer not null,
  placa               char(7),
  cpf_motorista       varchar(11),
  emissao             timestamp,
  status              varchar(1) not null default 'L' check (status in ('L', 'E', 'C')),
  odom_inicial        integer,
  odom_final          integer,
  conf_carga          integer,
  ajud_carga1         integer,
  ajud_carga2         integer,
  ajud_carga3         integer,
  ajud_carga4         integer,
  conf_desc           integer,
  ajud_desc1          integer,
  ajud_desc2          integer,
  ajud_desc3          integer,
  escolta             varchar(1) not null default 'N' check (escolta in ('S', 'N')),
  dt_prev_chegada     timestamp,
  dt_chegada          timestamp,
  custo               numeric(19,4),
  usuario             varchar(10),
  status_transacao    varchar(4) check (status_transacao in ('OK', 'ERRO')),
  tp_rol              varchar(1) not null default 'R' check (tp_rol in ('R', 'V', 'O')),
  resp_baixa          varchar(10),
  frete_terceiro      numeric(19,4),
  km_tx_viagem        integer,
  nr_recibo           integer,
  paga                varchar(1),
  envio               varchar(1) not null default 'N',
  rastreado           varchar(1) not null default 'N',
  observacoes         varchar(1000),
  dh_baixa            timestamp,
  dh_envio_ini        timestamp,
  dh_envio_fim        timestamp,
  tp_oper             varchar(1) not null default 'C' check (tp_oper in ('C', 'A', 'E', 'D', 'T')),
  id_operacao         integer references dbo.operacao (id_operacao),
  dh_inclusao         timestamp not null default localtimestamp,
  dh_alteracao        timestamp,
  usua_alteracao      varchar(10),
  pre_rol             boolean not null default false,
  id_rota             integer references dbo.rotas (codigo),
  primary key (cod_grp_emp_origem, numero_seq)
);
-- Open manifests of a vehicle or a driver.
create index romaneio_placa_aberto on dbo.romaneio (placa) where status = 'L';
create index romaneio_motorista_aberto on dbo.romaneio (cpf_motorista) where status = 'L';

create table dbo.romaneioitem (
  cod_grp_emp_origem         integer not null,
  numero_seq                 integer not null,
  num_item                   integer not null,
  cod_grupoempresa_doc       integer,
  num_doc                    varchar(20) not null,
  tipo_doc                   varchar(1) not null check (tipo_doc in ('E', 'C', 'A', 'R', 'F', 'P', 'D', 'O')),
  prefixo                    varchar(5),
  doc_inf                    varchar(23),
  remessa_cadastrada         varchar(1) not null default 'S',
  remanejar                  varchar(1) not null default 'N' check (remanejar in ('S', 'N')),
  romaneio_devolucao         varchar(1) not null default 'N',
  dt_emissao                 timestamp,
  qtde                       integer,
  peso                       numeric(19,4),
  cubagem                    numeric(19,4),
  vl_frete                   numeric(19,4),
  vl_declarado               numeric(19,4),
  frap                       varchar(1) not null default 'N',
  avista                     varchar(1) not null default 'N',
  tipo_servico               varchar(1) not null default 'N',
  recvalor_cod_grupoempresa  integer,
  recvalor_numero_nd         integer,
  rem_dest                   varchar(40),
  cnpj_rem_dest              varchar(14),
  rem_dest_fone              varchar(40),
  endereco                   varchar(40),
  bairro                     varchar(20),
  cidade                     varchar(50),
  cep                        varchar(8),
  ufrem                      varchar(2),
  destinatario               varchar(40),
  cnpj_dest                  varchar(14),
  dest_fone                  varchar(40),
  dest_endereco              varchar(40),
  dest_bairro                varchar(40),
  dest_cidade                varchar(50),
  dest_cep                   varchar(8),
  ufdest                     varchar(2),
  sigla_origem               varchar(3),
  sigla_destino              varchar(3),
  realizada                  varchar(1),
  dt_realizada               timestamp,
  nome_recebedor             varchar(30),
  rg_recebedor               varchar(15),
  id_recebedor               varchar(20),
  codigo_ocorr               varchar(2),
  sac                        varchar(1),
  data_sac                   timestamp,
  reclamante                 varchar(30),
  reclamante_fone            varchar(40),
  anotacoes                  text,
  embalagem                  varchar(20),
  emergencia                 varchar(1),
  baixa_wap                  boolean not null default false,
  dh_wap                     timestamp,
  dt_chegada                 timestamp,
  dt_saida                   timestamp,
  dt_conferencia             timestamp,
  id_conteudo                integer,
  id_tracking                integer,
  obs_tracking               varchar(1000),
  cm_erro_liquidacao         varchar(255),
  primary key (cod_grp_emp_origem, numero_seq, num_item),
  foreign key (cod_grp_emp_origem, numero_seq) references dbo.romaneio (cod_grp_emp_origem, numero_seq)
    on delete cascade
);
-- A document's manifests, newest last.
create index romaneioitem_documento on dbo.romaneioitem (tipo_doc, cod_grupoempresa_doc, num_doc);
create index romaneioitem_doc_inf on dbo.romaneioitem (doc_inf) where doc_inf is not null;

-- The items saved in the background during one liquidation: 'N' while the save runs on its own
-- connection (pid), 'S' once it finished, 'X' when it failed. Rows of a liquidation are removed
-- once its wait found them finished.
create table tempdb.semaforo_romaneio (
  id_liquidacao     varchar(40) not null,
  cod_grupoempresa  integer not null,
  numero_seq        integer not null,
  num_item          integer not null,
  status            varchar(1) not null check (status in ('N', 'S', 'X')),
  pid               integer not null default pg_backend_pid(),
  primary key (id_liquidacao, cod_grupoempresa, numero_seq, num_item)
);

-- Errors of item saves during liquidations, per item.
create table dbo.romaneio_erro_liquidacao (
  id                  integer generated by default as identity primary key,
  cod_grp_emp_origem  integer not null,
  numero_seq          integer not null,
  num_item            integer,
  msg_erro            varchar(1000) not null,
  usuario             varchar(10),
  dh_erro             timestamp not null default localtimestamp
);
create index romaneio_erro_liquidacao_rol on dbo.romaneio_erro_liquidacao (cod_grp_emp_origem, numero_seq);

-- The manifest rules of a branch: whether its documents may go on manifests, with the text shown
-- (a message alone only informs), and whether its manifests may be liquidated with unregistered
-- consignments unchecked. A branch without a row allows the first and not the second.
create table dbo.grupoempresa_rol (
  cod_grupoempresa                    integer primary key references dbo.grupoempresa (codigo),
  permite_inclusao                    boolean not null default true,
  msg_inclusao                        varchar(255),
  liquida_rol_remessa_nao_cadastrada  boolean not null default false
);

-- Settings of the manifests shared by every workstation (one row).
create table dbo.romaneio_parametros (
  id                    boolean primary key default true check (id),
  valor_exige_escolta   numeric(19,4) not null default 100000
);
insert into dbo.romaneio_parametros default values;
