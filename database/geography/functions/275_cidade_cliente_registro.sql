-- Record procedures of the client city rules and their route exceptions, and the imports of
-- their sheets. Actions: "I" adds a rule, "A" changes its value, "E" deletes it; "X" deletes all
-- rules of the client (on the locality tables only the client's interior rules) and "Y" (locality
-- tables) the client's capital rules. A bulk delete without a client deletes nothing. Each write
-- stamps the session's user and the time.

-- The value of a rule as the tables keep it, refused when not valid for its column.
create function dbo.valor_cidade_cliente(coluna text, valor text) returns text
language plpgsql stable as $$
declare
  v text := upper(btrim(coalesce(valor, '')));
begin
  if v = '' then
    return null;
  end if;
  if coluna = 'localizacao' then
    v := case when v in ('C', 'CAPITAL') then 'C' when v in ('I', 'INTERIOR') then 'I' end;
    if v is null then raise exception 'Localização "%" inválida: informe C (capital) ou I (interior).', valor; end if;
  elsif coluna = 'redespacho' then
    v := case when v in ('S', 'SIM') then 'S' when v in ('N', 'NAO', 'NÃO') then 'N' end;
    if v is null then raise exception 'Redespacho "%" inválido: informe S ou N.', valor; end if;
  elsif not exists (select 1 from dbo.siglaaerea s where s.sigla = v) then
    raise exception 'Sigla aérea "%" não cadastrada.', valor;
  end if;
  return v;
end $$;

-- A criterion or "applies at" flag of a sheet: 1/S/Sim/Diferente true, 0/N/Não/Igual false,
-- blank the default; anything else null (refused by the import).
create function dbo.marca_cidade_cliente(texto text, padrao boolean) returns boolean
language sql immutable as $$
  select case when upper(btrim(coalesce(texto, ''))) = '' then padrao
              when upper(btrim(texto)) in ('1', 'S', 'SIM', 'TRUE', 'DIFERENTE') then true
              when upper(btrim(texto)) in ('0', 'N', 'NAO', 'NÃO', 'FALSE', 'IGUAL') then false end
$$;

-- The rule of one city and client in `tabela`, value column `coluna`.
create function dbo.grava_cidade_cliente(tabela text, coluna text, tipo text, cod_cidade integer,
                                         cod_cnpj_cpf text, valor text) returns void
language plpgsql as $$
declare
  acao text := upper(btrim(coalesce(tipo, '')));
  cliente text := btrim(coalesce(cod_cnpj_cpf, ''));
  v text;
  linhas integer;
begin
  if acao in ('X', 'Y') then
    if acao = 'Y' and coluna <> 'localizacao' then
      raise exception 'Ação "%" inválida.', tipo;
    end if;
    if cliente = '' then
      raise exception 'Informe o cliente cujas regras serão excluídas.';
    end if;
    execute format('delete from dbo.%I r where r.cod_cnpj_cpf = $1 and ($2 is null or r.%I = $2)', tabela, coluna)
      using cliente, case when coluna <> 'localizacao' then null when acao = 'X' then 'I' else 'C' end;
    return;
  end if;
  if acao not in ('I', 'A', 'E') then
    raise exception 'Ação "%" inválida.', tipo;
  end if;
  if cod_cidade is null or cliente = '' then
    raise exception 'Informe a cidade e o cliente.';
  end if;
  if acao = 'E' then
    execute format('delete from dbo.%I r where r.cod_cidade = $1 and r.cod_cnpj_cpf = $2', tabela)
      using cod_cidade, cliente;
    return;
  end if;
  v := dbo.valor_cidade_cliente(coluna, valor);
  if v is null then
    raise exception 'Informe o valor da regra.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    raise exception 'Cliente "%" não cadastrado.', cliente;
  end if;
  if not exists (select 1 from dbo.cidade c where c.codigo = cod_cidade) then
    raise exception 'Cidade % não cadastrada.', cod_cidade;
  end if;
  if acao = 'I' then
    execute format('insert into dbo.%I as r (cod_cidade, cod_cnpj_cpf, %I, usuario, data_hora) '
                   'values ($1, $2, $3, left(dbo.getusuariosessao(), 15), localtimestamp) on conflict do nothing',
                   tabela, coluna)
      using cod_cidade, cliente, v;
    get diagnostics linhas = row_count;
    if linhas = 0 then
      raise exception 'O cliente já tem regra para esta cidade.';
    end if;
  else
    execute format('update dbo.%I r set %I = $3, usuario = left(dbo.getusuariosessao(), 15), data_hora = localtimestamp '
                   'where r.cod_cidade = $1 and r.cod_cnpj_cpf = $2', tabela, coluna)
      using cod_cidade, cliente, v;
    get diagnostics linhas = row_count;
    if linhas = 0 then
      raise exception 'Regra não cadastrada para esta cidade e cliente.';
    end if;
  end if;
