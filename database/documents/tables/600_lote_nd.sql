-- The keys of one run of the dispatch-note batch screen. A run names its rows with a random
-- batch name; `aux` marks a second list of a run, which the batch screen does not store (its ND
-- selection takes the clerk's list in its query); `seq` keeps the order in which the keys came.
-- Rows older than a day are removed when a new run starts (dbo.novo_lote_nd).
create table tempdb.planfrete (
  lote              varchar(64) not null,
  aux               boolean not null default false,
  seq               bigint generated always as identity,
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  numdocfiscal      integer not null default 0,
  criado            timestamp not null default localtimestamp,
  primary key (lote, aux, seq)
);
create index planfrete_chave on tempdb.planfrete (lote, aux, cod_grupoempresa, numero_nd);
create index planfrete_criado on tempdb.planfrete (criado);

-- A CT-e job may ask for the cancellation of the ND's authorised CT-e, with its reason.
alter table dbo.cte_job
  add column tp_cancelar smallint not null default 0 check (tp_cancelar in (0, 1)),
  add column cm_motivo varchar(255);
