-- Air waybills: the waybill an airline (or a road carrier) issues for the cargo the forwarder
-- hands it, keyed by the carrier and the number; the dispatch notes that travel on it; its
-- collector bags; the clients bound to agreed airlines.

create table dbo.awb (
  awb                      varchar(20) not null,
  sig_transportadora       varchar(3) not null references dbo.transportadora (sigla),
  sig_origem               varchar(3),
  sig_destino              varchar(3),
  data_awb                 timestamp,
  emissor                  varchar(10),
  frap                     varchar(1) not null default 'N' check (frap in ('S', 'N', 'O')),
  tipo_tarifa              varchar(1) not null default 'G' check (tipo_tarifa in ('G', 'E', 'X', 'S')),
  conteudo                 varchar(20),
  embalagem                varchar(40),
  cod_tarifaespecifica     varchar(15),
  qtdevolumes              integer not null default 0,
  peso_real                numeric(19,4) not null default 0,
  peso_taxado              numeric(19,4) not null default 0,
  aliquota_icms            numeric(10,4) not null default 4,
  icms                     numeric(19,4) not null default 0,
  total_awb                numeric(19,4) not null default 0,
  sig_operador1            integer,
  sig_operador2            integer,
  sig_operador3            integer,
  sig_operador4            integer,
  sig_operador5            integer,
  lacre                    varchar(40),
  data_previsao_chegada    timestamp,
  data_chegada             timestamp,
  nome_cliente             varchar(100),
  endereco_log             varchar(10),
  endereco                 varchar(100),
  endereco_nr              varchar(6),
  endereco_compl           varchar(20),
  bairro                   varchar(20),
  cod_cidade               integer references dbo.cidade (codigo),
  cep                      varchar(8),
  fone                     varchar(20),
  fax                      varchar(20),
  tipo_fj                  varchar(1) not null default 'F' check (tipo_fj in ('F', 'J')),
  codigo_cnpj_cpf          varchar(14),
  insc_est                 varchar(18),
  valor_dec_transp         numeric(19,4) not null default 0,
  advalorem                numeric(19,4) not null default 0,
  tx_ter_origem            numeric(19,4) not null default 0,
  tx_ter_destino           numeric(19,4) not null default 0,
  redespacho               numeric(19,4) not null default 0,
  tx_agente                numeric(19,4) not null default 0,
  cliente_retira           varchar(1) not null default 'S',
  status                   varchar(1) not null default 'L',
  tx_minima                varchar(1) not null default 'N',
  observacao               varchar(255),
  calc_tarifa              varchar(1) not null default 'S',
  imprimir                 varchar(1),
  sig_agente_terceiro      varchar(3),
  via                      varchar(3),
  web                      varchar(1) not null default 'N',
  envio                    varchar(1) not null default 'N',
  atualizar                varchar(1),
  envio_companhia          varchar(1),
  qtdevol_embarcado        integer,
  voo                      integer,
  data_previsao_voo        timestamp,
  data_chegada_voo         timestamp,
  via_voo                  varchar(3),
  obs_voo                  varchar(200),
  via_voo_destino          varchar(3),
  emergencia               varchar(1) not null default 'N' check (emergencia in ('S', 'N')),
  calc_tx_ter_destino      varchar(1) not null default 'N',
  acao_web                 varchar(1) not null default 'N',
  observacao_awb           varchar(200),
  qtde_nds                 integer not null default 0,
  dh_inclusao              timestamp not null default localtimestamp(0),
  vltotnf                  numeric(19,4) not null default 0,
  ds_useralteracao         varchar(10),
  dh_alteracao             timestamp,
  ds_usercancelamento      varchar(10),
  dh_cancelamento          timestamp,
  ds_userbaixa             varchar(10),
  dh_baixa                 timestamp,
  tx_combustivel           numeric(19,4) not null default 0,
  cnpj_expedidor           varchar(14),
  numero_seq_rol           integer,
  cod_grp_emp_rol          integer,
  numero_item_rol          integer,
  data_chegada_origem      timestamp,
  carga_prioritaria        boolean not null default false,
  dh_envio_ini             timestamp,
  dh_envio_fim             timestamp,
  odometro                 integer,
  cpf_motorista            varchar(11),
  placa_veiculo            varchar(7),
  dh_confirmacao_embarque  timestamp,
  dh_retirada_cia          timestamp,
  dh_chegada_korvelta      timestamp,
  tp_awb                   varchar(1) not null default 'A' check (tp_awb in ('A', 'R')),
  ds_resp_retirada         varchar(30),
  ref_awb                  varchar(20),
  via_destino              varchar(3),
  complemento              boolean not null default false,
  awb_original             varchar(20),
  id_cidade_orig           integer references dbo.cidade (codigo),
  id_cidade_dest           integer references dbo.cidade (codigo),
  vl_frete_origem          numeric(19,4),
  vl_frete_destino         numeric(19,4),
  tp_servico               varchar(1),
  id_servico               integer,
  aliq_calc                varchar(1),
  tp_entrega_coleta        varchar(1),
  dt_para_comissao         timestamp,
  usua_dt_para_comissao    varchar(10),
  dt_para_comissao_acao    timestamp,
  comissao_acordada        boolean not null default false,
  cm_pedagio               varchar(50),
  vl_pedagio               numeric(19,4),
  id_voo_programado        integer,
  id_rota                  integer,
  cd_cte                   varchar(44),
  vl_cte                   numeric(19,4),
  nr_operacional           varchar(20),
  tp_embarque_ambos        boolean not null default false,
  peso_cte                 numeric(19,4),
  valor_declarado_cte      numeric(19,4),
  qtdevolumes_cte          integer,
  pad_cub_cia              varchar(3),
  -- Kept by the server beside the record: the MDF-e key of the road leg and the total the last
  -- carrier-invoice recalculation gave.
  cd_mdfe                  varchar(44),
  valor_calc_faturacia     numeric(19,4),
  primary key (sig_transportadora, awb)
);
-- The lookup finds a waybill by its number (exact or contained), its CT-e or MDF-e key; the
-- reports by date.
select dbo.indexa_pesquisa('dbo.awb', 'awb');
create index awb_cd_cte on dbo.awb (cd_cte);
create index awb_cd_mdfe on dbo.awb (cd_mdfe);
create index awb_data_awb on dbo.awb (data_awb);

