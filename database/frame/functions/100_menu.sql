-- Rights on the menu tree: the answers the screens ask for, the cascading deletes of the menu
-- registry and of a user, the copy of one user's rights to another, and the right rows that a
-- new entry of the registry brings to every user. Entry texts are compared in upper case, as
-- the screens pass them in any letter case.

-- Whether the user may use a level-4 entry (a menu item or a named right inside a screen):
-- "S" only when its row says "S"; a missing row refuses.
create function dbo.getacessonivelmenu(cod_grupoempresa integer, usuario varchar(10),
                                       desc_nivel1 varchar(255), desc_nivel2 varchar(255),
                                       desc_nivel3 varchar(255), desc_nivel4 varchar(255))
returns varchar
language sql stable as $$
  select case when exists (
           select 1
             from dbo.acessonivel4menu a
            where a.cod_grupoempresa = $1
              and upper(a.usuario) = upper($2)
              and upper(a.desc_nivel1) = upper($3)
              and upper(a.desc_nivel2) = upper($4)
              and upper(a.desc_nivel3) = upper($5)
              and upper(a.desc_nivel4) = upper($6)
              and a.enabled_menu = 'S')
         then 'S' else 'N' end;
$$;

-- The same for a named right at level 5.
create function dbo.getacessonivelmenunivel5(cod_grupoempresa integer, usuario varchar(10),
                                             desc_nivel1 varchar(255), desc_nivel2 varchar(255),
                                             desc_nivel3 varchar(255), desc_nivel4 varchar(255),
                                             desc_nivel5 varchar(255))
returns varchar
language sql stable as $$
  select case when exists (
           select 1
             from dbo.acessonivel5menu a
            where a.cod_grupoempresa = $1
              and upper(a.usuario) = upper($2)
              and upper(a.desc_nivel1) = upper($3)
              and upper(a.desc_nivel2) = upper($4)
              and upper(a.desc_nivel3) = upper($5)
              and upper(a.desc_nivel4) = upper($6)
              and upper(a.desc_nivel5) = upper($7)
              and a.enabled_menu = 'S')
         then 'S' else 'N' end;
$$;

-- The named-right check of the screens: "S" or "N" in retorna.
create function dbo.stored_acesso_nivel_menu(cod_grupoempresa integer, usuario varchar(10),
                                             desc_nivel1 varchar(255), desc_nivel2 varchar(255),
                                             desc_nivel3 varchar(255), desc_nivel4 varchar(255),
                                             out retorna char(1))
language plpgsql stable as $$
begin
  retorna := dbo.getacessonivelmenu(stored_acesso_nivel_menu.cod_grupoempresa,
                                    stored_acesso_nivel_menu.usuario,
                                    stored_acesso_nivel_menu.desc_nivel1,
                                    stored_acesso_nivel_menu.desc_nivel2,
                                    stored_acesso_nivel_menu.desc_nivel3,
                                    stored_acesso_nivel_menu.desc_nivel4);
end;
$$;

-- Rights hang from the systems registered at level 1 (this program is "OPERACIONAL"): the main
-- menu and the users' screen walk them from there. A tree kept in the registry under a first text
-- that is no registered system (the documents of a quality-standard library) is no menu: nothing
-- reads, shows or grants rights on it, so its entries get no rights rows.
create function dbo.menu_com_direitos(desc_nivel1 varchar)
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.modulomenunivel1 s where upper(s.desc_nivel1) = upper($1))
$$;

-- Gives one user of a company group a row for every entry of a system's menu that has none yet (and,
-- for the entries of levels 3 and 4 marked IAEC "S", a row per button Incluir, Alterar and
-- Excluir), all with the flag given. Rows that exist keep their flag. Refused rows are given to
-- anyone (a new entry or user needs them); granted ones only by a user who may change users.
create function dbo.completadireitosusuario(cod_grupoempresa integer, usuario varchar(10),
                                            enabled char(1) default 'N')
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  g integer := completadireitosusuario.cod_grupoempresa;
  u varchar(10) := completadireitosusuario.usuario;
  e char(1) := completadireitosusuario.enabled;