end $$;

-- STORED_IAE_CIDADE_CLIENTE_LOCALIDADE: the locality ("C"/"I") a city has for a client.
create function dbo.stored_iae_cidade_cliente_localidade(tipo varchar(1), cod_cidade integer, cod_cnpj_cpf varchar(14),
                                                         localizacao varchar(1), inout ret_cod_cidade integer,
                                                         inout ret_cod_cnpj_cpf varchar(14),
                                                         session varchar default null, acao_web varchar default null)
language plpgsql as $$
begin
  perform dbo.grava_cidade_cliente('cidade_cliente_localizacao', 'localizacao', tipo, cod_cidade, cod_cnpj_cpf, localizacao);
  ret_cod_cidade := coalesce(cod_cidade, 0);
  ret_cod_cnpj_cpf := btrim(cod_cnpj_cpf);
end $$;

-- STORED_IAE_CIDADE_CLIENTE_SIGLAAEREA: the airport code that serves a city for a client.
create function dbo.stored_iae_cidade_cliente_siglaaerea(tipo varchar(1), cod_cidade integer, cod_cnpj_cpf varchar(14),
                                                         sig_siglaaerea varchar(3), inout ret_cod_cidade integer,
                                                         inout ret_cod_cnpj_cpf varchar(14),
                                                         session varchar default null, acao_web varchar default null)
language plpgsql as $$
begin
  perform dbo.grava_cidade_cliente('cidade_cliente_siglaaerea', 'sig_siglaaerea', tipo, cod_cidade, cod_cnpj_cpf,
                                   sig_siglaaerea);
  ret_cod_cidade := coalesce(cod_cidade, 0);
  ret_cod_cnpj_cpf := btrim(cod_cnpj_cpf);
end $$;

-- STORED_IAE_CIDADE_CLIENTE_REDESPACHO: whether deliveries to a city go through a redispatch for a
-- client ("S"/"N").
create function dbo.stored_iae_cidade_cliente_redespacho(tipo varchar(1), cod_cidade integer, cod_cnpj_cpf varchar(14),
                                                         redespacho varchar(1), inout ret_cod_cidade integer,
                                                         inout ret_cod_cnpj_cpf varchar(14),
                                                         session varchar default null, acao_web varchar default null)
language plpgsql as $$
begin
  perform dbo.grava_cidade_cliente('cidade_cliente_redespacho', 'redespacho', tipo, cod_cidade, cod_cnpj_cpf, redespacho);
  ret_cod_cidade := coalesce(cod_cidade, 0);
  ret_cod_cnpj_cpf := btrim(cod_cnpj_cpf);
end $$;

-- The route exception of one origin city, destination city and client in `tabela`; the three
-- flags only where the table has them (`criterios`).
create function dbo.grava_cidade_cliente_excecao(tabela text, coluna text, criterios boolean, tipo text,
                                                 cod_cidade_origem integer, cod_cidade_destino integer,
                                                 cod_cnpj_cpf text, valor text, inverso_origem boolean,
                                                 inverso_destino boolean, aplica_destino boolean) returns void
