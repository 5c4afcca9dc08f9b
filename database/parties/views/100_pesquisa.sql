-- What the client and bank-outpost lookups list.

-- Clients with their city: the lookup filters by tax id, name, street and city name; the waybill
-- prints read a party's address, phones and contact from it.
create or replace view dbo.view_pesquisacliente as
select c.codigo_cnpj_cpf, c.nome, c.endereco, d.descricao, d.sig_estado, c.tipo_fj, c.cod_cidade,
       c.bairro, c.cep, c.fone1, c.fone2, c.insc_est, c.email, c.contato1, c.endereco_nr, d.sig_siglaaerea
  from dbo.cliente c
  left join dbo.cidade d on d.codigo = c.cod_cidade;

-- Bank outposts with the name of the client they are registered under.
create or replace view dbo.view_pesquisa_cliente_pab as
select p.cod_cnpj_cpf, p.id_seq, c.nome, p.un_bdu, p.cd_site, p.endereco, p.email, p.cod_cnpj_cpf_matriz
  from dbo.cliente_pab p
  left join dbo.cliente c on c.codigo_cnpj_cpf = p.cod_cnpj_cpf;
