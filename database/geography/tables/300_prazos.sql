-- Delivery-deadline rules (database/geography/PRAZOS.md tells how the deadline of a note is found
-- in them). Clients, services, modals and contents are named by their codes without a foreign
-- key, as the client city rules do: those tables belong to later areas; the record procedures
-- check the codes. Inclusion and change stamps are written by the database (dbo.carimba_prazo).

-- General deadline from one airport code to another, each end as capital or interior.
create table dbo.prazo_entrega (
  sig_origem      varchar(3) not null,
  loc_origem      varchar(1) not null check (loc_origem in ('C', 'I')),
  sig_destino     varchar(3) not null,
  loc_destino     varchar(1) not null check (loc_destino in ('C', 'I')),
  prz_normal      integer not null default 0 check (prz_normal >= 0),
  prz_emergencia  integer not null default 0 check (prz_emergencia >= 0),
  prz_escalonada  integer not null default 0 check (prz_escalonada >= 0),
  dh_inclusao     timestamp,
  usua_inclusao   varchar(15),
  dh_alteracao    timestamp,
  usua_alteracao  varchar(15),
  primary key (sig_origem, loc_origem, sig_destino, loc_destino)
);

-- The same for one service.
create table dbo.prazo_entrega_servico (
  sig_origem      varchar(3) not null,
  loc_origem      varchar(1) not null check (loc_origem in ('C', 'I')),
  sig_destino     varchar(3) not null,
  loc_destino     varchar(1) not null check (loc_destino in ('C', 'I')),
  id_servico      integer not null,
  prz_normal      integer not null default 0 check (prz_normal >= 0),
  prz_emergencia  integer not null default 0 check (prz_emergencia >= 0),
  dh_inclusao     timestamp,
  usua_inclusao   varchar(15),
  dh_alteracao    timestamp,
  usua_alteracao  varchar(15),
  primary key (sig_origem, loc_origem, sig_destino, loc_destino, id_servico)
);
create index prazo_entrega_servico_servico on dbo.prazo_entrega_servico (id_servico);

-- Client rules: days and hour by which a shipment of the client (modal, content, optionally a
-- service and a pick-up time) must be delivered. Three ways of naming the route.
create table dbo.prazo_entrega_cliente_geral (
  id_seq                        serial primary key,
  cod_cnpj_cpf                  varchar(14) not null,
  sig_competencia_orig          varchar(3) not null,
  id_cidade_dest                integer references dbo.cidade (codigo),
  hr_coleta_realizada           varchar(5) check (hr_coleta_realizada ~ '^[0-2][0-9]:[0-5][0-9]$'),
  id_modal                      integer not null,
  id_conteudo                   integer not null,
  qt_dias_limite                integer not null default 0 check (qt_dias_limite >= 0),
  hr_limite                     varchar(5) check (hr_limite ~ '^[0-2][0-9]:[0-5][0-9]$'),
  id_servico                    integer,
  tp_dia_util_finais_de_semana  boolean not null default false,
  hr_limite_coleta              varchar(5) check (hr_limite_coleta ~ '^[0-2][0-9]:[0-5][0-9]$'),
  dh_inclusao                   timestamp,
  usua_inclusao                 varchar(15),
  dh_alteracao                  timestamp,
  usua_alteracao                varchar(15)
);
select dbo.indexa_pesquisa('dbo.prazo_entrega_cliente_geral', 'cod_cnpj_cpf', 'sig_competencia_orig');
create index prazo_entrega_cliente_geral_rota
    on dbo.prazo_entrega_cliente_geral (cod_cnpj_cpf, sig_competencia_orig, id_cidade_dest);

create table dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao (
  id_seq                        serial primary key,
  cod_cnpj_cpf                  varchar(14) not null,
  sig_competencia_orig          varchar(3),
  localizacao_orig              varchar(1) check (localizacao_orig in ('C', 'I')),
  sig_competencia_dest          varchar(3),
  localizacao_dest              varchar(1) check (localizacao_dest in ('C', 'I')),
  hr_coleta_realizada           varchar(5) check (hr_coleta_realizada ~ '^[0-2][0-9]:[0-5][0-9]$'),
  id_modal                      integer,
  id_conteudo                   integer,
  qt_dias_limite                integer not null default 0 check (qt_dias_limite >= 0),
  hr_limite                     varchar(5) check (hr_limite ~ '^[0-2][0-9]:[0-5][0-9]$'),
  id_servico                    integer,
  tp_dia_util_finais_de_semana  boolean not null default false,
  utiliza_sig_aerea_nd          boolean not null default false,
  hr_limite_coleta              varchar(5) check (hr_limite_coleta ~ '^[0-2][0-9]:[0-5][0-9]$'),
  dh_inclusao                   timestamp,
  usua_inclusao                 varchar(15),
  dh_alteracao                  timestamp,
  usua_alteracao                varchar(15)
);
create index prazo_entrega_cliente_geral_siglaaerea_localizacao_rota
    on dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao (cod_cnpj_cpf, sig_competencia_orig, sig_competencia_dest);

