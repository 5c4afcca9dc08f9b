-- Extensions and the schemas that stand for the catalogs of the system.
create extension if not exists pgcrypto;
create extension if not exists citext;
create extension if not exists unaccent;
create extension if not exists pg_trgm;

create schema if not exists dbo;         -- main catalog
create schema if not exists tarifario;   -- tariff catalog
create schema if not exists tempdb;      -- work tables shared between sessions, keyed by session
