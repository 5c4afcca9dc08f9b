-- The customers' sheets of NFs, dispatch notes and invoice lines: each import's staging table is
-- an empty session copy of one of these layouts, and what the import found for each line waits
-- in tempdb.planilha_cliente_resultado for the result sheet the report service writes.
create table dbo.planilha_nf (
  nota_fiscal     varchar(50),
  cnpj_remetente  varchar(50)
);
create table dbo.planilha_nd (
  grupo  integer,
  nd     integer
);
create table dbo.planilha_nf_scopus (
  nota_fiscal      varchar(50),
  cidade_origem    varchar(50),
  cidade_destino   varchar(50),
  cnpj_pagador     varchar(50),
  data_notafiscal  varchar(20)
);
create table dbo.planilha_philips (
  nota_fiscal   varchar(50),
  cfop          varchar(50),
  tipo          varchar(50),
  centro_custo  varchar(50)
);
create table dbo.planilha_embratel (
  "n nf"        varchar(11),
  "uf rem"      varchar(2),
  valor         varchar(50),
  grp           varchar(11),
  nd            varchar(11),
  "nr doc inf"  varchar(50)
);

-- One result line of a sheet import of a web session, in sheet order (`linha`); `dados` the
-- result sheet's columns by name. A session's lines of one import are replaced by its next
-- import; lines older than a day go.
create table tempdb.planilha_cliente_resultado (
  id_sessao    varchar(64) not null,
  importacao   varchar(30) not null,
  linha        integer not null,
  dados        jsonb not null,
  dh_inclusao  timestamp not null default localtimestamp
);
create index planilha_cliente_resultado_sessao on tempdb.planilha_cliente_resultado (id_sessao, importacao);
