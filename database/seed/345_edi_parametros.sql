-- The forwarder's name and tax id in the headers of the demo's PROCEDA files.
update dbo.edi_parametro set valor = 'KORVELTA CARGAS LTDA' where chave in ('EDI_RAZAO_SOCIAL', 'PROCEDA_FAT_RAZAO_SOCIAL');
update dbo.edi_parametro set valor = '01234567000101' where chave = 'EDI_CNPJ';
update dbo.edi_parametro set valor = 'KORVELTA' where chave = 'PROCEDA_FAT_NOME_CURTO';

-- Procomp's files of the demo: the client whose PROCEDA runs number them, and the company codes
-- of two destinations.
update dbo.edi_parametro set valor = '33987654000100' where chave = 'PROCOMP_FAT_CNPJ';
insert into dbo.arq_procomp (cod_cidade, emp)
select c.codigo, v.emp
  from (values ('SÃO PAULO', 'SP', 'SPO'), ('BELO HORIZONTE', 'MG', 'BHZ')) as v (cidade, uf, emp)
  join dbo.cidade c on c.descricao = v.cidade and c.sig_estado = v.uf
on conflict do nothing;
-- The customers of the occurrence export's own patterns, among the demo clients.
update dbo.edi_parametro set valor = '60123456' where chave = 'OCOREN_RAIZ_SCOPUS';
update dbo.edi_parametro set valor = '33987654' where chave = 'OCOREN_RAIZ_DUPONT';
update dbo.edi_parametro set valor = '11222333000262' where chave = 'OCOREN_CNPJ_TOYOTA';

-- The fiscal branches of the demo: one per company group.
insert into fiscalcont.exportacao_fiscal_fatura_cia_filial (filial, cod_grupoempresa)
select lpad(g.codigo::text, 2, '0'), g.codigo from dbo.grupoempresa g where g.codigo < 100
on conflict do nothing;

-- The fiscal spreadsheets of the entries and of the carriers' payroll.
insert into dbo.config_relatorio (id_relatorio, ds_relatorio, filtro, comando, parametros, template, cell_cb, cell_cs)
values
  (2301, 'Planilha de Exportação Fiscal Fatura CIA', 'FISCAL', 'dbo.stored_exporta_fiscalcont_awb_fatura_new_relgeral',
   'SIGLA_CIA:varchar,FATURA:varchar,DT_ESCRITA:varchar', 'PlanExpFiscalFaturaCIA.xlsx', 'A1', 'A3'),
  (2302, 'Planilha de Exportação Fiscal Carta', 'FISCAL', 'dbo.stored_exporta_fiscalcont_awb_envio_new_relgeral',
   'Envio:integer,DT_ESCRITA:varchar', 'PlanExpFiscalCarta.xlsx', 'A1', 'A3'),
  (2303, 'Planilha de Exportação Fiscal Fatura Caixa', 'FISCAL', 'dbo.stored_exporta_fiscalcont_awb_caixa_new_relgeral',
   'CAIXA:integer,saco:integer,DT_ESCRITA:varchar', 'PlanExpFiscalCaixa.xlsx', 'A1', 'A3'),
  (2304, 'Retorno de Importação de Folha de Pagto TAC', 'FISCAL',
   'dbo.stored_importa_arquivo_folha_pagto_tac_relatorio', 'ID_ARQUIVO:integer', 'PlanImportacaoFolhaPagtoTAC.xlsx',
   'A1', 'A3'),
  (2305, 'Planilha de Exportação Folha de Pagto TAC', 'FISCAL', 'dbo.stored_exporta_fiscalcont_tac_new_relatorio',
   'DIF_REL:varchar', 'PlanExpFolhaPagtoTAC.xlsx', 'A1', 'A3');

-- The demo's DOCCOB headers and Procomp's text file of company group 1 (no FTP login: the upload
-- is told as failed and the file kept until one is configured).
update dbo.edi_parametro set valor = 'KORVELTA' where chave = 'DOCCOB_REMETENTE';
update dbo.edi_parametro set valor = 'DHL' where chave = 'DOCCOB_DESTINATARIO';
update dbo.edi_parametro set valor = '01234567000101' where chave = 'DOCCOB_CNPJ_TRANSPORTADORA';
update dbo.edi_parametro set valor = 'KORVELTA CARGAS LTDA' where chave = 'DOCCOB_NOME_TRANSPORTADORA';
insert into dbo.txt_procomp (cod_grupoempresa, sequencia_lote, cd_procomp, ext_arquivo)
select g.codigo, 0, 'KOR01', 'TXT' from dbo.grupoempresa g where g.codigo = 1
on conflict do nothing;
