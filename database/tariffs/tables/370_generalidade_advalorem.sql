-- Ad valorem of a surcharge validity for particular routes, overriding the validity's own
-- `advalorem` percentage: by pair of airport codes, each side with a location ("C" capital,
-- "I" interior, "T" both, as cidade.localizacao), and by pair of cities. The rows belong to a
-- validity (dbo.generalidadeitem) and go with it.
--
-- The freight calculation reads them as: within the validity in force, the city pair of the
-- shipment's pick-up and delivery cities (dbo.getadvaloremcidade), and the airport pair of its
-- airports where a row naming the shipment's own location wins over a "T" row
-- (dbo.getadvaloremsiglaaerea); a pair without a row leaves the validity's percentage. The
-- unique keys below are the indexes of those look-ups. Percentages are percent (0.3 = 0,3 %).

create table dbo.generalidadeitem_siglaaerea (
  id_generalidadeitem_siglaaerea  serial primary key,
  sig_grupocliente                varchar(3) not null,
  seq_generalidade                integer not null,
  vigencia                        date not null,
  sig_origem                      varchar(3) not null references dbo.siglaaerea (sigla),
  sig_destino                     varchar(3) not null references dbo.siglaaerea (sigla),
  loc_origem                      varchar(1) not null default 'T',
  loc_destino                     varchar(1) not null default 'T',
  advalorem                       numeric(10,4) not null default 0,
  foreign key (sig_grupocliente, seq_generalidade, vigencia)
    references dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia)
    on delete cascade on update cascade,
  constraint generalidadeitem_siglaaerea_par
    unique (sig_grupocliente, seq_generalidade, vigencia, sig_origem, sig_destino, loc_origem, loc_destino),
  constraint generalidadeitem_siglaaerea_loc check (loc_origem in ('T', 'C', 'I') and loc_destino in ('T', 'C', 'I')),
  constraint generalidadeitem_siglaaerea_advalorem check (advalorem >= 0)
);

create table dbo.generalidadeitem_cidade (
  id_generalidadeitem_cidade  serial primary key,
  sig_grupocliente            varchar(3) not null,
  seq_generalidade            integer not null,
  vigencia                    date not null,
  cid_origem                  integer not null references dbo.cidade (codigo),
  cid_destino                 integer not null references dbo.cidade (codigo),
  advalorem                   numeric(10,4) not null default 0,
  foreign key (sig_grupocliente, seq_generalidade, vigencia)
    references dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia)
    on delete cascade on update cascade,
  constraint generalidadeitem_cidade_par
    unique (sig_grupocliente, seq_generalidade, vigencia, cid_origem, cid_destino),
  constraint generalidadeitem_cidade_advalorem check (advalorem >= 0)
);

comment on table dbo.generalidadeitem_siglaaerea is 'Ad-valorem por Sigla Aérea';
comment on table dbo.generalidadeitem_cidade is 'Ad-valorem por Cidade';
comment on column dbo.generalidadeitem_siglaaerea.sig_origem is 'Origem';
comment on column dbo.generalidadeitem_siglaaerea.sig_destino is 'Destino';
comment on column dbo.generalidadeitem_siglaaerea.advalorem is 'Ad-valorem';
comment on column dbo.generalidadeitem_cidade.cid_origem is 'Origem';
comment on column dbo.generalidadeitem_cidade.cid_destino is 'Destino';
comment on column dbo.generalidadeitem_cidade.advalorem is 'Advalorem';
comment on constraint generalidadeitem_siglaaerea_par on dbo.generalidadeitem_siglaaerea is
  'Este par de Siglas Aéreas e Localidades já está cadastrado nesta vigência.';
comment on constraint generalidadeitem_siglaaerea_loc on dbo.generalidadeitem_siglaaerea is
  'A Localidade deve ser T, C ou I.';
comment on constraint generalidadeitem_siglaaerea_advalorem on dbo.generalidadeitem_siglaaerea is
  'O Ad-valorem não pode ser negativo.';
comment on constraint generalidadeitem_cidade_par on dbo.generalidadeitem_cidade is
  'Este par de Cidades já está cadastrado nesta vigência.';
comment on constraint generalidadeitem_cidade_advalorem on dbo.generalidadeitem_cidade is
  'O Ad-valorem não pode ser negativo.';
