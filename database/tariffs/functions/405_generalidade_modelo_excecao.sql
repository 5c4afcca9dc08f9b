-- Record procedures of the four exceptions to the surcharge set of a client tariff (tables in
-- 405_generalidade_modelo_excecao.sql), and the search of the set a shipment is priced with.
-- Each procedure inserts ("I"), changes the set of ("A") or deletes ("E") one row by its key;
-- texts are kept trimmed and in capitals, an empty via is "000"; a row that exists already is
-- refused on insert.

-- The via of an exception row: "000" when none is given; any other must be a via of the network.
create function dbo.confere_via_generalidade(via varchar)
returns varchar
language plpgsql stable as $$
declare
  sigla varchar(3) := coalesce(nullif(upper(btrim(via)), ''), '000');
begin
  if sigla <> '000' and not exists (select 1 from dbo.malha_aerea_via v where v.sig_via = sigla) then
    raise exception 'Via % não cadastrada.', sigla;
  end if;
  return sigla;
end;
$$;

create function dbo.confere_operacao_generalidade(tipo varchar)
returns void
language plpgsql immutable as $$
begin
  if coalesce(tipo, '') not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end if;
end;
$$;

-- STORED_IAE_TARIFA_GENERALIDADE_EXCESSAO ("Generalidade x Cidade"). Answers the two cities.
create function dbo.stored_iae_tarifa_generalidade_excessao(tipo varchar(1), tipo_tarifa varchar(1), sig_tarifa varchar(3),
                                                            mod_tarifa integer, id_cidade_origem integer,
                                                            id_cidade_destino integer, via varchar(3),
                                                            sig_generalidade varchar(3), mod_generalidade integer,
                                                            inout retid_cidade_origem integer default null,
                                                            inout retid_cidade_destino integer default null)
language plpgsql as $$
#variable_conflict use_variable
declare
  kind varchar(1) := upper(btrim(tipo_tarifa));
  grupo varchar(3) := upper(btrim(sig_tarifa));
  conjunto varchar(3) := upper(btrim(sig_generalidade));
  rota varchar(3) := coalesce(nullif(upper(btrim(via)), ''), '000');
  existe boolean;
begin
  perform dbo.confere_operacao_generalidade(tipo);
  if id_cidade_origem is null or id_cidade_destino is null then
    raise exception 'Informe a cidade de origem e a de destino!';
  end if;
  select exists (select 1 from dbo.tarifa_generalidade_excessao e
                  where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
                    and e.id_cidade_origem = id_cidade_origem and e.id_cidade_destino = id_cidade_destino
                    and e.via = rota)
    into existe;
  if tipo <> 'I' and not existe then
    raise exception 'Generalidade x Cidade não cadastrada.';
  end if;
  if tipo = 'E' then
    delete from dbo.tarifa_generalidade_excessao e
     where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
       and e.id_cidade_origem = id_cidade_origem and e.id_cidade_destino = id_cidade_destino and e.via = rota;
  else
    perform dbo.confere_modelo_generalidade(kind, grupo, mod_tarifa, conjunto, mod_generalidade);
    rota := dbo.confere_via_generalidade(rota);
    if not exists (select 1 from dbo.cidade c where c.codigo = id_cidade_origem)
       or not exists (select 1 from dbo.cidade c where c.codigo = id_cidade_destino) then
      raise exception 'Cidade não cadastrada.';
    end if;
    if tipo = 'I' then
      if existe then
        raise exception 'Já existe uma generalidade para estas cidades e via nesta tarifa.';
      end if;
      insert into dbo.tarifa_generalidade_excessao (tipo_tarifa, sig_tarifa, mod_tarifa, id_cidade_origem,
                                                    id_cidade_destino, via, sig_generalidade, mod_generalidade)
      values (kind, grupo, mod_tarifa, id_cidade_origem, id_cidade_destino, rota, conjunto, mod_generalidade);
    else
      update dbo.tarifa_generalidade_excessao e
         set sig_generalidade = conjunto, mod_generalidade = mod_generalidade
       where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
         and e.id_cidade_origem = id_cidade_origem and e.id_cidade_destino = id_cidade_destino and e.via = rota;
    end if;
  end if;
  retid_cidade_origem := id_cidade_origem;
  retid_cidade_destino := id_cidade_destino;
end;
$$;

