-- Cubage and weights of a dispatch note: the standard cubage factor of its tariff on its route,
-- the client's roundings and weight decimals, the service's rounding of the cubed weight and
-- the tariffs that take the real weight as taxed weight. The rules are written out in
-- database/dispatch/PRICING.md.

-- The standard cubage factor (kilograms per cubic metre, as text) of a client tariff on a route
-- and date: the one of the validity in force on `vigencia` for the route (and, on the
-- fractional tariff, the delivery's locality) when that validity names one, else the model's.
-- Without a route or date it is the model's, as the three-argument form answers.
create function dbo.stored_fk_padraocubagem(tipo varchar(1), sig_grupocliente varchar(3), modelo_tarifa integer,
                                            sig_origem varchar(3), sig_destino varchar(3), vigencia timestamp,
                                            localizacao varchar(1), inout retpadraocubagem varchar(3) default null)
language plpgsql stable as $$
declare
  prefixo text := case upper(btrim(coalesce(stored_fk_padraocubagem.tipo, '')))
                    when 'A' then 'taraerea' when 'R' then 'tarrod'
                    when 'E' then 'tarexpressa' when 'C' then 'tarcorreio' end;
  grupo varchar(3) := upper(btrim(stored_fk_padraocubagem.sig_grupocliente));
  origem varchar(3) := upper(btrim(stored_fk_padraocubagem.sig_origem));
  destino varchar(3) := upper(btrim(stored_fk_padraocubagem.sig_destino));
  local varchar(1) := upper(coalesce(nullif(btrim(stored_fk_padraocubagem.localizacao), ''), 'C'));
  data_vigencia date;
begin
  retpadraocubagem := null;
  if prefixo is not null and coalesce(origem, '') <> '' and coalesce(destino, '') <> ''
     and stored_fk_padraocubagem.vigencia is not null then
    data_vigencia := dbo.getvigencia(stored_fk_padraocubagem.tipo, grupo, stored_fk_padraocubagem.modelo_tarifa,
                                     origem, destino, stored_fk_padraocubagem.vigencia::date, local);
    if data_vigencia is not null then
      execute format('select nullif(btrim(v.padrao_cubagem), '''') from tarifario.%I v '
                     'where v.sig_grupocliente = $1 and v.seq_modelo = $2 and v.sig_origem = $3 '
                     'and v.sig_destino = $4 and v.vigencia = $5 %s',
                     prefixo || 'vigencia', case when prefixo = 'tarcorreio' then 'and v.localizacao = $6' else '' end)
        into retpadraocubagem
        using grupo, stored_fk_padraocubagem.modelo_tarifa, origem, destino, data_vigencia, local;
    end if;
  end if;
  if retpadraocubagem is null then
    retpadraocubagem := dbo.stored_fk_padraocubagem(stored_fk_padraocubagem.tipo, grupo,
                                                    stored_fk_padraocubagem.modelo_tarifa);
  end if;
end;
$$;

-- The real weight as the paying client has it rounded: with the client's real-weight rounding
-- on (`arred` true) the weight is rounded half up to whole kilograms (0.5 added, the fraction
-- dropped), unless that gives 0, when it stays as it was. An unknown client does not round.
-- The tariff arguments name the tariff being priced; the rounding is the client's.
create function dbo.stored_arrendonda_peso_real(cod_cnpj_cpf varchar(14), tipo_tabela varchar(1),
                                                sig_grupocliente varchar(3), modelo integer,
                                                inout peso numeric(19,4), inout arred boolean)
language plpgsql stable as $$
declare
  arredondado numeric(19,4);
begin
  select c.arredonda_peso_real into arred
    from dbo.cliente c where c.codigo_cnpj_cpf = btrim(stored_arrendonda_peso_real.cod_cnpj_cpf);
  arred := coalesce(arred, false);
  if arred and peso is not null then
    arredondado := trunc(peso + 0.5);
    if arredondado <> 0 then
      peso := arredondado;
    end if;
  end if;
end;
$$;

-- The number of decimals the paying client's weights are written with (2 unless the client says
-- otherwise).
create function dbo.getclientedecimospesos(cnpj varchar(14))
returns integer
language sql stable as $$
  select coalesce((select c.qt_decimos_pesos from dbo.cliente c where c.codigo_cnpj_cpf = btrim(cnpj)), 2)
$$;

-- The cubed weight as the service rounds it: up to the next multiple of the service's fraction
-- of a kilogram; unchanged for a service without cubage rounding (or no service).
create function dbo.arredondacubagemext(id_servico integer, vl_cubagem numeric)
returns numeric(19,4)
language sql stable as $$
  select coalesce((select ceil(vl_cubagem / s.fracao_kg) * s.fracao_kg
                     from dbo.servico_arredonda_cubagem s
                    where s.id_servico = arredondacubagemext.id_servico),
                  vl_cubagem)::numeric(19,4)
$$;

-- Whether a client tariff takes the real weight as taxed weight whatever the cubage: its model
-- says so (`peso_real` "S"), unless the destination state is one of the model's exceptions.
create function dbo.aplicapesorealuf(tp varchar(1), sig varchar(3), mod integer, uf varchar(2))
returns boolean
language plpgsql stable as $$
declare
  prefixo text := case upper(btrim(coalesce(tp, ''))) when 'A' then 'taraerea' when 'R' then 'tarrod'
                                                      when 'E' then 'tarexpressa' when 'C' then 'tarcorreio' end;
  resposta boolean;
begin
  if prefixo is null or mod is null then
    return false;
  end if;
  execute format('select m.peso_real = ''S'' and not exists (select 1 from tarifario.%I x '
                 'where x.sig_grupocliente = m.sig_grupocliente and x.mod_tarifa = m.sequencia and x.uf = $3) '
                 'from dbo.%I m where m.sig_grupocliente = $1 and m.sequencia = $2',
                 prefixo || 'modpesorealexcecao', prefixo || 'mod')
    into resposta
    using upper(btrim(sig)), mod, upper(btrim(coalesce(uf, '')));
  return coalesce(resposta, false);
end;
$$;

-- Whether the cubed weight of a dispatch note is rounded to whole kilograms: the paying client
-- rounds it (`arredonda_peso_cubado`) and the tariff model rounds its volumes
-- (`arredonda_volume`); a missing client or model does not round.
create function dbo.arredonda_volume_nd(cnpj varchar(14), tipo varchar(1), sig_grupocliente varchar(3),
                                        modelo integer)
returns boolean
language plpgsql stable as $$
declare
  prefixo text := case upper(btrim(coalesce(tipo, ''))) when 'A' then 'taraerea' when 'R' then 'tarrod'
                                                        when 'E' then 'tarexpressa' when 'C' then 'tarcorreio' end;
  resposta boolean;
begin
  if prefixo is null or not coalesce((select c.arredonda_peso_cubado from dbo.cliente c
                                       where c.codigo_cnpj_cpf = btrim(cnpj)), false) then
    return false;
  end if;
  execute format('select m.arredonda_volume from dbo.%I m where m.sig_grupocliente = $1 and m.sequencia = $2',
                 prefixo || 'mod')
    into resposta
    using upper(btrim(sig_grupocliente)), modelo;
  return coalesce(resposta, false);
end;
$$;
