-- What a service's options decide when a shipment is offered services and priced: whether a
-- service is offered for the shipment's content, tax ids and cities; how each end of the route is
-- served (airport, location, redispatch, km); the surcharge set of the service; the cubage bands.
-- The dispatch functions (database/dispatch/functions) call these; the rules and examples are in
-- database/dispatch/PRICING.md.

-- Whether a tax-id filter row holds the pair: an empty tax id of the row matches any.
create function dbo.filtro_cnpj_casa(rem_filtro varchar, dest_filtro varchar, cnpj_rem varchar, cnpj_dest varchar)
returns boolean
language sql immutable as $$
  select (rem_filtro is null or rem_filtro = btrim(cnpj_rem)) and (dest_filtro is null or dest_filtro = btrim(cnpj_dest))
$$;

-- Whether service `id_servico` is offered for a shipment of content `id_conteudo`, from sender
-- `cnpj_rem` to recipient `cnpj_dest`, from city `cid_origem` to city `cid_destino`:
--   - a service with contents is offered only for one of them (a note without content: not);
--   - tax-id rows "N" and "U": offered only when one of them holds the pair; rows "S": not
--     offered when one holds it;
--   - city rows alike (not inverse: only when one holds the pair; inverse: not when one does).
-- Each probe reads the rows of one service through its index. One row: a set-returning SQL
-- function, which the caller's statement takes in (a scalar one with subqueries would be planned
-- again on every call), so that a statement asking it for each of several services starts its
-- probes once.
create function dbo.servico_atende_remessa(id_servico integer, id_conteudo integer, cnpj_rem varchar,
                                           cnpj_dest varchar, cid_origem integer, cid_destino integer)
returns table (atende boolean)
language sql stable as $$
  select (not exists (select 1 from dbo.servico_conteudo c where c.id_servico = $1)
          or exists (select 1 from dbo.servico_conteudo c where c.id_servico = $1 and c.id_conteudo = $2))
     and (not exists (select 1 from dbo.servico_filtro_cnpj f where f.id_servico = $1 and f.criterio_inverso in ('N', 'U'))
          or exists (select 1 from dbo.servico_filtro_cnpj f
                      where f.id_servico = $1 and f.criterio_inverso in ('N', 'U')
                        and dbo.filtro_cnpj_casa(f.rem_cod_cnpj_cpf, f.dest_cod_cnpj_cpf, $3, $4)))
     and not exists (select 1 from dbo.servico_filtro_cnpj f
                      where f.id_servico = $1 and f.criterio_inverso = 'S'
                        and dbo.filtro_cnpj_casa(f.rem_cod_cnpj_cpf, f.dest_cod_cnpj_cpf, $3, $4))
     and (not exists (select 1 from dbo.servico_filtro_cidade f where f.id_servico = $1 and not f.criterio_inverso)
          or exists (select 1 from dbo.servico_filtro_cidade f
                      where f.id_servico = $1 and not f.criterio_inverso
                        and (f.id_cidade_origem is null or f.id_cidade_origem = $5)
                        and (f.id_cidade_destino is null or f.id_cidade_destino = $6)))
     and not exists (select 1 from dbo.servico_filtro_cidade f
                      where f.id_servico = $1 and f.criterio_inverso
                        and (f.id_cidade_origem is null or f.id_cidade_origem = $5)
                        and (f.id_cidade_destino is null or f.id_cidade_destino = $6))
$$;

-- The services of client `cnpj` as offered, by id: its own and those of the clients that lend it
-- theirs (dbo.servico_cnpj). Only the key: a caller's statement that took the service's whole row
-- (58 columns) through both branches of the union spent most of its start building them.
create function dbo.servicos_do_cliente(cnpj varchar)
returns table (id_servico integer)
language sql stable as $$
  select s.id_servico from dbo.servico s where s.cd_cnpj_cpf = btrim($1)
  union all
  select s.id_servico from dbo.servico_cnpj sc join dbo.servico s on s.cd_cnpj_cpf = sc.cd_cnpj_cpf_servico
   where sc.cd_cnpj_cpf = btrim($1)
$$;

-- The location service `id_servico` gives airport `sigla` (dbo.servico_localizacao); null when it
-- has no row for it. PL/pgSQL, which keeps its plan for the session: as a SQL function it was
-- planned again on each of the calls every Calcular makes.
create function dbo.localizacao_servico_siglaaerea(id_servico integer, sigla varchar)
returns varchar(1)
language plpgsql stable as $$
begin
  return (select l.localizacao from dbo.servico_localizacao l
           where l.id_servico = localizacao_servico_siglaaerea.id_servico
             and l.sig_siglaaerea = localizacao_servico_siglaaerea.sigla);
end;
$$;

-- The answer of dbo.lugar_servico_nd for one end (a named type: the row type of output
-- parameters is built anew on every call).
create type dbo.lugar_servico as (sigla varchar, localizacao varchar, redespacho boolean, km_rodado numeric,
                                  fonte varchar);

