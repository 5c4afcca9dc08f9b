-- The retail customer's cost centres and the codes its apportionment reads as origin and
-- destination of the seeded clients.
insert into dbo.cea_centrocusto (codigo) values (101), (102), (200);
insert into dbo.cliente_cc (codigo_cnpj_cpf, cod_cc) values
  ('11222333000181', 'SP1'), ('11222333000262', 'B');
