-- States with their ICMS settings and, per origin state, the ICMS rates towards every
-- destination state for air and road transport; their change logs; the CT-e modes.

create table dbo.estado (
  sigla                        varchar(2) primary key,
  descricao                    varchar(50) not null,
  subst_tributaria             char(1) not null default 'N' check (subst_tributaria in ('S', 'N')),
  decreto                      varchar(80),
  decreto_ambos_contribuintes  varchar(80),
  nc_aliquota                  numeric(10,4) not null default 0,
  nc_redutor                   numeric(10,4) not null default 0,
  nc_base                      numeric(10,4) not null default 0,
  ou_aliquota_aerea            numeric(10,4) not null default 0,
  ou_redutor_aerea             numeric(10,4) not null default 0,
  ou_base_aerea                numeric(10,4) not null default 0,
  ou_aliquota_rod              numeric(10,4) not null default 0,
  ou_redutor_rod               numeric(10,4) not null default 0,
  ou_base_rod                  numeric(10,4) not null default 0,
  id_regiao                    integer,
  cd_serie_ibge                smallint,
  tp_sefaz                     boolean not null default false,
  tp_modal_cte                 varchar(2),
  tp_tomador_define_isencao    boolean not null default false
);
select dbo.indexa_pesquisa('dbo.estado', 'sigla', 'descricao');

create table dbo.estado_icms (
  sig_estado         varchar(2) not null references dbo.estado (sigla) on delete cascade,
  sig_estado_dest    varchar(2) not null references dbo.estado (sigla),
  aliquota_aerea     numeric(10,4) not null default 0,
  redutor_aerea      numeric(10,4) not null default 0,
  base_aerea         numeric(10,4) not null default 0,
  nc_aliquota_aerea  numeric(10,4),
  aliquota_rod       numeric(10,4) not null default 0,
  redutor_rod        numeric(10,4) not null default 0,
  base_rod           numeric(10,4) not null default 0,
  nc_aliquota_rod    numeric(10,4),
  com_fiscal         varchar(255),
  com_fiscal_aereo   varchar(255),
  permite_cte        boolean not null default false,
  primary key (sig_estado, sig_estado_dest)
);

-- One row per change of a state, written by the table's trigger.
create table dbo.estado_hist (
  seq                          integer generated always as identity primary key,
  sigla                        varchar(2) not null,
  descricao                    varchar(50),
  subst_tributaria             char(1),
  decreto                      varchar(80),
  decreto_ambos_contribuintes  varchar(80),
  nc_aliquota                  numeric(10,4),
  nc_redutor                   numeric(10,4),
  nc_base                      numeric(10,4),
  ou_aliquota_aerea            numeric(10,4),
  ou_redutor_aerea             numeric(10,4),
  ou_base_aerea                numeric(10,4),
  ou_aliquota_rod              numeric(10,4),
  ou_redutor_rod               numeric(10,4),
  ou_base_rod                  numeric(10,4),
  id_regiao                    integer,
  cd_serie_ibge                smallint,
  tp_sefaz                     boolean,
  tp_modal_cte                 varchar(2),
  tp_tomador_define_isencao    boolean,
  dt_alteracao                 timestamp not null default localtimestamp,
  usuario_alteracao            varchar(10),
  acao                         varchar(255) not null
);
create index estado_hist_sigla on dbo.estado_hist (sigla, seq);

-- One row per change of an ICMS pair (the user column keeps the name the screens read).
create table dbo.estado_icms_hist (
  seq                integer generated always as identity primary key,
  sig_estado         varchar(2) not null,
  sig_estado_dest    varchar(2) not null,
  aliquota_aerea     numeric(10,4),
  redutor_aerea      numeric(10,4),
  base_aerea         numeric(10,4),
  nc_aliquota_aerea  numeric(10,4),
  aliquota_rod       numeric(10,4),
  redutor_rod        numeric(10,4),
  base_rod           numeric(10,4),
  nc_aliquota_rod    numeric(10,4),
  com_fiscal         varchar(255),
  com_fiscal_aereo   varchar(255),
  permite_cte        boolean,
  dt_alteracao       timestamp not null default localtimestamp,
  usuario_ateracao   varchar(10),
  acao               varchar(255) not null
);
create index estado_icms_hist_par on dbo.estado_icms_hist (sig_estado, sig_estado_dest, seq);

-- Transport modes of the CT-e, as the tax authority numbers them.
create table dbo.cte_modal (
  cd_modal  varchar(2) primary key,
  ds_modal  varchar(60) not null
);
