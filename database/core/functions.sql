-- Splits the text between the outermost parentheses that follow position `start` of `src` into
-- its top-level comma-separated items (parentheses and quotes nest).
create or replace function dbo.split_top_level_args(src text, start integer)
returns text[] language plpgsql immutable as $$
declare
  depth integer := 0;
  items text[] := '{}'::text[];
  item text := '';
  ch text;
  i integer := start;
  in_quote boolean := false;
begin
  -- Find the opening parenthesis of the argument list.
  while i <= length(src) and substr(src, i, 1) <> '(' loop
    i := i + 1;
  end loop;
  i := i + 1;
  while i <= length(src) loop
    ch := substr(src, i, 1);
    if in_quote then
      in_quote := ch <> '''';
      item := item || ch;
    elsif ch = '''' then
      in_quote := true;
      item := item || ch;
    elsif ch = '(' then
      depth := depth + 1;
      item := item || ch;
    elsif ch = ')' and depth = 0 then
      if btrim(item) <> '' then
        items := array_append(items, btrim(item));
      end if;
      return items;
    elsif ch = ')' then
      depth := depth - 1;
      item := item || ch;
    elsif ch = ',' and depth = 0 then
      items := array_append(items, btrim(item));
      item := '';
    else
      item := item || ch;
    end if;
    i := i + 1;
  end loop;
  return items;
end;
$$;

-- The argument names of a routine's argument list (lower case, without quotes or @), in order;
-- an argument written without a name gives an empty text.
create or replace function dbo.routine_arg_names(args text[])
returns text[] language plpgsql immutable as $$
declare
  arg text;
  parts text[];
  names text[] := '{}'::text[];
begin
  foreach arg in array args loop
    parts := regexp_match(arg, '^\s*(?:(?:in|out|inout|variadic)\s+)?("[^"]+"|[A-Za-z_@][A-Za-z0-9_@$]*)\s+\S', 'i');
    names := array_append(names, coalesce(lower(replace(replace(parts[1], '"', ''), '@', '')), ''));
  end loop;
  return names;
end;
$$;

-- Event trigger: after CREATE FUNCTION / CREATE PROCEDURE, records the declared size of each
-- varchar(n) / char(n) argument of the new routine in dbo.procedure_param_size, read from the
-- statement's own text (the catalogue no longer knows it). One statement text may create
-- several routines (a script sent in one round trip): each routine takes the argument list of
-- the CREATE that names it, with the same argument names (overloads of one name differ there).
create or replace function dbo.record_param_sizes()
returns event_trigger language plpgsql as $$
declare
  header constant text :=
    'create\s+(?:or\s+replace\s+)?(?:function|procedure)\s+((?:"[^"]+"|[A-Za-z_][A-Za-z0-9_$]*)(?:\s*\.\s*(?:"[^"]+"|[A-Za-z_][A-Za-z0-9_$]*))?)\s*\(';
  command record;
  statement text := current_query();
  routine record;
  written text;
  written_schema text;
  written_name text;
  open_at integer;
  args text[];
  chosen text[];
  fallback text[];
  arg text;
  parts text[];
  k integer;
begin
  for command in select * from pg_event_trigger_ddl_commands()
                  where object_type in ('function', 'procedure') loop
    -- The written argument list holds the IN, OUT and INOUT arguments, not the columns of
    -- RETURNS TABLE (mode 't').
    select lower(n.nspname) as schema_name, lower(p.proname) as name,
           case when p.proargmodes is null then p.pronargs
                else (select count(*)::integer from unnest(p.proargmodes) as m (mode) where m.mode <> 't')
           end as arg_count,
           coalesce((select array_agg(lower(a.x) order by a.o) from unnest(p.proargnames) with ordinality as a (x, o)
                      where coalesce(p.proargmodes[a.o], 'i') <> 't'),
                    '{}'::text[]) as arg_names
      into routine
      from pg_proc p join pg_namespace n on n.oid = p.pronamespace
     where p.oid = command.objid;
    delete from dbo.procedure_param_size where proc_name = routine.schema_name || '.' || routine.name;

    chosen := null;
    fallback := null;
    k := 1;
    loop
      open_at := regexp_instr(statement, header, 1, k, 1, 'i') - 1;
      exit when open_at < 1;
      written := regexp_replace(regexp_substr(statement, header, 1, k, 'i', 1), '\s', '', 'g');
      written_name := lower(replace(split_part(written, '.', array_length(string_to_array(written, '.'), 1)), '"', ''));
      written_schema := case when position('.' in written) > 0
                             then lower(replace(split_part(written, '.', 1), '"', '')) end;
      if written_name = routine.name and coalesce(written_schema, routine.schema_name) = routine.schema_name then
        args := dbo.split_top_level_args(statement, open_at);
        if cardinality(args) = routine.arg_count then
          fallback := coalesce(fallback, args);
          if cardinality(routine.arg_names) = 0 or dbo.routine_arg_names(args) = routine.arg_names then
            chosen := args;
            exit;
          end if;
        end if;
      end if;
      k := k + 1;
    end loop;
    chosen := coalesce(chosen, fallback);
    continue when chosen is null;

    foreach arg in array chosen loop
      -- [mode] name type [default ...]
      parts := regexp_match(arg, '(?i)^\s*(?:(?:in|out|inout|variadic)\s+)?("?[A-Za-z_@][A-Za-z0-9_@$]*"?)\s+(?:character\s+varying|varchar|character|char|bpchar)\s*\(\s*(\d+)\s*\)');
      continue when parts is null;
      insert into dbo.procedure_param_size (proc_name, param_name, size)
      values (routine.schema_name || '.' || routine.name, lower(replace(replace(parts[1], '"', ''), '@', '')),
              parts[2]::integer)
      on conflict (proc_name, param_name) do update set size = excluded.size;
    end loop;
  end loop;
end;
$$;

create event trigger record_param_sizes on ddl_command_end
  when tag in ('CREATE FUNCTION', 'CREATE PROCEDURE')
  execute function dbo.record_param_sizes();
