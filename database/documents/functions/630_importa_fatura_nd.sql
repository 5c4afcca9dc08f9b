-- The freight sheet import of the dispatch-note batch screen: the session's staging table of
-- the sheet and the procedure that rewrites the NDs from it.

-- Creates (or empties) the session's staging table of a freight sheet: the 44 columns read from
-- the sheet, "Grupo" to "Modal", and five more the reading leaves empty. The import runs on a
-- connection of its own, so the table is that import's alone.
create function dbo.prepara_importacao_fatura_nd()
returns void
language plpgsql as $$
begin
  if to_regclass('pg_temp.auximpfatnd') is null then
    create temp table auximpfatnd (
      "Grupo" double precision, "ND" double precision, "Outros" varchar(255), "Cód.Serviço" double precision,
      "Modalidade" varchar(255), "Origem" varchar(255), "Destino" varchar(255), "Data" varchar(19),
      "Data Entrega" varchar(19), "Notas Fiscais" varchar(255), "Vol." double precision, "Peso" double precision,
      "TC" double precision, "TC Calc." varchar(1), "TE" double precision, "TE Calc." varchar(1),
      "TA" double precision, "TA Calc." varchar(1), "Via" varchar(3), "Tarifa" double precision,
      "Tarifa Calc." varchar(1), "Mercadoria" double precision, "Adval" double precision, "Adval Calc." varchar(1),
      "KMx2" double precision, "HCA" double precision, "HCA Calc." varchar(1), "Escolta" double precision,
      "Escolta Calc." varchar(1), "Gris" double precision, "Gris Calc." varchar(1), "Emerg." double precision,
      "Emerg. Calc." varchar(1), "Redesp." double precision, "Redesp. Calc." varchar(1),
      "Embalagem" double precision, "Embalagem Calc." varchar(1), "Suframa" double precision,
      "Desconto" double precision, "Desconto Calc." varchar(1), "Total Frete" double precision,
      "Fatura" varchar(11), "CNPJ do Pagador" varchar(14), "Modal" varchar(255), "Nr DTR" varchar(20),
      "UF Local Coleta" varchar(2), "Cidade Local Coleta" varchar(50), "UF Local Entrega" varchar(2),
      "Cidade Local Entrega" varchar(50));
  else
    truncate pg_temp.auximpfatnd;
  end if;
end;
$$;

-- Rewrites the NDs of the session's staged freight sheet (pg_temp.auximpfatnd) and answers one
-- summary row per ND (its key, what was done). Each ND is locked; a missing, cancelled,
-- invoiced or converted (CTR or CTA) ND is refused and left as it was. The others take the
-- sheet's charges and their "Calc." flags (the columns as the freight sheet maps them, see
-- dbo.planilha_frete_lote; an empty cell keeps what the ND has) and its service; the other
-- columns (places, dates, NFs, weights, the remark "Outros") are the sheet's information only;
-- an ND with a charge flagged "S" is priced again by dbo.stored_servico_calcula_nd_ext, any
-- other takes the sheet's total. Each change is logged with the session's reason
-- (dbo.registra_alteracao_nd).
-- The whole sheet is one call: an error leaves every ND as it was. Invoice 0 is the batch
-- screen's import (marked by the session table #importacaoFreteImpressaoNDLote), which only
-- changes charges; any other invoice takes the sheet's NDs (dbo.aplica_planilha_frete_fatura).
create function dbo.stored_importa_fatura_nd(cod_grupoempresa_fat integer, numero_fat integer)
returns table (nd varchar, resultado varchar)
language plpgsql volatile as $$
declare
  r record;
  n dbo.nota_despacho;
  g integer;
  x integer;
  recalcula boolean;
  depois numeric;
