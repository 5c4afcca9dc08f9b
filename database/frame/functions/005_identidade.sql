-- The identity of a backend session: bound by the functions that verify a password (or by a
-- credential they issued), read by every stamp and rights check of the stored procedures. The
-- program's role cannot write the identity tables, so a session cannot claim another user.
-- Every function here runs as the owner (security definer) with a fixed search_path.

-- When this backend started: with its process id, the key of its identity row. Every stamp asks
-- it, often once per row of a batch: it reads this backend's own entry, not the activity view
-- (whose joins a SQL body planned again on each call, a third of a millisecond), and its plan is
-- kept for the session.
create function dbo.inicio_backend()
returns timestamptz
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
begin
  return (select a.backend_start from pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a);
end;
$$;

-- The company group and user bound to this backend; no row when nobody logged in on it.
create function dbo.identidade_sessao(out cod_grupoempresa integer, out usuario varchar)
returns setof record
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select i.cod_grupoempresa, i.usuario::varchar
    from dbo.sessao_identidade i
   where i.pid = pg_catalog.pg_backend_pid() and i.inicio = dbo.inicio_backend()
$$;

-- The user the login bound to this backend session, or the database user when nobody logged in
-- on it (scripts, maintenance). Never what the session's own tables say: those the session writes.
create function dbo.getusuariosessao()
returns varchar
language sql stable as $$
  select coalesce((select i.usuario from dbo.identidade_sessao() i), session_user::varchar)
$$;

