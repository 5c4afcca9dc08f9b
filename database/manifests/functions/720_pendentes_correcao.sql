-- The pending manifests of one company group, newest first.
create function dbo.stored_rol_pendente(grp integer)
returns setof dbo.view_rol_pendente
language sql stable as $$
  select * from dbo.view_rol_pendente v where v.cod_grp_emp_origem = $1 order by v.numero_seq desc
$$;

-- Corrects the plate, the driver, the odometer readings and the issue of a manifest, for a user
-- who holds Operação > Atualizar Romaneio (checked here again, whatever the screen showed). The
-- user is the session's; the one passed is not trusted. A reversed manifest is not corrected; the
-- plate and the driver must be registered and the final reading may not be below the initial one.
-- Every correction is logged with the values it replaced. Refusals come back in ret_msg.
create function dbo.stored_corrige_romaneio(cod_grp_emp_origem integer, numero_seq integer, placa varchar(8),
                                            cpf_motorista varchar(11), odom_inicial integer, odom_final integer,
                                            usuario varchar(15), inout ret_msg varchar(255) default null,
                                            emissao timestamp default null)
language plpgsql as $$
declare
  quem record;
  atual dbo.romaneio;
  chapa varchar(7) := upper(btrim(stored_corrige_romaneio.placa));
  cpf_novo varchar(11) := btrim(stored_corrige_romaneio.cpf_motorista);
begin
  ret_msg := '';
  if not dbo.sessao_privilegiada() then
    select * into quem from dbo.exige_identidade();
    if not exists (select 1 from dbo.acessonivel3menu a
                    where a.cod_grupoempresa = quem.cod_grupoempresa and upper(a.usuario) = quem.usuario
                      and upper(a.desc_nivel1) = 'OPERACIONAL' and upper(a.desc_nivel2) = upper('Operação')
                      and upper(a.desc_nivel3) = upper('Atualizar Romaneio') and a.enabled_menu = 'S') then
      ret_msg := format('O usuário %s não tem acesso à Manutenção de Romaneio.', quem.usuario);
      return;
    end if;
  end if;
  select * into atual from dbo.romaneio r
   where r.cod_grp_emp_origem = stored_corrige_romaneio.cod_grp_emp_origem
     and r.numero_seq = stored_corrige_romaneio.numero_seq and r.tp_rol <> 'O'
     for update;
  if not found then
    ret_msg := 'Romaneio não Localizado!';
    return;
  end if;
  if atual.status = 'C' then
    ret_msg := format('O Romaneio %s-%s foi estornado e não pode ser corrigido.', atual.cod_grp_emp_origem, atual.numero_seq);
    return;
  end if;
  if not exists (select 1 from dbo.veiculo v where v.placa = chapa) then
    ret_msg := 'Veículo não Localizado!';
    return;
  end if;
  if not exists (select 1 from dbo.motorista m where m.cpf = cpf_novo) then
    ret_msg := 'Motorista não Localizado!';
    return;
  end if;
  if odom_inicial is null or odom_final is null or odom_final < odom_inicial then
    ret_msg := 'Odômetro final não confere.' || chr(13) || 'Quilometragem final menor do que a inicial...';
    return;
  end if;
  if emissao is null then
    ret_msg := 'Informe a data e a hora de emissão do Romaneio.';
    return;
  end if;
  insert into dbo.romaneio_correcao (cod_grp_emp_origem, numero_seq, placa_antes, placa, cpf_antes, cpf_motorista,
    odom_inicial_antes, odom_inicial, odom_final_antes, odom_final, emissao_antes, emissao, usuario)
  values (atual.cod_grp_emp_origem, atual.numero_seq, atual.placa, chapa, atual.cpf_motorista, cpf_novo,
    atual.odom_inicial, odom_inicial, atual.odom_final, odom_final, atual.emissao, emissao,
    left(dbo.getusuariosessao(), 15));
  update dbo.romaneio r set placa = chapa, cpf_motorista = cpf_novo, odom_inicial = stored_corrige_romaneio.odom_inicial,
         odom_final = stored_corrige_romaneio.odom_final, emissao = stored_corrige_romaneio.emissao,
         dh_alteracao = localtimestamp(0), usua_alteracao = left(dbo.getusuariosessao(), 10)
   where r.cod_grp_emp_origem = atual.cod_grp_emp_origem and r.numero_seq = atual.numero_seq;
end;
$$;
