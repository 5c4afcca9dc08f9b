-- Number prefixes: numbering series of a company group, offered by the services that use them.
-- A prefixed ND number is the prefix id followed by the number written with 8 digits.
create table dbo.prefixo (
  id_prefixo        integer primary key check (id_prefixo between 1 and 20),
  cd_prefixo        varchar(20) not null,
  cod_grupoempresa  integer not null,
  id_servico        integer
);
create index prefixo_grupoempresa on dbo.prefixo (cod_grupoempresa);
create index prefixo_servico on dbo.prefixo (id_servico) where id_servico is not null;
select dbo.indexa_pesquisa('dbo.nota_despacho', 'rem_nome');
