-- Values that can never be right in the geography tables, and the names users know the tables
-- and columns by. The comment of a check constraint is the text shown when a value breaks it;
-- the comments of tables and columns name them in the other database messages.

-- ICMS rates, reductions and bases are percentages: never negative.
alter table dbo.estado
  add constraint estado_icms_nao_negativo check (
    nc_aliquota >= 0 and nc_redutor >= 0 and nc_base >= 0
    and ou_aliquota_aerea >= 0 and ou_redutor_aerea >= 0 and ou_base_aerea >= 0
    and ou_aliquota_rod >= 0 and ou_redutor_rod >= 0 and ou_base_rod >= 0);
comment on constraint estado_icms_nao_negativo on dbo.estado is
  'Alíquotas, redutores e bases de ICMS do Estado não podem ser negativos.';

alter table dbo.estado_icms
  add constraint estado_icms_valores_nao_negativos check (
    aliquota_aerea >= 0 and redutor_aerea >= 0 and base_aerea >= 0 and coalesce(nc_aliquota_aerea, 0) >= 0
    and aliquota_rod >= 0 and redutor_rod >= 0 and base_rod >= 0 and coalesce(nc_aliquota_rod, 0) >= 0);
comment on constraint estado_icms_valores_nao_negativos on dbo.estado_icms is
  'Alíquotas, redutores e bases de ICMS não podem ser negativos.';

alter table dbo.aliquota_iss
  add constraint aliquota_iss_nao_negativa check (aliquota >= 0);
comment on constraint aliquota_iss_nao_negativa on dbo.aliquota_iss is
  'A alíquota de ISS não pode ser negativa.';

-- Distances by road.
alter table dbo.cidade
  add constraint cidade_km_nao_negativo check (coalesce(km_base, 0) >= 0 and coalesce(km_base_aux, 0) >= 0);
comment on constraint cidade_km_nao_negativo on dbo.cidade is
  'A quilometragem (KM Base) da cidade não pode ser negativa.';

alter table dbo.cidade_competencia_km
  add constraint cidade_competencia_km_nao_negativo check (km_rodado >= 0);
comment on constraint cidade_competencia_km_nao_negativo on dbo.cidade_competencia_km is
  'A quilometragem não pode ser negativa.';

-- Postal codes are digits only (the screens show the mask, the tables keep the digits).
alter table dbo.cidade
  add constraint cidade_cep_somente_digitos check (cep_ini !~ '[^0-9]' and cep_fim !~ '[^0-9]');
comment on constraint cidade_cep_somente_digitos on dbo.cidade is
  'O CEP deve conter apenas números.';

-- Names in messages.
comment on table dbo.pais is 'País';
comment on table dbo.estado is 'Estado';
comment on table dbo.estado_icms is 'ICMS do Estado';
comment on table dbo.cidade is 'Cidade';
comment on table dbo.cidade_competencia_km is 'KM da Cidade por Competência';
comment on table dbo.siglaaerea is 'Sigla Aérea';
comment on table dbo.siglaaerea_excecao_competencia is 'Exceção por Competência';
comment on table dbo.siglaaerea_bin is 'BIN da Sigla Aérea';
comment on table dbo.local is 'Local de Estoque';
comment on table dbo.local_tipo is 'Tipo de Local de Estoque';
comment on table dbo.aliquota_iss is 'Alíquota de ISS';

comment on column dbo.pais.sigla is 'Sigla';
comment on column dbo.pais.descricao is 'Descrição';
comment on column dbo.estado.sigla is 'Sigla';
comment on column dbo.estado.descricao is 'Descrição';
comment on column dbo.estado_icms.sig_estado is 'Estado de Origem';
comment on column dbo.estado_icms.sig_estado_dest is 'Estado de Destino';
comment on column dbo.cidade.codigo is 'Código';
comment on column dbo.cidade.descricao is 'Descrição';
comment on column dbo.cidade.sig_estado is 'Estado';
comment on column dbo.cidade.sig_pais is 'País';
comment on column dbo.cidade.sig_agente is 'Agente';
comment on column dbo.cidade.sig_siglaaerea is 'Sigla Aérea';
comment on column dbo.cidade.sig_siglaaereaaux is 'Sigla Aérea Auxiliar';
comment on column dbo.cidade.cd_ibge is 'Código IBGE';
comment on column dbo.cidade.cep_ini is 'CEP Inicial';
comment on column dbo.cidade.cep_fim is 'CEP Final';
comment on column dbo.cidade_competencia_km.sig_competencia is 'Sigla de Competência';
comment on column dbo.siglaaerea.sigla is 'Sigla';
comment on column dbo.siglaaerea.nome is 'Nome';
comment on column dbo.siglaaerea.sig_competencia is 'Competência';
comment on column dbo.local.id_local is 'Código';
comment on column dbo.local.id_tp_local is 'Tipo';
comment on column dbo.local_tipo.id_tp_local is 'Código';
