-- The exempted cities of the clients, with the city, its state and the client's name.
create or replace view dbo.view_pesquisa_comprov_entrega_excecao as
select e.cod_cnpj_cpf, e.cod_cidade, d.descricao as cidade, d.sig_estado, c.nome
  from dbo.comprov_entrega_excecao e
  join dbo.cidade d on d.codigo = e.cod_cidade
  join dbo.cliente c on c.codigo_cnpj_cpf = e.cod_cnpj_cpf;
