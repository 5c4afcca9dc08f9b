-- What the calculation run of a dispatch note asks the database beside its pricing steps: the
-- weights that documents fix for a note, ISS and ICMS, whether a payer locks redispatch, whether
-- a service is conventional and the kilometres of a route for a service.

-- STORED_CONSISTE_INFO: the weights a note's documents fix, by source, for note `grp`/`nd`:
--   - EDI: when the payer applies the weights of its EDI files (cliente.edi_importa_kg) and the
--     saved note carries the weights of its informing document (peso_real_inf, peso_cubado_inf);
--   - NF-e: when the saved note has NF rows and every one of them is an electronic NF whose
--     cubage was read into the NF-e catalog (nfe.tbdimportanfecub, rows free or already the
--     note's): the real weight is the sum of those rows' weights, the cubed weight the sum of
--     length x height x width (cm) / 1,000,000 x volumes times the cubage standard of the note's
--     tariff (dbo.stored_fk_padraocubagem on its route and date; 167 without one), to four
--     decimals;
--   - classification: the cubage factor of a vehicle or client classification is not kept by
--     any table of this database (the registers that would hold it are not built): its switch
--     answers false.
-- A note not saved yet (or unknown) answers every switch false.
create function dbo.stored_consiste_info(grp integer, nd integer)
returns table (ret_msg text,
               tp_aplicar_kg_edi boolean, vl_kg_real_edi numeric(19,4), vl_kg_cubado_edi numeric(19,4),
               vl_frete_edi numeric(19,4),
               tp_aplicar_kg_nfe boolean, vl_kg_real_nfe numeric(19,4), vl_kg_cubado_nfe numeric(19,4),
               vl_frete_nfe numeric(19,4),
               tp_aplicar_kg_class boolean, vl_kg_real_class numeric(19,4), vl_kg_cubado_class numeric(19,4),
               vl_fator_cub_class numeric(19,4))
language sql stable as $$
  with nota as (
    select n.*,
           case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                          when 'T' then n.ter_cod_cnpj_cpf end as pagador
      from dbo.nota_despacho n
     where n.cod_grupoempresa = stored_consiste_info.grp and n.numero_nd = stored_consiste_info.nd),
  notas as (
    select nf.cd_danfe,
           exists (select 1 from nfe.tbdimportanfecub c
                    where c.cd_danfe = nf.cd_danfe
                      and (c.numero_nd is null or (c.cod_grupoempresa = nf.cod_grupoempresa
                                                   and c.numero_nd = nf.numero_nd))) as lida
      from dbo.nota_despacho_notafiscal nf
     where nf.cod_grupoempresa = stored_consiste_info.grp and nf.numero_nd = stored_consiste_info.nd),
  eletronica as (
    select count(*) > 0 and bool_and(coalesce(btrim(cd_danfe), '') <> '' and lida) as aplica
      from notas),
  cubagem_nfe as (
    select sum(c.peso_real) as real,
           sum(c.comprimento::numeric * c.altura * c.largura * c.qtde_volume) / 1000000 as m3
      from nfe.tbdimportanfecub c
     where c.cd_danfe in (select n.cd_danfe from notas n)
       and (c.numero_nd is null or (c.cod_grupoempresa = stored_consiste_info.grp
                                    and c.numero_nd = stored_consiste_info.nd))),
  padrao as (
    select coalesce(nullif(btrim(p.retpadraocubagem), '')::numeric, 167) as fator
      from nota n
      cross join lateral dbo.stored_fk_padraocubagem(
             n.tipo_tabela,
             case n.tipo_tabela when 'A' then n.sig_grupoaerea when 'R' then n.sig_gruporodoviario
                                when 'C' then n.sig_grupocorreio when 'E' then n.sig_grupoexpressa end,
             case n.tipo_tabela when 'A' then n.mod_aerea when 'R' then n.mod_rodoviario
                                when 'C' then n.mod_correio when 'E' then n.mod_expressa end,
             n.rem_siglaaerea, n.dest_siglaaerea, n.data_emissao, n.dest_localizacao) p)
  select null::text,
         coalesce(c.edi_importa_kg, false) and n.nr_docto_inf is not null and n.peso_real_inf is not null,
         n.peso_real_inf::numeric(19,4), coalesce(n.peso_cubado_inf, 0)::numeric(19,4),
         n.total_frete_inf::numeric(19,4),
         n.numero_nd is not null and coalesce(e.aplica, false),
         case when e.aplica then coalesce(k.real, 0) end::numeric(19,4),
         case when e.aplica then round(coalesce(k.m3, 0) * coalesce((select fator from padrao), 167), 4) end::numeric(19,4),
         null::numeric,
         false, null::numeric, null::numeric, null::numeric
    from (select 1) uma
    left join nota n on true
    left join dbo.cliente c on c.codigo_cnpj_cpf = n.pagador
    cross join eletronica e
    cross join cubagem_nfe k
$$;

-- STORED_CALCULA_ISS: the ISS of a freight `vl_frete` on a route from city `id_cidade_orig` to
-- `id_cidade_dest`, by the freight's tax rule (dbo.iss_frete): due only inside one city that has a
-- rate. A complement ("C") is charged on its own value like any other note. Outside those cases
-- the code and rate come back null and the value 0.
create function dbo.stored_calcula_iss(cnpj_pagador varchar(14), id_cidade_orig integer, id_cidade_dest integer,
                                       status_carga varchar(1), vl_frete numeric(19,4),
                                       out ret_codigo_iss varchar(20), out ret_aliquota_iss numeric(10,4),
                                       out ret_valor_iss numeric(19,4))
language sql stable as $$
  select i.codigo_iss, i.aliquota_iss, i.valor_iss from dbo.iss_frete($2, $3, $5) i
$$;

-- The ISS step of a note in one call: the cities are the separate pick-up and delivery places
-- when given, else the sender's and the recipient's by name; a note that came from a quotation
-- (`precotada`) gets no ISS (no row).
create function dbo.stored_calcula_iss_nd(cnpj_pagador varchar(14), cid_coleta integer, rem_cidade varchar(50),
                                          rem_estado varchar(2), cid_entrega integer, dest_cidade varchar(50),
                                          dest_estado varchar(2), status_carga varchar(1), vl_frete numeric(19,4),
                                          precotada boolean default false)
returns table (ret_codigo_iss varchar(20), ret_aliquota_iss numeric(10,4), ret_valor_iss numeric(19,4))
language sql stable as $$
  select i.ret_codigo_iss, i.ret_aliquota_iss, i.ret_valor_iss
    from dbo.stored_calcula_iss(cnpj_pagador,
                                coalesce(cid_coleta, dbo.getcidade(rem_cidade, rem_estado), 0),
                                coalesce(cid_entrega, dbo.getcidade(dest_cidade, dest_estado), 0),
                                status_carga, vl_frete) i
   where not coalesce(precotada, false)
$$;

-- STORED_CALCULA_CTRC: the ICMS of a road transport document issued for a note of company
-- group `cod_grupoempresa` from `cidade_remetente`/`uf_remetente` to
-- `cidade_destinatario`/`uf_destinatario` with total freight `valor_tot_frete`, by the freight's
-- tax rule (dbo.imposto_frete, road modal). The total carries the ISS the calculation added
-- (`valor_iss_nd`), so the base is the total without it; inside one city no ICMS is charged and
-- that ISS stands; elsewhere ICMS on the freight. `ie_destinatario` tells a non-contributor
-- recipient.
create function dbo.stored_calcula_ctrc(cod_grupoempresa integer, cidade_remetente varchar(50),
                                        uf_remetente varchar(2), cidade_destinatario varchar(50),
                                        uf_destinatario varchar(2), rem_cnpj_cpf varchar(14),
                                        valor_tot_frete numeric(19,4), pagador varchar(1), ter_cnpj_cpf varchar(14),
                                        valor_iss_nd numeric(19,4) default 0, ie_destinatario varchar(18) default null,
                                        out cod_cfo varchar(4), out subs_tributaria varchar(1),
                                        out decreto varchar(80), out aliquota_icms numeric(19,4),
                                        out base_icms_nd numeric(19,4), out valor_icms numeric(19,4),
                                        out valor_iss numeric(19,4))
language plpgsql stable as $$
declare
  r record;
begin
  valor_iss := coalesce(valor_iss_nd, 0);
  select * into r
    from dbo.imposto_frete(false, dbo.getcidade(cidade_remetente, uf_remetente), uf_remetente,
                           dbo.getcidade(cidade_destinatario, uf_destinatario), uf_destinatario, ie_destinatario,
                           coalesce(valor_tot_frete, 0) - valor_iss, null);
  cod_cfo := r.cod_cfo;
  subs_tributaria := r.subs_tributaria;
  decreto := r.decreto;
  aliquota_icms := r.aliquota_icms;
  base_icms_nd := r.base_icms;
  valor_icms := r.valor_icms;
end;
$$;

-- Whether a note came from a quotation: its pick-up order has a quotation accepted by the client
-- (cotacao_historico, aceita = 1, naming the pick-up). The quotation history is created by the
-- pick-up area, which the database build loads after this one, so it is looked up when called;
-- a database without it has no quotations and the answer is false.
create function dbo.isndprecotada(grp integer, nd integer)
returns boolean
language plpgsql stable as $$
declare
  historico regclass := to_regclass('dbo.cotacao_historico');
  coleta record;
  precotada boolean;
begin
  if historico is null then
    return false;
  end if;
  select n.cod_grupoempresa_coleta, n.cod_coleta into coleta
    from dbo.nota_despacho n where n.cod_grupoempresa = grp and n.numero_nd = nd;
  if coleta.cod_coleta is null then
    return false;
  end if;
  execute format('select exists (select 1 from %s h where h.cod_grupoempresa_coleta = $1 '
                 'and h.numero_coleta = $2 and h.aceita::integer = 1)', historico)
    into precotada using coleta.cod_grupoempresa_coleta, coleta.cod_coleta;
  return coalesce(precotada, false);
end;
$$;

-- Whether the payer `cpf` has redispatch locked (cliente.bloqueia_redespacho) for tariff kind
-- `tarifa`; the lock holds for every kind. False for an unknown payer.
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create function dbo.getbloqueiaredespacho(cpf varchar(14), tarifa varchar(1))
returns boolean
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  bloqueia boolean;
begin
  select c.bloqueia_redespacho into bloqueia from dbo.cliente c where c.codigo_cnpj_cpf = btrim(cpf);
  return coalesce(bloqueia, false);
end;
$$;

-- Whether a service is conventional on a note of kind `tipo_tabela`, from its flags (`achado`
-- false: the note is priced without service): a note priced without service is conventional; an
-- express note and a service charged by the kilometre are not; a service charged by the
-- kilometre only in the interior is conventional on a route between capitals; an emergency
-- (`emergencia`) makes a service marked conventional-or-emergency not conventional.
create function dbo.convencional_servico(achado boolean, por_km boolean, por_km_interior boolean,
                                         convencional_emergencial boolean, tipo_tabela varchar, emergencia boolean,
                                         rem_localizacao varchar, dest_localizacao varchar)
returns boolean
language sql immutable as $$
  select case when not achado then true
              when upper(coalesce(tipo_tabela, '')) = 'E' then false
              when por_km and por_km_interior
                then not (coalesce(rem_localizacao, '') = 'I' or coalesce(dest_localizacao, '') = 'I')
              when por_km then false
              else not (convencional_emergencial and emergencia) end
$$;

-- Whether service `id_servico` is conventional on a note of kind `tipo_tabela`
-- (dbo.convencional_servico), with and without an emergency asked: `com_emergencia` for the
-- emergency flag on, `sem_emergencia` for it off (a typed emergency value counts as one in both).
-- The service's row is read once for the two answers. Its callers plan it once per session
-- (plan_cache_mode): the service step of every Calcular and dbo.getservicoverificaconvencionalext.
create type dbo.servico_convencional as (com_emergencia boolean, sem_emergencia boolean);

-- The same for a service whose row was read already (`achado` false: none) with its kilometre and
-- emergency switches.
create function dbo.servico_convencional_de(achado boolean, por_km boolean, por_km_interior boolean,
                                            convencional_emergencial boolean, tipo_tabela varchar(1),
                                            emergencia_valor numeric, rem_localizacao varchar(1),
                                            dest_localizacao varchar(1))
returns dbo.servico_convencional
language plpgsql stable as $$
begin
  return (dbo.convencional_servico(achado, por_km, por_km_interior, convencional_emergencial, tipo_tabela, true,
                                   rem_localizacao, dest_localizacao),
          dbo.convencional_servico(achado, por_km, por_km_interior, convencional_emergencial, tipo_tabela,
                                   coalesce(emergencia_valor, 0) > 0, rem_localizacao,
                                   dest_localizacao))::dbo.servico_convencional;
end;
$$;

create function dbo.servico_convencional_nd(tipo_tabela varchar(1), emergencia_valor numeric, id_servico integer,
                                            rem_localizacao varchar(1), dest_localizacao varchar(1))
returns dbo.servico_convencional
language plpgsql stable as $$
declare
  s record;
  achado boolean;
begin
  select coalesce(v.exige_km_rodado, false) as por_km,
         coalesce(v.exige_km_rodado_somente_interior, false) as por_km_interior,
         coalesce(v.convencional_emergencial, false) as convencional_emergencial
    into s
    from dbo.servico v where v.id_servico = servico_convencional_nd.id_servico;
  achado := found;
  return dbo.servico_convencional_de(achado, s.por_km, s.por_km_interior, s.convencional_emergencial, tipo_tabela,
                                     emergencia_valor, rem_localizacao, dest_localizacao);
end;
$$;

-- Whether service `id_servico` is conventional on a note of kind `tipo_tabela` with the
-- emergency flag `emergencia_calc` (dbo.servico_convencional_nd).
create function dbo.getservicoverificaconvencionalext(tipo_tabela varchar(1), emergencia_calc varchar(1),
                                                      emergencia_valor numeric, id_servico integer,
                                                      rem_localizacao varchar(1), dest_localizacao varchar(1))
returns boolean
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  respostas record := dbo.servico_convencional_nd(tipo_tabela, emergencia_valor, id_servico, rem_localizacao,
                                                  dest_localizacao);
begin
  return case when coalesce(emergencia_calc, 'N') = 'S' then respostas.com_emergencia
              else respostas.sem_emergencia end;
end;
$$;

-- STORED_CALCULA_KM: the road kilometres of a note for its service: for each end in the
-- interior, the distance from its airport to its city (dbo.km_cidade_siglaaerea_nd); an express
-- or emergency note counts both ends whatever their location. A service with a km limit caps
-- the answer. Whole kilometres.
create function dbo.stored_calcula_km(ori_cidade varchar(50), ori_estado varchar(2), ori_sig varchar(3),
                                      dst_cidade varchar(50), dst_estado varchar(2), dst_sig varchar(3),
                                      id_servico integer, cnpj_pagador varchar(14), tp_emergencia varchar(1),
                                      rem_localizacao varchar(1), dest_localizacao varchar(1),
                                      cod_grupoempresa_coleta integer default 0, numero_coleta integer default 0)
returns integer
language sql stable as $$
  select least(
           round(case when coalesce(rem_localizacao, '') = 'I' or tp_emergencia = 'S'
                      then dbo.km_cidade_siglaaerea_nd(dbo.getcidade(ori_cidade, ori_estado), ori_sig) else 0 end
               + case when coalesce(dest_localizacao, '') = 'I' or tp_emergencia = 'S'
                      then dbo.km_cidade_siglaaerea_nd(dbo.getcidade(dst_cidade, dst_estado), dst_sig) else 0 end)::integer,
           coalesce((select nullif(s.limite_km, 0) from dbo.servico s
                      where s.id_servico = stored_calcula_km.id_servico), 2147483647))
$$;
