-- A quotation's freight total and declared value have no meaning below zero.
select dbo.exige_faixa('dbo.cotacao_historico', 'total_frete', 0, null, 'Total do Frete'),
       dbo.exige_faixa('dbo.cotacao_historico', 'vl_declarado', 0, null, 'Valor Declarado');

-- The pick-up's postal codes: 8 digits.
select dbo.exige_cep('dbo.coleta', 'cep', 'CEP'),
       dbo.exige_cep('dbo.coleta', 'dest_cep', 'CEP Destinatário'),
       dbo.exige_cep('dbo.coleta', 'local_coleta_cep', 'CEP Local de Coleta'),
       dbo.exige_cep('dbo.coleta', 'local_entrega_cep', 'CEP Local de Entrega');
