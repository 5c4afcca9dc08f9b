-- The box lookup, the bags of a box and the documents of a bag as the archive screen lists them.

create view dbo.view_arquivo_caixas as
  select c.cod_caixa, c.descricao from dbo.arquivo_caixas c;

create view dbo.view_arquivo_sacos as
  select s.cod_caixa, s.cod_saco, s.descricao from dbo.arquivo_sacos s;

create view dbo.view_arquivo_documentos as
  select d.cod_caixa, d.cod_saco, d.tipo_docto, d.emp_docto, d.num_docto, d.data_arquivo, d.usuario_arquivo,
         d.anexo, d.tp_malote_fiscal, d.data_saida, d.usuario_saida, d.data_entrega
    from dbo.arquivo_documentos d;
