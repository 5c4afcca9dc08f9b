-- The layouts of the per-city client deadline sheets: the rules (cities by name and state, modal
-- and content by description) and their weekday exceptions for recipients or senders (by the
-- rule's id). An import's staging table is an empty copy of one of them.
create table dbo.planilha_prazo_por_cidade (
  cnpj_cpf               varchar(14),
  cidade_origem          varchar(50),
  uf_origem              varchar(5),
  cidade_destino         varchar(50),
  uf_destino             varchar(5),
  hora_coleta_realizada  varchar(10),
  modal                  varchar(255),
  conteudo               varchar(40),
  qt_dias_limite         integer,
  hora_limite            varchar(10),
  id_servico             integer
);
create table dbo.planilha_prazo_por_cidade_excecao_destino (
  id_prazo_entrega_cliente_geral_por_cidade  integer,
  cd_cnpj_cpf_dest                           varchar(14),
  dia_semana                                 integer,
  qt_dias_limite                             integer,
  hr_limite                                  varchar(5)
);
create table dbo.planilha_prazo_por_cidade_excecao_origem (
  id_prazo_entrega_cliente_geral_por_cidade  integer,
  cd_cnpj_cpf_orig                           varchar(14),
  dia_semana                                 integer,
  qt_dias_limite                             integer,
  hr_limite                                  varchar(5)
);
