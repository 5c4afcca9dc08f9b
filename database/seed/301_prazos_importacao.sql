-- The result sheets of the deadline imports: the rule each sheet line became, kept by the
-- importing screen under the web session of the request.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2151, 'Planilha de Importação de Prazo de Entrega Cliente Geral', 'PRAZOS',
   'dbo.stored_planilha_importacao_prazo_entrega_cliente_geral', '@SESSAO:varchar', 'PlanImpPrazoClienteGeral.xlsx', 'A1', 'A3'),
  (2152, 'Planilha de Importação de Prazo de Entrega Sigla Aérea Localização', 'PRAZOS',
   'dbo.stored_planilha_importacao_prazo_siglaaerea_localizacao', '@SESSAO:varchar',
   'PlanImpPrazoSiglaAereaLocalizacao.xlsx', 'A1', 'A3'),
  (2153, 'Planilha de Importação de Prazo de Entrega Por Cidade', 'PRAZOS',
   'dbo.stored_planilha_importacao_prazo_por_cidade', '@SESSAO:varchar', 'PlanImpPrazoPorCidade.xlsx',
   'A1', 'A3'),
  (2154, 'Planilha de Importação de Prazo de Entrega Por Cidade Exceção Destino', 'PRAZOS',
   'dbo.stored_planilha_importacao_prazo_por_cidade_excecao_destino', '@SESSAO:varchar',
   'PlanImpPrazoPorCidadeExcecaoDestino.xlsx', 'A1', 'A3'),
  (2155, 'Planilha de Importação de Prazo de Entrega Por Cidade Exceção Origem', 'PRAZOS',
   'dbo.stored_planilha_importacao_prazo_por_cidade_excecao_origem', '@SESSAO:varchar',
   'PlanImpPrazoPorCidadeExcecaoOrigem.xlsx', 'A1', 'A3'),
  (2156, 'Planilha de Importação de Prazo de Entrega Dia Semana', 'PRAZOS',
   'dbo.stored_planilha_importacao_prazo_entrega_dia_semana', '@SESSAO:varchar', 'PlanImpPrazoDiaSemana.xlsx', 'A1', 'A3');
