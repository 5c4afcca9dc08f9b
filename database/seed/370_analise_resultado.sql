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

-- The steps back of the status revert, by kind (0 ND, 1 pick-up order, 2 AWB, 4 manifest,
-- 6 invoice, 9 carrier invoice). PROVISIONAL: only the steps known to the documents' own screens
-- are listed; a status without a row is refused ("não pode ser revertido").
insert into dbo.reverte_status_regra (tipo, de, para, recusa) values
  (0, 'E', 'P', null),
  (0, 'C', null, 'Nota de Despacho cancelada não pode ser revertida.'),
  (1, 'E', 'L', null),
  (1, 'C', null, 'Ordem de Coleta cancelada não pode ser revertida.'),
  (2, 'E', 'L', null),
  (2, 'C', null, 'Conhecimento Aéreo cancelado não pode ser revertido.'),
  (4, 'E', 'L', null),
  (4, 'C', null, 'Romaneio cancelado não pode ser revertido.'),
  (6, 'B', 'P', null),
  (6, 'I', 'B', null),
  (6, 'T', 'I', null),
  (6, 'C', null, 'Fatura cancelada não pode ser revertida.'),
  (9, 'P', 'L', null);
