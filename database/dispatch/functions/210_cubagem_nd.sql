-- Cubage and weights of a dispatch note: the standard cubage factor of its tariff on its route,
-- the client's roundings and weight decimals, the service's rounding of the cubed weight and
-- the tariffs that take the real weight as taxed weight. The rules are written out in
-- database/dispatch/PRICING.md.

-- The validity whose standard cubage factor a client tariff takes on a route and date: the one in
-- force on `vigencia` (dbo.getvigencia; on the fractional tariff, for the delivery's locality).
-- Null without route or date, for another kind of tariff, or when the route has none in force.
-- SQL, so that the caller's statement takes it in as an expression.
create function dbo.vigencia_padraocubagem(tipo varchar(1), sig_grupocliente varchar(3), modelo_tarifa integer,
                                          sig_origem varchar(3), sig_destino varchar(3), vigencia timestamp,
                                          localizacao varchar(1))
returns date
language sql stable as $$
  select case when coalesce(btrim(sig_origem), '') <> '' and coalesce(btrim(sig_destino), '') <> ''
                   and vigencia is not null
              then dbo.getvigencia(tipo, upper(btrim(sig_grupocliente)), modelo_tarifa, upper(btrim(sig_origem)),
                                   upper(btrim(sig_destino)), vigencia::date,
                                   upper(coalesce(nullif(btrim(localizacao), ''), 'C')))
         end
$$;

-- The standard cubage factor (kilograms per cubic metre, as text) of a client tariff on a route
-- from its validity `data_vigencia` (as dbo.vigencia_padraocubagem finds it) when that validity
-- names one, else the model's.
create function dbo.padraocubagem_da_vigencia(tipo varchar(1), sig_grupocliente varchar(3), modelo_tarifa integer,
                                             sig_origem varchar(3), sig_destino varchar(3), data_vigencia date,
                                             localizacao varchar(1))
returns varchar(3)
language plpgsql stable as $$
declare
  grupo varchar(3) := upper(btrim(padraocubagem_da_vigencia.sig_grupocliente));
  origem varchar(3) := upper(btrim(padraocubagem_da_vigencia.sig_origem));
  destino varchar(3) := upper(btrim(padraocubagem_da_vigencia.sig_destino));
  local varchar(1) := upper(coalesce(nullif(btrim(padraocubagem_da_vigencia.localizacao), ''), 'C'));
  padrao varchar(3);
begin
  if data_vigencia is not null then
    case tarifario.prefixo_tarifa(coalesce(padraocubagem_da_vigencia.tipo, ''))
      when 'taraerea' then
        select nullif(btrim(v.padrao_cubagem), '') into padrao from tarifario.taraereavigencia v
         where v.sig_grupocliente = grupo and v.seq_modelo = padraocubagem_da_vigencia.modelo_tarifa
           and v.sig_origem = origem and v.sig_destino = destino and v.vigencia = data_vigencia;
      when 'tarrod' then
        select nullif(btrim(v.padrao_cubagem), '') into padrao from tarifario.tarrodvigencia v
         where v.sig_grupocliente = grupo and v.seq_modelo = padraocubagem_da_vigencia.modelo_tarifa
           and v.sig_origem = origem and v.sig_destino = destino and v.vigencia = data_vigencia;
      when 'tarexpressa' then
        select nullif(btrim(v.padrao_cubagem), '') into padrao from tarifario.tarexpressavigencia v
         where v.sig_grupocliente = grupo and v.seq_modelo = padraocubagem_da_vigencia.modelo_tarifa
           and v.sig_origem = origem and v.sig_destino = destino and v.vigencia = data_vigencia;
      else
        select nullif(btrim(v.padrao_cubagem), '') into padrao from tarifario.tarcorreiovigencia v
         where v.sig_grupocliente = grupo and v.seq_modelo = padraocubagem_da_vigencia.modelo_tarifa
           and v.sig_origem = origem and v.sig_destino = destino and v.vigencia = data_vigencia
           and v.localizacao = local;
    end case;
  end if;
  return coalesce(padrao, dbo.stored_fk_padraocubagem(padraocubagem_da_vigencia.tipo, grupo,
                                                      padraocubagem_da_vigencia.modelo_tarifa));
end;
$$;

-- The standard cubage factor of a client tariff on a route and date: the one of the validity in
-- force on `vigencia` for the route (and, on the fractional tariff, the delivery's locality) when
-- that validity names one, else the model's. Without a route or date it is the model's, as the
-- three-argument form answers.
create function dbo.stored_fk_padraocubagem(tipo varchar(1), sig_grupocliente varchar(3), modelo_tarifa integer,
                                            sig_origem varchar(3), sig_destino varchar(3), vigencia timestamp,
                                            localizacao varchar(1), inout retpadraocubagem varchar(3) default null)
language plpgsql stable as $$
begin
  retpadraocubagem := dbo.padraocubagem_da_vigencia(
    tipo, sig_grupocliente, modelo_tarifa, sig_origem, sig_destino,
    dbo.vigencia_padraocubagem(tipo, sig_grupocliente, modelo_tarifa, sig_origem, sig_destino, vigencia, localizacao),
    localizacao);
end;
$$;

-- A real weight with the real-weight rounding `arred` on: rounded half up to whole kilograms
-- (0.5 added, the fraction dropped), unless that gives 0, when it stays as it was.
create function dbo.peso_real_arredondado(peso numeric, arred boolean)
returns numeric
language sql immutable as $$
  select case when coalesce(arred, false) and trunc(peso + 0.5) <> 0 then trunc(peso + 0.5)::numeric(19,4) else peso end
$$;

-- The real weight as the paying client has it rounded (dbo.peso_real_arredondado with the
-- client's real-weight rounding). An unknown client does not round. The tariff arguments name
-- the tariff being priced; the rounding is the client's.
create function dbo.stored_arrendonda_peso_real(cod_cnpj_cpf varchar(14), tipo_tabela varchar(1),
                                                sig_grupocliente varchar(3), modelo integer,
                                                inout peso numeric(19,4), inout arred boolean)
language plpgsql stable as $$
begin
  select c.arredonda_peso_real into arred
    from dbo.cliente c where c.codigo_cnpj_cpf = btrim(stored_arrendonda_peso_real.cod_cnpj_cpf);
  arred := coalesce(arred, false);
  peso := dbo.peso_real_arredondado(peso, arred);
end;
$$;

-- The number of decimals the paying client's weights are written with (2 unless the client says
-- otherwise): dbo.decimos_pesos of the client's `qt_decimos_pesos`.
create function dbo.decimos_pesos(qt_decimos_pesos integer)
returns integer
language sql immutable as $$
  select coalesce(qt_decimos_pesos, 2)
$$;

create function dbo.getclientedecimospesos(cnpj varchar(14))
returns integer
language plpgsql stable as $$
declare
  decimais integer;
begin
  select c.qt_decimos_pesos into decimais from dbo.cliente c where c.codigo_cnpj_cpf = btrim(cnpj);
  return dbo.decimos_pesos(decimais);
end;
$$;

-- The cubed weight as the service rounds it: by its cubage band (dbo.arredonda_cubagem_faixa),
-- else up to the next multiple of the service's fraction of a kilogram; unchanged for a service
-- without cubage rounding (or no service).
create function dbo.arredondacubagemext(id_servico integer, vl_cubagem numeric)
returns numeric(19,4)
language plpgsql stable as $$
declare
  fracao numeric(19,4);
begin
  select s.fracao_kg into fracao from dbo.servico_arredonda_cubagem s
   where s.id_servico = arredondacubagemext.id_servico;
  return coalesce(dbo.arredonda_cubagem_faixa(id_servico, vl_cubagem), ceil(vl_cubagem / fracao) * fracao,
                  vl_cubagem)::numeric(19,4);
end;
$$;

-- Whether a client tariff takes the real weight as taxed weight whatever the cubage: its model
-- says so (`peso_real` "S"), unless the destination state is one of the model's exceptions.
create function dbo.aplicapesorealuf(tp varchar(1), sig varchar(3), mod integer, uf varchar(2))
returns boolean
language plpgsql stable as $$
declare
  grupo varchar(3) := upper(btrim(sig));
  peso_real varchar(1);
begin
  if mod is null then
    return false;
  end if;
  case tarifario.prefixo_tarifa(coalesce(tp, ''))
    when 'taraerea' then
      select m.peso_real into peso_real from dbo.taraereamod m where m.sig_grupocliente = grupo and m.sequencia = mod;
    when 'tarrod' then
      select m.peso_real into peso_real from dbo.tarrodmod m where m.sig_grupocliente = grupo and m.sequencia = mod;
    when 'tarexpressa' then
      select m.peso_real into peso_real from dbo.tarexpressamod m where m.sig_grupocliente = grupo and m.sequencia = mod;
    when 'tarcorreio' then
      select m.peso_real into peso_real from dbo.tarcorreiomod m where m.sig_grupocliente = grupo and m.sequencia = mod;
    else
      return false;
  end case;
  return coalesce(peso_real = 'S', false)
         and not tarifario.excecao_peso_real(tp, grupo, mod, upper(btrim(coalesce(uf, ''))));
end;
$$;

-- Whether the tariff model rounds its volumes (`arredonda_volume`); a missing model does not.
create function dbo.arredonda_volume_modelo(tipo varchar(1), sig_grupocliente varchar(3), modelo integer)
returns boolean
language plpgsql stable as $$
declare
  grupo varchar(3) := upper(btrim(sig_grupocliente));
  resposta boolean;
begin
  case tarifario.prefixo_tarifa(coalesce(tipo, ''))
    when 'taraerea' then
      select m.arredonda_volume into resposta from dbo.taraereamod m where m.sig_grupocliente = grupo and m.sequencia = modelo;
    when 'tarrod' then
      select m.arredonda_volume into resposta from dbo.tarrodmod m where m.sig_grupocliente = grupo and m.sequencia = modelo;
    when 'tarexpressa' then
      select m.arredonda_volume into resposta from dbo.tarexpressamod m where m.sig_grupocliente = grupo and m.sequencia = modelo;
    when 'tarcorreio' then
      select m.arredonda_volume into resposta from dbo.tarcorreiomod m where m.sig_grupocliente = grupo and m.sequencia = modelo;
    else
      return false;
  end case;
  return coalesce(resposta, false);
end;
$$;

-- Whether the cubed weight of a dispatch note is rounded to whole kilograms: the paying client
-- rounds it (`arredonda_peso_cubado`) and the tariff model rounds its volumes
-- (dbo.arredonda_volume_modelo); a missing client or model does not round.
create function dbo.arredonda_volume_nd(cnpj varchar(14), tipo varchar(1), sig_grupocliente varchar(3),
                                        modelo integer)
returns boolean
language plpgsql stable as $$
declare
  cliente_arredonda boolean;
begin
  select c.arredonda_peso_cubado into cliente_arredonda from dbo.cliente c where c.codigo_cnpj_cpf = btrim(cnpj);
  return coalesce(cliente_arredonda, false) and dbo.arredonda_volume_modelo(tipo, sig_grupocliente, modelo);
end;
$$;

-- The answers of dbo.stored_consultas_cubagem_nd, as a named type (the row type of output
-- parameters is built anew on every call); its columns carry no size, as the output parameters
-- do not.
create type dbo.cubagem_nd as (peso numeric, arred boolean, arredonda_volume boolean, padrao_cubagem varchar,
                               decimais integer, fracao_kg numeric, cubagem_expressa boolean, peso_real_uf boolean,
                               faixas_cubagem text, vigencia_tarifa date);

-- dbo.stored_consultas_cubagem_nd for a paying client whose row was read already: its real- and
-- cubed-weight rounding switches, weight decimals and express cubage switch (all null for a
-- client not registered). Not planned by a setting of its own: its callers are.
create function dbo.consultas_cubagem_pagador_nd(
  arredonda_peso_real boolean, arredonda_peso_cubado boolean, qt_decimos_pesos integer, aplica_cub_expressa boolean,
  tipo varchar(1), sig_grupocliente varchar(3), modelo integer, modelo_volume integer, peso_real numeric,
  sig_origem varchar(3), sig_destino varchar(3), vigencia timestamp, localizacao varchar(1), id_servico integer,
  uf_destino varchar(2))
returns dbo.cubagem_nd
language plpgsql stable as $$
declare
  r dbo.cubagem_nd;
begin
  r.arred := coalesce(arredonda_peso_real, false);
  r.peso := dbo.peso_real_arredondado(peso_real, r.arred);
  r.arredonda_volume := coalesce(arredonda_peso_cubado, false)
                        and dbo.arredonda_volume_modelo(tipo, sig_grupocliente, modelo_volume);
  r.vigencia_tarifa := dbo.vigencia_padraocubagem(tipo, sig_grupocliente, modelo, sig_origem, sig_destino, vigencia,
                                                  localizacao);
  r.padrao_cubagem := dbo.padraocubagem_da_vigencia(tipo, sig_grupocliente, modelo, sig_origem, sig_destino,
                                                    r.vigencia_tarifa, localizacao);
  r.decimais := dbo.decimos_pesos(qt_decimos_pesos);
  r.cubagem_expressa := aplica_cub_expressa;
  if id_servico is not null then
    select s.fracao_kg into r.fracao_kg from dbo.servico_arredonda_cubagem s
     where s.id_servico = consultas_cubagem_pagador_nd.id_servico;
    r.faixas_cubagem := dbo.faixas_cubagem_servico(consultas_cubagem_pagador_nd.id_servico);
  end if;
  r.peso_real_uf := dbo.aplicapesorealuf(tipo, sig_grupocliente, modelo, uf_destino);
  return r;
end;
$$;

-- Everything the cubage step of a note asks, in one call: the paying client's real-weight
-- rounding of `peso_real` (as dbo.stored_arrendonda_peso_real), the cubed-weight rounding of the
-- client and of the model `modelo_volume` (dbo.arredonda_volume_nd), the standard cubage factor
-- of the tariff on the route and date (as dbo.stored_fk_padraocubagem, with the validity it takes it
-- from: `vigencia_tarifa`, which the note's later steps are given), the client's weight decimals
-- (dbo.getclientedecimospesos) and express cubage switch, the service's cubage fraction (null
-- when it does not round) and bands (dbo.faixas_cubagem_servico) and whether the tariff takes the real weight as taxed weight on the
-- destination's state (dbo.aplicapesorealuf). The step uses each answer only where its rules ask.
-- The paying client's row is read once for its four answers.
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create function dbo.stored_consultas_cubagem_nd(
  cnpj varchar(14), tipo varchar(1), sig_grupocliente varchar(3), modelo integer, modelo_volume integer,
  peso_real numeric, sig_origem varchar(3), sig_destino varchar(3), vigencia timestamp, localizacao varchar(1),
  id_servico integer, uf_destino varchar(2),
  out peso numeric(19,4), out arred boolean, out arredonda_volume boolean, out padrao_cubagem varchar(3),
  out decimais integer, out fracao_kg numeric(19,4), out cubagem_expressa boolean, out peso_real_uf boolean,
  out faixas_cubagem text, out vigencia_tarifa date)
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  pagador record;
  r dbo.cubagem_nd;
begin
  select c.arredonda_peso_real, c.arredonda_peso_cubado, c.qt_decimos_pesos, c.aplica_cub_expressa into pagador
    from dbo.cliente c where c.codigo_cnpj_cpf = btrim(cnpj);
  r := dbo.consultas_cubagem_pagador_nd(pagador.arredonda_peso_real, pagador.arredonda_peso_cubado,
                                        pagador.qt_decimos_pesos, pagador.aplica_cub_expressa, tipo, sig_grupocliente,
                                        modelo, modelo_volume, peso_real, sig_origem, sig_destino, vigencia,
                                        localizacao, id_servico, uf_destino);
  peso := r.peso;
  arred := r.arred;
  arredonda_volume := r.arredonda_volume;
  padrao_cubagem := r.padrao_cubagem;
  decimais := r.decimais;
  fracao_kg := r.fracao_kg;
  cubagem_expressa := r.cubagem_expressa;
  peso_real_uf := r.peso_real_uf;
  faixas_cubagem := r.faixas_cubagem;
  vigencia_tarifa := r.vigencia_tarifa;
end;
$$;
