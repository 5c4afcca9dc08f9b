-- The layout of the sheet of general deadlines by airport-code pair and locality: an import's
-- staging table is an empty copy.
create table dbo.planilha_prazo_entrega (
  sigla_origem         varchar(255),
  localizacao_origem   varchar(255),
  sigla_destino        varchar(255),
  localizacao_destino  varchar(255),
  prazo_normal         integer,
  prazo_emergencia     integer,
  prazo_escalonada     integer
);
