-- The forwarder's name and tax id in the headers of the demo's PROCEDA files.
update dbo.edi_parametro set valor = 'KORVELTA CARGAS LTDA' where chave in ('EDI_RAZAO_SOCIAL', 'PROCEDA_FAT_RAZAO_SOCIAL');
update dbo.edi_parametro set valor = '01234567000101' where chave = 'EDI_CNPJ';
update dbo.edi_parametro set valor = 'KORVELTA' where chave = 'PROCEDA_FAT_NOME_CURTO';
