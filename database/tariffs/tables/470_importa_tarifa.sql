-- The system columns a dynamic tariff import offers for mapping a sheet's columns, per import:
-- 1 the client tariffs (dbo.stored_importa_tarifa_planilha), 2 the airlines' general AWB
-- tariff (dbo.stored_importa_tarifa_planilha_awb). Each `nome_campo` is a parameter of that
-- import's procedure (without "@"), listed in `seq` order.
create table dbo.tarimporta_config_campos (
  id_importacao  integer not null check (id_importacao in (1, 2)),
  seq            integer not null,
  nome_campo     varchar(60) not null,
  primary key (id_importacao, seq),
  unique (id_importacao, nome_campo)
);
