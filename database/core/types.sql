-- Functions that table definitions use in their indexes: built in the types phase, before any
-- table.

-- The form in which lookups compare texts: upper case, without accents. The lookups' search
-- builder compares dbo.normaliza(column) with dbo.normaliza(typed text), and every column a
-- lookup filters on carries the indexes of dbo.indexa_pesquisa. Declared immutable so that it
-- can be indexed: the dictionary is named, so the result depends on the argument alone
-- (changing the unaccent rules file would call for a reindex). Its body calls the extension's
-- own C function through an immutable declaration (public.unaccent is only stable), so the
-- planner inlines it: an index on it costs no SQL function call per row written, and queries
-- and indexes, both inlined, still match.
create or replace function dbo.unaccent_imutavel(regdictionary, text)
returns text language c immutable strict parallel safe as '$libdir/unaccent', 'unaccent_dict';

create or replace function dbo.normaliza(texto text)
returns text language sql immutable strict parallel safe as $$
  select upper(dbo.unaccent_imutavel('public.unaccent'::regdictionary, texto))
$$;

-- Gives each named column of a table the two indexes of a lookup filter on dbo.normaliza(column):
-- a btree with text_pattern_ops (equality and prefix searches) and a trigram GIN (text anywhere
-- in the column). Index names: <table>_<column>_pesq and <table>_<column>_trgm.
-- Use it in the table's own file, after the table: select dbo.indexa_pesquisa('dbo.t', 'a', 'b');
create or replace function dbo.indexa_pesquisa(tabela regclass, variadic colunas text[])
returns void language plpgsql as $$
declare
  coluna text;
  nome text := (select c.relname from pg_class c where c.oid = tabela);
begin
  foreach coluna in array colunas loop
    execute format('create index %I on %s (dbo.normaliza(%I) text_pattern_ops)',
                   nome || '_' || coluna || '_pesq', tabela, coluna);
    execute format('create index %I on %s using gin (dbo.normaliza(%I) gin_trgm_ops)',
                   nome || '_' || coluna || '_trgm', tabela, coluna);
  end loop;
end;
$$;
