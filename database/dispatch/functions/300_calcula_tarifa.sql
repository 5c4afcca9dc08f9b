-- The tariff value of a dispatch note from the client tariff tables of the four modes (air "A",
-- road "R", express "E", fractional "C"). The rules and worked examples are in
-- database/dispatch/PRICING.md.

-- The table prefix of a tariff kind; null for any other letter.
create function tarifario.prefixo_tarifa(tipo varchar) returns text
language sql immutable as $$
  select case upper(btrim(tipo)) when 'A' then 'taraerea' when 'R' then 'tarrod'
                                 when 'E' then 'tarexpressa' when 'C' then 'tarcorreio' end
$$;

-- The validity row (as jsonb) in force on `data` for the route of one model: the one that
-- dbo.getvigencia chooses (latest date on or before `data`, not deactivated, model active).
-- Null when the route has none.
create function tarifario.vigencia_trecho(tipo varchar, grupo varchar, modelo integer, origem varchar,
                                          destino varchar, data date, localizacao varchar)
returns jsonb
language plpgsql stable as $$
declare
  prefixo text := tarifario.prefixo_tarifa(tipo);
  local varchar := upper(coalesce(nullif(btrim(localizacao), ''), 'C'));
  data_vigencia date := dbo.getvigencia(tipo, grupo, modelo, origem, destino, data, local);
  linha jsonb;
begin
  if data_vigencia is null then
    return null;
  end if;
  execute format('select to_jsonb(v) from tarifario.%I v where v.sig_grupocliente = $1 and v.seq_modelo = $2 '
                 'and v.sig_origem = $3 and v.sig_destino = $4 and v.vigencia = $5 %s',
                 prefixo || 'vigencia', case when prefixo = 'tarcorreio' then 'and v.localizacao = $6' else '' end)
    into linha
    using upper(grupo), modelo, upper(origem), upper(destino), data_vigencia, local;
  return linha;
end;
$$;

-- The weight bands of a validity (jsonb array ordered by peso_de, then band number); for a road
-- tariff priced by vehicle class only the bands of `classe`, otherwise every band.
create function tarifario.faixas_vigencia(tipo varchar, vigencia jsonb, classe varchar)
returns jsonb
language plpgsql stable as $$
declare
  prefixo text := tarifario.prefixo_tarifa(tipo);
  faixas jsonb;
begin
  execute format('select coalesce(jsonb_agg(to_jsonb(p) order by p.peso_de, p.sequencia), ''[]'') '
                 'from tarifario.%I p where p.sig_grupocliente = $1 ->> ''sig_grupocliente'' '
                 'and p.seq_modelo = ($1 ->> ''seq_modelo'')::integer and p.sig_origem = $1 ->> ''sig_origem'' '
                 'and p.sig_destino = $1 ->> ''sig_destino'' and p.vigencia = ($1 ->> ''vigencia'')::date %s %s',
                 prefixo || 'peso',
                 case when prefixo = 'tarcorreio' then 'and p.localizacao = $1 ->> ''localizacao''' else '' end,
                 case when classe is not null then 'and p.sig_veiculo_classificacao = $2' else '' end)
    into faixas
    using vigencia, classe;
  return faixas;
end;
$$;

-- The price of one band for a weight: "S" the band's value, "N" value x weight, "E"/"X" the
-- value plus each kilo above the band's start at the validity's exceeding kilo; then the band's
-- additional tariff.
create function tarifario.preco_faixa(faixa jsonb, peso numeric, exced_kilo numeric)
returns numeric
language sql immutable as $$
  select case upper(faixa ->> 'valor_fixo')
           when 'S' then (faixa ->> 'valor')::numeric
           when 'N' then (faixa ->> 'valor')::numeric * peso
           else (faixa ->> 'valor')::numeric + (peso - (faixa ->> 'peso_de')::numeric) * coalesce(exced_kilo, 0)
         end + coalesce((faixa ->> 'tarifa_adicional')::numeric, 0)
$$;

-- The tariff of a weight over the bands of one validity, before minimum and discounts:
--   - the band with peso_de <= weight <= peso_ate (the lowest when two meet at a limit);
--   - a weight below the first band or in a gap between bands is charged as the start of the
--     next band up;
--   - a weight above the last band: the last band's price at its peso_ate plus each kilo more at
--     the exceeding kilo; without any band, weight x exceeding kilo.
-- Answers the price, the band used (null when none) and a short text for the calculation log.
create function tarifario.preco_por_faixas(faixas jsonb, peso numeric, exced_kilo numeric,
                                           out preco numeric, out faixa jsonb, out log text)
