-- The general report of the loss cases, offered by the loss-case screen ("Planilha de NDs em
-- Prejuízo"), under its named right, granted to the administrator.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_parametros, sql_comando, cb_relatorio, tp_grafico, param_upload)
values
  (2200, 'Planilha de NDs em Prejuízo', 'GERAL', 'dbo.stored_relgeral_nds_prejuizo', 'FIELD0:integer',
   'planImpPrazoNDsRel.xlsx', 'A1', 'A3', 'select 1 as "Grupo"', 'exec dbo.stored_relgeral_nds_prejuizo :Field0',
   'NDs em Prejuízo do grupo @1', false, null);

insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Planilha de NDs em Prejuízo');
insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu)
values (1, 'ADMIN', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Planilha de NDs em Prejuízo', 'S')
on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
  do update set enabled_menu = 'S';
