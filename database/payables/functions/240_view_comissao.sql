-- The views of one agent's commission on the movement screen: its entries by status, its other
-- entries, the totals per period, the paid entries, and the liability and loss worked out into
-- comissao_agentes.movimentocomissaocache for the screen that asked.

-- The key of the open movement screen on this session: set by the screen when it opens
-- (comissao_agentes.inicia_tela_comissao); without it, the session itself.
create function comissao_agentes.chave_tela_comissao()
returns varchar(40)
language sql stable as $$
  select coalesce(nullif(current_setting('korvelta.tela_comissao', true), ''), 'pid' || pg_backend_pid())::varchar(40)
$$;

-- Gives the session a new screen key (or the one given back, after a reconnection) and answers it.
create function comissao_agentes.inicia_tela_comissao(chave varchar default null)
returns varchar(40)
language sql as $$
  select set_config('korvelta.tela_comissao', coalesce(nullif($1, ''), gen_random_uuid()::text), false)::varchar(40)
$$;

-- Forgets what the screen of this session worked out.
create function comissao_agentes.encerra_tela_comissao()
returns void
language sql as $$
  delete from comissao_agentes.movimentocomissaocache c where c.chave_tela = comissao_agentes.chave_tela_comissao()
$$;

-- The payer's name of a note by its freight payer: third party, sender or recipient.
create function comissao_agentes.nome_pagador_nd(cif_fob varchar, ter_nome varchar, rem_nome varchar, dest_nome varchar)
returns varchar(100)
language sql immutable as $$
  select (case $1 when 'T' then $2 when 'C' then $3 when 'F' then $4 else '' end)::varchar(100)
$$;

-- The agent's entries of a kind: "P" pending (not released), "L" released, "D" duplicates and
-- banned; with the note's seal and payer.
create function comissao_agentes.view_comissao_entradas(agente varchar, tipo varchar)
returns table (periodo_inicial timestamp, periodo_final timestamp, serie_lacre varchar, cod_grupoempresa integer,
               num_nd integer, comissao_ref varchar, situacao varchar(500), tot_valores numeric(19,4), verifica varchar,
               sig_agente varchar, sequencia integer, sigla varchar, peso_taxado numeric(19,4), vl_tx_emergencia numeric(19,4),
               vl_tx_redespacho numeric(19,4), vl_tx_comissao numeric(19,4), vl_tx_sedex numeric(19,4), vl_hot numeric(19,4),
               vl_complemento numeric(19,4), vl_desconto numeric(19,4), status varchar, status_por varchar,
               status_datahora timestamp, nome_pagador varchar(100), vl_tx_advalorem numeric(19,4), vl_km_rodado numeric(19,4))
language sql stable as $$
  select m.periodo_inicial, m.periodo_final,
         (select a.lacre from dbo.awb a where a.sig_transportadora = n.ext_sigtransportadora_awb and a.awb = n.ext_cod_awb::varchar),
         m.cod_grupoempresa, m.num_nd, m.comissao_ref::varchar, m.situacao::varchar(500), m.tot_valores, m.verifica::varchar,
         m.sig_agente::varchar, m.sequencia, n.sigla_grupoempresa::varchar, m.peso_taxado, m.vl_tx_emergencia,
         m.vl_tx_redespacho, m.vl_tx_comissao, m.vl_tx_sedex, m.vl_hot, m.vl_complemento, m.vl_desconto, m.status::varchar,
         m.status_por::varchar, m.status_datahora, comissao_agentes.nome_pagador_nd(n.cif_fob, n.ter_nome, n.rem_nome, n.dest_nome),
         coalesce(m.vl_tx_advalorem, 0), m.vl_km_rodado
    from comissao_agentes.movimentocomissao m
    left join dbo.nota_despacho n on n.cod_grupoempresa = m.cod_grupoempresa and n.numero_nd = m.num_nd
   where m.sig_agente = upper($1)
     and case $2 when 'P' then m.status = 'P' and not m.liberado_para_pgto
                 when 'L' then m.status = 'P' and m.liberado_para_pgto
                 else m.status in ('D', 'X') end
   order by m.periodo_inicial, m.cod_grupoempresa, m.num_nd, m.comissao_ref, m.sequencia
$$;

