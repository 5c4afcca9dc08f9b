-- Unproductive pick-ups: a pick-up order whose occurrence code is flagged as unproductive
-- (codocorrencia.tp_coleta_improdutiva), registered once by the occurrence record's save and worked
-- off by customer service in two decisions: whether a new order is generated (kept in
-- `cod_*_nova`) and whether the trip is charged. "Empty" decisions are null. A row set inactive
-- (`tp_inativo` 1) leaves both work lists.
create table dbo.coleta_improdutiva (
  cod_grupoempresa_coleta       integer not null,
  numero_coleta                 integer not null,
  dh_inclusao                   timestamp not null default localtimestamp(0),
  usuario_inclusao              varchar(10),
  gerar_nova_coleta             varchar(1) check (gerar_nova_coleta in ('S', 'N')),
  usuario_gerar_nova_coleta     varchar(10),
  dh_gerar_nova_coleta          timestamp,
  cod_grupoempresa_coleta_nova  integer,
  cod_coleta_nova               integer,
  cobrar_coleta                 varchar(1) check (cobrar_coleta in ('S', 'N')),
  usuario_cobrar_coleta         varchar(10),
  dh_cobrar_coleta              timestamp,
  id_motivo_nao_cobrar          integer,
  obs_nao_cobrar                varchar(500),
  tp_inativo                    integer not null default 0 check (tp_inativo in (0, 1)),
  usuario_inativo               varchar(15),
  dh_inativo                    timestamp,
  primary key (cod_grupoempresa_coleta, numero_coleta),
  foreign key (cod_grupoempresa_coleta, numero_coleta) references dbo.coleta (cod_grupoempresa, numero_coleta)
    on delete cascade,
  foreign key (cod_grupoempresa_coleta_nova, cod_coleta_nova) references dbo.coleta (cod_grupoempresa, numero_coleta),
  check (cobrar_coleta is null or gerar_nova_coleta is not null)
);
-- The three lists read few rows of a large table: each has its own partial index in its order.
create index coleta_improdutiva_gerar on dbo.coleta_improdutiva (dh_inclusao)
  where gerar_nova_coleta is null and tp_inativo = 0;
create index coleta_improdutiva_cobrar on dbo.coleta_improdutiva (dh_cobrar_coleta, dh_inclusao)
  where gerar_nova_coleta is not null and cobrar_coleta is null and tp_inativo = 0;
create index coleta_improdutiva_inativas on dbo.coleta_improdutiva (dh_cobrar_coleta, dh_inclusao)
  where tp_inativo = 1;

comment on table dbo.coleta_improdutiva is 'Coleta Improdutiva';

-- The layout of the sheet of unproductive pick-ups to set inactive: its staging table is an empty
-- copy of this one.
create table dbo.planilha_coleta_improdutiva_inativar (
  cod_grupoempresa_coleta  integer,
  numero_coleta            integer,
  inativo                  char(1)
);
