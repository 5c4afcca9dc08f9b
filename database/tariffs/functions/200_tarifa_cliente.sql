-- The rules of the record procedures of the client tariffs of the four modes: models, origins,
-- destinations, validities, weight bands and real-weight exceptions.
--
-- The four modes keep the same levels in tables named by a prefix ("taraerea", "tarrod",
-- "tarexpressa", "tarcorreio"): the workers below take the prefix and the row as jsonb (keys
-- are the column names); each STORED_IAE_<TABLE> (210_stored_tarifa_cliente.sql) hands them its
-- parameters. Validity and band changes are written to the tariff history in the change's
-- transaction, with the reason the session holds.

-- The history code of a tariff table prefix ("AER", "ROD", "EXP", "COR").
create function tarifario.codigo_tarifa(prefixo text) returns varchar(3)
language sql immutable as $$
  select case prefixo when 'taraerea' then 'AER' when 'tarrod' then 'ROD'
                      when 'tarexpressa' then 'EXP' when 'tarcorreio' then 'COR' end::varchar(3)
$$;

-- The fractional tariff keys its validities and bands by the localization too.
create function tarifario.tem_localizacao(prefixo text) returns boolean
language sql immutable as $$ select prefixo = 'tarcorreio' $$;

-- Inserts ("I"), changes ("A") or deletes ("E") the row of `tabela` whose key columns `chave`
-- hold the values of `dados` (a jsonb of column values). Keys that are no column are ignored;
-- a null for a NOT NULL column keeps its default (insert) or its current value (change).
-- Changing or deleting a row that does not exist is refused with "<mensagem> não cadastrado(a).".
create function tarifario.grava_linha_tarifa(tabela regclass, tipo varchar, dados jsonb, chave text[],
                                             mensagem text)
returns void
language plpgsql as $$
declare
  gravaveis jsonb;
  colunas text;
  atribuicoes text;
  onde text;
  linhas integer;
begin
  select jsonb_object_agg(a.attname, dados -> a.attname::text)
    into gravaveis
    from pg_attribute a
   where a.attrelid = grava_linha_tarifa.tabela and a.attnum > 0 and not a.attisdropped
     and dados ? a.attname::text
     and not (a.attnotnull and jsonb_typeof(dados -> a.attname::text) = 'null');
  select string_agg(format('t.%I = r.%I', k, k), ' and ') into onde from unnest(chave) as k;

  if tipo = 'I' then
    select string_agg(quote_ident(k), ', ') into colunas from jsonb_object_keys(gravaveis) as k;
    execute format('insert into %s (%s) select %s from jsonb_populate_record(null::%s, $1)',
                   tabela, colunas, colunas, tabela) using gravaveis;
    return;
  end if;
  if tipo = 'A' then
    select string_agg(format('%I = r.%I', k, k), ', ') into atribuicoes
      from jsonb_object_keys(gravaveis) as k where k <> all (chave);
    -- A row made of its key alone has nothing to change: only its existence is checked.
    execute format('update %s t set %s from jsonb_populate_record(null::%s, $1) r where %s',
                   tabela, coalesce(atribuicoes, format('%I = t.%I', chave[1], chave[1])), tabela, onde)
      using gravaveis;
  elsif tipo = 'E' then
    execute format('delete from %s t using jsonb_populate_record(null::%s, $1) r where %s', tabela, tabela, onde)
      using gravaveis;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  get diagnostics linhas = row_count;
  if linhas = 0 then
    raise exception '% não cadastrado(a).', mensagem;
  end if;
end;
$$;

-- Whether the airport code exists; refuses with the screens' text when it does not.
create function tarifario.exige_sigla_aerea(sigla varchar) returns void
language plpgsql stable as $$
begin
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = exige_sigla_aerea.sigla) then
    raise exception 'Sigla Aérea não Existe.';
  end if;
end;
$$;

-- Models: "I" gives the next model number of the group; "E" takes the model's origins,
-- destinations, validities, bands and real-weight exceptions with it.
create function tarifario.iae_modelo(prefixo text, tipo varchar, dados jsonb,
                                     out retornasiggrupo varchar(3), out retornaseqmodelo integer)
