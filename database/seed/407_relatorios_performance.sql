-- The sheets of the performance reports in the web application's report catalogue.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2503, 'Planilha de Clientes Sem Vendedor', 'GERENCIAL', 'dbo.stored_planilha_clientes_sem_vendedor',
        'DT_Ini:varchar,DT_Fim:varchar,Estado:varchar,CEP_ORIGEM:varchar,CEP_DESTINO:varchar',
        'PlanClienteSemVendedor.xlsx', 'A1', 'A3');