-- Refuses an airport code that is not registered.
create function dbo.confere_siglas_generalidade(sig_origem varchar, sig_destino varchar)
returns void
language plpgsql stable as $$
begin
  if coalesce(sig_origem, '') = '' or coalesce(sig_destino, '') = '' then
    raise exception 'Informe a sigla aérea de origem e a de destino!';
  end if;
  if not exists (select 1 from dbo.siglaaerea s where s.sigla = sig_origem)
     or not exists (select 1 from dbo.siglaaerea s where s.sigla = sig_destino) then
    raise exception 'Sigla Aérea não Existe.';
  end if;
end;
$$;

-- STORED_IAE_TARIFA_GENERALIDADE_EXCESSAO_SIGLAAEREA ("Generalidade x Sigla Aérea", one row per
-- client). Answers the two airport codes.
create function dbo.stored_iae_tarifa_generalidade_excessao_siglaaerea(
    tipo varchar(1), tipo_tarifa varchar(1), sig_tarifa varchar(3), mod_tarifa integer, sig_origem varchar(3),
    sig_destino varchar(3), via varchar(3), cd_cnpj_cpf varchar(14), sig_generalidade varchar(3),
    mod_generalidade integer, inout retsig_origem varchar(3) default null, inout retsig_destino varchar(3) default null)
language plpgsql as $$
#variable_conflict use_variable
declare
  kind varchar(1) := upper(btrim(tipo_tarifa));
  grupo varchar(3) := upper(btrim(sig_tarifa));
  origem varchar(3) := upper(btrim(sig_origem));
  destino varchar(3) := upper(btrim(sig_destino));
  cliente varchar(14) := btrim(cd_cnpj_cpf);
  conjunto varchar(3) := upper(btrim(sig_generalidade));
  rota varchar(3) := coalesce(nullif(upper(btrim(via)), ''), '000');
  existe boolean;
begin
  perform dbo.confere_operacao_generalidade(tipo);
  select exists (select 1 from dbo.tarifa_generalidade_excessao_siglaaerea e
                  where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
                    and e.sig_origem = origem and e.sig_destino = destino and e.via = rota and e.cd_cnpj_cpf = cliente)
    into existe;
  if tipo <> 'I' and not existe then
    raise exception 'Generalidade x Sigla Aérea não cadastrada.';
  end if;
  if tipo = 'E' then
    delete from dbo.tarifa_generalidade_excessao_siglaaerea e
     where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
       and e.sig_origem = origem and e.sig_destino = destino and e.via = rota and e.cd_cnpj_cpf = cliente;
  else
    perform dbo.confere_modelo_generalidade(kind, grupo, mod_tarifa, conjunto, mod_generalidade);
    perform dbo.confere_siglas_generalidade(origem, destino);
    rota := dbo.confere_via_generalidade(rota);
    if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
      raise exception 'Cliente não encontrado.';
    end if;
    if tipo = 'I' then
      if existe then
        raise exception 'Já existe uma generalidade para estas siglas e via deste cliente nesta tarifa.';
      end if;
      insert into dbo.tarifa_generalidade_excessao_siglaaerea (tipo_tarifa, sig_tarifa, mod_tarifa, sig_origem,
                                                               sig_destino, via, cd_cnpj_cpf, sig_generalidade,
                                                               mod_generalidade)
      values (kind, grupo, mod_tarifa, origem, destino, rota, cliente, conjunto, mod_generalidade);
    else
      update dbo.tarifa_generalidade_excessao_siglaaerea e
         set sig_generalidade = conjunto, mod_generalidade = mod_generalidade
       where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
         and e.sig_origem = origem and e.sig_destino = destino and e.via = rota and e.cd_cnpj_cpf = cliente;
    end if;
  end if;
  retsig_origem := origem;
  retsig_destino := destino;
end;
$$;

-- STORED_IAE_TARIFA_GENERALIDADE_EXCESSAO_REDESPACHO ("Generalidade x Cidade x Redespacho").
-- Answers the client.
create function dbo.stored_iae_tarifa_generalidade_excessao_redespacho(
    tipo varchar(1), tipo_tarifa varchar(1), sig_tarifa varchar(3), mod_tarifa integer, cod_cnpj_cpf varchar(14),
    sig_generalidade varchar(3), mod_generalidade integer, inout retcnpj varchar(14) default null)
language plpgsql as $$
#variable_conflict use_variable
declare
  kind varchar(1) := upper(btrim(tipo_tarifa));
  grupo varchar(3) := upper(btrim(sig_tarifa));
  cliente varchar(14) := btrim(cod_cnpj_cpf);
  conjunto varchar(3) := upper(btrim(sig_generalidade));
  existe boolean;
