-- The static tariff import: the rows of the session's staging table (a sheet of one of the two
-- fixed layouts, staged by the import screen) become the routes, the validity dated `vigencia`
-- and the weight bands of a client tariff model. All or nothing: every refused row is written
-- to the session's `tarimportaerros` with its sheet row, and then nothing is imported.
--
-- `tipo_tarifa`: "A" air, "E" express, "C" fractional, "R" road. `tipo` 0: one row per route
-- with the six fixed bands (0-25, 26-50, 51-300, 301-500, 501-1000, 1001-99999 kg), its minimum
-- charge, exceeding kilo and discounts; a non-zero VALOR_FIXO makes the bands' values freights
-- instead of prices per kilo; on the fractional tariff LOCALIZACAO ("C" capital, "I" interior;
-- capital when empty) and VL_SEDEX belong to the validity. `tipo` 1: one row per weight range
-- (PESO_DE to PESO_ATE at VALOR, its own minimum TX_MINIMA_PESO), the route's rows together;
-- the route's minimum charge is its first row's TX_MINIMA (fractional: capital).
-- A validity of the route already dated `vigencia` is replaced with its bands. Answers the
-- number of refused rows; the change log gets one row per route imported.
create function dbo.stored_importa_tarifa(tipo_tarifa varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
                                          vigencia timestamp, tipo integer)
