-- The supplier x partner register and the client's e-mail addresses are level-4 items of
-- Cadastro > Clientes, with the tool-bar rights of a register; the administrator holds them.
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, iaec, seqmenu) values
  ('OPERACIONAL', 'Cadastro', 'Clientes', 'Cliente X Fornecedor X Parceiro', 'S', 2),
  ('OPERACIONAL', 'Cadastro', 'Clientes', 'Cadastro de E-mails', 'S', 3);
update dbo.acessonivel4menu set enabled_menu = 'S'
 where cod_grupoempresa = 1 and usuario = 'ADMIN' and desc_nivel2 = 'Cadastro' and desc_nivel3 = 'Clientes'
   and desc_nivel4 in ('Cliente X Fornecedor X Parceiro', 'Cadastro de E-mails');
update dbo.acessonivel4btn set enabled_btn = 'S'
 where cod_grupoempresa = 1 and usuario = 'ADMIN' and desc_nivel2 = 'Cadastro' and desc_nivel3 = 'Clientes'
   and desc_nivel4 in ('Cliente X Fornecedor X Parceiro', 'Cadastro de E-mails');