create table dbo.prazo_entrega_cliente_geral_por_cidade (
  id_seq                        serial primary key,
  cod_cnpj_cpf                  varchar(14) not null,
  id_cidade_orig                integer not null references dbo.cidade (codigo),
  id_cidade_dest                integer references dbo.cidade (codigo),
  hr_coleta_realizada           varchar(5) check (hr_coleta_realizada ~ '^[0-2][0-9]:[0-5][0-9]$'),
  id_modal                      integer not null,
  id_conteudo                   integer not null,
  qt_dias_limite                integer not null default 0 check (qt_dias_limite >= 0),
  hr_limite                     varchar(5) check (hr_limite ~ '^[0-2][0-9]:[0-5][0-9]$'),
  id_servico                    integer,
  tp_dia_util_finais_de_semana  boolean not null default false,
  hr_limite_coleta              varchar(5) check (hr_limite_coleta ~ '^[0-2][0-9]:[0-5][0-9]$'),
  dh_inclusao                   timestamp,
  usua_inclusao                 varchar(15),
  dh_alteracao                  timestamp,
  usua_alteracao                varchar(15)
);
create index prazo_entrega_cliente_geral_por_cidade_rota
    on dbo.prazo_entrega_cliente_geral_por_cidade (cod_cnpj_cpf, id_cidade_orig, id_cidade_dest);

-- Weekday exceptions of a client rule for particular recipients (destino) or senders (origem):
-- their own days and hour when the goods are picked up on `dia_semana` (1 Sunday .. 7 Saturday).
-- An exception hangs on a saved rule and goes with it.
create table dbo.prazo_entrega_cliente_geral_cnpj_destino (
  id_prazo_entrega_cliente_geral  integer not null
      references dbo.prazo_entrega_cliente_geral (id_seq) on delete cascade,
  cd_cnpj_cpf_dest                varchar(14) not null,
  dia_semana                      smallint not null check (dia_semana between 1 and 7),
  qt_dias_limite                  integer not null check (qt_dias_limite >= 0),
  hr_limite                       varchar(5) check (hr_limite ~ '^[0-2][0-9]:[0-5][0-9]$'),
  dh_inclusao                     timestamp,
  usua_inclusao                   varchar(15),
  primary key (id_prazo_entrega_cliente_geral, cd_cnpj_cpf_dest, dia_semana)
);

create table dbo.prazo_entrega_cliente_geral_cnpj_origem (like dbo.prazo_entrega_cliente_geral_cnpj_destino including all);
alter table dbo.prazo_entrega_cliente_geral_cnpj_origem
  add foreign key (id_prazo_entrega_cliente_geral) references dbo.prazo_entrega_cliente_geral (id_seq) on delete cascade;

create table dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_destino (
  id_prazo_entrega_cliente_geral_por_cidade  integer not null
      references dbo.prazo_entrega_cliente_geral_por_cidade (id_seq) on delete cascade,
  cd_cnpj_cpf_dest                           varchar(14) not null,
  dia_semana                                 smallint not null check (dia_semana between 1 and 7),
  qt_dias_limite                             integer not null check (qt_dias_limite >= 0),
  hr_limite                                  varchar(5) check (hr_limite ~ '^[0-2][0-9]:[0-5][0-9]$'),
  dh_inclusao                                timestamp,
  usua_inclusao                              varchar(15),
  primary key (id_prazo_entrega_cliente_geral_por_cidade, cd_cnpj_cpf_dest, dia_semana)
);

create table dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_origem (
  id_prazo_entrega_cliente_geral_por_cidade  integer not null
      references dbo.prazo_entrega_cliente_geral_por_cidade (id_seq) on delete cascade,
  cd_cnpj_cpf_orig                           varchar(14) not null,
  dia_semana                                 smallint not null check (dia_semana between 1 and 7),
  qt_dias_limite                             integer not null check (qt_dias_limite >= 0),
  hr_limite                                  varchar(5) check (hr_limite ~ '^[0-2][0-9]:[0-5][0-9]$'),
  dh_inclusao                                timestamp,
  usua_inclusao                              varchar(15),
  primary key (id_prazo_entrega_cliente_geral_por_cidade, cd_cnpj_cpf_orig, dia_semana)
);

