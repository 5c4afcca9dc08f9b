-- An invoice's gross total and discount have no meaning below zero.
select dbo.exige_faixa('dbo.fatura', 'tot_bruto', 0, null, 'Total Bruto'),
       dbo.exige_faixa('dbo.fatura', 'desconto', 0, null, 'Desconto');
