-- The customer-service mailbox of the demo (its POP3 password is a workstation secret) and the
-- demo clients' contacts told of occurrences.
update dbo.configuracao set pophost = 'localhost:110', popuser = 'sac', email_sac = 'sac@korvelta.example',
                            email_alerta_sac = 'ti@korvelta.example'
 where cod_grupoempresa = 1;
insert into dbo.cliente_email (codigo_cnpj_cpf, email, notifica_ocorrencia)
select c.codigo_cnpj_cpf, lower(btrim(c.email)), true from dbo.cliente c
 where coalesce(btrim(c.email), '') like '%@%' and btrim(c.email) !~ '[[:space:],;]'
   and not exists (select 1 from dbo.cliente_email e where e.codigo_cnpj_cpf = c.codigo_cnpj_cpf);
