-- Rules that override an airport code's competent airport (siglaaerea.sig_competencia): by
-- operation modal, by client, by client and city, by client and state. Each rule is valid from
-- `dt_vigencia` on unless inactive; `seq` names a row for the screens, the natural key below it
-- keeps one rule per context, client (or modal) and validity date. The modal and the client live
-- in later areas: their existence is checked by the record procedures.
create table dbo.siglaaerea_competencia_modal (
  seq              integer generated always as identity primary key,
  sig_aerea        varchar(3) not null references dbo.siglaaerea (sigla),
  sig_competencia  varchar(3) not null references dbo.siglaaerea (sigla),
  id_modal         integer not null,
  tp_inativo       boolean not null default false,
  dt_vigencia      timestamp not null,
  dt_hora          timestamp not null default localtimestamp,
  usuario          varchar(10),
  dt_alteracao     timestamp,
  usua_alteracao   varchar(10),
  unique (sig_aerea, sig_competencia, id_modal, dt_vigencia)
);

create table dbo.siglaaerea_competencia_cliente (
  seq                       integer generated always as identity primary key,
  sig_competencia           varchar(3) not null references dbo.siglaaerea (sigla),
  cod_cnpj_cpf              varchar(14) not null,
  sig_competencia_cnpj_cpf  varchar(3) not null references dbo.siglaaerea (sigla),
  tp_inativo                boolean not null default false,
  dt_vigencia               timestamp not null,
  dt_hora                   timestamp not null default localtimestamp,
  usuario                   varchar(10),
  dt_alteracao              timestamp,
  usua_alteracao            varchar(10),
  unique (sig_competencia, cod_cnpj_cpf, dt_vigencia)
);

create table dbo.siglaaerea_competencia_cliente_cidade (
  seq                     integer generated always as identity primary key,
  cod_cidade              integer not null references dbo.cidade (codigo),
  cod_cnpj_cpf            varchar(14) not null,
  sig_competencia         varchar(3) not null references dbo.siglaaerea (sigla),
  sig_competencia_origem  varchar(3) references dbo.siglaaerea (sigla),
  tp_inativo              boolean not null default false,
  dt_vigencia             timestamp not null,
  dt_hora                 timestamp not null default localtimestamp,
  usuario                 varchar(10),
  dt_alteracao            timestamp,
  usua_alteracao          varchar(10),
  unique (cod_cidade, cod_cnpj_cpf, dt_vigencia)
);

create table dbo.siglaaerea_competencia_cliente_uf (
  seq              integer generated always as identity primary key,
  sig_estado       varchar(2) not null references dbo.estado (sigla),
  cod_cnpj_cpf     varchar(14) not null,
  sig_competencia  varchar(3) not null references dbo.siglaaerea (sigla),
  tp_inativo       boolean not null default false,
  dt_vigencia      timestamp not null,
  dt_hora          timestamp not null default localtimestamp,
  usuario          varchar(10),
  dt_alteracao     timestamp,
  usua_alteracao   varchar(10),
  unique (sig_estado, cod_cnpj_cpf, dt_vigencia)
);

-- Competent airports a client's state rule does not apply to.
create table dbo.siglaaerea_competencia_cliente_uf_excecao (
  sig_estado       varchar(2) not null references dbo.estado (sigla),
  cod_cnpj_cpf     varchar(14) not null,
  sig_competencia  varchar(3) not null references dbo.siglaaerea (sigla),
  dt_hora          timestamp not null default localtimestamp,
  usuario          varchar(10),
  primary key (sig_estado, cod_cnpj_cpf, sig_competencia)
);
