-- Carrier invoices under check: the header, one item per AWB or CTRC charged, and the items'
-- history. Status "X" pending, "L" released, "P" paid; analysis status "X" pending, "P"
-- extension, "A" approval, "B" settled, "R" returned to the carrier.
create table dbo.faturacia (
  sig_transportadora              varchar(3) not null references dbo.transportadora (sigla),
  fatura                          varchar(20) not null,
  vencimento_fat                  timestamp,
  periodo_ini                     timestamp,
  periodo_fim                     timestamp,
  emissao_fat                     timestamp,
  status_cia                      varchar(1),
  total_fat                       numeric(10,2),
  total_fat_cia                   numeric(19,4) not null default 0,
  status                          varchar(1) not null default 'L' check (status in ('X', 'L', 'P')),
  vl_comissao                     numeric(19,4),
  vl_desconto                     numeric(19,4),
  vl_ir                           numeric(19,4),
  total_liq                       numeric(19,4),
  pago_por                        varchar(15),
  data_hora_pagamento             timestamp,
  vl_creditos                     numeric(19,4),
  vl_despesas_postagem            numeric(19,4),
  dh_inclusao                     timestamp,
  usua_inclusao                   varchar(15),
  dh_alteracao                    timestamp,
  usua_alteracao                  varchar(15),
  valor_original                  numeric(19,4),
  vencimento_prorrogado           timestamp,
  vencimento_prorrogado_usuario   varchar(15),
  vencimento_prorrogado_data      timestamp,
  usuario_analista                varchar(15),
  provisao                        boolean not null default false,
  provisao_usuario                varchar(15),
  provisao_data                   timestamp,
  status_analise_fatura           varchar(1) not null default 'X' check (status_analise_fatura in ('X', 'P', 'A', 'B', 'R')),
  status_analise_fatura_usuario   varchar(15),
  status_analise_fatura_data      timestamp,
  primary key (sig_transportadora, fatura)
);
select dbo.indexa_pesquisa('dbo.faturacia', 'sig_transportadora', 'fatura');

create table dbo.faturaciaitem (
  sig_transportadora               varchar(3) not null,
  fatura                           varchar(20) not null,
  num_awb                          varchar(20) not null,
  sig_origem                       varchar(3),
  sig_destino                      varchar(3),
  data_emissao                     timestamp,
  valor                            numeric(19,4) not null default 0,
  valor_calc                       numeric(19,4),
  divergencia_a_menor              numeric(19,4),
  divergencia_a_maior              numeric(19,4),
  obs_divergencia                  varchar(255),
  responsabilidade_divergencia     varchar(1) check (responsabilidade_divergencia in ('C', 'A', 'L')),
  importacao                       boolean not null default false,
  status_divergencia               varchar(1),
  status_divergencia_por           varchar(15),
  data_status_divergencia          timestamp,
  obs_divergencia_gestor           varchar(255),
  id_motivo                        integer,
  divergencia_desconto_agente      boolean not null default false,
  valor_desconto_credito_fatura    numeric(19,4),
  fatura_diferenca_divergencia     varchar(20),
  valor_desconto_agente            numeric(19,4),
  dt_inclusao                      timestamp not null default localtimestamp,
  primary key (sig_transportadora, fatura, num_awb),
  foreign key (sig_transportadora, fatura) references dbo.faturacia (sig_transportadora, fatura)
);
-- An AWB charged in more than one invoice is a duplicate: found by carrier and AWB.
create index faturaciaitem_awb on dbo.faturaciaitem (sig_transportadora, num_awb);
-- The earlier-items grid of a carrier starts from its over-billed items (read from the index
-- alone) and from its waybills not delivered, a small share of each.
create index faturaciaitem_divergencia_maior on dbo.faturaciaitem (sig_transportadora, num_awb)
  include (fatura, valor, divergencia_a_menor, divergencia_a_maior, valor_desconto_credito_fatura,
           fatura_diferenca_divergencia, divergencia_desconto_agente, responsabilidade_divergencia)
  where divergencia_a_maior <> 0;
create index awb_nao_entregue on dbo.awb (sig_transportadora, awb) include (data_awb) where status <> 'E';

create table dbo.faturaciaitem_log (
  seq                 bigint generated always as identity primary key,
  sig_transportadora  varchar(3) not null,
  fatura              varchar(20) not null,
  num_awb             varchar(20),
  dt_hora             timestamp not null default localtimestamp,
  usuario             varchar(15),
  acao                varchar(500)
);
create index faturaciaitem_log_fatura on dbo.faturaciaitem_log (sig_transportadora, fatura);

-- Operational pendings of charged documents: type 1 is an AWB the carrier charged that the
-- forwarder has not registered; it is settled when the item is moved to the right AWB number.
create table dbo.faturaciaitem_tipo_pendencia (
  id_log_tipo    integer primary key,
  descricao      varchar(50) not null
);
insert into dbo.faturaciaitem_tipo_pendencia values (1, 'AWB NÃO CADASTRADO');

create table dbo.faturaciaitem_pendencia (
  seq                          bigint generated always as identity primary key,
  sig_transportadora           varchar(3) not null,
  fatura                       varchar(20) not null,
  num_awb                      varchar(20) not null,
  id_log_tipo                  integer not null references dbo.faturaciaitem_tipo_pendencia,
  dt_inclusao                  timestamp not null default localtimestamp,
  dt_liquidacao                timestamp,
  usuario_liquidacao           varchar(25)
);
create index faturaciaitem_pendencia_item on dbo.faturaciaitem_pendencia (sig_transportadora, fatura, num_awb);

-- Free credit and discount entries of an invoice.
create table dbo.faturacia_lancamento (
  id_seq              bigint generated always as identity primary key,
  sig_transportadora  varchar(3) not null,
  fatura              varchar(20) not null,
  descricao           varchar(255) not null,
  vl_credito          numeric(19,4) not null default 0,
  vl_desconto         numeric(19,4) not null default 0,
  usua_inclusao       varchar(15),
  dh_inclusao         timestamp not null default localtimestamp,
  foreign key (sig_transportadora, fatura) references dbo.faturacia (sig_transportadora, fatura) on delete cascade
);
create index faturacia_lancamento_fatura on dbo.faturacia_lancamento (sig_transportadora, fatura);
-- The earlier items an invoice used, found from the invoice that used them.
create index faturaciaitem_utilizado on dbo.faturaciaitem (sig_transportadora, fatura_diferenca_divergencia)
  where fatura_diferenca_divergencia is not null;
