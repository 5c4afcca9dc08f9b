-- The rules an import of deadline rules kept, one row per sheet line, by the web session of the
-- report request that lists them (the import's own tables are the session's and the report
-- service reads on a connection of its own).
create table tempdb.prazo_importacao_resultado (
  id_sessao   varchar(64) not null,
  importacao  varchar(40) not null,
  linha       integer not null,
  id_regra    integer,
  regra       jsonb,
  dh_inclusao timestamp not null default localtimestamp
);
create index prazo_importacao_resultado_sessao on tempdb.prazo_importacao_resultado (id_sessao, importacao);
