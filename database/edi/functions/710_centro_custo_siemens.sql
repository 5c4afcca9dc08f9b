-- The Siemens cost-centre report of a period: per cost-centre destination of the invoiced NFs'
-- split, the sums of the weight and freight components of its notes, each note once per
-- destination however many of its NFs the split lists. Only the configured invoices
-- (fatura_centro_custo_siemens) issued in the period count; the period arrives as dd/mm/yyyy.
create function dbo.view_relatorio_centro_custo_siemens(dt_inicial varchar, dt_final varchar)
returns table (destino varchar, peso numeric, tarifa numeric, advalorem numeric, coleta numeric, entrega numeric,
               redespacho numeric, frete numeric)
language sql stable as $$
  with notas as (
    select distinct r.destino, r.cod_grupoempresa, r.num_nd
      from dbo.cea_rateio_centrocusto_nf r
      join dbo.fatura f on f.cod_grupoempresa = r.cod_grupoempresa_fat and f.numero_fat = r.num_fatura
      join dbo.fatura_centro_custo_siemens s on s.numero_fat = f.numero_fat
     where f.data_emissao >= to_date($1, 'DD/MM/YYYY')
       and f.data_emissao < to_date($2, 'DD/MM/YYYY') + 1
  )
  select x.destino, sum(n.quant_tot_pesotaxado), sum(n.tarifa_valor), sum(n.advalorem_valor), sum(n.coleta_valor),
         sum(n.entrega_valor), sum(n.redespacho_valor), sum(n.valor_tot_frete_nd)
    from notas x
    join dbo.nota_despacho n on n.cod_grupoempresa = x.cod_grupoempresa and n.numero_nd = x.num_nd
   group by x.destino
   order by x.destino
$$;