language plpgsql immutable as $$
declare
  f jsonb;
  ultima jsonb;
begin
  for f in select value from jsonb_array_elements(faixas) loop
    if peso <= (f ->> 'peso_ate')::numeric then
      faixa := f;
      if peso >= (f ->> 'peso_de')::numeric then
        preco := tarifario.preco_faixa(f, peso, exced_kilo);
        log := format('faixa %s-%s %s', f ->> 'peso_de', f ->> 'peso_ate', upper(f ->> 'valor_fixo'));
      else
        preco := tarifario.preco_faixa(f, (f ->> 'peso_de')::numeric, exced_kilo);
        log := format('faixa %s-%s %s (peso mínimo %s)', f ->> 'peso_de', f ->> 'peso_ate',
                      upper(f ->> 'valor_fixo'), f ->> 'peso_de');
      end if;
      return;
    end if;
    ultima := f;
  end loop;
  if ultima is null then
    preco := peso * coalesce(exced_kilo, 0);
    log := 'sem faixas, excedente';
    return;
  end if;
  faixa := ultima;
  preco := tarifario.preco_faixa(ultima, (ultima ->> 'peso_ate')::numeric, exced_kilo)
           + (peso - (ultima ->> 'peso_ate')::numeric) * coalesce(exced_kilo, 0);
  log := format('acima da faixa %s-%s, excedente %s', ultima ->> 'peso_de', ultima ->> 'peso_ate',
                coalesce(exced_kilo, 0));
end;
$$;

-- Finds the tariff of a route for one group: the model asked for; when the model applies the
-- inverse route ("Aplicar Trecho Inverso"), the route from destination to origin when the
-- route itself has no validity. Answers the validity row and the model row (jsonb), null when
-- none.
create function tarifario.localiza_tarifa(tipo varchar, grupo varchar, modelo integer, origem varchar,
                                          destino varchar, data date, localizacao varchar,
                                          out vigencia jsonb, out modelo_linha jsonb)
language plpgsql stable as $$
declare
  prefixo text := tarifario.prefixo_tarifa(tipo);
begin
  execute format('select to_jsonb(m) from dbo.%I m where m.sig_grupocliente = $1 and m.sequencia = $2',
                 prefixo || 'mod')
    into modelo_linha using upper(grupo), modelo;
  if modelo_linha is null then
    return;
  end if;
  vigencia := tarifario.vigencia_trecho(tipo, grupo, modelo, origem, destino, data, localizacao);
  if vigencia is null and modelo_linha ->> 'peso_real_inverso' = 'S' then
    vigencia := tarifario.vigencia_trecho(tipo, grupo, modelo, destino, origem, data, localizacao);
  end if;
end;
$$;

