-- The result sheets of the customers' sheet imports (edi/telas/UImpPlanilhaCliente).
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2160, 'Planilha de Importação de NFs', 'EDI', 'dbo.stored_planilha_importacao_nfs', '@SESSAO:varchar',
   'planImpNFsRel.xlsx', 'A1', 'A4'),
  (2161, 'Planilha de Importação de NDs', 'EDI', 'dbo.stored_planilha_importacao_nds', '@SESSAO:varchar',
   'planImpNDsRel.xlsx', 'A1', 'A4'),
  (2162, 'Planilha de Importação de NDs - Recálculo', 'EDI', 'dbo.stored_planilha_importacao_nds_calcula',
   '@SESSAO:varchar', 'planImpNDsCalculaRel.xlsx', 'A1', 'A4'),
  (2163, 'Planilha de Importação de Faturas Toyota', 'EDI', 'dbo.stored_planilha_importacao_fatura_toyota',
   '@SESSAO:varchar', 'PlanImpFaturaToyotaRel.xlsx', 'A1', 'A3'),
  (2164, 'Planilha de Importação de NFs - Scopus', 'EDI', 'dbo.stored_planilha_importacao_nfs_scopus',
   '@SESSAO:varchar', 'planImpNFsRelScopus.xlsx', 'A1', 'A4'),
  (2165, 'Fatura Philips', 'EDI', 'dbo.stored_relatorio_fat_philips', '@SESSAO:varchar', 'PlanFatPhilips.xlsx',
   'A1', 'A3'),
  (2166, 'Fretes Embratel', 'EDI', 'dbo.stored_relatorio_faturamento_embratel', '@SESSAO:varchar',
   'PlanilhaFretesEmbratel.xlsx', 'A2', 'A4');
