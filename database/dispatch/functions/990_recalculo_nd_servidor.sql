-- Re-pricing of one stored dispatch note on the server: the calculation run of the program, step
-- by step, over the stored note and its rows, with the same pricing functions in the same order.
-- The rules and worked examples are in database/dispatch/PRICING.md.

-- Half up to whole units: 0.5 added and the fraction dropped (2.5 -> 3).
create function dbo.recalculo_nd_meio_acima(valor numeric)
returns numeric(19,4)
language sql immutable as $$
  select trunc(coalesce(valor, 0) + 0.5)::numeric(19,4)
$$;

-- To `decimais` places, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
create function dbo.recalculo_nd_par(valor numeric, decimais integer)
returns numeric(19,4)
language plpgsql immutable as $$
declare
  escala numeric := power(10::numeric, decimais);
  deslocado numeric := coalesce(valor, 0) * escala;
  inteiro numeric := trunc(deslocado);
  resto numeric := abs(deslocado - inteiro);
begin
  if resto > 0.5 or (resto = 0.5 and mod(inteiro, 2) <> 0) then
    inteiro := inteiro + sign(deslocado);
  end if;
  return (inteiro / escala)::numeric(19,4);
end;
$$;

-- A weight rounded up to the next multiple of the service's fraction of a kilogram; as it is
-- when the service does not round.
create function dbo.recalculo_nd_fracao_servico(peso numeric, fracao numeric)
returns numeric(19,4)
language sql immutable as $$
  select case when coalesce(fracao, 0) <= 0 then peso else ceil(peso / fracao) * fracao end::numeric(19,4)
$$;

-- A cubed weight as the service rounds it: its cubage band first, else its fraction.
create function dbo.recalculo_nd_cubado_servico(id_servico integer, peso numeric, fracao numeric)
returns numeric(19,4)
language sql stable as $$
  select coalesce(dbo.arredonda_cubagem_faixa(id_servico, peso), dbo.recalculo_nd_fracao_servico(peso, fracao))
$$;

-- The city and state of one end of a note: the separate place's city by its code, else the
-- party's city as typed.
create function dbo.recalculo_nd_cidade(cod_cidade integer, cidade varchar, uf varchar,
                                        out descricao varchar, out sig_estado varchar)
language plpgsql stable as $$
begin
  descricao := cidade;
  sig_estado := uf;
  if cod_cidade is not null then
    select c.descricao, c.sig_estado into descricao, sig_estado from dbo.cidade c where c.codigo = cod_cidade;
  end if;
end;
$$;

-- The model of the note's tariff kind (null for an unknown kind or an empty model).
create function dbo.recalculo_nd_modelo(n dbo.nota_despacho)
returns integer
language sql immutable as $$
  select case n.tipo_tabela when 'A' then n.mod_aerea when 'R' then n.mod_rodoviario
                            when 'C' then n.mod_correio when 'E' then n.mod_expressa end
$$;

create function dbo.recalculo_nd_grupo(n dbo.nota_despacho)
returns varchar
language sql immutable as $$
  select btrim(case n.tipo_tabela when 'A' then n.sig_grupoaerea when 'R' then n.sig_gruporodoviario
                                  when 'C' then n.sig_grupocorreio when 'E' then n.sig_grupoexpressa end)
$$;

-- Puts a tariff (kind, group, model) into the note, as the service or the weight limit names it.
create function dbo.recalculo_nd_atribui_tarifa(n dbo.nota_despacho, letra varchar, grupo varchar, modelo integer)
returns dbo.nota_despacho
language plpgsql immutable as $$
begin
  case letra
    when 'A' then n.sig_grupoaerea := grupo; n.mod_aerea := modelo;
    when 'R' then n.sig_gruporodoviario := grupo; n.mod_rodoviario := modelo;
    when 'C' then n.sig_grupocorreio := grupo; n.mod_correio := modelo;
    when 'E' then n.sig_grupoexpressa := grupo; n.mod_expressa := modelo;
    else return n;
  end case;
  n.tipo_tabela := letra;
  return n;
end;
$$;

-- The note's service applied to it with the tariff (`letra`, `grupo`, `modelo`) it prices on:
-- the places and airports the service gives the two ends, the tariff, the airports' locations of
-- the service, the surcharge set and the charge switches of the service. Answers the note and,
-- in `base`, the pricing basis of the surcharge set ("P" product, "V" vehicle, "N" per NF, "I"
-- per kilometre, else by weight).
create function dbo.recalculo_nd_servico(n dbo.nota_despacho, s dbo.servico, letra varchar, grupo varchar,
                                         modelo integer, pagador varchar, fob_dirigido boolean,
                                         out nota dbo.nota_despacho, out base varchar)
language plpgsql stable as $$
declare
  coleta record;
  entrega record;
  lugares record;
  origem boolean := n.num_grupo_origem is not null and n.num_nd_origem is not null;
  via varchar(3);
  conjunto record;
  item record;
