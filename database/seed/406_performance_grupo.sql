-- Billing groups of the demo clients and the group performance workbook of the web application.
insert into dbo.grupofaturamento (cod_grupo_faturamento, ds_grupofaturamento) values
  (1, 'CORPORATIVO'), (2, 'VAREJO'), (12, 'INDUSTRIA');
update dbo.cliente set cod_grupo_faturamento = 1 where codigo_cnpj_cpf in ('11222333000181', '11222333000262');
update dbo.cliente set cod_grupo_faturamento = 12 where codigo_cnpj_cpf = '60123456000170';
update dbo.cliente set cod_grupo_faturamento = 2 where codigo_cnpj_cpf = '33987654000100';

insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2502, 'Performance por Grupo', 'GERENCIAL', 'dbo.stored_performance_grupo',
        'session:varchar,dtini:varchar,dtfim:varchar,grupofat:varchar,spagas:varchar,vlini:varchar,vlfim:varchar',
        'PerfGrupo.xlsx', 'A2', 'A4');