create function comissao_agentes.stored_view_comissao_pendente(sig_agente varchar(3))
returns table (periodo_inicial timestamp, periodo_final timestamp, serie_lacre varchar, cod_grupoempresa integer,
               num_nd integer, comissao_ref varchar, situacao varchar(500), tot_valores numeric(19,4), verifica varchar,
               "SIG_AGENTE" varchar, sequencia integer, sigla varchar, peso_taxado numeric(19,4), vl_tx_emergencia numeric(19,4),
               vl_tx_redespacho numeric(19,4), vl_tx_comissao numeric(19,4), vl_tx_sedex numeric(19,4), vl_hot numeric(19,4),
               vl_complemento numeric(19,4), vl_desconto numeric(19,4), status varchar, status_por varchar,
               status_datahora timestamp, nome_pagador varchar(100), vl_tx_advalorem numeric(19,4), vl_km_rodado numeric(19,4))
language sql stable as $$ select * from comissao_agentes.view_comissao_entradas($1, 'P') $$;

create function comissao_agentes.stored_view_comissao_liberado(sig_agente varchar(3))
returns table (periodo_inicial timestamp, periodo_final timestamp, serie_lacre varchar, cod_grupoempresa integer,
               num_nd integer, comissao_ref varchar, situacao varchar(500), tot_valores numeric(19,4), verifica varchar,
               "SIG_AGENTE" varchar, sequencia integer, sigla varchar, peso_taxado numeric(19,4), vl_tx_emergencia numeric(19,4),
               vl_tx_redespacho numeric(19,4), vl_tx_comissao numeric(19,4), vl_tx_sedex numeric(19,4), vl_hot numeric(19,4),
               vl_complemento numeric(19,4), vl_desconto numeric(19,4), status varchar, status_por varchar,
               status_datahora timestamp, nome_pagador varchar(100), vl_tx_advalorem numeric(19,4), vl_km_rodado numeric(19,4))
language sql stable as $$ select * from comissao_agentes.view_comissao_entradas($1, 'L') $$;

create function comissao_agentes.stored_view_comissao_banido(sig_agente varchar(3))
returns table (periodo_inicial timestamp, periodo_final timestamp, serie_lacre varchar, cod_grupoempresa integer,
               num_nd integer, comissao_ref varchar, situacao varchar(500), tot_valores numeric(19,4), verifica varchar,
               "SIG_AGENTE" varchar, sequencia integer, sigla varchar, peso_taxado numeric(19,4), vl_tx_emergencia numeric(19,4),
               vl_tx_redespacho numeric(19,4), vl_tx_comissao numeric(19,4), vl_tx_sedex numeric(19,4), vl_hot numeric(19,4),
               vl_complemento numeric(19,4), vl_desconto numeric(19,4), status varchar, status_por varchar,
               status_datahora timestamp, nome_pagador varchar(100), vl_tx_advalorem numeric(19,4), vl_km_rodado numeric(19,4))
language sql stable as $$ select * from comissao_agentes.view_comissao_entradas($1, 'D') $$;

-- The agent's other entries not yet paid, by period.
create function comissao_agentes.stored_view_comissao_lancamentos(sig_agente varchar(3))
returns table (periodo_inicial timestamp, periodo_final timestamp, ds_lancamento_tipo varchar, vl_lancamento numeric(19,4),
               cm_lancamento varchar, tp_desconto varchar(3), empresa varchar(8), seq_lancamento integer)
language sql stable as $$
  select l.periodo_inicial, l.periodo_final, t.ds_lancamento_tipo::varchar, l.vl_lancamento, l.cm_lancamento::varchar,
         (case when t.tp_desconto then 'Sim' else 'Não' end)::varchar(3),
         (case l.empresa_ref when 'V' then 'Vexadrin' else 'Korvelta' end)::varchar(8), l.seq_lancamento
    from comissao_agentes.movimentocomissao_lancamento l
    left join comissao_agentes.movimentocomissao_lancamento_tipo t on t.id_lancamento_tipo = l.id_lancamento_tipo
   where l.sig_agente = upper($1) and l.num_historico is null
   order by l.periodo_inicial, l.seq_lancamento
$$;

-- What the agent's unpaid other entries come to (discounts subtract) and how many they are.
create function comissao_agentes.stored_view_comissao_total_lancamentos(sig_agente varchar(3))
returns table (vl_lancamentos numeric(19,4), qt_lancamentos bigint)
language sql stable as $$
  select coalesce(sum(case when t.tp_desconto then -l.vl_lancamento else l.vl_lancamento end), 0)::numeric(19,4), count(*)
    from comissao_agentes.movimentocomissao_lancamento l
    left join comissao_agentes.movimentocomissao_lancamento_tipo t on t.id_lancamento_tipo = l.id_lancamento_tipo
   where l.sig_agente = upper($1) and l.num_historico is null
  having count(*) > 0
