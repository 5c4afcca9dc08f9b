-- The log of the commands that report workbooks run (table dbo.excelbd_log).

-- Registers a command a report workbook is about to run and answers whether it may run
-- (aceitar) and the log row's id (ret_seq). Only one read-only statement is accepted: a SELECT
-- or a WITH query, with at most a closing semicolon; anything else (changes, several statements,
-- an empty text) is refused and logged as refused. (A SELECT may still call a function that
-- writes: the program runs accepted commands in a read-only transaction.) The user is the one
-- the program names, or the session's when none is given.
create function dbo.stored_excelbd_log(sqlcommand text, usuario varchar(15),
                                        out aceitar boolean, out ret_seq bigint)
language plpgsql as $$
declare
  texto constant text := btrim(coalesce(stored_excelbd_log.sqlcommand, ''), E' \t\r\n');
  corpo constant text := regexp_replace(texto, ';[\s]*$', '');
begin
  aceitar := corpo ~* '^(select|with)\M' and position(';' in corpo) = 0;
  insert into dbo.excelbd_log (sqlcommand, usuario, aceito, dt_inicio)
  values (texto, coalesce(nullif(btrim(stored_excelbd_log.usuario), ''), left(dbo.getusuariosessao(), 15)), aceitar,
          clock_timestamp()::timestamp)
  returning id into ret_seq;
end;
$$;

-- Records the end of an accepted command: the server's clock and how long it took since it was
-- registered. Only the first call counts; refused or unknown ids change nothing.
create function dbo.stored_excelbd_log_time(ret_seq bigint)
returns void
language plpgsql as $$
begin
  update dbo.excelbd_log l
     set dt_fim = clock_timestamp()::timestamp, duracao = clock_timestamp()::timestamp - l.dt_inicio
   where l.id = stored_excelbd_log_time.ret_seq and l.aceito and l.dt_fim is null;
end;
$$;
