-- Commands that report workbooks run against the database: each one is registered before it
-- runs (dbo.stored_excelbd_log decides whether it may), and its end is recorded once the
-- workbook has its rows (dbo.stored_excelbd_log_time). Refused commands are kept too, so that
-- the log shows what was tried.
create table dbo.excelbd_log (
  id           bigint generated always as identity primary key,
  sqlcommand   text not null,
  usuario      varchar(15),
  aceito       boolean not null,
  dt_inicio    timestamp not null default clock_timestamp()::timestamp,
  dt_fim       timestamp,
  duracao      interval
);
create index excelbd_log_inicio on dbo.excelbd_log (dt_inicio);

-- The views report workbooks may read: their commands run under a role that may select from
-- these views alone (see roles.sql). Kept by the database's owner.
create table dbo.excelbd_visao (
  visao      text primary key,
  descricao  varchar(100)
);
