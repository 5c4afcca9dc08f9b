-- The result analysis of one dispatch note (see ANALISE.md beside these files): its revenue, the
-- pick-up cost at the origin airport and the delivery cost at the destination airport (the costs
-- of the validity in force at issue, newest row of the airport, by taxed-weight band: up to 5 kg,
-- 6 to 10 kg, over 10 kg plus the surplus per kg over 10; zeroed when the note's service zeroes
-- that charge), the note's share of its AWB's total (by taxed weight), tax and structure by the
-- revenue band in force at issue, and the result, its percentage of the revenue and its class.
create function dbo.analise_resultado_nd(emissao timestamp, origem varchar, destino varchar, peso numeric,
                                         receita numeric, id_servico integer, awb varchar, cia varchar)
returns table (custo_coleta numeric, custo_entrega numeric, custo_awb numeric, imposto_estrutura numeric,
               resultado numeric, perc_resultado numeric, classe varchar)
language sql stable as $$
  with custos as (
    select
      (select case when coalesce($2, '') = '' then 0
                   when coalesce($4, 0) <= 5 then c.ate_5 when $4 <= 10 then c.de_6_a_10
                   else c.maior_10 + c.excedente * ($4 - 10) end
         from dbo.custo_coleta_entrega c
         join dbo.custo_coleta_entrega_vigencia v on v.id_vigencia = c.id_vigencia
        where c.sig_aerea = $2 and v.dt_vigencia <= $1
        order by v.dt_vigencia desc, c.data_inclusao desc limit 1) coleta,
      (select case when coalesce($4, 0) <= 5 then c.ate_5 when $4 <= 10 then c.de_6_a_10
                   else c.maior_10 + c.excedente * ($4 - 10) end
         from dbo.custo_coleta_entrega c
         join dbo.custo_coleta_entrega_vigencia v on v.id_vigencia = c.id_vigencia
        where c.sig_aerea = $3 and v.dt_vigencia <= $1
        order by v.dt_vigencia desc, c.data_inclusao desc limit 1) entrega,
      exists (select 1 from dbo.custo_zerar_taxas z where z.id_servico = $6 and z.zerar_tx_coleta) zera_coleta,
      exists (select 1 from dbo.custo_zerar_taxas z where z.id_servico = $6 and z.zerar_tx_entrega) zera_entrega,
      (select case when a.peso_taxado > 0 then round(a.total_awb * coalesce($4, 0) / a.peso_taxado, 2) else 0 end
         from dbo.awb a where a.awb = $7 and a.sig_transportadora = $8) awb,
      (select round(coalesce($5, 0) * e.total, 2)
         from dbo.custo_imposto_estrutura e
         join dbo.custo_imposto_estrutura_vigencia v on v.id_vigencia = e.id_vigencia
        where v.dt_vigencia <= $1 and e.faturamento_ate >= coalesce($5, 0)
        order by v.dt_vigencia desc, e.faturamento_ate limit 1) imposto
  ),
  totais as (
    select case when k.zera_coleta then 0 else coalesce(k.coleta, 0) end coleta,
           case when k.zera_entrega then 0 else coalesce(k.entrega, 0) end entrega,
           coalesce(k.awb, 0) awb, coalesce(k.imposto, 0) imposto
      from custos k
  )
  select t.coleta, t.entrega, t.awb, t.imposto,
         coalesce($5, 0) - t.coleta - t.entrega - t.awb - t.imposto,
         case when coalesce($5, 0) = 0 then 0
              else round((coalesce($5, 0) - t.coleta - t.entrega - t.awb - t.imposto) * 100 / $5, 2) end,
         (select c.classe from dbo.classe_resultado c
           where c.perc_minimo <= case when coalesce($5, 0) = 0 then 0
                                      else (coalesce($5, 0) - t.coleta - t.entrega - t.awb - t.imposto) * 100 / $5 end
           order by c.perc_minimo desc limit 1)::varchar
    from totais t
$$;

-- The dispatch notes of a company group issued from `inicio` up to `fim` (excluded), cancelled
-- ones left out, each with its result analysis: the rows the management reports read, each adding
-- its own rights, filters and columns. Filters: origin and destination airport ("TODAS" or empty
-- for all), the payer's tax-number root (the first 8 characters of `terceiro`) and the payer's
-- client group (null for any). A plain SQL function on purpose: the planner inlines it, and the
-- analysis with it, into the report's query, so a report reads the notes in one scan.
create function dbo.notas_analisadas_periodo(empresa integer, inicio timestamp, fim timestamp, sig_origem varchar,
                                             sig_destino varchar, terceiro varchar, grupo varchar)
returns table (numero_nd integer, data_emissao timestamp, origem varchar, destino varchar, pagador varchar,
               nome_pagador varchar, awb varchar, cia_awb varchar, peso_taxado numeric, receita numeric,
               custo_coleta numeric, custo_entrega numeric, custo_awb numeric, imposto_estrutura numeric,
               resultado numeric, perc_resultado numeric, classe varchar)
language sql stable as $$
  select n.numero_nd, n.data_emissao, n.rem_siglaaerea, n.dest_siglaaerea, n.ter_cod_cnpj_cpf, n.ter_nome,
         n.ext_cod_awb, n.ext_sigtransportadora_awb, coalesce(n.quant_tot_pesotaxado, 0),
         coalesce(n.valor_tot_frete_nd, 0), r.custo_coleta, r.custo_entrega, r.custo_awb, r.imposto_estrutura,
         r.resultado, r.perc_resultado, r.classe
    from dbo.nota_despacho n
   cross join lateral dbo.analise_resultado_nd(n.data_emissao, n.rem_siglaaerea, n.dest_siglaaerea,
                                               coalesce(n.quant_tot_pesotaxado, 0), coalesce(n.valor_tot_frete_nd, 0),
                                               n.ext_id_servico, n.ext_cod_awb, n.ext_sigtransportadora_awb) r
   where n.cod_grupoempresa = $1
     and n.data_emissao >= $2 and n.data_emissao < $3
     and coalesce(n.status, '') <> 'C'
     and (coalesce($4, '') in ('', 'TODAS') or n.rem_siglaaerea = $4)
     and (coalesce($5, '') in ('', 'TODAS') or n.dest_siglaaerea = $5)
     and (nullif(left(btrim(coalesce($6, '')), 8), '') is null
          or n.ter_cod_cnpj_cpf like left(btrim($6), 8) || '%')
     and ($7 is null or exists (select 1 from dbo.grupocliente_cliente m
                                 where m.sig_grupocliente = $7 and m.codigo_cnpj_cpf = n.ter_cod_cnpj_cpf))
$$;
