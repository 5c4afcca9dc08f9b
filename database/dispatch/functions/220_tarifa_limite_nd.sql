-- Tariff limit and discounts of a dispatch note's client tariff.

-- The tariff that replaces a client tariff above a weight: of the limits of the tariff that the
-- weight exceeds (strictly), the highest, so that a tariff with several limits switches to the
-- one meant for the weight. No row when the weight exceeds no limit.
create function dbo.tarifa_limite_nd(tp varchar(1), sig varchar(3), mod integer, kg numeric)
returns table (tp_tarifa_aux varchar(1), sig_tarifa_aux varchar(3), mod_tarifa_aux integer, kg_limite numeric(19,4))
language sql stable as $$
  select l.tp_tarifa_aux, l.sig_tarifa_aux, l.mod_tarifa_aux, l.kg_limite
    from dbo.tarifa_limite l
   where l.tp_tarifa = upper(btrim(tp)) and l.sig_tarifa = upper(btrim(sig)) and l.mod_tarifa = mod
     and l.kg_limite < kg
   order by l.kg_limite desc
   limit 1
$$;

-- The discounts of a client tariff on a route, from the validity in force on `vigencia` (for the
-- fractional tariff, the capital's): the discount on the weight band (`desc_faixa`), on the
-- ad-valorem charge (`desc_advalorem`, air, road and express tariffs) and on the total
-- (`desc_total`); for the fractional tariff `total_advalorem` is the route's ad-valorem rate.
-- All null when the route has no validity in force. `vigencia_tarifa`, when given, is that
-- validity as the note's cubage step found it (dbo.stored_consultas_cubagem_nd) for the same
-- tariff, route and date: it is not searched again.
-- Planned once per session (plan_cache_mode): it runs in every Calcular, and by default the
-- server would plan its statements anew in each of a session's first five calls.
create function dbo.stored_descontos_tarifario(tipo varchar(1), sig_grupocliente varchar(3), seq_modelo integer,
                                               sig_origem varchar(3), sig_destino varchar(3), vigencia timestamp,
                                               out desc_faixa numeric(19,4), out desc_advalorem numeric(19,4),
                                               out desc_total numeric(19,4), out total_advalorem numeric(19,4),
                                               vigencia_tarifa date default null)
language plpgsql stable
set plan_cache_mode = force_generic_plan as $$
declare
  letra varchar(1) := upper(btrim(coalesce(stored_descontos_tarifario.tipo, '')));
  grupo varchar(3) := upper(btrim(stored_descontos_tarifario.sig_grupocliente));
  origem varchar(3) := upper(btrim(stored_descontos_tarifario.sig_origem));
  destino varchar(3) := upper(btrim(stored_descontos_tarifario.sig_destino));
  data_vigencia date;
begin
  if letra not in ('A', 'R', 'E', 'C') or stored_descontos_tarifario.vigencia is null then
    return;
  end if;
  data_vigencia := coalesce(stored_descontos_tarifario.vigencia_tarifa,
                            dbo.getvigencia(letra, grupo, stored_descontos_tarifario.seq_modelo, origem, destino,
                                            stored_descontos_tarifario.vigencia::date, 'C'));
  if data_vigencia is null then
    return;
  end if;
  case letra
    when 'A' then
      select v.desc_faixa, v.desc_advalorem, v.desc_total into desc_faixa, desc_advalorem, desc_total
        from tarifario.taraereavigencia v
       where v.sig_grupocliente = grupo and v.seq_modelo = stored_descontos_tarifario.seq_modelo
         and v.sig_origem = origem and v.sig_destino = destino and v.vigencia = data_vigencia;
    when 'R' then
      select v.desc_faixa, v.desc_advalorem, v.desc_total into desc_faixa, desc_advalorem, desc_total
        from tarifario.tarrodvigencia v
       where v.sig_grupocliente = grupo and v.seq_modelo = stored_descontos_tarifario.seq_modelo
         and v.sig_origem = origem and v.sig_destino = destino and v.vigencia = data_vigencia;
    when 'E' then
      select v.desc_faixa, v.desc_advalorem, v.desc_total into desc_faixa, desc_advalorem, desc_total
        from tarifario.tarexpressavigencia v
       where v.sig_grupocliente = grupo and v.seq_modelo = stored_descontos_tarifario.seq_modelo
         and v.sig_origem = origem and v.sig_destino = destino and v.vigencia = data_vigencia;
    else
      select v.desc_faixa, v.desc_total, v.advalorem into desc_faixa, desc_total, total_advalorem
        from tarifario.tarcorreiovigencia v
       where v.sig_grupocliente = grupo and v.seq_modelo = stored_descontos_tarifario.seq_modelo
         and v.sig_origem = origem and v.sig_destino = destino and v.vigencia = data_vigencia
         and v.localizacao = 'C';
  end case;
end;
$$;