language plpgsql as $$
declare
  acao text := upper(btrim(coalesce(tipo, '')));
  cliente text := btrim(coalesce(cod_cnpj_cpf, ''));
  v text;
  linhas integer;
  chave constant text := 'r.cod_cidade_origem = $1 and r.cod_cidade_destino = $2 and r.cod_cnpj_cpf = $3';
begin
  if acao in ('X', 'Y') then
    if acao = 'Y' and coluna <> 'localizacao' then
      raise exception 'Ação "%" inválida.', tipo;
    end if;
    if cliente = '' then
      raise exception 'Informe o cliente cujas exceções serão excluídas.';
    end if;
    execute format('delete from dbo.%I r where r.cod_cnpj_cpf = $1 and ($2 is null or r.%I = $2)', tabela, coluna)
      using cliente, case when coluna <> 'localizacao' then null when acao = 'X' then 'I' else 'C' end;
    return;
  end if;
  if acao not in ('I', 'A', 'E') then
    raise exception 'Ação "%" inválida.', tipo;
  end if;
  if cod_cidade_origem is null or cod_cidade_destino is null or cliente = '' then
    raise exception 'Informe a cidade de origem, a cidade de destino e o cliente.';
  end if;
  if acao = 'E' then
    execute format('delete from dbo.%I r where ' || chave, tabela) using cod_cidade_origem, cod_cidade_destino, cliente;
    return;
  end if;
  v := dbo.valor_cidade_cliente(coluna, valor);
  if v is null then
    raise exception 'Informe o valor da exceção.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    raise exception 'Cliente "%" não cadastrado.', cliente;
  end if;
  if acao = 'I' then
    if criterios then
      execute format('insert into dbo.%I (cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, %I, criterio_inverso_origem, '
                     'criterio_inverso_destino, aplica_origem_destino, usuario, data_hora) '
                     'values ($1, $2, $3, $4, $5, $6, $7, left(dbo.getusuariosessao(), 10), localtimestamp) '
                     'on conflict do nothing', tabela, coluna)
        using cod_cidade_origem, cod_cidade_destino, cliente, v, coalesce(inverso_origem, false),
              coalesce(inverso_destino, false), coalesce(aplica_destino, true);
    else
      execute format('insert into dbo.%I (cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, %I, usuario, data_hora) '
                     'values ($1, $2, $3, $4, left(dbo.getusuariosessao(), 10), localtimestamp) on conflict do nothing',
                     tabela, coluna)
        using cod_cidade_origem, cod_cidade_destino, cliente, v;
    end if;
    get diagnostics linhas = row_count;
    if linhas = 0 then
      raise exception 'O cliente já tem exceção para esta origem e este destino.';
    end if;
  else
    execute format('update dbo.%I r set %I = $4, usuario = left(dbo.getusuariosessao(), 10), data_hora = localtimestamp'
                   || case when criterios then ', criterio_inverso_origem = coalesce($5, false), '
                                               'criterio_inverso_destino = coalesce($6, false), '
                                               'aplica_origem_destino = coalesce($7, true)' else '' end
                   || ' where ' || chave, tabela, coluna)
      using cod_cidade_origem, cod_cidade_destino, cliente, v, inverso_origem, inverso_destino, aplica_destino;
    get diagnostics linhas = row_count;
    if linhas = 0 then
      raise exception 'Exceção não cadastrada para esta origem, destino e cliente.';
    end if;
  end if;
end $$;

