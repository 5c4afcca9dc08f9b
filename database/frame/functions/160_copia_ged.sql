-- Gives the new user in the destination group exactly the rights of the old user in the origin
-- group on the document archive: every menu and button right under "OPERACIONAL" > "Arquivo"
-- (the archive's menu and the screens and named rights below it). The new user's archive
-- rights there are replaced; his other rights stay as they were.
create function dbo.stored_copia_usuario_ged(usuario_origem varchar(10), usuario_destino varchar(10),
                                             cod_grupoempresa_origem integer,
                                             cod_grupoempresa_destino integer)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  uo text := upper(stored_copia_usuario_ged.usuario_origem);
  ud varchar(10) := stored_copia_usuario_ged.usuario_destino;
  go integer := stored_copia_usuario_ged.cod_grupoempresa_origem;
  gd integer := stored_copia_usuario_ged.cod_grupoempresa_destino;
  menu constant text := 'ARQUIVO';
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Alterar']);
  if coalesce(btrim(ud), '') = '' or gd is null then
    raise exception 'Informe o usuário e o grupo de destino.';
  end if;
  if not exists (select 1 from dbo.modulousua m where m.cod_grupoempresa = gd and upper(m.usuario) = upper(ud)) then
    raise exception 'Usuário % não cadastrado no grupo %.', ud, gd;
  end if;

  delete from dbo.acessonivel2menu a
   where a.cod_grupoempresa = gd and upper(a.usuario) = upper(ud) and upper(a.desc_nivel2) = menu;
  delete from dbo.acessonivel3menu a
   where a.cod_grupoempresa = gd and upper(a.usuario) = upper(ud) and upper(a.desc_nivel2) = menu;
  delete from dbo.acessonivel4menu a
   where a.cod_grupoempresa = gd and upper(a.usuario) = upper(ud) and upper(a.desc_nivel2) = menu;
  delete from dbo.acessonivel5menu a
   where a.cod_grupoempresa = gd and upper(a.usuario) = upper(ud) and upper(a.desc_nivel2) = menu;
  delete from dbo.acessonivel3btn a
   where a.cod_grupoempresa = gd and upper(a.usuario) = upper(ud) and upper(a.desc_nivel2) = menu;
  delete from dbo.acessonivel4btn a
   where a.cod_grupoempresa = gd and upper(a.usuario) = upper(ud) and upper(a.desc_nivel2) = menu;

  insert into dbo.acessonivel2menu
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.enabled_menu
    from dbo.acessonivel2menu a
   where a.cod_grupoempresa = go and upper(a.usuario) = uo and upper(a.desc_nivel2) = menu;
  insert into dbo.acessonivel3menu
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.enabled_menu
    from dbo.acessonivel3menu a
   where a.cod_grupoempresa = go and upper(a.usuario) = uo and upper(a.desc_nivel2) = menu;
  insert into dbo.acessonivel4menu
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_nivel4, a.enabled_menu
    from dbo.acessonivel4menu a
   where a.cod_grupoempresa = go and upper(a.usuario) = uo and upper(a.desc_nivel2) = menu;
  insert into dbo.acessonivel5menu
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_nivel4, a.desc_nivel5, a.enabled_menu
    from dbo.acessonivel5menu a
   where a.cod_grupoempresa = go and upper(a.usuario) = uo and upper(a.desc_nivel2) = menu;
  insert into dbo.acessonivel3btn
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_btn, a.enabled_btn
    from dbo.acessonivel3btn a
   where a.cod_grupoempresa = go and upper(a.usuario) = uo and upper(a.desc_nivel2) = menu;
  insert into dbo.acessonivel4btn
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_nivel4, a.desc_btn, a.enabled_btn
    from dbo.acessonivel4btn a
   where a.cod_grupoempresa = go and upper(a.usuario) = uo and upper(a.desc_nivel2) = menu;
end;
$$;
