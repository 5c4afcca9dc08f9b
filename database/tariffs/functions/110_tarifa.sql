-- Standard cubage factor and the emergency mark of a dispatch note.

-- The standard cubage factor (kilograms per cubic metre, as text) of a client tariff: the one
-- of the model `modelo_tarifa` of the client group in the model table of the tariff kind ("A"
-- air, "R" road, "E" express, "C" fractional). Null when the kind is unknown, the group or model
-- is not given or there is no such model; the caller then falls back to the kind's default.
create function dbo.stored_fk_padraocubagem(tipo varchar(1), sig_grupocliente varchar(3), modelo_tarifa integer,
                                            inout retpadraocubagem varchar(3) default null)
language plpgsql stable as $$
declare
  grupo varchar(3) := upper(btrim(stored_fk_padraocubagem.sig_grupocliente));
begin
  retpadraocubagem := null;
  if coalesce(grupo, '') = '' or coalesce(stored_fk_padraocubagem.modelo_tarifa, 0) = 0 then
    return;
  end if;
  case upper(btrim(coalesce(stored_fk_padraocubagem.tipo, '')))
    when 'A' then
      select m.padrao_cubagem into retpadraocubagem from dbo.taraereamod m
       where m.sig_grupocliente = grupo and m.sequencia = stored_fk_padraocubagem.modelo_tarifa;
    when 'R' then
      select m.padrao_cubagem into retpadraocubagem from dbo.tarrodmod m
       where m.sig_grupocliente = grupo and m.sequencia = stored_fk_padraocubagem.modelo_tarifa;
    when 'E' then
      select m.padrao_cubagem into retpadraocubagem from dbo.tarexpressamod m
       where m.sig_grupocliente = grupo and m.sequencia = stored_fk_padraocubagem.modelo_tarifa;
    when 'C' then
      select m.padrao_cubagem into retpadraocubagem from dbo.tarcorreiomod m
       where m.sig_grupocliente = grupo and m.sequencia = stored_fk_padraocubagem.modelo_tarifa;
    else
      null;
  end case;
end;
$$;

-- Whether a dispatch note carries an emergency charge of its own beside the tariff, which the
-- screen marks "EMERGÊNCIA" and the printed note states. An express note never does (the
-- express tariff is the urgent service itself, printed as such). Otherwise it does when its
-- service treats every shipment as an emergency, or when it charges an emergency fee (or a hot
-- situation fee) with a value above zero, unless its service switches the emergency fee off.
-- The pick-up's key is taken as the callers send it: the pick-up's own emergency mark reaches
-- emergencia_calc when the service is applied to the note, so it is not read again here.
create function dbo.defineemergenciaext(emergencia_calc varchar(1), emergencia_valor numeric,
                                        hotsituation_calc varchar(1), hotsituation_valor numeric,
                                        tipo_tabela varchar(1), id_servico integer,
                                        cod_grupoempresa_coleta integer, cod_coleta integer)
returns boolean
language plpgsql stable as $$
declare
  servico record;
  cobra_emergencia boolean := upper(coalesce(defineemergenciaext.emergencia_calc, 'N')) = 'S'
                              and coalesce(defineemergenciaext.emergencia_valor, 0) > 0;
  cobra_hot boolean := upper(coalesce(defineemergenciaext.hotsituation_calc, 'N')) = 'S'
                       and coalesce(defineemergenciaext.hotsituation_valor, 0) > 0;
begin
  if upper(coalesce(defineemergenciaext.tipo_tabela, '')) = 'E' then
    return false;
  end if;
  select coalesce(s.trata_como_emergencia, false) as trata, coalesce(s.desativa_tx_emergencia, false) as desativa
    into servico
    from dbo.servico s
   where s.id_servico = defineemergenciaext.id_servico;
  if found and servico.trata then
    return true;
  end if;
  if found and servico.desativa then
    return cobra_hot;
  end if;
  return cobra_emergencia or cobra_hot;
end;
$$;
