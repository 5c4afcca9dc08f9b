-- What a service holds besides its record, read when a shipment is offered services and priced:
-- the contents it is offered for, the contents its deadlines count, the tax-id and city pairs it
-- is narrowed to, the surcharge set by via and locations, the cubage bands, the services another
-- client lends, and how each state, city and leg is served (airport, location, redispatch, km).
-- Every row goes with its service.

-- A service with rows here is offered only for these contents.
create table dbo.servico_conteudo (
  id_servico   integer not null references dbo.servico (id_servico) on delete cascade,
  id_conteudo  integer not null references dbo.conteudo (id_conteudo),
  primary key (id_servico, id_conteudo)
);

-- The contents of a service that its delivery deadlines take into account.
create table dbo.servico_conteudo_prazo (
  id_servico     integer not null references dbo.servico (id_servico) on delete cascade,
  id_conteudo    integer not null references dbo.conteudo (id_conteudo),
  usua_inclusao  varchar(15),
  dt_inclusao    timestamp not null default localtimestamp,
  primary key (id_servico, id_conteudo)
);

-- Sender and recipient tax ids a service is narrowed to (an empty one matches any).
-- `criterio_inverso`: "N" offered only to matching pairs, "S" to all but them, "U" the pair's
-- only service.
create table dbo.servico_filtro_cnpj (
  id_seq             serial primary key,
  id_servico         integer not null references dbo.servico (id_servico) on delete cascade,
  rem_cod_cnpj_cpf   varchar(14),
  dest_cod_cnpj_cpf  varchar(14),
  criterio_inverso   varchar(1) not null default 'N' check (criterio_inverso in ('S', 'N', 'U'))
);
create index servico_filtro_cnpj_servico on dbo.servico_filtro_cnpj (id_servico);
-- "U" rows are looked up by the pair, whatever the service.
create index servico_filtro_cnpj_unico on dbo.servico_filtro_cnpj (rem_cod_cnpj_cpf, dest_cod_cnpj_cpf)
  where criterio_inverso = 'U';

-- Origin and destination cities a service is narrowed to (an empty one matches any); with
-- `criterio_inverso` the service is offered to all but them.
create table dbo.servico_filtro_cidade (
  id_seq             serial primary key,
  id_servico         integer not null references dbo.servico (id_servico) on delete cascade,
  id_cidade_origem   integer references dbo.cidade (codigo),
  id_cidade_destino  integer references dbo.cidade (codigo),
  criterio_inverso   boolean not null default false
);
create index servico_filtro_cidade_servico on dbo.servico_filtro_cidade (id_servico);

-- The surcharge set of a service for a via ("000": none) and the locations of its ends.
create table dbo.servico_generalidade (
  id_servico        integer not null references dbo.servico (id_servico) on delete cascade,
  via               varchar(3) not null default '000',
  loc_origem        varchar(1) not null check (loc_origem in ('C', 'I')),
  loc_destino       varchar(1) not null check (loc_destino in ('C', 'I')),
  sig_generalidade  varchar(3) not null,
  mod_generalidade  integer not null,
  primary key (id_servico, via, loc_origem, loc_destino),
  foreign key (sig_generalidade, mod_generalidade) references dbo.generalidade (sig_grupocliente, sequencia)
);

-- Cubage bands of a service: a cubed weight whose fraction of a kilogram lies from `eq_ini` to
-- `eq_fim` is rounded to its whole kilos plus `eq_vl`, for weights up to `peso_limite` (0: any).
create table dbo.servico_cubagem (
  id_servico   integer not null references dbo.servico (id_servico) on delete cascade,
  seq          integer not null,
  eq_ini       numeric(19,4) not null,
  eq_fim       numeric(19,4) not null,
  eq_vl        numeric(19,4) not null,
  peso_limite  numeric(19,4) not null default 0,
  primary key (id_servico, seq),
  check (eq_ini >= 0 and eq_fim >= eq_ini and eq_fim < 1 and eq_vl >= 0 and eq_vl <= 1 and peso_limite >= 0)
);

