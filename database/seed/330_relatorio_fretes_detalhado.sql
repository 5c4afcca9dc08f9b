-- The detailed freight sheet the invoice print runs for a pre-invoice ("Planilha"): the NDs of
-- an invoice, or of a payer in a period. Under its named right, granted to the administrator.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_parametros, sql_comando, cb_relatorio, tp_grafico, param_upload)
values
  (2130, 'Relatório de Fretes Detalhado', 'FATURAMENTO', 'dbo.stored_relgeral_fretes_detalhado',
   'FIELD0:varchar,FIELD1:varchar,FIELD2:varchar,FIELD3:integer,FIELD4:integer',
   'planImpPrazoNDsRel.xlsx', 'A1', 'A3',
   'select '''' as "Data Inicial", '''' as "Data Final", '''' as "CNPJ", '''' as "Fatura", '''' as "Grupo"',
   'exec dbo.stored_relgeral_fretes_detalhado :Field0, :Field1, :Field2, :Field3, :Field4',
   'Fretes da fatura @4 - @5 (@3)', false, null);

insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Relatório de Fretes Detalhado');
insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu)
values (1, 'ADMIN', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Relatório de Fretes Detalhado', 'S')
on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
  do update set enabled_menu = 'S';
