-- Fiscal matching: the notes a search chose, one set per search, keyed by the suffix the search
-- hands to its screen (the screen's grid edits SELECAO and the pass writes IMPRESSO); and the
-- record of every note the pass converted into its air house document.
create sequence tempdb.total_parcial_sessao;
create table tempdb.total_parcial (
  sessao              varchar(20) not null,
  cod_grupoempresa    integer not null,
  numero_nd           integer not null,
  valor_tot_frete_nd  numeric(19,4),
  selecao             varchar(1),
  impresso            varchar(20),
  pagador_desc        varchar(60),
  criado              timestamp not null default localtimestamp(0),
  primary key (sessao, cod_grupoempresa, numero_nd)
);
create index total_parcial_criado on tempdb.total_parcial (criado);

create table dbo.nota_despacho_batimento (
  id                           serial primary key,
  cod_grupoempresa             integer not null,
  numero_nd                    integer not null,
  cod_house                    integer not null,
  serie_doc_fiscal             varchar(3),
  cod_grupoempresa_doc_fiscal  integer,
  usuario                      varchar(10),
  data_hora                    timestamp not null default localtimestamp(0)
);
create index nota_despacho_batimento_nd on dbo.nota_despacho_batimento (cod_grupoempresa, numero_nd);
