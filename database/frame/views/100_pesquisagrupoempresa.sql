-- Company groups as the company-group lookup lists them, with the name of their city.
create view dbo.view_pesquisagrupoempresa as
select g.codigo, g.nome, g.sigla, g.cod_cidade, c.descricao, c.sig_estado, g.fone_com, g.fax, g.cgc
  from dbo.grupoempresa g
  left join dbo.cidade c on c.codigo = g.cod_cidade;
