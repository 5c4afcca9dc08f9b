-- One row per problem that plpgsql_check finds in a PL/pgSQL function of our schemas:
-- function | level | message | detail. Trigger functions are checked against a table that uses them,
-- with the transition tables of the trigger that names the most of them.
create extension if not exists plpgsql_check;
select p.oid::regprocedure::text, c.level, c.message, coalesce(c.detail, '')
  from pg_proc p
  join pg_namespace n on n.oid = p.pronamespace
  join pg_language l on l.oid = p.prolang and l.lanname = 'plpgsql'
  left join lateral (select t.tgrelid, t.tgoldtable, t.tgnewtable from pg_trigger t where t.tgfoid = p.oid
                      order by (t.tgoldtable is not null)::int + (t.tgnewtable is not null)::int desc limit 1) trg on true
  cross join lateral plpgsql_check_function_tb(p.oid, coalesce(trg.tgrelid, 0), fatal_errors => false,
                                               oldtable => trg.tgoldtable, newtable => trg.tgnewtable) c
 where n.nspname in ('dbo', 'tarifario', 'tempdb', 'comissao_agentes', 'fiscalcont')
   and (p.prorettype <> 'trigger'::regtype or trg.tgrelid is not null)
   and c.level in ('error', 'warning')
 order by 1;
