-- The spreadsheets of the dispatch-note batch screen: each reads the batch's key rows by the
-- batch name the request gives.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2190, 'Planilha de Fretes', 'LOTEND', 'dbo.stored_planilha_frete', '@NOMETABELATMP:varchar',
   'PlanilhaFretes.xlsx', 'A2', 'A4'),
  (2191, 'Planilha de Fretes por NF', 'LOTEND', 'dbo.stored_planilha_frete_nfs', '@NOMETABELATMP:varchar',
   'PlanilhaFretes.xlsx', 'A2', 'A4'),
  (2192, 'Planilha do Arquivo', 'LOTEND', 'dbo.stored_rel_arquivo_caixa', '@NOMETABELATMP:varchar',
   'PlanilhaArquivoCaixa.xlsx', 'A2', 'A4'),
  (2193, 'Planilha de Comissão', 'LOTEND', 'dbo.stored_planilha_comissao', '@NOMETABELATMP:varchar',
   'PlanilhaArqComissao.xlsx', 'A2', 'A4'),
  (2194, 'Planilha de Entregas', 'LOTEND', 'dbo.stored_planilha_entregas', '@NOMETABELATMP:varchar',
   'PlanEntregas.xlsx', 'A2', 'A4'),
  (2195, 'Planilha para conferência de documento fiscal', 'LOTEND',
   'dbo.stored_planilha_conferencia_nd_docto_fiscal', '@NOMETABELATMP:varchar', 'PlanConfDoctoFiscal.xlsx', 'A2', 'A4');
