-- Exceptions to the surcharge set of a client tariff (dbo.tarifa_generalidade): for a tariff
-- (kind, client group, model) and a narrower case, another set applies. `via` is "000" (no via)
-- or a via of the air network. The order in which they win is in
-- dbo.stored_localiza_generalidade (405_generalidade_modelo_excecao.sql, functions).

-- "Generalidade x Cidade": a pair of cities with a via.
create table dbo.tarifa_generalidade_excessao (
  tipo_tarifa        varchar(1) not null,
  sig_tarifa         varchar(3) not null references dbo.grupocliente (sigla),
  mod_tarifa         integer not null,
  id_cidade_origem   integer not null references dbo.cidade (codigo),
  id_cidade_destino  integer not null references dbo.cidade (codigo),
  via                varchar(3) not null default '000',
  sig_generalidade   varchar(3) not null,
  mod_generalidade   integer not null,
  primary key (tipo_tarifa, sig_tarifa, mod_tarifa, id_cidade_origem, id_cidade_destino, via),
  constraint tarifa_generalidade_excessao_conjunto foreign key (sig_generalidade, mod_generalidade)
    references dbo.generalidade (sig_grupocliente, sequencia)
);
create index tarifa_generalidade_excessao_conjunto on dbo.tarifa_generalidade_excessao (sig_generalidade, mod_generalidade);
select dbo.indexa_pesquisa('dbo.tarifa_generalidade_excessao', 'sig_generalidade');

-- "Generalidade x Sigla Aérea": a pair of airport codes with a via, for one client.
create table dbo.tarifa_generalidade_excessao_siglaaerea (
  tipo_tarifa       varchar(1) not null,
  sig_tarifa        varchar(3) not null references dbo.grupocliente (sigla),
  mod_tarifa        integer not null,
  sig_origem        varchar(3) not null references dbo.siglaaerea (sigla),
  sig_destino       varchar(3) not null references dbo.siglaaerea (sigla),
  via               varchar(3) not null default '000',
  cd_cnpj_cpf       varchar(14) not null references dbo.cliente (codigo_cnpj_cpf),
  sig_generalidade  varchar(3) not null,
  mod_generalidade  integer not null,
  primary key (tipo_tarifa, sig_tarifa, mod_tarifa, sig_origem, sig_destino, via, cd_cnpj_cpf),
  constraint tarifa_generalidade_excessao_siglaaerea_conjunto foreign key (sig_generalidade, mod_generalidade)
    references dbo.generalidade (sig_grupocliente, sequencia)
);
create index tarifa_generalidade_excessao_siglaaerea_cliente
  on dbo.tarifa_generalidade_excessao_siglaaerea (cd_cnpj_cpf);
create index tarifa_generalidade_excessao_siglaaerea_conjunto
  on dbo.tarifa_generalidade_excessao_siglaaerea (sig_generalidade, mod_generalidade);
select dbo.indexa_pesquisa('dbo.tarifa_generalidade_excessao_siglaaerea', 'sig_generalidade', 'sig_origem', 'sig_destino');

-- "Generalidade x Cidade x Redespacho": the set of a client's redispatched shipments.
create table dbo.tarifa_generalidade_excessao_redespacho (
  tipo_tarifa       varchar(1) not null,
  sig_tarifa        varchar(3) not null references dbo.grupocliente (sigla),
  mod_tarifa        integer not null,
  cod_cnpj_cpf      varchar(14) not null references dbo.cliente (codigo_cnpj_cpf),
  sig_generalidade  varchar(3) not null,
  mod_generalidade  integer not null,
  primary key (tipo_tarifa, sig_tarifa, mod_tarifa, cod_cnpj_cpf),
  constraint tarifa_generalidade_excessao_redespacho_conjunto foreign key (sig_generalidade, mod_generalidade)
    references dbo.generalidade (sig_grupocliente, sequencia)
);
create index tarifa_generalidade_excessao_redespacho_cliente
  on dbo.tarifa_generalidade_excessao_redespacho (cod_cnpj_cpf);