begin
  if e is distinct from 'N' then
    perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Incluir', 'Alterar']);
  end if;
  insert into dbo.acessonivel1menu (cod_grupoempresa, usuario, desc_nivel1, enabled_menu)
  select g, u, m.desc_nivel1, e
    from dbo.modulomenunivel1 m
   where not exists (select 1 from dbo.acessonivel1menu a
                      where a.cod_grupoempresa = g and upper(a.usuario) = upper(u)
                        and upper(a.desc_nivel1) = upper(m.desc_nivel1));

  insert into dbo.acessonivel2menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, enabled_menu)
  select g, u, m.desc_nivel1, m.desc_nivel2, e
    from dbo.modulomenunivel2 m
   where dbo.menu_com_direitos(m.desc_nivel1)
     and not exists (select 1 from dbo.acessonivel2menu a
                      where a.cod_grupoempresa = g and upper(a.usuario) = upper(u)
                        and upper(a.desc_nivel1) = upper(m.desc_nivel1)
                        and upper(a.desc_nivel2) = upper(m.desc_nivel2));

  insert into dbo.acessonivel3menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                    enabled_menu)
  select g, u, m.desc_nivel1, m.desc_nivel2, m.desc_nivel3, e
    from dbo.modulomenunivel3 m
   where dbo.menu_com_direitos(m.desc_nivel1)
     and not exists (select 1 from dbo.acessonivel3menu a
                      where a.cod_grupoempresa = g and upper(a.usuario) = upper(u)
                        and upper(a.desc_nivel1) = upper(m.desc_nivel1)
                        and upper(a.desc_nivel2) = upper(m.desc_nivel2)
                        and upper(a.desc_nivel3) = upper(m.desc_nivel3));

  insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                    desc_nivel4, enabled_menu)
  select g, u, m.desc_nivel1, m.desc_nivel2, m.desc_nivel3, m.desc_nivel4, e
    from dbo.modulomenunivel4 m
   where dbo.menu_com_direitos(m.desc_nivel1)
     and not exists (select 1 from dbo.acessonivel4menu a
                      where a.cod_grupoempresa = g and upper(a.usuario) = upper(u)
                        and upper(a.desc_nivel1) = upper(m.desc_nivel1)
                        and upper(a.desc_nivel2) = upper(m.desc_nivel2)
                        and upper(a.desc_nivel3) = upper(m.desc_nivel3)
                        and upper(a.desc_nivel4) = upper(m.desc_nivel4));

  insert into dbo.acessonivel5menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                    desc_nivel4, desc_nivel5, enabled_menu)
  select g, u, m.desc_nivel1, m.desc_nivel2, m.desc_nivel3, m.desc_nivel4, m.desc_nivel5, e
    from dbo.modulomenunivel5 m
   where dbo.menu_com_direitos(m.desc_nivel1)
     and not exists (select 1 from dbo.acessonivel5menu a
                      where a.cod_grupoempresa = g and upper(a.usuario) = upper(u)
                        and upper(a.desc_nivel1) = upper(m.desc_nivel1)
                        and upper(a.desc_nivel2) = upper(m.desc_nivel2)
                        and upper(a.desc_nivel3) = upper(m.desc_nivel3)
                        and upper(a.desc_nivel4) = upper(m.desc_nivel4)
                        and upper(a.desc_nivel5) = upper(m.desc_nivel5));

  insert into dbo.acessonivel3btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                   desc_btn, enabled_btn)
  select g, u, m.desc_nivel1, m.desc_nivel2, m.desc_nivel3, b.desc_btn, e
    from dbo.modulomenunivel3 m
   cross join (values ('Incluir'), ('Alterar'), ('Excluir')) b (desc_btn)
   where m.iaec = 'S' and dbo.menu_com_direitos(m.desc_nivel1)
     and not exists (select 1 from dbo.acessonivel3btn a
                      where a.cod_grupoempresa = g and upper(a.usuario) = upper(u)
                        and upper(a.desc_nivel1) = upper(m.desc_nivel1)
                        and upper(a.desc_nivel2) = upper(m.desc_nivel2)
                        and upper(a.desc_nivel3) = upper(m.desc_nivel3)
                        and upper(a.desc_btn) = upper(b.desc_btn));

  insert into dbo.acessonivel4btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                   desc_nivel4, desc_btn, enabled_btn)
  select g, u, m.desc_nivel1, m.desc_nivel2, m.desc_nivel3, m.desc_nivel4, b.desc_btn, e
    from dbo.modulomenunivel4 m
   cross join (values ('Incluir'), ('Alterar'), ('Excluir')) b (desc_btn)
   where m.iaec = 'S' and dbo.menu_com_direitos(m.desc_nivel1)
     and not exists (select 1 from dbo.acessonivel4btn a
                      where a.cod_grupoempresa = g and upper(a.usuario) = upper(u)
                        and upper(a.desc_nivel1) = upper(m.desc_nivel1)
                        and upper(a.desc_nivel2) = upper(m.desc_nivel2)
                        and upper(a.desc_nivel3) = upper(m.desc_nivel3)
                        and upper(a.desc_nivel4) = upper(m.desc_nivel4)
                        and upper(a.desc_btn) = upper(b.desc_btn));
