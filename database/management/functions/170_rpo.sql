-- Writers of the RPO visibility settings. Each needs the logged user's right to the menu item
-- "Tabela > RPO" and names users by company group and login.

-- The column toggle through dbo.view_rpo_colunas reaches the table with the owner's rights: the
-- writer must hold the menu item; the owner's own functions pass.
create function dbo.trg_rpo_colunas_direito()
returns trigger
language plpgsql as $$
begin
  if not dbo.papel_dono_da_tabela(tg_relid) then
    perform dbo.exige_menu('OPERACIONAL', 'Tabela', 'RPO');
  end if;
  if tg_op = 'DELETE' then
    return old;
  end if;
  return new;
end;
$$;

create trigger rpo_colunas_direito
  before insert or update or delete on dbo.rpo_colunas
  for each row execute function dbo.trg_rpo_colunas_direito();

create function dbo.stored_iae_grupocliente_usuario_rpo(tipo varchar(1), cod_grupoempresa integer, usuario varchar(10),
                                                        sigla_grupocliente varchar(3), session varchar(50) default null,
                                                        acao_web varchar(1) default null)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  p_usuario varchar(10) := upper(btrim(stored_iae_grupocliente_usuario_rpo.usuario));
  p_sigla varchar(3) := upper(btrim(stored_iae_grupocliente_usuario_rpo.sigla_grupocliente));
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tabela', 'RPO');
  if stored_iae_grupocliente_usuario_rpo.tipo = 'I' then
    if coalesce(p_sigla, '') = '' then
      raise exception 'Informe o grupo de cliente.';
    end if;
    insert into dbo.grupocliente_usuario_rpo (cod_grupoempresa, usuario, sigla_grupocliente)
    values (stored_iae_grupocliente_usuario_rpo.cod_grupoempresa, p_usuario, p_sigla)
    on conflict do nothing;
  elsif stored_iae_grupocliente_usuario_rpo.tipo = 'E' then
    delete from dbo.grupocliente_usuario_rpo g
     where g.cod_grupoempresa = stored_iae_grupocliente_usuario_rpo.cod_grupoempresa
       and g.usuario = p_usuario and g.sigla_grupocliente = p_sigla;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_grupocliente_usuario_rpo.tipo;
  end if;
end $$;

create function dbo.stored_iae_usuario_rpo_trecho(tipo varchar(1), id_seq integer, cod_grupoempresa integer,
                                                  usuario varchar(10), trecho_origem varchar(3),
                                                  trecho_destino varchar(3), session varchar(50) default null,
                                                  acao_web varchar(1) default null)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tabela', 'RPO');
  if stored_iae_usuario_rpo_trecho.tipo = 'I' then
    if coalesce(btrim(trecho_origem), '') = '' or coalesce(btrim(trecho_destino), '') = '' then
      raise exception 'Informe as siglas de origem e destino.';
    end if;
    insert into dbo.usuario_rpo_trecho (cod_grupoempresa, usuario, trecho_origem, trecho_destino)
    values (stored_iae_usuario_rpo_trecho.cod_grupoempresa, upper(btrim(stored_iae_usuario_rpo_trecho.usuario)),
            upper(btrim(trecho_origem)), upper(btrim(trecho_destino)))
    on conflict do nothing;
  elsif stored_iae_usuario_rpo_trecho.tipo = 'E' then
    delete from dbo.usuario_rpo_trecho t where t.id_seq = stored_iae_usuario_rpo_trecho.id_seq;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_usuario_rpo_trecho.tipo;
  end if;
end $$;

-- The copies give the receiving user (the "antigo" pair, "Usuário a receber os acessos") the rows
-- of the giving user (the "novo" pair, "Usuário a ter os acessos copiados") that he lacks; the
-- receiver's own rows stay.
create function dbo.stored_copia_grupocliente_usuario_rpo(cod_grupoempresa_antigo integer, usuario_antigo varchar(10),
                                                          cod_grupoempresa_novo integer, usuario_novo varchar(10))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tabela', 'RPO');
  insert into dbo.grupocliente_usuario_rpo (cod_grupoempresa, usuario, sigla_grupocliente)
  select cod_grupoempresa_antigo, upper(btrim(usuario_antigo)), g.sigla_grupocliente
    from dbo.grupocliente_usuario_rpo g
   where g.cod_grupoempresa = cod_grupoempresa_novo and g.usuario = upper(btrim(usuario_novo))
  on conflict do nothing;
end $$;

create function dbo.stored_copia_usuario_rpo_trecho(cod_grupoempresa_antigo integer, usuario_antigo varchar(10),
                                                    cod_grupoempresa_novo integer, usuario_novo varchar(10))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_menu('OPERACIONAL', 'Tabela', 'RPO');
  insert into dbo.usuario_rpo_trecho (cod_grupoempresa, usuario, trecho_origem, trecho_destino)
  select cod_grupoempresa_antigo, upper(btrim(usuario_antigo)), t.trecho_origem, t.trecho_destino
    from dbo.usuario_rpo_trecho t
   where t.cod_grupoempresa = cod_grupoempresa_novo and t.usuario = upper(btrim(usuario_novo))
  on conflict do nothing;
end $$;