begin
  select * into coleta from dbo.recalculo_nd_cidade(n.local_coleta_cod_cidade, n.rem_cidade, n.rem_estado);
  select * into entrega from dbo.recalculo_nd_cidade(n.local_entrega_cod_cidade, n.dest_cidade, n.dest_estado);
  select * into lugares
    from dbo.stored_define_servico_cidade_siglaaerea(
           s.id_servico, pagador, coleta.descricao, coleta.sig_estado, entrega.descricao, entrega.sig_estado,
           n.rem_siglaaerea, n.rem_localizacao, n.dest_siglaaerea, n.dest_localizacao, n.redespacho_calc,
           n.kmrodado_valor, n.status_carga, case when origem then n.num_grupo_origem end,
           case when origem then n.num_nd_origem end);
  n.rem_siglaaerea := lugares.rem_siglaaerea;
  n.rem_localizacao := lugares.rem_localizacao;
  n.dest_siglaaerea := lugares.dest_siglaaerea;
  n.dest_localizacao := lugares.dest_localizacao;
  n.redespacho_calc := lugares.redespacho_calc;
  n.kmrodado_valor := lugares.kmrodado_valor;
  -- A redispatch with kilometres is not charged twice.
  if n.redespacho_calc = 'S' and coalesce(n.kmrodado_valor, 0) > 0 then
    n.redespacho_calc := 'N';
    n.redespacho_valor := 0;
  end if;

  -- The tariffs of the other kinds go: the note prices on the service's alone.
  n.sig_grupoaerea := null; n.mod_aerea := null; n.sig_gruporodoviario := null; n.mod_rodoviario := null;
  n.sig_grupocorreio := null; n.mod_correio := null; n.sig_grupoexpressa := null; n.mod_expressa := null;
  n := dbo.recalculo_nd_atribui_tarifa(n, letra, grupo, modelo);

  select coalesce(nullif(btrim(a.via), ''), '000') into via
    from dbo.awb a where a.awb = n.ext_cod_awb and a.sig_transportadora = n.ext_sigtransportadora_awb;
  select * into conjunto
    from dbo.stored_pesquisa_tarifa_generalidade(
           pagador, letra, grupo, modelo,
           coalesce(n.local_coleta_cod_cidade, dbo.getcidade(coleta.descricao, coleta.sig_estado)),
           coalesce(n.local_entrega_cod_cidade, dbo.getcidade(entrega.descricao, entrega.sig_estado)),
           coalesce(via, '000'), null, null, s.id_servico, null, fob_dirigido,
           case when origem then n.num_grupo_origem end, case when origem then n.num_nd_origem end, n.status_carga);
  if conjunto.ret_sig_generalidade is null or conjunto.ret_mod_generalidade is null then
    n.sig_grupogeneralidade := null;
    n.mod_generalidade := null;
  else
    n.sig_grupogeneralidade := conjunto.ret_sig_generalidade;
    n.mod_generalidade := conjunto.ret_mod_generalidade;
  end if;
  base := conjunto.tipo_tarifa_generalidade;
  -- The set's validity on the emission date: a set without air tickets drops the note's ticket; an
  -- express note not pre-issued is charged emergency when the set prices it.
  select i.passagem_aerea, i.emergencia, i.emergencia_fer into item
    from dbo.generalidadeitem i
   where i.sig_grupocliente = n.sig_grupogeneralidade and i.seq_generalidade = n.mod_generalidade
     and i.vigencia <= n.data_emissao
   order by i.vigencia desc limit 1;
  if not found or not coalesce(item.passagem_aerea, false) then
    n.ext_cod_pass := null;
  end if;
  if found and n.tipo_tabela = 'E' and coalesce(n.preemissao, '') <> 'S'
     and (coalesce(item.emergencia, 0) <> 0 or coalesce(item.emergencia_fer, 0) <> 0) then
    n.emergencia_calc := 'S';
  end if;

  n.despacho_calc := 'S';
  if n.tarifa_calc = 'S' then
    n.emergencia_calc := case
      when coalesce(s.tx_emergencia, false) then 'S'
      when n.tipo_tabela = 'E' then 'S'
      when coalesce(s.tx_emergencia_somente_interior, false)
        then case when n.rem_localizacao = 'I' or n.dest_localizacao = 'I' then 'S' else 'N' end
      else 'N' end;
    n.entrega_calc := case when coalesce(s.tx_entrega, false) then 'S' else 'N' end;
    n.embalagem_calc := case when coalesce(s.tx_embalagem, false) then 'S' else 'N' end;
    if coalesce(s.tx_outros, false) then
      n.outros_calc := 'S';
    end if;
  end if;
  n.preemissao := case when coalesce(n.ext_cod_awb, '') = '' and coalesce(s.recalc_nd_confrete, false)
                       then 'S' else 'N' end;
  if not coalesce(s.exige_qt_pecas, false) then
    n.quant_pecas := 0;
  end if;
  if not coalesce(s.desativa_tx_emergencia, false) and coalesce(n.emergencia_calc, '') <> 'S'
     and n.cod_coleta is not null and n.cod_grupoempresa_coleta is not null
     and exists (select 1 from dbo.coleta c where c.cod_grupoempresa = n.cod_grupoempresa_coleta
                   and c.numero_coleta = n.cod_coleta and c.emergencia = 'S') then
    n.emergencia_calc := 'S';
  end if;
  nota := n;
end;
$$;

-- The cubage step over the stored note and its cubage rows (the rows are written): each row's
-- cubed weight and counted weight, the note's real, cubed and taxed weights and its volumes.
create function dbo.recalculo_nd_cubagem(n dbo.nota_despacho, pagador varchar, exige_fator boolean,
                                         vigencia timestamp)
returns dbo.nota_despacho
language plpgsql as $$
declare
  r record;
  linha dbo.nota_despacho_cubagem;
  caixa record;
  grupo varchar := dbo.recalculo_nd_grupo(n);
  modelo integer := dbo.recalculo_nd_modelo(n);
  comum boolean := coalesce(grupo, '') <> '' and modelo is not null;
  expressa boolean := n.tipo_tabela = 'E';
  arred_real boolean;
  arred_volume boolean;
  cub_expressa boolean;
  padrao integer;
  padrao_texto varchar(3);
  decimais integer;
  servico integer := n.ext_id_servico;
  fator numeric(19,4) := coalesce(n.vl_fatorcubagem, 0);
  real_total numeric(19,4) := 0;
  cubado_total numeric(19,4) := 0;
  volumes integer := 0;
  marca boolean := false;
  pr numeric(19,4);
  rl numeric(19,4);
  w numeric(19,4);
  cb numeric(19,4);
  produto numeric;
  f numeric(19,4);
