-- DHL's pre-invoices as its file gives them: one row per pre-invoice, per pre-invoice and
-- protocol (the forwarder's dispatch-note number) and per pre-invoice, protocol and NF. A file
-- read again replaces the rows of its keys.
create table dbo.dhlprefat (
  num_prefat          integer primary key,
  cd_deposito         varchar(5),
  nome_cli_dhl        varchar(14),
  cd_transp           varchar(3),
  cgc_transp          varchar(14),
  tp_frete            varchar(1),
  mod_frete           varchar(1),
  tp_freteurb         varchar(1),
  dt_vencfat          date,
  vlr_frete           numeric(19,4),
  dt_ini_fechamento   date,
  dt_fim_fechamento   date,
  cgc_fornec          varchar(14),
  vlr_bloqueio        numeric(19,4) not null default 0,
  vlr_desbloqueio     numeric(19,4) not null default 0
);
create index dhlprefat_fechamento on dbo.dhlprefat (dt_ini_fechamento, dt_fim_fechamento);

create table dbo.dhlconhecimento (
  num_prefat      integer not null,
  num_protocolo   integer not null,
  num_chapa       varchar(7),
  dt_ref_saida    date,
  regiao          varchar(5),
  volume          numeric(19,4),
  peso            numeric(19,4),
  vlr_bruto       numeric(19,4),
  vlr_frete       numeric(19,4),
  vlr_frete_peso  numeric(19,4),
  vlr_taxa        numeric(19,4),
  vlr_tributo     numeric(19,4),
  vlr_pedagio     numeric(19,4),
  vlr_ademe       numeric(19,4),
  vlr_icms        numeric(19,4),
  vlr_tot         numeric(19,4),
  tp_frete        varchar(1),
  mdl_frete       varchar(1),
  tp_frete_urb    varchar(1),
  primary key (num_prefat, num_protocolo)
);

create table dbo.dhlnf (
  num_prefat     integer not null,
  num_protocolo  integer not null,
  num_nf         varchar(8) not null,
  tp_frete       varchar(1),
  mdl_frete      varchar(1),
  tp_frete_urb   varchar(1),
  serie_nf       varchar(3),
  dt_nf_emissao  date,
  peso_nf        numeric(19,4),
  vlr_merc_nf    numeric(19,4),
  num_roteiro    varchar(10),
  cgc_dest       varchar(14),
  volume         numeric(19,4),
  nome_dest      varchar(30),
  cidade_dest    varchar(30),
  primary key (num_prefat, num_protocolo, num_nf)
);
insert into dbo.cliente_referencia (ordem, tabela, colunas, descricao, coluna_dono) values
  (96, 'dhlprefat', '{cgc_transp,cgc_fornec}', 'pré-faturas DHL', null),
  (97, 'dhlnf', '{cgc_dest}', 'notas fiscais das pré-faturas DHL', null);

-- The PIS and COFINS rates of DHL's invoice file, in hundredths of a percent (0165 is 1.65%).
insert into dbo.edi_parametro (chave, valor, descricao) values
  ('DHL_CNPJ_SACADO', '', 'Arquivo de fatura DHL: CNPJ do sacado sugerido'),
  ('DHL_ALIQ_PIS', '0165', 'Arquivo de fatura DHL: alíquota de PIS em centésimos de ponto percentual'),
  ('DHL_ALIQ_COFINS', '0760', 'Arquivo de fatura DHL: alíquota de COFINS em centésimos de ponto percentual');
