-- The tariff value of a dispatch note from the client tariff tables of the four modes (air "A",
-- road "R", express "E", fractional "C"). The rules and worked examples are in
-- database/dispatch/PRICING.md.

-- The table prefix of a tariff kind; null for any other letter.
create function tarifario.prefixo_tarifa(tipo varchar) returns text
language sql immutable as $$
  select case upper(btrim(tipo)) when 'A' then 'taraerea' when 'R' then 'tarrod'
                                 when 'E' then 'tarexpressa' when 'C' then 'tarcorreio' end
$$;

-- The tables of the four kinds share their columns but not their names, so each look-up below
-- holds one static statement per kind: a statement of its own keeps its plan for the session,
-- where a statement built at run time would be planned on every call. Rows travel between them
-- as the composite types below, read field by field.

-- A validity of a client tariff as the calculation reads it, whatever its kind: the route and
-- date, the validity's values (`localizacao`, `advalorem`, `vl_sedex` and `calc_sedex` only on
-- the fractional tariff) and two flags of its model: whether it takes the real weight as taxed
-- weight (`peso_real`) and whether it is priced by vehicle class (road only).
create type tarifario.vigencia_tarifa as (
  sig_grupocliente  varchar(3),
  seq_modelo        integer,
  sig_origem        varchar(3),
  sig_destino       varchar(3),
  vigencia          date,
  localizacao       varchar(1),
  exced_kilo        numeric(19,4),
  taxa_min_faixa    numeric(19,4),
  desc_faixa        numeric(19,4),
  desc_total        numeric(19,4),
  perc_acrescimo    numeric(19,4),
  advalorem         numeric(19,4),
  vl_sedex          numeric(19,4),
  calc_sedex        boolean,
  peso_real         varchar(1),
  tp_class_veiculo  boolean
);

-- A weight band of a client tariff, whatever its kind.
create type tarifario.faixa_tarifa as (
  peso_de           numeric(19,4),
  peso_ate          numeric(19,4),
  valor             numeric(19,4),
  desconto          numeric(19,4),
  valor_fixo        varchar(3),
  tarifa_adicional  numeric(19,4),
  taxa_minima       numeric(19,4)
);

-- The validity in force on `data` for the route of one model: the one that dbo.getvigencia
-- chooses (latest date on or before `data`, not deactivated, model active), without the model's
-- flags. All fields null when the route has none.
create function tarifario.vigencia_trecho(tipo varchar, grupo varchar, modelo integer, origem varchar,
                                          destino varchar, data date, localizacao varchar)
returns tarifario.vigencia_tarifa
language plpgsql stable as $$
declare
  g varchar := upper(grupo);
  o varchar := upper(origem);
  d varchar := upper(destino);
  local varchar := upper(coalesce(nullif(btrim(localizacao), ''), 'C'));
  linha tarifario.vigencia_tarifa;
