-- The codes a client uses for its shipments (its own specifications), numbered per client.
create table dbo.cliente_especificacao (
  cod_cnpj_cpf  varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  seq           integer not null,
  descricao     varchar(50),
  codigo        varchar(50),
  sigla         varchar(5),
  inativo       boolean not null default false,
  primary key (cod_cnpj_cpf, seq)
);
create index cliente_especificacao_codigo on dbo.cliente_especificacao (cod_cnpj_cpf, codigo);