begin
  perform dbo.confere_operacao_generalidade(tipo);
  if coalesce(cliente, '') = '' then
    raise exception 'Informe o CNPJ / CPF do cliente!';
  end if;
  select exists (select 1 from dbo.tarifa_generalidade_excessao_redespacho e
                  where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
                    and e.cod_cnpj_cpf = cliente)
    into existe;
  if tipo <> 'I' and not existe then
    raise exception 'Generalidade x Cidade x Redespacho não cadastrada.';
  end if;
  if tipo = 'E' then
    delete from dbo.tarifa_generalidade_excessao_redespacho e
     where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa and e.cod_cnpj_cpf = cliente;
  else
    perform dbo.confere_modelo_generalidade(kind, grupo, mod_tarifa, conjunto, mod_generalidade);
    if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
      raise exception 'Cliente não encontrado.';
    end if;
    if tipo = 'I' then
      if existe then
        raise exception 'Já existe uma generalidade de redespacho deste cliente nesta tarifa.';
      end if;
      insert into dbo.tarifa_generalidade_excessao_redespacho (tipo_tarifa, sig_tarifa, mod_tarifa, cod_cnpj_cpf,
                                                               sig_generalidade, mod_generalidade)
      values (kind, grupo, mod_tarifa, cliente, conjunto, mod_generalidade);
    else
      update dbo.tarifa_generalidade_excessao_redespacho e
         set sig_generalidade = conjunto, mod_generalidade = mod_generalidade
       where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa and e.cod_cnpj_cpf = cliente;
    end if;
  end if;
  retcnpj := cliente;
end;
$$;

-- STORED_IAE_TARIFA_GENERALIDADE_LOCALIZACAO ("Generalidade x Sigla Aérea x Localização"): one
-- set per pair, via and location. Answers the two airport codes.
create function dbo.stored_iae_tarifa_generalidade_localizacao(
    tipo varchar(1), tipo_tarifa varchar(1), sig_tarifa varchar(3), mod_tarifa integer, sig_origem varchar(3),
    sig_destino varchar(3), via varchar(3), sig_generalidade varchar(3), mod_generalidade integer,
    localizacao varchar(1), inout retornasiglaorigem varchar(3) default null,
    inout retornasigladestino varchar(3) default null)
language plpgsql as $$
#variable_conflict use_variable
declare
  kind varchar(1) := upper(btrim(tipo_tarifa));
  grupo varchar(3) := upper(btrim(sig_tarifa));
  origem varchar(3) := upper(btrim(sig_origem));
  destino varchar(3) := upper(btrim(sig_destino));
  conjunto varchar(3) := upper(btrim(sig_generalidade));
  rota varchar(3) := coalesce(nullif(upper(btrim(via)), ''), '000');
  local varchar(1) := upper(btrim(localizacao));
  existe boolean;
begin
  perform dbo.confere_operacao_generalidade(tipo);
  select exists (select 1 from dbo.tarifa_generalidade_excessao_siglaaerea_localizacao e
                  where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
                    and e.sig_origem = origem and e.sig_destino = destino and e.via = rota
                    and e.sig_generalidade = conjunto and e.mod_generalidade = mod_generalidade)
    into existe;
  if tipo <> 'I' and not existe then
    raise exception 'Generalidade x Sigla Aérea x Localização não cadastrada.';
  end if;
  if tipo = 'E' then
    delete from dbo.tarifa_generalidade_excessao_siglaaerea_localizacao e
     where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
       and e.sig_origem = origem and e.sig_destino = destino and e.via = rota
       and e.sig_generalidade = conjunto and e.mod_generalidade = mod_generalidade;
  else
    perform dbo.confere_modelo_generalidade(kind, grupo, mod_tarifa, conjunto, mod_generalidade);
    perform dbo.confere_siglas_generalidade(origem, destino);
    rota := dbo.confere_via_generalidade(rota);
    if coalesce(local, '') not in ('C', 'I') then
      raise exception 'A localização deve ser C (Capital) ou I (Interior).';
    end if;
    if exists (select 1 from dbo.tarifa_generalidade_excessao_siglaaerea_localizacao e
                where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
                  and e.sig_origem = origem and e.sig_destino = destino and e.via = rota and e.localizacao = local
                  and (e.sig_generalidade, e.mod_generalidade) is distinct from (conjunto, mod_generalidade)) then
      raise exception 'Já existe uma generalidade para estas siglas, via e localização nesta tarifa.';
    end if;
    if tipo = 'I' then
      if existe then
        raise exception 'Já existe esta generalidade para estas siglas e via nesta tarifa.';
      end if;
      insert into dbo.tarifa_generalidade_excessao_siglaaerea_localizacao
        (tipo_tarifa, sig_tarifa, mod_tarifa, sig_origem, sig_destino, via, sig_generalidade, mod_generalidade,
         localizacao)
      values (kind, grupo, mod_tarifa, origem, destino, rota, conjunto, mod_generalidade, local);
    else
      update dbo.tarifa_generalidade_excessao_siglaaerea_localizacao e
         set localizacao = local
       where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = mod_tarifa
         and e.sig_origem = origem and e.sig_destino = destino and e.via = rota
         and e.sig_generalidade = conjunto and e.mod_generalidade = mod_generalidade;
    end if;
  end if;
  retornasiglaorigem := origem;
  retornasigladestino := destino;
