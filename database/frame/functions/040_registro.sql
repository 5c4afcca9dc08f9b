-- The screen kit's side of the database: the version of a row that a screen shows, and the
-- generator of record procedures.

-- The version of one row of a table (its xmin, as text) found by the values of key columns;
-- null when no row has that key. `colunas` are the attribute numbers of the key columns and
-- `chaves` their values as text, in the same order. With `bloqueia` the row is locked for
-- update until the end of the transaction, so that a save can compare the version and write
-- without another session changing the row in between.
create function dbo.versao_registro(tabela oid, colunas smallint[], bloqueia boolean, variadic chaves text[])
returns text
language plpgsql as $$
declare
  condicoes text;
  versao text;
begin
  select string_agg(format('%I = ($1)[%s]::%s', a.attname, c.pos, format_type(a.atttypid, a.atttypmod)),
                    ' and ' order by c.pos)
    into condicoes
    from unnest(versao_registro.colunas) with ordinality as c(attnum, pos)
    join pg_attribute a on a.attrelid = versao_registro.tabela and a.attnum = c.attnum and not a.attisdropped;
  if condicoes is null or cardinality(versao_registro.colunas) <> cardinality(versao_registro.chaves) then
    raise exception 'Chave de registro inválida para a tabela %.', versao_registro.tabela::regclass;
  end if;
  execute format('select xmin::text from %s where %s%s', versao_registro.tabela::regclass, condicoes,
                 case when versao_registro.bloqueia then ' for update' else '' end)
    into versao using versao_registro.chaves;
  return versao;
end;
$$;

-- Locks the row as dbo.versao_registro does and refuses, before the save that follows it in the
-- same transaction, a row that is gone (SQLSTATE KVR01) or whose version is no longer `versao`
-- (KVR02): the screen asks this and runs the record procedure in one request.
create function dbo.confere_versao_registro(tabela oid, colunas smallint[], versao text, variadic chaves text[])
returns void
language plpgsql as $$
declare
  atual text := dbo.versao_registro(tabela, colunas, true, variadic chaves);
begin
  if atual is null then
    raise exception 'O registro foi excluído por outro usuário.' using errcode = 'KVR01';
  elsif atual is distinct from versao then
    raise exception 'O registro foi alterado por outro usuário.' using errcode = 'KVR02';
  end if;
end;
$$;

-- Writes the record procedure STORED_IAE_<TABLE> of a table from the table's own columns, so
-- that each column is named once, in the table. The procedure takes:
--   tipo ('I' insert, 'A' change, 'E' delete), one parameter per column of the table (same name,
--   type and size) but the ones listed in `omitidas` and the change stamps, the two parameters
--   every record procedure accepts (session, acao_web) and, last, the in-out `retorno` that gives
--   back the key of the row saved (the first column of the primary key).
-- It inserts, changes or deletes the row by its primary key; on insert a column left null takes
-- its default (a serial or identity key is given by the table); a change keeps the omitted columns as they
-- are stored; changing or deleting a key that does not
-- exist is refused with "<mensagem> não cadastrado(a)."; `usuario_alteracao` and `dt_alteracao`
-- are stamped when the table has them. Before writing (delete too), when a function
-- `<schema>.valida_<table>(tipo varchar, linha <schema>.<table>)` returning the row type exists,
-- the row passes through it: it refuses (raising the message) and normalises.
create function dbo.cria_stored_iae(tabela regclass, retorno text, mensagem text,
                                    omitidas text[] default '{}')
returns void
language plpgsql as $$
declare
  esquema text;
  nome text;
  funcao text;
  chave text[];
  params text;
  atribuicoes text;
  padroes text;
  carimbos text;
  colunas_ins text;
  valores_ins text;
  sets text;
  onde text;
  tipo_retorno text;
  validacao text := '';
