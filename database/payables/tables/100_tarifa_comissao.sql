-- The agent commission tariff: per agent the destination cities, per city the validities with
-- the service's base values, per validity the weight bands. The commission calculation reads it
-- (comissao_agentes.stored_movimentocomissao_lancamento_calcula; rules in COMISSAO.md).
create table dbo.tarcomistransp_destino (
  sig_agente   varchar(3) not null,
  cod_cidade   integer not null references dbo.cidade (codigo),
  descricao    varchar(50),
  sig_estado   varchar(2),
  primary key (sig_agente, cod_cidade)
);

create table dbo.tarcomistransp_vigencia (
  sig_agente           varchar(3) not null,
  cod_cidade           integer not null,
  vigencia             date not null,
  advalorem            numeric(19,4) not null default 0,
  valor_servico        numeric(19,4) not null default 0,
  limite_peso_servico  integer not null default 0,
  exced_servico        numeric(19,4) not null default 0,
  desconto             numeric(19,4) not null default 0,
  primary key (sig_agente, cod_cidade, vigencia),
  foreign key (sig_agente, cod_cidade) references dbo.tarcomistransp_destino (sig_agente, cod_cidade) on delete cascade
);

create table dbo.tarcomistransp_peso (
  sig_agente   varchar(3) not null,
  cod_cidade   integer not null,
  vigencia     date not null,
  sequencia    integer not null,
  peso_de      numeric(19,4) not null,
  peso_ate     numeric(19,4) not null,
  valor        numeric(19,4) not null default 0,
  valor_fixo   varchar(1) not null default 'N' check (valor_fixo in ('S', 'N', 'E')),
  desconto     numeric(19,4),
  primary key (sig_agente, cod_cidade, vigencia, sequencia),
  foreign key (sig_agente, cod_cidade, vigencia)
    references dbo.tarcomistransp_vigencia (sig_agente, cod_cidade, vigencia) on delete cascade,
  check (peso_ate >= peso_de)
);
