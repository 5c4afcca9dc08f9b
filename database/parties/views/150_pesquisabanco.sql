-- The bank lookup.
create view dbo.view_pesquisabanco as
select b.sigla, b.banco, b.descricao, b.agencia, b.contacorrente
  from dbo.banco b;
