-- The payables desk's panel of carrier invoices: what each tab shows, read in one statement
-- each over the invoices, their items and the waybills; the responsibility change of an unused
-- divergence; and the panel's sheets (catalogued in dbo.config_relatorio). The web session
-- argument is the caller's (every call asks for a new one); it does not narrow the rows. A
-- period text is "dd/mm/yyyy": empty or the blank mask leaves that end open (a history tab with
-- neither typed shows the current month so far), a half-typed date is refused naming its field. Each reading goes by index over a small share of its tables: compiling
-- it (jit) would cost more than running it.

-- The captions of the analysis status and of the divergence responsibility.
create function dbo.status_analise_faturacia_texto(letra varchar)
returns varchar
language sql immutable as $$
  select (case $1 when 'X' then 'Pendente' when 'P' then 'Prorrogação' when 'A' then 'Aprovação' when 'B' then 'Baixado'
                  when 'R' then 'Retorno CIA' else '' end)::varchar
$$;

create function dbo.status_analise_faturacia_letra(texto varchar)
returns varchar
language sql immutable as $$
  select (case upper(btrim(coalesce($1, ''))) when 'PENDENTE' then 'X' when 'PRORROGAÇÃO' then 'P' when 'APROVAÇÃO' then 'A'
                  when 'BAIXADO' then 'B' when 'RETORNO CIA' then 'R' else null end)::varchar
$$;

create function dbo.responsabilidade_divergencia_texto(letra varchar)
returns varchar
language sql immutable as $$
  select (case $1 when 'C' then 'CIA' when 'A' then 'AGENTE' when 'L' then 'LIBERADO' else '' end)::varchar
$$;

-- How an invoice item counts in the history: the first of these that applies.
create function dbo.tipo_historico_faturaciaitem(i dbo.faturaciaitem, status_awb varchar)
returns varchar
language sql immutable as $$
  select (case
    when dbo.awb_nao_entregue_faturacia(status_awb) then 'AWB NÃO ENTREGUE'
    when i.id_motivo = 15 or i.divergencia_desconto_agente
      or (coalesce(i.divergencia_a_maior, 0) > 0 and i.responsabilidade_divergencia = 'A') then 'DESCONTO AGENTE'
    when i.id_motivo = 14 then 'AWB LIBERADO MANUALMENTE'
    when coalesce(i.divergencia_a_maior, 0) > 0 and i.responsabilidade_divergencia = 'L' then 'DIVERGENCIA RESP KORVELTA'
    when coalesce(i.divergencia_a_maior, 0) > 0 and i.fatura_diferenca_divergencia is not null then 'DESCONTO CONCEDIDO CIA'
    when coalesce(i.divergencia_a_maior, 0) > 0 then 'DESCONTO PENDENTE CIA'
    when coalesce(i.divergencia_a_menor, 0) > 0 then 'AWB A MENOR'
    else 'AWB LIBERADO' end)::varchar
$$;

-- The discount an over-billed item brought: the amount used on a later invoice, else the agent's
-- share, else the whole divergence.
create function dbo.desconto_faturaciaitem(i dbo.faturaciaitem)
returns numeric
language sql immutable as $$
  select coalesce(i.valor_desconto_credito_fatura, i.valor_desconto_agente, i.divergencia_a_maior)
$$;

