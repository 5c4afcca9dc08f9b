-- Commissions are percentages of what the client pays.
select dbo.exige_faixa('dbo.vendedor', 'perc_comissao', 0, 100, '% Comissão'),
       dbo.exige_faixa('dbo.vendedor_cliente', 'perc_comissao', 0, 100, '% Comissão');

-- Postal codes: 8 digits.
select dbo.exige_cep('dbo.cliente', 'cep', 'CEP'),
       dbo.exige_cep('dbo.cliente', 'cep_cob', 'CEP Cobrança'),
       dbo.exige_cep('dbo.cliente', 'cep_ent', 'CEP Entrega'),
       dbo.exige_cep('dbo.cliente_pab', 'cep', 'CEP'),
       dbo.exige_cep('dbo.transportadora', 'cep', 'CEP');
