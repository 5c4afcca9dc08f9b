-- The layout of the sheet of client deadlines by airport-code pair and locality: an import's
-- staging table is an empty copy. Modal and content come by description.
create table dbo.planilha_prazo_siglaaerea_localizacao (
  cnpj_cpf                   varchar(14),
  sigla_competencia_origem   varchar(255),
  localizacao_origem         varchar(255),
  sigla_competencia_destino  varchar(255),
  localizacao_destino        varchar(255),
  hora_coleta_realizada      varchar(10),
  modal                      varchar(255),
  conteudo                   varchar(40),
  qt_dias_limite             integer,
  hora_limite                varchar(10),
  id_servico                 integer,
  utiliza_sig_aerea_nd       varchar(1)
);
