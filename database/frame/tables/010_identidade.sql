-- Who each backend session is. The program's role logs in with one shared database login, so the
-- user is bound to the backend by the functions that verify his password; the stamps and rights
-- checks of the stored procedures read the user from here. Only the owner writes these tables
-- (database/roles.sql reserves them).

-- The user bound to a backend, keyed by its process id and start time (a process id is reused
-- by a later backend; the start time tells them apart).
create table dbo.sessao_identidade (
  pid               integer not null,
  inicio            timestamptz not null,
  cod_grupoempresa  integer not null,
  usuario           varchar(10) not null,
  momento           timestamptz not null default clock_timestamp(),
  primary key (pid, inicio)
);

-- Credentials that bind another backend of the same program to the user who logged in (the
-- tariff connection, background work, a reconnect). Only their SHA-256 is kept; the program holds
-- the credential itself in memory.
create table dbo.sessao_credencial (
  hash              bytea primary key,
  cod_grupoempresa  integer not null,
  usuario           varchar(10) not null,
  emitida           timestamptz not null default clock_timestamp()
);
create index sessao_credencial_usuario on dbo.sessao_credencial (cod_grupoempresa, usuario);

-- An account found without a password by the login of a backend: only that backend may choose
-- its first password, once, and only shortly after.
create table dbo.sessao_senha_pendente (
  pid               integer not null,
  inicio            timestamptz not null,
  cod_grupoempresa  integer not null,
  usuario           varchar(10) not null,
  momento           timestamptz not null default clock_timestamp(),
  primary key (pid, inicio)
);
