-- The company group's service-tax rate is a percentage.
select dbo.exige_faixa('dbo.grupoempresa', 'aliquota_iss', 0, 100, 'Alíquota ISS');
select dbo.exige_cep('dbo.grupoempresa', 'cep', 'CEP');
