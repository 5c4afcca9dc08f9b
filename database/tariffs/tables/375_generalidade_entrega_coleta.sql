-- Pick-up and delivery fees of a surcharge validity for particular airport pairs. The fees live
-- in reusable models (a pick-up and a delivery block: fee, weight limit, excess per kilogram,
-- exempt weight, read as the validity's own *_col and *_ent columns); each airport pair of a
-- validity points to one model. Pairs go with their validity; a model that a pair still names
-- cannot be deleted.
--
-- The freight calculation reads them as: within the validity in force, the model of the pair of
-- the shipment's airports (dbo.getentregacoletasiglaaerea), in place of the validity's own
-- pick-up and delivery fees; the unique key of the pairs is the index of that look-up.

create table dbo.generalidade_entrega_coleta_modelo (
  id_generalidade_entrega_coleta  serial primary key,
  taxa_col                        numeric(10,4) default 0,
  limite_col                      smallint default 0,
  exced_col                       numeric(10,4) default 0,
  isento_col                      smallint default 0,
  taxa_ent                        numeric(10,4) default 0,
  limite_ent                      smallint default 0,
  exced_ent                       numeric(10,4) default 0,
  isento_ent                      smallint default 0,
  constraint generalidade_entrega_coleta_modelo_positivo
    check (coalesce(taxa_col, 0) >= 0 and coalesce(limite_col, 0) >= 0 and coalesce(exced_col, 0) >= 0
           and coalesce(isento_col, 0) >= 0 and coalesce(taxa_ent, 0) >= 0 and coalesce(limite_ent, 0) >= 0
           and coalesce(exced_ent, 0) >= 0 and coalesce(isento_ent, 0) >= 0)
);

create table dbo.generalidade_entrega_coleta_siglaaerea (
  id_generalidade_entrega_coleta_siglaaerea  serial primary key,
  sig_grupocliente                           varchar(3) not null,
  seq_generalidade                           integer not null,
  vigencia                                   date not null,
  sig_origem                                 varchar(3) not null references dbo.siglaaerea (sigla),
  sig_destino                                varchar(3) not null references dbo.siglaaerea (sigla),
  id_generalidade_entrega_coleta             integer not null
    references dbo.generalidade_entrega_coleta_modelo (id_generalidade_entrega_coleta),
  foreign key (sig_grupocliente, seq_generalidade, vigencia)
    references dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia)
    on delete cascade on update cascade,
  constraint generalidade_entrega_coleta_siglaaerea_par
    unique (sig_grupocliente, seq_generalidade, vigencia, sig_origem, sig_destino)
);
-- A model's pairs, for the check before a model is deleted.
create index generalidade_entrega_coleta_siglaaerea_modelo
  on dbo.generalidade_entrega_coleta_siglaaerea (id_generalidade_entrega_coleta);

comment on table dbo.generalidade_entrega_coleta_modelo is 'Generalidade x Tx.Entrega x Tx.Coleta';
comment on table dbo.generalidade_entrega_coleta_siglaaerea is
  'Generalidade x Taxa de Coleta x Taxa de Entrega x Sigla Aérea';
comment on column dbo.generalidade_entrega_coleta_siglaaerea.sig_origem is 'Origem';
comment on column dbo.generalidade_entrega_coleta_siglaaerea.sig_destino is 'Destino';
comment on column dbo.generalidade_entrega_coleta_siglaaerea.id_generalidade_entrega_coleta is 'Código Ent./Col.';
comment on constraint generalidade_entrega_coleta_modelo_positivo on dbo.generalidade_entrega_coleta_modelo is
  'Taxas, limites, excedentes e pesos isentos não podem ser negativos.';
comment on constraint generalidade_entrega_coleta_siglaaerea_par on dbo.generalidade_entrega_coleta_siglaaerea is
  'Este par de Siglas Aéreas já está cadastrado nesta vigência.';
