-- Credentials and sessions of the web application. The credentials and the sessions are written
-- only here (security definer, fixed search_path): the program's role cannot forge a session.

-- A random text of `tamanho` characters from an alphabet of 32 letters and digits (5 bits each).
create function dbo.texto_aleatorio_web(tamanho integer)
returns varchar
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  alfabeto constant text := 'abcdefghijkmnpqrstuvwxyz23456789';
  bytes bytea := public.gen_random_bytes(texto_aleatorio_web.tamanho);
  saida text := '';
begin
  for i in 0 .. texto_aleatorio_web.tamanho - 1 loop
    saida := saida || substr(alfabeto, (get_byte(bytes, i) & 31) + 1, 1);
  end loop;
  return saida;
end;
$$;

-- What is kept of a web session id: its SHA-256, in hexadecimal.
create function dbo.hash_sessao_web(sessao varchar)
returns varchar
language sql immutable set search_path = pg_catalog, pg_temp as $$
  select pg_catalog.encode(public.digest(coalesce(sessao, ''), 'sha256'), 'hex')::varchar
$$;

-- Trades the password of a user for a web credential: answers the credential (48 random
-- characters, of which only the SHA-256 is kept), or null when the password is not accepted.
create function dbo.stored_emite_credencial_web(cod_grupoempresa integer, usuario varchar, senha varchar)
returns varchar
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  credencial varchar;
begin
  if not dbo.issenhavalida(stored_emite_credencial_web.cod_grupoempresa, stored_emite_credencial_web.usuario,
                           stored_emite_credencial_web.senha) then
    return null;
  end if;
  credencial := dbo.texto_aleatorio_web(48);
  insert into dbo.web_credencial (cod_grupoempresa, usuario, hash)
  values (stored_emite_credencial_web.cod_grupoempresa, upper(stored_emite_credencial_web.usuario),
          encode(public.digest(credencial, 'sha256'), 'hex'));
  return credencial;
end;
$$;

-- Revokes a credential; the sessions it opened that were not used yet go with it.
create function dbo.stored_revoga_credencial_web(credencial varchar)
returns void
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  revogada bigint;
begin
  update dbo.web_credencial c
     set dt_revogada = localtimestamp
   where c.hash = encode(public.digest(coalesce(stored_revoga_credencial_web.credencial, ''), 'sha256'), 'hex')
     and c.dt_revogada is null
  returning c.id into revogada;
  if revogada is not null then
    -- Used sessions stay, so that the web application sees their credential revoked.
    delete from dbo.internet_session s where s.id_credencial = revogada and s.dt_uso is null;
  end if;
end;
$$;

-- Registers a web session for a user who proves himself with a live web credential (or his
-- password). The proposed id is not used: the session id is 20 random characters made here.
-- retorna_ok "S" and the new id when registered; "N" and the proposed id otherwise.
-- retorna_ultimo_acesso is the start of the user's previous session.
create function dbo.stored_internet_session("user" varchar, pass varchar, id varchar,
                                            inout retorna_ok varchar,
                                            out retorna_ultimo_acesso timestamp,
                                            out retorna_id varchar)
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  nome_usuario constant varchar := upper(trim(coalesce(stored_internet_session."user", '')));
  credencial dbo.web_credencial%rowtype;
  grupo integer;
  ligado integer;
  candidato integer;
begin
  retorna_ok := 'N';
  retorna_id := stored_internet_session.id;
  select c.* into credencial
    from dbo.web_credencial c
   where c.hash = encode(public.digest(coalesce(stored_internet_session.pass, ''), 'sha256'), 'hex')
     and c.dt_revogada is null
     and c.usuario = nome_usuario;
  if found then
    grupo := credencial.cod_grupoempresa;
  else
    -- A password (at most 10 characters: a longer text is a credential, and an empty one is
    -- nothing to check): the counted, lock-aware check of each company group that holds the
    -- name (only the bound one when this backend is logged in), each try counted in its own group.
    if length(coalesce(stored_internet_session.pass, '')) not between 1 and 10 then
      return;
    end if;
    select i.cod_grupoempresa into ligado from dbo.identidade_sessao() i;
    for candidato in
      select m.cod_grupoempresa from dbo.modulousua m
       where upper(m.usuario) = nome_usuario
         and (ligado is null or m.cod_grupoempresa = ligado)
       order by m.cod_grupoempresa
    loop
      if dbo.confere_senha_contada(candidato, nome_usuario, stored_internet_session.pass, 'WEB') then
        grupo := candidato;
        exit;
      end if;
    end loop;
    if grupo is null then
      return;
    end if;
  end if;
  select max(s.dt_inicio) into retorna_ultimo_acesso
    from dbo.internet_session s where upper(s.username) = nome_usuario;
  retorna_id := dbo.texto_aleatorio_web(20);
  insert into dbo.internet_session (username, session_id, cod_grupoempresa, id_credencial, dt_expira)
  values (nome_usuario, dbo.hash_sessao_web(retorna_id), grupo, credencial.id,
          clock_timestamp() + interval '1 minute');
  retorna_ok := 'S';
end;
$$;

-- The web application's first use of a session id: answers its user and company group and marks
-- it used; nothing (nulls) for an unknown, expired or already used id.
create function dbo.stored_usa_sessao_web(sessao varchar, out usuario varchar, out cod_grupoempresa integer)
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
begin
  update dbo.internet_session s
     set dt_uso = clock_timestamp()
   where s.session_id = dbo.hash_sessao_web(stored_usa_sessao_web.sessao)
     and s.dt_uso is null
     and s.dt_expira >= clock_timestamp()
  returning s.username, s.cod_grupoempresa into usuario, cod_grupoempresa;
end;
$$;

-- Whether a session the web application already used still stands for its user: it does until
-- the credential that opened it is revoked (logout, change of operator) or its user ends his
-- web sessions (dbo.limpa_sessao_usuario).
create function dbo.stored_sessao_web_viva(sessao varchar)
returns boolean
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select exists (select 1
                   from dbo.internet_session s
                   left join dbo.web_credencial c on c.id = s.id_credencial
                  where s.session_id = dbo.hash_sessao_web(sessao)
                    and s.dt_uso is not null
                    and (s.id_credencial is null or (c.id is not null and c.dt_revogada is null)))
$$;

-- The user a web session id was opened for (null for an unknown id).
create function dbo.usuario_sessao_web(sessao varchar)
returns varchar
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select s.username::varchar from dbo.internet_session s where s.session_id = dbo.hash_sessao_web(sessao)
$$;

-- Hands a registered session to the sister firm's web side (once; a second call changes nothing).
create function dbo.stored_exporta_sessao_ibmweb(session varchar)
returns void
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
begin
  insert into dbo.internet_session_vev (session_id, username)
  select s.session_id, s.username
    from dbo.internet_session s
   where s.session_id = dbo.hash_sessao_web(stored_exporta_sessao_ibmweb.session)
  on conflict (session_id) do nothing;
end;
$$;
