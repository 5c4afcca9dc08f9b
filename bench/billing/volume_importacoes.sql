-- The invoice imports at a forwarder's volumes: 1,000,000 delivered dispatch notes of group 2
-- (numbers from 70,000,001), one NF each, issued over the last 300 days (about 100,000 in any 30),
-- paid by the demo clients in turn; the first 20,000 are paid by the client with pre-invoices
-- (33987654000100) and the next 5,000 by the freight-sheet client (11222333000181); one pending
-- invoice for each of the two. Delivered notes carry their delivery date, two days after their
-- issue. Behind them the billed past: 400,000 older notes of the same clients (from 71,000,001,
-- issued 301 to 700 days ago) on 400 settled invoices of 1,000 items each, so that the invoice
-- items are a table of real size whose plans the imports' checks meet. Parts as in the other
-- volume files: "-- @part NAME", "-- @done QUERY".

-- @part notes
-- @done select count(*) >= 1000000 from dbo.nota_despacho where cod_grupoempresa = 2 and numero_nd between 70000001 and 71000000
set local session_replication_role = replica;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf,
  dest_cod_cnpj_cpf, valor_tot_frete_nd, tarifa_valor, coleta_valor, data_emissao, rem_siglaaerea, dest_siglaaerea,
  tipo_tabela, rem_nome, dest_nome, ext_data_entrega_realizada)
select 2, 70000000 + i, 'BHZ', 'E', 'C',
       case when i <= 20000 then '33987654000100' when i <= 25000 then '11222333000181'
            else (array['11222333000181', '60123456000170', '33987654000100', '11222333000262'])[1 + i % 4] end,
       '60123456000170', 100 + i % 50, 100 + i % 50, 0, localtimestamp - make_interval(days => i % 300), 'GRU', 'CNF', 'A',
       'REMETENTE BENCH', 'DESTINATARIO BENCH', least(localtimestamp, localtimestamp - make_interval(days => i % 300 - 2))
  from generate_series(1, 1000000) i
on conflict do nothing;

-- @part nfs
-- @done select count(*) >= 1000000 from dbo.nota_despacho_notafiscal where cod_grupoempresa = 2 and numero_nd between 70000001 and 71000000
set local session_replication_role = replica;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, valor_notafiscal)
select 2, 70000000 + i, 1, (100000 + i)::text, 1000 from generate_series(1, 1000000) i
on conflict do nothing;

-- @part invoices
-- @done select count(*) >= 2 from dbo.fatura where cod_grupoempresa = 2 and numero_fat in (990001, 990002)
insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, sig_banco, data_vencimento, status_pcbi)
values (2, 990001, 'C', '33987654000100', 'BB', current_date + 30, 'P'),
       (2, 990002, 'C', '11222333000181', 'BB', current_date + 30, 'P')
on conflict do nothing;

-- @part history
-- @done select count(*) >= 400000 from dbo.faturaitem where cod_grupoempresa_fat = 2 and num_fat between 980001 and 980400
set local session_replication_role = replica;
insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, sig_banco, data_vencimento, status_pcbi)
select 2, 980000 + f, 'C', (array['11222333000181', '60123456000170', '33987654000100', '11222333000262'])[1 + f % 4], 'BB',
       current_date - 700 + f, 'B'
  from generate_series(1, 400) f
on conflict do nothing;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf,
  dest_cod_cnpj_cpf, valor_tot_frete_nd, tarifa_valor, coleta_valor, data_emissao, rem_siglaaerea, dest_siglaaerea,
  tipo_tabela, rem_nome, dest_nome, ext_data_entrega_realizada, ext_cod_fatura, cod_grupoempresa_fat)
select 2, 71000000 + i, 'BHZ', 'E', 'C',
       (array['11222333000181', '60123456000170', '33987654000100', '11222333000262'])[1 + (1 + (i - 1) / 1000) % 4],
       '60123456000170', 100 + i % 50, 100 + i % 50, 0, localtimestamp - make_interval(days => 700 - (i - 1) / 1000),
       'GRU', 'CNF', 'A', 'REMETENTE BENCH', 'DESTINATARIO BENCH',
       localtimestamp - make_interval(days => 698 - (i - 1) / 1000), 980001 + (i - 1) / 1000, 2
  from generate_series(1, 400000) i
on conflict do nothing;
insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, status, usuario)
select 2, 980001 + (i - 1) / 1000, 2, 71000000 + i, null, 'BENCH' from generate_series(1, 400000) i
on conflict do nothing;
