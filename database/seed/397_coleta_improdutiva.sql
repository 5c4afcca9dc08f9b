-- The rights inside "Coleta Improdutiva": each decision page and the sheet that sets pick-ups
-- inactive; the administrator holds them.
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4) values
  ('OPERACIONAL', 'SAC', 'Coleta Improdutiva', 'Gerar Nova Coleta'),
  ('OPERACIONAL', 'SAC', 'Coleta Improdutiva', 'Cobrar Coleta'),
  ('OPERACIONAL', 'SAC', 'Coleta Improdutiva', 'Inativar Coletas Improdutivas');
insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, enabled_menu)
select 1, 'ADMIN', 'OPERACIONAL', 'SAC', 'Coleta Improdutiva', d, 'S'
  from unnest(array['Gerar Nova Coleta', 'Cobrar Coleta', 'Inativar Coletas Improdutivas']) d
on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
  do update set enabled_menu = 'S';
