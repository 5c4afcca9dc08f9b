-- A toll is charged, never paid back.
select dbo.exige_faixa('dbo.tarifa_pedagio_peso', 'valor', 0, null, 'Valor do Pedágio');
