-- Record procedure of the ND number ranges (dbo.nota_despacho_intervalo), keyed by the first and
-- last number: "I" adds a range whose first number is below its last and that overlaps no other
-- range, "A" changes the stock location of a range, "E" removes a range that has no users. The
-- outputs give back the key.
create function dbo.stored_iae_nota_despacho_intervalo(
  tipo varchar(1), numero_nd_ini integer, numero_nd_fim integer, id_local integer,
  inout ret_numero_nd_ini integer default null, inout ret_numero_nd_fim integer default null)
language plpgsql as $$
declare
  ini integer := stored_iae_nota_despacho_intervalo.numero_nd_ini;
  fim integer := stored_iae_nota_despacho_intervalo.numero_nd_fim;
  vizinho record;
begin
  if tipo not in ('I', 'A', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if ini is null or fim is null then
    raise exception 'Informe o Intervalo de Nota de Despacho!';
  end if;
  -- Two sessions adding ranges at once must not both pass the overlap check.
  lock table dbo.nota_despacho_intervalo in share row exclusive mode;
  if tipo <> 'I' and not exists (select 1 from dbo.nota_despacho_intervalo i
                                  where i.numero_nd_ini = ini and i.numero_nd_fim = fim) then
    raise exception 'Intervalo % a % não cadastrado.', ini, fim;
  end if;
  if tipo = 'E' then
    if exists (select 1 from dbo.nota_despacho_usuario u where u.numero_nd_ini = ini and u.numero_nd_fim = fim) then
      raise exception 'Não é possível excluir o intervalo pois existem usuários cadastrados no mesmo!';
    end if;
    delete from dbo.nota_despacho_intervalo i where i.numero_nd_ini = ini and i.numero_nd_fim = fim;
  else
    if stored_iae_nota_despacho_intervalo.id_local is not null
       and not exists (select 1 from dbo.local l where l.id_local = stored_iae_nota_despacho_intervalo.id_local) then
      raise exception 'Local % não cadastrado.', stored_iae_nota_despacho_intervalo.id_local;
    end if;
    if tipo = 'I' then
      if ini >= fim then
        raise exception 'Informe o Intervalo de Nota de Despacho Correto!';
      end if;
      select i.numero_nd_ini, i.numero_nd_fim into vizinho from dbo.nota_despacho_intervalo i
       where i.numero_nd_ini <= fim and i.numero_nd_fim >= ini
       order by i.numero_nd_ini limit 1;
      if found then
        raise exception 'O intervalo % a % coincide com o intervalo % a %.', ini, fim, vizinho.numero_nd_ini,
          vizinho.numero_nd_fim;
      end if;
      insert into dbo.nota_despacho_intervalo (numero_nd_ini, numero_nd_fim, id_local)
      values (ini, fim, stored_iae_nota_despacho_intervalo.id_local);
    else
      update dbo.nota_despacho_intervalo i set id_local = stored_iae_nota_despacho_intervalo.id_local
       where i.numero_nd_ini = ini and i.numero_nd_fim = fim;
    end if;
  end if;
  ret_numero_nd_ini := ini;
  ret_numero_nd_fim := fim;
end $$;

-- The users restricted to a range: "I" lists a known user (an internal user or a web account)
-- once under the range, "E" removes him. Names are kept upper case.
create function dbo.stored_iae_nota_despacho_usuario(
  tipo varchar(1), usuario varchar(10), numero_nd_ini integer, numero_nd_fim integer)
returns void
language plpgsql as $$
declare
  conta varchar(15) := upper(btrim(stored_iae_nota_despacho_usuario.usuario));
  ini integer := stored_iae_nota_despacho_usuario.numero_nd_ini;
  fim integer := stored_iae_nota_despacho_usuario.numero_nd_fim;
begin
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if tipo = 'E' then
    delete from dbo.nota_despacho_usuario u
     where u.numero_nd_ini = ini and u.numero_nd_fim = fim and upper(u.usuario) = conta;
    return;
  end if;
  if not exists (select 1 from dbo.nota_despacho_intervalo i where i.numero_nd_ini = ini and i.numero_nd_fim = fim) then
    raise exception 'Intervalo % a % não cadastrado.', coalesce(ini::text, ''), coalesce(fim::text, '');
  end if;
  if coalesce(conta, '') = ''
     or (not exists (select 1 from dbo.modulousua m where upper(m.usuario) = conta)
         and not exists (select 1 from dbo.senha_internet s where upper(s.usuario) = conta)) then
    raise exception 'Usuário % não cadastrado.', coalesce(conta, '');
  end if;
  if exists (select 1 from dbo.nota_despacho_usuario u
              where u.numero_nd_ini = ini and u.numero_nd_fim = fim and upper(u.usuario) = conta) then
    raise exception 'O usuário % já está no intervalo % a %.', conta, ini, fim;
  end if;
  insert into dbo.nota_despacho_usuario (numero_nd_ini, numero_nd_fim, usuario) values (ini, fim, conta);
end $$;

-- Refuses an ND number typed by a user restricted to ranges when it lies outside all of them; a
-- user under no range types any number.
create function dbo.confere_intervalo_usuario_nd(numero_nd integer, quem varchar default dbo.getusuariosessao())
returns void
language plpgsql stable as $$
declare
  conta varchar := upper(btrim(quem));
begin
  if exists (select 1 from dbo.nota_despacho_usuario u where upper(u.usuario) = conta)
     and not exists (select 1 from dbo.nota_despacho_usuario u
                      where upper(u.usuario) = conta
                        and confere_intervalo_usuario_nd.numero_nd between u.numero_nd_ini and u.numero_nd_fim) then
    raise exception 'O número de ND % está fora dos intervalos permitidos ao usuário %.', confere_intervalo_usuario_nd.numero_nd,
      conta;
  end if;
end $$;