language plpgsql as $$
declare
  tabela regclass := format('dbo.%I', prefixo || 'mod')::regclass;
  grupo varchar(3) := upper(btrim(dados ->> 'sig_grupocliente'));
  sequencia integer := (dados ->> 'sequencia')::integer;
begin
  if not exists (select 1 from dbo.grupocliente g where g.sigla = grupo) then
    raise exception 'Grupo de Cliente não cadastrado.';
  end if;
  if tipo = 'I' then
    -- Two clerks adding a model to the same group get different numbers.
    perform pg_advisory_xact_lock(hashtext(tabela::text), hashtext(grupo));
    execute format('select coalesce(max(sequencia), 0) + 1 from %s where sig_grupocliente = $1', tabela)
      into sequencia using grupo;
  end if;
  dados := dados || jsonb_build_object('sig_grupocliente', grupo, 'sequencia', sequencia,
                                       'descricao_modelo', upper(btrim(dados ->> 'descricao_modelo')));
  perform tarifario.grava_linha_tarifa(tabela, tipo, dados, array['sig_grupocliente', 'sequencia'],
                                       'Modelo de Tarifa');
  retornasiggrupo := grupo;
  retornaseqmodelo := sequencia;
end;
$$;

-- Origins ("I" refuses an origin the model has already) and destinations (the same per origin):
-- a row with the key `sig_destino` is a destination.
create function tarifario.iae_trecho(prefixo text, tipo varchar, dados jsonb,
                                     out retornasiggrupo varchar(3), out retornaseqmodelo integer,
                                     out retornasigorigem varchar(3), out retornasigdestino varchar(3))
language plpgsql as $$
declare
  destino boolean := dados ? 'sig_destino';
  tabela regclass := format('tarifario.%I', prefixo || case when destino then 'destino' else 'origem' end)::regclass;
  chave text[] := array['sig_grupocliente', 'seq_modelo', 'sig_origem']
                  || case when destino then array['sig_destino'] else '{}'::text[] end;
  existe boolean;
begin
  dados := dados || jsonb_build_object('sig_grupocliente', upper(btrim(dados ->> 'sig_grupocliente')),
                                       'sig_origem', upper(btrim(dados ->> 'sig_origem')));
  if destino then
    dados := dados || jsonb_build_object('sig_destino', upper(btrim(coalesce(dados ->> 'sig_destino', ''))));
  end if;
  if tipo = 'I' then
    perform tarifario.exige_sigla_aerea(dados ->> case when destino then 'sig_destino' else 'sig_origem' end);
    execute format('select exists (select 1 from %s t, jsonb_populate_record(null::%s, $1) r where %s)',
                   tabela, tabela,
                   (select string_agg(format('t.%I = r.%I', k, k), ' and ') from unnest(chave) as k))
      into existe using dados;
    if existe then
      raise exception '%', case when destino then 'Destino já cadastrado.' else 'Origem já cadastrada.' end;
    end if;
  end if;
  perform tarifario.grava_linha_tarifa(tabela, tipo, dados, chave,
                                       case when destino then 'Destino' else 'Origem' end);
  retornasiggrupo := dados ->> 'sig_grupocliente';
  retornaseqmodelo := (dados ->> 'seq_modelo')::integer;
  retornasigorigem := dados ->> 'sig_origem';
  retornasigdestino := dados ->> 'sig_destino';
end;
$$;

