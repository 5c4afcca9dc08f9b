-- A manifest item's weight, cubage and values have no meaning below zero.
select dbo.exige_faixa('dbo.romaneioitem', 'peso', 0, null, 'Peso'),
       dbo.exige_faixa('dbo.romaneioitem', 'cubagem', 0, null, 'Cubagem'),
       dbo.exige_faixa('dbo.romaneioitem', 'vl_frete', 0, null, 'Valor Frete'),
       dbo.exige_faixa('dbo.romaneioitem', 'vl_declarado', 0, null, 'Valor Declarado');
