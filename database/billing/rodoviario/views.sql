-- The invoicing periods of the main database as the road billing reads them.
-- PROVISIONAL: the period dates and the validation and residue kinds are not kept in the main
-- database yet; they read as null.
create view vev.centro_de_custo_faturamento_periodo as
  select p.id_cc_periodo, p.ds_cc_periodo, p.inativo, null::timestamp as dt_periodo_ini,
         null::timestamp as dt_periodo_fim, p.tp_faturamento, null::integer as tp_validacao,
         null::integer as tp_residuo
    from dbo.centro_de_custo_faturamento_periodo p;

-- An order with its road group, its service (by prefix) and the manifest that carries it.
create view vev.vw_pedido_rodoviario as
  select g.id_grupo, p.cd_prefixo, p.id_pedido, p.cd_pedido, p.dt_emissao, p.dt_entrega, p.qt_eventos,
         p.seq_planfat, p.id_validacaomotivo, p.dt_cortesia, x.id_servico, s.tp_eventoporrol,
         coalesce(s.vl_evento, 0) as vl_evento, coalesce(s.pc_advalorem, 0) as pc_advalorem
    from vev.pedido p
    join vev.tbdgrupo g on g.cd_grupo = p.sig_grupo
    left join vev.tbdprefixo x on x.id_grupo = g.id_grupo and x.cd_prefixo = p.cd_prefixo
    left join vev.tbdservico s on s.id_grupo = g.id_grupo and s.id_servico = x.id_servico;
