-- DHL's single-invoice file (DOCCOB for the client PROCOMP at the depot CDJAG): one row per NF of
-- each dispatch note of an invoice of company group 1, the note's figures, the invoice's and its
-- bank's fields repeated on every row. A note without NF gives one row without NF (the writer
-- refuses it by name). The bank account is "number/check digit". Ordered by note and NF
-- sequence.
create function dbo.stproc_gera_arq_dhl(num_fat integer)
returns table (numero_nd_korv integer, numero_fat integer, tot_nf_korv numeric, tot_frete_korv numeric,
               tot_peso_korv numeric, tarifa_korv numeric, numero_nota_korv varchar, advalorem_korv numeric,
               entrega_korv numeric, emergencia_korv numeric, quant_tot_pesocubado numeric, despacho_valor numeric,
               redespacho_valor numeric, outros_valor numeric, sigla_grupoempresa varchar, rem_estado varchar,
               dest_estado varchar, data_emissao date, dest_cidade varchar, dest_cod_cnpj_cpf varchar,
               dest_nome varchar, ext_aliq_icms numeric, quant_tot_pesoreal numeric,
               cod_grupoempres0a_ntdespacho integer, data_notafiscal_ntf date, valor_notafiscal_ntf numeric,
               serie_nf_ntf varchar, tipo_nd_ctrc varchar, data_emissao_fatura date, data_vencimento date,
               tot_liquido numeric, desconto numeric, banco varchar, num_prefat_dhl integer, cod_grupoempresa integer,
               descricao varchar, agencia varchar, contacorrente varchar, sigla varchar, mora numeric,
               tot_bruto numeric)
language sql stable as $$
  select nd.numero_nd, f.numero_fat, nd.valor_tot_nota_fiscal, nd.valor_tot_frete_nd, nd.quant_tot_pesoreal,
         nd.tarifa_valor, left(btrim(nf.numero_notafiscal), 7)::varchar, nd.advalorem_valor, nd.entrega_valor,
         nd.emergencia_valor, nd.quant_tot_pesocubado, nd.despacho_valor, nd.redespacho_valor, nd.outros_valor,
         nd.sigla_grupoempresa, nd.rem_estado, nd.dest_estado, nd.data_emissao::date, left(nd.dest_cidade, 50)::varchar,
         left(nd.dest_cod_cnpj_cpf, 14)::varchar, left(nd.dest_nome, 40)::varchar, nd.ext_aliq_icms,
         nd.quant_tot_pesoreal, nd.cod_grupoempresa, nf.data_notafiscal, nf.valor_notafiscal, nf.serie_nf,
         left(nd.tipo_nd_ctrc, 1)::varchar, f.data_emissao::date, f.data_vencimento::date, f.tot_liquido, f.desconto,
         b.banco, f.num_prefat_dhl, f.cod_grupoempresa, b.descricao, b.agencia,
         case when b.contacorrente like '%/%' or b.digito_conta is null then b.contacorrente
              else b.contacorrente || '/' || b.digito_conta end::varchar, b.sigla,
         coalesce(b.mora, 0), f.tot_bruto
    from dbo.fatura f
    join dbo.faturaitem fi on fi.cod_grupoempresa_fat = f.cod_grupoempresa and fi.num_fat = f.numero_fat
                          and coalesce(fi.status, '') <> 'C'
    join dbo.nota_despacho nd on nd.cod_grupoempresa = fi.cod_grupoempresa and nd.numero_nd = fi.num_nd
    left join dbo.nota_despacho_notafiscal nf on nf.cod_grupoempresa = nd.cod_grupoempresa and nf.numero_nd = nd.numero_nd
    left join dbo.banco b on b.sigla = f.sig_banco
   where f.cod_grupoempresa = 1 and f.numero_fat = stproc_gera_arq_dhl.num_fat
   order by nd.numero_nd, nd.cod_grupoempresa, nf.sequencia_notafiscal
$$;
