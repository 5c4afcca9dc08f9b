-- Dispatch-note numbers that came out of a pick-up but are not registered as notes (pre-printed
-- forms, notes of another system): one row per link.
create table dbo.coleta_nota_despacho (
  cod_grupoempresa_col  integer not null,
  numero_coleta         integer not null,
  cod_grupoempresa_nd   integer not null,
  numero_nd             integer not null,
  observacao            varchar(80),
  usuario               varchar(10),
  dt_hora               timestamp not null default now(),
  primary key (cod_grupoempresa_col, numero_coleta, cod_grupoempresa_nd, numero_nd),
  foreign key (cod_grupoempresa_col, numero_coleta) references dbo.coleta (cod_grupoempresa, numero_coleta)
);
create index coleta_nota_despacho_nd on dbo.coleta_nota_despacho (cod_grupoempresa_nd, numero_nd);
