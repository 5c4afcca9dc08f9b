-- Applying a service to a dispatch note: the airports, locations, redispatch and kilometres of
-- the route for the service; the surcharge set the note is priced with; what a surcharge set or
-- a tariff asks of the note (vehicle classes) and the classes it may name.

-- Road kilometres from airport `sigla` to city `cod_cidade`: the distance kept for the pair
-- (cidade_competencia_km), else the city's distance to the airport that serves it (km_base) when
-- that airport is `sigla`; 0 when neither is known.
create function dbo.km_cidade_siglaaerea_nd(cod_cidade integer, sigla varchar(3))
returns numeric(19,4)
language plpgsql stable as $$
declare
  km numeric(19,4);
begin
  select k.km_rodado into km from dbo.cidade_competencia_km k
   where k.cod_cidade = km_cidade_siglaaerea_nd.cod_cidade and k.sig_competencia = sigla;
  if km is null then
    select c.km_base into km from dbo.cidade c
     where c.codigo = km_cidade_siglaaerea_nd.cod_cidade and c.sig_siglaaerea = sigla;
  end if;
  return coalesce(km, 0);
end;
$$;

-- The answers of dbo.stored_define_servico_cidade_siglaaerea, as a named type (the row type of
-- output parameters is built anew on every call); its columns carry no size, as the output
-- parameters do not.
create type dbo.servico_rota_nd as (rem_siglaaerea varchar, rem_localizacao varchar, dest_siglaaerea varchar,
                                    dest_localizacao varchar, redespacho_calc varchar, kmrodado_valor numeric);

-- dbo.stored_define_servico_cidade_siglaaerea for a service whose row was read already: its
-- kilometre switch `tx_kmrodado`; the note's values come in as the plain arguments of the same names.
create function dbo.servico_cidade_siglaaerea_nd(
    tx_kmrodado boolean, id_servico integer, cod_cnpj_cpf varchar(14), cidade_origem varchar(50), uf_origem varchar(2),
    cidade_destino varchar(50), uf_destino varchar(2), rem_siglaaerea varchar(3), rem_localizacao varchar(1),
    dest_siglaaerea varchar(3), dest_localizacao varchar(1), redespacho_calc varchar(1), kmrodado_valor numeric,
    status_carga varchar(1), num_grupo_origem integer, num_nd_origem integer, cod_cidade_origem integer,
    cod_cidade_destino integer, localizacao_origem varchar(1), localizacao_destino varchar(1),
    redespacho_rota varchar(1))
returns dbo.servico_rota_nd
language plpgsql stable as $$
declare
  cid_o integer := coalesce(cod_cidade_origem, dbo.getcidade(cidade_origem, uf_origem));
  cid_d integer := coalesce(cod_cidade_destino, dbo.getcidade(cidade_destino, uf_destino));
  origem record;
  destino record;
  km numeric(19,4) := 0;
begin
  origem := dbo.lugar_servico_nd(id_servico, cod_cnpj_cpf, cid_o, cid_d, uf_origem, false, localizacao_origem);
  -- The leg row is the same for both ends: when the origin found none, the destination does not look.
  destino := dbo.lugar_servico_nd(id_servico, cod_cnpj_cpf, cid_o, cid_d, uf_destino, true, localizacao_destino,
                                  origem.fonte is distinct from 'T');
  rem_siglaaerea := coalesce(origem.sigla, rem_siglaaerea);
  dest_siglaaerea := coalesce(destino.sigla, dest_siglaaerea);
  -- An end nothing answered keeps its airport, located by the service's row for it if any.
  rem_localizacao := coalesce(origem.localizacao, dbo.localizacao_servico_siglaaerea(id_servico, rem_siglaaerea),
                              rem_localizacao);
  dest_localizacao := coalesce(destino.localizacao,
                               dbo.localizacao_servico_siglaaerea(id_servico, dest_siglaaerea), dest_localizacao);

  if destino.fonte in ('T', 'C') then
    redespacho_calc := case when destino.redespacho then 'S' else 'N' end;
  elsif cid_d is not null then
    redespacho_calc := coalesce(redespacho_rota, dbo.getredespachondorig(cid_d, cod_cnpj_cpf, cid_o, status_carga,
                                                                         num_grupo_origem, num_nd_origem));
  end if;

  if coalesce(tx_kmrodado, false) then
    if origem.fonte = 'T' then
      km := origem.km_rodado;
    else
      if rem_localizacao = 'I' then
        km := km + case when origem.fonte = 'C' then origem.km_rodado
                        else dbo.km_cidade_siglaaerea_nd(cid_o, rem_siglaaerea) end;
      end if;
      if dest_localizacao = 'I' then
        km := km + case when destino.fonte = 'C' then destino.km_rodado
                        else dbo.km_cidade_siglaaerea_nd(cid_d, dest_siglaaerea) end;
      end if;
    end if;
    kmrodado_valor := km;
  end if;
  return (rem_siglaaerea, rem_localizacao, dest_siglaaerea, dest_localizacao, redespacho_calc,
          kmrodado_valor)::dbo.servico_rota_nd;
end;
$$;

