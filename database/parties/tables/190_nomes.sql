-- The names users know the client tables and columns by (they name them in the database's
-- messages), and the texts of the rules a value can break.

comment on constraint cliente_codigo_somente_digitos on dbo.cliente is
  'O CNPJ/CPF do cliente deve conter apenas números (no CNPJ, letras maiúsculas nas 12 primeiras posições).';
comment on constraint cliente_percentuais_nao_negativos on dbo.cliente is
  'Os percentuais do cliente não podem ser negativos.';

comment on table dbo.cliente is 'Cliente';
comment on table dbo.grupoempresacliente is 'Grupo Empresa x Cliente';
comment on table dbo.cliente_pab is 'P.A.B. do Cliente';

comment on column dbo.cliente.codigo_cnpj_cpf is 'CNPJ/CPF';
comment on column dbo.cliente.nome is 'Razão Social';
comment on column dbo.cliente.insc_est is 'Insc. Estadual';
comment on column dbo.cliente.insc_suframa is 'Insc. Suframa';
comment on column dbo.cliente.insc_municipal is 'Insc. Municipal';
comment on column dbo.cliente.cod_grupoempresa is 'Grupo Empresa';
comment on column dbo.cliente.endereco is 'Endereço';
comment on column dbo.cliente.cod_cidade is 'Cidade';
comment on column dbo.cliente.cep is 'CEP';
comment on column dbo.cliente.localizacao is 'Localização';
comment on column dbo.cliente.end_cob is 'Endereço de Cobrança';
comment on column dbo.cliente.cod_cidade_cob is 'Cidade de Cobrança';
comment on column dbo.cliente.cod_cnpj_cpf_cob is 'CNPJ/CPF de Cobrança';
comment on column dbo.cliente.cod_cidade_ent is 'Cidade de Entrega';
comment on column dbo.cliente.sig_grupoaerea is 'Grupo Aéreo';
comment on column dbo.cliente.sig_gruporodoviario is 'Grupo Rodoviário';
comment on column dbo.cliente.sig_grupocorreio is 'Grupo Fracionado';
comment on column dbo.cliente.sig_grupoexpressa is 'Grupo Expressa';
comment on column dbo.cliente.sig_grupogeneralidade is 'Grupo Generalidade';
comment on column dbo.cliente.sig_grupoalternativa is 'Grupo Alternativo';
comment on column dbo.cliente.situacao_credito is 'Situação de Crédito';
comment on column dbo.cliente.cod_grupoempresa_cte is 'Grupo Empresa do CT-e';

comment on column dbo.grupoempresacliente.codigo is 'Grupo';
comment on column dbo.grupoempresacliente.codigo_cnpj_cpf is 'CNPJ / CPF';
comment on column dbo.grupoempresacliente.ativa_radical is 'Ativa Radical';
comment on column dbo.grupoempresacliente.nr_proxima_fatura is 'Próxima Fatura';

comment on column dbo.cliente_pab.cod_cnpj_cpf_matriz is '[ CNPJ / CPF ] Matriz';
comment on column dbo.cliente_pab.cod_cnpj_cpf is '[ CNPJ / CPF ]';
comment on column dbo.cliente_pab.un_bdu is 'BDU Unidade';
comment on column dbo.cliente_pab.cd_site is 'Site';
comment on column dbo.cliente_pab.cod_cidade is 'Cidade';
