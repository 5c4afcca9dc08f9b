-- The pouch document types and a pouch on its way from an agent, so that a fresh install can
-- receive, protocol and archive one: seal LAC-1001 closes pouch AGN/1 with two delivered dispatch
-- notes of group 1 and the signed DANFE that travels attached to the first, whose payer requires
-- it. The attachment critique sheet is in the report catalogue.
insert into dbo.docto_diversos (sigla_docto, desc_docto, retornavel, tipo_arquivo)
values ('ND', 'NOTA DE DESPACHO', false, 'N'), ('CTRC', 'CONHECIMENTO RODOVIARIO', false, 'C'),
       ('FAT', 'FATURA', false, 'F');

insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values (2310, 'Crítica de Anexos', 'ARQUIVO', 'dbo.stored_planilha_lacre_critica_anexos', 'idLacre:integer',
        'PlanCriticaAnexos.xlsx', 'A1', 'A4');

insert into dbo.lacre (serie_lacre) values ('LAC-1001');
insert into dbo.malote_agentes (sig_origem, sequencia, id_lacre, status_doc)
select 'AGN', 1, l.id_lacre, 'L' from dbo.lacre l where l.serie_lacre = 'LAC-1001';

with entregues as (
  select n.numero_nd, row_number() over (order by n.numero_nd) as ordem
    from dbo.nota_despacho n
   where n.cod_grupoempresa = 1 and n.ext_data_entrega_realizada is not null)
insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto)
select 'AGN', 1, e.ordem::integer, 'SAO', e.numero_nd::text, d.id_docto
  from entregues e, dbo.docto_diversos d
 where e.ordem <= 2 and d.sigla_docto = 'ND';
insert into dbo.malote_agentes_item (sig_origem, sequencia, item, sig_doc, numero_doc, seq_tpdocto)
select 'AGN', 1, 3, i.sig_doc, i.numero_doc, d.id_docto
  from dbo.malote_agentes_item i, dbo.docto_diversos d
 where i.sig_origem = 'AGN' and i.sequencia = 1 and i.item = 1 and d.sigla_docto = 'DANFE';
insert into dbo.malote_agentes_item_anexo (sig_origem, seq_malote, seq_item_malote, seq_anexo)
select 'AGN', 1, 1, 3 where exists (select 1 from dbo.malote_agentes_item where sig_origem = 'AGN' and item = 3);

insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, id_servico, id_regra, tp_nd)
select dbo.cnpj_pagador_nd(1, i.numero_doc::integer), d.id_docto, 0, 1, true
  from dbo.malote_agentes_item i, dbo.docto_diversos d
 where i.sig_origem = 'AGN' and i.sequencia = 1 and i.item = 1 and d.sigla_docto = 'DANFE'
on conflict do nothing;