begin
  case tarifario.prefixo_tarifa(tipo)
    when 'taraerea' then
      select v.sig_grupocliente, v.seq_modelo, v.sig_origem, v.sig_destino, v.vigencia, null, v.exced_kilo,
             v.taxa_min_faixa, v.desc_faixa, v.desc_total, v.perc_acrescimo, null, null, null, null, null
        into linha
        from tarifario.taraereavigencia v
       where v.sig_grupocliente = g and v.seq_modelo = modelo and v.sig_origem = o and v.sig_destino = d
         and v.vigencia <= data and not v.desativar
         and exists (select 1 from dbo.taraereamod m where m.sig_grupocliente = g and m.sequencia = modelo
                                                   and m.desativar = 'N')
       order by v.vigencia desc limit 1;
    when 'tarrod' then
      select v.sig_grupocliente, v.seq_modelo, v.sig_origem, v.sig_destino, v.vigencia, null, v.exced_kilo,
             v.taxa_min_faixa, v.desc_faixa, v.desc_total, v.perc_acrescimo, null, null, null, null, null
        into linha
        from tarifario.tarrodvigencia v
       where v.sig_grupocliente = g and v.seq_modelo = modelo and v.sig_origem = o and v.sig_destino = d
         and v.vigencia <= data and not v.desativar
         and exists (select 1 from dbo.tarrodmod m where m.sig_grupocliente = g and m.sequencia = modelo
                                                   and m.desativar = 'N')
       order by v.vigencia desc limit 1;
    when 'tarexpressa' then
      select v.sig_grupocliente, v.seq_modelo, v.sig_origem, v.sig_destino, v.vigencia, null, v.exced_kilo,
             v.taxa_min_faixa, v.desc_faixa, v.desc_total, v.perc_acrescimo, null, null, null, null, null
        into linha
        from tarifario.tarexpressavigencia v
       where v.sig_grupocliente = g and v.seq_modelo = modelo and v.sig_origem = o and v.sig_destino = d
         and v.vigencia <= data and not v.desativar
         and exists (select 1 from dbo.tarexpressamod m where m.sig_grupocliente = g and m.sequencia = modelo
                                                   and m.desativar = 'N')
       order by v.vigencia desc limit 1;
    when 'tarcorreio' then
      select v.sig_grupocliente, v.seq_modelo, v.sig_origem, v.sig_destino, v.vigencia, v.localizacao, v.exced_kilo,
             v.taxa_min_faixa, v.desc_faixa, v.desc_total, v.perc_acrescimo, v.advalorem, v.vl_sedex, v.calc_sedex, null, null
        into linha
        from tarifario.tarcorreiovigencia v
       where v.sig_grupocliente = g and v.seq_modelo = modelo and v.sig_origem = o and v.sig_destino = d
         and v.localizacao = local
         and v.vigencia <= data and not v.desativar
         and exists (select 1 from dbo.tarcorreiomod m where m.sig_grupocliente = g and m.sequencia = modelo
                                                   and m.desativar = 'N')
       order by v.vigencia desc limit 1;
    else
      null;
  end case;
  return linha;
end;
$$;

-- The weight band of a validity that prices `peso`: of the bands ordered by peso_de, then band
-- number, the first whose peso_ate reaches the weight, else the last one (the weight is above
-- every band); all fields null when the validity has no bands. For a road tariff priced by
-- vehicle class only the bands of `classe` count, otherwise every band. The last band is read by
-- a statement of its own, only when no band reaches the weight: a statement starts the probes of
-- every branch it holds, whether it reads them or not.
create function tarifario.faixa_do_peso(tipo varchar, vig tarifario.vigencia_tarifa, classe varchar, peso numeric)
returns tarifario.faixa_tarifa
language plpgsql stable as $$
declare
  kg numeric := peso;
  faixa tarifario.faixa_tarifa;
