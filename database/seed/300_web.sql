-- The report catalog of the web report service: the reports the program's menu and screens
-- request by id. Later screens add their rows.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (416, 'GDO - Filiais', 'GDO', 'gdo.stored_gdo_filiais_principal', 'DT_INI:date,DT_FIM:date',
   'GDOFILIAIS.xlsx', 'D3', 'B8'),
  (689, 'Reimportação de arquivo de EDI', 'EDI', 'dbo.stored_planilha_reimportacao_edi_procomp',
   '@SESSAO:varchar', 'PlanReimportaEDIProcomp.xlsx', 'A1', 'A4'),
  (2122, 'Planilha de recálculo de Prazo de NDs', 'PRAZOS', 'dbo.stored_planilha_recalculo_prazo_nds',
   '@SESSAO:varchar', 'planImpPrazoNDsRel.xlsx', 'A1', 'A3'),
  (2123, 'Aferição de Prazos de Entrega', 'PRAZOS', 'dbo.stored_planilha_afericao_prazos_entrega',
   'DT_INI:date,DT_FIM:date,CNPJ_PAGADOR:varchar,TELA:integer', 'PlanAfericaoPrazoEntrega.xlsx', 'A2', 'A3');