-- Whether this session asked that the deactivation of the validity being saved stays on its own
-- route (the screen creates the session table #inativarVigenciaNoTrecho for that). The table
-- is dropped once read, so that a later save of the same session is not taken for one.
create function tarifario.consome_inativar_trecho() returns boolean
language plpgsql as $$
begin
  if to_regclass('pg_temp.inativarvigencianotrecho') is null then
    return false;
  end if;
  drop table pg_temp.inativarvigencianotrecho;
  return true;
end;
$$;

-- Validities of a route. "I" refuses a date the route has already (per localization on the
-- fractional tariff); "E" takes the validity's bands with it; "V" deletes that date (and
-- localization) from every route of the model. Deactivating or reactivating a validity applies
-- to the same date in every route of the model unless the session asked for the route only.
-- Every row written, deleted or (de)activated goes to the tariff history.
create function tarifario.iae_vigencia(prefixo text, tipo varchar, dados jsonb,
                                       out retornasiggrupo varchar(3), out retornaseqmodelo integer,
                                       out retornasigorigem varchar(3), out retornasigdestino varchar(3),
                                       out retornavigencia date, out retornalocalizacao varchar(1))
language plpgsql as $$
declare
  tabela regclass := format('tarifario.%I', prefixo || 'vigencia')::regclass;
  codigo varchar(3) := tarifario.codigo_tarifa(prefixo);
  localizada boolean := tarifario.tem_localizacao(prefixo);
  chave text[] := array['sig_grupocliente', 'seq_modelo', 'sig_origem', 'sig_destino', 'vigencia'];
  so_trecho boolean := tarifario.consome_inativar_trecho();
  grupo varchar(3);
  modelo integer;
  origem varchar(3);
  destino varchar(3);
  vigencia date;
  localizacao varchar(1);
  desativar_antes boolean;
  desativar_agora boolean;
  mesma_data text;
  outra_origem varchar(3);
  outro_destino varchar(3);
begin
  dados := dados || jsonb_build_object('sig_grupocliente', upper(btrim(dados ->> 'sig_grupocliente')),
                                       'sig_origem', upper(btrim(dados ->> 'sig_origem')),
                                       'sig_destino', upper(btrim(dados ->> 'sig_destino')));
  if localizada then
    chave := chave || 'localizacao'::text;
    dados := dados || jsonb_build_object('localizacao', upper(coalesce(nullif(btrim(dados ->> 'localizacao'), ''), 'C')));
  end if;
  grupo := dados ->> 'sig_grupocliente';
  modelo := (dados ->> 'seq_modelo')::integer;
  origem := dados ->> 'sig_origem';
  destino := dados ->> 'sig_destino';
  vigencia := (dados ->> 'vigencia')::date;
  localizacao := dados ->> 'localizacao';
  if vigencia is null then
    raise exception 'Informe a data da vigência.';
  end if;
  -- The same date (and localization) in the routes of the model.
  mesma_data := 'sig_grupocliente = $1 and seq_modelo = $2 and vigencia = $3'
                || case when localizada then ' and localizacao = $4' else '' end;

  if tipo = 'V' then
    for outra_origem, outro_destino in
      execute format('delete from %s where %s returning sig_origem, sig_destino', tabela, mesma_data)
      using grupo, modelo, vigencia, localizacao
    loop
      perform tarifario.registra_alteracao_tarifario(codigo, 'E', grupo, modelo, outra_origem,
                                                     outro_destino, vigencia);
    end loop;
    if not found then
      raise exception 'Vigência não cadastrada.';
    end if;
  else
    execute format('select desativar from %s t where t.sig_grupocliente = $1 and t.seq_modelo = $2 '
                   'and t.sig_origem = $3 and t.sig_destino = $4 and t.vigencia = $5 %s for update',
                   tabela, case when localizada then 'and t.localizacao = $6' else '' end)
      into desativar_antes using grupo, modelo, origem, destino, vigencia, localizacao;
    if tipo = 'I' and desativar_antes is not null then
      raise exception 'Vigência já cadastrada para este trecho.';
    end if;
    perform tarifario.grava_linha_tarifa(tabela, tipo, dados, chave, 'Vigência');
    perform tarifario.registra_alteracao_tarifario(codigo, tipo, grupo, modelo, origem, destino, vigencia);

    desativar_agora := coalesce((dados ->> 'desativar')::boolean, false);
    if tipo <> 'E' and not so_trecho and desativar_agora is distinct from coalesce(desativar_antes, false) then
      for outra_origem, outro_destino in
        execute format('update %s set desativar = $5 where %s and desativar <> $5 returning sig_origem, sig_destino',
                       tabela, mesma_data)
        using grupo, modelo, vigencia, localizacao, desativar_agora
      loop
        perform tarifario.registra_alteracao_tarifario(codigo, 'A', grupo, modelo, outra_origem,
                                                       outro_destino, vigencia);
      end loop;
    end if;
  end if;

  retornasiggrupo := grupo;
  retornaseqmodelo := modelo;
  retornasigorigem := origem;
  retornasigdestino := destino;
  retornavigencia := vigencia;
  retornalocalizacao := localizacao;
