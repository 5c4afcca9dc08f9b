-- The outcome sheet of a GE pick-up file in the report catalogue.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2411, 'Retorno de Importação de Arquivo GE', 'COLETA', 'dbo.stored_importa_arquivo_ge_relatorio',
   'ID_ARQUIVO:integer', 'PlanImportacaoGE.xlsx', 'A1', 'A3');
