-- Client groups as the client-group lookup lists them; `cnpj` is the group's leading invoicing
-- member (the lowest CNPJ/CPF of its "Grupo para Faturamento"), null for a group without one.
create view dbo.view_pesquisagrupocliente as
select g.sigla, g.descricao,
       (select min(m.codigo_cnpj_cpf) from dbo.grupocliente_cliente m where m.sig_grupocliente = g.sigla) as cnpj
  from dbo.grupocliente g;
