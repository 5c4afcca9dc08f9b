-- The users' screen: passwords cleared or inactivated by an administrator, the registration
-- number of a user, a user removed with his rights, web sessions cleared, rights toggled with
-- their cascade, and rights copied from one user to another with the copy logged. The program's
-- role cannot write users, rights or their logs (database/roles.sql): these functions run as the
-- owner and act only for a logged user who holds the users' screen's button right, and the logs
-- name that user, whatever the caller passes.

-- Who a log row names as having acted: the user bound to the session; the name the caller passes
-- only for an administrator's script.
create function dbo.usuario_acao(informado varchar)
returns varchar
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select case when dbo.sessao_privilegiada() then coalesce($1, dbo.getusuariosessao())
              else (select i.usuario from dbo.exige_identidade() i) end
$$;

-- Clears the password of a user: he chooses a new one at the next login. An inactivated account
-- becomes usable again this way. The act is logged with the administrator who did it.
create function dbo.stored_limpa_senha_usuario(usuario varchar(10), cod_grupoempresa integer,
                                               usuario_acao varchar(60))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Alterar']);
  update dbo.modulousua m
     set senha = null, dt_senha = null, senha_inativa = false
   where m.cod_grupoempresa = stored_limpa_senha_usuario.cod_grupoempresa
     and upper(m.usuario) = upper(stored_limpa_senha_usuario.usuario);
  if not found then
    raise exception 'Usuário % não cadastrado no grupo %.', stored_limpa_senha_usuario.usuario,
      stored_limpa_senha_usuario.cod_grupoempresa;
  end if;
  perform dbo.revoga_credenciais(stored_limpa_senha_usuario.cod_grupoempresa, stored_limpa_senha_usuario.usuario);
  insert into dbo.modulousua_senha_log (cod_grupoempresa, usuario, acao, usuario_acao)
  values (stored_limpa_senha_usuario.cod_grupoempresa, upper(stored_limpa_senha_usuario.usuario), 'LIMPA',
          dbo.usuario_acao(stored_limpa_senha_usuario.usuario_acao));
end;
$$;

-- Inactivates the password of a user: no password is accepted until it is cleared.
create function dbo.stored_inativar_senha_usuario(usuario varchar(10), cod_grupoempresa integer,
                                                  usuario_acao varchar(60) default null)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Alterar']);
  update dbo.modulousua m
     set senha_inativa = true
   where m.cod_grupoempresa = stored_inativar_senha_usuario.cod_grupoempresa
     and upper(m.usuario) = upper(stored_inativar_senha_usuario.usuario);
  if not found then
    raise exception 'Usuário % não cadastrado no grupo %.', stored_inativar_senha_usuario.usuario,
      stored_inativar_senha_usuario.cod_grupoempresa;
  end if;
  perform dbo.revoga_credenciais(stored_inativar_senha_usuario.cod_grupoempresa, stored_inativar_senha_usuario.usuario);
  insert into dbo.modulousua_senha_log (cod_grupoempresa, usuario, acao, usuario_acao)
  values (stored_inativar_senha_usuario.cod_grupoempresa, upper(stored_inativar_senha_usuario.usuario), 'INATIVA',
          dbo.usuario_acao(stored_inativar_senha_usuario.usuario_acao));
end;
$$;

-- Whether the user has a password stored (the screen shows a masked mark, never the value).
create function dbo.usuario_tem_senha(cod_grupoempresa integer, usuario varchar(10))
returns boolean
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
begin
  return exists (select 1 from dbo.modulousua m
                  where m.cod_grupoempresa = usuario_tem_senha.cod_grupoempresa
                    and upper(m.usuario) = upper(usuario_tem_senha.usuario)
                    and m.senha is not null);
end;
$$;

-- A one-way code of a text (upper-case hexadecimal of its SHA-1, the text trimmed and in
-- capitals).
create function dbo.criptografa(texto varchar)
returns varchar
language sql immutable as $$
  select upper(encode(public.digest(upper(btrim($1)), 'sha1'), 'hex'))
$$;

-- The registration number of a user: the company-group code in four digits (its last four)
-- followed by the first four characters of the code of the user name.
create function dbo.matricula_usuario(cod_grupoempresa integer, usuario varchar(10))
returns varchar
language sql immutable as $$
  select right(lpad($1::text, 4, '0'), 4) || left(dbo.criptografa($2), 4)
$$;