begin
  if exige_fator and fator = 0 then
    raise exception 'Informe o fator de cubagem!';
  end if;
  select * into r
    from dbo.stored_consultas_cubagem_nd(pagador, n.tipo_tabela, grupo,
                                         coalesce(modelo, case when n.tipo_tabela = 'C' then 0 end), modelo,
                                         n.quant_tot_pesoreal, n.rem_siglaaerea, n.dest_siglaaerea, vigencia,
                                         n.dest_localizacao, servico, n.dest_estado);
  if comum then
    n.quant_tot_pesoreal := r.peso;
    arred_real := coalesce(r.arred, false);
  else
    arred_real := n.preemissao = 'S';
  end if;
  arred_volume := comum and coalesce(r.arredonda_volume, false);
  padrao_texto := case when n.tipo_tabela in ('A', 'R', 'C', 'E') and (coalesce(grupo, '') <> '' or modelo is not null)
                       then btrim(r.padrao_cubagem) end;
  padrao_texto := coalesce(nullif(padrao_texto, ''), '167');
  padrao := padrao_texto::integer;
  decimais := case when r.decimais = 3 then 3 else 2 end;
  cub_expressa := case when expressa then coalesce(r.cubagem_expressa, false) else true end;

  if not exists (select 1 from dbo.nota_despacho_cubagem c
                  where c.cod_grupoempresa = n.cod_grupoempresa and c.numero_nd = n.numero_nd) then
    real_total := coalesce(n.quant_tot_pesoreal, 0);
    cubado_total := coalesce(n.quant_tot_pesocubado, 0);
    volumes := coalesce(n.quant_tot_volume, 0);
    if arred_volume then
      cubado_total := dbo.recalculo_nd_meio_acima(cubado_total);
    end if;
    if arred_real and dbo.recalculo_nd_meio_acima(real_total) <> 0 then
      real_total := dbo.recalculo_nd_meio_acima(real_total);
    end if;
  end if;

  for linha in select * from dbo.nota_despacho_cubagem c
                where c.cod_grupoempresa = n.cod_grupoempresa and c.numero_nd = n.numero_nd
                order by c.sequencia_cubagem loop
    marca := false;
    linha.padrao_cubagem := padrao_texto;
    pr := coalesce(linha.peso_real, 0);
    rl := pr;
    if arred_real then
      rl := dbo.recalculo_nd_meio_acima(pr);
      if rl = 0 and pr > 0 then
        rl := pr;
      end if;
    end if;
    if coalesce(btrim(linha.sig_cubagem), '') <> '' then
      select x.comprim, x.altura, x.largura, x.peso_aereo, x.peso_rodov into caixa
        from dbo.codcubagem x
       where x.sig_grupocliente = upper(coalesce(grupo, '')) and x.sigla = upper(btrim(linha.sig_cubagem));
      if found then
        linha.comprimento := caixa.comprim;
        linha.altura := caixa.altura;
        linha.largura := caixa.largura;
        if n.tipo_tabela = 'R' then
          linha.padrao_cubagem := '300';
          linha.tot_peso_cubado := caixa.peso_rodov;
        elsif n.tipo_tabela in ('A', 'C', 'E') then
          linha.padrao_cubagem := '167';
          linha.tot_peso_cubado := caixa.peso_aereo;
        end if;
      end if;
      cb := coalesce(linha.qtde_volume, 0) * coalesce(linha.tot_peso_cubado, 0);
    else
      if coalesce(linha.comprimento, 0) < 0 or coalesce(linha.altura, 0) < 0 or coalesce(linha.largura, 0) < 0
         or coalesce(linha.qtde_volume, 0) < 0 then
        raise exception 'As medidas e os volumes da cubagem devem ser positivos e dentro do limite de cálculo. Por favor verifique a cubagem!';
      end if;
      produto := coalesce(linha.comprimento, 0)::numeric * coalesce(linha.altura, 0) * coalesce(linha.largura, 0)
                 * coalesce(linha.qtde_volume, 0);
      produto := case when expressa and not cub_expressa then produto / 6000 else produto * padrao / 1000000 end;
      if produto >= 922337203685477.5807 then
        raise exception 'As medidas e os volumes da cubagem devem ser positivos e dentro do limite de cálculo. Por favor verifique a cubagem!';
      end if;
      w := dbo.recalculo_nd_par(produto, 4);
      cb := w;
      if expressa or arred_volume then
        f := case when servico is not null then dbo.recalculo_nd_cubado_servico(servico, w, r.fracao_kg) else w end;
        if f <> w then
          cb := f;
          marca := true;
        elsif arred_volume then
          cb := dbo.recalculo_nd_meio_acima(w);
        end if;
        if not expressa and cb = 0 then
          cb := dbo.recalculo_nd_par(w, 0);
        end if;
      elsif servico is not null then
        cb := dbo.recalculo_nd_cubado_servico(servico, w, r.fracao_kg);
        marca := true;
      end if;
      linha.tot_peso_cubado := cb;
    end if;
    if rl >= cb then
      linha.total_qtde_cub := rl;
    else
      if not (expressa and not arred_volume) and not marca then
        cb := case when dbo.recalculo_nd_meio_acima(cb) = 0 then dbo.recalculo_nd_par(cb, 0)
                   else dbo.recalculo_nd_meio_acima(cb) end;
      end if;
      linha.total_qtde_cub := cb;
    end if;
    update dbo.nota_despacho_cubagem c
       set padrao_cubagem = linha.padrao_cubagem, comprimento = linha.comprimento, altura = linha.altura,
           largura = linha.largura, tot_peso_cubado = linha.tot_peso_cubado, total_qtde_cub = linha.total_qtde_cub
     where c.cod_grupoempresa = linha.cod_grupoempresa and c.numero_nd = linha.numero_nd
       and c.sequencia_cubagem = linha.sequencia_cubagem;
    real_total := real_total + rl;
    cubado_total := cubado_total + cb;
    volumes := volumes + coalesce(linha.qtde_volume, 0);
    if arred_volume then
      -- Whole kilograms half up; a total that rounds to 0 keeps two decimals.
      if arred_real then
        real_total := case when dbo.recalculo_nd_meio_acima(real_total) <> 0 then dbo.recalculo_nd_meio_acima(real_total)
                           when dbo.recalculo_nd_par(real_total, 2) > 0 then dbo.recalculo_nd_par(real_total, 2)
                           else real_total end;
      end if;
      if not marca then
        cubado_total := case when dbo.recalculo_nd_meio_acima(cubado_total) <> 0 then dbo.recalculo_nd_meio_acima(cubado_total)
                             when dbo.recalculo_nd_par(cubado_total, 2) > 0 then dbo.recalculo_nd_par(cubado_total, 2)
                             else cubado_total end;
      end if;
    end if;
  end loop;

  if not marca and servico is not null then
    cubado_total := dbo.recalculo_nd_cubado_servico(servico, cubado_total, r.fracao_kg);
    real_total := dbo.recalculo_nd_fracao_servico(real_total, r.fracao_kg);
  end if;
  if real_total = 0 then
    real_total := 1;
  end if;
  n.quant_tot_pesoreal := round(real_total, decimais);
  if cubado_total > 0 then
    n.quant_tot_pesocubado := round(cubado_total, decimais);
  end if;
  n.quant_tot_volume := volumes;

  if exige_fator or fator > 0 then
    f := round(dbo.recalculo_nd_par(padrao * fator, 4), decimais);
    if arred_volume then
      f := dbo.recalculo_nd_meio_acima(f);
    end if;
    if servico is not null then
      f := dbo.recalculo_nd_cubado_servico(servico, f, r.fracao_kg);
    end if;
    n.quant_tot_pesocubado := f;
  end if;

  n.quant_tot_pesotaxado :=
    case when (modelo is not null and coalesce(r.peso_real_uf, false))
              or coalesce(n.quant_tot_pesocubado, 0) < coalesce(n.quant_tot_pesoreal, 0)
         then coalesce(n.quant_tot_pesoreal, 0) else coalesce(n.quant_tot_pesocubado, 0) end;
  return n;
end;
$$;

-- The taxed weight fixed by the note's documents: the first source (EDI, NF-e, classification)
-- whose switch is on decides.
create function dbo.recalculo_nd_pesos_documentos(n dbo.nota_despacho)
returns dbo.nota_despacho
language plpgsql stable as $$
declare
  i record;
begin
  select * into i from dbo.stored_consiste_info(n.cod_grupoempresa, n.numero_nd);
  if not found then
    return n;
  end if;
  if coalesce(i.tp_aplicar_kg_edi, false) then
    if i.vl_kg_real_edi is not null then
      n.quant_tot_pesotaxado := greatest(i.vl_kg_real_edi, coalesce(i.vl_kg_cubado_edi, 0));
    end if;
  elsif coalesce(i.tp_aplicar_kg_nfe, false) then
    if i.vl_kg_real_nfe is not null then
      n.quant_tot_pesotaxado := greatest(i.vl_kg_real_nfe, coalesce(i.vl_kg_cubado_nfe, 0));
    end if;
  elsif coalesce(i.tp_aplicar_kg_class, false) and i.vl_fator_cub_class is not null then
    n.vl_fatorcubagem := i.vl_fator_cub_class;
    n.quant_tot_pesotaxado := greatest(coalesce(i.vl_kg_real_class, 0), coalesce(i.vl_kg_cubado_class, 0));
    if coalesce(n.quant_tot_pesoreal, 0) = 0 then
      n.quant_tot_pesoreal := coalesce(i.vl_kg_real_class, 0);
    end if;
    if coalesce(n.quant_tot_pesocubado, 0) = 0 then
      n.quant_tot_pesocubado := coalesce(i.vl_kg_cubado_class, 0);
    end if;
  end if;
  return n;
end;
$$;

