-- Invoicing cost centres: the customer's own accounting structure an invoice is classified by.
-- A cost centre holds operations, an operation holds services, a service may be kept to listed
-- clients and company groups, and each client of a service has its own localities. Purchase
-- orders of a client are linked to (centre, operation, service, locality) combinations.
create table dbo.centro_de_custo_faturamento (
  id_cc_fat  serial primary key,
  ds_cc_fat  varchar(80) not null
);
select dbo.indexa_pesquisa('dbo.centro_de_custo_faturamento', 'ds_cc_fat');

create table dbo.centro_de_custo_operacao (
  id_cc_oper  serial primary key,
  ds_cc_oper  varchar(80) not null
);
select dbo.indexa_pesquisa('dbo.centro_de_custo_operacao', 'ds_cc_oper');

create table dbo.centro_de_custo_faturamento_operacao (
  id_cc_fat   integer not null references dbo.centro_de_custo_faturamento on delete cascade,
  id_cc_oper  integer not null references dbo.centro_de_custo_operacao on delete cascade,
  primary key (id_cc_fat, id_cc_oper)
);
create index cc_fat_operacao_oper on dbo.centro_de_custo_faturamento_operacao (id_cc_oper);

create table dbo.centro_de_custo_servico (
  id_cc_servico    serial primary key,
  ds_cc_servico    varchar(255) not null,
  inativo          boolean not null default false,
  dt_encerramento  timestamp,
  por_demanda      boolean not null default false
);
select dbo.indexa_pesquisa('dbo.centro_de_custo_servico', 'ds_cc_servico');

create table dbo.centro_de_custo_servico_operacao (
  id_cc_servico  integer not null references dbo.centro_de_custo_servico on delete cascade,
  id_cc_oper     integer not null references dbo.centro_de_custo_operacao on delete cascade,
  primary key (id_cc_servico, id_cc_oper)
);
create index cc_servico_operacao_oper on dbo.centro_de_custo_servico_operacao (id_cc_oper);

-- A client row is never deleted by the screens: it is inactivated with a closing date.
create table dbo.centro_de_custo_servico_cliente (
  id_cc_servico    integer not null references dbo.centro_de_custo_servico on delete cascade,
  cd_cnpj_cpf      varchar(14) not null references dbo.cliente (codigo_cnpj_cpf),
  ds_cc_cliente    varchar(80),
  tp_inativo       boolean not null default false,
  dt_encerramento  date,
  primary key (id_cc_servico, cd_cnpj_cpf)
);
create index cc_servico_cliente_raiz on dbo.centro_de_custo_servico_cliente (left(cd_cnpj_cpf, 8));

create table dbo.centro_de_custo_localidade (
  id_cc_loc            serial primary key,
  ds_cc_loc            varchar(255) not null,
  id_grupo_rodoviario  integer
);
select dbo.indexa_pesquisa('dbo.centro_de_custo_localidade', 'ds_cc_loc');

create table dbo.centro_de_custo_servico_localidade (
  id_cc_servico  integer not null references dbo.centro_de_custo_servico on delete cascade,
  id_cc_loc      integer not null references dbo.centro_de_custo_localidade on delete cascade,
  cd_cnpj_cpf    varchar(14) not null,
  primary key (id_cc_servico, id_cc_loc, cd_cnpj_cpf)
);
create index cc_servico_localidade_raiz on dbo.centro_de_custo_servico_localidade (id_cc_servico, left(cd_cnpj_cpf, 8));

create table dbo.centro_de_custo_faturamento_servico_grupoempresa (
  id_cc_servico     integer not null references dbo.centro_de_custo_servico on delete cascade,
  id_grupo_empresa  integer not null references dbo.grupoempresa (codigo),
  primary key (id_cc_servico, id_grupo_empresa)
);

-- The road-operation report items a service stands for at one locality.
create table dbo.centro_de_custo_servico_rodoviario (
  id_cc_servico   integer not null references dbo.centro_de_custo_servico on delete cascade,
  id_cc_loc       integer not null references dbo.centro_de_custo_localidade on delete cascade,
  id_servico_rod  integer not null,
  primary key (id_cc_servico, id_cc_loc, id_servico_rod)
);

