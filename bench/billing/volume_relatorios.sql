-- The billing reports' volumes, over the dispatch bench's 2,000,000 notes (bench/dispatch/volume.sql
-- fills them first): the notes issued since July 2025 billed a month at a time, one invoice per
-- company group, payer and month; and the bench payer, the first generated client, with 10,000
-- invoices of two notes each issued over two years (group 1, numbers 900001 to 910000), one NF per
-- note and every hundredth invoice sharing an NF number with the invoice before it.

-- @part monthly invoices of the notes
-- @done select count(*) >= 100000 from dbo.fatura where numero_fat >= 1000000
set local work_mem = '256MB';
create temp table korv_nd_fat on commit drop as
select nd.cod_grupoempresa as grupo, nd.numero_nd,
       case nd.cif_fob when 'F' then nd.dest_cod_cnpj_cpf else nd.rem_cod_cnpj_cpf end as pagador,
       date_trunc('month', nd.data_emissao) as mes, nd.valor_tot_frete_nd as frete
  from dbo.nota_despacho nd
 where nd.data_emissao >= timestamp '2025-07-01' and nd.status <> 'C' and nd.ext_cod_fatura is null
   and nd.numero_nd < 80000000;
create temp table korv_fat on commit drop as
select grupo, pagador, mes, 999999 + row_number() over (partition by grupo order by mes, pagador)::integer as numero,
       sum(frete) as total
  from korv_nd_fat group by grupo, pagador, mes;
create unique index on korv_fat (grupo, pagador, mes);
analyze korv_fat;

alter table dbo.fatura disable trigger fatura_historico;
alter table dbo.faturaitem disable trigger faturaitem_historico_inclusao;
insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_emissao, data_vencimento, tot_bruto,
                        tot_liquido, tot_liquido_fin, usuario_inclusao, status_pcbi, impresso)
select f.grupo, f.numero, f.pagador, 'BB', f.mes + interval '1 month' + (abs(hashint4(f.numero)) % 5) * interval '1 day',
       f.mes + interval '2 months', f.total, f.total, f.total, 'BENCH',
       case when f.mes < timestamp '2026-01-01' then 'B' else 'P' end, 'S'
  from korv_fat f;
insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, usuario)
select f.grupo, f.numero, n.grupo, n.numero_nd, 'BENCH'
  from korv_nd_fat n join korv_fat f on f.grupo = n.grupo and f.pagador = n.pagador and f.mes = n.mes;
update dbo.nota_despacho nd set ext_cod_fatura = f.numero, cod_grupoempresa_fat = f.grupo
  from korv_nd_fat n join korv_fat f on f.grupo = n.grupo and f.pagador = n.pagador and f.mes = n.mes
 where nd.cod_grupoempresa = n.grupo and nd.numero_nd = n.numero_nd;
alter table dbo.fatura enable trigger fatura_historico;
alter table dbo.faturaitem enable trigger faturaitem_historico_inclusao;

-- @part the bench payer's invoices
-- @done select count(*) >= 10000 from dbo.fatura where cod_grupoempresa = 1 and numero_fat between 900001 and 910000
set local work_mem = '256MB';
create temp table korv_pag on commit drop as
select c.codigo_cnpj_cpf as cnpj, c.nome, cid.descricao as cidade, cid.sig_estado as uf, cid.sig_siglaaerea as aeroporto
  from dbo.cliente c join dbo.cidade cid on cid.codigo = c.cod_cidade
 where c.codigo_cnpj_cpf like '40%' order by c.codigo_cnpj_cpf limit 1;
-- Invoice k (1 to 10,000) is number 900000 + k, issued from March 2024 over two years (about
-- 14 a day), and bills notes 80000000 + 2k - 1 and 80000000 + 2k.
create temp table korv_pag_fat on commit drop as
select k, 900000 + k as numero,
       timestamp '2024-03-01 09:00' + (k::double precision * 730 / 10000) * interval '1 day' as emissao
  from generate_series(1, 10000) k;

