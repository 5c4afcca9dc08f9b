-- Writers of the RP visibility settings: the logged user needs the right "Visualiza cadastros de
-- usuários" of "Tabela > RP" (the owner and administrators pass).
create function dbo.exige_cadastros_usuarios_rp()
returns void
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
begin
  if dbo.sessao_privilegiada() then
    return;
  end if;
  select * into quem from dbo.exige_identidade();
  if dbo.getacessonivelmenu(quem.cod_grupoempresa, quem.usuario, 'OPERACIONAL', 'Tabela', 'RP',
                            'Visualiza cadastros de usuários') <> 'S' then
    raise exception 'O usuário % não tem acesso aos cadastros de usuários do RP.', quem.usuario using errcode = '42501';
  end if;
end $$;

create function dbo.trg_rp_colunas_direito()
returns trigger
language plpgsql as $$
begin
  if not dbo.papel_dono_da_tabela(tg_relid) then
    perform dbo.exige_cadastros_usuarios_rp();
  end if;
  if tg_op = 'DELETE' then
    return old;
  end if;
  return new;
end;
$$;

create trigger rp_colunas_direito
  before insert or update or delete on dbo.rp_colunas
  for each row execute function dbo.trg_rp_colunas_direito();

create function dbo.stored_iae_grupocliente_usuario_rp(tipo varchar(1), cod_grupoempresa integer, usuario varchar(10),
                                                       sigla_grupocliente varchar(3), session varchar(50) default null,
                                                       acao_web varchar(1) default null)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  p_usuario varchar(10) := upper(btrim(stored_iae_grupocliente_usuario_rp.usuario));
  p_sigla varchar(3) := upper(btrim(stored_iae_grupocliente_usuario_rp.sigla_grupocliente));
begin
  perform dbo.exige_cadastros_usuarios_rp();
  if stored_iae_grupocliente_usuario_rp.tipo = 'I' then
    if coalesce(p_sigla, '') = '' then
      raise exception 'Informe o grupo de cliente.';
    end if;
    insert into dbo.grupocliente_usuario_rp (cod_grupoempresa, usuario, sigla_grupocliente)
    values (stored_iae_grupocliente_usuario_rp.cod_grupoempresa, p_usuario, p_sigla)
    on conflict do nothing;
  elsif stored_iae_grupocliente_usuario_rp.tipo = 'E' then
    delete from dbo.grupocliente_usuario_rp g
     where g.cod_grupoempresa = stored_iae_grupocliente_usuario_rp.cod_grupoempresa
       and g.usuario = p_usuario and g.sigla_grupocliente = p_sigla;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_grupocliente_usuario_rp.tipo;
  end if;
end $$;

-- Gives the receiving user (the "antigo" pair) the giving user's (the "novo" pair) client groups
-- he lacks.
create function dbo.stored_copia_grupocliente_usuario_rp(cod_grupoempresa_antigo integer, usuario_antigo varchar(10),
                                                         cod_grupoempresa_novo integer, usuario_novo varchar(10))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_cadastros_usuarios_rp();
  insert into dbo.grupocliente_usuario_rp (cod_grupoempresa, usuario, sigla_grupocliente)
  select cod_grupoempresa_antigo, upper(btrim(usuario_antigo)), g.sigla_grupocliente
    from dbo.grupocliente_usuario_rp g
   where g.cod_grupoempresa = cod_grupoempresa_novo and g.usuario = upper(btrim(usuario_novo))
  on conflict do nothing;
end $$;

create function dbo.stored_iae_rp_usuario_extracao(tipo varchar(1), id_seq integer, cod_grupoempresa integer,
                                                   usuario varchar(15), prejuizo varchar(1),
                                                   res_liq_awb2_porcent_sinal varchar(3),
                                                   res_liq_awb2_porcent_valor varchar(11),
                                                   res_liq_awb2_sinal varchar(3), res_liq_awb2_valor varchar(11),
                                                   session varchar(50) default null,
                                                   acao_web varchar(1) default null)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  perform dbo.exige_cadastros_usuarios_rp();
  if stored_iae_rp_usuario_extracao.tipo = 'I' then
    if not exists (select 1 from dbo.modulousua m
                    where m.cod_grupoempresa = stored_iae_rp_usuario_extracao.cod_grupoempresa
                      and upper(m.usuario) = upper(btrim(stored_iae_rp_usuario_extracao.usuario))) then
      raise exception 'Usuário não cadastrado.';
    end if;
    insert into dbo.rp_usuario_extracao (cod_grupoempresa, usuario, prejuizo, res_liq_awb2_porcent_sinal,
                                         res_liq_awb2_porcent_valor, res_liq_awb2_sinal, res_liq_awb2_valor)
    values (stored_iae_rp_usuario_extracao.cod_grupoempresa, upper(btrim(stored_iae_rp_usuario_extracao.usuario)),
            upper(btrim(prejuizo)), btrim(res_liq_awb2_porcent_sinal), btrim(res_liq_awb2_porcent_valor),
            btrim(res_liq_awb2_sinal), btrim(res_liq_awb2_valor));
  elsif stored_iae_rp_usuario_extracao.tipo = 'E' then
    delete from dbo.rp_usuario_extracao e where e.id_seq = stored_iae_rp_usuario_extracao.id_seq;
  else
    raise exception 'Tipo de operação inválido: %.', stored_iae_rp_usuario_extracao.tipo;
  end if;
end $$;
