-- Applies a user's RP and RPO levels and seller. Needs the logged user's right to the menu item
-- "Acesso Análise de Resultado"; the free access (RP level 4) also its named right "Libera Acesso
-- Livre". An unknown user, level or seller comes back as text in ret_msg, changing nothing; the
-- change is stamped with the session's user and the server clock.
create function dbo.stored_acesso_analise_resultado(cod_grupoempresa integer, usuario varchar(10), nivel_rp integer,
                                                    nivel_rpo integer, inout ret_msg varchar(255) default null,
                                                    inout cod_vendedor integer default null)
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
  alvo varchar(10) := upper(btrim(stored_acesso_analise_resultado.usuario));
begin
  ret_msg := null;
  perform dbo.exige_menu('OPERACIONAL', 'Manutenção', 'Acesso Análise de Resultado');
  if stored_acesso_analise_resultado.nivel_rp = 4 and not dbo.sessao_privilegiada() then
    select * into quem from dbo.exige_identidade();
    if dbo.getacessonivelmenu(quem.cod_grupoempresa, quem.usuario, 'OPERACIONAL', 'Manutenção',
                              'Acesso Análise de Resultado', 'Libera Acesso Livre') <> 'S' then
      raise exception 'O usuário % não tem direito de liberar o acesso livre.', quem.usuario using errcode = '42501';
    end if;
  end if;
  if not exists (select 1 from dbo.modulousua m
                  where m.cod_grupoempresa = stored_acesso_analise_resultado.cod_grupoempresa
                    and upper(m.usuario) = alvo) then
    ret_msg := 'Usuário não cadastrado.';
    return;
  end if;
  if stored_acesso_analise_resultado.nivel_rp is null or stored_acesso_analise_resultado.nivel_rp not between 0 and 4 then
    ret_msg := 'Nível de acesso RP inválido.';
    return;
  end if;
  if not exists (select 1 from dbo.nivel_rpo n where n.id_nivel = stored_acesso_analise_resultado.nivel_rpo) then
    ret_msg := 'Nível de acesso RPO não cadastrado.';
    return;
  end if;
  if stored_acesso_analise_resultado.cod_vendedor is not null
     and not exists (select 1 from dbo.vendedor v where v.codigo = stored_acesso_analise_resultado.cod_vendedor) then
    ret_msg := 'Vendedor não cadastrado.';
    return;
  end if;
  insert into dbo.usuario_relatorio_gerencial as u (cod_grupoempresa, usuario, nivel_rp, nivel_rpo, cod_vendedor,
                                                    usuario_alteracao, dt_alteracao)
  select m.cod_grupoempresa, m.usuario, stored_acesso_analise_resultado.nivel_rp,
         stored_acesso_analise_resultado.nivel_rpo, stored_acesso_analise_resultado.cod_vendedor,
         dbo.usuario_carimbo(null), localtimestamp(0)
    from dbo.modulousua m
   where m.cod_grupoempresa = stored_acesso_analise_resultado.cod_grupoempresa and upper(m.usuario) = alvo
  on conflict on constraint usuario_relatorio_gerencial_pkey do update
    set nivel_rp = excluded.nivel_rp, nivel_rpo = excluded.nivel_rpo, cod_vendedor = excluded.cod_vendedor,
        usuario_alteracao = excluded.usuario_alteracao, dt_alteracao = excluded.dt_alteracao;
end $$;
