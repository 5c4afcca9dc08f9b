-- The airline services a waybill may fly and the description of the one it has.

-- The services of airline `sig_transp` that may carry the waybill from `sig_orig` to `sig_dest`:
-- active services with a route row valid by today (a validity not after today, not
-- inactivated). An emergency ("S") takes express services only. Columns: `cb` the text the
-- clerk chooses from ("<description> - <id>", as getservicoawb makes it), `id_servico`,
-- `tp_servico` (the tariff kind the service prices by: "X"), `cm_info` (the route and the
-- chargeable weight, shown above the list). Ordered by description.
create function dbo.stored_pesquisa_servico_awb(sig_transp varchar(3), sig_orig varchar(3), sig_dest varchar(3),
                                                tp_emergencia varchar(1), vl_peso numeric, awb varchar(20))
returns table (cb varchar, id_servico integer, tp_servico varchar, cm_info varchar)
language sql stable as $$
  select (coalesce(e.ds_servicotransp, e.ds_servico) || ' - ' || e.id_servicotransp)::varchar,
         e.id_servicotransp, 'X'::varchar,
         format('Serviços de %s para %s, peso taxado %s kg.', upper(btrim($2)), upper(btrim($3)),
                trim_scale(coalesce($5, 0)))::varchar
    from dbo.tarawbexpressavarig e
   where e.sig_transportadora = upper(btrim($1))
     and not e.tp_inativo
     and (coalesce($4, 'N') <> 'S' or e.expresso)
     and exists (select 1 from dbo.tarawbexpressavarigdetalhe d
                  where d.id_servicotransp = e.id_servicotransp
                    and d.sig_origem = upper(btrim($2)) and d.sig_destino = upper(btrim($3))
                    and d.vigencia <= current_date and not d.inativar)
   order by 1
$$;

-- The description and id of service `id_servico` of airline `sig_transp` (no row for another
-- airline's or an unknown service), with the tariff kind it prices by ("X"). Without a service
-- id: the airline's active services of tariff kind `tp_servico`, by description (the other kinds
-- have none). A service id names one service whatever the kind asked.
create function dbo.getservicoawb(sig_transp varchar(3), tp_servico varchar(1), id_servico integer)
returns table (ds_servico varchar, id_servico integer, tp_tarifa varchar)
language sql stable as $$
  select coalesce(e.ds_servicotransp, e.ds_servico)::varchar, e.id_servicotransp, 'X'::varchar
    from dbo.tarawbexpressavarig e
   where e.sig_transportadora = upper(btrim($1))
     and (e.id_servicotransp = $3 or ($3 is null and upper(btrim($2)) = 'X' and not e.tp_inativo))
   order by 1, 2
$$;
