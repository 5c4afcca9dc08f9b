-- The agent's commission statement of a period (at most 31 days between its ends).

-- The dispatch notes of an agent's competence issued in a period: a side ("C" pick-up, "E"
-- delivery) belongs to the agent when the tariff lists the city of that side for it. Cancelled
-- notes have none.
create function comissao_agentes.nds_competencia_agente(agente varchar, inicio date, fim date)
returns table (cod_grupoempresa integer, numero_nd integer, comissao_ref varchar(1), data_emissao timestamp)
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd, l.lado::varchar(1), n.data_emissao
    from dbo.nota_despacho n
   cross join (values ('C'), ('E')) l (lado)
   where n.data_emissao >= $2 and n.data_emissao < $3 + 1
     and coalesce(n.status, '') <> 'C'
     and exists (select 1 from dbo.tarcomistransp_destino d
                  where d.sig_agente = upper($1)
                    and d.cod_cidade = coalesce(case l.lado when 'C' then n.local_coleta_cod_cidade else n.local_entrega_cod_cidade end,
                                                dbo.cidade_lado_nd(n.cod_grupoempresa, n.numero_nd, l.lado)))
$$;

-- acao "G" generates the period: every note of the agent's competence that has no entry of the
-- agent for that side (nor one for both sides) gets one, calculated and then verified; the
-- agent's constant entries valid in the period are written once as one-off entries of it. No
-- rows come back.
-- acao "M" answers the statement's rows for the sheet: the agent's unpaid entries of the period
-- (only those released for payment when libpgto is set), then its open one-off entries of the
-- period, discounts negative.
create function comissao_agentes.stored_movimento_comissao_extrato(dtinicial varchar(10), dtfinal varchar(10),
                                                                   session varchar(20), agente varchar(3),
                                                                   acao varchar(1), libpgto boolean)
returns table ("Tipo" varchar, "Período de" date, "Até" date, "Grp" integer, "Nº ND" integer, "Ref." varchar,
               "Peso" numeric(19,4), "Comissão" numeric(19,4), "Emerg." numeric(19,4), "Redesp." numeric(19,4),
               "Sedex" numeric(19,4), "Complem." numeric(19,4), "Total" numeric(19,4), "Descrição" varchar)
language plpgsql as $$
declare
  sigla constant varchar(3) := upper(btrim(agente));
  inicio constant date := to_date(dtinicial, 'DD/MM/YYYY');
  fim constant date := to_date(dtfinal, 'DD/MM/YYYY');
  novos integer;
  base integer;
  quem varchar(10);
