-- The carrier lookup: sigla, name and CNPJ as stored, so that its filters reach the indexes.
create view dbo.view_pesquisatransportadora2 as
select t.sigla, t.nome, t.cnpj, t.tp_inativo
  from dbo.transportadora t;

