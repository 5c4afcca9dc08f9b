-- The layouts of the client city rule sheets: an import's staging table is an empty copy of one
-- of them. Every column is text, so a mistyped cell reaches the import's checks, which name its
-- row, instead of failing the reading of the sheet.
create table dbo.planilha_cidade_cliente_localidade (
  cod_cidade    varchar(255),
  cod_cnpj_cpf  varchar(255),
  localizacao   varchar(255)
);
create table dbo.planilha_cidade_cliente_siglaaerea (
  cod_cidade      varchar(255),
  cod_cnpj_cpf    varchar(255),
  sig_siglaaerea  varchar(255)
);
create table dbo.planilha_cidade_cliente_redespacho (
  cod_cidade    varchar(255),
  cod_cnpj_cpf  varchar(255),
  redespacho    varchar(255)
);
create table dbo.planilha_cidade_cliente_localidade_excecao (
  cod_cidade_origem         varchar(255),
  cod_cidade_destino        varchar(255),
  cod_cnpj_cpf              varchar(255),
  localizacao               varchar(255),
  criterio_inverso_origem   varchar(255),
  criterio_inverso_destino  varchar(255),
  aplica_origem_destino     varchar(255)
);
-- The airport-code and redispatch exception sheets name their cities by name and state.
create table dbo.planilha_cidade_cliente_siglaaerea_excecao (
  ds_cidade_orig            varchar(255),
  ds_estado_orig            varchar(255),
  cod_cnpj_cpf              varchar(255),
  ds_cidade_dest            varchar(255),
  ds_estado_dest            varchar(255),
  sig_siglaaerea            varchar(255),
  criterio_inverso_origem   varchar(255),
  criterio_inverso_destino  varchar(255),
  aplica_origem_destino     varchar(255)
);
create table dbo.planilha_cidade_cliente_redespacho_excecao (
  ds_cidade_orig  varchar(255),
  ds_estado_orig  varchar(255),
  ds_cidade_dest  varchar(255),
  ds_estado_dest  varchar(255),
  cod_cnpj_cpf    varchar(255),
  redespacho      varchar(255)
);
