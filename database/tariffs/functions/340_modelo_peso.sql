-- Record procedures and the import of the weight-band models (toll, kilometre run,
-- unproductive pick-up; tables in 340_modelo_peso.sql).

-- Model rows: STORED_IAE_TARIFA_<MEMBER>_MODELO gives the code of a new model in ret_mod_<member>;
-- the description is kept in upper case and is required.
do $$
declare
  membro text;
begin
  foreach membro in array array['pedagio', 'km_rodado', 'coleta_improdutiva'] loop
    execute format($f$
      create function dbo.%1$I(tipo varchar, linha dbo.%2$I) returns dbo.%2$I
      language plpgsql as $v$
      begin
        linha.descricao := upper(btrim(linha.descricao));
        if tipo <> 'E' and coalesce(linha.descricao, '') = '' then
          raise exception 'Informe a Descrição do modelo.';
        end if;
        return linha;
      end $v$;
      $f$, 'valida_tarifa_' || membro || '_modelo', 'tarifa_' || membro || '_modelo');
    perform dbo.cria_stored_iae(format('dbo.%I', 'tarifa_' || membro || '_modelo')::regclass,
                                'ret_mod_' || membro, 'Modelo');
  end loop;
end;
$$;

-- One band of a model ("I" adds it with the next band number of the model, "E" removes it,
-- "A" changes it): a band's Peso Inicial may not be above its Peso Final, and two bands of a model
-- may meet at a limit but not overlap. `membro` is "pedagio", "km_rodado" or
-- "coleta_improdutiva"; `dados` holds the band's columns.
create function tarifario.iae_faixa_modelo(membro text, tipo varchar, dados jsonb)
returns void
language plpgsql as $$
declare
  modelos regclass := format('dbo.%I', 'tarifa_' || membro || '_modelo')::regclass;
  faixas regclass := format('dbo.%I', 'tarifa_' || membro || '_peso')::regclass;
  chave text := 'mod_' || membro;
  modelo integer := (dados ->> chave)::integer;
  sequencia integer := (dados ->> 'sequencia')::integer;
  peso_ini numeric := (dados ->> 'peso_ini')::numeric;
  peso_fim numeric := (dados ->> 'peso_fim')::numeric;
  existe boolean;
  vizinha_ini numeric;
  vizinha_fim numeric;
begin
  -- The model's row is locked: bands of one model are checked and numbered one save at a time.
  execute format('select true from %s where %I = $1 for update', modelos, chave) into existe using modelo;
  if existe is null then
    raise exception 'Modelo não cadastrado(a).';
  end if;
  if tipo in ('I', 'A') then
    if peso_ini is null or peso_fim is null then
      raise exception 'Informe o Peso Inicial e o Peso Final da faixa.';
    end if;
    if peso_ini > peso_fim then
      raise exception 'O Peso Inicial (%) não pode ser maior que o Peso Final (%).',
        tarifario.texto_peso(peso_ini), tarifario.texto_peso(peso_fim);
    end if;
    execute format('select peso_ini, peso_fim from %s where %I = $1 and sequencia is distinct from $2 '
                   'and ((peso_ini < $4 and peso_fim > $3) or (peso_ini = $3 and peso_fim = $4)) '
                   'order by peso_ini limit 1', faixas, chave)
      into vizinha_ini, vizinha_fim using modelo, case when tipo = 'A' then sequencia end, peso_ini, peso_fim;
    if vizinha_ini is not null then
      raise exception 'A faixa de % a % kg sobrepõe a faixa de % a % kg deste modelo.',
        tarifario.texto_peso(peso_ini), tarifario.texto_peso(peso_fim), tarifario.texto_peso(vizinha_ini),
        tarifario.texto_peso(vizinha_fim);
    end if;
  end if;
  if tipo = 'I' then
    execute format('select coalesce(max(sequencia), 0) + 1 from %s where %I = $1', faixas, chave)
      into sequencia using modelo;
    dados := dados || jsonb_build_object('sequencia', sequencia);
  end if;
  perform tarifario.grava_linha_tarifa(faixas, tipo, dados, array[chave, 'sequencia'], 'Faixa de Peso');
end;
$$;

-- STORED_IAE_TARIFA_<MEMBER>_PESO (tipo, mod_<member>, sequencia, peso_ini, peso_fim, valor).
do $$
declare
  membro text;
begin
  foreach membro in array array['pedagio', 'km_rodado', 'coleta_improdutiva'] loop
    execute format($f$
      create function dbo.%1$I(tipo varchar(1), %2$I integer, sequencia integer, peso_ini numeric(19,4),
                               peso_fim numeric(19,4), valor numeric(19,4))
      returns void
      language sql as $s$
        select tarifario.iae_faixa_modelo(%3$L, tipo,
                 jsonb_build_object(%2$L, %2$I, 'sequencia', sequencia, 'peso_ini', peso_ini,
                                    'peso_fim', peso_fim, 'valor', valor))
      $s$;
      $f$, 'stored_iae_tarifa_' || membro || '_peso', 'mod_' || membro, membro);
  end loop;
end;
$$;

-- The value of one vehicle classification in an unproductive pick-up model.
create function dbo.valida_tarifa_coleta_improdutiva_classificacao_veiculo(
  tipo varchar, linha dbo.tarifa_coleta_improdutiva_classificacao_veiculo)
returns dbo.tarifa_coleta_improdutiva_classificacao_veiculo
language plpgsql as $$
begin
  linha.sig_veiculo_classificacao := upper(btrim(linha.sig_veiculo_classificacao));
  if tipo <> 'E' and coalesce(linha.sig_veiculo_classificacao, '') = '' then
    raise exception 'Informe a Classificação do Veículo.';
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.tarifa_coleta_improdutiva_classificacao_veiculo', 'ret_mod_coleta_improdutiva',
                           'Classificação de Veículo');

-- STORED_IMPORTA_TARIFA_PEDAGIO_PESO: the toll bands staged from a workbook in the session table
-- auxTarifaPedagioPeso (columns MOD_PEDAGIO, PESO_INI, PESO_FIM, VALOR) replace the bands of
-- each model the sheet names; models it does not name keep theirs. Every row must name an
-- existing model and both weights, and the bands of a model must not overlap: the first fault
-- refuses the whole sheet (the caller's transaction keeps nothing).
create function dbo.stored_importa_tarifa_pedagio_peso()
returns void
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxtarifapedagiopeso');
  linhas jsonb;
  linha jsonb;
  modelo integer;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  execute format('select coalesce(jsonb_agg(to_jsonb(a) order by a.mod_pedagio, a.peso_ini), ''[]'') from %s a',
                 planilha)
    into linhas;
  if jsonb_array_length(linhas) = 0 then
    raise exception 'A planilha não tem faixas de peso.';
  end if;
  for modelo in
    select distinct (l ->> 'mod_pedagio')::integer from jsonb_array_elements(linhas) as l
  loop
    if modelo is null then
      raise exception 'Informe o MOD_PEDAGIO de todas as linhas da planilha.';
    end if;
    if not exists (select 1 from dbo.tarifa_pedagio_modelo m where m.mod_pedagio = modelo) then
      raise exception 'Modelo de Pedágio % não cadastrado.', modelo;
    end if;
    delete from dbo.tarifa_pedagio_peso p where p.mod_pedagio = modelo;
  end loop;
  for linha in select l from jsonb_array_elements(linhas) as l loop
    perform tarifario.iae_faixa_modelo('pedagio', 'I', linha - 'sequencia');
  end loop;
end;
$$;