-- Binds this backend to a user, replacing what it held. Called only by the functions that verified
-- the user (the program's role cannot execute it: database/roles.sql). Rows of backends that
-- ended are dropped on the way.
create function dbo.vincula_identidade(grupo integer, conta varchar)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  delete from dbo.sessao_identidade i
   where i.pid = pg_catalog.pg_backend_pid()
      or not exists (select 1 from pg_catalog.pg_stat_activity a where a.pid = i.pid);
  insert into dbo.sessao_identidade (pid, inicio, cod_grupoempresa, usuario)
  values (pg_catalog.pg_backend_pid(), dbo.inicio_backend(), grupo, upper(left(btrim(conta), 10)));
end;
$$;

-- The bound identity, or an error naming what is missing: every function that acts on behalf of
-- the user starts here.
create function dbo.exige_identidade(out cod_grupoempresa integer, out usuario varchar)
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
begin
  select i.cod_grupoempresa, i.usuario into cod_grupoempresa, usuario from dbo.identidade_sessao() i;
  if usuario is null then
    raise exception 'Sessão sem usuário autenticado: entre no sistema novamente.'
      using errcode = '28000';
  end if;
end;
$$;

-- Whether the caller is the owner or an administrator (scripts, the database build, maintenance),
-- who act without a bound user. Inside a security-definer function current_user is the owner, so
-- the login role of the session is what tells.
create function dbo.sessao_privilegiada()
returns boolean
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select pg_catalog.pg_has_role(session_user, current_user, 'MEMBER')
$$;

-- Refuses a session with no bound user, unless it is the owner's or an administrator's: what
-- every function that writes on behalf of a user checks first when it needs no particular right.
create function dbo.exige_usuario()
returns void
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
begin
  if not dbo.sessao_privilegiada() then
    perform dbo.exige_identidade();
  end if;
end;
$$;

-- Refuses unless the bound user may use the level-3 menu item (the owner and administrators
-- pass): for the functions a screen without button rights calls.
create function dbo.exige_menu(desc_nivel1 varchar, desc_nivel2 varchar, desc_nivel3 varchar)
returns void
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
begin
  if dbo.sessao_privilegiada() then
    return;
  end if;
  select * into quem from dbo.exige_identidade();
  if not exists (select 1 from dbo.acessonivel3menu a
                  where a.cod_grupoempresa = quem.cod_grupoempresa and upper(a.usuario) = quem.usuario
                    and upper(a.desc_nivel1) = upper(exige_menu.desc_nivel1)
                    and upper(a.desc_nivel2) = upper(exige_menu.desc_nivel2)
                    and upper(a.desc_nivel3) = upper(exige_menu.desc_nivel3)
                    and a.enabled_menu = 'S') then
    raise exception 'O usuário % não tem acesso a %.', quem.usuario, exige_menu.desc_nivel3
      using errcode = '42501';
  end if;
end;
$$;

-- Refuses unless the bound user holds the level-4 menu right (the owner and administrators pass):
-- for the decisions a screen enables by such a right.
create function dbo.exige_menu_nivel4(desc_nivel1 varchar, desc_nivel2 varchar, desc_nivel3 varchar,
                                      desc_nivel4 varchar)
returns void
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
begin
  if dbo.sessao_privilegiada() then
    return;
  end if;
  select * into quem from dbo.exige_identidade();
  if dbo.getacessonivelmenu(quem.cod_grupoempresa, quem.usuario, exige_menu_nivel4.desc_nivel1,
                            exige_menu_nivel4.desc_nivel2, exige_menu_nivel4.desc_nivel3,
                            exige_menu_nivel4.desc_nivel4) <> 'S' then
    raise exception 'O usuário % não tem direito a "%" em %.', quem.usuario, exige_menu_nivel4.desc_nivel4,
      exige_menu_nivel4.desc_nivel3
      using errcode = '42501';
  end if;
end;
$$;

-- The user a document's stamp names: the one bound to this backend; a name the caller gives
-- counts only for the owner and administrators (scripts), else the database user.
create function dbo.usuario_carimbo(informado varchar)
returns varchar
language sql stable as $$
  select left(coalesce((select i.usuario from dbo.identidade_sessao() i),
                       case when dbo.sessao_privilegiada() then nullif(btrim($1), '') end,
                       session_user::varchar), 10)::varchar
$$;

-- Refuses unless the bound user holds one of the named button rights of a level-3 screen, or of
-- the level-4 entry `desc_nivel4` under it when one is named (the owner and administrators pass).
create function dbo.exige_direito(desc_nivel1 varchar, desc_nivel2 varchar, desc_nivel3 varchar,
                                  botoes varchar[], desc_nivel4 varchar default null)
returns void
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
begin
  if dbo.sessao_privilegiada() then
    return;
  end if;
  select * into quem from dbo.exige_identidade();
  if not exists (select 1 from dbo.acessonivel3btn a
                  where exige_direito.desc_nivel4 is null
                    and a.cod_grupoempresa = quem.cod_grupoempresa and upper(a.usuario) = quem.usuario
                    and upper(a.desc_nivel1) = upper(exige_direito.desc_nivel1)
                    and upper(a.desc_nivel2) = upper(exige_direito.desc_nivel2)
                    and upper(a.desc_nivel3) = upper(exige_direito.desc_nivel3)
                    and upper(a.desc_btn) in (select upper(b) from unnest(exige_direito.botoes) b)
                    and a.enabled_btn = 'S'
                 union all
                 select 1 from dbo.acessonivel4btn a
                  where a.cod_grupoempresa = quem.cod_grupoempresa and upper(a.usuario) = quem.usuario
                    and upper(a.desc_nivel1) = upper(exige_direito.desc_nivel1)
                    and upper(a.desc_nivel2) = upper(exige_direito.desc_nivel2)
                    and upper(a.desc_nivel3) = upper(exige_direito.desc_nivel3)
                    and upper(a.desc_nivel4) = upper(exige_direito.desc_nivel4)
                    and upper(a.desc_btn) in (select upper(b) from unnest(exige_direito.botoes) b)
                    and a.enabled_btn = 'S') then
    raise exception 'O usuário % não tem direito de % em %.', quem.usuario,
      array_to_string(exige_direito.botoes, ' ou '), coalesce(exige_direito.desc_nivel4, exige_direito.desc_nivel3)
      using errcode = '42501';
  end if;
end;
$$;

-- Issues a credential for the user bound to this backend: another backend of the same program
-- presents it to dbo.vincula_sessao and is bound to the same user without the password again.
create function dbo.credencial_sessao()
returns text
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
  credencial text := pg_catalog.encode(public.gen_random_bytes(32), 'hex');
begin
  select * into quem from dbo.exige_identidade();
  insert into dbo.sessao_credencial (hash, cod_grupoempresa, usuario)
  values (public.digest(credencial, 'sha256'), quem.cod_grupoempresa, quem.usuario);
  return credencial;
end;
$$;

-- Binds this backend to the user of a credential; an unknown credential is refused. A
-- credential dies with its user's password (cleared or inactivated) and at logout.
create function dbo.vincula_sessao(credencial text)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  dono record;
begin
  select c.cod_grupoempresa, c.usuario into dono
    from dbo.sessao_credencial c
   where c.hash = public.digest(coalesce(vincula_sessao.credencial, ''), 'sha256');
  if not found then
    raise exception 'Credencial de sessão inválida: entre no sistema novamente.' using errcode = '28000';
  end if;
  perform dbo.vincula_identidade(dono.cod_grupoempresa, dono.usuario);
end;
$$;

-- Logout: the credential stops working and this backend forgets its user.
create function dbo.encerra_sessao(credencial text)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  delete from dbo.sessao_credencial c
   where c.hash = public.digest(coalesce(encerra_sessao.credencial, ''), 'sha256');
  delete from dbo.sessao_identidade i
   where i.pid = pg_catalog.pg_backend_pid();
end;
$$;

-- Drops the credentials of a user (his password was cleared or inactivated): the workstations
-- holding them must log in again, and his web credentials, with the pages they opened, stop.
create function dbo.revoga_credenciais(grupo integer, conta varchar)
returns void
language sql security definer set search_path = pg_catalog, pg_temp as $$
  delete from dbo.sessao_credencial c where c.cod_grupoempresa = $1 and c.usuario = upper(btrim($2));
  delete from dbo.sessao_identidade i where i.cod_grupoempresa = $1 and i.usuario = upper(btrim($2));
  update dbo.web_credencial w set dt_revogada = localtimestamp
   where w.cod_grupoempresa = $1 and w.usuario = upper(btrim($2)) and w.dt_revogada is null;
$$;

-- Writes one try of a password in a transaction of its own, through a loopback connection, so
-- that a caller who rolls back cannot erase a failure. The function belongs to the administrator
-- who built the database (a loopback connection without a password needs one; database/roles.sql
-- keeps it so and lets only the owner call it). Where the loopback cannot connect, the try is
-- written in the caller's transaction and a warning says why.
create function dbo.grava_tentativa_autonoma(grupo integer, conta varchar, resultado char,
                                             origem varchar)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  comando constant text := format(
    'insert into dbo.autorizacao_tentativa (cod_grupoempresa, usuario, resultado, origem) '
    'values (%s, %L, %L, %L)', grupo, conta, resultado, origem);
  soquete constant text := btrim(split_part(current_setting('unix_socket_directories'), ',', 1));
  destino text;
begin
  destino := format('host=%s port=%s dbname=%s user=%s',
                    dbo.valor_conexao(coalesce(nullif(soquete, ''), 'localhost')),
                    dbo.valor_conexao(current_setting('port')),
                    dbo.valor_conexao(current_database()),
                    dbo.valor_conexao(current_user));
  perform dblink.dblink_exec(destino, comando);
exception when others then
  raise warning 'A tentativa de senha foi gravada na transação corrente: %', sqlerrm;
  execute comando;
end;
$$;

-- A value of a libpq connection string, quoted.
create function dbo.valor_conexao(valor text)
returns text
language sql immutable as $$
  select '''' || replace(replace($1, '\', '\\'), '''', '\''') || ''''
$$;

-- Whether an account is locked out: 5 refused tries within 10 minutes (counted since its last
-- accepted try) lock it for 10 minutes from the last of them. Times are the server's, in UTC.
create function dbo.conta_bloqueada(grupo integer, conta varchar)
returns boolean
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  maximo_falhas constant integer := 5;
  janela constant interval := interval '10 minutes';
  bloqueio constant interval := interval '10 minutes';
  agora constant timestamp := clock_timestamp() at time zone 'UTC';
  falhas timestamp[];
begin
  select array_agg(f.momento order by f.momento desc) into falhas
    from (select t.momento
            from dbo.autorizacao_tentativa t
           where t.cod_grupoempresa = grupo and t.usuario = conta and t.resultado = 'R'
             and t.momento > coalesce((select max(a.momento) from dbo.autorizacao_tentativa a
                                        where a.cod_grupoempresa = grupo and a.usuario = conta
                                          and a.resultado = 'A'), '-infinity'::timestamp)
           order by t.momento desc
           limit maximo_falhas) f;
  return coalesce(cardinality(falhas), 0) = maximo_falhas
         and falhas[1] - falhas[maximo_falhas] <= janela
         and agora < falhas[1] + bloqueio;
end;
$$;

-- Whether the password matches the stored hash of an active account; no counting (the callers
-- below count). A null, inactivated or otherwise non-hash stored value matches nothing.
create function dbo.confere_senha(grupo integer, conta varchar, senha varchar)
returns boolean
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  guardada varchar;
begin
  select m.senha into guardada
    from dbo.modulousua m
   where m.cod_grupoempresa = grupo and upper(m.usuario) = upper(conta) and not m.senha_inativa;
  if guardada is null or guardada not like '$2%' or coalesce(senha, '') = '' then
    return false;
  end if;
  return guardada = public.crypt(senha, guardada);
end;
$$;

-- A counted check of a password: refused unchecked while the account is locked out, and every
-- try recorded (failures in a transaction of their own). Tries of one account run one after the
-- other, so that simultaneous tries count each other.
create function dbo.confere_senha_contada(grupo integer, usuario varchar, senha varchar, origem varchar)
returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  conta constant varchar := upper(left(btrim(coalesce(usuario, '')), 10));
  aceita boolean;
begin
  if grupo is null or conta = '' then
    return false;
  end if;
  perform pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('dbo.confere_senha_contada'),
                                           pg_catalog.hashtext(grupo::text || '/' || conta));
  if dbo.conta_bloqueada(grupo, conta) then
    perform dbo.grava_tentativa_autonoma(grupo, conta, 'B', origem);
    return false;
  end if;
  aceita := dbo.confere_senha(grupo, conta, senha);
  if aceita then
    insert into dbo.autorizacao_tentativa (cod_grupoempresa, usuario, resultado, origem)
    values (grupo, conta, 'A', origem);
  else
    perform dbo.grava_tentativa_autonoma(grupo, conta, 'R', origem);
  end if;
  return aceita;
