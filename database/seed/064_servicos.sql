-- The operational modals, result-analysis operations and shipment types that services point to,
-- and the services of the demo clients priced by the standard group's tariffs: air standard and
-- air emergency on the air model PAD 1, road on the road model PAD 1 (060_tarifas.sql). The
-- client company's own services on its group's models come with the clients (050).
insert into dbo.operacao_modal (ds_modal, aplica_em_coleta) values
  ('AÉREO', true),
  ('RODOVIÁRIO', true),
  ('AÉREO EMERGENCIAL', false);

insert into dbo.operacao_analise_resultado (ds_analise_resultado, confretar, analise_modal) values
  ('AÉREO NACIONAL', 'S', 'S'),
  ('RODOVIÁRIO NACIONAL', 'N', 'S');

insert into dbo.embarque_tipo (ds_embarque_tipo) values
  ('CARGA GERAL'),
  ('DOCUMENTOS'),
  ('CARGA DEDICADA');

insert into dbo.servico (cd_cnpj_cpf, ds_servico, tp_servico, cd_servico, tp_tarifa, sig_tarifa, mod_tarifa,
                         id_modal, id_analise_resultado, cd_modal_cte, id_embarque_tipo, limite_peso,
                         tx_emergencia, trata_como_emergencia, desativa_tx_emergencia, tx_entrega, exige_qt_pecas,
                         observacao_nd, usua_inclusao)
select v.cnpj, v.descricao, v.tipo, v.codigo, v.tarifa, 'PAD', 1, m.id_modal, a.id_analise_resultado, v.cte,
       e.id_embarque_tipo, v.limite, v.emergencia, v.emergencia, not v.emergencia and v.tarifa = 'R', true,
       v.tarifa = 'R', v.observacao, 'ADMIN'
  from (values
    ('33987654000100', 'AEREO CONVENCIONAL', 'CONV', 'DC-01', 'A', 'AÉREO', 'AÉREO NACIONAL', '02',
     'CARGA GERAL', 1000, false, null),
    ('33987654000100', 'AEREO EMERGENCIAL', 'EMERG', 'DC-02', 'A', 'AÉREO EMERGENCIAL', 'AÉREO NACIONAL', '02',
     'CARGA GERAL', 300, true, 'EMBARQUE NO PRIMEIRO VOO'),
    ('33987654000100', 'RODOVIARIO', 'ROD', 'DC-03', 'R', 'RODOVIÁRIO', 'RODOVIÁRIO NACIONAL', '01',
     'CARGA GERAL', 3000, false, null),
    ('60123456000170', 'AEREO CONVENCIONAL', 'CONV', 'BCO-02', 'A', 'AÉREO', 'AÉREO NACIONAL', '02',
     'DOCUMENTOS', 100, false, null),
    ('60123456000170', 'AEREO EMERGENCIAL', 'EMERG', 'BCO-03', 'A', 'AÉREO EMERGENCIAL', 'AÉREO NACIONAL', '02',
     'DOCUMENTOS', 100, true, 'MALOTE URGENTE'),
    ('60123456000170', 'RODOVIARIO', 'ROD', 'BCO-04', 'R', 'RODOVIÁRIO', 'RODOVIÁRIO NACIONAL', '01',
     'CARGA GERAL', 3000, false, null),
    ('12345678909', 'AEREO CONVENCIONAL', 'CONV', null, 'A', 'AÉREO', 'AÉREO NACIONAL', '02',
     'CARGA GERAL', 300, false, null))
    as v (cnpj, descricao, tipo, codigo, tarifa, modal, analise, cte, embarque, limite, emergencia, observacao)
  join dbo.operacao_modal m on m.ds_modal = v.modal
  join dbo.operacao_analise_resultado a on a.ds_analise_resultado = v.analise
  join dbo.embarque_tipo e on e.ds_embarque_tipo = v.embarque;