returns integer
language plpgsql as $$
declare
  prefixo text := case upper(tipo_tarifa) when 'A' then 'taraerea' when 'E' then 'tarexpressa'
                                          when 'C' then 'tarcorreio' when 'R' then 'tarrod' end;
  grupo varchar := upper(btrim(stored_importa_tarifa.sig_grupocliente));
  modelo integer := stored_importa_tarifa.seq_modelo;
  dia date := stored_importa_tarifa.vigencia::date;
  correio boolean;
  existe boolean;
  recusadas integer;
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tarifa', 'Importação de Tarifa');
  perform dbo.stored_importa_tarifas_prepara_tabelas(0) where to_regclass('pg_temp.tarimportaerros') is null;
  truncate tarimportaerros;
  if prefixo is null or tipo not in (0, 1) then
    raise exception 'Tipo de tarifa inválido: %.', tipo_tarifa;
  end if;
  if dia is null then
    raise exception 'Informe a Vigência.';
  end if;
  correio := tarifario.tem_localizacao(prefixo);
  execute format('select not exists (select 1 from dbo.%I m where m.sig_grupocliente = $1 and m.sequencia = $2)',
                 prefixo || 'mod')
     into existe
    using grupo, modelo;
  if existe then
    raise exception 'Modelo % do grupo % não cadastrado.', modelo, grupo;
  end if;

  -- The staged rows in one shape: route, localization, the validity's values and one band a row.
  truncate importa_tarifa_linha;
  if tipo = 0 then
    insert into importa_tarifa_linha
    select t.linha_planilha, upper(btrim(t.sig_origem)), upper(btrim(t.sig_destino)),
           case when correio then coalesce(nullif(upper(btrim(t.localizacao)), ''), 'C') end,
           coalesce(t.tx_minima, 0), coalesce(t.exced_kilo, 0), coalesce(t.desc_faixa, 0),
           coalesce(t.desc_advalorem, 0), coalesce(t.desc_total, 0), coalesce(t.vl_sedex, 0),
           f.peso_de, f.peso_ate, coalesce(f.valor, 0), coalesce(t.desconto, 0), 0,
           case when coalesce(t.valor_fixo, 0) <> 0 then 'S' else 'N' end
      from (select s.*, (row_number() over (order by s.linha) + 1)::integer as linha_planilha from tarimporta s) t
      cross join lateral (values (0, 25, t.de_0_25), (26, 50, t.de_26_50), (51, 300, t.de_51_300),
                                 (301, 500, t.de_301_500), (501, 1000, t.de_501_1000), (1001, 99999, t.de_1001_99))
                         as f (peso_de, peso_ate, valor);
  else
    insert into importa_tarifa_linha
    select (row_number() over (order by s.linha) + 1)::integer, upper(btrim(s.sig_origem)), upper(btrim(s.sig_destino)),
           case when correio then 'C' end, coalesce(s.tx_minima, 0), 0, 0, 0, 0, 0, s.peso_de, s.peso_ate,
           coalesce(s.valor, 0), 0, coalesce(s.tx_minima_peso, 0), 'N'
      from tarimporta_fxpeso s;
  end if;

  insert into tarimportaerros (erros, linha)
  select format('Linha %s: %s', e.linha, e.texto), e.linha
    from (select l.linha, 'Origem não informada.' as texto from importa_tarifa_linha l where coalesce(l.sig_origem, '') = ''
          union
          select l.linha, 'Destino não informado.' from importa_tarifa_linha l where coalesce(l.sig_destino, '') = ''
          union
          select l.linha, format('Sigla de origem %s não cadastrada.', l.sig_origem) from importa_tarifa_linha l
           where coalesce(l.sig_origem, '') <> '' and not exists (select 1 from dbo.siglaaerea a where a.sigla = l.sig_origem)
          union
          select l.linha, format('Sigla de destino %s não cadastrada.', l.sig_destino) from importa_tarifa_linha l
           where coalesce(l.sig_destino, '') <> '' and not exists (select 1 from dbo.siglaaerea a where a.sigla = l.sig_destino)
          union
          select l.linha, format('Localização %s inválida: use C (capital) ou I (interior).', l.localizacao)
            from importa_tarifa_linha l where correio and l.localizacao not in ('C', 'I')
          union
          select l.linha, 'Faixa de peso inválida (peso inicial maior que o final ou sem peso).'
            from importa_tarifa_linha l
           where l.peso_de is null or l.peso_ate is null or l.peso_de < 0 or l.peso_de > l.peso_ate
          union
          select l.linha, 'Valor negativo.' from importa_tarifa_linha l
           where least(l.tx_minima, l.exced_kilo, l.valor, l.taxa_minima, l.vl_sedex) < 0
          union
          select l.linha, format('Trecho %s - %s repetido na planilha.', l.sig_origem, l.sig_destino)
            from importa_tarifa_linha l
           where tipo = 0 and exists (select 1 from importa_tarifa_linha o
                                       where o.sig_origem = l.sig_origem and o.sig_destino = l.sig_destino
                                         and o.localizacao is not distinct from l.localizacao and o.linha < l.linha)
          union
          select l.linha, format('Faixa de peso sobreposta a outra do trecho %s - %s.', l.sig_origem, l.sig_destino)
            from importa_tarifa_linha l
           where tipo = 1 and exists (select 1 from importa_tarifa_linha o
                                       where o.sig_origem = l.sig_origem and o.sig_destino = l.sig_destino
                                         and o.linha < l.linha and o.peso_de <= l.peso_ate and l.peso_de <= o.peso_ate)) e
   order by e.linha, e.texto;
  get diagnostics recusadas = row_count;
  if recusadas > 0 then
    return recusadas;
  end if;
  if not exists (select 1 from importa_tarifa_linha) then
    insert into tarimportaerros (erros, linha) values ('Nenhuma linha a importar.', null);
    return 1;
  end if;

  execute format('insert into tarifario.%I (sig_grupocliente, seq_modelo, sig_origem)
                  select distinct $1, $2, l.sig_origem from importa_tarifa_linha l on conflict do nothing',
                 prefixo || 'origem') using grupo, modelo;
  execute format('insert into tarifario.%I (sig_grupocliente, seq_modelo, sig_origem, sig_destino)
                  select distinct $1, $2, l.sig_origem, l.sig_destino from importa_tarifa_linha l on conflict do nothing',
                 prefixo || 'destino') using grupo, modelo;
  execute format('delete from tarifario.%I v using importa_tarifa_linha l
                   where v.sig_grupocliente = $1 and v.seq_modelo = $2 and v.sig_origem = l.sig_origem
                     and v.sig_destino = l.sig_destino and v.vigencia = $3 %s',
                 prefixo || 'vigencia', case when correio then 'and v.localizacao = l.localizacao' else '' end)
  using grupo, modelo, dia;
  if correio then
    insert into tarifario.tarcorreiovigencia (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao,
                                              exced_kilo, taxa_min_faixa, desc_faixa, advalorem, desc_total, vl_sedex)
    select distinct on (l.sig_origem, l.sig_destino, l.localizacao) grupo, modelo, l.sig_origem, l.sig_destino, dia,
           l.localizacao, l.exced_kilo, l.tx_minima, l.desc_faixa, l.desc_advalorem, l.desc_total, l.vl_sedex
      from importa_tarifa_linha l order by l.sig_origem, l.sig_destino, l.localizacao, l.linha;
    insert into tarifario.tarcorreiopeso (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao,
                                          sequencia, peso_de, peso_ate, valor, desconto, valor_fixo, taxa_minima)
    select grupo, modelo, l.sig_origem, l.sig_destino, dia, l.localizacao,
           row_number() over (partition by l.sig_origem, l.sig_destino, l.localizacao order by l.peso_de, l.linha),
           l.peso_de, l.peso_ate, l.valor, l.desconto, l.valor_fixo, l.taxa_minima
      from importa_tarifa_linha l;
  else
    execute format('insert into tarifario.%I (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,
                                              exced_kilo, taxa_min_faixa, desc_faixa, desc_advalorem, desc_total)
                    select distinct on (l.sig_origem, l.sig_destino) $1, $2, l.sig_origem, l.sig_destino, $3,
                           l.exced_kilo, l.tx_minima, l.desc_faixa, l.desc_advalorem, l.desc_total
                      from importa_tarifa_linha l order by l.sig_origem, l.sig_destino, l.linha',
                   prefixo || 'vigencia') using grupo, modelo, dia;
    execute format('insert into tarifario.%I (sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, sequencia,
                                              peso_de, peso_ate, valor, desconto, valor_fixo, taxa_minima)
                    select $1, $2, l.sig_origem, l.sig_destino, $3,
                           row_number() over (partition by l.sig_origem, l.sig_destino order by l.peso_de, l.linha),
                           l.peso_de, l.peso_ate, l.valor, l.desconto, l.valor_fixo, l.taxa_minima
                      from importa_tarifa_linha l',
                   prefixo || 'peso') using grupo, modelo, dia;
  end if;
  perform tarifario.registra_alteracoes_tarifario(tarifario.codigo_tarifa(prefixo), 'I', grupo, modelo,
                                                  array_agg(r.sig_origem::varchar(11) order by r.sig_origem, r.sig_destino),
                                                  array_agg(r.sig_destino::varchar(11) order by r.sig_origem, r.sig_destino),
                                                  dia)
     from (select distinct l.sig_origem, l.sig_destino from importa_tarifa_linha l) r;
  return 0;
end;
$$;
