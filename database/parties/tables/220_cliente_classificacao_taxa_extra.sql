-- The extra fee a paying CNPJ of a client classification pays, by weight range: the ranges of one
-- payer are numbered in order (ID_SEQ) and do not overlap.
create table dbo.cliente_classificacao_cnpj_taxa_extra (
  id_cliente_classificacao_cnpj  integer not null references dbo.cliente_classificacao_cnpj on delete cascade,
  id_seq                         integer not null,
  peso_ini                       numeric(10, 3) not null,
  peso_fim                       numeric(10, 3) not null,
  vl_taxa_extra                  numeric(10, 2) not null,
  primary key (id_cliente_classificacao_cnpj, id_seq),
  check (peso_ini >= 0 and peso_fim >= peso_ini)
);