end;
$$;

-- What the program runs before it prepares a session's tables: the backend that verified the
-- password keeps its user and answers a credential of that user (the one given, when it is his,
-- or a new one); any other backend is bound by the credential given, which must be of the user
-- named. Answers the credential the program keeps.
create function dbo.vincula_sessao_programa(credencial text, cod_grupoempresa integer, usuario varchar)
returns text
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  grupo constant integer := vincula_sessao_programa.cod_grupoempresa;
  conta constant varchar := upper(left(btrim(coalesce(vincula_sessao_programa.usuario, '')), 10));
  quem record;
begin
  select * into quem from dbo.identidade_sessao();
  if quem.usuario is distinct from conta or quem.cod_grupoempresa is distinct from grupo then
    if vincula_sessao_programa.credencial is null then
      perform dbo.exige_identidade();
      raise exception 'A sessão pertence ao usuário % do grupo %, não a %.', quem.usuario,
        quem.cod_grupoempresa, conta using errcode = '42501';
    end if;
    perform dbo.vincula_sessao(vincula_sessao_programa.credencial);
    select * into quem from dbo.identidade_sessao();
    if quem.usuario is distinct from conta or quem.cod_grupoempresa is distinct from grupo then
      perform dbo.encerra_sessao(null);
      raise exception 'A credencial de sessão não é do usuário %.', conta using errcode = '42501';
    end if;
    return vincula_sessao_programa.credencial;
  end if;
  if exists (select 1 from dbo.sessao_credencial c
              where c.hash = public.digest(coalesce(vincula_sessao_programa.credencial, ''), 'sha256')
                and c.cod_grupoempresa = grupo and c.usuario = conta) then
    return vincula_sessao_programa.credencial;
  end if;
  return dbo.credencial_sessao();
end;
$$;
