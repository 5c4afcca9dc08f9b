-- Automatic pick-up models: one per client, its seven weekdays and, per weekday, the times at
-- which the daily generation creates a pick-up order. A time's own values stand over the model's.
create table dbo.coleta_auto_modelo (
  cod_cnpj_cpf            varchar(14) primary key references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  cod_grupoempresa        integer not null references dbo.grupoempresa (codigo),
  pagador                 varchar(1) not null default 'C' check (pagador in ('C', 'F', 'T', 'A')),
  tipo_tabela             varchar(1) not null default 'A' check (tipo_tabela in ('A', 'R', 'C', 'E')),
  avista                  varchar(1) not null default 'N' check (avista in ('S', 'N')),
  conteudo                varchar(20),
  embalagem               varchar(20),
  contato                 varchar(30) not null check (btrim(contato) <> ''),
  volume_total            integer not null default 0 check (volume_total >= 0),
  peso_total              numeric(10,2) not null default 0 check (peso_total >= 0),
  observacao              varchar(250),
  ativo                   varchar(1) not null default 'S' check (ativo in ('S', 'N')),
  cgc_pagador             varchar(14) references dbo.cliente (codigo_cnpj_cpf),
  email                   varchar(255),
  sig_competencia_coleta  varchar(3),
  emergencia              varchar(1) not null default 'N' check (emergencia in ('C', 'E', 'S', 'N'))
);

create table dbo.coleta_auto_semana (
  cod_cnpj_cpf  varchar(14) not null references dbo.coleta_auto_modelo (cod_cnpj_cpf) on delete cascade,
  semana_por    varchar(20) not null,
  sequencia     integer not null check (sequencia between 0 and 6),  -- 0 Sunday, as extract(dow)
  ativo         varchar(1) not null default 'S' check (ativo in ('S', 'N')),
  primary key (cod_cnpj_cpf, semana_por),
  unique (cod_cnpj_cpf, sequencia)
);

create table dbo.coleta_auto_horario (
  cod_cnpj_cpf                 varchar(14) not null,
  semana_por                   varchar(20) not null,
  horario                      time(0) not null,
  ativo                        varchar(1) not null check (ativo in ('S', 'N')),
  pagador                      varchar(1) not null check (pagador in ('C', 'F', 'T', 'A')),
  cod_cnpj_cpf_pagador         varchar(14),
  observacao                   varchar(250),
  conteudo                     varchar(20),
  embalagem                    varchar(20),
  observacao_nd                varchar(250),
  local_coleta                 varchar(40),
  local_coleta_endereco_log    varchar(6),
  local_coleta_endereco        varchar(40),
  local_coleta_endereco_nr     varchar(6),
  local_coleta_endereco_compl  varchar(20),
  local_coleta_bairro          varchar(20),
  local_coleta_cod_cidade      integer references dbo.cidade (codigo),
  local_coleta_cep             varchar(8),
  local_coleta_fone            varchar(20),
  local_coleta_cod_cnpj_cpf    varchar(14),
  id_modal                     integer references dbo.operacao_modal (id_modal),
  emergencia                   varchar(1) check (emergencia in ('C', 'E', 'S', 'N')),
  primary key (cod_cnpj_cpf, semana_por, horario),
  foreign key (cod_cnpj_cpf, semana_por) references dbo.coleta_auto_semana (cod_cnpj_cpf, semana_por) on delete cascade
);

insert into dbo.cliente_referencia (ordem, tabela, colunas, descricao, coluna_dono) values
  (5, 'coleta_auto_modelo', '{cgc_pagador}', 'modelos de coleta automática', 'cod_cnpj_cpf'),
  (5, 'coleta_auto_horario', '{cod_cnpj_cpf_pagador,local_coleta_cod_cnpj_cpf}', 'modelos de coleta automática',
   'cod_cnpj_cpf');

-- The days whose automatic pick-ups a company group generated: one row per group and day, written
-- by the generation in its own transaction, so a second generation of the day is refused even
-- when two clerks start it at once.
create table dbo.coleta_automatica_geracao (
  cod_grupoempresa  integer not null references dbo.grupoempresa (codigo),
  data              date not null,
  quantidade        integer not null,
  usuario           varchar(10),
  dt_geracao        timestamp not null default localtimestamp,
  primary key (cod_grupoempresa, data)
);

-- The day's print and the order report read the orders of a period by their emission.
create index coleta_emissao on dbo.coleta (data_hora_emissao);
