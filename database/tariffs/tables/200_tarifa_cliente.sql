-- The client tariffs of the four modes below their models (dbo.taraereamod and its siblings):
-- the origin airport codes of a model, the destinations of an origin, the dated validities of a
-- route (origin and destination) with the values of the whole route, and the weight bands of a
-- validity with their prices. Every level carries the keys of the levels above it and goes with
-- them when they are deleted.
--
-- The freight calculation reads them as: the validity in force on a date is the latest
-- `vigencia` on or before it that is not deactivated (dbo.getvigencia); the band of a weight is
-- the one of that validity with peso_de <= weight <= peso_ate (the lowest when two bands meet at
-- a limit); above the last band, `exced_kilo` of the validity prices each kilo more; the
-- validity's `taxa_min_faixa` and the band's `taxa_minima` are minimum charges. Bands of one
-- validity never overlap (the record procedures refuse it): on the road per vehicle class.

create table tarifario.taraereaorigem (
  sig_grupocliente  varchar(3) not null,
  seq_modelo        integer not null,
  sig_origem        varchar(3) not null references dbo.siglaaerea (sigla),
  primary key (sig_grupocliente, seq_modelo, sig_origem),
  foreign key (sig_grupocliente, seq_modelo) references dbo.taraereamod (sig_grupocliente, sequencia)
    on delete cascade
);

create table tarifario.taraereadestino (
  sig_grupocliente  varchar(3) not null,
  seq_modelo        integer not null,
  sig_origem        varchar(3) not null,
  sig_destino       varchar(3) not null references dbo.siglaaerea (sigla),
  primary key (sig_grupocliente, seq_modelo, sig_origem, sig_destino),
  foreign key (sig_grupocliente, seq_modelo, sig_origem)
    references tarifario.taraereaorigem (sig_grupocliente, seq_modelo, sig_origem) on delete cascade
);