-- STORED_IAE_CIDADE_CLIENTE_LOCALIZACAO_EXCECAO: a client's locality for a pair of cities, with the
-- criteria that widen either end and the end it applies to. `ret_chave_excecao` gives back the
-- destination and client ("destino|cnpj") that, with the origin, name the exception saved.
create function dbo.stored_iae_cidade_cliente_localizacao_excecao(
    tipo varchar(1), cod_cidade_origem integer, cod_cidade_destino integer, cod_cnpj_cpf varchar(14),
    localizacao varchar(1), criterio_inverso_origem boolean, criterio_inverso_destino boolean,
    aplica_origem_destino boolean, inout ret_cod_cidade_origem integer, inout ret_chave_excecao varchar(30),
    session varchar default null, acao_web varchar default null)
language plpgsql as $$
begin
  perform dbo.grava_cidade_cliente_excecao('cidade_cliente_localizacao_excecao', 'localizacao', true, tipo,
                                           cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, localizacao,
                                           criterio_inverso_origem, criterio_inverso_destino, aplica_origem_destino);
  ret_cod_cidade_origem := coalesce(cod_cidade_origem, 0);
  ret_chave_excecao := cod_cidade_destino || '|' || btrim(cod_cnpj_cpf);
end $$;

-- STORED_IAE_CIDADE_CLIENTE_SIGLAAEREA_EXCECAO: a client's airport code for a pair of cities.
create function dbo.stored_iae_cidade_cliente_siglaaerea_excecao(
    tipo varchar(1), cod_cidade_origem integer, cod_cnpj_cpf varchar(14), cod_cidade_destino integer,
    sig_siglaaerea varchar(3), criterio_inverso_origem boolean, criterio_inverso_destino boolean,
    aplica_origem_destino boolean, inout ret_cod_cidade integer, inout ret_cod_cnpj_cpf varchar(14),
    inout ret_chave_excecao varchar(30), session varchar default null, acao_web varchar default null)
language plpgsql as $$
begin
  perform dbo.grava_cidade_cliente_excecao('cidade_cliente_siglaaerea_excecao', 'sig_siglaaerea', true, tipo,
                                           cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, sig_siglaaerea,
                                           criterio_inverso_origem, criterio_inverso_destino, aplica_origem_destino);
  ret_cod_cidade := coalesce(cod_cidade_origem, 0);
  ret_cod_cnpj_cpf := btrim(cod_cnpj_cpf);
  ret_chave_excecao := cod_cidade_destino || '|' || btrim(cod_cnpj_cpf);
end $$;

-- STORED_IAE_CIDADE_CLIENTE_REDESPACHO_EXCECAO: whether a client's shipments between a pair of
-- cities go through a redispatch ("S"/"N").
create function dbo.stored_iae_cidade_cliente_redespacho_excecao(
    tipo varchar(1), cod_cidade_origem integer, cod_cnpj_cpf varchar(14), cod_cidade_destino integer,
    redespacho varchar(1), inout ret_cod_cidade integer, inout ret_cod_cnpj_cpf varchar(14),
    inout ret_chave_excecao varchar(30), session varchar default null, acao_web varchar default null)
language plpgsql as $$
begin
  perform dbo.grava_cidade_cliente_excecao('cidade_cliente_redespacho_excecao', 'redespacho', false, tipo,
                                           cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, redespacho,
                                           null, null, null);
  ret_cod_cidade := coalesce(cod_cidade_origem, 0);
  ret_cod_cnpj_cpf := btrim(cod_cnpj_cpf);
  ret_chave_excecao := cod_cidade_destino || '|' || btrim(cod_cnpj_cpf);
end $$;

-- ---- Imports ----------------------------------------------------------------------------------

-- The staged rows of a client city sheet, normalised in the session's table
-- `cidade_cliente_importacao` by the import that read them. Checks every row (cities, client,
-- value, flags) and refuses the whole sheet naming the first bad row (the first data row is
-- row 2); then merges: a rule already kept for the same key takes the sheet's value.
create function dbo.prepara_importacao_cidade_cliente() returns void
language plpgsql as $$
begin
  create temp table if not exists cidade_cliente_importacao (
    linha integer, origem_texto text, cod_cidade_origem integer, destino_texto text, cod_cidade_destino integer,
    cod_cnpj_cpf text, valor_texto text, valor text, inverso_origem boolean, inverso_destino boolean,
    aplica_destino boolean, marcas_validas boolean);
  truncate cidade_cliente_importacao;
