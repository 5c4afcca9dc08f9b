-- The commission sheets of the movement screen, as the report service runs them (catalogued in
-- dbo.config_relatorio): the agent's entries by status, its other entries, the payment sheet
-- with the desk's filter, its payment history, and the changes of value and service in the
-- notes it was commissioned for. A period text is "dd/mm/yyyy"; a blank one ("  /  /    ",
-- empty) leaves that end open.

-- The displayed status of an entry: "PAGO", "BANIDO", "DUPLICADO", "LIBERADO" or "PENDENTE".
create function dbo.status_exibido_comissao(status varchar, liberado boolean)
returns varchar
language sql immutable as $$
  select case $1 when 'B' then 'PAGO' when 'X' then 'BANIDO' when 'D' then 'DUPLICADO'
                 else case when $2 then 'LIBERADO' else 'PENDENTE' end end::varchar
$$;

-- The agent's entries of a period by status: "P" pending (not released), "L" released, "D"
-- duplicates and banned, "T" all.
create function comissao_agentes.stored_planilha_comissao_status(dt_ini varchar, dt_fim varchar, sig_agente varchar,
                                                                 status_analisar varchar)
returns table ("Período de" date, "Até" date, "Grp" integer, "Nº ND" integer, "Ref." varchar, "Status" varchar,
               "Situação" varchar, "Peso" numeric(19,4), "Comissão" numeric(19,4), "Emerg." numeric(19,4),
               "Redesp." numeric(19,4), "Sedex" numeric(19,4), "Complem." numeric(19,4), "Total" numeric(19,4),
               "Pagador" varchar)
language sql stable as $$
  select m.periodo_inicial::date, m.periodo_final::date, m.cod_grupoempresa, m.num_nd, m.comissao_ref::varchar,
         dbo.status_exibido_comissao(m.status, m.liberado_para_pgto), m.situacao::varchar, m.peso_taxado, m.vl_tx_comissao,
         m.vl_tx_emergencia, m.vl_tx_redespacho, m.vl_tx_sedex, m.vl_complemento, m.tot_valores,
         dbo.getpagador(m.cod_grupoempresa, m.num_nd, 'N')
    from comissao_agentes.movimentocomissao m
   where m.sig_agente = upper(btrim($3))
     and (comissao_agentes.data_texto($1) is null or m.periodo_inicial >= comissao_agentes.data_texto($1))
     and (comissao_agentes.data_texto($2) is null or m.periodo_final < comissao_agentes.data_texto($2) + 1)
     and case upper(coalesce($4, 'T')) when 'P' then m.status = 'P' and not m.liberado_para_pgto
                                       when 'L' then m.status = 'P' and m.liberado_para_pgto
                                       when 'D' then m.status in ('D', 'X')
                                       else true end
   order by m.periodo_inicial, m.cod_grupoempresa, m.num_nd, m.comissao_ref, m.sequencia
$$;

-- The agent's other entries of a period: "P" those not paid yet, anything else all of them.
create function comissao_agentes.stored_planilha_comissao_lancamentos(dt_ini varchar, dt_fim varchar, sig_agente varchar,
                                                                      status_analisar varchar)
returns table ("Período de" date, "Até" date, "Tipo de Lançamento" varchar, "Valor" numeric(19,4), "Desconto" varchar,
               "Empresa" varchar, "Comentários" varchar, "Documento" integer)
language sql stable as $$
  select l.periodo_inicial::date, l.periodo_final::date, t.ds_lancamento_tipo::varchar, l.vl_lancamento,
         (case when t.tp_desconto then 'Sim' else 'Não' end)::varchar,
         (case l.empresa_ref when 'V' then 'Vexadrin' else 'Korvelta' end)::varchar, l.cm_lancamento::varchar, l.num_historico
    from comissao_agentes.movimentocomissao_lancamento l
    left join comissao_agentes.movimentocomissao_lancamento_tipo t on t.id_lancamento_tipo = l.id_lancamento_tipo
   where l.sig_agente = upper(btrim($3))
     and (comissao_agentes.data_texto($1) is null or l.periodo_inicial >= comissao_agentes.data_texto($1))
     and (comissao_agentes.data_texto($2) is null or l.periodo_final < comissao_agentes.data_texto($2) + 1)
     and (upper(coalesce($4, '')) <> 'P' or l.num_historico is null)
   order by l.periodo_inicial, l.seq_lancamento