-- Client `cd_cnpj_cpf` is also offered the services of client `cd_cnpj_cpf_servico`.
create table dbo.servico_cnpj (
  cd_cnpj_cpf_servico  varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  cd_cnpj_cpf          varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  primary key (cd_cnpj_cpf_servico, cd_cnpj_cpf)
);
create index servico_cnpj_cliente on dbo.servico_cnpj (cd_cnpj_cpf);

-- The airport that serves a state for a service.
create table dbo.servico_estado_siglaaerea (
  id_servico      integer not null references dbo.servico (id_servico) on delete cascade,
  sig_estado      varchar(2) not null references dbo.estado (sigla),
  sig_siglaaerea  varchar(3) not null references dbo.siglaaerea (sigla),
  primary key (id_servico, sig_estado)
);

-- How a city is served for a service: its airport, location, redispatch and km run.
create table dbo.servico_cidade_siglaaerea (
  id_servico      integer not null references dbo.servico (id_servico) on delete cascade,
  id_cidade       integer not null references dbo.cidade (codigo),
  sig_siglaaerea  varchar(3) references dbo.siglaaerea (sigla),
  localizacao     varchar(1) not null default 'C' check (localizacao in ('C', 'I')),
  redespacho      boolean not null default false,
  km_rodado       numeric(19,4) not null default 0 check (km_rodado >= 0),
  usuario         varchar(10),
  data_hora       timestamp not null default localtimestamp,
  primary key (id_servico, id_cidade)
);

-- The same for a leg: an origin and destination city pair of a service.
create table dbo.servico_cidade_siglaaerea_trecho (
  id_servico              integer not null references dbo.servico (id_servico) on delete cascade,
  id_cidade               integer not null references dbo.cidade (codigo),
  id_cidade_destino       integer not null references dbo.cidade (codigo),
  sig_siglaaerea          varchar(3) references dbo.siglaaerea (sigla),
  localizacao             varchar(1) not null default 'C' check (localizacao in ('C', 'I')),
  sig_siglaaerea_destino  varchar(3) references dbo.siglaaerea (sigla),
  localizacao_destino     varchar(1) not null default 'C' check (localizacao_destino in ('C', 'I')),
  redespacho              boolean not null default false,
  km_rodado               numeric(19,4) not null default 0 check (km_rodado >= 0),
  usuario                 varchar(10),
  data_hora               timestamp not null default localtimestamp,
  primary key (id_servico, id_cidade, id_cidade_destino)
);

-- The layouts of the four import sheets: an import's staging table is an empty copy of its
-- layout. Texts are wide so that a bad value reaches the import's own check, which names its
-- sheet row.
create table dbo.planilha_servico_filtro_cnpj (
  id_servico         integer,
  rem_cod_cnpj_cpf   varchar(255),
  dest_cod_cnpj_cpf  varchar(255),
  criterio_inverso   varchar(255)
);
create table dbo.planilha_servico_filtro_cidade (
  id_servico         integer,
  id_cidade_origem   integer,
  id_cidade_destino  integer,
  criterio_inverso   varchar(255)
);
create table dbo.planilha_servico_cidade_siglaaerea (
  id_servico      integer,
  id_cidade       integer,
  sig_siglaaerea  varchar(255),
  localizacao     varchar(255),
  redespacho      varchar(255),
  km_rodado       numeric(19,4)
);
create table dbo.planilha_servico_cidade_siglaaerea_trecho (
  id_servico              integer,
  id_cidade               integer,
  id_cidade_destino       integer,
  sig_siglaaerea          varchar(255),
  localizacao             varchar(255),
  sig_siglaaerea_destino  varchar(255),
  localizacao_destino     varchar(255),
  redespacho              varchar(255),
  km_rodado               numeric(19,4)
);
