-- The sheets of the performance reports in the web application's report catalogue.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2503, 'Planilha de Clientes Sem Vendedor', 'GERENCIAL', 'dbo.stored_planilha_clientes_sem_vendedor',
        'DT_Ini:varchar,DT_Fim:varchar,Estado:varchar,CEP_ORIGEM:varchar,CEP_DESTINO:varchar',
        'PlanClienteSemVendedor.xlsx', 'A1', 'A3');
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (478, 'RPO Clientes', 'GERENCIAL', 'dbo.stored_rpo_clientes',
        'session:varchar,DT_INI:varchar,DT_FIM:varchar,GRUPO_CLIENTE:varchar,CNPJ_REMETENTE:varchar,EXCEL:varchar,'
        'CNPJ_PAGADOR:varchar,CNPJ_DESTINATARIO:varchar',
        'PlanRPOClientes.xlsx', 'A2', 'A6');

-- The right to the RPO per client sheet, granted to the administrator.
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('OPERACIONAL', 'Relatório', 'RPO Clientes', 'Gera em Excel') on conflict do nothing;
insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu)
values (1, 'ADMIN', 'OPERACIONAL', 'Relatório', 'RPO Clientes', 'Gera em Excel', 'S')
on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4) do update set enabled_menu = 'S';
