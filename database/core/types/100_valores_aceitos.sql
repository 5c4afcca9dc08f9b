-- Numbers a column can hold. PostgreSQL's numeric and floating types accept NaN and the
-- infinities, and order NaN above every number, so a check such as `valor >= 0` lets NaN through
-- and the program later reads it as garbage. Every numeric column of every table is held to
-- finite values (dbo.exige_numeros_finitos, run once all tables exist), and a column whose values
-- have a meaning only within limits is given them with dbo.exige_faixa in its area's files.
--
-- The checks raise the refusal themselves, in Portuguese and naming the field by its caption, so
-- that the text reaches the user whichever way the row was written.

-- The caption of a column: its comment in the database when it has one, otherwise its name as a
-- clerk reads it ("valor_tot_nota_fiscal" -> "Valor tot nota fiscal").
create or replace function dbo.legenda_coluna(tabela regclass, coluna text)
returns text language sql stable as $$
  select coalesce(nullif(btrim(col_description(tabela, a.attnum)), ''),
                  upper(left(replace(coluna, '_', ' '), 1)) || substr(replace(coluna, '_', ' '), 2))
    from pg_attribute a
   where a.attrelid = tabela and a.attname = coluna and not a.attisdropped
$$;

-- Raises the refusal of a number outside what its field takes. Called from the checks below only
-- when the value fails, so it never answers.
create or replace function dbo.recusa_numero(legenda text, valor text, minimo numeric, maximo numeric)
returns boolean language plpgsql immutable as $$
begin
  if valor in ('NaN', 'Infinity', '-Infinity') then
    raise exception 'O valor informado em "%" não é um número.', legenda;
  elsif minimo is not null and maximo is not null then
    raise exception 'O valor informado em "%" deve estar entre % e %.', legenda,
                    trim_scale(minimo), trim_scale(maximo);
  elsif minimo = 0 then
    raise exception 'O valor informado em "%" não pode ser negativo.', legenda;
  elsif minimo is not null then
    raise exception 'O valor informado em "%" deve ser no mínimo %.', legenda, trim_scale(minimo);
  end if;
  raise exception 'O valor informado em "%" deve ser no máximo %.', legenda, trim_scale(maximo);
end;
$$;

-- Adds to a column of a table the check that its values are finite numbers within [minimo,
-- maximo] (a null bound is open), refused under `legenda` (by default the column's caption). The constraint is named <table>_<column>_faixa (or _finito when
-- both bounds are open) and replaces an earlier one of the same name. Null values pass: whether a
-- field is required is the column's own rule.
create or replace function dbo.exige_faixa(tabela regclass, coluna text, minimo numeric default null,
                                           maximo numeric default null, legenda text default null)
returns void language plpgsql as $$
declare
  nome_tabela text := (select c.relname from pg_class c where c.oid = tabela);
  nome text := left(nome_tabela || '_' || coluna, 56)
               || case when minimo is null and maximo is null then '_finito' else '_faixa' end;
  condicao text := format('%1$I > ''-Infinity'' and %1$I < ''Infinity''', coluna);
begin
  if minimo is not null then
    condicao := condicao || format(' and %I >= %s', coluna, minimo);
  end if;
  if maximo is not null then
    condicao := condicao || format(' and %I <= %s', coluna, maximo);
  end if;
  execute format('alter table %s drop constraint if exists %I', tabela, nome);
  execute format('alter table %s add constraint %I check (%I is null or (%s) or dbo.recusa_numero(%L, %I::text, %L, %L))',
                 tabela, nome, coluna, condicao, coalesce(legenda, dbo.legenda_coluna(tabela, coluna)), coluna, minimo, maximo);
end;
$$;

-- Holds every numeric and floating column of the tables of our schemas to finite values, unless
-- a range check of dbo.exige_faixa already covers it. Safe to run again.
create or replace function dbo.exige_numeros_finitos()
returns integer language plpgsql as $$
declare
  coluna record;
  quantas integer := 0;
begin
  for coluna in
    select c.oid::regclass as tabela, a.attname::text as nome
      from pg_attribute a
      join pg_class c on c.oid = a.attrelid
      join pg_namespace n on n.oid = c.relnamespace
     where c.relkind in ('r', 'p') and a.attnum > 0 and not a.attisdropped
       and a.atttypid in ('numeric'::regtype, 'float8'::regtype, 'float4'::regtype)
       and n.nspname not in ('pg_catalog', 'information_schema', 'pg_toast')
       and n.nspname not like 'pg_temp%' and n.nspname not like 'pg_toast_temp%'
       and not exists (select 1 from pg_constraint k
                        where k.conrelid = c.oid and k.contype = 'c'
                          and k.conname = left(c.relname || '_' || a.attname, 56) || '_faixa')
     order by 1, 2
  loop
    perform dbo.exige_faixa(coluna.tabela, coluna.nome);
    quantas := quantas + 1;
  end loop;
  return quantas;
end;
$$;

-- Postal codes (CEP) are stored as their 8 digits, without the mask; empty means not given.
create or replace function dbo.recusa_cep(legenda text, valor text)
returns boolean language plpgsql immutable as $$
begin
  raise exception 'O CEP informado em "%" deve ter 8 dígitos: %.', legenda, valor;
end;
$$;

create or replace function dbo.exige_cep(tabela regclass, coluna text, legenda text default null)
returns void language plpgsql as $$
declare
  nome text := left((select c.relname from pg_class c where c.oid = tabela) || '_' || coluna, 59) || '_cep';
begin
  execute format('alter table %s drop constraint if exists %I', tabela, nome);
  execute format('alter table %1$s add constraint %2$I check (%3$I is null or %3$I = '''' or %3$I ~ ''^[0-9]{8}$'' '
                 'or dbo.recusa_cep(%4$L, %3$I))',
                 tabela, nome, coluna, coalesce(legenda, dbo.legenda_coluna(tabela, coluna)));
end;
$$;
