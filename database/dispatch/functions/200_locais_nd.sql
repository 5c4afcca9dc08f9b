-- Places of a dispatch note: the locality (capital or interior) and the redispatch of its route
-- for the paying client, the carriers' restrictions on a client, the cities of an air waybill
-- and the notes that may duplicate one being entered.

-- Whether a route exception's end matches a city: the given city, or with the inverse
-- criterion every city but the given one.
create function dbo.cidade_atende_criterio(cidade integer, cidade_regra integer, inverso boolean)
returns boolean
language sql immutable as $$
  select case when coalesce(inverso, false) then cidade is distinct from cidade_regra
              else cidade = cidade_regra end
$$;

-- The locality ("C" capital, "I" interior) of one end of a route for the paying client: the
-- destination when `aplica_origem_destino` is true, else the origin. The client's route
-- exception for that end comes first (an exception naming the exact cities before one widened
-- by an inverse criterion), then the client's rule for the city, then the city's own locality.
-- Null when the city is not known. `localizacao_cidade`, when given, is those last two for the
-- city, which the caller has already (dbo.stored_fk_cidade answers it).
create function dbo.stored_define_localizacao(cod_cidade_origem integer, cod_cidade_destino integer,
                                              cod_cnpj_cpf varchar(14), aplica_origem_destino boolean,
                                              inout localizacao varchar(1) default null,
                                              localizacao_cidade varchar(1) default null)
language plpgsql stable as $$
declare
  destino boolean := coalesce(stored_define_localizacao.aplica_origem_destino, false);
  cidade integer := case when destino then stored_define_localizacao.cod_cidade_destino
                         else stored_define_localizacao.cod_cidade_origem end;
  cliente varchar(14) := btrim(stored_define_localizacao.cod_cnpj_cpf);
begin
  localizacao := null;
  if cidade is null then
    return;
  end if;
  select e.localizacao into localizacao
    from dbo.cidade_cliente_localizacao_excecao e
   where e.cod_cnpj_cpf = cliente
     and e.aplica_origem_destino = destino
     and dbo.cidade_atende_criterio(stored_define_localizacao.cod_cidade_origem, e.cod_cidade_origem,
                                    e.criterio_inverso_origem)
     and dbo.cidade_atende_criterio(stored_define_localizacao.cod_cidade_destino, e.cod_cidade_destino,
                                    e.criterio_inverso_destino)
   order by (not e.criterio_inverso_origem and not e.criterio_inverso_destino) desc,
            e.cod_cidade_origem, e.cod_cidade_destino
   limit 1;
  if localizacao is not null then
    return;
  end if;
  if localizacao_cidade is not null then
    localizacao := localizacao_cidade;
    return;
  end if;
  select r.localizacao into localizacao
    from dbo.cidade_cliente_localizacao r
   where r.cod_cidade = cidade and r.cod_cnpj_cpf = cliente;
  if localizacao is not null then
    return;
  end if;
  select c.localizacao into localizacao from dbo.cidade c where c.codigo = cidade;
end;
$$;

-- The answer of dbo.regra_redespacho_nd (a named type: the row type of output parameters is
-- built anew on every call).
create type dbo.regra_redespacho as (redespacho varchar, regra varchar);

-- Whether the route of a dispatch note gets redispatch ("S" or "N") for the paying client, and the
-- rule that decided it (`regra`): never for a client that blocks redispatch; a return,
-- redelivery or complement that names its origin ND follows that ND (redispatch when it charged
-- one); otherwise the client's route exception, then the client's rule for the destination city,
-- then the destination city's own mark. "N" when the destination city is not known.
create function dbo.regra_redespacho_nd(cod_cidade_destino integer, cod_cnpj_cpf varchar(14),
                                        cod_cidade_origem integer, status_carga varchar(1),
                                        grp_orig integer, nd_orig integer)
returns dbo.regra_redespacho
language plpgsql stable as $$
declare
  redespacho varchar;
  regra varchar;
  cliente varchar(14) := btrim(regra_redespacho_nd.cod_cnpj_cpf);
  redespacho_origem numeric(19,4);
