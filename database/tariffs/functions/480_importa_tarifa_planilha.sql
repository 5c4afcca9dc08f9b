-- The dynamic tariff import: one sheet row at a time into a client tariff or into the airlines'
-- general AWB tariff. The screen maps the sheet's columns onto the parameters of
-- dbo.stored_importa_tarifa_planilha (or _awb) and sends the rows in batches to
-- dbo.stored_importa_tarifa_planilha_lote, which imports each row on its own (a row refused
-- leaves the others imported) and answers the refused rows with their reasons.

-- One row of a client tariff ("tipo_tarifa" "0" air, "1" express, "2" fractional, "3" road),
-- its values keyed by the procedure's parameter names in lower case: the route is created when
-- missing; its validity dated `vigencia` (on the fractional tariff, of the row's localization,
-- capital when not given) is created or takes the row's values (a null keeps what it had); the
-- weight band `peso_de` to `peso_ate` replaces the bands of that validity it overlaps (on the
-- road tariff, of the same vehicle class). Answers the route as "ORIGEM|DESTINO".
create function tarifario.importa_linha_planilha(d jsonb)
returns text
language plpgsql as $$
declare
  prefixo text := case d->>'tipo_tarifa' when '0' then 'taraerea' when '1' then 'tarexpressa'
                                         when '2' then 'tarcorreio' when '3' then 'tarrod' end;
  grupo varchar := upper(btrim(d->>'sig_grupocliente'));
  modelo integer := (d->>'seq_modelo')::integer;
  origem varchar;
  destino varchar;
  dia date := (d->>'vigencia')::date;
  local varchar := upper(coalesce(nullif(btrim(d->>'localizacao'), ''), 'C'));
  de numeric := coalesce((d->>'peso_de')::numeric, 0);
  ate numeric := coalesce((d->>'peso_ate')::numeric, 0);
  veiculo varchar := nullif(upper(btrim(d->>'veiculo_classificacao')), '');
  correio boolean;
  rodoviario boolean;
  chave text;
  existe boolean;
  sequencia integer;
