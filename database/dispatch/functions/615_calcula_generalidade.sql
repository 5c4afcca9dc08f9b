-- The surcharges of a dispatch note: the charges beside the tariff, priced from the ND's
-- surcharge set (dbo.generalidade / dbo.generalidadeitem and the lists that hang on a validity).
-- The rules, with worked examples, are in database/dispatch/PRICING.md.

-- A fee with a weight limit: nothing up to the exempt weight (`isento` above 0); else the fee,
-- plus `exced` for each unit of weight above `limite` when a limit is set. Nulls count 0.
create function tarifario.taxa_com_limite(peso numeric, taxa numeric, limite numeric, exced numeric,
                                          isento numeric)
returns numeric
language sql immutable as $$
  select case
           when coalesce(isento, 0) > 0 and coalesce(peso, 0) <= isento then 0
           else coalesce(taxa, 0)
                + case when coalesce(limite, 0) > 0 and coalesce(peso, 0) > limite
                       then (peso - limite) * coalesce(exced, 0) else 0 end
         end
$$;

-- The out-of-hours extra on a fee: a fixed amount, or a percentage of the fee.
create function tarifario.taxa_extra(taxa numeric, extra numeric, fixo boolean)
returns numeric
language sql immutable as $$
  select case when coalesce(extra, 0) = 0 then 0
              when coalesce(fixo, false) then extra
              else coalesce(taxa, 0) * extra / 100 end
$$;

-- The payer classification of a shipment: the payer's row of dbo.cliente_classificacao_cnpj,
-- preferring the classification the sender or the recipient carries; null when the payer has
-- none.
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create function dbo.getclassclientecnpj(rem_cnpj varchar(14), dest_cnpj varchar(14), pagador varchar(14))
returns integer
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  remetente varchar(14) := btrim(rem_cnpj);
  destinatario varchar(14) := btrim(dest_cnpj);
  cnpj_pagador varchar(14) := btrim(pagador);
  resposta integer;
begin
  -- Most payers have no classification: the ordering's probe of the two clients is started only
  -- for a payer that has one.
  if not exists (select 1 from dbo.cliente_classificacao_cnpj p where p.cd_cnpj_cpf_pagador = cnpj_pagador) then
    return null;
  end if;
  select p.id_cliente_classificacao_cnpj into resposta
    from dbo.cliente_classificacao_cnpj p
   where p.cd_cnpj_cpf_pagador = cnpj_pagador
   order by exists (select 1 from dbo.cliente c
                     where c.codigo_cnpj_cpf in (remetente, destinatario)
                       and c.id_cliente_classificacao = p.id_cliente_classificacao) desc,
            p.id_cliente_classificacao_cnpj
   limit 1;
  return resposta;
end;
$$;

-- The value of the weight band of a toll, kilometre-run or unproductive pick-up model that
-- covers `peso`; null when no band does.
create function tarifario.valor_faixa_modelo(membro text, modelo integer, peso numeric)
returns numeric
language plpgsql stable as $$
declare
  kg numeric := coalesce(peso, 0);
  resposta numeric;
begin
  if modelo is null then
    return null;
  end if;
  case membro
    when 'pedagio' then
      select f.valor into resposta from dbo.tarifa_pedagio_peso f
       where f.mod_pedagio = modelo and kg between f.peso_ini and f.peso_fim
       order by f.peso_ini limit 1;
    when 'km_rodado' then
      select f.valor into resposta from dbo.tarifa_km_rodado_peso f
       where f.mod_km_rodado = modelo and kg between f.peso_ini and f.peso_fim
       order by f.peso_ini limit 1;
    when 'coleta_improdutiva' then
      select f.valor into resposta from dbo.tarifa_coleta_improdutiva_peso f
       where f.mod_coleta_improdutiva = modelo and kg between f.peso_ini and f.peso_fim
       order by f.peso_ini limit 1;
    else
      resposta := null;
  end case;
  return resposta;
end;
$$;