begin
  if coalesce(numero_fat, 0) <> 0 then
    return query select a.rotulo, a.mensagem from dbo.aplica_planilha_frete_fatura(cod_grupoempresa_fat, numero_fat) a;
    return;
  end if;
  if to_regclass('pg_temp.importacaofreteimpressaondlote') is null then
    raise exception 'A importação da planilha de fretes é feita pela tela de Impressão ND por Lote.';
  end if;
  for r in select * from pg_temp.auximpfatnd a order by a."Grupo", a."ND" loop
    g := r."Grupo"::integer;
    x := r."ND"::integer;
    nd := coalesce(g::text, '?') || ' - ' || coalesce(x::text, '?');
    select * into n from dbo.nota_despacho d where d.cod_grupoempresa = g and d.numero_nd = x for update;
    if not found then
      resultado := 'ND não encontrada.';
    elsif coalesce(n.status, '') = 'C' then
      resultado := 'ND cancelada: não foi alterada.';
    elsif n.ext_cod_fatura is not null then
      resultado := format('ND faturada na fatura %s: não foi alterada.', n.ext_cod_fatura);
    elsif n.ext_cod_ctrc is not null or n.ext_cod_house is not null then
      resultado := format('ND convertida em %s %s: não foi alterada.',
                          case when n.ext_cod_ctrc is not null then 'CTR' else 'CTA' end,
                          coalesce(n.ext_cod_ctrc::text, n.ext_cod_house));
    else
      recalcula := 'S' in (upper(r."TC Calc."), upper(r."TE Calc."), upper(r."TA Calc."), upper(r."Tarifa Calc."),
                           upper(r."Adval Calc."), upper(r."HCA Calc."), upper(r."Escolta Calc."),
                           upper(r."Emerg. Calc."), upper(r."Redesp. Calc."), upper(r."Embalagem Calc."),
                           upper(r."Desconto Calc."));
      update dbo.nota_despacho d set
        ext_id_servico = coalesce(r."Cód.Serviço"::integer, d.ext_id_servico),
        coleta_valor = coalesce(r."TC"::numeric, d.coleta_valor), coleta_calc = coalesce(upper(r."TC Calc."), d.coleta_calc),
        entrega_valor = coalesce(r."TE"::numeric, d.entrega_valor), entrega_calc = coalesce(upper(r."TE Calc."), d.entrega_calc),
        despacho_valor = coalesce(r."TA"::numeric, d.despacho_valor), despacho_calc = coalesce(upper(r."TA Calc."), d.despacho_calc),
        tarifa_valor = coalesce(r."Tarifa"::numeric, d.tarifa_valor), tarifa_calc = coalesce(upper(r."Tarifa Calc."), d.tarifa_calc),
        advalorem_valor = coalesce(r."Adval"::numeric, d.advalorem_valor),
        advalorem_calc = coalesce(upper(r."Adval Calc."), d.advalorem_calc),
        kmrodado_valor = coalesce(r."KMx2"::integer, d.kmrodado_valor),
        hotsituation_valor = coalesce(r."HCA"::numeric, d.hotsituation_valor),
        hotsituation_calc = coalesce(upper(r."HCA Calc."), d.hotsituation_calc),
        outros_valor = coalesce(r."Escolta"::numeric, d.outros_valor), outros_calc = coalesce(upper(r."Escolta Calc."), d.outros_calc),
        acrescimo_valor = case when upper(r."Gris Calc.") = 'N' then 0 else coalesce(r."Gris"::numeric, d.acrescimo_valor) end,
        emergencia_valor = coalesce(r."Emerg."::numeric, d.emergencia_valor),
        emergencia_calc = coalesce(upper(r."Emerg. Calc."), d.emergencia_calc),
        redespacho_valor = coalesce(r."Redesp."::numeric, d.redespacho_valor),
        redespacho_calc = coalesce(upper(r."Redesp. Calc."), d.redespacho_calc),
        embalagem_valor = coalesce(r."Embalagem"::numeric, d.embalagem_valor),
        embalagem_calc = coalesce(upper(r."Embalagem Calc."), d.embalagem_calc),
        suframa_valor = coalesce(r."Suframa"::numeric, d.suframa_valor),
        desconto_valor = coalesce(r."Desconto"::numeric, d.desconto_valor),
        desconto_calc = coalesce(upper(r."Desconto Calc."), d.desconto_calc),
        valor_tot_frete_nd = case when recalcula then d.valor_tot_frete_nd
                                  else coalesce(r."Total Frete"::numeric, d.valor_tot_frete_nd) end
       where d.cod_grupoempresa = g and d.numero_nd = x;
      if recalcula then
        perform dbo.stored_servico_calcula_nd_ext(g, x);
      end if;
      select d.valor_tot_frete_nd into depois from dbo.nota_despacho d where d.cod_grupoempresa = g and d.numero_nd = x;
      perform dbo.registra_alteracao_nd(n);
      resultado := format('Frete de %s para %s%s.', translate(to_char(coalesce(n.valor_tot_frete_nd, 0), 'FM999,999,990.00'), ',.', '.,'),
                          translate(to_char(coalesce(depois, 0), 'FM999,999,990.00'), ',.', '.,'),
                          case when recalcula then ' (recalculado)' else '' end);
    end if;
    return next;
  end loop;