-- Deletes a user of a company group with every right of his, in one transaction.
create function dbo.stored_exclui_usuario(usuario varchar(10), cod_grupoempresa integer)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Excluir']);
  perform dbo.stored_deletar_usuario_cascata(stored_exclui_usuario.usuario, stored_exclui_usuario.cod_grupoempresa);
  delete from dbo.modulousua m
   where m.cod_grupoempresa = stored_exclui_usuario.cod_grupoempresa
     and upper(m.usuario) = upper(stored_exclui_usuario.usuario);
  if not found then
    raise exception 'Usuário % não cadastrado no grupo %.', stored_exclui_usuario.usuario,
      stored_exclui_usuario.cod_grupoempresa;
  end if;
end;
$$;

-- Ends every web session of a user name; answers how many there were.
create function dbo.limpa_sessao_usuario(usuario varchar(10))
returns integer
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  removidas integer;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Alterar', 'Excluir']);
  delete from dbo.internet_session s where upper(s.username) = upper(limpa_sessao_usuario.usuario);
  get diagnostics removidas = row_count;
  return removidas;
end;
$$;

-- Toggles one right of a user: "S" becomes "N", anything else "S". An entry refused closes what
-- hangs on it: a level-2 entry its level-3 entries and their buttons, a level-3 entry its
-- buttons, a level-4 entry its buttons. Granting again opens nothing below. With desc_btn the
-- button right of the level-3 or level-4 entry is toggled instead. Answers the new flag.
create function dbo.alterna_direito_usuario(nivel integer, cod_grupoempresa integer, usuario varchar(10),
                                            desc_nivel1 varchar(255), desc_nivel2 varchar(255) default null,
                                            desc_nivel3 varchar(255) default null,
                                            desc_nivel4 varchar(255) default null,
                                            desc_nivel5 varchar(255) default null,
                                            desc_btn varchar(10) default null)
returns char
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  g integer := alterna_direito_usuario.cod_grupoempresa;
  u text := upper(alterna_direito_usuario.usuario);
  n1 text := upper(alterna_direito_usuario.desc_nivel1);
  n2 text := upper(alterna_direito_usuario.desc_nivel2);
  n3 text := upper(alterna_direito_usuario.desc_nivel3);
  n4 text := upper(alterna_direito_usuario.desc_nivel4);
  n5 text := upper(alterna_direito_usuario.desc_nivel5);
  b text := upper(alterna_direito_usuario.desc_btn);
  novo char(1);
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Alterar']);
  if b is not null and nivel = 3 then
    update dbo.acessonivel3btn a set enabled_btn = case when a.enabled_btn = 'S' then 'N' else 'S' end
     where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
       and upper(a.desc_nivel2) = n2 and upper(a.desc_nivel3) = n3 and upper(a.desc_btn) = b
    returning a.enabled_btn into novo;
  elsif b is not null and nivel = 4 then
    update dbo.acessonivel4btn a set enabled_btn = case when a.enabled_btn = 'S' then 'N' else 'S' end
     where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
       and upper(a.desc_nivel2) = n2 and upper(a.desc_nivel3) = n3 and upper(a.desc_nivel4) = n4
       and upper(a.desc_btn) = b
    returning a.enabled_btn into novo;
  elsif nivel = 1 then
    update dbo.acessonivel1menu a set enabled_menu = case when a.enabled_menu = 'S' then 'N' else 'S' end
     where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
    returning a.enabled_menu into novo;
  elsif nivel = 2 then
    update dbo.acessonivel2menu a set enabled_menu = case when a.enabled_menu = 'S' then 'N' else 'S' end
     where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
       and upper(a.desc_nivel2) = n2
    returning a.enabled_menu into novo;
    if novo = 'N' then
      update dbo.acessonivel3menu a set enabled_menu = 'N'
       where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
         and upper(a.desc_nivel2) = n2 and a.enabled_menu <> 'N';
      update dbo.acessonivel3btn a set enabled_btn = 'N'
       where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
         and upper(a.desc_nivel2) = n2 and a.enabled_btn <> 'N';
    end if;
  elsif nivel = 3 then
    update dbo.acessonivel3menu a set enabled_menu = case when a.enabled_menu = 'S' then 'N' else 'S' end
     where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
       and upper(a.desc_nivel2) = n2 and upper(a.desc_nivel3) = n3
    returning a.enabled_menu into novo;
    if novo = 'N' then
      update dbo.acessonivel3btn a set enabled_btn = 'N'
       where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
         and upper(a.desc_nivel2) = n2 and upper(a.desc_nivel3) = n3 and a.enabled_btn <> 'N';
    end if;
  elsif nivel = 4 then
    update dbo.acessonivel4menu a set enabled_menu = case when a.enabled_menu = 'S' then 'N' else 'S' end
     where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
       and upper(a.desc_nivel2) = n2 and upper(a.desc_nivel3) = n3 and upper(a.desc_nivel4) = n4
    returning a.enabled_menu into novo;
    if novo = 'N' then
      update dbo.acessonivel4btn a set enabled_btn = 'N'
       where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
         and upper(a.desc_nivel2) = n2 and upper(a.desc_nivel3) = n3 and upper(a.desc_nivel4) = n4
         and a.enabled_btn <> 'N';
    end if;
  elsif nivel = 5 then
    update dbo.acessonivel5menu a set enabled_menu = case when a.enabled_menu = 'S' then 'N' else 'S' end
     where a.cod_grupoempresa = g and upper(a.usuario) = u and upper(a.desc_nivel1) = n1
       and upper(a.desc_nivel2) = n2 and upper(a.desc_nivel3) = n3 and upper(a.desc_nivel4) = n4
       and upper(a.desc_nivel5) = n5
    returning a.enabled_menu into novo;
  else
    raise exception 'Nível de menu inválido: %.', nivel;
  end if;
  return novo;
