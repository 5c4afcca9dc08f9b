-- The tariff table workbook of a client group's model (the tariff report screen): the request
-- names the kind, group, model, origin, validity, percentage, reading, layout and localization.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2601, 'Tarifário por Modal', 'TARIFARIO', 'dbo.stored_excel_tarifa',
   'Tipo:varchar,sig_GrupoCliente:varchar,mod_Tarifa:integer,sig_Origem:varchar,vigencia:date,Perc:numeric,'
   'Orig:integer,Mod:integer,localizacao:varchar',
   'tarifariovh.xlsx', 'A2', 'A6');
