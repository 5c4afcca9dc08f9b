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

-- The staged freight sheet applied to an invoice, one answer (label, message) per row in the
-- sheet's order. An ND that may not join the invoice (missing, cancelled, courtesy, on another
-- invoice, without value, or paid by another CNPJ root than the invoice's client) is left as it
-- was. For the others, each charge whose " Calc." companion is not "S" and whose cell is filled
-- replaces the ND's charge (Gris is the increase), the ND's total is recomputed by the dispatch
-- note's totals rule (dbo.recalculo_nd_total) and the change logged (dbo.registra_alteracoes_nd);
-- then the ND joins the invoice unless it is already on it (or named before in the sheet). The
-- sheet is applied set-wise: all its NDs are locked at once, and the rows that name each ND for
-- the first time are checked, priced, written and logged together, then those naming it a second
-- time, and so on, so that a repeated ND sees what its earlier rows did, as row by row. The NDs
-- that join are written as dbo.stored_iae_faturaitem writes one; a tied service invoice is untied
-- and the invoice's totals recomputed once.
create function dbo.aplica_planilha_frete_fatura(grupo_fat integer, numero integer)
returns table (rotulo varchar, mensagem varchar)
language plpgsql volatile as $$
declare
  f dbo.fatura;
  rodada bigint;
  antes dbo.nota_despacho[];
  depois dbo.nota_despacho[];
  incluidas integer;
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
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
  drop table if exists pg_temp.planilha_fatura_linhas;
  create temp table planilha_fatura_linhas on commit drop as
  select l.ordem, l.g, l.x, row_number() over (partition by l.g, l.x order by l.ordem) as vez, l.carga,
         null::varchar as mensagem
    from (select row_number() over (order by a.ctid) as ordem, a."Grupo"::integer as g, a."ND"::integer as x,
                 jsonb_strip_nulls(jsonb_build_object(
                   'coleta_valor', case when a."TC" is not null and coalesce(upper(a."TC Calc."), '') <> 'S' then a."TC"::numeric end,
                   'entrega_valor', case when a."TE" is not null and coalesce(upper(a."TE Calc."), '') <> 'S' then a."TE"::numeric end,
                   'despacho_valor', case when a."TA" is not null and coalesce(upper(a."TA Calc."), '') <> 'S' then a."TA"::numeric end,
                   'tarifa_valor', case when a."Tarifa" is not null and coalesce(upper(a."Tarifa Calc."), '') <> 'S' then a."Tarifa"::numeric end,
                   'advalorem_valor', case when a."Adval" is not null and coalesce(upper(a."Adval Calc."), '') <> 'S' then a."Adval"::numeric end,
                   'hotsituation_valor', case when a."HCA" is not null and coalesce(upper(a."HCA Calc."), '') <> 'S' then a."HCA"::numeric end,
                   'outros_valor', case when a."Escolta" is not null and coalesce(upper(a."Escolta Calc."), '') <> 'S' then a."Escolta"::numeric end,
                   'acrescimo_valor', case when a."Gris" is not null and coalesce(upper(a."Gris Calc."), '') <> 'S' then a."Gris"::numeric end,
                   'emergencia_valor', case when a."Emerg." is not null and coalesce(upper(a."Emerg. Calc."), '') <> 'S' then a."Emerg."::numeric end,
                   'redespacho_valor', case when a."Redesp." is not null and coalesce(upper(a."Redesp. Calc."), '') <> 'S' then a."Redesp."::numeric end,
                   'embalagem_valor', case when a."Embalagem" is not null and coalesce(upper(a."Embalagem Calc."), '') <> 'S' then a."Embalagem"::numeric end,
                   'desconto_valor', case when a."Desconto" is not null and coalesce(upper(a."Desconto Calc."), '') <> 'S' then a."Desconto"::numeric end,
                   'desconto_calc', case when a."Desconto" is not null and coalesce(upper(a."Desconto Calc."), '') <> 'S' then 'N' end)) as carga
            from pg_temp.auximpfatnd a) l;
  perform 1 from dbo.nota_despacho d
   where (d.cod_grupoempresa, d.numero_nd) in (select l.g, l.x from pg_temp.planilha_fatura_linhas l)
   order by d.cod_grupoempresa, d.numero_nd
     for update;
  for rodada in select distinct l.vez from pg_temp.planilha_fatura_linhas l order by 1 loop
    drop table if exists pg_temp.planilha_fatura_rodada;
    create temp table planilha_fatura_rodada on commit drop as
    select e.ordem, e.g, e.x, e.achada, e.recusa, e.ja_na_fatura, e.antes, null::dbo.nota_despacho as depois, e.troca and ((e.trocada).coleta_valor is distinct from (e.antes).coleta_valor or (e.trocada).entrega_valor is distinct from (e.antes).entrega_valor or (e.trocada).despacho_valor is distinct from (e.antes).despacho_valor or (e.trocada).tarifa_valor is distinct from (e.antes).tarifa_valor or (e.trocada).advalorem_valor is distinct from (e.antes).advalorem_valor or (e.trocada).hotsituation_valor is distinct from (e.antes).hotsituation_valor or (e.trocada).outros_valor is distinct from (e.antes).outros_valor or (e.trocada).acrescimo_valor is distinct from (e.antes).acrescimo_valor or (e.trocada).emergencia_valor is distinct from (e.antes).emergencia_valor or (e.trocada).redespacho_valor is distinct from (e.antes).redespacho_valor or (e.trocada).embalagem_valor is distinct from (e.antes).embalagem_valor or (e.trocada).desconto_valor is distinct from (e.antes).desconto_valor or (e.trocada).desconto_calc is distinct from (e.antes).desconto_calc) as muda,
           case when e.troca and ((e.trocada).coleta_valor is distinct from (e.antes).coleta_valor or (e.trocada).entrega_valor is distinct from (e.antes).entrega_valor or (e.trocada).despacho_valor is distinct from (e.antes).despacho_valor or (e.trocada).tarifa_valor is distinct from (e.antes).tarifa_valor or (e.trocada).advalorem_valor is distinct from (e.antes).advalorem_valor or (e.trocada).hotsituation_valor is distinct from (e.antes).hotsituation_valor or (e.trocada).outros_valor is distinct from (e.antes).outros_valor or (e.trocada).acrescimo_valor is distinct from (e.antes).acrescimo_valor or (e.trocada).emergencia_valor is distinct from (e.antes).emergencia_valor or (e.trocada).redespacho_valor is distinct from (e.antes).redespacho_valor or (e.trocada).embalagem_valor is distinct from (e.antes).embalagem_valor or (e.trocada).desconto_valor is distinct from (e.antes).desconto_valor or (e.trocada).desconto_calc is distinct from (e.antes).desconto_calc)
                then (dbo.recalculo_nd_total(e.trocada, coalesce((e.trocada).desconto_valor, 0))).nota
                else e.antes end as novo
      from (select c.*, c.recusa is null and c.achada and (c.antes).ext_cod_ctrc is null and (c.antes).ext_cod_house is null
                        as troca,
                   case when c.achada then jsonb_populate_record(c.antes, c.carga) end as trocada
              from (select b.*,
                           case when not b.achada or b.ja_na_fatura then null
                                else coalesce(dbo.recusa_nd_fatura(b.g, b.x),
                                              case when left(coalesce(dbo.pagador_nd((b.antes).cif_fob, (b.antes).rem_cod_cnpj_cpf,
                                                                                     (b.antes).dest_cod_cnpj_cpf,
                                                                                     (b.antes).ter_cod_cnpj_cpf), ''), 8)
                                                        <> left(coalesce(f.cod_cnpj_cpf, ''), 8)
                                                   then 'Pagador da Nd difere do pagador da Fatura.' end) end as recusa
                      from (select l.ordem, l.g, l.x, l.carga, d.numero_nd is not null as achada,
                                   case when d.numero_nd is not null then d end as antes,
                                   d.numero_nd is not null
                                   and (exists (select 1 from dbo.faturaitem i
                                                 where i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                                                   and i.cod_grupoempresa = l.g and i.num_nd = l.x
                                                   and coalesce(i.status, '') <> 'C')
                                        or exists (select 1 from pg_temp.planilha_fatura_nds k where k.kg = l.g and k.kx = l.x))
                                     as ja_na_fatura
                              from pg_temp.planilha_fatura_linhas l
                              left join dbo.nota_despacho d on d.cod_grupoempresa = l.g and d.numero_nd = l.x
                             where l.vez = rodada) b) c) e;
    -- What the ND keeps of the priced row: the charges, the total and its taxes.
    update pg_temp.planilha_fatura_rodada r
       set depois = jsonb_populate_record(r.antes, jsonb_build_object('coleta_valor', (r.novo).coleta_valor, 'entrega_valor', (r.novo).entrega_valor, 'despacho_valor', (r.novo).despacho_valor, 'tarifa_valor', (r.novo).tarifa_valor, 'advalorem_valor', (r.novo).advalorem_valor, 'hotsituation_valor', (r.novo).hotsituation_valor, 'outros_valor', (r.novo).outros_valor, 'acrescimo_valor', (r.novo).acrescimo_valor, 'emergencia_valor', (r.novo).emergencia_valor, 'redespacho_valor', (r.novo).redespacho_valor, 'embalagem_valor', (r.novo).embalagem_valor, 'desconto_valor', (r.novo).desconto_valor, 'desconto_calc', (r.novo).desconto_calc, 'valor_tot_frete_nd', (r.novo).valor_tot_frete_nd, 'ext_base_calculo', (r.novo).ext_base_calculo, 'ext_valor_icms', (r.novo).ext_valor_icms, 'ext_valor_iss', (r.novo).ext_valor_iss, 'declaracao', (r.novo).declaracao))
     where r.muda;
    update pg_temp.planilha_fatura_linhas l
       set mensagem = case when not r.achada then 'Nota de Despacho não Cadastrada.'
                           when r.recusa is not null then replace(r.recusa, chr(13), ' ')
                           else case when r.ja_na_fatura then 'Já está na fatura.' else 'Incluída na fatura.' end
                                || case when (r.novo).valor_tot_frete_nd is distinct from (r.antes).valor_tot_frete_nd
                                        then format(' Frete de %s para %s.', dbo.valor_br((r.antes).valor_tot_frete_nd),
                                                    dbo.valor_br((r.novo).valor_tot_frete_nd))
                                        else '' end end
      from pg_temp.planilha_fatura_rodada r
     where l.ordem = r.ordem;
    insert into pg_temp.planilha_fatura_nds (kg, kx)
    select r.g, r.x from pg_temp.planilha_fatura_rodada r
     where r.achada and r.recusa is null and not r.ja_na_fatura order by r.ordem;
    -- One write per ND: the new charges and, for one that joins, its invoice.
    update dbo.nota_despacho d set
         coleta_valor = (r.depois).coleta_valor,
         entrega_valor = (r.depois).entrega_valor,
         despacho_valor = (r.depois).despacho_valor,
         tarifa_valor = (r.depois).tarifa_valor,
         advalorem_valor = (r.depois).advalorem_valor,
         hotsituation_valor = (r.depois).hotsituation_valor,
         outros_valor = (r.depois).outros_valor,
         acrescimo_valor = (r.depois).acrescimo_valor,
         emergencia_valor = (r.depois).emergencia_valor,
         redespacho_valor = (r.depois).redespacho_valor,
         embalagem_valor = (r.depois).embalagem_valor,
         desconto_valor = (r.depois).desconto_valor,
         desconto_calc = (r.depois).desconto_calc,
         valor_tot_frete_nd = (r.depois).valor_tot_frete_nd,
         ext_base_calculo = (r.depois).ext_base_calculo,
         ext_valor_icms = (r.depois).ext_valor_icms,
         ext_valor_iss = (r.depois).ext_valor_iss,
         declaracao = (r.depois).declaracao,
         ext_cod_fatura = case when r.junta then f.numero_fat else d.ext_cod_fatura end,
         cod_grupoempresa_fat = case when r.junta then f.cod_grupoempresa else d.cod_grupoempresa_fat end
      from (select coalesce(x.depois, x.antes) as depois, x.g, x.x, x.recusa is null and not x.ja_na_fatura as junta
              from pg_temp.planilha_fatura_rodada x
             where x.muda or (x.achada and x.recusa is null and not x.ja_na_fatura)) r
     where d.cod_grupoempresa = r.g and d.numero_nd = r.x;
    select array_agg(r.antes order by r.ordem), array_agg(r.depois order by r.ordem) into antes, depois
      from pg_temp.planilha_fatura_rodada r where r.muda;
    if antes is not null then
      perform dbo.registra_alteracoes_nd(antes, depois);
    end if;
  end loop;
  return query select (coalesce(l.g::text, '0') || ' - ' || coalesce(l.x::text, '0'))::varchar, l.mensagem
                 from pg_temp.planilha_fatura_linhas l order by l.ordem;
  insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, status, usuario)
  select f.cod_grupoempresa, f.numero_fat, k.kg, k.kx, null, quem
    from pg_temp.planilha_fatura_nds k order by k.ordem;
  get diagnostics incluidas = row_count;
  if incluidas > 0 then
    -- The invoice's value changes: a service invoice tied to it no longer matches and is untied.
    perform dbo.desatrela_notas_fiscais_fatura(f.cod_grupoempresa, f.numero_fat);
  end if;
  perform dbo.recalcula_totais_fatura(f.cod_grupoempresa, f.numero_fat);
  drop table pg_temp.planilha_fatura_nds;
  drop table pg_temp.planilha_fatura_linhas;
  drop table pg_temp.planilha_fatura_rodada;
end;
$$;
