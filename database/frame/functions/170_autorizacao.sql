-- Supervisor authorisation: the password and the named right are checked here, like the login's
-- (the program's role cannot read the password hashes), every try is counted, an account with
-- too many recent failures is refused for a while, and every authorisation given is recorded.

-- Whether the supervisor (company group, user, password) holds the enabled level-4 right named
-- by the four captions, and so authorises the operation. True records the authorisation with
-- the justification and the operator who asked: the user bound to the session (the arguments
-- naming the operator are kept for the callers and serve only scripts run by an administrator).
-- The password check is counted with the login's (dbo.confere_senha_contada): after 5 refused
-- tries of the same group and user within 10 minutes every try is refused unchecked for the next
-- 10 minutes. Wrong password, unknown user, missing or disabled right and lock-out all answer
-- false alike.
create function dbo.stored_autoriza(cod_grupoempresa integer, usuario varchar(10), senha varchar(10),
                                    desc_nivel1 varchar(255), desc_nivel2 varchar(255),
                                    desc_nivel3 varchar(255), desc_nivel4 varchar(255),
                                    justificativa varchar(500), cod_grupoempresa_solicitante integer,
                                    usuario_solicitante varchar(15))
returns boolean
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  grupo constant integer := stored_autoriza.cod_grupoempresa;
  conta constant varchar := upper(left(btrim(coalesce(stored_autoriza.usuario, '')), 10));
  solicitante record;
  aceita boolean;
begin
  if dbo.sessao_privilegiada() then
    select stored_autoriza.cod_grupoempresa_solicitante as cod_grupoempresa,
           left(stored_autoriza.usuario_solicitante, 15)::varchar as usuario
      into solicitante;
  else
    select * into solicitante from dbo.exige_identidade();
  end if;
  if grupo is null or conta = '' then
    return false;
  end if;
  aceita := dbo.confere_senha_contada(grupo, conta, stored_autoriza.senha, 'SUPERVISOR')
            and dbo.getacessonivelmenu(grupo, conta, stored_autoriza.desc_nivel1,
                                       stored_autoriza.desc_nivel2, stored_autoriza.desc_nivel3,
                                       stored_autoriza.desc_nivel4) = 'S';
  if aceita then
    insert into dbo.autorizacao_log (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3,
                                     desc_nivel4, justificativa, cod_grupoempresa_solicitante,
                                     usuario_solicitante)
    values (grupo, conta, stored_autoriza.desc_nivel1, stored_autoriza.desc_nivel2,
            stored_autoriza.desc_nivel3, stored_autoriza.desc_nivel4,
            left(stored_autoriza.justificativa, 500), solicitante.cod_grupoempresa,
            solicitante.usuario);
  end if;
  return aceita;
end;
$$;

-- Whether the current role owns the table (or is a member of its owner): the owner's own functions
-- and an administrator, as opposed to the program's role.
create function dbo.papel_dono_da_tabela(tabela oid)
returns boolean
language sql stable as $$
  select pg_catalog.pg_has_role(current_user,
                                (select c.relowner from pg_catalog.pg_class c where c.oid = tabela),
                                'MEMBER');
$$;

-- Refuses every change to the authorisation tables except by their owner (the authorisation
-- function above runs as the owner) or by an administrator: the program's role may read them
-- but neither erase a failed try nor write an authorisation nobody gave.
create function dbo.trg_autorizacao_somente_dono()
returns trigger
language plpgsql as $$
begin
  if not dbo.papel_dono_da_tabela(tg_relid) then
    raise exception 'Os registros de autorização são gravados somente pela autorização do supervisor.';
  end if;
  if tg_op = 'DELETE' then
    return old;
  end if;
  return new;
end;
$$;

create trigger autorizacao_tentativa_somente_dono
  before insert or update or delete on dbo.autorizacao_tentativa
  for each row execute function dbo.trg_autorizacao_somente_dono();
create trigger autorizacao_log_somente_dono
  before insert or update or delete on dbo.autorizacao_log
  for each row execute function dbo.trg_autorizacao_somente_dono();
