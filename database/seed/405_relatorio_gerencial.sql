-- The management report wizard's catalogue: the B.I. cube's row (code 0, read first) and the
-- production report (code 5) run by the report service; its filters are the wizard's controls.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2501, 'Relatório de Produção', 'GERENCIAL', 'dbo.stored_rel_producao',
        'session:varchar,@campos:varchar,@DT_INICIAL:varchar,@DT_FINAL:varchar,@SIG_ORIGEM:varchar,'
        '@SIG_DESTINO:varchar,@TERCEIRO:varchar,@SIGLA_GRUPOCLIENTE:varchar',
        'PlanGerencial.xlsx', 'A1', 'A3');

insert into dbo.cad_relatorio (rel_codigo, rel_desc, rel_tbltemp, rel_stored, rel_order, rel_template, rel_cell_cb,
                               rel_cell_cs, id_relatorio)
values (0, 'Cubo de NDs', '#TMP_CUBO', 'STORED_REL_SINTETICO_ND', 'ORDER BY 1', 'PlanGerencial.xlsx', 'A1', 'A3', null),
       (5, 'Relatório de Produção', null, 'dbo.stored_rel_producao', null, 'PlanGerencial.xlsx', 'A1', 'A3', 2501);

-- The operational RPO report (code 2): the production report's filters, its client groups and the monitor.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2504, 'Relatório de RPO - Operacional', 'GERENCIAL', 'dbo.stored_rel_rpo',
        'session:varchar,@campos:varchar,@DT_INICIAL:varchar,@DT_FINAL:varchar,@SIG_ORIGEM:varchar,'
        '@SIG_DESTINO:varchar,@TERCEIRO:varchar,@SIGLA_GRUPOCLIENTE:varchar,@MONITOR:varchar',
        'PlanGerencial.xlsx', 'A1', 'A3');
insert into dbo.cad_relatorio (rel_codigo, rel_desc, rel_tbltemp, rel_stored, rel_order, rel_template, rel_cell_cb,
                               rel_cell_cs, id_relatorio)
values (2, 'Relatório de RPO - Operacional', null, 'dbo.stored_rel_rpo', null, 'PlanGerencial.xlsx', 'A1', 'A3', 2504);
insert into dbo.cad_relcampos (rel_codigo, cam_nome, cam_alias, cam_listbox)
values (2, 'edt_DataInicio', '@DT_INICIAL=', 0),
       (2, 'edt_DataFinal', '@DT_FINAL=', 0),
       (2, 'cbx_Origem', '@SIG_ORIGEM=', 0),
       (2, 'cbx_Destino', '@SIG_DESTINO=', 0),
       (2, 'edt_Remetente', 'NULL', 0),
       (2, 'edt_Destinatario', 'NULL', 0),
       (2, 'edt_Terceiro', '@TERCEIRO=', 0),
       (2, 'ckPreemissao', 'NULL', 0),
       (2, 'ckComplemento', 'NULL', 0);

-- The B.I. cube: the report service's entry and the fields offered per data source (list 1 ND,
-- 2 AWB, 3 agent, 4 billing, 7 manifest), by the cube's column and its label.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2500, 'Cubo de NDs', 'GERENCIAL', 'dbo.stored_rel_sintetico_nd',
        'session:varchar,@campos:varchar,@DT_INICIAL:varchar,@DT_FINAL:varchar,@CUBOCUR:varchar,@SIG_ORIGEM:varchar,'
        '@SIG_DESTINO:varchar,@REMETENTE:varchar,@DESTINATARIO:varchar,@TERCEIRO:varchar,@PREEMISSAO:varchar,'
        '@COMPLEMENTO:varchar',
        'PlanGerencial.xlsx', 'A1', 'A3');
update dbo.cad_relatorio set id_relatorio = 2500, rel_stored = 'dbo.stored_rel_sintetico_nd' where rel_codigo = 0;
insert into dbo.cad_relcampos (rel_codigo, cam_nome, cam_alias, cam_listbox)
values (0, 'nd_numero', 'Número da ND', 1), (0, 'nd_emissao', 'Emissão', 1), (0, 'nd_origem', 'Origem', 1),
       (0, 'nd_destino', 'Destino', 1), (0, 'nd_remetente', 'Remetente', 1), (0, 'nd_destinatario', 'Destinatário', 1),
       (0, 'nd_pagador', 'Pagador', 1), (0, 'nd_peso_taxado', 'Peso Taxado', 1), (0, 'nd_valor_frete', 'Valor do Frete', 1),
       (0, 'awb_numero', 'AWB', 2), (0, 'awb_cia', 'Companhia', 2), (0, 'awb_peso_taxado', 'Peso Taxado do AWB', 2),
       (0, 'awb_total', 'Total do AWB', 2), (0, 'agente_sigla', 'Agente', 3), (0, 'agente_nome', 'Nome do Agente', 3),
       (0, 'fatura_numero', 'Fatura', 4), (0, 'fatura_emissao', 'Emissão da Fatura', 4),
       (0, 'fatura_liquido', 'Valor Líquido da Fatura', 4), (0, 'romaneio_numero', 'Romaneio de Distribuição', 7);

insert into dbo.cad_relcampos (rel_codigo, cam_nome, cam_alias, cam_listbox)
values (5, 'edt_DataInicio', '@DT_INICIAL=', 0),
       (5, 'edt_DataFinal', '@DT_FINAL=', 0),
       (5, 'cbx_Origem', '@SIG_ORIGEM=', 0),
       (5, 'cbx_Destino', '@SIG_DESTINO=', 0),
       (5, 'edt_Remetente', 'NULL', 0),
       (5, 'edt_Destinatario', 'NULL', 0),
       (5, 'edt_Terceiro', '@TERCEIRO=', 0),
       (5, 'ckPreemissao', 'NULL', 0),
       (5, 'ckComplemento', 'NULL', 0);