-- The totals step: refuses a negative component, then dbo.stored_calcula_total_nd over the
-- note's components with the discount carried from the tariff step (`desconto_total`, given
-- back as applied).
create function dbo.recalculo_nd_total(n dbo.nota_despacho, inout desconto_total numeric, out nota dbo.nota_despacho)
language plpgsql stable as $$
declare
  t record;
  nomes text[] := array['TARIFA', 'ADVALOREM', 'COLETA', 'DESPACHO', 'ENTREGA', 'HOTSITUATION', 'REDESPACHO',
                        'SUFRAMA', 'OUTROS', 'EMERGENCIA'];
  valores numeric[] := array[n.tarifa_valor, n.advalorem_valor, n.coleta_valor, n.despacho_valor, n.entrega_valor,
                             n.hotsituation_valor, n.redespacho_valor, n.suframa_valor, n.outros_valor,
                             n.emergencia_valor];
begin
  for i in 1 .. array_length(nomes, 1) loop
    if coalesce(valores[i], 0) < 0 then
      raise exception 'O valor de % não pode ser negativo. Por favor verifique os valores da ND!', nomes[i];
    end if;
  end loop;
  select * into t from dbo.stored_calcula_total_nd(
    acrescimo_valor => n.acrescimo_valor, tarifa_valor => n.tarifa_valor, advalorem_valor => n.advalorem_valor,
    coleta_valor => n.coleta_valor, despacho_valor => n.despacho_valor, entrega_valor => n.entrega_valor,
    hotsituation_valor => n.hotsituation_valor, redespacho_valor => n.redespacho_valor,
    suframa_valor => n.suframa_valor, outros_valor => n.outros_valor, emergencia_valor => n.emergencia_valor,
    desconto_calc => n.desconto_calc, desconto_valor => n.desconto_valor, embalagem_valor => n.embalagem_valor,
    ext_cod_ctrc => n.ext_cod_ctrc, ext_cod_house => n.ext_cod_house, ext_aliq_icms => n.ext_aliq_icms,
    ext_valor_iss => n.ext_valor_iss, ext_valor_icms => n.ext_valor_icms,
    desconto_total => recalculo_nd_total.desconto_total);
  n.desconto_valor := t.desconto_valor;
  n.valor_tot_frete_nd := t.valor_tot_frete_nd;
  n.ext_base_calculo := t.ext_base_calculo;
  n.ext_valor_icms := t.ext_valor_icms;
  n.ext_valor_iss := t.ext_valor_iss;
  n.acrescimo_valor := t.acrescimo_valor;
  n.tarifa_valor := t.tarifa_valor;
  n.advalorem_valor := t.advalorem_valor;
  n.coleta_valor := t.coleta_valor;
  n.despacho_valor := t.despacho_valor;
  n.entrega_valor := t.entrega_valor;
  n.hotsituation_valor := t.hotsituation_valor;
  n.redespacho_valor := t.redespacho_valor;
  n.suframa_valor := t.suframa_valor;
  n.outros_valor := t.outros_valor;
  n.emergencia_valor := t.emergencia_valor;
  n.desconto_calc := t.desconto_calc;
  n.embalagem_valor := t.embalagem_valor;
  n.declaracao := t.declaracao;
  desconto_total := coalesce(t.desconto_total, 0);
  nota := n;
end;
$$;

-- One pass of the tariff step (dbo.stored_calcula_tarifa) over the note. The increase and the
-- other-services value are added to what the surcharges left in ACRESCIMO_VALOR and OUTROS_VALOR:
-- `parcela_acrescimo` and `parcela_outros` hold the share the previous pass added (null: none),
-- which a further pass replaces. `desconto_total` takes the discount the totals step applies.
create function dbo.recalculo_nd_tarifa(n dbo.nota_despacho, base varchar, fob_dirigido boolean, veiculos jsonb,
                                        qt_nfs integer, vigencia timestamp, total_parcial numeric,
                                        desconto_generalidade numeric, inout parcela_acrescimo numeric,
                                        inout parcela_outros numeric, inout desconto_total numeric,
                                        out nota dbo.nota_despacho)
language plpgsql stable as $$
declare
  t record;
  calcula boolean := n.tarifa_calc = 'S';
  peso_taxado numeric;
  peso_faixa numeric;
  outros numeric := 0;
  utilizada varchar;
