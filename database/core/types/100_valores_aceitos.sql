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

-- The largest amount of money the program holds (a 64-bit count of ten-thousandths): a money
-- column (numeric(19,4)) takes nothing beyond it either way, so that every row stays readable.
create or replace function dbo.teto_moeda()
returns numeric language sql immutable as $$ select 922337203685477.5807::numeric $$;

-- Raises the refusal of a number outside what its field takes. Called from the checks below only
-- when the value fails, so it never answers. `teto`: the bound of a money column's magnitude.
create or replace function dbo.recusa_numero(legenda text, valor text, minimo numeric, maximo numeric,
                                             teto numeric default null)
returns boolean language plpgsql immutable as $$
begin
  if valor in ('NaN', 'Infinity', '-Infinity') then
    raise exception 'O valor informado em "%" não é um número.', legenda;
  elsif teto is not null and abs(valor::numeric) > teto then
    raise exception 'O valor informado em "%" passa do limite de %.', legenda,
                    translate(to_char(teto, 'FM999,999,999,999,990.0000'), ',.', '.,');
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

-- Puts a check on a table under the name given, replacing an earlier one of that name.
create or replace function dbo.troca_restricao(tabela regclass, nome text, verificacao text)
returns void language plpgsql as $$
begin
  execute format('alter table %s drop constraint if exists %I', tabela, nome);
  execute format('alter table %s add constraint %I check (%s)', tabela, nome, verificacao);
end;
$$;

-- Adds to a column of a table the check that its values are finite numbers within [minimo,
-- maximo] (a null bound is open) and, for money, within the program's limit (dbo.teto_moeda),
-- refused under `legenda` (by default the column's caption). The constraint is named <table>_<column>_faixa (or _finito when
-- both bounds are open) and replaces an earlier one of the same name. Null values pass: whether a
-- field is required is the column's own rule.
create or replace function dbo.exige_faixa(tabela regclass, coluna text, minimo numeric default null,
                                           maximo numeric default null, legenda text default null)
returns void language plpgsql as $$
declare
  nome_tabela text := (select c.relname from pg_class c where c.oid = tabela);
  nome text := left(nome_tabela || '_' || coluna, 56)
               || case when minimo is null and maximo is null then '_finito' else '_faixa' end;
  tipo text := (select format_type(a.atttypid, a.atttypmod) from pg_attribute a
                 where a.attrelid = tabela and a.attname = coluna and not a.attisdropped);
  teto numeric := case when tipo = 'numeric(19,4)' then dbo.teto_moeda() end;
  condicao text := case when tipo ~ '^(numeric|double|real)'
                        then format('%1$I > ''-Infinity'' and %1$I < ''Infinity''', coluna) else 'true' end;
begin
  if teto is not null then
    condicao := condicao || format(' and abs(%I) <= %s', coluna, teto);
  end if;
  if minimo is not null then
    condicao := condicao || format(' and %I >= %s', coluna, minimo);
  end if;
  if maximo is not null then
    condicao := condicao || format(' and %I <= %s', coluna, maximo);
  end if;
  perform dbo.troca_restricao(tabela, nome,
    format('%I is null or (%s) or dbo.recusa_numero(%L, %I::text, %L, %L, %L)', coluna, condicao,
           coalesce(legenda, dbo.legenda_coluna(tabela, coluna)), coluna, minimo, maximo, teto));
end;
$$;

-- Raises the refusal of a text with a control character (a line break, a tab, a byte below 32).
create or replace function dbo.recusa_texto(legenda text, valor text)
returns boolean language plpgsql immutable as $$
begin
  raise exception 'O texto informado em "%" tem caracteres de controle (quebra de linha, tabulação).', legenda;
end;
$$;

-- Holds a text column to printable characters: what goes on one line of a printed form or of a
-- counterpart's file.
create or replace function dbo.exige_texto_linha(tabela regclass, coluna text, legenda text default null)
returns void language plpgsql as $$
declare
  nome text := left((select c.relname from pg_class c where c.oid = tabela) || '_' || coluna, 57) || '_linha';
begin
  perform dbo.troca_restricao(tabela, nome,
    format('%1$I is null or %1$I !~ ''[[:cntrl:]]'' or dbo.recusa_texto(%2$L, %1$I)', coluna,
           coalesce(legenda, dbo.legenda_coluna(tabela, coluna))));
end;
$$;

-- Raises the refusal of a code outside the ones its field takes.
create or replace function dbo.recusa_codigo(legenda text, valor text, aceitos text[])
returns boolean language plpgsql immutable as $$
begin
  raise exception 'O valor "%" informado em "%" não é aceito: use %.', valor, legenda,
                  array_to_string(aceitos, ', ');
end;
$$;

-- Holds a code column to the values listed, refused in Portuguese; `substitui` names a check of
-- the table's own definition that this one takes the place of.
create or replace function dbo.exige_codigo(tabela regclass, coluna text, aceitos text[], legenda text default null,
                                            substitui text default null)
returns void language plpgsql as $$
declare
  nome text := left((select c.relname from pg_class c where c.oid = tabela) || '_' || coluna, 56) || '_codigo';
begin
  if substitui is not null then
    execute format('alter table %s drop constraint if exists %I', tabela, substitui);
  end if;
  perform dbo.troca_restricao(tabela, nome,
    format('%1$I is null or %1$I::text = any (%2$L::text[]) or dbo.recusa_codigo(%3$L, %1$I::text, %2$L::text[])',
           coluna, aceitos, coalesce(legenda, dbo.legenda_coluna(tabela, coluna))));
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
  perform dbo.troca_restricao(tabela, nome,
    format('%1$I is null or %1$I = '''' or %1$I ~ ''^[0-9]{8}$'' or dbo.recusa_cep(%2$L, %1$I)', coluna,
           coalesce(legenda, dbo.legenda_coluna(tabela, coluna))));
end;
$$;