$$;

-- The other entries of one payment document of one firm ("K" the firm itself, "V" its sister).
create function comissao_agentes.stored_view_comissao_historicolancamentositem(sig_agente varchar(3), num_historico integer,
                                                                                empresa_ref varchar(1))
returns table (periodo_inicial timestamp, periodo_final timestamp, ds_lancamento_tipo varchar, vl_lancamento numeric(19,4),
               cm_lancamento varchar, tp_desconto varchar(3), empresa varchar(8), seq_lancamento integer)
language sql stable as $$
  select l.periodo_inicial, l.periodo_final, t.ds_lancamento_tipo::varchar, l.vl_lancamento, l.cm_lancamento::varchar,
         (case when t.tp_desconto then 'Sim' else 'Não' end)::varchar(3),
         (case l.empresa_ref when 'V' then 'Vexadrin' else 'Korvelta' end)::varchar(8), l.seq_lancamento
    from comissao_agentes.movimentocomissao_lancamento l
    left join comissao_agentes.movimentocomissao_lancamento_tipo t on t.id_lancamento_tipo = l.id_lancamento_tipo
   where l.sig_agente = upper($1) and l.num_historico = $2 and l.empresa_ref = $3
   order by l.periodo_inicial, l.seq_lancamento
$$;

-- The agent's paid entries, the latest payment first.
create function comissao_agentes.stored_view_comissao_pagos(sig_agente varchar(3))
returns table (status_datahora timestamp, sigla varchar, cod_grupoempresa integer, num_nd integer, comissao_ref varchar,
               peso_taxado numeric(19,4), vl_tx_comissao numeric(19,4), vl_tx_emergencia numeric(19,4),
               vl_tx_redespacho numeric(19,4), vl_tx_sedex numeric(19,4), tot_valores numeric(19,4),
               complemento numeric(19,4), vl_km_rodado numeric(19,4), total numeric(19,4), status_por varchar,
               observacao varchar, "SIG_AGENTE" varchar, sequencia integer, num_historico integer)
language sql stable as $$
  select m.status_datahora, g.sigla::varchar, m.cod_grupoempresa, m.num_nd, m.comissao_ref::varchar, m.peso_taxado,
         m.vl_tx_comissao, m.vl_tx_emergencia, m.vl_tx_redespacho, m.vl_tx_sedex, m.tot_valores - coalesce(m.vl_complemento, 0),
         coalesce(m.vl_complemento, 0), m.vl_km_rodado, coalesce(m.tot_valores, 0) + coalesce(m.vl_km_rodado, 0),
         m.status_por::varchar, m.observacao::varchar, m.sig_agente::varchar, m.sequencia, m.num_historico
    from comissao_agentes.movimentocomissao m
    left join dbo.grupoempresa g on g.codigo = m.cod_grupoempresa
   where m.sig_agente = upper($1) and m.status = 'B'
   order by m.status_datahora desc, m.cod_grupoempresa, m.num_nd
$$;

-- The agent's paid other entries with the payment's date.
create function comissao_agentes.stored_view_comissao_outros_lancamentos_pagos(sig_agente varchar(3))
returns table (periodo_inicial timestamp, periodo_final timestamp, data_pagto varchar(10), vl_lancamento numeric(19,4),
               desconto varchar(3), empresa varchar(8), ds_lancamento_tipo varchar, cm_lancamento varchar, numero integer,
               seq_lancamento integer)
language sql stable as $$
  select l.periodo_inicial, l.periodo_final, to_char(h.data_pagamento, 'DD/MM/YYYY')::varchar(10), l.vl_lancamento,
         (case when t.tp_desconto then 'SIM' else 'NÃO' end)::varchar(3),
         (case l.empresa_ref when 'V' then 'Vexadrin' else 'Korvelta' end)::varchar(8), t.ds_lancamento_tipo::varchar,
         l.cm_lancamento::varchar, l.num_historico, l.seq_lancamento
    from comissao_agentes.movimentocomissao_lancamento l
    left join comissao_agentes.movimentocomissao_historico h on h.sig_agente = l.sig_agente and h.numero = l.num_historico
    left join comissao_agentes.movimentocomissao_lancamento_tipo t on t.id_lancamento_tipo = l.id_lancamento_tipo
   where l.sig_agente = upper($1) and l.num_historico is not null
   order by l.num_historico desc, l.seq_lancamento
$$;

