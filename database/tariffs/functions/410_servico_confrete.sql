-- Confrete rules: their record procedures, the import of route exceptions and the two functions
-- that tell which service an air shipment switches to.

-- Checks and normalises a rule before it is written: the carrier group and the service the rule
-- applies to are required; the tariff and freight types are kept in capitals; one rule per
-- carrier group, tariff type, freight type, emergency mark and service.
create function dbo.valida_confrete_servico(tipo varchar, linha dbo.confrete_servico)
returns dbo.confrete_servico
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  linha.tp_tarifa_cia := upper(btrim(coalesce(linha.tp_tarifa_cia, 'G')));
  linha.tp_frete := upper(btrim(coalesce(linha.tp_frete, 'C')));
  linha.tp_emergencia := coalesce(linha.tp_emergencia, false);
  if linha.tp_tarifa_cia not in ('G', 'X', 'E') then
    raise exception 'O tipo de tarifa da regra de confrete deve ser G (Geral), X (Expressa) ou E (Específica).';
  end if;
  if linha.tp_frete not in ('C', 'F', 'T') then
    raise exception 'O tipo de frete da regra de confrete deve ser C (Origem), F (Destino) ou T (Terceiro).';
  end if;
  if linha.id_grupotransportadora is null then
    raise exception 'Informe o Grupo de Transportadora.';
  end if;
  if linha.id_servico_aux is null then
    raise exception 'Informe o Serviço Auxiliar.';
  end if;
  if exists (select 1 from dbo.confrete_servico r
              where r.id_grupotransportadora = linha.id_grupotransportadora
                and r.tp_tarifa_cia = linha.tp_tarifa_cia and r.tp_frete = linha.tp_frete
                and r.tp_emergencia = linha.tp_emergencia and r.id_servico_aux = linha.id_servico_aux
                and r.id_confrete_servico is distinct from linha.id_confrete_servico) then
    raise exception 'Já existe uma regra de confrete para este grupo de transportadora, tipo de tarifa, tipo de frete, emergência e serviço auxiliar.';
  end if;
  return linha;
end;
$$;

select dbo.cria_stored_iae('dbo.confrete_servico', 'ret_id_confrete_servico', 'Confrete x Serviço');

-- Writes one route exception of the defined service `id_servico_confrete`. Origin, destination
-- and service are required and must exist, as must the via when one is given (none: any via);
-- origin and destination differ. A route (with its via) already kept for the service is refused,
-- or, with `substitui`, takes the new service and inverse criterion.
create function dbo.grava_confrete_servico_excecao(id_servico_confrete integer, sig_origem varchar,
                                                   sig_destino varchar, id_servico integer, via varchar,
                                                   criterio_inverso boolean, substitui boolean)
returns void
language plpgsql as $$
declare
  origem varchar(3) := nullif(upper(btrim(grava_confrete_servico_excecao.sig_origem)), '');
  destino varchar(3) := nullif(upper(btrim(grava_confrete_servico_excecao.sig_destino)), '');
  codigo_via varchar(3) := nullif(upper(btrim(grava_confrete_servico_excecao.via)), '');
  servico integer := grava_confrete_servico_excecao.id_servico;
  inverso boolean := coalesce(grava_confrete_servico_excecao.criterio_inverso, false);
  rota text;
