-- The billing party a client names is a registered client: one that other clients are billed
-- to cannot be deleted from under them.
alter table dbo.cliente add constraint cliente_cobranca_fk
  foreign key (cod_cnpj_cpf_cob) references dbo.cliente (codigo_cnpj_cpf);
create index cliente_cobranca on dbo.cliente (cod_cnpj_cpf_cob);
comment on constraint cliente_cobranca_fk on dbo.cliente is 'CNPJ - CPF da cobrança não localizado!';
comment on constraint cliente_cod_grupoempresa_fkey on dbo.cliente is 'Grupo Empresa não cadastrado.';