end $$;

-- A city code typed in a sheet: a whole number of a city, else null.
create function dbo.codigo_cidade_planilha(texto text) returns integer
language sql stable as $$
  select c.codigo from dbo.cidade c
   where btrim(coalesce(texto, '')) ~ '^\d{1,9}$' and c.codigo = btrim(texto)::integer
$$;

create function dbo.confere_importacao_cidade_cliente(coluna text, excecao boolean) returns integer
language plpgsql as $$
declare
  erro text;
begin
  if not exists (select 1 from cidade_cliente_importacao) then
    raise exception 'A planilha não tem linhas para importar.';
  end if;
  -- The value first in a block of its own: its check raises its own message.
  select format('Linha %s da planilha: %s', i.linha, m.motivo) into erro
    from cidade_cliente_importacao i
   cross join lateral (select case
       when i.cod_cidade_origem is null
         then format('cidade %s"%s" não cadastrada.', case when excecao then 'de origem ' else '' end, coalesce(i.origem_texto, ''))
       when excecao and i.cod_cidade_destino is null
         then format('cidade de destino "%s" não cadastrada.', coalesce(i.destino_texto, ''))
       when not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = i.cod_cnpj_cpf)
         then format('cliente "%s" não cadastrado.', coalesce(i.cod_cnpj_cpf, ''))
       when i.valor is null then format('valor "%s" inválido.', coalesce(i.valor_texto, ''))
       when not i.marcas_validas then 'critérios e "Aplica no Destino" devem ser 0 ou 1.'
     end) m (motivo)
   where m.motivo is not null
   order by i.linha limit 1;
  if erro is not null then
    raise exception '%', erro;
  end if;
  return (select count(*) from cidade_cliente_importacao);
end $$;

-- The value of each staged row, or the first refusal of a value naming its row.
create function dbo.valores_importacao_cidade_cliente(coluna text) returns void
language plpgsql as $$
declare
  atual record;
begin
  for atual in select distinct valor_texto from cidade_cliente_importacao loop
    begin
      update cidade_cliente_importacao i set valor = dbo.valor_cidade_cliente(coluna, atual.valor_texto)
       where i.valor_texto is not distinct from atual.valor_texto;
    exception when raise_exception then
      -- Left null: the row check names the first row holding it.
      null;
    end;
  end loop;
end $$;

-- The staged sheet `aux<nome>` of this session, refused when it was not read.
create function dbo.planilha_cidade_cliente(nome text) returns regclass
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.aux' || nome);
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  return planilha;
end $$;

-- STORED_IMPORTA_CIDADE_CLIENTE_LOCALIDADE, _SIGLA_AEREA, _REDESPACHO: the rules of a sheet of city
-- codes, clients and values. Answers how many rules were written.
create function dbo.importa_cidade_cliente(nome text, tabela text, coluna text) returns integer
language plpgsql as $$
declare
  gravadas integer;
begin
  perform dbo.prepara_importacao_cidade_cliente();
  execute format($q$
    insert into cidade_cliente_importacao (linha, origem_texto, cod_cidade_origem, cod_cnpj_cpf, valor_texto, marcas_validas)
    select a.linha, btrim(a.cod_cidade), dbo.codigo_cidade_planilha(a.cod_cidade), btrim(a.cod_cnpj_cpf), a.%I, true
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$,
    coluna, dbo.planilha_cidade_cliente(nome));
  perform dbo.valores_importacao_cidade_cliente(coluna);
  perform dbo.confere_importacao_cidade_cliente(coluna, false);
  execute format($q$
    insert into dbo.%I as r (cod_cidade, cod_cnpj_cpf, %I, usuario, data_hora)
    select distinct on (i.cod_cidade_origem, i.cod_cnpj_cpf) i.cod_cidade_origem, i.cod_cnpj_cpf, i.valor,
           left(dbo.getusuariosessao(), 15), localtimestamp
      from cidade_cliente_importacao i order by i.cod_cidade_origem, i.cod_cnpj_cpf, i.linha desc
    on conflict (cod_cidade, cod_cnpj_cpf) do update set %I = excluded.%I, usuario = excluded.usuario,
                                                         data_hora = excluded.data_hora
     where r.%I is distinct from excluded.%I$q$, tabela, coluna, coluna, coluna, coluna, coluna);
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;

