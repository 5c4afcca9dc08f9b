-- The paid-documents import: the rows of a loaded sheet, keyed by the screen's stamp (one set per
-- showing of the screen), and the invoices the import generated with the documents they took.
create table tempdb.importfaturaintelig (
  tabela      varchar(50) not null,
  linha       integer not null,
  datavenc    varchar(50),
  referencia  varchar(50),
  montante    varchar(50),
  valido      integer,
  grupo_nd    integer,
  nd          integer,
  grupo_fat   integer,
  fatura      integer,
  cnpj_cpf    varchar(14),
  tipo_doc    integer,
  status_fat  varchar(15),
  criado      timestamp not null default localtimestamp(0),
  primary key (tabela, linha)
);
create index importfaturaintelig_criado on tempdb.importfaturaintelig (criado);

create table dbo.fatura_importada_intelig (
  id                integer generated always as identity primary key,
  tabela            varchar(50) not null,
  cod_grupoempresa  integer not null,
  numero_fat        integer not null,
  docto             varchar(50),
  grupo_nd          integer,
  nd                integer,
  data_vencimento   timestamp,
  usuario           varchar(10),
  data_hora         timestamp not null default localtimestamp(0)
);
create index fatura_importada_intelig_tabela on dbo.fatura_importada_intelig (tabela, data_hora);
