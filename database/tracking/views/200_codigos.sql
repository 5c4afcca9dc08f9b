-- The code lookup: every occurrence code with its theme and whether it is out of use.
create view dbo.view_pesquisacodocorrencia as
select c.codigo, c.texto, c.texto_wap, c.tp_providencia, c.inativo
  from dbo.codocorrencia c;

-- The lookup of occurrence types.
create view dbo.view_pesquisa_ocorrencia_tipo as
select t.id_tp_ocorr, t.ds_tp_ocorr, t.aplica_em_nd, t.aplica_em_coleta, t.aplica_em_awb
  from dbo.ocorrencia_tipo t;

-- The documents an occurrence type requires, with their descriptions.
create view dbo.view_ocorrencia_tipo_docto as
select o.id_tp_ocorr, o.id_docto, d.sigla_docto, d.desc_docto
  from dbo.ocorrencia_tipo_docto_obrigatorio o
  join dbo.docto_diversos d on d.id_docto = o.id_docto;