insert into dbo.nota_despacho
  (cod_grupoempresa, numero_nd, sigla_grupoempresa, tipo_nd_ctrc, status, status_transacao, preemissao, nota_impressa,
   data_emissao, operador, cif_fob, avista, cortesia, rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, rem_cidade, rem_estado,
   dest_cod_cnpj_cpf, dest_nome, dest_siglaaerea, dest_cidade, dest_estado, quant_tot_volume, quant_tot_pesoreal,
   quant_tot_pesotaxado, valor_tot_nota_fiscal, qt_tot_nota_fiscal, tipo_tabela, tarifa_valor, advalorem_valor,
   coleta_valor, entrega_valor, outros_valor, desconto_valor, kmrodado_valor, valor_tot_frete_nd, ext_cod_fatura,
   cod_grupoempresa_fat)
select 1, 80000000 + 2 * f.k - s, e.sigla, 'N', 'F', 'OK', 'N', 'S', f.emissao - interval '3 days', 'ADMIN', 'C', 'N', 'N',
       p.cnpj, p.nome, p.aeroporto, p.cidade, p.uf, '40000000000000', 'DESTINATARIO BENCH', 'CNF', 'BELO HORIZONTE', 'MG',
       1 + (f.k + s) % 9, 10 + (f.k * 7 + s) % 300, 10 + (f.k * 7 + s) % 300, 1000 + (f.k * 13 + s) % 90000, 1, 'A',
       100 + (f.k + s) % 400, 3, 45, 12.5, 0, 0, 0, 160.5 + (f.k + s) % 400, f.numero, 1
  from korv_pag_fat f cross join korv_pag p cross join generate_series(0, 1) s
  join dbo.grupoempresa e on e.codigo = 1;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
                                          data_notafiscal, valor_notafiscal, serie_nf, qt_volumes, tp_complemento)
select 1, 80000000 + 2 * f.k - s, 1,
       (70000000 + case when s = 1 and f.k % 100 = 0 then 2 * f.k - 2 else 2 * f.k - s end)::text,
       f.emissao::date - 4, 1000, '1', 1, 'N'
  from korv_pag_fat f cross join generate_series(0, 1) s;

alter table dbo.fatura disable trigger fatura_historico;
alter table dbo.faturaitem disable trigger faturaitem_historico_inclusao;
insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_emissao, data_vencimento, tot_bruto,
                        tot_liquido, tot_liquido_fin, usuario_inclusao, status_pcbi)
select 1, f.numero, p.cnpj, 'BB', f.emissao, f.emissao + interval '30 days', t.total, t.total, t.total, 'BENCH',
       case when f.emissao < timestamp '2025-12-01' then 'B' else 'P' end
  from korv_pag_fat f cross join korv_pag p
  cross join lateral (select 321 + f.k % 400 + (f.k + 1) % 400 as total) t;
insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, usuario)
select 1, f.numero, 1, 80000000 + 2 * f.k - s, 'BENCH' from korv_pag_fat f cross join generate_series(0, 1) s;
-- Every tenth invoice has a service invoice with ISS withheld (the print's fiscal line).
insert into dbo.nota_fiscal_fatura (num_nf, serie_nf, cnpj, cod_grupoempresa, num_fat, cod_grupoempresa_fat, aliquota_iss,
                                    valor_iss, valor_inss)
select 500000 + f.k, '1', p.cnpj, 1, f.numero, 1, 5, 16.05, case when f.k % 20 = 0 then 35.31 else 0 end
  from korv_pag_fat f cross join korv_pag p where f.k % 10 = 0;
alter table dbo.fatura enable trigger fatura_historico;
alter table dbo.faturaitem enable trigger faturaitem_historico_inclusao;
select pg_temp.korv_acerta_numeracao_nd();
