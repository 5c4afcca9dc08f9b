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