end;
$$;

-- Gives the destination user the rights of the origin user (the ordinary rights, or with `ged`
-- those of the document archive), the company groups given by their siglas, and logs the copy;
-- all or nothing.
create function dbo.copia_direitos_usuario(ged boolean, usuario_origem varchar(10), usuario_destino varchar(10),
                                           sigla_origem varchar(3), sigla_destino varchar(3),
                                           usuario_acao varchar(10))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  grupo_origem integer;
  grupo_destino integer;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário', array['Alterar']);
  select g.codigo into grupo_origem from dbo.grupoempresa g where upper(g.sigla) = upper(copia_direitos_usuario.sigla_origem);
  select g.codigo into grupo_destino from dbo.grupoempresa g where upper(g.sigla) = upper(copia_direitos_usuario.sigla_destino);
  if grupo_origem is null or grupo_destino is null then
    raise exception 'Grupo de empresa não cadastrado.';
  end if;
  -- Rights of a user that does not exist would be rows nobody sees.
  if not exists (select 1 from dbo.modulousua m
                  where m.cod_grupoempresa = grupo_destino and upper(m.usuario) = upper(btrim(copia_direitos_usuario.usuario_destino))) then
    raise exception 'Usuário % não cadastrado no grupo %.', btrim(copia_direitos_usuario.usuario_destino), copia_direitos_usuario.sigla_destino;
  end if;
  if copia_direitos_usuario.ged then
    perform dbo.stored_copia_usuario_ged(btrim(copia_direitos_usuario.usuario_origem), btrim(copia_direitos_usuario.usuario_destino), grupo_origem, grupo_destino);
  else
    perform dbo.stored_copia_usuario_ext(btrim(copia_direitos_usuario.usuario_origem), btrim(copia_direitos_usuario.usuario_destino), grupo_origem, grupo_destino);
  end if;
  insert into dbo.copiadireitousu_log (usuario_origem, usuario_destino, usuario_acao, grupo_origem, grupo_destino, modo)
  values (btrim(copia_direitos_usuario.usuario_origem), btrim(copia_direitos_usuario.usuario_destino), left(dbo.usuario_acao(copia_direitos_usuario.usuario_acao), 10), copia_direitos_usuario.sigla_origem, copia_direitos_usuario.sigla_destino,
          case when copia_direitos_usuario.ged then 'GED' else 'EXT' end);
end;
$$;

-- The users' screen writes the user rows through dbo.view_modulousua, which reaches the table
-- with the owner's rights: the writer must be a logged user holding the screen's button right
-- for the act. The owner's own functions (the login's stamp, a cleared password) pass.
create function dbo.trg_modulousua_direito()
returns trigger
language plpgsql as $$
begin
  if not dbo.papel_dono_da_tabela(tg_relid) then
    perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Cadastro Usuário',
                              array[case tg_op when 'INSERT' then 'Incluir' when 'UPDATE' then 'Alterar'
                                               else 'Excluir' end]);
  end if;
  if tg_op = 'DELETE' then
    return old;
  end if;
  return new;
end;
$$;

create trigger modulousua_direito
  before insert or update or delete on dbo.modulousua
  for each row execute function dbo.trg_modulousua_direito();