end;
$$;

-- A new or changed entry of a system's menu gives every user of every company group a refused
-- row for it (and, for an entry of levels 3 and 4 marked IAEC "S", a refused row per button
-- Incluir, Alterar and Excluir); the users' screen then grants them, and nobody gains a right by
-- a new entry. Rows that exist keep their flag. One statement per rights table covers the
-- entries the triggering statement wrote (its transition table `entradas`) for all users at
-- once, so a registry statement of thousands of entries costs one pass whatever the number of
-- users. The level of the table is the trigger's argument.
create function dbo.trg_modulomenu_direitos()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  nivel integer := tg_argv[0]::integer;
  colunas text;
  valores text;
begin
  select string_agg(format('desc_nivel%s', i), ', ' order by i),
         string_agg(format('e.desc_nivel%s', i), ', ' order by i)
    into colunas, valores
    from generate_series(1, nivel) i;
  execute format(
    'insert into dbo.acessonivel%1$smenu (cod_grupoempresa, usuario, %2$s, enabled_menu) '
    'select u.cod_grupoempresa, u.usuario, %3$s, ''N'' from entradas e cross join dbo.modulousua u '
    'where dbo.menu_com_direitos(e.desc_nivel1) on conflict do nothing', nivel, colunas, valores);
  if nivel in (3, 4) then
    execute format(
      'insert into dbo.acessonivel%1$sbtn (cod_grupoempresa, usuario, %2$s, desc_btn, enabled_btn) '
      'select u.cod_grupoempresa, u.usuario, %3$s, b.desc_btn, ''N'' from entradas e '
      'cross join dbo.modulousua u cross join (values (''Incluir''), (''Alterar''), (''Excluir'')) b (desc_btn) '
      'where e.iaec = ''S'' and dbo.menu_com_direitos(e.desc_nivel1) on conflict do nothing', nivel, colunas,
      valores);
  end if;
  return null;
end;
$$;

-- Levels 1 to 5 (the levels with rights tables), once for new entries and once for changed ones:
-- a trigger with a transition table serves one event.
do $$
begin
  for nivel in 1 .. 5 loop
    execute format('create trigger modulomenunivel%1$s_direitos after insert on dbo.modulomenunivel%1$s '
                   'referencing new table as entradas for each statement '
                   'execute function dbo.trg_modulomenu_direitos(%1$s)', nivel);
    execute format('create trigger modulomenunivel%1$s_direitos_alteracao after update on dbo.modulomenunivel%1$s '
                   'referencing new table as entradas for each statement '
                   'execute function dbo.trg_modulomenu_direitos(%1$s)', nivel);
  end loop;
end $$;

-- Renaming an entry of the registry (its own text, or a text above it through this same
-- cascade) renames the right rows that name it and the entries directly below it, whose own
-- triggers carry the rename further down: rights are keyed by the texts, so a renamed entry keeps
-- every user's grants. Texts are matched without regard to letter case, as the rights are read.
-- The level of the table is the trigger's argument.
create function dbo.trg_modulomenu_renomeia()
returns trigger
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  nivel integer := tg_argv[0]::integer;
  antigo text[];
  novo text[];
  conjunto text;
  filtro text;
  tabela text;
begin
  select array_agg(to_jsonb(old) ->> ('desc_nivel' || i) order by i),
         array_agg(to_jsonb(new) ->> ('desc_nivel' || i) order by i),
         string_agg(format('desc_nivel%s = $2[%s]', i, i), ', ' order by i),
         string_agg(format('upper(desc_nivel%s) = upper($1[%s])', i, i), ' and ' order by i)
    into antigo, novo, conjunto, filtro
    from generate_series(1, nivel) i;
  if antigo = novo then
    return null;
  end if;
  foreach tabela in array array['acessonivel' || nivel || 'menu']
                          || case when nivel in (3, 4) then array['acessonivel' || nivel || 'btn'] end
                          || case when nivel < 5 then array['modulomenunivel' || (nivel + 1)] end loop
    execute format('update dbo.%I set %s where %s', tabela, conjunto, filtro) using antigo, novo;
  end loop;
  return null;