-- STORED_DEFINE_SERVICO_CIDADE_SIGLAAEREA: the airport codes, locations, redispatch switch and
-- kilometres of a note for service `id_servico`, paid by `cod_cnpj_cpf`, collected in
-- `cidade_origem`/`uf_origem` and delivered in `cidade_destino`/`uf_destino`. The in-out values
-- come in as the note has them and go out as follows:
--   - each end's airport and location are the service's for the route (dbo.lugar_servico_nd: its
--     leg row, its city row, its state row, then the payer's rules, then the city's airport; the
--     location of an airport chosen without leg or city row is the service's for that airport,
--     else the payer's); an end nothing answers keeps the note's airport, located by the
--     service's row for it when there is one. This is the one place the service's location rows
--     apply;
--   - redispatch is the service's leg row, else the destination's city row of the service, else
--     the route's answer (dbo.getredespachondorig, which follows the ND of origin of a return,
--     redelivery or complement); an unknown destination keeps the note's switch;
--   - kilometres, for a service charged by kilometre, are the leg row's, else for each end in the
--     interior its city row's, else the road kilometres from the serving airport
--     (dbo.km_cidade_siglaaerea_nd); for other services the note's value stays.
-- `cod_cidade_origem` and `cod_cidade_destino`, when given, are the codes dbo.getcidade gives for
-- the two names, and `localizacao_origem`, `localizacao_destino` and `redespacho_rota` the payer's
-- localities of the two ends and the route's redispatch for those codes
-- (dbo.stored_define_localizacao, dbo.getredespachondorig), which the caller has already. An
-- unknown service is refused.
create function dbo.stored_define_servico_cidade_siglaaerea(
    id_servico integer, cod_cnpj_cpf varchar(14), cidade_origem varchar(50), uf_origem varchar(2),
    cidade_destino varchar(50), uf_destino varchar(2),
    inout rem_siglaaerea varchar(3), inout rem_localizacao varchar(1),
    inout dest_siglaaerea varchar(3), inout dest_localizacao varchar(1),
    inout redespacho_calc varchar(1), inout kmrodado_valor numeric(19,4),
    status_carga varchar(1) default 'N', num_grupo_origem integer default null, num_nd_origem integer default null,
    cod_cidade_origem integer default null, cod_cidade_destino integer default null,
    localizacao_origem varchar(1) default null, localizacao_destino varchar(1) default null,
    redespacho_rota varchar(1) default null)
language plpgsql stable as $$
declare
  tx_kmrodado boolean;
  rota dbo.servico_rota_nd;
begin
  select s.tx_kmrodado into tx_kmrodado
    from dbo.servico s where s.id_servico = stored_define_servico_cidade_siglaaerea.id_servico;
  if not found then
    raise exception 'Serviço % não cadastrado.', coalesce(stored_define_servico_cidade_siglaaerea.id_servico::text, '');
  end if;
  rota := dbo.servico_cidade_siglaaerea_nd(
            tx_kmrodado, id_servico, cod_cnpj_cpf, cidade_origem, uf_origem, cidade_destino, uf_destino, rem_siglaaerea,
            rem_localizacao, dest_siglaaerea, dest_localizacao, redespacho_calc, kmrodado_valor, status_carga,
            num_grupo_origem, num_nd_origem, cod_cidade_origem, cod_cidade_destino, localizacao_origem,
            localizacao_destino, redespacho_rota);
  rem_siglaaerea := rota.rem_siglaaerea;
  rem_localizacao := rota.rem_localizacao;
  dest_siglaaerea := rota.dest_siglaaerea;
  dest_localizacao := rota.dest_localizacao;
  redespacho_calc := rota.redespacho_calc;
  kmrodado_valor := rota.kmrodado_valor;
end;
$$;

-- STORED_PESQUISA_TARIFA_GENERALIDADE: the surcharge set (group, number) and its kind
-- (generalidade.tipo_tarifa) a note is priced with: payer `cod_cnpj_cpf`, tariff `tipo_tarifa`
-- `sig_tarifa` `mod_tarifa`, pick-up and delivery cities, the waybill's `via` ("000" none).
--   - A return, redelivery or complement (`status_carga` D, R or C) that names its ND of origin
--     keeps the set that ND was priced with.
--   - Otherwise a service with a set for the waybill's via (else via "000") and the locations the
--     service gives the two ends (dbo.generalidade_do_servico) is priced with it.
--   - Otherwise the set is the one the client's surcharge tables give for the route
--     (dbo.stored_localiza_generalidade), with the airports serving the two cities, their
--     locations for the client, the route's redispatch and the FOB-dirigido switch as FOB.
-- The two in-out values return the set as well; nothing found: one row of nulls. `reservado` is
-- accepted for the callers' sake and does not change the answer. `localizacao_origem`,
-- `localizacao_destino` and `redespacho_rota`, when given, are the payer's localities of the two
-- ends and the route's redispatch for the two codes, which the caller has already.
create function dbo.stored_pesquisa_tarifa_generalidade(
    cod_cnpj_cpf varchar(14), tipo_tarifa varchar(1), sig_tarifa varchar(3), mod_tarifa integer,
    cod_cidade_origem integer, cod_cidade_destino integer, via varchar(3),
    inout ret_sig_generalidade varchar(3), inout ret_mod_generalidade integer,
    id_servico integer default null, reservado varchar default null, fob_dirigido boolean default false,
    num_grupo_origem integer default null, num_nd_origem integer default null, status_carga varchar(1) default 'N',
    localizacao_origem varchar(1) default null, localizacao_destino varchar(1) default null,
    redespacho_rota varchar(1) default null,
    out tipo_tarifa_generalidade varchar(1))