begin
  if coalesce(n.preemissao, '') <> 'S' and dbo.recalculo_nd_modelo(n) is null then
    raise exception 'Informe o Modelo da Tarifa!';
  end if;
  if n.tipo_tabela = 'C' and exists (
       select 1 from tarifario.tarcorreiovigencia v
        where v.sig_grupocliente = upper(n.sig_grupocorreio) and v.seq_modelo = coalesce(n.mod_correio, 0)
          and v.sig_origem = upper(n.rem_siglaaerea) and v.sig_destino = upper(n.dest_siglaaerea)
          and v.localizacao = upper(coalesce(nullif(btrim(n.dest_localizacao), ''), 'C')) and v.calc_sedex
          and v.vigencia = dbo.getvigencia('C', n.sig_grupocorreio, coalesce(n.mod_correio, 0), n.rem_siglaaerea,
                                           n.dest_siglaaerea, recalculo_nd_tarifa.vigencia::date,
                                           n.dest_localizacao)) then
    raise exception 'Trecho cotado pelos Correios: calcule a ND na tela. ND: % %', n.cod_grupoempresa, n.numero_nd;
  end if;
  case base
    when 'N' then peso_taxado := qt_nfs; peso_faixa := qt_nfs;
    when 'I' then peso_taxado := n.kmrodado_valor; peso_faixa := n.kmrodado_valor;
    else peso_taxado := n.quant_tot_pesotaxado; peso_faixa := n.quant_tot_pesofaixa;
  end case;
  select * into t from dbo.stored_calcula_tarifa(
    tipo => n.tipo_tabela, sig_grupocliente => dbo.recalculo_nd_grupo(n), seq_modelo => dbo.recalculo_nd_modelo(n),
    sig_origem => n.rem_siglaaerea, sig_destino => n.dest_siglaaerea, vigencia => vigencia,
    dest_localizacao => case when n.tipo_tabela = 'C' then n.dest_localizacao end,
    rem_localizacao => n.rem_localizacao, peso_taxado => peso_taxado, peso_faixa => peso_faixa,
    tarifa_calc => n.tarifa_calc, advalorem => n.advalorem_valor,
    fob_dirigido => case when fob_dirigido then 'S' else 'N' end,
    cgc_pagador => case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf
                                  when 'F' then case when fob_dirigido then n.rem_cod_cnpj_cpf else n.dest_cod_cnpj_cpf end
                                  else n.ter_cod_cnpj_cpf end,
    id_servico => case when calcula then n.ext_id_servico else -1 end,
    cod_grupoempresa_coleta => n.cod_grupoempresa_coleta, numero_coleta => n.cod_coleta,
    cod_grupoempresa => n.cod_grupoempresa, numero_nd => n.numero_nd, sig_generalidade => n.sig_grupogeneralidade,
    mod_generalidade => n.mod_generalidade, id_passagem => n.ext_cod_pass,
    id_conteudo => case when coalesce(btrim(n.conteudo), '') <> '' then
                     coalesce((select c.id_conteudo from dbo.conteudo c
                                where upper(c.ds_conteudo) = upper(rtrim(n.conteudo)) limit 1), 0) end,
    status_carga => n.status_carga, num_grupo_origem => n.num_grupo_origem, num_nd_origem => n.num_nd_origem,
    quant_pecas => n.quant_pecas, total_frete_parcial => total_parcial,
    vl_desconto_generalidade => desconto_generalidade, peso_real => n.quant_tot_pesoreal, veiculos => veiculos);

  if coalesce(t.exige_nf, false) and qt_nfs = 0 then
    raise exception 'Informe o Número da Nota Fiscal!';
  end if;
  n.acrescimo_valor := coalesce(n.acrescimo_valor, 0) - coalesce(parcela_acrescimo, 0) + coalesce(t.acrescimo_valor, 0);
  parcela_acrescimo := coalesce(t.acrescimo_valor, 0);
  if coalesce(base, '') not in ('P', 'V') and calcula then
    n.tarifa_valor := t.total_tarifa;
  end if;
  if coalesce(base, '') not in ('N', 'I') then
    n.quant_tot_pesotaxado := t.peso_taxado;
  end if;
  n.calc_txminima := t.retorna_calctxminima;
  n.declaracao := t.retorna_logcalculo;
  if n.desconto_calc = 'S' and t.desconto is not null then
    n.desconto_valor := t.desconto;
  end if;
  if n.outros_calc = 'S' and t.outros is not null then
    outros := t.outros;
  end if;
  n.outros_valor := coalesce(n.outros_valor, 0) - coalesce(parcela_outros, 0) + outros;
  parcela_outros := outros;
  if t.desc_total is not null then
    desconto_total := t.desc_total;
  end if;
  if n.tipo_tabela = 'C' and coalesce(t.advalorem_correio, 0) > 0 and n.advalorem_calc = 'S' then
    n.advalorem_valor := dbo.recalculo_nd_par(dbo.recalculo_nd_par(coalesce(n.valor_tot_nota_fiscal, 0)
                                                                   * t.advalorem_correio, 4) / 100, 4);
  end if;
  if coalesce(t.quant_pecas, 0) > 0 then
    n.quant_pecas := t.quant_pecas;
  end if;
  if coalesce(n.preemissao, '') <> 'S' then
    utilizada := btrim(coalesce(t.tarifa_utilizada, ''));
    if calcula and utilizada = '' then
      raise exception 'Trecho não localizado na Tarifa! ND: % %', n.cod_grupoempresa, n.numero_nd;
    end if;
    if left(utilizada, 1) = 'N' and n.tipo_tabela in ('A', 'R', 'C', 'E') then
      n := dbo.recalculo_nd_atribui_tarifa(n, n.tipo_tabela, substr(utilizada, 2, 3), dbo.recalculo_nd_modelo(n));
    end if;
  end if;
  nota := n;
end;
$$;

-- The surcharges step: dbo.stored_calcula_generalidade over the note, its answers written into
-- the charge components as the program writes them. A share of the tariff runs a tariff pass
-- first (its shares are carried in the two parcels, as by dbo.recalculo_nd_tarifa).
create function dbo.recalculo_nd_generalidade(n dbo.nota_despacho, base varchar, fob_dirigido boolean,
                                              pagador varchar, veiculos jsonb, qt_nfs integer,
                                              vigencia timestamp, desc_advalorem numeric,
                                              inout parcela_acrescimo numeric, inout parcela_outros numeric,
                                              inout desconto_total numeric, out nota dbo.nota_despacho)
language plpgsql stable as $$
declare
  g record;
  entrega record;
  km integer;
  outros numeric;
  modelo integer := dbo.recalculo_nd_modelo(n);
  passo record;
begin
  -- The kilometres of a tariff charged by kilometre.
  if modelo is not null and dbo.tarifaaplicakmrodado(n.tipo_tabela, dbo.recalculo_nd_grupo(n), modelo) then
    select * into entrega from dbo.recalculo_nd_cidade(n.local_entrega_cod_cidade, n.dest_cidade, n.dest_estado);
    km := dbo.getkm(dbo.getcidadesiglaaerea(n.dest_siglaaerea), dbo.getcidade(entrega.descricao, entrega.sig_estado),
                    pagador);
    if coalesce(km, 0) <> 0 then
      n.kmrodado_valor := km;
    end if;
  end if;

  select * into g from dbo.stored_calcula_generalidade(
    sig_grupocliente => n.sig_grupogeneralidade, seq_generalidade => n.mod_generalidade, vigencia => vigencia,
    sig_origem => n.rem_siglaaerea, sig_destino => n.dest_siglaaerea,
    advalorem_calc => n.advalorem_calc, desc_advalorem => desc_advalorem,
    coleta_calc => n.coleta_calc, entrega_calc => n.entrega_calc, despacho_calc => n.despacho_calc,
    emergencia_calc => n.emergencia_calc,
    redespacho_calc => case when base = 'P' then 'S' else n.redespacho_calc end,
    hotsituation_calc => n.hotsituation_calc, suframa_calc => n.suframa_calc, outros_calc => n.outros_calc,
    desconto_calc => n.desconto_calc,
    peso_taxado => case when base = 'P' then
                     case when coalesce(n.kmrodado_valor, 0) >= 1 then n.kmrodado_valor else n.quant_pecas end
                   else n.quant_tot_pesotaxado end,
    valor_notafiscal => n.valor_tot_nota_fiscal, km_rodado => n.kmrodado_valor,
    id_cliente_classificacao_cnpj => dbo.getclassclientecnpj(n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, pagador),
    id_servico => n.ext_id_servico, awb => n.ext_cod_awb, sig_transportadora => n.ext_sigtransportadora_awb,
    cod_coleta => n.cod_coleta, cod_grupoempresa_coleta => n.cod_grupoempresa_coleta, cnpj_pagador => pagador,
    loc_origem => n.rem_localizacao, loc_destino => n.dest_localizacao, quant_pecas => n.quant_pecas,
    cod_cid_origem => coalesce(n.local_coleta_cod_cidade,
                               (select c.codigo from dbo.cidade c where c.descricao = n.rem_cidade
                                  and c.sig_estado = n.rem_estado order by c.codigo limit 1)),
    cod_cid_destino => coalesce(n.local_entrega_cod_cidade,
                                (select c.codigo from dbo.cidade c where c.descricao = n.dest_cidade
                                   and c.sig_estado = n.dest_estado order by c.codigo limit 1)),
    cif_fob => n.cif_fob, status_carga => n.status_carga, num_grupo_origem => n.num_grupo_origem,
    num_nd_origem => n.num_nd_origem, tp_dificuldade_entrega => n.tp_dificuldade_entrega,
    dest_cod_cnpj_cpf => n.dest_cod_cnpj_cpf, qt_nfs => qt_nfs, cod_grupoempresa => n.cod_grupoempresa,
    numero_nd => n.numero_nd, veiculos => veiculos,
    -- The workstation setting of the group whose pick-ups are unproductive is not known here:
    -- its default, group 100.
    coleta_improdutiva => n.cod_grupoempresa = 100);

  if coalesce(g.t_hotsituation, 0) > 0 then n.hotsituation_calc := 'S'; end if;
  if coalesce(g.t_emergencia, 0) > 0 then n.emergencia_calc := 'S'; end if;
  if n.advalorem_calc = 'S' then n.advalorem_valor := coalesce(g.t_advalorem, 0); end if;
  if n.coleta_calc = 'S' then n.coleta_valor := coalesce(g.t_coleta, 0); end if;
  if n.entrega_calc = 'S' then n.entrega_valor := coalesce(g.t_entrega, 0); end if;
  n.outros_calc := g.outros_calc;
  n.kmrodado_valor := g.km_rodado;
  n.acrescimo_valor := coalesce(g.acrescimo_valor, 0);
  parcela_acrescimo := null;
  if base = 'P' then
    if n.tarifa_calc = 'S' then n.tarifa_valor := coalesce(g.t_redesp, 0); end if;
  elsif base = 'V' then
    if n.tarifa_calc = 'S' then n.tarifa_valor := coalesce(g.tx_veiculoclassificacao, 0); end if;
  elsif coalesce(g.t_redesp, 0) > 0 then
    n.redespacho_valor := g.t_redesp;
  end if;
  if n.despacho_calc = 'S' then n.despacho_valor := coalesce(g.t_despacho, 0); end if;
  if n.hotsituation_calc = 'S' then n.hotsituation_valor := coalesce(g.t_hotsituation, 0); end if;
  if coalesce(g.t_suframa, 0) > 0 then
    n.suframa_calc := 'S';
    n.suframa_valor := g.t_suframa;
  end if;
  if n.emergencia_calc = 'S' then n.emergencia_valor := coalesce(g.t_emergencia, 0); end if;
  if n.outros_calc = 'S' then
    outros := coalesce(g.t_outros, 0);
    if coalesce(g.t_valor_outros_tarifa, 0) <> 0 then
      select * into passo
        from dbo.recalculo_nd_tarifa(n, base, fob_dirigido, veiculos, qt_nfs, vigencia, 0, 0, parcela_acrescimo,
                                     parcela_outros, desconto_total) x;
      n := passo.nota;
      parcela_acrescimo := passo.parcela_acrescimo;
      parcela_outros := passo.parcela_outros;
      desconto_total := passo.desconto_total;
      outros := outros + dbo.recalculo_nd_par(
                           dbo.recalculo_nd_par(g.t_valor_outros_tarifa * coalesce(n.tarifa_valor, 0), 4), 2);
    end if;
    n.outros_valor := outros;
    parcela_outros := null;
  end if;
  if n.desconto_calc = 'S' then n.desconto_valor := coalesce(g.t_desconto, 0); end if;
  if n.embalagem_calc = 'S' then n.embalagem_valor := coalesce(g.t_embalagem, 0); end if;
  n.ext_valor_iss := coalesce(g.t_vl_iss, 0);
  n.ext_valor_icms := coalesce(g.t_vl_icms, 0);
  nota := n;
