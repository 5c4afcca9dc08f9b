-- Tax ids barred from pick-up and dispatch-note issue because the tax-id check found them
-- invalid, with who checked them and when; and the log of every bar set or cleared.
create table dbo.cnpj_emissao_impedida (
  cod_cnpj_cpf  varchar(20) primary key,
  usuario       varchar(15),
  dt_impedido   timestamp not null default localtimestamp
);

create table dbo.cnpj_emissao_impedida_hist (
  seq           integer generated always as identity primary key,
  cod_cnpj_cpf  varchar(20) not null,
  acao          varchar(10) not null check (acao in ('IMPEDIDO', 'AUTORIZADO')),
  usuario       varchar(15),
  dt_acao       timestamp not null default localtimestamp
);
create index cnpj_emissao_impedida_hist_cnpj on dbo.cnpj_emissao_impedida_hist (cod_cnpj_cpf, seq);
