-- Countries of the demo data, and the administrator's buttons on the country screen.
insert into dbo.pais (sigla, descricao) values
  ('BRZ', 'BRASIL'),
  ('ARG', 'ARGENTINA'),
  ('CHL', 'CHILE'),
  ('PRY', 'PARAGUAI'),
  ('URY', 'URUGUAI'),
  ('USA', 'ESTADOS UNIDOS DA AMERICA');

insert into dbo.acessonivel3btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                 desc_btn, enabled_btn)
select 1, 'ADMIN', 'OPERACIONAL', 'Tabela', 'País', b, 'S'
  from unnest(array['Incluir', 'Alterar', 'Excluir']) b
on conflict do nothing;