-- "Controladoria": the invoices of an analysis status whose number holds the text given, with their
-- document, CT-e and open operational pending counts (kept in dbo.faturacia_resumo). "Todos" is
-- every status; no status at all (the panel's opening) the invoices still under analysis, that is
-- every one not "Baixado".
create function dbo.stored_painel_faturacia_controladoria(session varchar, status varchar, fatura varchar)
returns table ("STATUS" varchar, "SIGLA" varchar, "CIA" varchar, "FATURA" varchar, "VENCTO ORIGINAL" date,
               "VENCTO Prorrogado" date, "VALOR ORIGINAL" numeric(19,2), "USUÁRIO INCLUSÃO" varchar,
               "DATA INCLUSÃO" timestamp, "DATA PROVISÃO" timestamp, "ANALISTA" varchar, "QTDE DOCUMENTOS" integer,
               "QTDE DOCUMENTOS COM CT-E" integer, "QTD DOCTOS PEND OPER" integer, "VALOR LÍQUIDO" numeric(19,2))
language plpgsql stable set plan_cache_mode = force_custom_plan set jit = off as $$
declare
  letra varchar := dbo.status_analise_faturacia_letra(status);
  numero varchar := upper(btrim(coalesce(fatura, '')));
  em_analise boolean := btrim(coalesce(status, '')) = '';
begin
  if letra is null and not em_analise and upper(btrim(status)) <> 'TODOS' then
    raise exception 'Status Análise Fatura inválido: %.', status;
  end if;
  return query
    select dbo.status_analise_faturacia_texto(f.status_analise_fatura), f.sig_transportadora, t.nome::varchar, f.fatura,
           f.vencimento_fat::date, f.vencimento_prorrogado::date, round(f.valor_original, 2), f.usua_inclusao, f.dh_inclusao,
           f.provisao_data, f.usuario_analista, coalesce(r.documentos, 0), coalesce(r.documentos_com_cte, 0),
           coalesce(r.pendencias_oper, 0), round(f.total_liq, 2)
      from dbo.faturacia f
      join dbo.transportadora t on t.sigla = f.sig_transportadora
      left join dbo.faturacia_resumo r on r.sig_transportadora = f.sig_transportadora and r.fatura = f.fatura
     where (letra is null or f.status_analise_fatura = letra)
       and (not em_analise or f.status_analise_fatura <> 'B')
       and (numero = '' or upper(f.fatura) like '%' || numero || '%')
     order by f.vencimento_fat, f.sig_transportadora, f.fatura;
end;
$$;

-- "Afretamento": per carrier, its waybills (not cancelled) not yet charged by an invoice and
-- those charged, of this month and of the months before (kept per day in dbo.awb_cobranca_dia).
create function dbo.stored_painel_faturacia_afretamento(session varchar)
returns table ("CIA" varchar, "QT PEND ATUAL" integer, "VL PEND ATUAL" numeric(19,2), "QT FAT ATUAL" integer,
               "VL FAT ATUAL" numeric(19,2), "QT PEND ANT" integer, "VL PEND ANT" numeric(19,2), "QT FAT ANT" integer,
               "VL FAT ANT" numeric(19,2))
language plpgsql stable set jit = off as $$
declare
  mes date := date_trunc('month', localtimestamp)::date;
begin
  return query
    select d.sig_transportadora,
           coalesce(sum(d.qt_pendente) filter (where d.dia >= mes), 0)::integer,
           round(coalesce(sum(d.vl_pendente) filter (where d.dia >= mes), 0), 2),
           coalesce(sum(d.qt_cobrado) filter (where d.dia >= mes), 0)::integer,
           round(coalesce(sum(d.vl_cobrado) filter (where d.dia >= mes), 0), 2),
           coalesce(sum(d.qt_pendente) filter (where d.dia < mes), 0)::integer,
           round(coalesce(sum(d.vl_pendente) filter (where d.dia < mes), 0), 2),
           coalesce(sum(d.qt_cobrado) filter (where d.dia < mes), 0)::integer,
           round(coalesce(sum(d.vl_cobrado) filter (where d.dia < mes), 0), 2)
      from dbo.awb_cobranca_dia d
     group by d.sig_transportadora
    having sum(d.qt_pendente + d.qt_cobrado) > 0
     order by d.sig_transportadora;
end;
$$;

-- "Pendências": per carrier, the over-billed amounts it answers for not yet discounted in an
-- invoice, and the charged waybills not delivered (kept per invoice in dbo.faturacia_resumo).
create function dbo.stored_painel_faturacia_pendencias(session varchar)
returns table ("SIGLA" varchar, "CIA" varchar, "QTDE DESCONTO PENDENTE CIA" integer, "VL DESCONTO PENDENTE CIA" numeric(19,2),
               "QTDE AWB NÃO ENTREGUE" integer, "VL AWB NÃO ENTREGUE" numeric(19,2))
language plpgsql stable set jit = off as $$
begin
  return query
    select r.sig_transportadora, t.nome::varchar, sum(r.qt_desconto_pendente)::integer, round(sum(r.vl_desconto_pendente), 2),
           sum(r.qt_nao_entregue)::integer, round(sum(r.vl_nao_entregue), 2)
      from dbo.faturacia_resumo r
      join dbo.transportadora t on t.sigla = r.sig_transportadora
     group by r.sig_transportadora, t.nome
    having sum(r.qt_desconto_pendente + r.qt_nao_entregue) > 0
     order by r.sig_transportadora;
end;
$$;

-- The period of the panel's history tabs from the two dates typed ("Período Início", "Período
-- Fim"): an end left empty is open, and with neither typed the current month so far.
create function dbo.periodo_painel_faturacia(periodo_ini varchar, periodo_fim varchar, out inicio timestamp,
                                             out termino timestamp)
language plpgsql stable set jit = off as $$
declare
  ini date := dbo.data_periodo_digitada(periodo_ini, 'Período Início');
  fim date := dbo.data_periodo_digitada(periodo_fim, 'Período Fim');
begin
  if ini is null and fim is null then
    ini := date_trunc('month', localtimestamp)::date;
  end if;
  inicio := coalesce(ini::timestamp, '-infinity');
  termino := coalesce((fim + 1)::timestamp, 'infinity');
end;
$$;

-- The items of the invoices of a period (by the invoice's issue, else its inclusion) with their
-- kind in the history ("Histórico - Detalhes").
create function dbo.itens_historico_faturacia(periodo_ini varchar, periodo_fim varchar)
returns table (sig_transportadora varchar, fatura varchar, num_awb varchar, dt_fatura timestamp, valor numeric(19,4),
               divergencia_a_maior numeric(19,4), divergencia_a_menor numeric(19,4), valor_desconto numeric(19,4),
               tipo varchar)
language plpgsql stable set plan_cache_mode = force_custom_plan set jit = off as $$
declare
  inicio timestamp;
  termino timestamp;
begin
  select p.inicio, p.termino into inicio, termino from dbo.periodo_painel_faturacia(periodo_ini, periodo_fim) p;
  return query
    select i.sig_transportadora, i.fatura, i.num_awb, coalesce(f.emissao_fat, f.dh_inclusao), i.valor, i.divergencia_a_maior,
           i.divergencia_a_menor, dbo.desconto_faturaciaitem(i),
           dbo.tipo_historico_faturaciaitem(i, a.status)
      from dbo.faturacia f
      join dbo.faturaciaitem i on i.sig_transportadora = f.sig_transportadora and i.fatura = f.fatura
      left join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.num_awb
     where coalesce(f.emissao_fat, f.dh_inclusao) >= inicio and coalesce(f.emissao_fat, f.dh_inclusao) < termino;
end;
$$;

-- "Histórico": per carrier, the count and the value of each kind of item of the period's invoices
-- (kept per invoice in dbo.faturacia_resumo).
create function dbo.stored_painel_faturacia_historico(session varchar, periodo_ini varchar, periodo_fim varchar)
returns table ("SIGLA" varchar, "CIA" varchar,
               "QTDE AWB LIBERADO" integer, "VL AWB LIBERADO" numeric(19,2),
               "QTDE AWB LIBERADO MANUALMENTE" integer, "VL AWB LIBERADO MANUALMENTE" numeric(19,2),
               "QTDE AWB A MENOR" integer, "VL AWB A MENOR" numeric(19,2),
               "QTDE DESCONTO PENDENTE CIA" integer, "VL DESCONTO PENDENTE CIA" numeric(19,2),
               "QTDE DESCONTO CONCEDIDO CIA" integer, "VL DESCONTO CONCEDIDO CIA" numeric(19,2),
               "QTDE DESCONTO AGENTE" integer, "VL DESCONTO AGENTE" numeric(19,2),
               "QTDE DIVERGENCIA RESP KORVELTA" integer, "VL DIVERGENCIA RESP KORVELTA" numeric(19,2),
               "QTDE AWB NÃO ENTREGUE" integer, "VL AWB NÃO ENTREGUE" numeric(19,2))
language plpgsql stable set plan_cache_mode = force_custom_plan set jit = off as $$
declare
  inicio timestamp;
  termino timestamp;
begin
  select p.inicio, p.termino into inicio, termino from dbo.periodo_painel_faturacia(periodo_ini, periodo_fim) p;
  return query
    select f.sig_transportadora, t.nome::varchar,
           sum(r.qt_liberado)::integer, round(sum(r.vl_liberado), 2),
           sum(r.qt_liberado_manual)::integer, round(sum(r.vl_liberado_manual), 2),
           sum(r.qt_a_menor)::integer, round(sum(r.vl_a_menor), 2),
           sum(r.qt_desconto_pendente)::integer, round(sum(r.vl_desconto_pendente), 2),
           sum(r.qt_desconto_concedido)::integer, round(sum(r.vl_desconto_concedido), 2),
           sum(r.qt_desconto_agente)::integer, round(sum(r.vl_desconto_agente), 2),
           sum(r.qt_resp_korvelta)::integer, round(sum(r.vl_resp_korvelta), 2),
           sum(r.qt_nao_entregue)::integer, round(sum(r.vl_nao_entregue), 2)
      from dbo.faturacia f
      join dbo.faturacia_resumo r on r.sig_transportadora = f.sig_transportadora and r.fatura = f.fatura
      join dbo.transportadora t on t.sigla = f.sig_transportadora
     where coalesce(f.emissao_fat, f.dh_inclusao) >= inicio and coalesce(f.emissao_fat, f.dh_inclusao) < termino
     group by f.sig_transportadora, t.nome
    having sum(r.documentos) > 0
     order by f.sig_transportadora;
end;
$$;

-- "Histórico - Detalhes": each item of the period with its kind.
create function dbo.stored_painel_faturacia_historico_detalhes(periodo_ini varchar, periodo_fim varchar, sessao_proc varchar)
returns table ("Transportadora" varchar, "Fatura" varchar, "AWB" varchar, "Dt. Fatura" date, "Valor AWB" numeric(19,2),
               "Divergência a Maior" numeric(19,2), "Tipo" varchar)
language plpgsql stable set jit = off as $$
begin
  return query
    select h.sig_transportadora, h.fatura, h.num_awb, h.dt_fatura::date, round(h.valor, 2),
           round(coalesce(h.divergencia_a_maior, 0), 2), h.tipo
      from dbo.itens_historico_faturacia(periodo_ini, periodo_fim) h
     order by h.sig_transportadora, h.fatura, h.num_awb;
end;
$$;

-- "Divergências Liberadas": the items whose divergence was released in the period (by the
-- release's date; neither date typed: this month).
create function dbo.stored_painel_faturacia_divergencias_liberadas(session varchar, periodo_ini varchar, periodo_fim varchar)
returns table ("SIGLA" varchar, "CIA" varchar, "awb" varchar, "Status Divergência" varchar,
               "Dt. Status Divergência" timestamp, "Usuário Status Divergência" varchar,
               "Observação Divergência Usuário" varchar, "Observação Divergência Gestor" varchar)
language plpgsql stable set plan_cache_mode = force_custom_plan set jit = off as $$
declare
  inicio timestamp;
  termino timestamp;
begin
  select p.inicio, p.termino into inicio, termino from dbo.periodo_painel_faturacia(periodo_ini, periodo_fim) p;
  return query
    select i.sig_transportadora, t.nome::varchar, i.num_awb, 'LIBERADO'::varchar, i.data_status_divergencia,
           i.status_divergencia_por, i.obs_divergencia, i.obs_divergencia_gestor
      from dbo.faturaciaitem i
      join dbo.transportadora t on t.sigla = i.sig_transportadora
     where i.status_divergencia = 'L' and i.data_status_divergencia >= inicio and i.data_status_divergencia < termino
     order by i.data_status_divergencia, i.sig_transportadora, i.num_awb;
end;
$$;

-- "Divergências Não Utilizadas": the over-billed items not yet used against an invoice, of a
-- carrier and a responsibility ("Todas" or empty: any), by the item's inclusion in the period.
create function dbo.stored_painel_faturacia_divergencias_nao_utilizadas(session varchar, periodo_ini varchar,
                                                                       periodo_fim varchar, sig_transportadora varchar,
                                                                       responsabilidade varchar)
returns table ("SIGLA" varchar, "CIA" varchar, "Fatura" varchar, "awb" varchar, "Responsabilidade" varchar,
               "Valor AWB" numeric(19,2), "Valor Divergência" numeric(19,2), "Status AWB" varchar,
               "Observação Divergência Usuário" varchar)
language plpgsql stable set jit = off as $$
declare
  inicio date := dbo.data_periodo_digitada(periodo_ini, 'Período Início');
  fim date := dbo.data_periodo_digitada(periodo_fim, 'Período Fim');
  cia varchar := upper(btrim(coalesce(sig_transportadora, '')));
  letra varchar := case upper(btrim(coalesce(responsabilidade, ''))) when 'AGENTE' then 'A' when 'CIA' then 'C'
                                                                     when 'LIBERADO' then 'L' end;
begin
  if letra is null and upper(btrim(coalesce(responsabilidade, ''))) not in ('', 'TODAS') then
    raise exception 'Responsabilidade inválida: %.', responsabilidade;
  end if;
  return query
    select i.sig_transportadora, t.nome::varchar, i.fatura, i.num_awb,
           dbo.responsabilidade_divergencia_texto(i.responsabilidade_divergencia), round(i.valor, 2),
           round(i.divergencia_a_maior, 2),
           (case when a.awb is null then 'NÃO CADASTRADO' when a.status = 'C' then 'CANCELADO' when a.status = 'E' then 'ENTREGUE'
                 else 'NÃO ENTREGUE' end)::varchar,
           i.obs_divergencia
      from dbo.faturaciaitem i
      join dbo.transportadora t on t.sigla = i.sig_transportadora
      left join lateral (select a.awb, a.status from dbo.awb a
                          where a.sig_transportadora = i.sig_transportadora and a.awb = i.num_awb offset 0) a on true
     where i.divergencia_a_maior > 0 and i.fatura_diferenca_divergencia is null
       and coalesce(i.status_divergencia, '') <> 'L'
       and (cia = '' or i.sig_transportadora = cia)
       and (letra is null or i.responsabilidade_divergencia = letra)
       and (inicio is null or i.dt_inclusao >= inicio)
       and (fim is null or i.dt_inclusao < fim + 1)
     order by i.sig_transportadora, i.fatura, i.num_awb;
end;
$$;

-- Reassigns who answers for an unused divergence ("A" agent, "C" carrier, "L" released); needs
-- the check's Alterar right. The item's history records the change.
create function dbo.stored_painel_faturacia_divergencias_nao_utilizadas_atualiza_responsabilidade(
  session varchar, sig_transportadora varchar(3), fatura varchar(20), num_awb varchar(20), responsabilidade varchar(1))
returns void
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim($2));
  numero varchar(20) := btrim($3);
  letra varchar(1) := upper(btrim(coalesce($5, '')));
  item dbo.faturaciaitem;
begin
  if not dbo.faturacia_permite_alterar() then
    raise exception 'Usuário sem direito de alterar faturas de companhias: a responsabilidade não foi alterada.';
  end if;
  if letra not in ('A', 'C', 'L') then
    raise exception 'Responsabilidade inválida: %.', $5;
  end if;
  item := dbo.faturaciaitem_para_alterar(transp, numero, btrim($4));
  if item.fatura_diferenca_divergencia is not null then
    raise exception 'A divergência do AWB % já foi utilizada na fatura %.', item.num_awb, item.fatura_diferenca_divergencia;
  end if;
  update dbo.faturaciaitem i
     set responsabilidade_divergencia = letra
   where i.sig_transportadora = transp and i.fatura = numero and i.num_awb = item.num_awb;
end;
$$;

-- The panel's sheets: a carrier's waybills of the chartering tab, the controllership's invoices
-- with their figures, and the checked items of the invoices of a period.
create function dbo.stored_planilha_pagop_afretamento(dt_ini varchar, dt_fim varchar, transportadora varchar)
returns table ("CIA" varchar, "AWB" varchar, "Emissão" date, "Origem" varchar, "Destino" varchar, "Valor AWB" numeric(19,2),
               "Fatura" varchar, "Situação" varchar)
language plpgsql stable set jit = off as $$
declare
  inicio date := dbo.data_periodo_digitada(dt_ini, 'DT_Ini');
  fim date := dbo.data_periodo_digitada(dt_fim, 'DT_Fim');
begin
  return query
    select a.sig_transportadora, a.awb, a.data_awb::date, a.sig_origem, a.sig_destino, round(a.total_awb, 2), c.fatura,
           (case when c.fatura is null then 'PENDENTE' else 'FATURADO' end)::varchar
      from dbo.awb a
      left join lateral (select i.fatura from dbo.faturaciaitem i
                          where i.sig_transportadora = a.sig_transportadora and i.num_awb = a.awb
                          order by i.dt_inclusao desc limit 1) c on true
     where a.sig_transportadora = upper(btrim(coalesce(transportadora, '')))
       and coalesce(a.status, '') <> 'C' and a.data_awb is not null
       and (inicio is null or a.data_awb >= inicio)
       and (fim is null or a.data_awb < fim + 1)
     order by a.data_awb, a.awb;
end;
$$;

create function dbo.stored_planilha_pagop_controladoria(dt_ini varchar, dt_fim varchar, id varchar)
returns table ("STATUS" varchar, "SIGLA" varchar, "CIA" varchar, "FATURA" varchar, "VENCTO ORIGINAL" date,
               "VENCTO Prorrogado" date, "VALOR ORIGINAL" numeric(19,2), "USUÁRIO INCLUSÃO" varchar,
               "DATA INCLUSÃO" timestamp, "DATA PROVISÃO" timestamp, "ANALISTA" varchar, "QTDE DOCUMENTOS" integer,
               "QTDE DOCUMENTOS COM CT-E" integer, "QTD DOCTOS PEND OPER" integer, "VALOR LÍQUIDO" numeric(19,2))
language plpgsql stable set jit = off as $$
declare
  inicio date := dbo.data_periodo_digitada(dt_ini, 'DT_Ini');
  fim date := dbo.data_periodo_digitada(dt_fim, 'DT_Fim');
begin
  return query
    select c.* from dbo.stored_painel_faturacia_controladoria(id, 'Todos', null) c
     where (inicio is null or c."VENCTO ORIGINAL" >= inicio) and (fim is null or c."VENCTO ORIGINAL" <= fim);
end;
$$;

create function dbo.stored_planilha_view_conf_fatcia(ini varchar, fim varchar, transp varchar, fatura varchar)
returns table ("CIA" varchar, "Fatura" varchar, "AWB / CTRC" varchar, "Origem" varchar, "Destino" varchar, "Emissão" date,
               "Valor Cobrado" numeric(19,2), "Valor Calculado" numeric(19,2), "Status AWB" varchar,
               "Status Divergência" varchar, "Responsabilidade" varchar, "Divergência a Menor" numeric(19,2),
               "Divergência a Maior" numeric(19,2), "Observação" varchar)
language plpgsql stable set jit = off as $$
declare
  inicio date := dbo.data_periodo_digitada(ini, 'Período Inicial');
  termino date := dbo.data_periodo_digitada(fim, 'Período Final');
  cia varchar := upper(btrim(coalesce(transp, '')));
  numero varchar := btrim(coalesce(fatura, ''));
begin
  return query
    select v.sig_transportadora, v.fatura, v.num_awb, v.sig_origem, v.sig_destino, v.data_emissao::date, round(v.valor, 2),
           round(v.valor_calc, 2), v.status_awb::varchar, v.status_divergencia::varchar, v.responsabilidade_divergencia::varchar,
           round(coalesce(v.divergencia_a_menor, 0), 2), round(coalesce(v.divergencia_a_maior, 0), 2), v.obs_divergencia
      from dbo.view_conf_fatcia v
     where (cia = '' or v.sig_transportadora = cia)
       and (numero = '' or v.fatura = numero)
       and (inicio is null or v.data_emissao >= inicio)
       and (termino is null or v.data_emissao < termino + 1)
     order by v.sig_transportadora, v.fatura, v.num_awb;
end;
$$;
