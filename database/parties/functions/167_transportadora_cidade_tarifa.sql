-- Record procedures of the city pairs a road tariff covers (tables in
-- parties/tables/170_transportadora_tarifas.sql); each change logs "TRD" with the pair's city
-- codes as the route. A city must be registered: a pair of an unknown city would vanish from
-- the tariff's list and could not be deleted there.

-- The history rows of pairs changed together (one per pair, today's validity).
create function dbo.registra_pares_transportadora(tipo varchar(1), transp varchar(3), codigo integer,
                                                  origens integer[], destinos integer[])
returns void
language plpgsql as $$
begin
  if cardinality(origens) > 0 then
    perform tarifario.registra_alteracoes_tarifario('TRD', tipo, transp, codigo, origens::varchar[],
                                                    destinos::varchar[], current_date);
  end if;
end;
$$;

-- A pair: "I" adds it, "A" changes its inactive flag, "E" deletes it (with its surcharges); "E"
-- with `excluitudo` deletes every pair of the tariff, under the "Alterar" right of the screen's
-- place. Gives back the carrier and the tariff code.
create function dbo.stored_iae_transportadora_cidade_tarifa(
  tipo varchar(1), sig_transportadora varchar(3), cod_tarifa integer, cod_cidade_origem integer,
  cod_cidade_destino integer, tp_inativo boolean default false, session varchar(50) default null,
  acao_web varchar(1) default null, inout ret_sig_transportadora varchar(3) default null,
  inout ret_cod_tarifa integer default null, inout excluitudo boolean default false)
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_iae_transportadora_cidade_tarifa.sig_transportadora));
  codigo integer := stored_iae_transportadora_cidade_tarifa.cod_tarifa;
  origem integer := stored_iae_transportadora_cidade_tarifa.cod_cidade_origem;
  destino integer := stored_iae_transportadora_cidade_tarifa.cod_cidade_destino;
  origens integer[];
  destinos integer[];
begin
  if tipo is null or tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform 1 from dbo.transportadora_tarifa x where x.sig_transportadora = transp and x.cod_tarifa = codigo for share;
  if not found then
    raise exception 'Tarifa não cadastrada.';
  end if;
  if tipo = 'E' and coalesce(excluitudo, false) then
    perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Geral AWB', array['Alterar']);
    with apagados as (
      delete from dbo.transportadora_cidade_tarifa c where c.sig_transportadora = transp and c.cod_tarifa = codigo
      returning c.cod_cidade_origem, c.cod_cidade_destino)
    select array_agg(a.cod_cidade_origem), array_agg(a.cod_cidade_destino) into origens, destinos from apagados a;
  elsif tipo = 'E' then
    delete from dbo.transportadora_cidade_tarifa c
     where c.sig_transportadora = transp and c.cod_tarifa = codigo and c.cod_cidade_origem = origem
       and c.cod_cidade_destino = destino;
    if not found then
      raise exception 'Par de cidades não cadastrado nesta tarifa.';
    end if;
    origens := array[origem];
    destinos := array[destino];
  else
    if origem is null or destino is null then
      raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
    end if;
    perform dbo.exige_cidades_cadastradas(array[origem, destino]);
    if tipo = 'I' then
      insert into dbo.transportadora_cidade_tarifa
        (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino, tp_inativo)
      values (transp, codigo, origem, destino, coalesce(stored_iae_transportadora_cidade_tarifa.tp_inativo, false))
      on conflict do nothing;
      if not found then
        raise exception 'O par de cidades % - % já está nesta tarifa.', origem, destino;
      end if;
    else
      update dbo.transportadora_cidade_tarifa c
         set tp_inativo = coalesce(stored_iae_transportadora_cidade_tarifa.tp_inativo, false)
       where c.sig_transportadora = transp and c.cod_tarifa = codigo and c.cod_cidade_origem = origem
         and c.cod_cidade_destino = destino;
      if not found then
        raise exception 'Par de cidades não cadastrado nesta tarifa.';
      end if;
    end if;
    origens := array[origem];
    destinos := array[destino];
  end if;
  perform dbo.registra_pares_transportadora(tipo, transp, codigo, origens, destinos);
  ret_sig_transportadora := transp;
  ret_cod_tarifa := codigo;
  excluitudo := coalesce(excluitudo, false);
end;
$$;

-- Refuses the first code of `cidades` that is not a registered city.
create function dbo.exige_cidades_cadastradas(cidades integer[])
returns void
language plpgsql stable as $$
declare
  falta integer;
begin
  select c into falta from unnest(cidades) c
   where c is not null and not exists (select 1 from dbo.cidade x where x.codigo = c)
   limit 1;
  if found then
    raise exception 'Cidade % não cadastrada.', falta;
  end if;
