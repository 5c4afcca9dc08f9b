-- The notes the reports of the dispatch notes read, at a large forwarder's volumes: 2,000,000
-- dispatch notes of company groups 1 to 3 issued from March 2024 to February 2026 (some 83,000 a
-- month) by 50 operators, between the demo clients, with their statuses, tariffs and freight.
-- Numbered from 60,000,001 (far from the demo series, which the simplified issue goes on using).

-- @part dispatch notes of the reports
-- @done select count(*) >= 2000000 from dbo.nota_despacho where numero_nd > 60000000
set local work_mem = '256MB';
select pg_temp.korv_inicia_carga(array['dbo.nota_despacho']::regclass[]);
insert into dbo.nota_despacho
  (cod_grupoempresa, numero_nd, sigla_grupoempresa, tipo_nd_ctrc, status, status_transacao, status_carga, preemissao,
   data_emissao, operador, cif_fob, rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, rem_cidade, rem_estado,
   dest_cod_cnpj_cpf, dest_nome, dest_siglaaerea, dest_cidade, dest_estado, quant_tot_volume, quant_tot_pesotaxado,
   valor_tot_nota_fiscal, tipo_tabela, sig_grupoaerea, mod_aerea, valor_tot_frete_nd, dt_limite_entrega)
select 1 + n % 3, 60000001 + n, (array['SAO', 'BHZ', 'RIO'])[1 + n % 3], 'N',
       (array['L', 'A', 'T', 'R', 'E', 'E', 'E', 'X', 'Z', 'C'])[1 + n % 10], 'OK', 'N',
       case when n % 17 = 0 then 'S' else 'N' end,
       timestamp '2024-03-01 07:00' + (n::double precision / 2000000 * 730) * interval '1 day'
         + (abs(hashint8(n)) % 660) * interval '1 minute',
       'OPER' || lpad((n % 50)::text, 2, '0'), case when n % 5 = 0 then 'F' else 'C' end,
       c.rem, c.rem_nome, c.rem_sigla, c.rem_cidade, 'SP', c.dest, c.dest_nome, c.dest_sigla, c.dest_cidade, c.dest_uf,
       1 + n % 40, 1 + abs(hashint8(n + 1)) % 500, 100 + abs(hashint8(n + 2)) % 20000, 'A', 'ACM', 1,
       60 + abs(hashint8(n + 3)) % 900, timestamp '2024-03-03' + (n::double precision / 2000000 * 730) * interval '1 day'
  from generate_series(0, 1999999) n
  cross join lateral (select * from (values
      ('11222333000181', 'ACME COMPONENTES ELETRONICOS LTDA', 'GRU', 'SAO PAULO',
       '11222333000262', 'ACME COMPONENTES ELETRONICOS LTDA - FILIAL BH', 'CNF', 'BELO HORIZONTE', 'MG'),
      ('33987654000100', 'DISTRIBUIDORA CAMPINEIRA LTDA', 'VCP', 'CAMPINAS',
       '12345678909', 'JOSE DA SILVA', 'GIG', 'RIO DE JANEIRO', 'RJ'),
      ('60123456000170', 'BANCO DEMONSTRACAO S.A.', 'GRU', 'SAO PAULO',
       '11222333000262', 'ACME COMPONENTES ELETRONICOS LTDA - FILIAL BH', 'CNF', 'BELO HORIZONTE', 'MG'))
      v (rem, rem_nome, rem_sigla, rem_cidade, dest, dest_nome, dest_sigla, dest_cidade, dest_uf)
     offset n % 3 limit 1) c;
select pg_temp.korv_termina_carga();