$$;

-- The filter the payment sheet's options screen writes, read as values: one piece a line, each
-- one of the forms that screen builds (the paying client by tax id or its root, the year or the
-- period, the statuses, the situations of the verification), never as SQL. Anything else is
-- refused.
create function comissao_agentes.filtro_planilha_comissao(parametros varchar,
                                                          out raiz varchar, out cnpj varchar, out ano integer,
                                                          out periodo_de date, out periodo_ate date, out status varchar[],
                                                          out situacoes varchar[])
language plpgsql immutable as $fn$
declare
  peca text;
  achado text[];
  grupo text;  -- the group open: 'S' statuses, 'T' situations
  conhecidas constant text[] := array['[COL/ENT]  JÁ FOI PAGA AO AGENTE', 'COM [', 'COLETA JÁ FOI PAGA AO AGENTE',
                                      'FALTA COMPROVANTE DE ENTREGA', 'ND NÃO EXISTE', 'FALTA DATA DE ENTREGA', 'NÃO FATURADA',
                                      'LIBERADO MANUALMENTE', 'LIBERADO', 'ND FOI CANCELADA', 'PESO [', 'REDSP ['];
begin
  status := array[]::varchar[];
  situacoes := array[]::varchar[];
  foreach peca in array regexp_split_to_array(coalesce(parametros, ''), E'\r?\n') loop
    continue when btrim(peca) = '';
    achado := regexp_match(peca, $re$^ and left\(dbo\.getpagador\(mc\.cod_grupoempresa,mc\.num_nd,'C'\),8\)='((?:[^']|'')*)'$$re$, 'i');
    if achado is not null and grupo is null then
      raiz := replace(achado[1], '''''', '''');
      continue;
    end if;
    achado := regexp_match(peca, $re$^ and dbo\.getpagador\(mc\.cod_grupoempresa,mc\.num_nd,'C'\)='((?:[^']|'')*)'$$re$, 'i');
    if achado is not null and grupo is null then
      cnpj := replace(achado[1], '''''', '''');
      continue;
    end if;
    achado := regexp_match(peca, $re$^AND RIGHT\(LEFT\(mc\.PERIODO_INICIAL,11\),4\) = '(\d{1,4})'$$re$, 'i');
    if achado is not null and grupo is null then
      ano := achado[1]::integer;
      continue;
    end if;
    achado := regexp_match(peca, $re$^AND mc\.PERIODO_INICIAL='(\d\d/\d\d/\d{4})' AND mc\.PERIODO_FINAL='(\d\d/\d\d/\d{4})'$$re$, 'i');
    if achado is not null and grupo is null then
      periodo_de := comissao_agentes.data_texto(achado[1]);
      periodo_ate := comissao_agentes.data_texto(achado[2]);
      continue when periodo_de is not null and periodo_ate is not null;
    end if;
    achado := regexp_match(peca, $re$^(And\(| or )mc\.STATUS='([XDPB])'$$re$, 'i');
    if achado is not null and ((lower(achado[1]) = 'and(' and grupo is null) or (achado[1] = ' or ' and grupo = 'S')) then
      grupo := 'S';
      status := status || upper(achado[2])::varchar;
      continue;
    end if;
    achado := regexp_match(peca, $re$^(And\(| or )mc\.SITUACAO LIKE '%(.*)%'$$re$, 'i');
    if achado is not null and achado[2] = any (conhecidas)
       and ((lower(achado[1]) = 'and(' and grupo is null) or (achado[1] = ' or ' and grupo = 'T')) then
      grupo := 'T';
      situacoes := situacoes || achado[2]::varchar;
      continue;
    end if;
    if peca = ')' and grupo is not null then
      grupo := null;
      continue;
    end if;
    raise exception 'Filtro da planilha de pagamento recusado: "%".', left(peca, 120) using errcode = '22023';
  end loop;
  if grupo is not null then
    raise exception 'Filtro da planilha de pagamento recusado: grupo sem fechamento.' using errcode = '22023';
  end if;
end;
$fn$;

-- The payment sheet of an agent: with a period, the entries paid in it (by the payment date
-- with `por_dt_pgto` 1, else by the entries' period); with the desk's filter (parametros, see
-- comissao_agentes.filtro_planilha_comissao), the entries it chooses.
create function comissao_agentes.stored_planilha_comissao_pagamento(sig_agente varchar, dt_ini varchar, dt_fim varchar,
                                                                    por_dt_pgto integer, parametros varchar)
returns table ("Período de" date, "Até" date, "Grp" integer, "Nº ND" integer, "Ref." varchar, "Status" varchar,
               "Situação" varchar, "Peso" numeric(19,4), "Comissão" numeric(19,4), "Emerg." numeric(19,4),
               "Redesp." numeric(19,4), "Sedex" numeric(19,4), "Complem." numeric(19,4), "Total" numeric(19,4),
               "Pagador" varchar, "Documento" integer, "Data Pagamento" date)
language plpgsql stable as $$
declare
  f record;
  inicio constant date := comissao_agentes.data_texto(dt_ini);
  fim constant date := comissao_agentes.data_texto(dt_fim);
begin
  select * into f from comissao_agentes.filtro_planilha_comissao(parametros);
  return query
  select mc.periodo_inicial::date, mc.periodo_final::date, mc.cod_grupoempresa, mc.num_nd, mc.comissao_ref::varchar,
         dbo.status_exibido_comissao(mc.status, mc.liberado_para_pgto), mc.situacao::varchar, mc.peso_taxado,
         mc.vl_tx_comissao, mc.vl_tx_emergencia, mc.vl_tx_redespacho, mc.vl_tx_sedex, mc.vl_complemento, mc.tot_valores,
         dbo.getpagador(mc.cod_grupoempresa, mc.num_nd, 'N'), mc.num_historico, h.data_pagamento::date
    from comissao_agentes.movimentocomissao mc
    left join comissao_agentes.movimentocomissao_historico h on h.sig_agente = mc.sig_agente and h.numero = mc.num_historico
   where mc.sig_agente = upper(btrim(stored_planilha_comissao_pagamento.sig_agente))
     and (inicio is null or case when coalesce(por_dt_pgto, 0) = 1 then h.data_pagamento >= inicio
                                 else mc.status = 'B' and mc.periodo_inicial >= inicio end)
     and (fim is null or case when coalesce(por_dt_pgto, 0) = 1 then h.data_pagamento < fim + 1
                              else mc.status = 'B' and mc.periodo_final < fim + 1 end)
     and (f.raiz is null or left(dbo.getpagador(mc.cod_grupoempresa, mc.num_nd, 'C'), 8) = f.raiz)
     and (f.cnpj is null or dbo.getpagador(mc.cod_grupoempresa, mc.num_nd, 'C') = f.cnpj)
     and (f.ano is null or extract(year from mc.periodo_inicial) = f.ano)
     and (f.periodo_de is null or (mc.periodo_inicial::date = f.periodo_de and mc.periodo_final::date = f.periodo_ate))
     and (cardinality(f.status) = 0 or mc.status = any (f.status))
     and (cardinality(f.situacoes) = 0
          or exists (select 1 from unnest(f.situacoes) s where strpos(coalesce(mc.situacao, ''), s) > 0))
   order by mc.periodo_inicial, mc.cod_grupoempresa, mc.num_nd, mc.comissao_ref, mc.sequencia;
end;
$$;

-- The agent's payment documents, the latest first.
create function comissao_agentes.stored_comissao_historico(agente varchar)
returns table ("Nº Documento" integer, "Período de" date, "Até" date, "Data Pagamento" date,
               "Data Pagamento Postergada" date, "Total" numeric(19,4), "Descrição" varchar, "Desconto" numeric(19,4),
               "Observações" varchar, "Pendência" varchar)
language sql stable as $$
  select h.numero, h.periodo_de::date, h.periodo_ate::date, h.data_pagamento::date, h.data_pagamento_postergada::date, h.total,
         h.descricao::varchar, h.vl_desconto, h.obs_desconto::varchar, (case when h.pendencia then 'Sim' else 'Não' end)::varchar
    from comissao_agentes.movimentocomissao_historico h
   where h.sig_agente = upper(btrim($1))
   order by h.numero desc
$$;

-- Changes of value and service in the notes the agent was commissioned for, made in the period
-- (from the notes' change log).
create function dbo.stored_planilha_nota_despacho_servico_alteracao_comissao(dt_ini varchar, dt_fim varchar, sig_agente varchar)
returns table ("Grp" integer, "Nº ND" integer, "Data" timestamp, "Usuário" varchar, "Valor Anterior" numeric(19,4),
               "Valor Novo" numeric(19,4), "Campos Alterados" varchar, "Observação" varchar)
language sql stable as $$
  select a.cod_grupoempresa, a.numero_nd, a.data_hora, a.usuario::varchar, a.valor_deleted, a.valor_update,
         a.campos_alterados::varchar, a.observacao::varchar
    from dbo.nota_despacho_alteracoes a
   where exists (select 1 from comissao_agentes.movimentocomissao m
                  where m.sig_agente = upper(btrim($3)) and m.cod_grupoempresa = a.cod_grupoempresa and m.num_nd = a.numero_nd)
     and (comissao_agentes.data_texto($1) is null or a.data_hora >= comissao_agentes.data_texto($1))
     and (comissao_agentes.data_texto($2) is null or a.data_hora < comissao_agentes.data_texto($2) + 1)
   order by a.cod_grupoempresa, a.numero_nd, a.data_hora
$$;

-- The rows of the check of a period's open entries (pending, duplicates, banned) of one agent,
-- with the note's airports and the payer in the observation; each request passes its own agent
-- and period.
create function dbo.view_relatorio_comissoes_pendentes(agente varchar, periodo_inicial date, periodo_final date)
returns table (cod_grupoempresa integer, sequencia integer, periodo_inicial timestamp, periodo_final timestamp, num_nd integer,
               peso_taxado numeric(19,4), vl_tx_emergencia numeric(19,4), vl_tx_redespacho numeric(19,4),
               vl_tx_comissao numeric(19,4), vl_tx_sedex numeric(19,4), tot_valores numeric(19,4), comissao_ref varchar,
               situacao varchar, rem_siglaaerea varchar, dest_siglaaerea varchar, observacao varchar, sigla varchar,
               nome varchar)
language sql stable as $$
  select m.cod_grupoempresa, m.sequencia, m.periodo_inicial, m.periodo_final, m.num_nd, m.peso_taxado, m.vl_tx_emergencia,
         m.vl_tx_redespacho, m.vl_tx_comissao, m.vl_tx_sedex, m.tot_valores, m.comissao_ref::varchar, m.situacao::varchar,
         n.rem_siglaaerea::varchar, n.dest_siglaaerea::varchar,
         ltrim(coalesce(m.observacao, '') || ' Pagador: ' || coalesce(dbo.getpagador(m.cod_grupoempresa, m.num_nd, 'N'), ''))::varchar,
         a.sigla::varchar, a.nome::varchar
    from comissao_agentes.movimentocomissao m
    join dbo.agente_vigente a on a.sigla = m.sig_agente
    join dbo.nota_despacho n on n.numero_nd = m.num_nd and n.cod_grupoempresa = m.cod_grupoempresa
   where m.sig_agente = upper(btrim($1)) and m.status in ('P', 'D', 'X')
     and m.periodo_inicial::date = $2 and m.periodo_final::date = $3
   order by m.cod_grupoempresa, m.num_nd, m.comissao_ref, m.sequencia
$$;

-- The financial summary of the commissions paid on a day (or postponed to it): one row per
-- payment document.
create function dbo.relatorio_sintetico_comissao(data_de date, data_ate date)
returns table (sig_agente varchar, nome varchar, numero integer, periodo_de date, periodo_ate date, data_pagamento date,
               total numeric(19,4), descricao varchar)
language sql stable as $$
  select h.sig_agente::varchar, a.nome::varchar, h.numero, h.periodo_de::date, h.periodo_ate::date,
         coalesce(h.data_pagamento_postergada, h.data_pagamento)::date, h.total, h.descricao::varchar
    from comissao_agentes.movimentocomissao_historico h
    left join dbo.agente_vigente a on a.sigla = h.sig_agente
   where coalesce(h.data_pagamento_postergada, h.data_pagamento)::date between $1 and $2
   order by h.sig_agente, h.numero
$$;
