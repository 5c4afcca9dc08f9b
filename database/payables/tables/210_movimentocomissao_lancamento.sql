-- Manual commission entries of an agent, beside the entries computed per ND: their types,
-- one-off entries of one period, constant entries valid over a span, and the breakdown of an
-- entry into ND complements. An entry with num_historico belongs to that payment document.
create table comissao_agentes.movimentocomissao_lancamento_tipo (
  id_lancamento_tipo  integer primary key,
  ds_lancamento_tipo  varchar(255) not null,
  tp_desconto         boolean not null default false,  -- the entry is a discount
  especifica_nd       boolean not null default false   -- the entry is broken down into ND complements
);

-- empresa_ref: "K" the firm itself, "V" its sister firm.
create table comissao_agentes.movimentocomissao_lancamento (
  sig_agente          varchar(3) not null,
  seq_lancamento      integer not null,
  periodo_inicial     timestamp,
  periodo_final       timestamp,
  id_lancamento_tipo  integer references comissao_agentes.movimentocomissao_lancamento_tipo (id_lancamento_tipo),
  vl_lancamento       numeric(19,4),
  cm_lancamento       varchar(1000),
  empresa_ref         varchar(1) not null default 'K' check (empresa_ref in ('K', 'V')),
  num_historico       integer,
  data_lancamento     timestamp not null default localtimestamp(0),
  seq_constante       integer,  -- the constant entry this one was written from, by the statement
  primary key (sig_agente, seq_lancamento)
);
-- A constant entry is written once into each period's statement.
create unique index movimentocomissao_lancamento_constante_periodo
  on comissao_agentes.movimentocomissao_lancamento (sig_agente, seq_constante, periodo_inicial) where seq_constante is not null;

-- Entries that recur in every period while valid (from dt_inicio to vigencia, an open end when
-- null) and not inactive; the statement writes them once as one-off entries of each period.
create table comissao_agentes.movimentocomissao_lancamento_constante (
  sig_agente          varchar(3) not null,
  seq_lancamento      integer not null,
  id_lancamento_tipo  integer references comissao_agentes.movimentocomissao_lancamento_tipo (id_lancamento_tipo),
  vl_lancamento       numeric(19,4),
  cm_lancamento       varchar(1000),
  inativo             boolean not null default false,
  dt_inicio           timestamp,
  vigencia            timestamp,
  primary key (sig_agente, seq_lancamento)
);

-- The part of an entry's value that concerns one ND: its pick-up ("C"), delivery ("E") or both
-- ("A"); one complement per ND and reference.
create table comissao_agentes.movimentocomissao_lancamento_complemento (
  sigla_agente      varchar(3) not null,
  seq_lancamento    integer not null,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  comissao_ref      varchar(1) not null check (comissao_ref in ('C', 'E', 'A')),
  vl_complemento    numeric(19,4) not null,
  primary key (sigla_agente, seq_lancamento, cod_grupoempresa, numero_nd, comissao_ref),
  foreign key (sigla_agente, seq_lancamento)
    references comissao_agentes.movimentocomissao_lancamento (sig_agente, seq_lancamento) on delete cascade
);
create index movimentocomissao_lancamento_complemento_nd
  on comissao_agentes.movimentocomissao_lancamento_complemento (cod_grupoempresa, numero_nd);

-- Documents (receipts, notes) attached to a one-off entry, with their type from dbo.docto_diversos.
create table korvelta_check_list.movimentocomissao_lancamento_arquivos (
  sig_agente      varchar(3) not null,
  seq_lancamento  integer not null,
  id_seq          integer not null check (id_seq > 0),
  ole_doc         bytea not null,
  ole_filename    varchar(255) not null,
  id_tp_doc       integer references dbo.docto_diversos (id_docto),
  dt_inclusao     timestamp not null default localtimestamp(0),
  ds_user         varchar(15),
  primary key (sig_agente, seq_lancamento, id_seq),
  foreign key (sig_agente, seq_lancamento)
    references comissao_agentes.movimentocomissao_lancamento (sig_agente, seq_lancamento) on delete cascade
);
