-- The user rows as the users' screen reads and writes them: every column but the password,
-- which the program's role may not touch (an insert through the table would read it back).
create view dbo.view_modulousua as
select cod_grupoempresa, usuario, email, idgrupo, porta_impress, porta_impress_alt, id_funcao, id_local, id_rh,
       nome, id_grupo_vev, id_grupo_vexadrin, id_grupo_fornecedor_vxd, nao_expira_senha, cod_grupoempresa_rol
  from dbo.modulousua;
