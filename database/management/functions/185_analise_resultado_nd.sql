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
