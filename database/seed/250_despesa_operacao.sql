-- The operation expense kinds, the vehicle models and classes and the vehicles' operation types
-- are registers of Cadastro with their tool-bar rights; the administrator holds them.
insert into dbo.modulomenunivel3 (desc_nivel1, desc_nivel2, desc_nivel3, iaec) values
  ('OPERACIONAL', 'Cadastro', 'Despesa Operacional.', 'S'),
  ('OPERACIONAL', 'Cadastro', 'Modelo Veículo', 'S'),
  ('OPERACIONAL', 'Cadastro', 'Veículo', 'S');
do $$ begin perform dbo.completadireitosusuario(1, 'ADMIN', 'S'); end $$;
update dbo.acessonivel3menu set enabled_menu = 'S'
 where cod_grupoempresa = 1 and usuario = 'ADMIN' and desc_nivel2 = 'Cadastro' and desc_nivel3 in ('Despesa Operacional.', 'Modelo Veículo', 'Veículo');
update dbo.acessonivel3btn set enabled_btn = 'S'
 where cod_grupoempresa = 1 and usuario = 'ADMIN' and desc_nivel2 = 'Cadastro' and desc_nivel3 in ('Despesa Operacional.', 'Modelo Veículo', 'Veículo');