language plpgsql stable as $$
declare
  origem varchar(3);
  destino varchar(3);
  redespacho boolean;
  localizado record;
begin
  ret_sig_generalidade := null;
  ret_mod_generalidade := null;
  if upper(coalesce(status_carga, 'N')) in ('D', 'R', 'C') and num_grupo_origem is not null
     and num_nd_origem is not null then
    select n.sig_grupogeneralidade, n.mod_generalidade into ret_sig_generalidade, ret_mod_generalidade
      from dbo.nota_despacho n
     where n.cod_grupoempresa = stored_pesquisa_tarifa_generalidade.num_grupo_origem
       and n.numero_nd = stored_pesquisa_tarifa_generalidade.num_nd_origem;
  end if;
  if (ret_sig_generalidade is null or ret_mod_generalidade is null)
     and exists (select 1 from dbo.servico_generalidade g
                  where g.id_servico = stored_pesquisa_tarifa_generalidade.id_servico) then
    select g.sig_generalidade, g.mod_generalidade into ret_sig_generalidade, ret_mod_generalidade
      from dbo.generalidade_do_servico(
             id_servico, via,
             (select l.localizacao from dbo.lugar_servico_nd(id_servico, cod_cnpj_cpf, cod_cidade_origem,
                                                             cod_cidade_destino, null, false, localizacao_origem) l),
             (select l.localizacao from dbo.lugar_servico_nd(id_servico, cod_cnpj_cpf, cod_cidade_origem,
                                                             cod_cidade_destino, null, true, localizacao_destino) l)) g;
  end if;
  if ret_sig_generalidade is null or ret_mod_generalidade is null then
    select (select c.sig_siglaaerea from dbo.cidade c where c.codigo = cod_cidade_origem),
           (select c.sig_siglaaerea from dbo.cidade c where c.codigo = cod_cidade_destino)
      into origem, destino;
    redespacho := cod_cidade_destino is not null
                  and coalesce(redespacho_rota,
                               dbo.getredespachondorig(cod_cidade_destino, cod_cnpj_cpf, cod_cidade_origem, status_carga,
                                                       num_grupo_origem, num_nd_origem)) = 'S';
    -- Called in an expression, which starts no statement of its own.
    localizado := dbo.stored_localiza_generalidade(
             cod_cnpj_cpf, tipo_tarifa, origem, destino, null, null, sig_tarifa, mod_tarifa,
             coalesce(localizacao_origem,
                      dbo.stored_define_localizacao(cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, false, null)),
             coalesce(localizacao_destino,
                      dbo.stored_define_localizacao(cod_cidade_origem, cod_cidade_destino, cod_cnpj_cpf, true, null)),
             coalesce(nullif(btrim(via), ''), '000'), cod_cidade_origem, cod_cidade_destino, redespacho,
             coalesce(fob_dirigido, false));
    ret_sig_generalidade := localizado.sig_grupogeneralidade;
    ret_mod_generalidade := localizado.mod_generalidade;
  end if;
  select g.tipo_tarifa into tipo_tarifa_generalidade
    from dbo.generalidade g
   where g.sig_grupocliente = ret_sig_generalidade and g.sequencia = ret_mod_generalidade;
end;
$$;

-- Whether the validity of surcharge set `sig_grupocliente`/`seq_generalidade` in force on
-- `vigencia` asks for the vehicle classes of the note: the set is of the vehicle-type kind ("V")
-- or that validity prices vehicle classes (per class, per loading or per kilometre band).
-- False when no validity is in force.
create function dbo.exigeveiculoclassificacao(sig_grupocliente varchar(3), seq_generalidade integer,
                                              vigencia timestamp)
returns boolean
language plpgsql stable as $$
declare
  item record;
begin
  select i.sig_grupocliente as grupo, i.seq_generalidade as seq, i.vigencia as data, g.tipo_tarifa into item
    from dbo.getgeneralidadeitem(exigeveiculoclassificacao.sig_grupocliente, exigeveiculoclassificacao.seq_generalidade,
                                 exigeveiculoclassificacao.vigencia::date) i
    join dbo.generalidade g on g.sig_grupocliente = i.sig_grupocliente and g.sequencia = i.seq_generalidade;
  if not found then
    return false;
  end if;
  return coalesce(item.tipo_tarifa = 'V'
                  or exists (select 1 from dbo.generalidadeitem_veiculo_classificacao v
                              where v.sig_grupocliente = item.grupo and v.seq_generalidade = item.seq
                                and v.vigencia = item.data)
                  or exists (select 1 from dbo.generalidadeitem_veiculo_classificacao_carregamento v
                              where v.sig_grupocliente = item.grupo and v.seq_generalidade = item.seq
                                and v.vigencia = item.data)
                  or exists (select 1 from dbo.generalidadeitem_veiculo_classificacao_km v
                              where v.sig_grupocliente = item.grupo and v.seq_generalidade = item.seq
                                and v.vigencia = item.data),
                  false);