end;
$$;

-- A pair's surcharges, every validity (0: every kind).
create function dbo.gettransportadora_cidade_tarifa_generalidade(
  sig_transportadora varchar(3), cod_cidade_origem integer, cod_cidade_destino integer,
  id_transportadora_gen_tipo integer default 0, cod_tarifa integer default null)
returns table (sig_transportadora varchar(3), cod_cidade_origem integer, cod_cidade_destino integer,
               id_transportadora_gen_tipo integer, vl_generalidade numeric(19,4), ds_transpotadora_gen_tipo varchar(100),
               cod_tarifa integer, vigencia date)
language sql stable as $$
  select g.sig_transportadora, g.cod_cidade_origem, g.cod_cidade_destino, g.id_transportadora_gen_tipo,
         g.vl_generalidade, t.ds_transpotadora_gen_tipo, g.cod_tarifa, g.vigencia
    from dbo.transportadora_cidade_tarifa_generalidade g
    join dbo.transportadora_generalidade_tipo t on t.id_transportadora_gen_tipo = g.id_transportadora_gen_tipo
   where g.sig_transportadora = upper(btrim($1)) and g.cod_tarifa = $5
     and g.cod_cidade_origem = $2 and g.cod_cidade_destino = $3
     and (coalesce($4, 0) = 0 or g.id_transportadora_gen_tipo = $4)
   order by g.vigencia desc, t.ds_transpotadora_gen_tipo
$$;

-- "I" gives the pair a surcharge of a kind in a validity (one per kind and validity), "E"
-- removes it while it still holds the value the clerk saw.
create function dbo.stored_iae_transportadora_cidade_tarifa_generalidade(
  tipo varchar(1), sig_transportadora varchar(3), cod_tarifa integer, cod_cidade_origem integer,
  cod_cidade_destino integer, id_transportadora_gen_tipo integer, vl_generalidade numeric(19,4), vigencia date)
returns void
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim(stored_iae_transportadora_cidade_tarifa_generalidade.sig_transportadora));
  codigo integer := stored_iae_transportadora_cidade_tarifa_generalidade.cod_tarifa;
  origem integer := stored_iae_transportadora_cidade_tarifa_generalidade.cod_cidade_origem;
  destino integer := stored_iae_transportadora_cidade_tarifa_generalidade.cod_cidade_destino;
  id_tipo integer := stored_iae_transportadora_cidade_tarifa_generalidade.id_transportadora_gen_tipo;
  valor numeric(19,4) := stored_iae_transportadora_cidade_tarifa_generalidade.vl_generalidade;
  validade date := stored_iae_transportadora_cidade_tarifa_generalidade.vigencia;
  descricao varchar(100);
begin
  if tipo is null or tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  elsif validade is null then
    raise exception 'Vigência inválida!';
  end if;
  perform 1 from dbo.transportadora_cidade_tarifa c
   where c.sig_transportadora = transp and c.cod_tarifa = codigo and c.cod_cidade_origem = origem
     and c.cod_cidade_destino = destino for share;
  if not found then
    raise exception 'Par de cidades não cadastrado nesta tarifa.';
  end if;
  if tipo = 'I' then
    descricao := dbo.exige_transportadora_gen_tipo(id_tipo, 'trecho');
    if valor is null or valor < 0 then
      raise exception 'Valor inválido!';
    end if;
    insert into dbo.transportadora_cidade_tarifa_generalidade
      (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino, id_transportadora_gen_tipo, vigencia,
       vl_generalidade)
    values (transp, codigo, origem, destino, id_tipo, validade, valor)
    on conflict do nothing;
    if not found then
      raise exception 'O tipo % - % já tem valor na vigência %; exclua-o antes de informar outro.', id_tipo,
        descricao, to_char(validade, 'DD/MM/YYYY');
    end if;
  else
    delete from dbo.transportadora_cidade_tarifa_generalidade g
     where g.sig_transportadora = transp and g.cod_tarifa = codigo and g.cod_cidade_origem = origem
       and g.cod_cidade_destino = destino and g.id_transportadora_gen_tipo = id_tipo and g.vigencia = validade
       and (valor is null or g.vl_generalidade = valor);
    if not found then
      raise exception 'Generalidade não cadastrada neste par de cidades (excluída ou alterada por outro usuário).';
    end if;
  end if;
  perform tarifario.registra_alteracao_tarifario('TRD', tipo, transp, codigo, origem::varchar, destino::varchar,
                                                 validade);
end;
$$;

-- The work table of a pair import: the staged pairs normalised.
create function dbo.prepara_importacao_pares_transportadora() returns void
language plpgsql as $$
begin
  create temp table if not exists importa_pares_transportadora (
    sig_transportadora varchar(3), cod_tarifa integer, cod_cidade_origem integer, cod_cidade_destino integer,
    qtd_pedagio integer);
  truncate importa_pares_transportadora;
