-- The capacities as the capacity lookup lists them.
create view dbo.view_pesquisacapacidade as
select quantidade from dbo.capacidade;
