-- What a bank's own remittance layout needs besides the generic collection data: the check
-- digits of agency and account, the Santander transmission code and the Banco do Brasil wallet
-- variation. The agreement (`cod_emp_banco`) and the wallet (`cod_carteira`) mean what each
-- bank's layout calls them (database/billing/FATURAMENTO.md).
alter table dbo.banco
  add column digito_agencia     varchar(1) check (digito_agencia ~ '^[0-9Xx]$'),
  add column digito_conta       varchar(1) check (digito_conta ~ '^[0-9Xx]$'),
  add column cod_transmissao    varchar(15) check (cod_transmissao ~ '^[0-9]{1,15}$'),
  add column variacao_carteira  varchar(3) check (variacao_carteira ~ '^[0-9]{1,3}$');
