-- Helpers that every volume file may call; they run before the file's own helpers.

-- After notes were generated: each company group's note counter names its highest note, so that
-- the program numbers a new note after them.
create or replace function pg_temp.korv_acerta_numeracao_nd() returns void language sql as $$
  update dbo.nota_despacho_numero x
     set ultimo_numero = m.ultimo
    from (select cod_grupoempresa, max(numero_nd) as ultimo from dbo.nota_despacho group by cod_grupoempresa) m
   where m.cod_grupoempresa = x.cod_grupoempresa;
  insert into dbo.nota_despacho_numero (cod_grupoempresa, ultimo_numero)
  select cod_grupoempresa, max(numero_nd) from dbo.nota_despacho group by cod_grupoempresa
  on conflict do nothing;
$$;