end;
$$;

-- The date the tariffs and surcharges are read on: the emission date, or the validity the
-- session asks for (the session table `aplicarvigencia`: `vigencia` as dd/mm/yyyy or
-- yyyy-mm-dd, for client group `sig_grupocliente`, or for every group when that is null).
create function dbo.recalculo_nd_vigencia(grupo varchar, emissao timestamp)
returns timestamp
language plpgsql stable as $$
declare
  pedida record;
begin
  if to_regclass('pg_temp.aplicarvigencia') is null then
    return emissao;
  end if;
  select a.vigencia, a.sig_grupocliente into pedida from pg_temp.aplicarvigencia a limit 1;
  if pedida.vigencia is null or btrim(pedida.vigencia) = ''
     or (pedida.sig_grupocliente is not null and btrim(pedida.sig_grupocliente) <> ''
         and upper(btrim(pedida.sig_grupocliente)) <> upper(coalesce(grupo, ''))) then
    return emissao;
  end if;
  if btrim(pedida.vigencia) ~ '^\d{1,2}/\d{1,2}/\d{4}$' then
    return to_date(btrim(pedida.vigencia), 'DD/MM/YYYY')::timestamp;
  end if;
  return btrim(pedida.vigencia)::date::timestamp;
exception when invalid_datetime_format or datetime_field_overflow then
  raise exception 'Vigência a aplicar inválida: "%".', pedida.vigencia;
end;
$$;

-- Prices one stored dispatch note again on the server, as Calcular on the note opened for a
-- change and then saved would: the same steps, in the same order, with the same pricing
-- functions, over the stored note, its NF rows, cubage rows and vehicle classes.
--   1. The note's service applied (places, tariff, locations, surcharge set and its ticket and
--      express emergency rules, charge switches, pre-issue), as the run does with the note's
--      chosen service, or with the service the freight agreement of the note's waybill puts in
--      its place (a cycle of agreements is refused).
--   2. NF totals (a repeated NF number is refused), cubage and weights (the cubage rows are
--      written), the weights fixed by the documents; a note without taxed weight is refused.
--   3. The models' checks, the tariff limit (a weight above a limit prices on the limit's tariff
--      at once, as the run does when calculated again), the ad-valorem discount, the surcharges
--      with the vehicle classes, then the tariff and the totals in two passes.
--   4. A pre-issued note's total is 0; ISS (the note is a saved note being changed, so ISS is
--      due within one city unless the note came from an accepted quotation), then ICMS for a
--      CTRC (other notes without a house lose their ICMS fields); the note on kilometres and
--      airline in OUTROS.
-- Where the program asks the clerk mid-run, the server answers as follows: the service is the
-- note's own (no service dialog; a note without a service is left as it is); "Redespacho via
-- SEDEX ?" is not asked (the observation stays as stored); the weight-limit notice is not shown;
-- a route the postal service quotes cannot be priced here and is refused; the workstation's
-- unproductive pick-up group is its default, 100. A cancelled or unknown note is left alone.
-- Refusals are raised with the run's own message and nothing is written.
-- Session tables: `aplicarvigencia` (see dbo.recalculo_nd_vigencia) changes the pricing date;
-- `recalculoemlote` marks a batch and prices alike.
create function dbo.stored_servico_calcula_nd_ext(grupo integer, nd integer)
returns void
language plpgsql as $$
declare
  n dbo.nota_despacho;
  s dbo.servico;
  acordo dbo.servico;
  aplicados integer[];
  fob boolean := false;
  pagador varchar(14);
  exige_fator boolean;
  base varchar;
  veiculos jsonb;
  qt_nfs integer;
  repetida varchar;
  vigencia timestamp;
  letra varchar;
  limite record;
  trocas integer := 0;
  desc_advalorem numeric;
  desconto_generalidade numeric;
  parcela_acrescimo numeric;
  parcela_outros numeric;
  desconto_total numeric := 0;
  iss record;
  entrega record;
  icms record;
  passo record;