create index tarifa_generalidade_excessao_redespacho_conjunto
  on dbo.tarifa_generalidade_excessao_redespacho (sig_generalidade, mod_generalidade);
select dbo.indexa_pesquisa('dbo.tarifa_generalidade_excessao_redespacho', 'cod_cnpj_cpf', 'sig_generalidade');

-- "Generalidade x Sigla Aérea x Localização": a pair of airport codes with a via, for deliveries
-- in the capital ("C") or the interior ("I") of the destination. The set is part of the key as
-- the screen reads it, but one pair, via and location have one set, so that a shipment gets one
-- answer.
create table dbo.tarifa_generalidade_excessao_siglaaerea_localizacao (
  tipo_tarifa       varchar(1) not null,
  sig_tarifa        varchar(3) not null references dbo.grupocliente (sigla),
  mod_tarifa        integer not null,
  sig_origem        varchar(3) not null references dbo.siglaaerea (sigla),
  sig_destino       varchar(3) not null references dbo.siglaaerea (sigla),
  via               varchar(3) not null default '000',
  sig_generalidade  varchar(3) not null,
  mod_generalidade  integer not null,
  localizacao       varchar(1) not null,
  primary key (tipo_tarifa, sig_tarifa, mod_tarifa, sig_origem, sig_destino, via, sig_generalidade, mod_generalidade),
  constraint tarifa_generalidade_excessao_sal_unica
    unique (tipo_tarifa, sig_tarifa, mod_tarifa, sig_origem, sig_destino, via, localizacao),
  constraint tarifa_generalidade_excessao_sal_localizacao check (localizacao in ('C', 'I')),
  constraint tarifa_generalidade_excessao_sal_conjunto foreign key (sig_generalidade, mod_generalidade)
    references dbo.generalidade (sig_grupocliente, sequencia)
);
create index tarifa_generalidade_excessao_sal_conjunto
  on dbo.tarifa_generalidade_excessao_siglaaerea_localizacao (sig_generalidade, mod_generalidade);
-- Its search is restricted to one tariff, which the primary key leads with (the lookup indexes'
-- names would not fit this table's long name).

comment on table dbo.tarifa_generalidade_excessao is 'Generalidade x Cidade';
comment on table dbo.tarifa_generalidade_excessao_siglaaerea is 'Generalidade x Sigla Aérea';
comment on table dbo.tarifa_generalidade_excessao_redespacho is 'Generalidade x Cidade x Redespacho';
comment on table dbo.tarifa_generalidade_excessao_siglaaerea_localizacao is 'Generalidade x Sigla Aérea x Localização';
comment on constraint tarifa_generalidade_excessao_conjunto on dbo.tarifa_generalidade_excessao is
  'Generalidade em uso em Generalidade x Cidade (ou não cadastrada).';
comment on constraint tarifa_generalidade_excessao_siglaaerea_conjunto on dbo.tarifa_generalidade_excessao_siglaaerea is
  'Generalidade em uso em Generalidade x Sigla Aérea (ou não cadastrada).';
comment on constraint tarifa_generalidade_excessao_redespacho_conjunto on dbo.tarifa_generalidade_excessao_redespacho is
  'Generalidade em uso em Generalidade x Cidade x Redespacho (ou não cadastrada).';
comment on constraint tarifa_generalidade_excessao_sal_conjunto on dbo.tarifa_generalidade_excessao_siglaaerea_localizacao is
  'Generalidade em uso em Generalidade x Sigla Aérea x Localização (ou não cadastrada).';
comment on constraint tarifa_generalidade_excessao_sal_unica on dbo.tarifa_generalidade_excessao_siglaaerea_localizacao is
  'Já existe uma generalidade para estas siglas, via e localização nesta tarifa.';
comment on constraint tarifa_generalidade_excessao_sal_localizacao on dbo.tarifa_generalidade_excessao_siglaaerea_localizacao is
  'A localização deve ser C (Capital) ou I (Interior).';