end;
$$;

-- A weight as the screens show it: decimal comma, no trailing zeros ("25", "25,5").
create function tarifario.texto_peso(peso numeric) returns text
language sql immutable as $$ select replace(trim_scale(peso)::text, '.', ',') $$;

-- Weight bands of a validity. "I" gives the next band number of the validity; "I" and "A"
-- refuse a band whose "Peso de" is above its "Peso Até" or that overlaps another band of the
-- validity (on the road, of the same vehicle class): two bands may only meet at a limit. "X"
-- deletes every band of the validity. Every band written or deleted goes to the tariff history.
create function tarifario.iae_peso(prefixo text, tipo varchar, dados jsonb,
                                   out retornasiggrupo varchar(3), out retornaseqmodelo integer,
                                   out retornasigorigem varchar(3), out retornasigdestino varchar(3),
                                   out retornavigencia date, out retornaseqpeso integer,
                                   out retornalocalizacao varchar(1))
language plpgsql as $$
declare
  tabela regclass := format('tarifario.%I', prefixo || 'peso')::regclass;
  codigo varchar(3) := tarifario.codigo_tarifa(prefixo);
  localizada boolean := tarifario.tem_localizacao(prefixo);
  por_classe boolean := prefixo = 'tarrod';
  chave text[] := array['sig_grupocliente', 'seq_modelo', 'sig_origem', 'sig_destino', 'vigencia'];
  da_validade text;
  sequencia integer := (dados ->> 'sequencia')::integer;
  peso_de numeric := (dados ->> 'peso_de')::numeric;
  peso_ate numeric := (dados ->> 'peso_ate')::numeric;
  vizinha_de numeric;
  vizinha_ate numeric;
  validade_existe boolean;
  removidas integer;
