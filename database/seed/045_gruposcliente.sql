-- The client groups of the demo: the standard group and the client company's own.
insert into dbo.grupocliente (sigla, descricao) values
  ('PAD', 'PADRAO'),
  ('ACM', 'ACME COMERCIO');
-- Their member lists are seeded with the clients (056_gruposcliente_membros.sql).
