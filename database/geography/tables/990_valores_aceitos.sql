-- Tax rates, their reductions and bases are percentages.
do $$
declare
  par text[];
begin
  foreach par slice 1 in array array[
      ['nc_aliquota', 'Alíquota Não Contribuinte'], ['nc_redutor', 'Redutor Não Contribuinte'],
      ['nc_base', 'Base Não Contribuinte'], ['ou_aliquota_aerea', 'Alíquota Outros Aérea'],
      ['ou_redutor_aerea', 'Redutor Outros Aérea'], ['ou_base_aerea', 'Base Outros Aérea'],
      ['ou_aliquota_rod', 'Alíquota Outros Rodoviária'], ['ou_redutor_rod', 'Redutor Outros Rodoviária'],
      ['ou_base_rod', 'Base Outros Rodoviária']] loop
    perform dbo.exige_faixa('dbo.estado', par[1], 0, 100, par[2]);
    perform dbo.exige_faixa('dbo.estado_hist', par[1], 0, 100, par[2]);
  end loop;
  foreach par slice 1 in array array[
      ['aliquota_aerea', 'Alíquota ICMS Aérea'], ['redutor_aerea', 'Redutor ICMS Aérea'],
      ['base_aerea', 'Base ICMS Aérea'], ['nc_aliquota_aerea', 'NC Alíquota ICMS Aérea'],
      ['aliquota_rod', 'Alíquota ICMS Rodoviária'], ['redutor_rod', 'Redutor ICMS Rodoviária'],
      ['base_rod', 'Base ICMS Rodoviária'], ['nc_aliquota_rod', 'NC Alíquota ICMS Rodoviária']] loop
    perform dbo.exige_faixa('dbo.estado_icms', par[1], 0, 100, par[2]);
    perform dbo.exige_faixa('dbo.estado_icms_hist', par[1], 0, 100, par[2]);
  end loop;
  perform dbo.exige_faixa('dbo.aliquota_iss', 'aliquota', 0, 100, 'Alíquota ISS');
end;
$$;

-- A city's postal-code range: 8 digits at each end.
select dbo.exige_cep('dbo.cidade', 'cep_ini', 'CEP Inicial'), dbo.exige_cep('dbo.cidade', 'cep_fim', 'CEP Final');