-- How one end of a note's route is served for a service, first answer wins:
--   1. the service's leg row for the two cities (its airport and location for this end, the
--      leg's redispatch and km),
--   2. the service's row for this end's city,
--   3. the service's airport for this end's state (airport only),
--   4. the payer's rules (dbo.getsiglaaerea_cliente, dbo.stored_define_localizacao),
--   5. the airport that serves the city.
-- The location of an airport chosen without leg or city row is the service's location for that
-- airport (dbo.servico_localizacao), else the payer's rule. `fonte` says which row answered
-- ("T" leg, "C" city, "E" state, "R" rule, "D" the city's own airport, null nothing).
-- `localizacao_cliente`, when given, is the payer's rule for this end, which the caller has already;
-- `sem_trecho` true says the caller found no leg row for the two cities (the other end's answer).
create function dbo.lugar_servico_nd(id_servico integer, cod_cnpj_cpf varchar, cid_origem integer, cid_destino integer,
                                     uf varchar, destino boolean, localizacao_cliente varchar(1) default null,
                                     sem_trecho boolean default false)
returns dbo.lugar_servico
language plpgsql stable as $$
declare
  sigla varchar;
  localizacao varchar;
  redespacho boolean;
  km_rodado numeric;
  fonte varchar;
  cidade integer := case when destino then cid_destino else cid_origem end;
  estado varchar(2) := nullif(upper(btrim(uf)), '');
begin
  if id_servico is not null and cid_origem is not null and cid_destino is not null
     and not coalesce(sem_trecho, false) then
    select case when destino then t.sig_siglaaerea_destino else t.sig_siglaaerea end,
           case when destino then t.localizacao_destino else t.localizacao end, t.redespacho, t.km_rodado, 'T'
      into sigla, localizacao, redespacho, km_rodado, fonte
      from dbo.servico_cidade_siglaaerea_trecho t
     where t.id_servico = lugar_servico_nd.id_servico and t.id_cidade = cid_origem and t.id_cidade_destino = cid_destino;
  end if;
  if fonte is null and id_servico is not null and cidade is not null then
    select c.sig_siglaaerea, c.localizacao, c.redespacho, c.km_rodado, 'C'
      into sigla, localizacao, redespacho, km_rodado, fonte
      from dbo.servico_cidade_siglaaerea c
     where c.id_servico = lugar_servico_nd.id_servico and c.id_cidade = cidade;
  end if;
  if sigla is null and id_servico is not null then
    if estado is null then
      select c.sig_estado into estado from dbo.cidade c where c.codigo = cidade;
    end if;
    select e.sig_siglaaerea into sigla
      from dbo.servico_estado_siglaaerea e
     where e.id_servico = lugar_servico_nd.id_servico and e.sig_estado = estado;
    if found and fonte is null then
      fonte := 'E';
    end if;
  end if;
  if sigla is null then
    sigla := dbo.getsiglaaerea_cliente(cid_origem, cid_destino, cod_cnpj_cpf, destino);
    if sigla is not null and fonte is null then
      fonte := 'R';
    end if;
  end if;
  if sigla is null then
    select c.sig_siglaaerea into sigla from dbo.cidade c where c.codigo = cidade;
    if sigla is not null and fonte is null then
      fonte := 'D';
    end if;
  end if;
  if localizacao is null and id_servico is not null and sigla is not null then
    localizacao := dbo.localizacao_servico_siglaaerea(id_servico, sigla);
  end if;
  if localizacao is null then
    localizacao := coalesce(localizacao_cliente,
                            dbo.stored_define_localizacao(cid_origem, cid_destino, cod_cnpj_cpf, destino, null));
  end if;
  return (sigla, localizacao, redespacho, km_rodado, fonte)::dbo.lugar_servico;
end;
$$;

-- The surcharge set service `id_servico` names for via `via` (blank: "000") and the locations
-- of the two ends: the row of that via, else the row of via "000"; none when the service has no
-- such row.
create function dbo.generalidade_do_servico(id_servico integer, via varchar, loc_origem varchar, loc_destino varchar,
                                            out sig_generalidade varchar(3), out mod_generalidade integer)
language sql stable as $$
  select g.sig_generalidade, g.mod_generalidade
    from dbo.servico_generalidade g
   where g.id_servico = $1 and g.via in (coalesce(nullif(upper(btrim($2)), ''), '000'), '000')
     and g.loc_origem = upper(btrim($3)) and g.loc_destino = upper(btrim($4))
   order by g.via = '000'
   limit 1
$$;

-- The cubed weight `peso` as the cubage bands of service `id_servico` round it: the band whose
-- range holds the weight's fraction of a kilogram, among the bands whose weight limit takes the
-- weight (0: any; the lowest limit that takes it wins), gives the whole kilos plus its rounded
-- value. Null when no band applies (the service's other rounding then stands).
create function dbo.arredonda_cubagem_faixa(id_servico integer, peso numeric)
returns numeric(19,4)
language sql stable as $$
  select (trunc($2) + c.eq_vl)::numeric(19,4)
    from dbo.servico_cubagem c
   where c.id_servico = $1 and $2 - trunc($2) between c.eq_ini and c.eq_fim
     and (c.peso_limite = 0 or $2 <= c.peso_limite)
   order by c.peso_limite = 0, c.peso_limite, c.seq
   limit 1
$$;

-- The cubage bands of a service as one text for the cubage step ("ini fim vl limite" per band,
-- bands separated by ";"); null when it has none.
-- PL/pgSQL, which keeps its plan for the session: a SQL function that cannot be inlined is
-- planned again on every call, and the pricing calls this one for every note.
create function dbo.faixas_cubagem_servico(id_servico integer)
returns text
language plpgsql stable as $$
begin
  return (
    select string_agg(format('%s %s %s %s', c.eq_ini, c.eq_fim, c.eq_vl, c.peso_limite), ';'
                      order by c.peso_limite = 0, c.peso_limite, c.seq)
      from dbo.servico_cubagem c where c.id_servico = $1);
end;
$$;
