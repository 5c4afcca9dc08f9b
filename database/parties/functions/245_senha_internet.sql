-- The web accounts: their save (rights of Manutenção > Acesso ao Site checked again here), the
-- password check of the site, the activation mail and the new password the activation page
-- takes, and the label port each session start writes. All run as the owner: the program's role
-- cannot read the hashes nor write the accounts directly.

-- A text put inside an HTML mail: the characters that mean markup become entities.
create function dbo.escapa_html(texto text)
returns text
language sql immutable as $$
  select replace(replace(replace(replace(replace(coalesce($1, ''), '&', '&amp;'), '<', '&lt;'), '>', '&gt;'),
                         '"', '&quot;'), '''', '&#39;')
$$;

-- Saves an account: "I" a new one (identity from the table), "A" the one of `id_usuario` (it
-- keeps its identity), "E" deletes it. An empty `senha` keeps the stored hash; a new account
-- needs one. Every save renews the session id (random) and puts the account at level 1.
create function dbo.grava_senha_internet(
  acao varchar(1), id_usuario integer, usuario varchar(15), codigo_cnpj_cpf varchar(14), tipo varchar(1),
  senha varchar(50), grupo_empresa integer, sigla_agente varchar(3), exibe_valores varchar(1), email varchar(255),
  codigo_cnpj_cpf_pagador varchar(14), porta_impressao_etiquetas varchar(255), qtde_acessos integer,
  out ret_id_usuario integer)
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  conta varchar := upper(btrim(coalesce(grava_senha_internet.usuario, '')));
  nova_senha varchar := upper(btrim(coalesce(grava_senha_internet.senha, '')));
  sigla varchar := upper(btrim(coalesce(grava_senha_internet.sigla_agente, '')));
  correio varchar := upper(btrim(coalesce(grava_senha_internet.email, '')));
  cnpj varchar := nullif(btrim(coalesce(grava_senha_internet.codigo_cnpj_cpf, '')), '');
  botao varchar := case grava_senha_internet.acao when 'I' then 'Incluir' when 'A' then 'Alterar'
                                                  when 'E' then 'Excluir' end;
begin
  perform dbo.exige_identidade();
  if botao is null then
    raise exception 'Tipo de operação inválido: %.', acao;
  end if;
  perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Acesso ao Site', array[botao]);
  if acao = 'E' then
    delete from dbo.senha_internet s where s.id_usuario = grava_senha_internet.id_usuario;
    if not found then
      raise exception 'Usuário do site não cadastrado.';
    end if;
    ret_id_usuario := grava_senha_internet.id_usuario;
    return;
  end if;
  if conta = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if acao = 'I' and nova_senha = '' then
    raise exception 'Obrigatório preenchimento da senha!';
  end if;
  if length(sigla) <> 3 then
    raise exception 'Obrigatório preenchimento da SIGLA/Sigla inconsistente!';
  end if;
  if cnpj is not null and coalesce(grava_senha_internet.tipo, '') <> 'C'
     and exists (select 1 from dbo.grupoempresa g where btrim(g.cgc) = cnpj) then
    raise exception 'Para CNPJ Korvelta o tipo deve ser cliente!';
  end if;
  if correio = '' then
    raise exception 'Necessário preencher o e-mail!';
  end if;
  if not exists (select 1 from dbo.grupoempresa g where g.codigo = grava_senha_internet.grupo_empresa) then
    raise exception 'Grupo de Empresa % não cadastrado.', grava_senha_internet.grupo_empresa;
  end if;
  if exists (select 1 from dbo.senha_internet s
              where upper(s.usuario) = conta
                and (acao = 'I' or s.id_usuario <> grava_senha_internet.id_usuario)) then
    raise exception 'Usuário % já cadastrado no site.', conta;
  end if;
  if acao = 'I' then
    insert into dbo.senha_internet (usuario, codigo_cnpj_cpf, tipo, senha, grupo_empresa, sigla_agente,
                                    exibe_valores, email, codigo_cnpj_cpf_pagador, porta_impressao_etiquetas,
                                    porta_impressao, nivel, idsessao, qtde_acessos)
    values (conta, cnpj, grava_senha_internet.tipo, public.crypt(nova_senha, public.gen_salt('bf', 8)),
            grava_senha_internet.grupo_empresa, sigla, coalesce(nullif(grava_senha_internet.exibe_valores, ''), 'N'),
            correio, nullif(btrim(coalesce(grava_senha_internet.codigo_cnpj_cpf_pagador, '')), ''),
            upper(nullif(btrim(coalesce(grava_senha_internet.porta_impressao_etiquetas, '')), '')),
            'C:\ND.TXT', 1, encode(public.gen_random_bytes(24), 'hex'), greatest(coalesce(grava_senha_internet.qtde_acessos, 0), 0))
    returning senha_internet.id_usuario into ret_id_usuario;
  else
    update dbo.senha_internet s
       set usuario = conta, codigo_cnpj_cpf = cnpj, tipo = grava_senha_internet.tipo,
           senha = case when nova_senha = '' then s.senha else public.crypt(nova_senha, public.gen_salt('bf', 8)) end,
           grupo_empresa = grava_senha_internet.grupo_empresa, sigla_agente = sigla,
           exibe_valores = coalesce(nullif(grava_senha_internet.exibe_valores, ''), 'N'), email = correio,
           codigo_cnpj_cpf_pagador = nullif(btrim(coalesce(grava_senha_internet.codigo_cnpj_cpf_pagador, '')), ''),
           porta_impressao_etiquetas = upper(nullif(btrim(coalesce(grava_senha_internet.porta_impressao_etiquetas, '')), '')),
           porta_impressao = 'C:\ND.TXT', nivel = 1, idsessao = encode(public.gen_random_bytes(24), 'hex'),
           qtde_acessos = greatest(s.qtde_acessos, 0)
     where s.id_usuario = grava_senha_internet.id_usuario;
    if not found then
      raise exception 'Usuário do site não cadastrado.';
    end if;
    ret_id_usuario := grava_senha_internet.id_usuario;
  end if;
end;
$$;

-- The site's login check: whether the password is the account's; a right one counts the access.
create function dbo.confere_senha_internet(usuario varchar(15), senha varchar(50))
returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
begin
  update dbo.senha_internet s
     set qtde_acessos = s.qtde_acessos + 1, ultimo_acesso = localtimestamp
   where upper(s.usuario) = upper(btrim(coalesce(confere_senha_internet.usuario, '')))
     and s.senha is not null
     and s.senha = public.crypt(upper(btrim(coalesce(confere_senha_internet.senha, ''))), s.senha);
  return found;
end;
$$;

-- Queues to the account's address the link to the site's activation page with a new one-time
-- token (48 hours; only its hash is kept). Called by the accounts screen and by SAC > Enviar
-- E-mail Ativação Usuário: either place's right lets it. `email` is not used.
create function dbo.stored_enviar_email_ativacao_senha_usuario(usuario varchar(15), email varchar(255) default null)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  conta record;
  token text := encode(public.gen_random_bytes(32), 'hex');
  endereco text;
begin
  begin
    perform dbo.exige_menu('OPERACIONAL', 'SAC', 'Enviar E-mail Ativação Usuário');
  exception when insufficient_privilege then
    perform dbo.exige_direito('OPERACIONAL', 'Manutenção', 'Acesso ao Site', array['Incluir', 'Alterar']);
  end;
  select s.id_usuario, s.usuario, s.email, s.grupo_empresa into conta
    from dbo.senha_internet s
   where upper(s.usuario) = upper(btrim(coalesce(stored_enviar_email_ativacao_senha_usuario.usuario, '')));
  if not found then
    raise exception 'Usuário % sem acesso ao site cadastrado.', stored_enviar_email_ativacao_senha_usuario.usuario;
  end if;
  if coalesce(btrim(conta.email), '') = '' then
    raise exception 'Usuário % sem e-mail cadastrado.', conta.usuario;
  end if;
  update dbo.senha_internet_ativacao a set dt_uso = localtimestamp
   where a.id_usuario = conta.id_usuario and a.dt_uso is null;
  insert into dbo.senha_internet_ativacao (id_usuario, hash, validade)
  values (conta.id_usuario, encode(public.digest(token, 'sha256'), 'hex'), localtimestamp + interval '48 hours');
  endereco := coalesce(rtrim((select c.web_server from dbo.configuracao c where c.cod_grupoempresa = conta.grupo_empresa),
                             '/'), '') || '/ativacao?token=' || token;
  perform dbo.stored_iae_tblsmtpmail(tipo => 'I', seq => null, sendername => 'Korvelta', senderaddress => null,
                                     recipientname => conta.usuario, recipientaddress => lower(conta.email),
                                     subject => 'Ativação de senha de acesso ao site',
                                     body => '<html><body><p>Usuário: ' || dbo.escapa_html(conta.usuario) ||
                                             '</p><p>Para definir sua senha acesse, em até 48 horas: <a href="' ||
                                             dbo.escapa_html(endereco) || '">' || dbo.escapa_html(endereco) ||
                                             '</a></p></body></html>',
                                     mailserver => null, attach => null);
end;
$$;

-- The activation page's new password: takes an unused token still valid, once.
create function dbo.ativa_senha_internet(token varchar(128), senha varchar(50))
returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  conta integer;
begin
  if length(btrim(coalesce(ativa_senha_internet.senha, ''))) < 6 then
    raise exception 'A senha deve ter ao menos 6 caracteres.';
  end if;
  update dbo.senha_internet_ativacao a set dt_uso = localtimestamp
   where a.hash = encode(public.digest(coalesce(ativa_senha_internet.token, ''), 'sha256'), 'hex')
     and a.dt_uso is null and a.validade > localtimestamp
  returning a.id_usuario into conta;
  if conta is null then
    return false;
  end if;
  update dbo.senha_internet s
     set senha = public.crypt(upper(btrim(ativa_senha_internet.senha)), public.gen_salt('bf', 8))
   where s.id_usuario = conta;
  return true;
end;
$$;

-- At a session start: the account bearing the logged login takes the workstation's label port.
create function dbo.grava_porta_etiquetas_internet(porta varchar(255))
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
begin
  select * into quem from dbo.exige_identidade();
  update dbo.senha_internet s set porta_impressao_etiquetas = grava_porta_etiquetas_internet.porta
   where upper(s.usuario) = quem.usuario;
end;
$$;
