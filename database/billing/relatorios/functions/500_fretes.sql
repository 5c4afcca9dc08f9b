-- The freight report: one row per live ND of an invoice, with the invoice's net total. The
-- columns after OBSERVACAO are the report's filters (invoice issue date, payer, recipient).
create view dbo.view_relatorio_frete as
  select f.cod_grupoempresa as cod_grupoempresa_fat, f.numero_fat, (nd.cod_grupoempresa || ' - ' || nd.numero_nd)::varchar as nd,
         nd.data_emissao as data_nd, nd.rem_nome, nd.rem_cidade, nd.rem_estado, nd.dest_nome, nd.dest_cidade, nd.dest_estado,
         f.tot_liquido, nd.valor_tot_nota_fiscal, nd.quant_tot_pesotaxado, nd.outros_valor, nd.kmrodado_valor,
         nd.valor_tot_frete_nd, nd.observacao,
         f.data_emissao, f.cod_cnpj_cpf, nd.dest_cod_cnpj_cpf, nd.cod_grupoempresa, nd.numero_nd
    from dbo.fatura f
    join dbo.faturaitem i on i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                         and coalesce(i.status, '') <> 'C'
    join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd;

-- The rows of the freight report: of the invoices listed, or else by the invoice issue period,
-- the payer and the recipient (each exactly, or with `por_raiz` by the first 8 characters).
create function dbo.relatorio_fretes(faturas integer[], inicio timestamp, fim timestamp, pagador varchar, destinatario varchar,
                                     por_raiz boolean)
returns table (cod_grupoempresa_fat integer, numero_fat integer, nd varchar, data_nd timestamp, rem_nome varchar,
               rem_cidade varchar, rem_estado varchar, dest_nome varchar, dest_cidade varchar, dest_estado varchar,
               tot_liquido numeric, valor_tot_nota_fiscal numeric, quant_tot_pesotaxado numeric, outros_valor numeric,
               kmrodado_valor numeric, valor_tot_frete_nd numeric, observacao varchar)
language sql stable as $$
  select v.cod_grupoempresa_fat, v.numero_fat, v.nd, v.data_nd, v.rem_nome::varchar, v.rem_cidade::varchar,
         v.rem_estado::varchar, v.dest_nome::varchar, v.dest_cidade::varchar, v.dest_estado::varchar, v.tot_liquido,
         v.valor_tot_nota_fiscal, v.quant_tot_pesotaxado, v.outros_valor, v.kmrodado_valor, v.valor_tot_frete_nd,
         v.observacao::varchar
    from dbo.view_relatorio_frete v
   where case when cardinality($1) > 0 then v.numero_fat = any($1)
              else ($2 is null or v.data_emissao between $2 and $3)
                   and (case when $6 then left(v.cod_cnpj_cpf, 8) = left($4, 8) else v.cod_cnpj_cpf = $4 end)
                   and ($5 is null or (case when $6 then dbo.cnpj_da_raiz(v.dest_cod_cnpj_cpf, left($5, 8))
                                            else v.dest_cod_cnpj_cpf = $5 end)) end
   order by v.numero_fat, v.cod_grupoempresa_fat, v.cod_grupoempresa, v.numero_nd
$$;
