-- Agents, as far as the cities need them: the code a city's covering agent is kept by and the
-- agent's name. The parties area owns the full table and takes this definition over.
create table dbo.agente (
  sigla  varchar(3) primary key,
  nome   varchar(50) not null,
  cgc    varchar(15)
);
select dbo.indexa_pesquisa('dbo.agente', 'sigla', 'nome', 'cgc');
