-- Figures the payables panel reads kept up to date by the writers of the invoices, their items,
-- the operational pendings and the waybills (triggers in functions/365_faturacia_resumo.sql), so
-- that a tab reads a few rows instead of counting millions.

-- Per carrier invoice: its documents, those whose waybill has a CT-e, its open operational
-- pendings of type 1, and the count and value of its items of each kind of the history
-- (dbo.tipo_historico_faturaciaitem). An invoice never given an item has no row.
create table dbo.faturacia_resumo (
  sig_transportadora      varchar(3) not null,
  fatura                  varchar(20) not null,
  documentos              integer not null default 0,
  documentos_com_cte      integer not null default 0,
  pendencias_oper         integer not null default 0,
  qt_liberado             integer not null default 0,
  vl_liberado             numeric(19,4) not null default 0,
  qt_liberado_manual      integer not null default 0,
  vl_liberado_manual      numeric(19,4) not null default 0,
  qt_a_menor              integer not null default 0,
  vl_a_menor              numeric(19,4) not null default 0,
  qt_desconto_pendente    integer not null default 0,
  vl_desconto_pendente    numeric(19,4) not null default 0,
  qt_desconto_concedido   integer not null default 0,
  vl_desconto_concedido   numeric(19,4) not null default 0,
  qt_desconto_agente      integer not null default 0,
  vl_desconto_agente      numeric(19,4) not null default 0,
  qt_resp_korvelta        integer not null default 0,
  vl_resp_korvelta        numeric(19,4) not null default 0,
  qt_nao_entregue         integer not null default 0,
  vl_nao_entregue         numeric(19,4) not null default 0,
  primary key (sig_transportadora, fatura),
  foreign key (sig_transportadora, fatura) references dbo.faturacia (sig_transportadora, fatura)
    on update cascade on delete cascade
);

-- Per carrier and waybill date: the waybills (not cancelled) not yet charged by any invoice item
-- and those charged, with their totals.
create table dbo.awb_cobranca_dia (
  sig_transportadora   varchar(3) not null,
  dia                  date not null,
  qt_pendente          integer not null default 0,
  vl_pendente          numeric(19,4) not null default 0,
  qt_cobrado           integer not null default 0,
  vl_cobrado           numeric(19,4) not null default 0,
  primary key (sig_transportadora, dia)
);

-- The panel's narrowed readings: the invoices still under analysis, those of a period by their
-- issue (else inclusion), and the divergences released in a period.
create index faturacia_em_analise on dbo.faturacia (vencimento_fat, sig_transportadora, fatura)
  where status_analise_fatura <> 'B';
create index faturacia_status_analise on dbo.faturacia (status_analise_fatura, vencimento_fat);
create index faturacia_data_historico on dbo.faturacia ((coalesce(emissao_fat, dh_inclusao)));
create index faturaciaitem_divergencia_liberada on dbo.faturaciaitem (data_status_divergencia)
  where status_divergencia = 'L';
