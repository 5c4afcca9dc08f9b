-- The minutas of a large forwarder over the dispatch bench's volumes: 500,000 minutas (type "M")
-- of company group 1, numbered after its last note; the last 5,000 with one NF and one cubage row
-- each (the rows' triggers make a row per minuta a long fill), so that a minuta is a small share
-- of the notes table.

-- @part minutas
-- @done select count(*) >= 500000 from dbo.nota_despacho where tipo_nd_ctrc = 'M'
set local work_mem = '256MB';
create temp table korv_min on commit drop as
select n, coalesce((select max(numero_nd) from dbo.nota_despacho where cod_grupoempresa = 1), 0) + n as numero
  from generate_series(1, 500000) n;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, tipo_nd_ctrc, status,
                               status_transacao, data_emissao, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf,
                               dest_nome, cif_fob, tipo_tabela, conteudo, embalagem, quant_tot_volume)
select 1, m.numero, 'SAO', 'M', 'L', 'OK', timestamp '2024-01-01' + make_interval(mins => m.n),
       '11222333000181', 'ACME COMPONENTES ELETRONICOS LTDA', '33987654000100', 'DISTRIBUIDORA CAMPINEIRA LTDA',
       'C', 'A', 'ELETRONICOS', 'CAIXA', 1
  from korv_min m;
-- The notes' statistics with this transaction's rows, for the key checks of the rows below.
analyze dbo.nota_despacho;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
                                          data_notafiscal, valor_notafiscal)
select 1, m.numero, 1, (m.n % 999999)::text, date '2024-01-01', 100 from korv_min m where m.n > 495000;
insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, peso_real, comprimento,
                                       altura, largura, qtde_volume, padrao_cubagem, tot_peso_cubado, total_qtde_cub)
select 1, m.numero, 1, 10, 40, 30, 20, 1, '167', 4, 10 from korv_min m where m.n > 495000;
