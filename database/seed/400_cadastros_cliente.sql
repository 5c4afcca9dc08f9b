-- The client sub-registers that keep their own button rights: the bank outposts and the carrier
-- rules are places of Cadastro that are no items of the menu; the web accounts follow the rights
-- of their menu item. The administrator holds them.
insert into dbo.modulomenunivel3 (desc_nivel1, desc_nivel2, desc_nivel3, iaec) values
  ('OPERACIONAL', 'Cadastro', 'Cliente X P.A.B.', 'S'),
  ('OPERACIONAL', 'Cadastro', 'Cliente x Confrete', 'S');
update dbo.modulomenunivel3 set iaec = 'S'
 where desc_nivel1 = 'OPERACIONAL' and desc_nivel2 = 'Manutenção' and desc_nivel3 = 'Acesso ao Site';
update dbo.acessonivel3menu set enabled_menu = 'S'
 where cod_grupoempresa = 1 and usuario = 'ADMIN' and desc_nivel2 in ('Cadastro', 'Manutenção');
update dbo.acessonivel3btn set enabled_btn = 'S' where cod_grupoempresa = 1 and usuario = 'ADMIN';

-- Configuration types a client may be given on its operational tab.
insert into dbo.cliente_configuracao_tipo (cd_config, cm_config) values
  ('AGENDAMENTO DE ENTREGA', 'Entregas do cliente somente com agendamento prévio'),
  ('CONFERENCIA DE VOLUMES', 'Volumes conferidos na coleta e na entrega'),
  ('PALETIZACAO', 'Carga do cliente expedida em paletes');
