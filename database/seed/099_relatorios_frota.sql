-- The spreadsheets of the fleet reports, named by their command texts: the fuel orders of a
-- period.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_comando)
values (2211, 'Planilha de Abastecimento', 'FROTA', 'dbo.stored_planilha_abastecimento',
        '@DT_INI:date,@DT_FIM:date,@PLACA:varchar,@FILIAL:varchar,@ID_POSTO:integer,@LOCAL_ABASTECIMENTO:varchar',
        'planImpPrazoNDsRel.xlsx', 'C2', 'A5', 'EXEC korvelta.dbo.STORED_PLANILHA_ABASTECIMENTO');

-- The local operations spreadsheet of one print: its name and session come with the request.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_comando)
values (2212, 'Planilha Analítica de R.O.L.', 'FROTA', 'dbo.stored_planilha_analitico_rol_final',
        'DTINI:varchar,DTFIM:varchar,TABELA:varchar,SESSAO:varchar', 'planImpPrazoNDsRel.xlsx', 'A1', 'A2',
        'EXEC dbo.Stored_Planilha_ANALITICO_ROL_FINAL');
