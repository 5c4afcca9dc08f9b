-- Reasons for a change: their types, the reasons of each type, the reasons a company group may
-- use, and the values configured for the fields of a reason. A screen asks for a reason before
-- it saves; the reason goes into the session table USUARIO, where the save procedures read it.

create table dbo.motivos_tipo (
  tp_motivo       integer primary key,
  ds_motivo_tipo  varchar(255) not null,
  usua_inclusao   varchar(15),
  dt_inclusao     timestamp,
  usua_alteracao  varchar(15),
  dt_alteracao    timestamp
);

-- TP_PARETO: the party the reason is attributed to (R sender, T carrier, D consignee, F force
-- majeure, C airline).
create table dbo.motivos (
  tp_motivo                       integer not null references dbo.motivos_tipo (tp_motivo),
  seq                             integer not null,
  ds_motivo                       varchar(255) not null,
  cd_motivo                       varchar(7),
  tp_inativo                      boolean not null default false,
  tp_pareto                       varchar(1) check (tp_pareto in ('R', 'T', 'D', 'F', 'C')),
  id_korvgrupo                    integer references dbo.korvgrupo (idgrupo),
  email                           varchar(255),
  informa_nd_original             varchar(1) not null default 'N' check (informa_nd_original in ('S', 'N')),
  data_emissao_igual_nd_original  varchar(1) not null default 'N'
                                  check (data_emissao_igual_nd_original in ('S', 'N')),
  usua_inclusao                   varchar(15),
  dt_inclusao                     timestamp,
  usua_alteracao                  varchar(15),
  dt_alteracao                    timestamp,
  primary key (tp_motivo, seq)
);

-- A company group with at least one active reason of a type here is offered only those.
create table dbo.motivos_grupoempresa (
  tp_motivo     integer not null,
  seq           integer not null,
  grupoempresa  integer not null references dbo.grupoempresa (codigo),
  primary key (tp_motivo, seq, grupoempresa),
  foreign key (tp_motivo, seq) references dbo.motivos (tp_motivo, seq) on delete cascade
);

-- The fields that the reasons of a type may configure (a field number and what it means).
create table dbo.motivos_campos_definicao (
  tp_motivo   integer not null references dbo.motivos_tipo (tp_motivo) on delete cascade,
  campo       integer not null,
  comentario  varchar(255) not null,
  primary key (tp_motivo, campo)
);

create table dbo.motivos_campos (
  tp_motivo    integer not null,
  seq          integer not null,
  campo        varchar(255) not null,
  vl_campo     varchar(1000),
  dt_inclusao  timestamp not null default localtimestamp,
  usuario      varchar(15),
  primary key (tp_motivo, seq, campo),
  foreign key (tp_motivo, seq) references dbo.motivos (tp_motivo, seq) on delete cascade
);
