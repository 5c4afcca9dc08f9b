-- Customer invoices: the header and the dispatch notes it bills, the automatic discounts of
-- payers, the service invoices tied to an invoice, and the bank columns and counters the
-- bank-slip remittance reads. Invoice numbers come from the company group's counter
-- (grupoempresa.nr_fatura, dbo.proximo_numero_fatura).

create table dbo.fatura (
  cod_grupoempresa         integer not null references dbo.grupoempresa (codigo),
  numero_fat               integer not null check (numero_fat > 0),
  letra                    varchar(1) not null default 'C' check (letra in ('C', 'F', 'I', 'L', 'P', 'T')),
  sig_banco                varchar(2) references dbo.banco (sigla),
  cod_cnpj_cpf             varchar(14) not null references dbo.cliente (codigo_cnpj_cpf),
  data_emissao             timestamp not null default localtimestamp(0),
  data_vencimento          timestamp,
  tot_bruto                numeric(19,4) not null default 0,
  desconto                 numeric(19,4) not null default 0,
  valor_iss                numeric(19,4) not null default 0,
  tot_liquido              numeric(19,4) not null default 0,
  credito_fin              numeric(19,4) not null default 0,
  tot_liquido_fin          numeric(19,4) not null default 0,
  valor_inss               numeric(19,4) not null default 0,
  observacao               varchar(1500),
  status_pcbi              varchar(1) not null default 'P' check (status_pcbi in ('P', 'C', 'B', 'I', 'T')),
  cancelar_usuario         varchar(10),
  cancelar_autorizado      varchar(30),
  cancelar_refaturado_num  integer,
  ocorrencia               varchar(600),
  data_prorrogadas         varchar(150),
  data_acao_incluir        timestamp,
  data_acao_alterar        timestamp,
  data_acao_prorrogar      timestamp,
  data_acao_cancelar       timestamp,
  data_acao_baixa          timestamp,
  data_acao_inadimplencia  timestamp,
  data_acao_recebido       timestamp,
  baixa_usuario            varchar(10),
  inadimplencia_usuario    varchar(10),
  contra_apresentacao      varchar(1) not null default 'N' check (contra_apresentacao in ('S', 'N')),
  recebedor_nome           varchar(30),
  recebedor_rg             varchar(15),
  recebedor_id             varchar(20),
  nr_rol                   integer,
  grpemp_rol               integer,
  data_recebida            timestamp,
  arquivo_transmissao      varchar(20),
  liberada                 varchar(1) not null default 'S' check (liberada in ('S', 'N')),
  usuario_liberacao        varchar(10),
  data_liberacao           timestamp,
  motivo_liberacao         varchar(500),
  usuario_inclusao         varchar(10),
  usuario_alteracao        varchar(10),
  num_prefat_dhl           integer,
  impresso                 varchar(1) not null default 'N' check (impresso in ('S', 'N')),
  pre_fatura               varchar(1) not null default 'N' check (pre_fatura in ('S', 'N')),
  id_cc_fat                integer,
  id_oc                    integer,
  nosso_numero             bigint,
  -- The discount the clerk typed, which the automatic discounts of the NDs never replace; null
  -- while the invoice's discount is the sum of those automatic discounts.
  desconto_digitado        numeric(19,4),
  primary key (cod_grupoempresa, numero_fat)
);
create index fatura_cliente_vencimento on dbo.fatura (cod_cnpj_cpf, data_vencimento);
create index fatura_emissao on dbo.fatura (data_emissao);
create index fatura_numero_desc on dbo.fatura (numero_fat desc);
create index fatura_tot_liquido on dbo.fatura (tot_liquido);
create index fatura_cliente_valor on dbo.fatura (cod_cnpj_cpf, tot_liquido);
create index fatura_usuario_inclusao on dbo.fatura (usuario_inclusao);
select dbo.indexa_pesquisa('dbo.fatura', 'cod_cnpj_cpf');

-- The dispatch notes an invoice bills. An item of status "C" no longer counts; an ND counts on
-- one invoice at most (the partial unique index arbitrates two clerks adding it at once).
create table dbo.faturaitem (
  cod_grupoempresa_fat         integer not null,
  num_fat                      integer not null,
  cod_grupoempresa             integer not null,
  num_nd                       integer not null,
  status                       varchar(1),
  vl_desconto_automatico       numeric(19,4),
  vl_icms_desconto_automatico  numeric(19,4),
  ds_motivodesconto            varchar(100),
  cm_motivodesconto            varchar(255),
  usuario                      varchar(10),
  dt_inclusao                  timestamp not null default localtimestamp(0),
  primary key (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd),
  foreign key (cod_grupoempresa_fat, num_fat) references dbo.fatura (cod_grupoempresa, numero_fat)
);
create unique index faturaitem_nd_uma_vez on dbo.faturaitem (cod_grupoempresa, num_nd)
  where coalesce(status, '') <> 'C';

-- An automatic discount granted to a payer's NDs: a percentage of the freight, taken off when
-- the invoice is loaded (dbo.stored_consiste_desconto_automatico_fatura).
create table dbo.desconto_automatico_cliente (
  cod_cnpj_cpf   varchar(8) primary key,
  percentual     numeric(9,4) not null check (percentual > 0 and percentual <= 100),
  ds_motivo      varchar(100) not null
);

-- Per-bank counters of the remittance files and of the "nosso número" of the slips.
create table dbo.banco_remessa_numero (
  sig_banco       varchar(2) primary key references dbo.banco (sigla) on delete cascade,
  ultima_remessa  integer not null default 0,
  nosso_numero    bigint not null default 0
);

-- The service invoices tied to a customer invoice, as the print's fiscal line reads them; the
-- service-invoice register fills it.
create table dbo.nota_fiscal_fatura (
  id            integer generated by default as identity primary key,
  num_nf        integer not null,
  serie_nf      varchar(3),
  cnpj          varchar(14),
  cod_grupoempresa integer not null,
  num_fat       integer not null,
  cod_grupoempresa_fat integer not null,
  aliquota_iss  numeric(9,4) not null default 0,
  codigo_iss    varchar(10),
  valor_iss     numeric(19,4) not null default 0,
  valor_inss    numeric(19,4) not null default 0
);
create index nota_fiscal_fatura_fatura on dbo.nota_fiscal_fatura (cod_grupoempresa_fat, num_fat);

comment on table dbo.fatura is 'Fatura';
comment on table dbo.faturaitem is 'Item da Fatura';

-- The unbilled-ND listing reads the delivered notes of a period through nota_despacho_recentes
-- (delivered notes are most of any period's, so an index of them alone saves no page; its
-- client filter is on the payer, which no index of the parties' columns serves).
create index faturaitem_nd on dbo.faturaitem (cod_grupoempresa, num_nd);