-- Counts and totals of the agent's entries per period, by kind; the periods of other entries
-- alone appear with zeros (the screen leaves them out).
create function comissao_agentes.stored_view_comissao_total_geral(sig_agente varchar(3))
returns table (periodo_inicial timestamp, periodo_final timestamp, quant_banida bigint, total_banida numeric(19,4),
               quant_duplicidade bigint, total_duplicidade numeric(19,4), quant_pendente bigint, total_pendente numeric(19,4),
               quant_liberado bigint, total_liberado numeric(19,4), quant_pago bigint, total_pago numeric(19,4),
               quant_geral bigint, total_geral numeric(19,4))
language sql stable as $$
  with e as (
    select m.periodo_inicial, m.periodo_final,
           case when m.status = 'X' then 'X' when m.status = 'D' then 'D' when m.status = 'B' then 'B'
                when m.liberado_para_pgto then 'L' else 'P' end as k,
           coalesce(m.tot_valores, 0) as v
      from comissao_agentes.movimentocomissao m
     where m.sig_agente = upper($1)
    union all
    select l.periodo_inicial, l.periodo_final, null, 0
      from comissao_agentes.movimentocomissao_lancamento l
     where l.sig_agente = upper($1))
  select e.periodo_inicial, e.periodo_final,
         count(*) filter (where k = 'X'), coalesce(sum(v) filter (where k = 'X'), 0)::numeric(19,4),
         count(*) filter (where k = 'D'), coalesce(sum(v) filter (where k = 'D'), 0)::numeric(19,4),
         count(*) filter (where k = 'P'), coalesce(sum(v) filter (where k = 'P'), 0)::numeric(19,4),
         count(*) filter (where k = 'L'), coalesce(sum(v) filter (where k = 'L'), 0)::numeric(19,4),
         count(*) filter (where k = 'B'), coalesce(sum(v) filter (where k = 'B'), 0)::numeric(19,4),
         count(k), coalesce(sum(v) filter (where k is not null), 0)::numeric(19,4)
    from e
   group by e.periodo_inicial, e.periodo_final
   order by e.periodo_inicial desc nulls last, e.periodo_final desc nulls last
$$;

-- Works out, for this screen, the agent's liability and loss of a period ("dd/mm/yyyy" texts):
-- the notes of its competence without an entry for that side, with what they would pay; and its
-- entries of the period (not banned nor duplicates) charged below their calculation.
create function comissao_agentes.gera_cache_comissao(agente varchar(3), periodo_inicial varchar(10), periodo_final varchar(10))
returns void
language plpgsql as $$
declare
  sigla constant varchar(3) := upper(btrim(agente));
  chave constant varchar(40) := comissao_agentes.chave_tela_comissao();
  inicio constant date := to_date(periodo_inicial, 'DD/MM/YYYY');
  fim constant date := to_date(periodo_final, 'DD/MM/YYYY');
begin
  if inicio is null or fim is null or inicio > fim then
    raise exception 'Informe o período (dd/mm/aaaa) do passivo do agente.';
  end if;
  delete from comissao_agentes.movimentocomissaocache c where c.chave_tela = chave and c.sig_agente = sigla;
  insert into comissao_agentes.movimentocomissaocache
    (chave_tela, tipo, sig_agente, cod_grupoempresa, numero_nd, comissao_ref, periodo_inicial, periodo_final,
     total_calculado, situacao)
  select chave, 'P', sigla, c.cod_grupoempresa, c.numero_nd, c.comissao_ref, inicio, fim, k.total,
         'ND SEM LANÇAMENTO DE COMISSÃO'
    from comissao_agentes.nds_competencia_agente(sigla, inicio, fim) c
   cross join lateral comissao_agentes.total_calculado_nd(sigla, c.cod_grupoempresa, c.numero_nd, c.comissao_ref) k
   where not exists (select 1 from comissao_agentes.movimentocomissao m
                      where m.cod_grupoempresa = c.cod_grupoempresa and m.num_nd = c.numero_nd and m.sig_agente = sigla
                        and m.comissao_ref in (c.comissao_ref, 'A'));
  insert into comissao_agentes.movimentocomissaocache
    (chave_tela, tipo, sig_agente, cod_grupoempresa, numero_nd, comissao_ref, sequencia, periodo_inicial, periodo_final,
     total_cobrado, total_calculado, situacao)
  select chave, 'L', sigla, m.cod_grupoempresa, m.num_nd, m.comissao_ref, m.sequencia, m.periodo_inicial::date,
         m.periodo_final::date, coalesce(m.tot_valores, 0), k.total, m.situacao
    from comissao_agentes.movimentocomissao m
   cross join lateral comissao_agentes.total_calculado_nd(sigla, m.cod_grupoempresa, m.num_nd, m.comissao_ref) k
   where m.sig_agente = sigla and m.status in ('P', 'B') and m.periodo_inicial >= inicio and m.periodo_inicial < fim + 1
     and m.cod_grupoempresa is not null and m.num_nd is not null
     and k.total > coalesce(m.tot_valores, 0);
