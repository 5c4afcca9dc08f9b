-- Number prefixes: numbering series of a company group, offered for the services listed in
-- dbo.prefixo_servico (or, with `criterio_inverso`, for every service but those). A prefixed ND
-- number is the prefix id followed by the number written with 8 digits, so ids run from 1 to 20.
create table dbo.prefixo (
  id_prefixo        integer primary key check (id_prefixo between 1 and 20),
  cd_prefixo        varchar(20) not null,
  ds_prefixo        varchar(50),
  cod_grupoempresa  integer not null,
  criterio_inverso  boolean not null default false,
  id_docto_diverso  integer references dbo.docto_diversos (id_docto)
);
create index prefixo_grupoempresa on dbo.prefixo (cod_grupoempresa);

create table dbo.prefixo_servico (
  id_prefixo  integer not null references dbo.prefixo (id_prefixo) on delete cascade,
  id_servico  integer not null,
  primary key (id_prefixo, id_servico)
);
create index prefixo_servico_servico on dbo.prefixo_servico (id_servico);
select dbo.indexa_pesquisa('dbo.nota_despacho', 'rem_nome');

-- What the note lookup (dbo.stored_pesquisa_complexa_nd) finds notes by, each alone among
-- millions of notes: the newest first, a number of any group, the transport documents, the
-- freight value and the form number.
create index nota_despacho_recentes on dbo.nota_despacho (data_emissao desc nulls last, numero_nd desc);
create index nota_despacho_numero_nd on dbo.nota_despacho (numero_nd);
create index nota_despacho_house on dbo.nota_despacho (ext_cod_house) where ext_cod_house is not null;
create index nota_despacho_valor_frete on dbo.nota_despacho (valor_tot_frete_nd);
create index nota_despacho_formulario on dbo.nota_despacho (nr_formulario) where nr_formulario is not null;
-- The lookup judges how many notes a typed piece of a name finds from the statistics of the name:
-- a finer sample than the default tells a common syllable from a rare one.
alter index dbo.nota_despacho_rem_nome_pesq alter column 1 set statistics 1000;
alter index dbo.nota_despacho_rem_nome_trgm alter column 1 set statistics 1000;
-- The senders' names of the newest notes, normalised, as they stood when last taken: the lookup
-- counts in them how often a typed piece of a name comes in recent notes, which the statistics'
-- sample of the whole table (a thousand names) tells only roughly. Taken again by the lookup once
-- as many notes as it holds came after it (dbo.conta_nome_recente_nd); a copy, so not logged.
create unlogged table dbo.amostra_remetente_nd (
  posicao       integer primary key,  -- 1 the newest note
  data_emissao  timestamp not null,
  nome          text not null
);
create index amostra_remetente_nd_nome on dbo.amostra_remetente_nd using gin (nome gin_trgm_ops);

-- The party lookups of earlier notes search senders and recipients by name and address.
select dbo.indexa_pesquisa('dbo.nota_despacho', 'rem_endereco');
select dbo.indexa_pesquisa('dbo.nota_despacho', 'dest_nome');
select dbo.indexa_pesquisa('dbo.nota_despacho', 'dest_endereco');
