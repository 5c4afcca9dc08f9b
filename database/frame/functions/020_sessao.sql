-- The session tables of a database connection: the logged user and company group, and the
-- user's button rights, which the screens read on the same session. They are copies for the
-- program's convenience: the user is the one bound to the backend by the login
-- (frame/functions/005_identidade.sql), and the session cannot name another.

-- Refuses a user and company group other than those bound to this backend (the owner and
-- administrators, who run scripts without a login, may name any).
create function dbo.confere_usuario_sessao(usuario varchar, cod_grupoempresa integer)
returns void
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
begin
  if dbo.sessao_privilegiada() then
    return;
  end if;
  select * into quem from dbo.exige_identidade();
  if quem.cod_grupoempresa is distinct from confere_usuario_sessao.cod_grupoempresa
     or quem.usuario is distinct from upper(left(btrim(confere_usuario_sessao.usuario), 10)) then
    raise exception 'A sessão pertence ao usuário % do grupo %, não a %.', quem.usuario,
      quem.cod_grupoempresa, confere_usuario_sessao.usuario using errcode = '42501';
  end if;
end;
$$;

-- Fills the session copies of the button rights with the rows of one user of a company group.
create function dbo.recarregadireitossessao(usuario varchar, cod_grupoempresa integer)
returns void
language plpgsql as $$
begin
  perform dbo.confere_usuario_sessao(recarregadireitossessao.usuario, recarregadireitossessao.cod_grupoempresa);
  delete from pg_temp.acessonivel3btn;
  insert into pg_temp.acessonivel3btn
       (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_btn, enabled_btn)
  select a.cod_grupoempresa, a.usuario, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_btn,
         a.enabled_btn
    from dbo.acessonivel3btn a
   where a.cod_grupoempresa = recarregadireitossessao.cod_grupoempresa
     and upper(a.usuario) = upper(recarregadireitossessao.usuario);

  delete from pg_temp.acessonivel4btn;
  insert into pg_temp.acessonivel4btn
       (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_btn,
        enabled_btn)
  select a.cod_grupoempresa, a.usuario, a.desc_nivel1, a.desc_nivel2, a.desc_nivel3, a.desc_nivel4,
         a.desc_btn, a.enabled_btn
    from dbo.acessonivel4btn a
   where a.cod_grupoempresa = recarregadireitossessao.cod_grupoempresa
     and upper(a.usuario) = upper(recarregadireitossessao.usuario);
end;
$$;

-- Prepares the session tables for the user bound to the backend (naming another is refused).
-- When they exist already (a later call on the same session) only the user and company group
-- of the session row change, and the answer is false; on first use the tables are created and
-- filled, and the answer is true.
create function dbo.criatabelassessao(usuario varchar, cod_grupoempresa integer)
returns boolean
language plpgsql as $$
begin
  perform dbo.confere_usuario_sessao(criatabelassessao.usuario, criatabelassessao.cod_grupoempresa);
  if to_regclass('pg_temp.usuario') is not null then
    update pg_temp.usuario
       set nome = criatabelassessao.usuario,
           cod_grupoempresa = criatabelassessao.cod_grupoempresa;
    return false;
  end if;

  create temp table if not exists usuario (
    nome                 varchar(10),
    observacao           varchar(500),
    id_motivo            integer,
    id_tp_motivo         integer,
    cod_grupoempresa     integer,
    numero_nd            integer,
    cod_grupoempresa_nd  integer
  );
  insert into pg_temp.usuario (nome, cod_grupoempresa)
  values (left(criatabelassessao.usuario, 10), criatabelassessao.cod_grupoempresa);

  create temp table if not exists acessonivel3btn (
    cod_grupoempresa  integer,
    usuario           varchar(10),
    desc_nivel1       varchar(20),
    desc_nivel2       varchar(255),
    desc_nivel3       varchar(255),
    desc_btn          varchar(10),
    enabled_btn       char(1)
  );
  create temp table if not exists acessonivel4btn (
    cod_grupoempresa  integer,
    usuario           varchar(10),
    desc_nivel1       varchar(20),
    desc_nivel2       varchar(255),
    desc_nivel3       varchar(255),
    desc_nivel4       varchar(255),
    desc_btn          varchar(10),
    enabled_btn       char(1)
  );
  perform dbo.recarregadireitossessao(criatabelassessao.usuario, criatabelassessao.cod_grupoempresa);
  return true;
end;
$$;

-- Keeps a one-character state of the dispatch-note screen for its save procedures, which read
-- it on the same session: the table is created on first use and updated afterwards.
create function dbo.gravastatequery(statequery char(1))
returns void
language plpgsql as $$
begin
  create temp table if not exists statequery (statequery char(1));
  delete from pg_temp.statequery;
  insert into pg_temp.statequery (statequery) values (gravastatequery.statequery);
end;
$$;
