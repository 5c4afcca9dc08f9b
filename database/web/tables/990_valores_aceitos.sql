-- A pre-invoice line's invoice value and freight total have no meaning below zero.
select dbo.exige_faixa('dbo.epson', 'valor_nf', 0, null, 'Valor NF'),
       dbo.exige_faixa('dbo.epson', 'tot_frete', 0, null, 'Total do Frete');