end $$;

-- STORED_IMPORTA_CIDADE_TARIFA: the pairs staged from a workbook in the session table
-- auxTRANSPORTADORA_CIDADE_TARIFA are added to their tariffs when missing; every pair of the sheet
-- takes its number of tolls (`qtd_pedagio`). Pairs the sheet does not name are kept. The first
-- fault refuses the whole sheet: a tariff or a city not registered, a value missing, a negative
-- number of tolls, a pair named twice.
create function dbo.stored_importa_cidade_tarifa()
returns void
language plpgsql as $$
declare
  falha record;
  grupo record;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Tarifa', 'Geral AWB', array['Alterar']);
  if to_regclass('pg_temp.auxtransportadora_cidade_tarifa') is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  perform dbo.prepara_importacao_pares_transportadora();
  insert into importa_pares_transportadora
  select upper(btrim(a.sig_transportadora)), a.cod_tarifa, a.cod_cidade_origem, a.cod_cidade_destino, a.qtd_pedagio
    from pg_temp.auxtransportadora_cidade_tarifa a;
  if not found then
    raise exception 'A planilha não tem pares de cidades.';
  end if;
  analyze importa_pares_transportadora;

  select * into falha from importa_pares_transportadora p
   where p.sig_transportadora is null or p.cod_tarifa is null or p.cod_cidade_origem is null
      or p.cod_cidade_destino is null
   limit 1;
  if found then
    raise exception 'Preenchimento obrigatório: a planilha tem um par sem transportadora, tarifa ou cidade (% % %-%).',
      coalesce(falha.sig_transportadora, '?'), coalesce(falha.cod_tarifa::text, '?'),
      coalesce(falha.cod_cidade_origem::text, '?'), coalesce(falha.cod_cidade_destino::text, '?');
  end if;
  select * into falha from importa_pares_transportadora p where p.qtd_pedagio < 0 limit 1;
  if found then
    raise exception 'QTD_PEDAGIO negativo no par %-% da tarifa % %.', falha.cod_cidade_origem,
      falha.cod_cidade_destino, falha.sig_transportadora, falha.cod_tarifa;
  end if;
  select p.sig_transportadora, p.cod_tarifa into falha
    from (select distinct sig_transportadora, cod_tarifa from importa_pares_transportadora) p
   where not exists (select 1 from dbo.transportadora_tarifa t
                      where t.sig_transportadora = p.sig_transportadora and t.cod_tarifa = p.cod_tarifa)
   limit 1;
  if found then
    raise exception 'Tarifa % da transportadora % não cadastrada.', falha.cod_tarifa, falha.sig_transportadora;
  end if;
  perform dbo.exige_cidades_cadastradas(array(select cod_cidade_origem from importa_pares_transportadora
                                               union select cod_cidade_destino from importa_pares_transportadora));
  select p.sig_transportadora, p.cod_tarifa, p.cod_cidade_origem, p.cod_cidade_destino into falha
    from importa_pares_transportadora p group by 1, 2, 3, 4 having count(*) > 1 limit 1;
  if found then
    raise exception 'O par de cidades %-% da tarifa % % está mais de uma vez na planilha.', falha.cod_cidade_origem,
      falha.cod_cidade_destino, falha.sig_transportadora, falha.cod_tarifa;
  end if;

  -- Per tariff: the pairs added and those whose tolls changed, each in the history.
  for grupo in
    with gravados as (
      insert into dbo.transportadora_cidade_tarifa as c
        (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino, tp_inativo, qtd_pedagio)
      select p.sig_transportadora, p.cod_tarifa, p.cod_cidade_origem, p.cod_cidade_destino, false, p.qtd_pedagio
        from importa_pares_transportadora p
      on conflict (sig_transportadora, cod_tarifa, cod_cidade_origem, cod_cidade_destino)
        do update set qtd_pedagio = excluded.qtd_pedagio
        where c.qtd_pedagio is distinct from excluded.qtd_pedagio
      returning c.sig_transportadora, c.cod_tarifa, c.cod_cidade_origem, c.cod_cidade_destino,
                case when xmax = 0 then 'I' else 'A' end as tipo)
    select g.tipo, g.sig_transportadora, g.cod_tarifa, array_agg(g.cod_cidade_origem) as origens,
           array_agg(g.cod_cidade_destino) as destinos
      from gravados g group by 1, 2, 3 order by 2, 3, 1 desc
  loop
    perform dbo.registra_pares_transportadora(grupo.tipo, grupo.sig_transportadora, grupo.cod_tarifa,
                                              grupo.origens, grupo.destinos);
  end loop;
end;
$$;