end;
$$;

-- The same question asked for a note of company group `cod_grupoempresa`: the classes are asked
-- for only of notes of an existing company group.
create function dbo.exigeveiculoclassificacaoext(sig_grupocliente varchar(3), seq_generalidade integer,
                                                 vigencia timestamp, cod_grupoempresa integer)
returns boolean
language plpgsql stable as $$
begin
  return exists (select 1 from dbo.grupoempresa e where e.codigo = exigeveiculoclassificacaoext.cod_grupoempresa)
         and dbo.exigeveiculoclassificacao(sig_grupocliente, seq_generalidade, vigencia);
end;
$$;

-- Whether client tariff `tp_tarifa`/`sig_tarifa`/`mod_tarifa` is priced by vehicle class: only a
-- road model marked so (tarrodmod.tp_class_veiculo); model 0 or null asks whether any road model
-- of the group is.
create function dbo.tarifaexigeclassveiculo(tp_tarifa varchar(1), sig_tarifa varchar(3), mod_tarifa integer)
returns boolean
language plpgsql stable as $$
declare
  grupo varchar(3) := upper(btrim(sig_tarifa));
begin
  if upper(btrim(coalesce(tp_tarifa, ''))) <> 'R' then
    return false;
  end if;
  if coalesce(mod_tarifa, 0) = 0 then
    return exists (select 1 from dbo.tarrodmod m where m.sig_grupocliente = grupo and m.tp_class_veiculo);
  end if;
  return exists (select 1 from dbo.tarrodmod m
                  where m.sig_grupocliente = grupo and m.sequencia = tarifaexigeclassveiculo.mod_tarifa
                    and m.tp_class_veiculo);
end;
$$;

-- The vehicle classes a note priced with surcharge set `sig`/`mod` on `vig` may name: those its
-- validity in force prices; every class when it prices none.
create function dbo.getveiculoclassificacaogeneralidade(sig varchar(3), mod integer, vig timestamp)
returns table (sig_veiculo_classificacao varchar(5), ds_veiculo_classificacao varchar(50))
language sql stable as $$
  with item as (select * from dbo.getgeneralidadeitem($1, $2, $3::date)),
  usadas as (
    select v.sig_veiculo_classificacao from dbo.generalidadeitem_veiculo_classificacao v join item i
        on (v.sig_grupocliente, v.seq_generalidade, v.vigencia) = (i.sig_grupocliente, i.seq_generalidade, i.vigencia)
    union
    select v.sig_veiculo_classificacao from dbo.generalidadeitem_veiculo_classificacao_carregamento v join item i
        on (v.sig_grupocliente, v.seq_generalidade, v.vigencia) = (i.sig_grupocliente, i.seq_generalidade, i.vigencia)
    union
    select v.sig_veiculo_classificacao from dbo.generalidadeitem_veiculo_classificacao_km v join item i
        on (v.sig_grupocliente, v.seq_generalidade, v.vigencia) = (i.sig_grupocliente, i.seq_generalidade, i.vigencia))
  select c.sig_veiculo_classificacao, c.ds_veiculo_classificacao
    from dbo.veiculo_classificacao c
   where c.sig_veiculo_classificacao in (select sig_veiculo_classificacao from usadas)
      or not exists (select 1 from usadas)
   order by c.sig_veiculo_classificacao
$$;

-- A service offered by dbo.stored_fk_servico.
create type dbo.servico_oferecido_nd as (servico text, tp_servico varchar(5), id_servico integer, tp_tarifa varchar(3),
               sig_grupocliente varchar(3), mod_tarifa integer, tx_emergencia boolean, recalc_nd_confrete boolean,
               tx_entrega boolean, tx_embalagem boolean, tx_outros boolean, tx_kmrodado boolean,
               permite_redespacho_via_sedex boolean, desativa_tx_emergencia boolean, exige_km_rodado boolean,
               exige_qt_pecas boolean, exige_km_rodado_somente_interior boolean,
               tx_emergencia_somente_interior boolean);

