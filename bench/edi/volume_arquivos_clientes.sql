-- The customers' files at a forwarder's volumes: a car-maker's or Procomp's invoice of 2,000
-- dispatch notes and 5,000 NFs (invoice 990101, notes from 73,000,001); a sender's 5,000 notes of
-- the last ten days for its ANFAVEA files (notes from 74,000,001, one NF each); 2,000 air waybills
-- of carrier CAN of the last three days carrying 8,000 notes and 20,000 NFs for the NOTFIS of a
-- period (notes from 75,000,001); and the note table grown with other shippers' notes to
-- 2,000,000. Parts as in the other volume files: "-- @part NAME", "-- @done QUERY".

-- @part invoice
-- @done select count(*) = 2000 from dbo.faturaitem where num_fat = 990101 and cod_grupoempresa_fat = 1
set local session_replication_role = replica;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, data_emissao, status,
                               ext_cod_ctrc, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, dest_cidade,
                               dest_estado, cif_fob, valor_tot_frete_nd)
select 1, 73000000 + i, 'SAO', '1', localtimestamp - interval '20 days', 'E', 7300000 + i, '60123456000170',
       'REMETENTE', '12345678000195', 'DESTINO ' || i, 'BELO HORIZONTE', 'MG', 'C', 100 + i % 97
  from generate_series(1, 2000) i on conflict do nothing;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
                                          data_notafiscal, valor_notafiscal, serie_nf)
select 1, 73000000 + i, s, (i * 3 + s)::text, current_date - 21, 1000 + s, '1'
  from generate_series(1, 2000) i, generate_series(1, 3) s where s <= 2 or i % 2 = 0
on conflict do nothing;
insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, sig_banco, cod_cnpj_cpf, data_emissao, data_vencimento,
                        tot_bruto, tot_liquido)
values (1, 990101, 'C', 'BB', '60123456000170', current_date - 3, current_date + 27, 250000, 250000)
on conflict do nothing;
insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd)
select 1, 990101, 1, 73000000 + i from generate_series(1, 2000) i on conflict do nothing;

-- @part anfavea
-- @done select count(*) = 5000 from dbo.nota_despacho where rem_cod_cnpj_cpf = '44556677000100'
set local session_replication_role = replica;
insert into dbo.cliente (codigo_cnpj_cpf, tipo_fj, nome, cod_grupoempresa, usuario)
values ('44556677000100', 'J', 'MONTADORA BENCH', 1, 'ADMIN') on conflict do nothing;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, data_emissao, status,
                               ext_cod_ctrc, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, cif_fob,
                               valor_tot_frete_nd, quant_tot_pesotaxado)
select 1, 74000000 + i, 'SAO', '1', localtimestamp - (i % 10) * interval '1 day', 'E', 7400000 + i,
       '44556677000100', 'MONTADORA BENCH', '11222333000181', 'ACME', 'C', 100 + i % 97, 10 + i % 40
  from generate_series(1, 5000) i on conflict do nothing;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
                                          data_notafiscal, valor_notafiscal, serie_nf)
select 1, 74000000 + i, 1, (500000 + i)::text, current_date - 11, 2000, '1'
  from generate_series(1, 5000) i on conflict do nothing;

-- @part waybills
-- @done select count(*) = 2000 from dbo.awb where sig_transportadora = 'CAN' and awb like 'B%'
set local session_replication_role = replica;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, data_emissao, status,
                               tipo_tabela, rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, dest_cidade,
                               dest_estado, cif_fob, valor_tot_frete_nd, quant_tot_pesoreal, quant_tot_volume)
select 1, 75000000 + i, 'SAO', '1', localtimestamp - interval '4 days', 'E', 'A',
       lpad((i % 50)::text, 8, '0') || '000100', 'EXPEDIDOR ' || (i % 50), '12345678000195', 'DESTINO ' || i,
       'SAO PAULO', 'SP', 'C', 100, 12.5, 3
  from generate_series(1, 8000) i on conflict do nothing;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
                                          data_notafiscal, valor_notafiscal, serie_nf, qt_volumes)
select 1, 75000000 + i, s, (i * 3 + s)::text, current_date - 5, 500 + s, '1', 1
  from generate_series(1, 8000) i, generate_series(1, 3) s where s <= 2 or i % 2 = 0
on conflict do nothing;
insert into dbo.awb (awb, sig_transportadora, data_awb, tp_awb)
select 'B' || lpad(w::text, 7, '0'), 'CAN', localtimestamp - (w % 3) * interval '1 day', 'A'
  from generate_series(1, 2000) w on conflict do nothing;
insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd)
select 'B' || lpad((1 + (i - 1) / 4)::text, 7, '0'), 'CAN', 1, 75000000 + i
  from generate_series(1, 8000) i on conflict do nothing;