-- Whether a city counts as capital or interior for the client rules, and the clients (by the
-- root of their tax id) for whom this table is not used.
create table dbo.prazo_entrega_cliente_geral_cidade_localizacao (
  id_cidade       integer primary key references dbo.cidade (codigo),
  localidade      varchar(1) not null check (localidade in ('C', 'I')),
  dh_inclusao     timestamp,
  usua_inclusao   varchar(15),
  dh_alteracao    timestamp,
  usua_alteracao  varchar(15)
);

create table dbo.prazo_entrega_cliente_geral_cidade_localizacao_excecao_cliente (
  codigo_cnpj_cpf  varchar(14) primary key,
  dh_inclusao      timestamp,
  usua_inclusao    varchar(15)
);

-- Client rules by the weekday of the pick-up, optionally for one service and one segment:
-- "1" airport code to city, "2" airport code and locality to airport code and locality, "3" city
-- to city; empty for any route.
create table dbo.prazo_entrega_dia_semana (
  id_seq                        serial primary key,
  cod_cnpj_cpf                  varchar(14) not null,
  id_servico                    integer,
  dia_semana                    smallint not null check (dia_semana between 1 and 7),
  hr_coleta_realizada           varchar(5) check (hr_coleta_realizada ~ '^[0-2][0-9]:[0-5][0-9]$'),
  qt_dias_limite                integer not null default 0 check (qt_dias_limite >= 0),
  hr_limite                     varchar(5) check (hr_limite ~ '^[0-2][0-9]:[0-5][0-9]$'),
  dias_corridos                 boolean not null default false,
  tp_dia_util_finais_de_semana  boolean not null default false,
  hr_limite_coleta              varchar(5) check (hr_limite_coleta ~ '^[0-2][0-9]:[0-5][0-9]$'),
  tp_trecho                     varchar(50) not null default '' check (tp_trecho in ('', '1', '2', '3')),
  sig_origem                    varchar(3),
  sig_destino                   varchar(3),
  localizacao_origem            varchar(1) check (localizacao_origem in ('C', 'I')),
  localizacao_destino           varchar(1) check (localizacao_destino in ('C', 'I')),
  cod_cidade_origem             integer references dbo.cidade (codigo),
  cod_cidade_destino            integer references dbo.cidade (codigo),
  dh_inclusao                   timestamp,
  usua_inclusao                 varchar(15),
  dh_alteracao                  timestamp,
  usua_alteracao                varchar(15)
);
create index prazo_entrega_dia_semana_cliente on dbo.prazo_entrega_dia_semana (cod_cnpj_cpf, dia_semana);

-- Tolerance per modal on the pick-up and the delivery time ("hh:mm") when a deadline is measured.
create table dbo.prazo_entrega_modal_tolerancia (
  id_seq              serial primary key,
  id_modal            integer not null unique,
  tolerancia_coleta   varchar(5) not null default '00:00' check (tolerancia_coleta ~ '^[0-9][0-9]:[0-5][0-9]$'),
  tolerancia_entrega  varchar(5) not null default '00:00' check (tolerancia_entrega ~ '^[0-9][0-9]:[0-5][0-9]$'),
  dh_inclusao         timestamp,
  usua_inclusao       varchar(15),
  dh_alteracao        timestamp,
  usua_alteracao      varchar(15)
);

-- The texts shown when a value breaks a check of these tables.
do $$
declare
  restricao record;
begin
  for restricao in
    select c.conname, c.conrelid::regclass as tabela, c.conname like '%dia_semana%' as dia
      from pg_constraint c
     where c.contype = 'c' and c.conrelid::regclass::text like 'dbo.prazo_entrega%'
       and (c.conname like '%dia_semana%' or c.conname like '%hr_%' or c.conname like '%tolerancia%')
  loop
    execute format('comment on constraint %I on %s is %L', restricao.conname, restricao.tabela,
                   case when restricao.dia then 'O dia da semana vai de 1 (Domingo) a 7 (Sábado).'
                        else 'Informe a hora como hh:mm.' end);
  end loop;
end $$;

-- The result of a recalculation of deadlines, by the web session of the report request that
-- lists it.
create table tempdb.prazo_nd_recalculo (
  id_sessao         varchar(64) not null,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  passo             text,
  dias              integer,
  dt_limite_entrega timestamp
);
create index prazo_nd_recalculo_sessao on tempdb.prazo_nd_recalculo (id_sessao);

-- The layout of the client-general rules' import sheet: the staging table of an import is an
-- empty copy of it. The sheet names cities, modals and contents; the import finds their codes.
create table dbo.planilha_prazo_entrega_cliente_geral (
  cnpj_cpf                  varchar(14),
  sigla_competencia_origem  varchar(3),
  cidade                    varchar(50),
  uf                        varchar(5),
  hora_coleta_realizada     varchar(10),
  modal                     varchar(255),
  conteudo                  varchar(40),
  qt_dias_limite            integer,
  hora_limite               varchar(10),
  id_servico                integer
);