create function dbo.stored_importa_cidade_cliente_localidade() returns integer
language sql as $$ select dbo.importa_cidade_cliente('cidadeclientelocalidade', 'cidade_cliente_localizacao', 'localizacao') $$;
create function dbo.stored_importa_cidade_cliente_sigla_aerea() returns integer
language sql as $$ select dbo.importa_cidade_cliente('cidadeclientesiglaaerea', 'cidade_cliente_siglaaerea', 'sig_siglaaerea') $$;
create function dbo.stored_importa_cidade_cliente_redespacho() returns integer
language sql as $$ select dbo.importa_cidade_cliente('cidadeclienteredespacho', 'cidade_cliente_redespacho', 'redespacho') $$;

-- The exceptions of the staged rows into `tabela` (with the three flags when `criterios`).
create function dbo.grava_importacao_cidade_cliente_excecao(tabela text, coluna text, criterios boolean) returns integer
language plpgsql as $$
declare
  gravadas integer;
begin
  execute format($q$
    insert into dbo.%I as r (cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, %I, usuario, data_hora %s)
    select distinct on (i.cod_cidade_origem, i.cod_cidade_destino, i.cod_cnpj_cpf)
           i.cod_cidade_origem, i.cod_cidade_destino, i.cod_cnpj_cpf, i.valor, left(dbo.getusuariosessao(), 10),
           localtimestamp %s
      from cidade_cliente_importacao i
     order by i.cod_cidade_origem, i.cod_cidade_destino, i.cod_cnpj_cpf, i.linha desc
    on conflict (cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf)
    do update set %I = excluded.%I, usuario = excluded.usuario, data_hora = excluded.data_hora %s$q$,
    tabela, coluna,
    case when criterios then ', criterio_inverso_origem, criterio_inverso_destino, aplica_origem_destino' else '' end,
    case when criterios then ', i.inverso_origem, i.inverso_destino, i.aplica_destino' else '' end,
    coluna, coluna,
    case when criterios then ', criterio_inverso_origem = excluded.criterio_inverso_origem, '
                             'criterio_inverso_destino = excluded.criterio_inverso_destino, '
                             'aplica_origem_destino = excluded.aplica_origem_destino' else '' end);
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;

-- STORED_IMPORTA_CIDADE_CLIENTE_LOCALIZACAO_EXCECAO: locality exceptions by city codes.
create function dbo.stored_importa_cidade_cliente_localizacao_excecao() returns integer
language plpgsql as $$
begin
  perform dbo.prepara_importacao_cidade_cliente();
  execute format($q$
    insert into cidade_cliente_importacao
    select a.linha, btrim(a.cod_cidade_origem), dbo.codigo_cidade_planilha(a.cod_cidade_origem),
           btrim(a.cod_cidade_destino), dbo.codigo_cidade_planilha(a.cod_cidade_destino), btrim(a.cod_cnpj_cpf),
           a.localizacao, null, dbo.marca_cidade_cliente(a.criterio_inverso_origem, false),
           dbo.marca_cidade_cliente(a.criterio_inverso_destino, false), dbo.marca_cidade_cliente(a.aplica_origem_destino, true),
           dbo.marca_cidade_cliente(a.criterio_inverso_origem, false) is not null
           and dbo.marca_cidade_cliente(a.criterio_inverso_destino, false) is not null
           and dbo.marca_cidade_cliente(a.aplica_origem_destino, true) is not null
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$,
    dbo.planilha_cidade_cliente('cidadeclientelocalidadeexcecao'));
  perform dbo.valores_importacao_cidade_cliente('localizacao');
  perform dbo.confere_importacao_cidade_cliente('localizacao', true);
  return dbo.grava_importacao_cidade_cliente_excecao('cidade_cliente_localizacao_excecao', 'localizacao', true);
