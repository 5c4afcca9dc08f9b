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

-- Bulk loads: building the secondary indexes of a table once its rows are in, and checking its
-- foreign keys in one pass, is much faster than keeping a score of indexes (trigram ones among
-- them) up to date and locking the referenced row for every row added. korv_inicia_carga keeps
-- the definitions of the tables' foreign keys and of their indexes that back no key or unique
-- rule (with the statistics targets of their columns), and drops them; korv_termina_carga
-- builds the indexes again as they were and adds the foreign keys back, which checks them. Both
-- run in the filling part's transaction.
create or replace function pg_temp.korv_inicia_carga(tabelas regclass[]) returns void language plpgsql as $$
declare
  adiado record;
begin
  create temp table if not exists korv_carga_adiada (ordem integer, desfaz text, refaz text[]) on commit drop;
  for adiado in
    select 1 as ordem, format('drop index %s', i.indexrelid::regclass) as desfaz,
           pg_get_indexdef(i.indexrelid)
             || array(select format('alter index %s alter column %s set statistics %s', i.indexrelid::regclass,
                                    a.attnum, a.attstattarget)
                        from pg_attribute a where a.attrelid = i.indexrelid and a.attstattarget >= 0) as refaz
      from pg_index i
     where i.indrelid = any(tabelas) and not i.indisunique and not i.indisprimary
       and not exists (select 1 from pg_constraint k where k.conindid = i.indexrelid)
    union all
    select 2, format('alter table %s drop constraint %I', k.conrelid::regclass, k.conname),
           array[format('alter table %s add constraint %I %s', k.conrelid::regclass, k.conname,
                        pg_get_constraintdef(k.oid))]
      from pg_constraint k
     where k.conrelid = any(tabelas) and k.contype = 'f'
  loop
    insert into korv_carga_adiada values (adiado.ordem, adiado.desfaz, adiado.refaz);
    execute adiado.desfaz;
  end loop;
end $$;

create or replace function pg_temp.korv_termina_carga() returns void language plpgsql as $$
declare
  comando text;
begin
  set local maintenance_work_mem = '512MB';
  for comando in select unnest(a.refaz) from korv_carga_adiada a order by a.ordem loop
    execute comando;
  end loop;
  delete from korv_carga_adiada;
end $$;
