-- The members of the demo's client group ACM (the clients exist from 050 on): the company and its
-- Belo Horizonte branch are invoiced together; operations handle the two branches together.
insert into dbo.grupocliente_cliente (sig_grupocliente, codigo_cnpj_cpf, usuario) values
  ('ACM', '11222333000181', 'ADMIN'),
  ('ACM', '11222333000262', 'ADMIN');
insert into dbo.grupocliente_operacional (sig_grupocliente, codigo_cnpj_cpf, usuario) values
  ('ACM', '11222333000181', 'ADMIN'),
  ('ACM', '11222333000262', 'ADMIN');
