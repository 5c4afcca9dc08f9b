-- Client city rules: the clients' own answers for a city (locality class, redispatch, serving
-- airport) and their route exceptions for a pair of cities. Read by the routing, deadline and
-- pricing functions of the dispatch note; kept by the client city screens of geography.

-- For a client, a city may count as another locality or need (or not) redispatch, whatever the
-- other end of the shipment is.
create table dbo.cidade_cliente_localizacao (
  cod_cidade    integer not null references dbo.cidade (codigo),
  cod_cnpj_cpf  varchar(14) not null,
  localizacao   varchar(1) not null check (localizacao in ('C', 'I')),
  usuario       varchar(15),
  data_hora     timestamp,
  primary key (cod_cidade, cod_cnpj_cpf)
);

create table dbo.cidade_cliente_redespacho (
  cod_cidade    integer not null references dbo.cidade (codigo),
  cod_cnpj_cpf  varchar(14) not null,
  redespacho    varchar(1) not null check (redespacho in ('S', 'N')),
  usuario       varchar(15),
  data_hora     timestamp,
  primary key (cod_cidade, cod_cnpj_cpf)
);

-- Route exceptions of a client: the same rules for a pair of origin and destination cities. A
-- criterion "inverso" widens its end to every city but the given one; the locality exception
-- names the end it applies to (`aplica_origem_destino`: true the destination, false the origin).
create table dbo.cidade_cliente_localizacao_excecao (
  cod_cidade_origem         integer not null references dbo.cidade (codigo),
  cod_cidade_destino        integer not null references dbo.cidade (codigo),
  cod_cnpj_cpf              varchar(14) not null,
  localizacao               varchar(1) not null check (localizacao in ('C', 'I')),
  criterio_inverso_origem   boolean not null default false,
  criterio_inverso_destino  boolean not null default false,
  aplica_origem_destino     boolean not null default true,
  usuario                   varchar(10),
  data_hora                 timestamp,
  primary key (cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf)
);

create table dbo.cidade_cliente_redespacho_excecao (
  cod_cidade_origem   integer not null references dbo.cidade (codigo),
  cod_cidade_destino  integer not null references dbo.cidade (codigo),
  cod_cnpj_cpf        varchar(14) not null,
  redespacho          varchar(1) not null check (redespacho in ('S', 'N')),
  usuario             varchar(10),
  data_hora           timestamp,
  primary key (cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf)
);

-- Index of the locality look-up of a note's route: the paying client's route exceptions for one
-- end (the primary key leads with the cities, which the look-up does not know in advance when a
-- criterion is inverse).
create index cidade_cliente_localizacao_excecao_cliente
    on dbo.cidade_cliente_localizacao_excecao (cod_cnpj_cpf, aplica_origem_destino);

-- The airport code that serves a city for a client, whatever the other end is; and the route
-- exceptions of it for a pair of cities (criteria and the end they apply to as for the
-- locality exceptions).
create table dbo.cidade_cliente_siglaaerea (
  cod_cidade      integer not null references dbo.cidade (codigo),
  cod_cnpj_cpf    varchar(14) not null,
  sig_siglaaerea  varchar(3) not null references dbo.siglaaerea (sigla),
  usuario         varchar(15),
  data_hora       timestamp,
  primary key (cod_cidade, cod_cnpj_cpf)
);

create table dbo.cidade_cliente_siglaaerea_excecao (
  cod_cidade_origem         integer not null references dbo.cidade (codigo),
  cod_cidade_destino        integer not null references dbo.cidade (codigo),
  cod_cnpj_cpf              varchar(14) not null,
  sig_siglaaerea            varchar(3) not null references dbo.siglaaerea (sigla),
  criterio_inverso_origem   boolean not null default false,
  criterio_inverso_destino  boolean not null default false,
  aplica_origem_destino     boolean not null default true,
  usuario                   varchar(10),
  data_hora                 timestamp,
  primary key (cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf)
);
create index cidade_cliente_siglaaerea_excecao_cliente
    on dbo.cidade_cliente_siglaaerea_excecao (cod_cnpj_cpf, aplica_origem_destino);
