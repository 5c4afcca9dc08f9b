-- The MDF-e of a load manifest, prepared in the database: whether the manifest may have one, its
-- number and access key (reusing the one still open), and its reason log.

-- Why a manifest may not get an MDF-e; empty when it may: it must exist, be in transit or
-- liquidated (not reversed), carry a registered vehicle and driver and at least one fiscal
-- document (a dispatch note or an AWB still on it); one already authorised is told apart.
create function dbo.stored_rol_verifica_mdfe(cod_grp_emp_origem integer, numero_seq integer, out ret_msg varchar(255))
language plpgsql stable as $$
declare
  rol dbo.romaneio;
begin
  ret_msg := '';
  select * into rol from dbo.romaneio r
   where r.cod_grp_emp_origem = stored_rol_verifica_mdfe.cod_grp_emp_origem
     and r.numero_seq = stored_rol_verifica_mdfe.numero_seq and r.tp_rol <> 'O';
  if not found then
    ret_msg := format('Romaneio %s-%s não cadastrado.', cod_grp_emp_origem, numero_seq);
  elsif rol.status = 'C' then
    ret_msg := format('O Romaneio %s-%s foi estornado: não tem MDF-e.', rol.cod_grp_emp_origem, rol.numero_seq);
  elsif not exists (select 1 from dbo.veiculo v where v.placa = upper(btrim(rol.placa))) then
    ret_msg := 'Veículo do Romaneio não cadastrado.';
  elsif not exists (select 1 from dbo.motorista m where m.cpf = btrim(rol.cpf_motorista)) then
    ret_msg := 'Motorista do Romaneio não cadastrado.';
  elsif not exists (select 1 from dbo.romaneioitem i
                     where i.cod_grp_emp_origem = rol.cod_grp_emp_origem and i.numero_seq = rol.numero_seq
                       and i.remanejar = 'N' and i.tipo_doc in ('E', 'A', 'R')) then
    ret_msg := format('O Romaneio %s-%s não carrega documentos fiscais.', rol.cod_grp_emp_origem, rol.numero_seq);
  elsif exists (select 1 from dbo.mdfe_romaneio x join dbo.mdfe m on m.id_mdfe = x.id_mdfe
                 where x.cod_grp_emp_origem = rol.cod_grp_emp_origem and x.numero_seq = rol.numero_seq
                   and m.id_situacao = 3) then
    ret_msg := 'MDF-e já registrado!';
  end if;
end;
$$;

-- The 44-digit access key of an MDF-e: state, year and month, the issuer's CNPJ, model 58,
-- series, number, issue type 1, a code and the modulo-11 check digit over the 43 before it.
create function dbo.mdfe_chave(grupo integer, serie integer, numero integer, codigo integer, emissao timestamp)
returns varchar
language plpgsql stable as $$
declare
  g record;
  base varchar;
begin
  select left(coalesce(c.cd_ibge::text, '35'), 2) as uf, lpad(regexp_replace(coalesce(e.cgc, ''), '\D', '', 'g'), 14, '0') as cnpj
    into g
    from dbo.grupoempresa e left join dbo.cidade c on c.codigo = e.cod_cidade
   where e.codigo = grupo;
  base := g.uf || to_char(emissao, 'YYMM') || right(g.cnpj, 14) || '58' || lpad(serie::text, 3, '0')
          || lpad(numero::text, 9, '0') || '1' || lpad(codigo::text, 8, '0');
  return base || dbo.digito_modulo11(base, array(select 2 + (43 - i) % 8 from generate_series(1, 43) i));
end;
$$;

