-- The columns of the tables and views of the main and tariff schemas with their comments, for
-- the screens that let the user pick columns by their captions: object and column names in
-- upper case, the type as the catalogue writes it, except that money columns (numeric(19,4))
-- read "money"; `ordem` is the column's place in its table.
create view dbo.view_objetos_colunas_comentarios as
select upper(c.relname)::varchar(128) as nomeobjeto,
       upper(a.attname)::varchar(128) as coluna,
       (case when a.atttypid = 'numeric'::regtype and a.atttypmod = ((19 << 16) | 4) + 4 then 'money'
             else pg_catalog.format_type(a.atttypid, a.atttypmod) end)::varchar(128) as tipo,
       pg_catalog.col_description(c.oid, a.attnum)::varchar(500) as comentario,
       a.attnum::integer as ordem
  from pg_catalog.pg_class c
  join pg_catalog.pg_namespace n on n.oid = c.relnamespace
  join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
 where n.nspname in ('dbo', 'tarifario') and c.relkind in ('r', 'v', 'p');
