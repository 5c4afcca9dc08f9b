-- The bar on pick-up and dispatch-note issue that the tax-id check of the registration
-- screens keeps per tax id. Its history is written only here, as the owner, with the bound user.

-- The key under which a tax id is kept: its letters and digits, upper case, at most 20.
create function dbo.chave_documento(documento varchar)
returns varchar
language sql immutable as $$
  select left(upper(regexp_replace(coalesce($1, ''), '[^0-9A-Za-z]', '', 'g')), 20)
$$;

-- The tax id was found valid: clears its bar, logging the change with the session's user
-- (nothing changes for an id that was not barred).
create function dbo.stored_autorizar_emissao_nd_coleta_cnpj(cnpj varchar(18))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  chave varchar := dbo.chave_documento(stored_autorizar_emissao_nd_coleta_cnpj.cnpj);
begin
  perform dbo.exige_usuario();
  delete from dbo.cnpj_emissao_impedida i where i.cod_cnpj_cpf = chave;
  if found then
    insert into dbo.cnpj_emissao_impedida_hist (cod_cnpj_cpf, acao, usuario)
    values (chave, 'AUTORIZADO', left(dbo.getusuariosessao(), 15));
  end if;
end;
$$;

-- The tax id was found invalid: bars it from pick-up and dispatch-note issue with the session's
-- user and the time, and logs it; an id barred already keeps its first bar. A blank id is
-- not recorded.
create function dbo.stored_impedir_emissao_nd_coleta_cnpj(cnpj varchar(18))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  chave varchar := dbo.chave_documento(stored_impedir_emissao_nd_coleta_cnpj.cnpj);
  usuario_sessao varchar := left(dbo.getusuariosessao(), 15);
begin
  perform dbo.exige_usuario();
  if chave = '' then
    return;
  end if;
  insert into dbo.cnpj_emissao_impedida as i (cod_cnpj_cpf, usuario)
  values (chave, usuario_sessao)
  on conflict (cod_cnpj_cpf) do nothing;
  if found then
    insert into dbo.cnpj_emissao_impedida_hist (cod_cnpj_cpf, acao, usuario)
    values (chave, 'IMPEDIDO', usuario_sessao);
  end if;
end;
$$;

-- Whether the tax id is barred from pick-up and dispatch-note issue: what the issuing screens
-- and procedures ask before they issue for it.
create function dbo.emissao_impedida_cnpj(documento varchar)
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.cnpj_emissao_impedida i where i.cod_cnpj_cpf = dbo.chave_documento($1))
$$;