-- A new MDF-e of the branch: its next number and a new key, recorded for the user given (the
-- web application's requests) or else the session's.
create function dbo.mdfe_novo(grupo integer, usuario varchar default null, out id_mdfe integer, out cd_mdfe varchar(44))
language plpgsql as $$
declare
  numero integer;
begin
  insert into dbo.mdfe_numero as n (cod_grupoempresa, ultimo_numero) values (grupo, 1)
  on conflict (cod_grupoempresa) do update set ultimo_numero = n.ultimo_numero + 1
  returning n.ultimo_numero into numero;
  cd_mdfe := dbo.mdfe_chave(grupo, 1, numero, (random() * 99999999)::integer, localtimestamp);
  insert into dbo.mdfe as m (cd_mdfe, cod_grupoempresa, nr_mdfe, usua_inclusao)
  values (mdfe_novo.cd_mdfe, grupo, numero, left(coalesce(mdfe_novo.usuario, dbo.getusuariosessao()), 15))
  returning m.id_mdfe into mdfe_novo.id_mdfe;
end;
$$;

-- Prepares the MDF-e of a manifest: the open one (prepared or authorised) is reused; otherwise the
-- branch's next number and a new key. The user is the session's (the one passed is not used).
-- A refusal of the verification comes back in ret_msg with nothing written.
create function dbo.stored_gerar_mdfe_por_rol(cod_grp_emp_origem integer, numero_seq integer,
                                              id_usuario integer default null, out ret_id_mdfe integer,
                                              out ret_msg varchar(255), out ret_cd_mdfe varchar(44))
language plpgsql as $$
declare
  aberto record;
begin
  -- One preparation of a manifest at a time.
  perform 1 from dbo.romaneio r
   where r.cod_grp_emp_origem = stored_gerar_mdfe_por_rol.cod_grp_emp_origem
     and r.numero_seq = stored_gerar_mdfe_por_rol.numero_seq for update;
  select m.id_mdfe, m.cd_mdfe into aberto
    from dbo.mdfe_romaneio x join dbo.mdfe m on m.id_mdfe = x.id_mdfe
   where x.cod_grp_emp_origem = stored_gerar_mdfe_por_rol.cod_grp_emp_origem
     and x.numero_seq = stored_gerar_mdfe_por_rol.numero_seq and m.id_situacao in (1, 3)
   order by m.id_mdfe desc limit 1;
  if found then
    ret_id_mdfe := aberto.id_mdfe;
    ret_cd_mdfe := aberto.cd_mdfe;
    ret_msg := '';
    return;
  end if;
  ret_msg := dbo.stored_rol_verifica_mdfe(cod_grp_emp_origem, numero_seq);
  if ret_msg <> '' then
    return;
  end if;
  select n.id_mdfe, n.cd_mdfe into ret_id_mdfe, ret_cd_mdfe from dbo.mdfe_novo(cod_grp_emp_origem) n;
  insert into dbo.mdfe_romaneio (id_mdfe, cod_grp_emp_origem, numero_seq)
  values (ret_id_mdfe, stored_gerar_mdfe_por_rol.cod_grp_emp_origem, stored_gerar_mdfe_por_rol.numero_seq);
end;
$$;

-- The reason log of a manifest's MDF-e, newest first.
create function dbo.getrolmdfemotivolog(cod_grupoempresa_orig integer, numero_seq integer)
returns table (dt_hora timestamp, usuario varchar, ds_motivo varchar, observacao varchar, id_tp_motivo integer)
language sql stable as $$
  select l.dt_hora, l.usuario, l.ds_motivo, l.observacao, l.id_tp_motivo
    from dbo.mdfe_romaneio x join dbo.mdfe_motivo_log l on l.id_mdfe = x.id_mdfe
   where x.cod_grp_emp_origem = $1 and x.numero_seq = $2
   order by l.dt_hora desc, l.id_log desc
$$;

-- The last freight authorisation of a manifest (no row when it has none).
create function dbo.getautorizaromaneio(grp integer, rol integer)
returns table (id_autorizarol integer, ds_usuaautorizarol varchar, dt_usuaautorizarol timestamp,
               vl_freteterceiro numeric(19,4), tp_autorizado varchar, ds_comentarios varchar)
language sql stable as $$
  select a.id_autorizarol, a.ds_usuaautorizarol, a.dt_usuaautorizarol, a.vl_freteterceiro, a.tp_autorizado,
         a.ds_comentarios
    from dbo.autoriza_romaneio a
   where a.cod_grp_emp_origem = $1 and a.numero_seq = $2
   order by a.id_autorizarol desc limit 1
$$;

-- Why an AWB travelling by road may not get an MDF-e with the vehicle and driver given; empty when
-- it may, "MDF-e já registrado!" when it has one authorised (it is then issued again): the AWB
-- must exist and not be cancelled, the vehicle and the driver be registered and the AWB carry
-- dispatch notes.
create function dbo.stored_awb_verifica_mdfe(sig_transportadora varchar(3), num_awb varchar(20),
                                             placa_veiculo varchar(7), cpf_motorista varchar(11),
                                             inout ret_msg varchar(255) default null)
language plpgsql stable as $$
declare
  a record;
begin
  ret_msg := '';
  select x.sig_transportadora, x.awb, x.status into a from dbo.awb x
   where x.sig_transportadora = upper(btrim(stored_awb_verifica_mdfe.sig_transportadora))
     and x.awb = btrim(num_awb);
  if not found then
    ret_msg := 'AWB não cadastrado.';
  elsif a.status = 'C' then
    ret_msg := 'AWB cancelado: não tem MDF-e.';
  elsif not exists (select 1 from dbo.veiculo v where v.placa = upper(btrim(placa_veiculo))) then
    ret_msg := 'Veículo do AWB não cadastrado.';
  elsif not exists (select 1 from dbo.motorista m where m.cpf = btrim(stored_awb_verifica_mdfe.cpf_motorista)) then
    ret_msg := 'Motorista do AWB não cadastrado.';
  elsif not exists (select 1 from dbo.awb_nds n where n.sig_transportadora = a.sig_transportadora and n.sig_awb = a.awb) then
    ret_msg := 'O AWB não carrega documentos fiscais.';
  elsif exists (select 1 from dbo.mdfe_awb x join dbo.mdfe m on m.id_mdfe = x.id_mdfe
                 where x.sig_transportadora = a.sig_transportadora and x.awb = a.awb and m.id_situacao = 3) then
    ret_msg := 'MDF-e já registrado!';
  end if;
end;
$$;

-- Prepares the MDF-e of an AWB for a branch and user: the open one (prepared or authorised) is
-- reused; otherwise the branch's next number and a new key, which the AWB keeps. A refusal of the
-- verification comes back in ret_msg with nothing written. Called by the two entries below.
create function dbo.mdfe_prepara_awb(sig_transportadora varchar(3), awb varchar(20), grupo integer, usuario varchar,
                                     out ret_id_mdfe integer, out ret_msg varchar(255), out ret_cd_mdfe varchar(44))
language plpgsql as $$
declare
  a record;
begin
  ret_msg := '';
  -- One preparation of an AWB at a time.
  select x.sig_transportadora, x.awb, x.placa_veiculo, x.cpf_motorista into a from dbo.awb x
   where x.sig_transportadora = upper(btrim(mdfe_prepara_awb.sig_transportadora))
     and x.awb = btrim(mdfe_prepara_awb.awb)
     for update;
  select m.id_mdfe, m.cd_mdfe into ret_id_mdfe, ret_cd_mdfe
    from dbo.mdfe_awb x join dbo.mdfe m on m.id_mdfe = x.id_mdfe
   where x.sig_transportadora = a.sig_transportadora and x.awb = a.awb and m.id_situacao in (1, 3)
   order by m.id_mdfe desc limit 1;
  if ret_id_mdfe is not null then
    return;
  end if;
  ret_msg := dbo.stored_awb_verifica_mdfe(mdfe_prepara_awb.sig_transportadora, mdfe_prepara_awb.awb,
                                          a.placa_veiculo, a.cpf_motorista);
  if ret_msg <> '' then
    return;
  end if;
  if grupo is null then
    ret_msg := 'Sessão sem usuário autenticado: entre no sistema novamente.';
    return;
  end if;
  select n.id_mdfe, n.cd_mdfe into ret_id_mdfe, ret_cd_mdfe from dbo.mdfe_novo(grupo, usuario) n;
  insert into dbo.mdfe_awb (id_mdfe, sig_transportadora, awb) values (ret_id_mdfe, a.sig_transportadora, a.awb);
  update dbo.awb x set cd_mdfe = ret_cd_mdfe where x.sig_transportadora = a.sig_transportadora and x.awb = a.awb;
end;
$$;

-- Prepares the MDF-e of an AWB for the session's branch and user (the one passed is not used).
create function dbo.stored_gerar_mdfe_por_awb(sig_transportadora varchar(3), awb varchar(20),
                                              id_usuario integer default null, out ret_id_mdfe integer,
                                              out ret_msg varchar(255), out ret_cd_mdfe varchar(44))
language plpgsql as $$
declare
  quem record;
begin
  select i.cod_grupoempresa, i.usuario into quem from dbo.identidade_sessao() i;
  select p.ret_id_mdfe, p.ret_msg, p.ret_cd_mdfe into ret_id_mdfe, ret_msg, ret_cd_mdfe
    from dbo.mdfe_prepara_awb(sig_transportadora, awb, quem.cod_grupoempresa, quem.usuario) p;
end;
$$;

-- The web application's issue of an AWB's MDF-e prepares it for the branch and user of the web
-- session the request came with (already used by that request); nothing is prepared for a session
-- it does not know.
create function dbo.prepara_mdfe_awb_web(sig_transportadora varchar(3), awb varchar(20), sessao_web varchar,
                                         out ret_id_mdfe integer, out ret_msg varchar(255), out ret_cd_mdfe varchar(44))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  s record;
begin
  select left(x.username, 15) as usuario, x.cod_grupoempresa into s
    from dbo.internet_session x
   where x.session_id = dbo.hash_sessao_web(prepara_mdfe_awb_web.sessao_web) and x.dt_uso is not null;
  if s.usuario is null then
    raise exception 'Sessão web inválida: o MDF-e não foi preparado.' using errcode = '28000';
  end if;
  select p.ret_id_mdfe, p.ret_msg, p.ret_cd_mdfe into ret_id_mdfe, ret_msg, ret_cd_mdfe
    from dbo.mdfe_prepara_awb(sig_transportadora, awb, s.cod_grupoempresa, s.usuario) p;
end;
$$;

-- The reason log of an AWB's MDF-e, newest first.
create function dbo.getawbmotivolog(awb varchar(20), sig_transportadora varchar(3))
returns table (dt_hora timestamp, usuario varchar, ds_motivo varchar, observacao varchar, id_tp_motivo integer)
language sql stable as $$
  select l.dt_hora, l.usuario, l.ds_motivo, l.observacao, l.id_tp_motivo
    from dbo.mdfe_awb x join dbo.mdfe_motivo_log l on l.id_mdfe = x.id_mdfe
   where x.awb = btrim($1) and x.sig_transportadora = upper(btrim($2))
   order by l.dt_hora desc, l.id_log desc
$$;

-- Writes an entry of an MDF-e's reason log for the web application, stamped with the user of the
-- web session the request came with (already used by that request): the program's role never
-- writes the log itself, nor names the user.
create function dbo.registra_motivo_mdfe(id_mdfe integer, ds_motivo varchar, id_tp_motivo integer,
                                         sessao_web varchar)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem varchar(15);
begin
  select left(s.username, 15) into quem
    from dbo.internet_session s
   where s.session_id = dbo.hash_sessao_web(registra_motivo_mdfe.sessao_web) and s.dt_uso is not null;
  if quem is null then
    raise exception 'Sessão web inválida: o registro do MDF-e não foi gravado.' using errcode = '28000';
  end if;
  insert into dbo.mdfe_motivo_log (id_mdfe, usuario, ds_motivo, id_tp_motivo)
  values (registra_motivo_mdfe.id_mdfe, quem, left(registra_motivo_mdfe.ds_motivo, 255), registra_motivo_mdfe.id_tp_motivo);
end $$;
