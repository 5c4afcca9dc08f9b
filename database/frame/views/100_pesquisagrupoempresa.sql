-- Company groups as the company-group lookup lists them, with the name of their city.
-- permite_emissao is 1 or 0, so that a lookup's filter can compare it with a number.
create view dbo.view_pesquisagrupoempresa as
select g.codigo, g.nome, g.sigla, g.cod_cidade, c.descricao, c.sig_estado, g.fone_com, g.fax, g.cgc,
       case when g.permite_emissao then 1 else 0 end as permite_emissao
  from dbo.grupoempresa g
  left join dbo.cidade c on c.codigo = g.cod_cidade;
