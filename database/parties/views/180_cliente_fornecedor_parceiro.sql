-- The lookup of the supplier x partner register: supplier, trade name and partner.
create view dbo.view_pesquisa_cliente_fornecedor_parceiro as
select f.cod_cnpj_cpf_fornecedor as fornecedor, f.fantasia, f.cod_cnpj_cpf_parceiro as parceiro
  from dbo.cliente_fornecedor_parceiro f;
