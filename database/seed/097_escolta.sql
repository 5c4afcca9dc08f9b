-- Escorts: the statuses, the kinds of escort and two escort companies of the demo; the escort
-- spreadsheet of the general reports, under its named right, granted to the administrator.
insert into dbo.escolta_status (id_status_escolta, ds_status_escolta) values
  (1, 'INCLUÍDA'), (2, 'BAIXADA'), (3, 'EM ANDAMENTO'), (4, 'CANCELADA');
insert into dbo.escolta_tipo (id_tp_escolta, ds_tp_escolta) values
  (1, 'ESCOLTA ARMADA'), (2, 'ESCOLTA VELADA'), (3, 'ACOMPANHAMENTO DE CARGA');
select setval(pg_get_serial_sequence('dbo.escolta_tipo', 'id_tp_escolta'), 3);
insert into dbo.escolta_empresa (sig_empresa, ds_empresa, dt_inclusao, usuario_inclusao) values
  ('ESG', 'ESCOLTA SEGURA VIGILANCIA', localtimestamp(0), 'ADMIN'),
  ('PRT', 'PROTECAO CARGAS ESCOLTA', localtimestamp(0), 'ADMIN');

insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs,
                                  sql_parametros, sql_comando, cb_relatorio, tp_grafico, param_upload)
values
  (2210, 'Planilha de Escolta', 'GERAL', 'dbo.stored_relgeral_escolta', 'FIELD0:date,FIELD1:date',
   'planImpPrazoNDsRel.xlsx', 'A1', 'A3',
   'select to_char(current_date - 30, ''DD/MM/YYYY'') as "Data Inicial", to_char(current_date, ''DD/MM/YYYY'') as "Data Final"',
   'exec dbo.stored_relgeral_escolta :Field0, :Field1', 'Escoltas contratadas de @1 a @2', false, null);
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Planilha de Escolta');
insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu)
values (1, 'ADMIN', 'OPERACIONAL', 'Relatório', 'Relatórios Gerais', 'Planilha de Escolta', 'S')
on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
  do update set enabled_menu = 'S';
