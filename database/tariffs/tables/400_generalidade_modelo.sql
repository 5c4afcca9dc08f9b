-- Which surcharge set (dbo.generalidade) applies to a client's tariff ("Generalidade x
-- Localização"): per client, tariff (kind, client group, model) and capital ("C") or interior
-- ("I") origin and destination, the set, and optionally a second set for freight paid by the
-- recipient (FOB). dbo.stored_localiza_generalidade reads it with the exceptions of
-- 405_generalidade_modelo_excecao.sql.
create table dbo.tarifa_generalidade (
  cod_cnpj_cpf          varchar(14) not null references dbo.cliente (codigo_cnpj_cpf),
  tipo_tarifa           varchar(1) not null,
  sig_tarifa            varchar(3) not null references dbo.grupocliente (sigla),
  mod_tarifa            integer not null,
  loc_origem            varchar(1) not null,
  loc_destino           varchar(1) not null,
  sig_generalidade      varchar(3) not null,
  mod_generalidade      integer not null,
  sig_generalidade_fob  varchar(3),
  mod_generalidade_fob  integer,
  primary key (cod_cnpj_cpf, tipo_tarifa, sig_tarifa, mod_tarifa, loc_origem, loc_destino),
  constraint tarifa_generalidade_conjunto foreign key (sig_generalidade, mod_generalidade)
    references dbo.generalidade (sig_grupocliente, sequencia),
  constraint tarifa_generalidade_conjunto_fob foreign key (sig_generalidade_fob, mod_generalidade_fob)
    references dbo.generalidade (sig_grupocliente, sequencia),
  constraint tarifa_generalidade_tipo check (tipo_tarifa in ('A', 'R', 'C', 'E', 'G')),
  constraint tarifa_generalidade_locais check (loc_origem in ('C', 'I') and loc_destino in ('C', 'I')),
  constraint tarifa_generalidade_fob check ((sig_generalidade_fob is null) = (mod_generalidade_fob is null))
);
-- The sets in use are found when a set is deleted.
create index tarifa_generalidade_conjunto on dbo.tarifa_generalidade (sig_generalidade, mod_generalidade);
create index tarifa_generalidade_conjunto_fob on dbo.tarifa_generalidade (sig_generalidade_fob, mod_generalidade_fob)
  where sig_generalidade_fob is not null;
select dbo.indexa_pesquisa('dbo.tarifa_generalidade', 'loc_origem', 'loc_destino');

comment on table dbo.tarifa_generalidade is 'Generalidade x Localização';
comment on constraint tarifa_generalidade_conjunto on dbo.tarifa_generalidade is
  'Generalidade em uso em Generalidade x Localização (ou não cadastrada).';
comment on constraint tarifa_generalidade_conjunto_fob on dbo.tarifa_generalidade is
  'Generalidade FOB em uso em Generalidade x Localização (ou não cadastrada).';
comment on constraint tarifa_generalidade_tipo on dbo.tarifa_generalidade is
  'O tipo da tarifa deve ser A, R, C, E ou G.';
comment on constraint tarifa_generalidade_locais on dbo.tarifa_generalidade is
  'Local de origem e de destino devem ser C (Capital) ou I (Interior).';
