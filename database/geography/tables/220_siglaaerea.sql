-- Airport codes: the company group that answers for each, the code competent for it, the
-- city it lies in; the exceptions by competence code, the BIN codes per stock location and the
-- change log.
create table dbo.siglaaerea (
  sigla                       varchar(3) primary key,
  nome                        varchar(50) not null,
  cod_grupoempresa            integer not null references dbo.grupoempresa (codigo),
  sac_oper                    varchar(10),
  sig_competencia             varchar(3),
  cod_cidade                  integer not null references dbo.cidade (codigo),
  prz_redespacho              integer,
  dt_vigencia                 timestamp,
  tp_inativo                  boolean not null default false,
  confrete_rodoviario_unico   boolean not null default false,
  confrete_somente_com_valor  boolean not null default false,
  usuario                     varchar(15),
  dt_alteracao                timestamp
);
select dbo.indexa_pesquisa('dbo.siglaaerea', 'sigla', 'nome');

create table dbo.siglaaerea_excecao_competencia (
  seq              serial primary key,
  sigla            varchar(3) not null references dbo.siglaaerea (sigla) on delete cascade,
  sig_competencia  varchar(3) not null references dbo.siglaaerea (sigla),
  usua_inclusao    varchar(15),
  dt_inclusao      timestamp not null default localtimestamp,
  unique (sigla, sig_competencia)
);

create table dbo.siglaaerea_bin (
  sigla          varchar(3) not null references dbo.siglaaerea (sigla) on delete cascade,
  id_local       integer not null references dbo.local (id_local),
  cd_bin         varchar(10) not null,
  usua_inclusao  varchar(15),
  dt_inclusao    timestamp not null default localtimestamp,
  primary key (sigla, id_local)
);

create table dbo.siglaaerea_hist (
  seq                         integer generated always as identity primary key,
  sigla                       varchar(3) not null,
  nome                        varchar(50),
  cod_grupoempresa            integer,
  sac_oper                    varchar(10),
  sig_competencia             varchar(3),
  cod_cidade                  integer,
  usuario                     varchar(15),
  dt_alteracao                timestamp,
  prz_redespacho              integer,
  confrete_somente_com_valor  boolean,
  dt_alteracao_acao           timestamp not null default localtimestamp,
  usuario_alteracao           varchar(15),
  acao                        varchar(255) not null
);
create index siglaaerea_hist_sigla on dbo.siglaaerea_hist (sigla, seq);
