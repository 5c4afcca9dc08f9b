-- General reports of the demo: NDs issued in a period as a sheet and as a chart, and the check of
-- an uploaded list of ND numbers; each under its named right, granted to the administrator.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_parametros, sql_comando, cb_relatorio, tp_grafico, param_upload)
values
  (38, 'Planilha de Emissão por Período', 'GERAL', 'dbo.stored_relgeral_emissao_periodo', 'FIELD0:date,FIELD1:date',
   'planImpPrazoNDsRel.xlsx', 'A1', 'A3',
   'select to_char(current_date - 30, ''DD/MM/YYYY'') as "Data Inicial", to_char(current_date, ''DD/MM/YYYY'') as "Data Final"',
   'exec dbo.stored_relgeral_emissao_periodo :Field0, :Field1', 'Emissão de NDs de @1 a @2', false, null),
  (39, 'Gráfico de Emissão por Período', 'GERAL', 'dbo.stored_relgeral_emissao_periodo', 'FIELD0:date,FIELD1:date',
   'planImpPrazoNDsRel.xlsx', 'A1', 'A3',
   'select to_char(current_date - 30, ''DD/MM/YYYY'') as "Data Inicial", to_char(current_date, ''DD/MM/YYYY'') as "Data Final"',
   'exec dbo.stored_relgeral_emissao_periodo :Field0, :Field1 -- grafico', 'Emissão de NDs de @1 a @2', true, null),
  (40, 'Conferência de NDs por Arquivo', 'GERAL', 'dbo.stored_relgeral_confere_nds', 'FIELD0:integer,ARQUIVO:varchar',
   'planImpPrazoNDsRel.xlsx', 'A1', 'A3',
   'select 1 as "Grupo", '''' as "Arquivo"',
   'exec dbo.stored_relgeral_confere_nds :Field0, :Arquivo', 'Conferência de NDs do grupo @1', false, '@1');

insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
select 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', c.ds_relatorio
  from dbo.config_relatorio c where c.id_relatorio in (38, 39, 40);
-- The registry gives every user the new rights refused; the administrator's are granted.
insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu)
select 1, 'ADMIN', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', c.ds_relatorio, 'S'
  from dbo.config_relatorio c where c.id_relatorio in (38, 39, 40)
on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
  do update set enabled_menu = 'S';

-- The shipment orientation sheet of the flight screen, named by its command text.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_comando)
values (2113, 'Planilha de Orientação de Embarques', 'EMBARQUES', 'dbo.stored_planilha_orientacao_embarque',
        'ORIGEM:varchar,PREFERENCIAL:varchar', 'PlanOrientacaoEmbarque.xlsx', 'A1', 'A3',
        'EXEC STORED_PLANILHA_ORIENTACAO_EMBARQUE');
