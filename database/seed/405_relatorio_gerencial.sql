-- The management report wizard's catalogue: the B.I. cube's row (code 0, read first) and the
-- production report (code 5) run by the report service; its filters are the wizard's controls.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2501, 'Relatório de Produção', 'GERENCIAL', 'dbo.stored_rel_producao',
        'session:varchar,@campos:varchar,@DT_INICIAL:varchar,@DT_FINAL:varchar,@SIG_ORIGEM:varchar,'
        '@SIG_DESTINO:varchar,@TERCEIRO:varchar,@SIGLA_GRUPOCLIENTE:varchar',
        'planImpPrazoNDsRel.xlsx', 'A1', 'A3');

insert into dbo.cad_relatorio (rel_codigo, rel_desc, rel_tbltemp, rel_stored, rel_order, rel_template, rel_cell_cb,
                               rel_cell_cs, id_relatorio)
values (0, 'Cubo de NDs', '#TMP_CUBO', 'STORED_REL_SINTETICO_ND', 'ORDER BY 1', 'planImpPrazoNDsRel.xlsx', 'A1', 'A3', null),
       (5, 'Relatório de Produção', null, 'dbo.stored_rel_producao', null, 'planImpPrazoNDsRel.xlsx', 'A1', 'A3', 2501);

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
insert into dbo.usuario_relatorio_gerencial (cod_grupoempresa, usuario, nivel_rp) values (1, 'ADMIN', 4)
on conflict do nothing;
