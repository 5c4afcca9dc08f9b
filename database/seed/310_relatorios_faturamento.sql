-- The billing desk's spreadsheets in the report catalogue: the analytic invoice report, its
-- values shown or not by the right of the user whose web session asks.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2401, 'Relatório Analítico de Faturas', 'FATURAMENTO', 'dbo.stored_rel_analitico_fatura_pedido',
   'session:varchar,@FatInicio:integer,@FatFinal:integer', 'AnaliticoDeFaturas.xlsx', 'D3', 'A1');

-- The customer of the shipment chart and its invoice files.
insert into dbo.configemail (dsform, cdsessao, emaillist) values ('FRelFatura_NCR', 'CNPJ', '11222333000181');

-- The MTel invoice spreadsheet: its catalogue entry and the customer's tax-id root.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2402, 'Planilha de Faturas MTel', 'FATURAMENTO', 'dbo.stored_planilha_mtel', 'Grp:integer,FatIni:integer,FatFim:integer',
        'RelFaturaMtel.xlsx', 'C3', 'A5');
insert into dbo.configemail (dsform, cdsessao, emaillist) values ('FRelFaturaMtel', 'RAIZ', '60123456');

-- The invoicing production spreadsheet: filters and order travel as typed lists.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2403, 'Gerenciamento da produção [Faturamento]', 'FATURAMENTO', 'dbo.stored_rel_gerenciamentoproducaofat',
        '@tipoData:varchar,@dtInicio:date,@dtFinal:date,@ft_Inicial:varchar,@ft_Final:varchar,@pcbi:varchar[],@odernador:varchar[],@cnpj_cpf:varchar[]',
        'GerenciamentoProducaoFat.xlsx', 'A3', 'A5');