begin
  case tarifario.prefixo_tarifa(tipo)
    when 'taraerea' then
      select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
        into faixa
        from tarifario.taraereapeso p
       where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
         and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
         and p.peso_ate >= kg
       order by p.peso_de, p.sequencia limit 1;
      if not found then
        select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
          into faixa
          from tarifario.taraereapeso p
         where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
           and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
         order by p.peso_de desc, p.sequencia desc limit 1;
      end if;
    when 'tarrod' then
      if classe is null then
        select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
          into faixa
          from tarifario.tarrodpeso p
         where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
           and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
           and p.peso_ate >= kg
         order by p.peso_de, p.sequencia limit 1;
        if not found then
          select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
            into faixa
            from tarifario.tarrodpeso p
           where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
             and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
           order by p.peso_de desc, p.sequencia desc limit 1;
        end if;
      else
        select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
          into faixa
          from tarifario.tarrodpeso p
         where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
           and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
           and p.sig_veiculo_classificacao = classe
           and p.peso_ate >= kg
         order by p.peso_de, p.sequencia limit 1;
        if not found then
          select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
            into faixa
            from tarifario.tarrodpeso p
           where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
             and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
             and p.sig_veiculo_classificacao = classe
           order by p.peso_de desc, p.sequencia desc limit 1;
        end if;
      end if;
    when 'tarexpressa' then
      select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
        into faixa
        from tarifario.tarexpressapeso p
       where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
         and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
         and p.peso_ate >= kg
       order by p.peso_de, p.sequencia limit 1;
      if not found then
        select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
          into faixa
          from tarifario.tarexpressapeso p
         where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
           and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
         order by p.peso_de desc, p.sequencia desc limit 1;
      end if;
    when 'tarcorreio' then
      select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
        into faixa
        from tarifario.tarcorreiopeso p
       where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
         and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
         and p.localizacao = vig.localizacao
         and p.peso_ate >= kg
       order by p.peso_de, p.sequencia limit 1;
      if not found then
        select p.peso_de, p.peso_ate, p.valor, p.desconto, p.valor_fixo, p.tarifa_adicional, p.taxa_minima
          into faixa
          from tarifario.tarcorreiopeso p
         where p.sig_grupocliente = vig.sig_grupocliente and p.seq_modelo = vig.seq_modelo
           and p.sig_origem = vig.sig_origem and p.sig_destino = vig.sig_destino and p.vigencia = vig.vigencia
           and p.localizacao = vig.localizacao
         order by p.peso_de desc, p.sequencia desc limit 1;
      end if;
    else
      null;
  end case;
  return faixa;
end;
$$;

-- The price of one band for a weight: "S" the band's value, "N" value x weight, "E"/"X" the
-- value plus each kilo above the band's start at the validity's exceeding kilo; then the band's
-- additional tariff.
create function tarifario.preco_faixa(faixa tarifario.faixa_tarifa, peso numeric, exced_kilo numeric)
returns numeric
language sql immutable as $$
  select case upper(faixa.valor_fixo)
           when 'S' then faixa.valor
           when 'N' then faixa.valor * peso
           else faixa.valor + (peso - faixa.peso_de) * coalesce(exced_kilo, 0)
         end + coalesce(faixa.tarifa_adicional, 0)
$$;

-- The tariff of a weight on the band tarifario.faixa_do_peso found, before minimum and discounts:
--   - the band with peso_de <= weight <= peso_ate (the lowest when two meet at a limit);
--   - a weight below the first band or in a gap between bands is charged as the start of the
--     next band up;
--   - a weight above the last band: the last band's price at its peso_ate plus each kilo more at
--     the exceeding kilo; without any band (all fields null), weight x exceeding kilo.
-- Answers the price and a short text for the calculation log.
create function tarifario.preco_por_faixa(faixa tarifario.faixa_tarifa, peso numeric, exced_kilo numeric,
                                          out preco numeric, out log text)
language plpgsql immutable as $$
begin
  if faixa.peso_ate is null then
    preco := peso * coalesce(exced_kilo, 0);
    log := 'sem faixas, excedente';
  elsif peso <= faixa.peso_ate then
    if peso >= faixa.peso_de then
      preco := tarifario.preco_faixa(faixa, peso, exced_kilo);
      log := format('faixa %s-%s %s', faixa.peso_de, faixa.peso_ate, upper(faixa.valor_fixo));
    else
      preco := tarifario.preco_faixa(faixa, faixa.peso_de, exced_kilo);
      log := format('faixa %s-%s %s (peso mínimo %s)', faixa.peso_de, faixa.peso_ate, upper(faixa.valor_fixo),
                    faixa.peso_de);
    end if;
  else
    preco := tarifario.preco_faixa(faixa, faixa.peso_ate, exced_kilo) + (peso - faixa.peso_ate) * coalesce(exced_kilo, 0);
    log := format('acima da faixa %s-%s, excedente %s', faixa.peso_de, faixa.peso_ate, coalesce(exced_kilo, 0));
  end if;
end;
$$;

