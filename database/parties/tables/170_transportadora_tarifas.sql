-- What the forwarder pays road and redispatch carriers: per carrier, numbered tariff codes, each
-- with its standard cubage factor, weight bands by validity, the city pairs it covers and fixed
-- surcharges at each of these levels. The airline tariffs live with the other tariffs
-- (database/tariffs/tables/430_tarifas_cia.sql).
create table dbo.transportadora_tarifa (
  sig_transportadora  varchar(3) not null references dbo.transportadora (sigla),
  -- Numbered per carrier by the record procedure.
  cod_tarifa          integer not null,
  ds_tarifa           varchar(255),
  padrao_cubagem      numeric(10,2),
  tp_inativo          boolean not null default false,
  primary key (sig_transportadora, cod_tarifa)
);

-- The kinds of surcharge; each serves the levels it is marked for: the tariff (`tp_modelo`), a
-- city pair (`tp_trecho`), a weight band (`tp_peso`).
create table dbo.transportadora_generalidade_tipo (
  id_transportadora_gen_tipo  integer primary key,
  ds_transpotadora_gen_tipo   varchar(100) not null,
  tp_modelo                   boolean not null default false,
  tp_trecho                   boolean not null default false,
  tp_peso                     boolean not null default false
);

-- The tariff's surcharges, one value per kind and validity.
create table dbo.transportadora_tarifa_generalidade (
  sig_transportadora          varchar(3) not null,
  cod_tarifa                  integer not null,
  id_transportadora_gen_tipo  integer not null references dbo.transportadora_generalidade_tipo,
  vigencia                    date not null,
  vl_generalidade             numeric(19,4) not null,
  primary key (sig_transportadora, cod_tarifa, id_transportadora_gen_tipo, vigencia),
  foreign key (sig_transportadora, cod_tarifa) references dbo.transportadora_tarifa on delete cascade
);

-- The weight bands of a tariff by validity, numbered (`seq`) within the validity.
create table dbo.transportadora_tarifa_pesos (
  sig_transportadora  varchar(3) not null,
  cod_tarifa          integer not null,
  vigencia            date not null,
  seq                 integer not null,
  peso_de             numeric(19,4) not null,
  peso_ate            numeric(19,4) not null,
  valor_tarifa        numeric(19,4) not null,
  vl_fixo             varchar(1),
  perc_advalorem      numeric(10,4) not null default 100,
  kg_adicional        numeric(19,4),
  tp_calcula_por_awb  boolean not null default false,
  primary key (sig_transportadora, cod_tarifa, vigencia, seq),
  foreign key (sig_transportadora, cod_tarifa) references dbo.transportadora_tarifa,
  check (peso_de <= peso_ate)
);

-- The city pairs a tariff covers, with the number of tolls on the way.
create table dbo.transportadora_cidade_tarifa (
  sig_transportadora  varchar(3) not null,
  cod_tarifa          integer not null,
  cod_cidade_origem   integer not null references dbo.cidade,
  cod_cidade_destino  integer not null references dbo.cidade,
  tp_inativo          boolean not null default false,
  qtd_pedagio         integer,
  primary key (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino),
  foreign key (sig_transportadora, cod_tarifa) references dbo.transportadora_tarifa
);

-- A weight band's surcharges, one value per kind.
create table dbo.transportadora_tarifa_pesos_generalidade (
  sig_transportadora          varchar(3) not null,
  cod_tarifa                  integer not null,
  vigencia                    date not null,
  seq                         integer not null,
  id_transportadora_gen_tipo  integer not null references dbo.transportadora_generalidade_tipo,
  vl_generalidade             numeric(19,4) not null,
  primary key (sig_transportadora, cod_tarifa, vigencia, seq, id_transportadora_gen_tipo),
  foreign key (sig_transportadora, cod_tarifa, vigencia, seq) references dbo.transportadora_tarifa_pesos
    on delete cascade
);

-- A city pair's surcharges, one value per kind and validity.
create table dbo.transportadora_cidade_tarifa_generalidade (
  sig_transportadora          varchar(3) not null,
  cod_tarifa                  integer not null,
  cod_cidade_origem           integer not null,
  cod_cidade_destino          integer not null,
  id_transportadora_gen_tipo  integer not null references dbo.transportadora_generalidade_tipo,
  vigencia                    date not null,
  vl_generalidade             numeric(19,4) not null,
  primary key (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino, id_transportadora_gen_tipo,
               vigencia),
  foreign key (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino)
    references dbo.transportadora_cidade_tarifa on delete cascade
);
