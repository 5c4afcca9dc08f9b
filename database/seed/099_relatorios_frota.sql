-- The spreadsheets of the fleet reports, named by their command texts: the fuel orders of a
-- period.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_comando)
values (2211, 'Planilha de Abastecimento', 'FROTA', 'dbo.stored_planilha_abastecimento',
        '@DT_INI:date,@DT_FIM:date,@PLACA:varchar,@FILIAL:varchar,@ID_POSTO:integer,@LOCAL_ABASTECIMENTO:varchar',
        'planImpPrazoNDsRel.xlsx', 'C2', 'A5', 'EXEC korvelta.dbo.STORED_PLANILHA_ABASTECIMENTO');
