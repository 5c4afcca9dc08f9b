-- Countries as the country lookup lists them.
create view dbo.view_pesquisapais as
select p.sigla, p.descricao
  from dbo.pais p;