begin
  select * into n from dbo.nota_despacho x
   where x.cod_grupoempresa = stored_servico_calcula_nd_ext.grupo and x.numero_nd = stored_servico_calcula_nd_ext.nd
   for update;
  if not found or n.ext_id_servico is null or n.ext_id_servico <= 0 or coalesce(n.status, '') = 'C' then
    return;
  end if;
  select * into s from dbo.servico x where x.id_servico = n.ext_id_servico;
  if not found then
    raise exception 'Serviço % não cadastrado.', n.ext_id_servico;
  end if;

  -- The payer, with the FOB-dirigido rule: a note the recipient or a third party pays is priced
  -- with the sender's tariff when the sender has it and the paying client accepts it.
  if n.cif_fob in ('F', 'T') and coalesce(btrim(n.rem_cod_cnpj_cpf), '') <> ''
     and (select f.retorna from dbo.stored_fk_cliente_tarifa_fob(btrim(n.rem_cod_cnpj_cpf)) f) = 'SIM' then
    select coalesce(c.aplicar_fob_dirigido, false) and coalesce(c.acordo_comercial, '') <> 'S' into fob
      from dbo.cliente c
     where c.codigo_cnpj_cpf = case n.cif_fob when 'F' then n.dest_cod_cnpj_cpf else n.ter_cod_cnpj_cpf end;
    fob := coalesce(fob, false);
  end if;
  pagador := btrim(case when fob then n.rem_cod_cnpj_cpf
                        else case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                                            when 'T' then n.ter_cod_cnpj_cpf end end);
  select coalesce(c.exige_fator_cubagem, false) into exige_fator from dbo.cliente c where c.codigo_cnpj_cpf = pagador;
  exige_fator := coalesce(exige_fator, false);

  -- The freight agreement of the note's waybill replaces a service that follows it, link after link.
  aplicados := array[s.id_servico];
  while coalesce(n.ext_cod_awb, '') <> '' and coalesce(s.recalc_nd_confrete, false) loop
    select x.* into acordo
      from dbo.awb a
      join dbo.transportadora t on t.sigla = a.sig_transportadora
      join dbo.servico x on x.id_servico = dbo.getservicoconfreteexcecao(
             dbo.getservicoconfrete(t.id_grupotransportadora, a.tipo_tarifa, 'C', a.emergencia = 'S', s.id_servico),
             n.rem_siglaaerea, n.dest_siglaaerea, a.via)
     where a.sig_transportadora = n.ext_sigtransportadora_awb and a.awb = n.ext_cod_awb;
    exit when not found or acordo.id_servico = s.id_servico;
    if acordo.id_servico = any(aplicados) then
      raise exception 'As regras de confrete dos serviços formam um ciclo (%). Por favor verifique o cadastro de Confrete x Serviço.',
        array_to_string(aplicados || acordo.id_servico, ' -> ');
    end if;
    aplicados := aplicados || acordo.id_servico;
    s := acordo;
    n.ext_id_servico := s.id_servico;
  end loop;

  letra := left(s.tp_tarifa, 1);
  select * into passo from dbo.recalculo_nd_servico(n, s, letra, s.sig_tarifa, coalesce(s.mod_tarifa, 0), pagador, fob) x;
  n := passo.nota;
  base := passo.base;

  -- NF totals.
  select count(*), sum(coalesce(f.valor_notafiscal, 0)) into qt_nfs, n.valor_tot_nota_fiscal
    from dbo.nota_despacho_notafiscal f where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd;
  if qt_nfs = 0 then
    select x.valor_tot_nota_fiscal into n.valor_tot_nota_fiscal from dbo.nota_despacho x
     where x.cod_grupoempresa = n.cod_grupoempresa and x.numero_nd = n.numero_nd;
  end if;
  n.qt_tot_nota_fiscal := qt_nfs;
  select f.numero_notafiscal into repetida
    from dbo.nota_despacho_notafiscal f
   where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd
     and exists (select 1 from dbo.nota_despacho_notafiscal o
                  where o.cod_grupoempresa = f.cod_grupoempresa and o.numero_nd = f.numero_nd
                    and o.sequencia_notafiscal < f.sequencia_notafiscal
                    and btrim(coalesce(o.numero_notafiscal, '')) = btrim(coalesce(f.numero_notafiscal, '')))
   order by f.sequencia_notafiscal limit 1;
  if found then
    raise exception 'NF % repetida! Favor Verifique.', repetida;
  end if;

  vigencia := dbo.recalculo_nd_vigencia(dbo.recalculo_nd_grupo(n), n.data_emissao);
  n := dbo.recalculo_nd_cubagem(n, pagador, exige_fator, vigencia);
  n := dbo.recalculo_nd_pesos_documentos(n);
  if coalesce(n.quant_tot_pesotaxado, 0) <= 0 then
    raise exception 'Informe o peso do(s) volume(s)!';
  end if;

  if n.preemissao = 'S' and dbo.recalculo_nd_modelo(n) is null then
    -- A pre-issued note without a model is not priced: only the airline note applies.
    if n.sig_grupoaerea = 'PCP' and n.mod_aerea in (3, 4) then
      n.outros := case n.mod_aerea when 3 then 'TAM' else 'VRG' end;
    end if;
  else
    if n.tarifa_calc = 'S' and n.tipo_tabela in ('A', 'R', 'C', 'E') and dbo.recalculo_nd_modelo(n) is null then
      raise exception 'Escolha um Modelo para a Tarifa Selecionada.';
    end if;
    if n.preemissao = 'N' and n.tipo_tabela <> 'C' and n.mod_generalidade is null then
      raise exception 'Escolha um Modelo para a Generalidade Selecionada.';
    end if;

    -- Tariff limits: the highest limit the taxed weight exceeds names the tariff used.
    loop
      select * into limite
        from dbo.tarifa_limite_nd(n.tipo_tabela, dbo.recalculo_nd_grupo(n), dbo.recalculo_nd_modelo(n),
                                  n.quant_tot_pesotaxado);
      exit when not found;
      trocas := trocas + 1;
      if trocas > 3 then
        raise exception 'A ND não pôde ser calculada: a tarifa mudou a cada uma das 3 tentativas. Verifique a tarifa do pagador e calcule novamente.';
      end if;
      select * into passo
        from dbo.recalculo_nd_servico(n, s, limite.tp_tarifa_aux, limite.sig_tarifa_aux, limite.mod_tarifa_aux,
                                      pagador, fob) x;
      n := passo.nota;
      base := passo.base;
    end loop;
    n.quant_tot_pesofaixa := n.quant_tot_pesotaxado;
    vigencia := dbo.recalculo_nd_vigencia(dbo.recalculo_nd_grupo(n), n.data_emissao);

    select d.desc_advalorem into desc_advalorem
      from dbo.stored_descontos_tarifario(n.tipo_tabela, dbo.recalculo_nd_grupo(n), dbo.recalculo_nd_modelo(n),
                                          n.rem_siglaaerea, n.dest_siglaaerea, vigencia) d;
    select jsonb_agg(jsonb_build_object('sig', v.sig_veiculo_classificacao, 'qtde', v.qtde, 'nr_viagem', v.nr_viagem))
      into veiculos
      from dbo.nota_despacho_veiculo_classificacao v
     where v.cod_grupoempresa = n.cod_grupoempresa and v.numero_nd = n.numero_nd;

    select * into passo
      from dbo.recalculo_nd_generalidade(n, base, fob, pagador, veiculos, qt_nfs, vigencia,
                                         coalesce(desc_advalorem, 0), parcela_acrescimo, parcela_outros,
                                         desconto_total) x;
    n := passo.nota;
    parcela_acrescimo := passo.parcela_acrescimo;
    parcela_outros := passo.parcela_outros;
    desconto_total := passo.desconto_total;
    desconto_generalidade := coalesce(n.desconto_valor, 0);

    -- Tariff and totals twice: the second pass takes its total discount on the first pass's freight.
    for passe in 1 .. 2 loop
      select * into passo
        from dbo.recalculo_nd_tarifa(n, base, fob, veiculos, qt_nfs, vigencia,
                                     case when passe = 1 then 0 else n.valor_tot_frete_nd end,
                                     case when passe = 1 then 0 else desconto_generalidade end,
                                     parcela_acrescimo, parcela_outros, desconto_total) x;
      n := passo.nota;
      parcela_acrescimo := passo.parcela_acrescimo;
      parcela_outros := passo.parcela_outros;
      desconto_total := passo.desconto_total;
      select * into passo from dbo.recalculo_nd_total(n, desconto_total) x;
      n := passo.nota;
      desconto_total := passo.desconto_total;
    end loop;

    if n.preemissao = 'S' then
      n.valor_tot_frete_nd := 0;
    end if;

    -- ISS, due within one city for a saved note being changed.
    select * into iss
      from dbo.stored_calcula_iss_nd(
             btrim(case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                                  when 'T' then n.ter_cod_cnpj_cpf end),
             n.local_coleta_cod_cidade, n.rem_cidade, n.rem_estado, n.local_entrega_cod_cidade, n.dest_cidade,
             n.dest_estado, n.status_carga, n.valor_tot_frete_nd, dbo.isndprecotada(n.cod_grupoempresa, n.numero_nd));
    if found and coalesce(iss.ret_aliquota_iss, 0) > 0 then
      n.ext_valor_iss := iss.ret_valor_iss;
      n.valor_tot_frete_nd := coalesce(n.valor_tot_frete_nd, 0) + coalesce(n.ext_valor_iss, 0);
    end if;

    -- ICMS, for a CTRC entered as ND.
    if coalesce(n.tipo_nd_ctrc, '') <> 'C' then
      if n.ext_cod_house is null then
        n.ext_cod_fiscal := null;
        n.ext_subst_tributaria := null;
        n.ext_decreto := null;
        n.ext_aliq_icms := null;
        n.ext_base_calculo := null;
      end if;
    else
      select * into entrega from dbo.recalculo_nd_cidade(n.local_entrega_cod_cidade, n.dest_cidade, n.dest_estado);
      select * into icms from dbo.stored_calcula_ctrc(n.cod_grupoempresa, n.rem_cidade, n.rem_estado,
                                                      entrega.descricao, entrega.sig_estado, n.rem_cod_cnpj_cpf,
                                                      n.valor_tot_frete_nd, n.cif_fob, n.ter_cod_cnpj_cpf,
                                                      coalesce(n.ext_valor_iss, 0), n.dest_insest);
      n.ext_cod_fiscal := icms.cod_cfo;
      n.ext_subst_tributaria := icms.subs_tributaria;
      n.ext_decreto := icms.decreto;
      n.ext_aliq_icms := icms.aliquota_icms;
      n.ext_base_calculo := icms.base_icms_nd;
      n.ext_valor_icms := icms.valor_icms;
      n.ext_valor_iss := icms.valor_iss;
    end if;

    if coalesce(n.kmrodado_valor, 0) <> 0 then
      n.outros := n.kmrodado_valor || 'pc/km';
    end if;
    if n.sig_grupoaerea = 'PCP' and n.mod_aerea in (3, 4) then
      n.outros := case n.mod_aerea when 3 then 'TAM' else 'VRG' end;
    end if;
  end if;

  update dbo.nota_despacho x
     set (ext_id_servico, rem_siglaaerea, rem_localizacao, dest_siglaaerea, dest_localizacao, redespacho_calc, kmrodado_valor,
          tipo_tabela, sig_grupoaerea, mod_aerea, sig_gruporodoviario, mod_rodoviario, sig_grupocorreio, mod_correio,
          sig_grupoexpressa, mod_expressa, sig_grupogeneralidade, mod_generalidade, preemissao,
          despacho_calc, emergencia_calc, entrega_calc, embalagem_calc, outros_calc, hotsituation_calc, suframa_calc,
          ext_cod_pass, valor_tot_nota_fiscal, qt_tot_nota_fiscal, quant_tot_volume, quant_tot_pesoreal, quant_tot_pesocubado,
          quant_tot_pesotaxado, quant_tot_pesofaixa, vl_fatorcubagem, quant_pecas, calc_txminima, declaracao,
          tarifa_valor, advalorem_valor, coleta_valor, despacho_valor, entrega_valor, emergencia_valor,
          redespacho_valor, hotsituation_valor, suframa_valor, outros_valor, desconto_calc, desconto_valor,
          embalagem_valor, acrescimo_valor, valor_tot_frete_nd, outros, ext_cod_fiscal, ext_subst_tributaria,
          ext_decreto, ext_aliq_icms, ext_base_calculo, ext_valor_icms, ext_valor_iss)
       = (n.ext_id_servico, n.rem_siglaaerea, n.rem_localizacao, n.dest_siglaaerea, n.dest_localizacao, n.redespacho_calc,
          n.kmrodado_valor, n.tipo_tabela, n.sig_grupoaerea, n.mod_aerea, n.sig_gruporodoviario, n.mod_rodoviario,
          n.sig_grupocorreio, n.mod_correio, n.sig_grupoexpressa, n.mod_expressa, n.sig_grupogeneralidade,
          n.mod_generalidade, n.preemissao, n.despacho_calc, n.emergencia_calc, n.entrega_calc, n.embalagem_calc,
          n.outros_calc, n.hotsituation_calc, n.suframa_calc, n.ext_cod_pass, n.valor_tot_nota_fiscal, n.qt_tot_nota_fiscal,
          n.quant_tot_volume, n.quant_tot_pesoreal, n.quant_tot_pesocubado, n.quant_tot_pesotaxado,
          n.quant_tot_pesofaixa, n.vl_fatorcubagem, n.quant_pecas, n.calc_txminima, n.declaracao, n.tarifa_valor,
          n.advalorem_valor, n.coleta_valor, n.despacho_valor, n.entrega_valor, n.emergencia_valor,
          n.redespacho_valor, n.hotsituation_valor, n.suframa_valor, n.outros_valor, n.desconto_calc,
          n.desconto_valor, n.embalagem_valor, n.acrescimo_valor, n.valor_tot_frete_nd, n.outros, n.ext_cod_fiscal,
          n.ext_subst_tributaria, n.ext_decreto, n.ext_aliq_icms, n.ext_base_calculo, n.ext_valor_icms,
          n.ext_valor_iss)
   where x.cod_grupoempresa = n.cod_grupoempresa and x.numero_nd = n.numero_nd;
end;
$$;
