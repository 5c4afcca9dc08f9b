-- Passwords of the users: stored as bcrypt hashes, set and checked only here. An inactivated
-- account (senha_inativa) accepts no password and cannot set one until an administrator clears
-- it. The program's
-- role cannot read MODULOUSUA.SENHA; these functions run as their owner (security definer)
-- with a fixed search_path, and every name in them is schema-qualified.

-- Sets the first password of a user: only while the stored one is still null, checked in the
-- same statement that stores the hash, so that two workstations racing for the same account (or
-- a login form whose group was changed while confirming) cannot replace a password already set.
create function dbo.stored_iae_senha(cod_grupoempresa integer, usuario varchar(10), senha varchar(10))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  if coalesce(stored_iae_senha.senha, '') = '' then
    raise exception 'A senha não pode ser vazia.';
  end if;
  update dbo.modulousua m
     set senha = public.crypt(stored_iae_senha.senha, public.gen_salt('bf', 8)),
         dt_senha = localtimestamp
   where m.cod_grupoempresa = stored_iae_senha.cod_grupoempresa
     and upper(m.usuario) = upper(stored_iae_senha.usuario)
     and m.senha is null
     and not m.senha_inativa;
  if found then
    return;
  end if;
  if exists (select 1 from dbo.modulousua m
              where m.cod_grupoempresa = stored_iae_senha.cod_grupoempresa
                and upper(m.usuario) = upper(stored_iae_senha.usuario)) then
    raise exception 'A senha deste usuário já foi definida.';
  end if;
  raise exception 'Usuário % não cadastrado no grupo %.', stored_iae_senha.usuario,
    stored_iae_senha.cod_grupoempresa;
end;
$$;

-- Replaces the password of a user with a new one, in one statement and only when the current
-- password matches the stored hash. True when the password was changed; false when the current
-- password is wrong (or the account has no usable password).
create function dbo.stored_altera_senha(cod_grupoempresa integer, usuario varchar(10),
                                        senha_atual varchar(10), senha_nova varchar(10))
returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  if coalesce(stored_altera_senha.senha_nova, '') = '' then
    raise exception 'A senha não pode ser vazia.';
  end if;
  if coalesce(stored_altera_senha.senha_atual, '') = '' then
    return false;
  end if;
  update dbo.modulousua m
     set senha = public.crypt(stored_altera_senha.senha_nova, public.gen_salt('bf', 8)),
         dt_senha = localtimestamp
   where m.cod_grupoempresa = stored_altera_senha.cod_grupoempresa
     and upper(m.usuario) = upper(stored_altera_senha.usuario)
     and m.senha like '$2%'
     and not m.senha_inativa
     and m.senha = public.crypt(stored_altera_senha.senha_atual, m.senha);
  return found;
end;
$$;

-- Whether the user exists and has no password yet (the login then asks for a first one).
create function dbo.issenhavazia(cod_grupoempresa integer, usuario varchar)
returns boolean
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
begin
  return exists (select 1 from dbo.modulousua m
                  where m.cod_grupoempresa = issenhavazia.cod_grupoempresa
                    and upper(m.usuario) = upper(issenhavazia.usuario)
                    and m.senha is null
                    and not m.senha_inativa);
end;
$$;

-- Whether the password typed matches the stored hash of the user. A null, inactivated or
-- otherwise non-hash stored value matches nothing.
create function dbo.issenhavalida(cod_grupoempresa integer, usuario varchar, senha varchar)
returns boolean
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  guardada varchar;
begin
  select m.senha into guardada
    from dbo.modulousua m
   where m.cod_grupoempresa = issenhavalida.cod_grupoempresa
     and upper(m.usuario) = upper(issenhavalida.usuario)
     and not m.senha_inativa;
  if guardada is null or guardada not like '$2%' or coalesce(issenhavalida.senha, '') = '' then
    return false;
  end if;
  return guardada = public.crypt(issenhavalida.senha, guardada);
end;
$$;
