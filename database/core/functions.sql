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

-- Event trigger: after CREATE FUNCTION / CREATE PROCEDURE, records the declared size of each
-- varchar(n) / char(n) argument of the new routine in dbo.procedure_param_size, read from the
-- statement's own text (the catalogue no longer knows it).
create or replace function dbo.record_param_sizes()
returns event_trigger language plpgsql as $$
declare
  command record;
  statement text := current_query();
  header text;
  arg text;
  parts text[];
  arg_name text;
  size_text text;
  routine text;
begin
  for command in select * from pg_event_trigger_ddl_commands()
                  where object_type in ('function', 'procedure') loop
    select lower(n.nspname || '.' || p.proname) into routine
      from pg_proc p join pg_namespace n on n.oid = p.pronamespace
     where p.oid = command.objid;
    delete from dbo.procedure_param_size where proc_name = routine;
    header := substring(statement from '(?i)create\s+(?:or\s+replace\s+)?(?:function|procedure)\s+[^(]*\(');
    if header is null then
      continue;
    end if;
    foreach arg in array dbo.split_top_level_args(statement, position(lower(header) in lower(statement)) + length(header) - 2) loop
      -- [mode] name type [default ...]
      parts := regexp_match(arg, '(?i)^\s*(?:(?:in|out|inout|variadic)\s+)?("?[A-Za-z_@][A-Za-z0-9_@$]*"?)\s+(?:character\s+varying|varchar|character|char|bpchar)\s*\(\s*(\d+)\s*\)');
      if parts is null then
        continue;
      end if;
      arg_name := lower(replace(replace(parts[1], '"', ''), '@', ''));
      size_text := parts[2];
      insert into dbo.procedure_param_size (proc_name, param_name, size)
      values (routine, arg_name, size_text::integer)
      on conflict (proc_name, param_name) do update set size = excluded.size;
    end loop;
  end loop;
end;
$$;

create event trigger record_param_sizes on ddl_command_end
  when tag in ('CREATE FUNCTION', 'CREATE PROCEDURE')
  execute function dbo.record_param_sizes();
