-- The kilometres of a dispatch note whose tariff is charged by distance: whether a tariff is, the
-- city of an airport, and the road distance between two cities.

-- TarifaAplicaKmRodado: whether the client tariff of kind `tipo` (A, R, C, E), group `sig` and
-- model `mod` is charged by the kilometre: the model exists and is not deactivated, and an
-- active surcharge set of the same client group charges by distance: its basis is per unit of
-- distance ("I"), or a validity in force prices the kilometre run by a weight model, a special
-- trip or an escort per kilometre, or prices a vehicle class per kilometre or by kilometre bands.
-- PL/pgSQL for its plan to be kept for the session: an SQL function with this body is planned anew
-- at each call, and it is called in every Calcular.
create function dbo.tarifaaplicakmrodado(tipo varchar(1), sig varchar(3), mod integer)
returns boolean
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  kind text := upper(btrim(coalesce(tipo, '')));
  grupo text := upper(btrim(coalesce(sig, '')));
begin
  -- One small statement per question: the model of the kind asked, then the surcharges.
  if kind = 'A' then
    if not exists (select 1 from dbo.taraereamod m
                    where m.sig_grupocliente = grupo and m.sequencia = mod and m.desativar = 'N') then
      return false;
    end if;
  elsif kind = 'R' then
    if not exists (select 1 from dbo.tarrodmod m
                    where m.sig_grupocliente = grupo and m.sequencia = mod and m.desativar = 'N') then
      return false;
    end if;
  elsif kind = 'C' then
    if not exists (select 1 from dbo.tarcorreiomod m
                    where m.sig_grupocliente = grupo and m.sequencia = mod and m.desativar = 'N') then
      return false;
    end if;
  elsif kind = 'E' then
    if not exists (select 1 from dbo.tarexpressamod m
                    where m.sig_grupocliente = grupo and m.sequencia = mod and m.desativar = 'N') then
      return false;
    end if;
  else
    return false;
  end if;
  return exists (
    select 1
      from dbo.generalidade g
     where g.sig_grupocliente = grupo and g.desativar = 'N'
       and (g.tipo_tarifa = 'I'
            or exists (select 1 from dbo.generalidadeitem i
                        where i.sig_grupocliente = g.sig_grupocliente and i.seq_generalidade = g.sequencia
                          and not i.desativar
                          and (i.id_tarifa_km_rodado is not null or coalesce(i.viagem_especial, 0) > 0
                               or coalesce(i.tx_escolta_km, 0) > 0))
            or exists (select 1 from dbo.generalidadeitem_veiculo_classificacao c
                        where c.sig_grupocliente = g.sig_grupocliente and c.seq_generalidade = g.sequencia
                          and coalesce(c.vl_kmrodado, 0) > 0)
            or exists (select 1 from dbo.generalidadeitem_veiculo_classificacao_km k
                        where k.sig_grupocliente = g.sig_grupocliente and k.seq_generalidade = g.sequencia)));
end;
$$;

-- getCidadeSiglaAerea: the city of airport code `sigla`; null for an unknown code.
-- PL/pgSQL, which keeps its plan for the session: a SQL function that cannot be inlined is
-- planned again on every call, and the pricing calls this one for every note. Planned without
-- sequential scans: the airports are few enough that the planner would read them all for one
-- code, several times slower than their key.
create function dbo.getcidadesiglaaerea(sigla varchar(3))
returns integer
language plpgsql stable
set enable_seqscan = off as $$
begin
  return (
    select s.cod_cidade from dbo.siglaaerea s where s.sigla = upper(btrim(getcidadesiglaaerea.sigla)));
end;
$$;

-- getKM: the road kilometres from city `cidade_origem` to city `cidade_destino`: 0 inside one
-- city; else the distance kept from an airport of one city to the other city
-- (cidade_competencia_km, either way round, the shortest when several airports serve it); else
-- the distance from a city to the airport that serves it (cidade.km_base) when that airport is in
-- the other city; null when none is known, or a city is missing. The distance does not depend on
-- the payer: `cnpj` is taken so that every caller asks alike. PL/pgSQL, as tarifaaplicakmrodado;
-- each way round is one probe by the city and the airports' key (planned without sequential
-- scans, as dbo.getcidadesiglaaerea).
create function dbo.getkm(cidade_origem integer, cidade_destino integer, cnpj varchar(14))
returns integer
language plpgsql stable
set plan_cache_mode = force_generic_plan
set enable_seqscan = off as $$
begin
  return case
           when cidade_origem is null or cidade_destino is null then null
           when cidade_origem = cidade_destino then 0
           else round(coalesce(
             least((select min(k.km_rodado) from dbo.cidade_competencia_km k
                      join dbo.siglaaerea s on s.sigla = k.sig_competencia
                     where k.cod_cidade = cidade_destino and s.cod_cidade = cidade_origem),
                   (select min(k.km_rodado) from dbo.cidade_competencia_km k
                      join dbo.siglaaerea s on s.sigla = k.sig_competencia
                     where k.cod_cidade = cidade_origem and s.cod_cidade = cidade_destino)),
             least((select c.km_base from dbo.cidade c
                      join dbo.siglaaerea s on s.sigla = c.sig_siglaaerea
                     where c.codigo = cidade_destino and s.cod_cidade = cidade_origem),
                   (select c.km_base from dbo.cidade c
                      join dbo.siglaaerea s on s.sigla = c.sig_siglaaerea
                     where c.codigo = cidade_origem and s.cod_cidade = cidade_destino))))::integer
         end;
end;
$$;