-- Invoicing periods offered on an invoice, each listed for the clients that use it. Its
-- situation is one of the three flags tp_em_faturamento, tp_validacao and tp_finalizado;
-- tp_faturamento says whether the period is offered on an invoice.
create table dbo.centro_de_custo_faturamento_periodo (
  id_cc_periodo     serial primary key,
  ds_cc_periodo     varchar(80) not null,
  tp_faturamento    boolean not null default true,
  inativo           boolean not null default false,
  dt_periodo_ini    timestamp,
  dt_periodo_fim    timestamp,
  tp_validacao      boolean not null default false,
  tp_residuo        boolean not null default false,
  dt_limite         timestamp,
  tp_finalizado     boolean not null default false,
  tp_em_faturamento boolean not null default false
);
select dbo.indexa_pesquisa('dbo.centro_de_custo_faturamento_periodo', 'ds_cc_periodo');
create table dbo.centro_de_custo_faturamento_periodo_cliente (
  id_cc_periodo  integer not null references dbo.centro_de_custo_faturamento_periodo on delete cascade,
  cd_cnpj_cpf    varchar(14) not null,
  primary key (id_cc_periodo, cd_cnpj_cpf)
);
create index cc_periodo_cliente_cnpj on dbo.centro_de_custo_faturamento_periodo_cliente (cd_cnpj_cpf);
-- What changed in a period and its client list, by whom (written by the record procedures).
create table dbo.centro_de_custo_faturamento_periodo_log (
  id_cc_periodo_log serial primary key,
  id_cc_periodo     integer not null,
  ds_comentarios    varchar(1000) not null,
  dt_hora           timestamp not null default localtimestamp(0),
  usuario           varchar(15)
);
create index cc_periodo_log_periodo on dbo.centro_de_custo_faturamento_periodo_log (id_cc_periodo, id_cc_periodo_log);

