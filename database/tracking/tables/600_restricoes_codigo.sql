-- Who may not receive or use an occurrence code: customers that refuse it (as sender "R",
-- recipient "D" or both "A"), cargo contents for which another code applies, the users the code
-- is restricted to, and the users who may validate its records.
create table dbo.codocorrencia_cliente_nao_aceita (
  cod_ocorrencia  varchar(2) not null references dbo.codocorrencia (codigo) on delete cascade,
  cd_cnpj_cpf     varchar(14) not null,
  situacao        varchar(1) not null default 'A' check (situacao in ('R', 'D', 'A')),
  primary key (cod_ocorrencia, cd_cnpj_cpf)
);
create index codocorrencia_cliente_nao_aceita_cliente on dbo.codocorrencia_cliente_nao_aceita (cd_cnpj_cpf);

create table dbo.codocorrencia_cliente_nao_aceita_log (
  id_seq          integer generated always as identity primary key,
  cod_ocorrencia  varchar(2) not null,
  cd_cnpj_cpf     varchar(14),
  situacao        varchar(1),
  tp_acao         varchar(1) not null check (tp_acao in ('I', 'A', 'E')),
  usuario         varchar(15),
  dh_acao         timestamp not null default localtimestamp(0)
);
create index codocorrencia_cliente_nao_aceita_log_codigo on dbo.codocorrencia_cliente_nao_aceita_log (cod_ocorrencia, id_seq);

create table dbo.ocorrencia_conteudo (
  cod_ocorrencia          varchar(2) not null references dbo.codocorrencia (codigo) on delete cascade,
  cod_conteudo            integer not null references dbo.conteudo (id_conteudo) on delete cascade,
  cod_ocorrencia_aplicar  varchar(2) not null references dbo.codocorrencia (codigo),
  id_usuario              integer,
  usuario                 varchar(10),
  dh_inclusao             timestamp not null default localtimestamp(0),
  primary key (cod_ocorrencia, cod_conteudo)
);

create table dbo.codocorrencia_usuario (
  codocorrencia  varchar(2) not null references dbo.codocorrencia (codigo) on delete cascade,
  usuario        varchar(10) not null,
  primary key (codocorrencia, usuario)
);

create table dbo.codocorrencia_valida_usuario (
  codocorrencia  varchar(2) not null references dbo.codocorrencia (codigo) on delete cascade,
  usuario        varchar(10) not null,
  primary key (codocorrencia, usuario)
);
