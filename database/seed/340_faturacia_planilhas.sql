-- The result sheets of the carrier invoice imports: the sheet of items imported on the check and
-- the check sheet of an airline's file, both for the run's web session.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2171, 'Planilha de Importação de Fatura de CIA', 'PAGOP', 'dbo.stored_planilha_importacao_faturaciaitem',
   '@SESSAO:varchar', 'PlanImpFaturaCiaRetorno.xlsx', 'A1', 'A3'),
  (2172, 'Planilha de Conferência de Faturas', 'PAGOP', 'dbo.stored_importa_fatura_cia_verifica', 'SESSAO:varchar',
   'PlanConfFatCia.xlsx', 'A2', 'A6');

-- The carriers' pre-invoice sheet of the CT-e received in a period.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (658, 'Planilha de Pré-Fatura de CIA', 'PAGOP', 'dbo.stored_planilha_pre_fatura_cte',
   'Field0:varchar,Field1:varchar,Field2:varchar,Field3:varchar', 'PlanPreFatCia.xlsx', 'A1', 'A3');

-- The check's sheet of an invoice's items with their CT-e.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2173, 'Exportação de Itens de Fatura de CIA', 'PAGOP', 'dbo.stored_planilha_faturacia_awb_ctrc',
   'DT_Ini:varchar,DT_Fim:varchar,SIG_TRANSPORTADORA:varchar,FATURA:varchar', 'PlanFaturaCIAAWBCTRC.xlsx', 'A1', 'A3');

-- The payment panel's sheets: a carrier's chartering waybills, the controllership's invoices and
-- the checked items of a period.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2174, 'Planilha PAGOP - Afretamento', 'PAGOP', 'dbo.stored_planilha_pagop_afretamento',
   'DT_Ini:varchar,DT_Fim:varchar,transportadora:varchar', 'PlanPAGOPAfretamento.xlsx', 'A1', 'A3'),
  (2175, 'Planilha PAGOP - Controladoria', 'PAGOP', 'dbo.stored_planilha_pagop_controladoria',
   'DT_Ini:varchar,DT_Fim:varchar,ID:varchar', 'PlanPAGOPControladoria.xlsx', 'A1', 'A3'),
  (2176, 'Planilha Fatura CIA Itens', 'PAGOP', 'dbo.stored_planilha_view_conf_fatcia',
   '@ini:varchar,@fim:varchar,@transp:varchar,@fatura:varchar', 'PlanFaturaCiaItem.xlsx', 'A1', 'A3');