begin
  select n.nspname, c.relname into esquema, nome
    from pg_class c join pg_namespace n on n.oid = c.relnamespace where c.oid = cria_stored_iae.tabela;
  funcao := 'stored_iae_' || nome;

  select array_agg(a.attname::text order by k.pos)
    into chave
    from pg_index i
    cross join lateral unnest(i.indkey) with ordinality as k(attnum, pos)
    join pg_attribute a on a.attrelid = i.indrelid and a.attnum = k.attnum
   where i.indrelid = cria_stored_iae.tabela and i.indisprimary;
  if chave is null then
    raise exception 'A tabela % não tem chave primária.', cria_stored_iae.tabela;
  end if;

  with colunas as (
    select a.attnum, a.attname::text as coluna,
           replace(format_type(a.atttypid, a.atttypmod), 'character varying', 'varchar') as tipo,
           -- An identity column's default is its sequence (pg_attrdef has none for it).
           coalesce(pg_get_expr(d.adbin, d.adrelid),
                    case when a.attidentity <> '' then
                      format('nextval(%L::regclass)', pg_get_serial_sequence(cria_stored_iae.tabela::text, a.attname::text))
                    end) as padrao,
           a.attname::text in ('usuario_alteracao', 'dt_alteracao') as carimbo,
           a.attname::text = any (cria_stored_iae.omitidas) as omitida
      from pg_attribute a
      left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
     where a.attrelid = cria_stored_iae.tabela and a.attnum > 0 and not a.attisdropped)
  select string_agg(format(', %I %s', coluna, tipo), '' order by attnum)
           filter (where not carimbo and not omitida),
         string_agg(format('  linha.%I := %I.%I;', coluna, funcao, coluna), chr(10) order by attnum)
           filter (where not carimbo and not omitida),
         coalesce(string_agg(format('    linha.%I := coalesce(linha.%I, %s);', coluna, coluna, padrao),
                             chr(10) order by attnum) filter (where padrao is not null and not carimbo), ''),
         coalesce(string_agg(format('  linha.%I := %s;', coluna,
                                    case coluna when 'usuario_alteracao' then 'left(dbo.getusuariosessao(), 15)'
                                                else 'localtimestamp' end), chr(10) order by attnum)
                    filter (where carimbo), ''),
         string_agg(format('%I', coluna), ', ' order by attnum),
         string_agg(format('linha.%I', coluna), ', ' order by attnum),
         string_agg(format('%I = linha.%I', coluna, coluna), ', ' order by attnum)
           filter (where coluna <> all (chave) and not omitida),
         max(tipo) filter (where coluna = chave[1])
    into params, atribuicoes, padroes, carimbos, colunas_ins, valores_ins, sets, tipo_retorno
    from colunas;
  select string_agg(format('t.%I = linha.%I', k, k), ' and ') into onde from unnest(chave) as k;
  -- A table whose other columns are all omitted or keys: a change only checks that the row exists.
  sets := coalesce(sets, format('%I = t.%I', chave[1], chave[1]));

  if to_regprocedure(format('%I.%I(varchar, %I.%I)', esquema, 'valida_' || nome, esquema, nome)) is not null then
    validacao := format('  linha := %I.%I(%I.tipo, linha);', esquema, 'valida_' || nome, funcao) || chr(10);
  end if;

  execute format($f$
create or replace function %1$I.%2$I(tipo varchar(1)%3$s, session varchar(50) default null,
                                     acao_web varchar(1) default null, inout %4$I %5$s default null)
language plpgsql as $body$
declare
  linha %1$I.%6$I;
begin
%7$s
%8$s
%11$s  if %2$I.tipo = 'E' then
    delete from %1$I.%6$I t where %9$s;
    if not found then
      raise exception '%% não cadastrado(a).', %10$L;
    end if;
  elsif %2$I.tipo in ('I', 'A') then
    if %2$I.tipo = 'I' then
%12$s
      insert into %1$I.%6$I as t (%13$s) select %14$s returning t.%15$I into %4$I;
      return;
    end if;
    update %1$I.%6$I t set %16$s where %9$s;
    if not found then
      raise exception '%% não cadastrado(a).', %10$L;
    end if;
  else
    raise exception 'Tipo de operação inválido: %%.', %2$I.tipo;
  end if;
  %4$I := linha.%15$I;
end;
$body$;
$f$,
    esquema, funcao, params, cria_stored_iae.retorno, tipo_retorno, nome,
    atribuicoes, carimbos, onde, cria_stored_iae.mensagem,
    validacao, padroes, colunas_ins, valores_ins, chave[1], sets);

  -- The declared sizes of the text parameters, which the data layer cuts typed texts to (the
  -- database build reads them from CREATE statements; this one was built here).
  delete from dbo.procedure_param_size where proc_name = lower(esquema || '.' || funcao);
  insert into dbo.procedure_param_size (proc_name, param_name, size)
  select lower(esquema || '.' || funcao), lower(a.attname), a.atttypmod - 4
    from pg_attribute a
   where a.attrelid = cria_stored_iae.tabela and a.attnum > 0 and not a.attisdropped
     and a.atttypid in ('varchar'::regtype, 'bpchar'::regtype) and a.atttypmod > 4
     and a.attname::text <> all (cria_stored_iae.omitidas)
     and a.attname::text not in ('usuario_alteracao', 'dt_alteracao')
  union all values (lower(esquema || '.' || funcao), 'tipo', 1), (lower(esquema || '.' || funcao), 'session', 50),
                   (lower(esquema || '.' || funcao), 'acao_web', 1)
  on conflict do nothing;
end;
$$;
