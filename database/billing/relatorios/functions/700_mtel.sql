-- The MTel invoice spreadsheet: the NDs of the customer's invoices (payers of the tax-id root of
-- the "FRelFaturaMtel" "RAIZ" setting) among the group's invoices of the number range; other
-- payers' invoices of the range are left out.
create function dbo.stored_planilha_mtel(grp integer, fatini integer, fatfim integer)
returns table (cod_grupoempresa integer, numero_fat integer, data_emissao timestamp, data_vencimento timestamp,
               cod_cnpj_cpf varchar, cliente_nome varchar, nd varchar, data_nd timestamp, rem_siglaaerea varchar,
               dest_siglaaerea varchar, quant_tot_pesotaxado numeric, valor_tot_frete_nd numeric, tot_liquido numeric)
language sql stable as $$
  select f.cod_grupoempresa, f.numero_fat, f.data_emissao, f.data_vencimento, f.cod_cnpj_cpf::varchar, c.nome::varchar,
         (nd.cod_grupoempresa || ' - ' || nd.numero_nd)::varchar, nd.data_emissao, nd.rem_siglaaerea::varchar,
         nd.dest_siglaaerea::varchar, nd.quant_tot_pesotaxado, nd.valor_tot_frete_nd, f.tot_liquido
    from dbo.fatura f
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
    join dbo.faturaitem i on i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                         and coalesce(i.status, '') <> 'C'
    join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd
   where f.cod_grupoempresa = $1 and f.numero_fat between $2 and $3 and f.status_pcbi <> 'C'
     and left(f.cod_cnpj_cpf, 8) in (select left(regexp_replace(x.emaillist, '[^0-9]', '', 'g'), 8) from dbo.configemail x
                                      where x.dsform = 'FRelFaturaMtel' and x.cdsessao = 'RAIZ' and x.inativo = 0)
   order by f.numero_fat, nd.cod_grupoempresa, nd.numero_nd
$$;
