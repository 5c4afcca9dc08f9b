-- The management catalog whose report procedures the web report service runs.
create schema if not exists gdo;