-- The dispatch notes on a waybill; the note keeps the waybill in its EXT_COD_AWB.
create table dbo.awb_nds (
  sig_awb             varchar(20) not null,
  sig_transportadora  varchar(3) not null,
  cod_grupoempresa    integer not null,
  numero_nd           integer not null,
  imprimir_nota       varchar(1) not null default 'S' check (imprimir_nota in ('S', 'N')),
  usua_autoriza_emi   varchar(10),
  dh_autoriza_emi     timestamp,
  obs_autoriza_emi    varchar(255),
  web                 varchar(1) not null default 'N',
  usuario             varchar(10),
  dh_inclusao         timestamp not null default clock_timestamp()::timestamp,
  -- 1: the note goes straight from the airport to its recipient, without entering the warehouse.
  tp_entrega_direta   integer not null default 0 check (tp_entrega_direta in (0, 1)),
  primary key (sig_transportadora, sig_awb, cod_grupoempresa, numero_nd),
  foreign key (sig_transportadora, sig_awb) references dbo.awb (sig_transportadora, awb) on delete cascade,
  foreign key (cod_grupoempresa, numero_nd) references dbo.nota_despacho (cod_grupoempresa, numero_nd)
);
create index awb_nds_nd on dbo.awb_nds (cod_grupoempresa, numero_nd);
create index awb_nds_entrega_direta on dbo.awb_nds (sig_transportadora, sig_awb) where tp_entrega_direta = 1;

-- Collector bags and the bags closed on a waybill: a waybill packed in the forwarder's own bag
-- needs one. A bag is kept at the branch of the airport `sig_local` (unknown: null); its status is
-- "A" in use, "I" withdrawn (since data_inativacao) or "P" lost.
create table dbo.cad_sacos (
  numero_saco      integer primary key check (numero_saco >= 0),
  data_cadastro    timestamp,
  data_inativacao  timestamp,
  flg_ativo        varchar(1) not null default 'A' check (flg_ativo in ('A', 'I', 'P')),
  valor_unitario   numeric(19,4) not null default 0,
  sig_local        varchar(3),
  usuario          varchar(20),
  data_alteracao   timestamp
);
create index cad_sacos_local on dbo.cad_sacos (sig_local, flg_ativo);
create table dbo.awb_sacos (
  awb                 varchar(20) not null,
  sig_transportadora  varchar(3) not null,
  numero_saco         integer not null references dbo.cad_sacos (numero_saco) on update cascade,
  dh_inclusao         timestamp not null default localtimestamp(0),
  primary key (sig_transportadora, awb, numero_saco),
  foreign key (sig_transportadora, awb) references dbo.awb (sig_transportadora, awb) on delete cascade
);

-- Payers bound to agreed airlines: an ND of such a payer boards another airline, or another
-- route or weight band, only under a supervisor's authorisation.
create table dbo.cliente_confrete (
  id_cliente_confrete  integer generated by default as identity primary key,
  cod_cnpj_cpf         varchar(14) not null,
  sig_transp           varchar(3) not null references dbo.transportadora (sigla),
  sig_origem           varchar(3),
  sig_destino          varchar(3),
  kg_ini               numeric(19,4) not null default 0,
  kg_fim               numeric(19,4) not null default 999999
);
create index cliente_confrete_cnpj on dbo.cliente_confrete (cod_cnpj_cpf, sig_transp);

-- Who received a dispatch note delivered straight from its waybill (or from the delivery
-- screen): kept by the delivery, never by the note's own save.
alter table dbo.nota_despacho
  add column ext_identificacao varchar(30),
  add column ext_rg varchar(15);
insert into dbo.nota_despacho_coluna_externa (coluna) values ('ext_identificacao'), ('ext_rg');

-- The agent of an airport (its sigla is the airport's) as the waybill reads it: the consignee
-- of a waybill whose freight is not paid at destination, and the state its ICMS goes to.
alter table dbo.agente
  add column if not exists insc_est varchar(15),
  add column if not exists cod_cidade integer references dbo.cidade (codigo),
  add column if not exists fax varchar(20);
