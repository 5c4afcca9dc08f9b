-- The invoicing periods of the main database as the road billing reads them.
create view vev.centro_de_custo_faturamento_periodo as
  select p.id_cc_periodo, p.ds_cc_periodo, p.inativo, p.dt_periodo_ini, p.dt_periodo_fim, p.tp_faturamento,
         p.tp_validacao, p.tp_residuo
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

-- What the billing lists show of an order: its origin and destination (names, addresses, cities,
-- postcodes, routes and classifications), its state, its NF value and counts as the road
-- operation keeps them, and the manifest that carries it (the latest one: its company group,
-- number, kind, plate and closing, and the occurrence its item was closed with).
create view vev.vw_pedido_exibicao as
  select p.id_pedido, p.id_origem, p.id_cliente, p.cd_emergencycode, p.cd_matricula, p.ds_requisitante, p.cd_chamado,
         p.ds_observacao, p.ds_prazo, p.dt_coleta, p.dt_almoxarifado, p.dt_limite, p.km_rodado, p.grp_coleta,
         p.nr_coleta, p.grp_nd, p.nr_nd, p.vl_ctrc, p.qt_volumes, p.id_validacaomotivo,
         p.vl_notafiscal as vl_notafiscal_pedido, p.qt_fcw, p.qt_frj, p.qt_fsp, p.qt_4cw, p.qt_4rj, p.qt_4sp,
         p.qt_6cw, p.qt_6rj, p.qt_6sp, p.qt_12cw, p.qt_12rj, p.qt_12sp,
         case p.id_status when 3 then 'ENTREGUE' when 9 then 'EM VIAGEM' else 'ABERTO' end::varchar as ds_status,
         o.ds_razaosocial as ds_nomeorig, d.ds_razaosocial as ds_nomedest,
         nullif(concat_ws(', ', o.ds_endereco, o.cd_endereco_nr, o.ds_bairro), '')::varchar as ds_enderecoorig,
         nullif(concat_ws(', ', d.ds_endereco, d.cd_endereco_nr, d.ds_bairro), '')::varchar as ds_enderecodest,
         o.ds_cidade as ds_cidadeorig, d.ds_cidade as ds_cidadedest, o.cd_cep as cd_ceporig, d.cd_cep as cd_cepdest,
         o.ds_rota as ds_rotaorigem, d.ds_rota as ds_rotadestino,
         o.ds_classificacao as ds_classificacaoorig, d.ds_classificacao as ds_classificacaodest,
         r.cod_grp_emp_origem as id_grupo_romaneio, r.numero_seq as id_romaneio, r.placa::varchar as cd_placa,
         r.dh_baixa as dt_fechamentorol,
         case r.tp_rol when 'R' then 'LOCAL' when 'V' then 'VIAGEM' when 'O' then 'OCORRÊNCIA' end::varchar as ds_tpromaneio,
         case when ri.codigo_ocorr is not null
              then concat_ws(' - ', ri.codigo_ocorr, oc.texto) end::varchar as ds_ocorrencia
    from vev.pedido p
    left join vev.cliente o on o.id_cliente = p.id_origem
    left join vev.cliente d on d.id_cliente = p.id_cliente
    left join lateral (
      select i.cod_grp_emp_origem, i.numero_seq, i.codigo_ocorr from dbo.romaneioitem i
       where i.tipo_doc = 'P' and i.sigla_origem = p.sig_grupo and i.num_doc = p.cd_pedido
         and coalesce(i.prefixo, '') = p.cd_prefixo
       order by i.numero_seq desc limit 1) ri on true
    left join dbo.romaneio r on r.cod_grp_emp_origem = ri.cod_grp_emp_origem and r.numero_seq = ri.numero_seq
    left join dbo.codocorrencia oc on oc.codigo = ri.codigo_ocorr;
