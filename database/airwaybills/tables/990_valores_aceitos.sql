-- A waybill's weights and amounts have no meaning below zero; the ICMS rate is a percentage.
select dbo.exige_faixa('dbo.awb', 'peso_real', 0, null, 'Peso Real'),
       dbo.exige_faixa('dbo.awb', 'peso_taxado', 0, null, 'Peso Taxado'),
       dbo.exige_faixa('dbo.awb', 'total_awb', 0, null, 'Total AWB'),
       dbo.exige_faixa('dbo.awb', 'icms', 0, null, 'ICMS'),
       dbo.exige_faixa('dbo.awb', 'valor_dec_transp', 0, null, 'Valor Declarado'),
       dbo.exige_faixa('dbo.awb', 'advalorem', 0, null, 'Ad Valorem'),
       dbo.exige_faixa('dbo.awb', 'tx_ter_origem', 0, null, 'Taxa Terminal Origem'),
       dbo.exige_faixa('dbo.awb', 'tx_ter_destino', 0, null, 'Taxa Terminal Destino'),
       dbo.exige_faixa('dbo.awb', 'redespacho', 0, null, 'Redespacho'),
       dbo.exige_faixa('dbo.awb', 'tx_agente', 0, null, 'Taxa Agente'),
       dbo.exige_faixa('dbo.awb', 'tx_combustivel', 0, null, 'Taxa Combustível'),
       dbo.exige_faixa('dbo.awb', 'vl_pedagio', 0, null, 'Pedágio'),
       dbo.exige_faixa('dbo.awb', 'aliquota_icms', 0, 100, 'Alíquota ICMS');