end;
$$;

-- The liability: with gerar the period is worked out again first; otherwise what this screen
-- last worked out for the agent.
create function comissao_agentes.stored_view_comissao_passivo(sig_agente varchar(3), gerar boolean,
                                                             periodo_inicial varchar(10), periodo_final varchar(10))
returns table (cod_grupoempresa integer, numero_nd integer, comissao_ref varchar, situacao varchar(500), total numeric(19,4),
               km integer, data_emissao_nd timestamp, peso_taxado numeric(19,4), valor_declarado numeric(19,4),
               sig_origem varchar, sig_destino varchar, cnpj_rem varchar, cnpj_dst varchar, num_arquivo varchar,
               fatura integer, lacre varchar, usuario_inclusao varchar, usuario_entrega varchar,
               usuario_comprovante varchar, "SIG_AGENTE" varchar, comentarioagente varchar(500))
language plpgsql as $$
begin
  if coalesce(gerar, false) then
    perform comissao_agentes.gera_cache_comissao($1, $3, $4);
  end if;
  return query
  select c.cod_grupoempresa, c.numero_nd, c.comissao_ref::varchar, c.situacao::varchar(500), c.total_calculado,
         n.kmrodado_valor, n.data_emissao, n.quant_tot_pesotaxado::numeric(19,4), n.valor_tot_nota_fiscal::numeric(19,4),
         n.rem_siglaaerea::varchar, n.dest_siglaaerea::varchar, n.rem_cod_cnpj_cpf::varchar, n.dest_cod_cnpj_cpf::varchar,
         n.ext_arq_envio::varchar, n.ext_cod_fatura,
         (select a.lacre from dbo.awb a where a.sig_transportadora = n.ext_sigtransportadora_awb and a.awb = n.ext_cod_awb::varchar)::varchar,
         n.operador::varchar, n.ext_recebedor::varchar, null::varchar, c.sig_agente::varchar,
         format('ND sem lançamento de comissão no período de %s a %s.', to_char(c.periodo_inicial, 'DD/MM/YYYY'),
                to_char(c.periodo_final, 'DD/MM/YYYY'))::varchar(500)
    from comissao_agentes.movimentocomissaocache c
    left join dbo.nota_despacho n on n.cod_grupoempresa = c.cod_grupoempresa and n.numero_nd = c.numero_nd
   where c.chave_tela = comissao_agentes.chave_tela_comissao() and c.tipo = 'P' and c.sig_agente = upper($1)
   order by c.cod_grupoempresa, c.numero_nd, c.comissao_ref;
end;
$$;

-- The agent's loss, worked out as the liability is.
create function comissao_agentes.stored_view_comissao_perda_agente(sig_agente varchar(3), gerar boolean,
                                                                  periodo_inicial varchar(10), periodo_final varchar(10))
returns table ("Período de" date, "Período Até" date, "Grp" integer, "Nº ND" integer, "Ref." varchar, "Verf." varchar,
               "Total Cobrado" numeric(19,4), "Total Calculado" numeric(19,4), "Perda" numeric(19,4),
               "Situação Atual" varchar(500), "SIG_AGENTE" varchar, sequencia integer)
language plpgsql as $$
begin
  if coalesce(gerar, false) then
    perform comissao_agentes.gera_cache_comissao($1, $3, $4);
  end if;
  return query
  select c.periodo_inicial, c.periodo_final, c.cod_grupoempresa, c.numero_nd, c.comissao_ref::varchar, m.verifica::varchar,
         c.total_cobrado, c.total_calculado, c.total_calculado - c.total_cobrado, c.situacao::varchar(500),
         c.sig_agente::varchar, c.sequencia
    from comissao_agentes.movimentocomissaocache c
    left join comissao_agentes.movimentocomissao m on m.sig_agente = c.sig_agente and m.sequencia = c.sequencia
   where c.chave_tela = comissao_agentes.chave_tela_comissao() and c.tipo = 'L' and c.sig_agente = upper($1)
   order by c.cod_grupoempresa, c.numero_nd, c.comissao_ref, c.sequencia;
end;
$$;
