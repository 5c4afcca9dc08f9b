-- The freight of a waybill as the airline charges it (database/airwaybills/PRICING.md tells the
-- rules with worked examples): the ICMS rate of a state pair, and the calculation itself.

-- The ICMS rate (percent, as text) of a freight from `uf_origem` to `uf_destino` by the freight's
-- tax rule (dbo.icms_frete): the air rate, or the road rate for a road carrier (`tipo` "R"); a
-- consignee without state registration (`ie_destino` empty or "ISENTO") takes the pair's
-- non-contributor rate; a pair without a row the origin state's rate towards other states.
create function dbo.getaliquotaicms(tipo varchar, uf_origem varchar, ie_origem varchar, uf_destino varchar,
                                    ie_destino varchar)
returns varchar
language sql stable as $$
  select trim_scale(i.aliquota_icms)::varchar
    from dbo.icms_frete(coalesce($1, '') <> 'R', $2, $4, $5, 0, null) i
$$;

-- Whether an airline service is express (the third tariff option's caption).
create function dbo.gettarawbexpressavarig(id_servico integer)
returns table (id_servicotransp integer, expresso boolean)
language sql stable as $$
  select e.id_servicotransp, e.expresso from dbo.tarawbexpressavarig e where e.id_servicotransp = $1
$$;

-- The weights of a waybill from its dispatch notes: real weight (sum of the notes'), cubed
-- weight by the airline's factor (the notes' cubage rows with measures; a note without them
-- counts its own cubed weight), and the declared value (sum of the notes' NF values). No row
-- values (nulls) when the waybill has no notes.
create function dbo.awb_pesos_itens(transp varchar(3), numero varchar(20), fator integer,
                                    out peso_real numeric(19,4), out peso_cubado numeric(19,4),
                                    out valor_nf numeric(19,4))
language sql stable as $$
  select sum(n.quant_tot_pesoreal),
         round(sum(coalesce(c.volume * $3, n.quant_tot_pesocubado, 0)), 4),
         sum(n.valor_tot_nota_fiscal)
    from dbo.awb_nds i
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
    left join lateral (
      select sum(c.comprimento::numeric * c.altura * c.largura * coalesce(c.qtde_volume, 1)) / 1000000 as volume
        from dbo.nota_despacho_cubagem c
       where c.cod_grupoempresa = n.cod_grupoempresa and c.numero_nd = n.numero_nd
         and c.comprimento > 0 and c.altura > 0 and c.largura > 0) c on true
   where i.sig_transportadora = $1 and i.sig_awb = $2
$$;

-- The discount (percent) of an airline route for a chargeable weight: the first discount up to
-- its weight limit (0: any weight), else the second up to its own, else none.
create function dbo.awb_desconto_cia(rota dbo.tarawb, peso numeric)
returns numeric
language sql immutable as $$
  select case when rota.kg_limite_desc_normal = 0 or peso <= rota.kg_limite_desc_normal then rota.desc_transportadora
              when rota.kg_limite_desc_normal_2 = 0 or peso <= rota.kg_limite_desc_normal_2 then rota.desc_transportadora_2
              else 0 end
$$;

-- The route row of an airline in force on a day: the newest validity not after it, not inactivated
-- (no row: every field null).
create function dbo.awb_rota_vigente(transp varchar, origem varchar, destino varchar, dia date)
returns dbo.tarawb
language sql stable as $$
  select r.* from dbo.tarawb r
   where r.sig_transportadora = $1 and r.sig_origem = $2 and r.sig_destino = $3
     and r.vigencia <= $4 and not r.inativar
   order by r.vigencia desc limit 1
$$;

-- The freight of a route's general ("G"), specific ("E") or spot ("S") tariff for a chargeable
-- weight: the rate (per kilogram, or the fixed value of the band up to 25 kg), the discount in
-- percent the route grants it, the freight before the discount and after it, and the minimum
-- (discounted as the route says) when the discounted freight falls below it. A specific code
-- missing or without a rate is refused (`recusa`) with the freight 0.
create function dbo.awb_frete_tarifa(rota dbo.tarawb, tipo varchar, cod_tarifaespecifica varchar, peso numeric,
                                     out codigo varchar, out taxa numeric, out fixo boolean, out desconto numeric,
                                     out frete_cheio numeric, out frete numeric, out tx_minima boolean,
                                     out recusa varchar)
language plpgsql stable as $$
declare
  desconto_id integer;
  aplica_desconto boolean;
  minimo numeric;
begin
  desconto := 0;
  fixo := false;
  tx_minima := false;
  frete := 0;
  if tipo in ('E', 'S') then
    codigo := nullif(btrim(cod_tarifaespecifica), '');
    if codigo is null or codigo not in ('001', '010', '020', '030', '050', '055', '070', '071', '072', '080', '120',
                                        '130', '140', '150', '160', '180', '190', '195', '200', '210', '220', '240') then
      recusa := 'Informe a tarifa específica do AWB.';
      return;
    end if;
    execute format('select ($1).te%1$s', codigo) into taxa using rota;
    if codigo in ('071', '072') then
      aplica_desconto := false;
    else
      execute format('select ($1).te%1$s_desc, ($1).te%1$s_desc_id', codigo) into aplica_desconto, desconto_id using rota;
    end if;
    if coalesce(taxa, 0) = 0 then
      recusa := format('Tarifa específica %s não cadastrada para o trecho %s-%s.', codigo, rota.sig_origem, rota.sig_destino);
      return;
    end if;
    if rota.desc_tarifa_esp = 'S' and aplica_desconto then
      desconto := coalesce((select d.tx_desconto from dbo.tarawbdesconto d where d.id_desconto = desconto_id),
                           dbo.awb_desconto_cia(rota, peso));
    end if;
  else
    taxa := case when peso <= 25 then rota.tx_ate25 when peso <= 50 then rota.tx_26a50
                 when peso <= 300 then rota.tx_51a300 when peso <= 500 then rota.tx_301a500
                 when peso <= 1000 then rota.tx_501a1000 else rota.tx_acima_1000 end;
    fixo := rota.vl_fixo and rota.valor_fixo_ate25 and peso <= 25;
    desconto := dbo.awb_desconto_cia(rota, peso);
  end if;
  frete_cheio := round(case when fixo then taxa else peso * taxa end, 2);
  frete := round(case when fixo then taxa else peso * taxa end * (100 - desconto) / 100, 2);
  minimo := rota.tx_minima;
  if rota.desc_tarifa_min = 'S' and rota.tx_min_desc then
    minimo := round(minimo * (100 - coalesce((select d.tx_desconto from dbo.tarawbdesconto d
                                               where d.id_desconto = rota.tx_min_desc_id),
                                              dbo.awb_desconto_cia(rota, peso))) / 100, 2);
  end if;
  if frete < minimo then
    frete := minimo;
    tx_minima := true;
  end if;
end $$;

-- The freight of a waybill. Inputs and answers are those of the waybill screen's calculation;
-- money to cents (half up), weights to whole kilograms (half up, at least 1). With
-- `calc_tarifa` "S" the tariff of the route in force on `vigencia` prices the freight (general
-- band, specific rate or express service), its minimum, discounts, fuel and fees; with "N" the
-- typed tariff (`tx_tarifa`) and fees stand. Either way the weights and declared value come from
-- the notes, the destination fee is answered from the tariff, and ad valorem, ICMS, the priority
-- and minimum marks and the log are computed. A refusal (no route, no rate) answers `ret_msg`
-- with the freight 0.
create function dbo.stored_calcula_awb(
  tipo_tarifa varchar(1), sig_transportadora varchar(3), sig_origem varchar(3), sig_destino varchar(3),
  cod_tarifaespecifica varchar(15), inout peso_taxado numeric(19,4), calc_tarifa varchar(1),
  inout calculo_awb numeric(19,4), inout retorna_calc_txminima varchar(1), inout retorna_tx_ter_destino numeric(19,4),
  inout tx_combustivel numeric(19,4), inout retorna_carga_prioritaria boolean, inout vigencia timestamp,
  sig_awb varchar(20), inout via_origem varchar(3), inout via_destino varchar(3), inout cod_cidade_origem integer,
  inout cod_cidade_destino integer, inout vl_dec_transp numeric(19,4), inout advalorem_valor numeric(19,4),
  inout peso_real numeric(19,4), inout id_servicotransp integer, out ret_msg varchar(255), out isagente boolean,
  inout aliq_icms numeric(10,4), out ret_logcalculo varchar(255), inout retorna_tx_ter_origem numeric(19,4),
  inout retorna_tx_redespacho numeric(19,4), inout retorna_tx_agente numeric(19,4), inout vl_icms numeric(19,4),
  inout tp_entrega_coleta varchar(1), inout tx_tarifa numeric(19,4), conteudo varchar(40), out tarifa_zero boolean,
  out vl_fator_cubagem_transportadora numeric(19,4), out vl_peso_taxado_transportadora numeric(19,4),
  out vl_frete_transportadora numeric(19,4), cobra_tx_ter_destino boolean default true)
language plpgsql stable as $$
#variable_conflict use_variable
declare
  transp varchar(3) := upper(btrim(sig_transportadora));
  origem varchar(3) := upper(btrim(sig_origem));
  destino varchar(3) := upper(btrim(sig_destino));
  numero varchar(20) := btrim(sig_awb);
  tipo varchar(1) := coalesce(nullif(btrim(tipo_tarifa), ''), 'G');
  dia date := coalesce(vigencia, localtimestamp)::date;
  carrier dbo.transportadora;
  cia dbo.tarawbcia;
  rota dbo.tarawb;
  servico dbo.tarawbexpressavarig;
  expressa dbo.tarawbexpressavarigdetalhe;
  itens record;
  peso numeric;            -- chargeable weight
  cubado numeric;
  desconto numeric := 0;   -- percent
  minimo numeric := 0;
  frete numeric := 0;
  fixo boolean := false;
  tarifa record;
  perigoso boolean;
  origem_fee numeric := 0;
  destino_fee numeric := 0;
  adv_taxa numeric := 0;
  total numeric;
  uf_origem varchar(2);
  uf_destino varchar(2);
  log text;
begin
  ret_msg := null;
  tarifa_zero := false;
  isagente := dbo.isagente(transp);
  retorna_calc_txminima := 'N';
  select * into carrier from dbo.transportadora t where t.sigla = transp;
  if not found then
    ret_msg := 'Transportadora não Existe.';
    calculo_awb := 0;
    return;
  end if;
  retorna_carga_prioritaria := carrier.carga_prioritaria;
  select * into cia from dbo.tarawbcia c where c.sig_transportadora = transp;
  if not found then
    cia := row(transp, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 167)::dbo.tarawbcia;
  end if;
  vl_fator_cubagem_transportadora := cia.fator_cubagem;

  -- Weights and declared value: from the notes when the waybill has any.
  select * into itens from dbo.awb_pesos_itens(transp, numero, cia.fator_cubagem);
  if itens.peso_real is not null then
    peso_real := itens.peso_real;
    cubado := itens.peso_cubado;
    vl_dec_transp := coalesce(itens.valor_nf, 0);
  else
    peso_real := coalesce(peso_real, 0);
    cubado := coalesce(peso_taxado, 0);
  end if;
  rota := dbo.awb_rota_vigente(transp, origem, destino, dia);
  peso := greatest(1, round(greatest(peso_real, cubado, coalesce(rota.peso_minimo, 0))));
  peso_taxado := peso;
  vl_peso_taxado_transportadora := peso;
  log := format('%s %s-%s P.Tax %s', tipo, origem, destino, peso);

  if coalesce(calc_tarifa, 'S') = 'S' then
    if tipo = 'X' then
      select * into servico from dbo.tarawbexpressavarig e
       where e.id_servicotransp = stored_calcula_awb.id_servicotransp and e.sig_transportadora = transp
         and not e.tp_inativo;
      if not found then
        ret_msg := 'Serviço da transportadora não cadastrado para o AWB expresso.';
        calculo_awb := 0;
        tarifa_zero := true;
        return;
      end if;
      select * into expressa from dbo.tarawbexpressavarigdetalhe d
       where d.id_servicotransp = servico.id_servicotransp and d.sig_origem = origem and d.sig_destino = destino
         and d.vigencia <= dia and not d.inativar
       order by d.vigencia desc limit 1;
      if not found then
        ret_msg := format('Tarifa expressa não cadastrada para o trecho %s-%s em %s.', origem, destino, to_char(dia, 'DD/MM/YYYY'));
        calculo_awb := 0;
        tarifa_zero := true;
        return;
      end if;
      fixo := expressa.valor_fixo = 'S';
      if peso <= 25 then
        frete := case when fixo then expressa.de0ate25 else peso * expressa.de0ate25 end;
      elsif peso <= 50 or fixo then
        frete := case when fixo then expressa.de25ate50 + ceil((peso - 50) / 10.0) * expressa.adic_10_kilos * (peso > 50)::int
                      else peso * expressa.de25ate50 end;
      elsif peso <= 300 then
        frete := peso * expressa.de50ate300;
      elsif peso <= 500 then
        frete := peso * expressa.de300ate500;
      else
        frete := peso * expressa.de500ate1000;
      end if;
      frete := round(frete, 2);
      minimo := expressa.tx_minima;
      if frete < minimo then
        frete := minimo;
        retorna_calc_txminima := 'S';
      end if;
      frete := frete + expressa.tx_expressa;
      tx_combustivel := round(peso * expressa.taxa_combustivel, 2);
      destino_fee := case when expressa.taxa_ter_destino = 'S'
                          then servico.vl_taxa_ter_destino + round(peso * servico.exced_taxa_ter_destino, 2) else 0 end;
      origem_fee := case when servico.vl_taxa_capatazia > 0
                         then servico.vl_taxa_capatazia
                              + round(greatest(0, peso - servico.kg_limite_taxa_capatazia) * servico.vl_exced_taxa_capatazia, 2)
                         else 0 end;
      if servico.aplica_taxa_capatazia_origem_destino then
        destino_fee := destino_fee + origem_fee;
      end if;
      adv_taxa := servico.advalorem;
      log := log || format(' Exp %s fixo %s', servico.id_servicotransp, case when fixo then 'S' else 'N' end);
    else
      if rota.sequencia is null then
        ret_msg := format('Tarifa não cadastrada para o trecho %s-%s da transportadora %s em %s.', origem, destino, transp,
                          to_char(dia, 'DD/MM/YYYY'));
        calculo_awb := 0;
        tarifa_zero := true;
        return;
      end if;
      select * into tarifa from dbo.awb_frete_tarifa(rota, tipo, cod_tarifaespecifica, peso);
      if tarifa.recusa is not null then
        ret_msg := tarifa.recusa;
        calculo_awb := 0;
        tarifa_zero := true;
        return;
      end if;
      desconto := tarifa.desconto;
      frete := tarifa.frete;
      if tarifa.tx_minima then
        retorna_calc_txminima := 'S';
      end if;
      log := log || case when tipo in ('E', 'S') then format(' TE%s %s', tarifa.codigo, trim_scale(tarifa.taxa))
                         else format(' Faixa %s', trim_scale(tarifa.taxa)) end;
      tx_combustivel := round(peso * rota.taxa_combustivel, 2);
      origem_fee := rota.taxa_awb;
      if cia.vl_taxa_capatazia > 0 then
        origem_fee := origem_fee + cia.vl_taxa_capatazia
                      + round(greatest(0, peso - cia.kg_limite_taxa_capatazia) * cia.vl_exced_taxa_capatazia, 2);
      end if;
      perigoso := coalesce((select c.tp_produto_perigoso from dbo.conteudo c
                             where upper(c.ds_conteudo) = upper(btrim(stored_calcula_awb.conteudo))), false);
      if perigoso then
        origem_fee := origem_fee + greatest(rota.vl_taxa_minima_produto_perigoso,
                                            round(peso * coalesce(nullif(rota.vl_taxa_produto_perigoso, 0),
                                                                  cia.vl_taxa_produto_perigoso), 2));
      end if;
      destino_fee := case when rota.taxa_ter_destino = 'S'
                          then cia.vl_taxa_ter_destino
                               + round(peso * case when peso <= 300 then cia.exced_ate_300
                                                   when peso <= 1000 then cia.exced_301_1000
                                                   else cia.exced_acima_1000 end, 2)
                          else 0 end;
      if cia.aplica_taxa_capatazia_origem_destino and cia.vl_taxa_capatazia > 0 then
        destino_fee := destino_fee + cia.vl_taxa_capatazia
                       + round(greatest(0, peso - cia.kg_limite_taxa_capatazia) * cia.vl_exced_taxa_capatazia, 2);
      end if;
      adv_taxa := cia.advalorem;
      if desconto > 0 then
        log := log || format(' Desc %s%%', trim_scale(desconto));
      end if;
    end if;
    calculo_awb := frete;
    retorna_tx_ter_origem := origem_fee;
    retorna_tx_ter_destino := destino_fee;
    retorna_tx_redespacho := coalesce(retorna_tx_redespacho, 0);
    retorna_tx_agente := coalesce(retorna_tx_agente, 0);
  else
    -- A typed tariff: its value and fees stand; the destination fee is still answered.
    frete := coalesce(tx_tarifa, 0);
    calculo_awb := frete;
    tx_combustivel := coalesce(tx_combustivel, 0);
    retorna_tx_ter_origem := coalesce(retorna_tx_ter_origem, 0);
    retorna_tx_redespacho := coalesce(retorna_tx_redespacho, 0);
    retorna_tx_agente := coalesce(retorna_tx_agente, 0);
    retorna_tx_ter_destino := case when rota.taxa_ter_destino = 'S'
                                   then cia.vl_taxa_ter_destino
                                        + round(peso * case when peso <= 300 then cia.exced_ate_300
                                                            when peso <= 1000 then cia.exced_301_1000
                                                            else cia.exced_acima_1000 end, 2)
                                   else 0 end;
    adv_taxa := cia.advalorem;
    log := log || ' Tarifa informada';
  end if;

  advalorem_valor := round(coalesce(vl_dec_transp, 0) * adv_taxa / 100, 2);
  uf_origem := (select d.sig_estado from dbo.siglaaerea s join dbo.cidade d on d.codigo = s.cod_cidade where s.sigla = origem);
  uf_destino := (select d.sig_estado from dbo.siglaaerea s join dbo.cidade d on d.codigo = s.cod_cidade where s.sigla = destino);
  if aliq_icms is null then
    aliq_icms := dbo.getaliquotaicms(carrier.tipo_transp, uf_origem, null, uf_destino, null)::numeric;
  end if;
  -- A typed tariff whose destination fee the waybill does not charge bears no tax on it: the fee is
  -- still answered, but left out of the freight the ICMS is reckoned on.
  total := advalorem_valor + retorna_tx_ter_origem
           + case when calc_tarifa = 'S' or coalesce(cobra_tx_ter_destino, true) then retorna_tx_ter_destino else 0 end
           + retorna_tx_redespacho + retorna_tx_agente + calculo_awb + tx_combustivel;
  -- The freight's tax rule gives the value at the rate found or sent.
  vl_icms := (select v.valor_icms from dbo.valor_icms_frete(coalesce(carrier.tipo_transp, '') <> 'R', uf_origem, uf_destino,
                                                             total, aliq_icms) v);
  vl_frete_transportadora := total;
  tarifa_zero := calculo_awb = 0;
  log := log || format(' Comb %s AdV %s ICMS %s%% = %s', trim_scale(tx_combustivel), trim_scale(advalorem_valor),
                       trim_scale(aliq_icms), trim_scale(vl_icms));
  ret_logcalculo := left(log, 200);
end $$;
