-- The code lookup: every occurrence code with its theme and whether it is out of use.
create view dbo.view_pesquisacodocorrencia as
select c.codigo, c.texto, c.texto_wap, c.tp_providencia, c.inativo
  from dbo.codocorrencia c;

-- The lookup of occurrence types: the kinds each applies to read S/N.
create view dbo.view_pesquisa_ocorrencia_tipo as
select t.id_tp_ocorr, t.ds_tp_ocorr,
       case when t.aplica_em_nd then 'S' else 'N' end as aplica_em_nd,
       case when t.aplica_em_coleta then 'S' else 'N' end as aplica_em_coleta,
       case when t.aplica_em_awb then 'S' else 'N' end as aplica_em_awb
  from dbo.ocorrencia_tipo t;

-- The documents an occurrence type requires, with their descriptions.
create view dbo.view_ocorrencia_tipo_docto as
select o.id_tp_ocorr, o.id_docto, d.sigla_docto, d.desc_docto
  from dbo.ocorrencia_tipo_docto_obrigatorio o
  join dbo.docto_diversos d on d.id_docto = o.id_docto;

-- The lookup of the required-data catalogue: its flags read S/N as the clerks know them.
create view dbo.view_pesquisa_dados_requeridos as
select d.id_dados_requeridos, d.ds_dados_requeridos,
       case when d.tp_aplica_emissao_ro then 'S' else 'N' end as tp_aplica_emissao_ro,
       case when d.tp_aplica_solucao_ro then 'S' else 'N' end as tp_aplica_solucao_ro,
       d.id_tpinformacao, d.dt_inclusao, d.usua_inclusao, d.dt_alteracao, d.usua_alteracao
  from dbo.ocorrencia_dados_requeridos d;