end;
$$;

create trigger modulomenunivel1_renomeia after update on dbo.modulomenunivel1
  for each row execute function dbo.trg_modulomenu_renomeia(1);
create trigger modulomenunivel2_renomeia after update on dbo.modulomenunivel2
  for each row execute function dbo.trg_modulomenu_renomeia(2);
create trigger modulomenunivel3_renomeia after update on dbo.modulomenunivel3
  for each row execute function dbo.trg_modulomenu_renomeia(3);
create trigger modulomenunivel4_renomeia after update on dbo.modulomenunivel4
  for each row execute function dbo.trg_modulomenu_renomeia(4);
create trigger modulomenunivel5_renomeia after update on dbo.modulomenunivel5
  for each row execute function dbo.trg_modulomenu_renomeia(5);

-- Deleting an entry of the registry deletes every entry below it and every right row that
-- names any of them. The level-n procedure is the same statement set cut at level n. Only a user
-- who may delete entries of the menu registry does it.
create function dbo.deletamenucascata(desc_nivel1 varchar, desc_nivel2 varchar, desc_nivel3 varchar,
                                      desc_nivel4 varchar, desc_nivel5 varchar)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  n1 text := upper(deletamenucascata.desc_nivel1);
  n2 text := upper(deletamenucascata.desc_nivel2);
  n3 text := upper(deletamenucascata.desc_nivel3);
  n4 text := upper(deletamenucascata.desc_nivel4);
  n5 text := upper(deletamenucascata.desc_nivel5);
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Menu', array['Excluir']);
  -- A null text below the level deleted matches every entry there.
  delete from dbo.modulomenunivel5 t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2)
     and (n3 is null or upper(t.desc_nivel3) = n3) and (n4 is null or upper(t.desc_nivel4) = n4)
     and (n5 is null or upper(t.desc_nivel5) = n5);
  delete from dbo.acessonivel5menu t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2)
     and (n3 is null or upper(t.desc_nivel3) = n3) and (n4 is null or upper(t.desc_nivel4) = n4)
     and (n5 is null or upper(t.desc_nivel5) = n5);
  if n5 is not null then
    return;
  end if;

  delete from dbo.modulomenunivel4 t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2)
     and (n3 is null or upper(t.desc_nivel3) = n3) and (n4 is null or upper(t.desc_nivel4) = n4);
  delete from dbo.acessonivel4menu t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2)
     and (n3 is null or upper(t.desc_nivel3) = n3) and (n4 is null or upper(t.desc_nivel4) = n4);
  delete from dbo.acessonivel4btn t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2)
     and (n3 is null or upper(t.desc_nivel3) = n3) and (n4 is null or upper(t.desc_nivel4) = n4);
  if n4 is not null then
    return;
  end if;

  delete from dbo.modulomenunivel3 t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2)
     and (n3 is null or upper(t.desc_nivel3) = n3);
  delete from dbo.acessonivel3menu t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2)
     and (n3 is null or upper(t.desc_nivel3) = n3);
  delete from dbo.acessonivel3btn t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2)
     and (n3 is null or upper(t.desc_nivel3) = n3);
  if n3 is not null then
    return;
  end if;

  delete from dbo.modulomenunivel2 t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2);
  delete from dbo.acessonivel2menu t
   where upper(t.desc_nivel1) = n1 and (n2 is null or upper(t.desc_nivel2) = n2);
  if n2 is not null then
    return;
  end if;

  delete from dbo.modulomenunivel1 t where upper(t.desc_nivel1) = n1;
  delete from dbo.acessonivel1menu t where upper(t.desc_nivel1) = n1;
end;
$$;

create function dbo.stored_deletar_menunivel1_usuario_cascata(desc_nivel1 varchar(255))
returns void
language sql as $$
  select dbo.deletamenucascata($1, null, null, null, null);
$$;

create function dbo.stored_deletar_menunivel2_usuario_cascata(desc_nivel1 varchar(255),
                                                              desc_nivel2 varchar(255))
returns void
language sql as $$
  select dbo.deletamenucascata($1, $2, null, null, null);
$$;