-- STORED_CALCULA_GENERALIDADE: the surcharges of one shipment, one value per charge component,
-- from the validity of the set (sig_grupocliente, seq_generalidade) in force on `vigencia` (the
-- latest not deactivated on or before it). Each call computes from the inputs only: nothing of
-- an earlier pass is added, and no session state is read. Money is rounded to cents (half
-- away from zero); a negative value is passed on as it is. `peso_taxado` is the quantity the
-- fees are counted on (kilograms; for a product set, kilometres or pieces). Components:
--   t_advalorem     NF value x percentage / 100, less the ND's ad-valorem discount (percent);
--                   the percentage is the city pair's, else the airport pair's (own location
--                   before "T"), else the validity's ADVALOREM; nothing when the NF value is
--                   not above ADVALOREM_NF.
--   t_coleta        pick-up fee TAXA_COL, + EXCED_COL per kg above LIMITE_COL, 0 up to
--                   ISENTO_COL; the airport pair's fee model replaces the validity's columns.
--                   For an unproductive pick-up (`coleta_improdutiva` and a pick-up order): the
--                   model's vehicle-class values x quantity, else its weight band, else
--                   TX_COLETA_IMPRODUTIVA_EMERG (with emergency) or TX_COLETA_IMPRODUTIVA.
--   t_entrega       delivery fee like the pick-up fee (pair model, else the weight table
--                   GENERALIDADEITEM_TXENTREGA: the first band whose LIMITE_KG reaches the
--                   weight, above the last its VALOR + EXCEDENTE per kg above; else the
--                   validity's *_ENT columns).
--                   A payer classification listed in the validity adds the out-of-hours extra
--                   (TAXA_COL_EXTRA, TAXA_ENT_EXTRA: fixed, or percent of the fee) to both.
--   t_despacho      TAXA_DESPACHO.
--   t_emergencia    with emergencia_calc "S": EMERGENCIA + the limited fee TAXA_EMER /
--                   LIMITE_EMER / EXCED_EMER / ISENTO_EMER; else 0.
--   t_redesp        with redespacho_calc "S": the limited fee TAXA_REDESP / LIMITE_REDESP /
--                   EXCED_REDESP / ISENTO_REDESP + NF value x ADVALOREM_REDESPACHO / 100;
--                   else 0.
--   t_hotsituation  escort, when asked (hotsituation_calc "S") or when the NF value reaches
--                   VL_DECLARADO_MINIMO_ESCOLTA: the escort condition in force whose
--                   VL_SUPERIOR the NF value exceeds (the highest): VL_MINIMO + VL_KM_ACIMA per
--                   km above KM_ACIMA; else HOT_SITUATION + TX_ESCOLTA_KM x km; 0 otherwise.
--   t_suframa       for a delivery city in AM, AC, RR, RO or AP, or when asked: the larger of
--                   SUFRAMA and NF value x SUFRAMA_PERC / 100.
--   t_outros        pieces x TAXA_PECAS + TX_FRETE_FOB (payer the recipient, "F") +
--                   TX_DIFICULDADE_ENTREGA (difficult delivery) + GRIS (NF value x ADEME / 100,
--                   at least ADEME_MINIMO, when ADEME is set) + toll (the band of the toll model
--                   for the weight) + kilometre run (km x the band of the kilometre model, else
--                   km x VIAGEM_ESPECIAL, or VIAGEM_ESPECIAL_1 above VIAGEM_ESPECIAL_LIMITE km)
--                   + the extra fees of the document types carried (`id_doctos`; value or
--                   percent of the NF value, by weight band; a payer listed as exception pays
--                   none, and when a type lists payers with the criterion inverted only those
--                   pay).
--   t_valor_outros_tarifa  OUTROS_SOBRE_TARIFA / 100: the share of the tariff the program adds
--                   to the others.
--   outros_calc     "S" when it was "S" or when any of the others is charged.
--   km_rodado       passed back as received.
--   acrescimo_valor redelivery ("R") or return ("D"): the origin ND's total freight x
--                   PERC_REENTREGA or PERC_DEVOLUCAO / 100; else 0.
--   tx_veiculoclassificacao  per vehicle class of `veiculos` (a JSON array of
--                   {"sig": class, "qtde": n, "nr_viagem": n}): the band of loadings that holds
--                   nr_viagem, else the band of kilometres that holds the km (fixed, or per km),
--                   else the class's own VL_TAXA_EXTRA; plus km x VL_KMRODADO of the row used
--                   (loadings or plain); times qtde. Classes charged per minute stay out.
--   t_embalagem     VL_EMBALAGEM.  t_desconto 0 (the discount comes from the tariff).
--   t_vl_iss, t_vl_icms  0: the taxes are the totals' business; a pass never carries old ones.
-- Without a validity in force every component is 0 and ret_msg says so. ret_msg also tells an
-- NF value beyond the cargo insurance of the service, or needing authorisation.
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create function dbo.stored_calcula_generalidade(
  sig_grupocliente varchar(3), seq_generalidade integer, vigencia timestamp,
  sig_origem varchar(3), sig_destino varchar(3),
  advalorem_calc varchar(1), desc_advalorem numeric,
  coleta_calc varchar(1), entrega_calc varchar(1), despacho_calc varchar(1), emergencia_calc varchar(1),
  redespacho_calc varchar(1), hotsituation_calc varchar(1), suframa_calc varchar(1),
  inout outros_calc varchar(1), desconto_calc varchar(1),
  peso_taxado numeric, valor_notafiscal numeric, inout km_rodado integer,
  id_cliente_classificacao_cnpj integer, id_servico integer, awb varchar, sig_transportadora varchar,
  cod_coleta integer, cod_grupoempresa_coleta integer, cnpj_pagador varchar(14),
  loc_origem varchar(1), loc_destino varchar(1), quant_pecas integer,
  cod_cid_origem integer, cod_cid_destino integer, cif_fob varchar(1), status_carga varchar(1),
  num_grupo_origem integer, num_nd_origem integer, tp_dificuldade_entrega boolean,
  dest_cod_cnpj_cpf varchar(14), qt_nfs integer, cod_grupoempresa integer, numero_nd integer,
  tp_generalidade varchar(1) default null, veiculos jsonb default null, coleta_improdutiva boolean default false,
  id_doctos integer[] default null,
  out t_advalorem numeric(19,4), out t_coleta numeric(19,4), out t_entrega numeric(19,4),
  out t_despacho numeric(19,4), out t_emergencia numeric(19,4), out t_redesp numeric(19,4),
  out t_hotsituation numeric(19,4), out t_suframa numeric(19,4), out t_outros numeric(19,4),
  out t_valor_outros_tarifa numeric(19,4), out t_desconto numeric(19,4), out t_embalagem numeric(19,4),
  out t_vl_iss numeric(19,4), out t_vl_icms numeric(19,4), out acrescimo_valor numeric(19,4),
  out tx_veiculoclassificacao numeric(19,4), out ret_msg varchar(255))
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  g dbo.generalidadeitem;
  m dbo.generalidade_entrega_coleta_modelo;
  grupo varchar(3) := upper(btrim(coalesce(stored_calcula_generalidade.sig_grupocliente, '')));
  seq integer := stored_calcula_generalidade.seq_generalidade;
  peso numeric := coalesce(peso_taxado, 0);
  vnf numeric := coalesce(valor_notafiscal, 0);
  km numeric := coalesce(stored_calcula_generalidade.km_rodado, 0);
  orig varchar(3) := upper(btrim(coalesce(sig_origem, '')));
  dest varchar(3) := upper(btrim(coalesce(sig_destino, '')));
  pagador varchar(14) := btrim(coalesce(cnpj_pagador, ''));
  perc numeric;
  valor numeric;
  uf_destino varchar(2);
  escolta record;
  faixa record;
  docto record;
  veiculo record;
  linha record;
begin
  t_advalorem := 0; t_coleta := 0; t_entrega := 0; t_despacho := 0; t_emergencia := 0; t_redesp := 0;
  t_hotsituation := 0; t_suframa := 0; t_outros := 0; t_valor_outros_tarifa := 0; t_desconto := 0;
  t_embalagem := 0; t_vl_iss := 0; t_vl_icms := 0; acrescimo_valor := 0; tx_veiculoclassificacao := 0;

  select * into g from dbo.getgeneralidadeitem(grupo, seq, stored_calcula_generalidade.vigencia::date);
  if g.vigencia is null then
    ret_msg := 'Generalidade não localizada para a data de emissão.';
    return;
  end if;

  -- Ad valorem
  perc := dbo.getadvaloremcidade(grupo, seq, g.vigencia, cod_cid_origem, cod_cid_destino);
  if perc is null then
    perc := dbo.getadvaloremsiglaaerea(grupo, seq, g.vigencia, orig, dest, coalesce(loc_origem, ''),
                                       coalesce(loc_destino, ''));
  end if;
  perc := coalesce(perc, g.advalorem, 0);
  if vnf > coalesce(g.advalorem_nf, 0) then
    t_advalorem := round(vnf * perc / 100 * (1 - coalesce(desc_advalorem, 0) / 100), 2);
  end if;

  -- Pick-up and delivery: the airport pair's model, else the validity's columns
  select * into m from dbo.getentregacoletasiglaaerea(grupo, seq, g.vigencia, orig, dest);
  if m.id_generalidade_entrega_coleta is not null then
    t_coleta := tarifario.taxa_com_limite(peso, m.taxa_col, m.limite_col, m.exced_col, m.isento_col);
    t_entrega := tarifario.taxa_com_limite(peso, m.taxa_ent, m.limite_ent, m.exced_ent, m.isento_ent);
  else
    t_coleta := tarifario.taxa_com_limite(peso, g.taxa_col, g.limite_col, g.exced_col, g.isento_col);
    select t.limite_kg, t.valor, t.excedente into faixa
      from dbo.generalidadeitem_txentrega t
     where t.sig_grupocliente = grupo and t.seq_generalidade = seq and t.vigencia = g.vigencia
     order by (t.limite_kg >= peso) desc,
              case when t.limite_kg >= peso then t.limite_kg end asc,
              t.limite_kg desc
     limit 1;
    if found then
      t_entrega := coalesce(faixa.valor, 0)
                   + case when peso > faixa.limite_kg then (peso - faixa.limite_kg) * coalesce(faixa.excedente, 0)
                          else 0 end;
    else
      t_entrega := tarifario.taxa_com_limite(peso, g.taxa_ent, g.limite_ent, g.exced_ent, g.isento_ent);
    end if;
  end if;

  -- Two conditions: a statement holding the classification's probe starts it even for a payer
  -- without classification.
  if id_cliente_classificacao_cnpj is not null then
    if exists (select 1 from dbo.generalidade_cliente_classificacao c
                where c.sig_grupocliente = grupo and c.seq_generalidade = seq and c.vigencia = g.vigencia
                  and c.id_cliente_classificacao_cnpj = stored_calcula_generalidade.id_cliente_classificacao_cnpj) then
      t_coleta := t_coleta + tarifario.taxa_extra(t_coleta, g.taxa_col_extra, g.taxa_col_extra_fixo);
      t_entrega := t_entrega + tarifario.taxa_extra(t_entrega, g.taxa_ent_extra, g.taxa_ent_extra_fixo);
    end if;
  end if;

  if coalesce(stored_calcula_generalidade.coleta_improdutiva, false) and cod_coleta is not null then
    valor := null;
    if g.id_tarifa_coleta_improdutiva is not null then
      select sum(v.valor * greatest(coalesce((e.value ->> 'qtde')::integer, 1), 0)) into valor
        from jsonb_array_elements(coalesce(veiculos, '[]'::jsonb)) e
        join dbo.tarifa_coleta_improdutiva_classificacao_veiculo v
          on v.mod_coleta_improdutiva = g.id_tarifa_coleta_improdutiva
         and v.sig_veiculo_classificacao = upper(btrim(e.value ->> 'sig'));
      valor := coalesce(valor, tarifario.valor_faixa_modelo('coleta_improdutiva', g.id_tarifa_coleta_improdutiva, peso));
    end if;
    if valor is null and coalesce(emergencia_calc, '') = 'S' then
      valor := g.tx_coleta_improdutiva_emerg;
    end if;
    valor := coalesce(valor, g.tx_coleta_improdutiva);
    if valor is not null then
      t_coleta := valor;
    end if;
  end if;
  t_coleta := round(t_coleta, 2);
  t_entrega := round(t_entrega, 2);

  t_despacho := round(coalesce(g.taxa_despacho, 0), 2);

  if coalesce(emergencia_calc, '') = 'S' then
    t_emergencia := round(coalesce(g.emergencia, 0)
                          + tarifario.taxa_com_limite(peso, g.taxa_emer, g.limite_emer, g.exced_emer, g.isento_emer), 2);
  end if;

  if coalesce(redespacho_calc, '') = 'S' then
    t_redesp := round(tarifario.taxa_com_limite(peso, g.taxa_redesp, g.limite_redesp, g.exced_redesp, g.isento_redesp)
                      + vnf * coalesce(g.advalorem_redespacho, 0) / 100, 2);
  end if;

  -- Escort
  if coalesce(hotsituation_calc, '') = 'S'
     or (g.vl_declarado_minimo_escolta is not null and vnf >= g.vl_declarado_minimo_escolta) then
    select e.vl_minimo, e.km_acima, e.vl_km_acima into escolta
      from dbo.generalidade_seguro_ope_escolta e
      join dbo.generalidade_seguro_ope_escolta_vigencia v using (id_vigencia)
     where v.sig_grupocliente = grupo and v.seq_generalidade = seq
       and v.vigencia = (select max(w.vigencia) from dbo.generalidade_seguro_ope_escolta_vigencia w
                          where w.sig_grupocliente = grupo and w.seq_generalidade = seq
                            and w.vigencia <= stored_calcula_generalidade.vigencia::date)
       and vnf > e.vl_superior
     order by e.vl_superior desc
     limit 1;
    if found then
      t_hotsituation := escolta.vl_minimo + greatest(km - escolta.km_acima, 0) * escolta.vl_km_acima;
    else
      t_hotsituation := coalesce(g.hot_situation, 0) + km * coalesce(g.tx_escolta_km, 0);
    end if;
    t_hotsituation := round(t_hotsituation, 2);
  end if;

  -- SUFRAMA
  select c.sig_estado into uf_destino from dbo.cidade c where c.codigo = cod_cid_destino;
  if coalesce(suframa_calc, '') = 'S' or uf_destino in ('AM', 'AC', 'RR', 'RO', 'AP') then
    t_suframa := round(greatest(coalesce(g.suframa, 0), vnf * coalesce(g.suframa_perc, 0) / 100), 2);
  end if;

  -- Others
  valor := coalesce(quant_pecas, 0) * coalesce(g.taxa_pecas, 0);
  if upper(coalesce(cif_fob, '')) = 'F' then
    valor := valor + coalesce(g.tx_frete_fob, 0);
  end if;
  if coalesce(tp_dificuldade_entrega, false) then
    valor := valor + coalesce(g.tx_dificuldade_entrega, 0);
  end if;
  if coalesce(g.ademe, 0) <> 0 then
    valor := valor + greatest(vnf * g.ademe / 100, coalesce(g.ademe_minimo, 0));
  end if;
  valor := valor + coalesce(tarifario.valor_faixa_modelo('pedagio', g.id_tarifa_pedagio, peso), 0);
  if km > 0 then
    valor := valor + km * coalesce(
      tarifario.valor_faixa_modelo('km_rodado', g.id_tarifa_km_rodado, peso),
      case when g.viagem_especial_limite is not null and g.viagem_especial_1 is not null
                and km > g.viagem_especial_limite then g.viagem_especial_1 end,
      g.viagem_especial, 0);
  end if;
  -- A note without document types or vehicle classes runs no statement for them.
  if cardinality(id_doctos) > 0 then
    for docto in
      select distinct on (d.id_docto) d.id_docto, d.vl_taxa_extra, d.percentagem
        from dbo.generalidade_docto_diversos d
       where d.sig_grupocliente = grupo and d.seq_generalidade = seq and d.vigencia = g.vigencia
         and d.id_docto = any (id_doctos)
         and peso between d.peso_ini and d.peso_fim
       order by d.id_docto, d.peso_ini
    loop
      continue when exists (select 1 from dbo.generalidade_docto_diversos_cnpj x
                             where x.sig_grupocliente = grupo and x.seq_generalidade = seq
                               and x.vigencia = g.vigencia and x.id_docto = docto.id_docto
                               and x.codigo_cnpj_cpf = pagador and not x.criterio_inverso);
      continue when exists (select 1 from dbo.generalidade_docto_diversos_cnpj x
                             where x.sig_grupocliente = grupo and x.seq_generalidade = seq
                               and x.vigencia = g.vigencia and x.id_docto = docto.id_docto and x.criterio_inverso)
                and not exists (select 1 from dbo.generalidade_docto_diversos_cnpj x
                                 where x.sig_grupocliente = grupo and x.seq_generalidade = seq
                                   and x.vigencia = g.vigencia and x.id_docto = docto.id_docto
                                   and x.criterio_inverso and x.codigo_cnpj_cpf = pagador);
      valor := valor + case when docto.percentagem then vnf * docto.vl_taxa_extra / 100 else docto.vl_taxa_extra end;
    end loop;
  end if;
  t_outros := round(valor, 2);
  t_valor_outros_tarifa := round(coalesce(g.outros_sobre_tarifa, 0) / 100, 4);
  if t_outros <> 0 or t_valor_outros_tarifa <> 0 then
    outros_calc := 'S';
  end if;

  -- Redelivery and return
  if upper(coalesce(stored_calcula_generalidade.status_carga, '')) in ('R', 'D') then
    perc := case upper(stored_calcula_generalidade.status_carga) when 'R' then g.perc_reentrega
                                                                 else g.perc_devolucao end;
    select coalesce(n.valor_tot_frete_nd, 0) * coalesce(perc, 0) / 100
      into valor
      from dbo.nota_despacho n
     where n.cod_grupoempresa = stored_calcula_generalidade.num_grupo_origem
       and n.numero_nd = stored_calcula_generalidade.num_nd_origem;
    if not found then
      valor := 0;
    end if;
    acrescimo_valor := round(coalesce(valor, 0), 2);
  end if;

  -- Vehicle classes
  valor := 0;
  if veiculos is not null and veiculos <> '[]'::jsonb then
    for veiculo in
      select upper(btrim(e.value ->> 'sig')) as sig, coalesce((e.value ->> 'qtde')::integer, 1) as qtde,
             (e.value ->> 'nr_viagem')::integer as nr_viagem
        from jsonb_array_elements(veiculos) e
    loop
      select c.vl_taxa_extra + km * coalesce(c.vl_kmrodado, 0) as taxa into linha
        from dbo.generalidadeitem_veiculo_classificacao_carregamento c
       where c.sig_grupocliente = grupo and c.seq_generalidade = seq and c.vigencia = g.vigencia
         and c.sig_veiculo_classificacao = veiculo.sig
         and veiculo.nr_viagem between c.nr_carregamento_ini and c.nr_carregamento_fim
       order by c.nr_carregamento_ini limit 1;
      if not found then
        select case when k.vl_fixo = 'S' then k.vl_taxa_extra else k.vl_taxa_extra * km end as taxa into linha
          from dbo.generalidadeitem_veiculo_classificacao_km k
         where k.sig_grupocliente = grupo and k.seq_generalidade = seq and k.vigencia = g.vigencia
           and k.sig_veiculo_classificacao = veiculo.sig and km between k.km_de and k.km_ate
         order by k.km_de limit 1;
      end if;
      if not found then
        select c.vl_taxa_extra + km * coalesce(c.vl_kmrodado, 0) as taxa into linha
          from dbo.generalidadeitem_veiculo_classificacao c
         where c.sig_grupocliente = grupo and c.seq_generalidade = seq and c.vigencia = g.vigencia
           and c.sig_veiculo_classificacao = veiculo.sig and not c.tp_taxar_por_minuto;
      end if;
      if found then
        valor := valor + coalesce(linha.taxa, 0) * veiculo.qtde;
      end if;
    end loop;
  end if;
  tx_veiculoclassificacao := round(valor, 2);

  t_embalagem := round(coalesce(g.vl_embalagem, 0), 2);

  -- Cargo insurance of the service
  if id_servico is not null and exists (
       select 1 from dbo.generalidade_seguro_carga_valor s
         join dbo.generalidade_seguro_carga_valor_vigencia v using (id_vigencia)
        where v.sig_grupocliente = grupo and v.seq_generalidade = seq and s.id_servico = stored_calcula_generalidade.id_servico
          and v.vigencia <= stored_calcula_generalidade.vigencia::date) then
    select s.is_autoriza into linha
      from dbo.generalidade_seguro_carga_valor s
      join dbo.generalidade_seguro_carga_valor_vigencia v using (id_vigencia)
     where v.sig_grupocliente = grupo and v.seq_generalidade = seq and s.id_servico = stored_calcula_generalidade.id_servico
       and v.vigencia = (select max(w.vigencia) from dbo.generalidade_seguro_carga_valor_vigencia w
                          where w.sig_grupocliente = grupo and w.seq_generalidade = seq
                            and w.vigencia <= stored_calcula_generalidade.vigencia::date)
       and vnf between s.faixa_de and s.faixa_ate
     limit 1;
    if not found then
      ret_msg := 'Valor da mercadoria acima da cobertura de seguro do serviço.';
    elsif linha.is_autoriza then
      ret_msg := 'Valor da mercadoria exige autorização do seguro.';
    end if;
  end if;
end;
$$;
