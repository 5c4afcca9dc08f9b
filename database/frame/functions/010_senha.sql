-- Passwords of the users: stored as bcrypt hashes and checked here, so that a stored value is
-- never itself a working password.

-- Sets the password of a user (the first password, or a new one after a reset).
create function dbo.stored_iae_senha(cod_grupoempresa integer, usuario varchar(10), senha varchar(10))
returns void
language plpgsql as $$
begin
  if coalesce(stored_iae_senha.senha, '') = '' then
    raise exception 'A senha não pode ser vazia.';
  end if;
  update dbo.modulousua m
     set senha = public.crypt(stored_iae_senha.senha, public.gen_salt('bf', 8)),
         dt_senha = localtimestamp
   where m.cod_grupoempresa = stored_iae_senha.cod_grupoempresa
     and upper(m.usuario) = upper(stored_iae_senha.usuario);
  if not found then
    raise exception 'Usuário % não cadastrado no grupo %.', stored_iae_senha.usuario,
      stored_iae_senha.cod_grupoempresa;
  end if;
end;
$$;

-- Whether the password typed matches the stored hash of the user. A null, inactivated or
-- otherwise non-hash stored value matches nothing.
create function dbo.issenhavalida(cod_grupoempresa integer, usuario varchar, senha varchar)
returns boolean
language plpgsql stable as $$
declare
  guardada varchar;
begin
  select m.senha into guardada
    from dbo.modulousua m
   where m.cod_grupoempresa = issenhavalida.cod_grupoempresa
     and upper(m.usuario) = upper(issenhavalida.usuario);
  if guardada is null or guardada not like '$2%' or coalesce(issenhavalida.senha, '') = '' then
    return false;
  end if;
  return guardada = public.crypt(issenhavalida.senha, guardada);
end;
$$;
