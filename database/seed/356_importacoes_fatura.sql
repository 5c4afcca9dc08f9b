-- The sheets of the two invoice imports: the errors of the SIT run, and the paid-documents
-- import's documents to import ("A") and documents invoiced ("T") of the screen's staged sheet.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2450, 'Erros na Importação de Faturas do SIT', 'FATURAMENTO', 'dbo.stored_planilha_erros_fatura_sit', '',
   'planErroSitImporta.xlsx', 'A2', 'A5'),
  (2451, 'Relação de documentos á importar', 'FATURAMENTO', 'dbo.stored_planilha_importa_faturas_intelig',
   'Tipo:varchar,TableName:varchar,cnpj_cpf:varchar,Data_ini:varchar,Data_fin:varchar', 'RelImportFatura.xlsx', 'A1', 'A5'),
  (2452, 'Relação de documentos importados', 'FATURAMENTO', 'dbo.stored_planilha_importa_faturas_intelig',
   'Tipo:varchar,TableName:varchar,cnpj_cpf:varchar,Data_ini:varchar,Data_fin:varchar', 'RelImportFatura2.xlsx', 'A1', 'A5');

-- The road-operation group receives the invoices of the SIT file.
update dbo.grupoempresa set id_operacao = 2 where codigo = 103;
