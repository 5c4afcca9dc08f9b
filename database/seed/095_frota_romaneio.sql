-- Demo fleet of São Paulo for the manifests: a model, a fleet truck and a contracted van with
-- their drivers, a checker and two helpers, the operations and a route, the occurrence codes the
-- liquidation relies on and the tracking situations.
insert into dbo.operacao (id_operacao, ds_operacao) values
  (1, 'DISTRIBUIÇÃO URBANA'), (2, 'TRANSFERÊNCIA'), (3, 'COLETA PROGRAMADA');

insert into dbo.rotas (cod_grupoempresa, descricao) values (1, 'ZONA SUL'), (1, 'AEROPORTO GRU');

insert into dbo.modeloveiculo (sigla, descricao, autonomia, sig_veiculo_classificacao, quant_capacidade)
select 'VW8', 'VW DELIVERY 8.160', 6.5, min(c.sig_veiculo_classificacao), 5000 from dbo.veiculo_classificacao c;

insert into dbo.motorista (cpf, nome, apelido, tp_motorista, telefone, ativo, cod_grupoempresa) values
  ('52998224725', 'JOSE CARLOS DA SILVA', 'ZECA', 'F', '11955550001', 'S', 1),
  ('11144477735', 'ANTONIO PEREIRA LIMA', 'TONHO', 'A', '11955550002', 'S', 1),
  ('39053344705', 'MARCOS TERCEIRO SOUZA', 'MARCAO', 'T', '11955550003', 'S', 1);

insert into dbo.veiculo (placa, tipo_veiculo, cnpj_cpf, nome, tp_propriedade, sig_modeloveiculo, ativo,
                         cod_grupoempresa, id_operacao) values
  ('KVT1A23', 'M', '52998224725', 'JOSE CARLOS DA SILVA', 'F', 'VW8', 'S', 1, 1),
  ('KVT2B34', 'M', '11144477735', 'ANTONIO PEREIRA LIMA', 'A', 'VW8', 'S', 1, 1),
  ('KVT3C45', 'M', '39053344705', 'MARCOS TERCEIRO SOUZA', 'T', 'VW8', 'S', 1, 2);

insert into dbo.operador (cod_grupoempresa, nome, apelido, tp_operador, cpf) values
  (1, 'PAULO CONFERENTE', 'PAULAO', 'F', '71428793860'),
  (1, 'RICARDO AJUDANTE', 'RICO', 'A', '86288366757'),
  (1, 'SERGIO AJUDANTE', 'SERGINHO', 'A', '24843803480');

insert into dbo.codocorrencia (codigo, texto, texto_wap, tp_providencia, tolera_atraso) values
  ('13', 'ENTREGA REALIZADA', 'ENTREGUE', null, false),
  ('28', 'ROMANEIO ESTORNADO', null, null, false),
  ('49', 'ENTREGUE PELOS CORREIOS', 'SEDEX', null, false),
  ('50', 'DESTINATÁRIO AUSENTE', 'AUSENTE', 'R', true),
  ('51', 'ENDEREÇO NÃO LOCALIZADO', 'END. NAO LOCAL.', 'R', false),
  ('60', 'AVARIA NA CARGA', null, 'O', false),
  ('99', 'VERIFICAR OCORRÊNCIA', null, null, false);

insert into dbo.romaneioitem_tracking (id_tracking, ds_tracking) values
  (1, 'ENTREGA NORMAL'), (2, 'REENTREGA'), (3, 'DEVOLUÇÃO'), (4, 'REDESPACHO');
