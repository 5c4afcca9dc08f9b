-- Files of single customers: which demo client each customer screen stands for (tax-number
-- roots and tax ids are settings rows), their spreadsheets in the report catalogue, and the
-- pre-invoice layout of a demo client.
insert into dbo.configemail (dsform, cdsessao, emaillist) values
  ('FRelFatura_Prolan', 'RAIZ', '11222333'),
  ('FRelFatura_Credicard', 'RAIZ', '11222333'),
  ('FRelFatura_Noritsu', 'RAIZ', '11222333'),
  ('FRelFatura_Equant', 'RAIZ', '11222333'),
  ('FRelFatura_Bull', 'RAIZ', '11222333'),
  ('FRelCortesia_Ingenico', 'RAIZ', '11222333'),
  ('FGerarPlanilhasFreteEmbratel', 'CNPJ', '11222333000181');

insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (89, 'Planilha de Fretes Embratel', 'FATURAMENTO', 'dbo.stored_planilha_fretes_embratel',
   'Field0:varchar,Field1:varchar,Field2:varchar,Field3:integer,Field4:integer,Field5:varchar,Field6:varchar,Field7:varchar',
   'planFretesEmbratel.xlsx', 'A2', 'A7'),
  (2404, 'Planilha de Faturas Bull', 'FATURAMENTO', 'dbo.stored_planilha_fatura_bull',
   'DT_INI:varchar,DT_FIM:varchar,GRUPO:integer,FATURA_INI:integer,FATURA_FIM:integer',
   'PlanFatBull.xlsx', 'AA1', 'A2');

update dbo.cliente set prefatura = 'PREFAT' where codigo_cnpj_cpf = '33987654000100';
