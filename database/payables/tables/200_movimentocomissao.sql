-- Commission entries: one per agent and sequence, for one ND and reference ("C" pick-up, "E"
-- delivery, "A" both) within a period. Status "P" pending, "B" paid, "X" banned, "D" duplicate;
-- a pending entry with liberado_para_pgto is released for payment.
create table comissao_agentes.movimentocomissao (
  sig_agente            varchar(3) not null,
  sequencia             integer not null,
  cod_grupoempresa      integer,
  num_nd                integer,
  periodo_inicial       timestamp,
  periodo_final         timestamp,
  peso_taxado           numeric(19,4),
  vl_tx_emergencia      numeric(19,4),
  vl_tx_redespacho      numeric(19,4),
  vl_tx_comissao        numeric(19,4),
  vl_tx_sedex           numeric(19,4),
  vl_hot                numeric(19,4),
  vl_complemento        numeric(19,4),
  vl_km_rodado          numeric(19,4),
  vl_desconto           numeric(19,4),
  vl_tx_advalorem       numeric(19,4),
  tot_valores           numeric(19,4),
  comissao_ref          varchar(1) not null default 'C' check (comissao_ref in ('C', 'E', 'A')),
  status                varchar(1) not null default 'P' check (status in ('P', 'B', 'X', 'D')),
  situacao              varchar(200),
  status_por            varchar(10),
  status_datahora       timestamp,
  verifica              varchar(3) not null default 'SIM' check (verifica in ('SIM', 'NÃO')),
  num_historico         integer,
  observacao            varchar(500),
  observacao_agente     varchar(500),
  data_lancamento       timestamp not null default localtimestamp,
  envio                 varchar(1),
  liberado_para_pgto    boolean not null default false,
  ocorrencias           varchar(2000),
  inserido_manualmente  boolean not null default false,
  cm_calculo            varchar(255),
  primary key (sig_agente, sequencia)
);
-- The duplicate check and the verification look an entry up by agent, ND and reference.
create index movimentocomissao_nd on comissao_agentes.movimentocomissao (cod_grupoempresa, num_nd, sig_agente, comissao_ref);

-- The last sequence given to each agent's entries: a new entry moves its agent's row in place,
-- so concurrent saves of one agent queue on that row and never share a number.
create table comissao_agentes.movimentocomissao_sequencia (
  sig_agente  varchar(3) primary key,
  ultima      integer not null
);

-- Payment documents: each pays a set of released entries of one agent.
create table comissao_agentes.movimentocomissao_historico (
  sig_agente                  varchar(3) not null,
  numero                      integer not null,
  data_pagamento              timestamp,
  periodo_de                  timestamp,
  periodo_ate                 timestamp,
  total                       numeric(19,4),
  descricao                   varchar(255),
  vl_desconto                 numeric(19,4),
  obs_desconto                varchar(500),
  pendencia                   boolean not null default false,
  nr_historico                integer,
  cod_cnpj_cpf_agente         varchar(14),
  data_pagamento_postergada   timestamp,
  primary key (sig_agente, numero)
);
-- The agent's views read its entries by status and period.
create index movimentocomissao_agente_status on comissao_agentes.movimentocomissao (sig_agente, status, periodo_inicial);
-- A payment document's paid entries.
create index movimentocomissao_historico_pago on comissao_agentes.movimentocomissao (sig_agente, num_historico)
  where num_historico is not null;

-- What the movement screen last worked out for an agent: the liability ("P", a note of the
-- agent's competence without an entry) and the agent's loss ("L", an entry charged below its
-- calculation). Rows belong to one open screen (chave_tela, see
-- comissao_agentes.chave_tela_comissao), so two screens never replace each other's rows.
create table comissao_agentes.movimentocomissaocache (
  chave_tela        varchar(40) not null,
  tipo              varchar(1) not null check (tipo in ('P', 'L')),
  sig_agente        varchar(3) not null,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  comissao_ref      varchar(1) not null,
  sequencia         integer not null default 0,  -- the entry charged (loss)
  periodo_inicial   date,
  periodo_final     date,
  total_cobrado     numeric(19,4),
  total_calculado   numeric(19,4),
  situacao          varchar(500),
  primary key (chave_tela, tipo, sig_agente, cod_grupoempresa, numero_nd, comissao_ref, sequencia)
);
create index movimentocomissaocache_nd on comissao_agentes.movimentocomissaocache (cod_grupoempresa, numero_nd, comissao_ref);