-- The active models of a group in the model table of the kind: number `preferido` first, then
-- the others by number.
create function tarifario.modelos_ativos(tipo varchar, grupo varchar, preferido integer)
returns setof integer
language plpgsql stable as $$
begin
  case tarifario.prefixo_tarifa(tipo)
    when 'taraerea' then
      return query select m.sequencia from dbo.taraereamod m where m.sig_grupocliente = grupo and m.desativar = 'N'
                    order by m.sequencia = preferido desc, m.sequencia;
    when 'tarrod' then
      return query select m.sequencia from dbo.tarrodmod m where m.sig_grupocliente = grupo and m.desativar = 'N'
                    order by m.sequencia = preferido desc, m.sequencia;
    when 'tarexpressa' then
      return query select m.sequencia from dbo.tarexpressamod m where m.sig_grupocliente = grupo and m.desativar = 'N'
                    order by m.sequencia = preferido desc, m.sequencia;
    when 'tarcorreio' then
      return query select m.sequencia from dbo.tarcorreiomod m where m.sig_grupocliente = grupo and m.desativar = 'N'
                    order by m.sequencia = preferido desc, m.sequencia;
    else
      return;
  end case;
end;
$$;

-- Whether state `uf` is one of the exceptions of a model that takes the real weight as taxed
-- weight (the model's *modpesorealexcecao rows).
create function tarifario.excecao_peso_real(tipo varchar, grupo varchar, modelo integer, uf varchar)
returns boolean
language plpgsql stable as $$
begin
  case tarifario.prefixo_tarifa(tipo)
    when 'taraerea' then
      return exists (select 1 from tarifario.taraereamodpesorealexcecao e
                      where e.sig_grupocliente = grupo and e.mod_tarifa = modelo and e.uf = excecao_peso_real.uf);
    when 'tarrod' then
      return exists (select 1 from tarifario.tarrodmodpesorealexcecao e
                      where e.sig_grupocliente = grupo and e.mod_tarifa = modelo and e.uf = excecao_peso_real.uf);
    when 'tarexpressa' then
      return exists (select 1 from tarifario.tarexpressamodpesorealexcecao e
                      where e.sig_grupocliente = grupo and e.mod_tarifa = modelo and e.uf = excecao_peso_real.uf);
    when 'tarcorreio' then
      return exists (select 1 from tarifario.tarcorreiomodpesorealexcecao e
                      where e.sig_grupocliente = grupo and e.mod_tarifa = modelo and e.uf = excecao_peso_real.uf);
    else
      return false;
  end case;
end;
$$;

-- Finds the tariff of a route for one group: the model asked for; when the model applies the
-- inverse route ("Aplicar Trecho Inverso"), the route from destination to origin when the
-- route itself has no validity. Answers the validity with its model's flags; all fields null
-- when there is no such model or no validity.
create function tarifario.localiza_tarifa(tipo varchar, grupo varchar, modelo integer, origem varchar,
                                          destino varchar, data date, localizacao varchar)
returns tarifario.vigencia_tarifa
language plpgsql stable as $$
declare
  g varchar := upper(grupo);
  peso_real varchar(1);
  inverso varchar(1);
  por_classe boolean;
  vig tarifario.vigencia_tarifa;
begin
  case tarifario.prefixo_tarifa(tipo)
    when 'taraerea' then
      select m.peso_real, m.peso_real_inverso, false into peso_real, inverso, por_classe
        from dbo.taraereamod m where m.sig_grupocliente = g and m.sequencia = modelo;
    when 'tarrod' then
      select m.peso_real, m.peso_real_inverso, m.tp_class_veiculo into peso_real, inverso, por_classe
        from dbo.tarrodmod m where m.sig_grupocliente = g and m.sequencia = modelo;
    when 'tarexpressa' then
      select m.peso_real, m.peso_real_inverso, false into peso_real, inverso, por_classe
        from dbo.tarexpressamod m where m.sig_grupocliente = g and m.sequencia = modelo;
    when 'tarcorreio' then
      select m.peso_real, m.peso_real_inverso, false into peso_real, inverso, por_classe
        from dbo.tarcorreiomod m where m.sig_grupocliente = g and m.sequencia = modelo;
    else
      null;
  end case;
  if peso_real is null then
    return vig;
  end if;
  vig := tarifario.vigencia_trecho(tipo, grupo, modelo, origem, destino, data, localizacao);
  if vig.vigencia is null and inverso = 'S' then
    vig := tarifario.vigencia_trecho(tipo, grupo, modelo, destino, origem, data, localizacao);
  end if;
  if vig.vigencia is not null then
    vig.peso_real := peso_real;
    vig.tp_class_veiculo := por_classe;
  end if;
  return vig;
end;
$$;

-- STORED_CALCULA_TARIFA_ND: the freight proper of a dispatch note.
-- The tariff of kind `tipo`, group and model, for the route `sig_origem`-`sig_destino` (the
-- fractional tariff by the delivery's localization), valid on `vigencia`; when the route is not
-- in that group's tariff, the same model number (else the first active model with the route) of
-- the payer's alternative group (`tarifa_utilizada` then begins with "N"). Computes:
--   - the taxed weight: the real weight when the model says so ("Utilizar Peso Real como Peso
--     Taxado") and the destination's state is not one of its exceptions, else as sent;
--   - `total_tarifa`: the band price of `peso_faixa` (rules of tarifario.preco_por_faixa), less
--     the band's discount (%); a road model priced by vehicle class sums, per vehicle class of the
--     note, the price of that class's bands times its quantity (`veiculos`: the note's classes as
--     its screen holds them, saved or not, a JSON array of {"sig", "qtde"}); then, when below the minimum
--     (the larger of the validity's and the band's), the minimum less the validity's discount on
--     the minimum (%), and `retorna_calctxminima` "S"; rounded to cents;
--   - `acrescimo_valor`: the validity's increase (%) of the tariff;
--   - `desconto` and `desc_total`: the surcharge discount sent plus the validity's total
--     discount (%) of the partial total freight sent (0 in the first pass);
--   - `perc_desc_total`: that total discount (%) of the validity (0 without one): with 0 a second
--     pass on the partial total only adds the surcharge discount, so the program skips it;
--   - `outros`: the fractional route's SEDEX value when it is not priced by the postal quote;
--   - `advalorem_correio`: the fractional validity's ad-valorem percentage;
--   - `exige_nf`: the payer, its content rule or the content itself requires an NF;
--   - `retorna_logcalculo`: how the value was found.
-- Without `tarifa_calc` "S" nothing is priced (total, increase and tariff used stay null). Values
-- are never made positive: a negative band value gives a negative tariff.
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create function dbo.stored_calcula_tarifa_nd(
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
  uf_origem varchar(2) default null, uf_destino varchar(2) default null, veiculos jsonb default null,
  out total_tarifa numeric(19,4), out acrescimo_valor numeric(19,4), out retorna_calctxminima varchar(1),
  out retorna_logcalculo varchar(250), out desconto numeric(19,4), out outros numeric(19,4),
  out desc_total numeric(19,4), out advalorem_correio numeric(19,4), out exige_nf boolean,
  out tarifa_utilizada varchar(4), out kmrodado_valor numeric(19,4),
  out perc_desc_total numeric(19,4))
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  kind varchar := upper(btrim(coalesce(stored_calcula_tarifa_nd.tipo, '')));
  grupo varchar := upper(btrim(coalesce(stored_calcula_tarifa_nd.sig_grupocliente, '')));
  origem varchar := upper(btrim(coalesce(stored_calcula_tarifa_nd.sig_origem, '')));
  destino varchar := upper(btrim(coalesce(stored_calcula_tarifa_nd.sig_destino, '')));
  data date := coalesce(stored_calcula_tarifa_nd.vigencia, localtimestamp)::date;
  pagador varchar := btrim(coalesce(stored_calcula_tarifa_nd.cgc_pagador, ''));
  achada tarifario.vigencia_tarifa;
  grupo_usado varchar := grupo;
  alternativo varchar;
  modelo_alt integer;
  vig tarifario.vigencia_tarifa;
  peso numeric;
  faixa tarifario.faixa_tarifa;
  preco record;
  classe record;
  bruto numeric := 0;
  minimo numeric;
  textos text := '';
  por_classe boolean := false;
  ha_classe boolean := false;
  usa_peso_real boolean := false;
  uf_destino_aeroporto varchar(2);
begin
  retorna_calctxminima := 'N';
  kmrodado_valor := null;
  desconto := coalesce(vl_desconto_generalidade, 0);
  outros := 0;
  perc_desc_total := 0;

  -- Apart: without a content the content rules cannot apply, and a statement holding them would
  -- be planned anew on each call for that null.
  exige_nf := exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = pagador and c.exige_nf);
  if not exige_nf and stored_calcula_tarifa_nd.id_conteudo is not null then
    exige_nf := exists (select 1 from dbo.conteudo t where t.id_conteudo = stored_calcula_tarifa_nd.id_conteudo
                                                          and t.tp_exige_nf)
                or exists (select 1 from dbo.cliente_conteudo cc where cc.cod_cnpj_cpf = pagador
                                                                    and cc.id_conteudo = stored_calcula_tarifa_nd.id_conteudo
                                                                    and cc.exige_nf);
  end if;

  if tarifario.prefixo_tarifa(kind) is null then
    retorna_logcalculo := 'Tipo de tarifa inválido: ' || kind;
    return;
  end if;

  vig := tarifario.localiza_tarifa(kind, grupo, seq_modelo, origem, destino, data, dest_localizacao);
  if vig.vigencia is null and pagador <> '' then
    select c.sig_grupoalternativa into alternativo from dbo.cliente c where c.codigo_cnpj_cpf = pagador;
    alternativo := nullif(upper(btrim(alternativo)), '');
    if alternativo is not null and alternativo <> grupo then
      for modelo_alt in select a from tarifario.modelos_ativos(kind, alternativo, seq_modelo) a
      loop
        achada := tarifario.localiza_tarifa(kind, alternativo, modelo_alt, origem, destino, data, dest_localizacao);
        if achada.vigencia is not null then
          vig := achada;
          grupo_usado := alternativo;
          exit;
        end if;
      end loop;
    end if;
  end if;

  if vig.vigencia is not null and kind = 'C' then
    advalorem_correio := vig.advalorem;
    if not vig.calc_sedex then
      outros := coalesce(vig.vl_sedex, 0);
    end if;
  end if;
  if vig.vigencia is not null then
    perc_desc_total := coalesce(vig.desc_total, 0);
    desconto := desconto + round(coalesce(total_frete_parcial, 0) * perc_desc_total / 100, 2);
  end if;
  desc_total := desconto;

  if upper(coalesce(tarifa_calc, 'S')) <> 'S' then
    retorna_logcalculo := 'Tarifa informada';
    return;
  end if;
  if vig.vigencia is null then
    retorna_logcalculo := format('Trecho %s-%s não localizado na tarifa %s %s/%s em %s', origem, destino, kind,
                                 grupo, seq_modelo, to_char(data, 'DD/MM/YYYY'));
    return;
  end if;
  tarifa_utilizada := case when grupo_usado = grupo then 'S' else 'N' end || grupo_usado;

  -- The real weight as taxed weight, unless the destination's state is an exception.
  peso := coalesce(nullif(peso_faixa, 0), peso_taxado, 0);
  if vig.peso_real = 'S' and peso_real is not null then
    select c.sig_estado into uf_destino_aeroporto
      from dbo.siglaaerea s join dbo.cidade c on c.codigo = s.cod_cidade
     where s.sigla = vig.sig_destino;
    usa_peso_real := not tarifario.excecao_peso_real(kind, vig.sig_grupocliente, vig.seq_modelo, uf_destino_aeroporto);
    if usa_peso_real then
      peso_taxado := peso_real;
      peso := peso_real;
      textos := 'peso real; ';
    end if;
  end if;

  por_classe := kind = 'R' and coalesce(vig.tp_class_veiculo, false);
  if por_classe then
    for classe in select upper(btrim(e.value ->> 'sig')) as sig_veiculo_classificacao,
                         coalesce((e.value ->> 'qtde')::integer, 0) as qtde
                    from jsonb_array_elements(coalesce(stored_calcula_tarifa_nd.veiculos, '[]'::jsonb)) e
                   where coalesce(btrim(e.value ->> 'sig'), '') <> ''
                   order by 1
    loop
      ha_classe := true;
      faixa := tarifario.faixa_do_peso(kind, vig, classe.sig_veiculo_classificacao, peso);
      preco := tarifario.preco_por_faixa(faixa, peso, vig.exced_kilo);
      bruto := bruto + (preco.preco - preco.preco * coalesce(faixa.desconto, 0) / 100) * classe.qtde;
      minimo := greatest(minimo, faixa.taxa_minima);
      textos := textos || format('%s x%s %s; ', classe.sig_veiculo_classificacao, classe.qtde, preco.log);
    end loop;
  end if;
  if not ha_classe then
    faixa := tarifario.faixa_do_peso(kind, vig, null, peso);
    preco := tarifario.preco_por_faixa(faixa, peso, vig.exced_kilo);
    bruto := preco.preco - preco.preco * coalesce(faixa.desconto, 0) / 100;
    minimo := faixa.taxa_minima;
    textos := textos || preco.log || '; ';
  end if;
  bruto := round(bruto, 2);

  minimo := greatest(coalesce(minimo, 0), coalesce(vig.taxa_min_faixa, 0));
  if minimo > 0 and bruto < minimo then
    bruto := round(minimo - minimo * coalesce(vig.desc_faixa, 0) / 100, 2);
    retorna_calctxminima := 'S';
    textos := textos || format('taxa mínima %s; ', to_char(minimo, 'FM999999990.00'));
  end if;
  total_tarifa := bruto;
  acrescimo_valor := round(bruto * coalesce(vig.perc_acrescimo, 0) / 100, 2);

  retorna_logcalculo := left(format('%s %s/%s %s-%s %s kg %s: %sTARIFA %s', kind, grupo_usado, vig.seq_modelo,
                                    vig.sig_origem, vig.sig_destino, peso, to_char(vig.vigencia, 'DD/MM/YYYY'), textos,
                                    to_char(total_tarifa, 'FM999999990.00')), 250);
end;
$$;

-- STORED_CALCULA_TARIFA: the answers of STORED_CALCULA_TARIFA_ND without the validity's total
-- discount percentage, for the callers that price one pass.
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
  uf_origem varchar(2) default null, uf_destino varchar(2) default null, veiculos jsonb default null,
  out total_tarifa numeric(19,4), out acrescimo_valor numeric(19,4), out retorna_calctxminima varchar(1),
  out retorna_logcalculo varchar(250), out desconto numeric(19,4), out outros numeric(19,4),
  out desc_total numeric(19,4), out advalorem_correio numeric(19,4), out exige_nf boolean,
  out tarifa_utilizada varchar(4), out kmrodado_valor numeric(19,4))
language plpgsql stable as $$
begin
  select t.peso_taxado, t.id_servico, t.quant_pecas, t.total_tarifa, t.acrescimo_valor, t.retorna_calctxminima,
         t.retorna_logcalculo, t.desconto, t.outros, t.desc_total, t.advalorem_correio, t.exige_nf,
         t.tarifa_utilizada, t.kmrodado_valor
    into peso_taxado, id_servico, quant_pecas, total_tarifa, acrescimo_valor, retorna_calctxminima,
         retorna_logcalculo, desconto, outros, desc_total, advalorem_correio, exige_nf, tarifa_utilizada,
         kmrodado_valor
    from dbo.stored_calcula_tarifa_nd(
    $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20,
    $21, $22, $23, $24, $25, $26, $27, $28, $29, $30, $31, $32, $33) t;
end;
$$;