end $$;

-- STORED_IMPORTA_CIDADE_CLIENTE_SIGLAAEREA_EXCECAO: airport-code exceptions, cities by name and state.
create function dbo.stored_importa_cidade_cliente_siglaaerea_excecao() returns integer
language plpgsql as $$
begin
  perform dbo.prepara_importacao_cidade_cliente();
  execute format($q$
    insert into cidade_cliente_importacao
    select a.linha, btrim(a.ds_cidade_orig) || '/' || upper(btrim(coalesce(a.ds_estado_orig, ''))),
           dbo.getcidade(btrim(a.ds_cidade_orig), upper(left(btrim(a.ds_estado_orig), 2))),
           btrim(a.ds_cidade_dest) || '/' || upper(btrim(coalesce(a.ds_estado_dest, ''))),
           dbo.getcidade(btrim(a.ds_cidade_dest), upper(left(btrim(a.ds_estado_dest), 2))), btrim(a.cod_cnpj_cpf),
           a.sig_siglaaerea, null, dbo.marca_cidade_cliente(a.criterio_inverso_origem, false),
           dbo.marca_cidade_cliente(a.criterio_inverso_destino, false), dbo.marca_cidade_cliente(a.aplica_origem_destino, true),
           dbo.marca_cidade_cliente(a.criterio_inverso_origem, false) is not null
           and dbo.marca_cidade_cliente(a.criterio_inverso_destino, false) is not null
           and dbo.marca_cidade_cliente(a.aplica_origem_destino, true) is not null
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$,
    dbo.planilha_cidade_cliente('cidadeclientesiglaaereaexcecao'));
  perform dbo.valores_importacao_cidade_cliente('sig_siglaaerea');
  perform dbo.confere_importacao_cidade_cliente('sig_siglaaerea', true);
  return dbo.grava_importacao_cidade_cliente_excecao('cidade_cliente_siglaaerea_excecao', 'sig_siglaaerea', true);
end $$;

-- STORED_IMPORTA_CIDADE_CLIENTE_REDESPACHO_EXCECAO: redispatch exceptions, cities by name and state.
create function dbo.stored_importa_cidade_cliente_redespacho_excecao() returns integer
language plpgsql as $$
begin
  perform dbo.prepara_importacao_cidade_cliente();
  execute format($q$
    insert into cidade_cliente_importacao
    select a.linha, btrim(a.ds_cidade_orig) || '/' || upper(btrim(coalesce(a.ds_estado_orig, ''))),
           dbo.getcidade(btrim(a.ds_cidade_orig), upper(left(btrim(a.ds_estado_orig), 2))),
           btrim(a.ds_cidade_dest) || '/' || upper(btrim(coalesce(a.ds_estado_dest, ''))),
           dbo.getcidade(btrim(a.ds_cidade_dest), upper(left(btrim(a.ds_estado_dest), 2))), btrim(a.cod_cnpj_cpf),
           a.redespacho, null, null, null, null, true
      from (select row_number() over (order by ctid)::integer + 1 as linha, x.* from %s x) a$q$,
    dbo.planilha_cidade_cliente('cidadeclienteredespachoexcecao'));
  perform dbo.valores_importacao_cidade_cliente('redespacho');
  perform dbo.confere_importacao_cidade_cliente('redespacho', true);
  return dbo.grava_importacao_cidade_cliente_excecao('cidade_cliente_redespacho_excecao', 'redespacho', false);
end $$;
