-- Waybills over the dispatch bench's notes, laid over its volumes: every three air notes of a
-- company group (in the order they were issued) travel on one waybill of one of the five demo
-- airlines (about 500,000 waybills), priced by the route's general tariff (one in ten by the
-- specific rate TE010, one in twenty typed), each airline's routes of its waybills in two
-- validities with their discounts, and the airlines' monthly invoices charging nine waybills in
-- ten: one item in ten over-billed and still pending, one in thirty discounted on a later invoice,
-- one in thirty released as the agent's discount; and the freight payer of the notes of the first
-- half of 2024. Parts as in the dispatch bench's volume file.

-- @part waybills
-- @done select count(*) >= 400000 from dbo.awb where awb like 'VB%'
set local work_mem = '256MB';
create temp table korv_awb_nd on commit drop as
select n.cod_grupoempresa, n.numero_nd, n.data_emissao, n.rem_siglaaerea, n.dest_siglaaerea, n.quant_tot_pesotaxado,
       n.cod_grupoempresa * 1000000
         + (row_number() over (partition by n.cod_grupoempresa order by n.data_emissao, n.numero_nd) - 1) / 3 as j
  from dbo.nota_despacho n
 where n.tipo_tabela = 'A' and n.rem_cod_cnpj_cpf like '40%';
create temp table korv_awb on commit drop as
select j, 'VB' || lpad(j::text, 9, '0') as awb,
       (array['CAN', 'CAR', 'GOL', 'TAM', 'VRG'])[1 + j % 5] as cia,
       (array_agg(rem_siglaaerea order by numero_nd))[1] as origem,
       (array_agg(dest_siglaaerea order by numero_nd))[1] as destino,
       min(data_emissao) + interval '3 hours' as data_awb,
       greatest(1, round(sum(quant_tot_pesotaxado))) as peso
  from korv_awb_nd group by j;
insert into dbo.tarawbcia (sig_transportadora, vl_taxa_ter_destino, exced_ate_300, exced_301_1000, exced_acima_1000, advalorem)
select s, 20, 0.10, 0.08, 0.05, 0.5 from unnest(array['CAN', 'CAR', 'GOL', 'TAM', 'VRG']) s
on conflict do nothing;
insert into dbo.tarawbdesconto (tx_desconto) select 12 where not exists (select 1 from dbo.tarawbdesconto where tx_desconto = 12);
insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, tx_minima, tx_ate25, tx_26a50, tx_51a300,
                        tx_301a500, tx_501a1000, tx_acima_1000, te010, te010_desc_id, desc_tarifa_esp,
                        desc_transportadora, kg_limite_desc_normal, desc_transportadora_2, kg_limite_desc_normal_2,
                        taxa_ter_destino, taxa_combustivel, taxa_awb)
select r.cia, r.origem, r.destino, v.vigencia, 60 + h % 40, 6 + h % 3, 5 + h % 3, 4 + h % 2, 3.5, 3, 2.5, 3 + h % 2,
       case when h % 2 = 0 then (select min(id_desconto) from dbo.tarawbdesconto where tx_desconto = 12) end, 'S',
       5 + h % 10, 100 + h % 400, h % 5, 0, 'S', 0.50, 10
  from (select distinct cia, origem, destino, abs(hashtext(cia || origem || destino)) as h
          from korv_awb where origem is not null and destino is not null) r
 cross join (values (date '2022-01-01'), (date '2024-01-01')) v (vigencia)
 where not exists (select 1 from dbo.tarawb t where t.sig_transportadora = r.cia and t.sig_origem = r.origem
                                              and t.sig_destino = r.destino and t.vigencia = v.vigencia);
insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, tipo_tarifa, cod_tarifaespecifica,
                     calc_tarifa, peso_real, peso_taxado, total_awb, status, qtde_nds)
select a.awb, a.cia, a.origem, a.destino, a.data_awb, case when a.j % 10 = 3 then 'E' else 'G' end,
       case when a.j % 10 = 3 then '010' end, case when a.j % 20 = 7 then 'N' else 'S' end, a.peso, a.peso,
       round(a.peso * 4.5 + 40, 2), case when a.j % 100 = 1 then 'C' when a.j % 25 = 2 then 'L' else 'E' end, 3
  from korv_awb a;
insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd)
select a.awb, a.cia, n.cod_grupoempresa, n.numero_nd from korv_awb_nd n join korv_awb a on a.j = n.j;
insert into dbo.faturacia (sig_transportadora, fatura, emissao_fat, status)
select distinct a.cia, 'VBF' || to_char(a.data_awb, 'YYYYMM'), date_trunc('month', a.data_awb) + interval '1 month', 'L'
  from korv_awb a on conflict do nothing;
insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, sig_origem, sig_destino, data_emissao, valor, valor_calc,
                               divergencia_a_maior, responsabilidade_divergencia)
select a.cia, 'VBF' || to_char(a.data_awb, 'YYYYMM'), a.awb, a.origem, a.destino, a.data_awb,
       round(a.peso * 4.5 + 40, 2) + case when a.j % 10 = 5 or a.j % 30 in (4, 8) then 25 else 0 end,
       round(a.peso * 4.5 + 40, 2), case when a.j % 10 = 5 or a.j % 30 in (4, 8) then 25 else 0 end,
       case when a.j % 30 = 8 then 'A' when a.j % 10 = 5 or a.j % 30 = 4 then 'C' end
  from korv_awb a where a.j % 10 <> 9;
-- Discounted on the next month's invoice, and released as the agent's.
update dbo.faturaciaitem i
   set fatura_diferenca_divergencia = 'VBF' || to_char(i.data_emissao + interval '1 month', 'YYYYMM'),
       valor_desconto_credito_fatura = 25
 where i.num_awb like 'VB%' and substr(i.num_awb, 3)::bigint % 30 = 4;
update dbo.faturaciaitem i
   set status_divergencia = 'L', data_status_divergencia = i.data_emissao + interval '20 days', id_motivo = 15,
       divergencia_desconto_agente = true
 where i.num_awb like 'VB%' and substr(i.num_awb, 3)::bigint % 30 = 8;
analyze dbo.awb;
analyze dbo.awb_nds;
analyze dbo.tarawb;
analyze dbo.faturaciaitem;

-- @part payers
-- @done select exists (select 1 from dbo.nota_despacho where data_emissao >= '2024-03-01' and data_emissao < '2024-04-01' and rem_cod_cnpj_cpf like '40%' and ter_cod_cnpj_cpf is not null)
-- The freight payer of the generated notes of the first half of 2024 (the sender, or the
-- consignee of a FOB note), which the dispatch bench leaves empty: the reports by payer read it.
update dbo.nota_despacho n
   set ter_cod_cnpj_cpf = case n.cif_fob when 'F' then n.dest_cod_cnpj_cpf else n.rem_cod_cnpj_cpf end,
       ter_nome = case n.cif_fob when 'F' then n.dest_nome else n.rem_nome end
 where n.data_emissao >= '2024-01-01' and n.data_emissao < '2024-07-01' and n.rem_cod_cnpj_cpf like '40%'
   and n.ter_cod_cnpj_cpf is null;
analyze dbo.nota_despacho;