-- `desativar`: the validity is not applied (the calculation takes the one before it).
create table tarifario.taraereavigencia (
  sig_grupocliente  varchar(3) not null,
  seq_modelo        integer not null,
  sig_origem        varchar(3) not null,
  sig_destino       varchar(3) not null,
  vigencia          date not null,
  exced_kilo        numeric(19,4) not null default 0,
  taxa_min_faixa    numeric(19,4) not null default 0,
  desc_faixa        numeric(19,4) not null default 0,
  desc_advalorem    numeric(19,4) not null default 0,
  desc_total        numeric(19,4) not null default 0,
  desativar         boolean not null default false,
  perc_acrescimo    numeric(19,4),
  padrao_cubagem    varchar(3),
  primary key (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia),
  foreign key (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
    references tarifario.taraereadestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
    on delete cascade
);
-- "Excluir Tudo" and the deactivation of a date reach one date in every route of a model.
create index taraereavigencia_data on tarifario.taraereavigencia (sig_grupocliente, seq_modelo, vigencia);

-- `valor_fixo`: "S" the band's value is the freight, "N" it is a price per kilo, "E" the
-- validity's exceeding kilo applies.
create table tarifario.taraereapeso (
  sig_grupocliente  varchar(3) not null,
  seq_modelo        integer not null,
  sig_origem        varchar(3) not null,
  sig_destino       varchar(3) not null,
  vigencia          date not null,
  sequencia         integer not null,
  peso_de           numeric(19,4) not null,
  peso_ate          numeric(19,4) not null,
  valor             numeric(19,4) not null default 0,
  desconto          numeric(19,4) not null default 0,
  valor_fixo        varchar(3) not null default 'N',
  tarifa_adicional  numeric(19,4) not null default 0,
  taxa_minima       numeric(19,4) not null default 0,
  primary key (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia),
  foreign key (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
    references tarifario.taraereavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
    on delete cascade,
  constraint faixa_peso_ordem check (peso_de >= 0 and peso_de <= peso_ate),
  constraint faixa_valor_fixo check (valor_fixo in ('S', 'N', 'E'))
);
-- The band of a weight in one validity.
create index taraereapeso_faixa on tarifario.taraereapeso
  (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, peso_de) include (peso_ate);

-- The routes of the road, express and fractional tariffs are kept as the air ones; so are the
-- validities of the road and express tariffs (the fractional validity, below, adds the
-- localization).
do $$
declare
  prefixo text;
begin
  foreach prefixo in array array['tarrod', 'tarexpressa', 'tarcorreio'] loop
    execute format('create table tarifario.%1$I (like tarifario.taraereaorigem including all);
                    alter table tarifario.%1$I
                      add foreign key (sig_origem) references dbo.siglaaerea (sigla),
                      add foreign key (sig_grupocliente, seq_modelo) references dbo.%2$I (sig_grupocliente, sequencia)
                        on delete cascade;
                    create table tarifario.%3$I (like tarifario.taraereadestino including all);
                    alter table tarifario.%3$I
                      add foreign key (sig_destino) references dbo.siglaaerea (sigla),
                      add foreign key (sig_grupocliente, seq_modelo, sig_origem)
                        references tarifario.%1$I (sig_grupocliente, seq_modelo, sig_origem) on delete cascade;',
                   prefixo || 'origem', prefixo || 'mod', prefixo || 'destino');
    continue when prefixo = 'tarcorreio';
    execute format('create table tarifario.%1$I (like tarifario.taraereavigencia including all);
                    alter table tarifario.%1$I
                      add foreign key (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
                        references tarifario.%2$I (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
                        on delete cascade;',
                   prefixo || 'vigencia', prefixo || 'destino');
  end loop;
end;
$$;

-- Road: the model says whether it is priced by vehicle class; a band may name the class it
-- applies to, and its `valor_fixo` is "S", "N" or "E" as on the air tariff.
create table tarifario.tarrodpeso (like tarifario.taraereapeso including defaults including constraints,
  sig_veiculo_classificacao  varchar(5)
);
alter table tarifario.tarrodpeso
  add primary key (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia),
  add foreign key (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
    references tarifario.tarrodvigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
    on delete cascade;
create index tarrodpeso_faixa on tarifario.tarrodpeso
  (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sig_veiculo_classificacao, peso_de)
  include (peso_ate);

-- Express: `valor_fixo` is "S" or "N" (no exceeding-kilo band).
create table tarifario.tarexpressapeso (like tarifario.taraereapeso including all);
alter table tarifario.tarexpressapeso
  drop constraint faixa_valor_fixo,
  add constraint faixa_valor_fixo check (valor_fixo in ('S', 'N')),
  add foreign key (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
    references tarifario.tarexpressavigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia)
    on delete cascade;

-- Fractional: each validity belongs to the localization of the delivery ("C" capital,
-- "I" interior), so one date may exist twice on a route; its bands belong to that localization.
-- `calc_sedex` marks a route priced by the postal service's quote; `desativar_trecho` keeps the
-- route-only mark of the last deactivation saved.
create table tarifario.tarcorreiovigencia (
  sig_grupocliente       varchar(3) not null,
  seq_modelo             integer not null,
  sig_origem             varchar(3) not null,
  sig_destino            varchar(3) not null,
  vigencia               date not null,
  localizacao            varchar(1) not null default 'C' check (localizacao in ('C', 'I')),
  exced_kilo             numeric(19,4) not null default 0,
  taxa_min_faixa         numeric(19,4) not null default 0,
  desc_faixa             numeric(19,4) not null default 0,
  advalorem              numeric(19,4) not null default 0,
  desc_total             numeric(19,4) not null default 0,
  vl_sedex               numeric(19,4) not null default 0,
  desativar              boolean not null default false,
  calc_sedex             boolean not null default false,
  perc_acrescimo         numeric(19,4),
  aplica_origem_destino  boolean not null default false,
  padrao_cubagem         varchar(3),
  desativar_trecho       boolean not null default false,
  primary key (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao),
  foreign key (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
    references tarifario.tarcorreiodestino (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
    on delete cascade
);
create index tarcorreiovigencia_data on tarifario.tarcorreiovigencia (sig_grupocliente, seq_modelo, vigencia);
-- The validity in force of a route and localization.
create index tarcorreiovigencia_local on tarifario.tarcorreiovigencia
  (sig_grupocliente, seq_modelo, sig_origem, sig_destino, localizacao, vigencia);

-- `valor_fixo`: "S", "N" or "X" (the validity's exceeding kilo applies).
create table tarifario.tarcorreiopeso (
  sig_grupocliente  varchar(3) not null,
  seq_modelo        integer not null,
  sig_origem        varchar(3) not null,
  sig_destino       varchar(3) not null,
  vigencia          date not null,
  localizacao       varchar(1) not null default 'C',
  sequencia         integer not null,
  peso_de           numeric(19,4) not null,
  peso_ate          numeric(19,4) not null,
  valor             numeric(19,4) not null default 0,
  desconto          numeric(19,4) not null default 0,
  valor_fixo        varchar(3) not null default 'N',
  tarifa_adicional  numeric(19,4) not null default 0,
  taxa_minima       numeric(19,4) not null default 0,
  primary key (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao, sequencia),
  foreign key (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao)
    references tarifario.tarcorreiovigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,
                                             localizacao)
    on delete cascade,
  constraint faixa_peso_ordem check (peso_de >= 0 and peso_de <= peso_ate),
  constraint faixa_valor_fixo check (valor_fixo in ('S', 'N', 'X'))
);
create index tarcorreiopeso_faixa on tarifario.tarcorreiopeso
  (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao, peso_de) include (peso_ate);

-- The states (UF) where a model that takes the real weight as taxed weight does not do so.
create table tarifario.taraereamodpesorealexcecao (
  sig_grupocliente  varchar(3) not null,
  mod_tarifa        integer not null,
  uf                varchar(2) not null references dbo.estado (sigla),
  primary key (sig_grupocliente, mod_tarifa, uf),
  foreign key (sig_grupocliente, mod_tarifa) references dbo.taraereamod (sig_grupocliente, sequencia)
    on delete cascade
);
do $$
declare
  prefixo text;
begin
  foreach prefixo in array array['tarrod', 'tarexpressa', 'tarcorreio'] loop
    execute format('create table tarifario.%1$I (like tarifario.taraereamodpesorealexcecao including all);
                    alter table tarifario.%1$I
                      add foreign key (uf) references dbo.estado (sigla),
                      add foreign key (sig_grupocliente, mod_tarifa) references dbo.%2$I (sig_grupocliente, sequencia)
                        on delete cascade;',
                   prefixo || 'modpesorealexcecao', prefixo || 'mod');
  end loop;
end;
$$;

-- Kinds of validity a tariff can be told apart by.
create table tarifario.tarifa_vigencia_tipo (
  id_tarifavigenciatipo  integer generated by default as identity primary key,
  ds_tarifavigenciatipo  varchar(255) not null check (btrim(ds_tarifavigenciatipo) <> '')
);

-- The model lookups of the fractional and express tariffs search by description.
select dbo.indexa_pesquisa('dbo.tarcorreiomod', 'descricao_modelo');
select dbo.indexa_pesquisa('dbo.tarexpressamod', 'descricao_modelo');
