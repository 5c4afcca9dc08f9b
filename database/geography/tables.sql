-- Countries that a city can belong to.
create table dbo.pais (
  sigla      varchar(3) primary key,
  descricao  varchar(50) not null
);
select dbo.indexa_pesquisa('dbo.pais', 'sigla', 'descricao');
-- The key is typed by the users in any letter case and was always compared without it.
create unique index pais_sigla_upper on dbo.pais (upper(sigla));
