-- Freight quotations of a paying client: written only through dbo.stored_cotacao_historico,
-- read through dbo.view_cotacao_historico. An accepted quotation taken into a pick-up order names
-- it in numero_coleta and cod_grupoempresa_coleta. Flags are "S"/"N"; aceita is 0 or 1.
create sequence dbo.cotacao_historico_seq;

create table dbo.cotacao_historico (
  sigla_grupo              varchar(3) not null default '',
  cod_cotacao              integer not null,
  cod_cnpj_cpf             varchar(14) not null,
  data_hora                timestamp not null default localtimestamp,
  usuario                  varchar(10) not null default '',
  cod_grupoempresa         integer not null default 0,
  sig_destino              varchar(3) not null default '',
  tipo_tarifa              varchar(1) not null default 'A',
  sig_origem               varchar(3) not null default '',
  sig_grupo_tarifa         varchar(3) not null default '',
  mod_grupo_tarifa         integer not null default 0,
  sig_gen_tarifa           varchar(3) not null default '',
  mod_gen_tarifa           integer not null default 0,
  localizacao              varchar(1) not null default 'C',
  peso_real                numeric(19,4) not null default 0,
  peso_cubado              numeric(19,4) not null default 0,
  peso_taxado              numeric(19,4) not null default 0,
  qtde_vol                 integer not null default 0,
  vl_declarado             numeric(19,4) not null default 0,
  total_frete              numeric(19,4) not null default 0,
  ad_valorem               varchar(1) not null default 'N',
  coleta                   varchar(1) not null default 'N',
  entrega                  varchar(1) not null default 'N',
  despacho                 varchar(1) not null default 'N',
  emergencia               varchar(1) not null default 'N',
  redespacho               varchar(1) not null default 'N',
  hot_situation            varchar(1) not null default 'N',
  suframa                  varchar(1) not null default 'N',
  outros                   varchar(1) not null default 'N',
  desconto                 varchar(1) not null default 'N',
  tarifa                   varchar(1) not null default 'N',
  ad_valorem_vl            numeric(19,4) not null default 0,
  coleta_vl                numeric(19,4) not null default 0,
  entrega_vl               numeric(19,4) not null default 0,
  despacho_vl              numeric(19,4) not null default 0,
  emergencia_vl            numeric(19,4) not null default 0,
  redespacho_vl            numeric(19,4) not null default 0,
  hot_situation_vl         numeric(19,4) not null default 0,
  suframa_vl               numeric(19,4) not null default 0,
  outros_vl                numeric(19,4) not null default 0,
  desconto_vl              numeric(19,4) not null default 0,
  tarifa_vl                numeric(19,4) not null default 0,
  km_rodado_vl             numeric(19,4) not null default 0,
  observacao               varchar(6000),
  numero_coleta            integer,
  cod_grupoempresa_coleta  integer,
  aceita                   integer not null default 0 check (aceita in (0, 1)),
  contato                  varchar(30),
  embalagem                varchar(1) not null default 'N',
  embalagem_valor          numeric(19,4),
  cif_fob                  varchar(1) not null default 'C',
  dt_alteracao             timestamp,
  usua_alteracao           varchar(10),
  id_servico               integer,
  cod_cid_origem           integer,
  cod_cid_destino          integer,
  loc_origem               varchar(1),
  tp_conteudo              varchar(20),
  tp_embalagem             varchar(20),
  rem_cod_cnpj_cpf         varchar(14),
  dest_cod_cnpj_cpf        varchar(14),
  quant_pecas              integer,
  acrescimo_valor          numeric(19,4) not null default 0,
  tp_valor_informado       boolean not null default false,
  primary key (cod_cotacao, cod_cnpj_cpf)
);
create index cotacao_historico_aberta on dbo.cotacao_historico (cod_cnpj_cpf) where numero_coleta is null and aceita = 1;
create index cotacao_historico_coleta on dbo.cotacao_historico (numero_coleta, cod_grupoempresa_coleta);
-- The history of a client: its newest quotations first.
create index cotacao_historico_cliente on dbo.cotacao_historico (cod_cnpj_cpf, data_hora desc);
-- A search by number, whoever the client.
create index cotacao_historico_numero on dbo.cotacao_historico (cod_cotacao);

create table dbo.cotacao_cubagem (
  cod_cotacao        integer not null,
  cod_cnpj_cpf       varchar(14) not null,
  sequencia_cubagem  integer not null,
  sig_cubagem        varchar(2),
  peso_real          numeric(19,4),
  comprimento        integer,
  altura             integer,
  largura            integer,
  qtde_volume        integer,
  padrao_cubagem     varchar(3),
  tot_peso_cubado    numeric(19,4),
  total_qtde_cub     numeric(19,4),
  primary key (cod_cotacao, cod_cnpj_cpf, sequencia_cubagem)
);

-- The dispatch notes issued from a quotation: each note saved for the pick-up order the quotation
-- was accepted into, with its freight (kept by the notes' own trigger, functions/150_cotacao.sql).
create table dbo.cotacao_notadespacho (
  cod_cotacao       integer not null,
  cod_cnpj_cpf      varchar(14) not null,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  vl_frete          numeric(19,4) not null default 0,
  primary key (cod_cotacao, cod_cnpj_cpf, cod_grupoempresa, numero_nd),
  foreign key (cod_cotacao, cod_cnpj_cpf) references dbo.cotacao_historico on delete cascade,
  foreign key (cod_grupoempresa, numero_nd) references dbo.nota_despacho on delete cascade
);
create index cotacao_notadespacho_nd on dbo.cotacao_notadespacho (cod_grupoempresa, numero_nd);

comment on table dbo.cotacao_historico is 'Cotação';