end;
$$;

-- The staged freight sheet applied to an invoice, row by row in the sheet's order, one answer
-- (label, message) per row. An ND that may not join the invoice (missing, cancelled, courtesy,
-- on another invoice, without value, or paid by another CNPJ root than the invoice's client) is
-- left as it was. For the others, each charge whose " Calc." companion is not "S" and whose
-- cell is filled replaces the ND's charge (Gris is the increase), the ND's total is recomputed
-- by the dispatch note's totals rule (dbo.recalculo_nd_total) and the change logged
-- (dbo.registra_alteracao_nd); then the ND joins the invoice unless it is already on it (or
-- named before in the sheet). The NDs that join are written at the end in one statement each for
-- the items and the notes, as dbo.stored_iae_faturaitem writes one; a tied service invoice is
-- untied and the invoice's totals recomputed once.
create function dbo.aplica_planilha_frete_fatura(grupo_fat integer, numero integer)
returns table (rotulo varchar, mensagem varchar)
language plpgsql volatile as $$
declare
  f dbo.fatura;
  r record;
  n dbo.nota_despacho;
  novo dbo.nota_despacho;
  g integer;
  x integer;
  recusa varchar;
  ja_na_fatura boolean;
  troca boolean;
  incluidas integer;
begin
  drop table if exists pg_temp.planilha_fatura_nds;
  create temp table planilha_fatura_nds (kg integer, kx integer, ordem serial, primary key (kg, kx)) on commit drop;
  select * into f from dbo.fatura v where v.cod_grupoempresa = grupo_fat and v.numero_fat = numero for update;
  if not found then
    rotulo := 'Fatura';
    mensagem := 'Fatura não cadastrada.';
    return next;
    return;
  end if;
  for r in select * from pg_temp.auximpfatnd a order by a.ctid loop
    g := r."Grupo"::integer;
    x := r."ND"::integer;
    rotulo := coalesce(g::text, '0') || ' - ' || coalesce(x::text, '0');
    select * into n from dbo.nota_despacho d where d.cod_grupoempresa = g and d.numero_nd = x for update;
    if not found then
      mensagem := 'Nota de Despacho não Cadastrada.';
      return next;
      continue;
    end if;
    ja_na_fatura := exists (select 1 from dbo.faturaitem i where i.cod_grupoempresa_fat = f.cod_grupoempresa
                               and i.num_fat = f.numero_fat and i.cod_grupoempresa = g and i.num_nd = x
                               and coalesce(i.status, '') <> 'C')
                    or exists (select 1 from pg_temp.planilha_fatura_nds k where k.kg = g and k.kx = x);
    recusa := case when ja_na_fatura then null else dbo.recusa_nd_fatura(g, x) end;
    if recusa is null and not ja_na_fatura
       and left(coalesce(dbo.getpagador(g, x), ''), 8) <> left(coalesce(f.cod_cnpj_cpf, ''), 8) then
      recusa := 'Pagador da Nd difere do pagador da Fatura.';
    end if;
    -- A note turned into a CTRC or a house document keeps the values of that document.
    if recusa is null and (n.ext_cod_ctrc is not null or n.ext_cod_house is not null) then
      troca := false;
    else
      troca := recusa is null;
    end if;
    if recusa is not null then
      mensagem := replace(recusa, chr(13), ' ');
      return next;
      continue;
    end if;
    novo := n;
    if troca then
      if r."TC" is not null and coalesce(upper(r."TC Calc."), '') <> 'S' then novo.coleta_valor := r."TC"; end if;
      if r."TE" is not null and coalesce(upper(r."TE Calc."), '') <> 'S' then novo.entrega_valor := r."TE"; end if;
      if r."TA" is not null and coalesce(upper(r."TA Calc."), '') <> 'S' then novo.despacho_valor := r."TA"; end if;
      if r."Tarifa" is not null and coalesce(upper(r."Tarifa Calc."), '') <> 'S' then novo.tarifa_valor := r."Tarifa"; end if;
      if r."Adval" is not null and coalesce(upper(r."Adval Calc."), '') <> 'S' then novo.advalorem_valor := r."Adval"; end if;
      if r."HCA" is not null and coalesce(upper(r."HCA Calc."), '') <> 'S' then novo.hotsituation_valor := r."HCA"; end if;
      if r."Escolta" is not null and coalesce(upper(r."Escolta Calc."), '') <> 'S' then novo.outros_valor := r."Escolta"; end if;
      if r."Gris" is not null and coalesce(upper(r."Gris Calc."), '') <> 'S' then novo.acrescimo_valor := r."Gris"; end if;
      if r."Emerg." is not null and coalesce(upper(r."Emerg. Calc."), '') <> 'S' then novo.emergencia_valor := r."Emerg."; end if;
      if r."Redesp." is not null and coalesce(upper(r."Redesp. Calc."), '') <> 'S' then novo.redespacho_valor := r."Redesp."; end if;
      if r."Embalagem" is not null and coalesce(upper(r."Embalagem Calc."), '') <> 'S' then novo.embalagem_valor := r."Embalagem"; end if;
      if r."Desconto" is not null and coalesce(upper(r."Desconto Calc."), '') <> 'S' then
        novo.desconto_valor := r."Desconto";
        novo.desconto_calc := 'N';
      end if;
      if row(novo.*) is distinct from row(n.*) then
        novo := (dbo.recalculo_nd_total(novo, coalesce(novo.desconto_valor, 0))).nota;
        update dbo.nota_despacho d set
          coleta_valor = novo.coleta_valor, entrega_valor = novo.entrega_valor, despacho_valor = novo.despacho_valor,
          tarifa_valor = novo.tarifa_valor, advalorem_valor = novo.advalorem_valor,
          hotsituation_valor = novo.hotsituation_valor, outros_valor = novo.outros_valor,
          acrescimo_valor = novo.acrescimo_valor, emergencia_valor = novo.emergencia_valor,
          redespacho_valor = novo.redespacho_valor, embalagem_valor = novo.embalagem_valor,
          desconto_valor = novo.desconto_valor, desconto_calc = novo.desconto_calc,
          valor_tot_frete_nd = novo.valor_tot_frete_nd, ext_base_calculo = novo.ext_base_calculo,
          ext_valor_icms = novo.ext_valor_icms, ext_valor_iss = novo.ext_valor_iss, declaracao = novo.declaracao
         where d.cod_grupoempresa = g and d.numero_nd = x;
        perform dbo.registra_alteracao_nd(n);
      end if;
    end if;
    if ja_na_fatura then
      mensagem := 'Já está na fatura.';
    else
      insert into pg_temp.planilha_fatura_nds (kg, kx) values (g, x);
      mensagem := 'Incluída na fatura.';
    end if;
    if novo.valor_tot_frete_nd is distinct from n.valor_tot_frete_nd then
      mensagem := mensagem || format(' Frete de %s para %s.', dbo.valor_br(n.valor_tot_frete_nd), dbo.valor_br(novo.valor_tot_frete_nd));
    end if;
    return next;
  end loop;
  insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, status, usuario)
  select f.cod_grupoempresa, f.numero_fat, k.kg, k.kx, null, left(dbo.getusuariosessao(), 10)
    from pg_temp.planilha_fatura_nds k order by k.ordem;
  get diagnostics incluidas = row_count;
  if incluidas > 0 then
    update dbo.nota_despacho d set ext_cod_fatura = f.numero_fat, cod_grupoempresa_fat = f.cod_grupoempresa
      from pg_temp.planilha_fatura_nds k
     where d.cod_grupoempresa = k.kg and d.numero_nd = k.kx;
    -- The invoice's value changes: a service invoice tied to it no longer matches and is untied.
    perform dbo.desatrela_notas_fiscais_fatura(f.cod_grupoempresa, f.numero_fat);
  end if;
  perform dbo.recalcula_totais_fatura(f.cod_grupoempresa, f.numero_fat);
  drop table pg_temp.planilha_fatura_nds;
end;
$$;