-- The named rights the wizard asks for each report; the administrator holds them.
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4) values
  ('Análise de Resultado', 'RP', '', ''),
  ('Análise de Resultado', 'RPO', '', ''),
  ('Análise de Resultado', 'Relatório de RPO - Operação e Comercial', '', '');
-- (registering an entry gave every user a refused row of it).
update dbo.acessonivel4menu set enabled_menu = 'S'
 where cod_grupoempresa = 1 and usuario = 'ADMIN' and desc_nivel1 = 'Análise de Resultado';
-- The administrator reports on every client group (free access).
update dbo.nivel_rpo set acesso_livre = true where ds_nivel = 'DIRETORIA';
insert into dbo.usuario_relatorio_gerencial (cod_grupoempresa, usuario, nivel_rp, nivel_rpo)
select 1, 'ADMIN', 4, n.id_nivel from dbo.nivel_rpo n where n.ds_nivel = 'DIRETORIA'
on conflict (cod_grupoempresa, usuario) do update set nivel_rpo = excluded.nivel_rpo;

-- The classes of a note's result in percent of its revenue.
insert into dbo.classe_resultado (perc_minimo, classe) values
  (-1000000, 'PREJUÍZO'), (0, 'BAIXO'), (10, 'MÉDIO'), (25, 'BOM');

-- The RPO summary per payer (code 3) and the operational and commercial RPO (code 6): the
-- period, the airports and the payer; the client groups are the user's own.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2505, 'Relatório de RPO ( Resumo )', 'GERENCIAL', 'dbo.stored_rel_rpo_resumo',
        'session:varchar,@campos:varchar,@DT_INICIAL:varchar,@DT_FINAL:varchar,@SIG_ORIGEM:varchar,'
        '@SIG_DESTINO:varchar,@TERCEIRO:varchar',
        'PlanGerencial.xlsx', 'A1', 'A3'),
       (2507, 'Relatório de RPO - Operacional e Comercial', 'GERENCIAL', 'dbo.stored_rel_rpo_opco',
        'session:varchar,@campos:varchar,@DT_INICIAL:varchar,@DT_FINAL:varchar,@SIG_ORIGEM:varchar,'
        '@SIG_DESTINO:varchar,@TERCEIRO:varchar',
        'PlanGerencial.xlsx', 'A1', 'A3');
insert into dbo.cad_relatorio (rel_codigo, rel_desc, rel_tbltemp, rel_stored, rel_order, rel_template, rel_cell_cb,
                               rel_cell_cs, id_relatorio)
values (3, 'Relatório de RPO ( Resumo )', null, 'dbo.stored_rel_rpo_resumo', null, 'PlanGerencial.xlsx', 'A1', 'A3', 2505),
       (6, 'Relatório de RPO - Operacional e Comercial', null, 'dbo.stored_rel_rpo_opco', null, 'PlanGerencial.xlsx',
        'A1', 'A3', 2507);
insert into dbo.cad_relcampos (rel_codigo, cam_nome, cam_alias, cam_listbox)
select c.rel_codigo, f.cam_nome, f.cam_alias, 0
  from (values (3), (6)) c(rel_codigo)
 cross join (values ('edt_DataInicio', '@DT_INICIAL='), ('edt_DataFinal', '@DT_FINAL='), ('cbx_Origem', '@SIG_ORIGEM='),
                    ('cbx_Destino', '@SIG_DESTINO='), ('edt_Remetente', 'NULL'), ('edt_Destinatario', 'NULL'),
                    ('edt_Terceiro', '@TERCEIRO='), ('ckPreemissao', 'NULL'), ('ckComplemento', 'NULL')) f(cam_nome, cam_alias);

-- The AWB discount report (code 4): the waybills of the period by their airports and a payer of
-- their notes, under a right of its own.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2506, 'Relatório de Desconto AWB', 'GERENCIAL', 'dbo.stored_rel_desconto_awb',
        'session:varchar,@campos:varchar,@DT_INICIAL:varchar,@DT_FINAL:varchar,@SIG_ORIGEM:varchar,'
        '@SIG_DESTINO:varchar,@TERCEIRO:varchar',
        'PlanGerencial.xlsx', 'A1', 'A3');
insert into dbo.cad_relatorio (rel_codigo, rel_desc, rel_tbltemp, rel_stored, rel_order, rel_template, rel_cell_cb,
                               rel_cell_cs, id_relatorio)
values (4, 'Relatório de Desconto AWB', null, 'dbo.stored_rel_desconto_awb', null, 'PlanGerencial.xlsx', 'A1', 'A3', 2506);
insert into dbo.cad_relcampos (rel_codigo, cam_nome, cam_alias, cam_listbox)
values (4, 'edt_DataInicio', '@DT_INICIAL=', 0), (4, 'edt_DataFinal', '@DT_FINAL=', 0),
       (4, 'cbx_Origem', '@SIG_ORIGEM=', 0), (4, 'cbx_Destino', '@SIG_DESTINO=', 0),
       (4, 'edt_Remetente', 'NULL', 0), (4, 'edt_Destinatario', 'NULL', 0), (4, 'edt_Terceiro', '@TERCEIRO=', 0),
       (4, 'ckPreemissao', 'NULL', 0), (4, 'ckComplemento', 'NULL', 0);
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('Análise de Resultado', 'Relatório de Desconto AWB', '', '');
update dbo.acessonivel4menu set enabled_menu = 'S'
 where cod_grupoempresa = 1 and usuario = 'ADMIN' and desc_nivel1 = 'Análise de Resultado'
   and desc_nivel2 = 'Relatório de Desconto AWB';
