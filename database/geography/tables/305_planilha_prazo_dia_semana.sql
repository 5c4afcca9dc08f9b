-- The layout of the weekday rules' import sheet: the staging table of an import is an empty copy
-- of it. The sheet names the segment's cities by name and state; the import finds their codes.
create table dbo.planilha_prazo_entrega_dia_semana (
  cod_cnpj_cpf          varchar(14),
  id_servico            integer,
  dia_semana            smallint,
  qt_dias_limite        integer,
  hr_limite             varchar(255),
  hr_coleta_realizada   varchar(255),
  dias_corridos         varchar(255),
  tp_trecho             varchar(50),
  sig_origem            varchar(255),
  cidade_destino        varchar(255),
  uf_destino            varchar(255),
  sig_destino           varchar(255),
  localizacao_origem    varchar(255),
  localizacao_destino   varchar(255),
  cidade_origem         varchar(255),
  uf_origem             varchar(255)
);
