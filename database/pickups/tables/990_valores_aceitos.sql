-- A quotation's freight total and declared value have no meaning below zero.
select dbo.exige_faixa('dbo.cotacao_historico', 'total_frete', 0, null, 'Total do Frete'),
       dbo.exige_faixa('dbo.cotacao_historico', 'vl_declarado', 0, null, 'Valor Declarado');

-- The pick-up's postal codes: 8 digits.
select dbo.exige_cep('dbo.coleta', 'cep', 'CEP'),
       dbo.exige_cep('dbo.coleta', 'dest_cep', 'CEP Destinatário'),
       dbo.exige_cep('dbo.coleta', 'local_coleta_cep', 'CEP Local de Coleta'),
       dbo.exige_cep('dbo.coleta', 'local_entrega_cep', 'CEP Local de Entrega');

-- The pick-up's weights, value and volumes have no meaning below zero; the contact goes on the
-- printed order on one line; the payer is one of the four parties.
select dbo.exige_faixa('dbo.coleta', 'peso_total', 0, null, 'Peso Total'),
       dbo.exige_faixa('dbo.coleta', 'peso_cubado', 0, null, 'Peso Cubado'),
       dbo.exige_faixa('dbo.coleta', 'valor', 0, null, 'Valor'),
       dbo.exige_faixa('dbo.coleta', 'volume_total', 0, null, 'Volume Total'),
       dbo.exige_texto_linha('dbo.coleta', 'contato', 'Contato'),
       dbo.exige_codigo('dbo.coleta', 'pagador', array['C', 'F', 'T', 'A'], 'Pagador', 'coleta_pagador_check');