end;
$$;

-- The location ("C" capital, "I" interior) of the city an airport code lies in; null when unknown.
create function dbo.localizacao_siglaaerea(sigla varchar)
returns varchar
language sql stable as $$
  select c.localizacao::varchar from dbo.siglaaerea s join dbo.cidade c on c.codigo = s.cod_cidade
   where s.sigla = upper(btrim(localizacao_siglaaerea.sigla))
$$;

-- STORED_LOCALIZA_GENERALIDADE: the surcharge set (group `sig_grupogeneralidade`, number
-- `mod_generalidade`) a shipment is priced with, given the payer `cod_cnpj_cpf`, the tariff kind
-- `tipo_tabela` ("A" air, "R" road, "C" fractional, "E" express) and the origin and destination
-- airport codes. A caller that knows more passes it (null: not known): the tariff's group and
-- model, the location of each end, the via ("000" none), the pick-up and delivery cities, whether
-- the shipment is redispatched and whether its freight is paid by the recipient (FOB).
--
-- The tariff is the one given; else the client's first tariff of the kind in "Generalidade x
-- Localização" (its own group of the kind first, then by group and model); else its first active
-- service of the kind. The location of an end not given is that of its airport's city; an
-- unknown location matches either, the capital first.
--
-- Which set applies, the first that matches winning (the narrower case before the wider one):
--   1. a redispatched shipment: the client's redispatch exception of the tariff;
--   2. the pair of cities, with the shipment's via, else with via "000";
--   3. the pair of airport codes for this client, with the via, else "000";
--   4. the pair of airport codes for the destination's location, with the via, else "000";
--   5. the client's row of the tariff for the origin and destination locations: its FOB set for
--      FOB freight when it has one, else its set;
--   6. the client's surcharge group (cliente.sig_grupogeneralidade): its lowest active set of a
--      kind that suits the tariff (air "A" or "T", the others "R" or "T").
-- Nothing found: both answers null. An unknown client is refused.
create function dbo.stored_localiza_generalidade(cod_cnpj_cpf varchar(14), tipo_tabela varchar(1), origem varchar(3),
                                                 destino varchar(3),
                                                 inout sig_grupogeneralidade varchar(3) default null,
                                                 inout mod_generalidade integer default null,
                                                 sig_tarifa varchar(3) default null, mod_tarifa integer default null,
                                                 loc_origem varchar(1) default null,
                                                 loc_destino varchar(1) default null, via varchar(3) default '000',
                                                 cod_cid_origem integer default null,
                                                 cod_cid_destino integer default null,
                                                 redespacho boolean default false, fob boolean default false)
language plpgsql stable as $$
#variable_conflict use_variable
declare
  cliente varchar(14) := btrim(cod_cnpj_cpf);
  kind varchar(1) := upper(btrim(tipo_tabela));
  sig_o varchar(3) := upper(btrim(origem));
  sig_d varchar(3) := upper(btrim(destino));
  rota varchar(3) := coalesce(nullif(upper(btrim(via)), ''), '000');
  local_o varchar(1) := coalesce(nullif(upper(btrim(loc_origem)), ''), dbo.localizacao_siglaaerea(origem));
  local_d varchar(1) := coalesce(nullif(upper(btrim(loc_destino)), ''), dbo.localizacao_siglaaerea(destino));
  grupo_cliente varchar(3);
  grupo_gen varchar(3);
  grupo varchar(3) := nullif(upper(btrim(sig_tarifa)), '');
  modelo integer := mod_tarifa;
  achado record;
