-- The chartering spreadsheet of the waybills, named by the command its screen sends: every line
-- of the request is a typed argument of the procedure.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_comando)
values (2150, 'Planilha Afretamento AWB', 'AWB', 'dbo.stored_relafretamento_awb',
        'TIPO:varchar,DUPLICADOS:varchar,DTINI:date,DTFIM:date,VLINI:numeric,VLFIM:numeric,SIG_TRANSPORTADORA:varchar,'
        'MODAL:varchar,CALCULAR_VALOR_AWB:varchar,SIGORIGEM:varchar,SOMENTE_CRITICAS:varchar,JOB:varchar,ID:varchar',
        'relafretamentoawbnew.xlsx', 'A1', 'A3', 'EXEC [dbo].[STORED_RELAFRETAMENTO_AWB]');
