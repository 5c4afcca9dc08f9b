-- Passwords of the users: stored as bcrypt hashes, set and checked only here; a password
-- accepted at login binds the user to the backend session (frame/functions/005_identidade.sql),
-- and every try is counted per account there. An inactivated
-- account (senha_inativa) accepts no password and cannot set one until an administrator clears
-- it. The program's
-- role cannot read MODULOUSUA.SENHA; these functions run as their owner (security definer)
-- with a fixed search_path, and every name in them is schema-qualified.

-- Sets the first password of a user: only on the backend whose login just found the account
-- without one (dbo.issenhavazia, within 10 minutes, once), and only while the stored one is still
-- null, checked in the same statement that stores the hash, so that two workstations racing for
-- the same account (or a login form whose group was changed while confirming) cannot replace a
-- password already set. The owner and administrators (the database build, scripts) may set it
-- without that login.
create function dbo.stored_iae_senha(cod_grupoempresa integer, usuario varchar(10), senha varchar(10))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  conta constant varchar := upper(left(btrim(coalesce(stored_iae_senha.usuario, '')), 10));
begin
  if not dbo.sessao_privilegiada() then
    delete from dbo.sessao_senha_pendente p
     where p.pid = pg_catalog.pg_backend_pid() and p.inicio = dbo.inicio_backend()
       and p.cod_grupoempresa = stored_iae_senha.cod_grupoempresa and p.usuario = conta
       and p.momento > clock_timestamp() - interval '10 minutes';
    if not found then
      if exists (select 1 from dbo.modulousua m
                  where m.cod_grupoempresa = stored_iae_senha.cod_grupoempresa
                    and upper(m.usuario) = conta and m.senha is not null) then
        raise exception 'A senha deste usuário já foi definida.';
      end if;
      raise exception 'A primeira senha do usuário % só pode ser definida no login que o encontrou sem senha.',
        conta using errcode = '42501';
    end if;
  end if;
  if coalesce(stored_iae_senha.senha, '') = '' then
    raise exception 'A senha não pode ser vazia.';
  end if;
  update dbo.modulousua m
     set senha = public.crypt(stored_iae_senha.senha, public.gen_salt('bf', 8)),
         dt_senha = localtimestamp
   where m.cod_grupoempresa = stored_iae_senha.cod_grupoempresa
     and upper(m.usuario) = conta
     and m.senha is null
     and not m.senha_inativa;
  if found then
    -- The first password was just chosen by whoever logs in with it: the login is done.
    perform dbo.vincula_identidade(stored_iae_senha.cod_grupoempresa, conta);
    return;
  end if;
  if exists (select 1 from dbo.modulousua m
              where m.cod_grupoempresa = stored_iae_senha.cod_grupoempresa
                and upper(m.usuario) = conta) then
    raise exception 'A senha deste usuário já foi definida.';
  end if;
  raise exception 'Usuário % não cadastrado no grupo %.', stored_iae_senha.usuario,
    stored_iae_senha.cod_grupoempresa;
end;
$$;

-- Replaces the password of the logged user with a new one, in one statement and only when the
-- current password matches the stored hash. True when the password was changed; false when the
-- current password is wrong (or the account has no usable password). The user named must be the
-- one bound to the session, and every try counts towards the account's lock-out.
create function dbo.stored_altera_senha(cod_grupoempresa integer, usuario varchar(10),
                                        senha_atual varchar(10), senha_nova varchar(10))
returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
begin
  if not dbo.sessao_privilegiada() then
    select * into quem from dbo.exige_identidade();
    if quem.cod_grupoempresa is distinct from stored_altera_senha.cod_grupoempresa
       or quem.usuario is distinct from upper(btrim(stored_altera_senha.usuario)) then
      raise exception 'Só o próprio usuário pode trocar a sua senha.' using errcode = '42501';
    end if;
  end if;
  if coalesce(stored_altera_senha.senha_nova, '') = '' then
    raise exception 'A senha não pode ser vazia.';
  end if;
  if coalesce(stored_altera_senha.senha_atual, '') = ''
     or not dbo.confere_senha_contada(stored_altera_senha.cod_grupoempresa, stored_altera_senha.usuario,
                                      stored_altera_senha.senha_atual, 'TROCA') then
    return false;
  end if;
  update dbo.modulousua m
     set senha = public.crypt(stored_altera_senha.senha_nova, public.gen_salt('bf', 8)),
         dt_senha = localtimestamp
   where m.cod_grupoempresa = stored_altera_senha.cod_grupoempresa
     and upper(m.usuario) = upper(stored_altera_senha.usuario)
     and m.senha like '$2%'
     and not m.senha_inativa;
  return found;
end;
$$;

-- Whether the user exists and has no password yet (the login then asks for a first one, which
-- this backend alone may then set: dbo.stored_iae_senha).
create function dbo.issenhavazia(cod_grupoempresa integer, usuario varchar)
returns boolean
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  conta constant varchar := upper(left(btrim(coalesce(issenhavazia.usuario, '')), 10));
begin
  delete from dbo.sessao_senha_pendente p
   where (p.pid = pg_catalog.pg_backend_pid() and p.inicio = dbo.inicio_backend())
      or not exists (select 1 from pg_catalog.pg_stat_activity a where a.pid = p.pid);
  if not exists (select 1 from dbo.modulousua m
                  where m.cod_grupoempresa = issenhavazia.cod_grupoempresa
                    and upper(m.usuario) = conta
                    and m.senha is null
                    and not m.senha_inativa) then
    return false;
  end if;
  insert into dbo.sessao_senha_pendente (pid, inicio, cod_grupoempresa, usuario)
  values (pg_catalog.pg_backend_pid(), dbo.inicio_backend(), issenhavazia.cod_grupoempresa, conta);
  return true;
end;
$$;

-- The login: whether the password typed matches the stored hash of the user. A match binds the
-- user to this backend session and stamps his last access; every try is counted, and an account
-- locked out by repeated failures is refused unchecked for a while. A null, inactivated or
-- otherwise non-hash stored value matches nothing.
create function dbo.issenhavalida(cod_grupoempresa integer, usuario varchar, senha varchar)
returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  if not dbo.confere_senha_contada(issenhavalida.cod_grupoempresa, issenhavalida.usuario,
                                   issenhavalida.senha, 'LOGIN') then
    return false;
  end if;
  perform dbo.vincula_identidade(issenhavalida.cod_grupoempresa, issenhavalida.usuario);
  update dbo.modulousua m
     set dt_acesso = localtimestamp
   where m.cod_grupoempresa = issenhavalida.cod_grupoempresa
     and upper(m.usuario) = upper(issenhavalida.usuario);
  return true;
end;
$$;