-- STORED_CALCULA_TARIFA: the freight proper of a dispatch note.
-- The tariff of kind `tipo`, group and model, for the route `sig_origem`-`sig_destino` (the
-- fractional tariff by the delivery's localization), valid on `vigencia`; when the route is not
-- in that group's tariff, the same model number (else the first active model with the route) of
-- the payer's alternative group (`tarifa_utilizada` then begins with "N"). Computes:
--   - the taxed weight: the real weight when the model says so ("Utilizar Peso Real como Peso
--     Taxado") and the destination's state is not one of its exceptions, else as sent;
--   - `total_tarifa`: the band price of `peso_faixa` (rules of tarifario.preco_por_faixas), less
--     the band's discount (%); a road model priced by vehicle class sums, per vehicle class of the
--     note, the price of that class's bands times its quantity; then, when below the minimum
--     (the larger of the validity's and the band's), the minimum less the validity's discount on
--     the minimum (%), and `retorna_calctxminima` "S"; rounded to cents;
--   - `acrescimo_valor`: the validity's increase (%) of the tariff;
--   - `desconto` and `desc_total`: the surcharge discount sent plus the validity's total
--     discount (%) of the partial total freight sent (0 in the first pass);
--   - `outros`: the fractional route's SEDEX value when it is not priced by the postal quote;
--   - `advalorem_correio`: the fractional validity's ad-valorem percentage;
--   - `exige_nf`: the payer, its content rule or the content itself requires an NF;
--   - `retorna_logcalculo`: how the value was found.
-- Without `tarifa_calc` "S" nothing is priced (total, increase and tariff used stay null). Values
-- are never made positive: a negative band value gives a negative tariff.
create function dbo.stored_calcula_tarifa(
  tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer, sig_origem varchar(3),
  sig_destino varchar(3), vigencia timestamp, dest_localizacao varchar(1) default null,
  rem_localizacao varchar(1) default null, inout peso_taxado numeric(19,4) default null,
  peso_faixa numeric(19,4) default null, tarifa_calc varchar(1) default 'S', advalorem numeric(19,4) default null,
  fob_dirigido varchar(1) default 'N', cgc_pagador varchar(14) default null, inout id_servico integer default null,
  cod_grupoempresa_coleta integer default null, numero_coleta integer default null,
  cod_grupoempresa integer default null, numero_nd integer default null, sig_generalidade varchar(3) default null,
  mod_generalidade integer default null, id_passagem integer default null, id_conteudo integer default null,
  status_carga varchar(1) default null, num_grupo_origem integer default null, num_nd_origem integer default null,
  inout quant_pecas integer default null, total_frete_parcial numeric(19,4) default 0,
  vl_desconto_generalidade numeric(19,4) default 0, peso_real numeric(19,4) default null,
  uf_origem varchar(2) default null, uf_destino varchar(2) default null,
  out total_tarifa numeric(19,4), out acrescimo_valor numeric(19,4), out retorna_calctxminima varchar(1),
  out retorna_logcalculo varchar(250), out desconto numeric(19,4), out outros numeric(19,4),
  out desc_total numeric(19,4), out advalorem_correio numeric(19,4), out exige_nf boolean,
  out tarifa_utilizada varchar(4), out kmrodado_valor numeric(19,4))
language plpgsql stable as $$
declare
  kind varchar := upper(btrim(coalesce(stored_calcula_tarifa.tipo, '')));
  grupo varchar := upper(btrim(coalesce(stored_calcula_tarifa.sig_grupocliente, '')));
  origem varchar := upper(btrim(coalesce(stored_calcula_tarifa.sig_origem, '')));
  destino varchar := upper(btrim(coalesce(stored_calcula_tarifa.sig_destino, '')));
  data date := coalesce(stored_calcula_tarifa.vigencia, localtimestamp)::date;
  pagador varchar := btrim(coalesce(stored_calcula_tarifa.cgc_pagador, ''));
  achada record;
  grupo_usado varchar := grupo;
  alternativo varchar;
  modelo_alt integer;
  vig jsonb;
  modelo jsonb;
  peso numeric;
  preco record;
  classe record;
  bruto numeric := 0;
  minimo numeric;
  textos text := '';
  por_classe boolean := false;
  ha_classe boolean := false;
  usa_peso_real boolean := false;
begin
  retorna_calctxminima := 'N';
  kmrodado_valor := null;
  desconto := coalesce(vl_desconto_generalidade, 0);
  outros := 0;

  exige_nf := exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = pagador and c.exige_nf)
              or exists (select 1 from dbo.conteudo t where t.id_conteudo = stored_calcula_tarifa.id_conteudo
                                                           and t.tp_exige_nf)
              or exists (select 1 from dbo.cliente_conteudo cc where cc.cod_cnpj_cpf = pagador
                                                                  and cc.id_conteudo = stored_calcula_tarifa.id_conteudo
                                                                  and cc.exige_nf);

  if tarifario.prefixo_tarifa(kind) is null then
    retorna_logcalculo := 'Tipo de tarifa inválido: ' || kind;
    return;
  end if;

  select * into achada
    from tarifario.localiza_tarifa(kind, grupo, seq_modelo, origem, destino, data, dest_localizacao);
  vig := achada.vigencia;
  modelo := achada.modelo_linha;
  if vig is null and pagador <> '' then
    select c.sig_grupoalternativa into alternativo from dbo.cliente c where c.codigo_cnpj_cpf = pagador;
    alternativo := nullif(upper(btrim(alternativo)), '');
    if alternativo is not null and alternativo <> grupo then
      for modelo_alt in
        execute format('select m.sequencia from dbo.%I m where m.sig_grupocliente = $1 and m.desativar = ''N'' '
                       'order by m.sequencia = $2 desc, m.sequencia', tarifario.prefixo_tarifa(kind) || 'mod')
          using alternativo, seq_modelo
      loop
        select * into achada
          from tarifario.localiza_tarifa(kind, alternativo, modelo_alt, origem, destino, data, dest_localizacao);
        if achada.vigencia is not null then
          vig := achada.vigencia;
          modelo := achada.modelo_linha;
          grupo_usado := alternativo;
          exit;
        end if;
      end loop;
    end if;
  end if;

  if vig is not null and kind = 'C' then
    advalorem_correio := (vig ->> 'advalorem')::numeric;
    if not (vig ->> 'calc_sedex')::boolean then
      outros := coalesce((vig ->> 'vl_sedex')::numeric, 0);
    end if;
  end if;
  if vig is not null then
    desconto := desconto + round(coalesce(total_frete_parcial, 0) * coalesce((vig ->> 'desc_total')::numeric, 0) / 100, 2);
  end if;
  desc_total := desconto;

  if upper(coalesce(tarifa_calc, 'S')) <> 'S' then
    retorna_logcalculo := 'Tarifa informada';
    return;
  end if;
  if vig is null then
    retorna_logcalculo := format('Trecho %s-%s não localizado na tarifa %s %s/%s em %s', origem, destino, kind,
                                 grupo, seq_modelo, to_char(data, 'DD/MM/YYYY'));
    return;
  end if;
  tarifa_utilizada := case when grupo_usado = grupo then 'S' else 'N' end || grupo_usado;

  -- The real weight as taxed weight, unless the destination's state is an exception.
  peso := coalesce(nullif(peso_faixa, 0), peso_taxado, 0);
  if modelo ->> 'peso_real' = 'S' and peso_real is not null then
    execute format('select not exists (select 1 from tarifario.%I e join dbo.siglaaerea s on s.sigla = $3 '
                   'join dbo.cidade c on c.codigo = s.cod_cidade where e.sig_grupocliente = $1 '
                   'and e.mod_tarifa = $2 and e.uf = c.sig_estado)', tarifario.prefixo_tarifa(kind) || 'modpesorealexcecao')
      into usa_peso_real using vig ->> 'sig_grupocliente', (vig ->> 'seq_modelo')::integer, vig ->> 'sig_destino';
    if usa_peso_real then
      peso_taxado := peso_real;
      peso := peso_real;
      textos := 'peso real; ';
    end if;
  end if;

  por_classe := kind = 'R' and coalesce((modelo ->> 'tp_class_veiculo')::boolean, false);
  if por_classe then
    for classe in select v.sig_veiculo_classificacao, v.qtde from dbo.nota_despacho_veiculo_classificacao v
                   where v.cod_grupoempresa = stored_calcula_tarifa.cod_grupoempresa
                     and v.numero_nd = stored_calcula_tarifa.numero_nd
                   order by v.sig_veiculo_classificacao
    loop
      ha_classe := true;
      select * into preco from tarifario.preco_por_faixas(
        tarifario.faixas_vigencia(kind, vig, classe.sig_veiculo_classificacao), peso, (vig ->> 'exced_kilo')::numeric);
      bruto := bruto + (preco.preco - preco.preco * coalesce((preco.faixa ->> 'desconto')::numeric, 0) / 100) * classe.qtde;
      minimo := greatest(minimo, (preco.faixa ->> 'taxa_minima')::numeric);
      textos := textos || format('%s x%s %s; ', classe.sig_veiculo_classificacao, classe.qtde, preco.log);
    end loop;
  end if;
  if not ha_classe then
    select * into preco from tarifario.preco_por_faixas(
      tarifario.faixas_vigencia(kind, vig, null), peso, (vig ->> 'exced_kilo')::numeric);
    bruto := preco.preco - preco.preco * coalesce((preco.faixa ->> 'desconto')::numeric, 0) / 100;
    minimo := (preco.faixa ->> 'taxa_minima')::numeric;
    textos := textos || preco.log || '; ';
  end if;
  bruto := round(bruto, 2);

  minimo := greatest(coalesce(minimo, 0), coalesce((vig ->> 'taxa_min_faixa')::numeric, 0));
  if minimo > 0 and bruto < minimo then
    bruto := round(minimo - minimo * coalesce((vig ->> 'desc_faixa')::numeric, 0) / 100, 2);
    retorna_calctxminima := 'S';
    textos := textos || format('taxa mínima %s; ', to_char(minimo, 'FM999999990.00'));
  end if;
  total_tarifa := bruto;
  acrescimo_valor := round(bruto * coalesce((vig ->> 'perc_acrescimo')::numeric, 0) / 100, 2);

  retorna_logcalculo := left(format('%s %s/%s %s-%s %s kg %s: %sTARIFA %s', kind, grupo_usado, vig ->> 'seq_modelo',
                                    vig ->> 'sig_origem', vig ->> 'sig_destino', peso,
                                    to_char((vig ->> 'vigencia')::date, 'DD/MM/YYYY'), textos,
                                    to_char(total_tarifa, 'FM999999990.00')), 250);
end;
$$;
