-- The general reports: the catalog rows gain what the general report screen reads (description,
-- parameter row, command text, header, chart and upload flags); template and cells stay in
-- `template`, `cell_cb` and `cell_cs`, which the report service already reads. `sql_comando` is
-- the command text a request names; the service runs the catalogued function of the row, never
-- the text it receives.
alter table dbo.config_relatorio
  alter column ds_relatorio type varchar(255),
  alter column comando drop not null,
  add column cm_relatorio      bytea,
  add column sql_parametros    varchar(3000),
  add column sql_comando       varchar(1000),
  add column cb_relatorio      varchar(255),
  add column tp_grafico        boolean not null default false,
  add column param_upload      varchar(15),
  add column cmd_macro         varchar(255),
  add column tp_readonly       boolean not null default false,
  add column id_relatoriocompl integer,
  add column cell_comentarios  varchar(5);
create unique index config_relatorio_sql_comando on dbo.config_relatorio (upper(btrim(sql_comando)))
  where sql_comando is not null;

-- The lines of a text file uploaded for a general report, keyed by the name the request hands to
-- the report service ("relgeralaux" and a time stamp). Rows older than a day are removed when
-- the next upload starts.
create table tempdb.relgeral_upload (
  tabela      varchar(40) not null,
  seq         integer not null,
  col001      text,
  dt_inclusao timestamp not null default localtimestamp,
  primary key (tabela, seq)
);
create index relgeral_upload_inclusao on tempdb.relgeral_upload (dt_inclusao);
