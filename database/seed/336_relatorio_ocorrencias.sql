-- The occurrence report's restriction: a user who holds it reports only on his own company group.
-- A restriction, so the administrator's row (the registry gives every user one) stays off.
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('OPERACIONAL', 'SAC', 'Relatório de Ocorrências', 'Visualiza Apenas Filial do Usuário');
insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu)
values (1, 'ADMIN', 'OPERACIONAL', 'SAC', 'Relatório de Ocorrências', 'Visualiza Apenas Filial do Usuário', 'N')
on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
  do update set enabled_menu = 'N';

-- The occurrence report's workbook in the report catalog: the report service runs it with the
-- request's web session, by which the function keeps a restricted user to his company group.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2141, 'Relatório de Ocorrências', 'SAC', 'dbo.stored_relatorio_pendencia',
   'STATUS:varchar,DT_INICIO:date,DT_FIM:date,USUARIO:varchar,CNPJ_PAGADOR:varchar,ID_KORVGRUPO:integer,'
   'COD_GRUPOEMPRESA:integer,LISTAR_APENAS:varchar,APENAS_ULTIMA_OCORRENCIA:varchar,EXCETUAR_MNT:varchar,session:varchar',
   'RelPendencias.xlsx', 'C3', 'A10');