-- Fixed billing values: a model names a client, a cost-centre service and a locality; its
-- validities each start at a date with a value, "S" fixed (the invoice is worth exactly that) or
-- "M" minimum. A model of one tax id also serves the other tax ids of its 8-digit root when they
-- have none of their own.
create table dbo.centro_custo_faturamento_valor_fixo (
  id_cc_valor_fixo serial primary key,
  cd_cnpj_cpf      varchar(14) not null,
  id_cc_servico    integer not null references dbo.centro_de_custo_servico on delete cascade,
  id_cc_loc        integer not null references dbo.centro_de_custo_localidade on delete cascade,
  ds_comentarios   varchar(255),
  unique (cd_cnpj_cpf, id_cc_servico, id_cc_loc)
);
create index cc_valor_fixo_raiz on dbo.centro_custo_faturamento_valor_fixo (left(cd_cnpj_cpf, 8), id_cc_servico, id_cc_loc);
create table dbo.centro_custo_faturamento_valor_fixo_vigencia (
  id_cc_valor_fixo integer not null references dbo.centro_custo_faturamento_valor_fixo on delete cascade,
  dt_vigencia      timestamp not null,
  vl_fixo          numeric(19,4) not null,
  tp_fixo          char(1) not null check (tp_fixo in ('S', 'M')),
  primary key (id_cc_valor_fixo, dt_vigencia)
);
-- What was done to a model and to its validities, by whom (written by the tables' triggers).
create table dbo.centro_custo_faturamento_valor_fixo_log (
  id_cc_valor_fixo_log serial primary key,
  id_cc_valor_fixo     integer not null,
  tp_acao              varchar(1) not null,
  ds_log               varchar(1000) not null,
  data_hora            timestamp not null default localtimestamp(0),
  id_usuario           integer
);
create index cc_valor_fixo_log_modelo on dbo.centro_custo_faturamento_valor_fixo_log (id_cc_valor_fixo);
create table dbo.centro_custo_faturamento_valor_fixo_vigencia_log (
  id_cc_valor_fixo_vigencia_log serial primary key,
  id_cc_valor_fixo              integer not null,
  dt_vigencia                   timestamp not null,
  tp_acao                       varchar(1) not null,
  ds_log                        varchar(1000) not null,
  data_hora                     timestamp not null default localtimestamp(0),
  id_usuario                    integer
);
create index cc_valor_fixo_vigencia_log_vigencia
  on dbo.centro_custo_faturamento_valor_fixo_vigencia_log (id_cc_valor_fixo, dt_vigencia);

-- A client's purchase order, with its validity and the value already used.
create table dbo.centro_de_custo_ordem_de_compra (
  id_oc            serial primary key,
  nr_oc            varchar(50) not null,
  codigo_cnpj_cpf  varchar(14) not null references dbo.cliente (codigo_cnpj_cpf),
  dt_inclusao      timestamp,
  usua_inclusao    varchar(15),
  vl_oc            numeric(19,4) not null,
  vl_oc_ut         numeric(19,4) not null default 0,
  dt_alteracao     timestamp,
  dt_emissao       timestamp,
  dt_vencimento    timestamp,
  comentarios      varchar(1000),
  requisitante     varchar(100),
  usua_alteracao   varchar(15),
  inativa          boolean not null default false,
  dt_solicitacao   timestamp,
  responsavel_sol  varchar(100)
);
select dbo.indexa_pesquisa('dbo.centro_de_custo_ordem_de_compra', 'nr_oc');
select dbo.indexa_pesquisa('dbo.centro_de_custo_ordem_de_compra', 'codigo_cnpj_cpf');

create table dbo.centro_de_custo_ordem_de_compra_vinculo (
  id_oc          integer not null references dbo.centro_de_custo_ordem_de_compra on delete cascade,
  id_cc_fat      integer not null references dbo.centro_de_custo_faturamento on delete cascade,
  id_cc_oper     integer not null references dbo.centro_de_custo_operacao on delete cascade,
  id_cc_servico  integer not null references dbo.centro_de_custo_servico on delete cascade,
  id_cc_loc      integer not null references dbo.centro_de_custo_localidade on delete cascade,
  primary key (id_oc, id_cc_fat, id_cc_oper, id_cc_servico, id_cc_loc)
);
create index cc_oc_vinculo_combinacao
  on dbo.centro_de_custo_ordem_de_compra_vinculo (id_cc_fat, id_cc_oper, id_cc_servico, id_cc_loc);

-- An invoice's classification: its operation, and the service, locality and period under it.
create table dbo.fatura_centro_de_custo_operacao (
  cod_grupoempresa  integer not null,
  numero_fat        integer not null,
  id_cc_oper        integer not null references dbo.centro_de_custo_operacao,
  primary key (cod_grupoempresa, numero_fat),
  foreign key (cod_grupoempresa, numero_fat) references dbo.fatura (cod_grupoempresa, numero_fat) on delete cascade
);
create table dbo.fatura_centro_de_custo_operacao_servico (
  cod_grupoempresa  integer not null,
  numero_fat        integer not null,
  id_cc_oper        integer not null,
  id_cc_servico     integer not null,
  id_cc_loc         integer not null default 0,
  id_cc_periodo     integer not null default 0,
  primary key (cod_grupoempresa, numero_fat),
  foreign key (cod_grupoempresa, numero_fat) references dbo.fatura (cod_grupoempresa, numero_fat) on delete cascade
);

-- Every save of an invoice's classification, with who made it.
create table dbo.faturamento_cc_oc_auditoria (
  id                serial primary key,
  cod_grupoempresa  integer not null,
  numero_fat        integer not null,
  id_cc_oper        integer not null,
  id_cc_servico     integer not null,
  id_cc_loc         integer not null,
  id_cc_periodo     integer not null,
  id_oc             integer not null,
  id_cc             integer not null,
  usuario           varchar(15),
  dt_registro       timestamp not null default localtimestamp(0)
);
create index faturamento_cc_oc_auditoria_fatura on dbo.faturamento_cc_oc_auditoria (cod_grupoempresa, numero_fat);
create index fatura_id_oc on dbo.fatura (id_oc) where id_oc is not null;
