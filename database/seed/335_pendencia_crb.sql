-- The pending receivables report: its summary sheet in the report catalog, and the company entry
-- "TODAS (Empresa)" of the report, granted to the administrator.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2140, 'Contas a Receber - Resumo por Status', 'CRB', 'dbo.stored_rel_pendencia_crb_resumo',
   'tipoData:varchar,status_PCBI:varchar[],dtInicio:date,dtFinal:date,cmdAUX:varchar[],GRUPO_EMPRESA:varchar,qt_ranking:integer',
   'ResumoCRB.xlsx', 'B2', 'B4');

insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('OPERACIONAL', 'CRB', 'Relatório de Pendências', 'TODAS (Empresa)');
insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu)
values (1, 'ADMIN', 'OPERACIONAL', 'CRB', 'Relatório de Pendências', 'TODAS (Empresa)', 'S')
on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
  do update set enabled_menu = 'S';
