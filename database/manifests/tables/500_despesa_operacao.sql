-- Kinds of operation expense that a manifest may carry.
create table dbo.despesa_operacao (
  des_codigo     serial primary key,
  des_descricao  varchar(255) not null
);
select dbo.indexa_pesquisa('dbo.despesa_operacao', 'des_descricao');
