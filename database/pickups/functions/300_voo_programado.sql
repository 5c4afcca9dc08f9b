-- Scheduled flights of the pick-up orders.

-- Records ("I") or deletes ("E") a scheduled flight; a flight is never changed. Answers the key.
create function dbo.stored_iae_voo_programado(tipo varchar(1), id_voo_programado integer, voo integer,
                                              data_previsao_voo timestamp, data_chegada_voo timestamp,
                                              via_voo_origem varchar(3), via_voo varchar(3), qtdevol_embarcado integer,
                                              sig_transportadora varchar(3), obs_voo varchar(200),
                                              inout ret_id_voo_programado integer)
language plpgsql as $$
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.coleta c where c.id_voo_programado = stored_iae_voo_programado.id_voo_programado)
       or exists (select 1 from dbo.coletadestino d where d.id_voo_programado = stored_iae_voo_programado.id_voo_programado) then
      raise exception 'Vôo Programado em uso por uma Coleta.';
    end if;
    delete from dbo.voo_programado v where v.id_voo_programado = stored_iae_voo_programado.id_voo_programado;
    ret_id_voo_programado := id_voo_programado;
    return;
  end if;
  if tipo <> 'I' then
    raise exception 'Vôo Programado não pode ser alterado.';
  end if;
  if voo is null or data_previsao_voo is null or data_chegada_voo is null
     or coalesce(btrim(via_voo_origem), '') = '' or coalesce(btrim(via_voo), '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  insert into dbo.voo_programado (voo, data_previsao_voo, data_chegada_voo, via_voo_origem, via_voo, qtdevol_embarcado,
                                  obs_voo, sig_transportadora)
  values (voo, data_previsao_voo, data_chegada_voo, upper(btrim(via_voo_origem)), upper(btrim(via_voo)),
          coalesce(qtdevol_embarcado, 0), obs_voo, nullif(upper(btrim(sig_transportadora)), ''))
  returning voo_programado.id_voo_programado into ret_id_voo_programado;
end;
$$;

-- The flight of that number departing at that time between those vias: the existing one, or a new one.
create function dbo.cria_voo_programado(voo integer, previsao timestamp, chegada timestamp, via_origem varchar,
                                        via_destino varchar, transportadora varchar)
returns integer
language plpgsql as $$
declare
  id integer;
begin
  if voo is null or previsao is null or chegada is null or coalesce(btrim(via_origem), '') = ''
     or coalesce(btrim(via_destino), '') = '' then
    return null;
  end if;
  select v.id_voo_programado into id from dbo.voo_programado v
   where v.voo = cria_voo_programado.voo and v.data_previsao_voo = previsao
     and v.via_voo_origem = upper(btrim(via_origem)) and v.via_voo = upper(btrim(via_destino))
   order by v.id_voo_programado limit 1;
  if id is null then
    id := dbo.stored_iae_voo_programado('I', null, voo, previsao, chegada, via_origem, via_destino, 0, transportadora,
                                        null, null);
  end if;
  return id;
end;
$$;

-- Search (only `voo`): the flights of that number departing from yesterday on. Define
-- (criatabela 1): the flight of the same number, departure and vias, created when missing; no
-- row when the data typed does not make a flight. (The key column answered takes the name of the
-- key the callers may pass as null, so the define form is called without it.)
create function dbo.stored_define_voo_programado(voo integer default null,
                                                 data_previsao_voo varchar default null, data_chegada_voo varchar default null,
                                                 via_voo_origem varchar default null, via_voo varchar default null,
                                                 sig_transportadora varchar default null, criatabela integer default 0)
returns table (id_voo_programado integer)
language plpgsql as $$
declare
  previsao timestamp;
  chegada timestamp;
  id integer;
begin
  if coalesce(criatabela, 0) = 0 then
    return query select v.id_voo_programado from dbo.voo_programado v
                  where v.voo = stored_define_voo_programado.voo and v.data_previsao_voo >= current_date - 1
                  order by v.data_previsao_voo, v.id_voo_programado;
    return;
  end if;
  begin
    previsao := to_timestamp(data_previsao_voo, 'DD/MM/YYYY HH24:MI')::timestamp;
    chegada := to_timestamp(data_chegada_voo, 'DD/MM/YYYY HH24:MI')::timestamp;
  exception when others then
    return;
  end;
  id := dbo.cria_voo_programado(voo, previsao, chegada, via_voo_origem, via_voo, sig_transportadora);
  if id is not null then
    return query select id;
  end if;
end;
$$;