begin
  select case kind when 'A' then c.sig_grupoaerea when 'R' then c.sig_gruporodoviario
                   when 'C' then c.sig_grupocorreio when 'E' then c.sig_grupoexpressa end,
         c.sig_grupogeneralidade
    into grupo_cliente, grupo_gen
    from dbo.cliente c where c.codigo_cnpj_cpf = cliente;
  if not found then
    raise exception 'Cliente % não cadastrado.', coalesce(cliente, '');
  end if;
  sig_grupogeneralidade := null;
  mod_generalidade := null;

  if grupo is null or modelo is null then
    select t.sig_tarifa, t.mod_tarifa into grupo, modelo
      from dbo.tarifa_generalidade t
     where t.cod_cnpj_cpf = cliente and t.tipo_tarifa = kind
     order by t.sig_tarifa is distinct from grupo_cliente, t.sig_tarifa, t.mod_tarifa
     limit 1;
  end if;
  if grupo is null or modelo is null then
    select s.sig_tarifa, s.mod_tarifa into grupo, modelo
      from dbo.servico s
     where s.cd_cnpj_cpf = cliente and s.tp_tarifa = kind and not s.inativo
       and s.sig_tarifa is not null and s.mod_tarifa is not null
     order by s.sig_tarifa is distinct from grupo_cliente, s.sig_tarifa, s.mod_tarifa
     limit 1;
  end if;

  if grupo is not null and modelo is not null then
    if coalesce(redespacho, false) then
      select e.sig_generalidade, e.mod_generalidade into achado
        from dbo.tarifa_generalidade_excessao_redespacho e
       where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = modelo and e.cod_cnpj_cpf = cliente;
      if found then
        sig_grupogeneralidade := achado.sig_generalidade;
        mod_generalidade := achado.mod_generalidade;
        return;
      end if;
    end if;

    select e.sig_generalidade, e.mod_generalidade into achado
      from dbo.tarifa_generalidade_excessao e
     where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = modelo
       and e.id_cidade_origem = cod_cid_origem and e.id_cidade_destino = cod_cid_destino
       and e.via in (rota, '000')
     order by e.via = rota desc
     limit 1;
    if found then
      sig_grupogeneralidade := achado.sig_generalidade;
      mod_generalidade := achado.mod_generalidade;
      return;
    end if;

    select e.sig_generalidade, e.mod_generalidade into achado
      from dbo.tarifa_generalidade_excessao_siglaaerea e
     where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = modelo
       and e.sig_origem = sig_o and e.sig_destino = sig_d and e.cd_cnpj_cpf = cliente
       and e.via in (rota, '000')
     order by e.via = rota desc
     limit 1;
    if found then
      sig_grupogeneralidade := achado.sig_generalidade;
      mod_generalidade := achado.mod_generalidade;
      return;
    end if;

    select e.sig_generalidade, e.mod_generalidade into achado
      from dbo.tarifa_generalidade_excessao_siglaaerea_localizacao e
     where e.tipo_tarifa = kind and e.sig_tarifa = grupo and e.mod_tarifa = modelo
       and e.sig_origem = sig_o and e.sig_destino = sig_d
       and (local_d is null or e.localizacao = local_d)
       and e.via in (rota, '000')
     order by e.via = rota desc, e.localizacao
     limit 1;
    if found then
      sig_grupogeneralidade := achado.sig_generalidade;
      mod_generalidade := achado.mod_generalidade;
      return;
    end if;

    select case when coalesce(fob, false) and t.sig_generalidade_fob is not null
                then t.sig_generalidade_fob else t.sig_generalidade end as sig_generalidade,
           case when coalesce(fob, false) and t.sig_generalidade_fob is not null
                then t.mod_generalidade_fob else t.mod_generalidade end as mod_generalidade
      into achado
      from dbo.tarifa_generalidade t
     where t.cod_cnpj_cpf = cliente and t.tipo_tarifa = kind and t.sig_tarifa = grupo and t.mod_tarifa = modelo
       and (local_o is null or t.loc_origem = local_o) and (local_d is null or t.loc_destino = local_d)
     order by t.loc_origem, t.loc_destino
     limit 1;
    if found then
      sig_grupogeneralidade := achado.sig_generalidade;
      mod_generalidade := achado.mod_generalidade;
      return;
    end if;
  end if;

  select g.sig_grupocliente, g.sequencia into achado
    from dbo.generalidade g
   where g.sig_grupocliente = grupo_gen and g.desativar = 'N'
     and g.tipo_tarifa in ('T', case when kind = 'A' then 'A' else 'R' end)
   order by g.sequencia
   limit 1;
  if found then
    sig_grupogeneralidade := achado.sig_grupocliente;
    mod_generalidade := achado.sequencia;
  end if;
end;
$$;
