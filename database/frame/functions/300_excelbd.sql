-- The log of the commands that report workbooks run (table dbo.excelbd_log). Both functions
-- run with the owner's rights: the program's role reads the log but does not write it.

-- Functions a workbook command may call: aggregates, text, number and date functions that read
-- nothing but their arguments. Type names written with a size ("numeric(19,4)") and the SQL
-- words that take a parenthesis count as well.
create function dbo.excelbd_funcao_permitida(nome text) returns boolean
language sql immutable strict as $$
  select nome = any (array[
    'count', 'sum', 'avg', 'min', 'max', 'string_agg', 'array_agg', 'bool_and', 'bool_or',
    'coalesce', 'nullif', 'greatest', 'least', 'upper', 'lower', 'initcap', 'trim', 'btrim', 'ltrim',
    'rtrim', 'substr', 'substring', 'length', 'char_length', 'left', 'right', 'replace', 'concat',
    'concat_ws', 'lpad', 'rpad', 'position', 'split_part', 'round', 'trunc', 'abs', 'ceil', 'floor',
    'to_char', 'to_date', 'to_number', 'date_trunc', 'date_part', 'extract', 'age', 'cast',
    'numeric', 'decimal', 'varchar', 'char', 'character', 'timestamp', 'time', 'interval',
    'in', 'exists', 'any', 'some', 'all', 'over', 'filter', 'values', 'as', 'and', 'or', 'not', 'on',
    'using', 'from', 'join', 'where', 'by', 'when', 'then', 'else', 'between', 'like', 'ilike', 'is',
    'distinct', 'case', 'select', 'partition', 'within', 'group', 'having', 'union', 'except',
    'intersect', 'limit', 'offset', 'row'])
$$;

-- Whether a workbook command is a plain SELECT: one statement (at most a closing semicolon)
-- starting with SELECT, without comments, quoted identifiers, dollar quotes or backslashes (so
-- that the text literals can be told apart), whose every call is of a function
-- dbo.excelbd_funcao_permitida accepts, never schema-qualified. Which relations it reads is
-- decided when it runs, by the rights of the role it runs under.
create function dbo.excelbd_comando_permitido(comando text) returns boolean
language plpgsql immutable as $$
declare
  corpo text := regexp_replace(btrim(coalesce(comando, ''), E' \t\r\n'), ';\s*$', '');
  chamada text[];
begin
  if corpo !~* '^select\M' or corpo ~ '[;"$\\]' or corpo ~ '--' or corpo ~ '/\*' then
    return false;
  end if;
  corpo := regexp_replace(corpo, '''([^'']|'''')*''', '''''', 'g');
  -- A relation's alias with its column names ("as v(a, b)", ") v(a, b)") is not a call.
  corpo := regexp_replace(corpo, '(\)|\mas)\s+[A-Za-z_][A-Za-z0-9_]*\s*\(', '\1 (', 'g');
  if position('''' in replace(corpo, '''''', '')) > 0 then
    return false;
  end if;
  for chamada in select regexp_matches(lower(corpo), '([a-z_][a-z0-9_.]*)\s*\(', 'g') loop
    if position('.' in chamada[1]) > 0 or not dbo.excelbd_funcao_permitida(chamada[1]) then
      return false;
    end if;
  end loop;
  return true;
end;
$$;

-- Registers a command a report workbook is about to run and answers whether it may run
-- (aceitar: dbo.excelbd_comando_permitido) and the log row's id (ret_seq). Refused commands are
-- logged too. The user is the one logged in this session (the argument is kept for the
-- program's call and not trusted).
create function dbo.stored_excelbd_log(sqlcommand text, usuario varchar(15),
                                        out aceitar boolean, out ret_seq bigint)
language plpgsql security definer set search_path = pg_catalog, public as $$
declare
  texto constant text := btrim(coalesce(stored_excelbd_log.sqlcommand, ''), E' \t\r\n');
begin
  perform dbo.exige_usuario();
  aceitar := dbo.excelbd_comando_permitido(texto);
  insert into dbo.excelbd_log (sqlcommand, usuario, aceito, dt_inicio)
  values (texto, left(dbo.getusuariosessao(), 15), aceitar, clock_timestamp()::timestamp)
  returning id into ret_seq;
end;
$$;

-- Records the end of an accepted command: the server's clock and how long it took since it was
-- registered. Only the first call counts; refused or unknown ids change nothing.
create function dbo.stored_excelbd_log_time(ret_seq bigint)
returns void
language plpgsql security definer set search_path = pg_catalog, public as $$
begin
  perform dbo.exige_usuario();
  update dbo.excelbd_log l
     set dt_fim = clock_timestamp()::timestamp, duracao = clock_timestamp()::timestamp - l.dt_inicio
   where l.id = stored_excelbd_log_time.ret_seq and l.aceito and l.dt_fim is null;
end;
$$;