begin
  if sigla is null or sigla = '' then
    raise exception 'Selecione um agente.';
  end if;
  if inicio is null or fim is null or inicio > fim then
    raise exception 'A data inicial não pode ser maior que data final do extrato.';
  end if;
  if fim - inicio >= 32 then
    raise exception 'O período deve ser menor que 32 dias.';
  end if;

  if acao = 'G' then
    -- The agent's sequence row is taken first, so that concurrent saves queue behind the run.
    insert into comissao_agentes.movimentocomissao_sequencia as s (sig_agente, ultima)
    values (sigla, coalesce((select max(m.sequencia) from comissao_agentes.movimentocomissao m where m.sig_agente = sigla), 0))
    on conflict on constraint movimentocomissao_sequencia_pkey do update set ultima = s.ultima
    returning s.ultima into base;
    quem := comissao_agentes.usuario_comissao(dbo.usuario_sessao_web(session));
    -- Each new entry is verified as it is written: a side without an entry is no duplicate and
    -- is checked, so the verification's reasons decide its release.
    insert into comissao_agentes.movimentocomissao
      (sig_agente, sequencia, cod_grupoempresa, num_nd, periodo_inicial, periodo_final, peso_taxado, vl_tx_emergencia,
       vl_tx_redespacho, vl_tx_comissao, vl_tx_sedex, vl_hot, vl_complemento, vl_km_rodado, vl_desconto, tot_valores,
       comissao_ref, status, situacao, status_por, status_datahora, verifica, liberado_para_pgto, cm_calculo)
    select sigla, base + n.ordem, n.cod_grupoempresa, n.numero_nd, inicio, fim, k.pesotaxado, k.valoremergencia,
           k.valorredespacho, k.valorcomissao, k.valorsedex, k.valorhot, k.valorcomplemento + n.complemento,
           k.valorkmrodado, k.valordesconto, k.valortotal + n.complemento, n.comissao_ref, 'P',
           comissao_agentes.situacao_verificacao(f.falhas), quem, localtimestamp, 'SIM', cardinality(f.falhas) = 0,
           left(k.comproc, 255)
      from (select c.cod_grupoempresa, c.numero_nd, c.comissao_ref,
                   dbo.getvlcomplemento(sigla, c.cod_grupoempresa, c.numero_nd, c.comissao_ref) as complemento,
                   row_number() over (order by c.data_emissao, c.cod_grupoempresa, c.numero_nd, c.comissao_ref)::integer as ordem
              from comissao_agentes.nds_competencia_agente(sigla, inicio, fim) c
             where not exists (select 1 from comissao_agentes.movimentocomissao m
                                where m.cod_grupoempresa = c.cod_grupoempresa and m.num_nd = c.numero_nd
                                  and m.sig_agente = sigla and m.comissao_ref in (c.comissao_ref, 'A'))) n
     cross join lateral comissao_agentes.stored_movimentocomissao_lancamento_calcula(n.cod_grupoempresa, n.numero_nd,
                                                                                     n.comissao_ref, sigla, 0, 0, 0, 0, 0) k
     cross join lateral (select comissao_agentes.falhas_verificacao(sigla, 0, n.cod_grupoempresa, n.numero_nd,
                                                                    n.comissao_ref, inicio, fim,
                                                                    k.valortotal + n.complemento, k.valorcomissao,
                                                                    k.valorcomissao, k.pesotaxado, k.valorredespacho,
                                                                    false) as falhas) f;
    get diagnostics novos = row_count;
    if novos > 0 then
      update comissao_agentes.movimentocomissao_sequencia s set ultima = base + novos where s.sig_agente = sigla;
    end if;

    perform pg_advisory_xact_lock(hashtext('comissao_agentes.movimentocomissao_lancamento'), hashtext(sigla));
    insert into comissao_agentes.movimentocomissao_lancamento
      (sig_agente, seq_lancamento, periodo_inicial, periodo_final, id_lancamento_tipo, vl_lancamento, cm_lancamento,
       empresa_ref, seq_constante)
    select sigla,
           coalesce((select max(l.seq_lancamento) from comissao_agentes.movimentocomissao_lancamento l where l.sig_agente = sigla), 0)
             + row_number() over (order by k.seq_lancamento),
           inicio, fim, k.id_lancamento_tipo, k.vl_lancamento, k.cm_lancamento, 'K', k.seq_lancamento
      from comissao_agentes.movimentocomissao_lancamento_constante k
     where k.sig_agente = sigla and not k.inativo
       and (k.dt_inicio is null or k.dt_inicio::date <= fim)
       and (k.vigencia is null or k.vigencia::date >= inicio)
       and not exists (select 1 from comissao_agentes.movimentocomissao_lancamento l
                        where l.sig_agente = sigla and l.seq_constante = k.seq_lancamento and l.periodo_inicial = inicio);
    return;
  end if;

  if acao <> 'M' then
    raise exception 'Ação inválida: %', acao;
  end if;
  return query
  select 'ND'::varchar, m.periodo_inicial::date, m.periodo_final::date, m.cod_grupoempresa, m.num_nd, m.comissao_ref::varchar,
         m.peso_taxado, m.vl_tx_comissao, m.vl_tx_emergencia, m.vl_tx_redespacho, m.vl_tx_sedex, m.vl_complemento,
         m.tot_valores, m.situacao::varchar
    from comissao_agentes.movimentocomissao m
   where m.sig_agente = sigla and m.status = 'P' and (m.liberado_para_pgto or not coalesce(libpgto, false))
     and m.periodo_inicial >= inicio and m.periodo_inicial < fim + 1
  union all
  select 'LANÇAMENTO'::varchar, l.periodo_inicial::date, l.periodo_final::date, null::integer, null::integer, null::varchar,
         null::numeric, null::numeric, null::numeric, null::numeric, null::numeric, null::numeric,
         case when t.tp_desconto then -l.vl_lancamento else l.vl_lancamento end,
         coalesce(t.ds_lancamento_tipo, '') || coalesce(' - ' || nullif(l.cm_lancamento, ''), '')
    from comissao_agentes.movimentocomissao_lancamento l
    left join comissao_agentes.movimentocomissao_lancamento_tipo t on t.id_lancamento_tipo = l.id_lancamento_tipo
   where l.sig_agente = sigla and l.num_historico is null
     and l.periodo_inicial >= inicio and l.periodo_inicial < fim + 1
   order by 1 desc, 2, 4, 5, 6;
end;
$$;
