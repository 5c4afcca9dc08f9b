-- The lookups and grids of the carrier invoice check and of the AWB financial lookup.

-- The carrier invoice lookup: filtered by carrier and invoice (plain columns, indexed).
create view dbo.view_pesquisa_faturacia as
select f.sig_transportadora, f.fatura, f.vencimento_fat, f.valor_original, f.total_fat_cia, f.status
  from dbo.faturacia f;

-- One row per AWB for the financial lookup.
create view dbo.view_financeiro_awb as
select a.data_awb, a.sig_transportadora, a.awb, a.sig_origem, a.sig_destino, a.peso_real, a.total_awb
  from dbo.awb a;

-- The dispatch notes of an AWB with their freight, read by carrier and AWB.
create view dbo.view_financeiro_awb_comp as
select x.sig_transportadora, x.sig_awb, n.cod_grupoempresa, n.numero_nd, n.tipo_tabela, n.rem_siglaaerea,
       n.dest_siglaaerea, n.quant_tot_pesoreal, n.valor_tot_frete_nd
  from dbo.awb_nds x
  join dbo.nota_despacho n on n.cod_grupoempresa = x.cod_grupoempresa and n.numero_nd = x.numero_nd;

-- The item grid of a carrier invoice: each charged document with its AWB's data, the freight of
-- the AWB's dispatch notes, whether another invoice charges the same AWB, and the divergence in
-- words. Read by carrier and invoice; every part is a join on indexed keys.
create view dbo.view_conf_fatcia as
select i.sig_transportadora, i.fatura, i.num_awb, i.sig_origem, i.sig_destino, i.data_emissao, i.valor,
       (case when d.duplicado then 'S' else 'N' end)::varchar(1) as duplicidade,
       coalesce(t.vl_tot_nd, 0)::numeric(19,4) as vl_tot_nd,
       i.valor_calc, a.emergencia, a.carga_prioritaria, a.cod_tarifaespecifica, a.tipo_tarifa, a.peso_taxado,
       (case when a.awb is null then 'NÃO CADASTRADO'
             when a.status = 'C' then 'CANCELADO'
             else 'CADASTRADO' end)::varchar(16) as status_awb,
       (case when i.status_divergencia = 'L' then 'LIBERADO'
             when coalesce(i.divergencia_a_menor, 0) <> 0 or coalesce(i.divergencia_a_maior, 0) <> 0 then 'PENDENTE'
             else '' end)::varchar(20) as status_divergencia,
       (case i.responsabilidade_divergencia when 'C' then 'CIA' when 'A' then 'AGENTE' when 'L' then 'LIBERADO'
             else '' end)::varchar(8) as responsabilidade_divergencia,
       lt.descricao::varchar(50) as descricao_log_tipo, i.dt_inclusao,
       pd.dt_liquidacao as dt_liquidacao_pendencia_operacional, pd.id_log_tipo,
       i.divergencia_a_menor, i.divergencia_a_maior, i.obs_divergencia, f.vencimento_prorrogado,
       (i.valor - coalesce(i.valor_desconto_credito_fatura, 0))::numeric(19,4) as valor_efetivo,
       a.cd_cte
  from dbo.faturaciaitem i
  join dbo.faturacia f on f.sig_transportadora = i.sig_transportadora and f.fatura = i.fatura
  left join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.num_awb
  left join lateral (select sum(n.valor_tot_frete_nd) as vl_tot_nd
                       from dbo.awb_nds x
                       join dbo.nota_despacho n on n.cod_grupoempresa = x.cod_grupoempresa and n.numero_nd = x.numero_nd
                      where x.sig_transportadora = i.sig_transportadora and x.sig_awb = i.num_awb) t on true
  left join lateral (select exists (select 1 from dbo.faturaciaitem o
                                     where o.sig_transportadora = i.sig_transportadora and o.num_awb = i.num_awb
                                       and o.fatura <> i.fatura) as duplicado) d on true
  left join lateral (select p.id_log_tipo, p.dt_liquidacao
                       from dbo.faturaciaitem_pendencia p
                      where p.sig_transportadora = i.sig_transportadora and p.fatura = i.fatura and p.num_awb = i.num_awb
                      order by p.seq desc limit 1) pd on true
  left join dbo.faturaciaitem_tipo_pendencia lt on lt.id_log_tipo = pd.id_log_tipo;

-- The lookups of an agent's manual commission entries, with their type's description and the
-- firm's name.
create view comissao_agentes.view_pesquisa_movimentocomissao_lancamento as
select l.sig_agente, l.seq_lancamento, case l.empresa_ref when 'V' then 'Vexadrin' else 'Korvelta' end as empresa,
       l.empresa_ref, l.periodo_inicial, l.periodo_final, l.id_lancamento_tipo, t.ds_lancamento_tipo, l.vl_lancamento,
       l.cm_lancamento
  from comissao_agentes.movimentocomissao_lancamento l
  left join comissao_agentes.movimentocomissao_lancamento_tipo t on t.id_lancamento_tipo = l.id_lancamento_tipo;

create view comissao_agentes.view_pesquisa_movimentocomissao_lancamento_constante as
select l.sig_agente, l.seq_lancamento, l.id_lancamento_tipo, t.ds_lancamento_tipo, l.vl_lancamento, l.cm_lancamento,
       l.inativo, l.dt_inicio, l.vigencia
  from comissao_agentes.movimentocomissao_lancamento_constante l
  left join comissao_agentes.movimentocomissao_lancamento_tipo t on t.id_lancamento_tipo = l.id_lancamento_tipo;

-- The entry types' lookup, the discount flag as the answer shown ("Sim" or "Não").
create view comissao_agentes.view_pesquisa_movimentocomissao_lancamento_tipo as
select t.id_lancamento_tipo, t.ds_lancamento_tipo, case when t.tp_desconto then 'Sim' else 'Não' end::varchar(3) as desconto,
       t.especifica_nd
  from comissao_agentes.movimentocomissao_lancamento_tipo t;
