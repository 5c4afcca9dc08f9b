-- Printing manifests: whether a manifest may be printed, the loading check before the print,
-- and the database-wide print flag that lets one workstation print a manifest at a time.

-- Why a manifest may not be printed; empty when it may: it must exist, be a manifest (not an
-- occurrence record), not be reversed, and carry at least one document.
create function dbo.stored_verifica_imprimir_rol(cod_grp_emp_origem integer, numero_seq integer,
                                                 inout ret_msg varchar(255) default null)
language plpgsql stable as $$
declare
  rol record;
begin
  ret_msg := '';
  select r.status, r.tp_rol into rol from dbo.romaneio r
   where r.cod_grp_emp_origem = stored_verifica_imprimir_rol.cod_grp_emp_origem
     and r.numero_seq = stored_verifica_imprimir_rol.numero_seq;
  if not found then
    ret_msg := format('Romaneio %s-%s não cadastrado.', cod_grp_emp_origem, numero_seq);
  elsif rol.tp_rol = 'O' then
    ret_msg := format('O registro %s-%s é de ocorrência, não um Romaneio.', cod_grp_emp_origem, numero_seq);
  elsif rol.status = 'C' then
    ret_msg := format('O Romaneio %s-%s foi estornado e não pode ser impresso.', cod_grp_emp_origem, numero_seq);
  elsif not exists (select 1 from dbo.romaneioitem i
                     where i.cod_grp_emp_origem = stored_verifica_imprimir_rol.cod_grp_emp_origem
                       and i.numero_seq = stored_verifica_imprimir_rol.numero_seq and i.remanejar = 'N') then
    ret_msg := format('O Romaneio %s-%s não possui remessas alocadas.', cod_grp_emp_origem, numero_seq);
  end if;
end;
$$;

-- Run before every print of a manifest: records the print, with the session's user, in
-- dbo.romaneio_impressao. The group and number come as texts; a manifest that does not exist is
-- not recorded.
create function dbo.stored_verifica_carregamento_rol(grprol varchar, nrrol varchar, ret_msg varchar default null)
returns void
language sql as $$
  insert into dbo.romaneio_impressao (cod_grp_emp_origem, numero_seq, usuario)
  select r.cod_grp_emp_origem, r.numero_seq, left(dbo.getusuariosessao(), 10)
    from dbo.romaneio r
   where $1 ~ '^\s*\d{1,9}\s*$' and $2 ~ '^\s*\d{1,9}\s*$'
     and r.cod_grp_emp_origem = btrim($1)::integer and r.numero_seq = btrim($2)::integer
$$;

-- The loading check of a manifest's print: says something while the manifest's loading is still
-- under way (a loading period started and not finished): the load may still change, so the full
-- manifest is not printed yet.
create function dbo.stored_verifica_carregamento_imprime_rol(cod_grp_emp_origem integer, numero_seq integer,
                                                            inout ret_msg varchar(255) default null)
language plpgsql stable as $$
declare
  inicio timestamp;
begin
  ret_msg := '';
  select c.dt_inicio into inicio from dbo.romaneio_carregamento c
   where c.cod_grp_emp_origem = stored_verifica_carregamento_imprime_rol.cod_grp_emp_origem
     and c.numero_seq = stored_verifica_carregamento_imprime_rol.numero_seq
     and c.dt_inicio is not null and c.dt_termino is null
   order by c.dt_inicio desc
   limit 1;
  if found then
    ret_msg := format('O carregamento do Romaneio %s-%s iniciado em %s ainda não terminou.',
                      cod_grp_emp_origem, numero_seq, to_char(inicio, 'DD/MM/YYYY HH24:MI'));
  end if;
end;
$$;

-- The manifest print flag: 'S' on every row of dbo.configuracao while a workstation prints a
-- manifest. The holder's session also keeps an advisory lock for as long as it holds the flag, so
-- a flag left 'S' by a session that is gone (a workstation that stopped mid-print) counts as free.
create function dbo.rol_impressao_tomada_aqui()
returns boolean
language sql stable as $$
  select exists (select 1 from pg_locks l
                  where l.locktype = 'advisory' and l.pid = pg_backend_pid() and l.granted
                    and l.classid = 31700 and l.objid = 1 and l.objsubid = 2)
$$;

-- Takes the flag for this workstation: true when nobody alive holds it (it is now 'S'); false
-- when another session holds it. Two sessions taking it at once: only one of them gets it.
create function dbo.rol_toma_impressao()
returns boolean
language plpgsql as $$
begin
  if dbo.rol_impressao_tomada_aqui() then
    return true;
  end if;
  if not pg_try_advisory_lock(31700, 1) then
    return false;
  end if;
  update dbo.configuracao set ctrl_rol = 'S' where ctrl_rol <> 'S';
  return true;
end;
$$;

-- Frees the flag this workstation took ('N' on every row); a session that does not hold it
-- changes nothing.
create function dbo.rol_libera_impressao()
returns void
language plpgsql as $$
begin
  if not dbo.rol_impressao_tomada_aqui() then
    return;
  end if;
  update dbo.configuracao set ctrl_rol = 'N' where ctrl_rol <> 'N';
  perform pg_advisory_unlock(31700, 1);
end;
$$;