begin
  if grava_confrete_servico_excecao.id_servico_confrete is null then
    raise exception 'Informe o Serviço Definido da regra antes das exceções.';
  end if;
  if not exists (select 1 from dbo.servico s where s.id_servico = grava_confrete_servico_excecao.id_servico_confrete) then
    raise exception 'Serviço definido % não cadastrado.', grava_confrete_servico_excecao.id_servico_confrete;
  end if;
  if origem is null or destino is null or servico is null then
    raise exception 'Informe a Origem, o Destino e o Serviço!';
  end if;
  if not exists (select 1 from dbo.siglaaerea a where a.sigla = origem) then
    raise exception 'Sigla aérea de origem % não cadastrada.', origem;
  end if;
  if not exists (select 1 from dbo.siglaaerea a where a.sigla = destino) then
    raise exception 'Sigla aérea de destino % não cadastrada.', destino;
  end if;
  if origem = destino then
    raise exception 'A origem e o destino da exceção devem ser diferentes.';
  end if;
  if not exists (select 1 from dbo.servico s where s.id_servico = servico) then
    raise exception 'Serviço % não cadastrado.', servico;
  end if;
  if codigo_via is not null and not exists (select 1 from dbo.malha_aerea_via v where v.sig_via = codigo_via) then
    raise exception 'Via % não cadastrada.', codigo_via;
  end if;

  rota := origem || ' - ' || destino || coalesce(' (via ' || codigo_via || ')', '');
  update dbo.confrete_servico_excecao e
     set id_servico = servico, criterio_inverso = inverso
   where e.id_servico_confrete = grava_confrete_servico_excecao.id_servico_confrete
     and e.sig_origem = origem and e.sig_destino = destino and e.via is not distinct from codigo_via
     and substitui;
  if found then
    return;
  end if;
  if exists (select 1 from dbo.confrete_servico_excecao e
              where e.id_servico_confrete = grava_confrete_servico_excecao.id_servico_confrete
                and e.sig_origem = origem and e.sig_destino = destino and e.via is not distinct from codigo_via) then
    raise exception 'A exceção da rota % já está cadastrada para este serviço.', rota;
  end if;
  insert into dbo.confrete_servico_excecao (id_servico_confrete, sig_origem, sig_destino, id_servico, via,
                                            criterio_inverso, usua_inclusao)
  values (grava_confrete_servico_excecao.id_servico_confrete, origem, destino, servico, codigo_via, inverso,
          left(dbo.getusuariosessao(), 15));
end;
$$;

-- Adds ('I') or removes ('E') a route exception of the defined service `id_servico_confrete`;
-- removal finds the row by service, origin, destination and via. `ret_id_servico_confrete` gives
-- back the defined service.
create function dbo.stored_iae_confrete_servico_excecao(tipo varchar(1), id_servico_confrete integer,
                                                        sig_origem varchar(3), sig_destino varchar(3),
                                                        id_servico integer, via varchar(3),
                                                        criterio_inverso boolean,
                                                        inout ret_id_servico_confrete integer)
language plpgsql as $$
begin
  if tipo = 'I' then
    perform dbo.grava_confrete_servico_excecao(stored_iae_confrete_servico_excecao.id_servico_confrete,
                                               stored_iae_confrete_servico_excecao.sig_origem,
                                               stored_iae_confrete_servico_excecao.sig_destino,
                                               stored_iae_confrete_servico_excecao.id_servico,
                                               stored_iae_confrete_servico_excecao.via,
                                               stored_iae_confrete_servico_excecao.criterio_inverso, false);
  elsif tipo = 'E' then
    delete from dbo.confrete_servico_excecao e
     where e.id_servico_confrete = stored_iae_confrete_servico_excecao.id_servico_confrete
       and e.sig_origem = upper(btrim(stored_iae_confrete_servico_excecao.sig_origem))
       and e.sig_destino = upper(btrim(stored_iae_confrete_servico_excecao.sig_destino))
       and e.via is not distinct from nullif(upper(btrim(stored_iae_confrete_servico_excecao.via)), '');
    if not found then
      raise exception 'Exceção de confrete não cadastrada.';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end if;
  ret_id_servico_confrete := stored_iae_confrete_servico_excecao.id_servico_confrete;
end;
$$;

-- Imports the route exceptions of the defined service `id_servico_confrete` staged from a
-- workbook in the session table auxconfrete_servico_excecao (columns SIG_ORIGEM, SIG_DESTINO,
-- VIA, ID_SERVICO, CRITERIO_INVERSO; an empty criterion is false). Every row is checked as
-- when typed; a route already kept takes the sheet's service and criterion; a route twice in
-- the sheet is refused. Raises on the first bad row, so the caller's transaction keeps nothing.
create function dbo.stored_importa_confrete_servico_excecao(id_servico_confrete integer)
returns void
language plpgsql as $$
declare
  planilha regclass := to_regclass('pg_temp.auxconfrete_servico_excecao');
  linhas jsonb;
  linha jsonb;
  repetida text;
