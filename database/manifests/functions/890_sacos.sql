-- Collector bags: the record procedure of the bag registers and the status update of a list of
-- bags.

-- 'I' registers a bag, 'A' changes it, 'E' removes it. existe answers 1, writing nothing, when a
-- new bag's number is taken (a change of an existing bag goes through); retornasaco gives the
-- number back. The time of the change is the database's.
create function dbo.stored_iae_sacos(
  tipo varchar(1), numero_saco integer, data_cadastro timestamp, data_inativacao timestamp, flg_ativo varchar(1),
  valor_unitario numeric(19,4), sig_local varchar(3), usuario varchar(20), inout existe integer,
  inout retornasaco integer)
language plpgsql as $$
declare
  status varchar(1) := upper(btrim(stored_iae_sacos.flg_ativo));
  local varchar(3) := nullif(upper(btrim(stored_iae_sacos.sig_local)), '');
begin
  perform dbo.exige_usuario();
  existe := 0;
  retornasaco := stored_iae_sacos.numero_saco;
  if stored_iae_sacos.numero_saco is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo in ('I', 'A') and coalesce(status, '') not in ('A', 'I', 'P') then
    raise exception 'Status do Saco Coletor inválido: %.', coalesce(status, '');
  end if;
  if tipo = 'I' then
    if exists (select 1 from dbo.cad_sacos s where s.numero_saco = stored_iae_sacos.numero_saco) then
      existe := 1;
      return;
    end if;
    insert into dbo.cad_sacos (numero_saco, data_cadastro, data_inativacao, flg_ativo, valor_unitario, sig_local,
                               usuario, data_alteracao)
    values (stored_iae_sacos.numero_saco, coalesce(stored_iae_sacos.data_cadastro, localtimestamp(0)),
            stored_iae_sacos.data_inativacao, status, coalesce(stored_iae_sacos.valor_unitario, 0), local,
            coalesce(nullif(btrim(stored_iae_sacos.usuario), ''), dbo.getusuariosessao()), localtimestamp(0));
  elsif tipo = 'A' then
    update dbo.cad_sacos s
       set data_cadastro = stored_iae_sacos.data_cadastro, data_inativacao = stored_iae_sacos.data_inativacao,
           flg_ativo = status, valor_unitario = coalesce(stored_iae_sacos.valor_unitario, 0), sig_local = local,
           usuario = coalesce(nullif(btrim(stored_iae_sacos.usuario), ''), dbo.getusuariosessao()),
           data_alteracao = localtimestamp(0)
     where s.numero_saco = stored_iae_sacos.numero_saco;
    if not found then
      raise exception 'Saco Coletor nº% não cadastrado.', stored_iae_sacos.numero_saco;
    end if;
  elsif tipo = 'E' then
    if exists (select 1 from dbo.awb_sacos a where a.numero_saco = stored_iae_sacos.numero_saco) then
      raise exception 'Saco Coletor nº% já viajou em AWB e não pode ser excluído.', stored_iae_sacos.numero_saco;
    end if;
    delete from dbo.cad_sacos s where s.numero_saco = stored_iae_sacos.numero_saco;
  else
    raise exception 'Operação inválida: %.', tipo;
  end if;
end $$;

-- Gives every listed bag the status, each through the record procedure with its other columns as
-- stored (the inactivation date and the user too). Numbers without a bag and bags whose change
-- is refused are skipped; answers how many bags were changed.
create function dbo.stored_sacos_status_lote(numeros integer[], flg_ativo varchar(1))
returns integer
language plpgsql as $$
declare
  saco dbo.cad_sacos;
  feitos integer := 0;
begin
  perform dbo.exige_usuario();
  for saco in select s.* from dbo.cad_sacos s
               where s.numero_saco in (select unnest(stored_sacos_status_lote.numeros))
               order by s.numero_saco
  loop
    begin
      perform dbo.stored_iae_sacos('A', saco.numero_saco, saco.data_cadastro, saco.data_inativacao,
                                   left(upper(stored_sacos_status_lote.flg_ativo), 1), saco.valor_unitario,
                                   saco.sig_local, saco.usuario, null, null);
      feitos := feitos + 1;
    exception when others then
      null;
    end;
  end loop;
  return feitos;
end $$;
