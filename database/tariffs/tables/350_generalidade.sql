-- Surcharge sets ("generalidades"): every charge that comes on top of the freight tariff of a
-- shipment. A client group (dbo.grupocliente) has numbered sets; each set has dated validities
-- holding all the values. A client names the group it is priced with
-- (cliente.sig_grupogeneralidade); a dispatch note keeps the set it was priced with
-- (sig_grupogeneralidade, mod_generalidade).
--
-- The freight calculation reads them as: the validity in force on a date is the latest
-- `vigencia` on or before it that is not deactivated (dbo.getgeneralidadeitem); a null value
-- charges nothing. The validity's columns pair with the dispatch note's charge components:
-- *_col pick-up, *_ent delivery, *_emer and emergencia/emergencia_fer emergency, *_redesp
-- redispatch, taxa_despacho dispatch, advalorem* ad valorem, suframa* SUFRAMA, hot_situation
-- escort, the remaining fees "outros". Limits and exemptions are whole kilograms; a fee applies
-- up to its `limite_*` kilograms and `exced_*` prices each kilogram above; nothing is charged
-- up to `isento_*` kilograms. Percentages are percent (2.5 = 2,5 %). Toll, kilometre run by
-- weight and unproductive pick-up by weight point to the band models of 340_modelo_peso.sql.

-- `tipo_tarifa`: A air, R road, T both, P product, N NF, I unit, V vehicle type.
create table dbo.generalidade (
  sig_grupocliente  varchar(3) not null references dbo.grupocliente (sigla),
  sequencia         integer not null,
  descricao         varchar(80) not null,
  tipo_tarifa       varchar(1) not null default 'R',
  desativar         varchar(1) not null default 'N',
  ordem             integer,
  primary key (sig_grupocliente, sequencia),
  constraint generalidade_tipo_tarifa check (tipo_tarifa in ('A', 'R', 'T', 'P', 'N', 'I', 'V')),
  constraint generalidade_desativar check (desativar in ('S', 'N'))
);
select dbo.indexa_pesquisa('dbo.generalidade', 'descricao');

-- `inverte_des_ori`: the pick-up is inverted at the origin ("O"), at the destination ("D") or
-- not ("N"); `sig_siglaaerea` is the airport code used with the inversion.
-- `passagem_aerea`: the dispatch note must name an air ticket.
create table dbo.generalidadeitem (
  sig_grupocliente               varchar(3) not null,
  seq_generalidade               integer not null,
  vigencia                       date not null,
  desativar                      boolean not null default false,
  limite_col                     smallint default 0,
  isento_col                     smallint default 0,
  taxa_col                       numeric(10,4) default 0,
  exced_col                      numeric(10,4) default 0,
  taxa_col_extra                 numeric(10,4),
  taxa_col_extra_fixo            boolean,
  limite_ent                     smallint default 0,
  isento_ent                     smallint default 0,
  taxa_ent                       numeric(10,4) default 0,
  exced_ent                      numeric(10,4) default 0,
  taxa_ent_extra                 numeric(10,4),
  taxa_ent_extra_fixo            boolean,
  perc_entrega_fer               numeric(10,4),
  vl_entrega_frete_min_fer       numeric(10,4),
  limite_emer                    smallint default 0,
  isento_emer                    smallint default 0,
  taxa_emer                      numeric(10,4) default 0,
  exced_emer                     numeric(10,4),
  taxa_emer_extra                numeric(10,4),
  taxa_emer_extra_fixo           boolean,
  limite_redesp                  smallint default 0,
  isento_redesp                  smallint,
  taxa_redesp                    numeric(10,4) default 0,
  exced_redesp                   numeric(10,4) default 0,
  advalorem_redespacho           numeric(10,4) default 0,
  advalorem                      numeric(10,4) default 0,
  advalorem_nf                   numeric(19,4) default 0,
  emergencia                     numeric(10,4) default 0,
  emergencia_fer                 numeric(10,4) default 0,
  suframa                        numeric(10,4) default 0,
  suframa_perc                   numeric(10,4) default 0,
  viagem_especial                numeric(10,4) default 0,
  viagem_especial_1              numeric(10,4),
  id_tarifa_km_rodado            integer references dbo.tarifa_km_rodado_modelo,
  taxa_despacho                  numeric(10,4) default 0,
  ademe                          numeric(10,4) default 0,
  ademe_minimo                   numeric(10,4) default 0,
  id_tarifa_pedagio              integer references dbo.tarifa_pedagio_modelo,
  hot_situation                  numeric(10,4) default 0,
  vl_declarado_minimo_escolta    numeric(10,4),
  tx_escolta_km                  numeric(10,4),
  taxa_pecas                     numeric(10,4),
  outros_sobre_tarifa            numeric(10,4),
  perc_acrescimo                 numeric(19,4),
  tx_frete_fob                   numeric(10,4),
  tx_dificuldade_entrega         numeric(10,4),
  perc_reentrega                 numeric(10,4),
  perc_devolucao                 numeric(10,4),
  inverte_des_ori                varchar(1) not null default 'N',
  sig_siglaaerea                 varchar(3) references dbo.siglaaerea (sigla),
  passagem_aerea                 boolean not null default false,
  soma_vl_pass_aerea_em_tarifa   boolean,
  tx_coleta_improdutiva          numeric(10,4),
  tx_coleta_improdutiva_emerg    numeric(10,4),
  id_tarifa_coleta_improdutiva   integer references dbo.tarifa_coleta_improdutiva_modelo,
  viagem_especial_limite         smallint,
  vl_embalagem                   numeric(10,4),
  cortesia                       boolean,
  primary key (sig_grupocliente, seq_generalidade, vigencia),
  foreign key (sig_grupocliente, seq_generalidade) references dbo.generalidade (sig_grupocliente, sequencia)
    on delete cascade,
  constraint generalidadeitem_inverte check (inverte_des_ori in ('O', 'D', 'N')),
  constraint generalidadeitem_inverte_sigla check (inverte_des_ori = 'N' or sig_siglaaerea is not null)
);
-- The validity in force of a set on a date.
create index generalidadeitem_vigente
  on dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia desc) where not desativar;

comment on table dbo.generalidade is 'Generalidade';
comment on table dbo.generalidadeitem is 'Vigência de Generalidade';
comment on column dbo.generalidade.sig_grupocliente is 'Grupo';
comment on column dbo.generalidade.sequencia is 'Modelo';
comment on column dbo.generalidade.descricao is 'Descrição';
comment on column dbo.generalidadeitem.vigencia is 'Vigência';
comment on column dbo.generalidadeitem.sig_siglaaerea is 'Sig.Aérea';
comment on column dbo.generalidadeitem.id_tarifa_pedagio is 'Pedágio';
comment on column dbo.generalidadeitem.id_tarifa_km_rodado is 'KM Rod Peso';
comment on column dbo.generalidadeitem.id_tarifa_coleta_improdutiva is 'Tx.C.I.Tp.Veic.';
comment on constraint generalidade_tipo_tarifa on dbo.generalidade is
  'O tipo da generalidade deve ser A, R, T, P, N, I ou V.';
comment on constraint generalidade_desativar on dbo.generalidade is 'Desativar Tabela deve ser S ou N.';
comment on constraint generalidadeitem_inverte on dbo.generalidadeitem is
  'Inverter Coleta deve ser Origem, Destino ou Não.';
comment on constraint generalidadeitem_inverte_sigla on dbo.generalidadeitem is
  'Preenchimento obrigatório do campo Sigla Aerea.';
