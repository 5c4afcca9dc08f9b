-- The customer's pre-invoice (dbo.epson, as its last import left it) against our NDs: each line
-- with the ND that carries its goods invoice and the difference of freight (DIF); a line whose
-- invoice no live ND carries has no ND and its whole freight as difference.
create function dbo.conferencia_prefatura_epson(somente_divergentes boolean, somente_nao_encontradas boolean)
returns table (fiscal varchar, cod_grupoempresa integer, numero_nd integer, valor_nf numeric, frete_epson numeric,
               frete_nd numeric, dif numeric)
language sql stable as $$
  select e.fiscal::varchar, n.cod_grupoempresa, n.numero_nd, e.valor_nf, e.tot_frete, n.valor_tot_frete_nd,
         coalesce(e.tot_frete, 0) - coalesce(n.valor_tot_frete_nd, 0)
    from dbo.epson e
    left join lateral (select nd.cod_grupoempresa, nd.numero_nd, nd.valor_tot_frete_nd
                         from dbo.nota_despacho_notafiscal x
                         join dbo.nota_despacho nd on nd.cod_grupoempresa = x.cod_grupoempresa and nd.numero_nd = x.numero_nd
                        where ltrim(x.numero_notafiscal, '0') = ltrim(e.fiscal, '0') and coalesce(nd.status, '') <> 'C'
                        order by nd.data_emissao desc limit 1) n on true
   where (not $2 or n.numero_nd is null)
     and (not $1 or coalesce(e.tot_frete, 0) - coalesce(n.valor_tot_frete_nd, 0) <> 0)
   order by e.fiscal
$$;