begin
  dados := dados || jsonb_build_object('sig_grupocliente', upper(btrim(dados ->> 'sig_grupocliente')),
                                       'sig_origem', upper(btrim(dados ->> 'sig_origem')),
                                       'sig_destino', upper(btrim(dados ->> 'sig_destino')),
                                       'valor_fixo', upper(btrim(dados ->> 'valor_fixo')));
  if localizada then
    chave := chave || 'localizacao'::text;
    dados := dados || jsonb_build_object('localizacao', upper(coalesce(nullif(btrim(dados ->> 'localizacao'), ''), 'C')));
  end if;
  if por_classe then
    dados := dados || jsonb_build_object('sig_veiculo_classificacao',
                                         nullif(upper(btrim(dados ->> 'sig_veiculo_classificacao')), ''));
  end if;
  da_validade := (select string_agg(format('t.%I = r.%I', k, k), ' and ') from unnest(chave) as k);

  -- The validity's row is locked: bands of one validity are checked and numbered one save at a time.
  execute format('select true from %s t, jsonb_populate_record(null::%s, $1) r where %s for update of t',
                 format('tarifario.%I', prefixo || 'vigencia'), tabela, da_validade)
    into validade_existe using dados;
  if validade_existe is null then
    raise exception 'Vigência não cadastrada.';
  end if;

  if tipo = 'X' then
    execute format('with removidas as (delete from %s t using jsonb_populate_record(null::%s, $1) r where %s '
                   'returning 1) select count(*) from removidas', tabela, tabela, da_validade)
      into removidas using dados;
    if removidas > 0 then
      perform tarifario.registra_alteracao_tarifario(codigo, 'E', dados ->> 'sig_grupocliente',
                                                     (dados ->> 'seq_modelo')::integer, dados ->> 'sig_origem',
                                                     dados ->> 'sig_destino', (dados ->> 'vigencia')::date);
    end if;
  else
    if tipo in ('I', 'A') then
      if peso_de is null or peso_ate is null then
        raise exception 'Informe o Peso de e o Peso Até da faixa.';
      end if;
      if peso_de > peso_ate then
        raise exception 'O Peso de (%) não pode ser maior que o Peso Até (%).',
          tarifario.texto_peso(peso_de), tarifario.texto_peso(peso_ate);
      end if;
      execute format('select t.peso_de, t.peso_ate from %s t, jsonb_populate_record(null::%s, $1) r where %s '
                     'and t.sequencia is distinct from $2 %s '
                     'and ((t.peso_de < $4 and t.peso_ate > $3) or (t.peso_de = $3 and t.peso_ate = $4)) '
                     'order by t.peso_de limit 1',
                     tabela, tabela, da_validade,
                     case when por_classe then 'and t.sig_veiculo_classificacao is not distinct from '
                                               'r.sig_veiculo_classificacao' else '' end)
        into vizinha_de, vizinha_ate using dados, case when tipo = 'A' then sequencia end, peso_de, peso_ate;
      if vizinha_de is not null then
        raise exception 'A faixa de % a % kg sobrepõe a faixa de % a % kg desta vigência.',
          tarifario.texto_peso(peso_de), tarifario.texto_peso(peso_ate), tarifario.texto_peso(vizinha_de),
          tarifario.texto_peso(vizinha_ate);
      end if;
    end if;
    if tipo = 'I' then
      execute format('select coalesce(max(t.sequencia), 0) + 1 from %s t, jsonb_populate_record(null::%s, $1) r '
                     'where %s', tabela, tabela, da_validade)
        into sequencia using dados;
      dados := dados || jsonb_build_object('sequencia', sequencia);
    end if;
    perform tarifario.grava_linha_tarifa(tabela, tipo, dados, chave || 'sequencia'::text, 'Faixa de Peso');
    perform tarifario.registra_alteracao_tarifario(codigo, tipo, dados ->> 'sig_grupocliente',
                                                   (dados ->> 'seq_modelo')::integer, dados ->> 'sig_origem',
                                                   dados ->> 'sig_destino', (dados ->> 'vigencia')::date);
  end if;

  retornasiggrupo := dados ->> 'sig_grupocliente';
  retornaseqmodelo := (dados ->> 'seq_modelo')::integer;
  retornasigorigem := dados ->> 'sig_origem';
  retornasigdestino := dados ->> 'sig_destino';
  retornavigencia := (dados ->> 'vigencia')::date;
  retornaseqpeso := sequencia;
  retornalocalizacao := dados ->> 'localizacao';
end;
$$;

-- The states excepted from a model's real-weight rule.
create function tarifario.iae_excecao_peso_real(prefixo text, tipo varchar, dados jsonb,
                                                out ret_sig_grupocliente varchar(3), out ret_mod_tarifa integer)
language plpgsql as $$
begin
  dados := dados || jsonb_build_object('sig_grupocliente', upper(btrim(dados ->> 'sig_grupocliente')),
                                       'uf', upper(btrim(dados ->> 'uf')));
  if tipo <> 'E' and not exists (select 1 from dbo.estado e where e.sigla = dados ->> 'uf') then
    raise exception 'Sigla do Estado não Existe.';
  end if;
  perform tarifario.grava_linha_tarifa(format('tarifario.%I', prefixo || 'modpesorealexcecao')::regclass, tipo,
                                       dados, array['sig_grupocliente', 'mod_tarifa', 'uf'], 'Exceção');
  ret_sig_grupocliente := dados ->> 'sig_grupocliente';
  ret_mod_tarifa := (dados ->> 'mod_tarifa')::integer;
end;
$$;
