-- The destination cities where a client that demands a signed delivery receipt does without it:
-- one row per client and city.
create table dbo.comprov_entrega_excecao (
  cod_cnpj_cpf  varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  cod_cidade    integer not null references dbo.cidade (codigo),
  primary key (cod_cnpj_cpf, cod_cidade)
);