begin
  if planilha is null then
    raise exception 'A planilha de importação não foi lida.';
  end if;
  if stored_importa_confrete_servico_excecao.id_servico_confrete is null then
    raise exception 'Informe o Serviço Definido da regra antes das exceções.';
  end if;
  execute format('select coalesce(jsonb_agg(jsonb_build_object(''sig_origem'', upper(btrim(a.sig_origem)), '
                 '''sig_destino'', upper(btrim(a.sig_destino)), ''via'', nullif(upper(btrim(a.via)), ''''), '
                 '''id_servico'', a.id_servico, ''criterio_inverso'', a.criterio_inverso)), ''[]'') from %s a',
                 planilha)
    into linhas;
  if jsonb_array_length(linhas) = 0 then
    raise exception 'A planilha não tem exceções.';
  end if;
  select l ->> 'sig_origem' || ' - ' || (l ->> 'sig_destino') || coalesce(' (via ' || (l ->> 'via') || ')', '')
    into repetida
    from jsonb_array_elements(linhas) as l
   group by l ->> 'sig_origem', l ->> 'sig_destino', l ->> 'via'
  having count(*) > 1
   limit 1;
  if repetida is not null then
    raise exception 'A rota % aparece mais de uma vez na planilha.', repetida;
  end if;
  for linha in select l from jsonb_array_elements(linhas) as l loop
    perform dbo.grava_confrete_servico_excecao(stored_importa_confrete_servico_excecao.id_servico_confrete,
                                               linha ->> 'sig_origem', linha ->> 'sig_destino',
                                               (linha ->> 'id_servico')::integer, linha ->> 'via',
                                               (linha ->> 'criterio_inverso')::boolean, true);
  end loop;
end;
$$;

-- The service an air shipment switches to by the confrete rules: the defined service of the rule
-- of the airline's carrier group, the waybill's tariff type (G, X, E), the freight type (C, F, T),
-- the emergency mark (null counts as not emergency) and the shipment's current service. Types
-- are compared trimmed and without regard to case, and the emergency mark must be the rule's:
-- an emergency shipment never takes a rule written for normal ones. Without such a rule, or
-- when the rule has no defined service yet, the current service is kept.
create function dbo.getservicoconfrete(id_grupotransportadora integer, tp_tarifa_cia varchar, tp_frete varchar,
                                       emergencia boolean, id_servico integer)
returns integer
language sql stable as $$
  select coalesce(
    (select r.id_servico
       from dbo.confrete_servico r
      where r.id_grupotransportadora = getservicoconfrete.id_grupotransportadora
        and r.tp_tarifa_cia = upper(btrim(getservicoconfrete.tp_tarifa_cia))
        and r.tp_frete = upper(btrim(getservicoconfrete.tp_frete))
        and r.tp_emergencia = coalesce(getservicoconfrete.emergencia, false)
        and r.id_servico_aux = getservicoconfrete.id_servico),
    getservicoconfrete.id_servico)
$$;

-- The service of a route exception of service `id_servico` for a shipment from `sig_origem` to
-- `sig_destino` on `via`: an exception written for this direction comes before one that applies
-- because of its inverse criterion (written from destination to origin), and, within each, an
-- exception of this via before one for any via. Codes are compared trimmed and without regard to
-- case. Without a matching exception the service itself is kept.
create function dbo.getservicoconfreteexcecao(id_servico integer, sig_origem varchar, sig_destino varchar,
                                              via varchar)
returns integer
language sql stable as $$
  select coalesce(
    (select e.id_servico
       from dbo.confrete_servico_excecao e
      where e.id_servico_confrete = getservicoconfreteexcecao.id_servico
        and (e.via is null or e.via = upper(btrim(getservicoconfreteexcecao.via)))
        and ((e.sig_origem = upper(btrim(getservicoconfreteexcecao.sig_origem))
              and e.sig_destino = upper(btrim(getservicoconfreteexcecao.sig_destino)))
          or (e.criterio_inverso
              and e.sig_origem = upper(btrim(getservicoconfreteexcecao.sig_destino))
              and e.sig_destino = upper(btrim(getservicoconfreteexcecao.sig_origem))))
      order by (e.sig_origem = upper(btrim(getservicoconfreteexcecao.sig_origem))) desc, (e.via is null)
      limit 1),
    getservicoconfreteexcecao.id_servico)
$$;
