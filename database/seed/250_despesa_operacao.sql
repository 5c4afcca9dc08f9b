-- The operation expense kinds are a register of Cadastro with its tool-bar rights; the
-- administrator holds them.
insert into dbo.modulomenunivel3 (desc_nivel1, desc_nivel2, desc_nivel3, iaec) values
  ('OPERACIONAL', 'Cadastro', 'Despesa Operacional.', 'S');
do $$ begin perform dbo.completadireitosusuario(1, 'ADMIN', 'S'); end $$;
update dbo.acessonivel3menu set enabled_menu = 'S'
 where cod_grupoempresa = 1 and usuario = 'ADMIN' and desc_nivel2 = 'Cadastro' and desc_nivel3 = 'Despesa Operacional.';
update dbo.acessonivel3btn set enabled_btn = 'S'
 where cod_grupoempresa = 1 and usuario = 'ADMIN' and desc_nivel2 = 'Cadastro' and desc_nivel3 = 'Despesa Operacional.';
