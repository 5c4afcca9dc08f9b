-- Extensions and the schemas that stand for the catalogs of the system.
create extension if not exists pgcrypto;
create extension if not exists citext;
create extension if not exists unaccent;
create extension if not exists pg_trgm;
-- Loopback writes that outlive the caller's transaction (failed password tries); its schema is
-- not open to the program's role (database/roles.sql).
create schema if not exists dblink;
create extension if not exists dblink schema dblink;

create schema if not exists dbo;         -- main catalog
create schema if not exists tarifario;   -- tariff catalog
create schema if not exists tempdb;      -- work tables shared between sessions, keyed by session
