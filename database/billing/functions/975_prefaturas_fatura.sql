-- The road-operation pre-invoices put on an invoice: per pre-invoice its service and the sums
-- of its items (ad valorem, tariff, freight, events).
create function dbo.getfaturasbyfatkorv(cod_grupoempresa_fat integer, numero_fat integer)
returns table (id_fatura integer, ds_modalfaturamento varchar, vl_advalorem numeric(19,4), vl_tarifa numeric(19,4),
               vl_frete numeric(19,4), qt_eventos integer)
language sql stable as $$
  select p.id_prefatura, r.ds_relatorio_item, coalesce(sum(i.vl_advalorem), 0), coalesce(sum(i.vl_tarifa), 0),
         coalesce(sum(i.vl_frete), 0), coalesce(sum(i.qt_eventos), 0)::integer
    from vev.tbdprefatura p
    join vev.tbdconfigrelitem r on r.id_item = p.id_servico
    left join vev.tbdprefaturaitem i on i.id_prefatura = p.id_prefatura
   where p.cod_grupoempresa = $1 and p.numero_fat = $2
   group by p.id_prefatura, r.ds_relatorio_item
   order by p.id_prefatura
$$;