begin
  if regra_redespacho_nd.cod_cidade_destino is null then
    redespacho := 'N';
    regra := 'Cidade de destino não localizada';
    return (redespacho, regra)::dbo.regra_redespacho;
  end if;
  if exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente and c.bloqueia_redespacho) then
    redespacho := 'N';
    regra := 'Cliente bloqueia redespacho';
    return (redespacho, regra)::dbo.regra_redespacho;
  end if;
  if upper(coalesce(regra_redespacho_nd.status_carga, 'N')) in ('D', 'R', 'C')
     and regra_redespacho_nd.grp_orig is not null and regra_redespacho_nd.nd_orig is not null then
    select coalesce(nd.redespacho_valor, 0) into redespacho_origem
      from dbo.nota_despacho nd
     where nd.cod_grupoempresa = regra_redespacho_nd.grp_orig and nd.numero_nd = regra_redespacho_nd.nd_orig;
    if found then
      redespacho := case when redespacho_origem > 0 then 'S' else 'N' end;
      regra := format('ND de origem %s', dbo.chave_nd_texto(regra_redespacho_nd.grp_orig, regra_redespacho_nd.nd_orig));
      return (redespacho, regra)::dbo.regra_redespacho;
    end if;
  end if;
  select e.redespacho into redespacho
    from dbo.cidade_cliente_redespacho_excecao e
   where e.cod_cnpj_cpf = cliente
     and e.cod_cidade_origem = regra_redespacho_nd.cod_cidade_origem
     and e.cod_cidade_destino = regra_redespacho_nd.cod_cidade_destino;
  if redespacho is not null then
    regra := 'Exceção do cliente para a rota';
    return (redespacho, regra)::dbo.regra_redespacho;
  end if;
  select r.redespacho into redespacho
    from dbo.cidade_cliente_redespacho r
   where r.cod_cidade = regra_redespacho_nd.cod_cidade_destino and r.cod_cnpj_cpf = cliente;
  if redespacho is not null then
    regra := 'Regra do cliente para a cidade de destino';
    return (redespacho, regra)::dbo.regra_redespacho;
  end if;
  select c.redespacho into redespacho from dbo.cidade c where c.codigo = regra_redespacho_nd.cod_cidade_destino;
  redespacho := coalesce(redespacho, 'N');
  regra := 'Cidade de destino';
  return (redespacho, regra)::dbo.regra_redespacho;
end;
$$;

-- The redispatch answer alone (dbo.regra_redespacho_nd).
-- PL/pgSQL, which keeps its plan for the session: a SQL function that cannot be inlined is
-- planned again on every call, and the pricing calls this one for every note. The rule is called
-- in an expression, which starts no statement of its own.
create function dbo.getredespachondorig(cod_cidade_destino integer, cod_cnpj_cpf varchar(14),
                                        cod_cidade_origem integer, status_carga varchar(1),
                                        grp_orig integer, nd_orig integer)
returns varchar(1)
language plpgsql stable as $$
begin
  return (dbo.regra_redespacho_nd($1, $2, $3, $4, $5, $6)).redespacho;
end;
$$;

-- The carriers' restrictions on a paying client, one row per restricted route (a restriction
-- without routes gives one row with empty origin and destination: it covers every route).
create function dbo.getrestricoescliente(cnpj varchar(14))
returns table (id_transportadora_cliente_restricao integer, sig_transportadora varchar(3),
               cnpj_pagador varchar(14), id_cliente_comprovante_regra smallint,
               sig_origem varchar(3), sig_destino varchar(3))
language sql stable as $$
  select r.id_transportadora_cliente_restricao, r.sig_transportadora, r.cnpj_pagador,
         r.id_cliente_comprovante_regra, t.sig_origem, t.sig_destino
    from dbo.transportadora_cliente_restricao r
    left join dbo.transportadora_cliente_restricao_trecho t
           on t.id_transportadora_cliente_restricao = r.id_transportadora_cliente_restricao
   where r.cnpj_pagador = btrim(getrestricoescliente.cnpj)
   order by r.sig_transportadora, t.sig_origem, t.sig_destino
$$;

-- The origin and destination city codes of an air waybill (no row when there is no such
-- waybill).
create function dbo.getawbcidadeorigdest(transp varchar(3), awb varchar(20))
returns table (id_cidade_orig integer, id_cidade_dest integer)
language sql stable as $$
  select a.id_cidade_orig, a.id_cidade_dest
    from dbo.awb a
   where a.sig_transportadora = upper(btrim(getawbcidadeorigdest.transp))
     and a.awb = btrim(getawbcidadeorigdest.awb)
$$;

-- Notes that may duplicate one being entered: not cancelled, issued on the same day for the
-- same payer (by who pays: sender, recipient or third party), sender, recipient and service.
-- The number is returned wide, as prefixed numbers (prefix followed by eight digits) do not fit
-- an integer.
create function dbo.stored_verifica_duplicidade_nd(pagador_cnpj varchar(14), rem_cnpj varchar(14),
                                                   dest_cnpj varchar(14), id_servico integer,
                                                   dt_emissao timestamp)
returns table (grupo integer, nd bigint)
language sql stable as $$
  select nd.cod_grupoempresa, nd.numero_nd::bigint
    from dbo.nota_despacho nd
   where nd.rem_cod_cnpj_cpf = btrim(stored_verifica_duplicidade_nd.rem_cnpj)
     and nd.dest_cod_cnpj_cpf = btrim(stored_verifica_duplicidade_nd.dest_cnpj)
     and case nd.cif_fob when 'C' then nd.rem_cod_cnpj_cpf
                         when 'F' then nd.dest_cod_cnpj_cpf
                         when 'T' then nd.ter_cod_cnpj_cpf end = btrim(stored_verifica_duplicidade_nd.pagador_cnpj)
     and nd.ext_id_servico is not distinct from stored_verifica_duplicidade_nd.id_servico
     and nd.data_emissao >= stored_verifica_duplicidade_nd.dt_emissao::date
     and nd.data_emissao < stored_verifica_duplicidade_nd.dt_emissao::date + 1
     and coalesce(nd.status, 'L') <> 'C'
   order by nd.cod_grupoempresa, nd.numero_nd
$$;
