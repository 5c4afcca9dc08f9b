-- The members of a client group: the clients invoiced together ("Grupo para Faturamento") and
-- the clients handled together in operations ("Grupo Operacional"). A member row goes away with
-- its group or its client; it records when it was added and by whom.
create table dbo.grupocliente_cliente (
  sig_grupocliente  varchar(3) not null references dbo.grupocliente (sigla) on delete cascade,
  codigo_cnpj_cpf   varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  data_hora         timestamp(0) not null default localtimestamp(0),
  usuario           varchar(10) not null,
  primary key (sig_grupocliente, codigo_cnpj_cpf)
);
create index grupocliente_cliente_cliente on dbo.grupocliente_cliente (codigo_cnpj_cpf);

create table dbo.grupocliente_operacional (
  sig_grupocliente  varchar(3) not null references dbo.grupocliente (sigla) on delete cascade,
  codigo_cnpj_cpf   varchar(14) not null references dbo.cliente (codigo_cnpj_cpf) on delete cascade,
  data_hora         timestamp(0) not null default localtimestamp(0),
  usuario           varchar(10) not null,
  primary key (sig_grupocliente, codigo_cnpj_cpf)
);
create index grupocliente_operacional_cliente on dbo.grupocliente_operacional (codigo_cnpj_cpf);

-- The client-group lookup filters by sigla and name.
select dbo.indexa_pesquisa('dbo.grupocliente', 'sigla', 'descricao');

comment on table dbo.grupocliente_cliente is 'Grupo de Cliente para Faturamento';
comment on table dbo.grupocliente_operacional is 'Grupo de Cliente Operacional';
comment on column dbo.grupocliente_cliente.codigo_cnpj_cpf is 'CNPJ / CPF';
comment on column dbo.grupocliente_cliente.data_hora is 'Dt.Hora Inclusão';
comment on column dbo.grupocliente_cliente.usuario is 'Usuário';
comment on column dbo.grupocliente_operacional.codigo_cnpj_cpf is 'CNPJ / CPF';
comment on column dbo.grupocliente_operacional.data_hora is 'Dt.Hora Inclusão';
comment on column dbo.grupocliente_operacional.usuario is 'Usuário';
