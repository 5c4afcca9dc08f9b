-- The commission movement's sheets in the report catalog: the entries by status, the other
-- entries, the payment sheet (by period or payment date, or by the desk's filter), the payment
-- history and the changes of value and service in commissioned notes.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2181, 'Comissões do Período por Status', 'PAGOP', 'comissao_agentes.stored_planilha_comissao_status',
   'DT_Ini:varchar,DT_Fim:varchar,SIG_Agente:varchar,status_analisar:varchar', 'RelatorioPendenciaComissao3.xlsx', 'A1', 'A10'),
  (2182, 'Outros Lançamentos de Comissão do Período', 'PAGOP', 'comissao_agentes.stored_planilha_comissao_lancamentos',
   'DT_Ini:varchar,DT_Fim:varchar,SIG_Agente:varchar,status_analisar:varchar', 'PlanComissaoLancamentos.xlsx', 'A1', 'A10'),
  (2183, 'Planilha de Pagamento de Comissão', 'PAGOP', 'comissao_agentes.stored_planilha_comissao_pagamento',
   'SIG_AGENTE:varchar,DT_INI:varchar,DT_FIM:varchar,Por_Dt_Pgto:integer,Parametros:varchar', 'PlanPagtoComissao.xlsx',
   'A1', 'A10'),
  (2184, 'Histórico de Pagamentos do Agente', 'PAGOP', 'comissao_agentes.stored_comissao_historico', 'agente:varchar',
   'PlanAgenteHistPagtos.xlsx', 'A1', 'A7'),
  (2185, 'Alterações de Valor e Serviço em NDs Comissionadas', 'PAGOP',
   'dbo.stored_planilha_nota_despacho_servico_alteracao_comissao', 'DT_Ini:varchar,DT_Fim:varchar,SIG_Agente:varchar',
   'PlanAltValorComissao.xlsx', 'A1', 'A3');
