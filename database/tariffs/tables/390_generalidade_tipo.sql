-- Typed extra values of a surcharge set ("Diversos"): a catalogue of value types and, per set,
-- one value of each type it uses.
--
-- `tp_modelo` 1 offers the type on the surcharge screen; `tp_trecho` and `tp_peso` say whether
-- the value applies per route leg and per weight (read by the freight calculation, not by the
-- screen).
create table dbo.generalidade_tipo (
  id_gen_tipo  integer primary key,
  ds_gen_tipo  varchar(60) not null,
  tp_modelo    smallint not null default 1,
  tp_trecho    smallint not null default 0,
  tp_peso      smallint not null default 0
);

-- A set has at most one value of a type: a type already valued is refused until its value is
-- removed, so a value typed by one clerk is never replaced unseen by another's. The values go
-- with their set.
create table dbo.generalidade_tipo_valor (
  sig_generalidade  varchar(3) not null,
  mod_generalidade  integer not null,
  id_gen_tipo       integer not null references dbo.generalidade_tipo,
  vl_generalidade   numeric(19,4) not null,
  usuario           varchar(15),
  dt_inclusao       timestamp(0) not null default localtimestamp(0),
  primary key (sig_generalidade, mod_generalidade, id_gen_tipo),
  foreign key (sig_generalidade, mod_generalidade) references dbo.generalidade (sig_grupocliente, sequencia)
    on delete cascade
);
create index generalidade_tipo_valor_tipo on dbo.generalidade_tipo_valor (id_gen_tipo);

comment on table dbo.generalidade_tipo is 'Tipo de Valor de Generalidade';
comment on table dbo.generalidade_tipo_valor is 'Valor de Generalidade por Tipo';
comment on column dbo.generalidade_tipo_valor.id_gen_tipo is 'Tipo';
comment on column dbo.generalidade_tipo_valor.vl_generalidade is 'Valor';
comment on column dbo.generalidade_tipo_valor.usuario is 'Responsável';
comment on column dbo.generalidade_tipo_valor.dt_inclusao is 'Dt.Inclusão';