-- STORED_FK_SERVICO: the services offered for a shipment, one row per service: the text shown
-- ("description - id"), the service type (the offer's filter), the service id and the columns of
-- the offered-service row. Offered are the active, shown services of the payer `cnpj` that have a
-- tariff kind, that apply to the locations of both ends (`locorig`, `locdest`: "C" capital, "I"
-- interior; another value applies to any) and whose weight limit, when they have one, takes the
-- shipment's real weight. The payer's services include those of the clients that lend it theirs
-- (dbo.servicos_do_cliente); each is offered only as its contents, tax-id and city filters allow
-- (dbo.servico_atende_remessa, with `id_conteudo`, `cnpj_rem`, `cnpj_dest`, `cid_origem`,
-- `cid_destino`); and when a service's "U" tax-id row holds the sender and recipient, such
-- services are the pair's only offer. The further shipment data are accepted as the screens send
-- them; no rule of the offer reads them yet.
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create function dbo.stored_fk_servico(
    cnpj varchar(14), sig_origem varchar(3) default null, sig_destino varchar(3) default null,
    preemissao varchar(1) default null, locorig varchar(1) default null, locdest varchar(1) default null,
    vigencia timestamp default null, id_conteudo integer default 0, retdataset boolean default true,
    cod_grupoempresa_coleta integer default null, numero_coleta integer default null,
    cnpj_rem varchar(14) default null, cnpj_dest varchar(14) default null,
    cid_origem integer default null, cid_destino integer default null, cnpj_loc_col varchar(14) default null,
    cod_grupoempresa_nd_original integer default null, numero_nd_original integer default null,
    tp_status_carga varchar(1) default null, cid_loc_col integer default null, cid_loc_ent integer default null,
    vl_declarado numeric(19,4) default null, peso_real numeric(19,4) default null,
    cod_grupoempresa_nd integer default null, numero_nd integer default null)
returns setof dbo.servico_oferecido_nd
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  cliente varchar(14) := btrim(stored_fk_servico.cnpj);
  local_o varchar := upper(btrim(coalesce(stored_fk_servico.locorig, '')));
  local_d varchar := upper(btrim(coalesce(stored_fk_servico.locdest, '')));
  peso numeric := coalesce(stored_fk_servico.peso_real, 0);
  unicos integer[];
begin
  -- The payer's services are joined only when some "U" row holds the pair: the join's probes are
  -- started with its statement, and most pairs have no such row.
  if exists (select 1 from dbo.servico_filtro_cnpj f
              where f.criterio_inverso = 'U'
                and dbo.filtro_cnpj_casa(f.rem_cod_cnpj_cpf, f.dest_cod_cnpj_cpf, stored_fk_servico.cnpj_rem,
                                         stored_fk_servico.cnpj_dest)) then
    select array_agg(distinct f.id_servico) into unicos
      from dbo.servico_filtro_cnpj f
      join dbo.servicos_do_cliente(cliente) s on s.id_servico = f.id_servico
     where f.criterio_inverso = 'U'
       and dbo.filtro_cnpj_casa(f.rem_cod_cnpj_cpf, f.dest_cod_cnpj_cpf, stored_fk_servico.cnpj_rem,
                                stored_fk_servico.cnpj_dest);
  end if;
  return query
  select s.ds_servico || ' - ' || s.id_servico, s.tp_servico, s.id_servico, s.tp_tarifa, s.sig_tarifa, s.mod_tarifa,
         coalesce(s.tx_emergencia, false), coalesce(s.recalc_nd_confrete, false), coalesce(s.tx_entrega, false),
         coalesce(s.tx_embalagem, false), coalesce(s.tx_outros, false), coalesce(s.tx_kmrodado, false),
         coalesce(s.permite_redespacho_via_sedex, false), coalesce(s.desativa_tx_emergencia, false),
         coalesce(s.exige_km_rodado, false), coalesce(s.exige_qt_pecas, false),
         coalesce(s.exige_km_rodado_somente_interior, false), coalesce(s.tx_emergencia_somente_interior, false)
    from dbo.servicos_do_cliente(cliente) k
    join dbo.servico s on s.id_servico = k.id_servico
   where not s.inativo and coalesce(s.exibir, true) and s.tp_tarifa is not null
     and case local_o
           when 'C' then coalesce(s.loc_origem_capital, true)
           when 'I' then coalesce(s.loc_origem_interior, true)
           else true end
     and case local_d
           when 'C' then coalesce(s.loc_destino_capital, true)
           when 'I' then coalesce(s.loc_destino_interior, true)
           else true end
     and (coalesce(s.limite_peso, 0) = 0 or peso <= s.limite_peso)
     and (unicos is null or s.id_servico = any (unicos))
     and (select a.atende
            from dbo.servico_atende_remessa(s.id_servico, stored_fk_servico.id_conteudo, stored_fk_servico.cnpj_rem,
                                            stored_fk_servico.cnpj_dest, stored_fk_servico.cid_origem,
                                            stored_fk_servico.cid_destino) a)
   order by s.ds_servico, s.id_servico;
end;
$$;

-- The validity of surcharge set `sig_generalidade`/`seq_generalidade` in force on `emissao` (the
-- newest from that date back; `existe` false and its columns null when there is none), and whether
-- the set (dbo.exigeveiculoclassificacaoext, for company group `cod_grupoempresa`) or the note's own
-- tariff model `tp_tarifa`/`sig_tarifa`/`mod_tarifa` (dbo.tarifaexigeclassveiculo) asks for
-- vehicle classes.
create function dbo.vigencia_generalidade_nd(sig_generalidade varchar(3), seq_generalidade integer, emissao timestamp,
                                             cod_grupoempresa integer, tp_tarifa varchar(1), sig_tarifa varchar(3),
                                             mod_tarifa integer)
returns table (existe boolean, passagem_aerea boolean, emergencia numeric(10,4), emergencia_fer numeric(10,4),
               exige_generalidade boolean, exige_tarifa boolean)
language sql stable as $$
  select i.vigencia is not null, i.passagem_aerea, i.emergencia, i.emergencia_fer,
         dbo.exigeveiculoclassificacaoext($1, $2, $3, $4), dbo.tarifaexigeclassveiculo($5, $6, $7)
    from (select 1) uma
    left join lateral (select g.passagem_aerea, g.vigencia, g.emergencia, g.emergencia_fer
                         from dbo.generalidadeitem g
                        where g.sig_grupocliente = $1 and g.seq_generalidade = $2 and g.vigencia <= $3
                        order by g.vigencia desc limit 1) i on true
$$;

-- The answer of dbo.stored_aplica_servico_nd, one column per look-up answer.
create type dbo.servico_aplicado_nd as (
  cidade__rem_siglaaerea varchar(3),
  cidade__rem_localizacao varchar(1),
  cidade__dest_siglaaerea varchar(3),
  cidade__dest_localizacao varchar(1),
  cidade__redespacho_calc varchar(1),
  cidade__kmrodado_valor numeric(19,4),
  gen__ret_sig_generalidade varchar(3),
  gen__ret_mod_generalidade integer,
  gen__tipo_tarifa_generalidade varchar(1),
  vig__existe boolean,
  vig__passagem_aerea boolean,
  vig__emergencia numeric(10,4),
  vig__emergencia_fer numeric(10,4),
  vig__exige_generalidade boolean,
  vig__exige_tarifa boolean,
  bloq__bloqueia_redespacho boolean,
  pref__existe boolean,
  dup__existe boolean,
  cons__ret_msg text,
  cons__tp_aplicar_kg_edi boolean,
  cons__vl_kg_real_edi numeric(19,4),
  cons__vl_kg_cubado_edi numeric(19,4),
  cons__vl_frete_edi numeric(19,4),
  cons__tp_aplicar_kg_nfe boolean,
  cons__vl_kg_real_nfe numeric(19,4),
  cons__vl_kg_cubado_nfe numeric(19,4),
  cons__vl_frete_nfe numeric(19,4),
  cons__tp_aplicar_kg_class boolean,
  cons__vl_kg_real_class numeric(19,4),
  cons__vl_kg_cubado_class numeric(19,4),
  cons__vl_fator_cub_class numeric(19,4),
  trav__bloqueia boolean,
  trav__convencional_s boolean,
  trav__convencional_n boolean,
  trav__faturista boolean,
  cub__peso numeric(19,4),
  cub__arred boolean,
  cub__arredonda_volume boolean,
  cub__padrao_cubagem varchar(3),
  cub__decimais integer,
  cub__fracao_kg numeric(19,4),
  cub__cubagem_expressa boolean,
  cub__peso_real_uf boolean,
  cub__faixas_cubagem text,
  cub__vigencia_tarifa date);

-- STORED_APLICA_SERVICO_ND: the look-ups of applying service `id_servico` to a note during a
-- calculation, in the order the note asks them, in one call, and the document weights the run
-- asks right after. Each group of arguments is what the
-- note sends to that look-up on its own (the prefix of an argument names its look-up); where a
-- look-up takes what an earlier one answered, it takes that answer:
--   cidade_*: dbo.stored_define_servico_cidade_siglaaerea (the route's airports, locations,
--     redispatch and kilometres);
--   gen_*: dbo.stored_pesquisa_tarifa_generalidade (the surcharge set);
--   vig_*: dbo.vigencia_generalidade_nd for the set found (all null when none was found);
--   bloq_*: the payer's redispatch lock (cliente.bloqueia_redespacho);
--   pref_*: whether the service has prefixes (dbo.stored_define_prefixo);
--   dup_*: whether another note may duplicate this one (dbo.stored_verifica_duplicidade_nd);
--   cons_*: the weights the note's documents give (dbo.stored_consiste_info), which the run asks
--     next and which nothing in the service step changes;
--   trav_*: the service's locks as the note asks them once the service is applied: the payer's
--     redispatch lock for the tariff kind (dbo.getbloqueiaredespacho), whether the service is
--     conventional (dbo.servico_convencional_nd, on the locations the route look-up
--     answered, for an emergency "S" and for "N": the service step decides it after this call)
--     and whether the user bills the payer (dbo.isfaturista);
--   cub_*: what the cubage step asks next (dbo.stored_consultas_cubagem_nd), for the airports and
--     the destination's location the route look-up answered (none when `cub_tipo` is null).
-- Each answer column is named after its look-up and the look-up's own column.
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create function dbo.stored_aplica_servico_nd(
    cidade_id_servico integer, cidade_cod_cnpj_cpf varchar(14), cidade_origem varchar(50), cidade_uf_origem varchar(2),
    cidade_destino varchar(50), cidade_uf_destino varchar(2), cidade_rem_siglaaerea varchar(3),
    cidade_rem_localizacao varchar(1), cidade_dest_siglaaerea varchar(3), cidade_dest_localizacao varchar(1),
    cidade_redespacho_calc varchar(1), cidade_kmrodado_valor numeric(19,4), cidade_status_carga varchar(1),
    cidade_num_grupo_origem integer, cidade_num_nd_origem integer, cidade_cod_cidade_origem integer,
    cidade_cod_cidade_destino integer, cidade_localizacao_origem varchar(1), cidade_localizacao_destino varchar(1),
    cidade_redespacho_rota varchar(1),
    gen_cod_cnpj_cpf varchar(14), gen_tipo_tarifa varchar(1), gen_sig_tarifa varchar(3), gen_mod_tarifa integer,
    gen_cod_cidade_origem integer, gen_cod_cidade_destino integer, gen_via varchar(3),
    gen_ret_sig_generalidade varchar(3), gen_ret_mod_generalidade integer, gen_id_servico integer,
    gen_reservado varchar, gen_fob_dirigido boolean, gen_num_grupo_origem integer, gen_num_nd_origem integer,
    gen_status_carga varchar(1), gen_localizacao_origem varchar(1), gen_localizacao_destino varchar(1),
    gen_redespacho_rota varchar(1),
    vig_emissao timestamp, vig_cod_grupoempresa integer, vig_tp_tarifa varchar(1), vig_sig_tarifa varchar(3),
    vig_mod_tarifa integer,
    bloq_cod_cnpj_cpf varchar(14),
    pref_id_servico integer,
    dup_pagador_cnpj varchar(14), dup_rem_cnpj varchar(14), dup_dest_cnpj varchar(14), dup_id_servico integer,
    dup_dt_emissao timestamp,
    cons_grp integer, cons_nd integer,
    trav_cod_cnpj_cpf varchar(14) default null, trav_tipo_tabela varchar(1) default null,
    trav_emergencia_valor numeric default null, trav_id_servico integer default null,
    trav_fat_grupo integer default null, trav_fat_usuario varchar(10) default null,
    trav_fat_cnpj varchar(14) default null,
    cub_cnpj varchar(14) default null, cub_tipo varchar(1) default null, cub_grupo varchar(3) default null,
    cub_modelo integer default null, cub_modelo_volume integer default null, cub_peso numeric default null,
    cub_vigencia timestamp default null, cub_servico integer default null, cub_uf varchar(2) default null)
returns dbo.servico_aplicado_nd
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  r dbo.servico_aplicado_nd;
  servico record;
  rota dbo.servico_rota_nd;
  conjunto record;
  vigencia record;
  documentos record;
  convencional record;
  pagador record;
  cubagem record;
begin
  -- The service's row, read once for the route's kilometre switch and the conventional answers.
  select s.id_servico, s.tx_kmrodado, coalesce(s.exige_km_rodado, false) as por_km,
         coalesce(s.exige_km_rodado_somente_interior, false) as por_km_interior,
         coalesce(s.convencional_emergencial, false) as convencional_emergencial
    into servico
    from dbo.servico s where s.id_servico = cidade_id_servico;
  if servico.id_servico is null then
    raise exception 'Serviço % não cadastrado.', coalesce(cidade_id_servico::text, '');
  end if;
  -- The look-ups are called in expressions, which start no statement of their own.
  rota := dbo.servico_cidade_siglaaerea_nd(
           servico.tx_kmrodado, cidade_id_servico, cidade_cod_cnpj_cpf, cidade_origem, cidade_uf_origem, cidade_destino,
           cidade_uf_destino, cidade_rem_siglaaerea, cidade_rem_localizacao, cidade_dest_siglaaerea,
           cidade_dest_localizacao, cidade_redespacho_calc, cidade_kmrodado_valor, cidade_status_carga,
           cidade_num_grupo_origem, cidade_num_nd_origem, cidade_cod_cidade_origem, cidade_cod_cidade_destino,
           cidade_localizacao_origem, cidade_localizacao_destino, cidade_redespacho_rota);
  r.cidade__rem_siglaaerea := rota.rem_siglaaerea;
  r.cidade__rem_localizacao := rota.rem_localizacao;
  r.cidade__dest_siglaaerea := rota.dest_siglaaerea;
  r.cidade__dest_localizacao := rota.dest_localizacao;
  r.cidade__redespacho_calc := rota.redespacho_calc;
  r.cidade__kmrodado_valor := rota.kmrodado_valor;

  conjunto := dbo.stored_pesquisa_tarifa_generalidade(
           gen_cod_cnpj_cpf, gen_tipo_tarifa, gen_sig_tarifa, gen_mod_tarifa, gen_cod_cidade_origem,
           gen_cod_cidade_destino, gen_via, gen_ret_sig_generalidade, gen_ret_mod_generalidade, gen_id_servico,
           gen_reservado, gen_fob_dirigido, gen_num_grupo_origem, gen_num_nd_origem, gen_status_carga,
           gen_localizacao_origem, gen_localizacao_destino, gen_redespacho_rota);
  r.gen__ret_sig_generalidade := conjunto.ret_sig_generalidade;
  r.gen__ret_mod_generalidade := conjunto.ret_mod_generalidade;
  r.gen__tipo_tarifa_generalidade := conjunto.tipo_tarifa_generalidade;

  if conjunto.ret_sig_generalidade is not null and conjunto.ret_mod_generalidade is not null then
    select * into vigencia
      from dbo.vigencia_generalidade_nd(conjunto.ret_sig_generalidade, conjunto.ret_mod_generalidade, vig_emissao,
                                        vig_cod_grupoempresa, vig_tp_tarifa, vig_sig_tarifa, vig_mod_tarifa);
    r.vig__existe := vigencia.existe;
    r.vig__passagem_aerea := vigencia.passagem_aerea;
    r.vig__emergencia := vigencia.emergencia;
    r.vig__emergencia_fer := vigencia.emergencia_fer;
    r.vig__exige_generalidade := vigencia.exige_generalidade;
    r.vig__exige_tarifa := vigencia.exige_tarifa;
  end if;

  -- The payer's row, read once for its lock and, when the cubage asks for the same client, for
  -- the cubage's switches.
  select c.bloqueia_redespacho, c.arredonda_peso_real, c.arredonda_peso_cubado, c.qt_decimos_pesos,
         c.aplica_cub_expressa
    into pagador
    from dbo.cliente c where c.codigo_cnpj_cpf = bloq_cod_cnpj_cpf;
  r.bloq__bloqueia_redespacho := pagador.bloqueia_redespacho;
  r.pref__existe := exists (select 1 from dbo.stored_define_prefixo(pref_id_servico));
  r.dup__existe := exists (select 1 from dbo.stored_verifica_duplicidade_nd(dup_pagador_cnpj, dup_rem_cnpj,
                                                                            dup_dest_cnpj, dup_id_servico,
                                                                            dup_dt_emissao));

  -- The payer's lock was read just above when it is the same payer.
  r.trav__bloqueia := case when btrim(trav_cod_cnpj_cpf) = bloq_cod_cnpj_cpf
                           then coalesce(r.bloq__bloqueia_redespacho, false)
                           else dbo.getbloqueiaredespacho(trav_cod_cnpj_cpf, trav_tipo_tabela) end;
  convencional := case when trav_id_servico = cidade_id_servico
                       then dbo.servico_convencional_de(true, servico.por_km, servico.por_km_interior,
                                                        servico.convencional_emergencial, trav_tipo_tabela,
                                                        trav_emergencia_valor, rota.rem_localizacao,
                                                        rota.dest_localizacao)
                       else dbo.servico_convencional_nd(trav_tipo_tabela, trav_emergencia_valor, trav_id_servico,
                                                        rota.rem_localizacao, rota.dest_localizacao) end;
  r.trav__convencional_s := convencional.com_emergencia;
  r.trav__convencional_n := convencional.sem_emergencia;
  r.trav__faturista := dbo.isfaturista(trav_fat_grupo, trav_fat_usuario, trav_fat_cnpj);

  if cub_tipo is not null then
    if btrim(cub_cnpj) = bloq_cod_cnpj_cpf then
      cubagem := dbo.consultas_cubagem_pagador_nd(pagador.arredonda_peso_real, pagador.arredonda_peso_cubado,
                                                  pagador.qt_decimos_pesos, pagador.aplica_cub_expressa, cub_tipo,
                                                  cub_grupo, cub_modelo, cub_modelo_volume, cub_peso,
                                                  rota.rem_siglaaerea, rota.dest_siglaaerea, cub_vigencia,
                                                  rota.dest_localizacao, cub_servico, cub_uf);
    else
      cubagem := dbo.stored_consultas_cubagem_nd(cub_cnpj, cub_tipo, cub_grupo, cub_modelo, cub_modelo_volume,
                                                 cub_peso, rota.rem_siglaaerea, rota.dest_siglaaerea, cub_vigencia,
                                                 rota.dest_localizacao, cub_servico, cub_uf);
    end if;
    r.cub__peso := cubagem.peso;
    r.cub__arred := cubagem.arred;
    r.cub__arredonda_volume := cubagem.arredonda_volume;
    r.cub__padrao_cubagem := cubagem.padrao_cubagem;
    r.cub__decimais := cubagem.decimais;
    r.cub__fracao_kg := cubagem.fracao_kg;
    r.cub__cubagem_expressa := cubagem.cubagem_expressa;
    r.cub__peso_real_uf := cubagem.peso_real_uf;
    r.cub__faixas_cubagem := cubagem.faixas_cubagem;
    r.cub__vigencia_tarifa := cubagem.vigencia_tarifa;
  end if;

  if cons_nd is null then
    -- A note not stored yet has no imported weights: what dbo.stored_consiste_info answers for it,
    -- without running its statement, the largest of the calculation.
    r.cons__tp_aplicar_kg_edi := false;
    r.cons__vl_kg_cubado_edi := 0;
    r.cons__tp_aplicar_kg_nfe := false;
    r.cons__tp_aplicar_kg_class := false;
    return r;
  end if;
  select * into documentos from dbo.stored_consiste_info(cons_grp, cons_nd);
  r.cons__ret_msg := documentos.ret_msg;
  r.cons__tp_aplicar_kg_edi := documentos.tp_aplicar_kg_edi;
  r.cons__vl_kg_real_edi := documentos.vl_kg_real_edi;
  r.cons__vl_kg_cubado_edi := documentos.vl_kg_cubado_edi;
  r.cons__vl_frete_edi := documentos.vl_frete_edi;
  r.cons__tp_aplicar_kg_nfe := documentos.tp_aplicar_kg_nfe;
  r.cons__vl_kg_real_nfe := documentos.vl_kg_real_nfe;
  r.cons__vl_kg_cubado_nfe := documentos.vl_kg_cubado_nfe;
  r.cons__vl_frete_nfe := documentos.vl_frete_nfe;
  r.cons__tp_aplicar_kg_class := documentos.tp_aplicar_kg_class;
  r.cons__vl_kg_real_class := documentos.vl_kg_real_class;
  r.cons__vl_kg_cubado_class := documentos.vl_kg_cubado_class;
  r.cons__vl_fator_cub_class := documentos.vl_fator_cub_class;
  return r;
end;
$$;