create function dbo.stored_deletar_menunivel3_usuario_cascata(desc_nivel1 varchar(255),
                                                              desc_nivel2 varchar(255),
                                                              desc_nivel3 varchar(255))
returns void
language sql as $$
  select dbo.deletamenucascata($1, $2, $3, null, null);
$$;

create function dbo.stored_deletar_menunivel4_usuario_cascata(desc_nivel1 varchar(255),
                                                              desc_nivel2 varchar(255),
                                                              desc_nivel3 varchar(255),
                                                              desc_nivel4 varchar(255))
returns void
language sql as $$
  select dbo.deletamenucascata($1, $2, $3, $4, null);
$$;

create function dbo.stored_deletar_menunivel5_usuario_cascata(desc_nivel1 varchar(255),
                                                              desc_nivel2 varchar(255),
                                                              desc_nivel3 varchar(255),
                                                              desc_nivel4 varchar(255),
                                                              desc_nivel5 varchar(255))
returns void
language sql as $$
  select dbo.deletamenucascata($1, $2, $3, $4, $5);
$$;

-- Deletes every right row of a user in a company group (for a user who may change or delete
-- users).
create function dbo.stored_deletar_usuario_cascata(usuario varchar(10), cod_grupoempresa integer)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  u text := upper(stored_deletar_usuario_cascata.usuario);
  g integer := stored_deletar_usuario_cascata.cod_grupoempresa;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Alterar', 'Excluir']);
  delete from dbo.acessonivel1menu a where a.cod_grupoempresa = g and upper(a.usuario) = u;
  delete from dbo.acessonivel2menu a where a.cod_grupoempresa = g and upper(a.usuario) = u;
  delete from dbo.acessonivel3menu a where a.cod_grupoempresa = g and upper(a.usuario) = u;
  delete from dbo.acessonivel4menu a where a.cod_grupoempresa = g and upper(a.usuario) = u;
  delete from dbo.acessonivel5menu a where a.cod_grupoempresa = g and upper(a.usuario) = u;
  delete from dbo.acessonivel3btn a where a.cod_grupoempresa = g and upper(a.usuario) = u;
  delete from dbo.acessonivel4btn a where a.cod_grupoempresa = g and upper(a.usuario) = u;
end;
$$;

-- Gives the new user in the destination group exactly the rights of the old user in the origin
-- group: the new user's rows there are replaced.
create function dbo.stored_copia_usuario_ext(usuario_origem varchar(10), usuario_destino varchar(10),
                                             cod_grupoempresa_origem integer,
                                             cod_grupoempresa_destino integer)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  uo text := upper(stored_copia_usuario_ext.usuario_origem);
  ud varchar(10) := stored_copia_usuario_ext.usuario_destino;
  go integer := stored_copia_usuario_ext.cod_grupoempresa_origem;
  gd integer := stored_copia_usuario_ext.cod_grupoempresa_destino;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Alterar']);
  perform dbo.stored_deletar_usuario_cascata(ud, gd);
  insert into dbo.acessonivel1menu
  select gd, ud, a.desc_nivel1, a.enabled_menu
    from dbo.acessonivel1menu a where a.cod_grupoempresa = go and upper(a.usuario) = uo;
  insert into dbo.acessonivel2menu
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.enabled_menu
    from dbo.acessonivel2menu a where a.cod_grupoempresa = go and upper(a.usuario) = uo;
  insert into dbo.acessonivel3menu
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.enabled_menu
    from dbo.acessonivel3menu a where a.cod_grupoempresa = go and upper(a.usuario) = uo;
  insert into dbo.acessonivel4menu
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_nivel4, a.enabled_menu
    from dbo.acessonivel4menu a where a.cod_grupoempresa = go and upper(a.usuario) = uo;
  insert into dbo.acessonivel5menu
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_nivel4, a.desc_nivel5, a.enabled_menu
    from dbo.acessonivel5menu a where a.cod_grupoempresa = go and upper(a.usuario) = uo;
  insert into dbo.acessonivel3btn
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_btn, a.enabled_btn
    from dbo.acessonivel3btn a where a.cod_grupoempresa = go and upper(a.usuario) = uo;
  insert into dbo.acessonivel4btn
  select gd, ud, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_nivel4, a.desc_btn, a.enabled_btn
    from dbo.acessonivel4btn a where a.cod_grupoempresa = go and upper(a.usuario) = uo;
end;
$$;