begin
  if prefixo is null then
    raise exception 'Tipo de tarifa inválido: %.', d->>'tipo_tarifa';
  end if;
  correio := tarifario.tem_localizacao(prefixo);
  rodoviario := prefixo = 'tarrod';
  origem := dbo.sigla_aerea_exigida(d->>'sig_origem', 'Origem');
  destino := dbo.sigla_aerea_exigida(d->>'sig_destino', 'Destino');
  if dia is null then
    raise exception 'Vigência não informada.';
  end if;
  if correio and local not in ('C', 'I') then
    raise exception 'Localização % inválida: use C (capital) ou I (interior).', local;
  end if;
  if de < 0 or de > ate then
    raise exception 'Faixa de peso inválida: de % até %.', de, ate;
  end if;
  execute format('select exists (select 1 from dbo.%I m where m.sig_grupocliente = $1 and m.sequencia = $2)',
                 prefixo || 'mod')
     into existe using grupo, modelo;
  if not existe then
    raise exception 'Modelo % do grupo % não cadastrado.', modelo, grupo;
  end if;

  execute format('insert into tarifario.%I (sig_grupocliente, seq_modelo, sig_origem) values ($1, $2, $3)
                  on conflict do nothing', prefixo || 'origem') using grupo, modelo, origem;
  execute format('insert into tarifario.%I (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
                  values ($1, $2, $3, $4) on conflict do nothing', prefixo || 'destino')
  using grupo, modelo, origem, destino;
  chave := 'sig_grupocliente = $1 and seq_modelo = $2 and sig_origem = $3 and sig_destino = $4 and vigencia = $5'
           || case when correio then ' and localizacao = $6' else '' end;
  execute format(
    'insert into tarifario.%1$I as v (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia%2$s,
                                      exced_kilo, taxa_min_faixa, desc_faixa, %3$I, desc_total, perc_acrescimo%4$s)
     values ($1, $2, $3, $4, $5%5$s, coalesce($7, 0), coalesce($8, 0), coalesce($9, 0), coalesce($10, 0),
             coalesce($11, 0), $12%6$s)
     on conflict (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia%2$s) do update
       set exced_kilo = coalesce($7, v.exced_kilo), taxa_min_faixa = coalesce($8, v.taxa_min_faixa),
           desc_faixa = coalesce($9, v.desc_faixa), %3$I = coalesce($10, v.%3$I),
           desc_total = coalesce($11, v.desc_total), perc_acrescimo = coalesce($12, v.perc_acrescimo)%7$s',
    prefixo || 'vigencia',
    case when correio then ', localizacao' else '' end,
    case when correio then 'advalorem' else 'desc_advalorem' end,
    case when correio then ', aplica_origem_destino' else '' end,
    case when correio then ', $6' else '' end,
    case when correio then ', coalesce($13, false)' else '' end,
    case when correio then ', aplica_origem_destino = coalesce($13, v.aplica_origem_destino)' else '' end)
  using grupo, modelo, origem, destino, dia, local, (d->>'exced_kilo')::numeric, (d->>'taxa_min_faixa')::numeric,
        (d->>'desc_faixa')::numeric, (d->>'desc_advalorem')::numeric, (d->>'desc_total')::numeric,
        (d->>'perc_acrescimo')::numeric, (d->>'aplica_origem_destino')::boolean;

  execute format('delete from tarifario.%I where %s and peso_de <= $7 and $8 <= peso_ate%s',
                 prefixo || 'peso', chave,
                 case when rodoviario then ' and sig_veiculo_classificacao is not distinct from $9' else '' end)
  using grupo, modelo, origem, destino, dia, local, ate, de, veiculo;
  execute format('select coalesce(max(sequencia), 0) + 1 from tarifario.%I where %s', prefixo || 'peso', chave)
     into sequencia using grupo, modelo, origem, destino, dia, local;
  execute format(
    'insert into tarifario.%1$I (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia%2$s, sequencia, peso_de,
                                 peso_ate, valor, desconto, valor_fixo, tarifa_adicional, taxa_minima%3$s)
     values ($1, $2, $3, $4, $5%4$s, $15, $7, $8, coalesce($9, 0), coalesce($10, 0),
             coalesce(nullif(upper(btrim($11)), ''''), ''N''), coalesce($12, 0), coalesce($13, 0)%5$s)',
    prefixo || 'peso',
    case when correio then ', localizacao' else '' end,
    case when rodoviario then ', sig_veiculo_classificacao' else '' end,
    case when correio then ', $6' else '' end,
    case when rodoviario then ', $14' else '' end)
  using grupo, modelo, origem, destino, dia, local, de, ate, (d->>'valor')::numeric, (d->>'desconto')::numeric,
        d->>'valor_fixo', (d->>'tarifa_adicional')::numeric, (d->>'taxa_minima_peso')::numeric, veiculo, sequencia;
  return origem || '|' || destino;
end;
$$;

-- One row of an airline's general AWB tariff: the route rates of the airline, route and
-- validity are created or take the row's values (every column of dbo.tarawb the row names with
-- a value). Answers the route as "ORIGEM|DESTINO".
create function tarifario.importa_linha_planilha_awb(d jsonb)
returns text
language plpgsql as $$
declare
  cia varchar := upper(btrim(d->>'sig_transportadora'));
  origem varchar := dbo.sigla_aerea_exigida(d->>'sig_origem', 'Origem');
  destino varchar := dbo.sigla_aerea_exigida(d->>'sig_destino', 'Destino');
  linha jsonb;
  colunas text;
begin
  perform dbo.exige_tarawbcia(cia);
  if (d->>'vigencia') is null then
    raise exception 'Vigência não informada.';
  end if;
  linha := d || jsonb_build_object('sig_transportadora', cia, 'sig_origem', origem, 'sig_destino', destino);
  select string_agg(quote_ident(a.attname), ', ')
    into colunas
    from pg_catalog.pg_attribute a
    join jsonb_each(linha) e on e.key = a.attname::text
   where a.attrelid = 'dbo.tarawb'::regclass and a.attnum > 0 and not a.attisdropped
     and jsonb_typeof(e.value) <> 'null'
     and a.attname not in ('sequencia', 'sig_transportadora', 'sig_origem', 'sig_destino', 'vigencia');
  execute format('insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia%1$s)
                  select r.sig_transportadora, r.sig_origem, r.sig_destino, r.vigencia%2$s
                    from jsonb_populate_record(null::dbo.tarawb, $1) r
                  on conflict (sig_transportadora, sig_origem, sig_destino, vigencia) do update set %3$s',
                 coalesce(', ' || colunas, ''), coalesce(', r.' || replace(colunas, ', ', ', r.'), ''),
                 coalesce((select string_agg(format('%1$s = excluded.%1$s', c), ', ')
                             from unnest(string_to_array(colunas, ', ')) c),
                          'vigencia = excluded.vigencia'))
  using linha;
  return origem || '|' || destino;
end;
$$;

-- The rows of one import, in order: `linhas` is an array of {"linha": sheet row, "parametros":
-- {parameter: value}}, `awb` chooses the airlines' tariff. Each row is imported on its own; a
-- refused one is answered with its sheet row and the reason, and the others stay imported. The
-- change log gets one row per route imported (the rows of one batch share group, model and
-- validity).
create function dbo.stored_importa_tarifa_planilha_lote(awb boolean, linhas jsonb)
returns table (linha integer, erro text)
language plpgsql as $$
declare
  item jsonb;
  rota text;
  origens varchar(11)[] := '{}';
  destinos varchar(11)[] := '{}';
  primeira jsonb;
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tarifa', 'Importação de Tarifa');
  for item in select * from jsonb_array_elements(stored_importa_tarifa_planilha_lote.linhas) loop
    begin
      rota := case when awb then tarifario.importa_linha_planilha_awb(item->'parametros')
                   else tarifario.importa_linha_planilha(item->'parametros') end;
      primeira := coalesce(primeira, item->'parametros');
      origens := origens || split_part(rota, '|', 1)::varchar(11);
      destinos := destinos || split_part(rota, '|', 2)::varchar(11);
    exception when others then
      linha := (item->>'linha')::integer;
      erro := sqlerrm;
      return next;
    end;
  end loop;
  if primeira is not null then
    perform tarifario.registra_alteracoes_tarifario(
      case when awb then 'AWB' else tarifario.codigo_tarifa(case primeira->>'tipo_tarifa' when '0' then 'taraerea'
                                                               when '1' then 'tarexpressa' when '2' then 'tarcorreio'
                                                               else 'tarrod' end) end,
      'I', coalesce(primeira->>'sig_grupocliente', primeira->>'sig_transportadora'),
      case when awb then 1 else (primeira->>'seq_modelo')::integer end, origens, destinos,
      (primeira->>'vigencia')::date);
  end if;
end;
$$;

-- The procedure whose parameters name the client tariffs' importable columns; it imports one
-- row, as a batch of one does.
create function dbo.stored_importa_tarifa_planilha(
  sig_origem varchar(3), sig_destino varchar(3), valor numeric(10,4), desconto numeric(10,4), valor_fixo varchar(1),
  peso_de numeric(10,4), peso_ate numeric(10,4), sig_grupocliente varchar(3), seq_modelo integer, vigencia timestamp,
  tipo_tarifa varchar(1), exced_kilo numeric(10,4), taxa_min_faixa numeric(10,4), desc_faixa numeric(10,4),
  desc_advalorem numeric(10,4), desc_total numeric(10,4), localizacao varchar(1), aplica_origem_destino boolean,
  veiculo_classificacao varchar(5), perc_acrescimo numeric(10,4), tarifa_adicional numeric(10,4),
  taxa_minima_peso numeric(10,4))
returns void
language plpgsql as $$
declare
  recusa record;
begin
  for recusa in
    select * from dbo.stored_importa_tarifa_planilha_lote(false, jsonb_build_array(jsonb_build_object('linha', 1,
      'parametros', jsonb_build_object(
        'sig_origem', sig_origem, 'sig_destino', sig_destino, 'valor', valor, 'desconto', desconto,
        'valor_fixo', valor_fixo, 'peso_de', peso_de, 'peso_ate', peso_ate, 'sig_grupocliente', sig_grupocliente,
        'seq_modelo', seq_modelo, 'vigencia', vigencia::date, 'tipo_tarifa', tipo_tarifa, 'exced_kilo', exced_kilo,
        'taxa_min_faixa', taxa_min_faixa, 'desc_faixa', desc_faixa, 'desc_advalorem', desc_advalorem,
        'desc_total', desc_total, 'localizacao', localizacao, 'aplica_origem_destino', aplica_origem_destino,
        'veiculo_classificacao', veiculo_classificacao, 'perc_acrescimo', perc_acrescimo,
        'tarifa_adicional', tarifa_adicional, 'taxa_minima_peso', taxa_minima_peso))))
  loop
    raise exception '%', recusa.erro;
  end loop;
end;
$$;

-- The same for the airlines' general AWB tariff; its parameters are the importable columns.
do $$
declare
  numeros text[] := array['tx_minima', 'tx_ate25', 'tx_26a50', 'tx_51a300', 'tx_301a500', 'tx_501a1000',
                          'tx_acima_1000', 'te180', 'te010', 'te160', 'te070', 'te071', 'te072', 'te120', 'te200',
                          'te190', 'te195', 'te050', 'te210', 'te030', 'te150', 'te001', 'te140', 'te240', 'te130',
                          'te220', 'te055', 'te020', 'te080'];
  descontos text[];
  assinatura text;
begin
  select array_agg(n || '_desc' order by o) into descontos
    from unnest(numeros[8:]) with ordinality as t (n, o);
  assinatura := 'tipo_tarifa varchar(1), sig_transportadora varchar(3), sig_origem varchar(3), sig_destino varchar(3), '
                'vigencia timestamp, '
                || (select string_agg(n || ' numeric(10,4)', ', ') from unnest(numeros) n)
                || ', desc_transportadora numeric(10,4), desc_tarifa_esp varchar(1), desc_tarifa_min varchar(1), '
                   'tarifa_sharter numeric(10,4), limite_sharter numeric(10,4), taxa_ter_destino varchar(1), '
                   'exced_sharter numeric(10,4), faixa2_sharter numeric(10,4), taxa_combustivel numeric(10,4), '
                   'kg_limite_desc_normal numeric(10,4), desc_transportadora_2 numeric(10,4), '
                   'kg_limite_desc_normal_2 numeric(10,4), '
                || (select string_agg(n || ' boolean', ', ') from unnest(descontos) n)
                || ', peso_minimo numeric(10,4), valor_fixo_ate25 boolean, veiculo_classificacao varchar(5)';
  -- The row's values as a record of the parameters (jsonb_build_object takes at most 100 arguments).
  execute format(
    'create function dbo.stored_importa_tarifa_planilha_awb(%s) returns integer
     language plpgsql as $f$
     declare
       recusa record;
     begin
       for recusa in
         select l.* from (select %s) r,
           lateral dbo.stored_importa_tarifa_planilha_lote(true, jsonb_build_array(jsonb_build_object(''linha'', 1,
             ''parametros'', jsonb_strip_nulls(to_jsonb(r)) || jsonb_build_object(''vigencia'', vigencia::date)))) l
       loop
         raise exception ''%%'', recusa.erro;
       end loop;
       return 0;
     end;
     $f$', assinatura,
    (select string_agg(format('%1$I as %1$I', a), ', ')
       from unnest(array['tipo_tarifa', 'sig_transportadora', 'sig_origem', 'sig_destino'] || numeros ||
                   array['desc_transportadora', 'desc_tarifa_esp', 'desc_tarifa_min', 'tarifa_sharter', 'limite_sharter',
                         'taxa_ter_destino', 'exced_sharter', 'faixa2_sharter', 'taxa_combustivel',
                         'kg_limite_desc_normal', 'desc_transportadora_2', 'kg_limite_desc_normal_2'] || descontos ||
                   array['peso_minimo', 'valor_fixo_ate25', 'veiculo_classificacao']) a));
end;
$$;
