-- The declarations at a forwarder's volumes: last month's 80,000 dispatch notes with 200,000 NFs
-- for the insurance declaration (notes from 76,000,001; road documents SP-RJ, SP-BA and SP-MG and
-- air notes with a house document, 50 chartered routes); a Suframa shipment of 200 house
-- documents of series "B" with 2,000 NFs (notes from 77,000,001); 10,000 occurrences of the
-- Dupont root this month (notes from 78,000,001); and the note table grown with other shippers'
-- notes to 2,000,000. Parts as in the other volume files: "-- @part NAME", "-- @done QUERY".

-- @part month
-- @done select count(*) = 80000 from dbo.nota_despacho where numero_nd between 76000001 and 76080000
set local session_replication_role = replica;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, data_emissao, status,
                               tipo_nd_ctrc, ext_cod_house, rem_cod_cnpj_cpf, rem_nome, rem_cidade, rem_estado,
                               dest_cod_cnpj_cpf, dest_nome, dest_cidade, dest_estado, cif_fob, valor_tot_frete_nd)
select 1, 76000000 + i, 'SAO', '1',
       date_trunc('month', localtimestamp) - interval '1 month' + (i % 28) * interval '1 day' + interval '10 hours',
       case when i % 50 = 0 then 'C' else 'E' end, case when i % 3 = 0 then 'N' else 'C' end,
       case when i % 3 = 0 then (6000000 + i)::text end, lpad((i % 3000)::text, 8, '0') || '000100', 'REMETENTE',
       'SÃO PAULO', 'SP', '12345678000195', 'DESTINO ' || i,
       (array['RIO DE JANEIRO', 'SALVADOR', 'BELO HORIZONTE', 'CIDADE ' || (i % 50)])[1 + i % 4],
       (array['RJ', 'BA', 'MG', 'PE'])[1 + i % 4], 'C', 100 + i % 97
  from generate_series(1, 80000) i on conflict do nothing;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
                                          data_notafiscal, valor_notafiscal, serie_nf)
select 1, 76000000 + i, s, case when i % 997 = 0 then 'DECLARA' else (i * 3 + s)::text end, current_date - 40,
       case when i % 211 = 0 then 0 else 1000 + s * 13.45 end, '1'
  from generate_series(1, 80000) i, generate_series(1, 3) s where s <= 2 or i % 2 = 0
on conflict do nothing;
insert into dbo.rota_afretada (ds_cidadeorigem, cd_estadoorigem, ds_cidadedestino, cd_estadodestino)
select 'SÃO PAULO', 'SP', 'CIDADE ' || r, 'PE' from generate_series(0, 49) r on conflict do nothing;

-- @part suframa
-- @done select count(*) = 200 from dbo.house_seq where cod_grupoempresa_doc = 1 and serie_doc_fiscal = 'B'
set local session_replication_role = replica;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, data_emissao, status,
                               rem_cod_cnpj_cpf, rem_nome, rem_endereco, rem_cep, rem_estado, dest_cod_cnpj_cpf,
                               dest_cep, ext_cod_fiscal, valor_tot_nota_fiscal, quant_tot_pesotaxado,
                               valor_tot_frete_nd)
select 1, 77000000 + i, 'SAO', '1', localtimestamp - interval '1 day', 'E', '60123456000170', 'REMETENTE MANAUS',
       'RUA DAS FLORES ' || i, '01001000', 'SP', '12345678000195', '69000000', '353', 10000, 12.5, 300
  from generate_series(1, 200) i on conflict do nothing;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
                                          data_notafiscal, valor_notafiscal, serie_nf)
select 1, 77000000 + i, s, (700000 + i * 10 + s)::text, current_date - 2, 1000, '1'
  from generate_series(1, 200) i, generate_series(1, 10) s on conflict do nothing;
insert into dbo.house_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_house, serie_doc_fiscal)
select 1, 77000000 + i, 1, 900000 + i, 'B' from generate_series(1, 200) i;

-- @part dupont
-- @done select count(*) = 10000 from dbo.romaneio where numero_seq between 78000001 and 78010000
set local session_replication_role = replica;
update dbo.edi_parametro set valor = '70123456' where chave = 'OCOREN_RAIZ_DUPONT';
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, serie_doc_fiscal, data_emissao, status,
                               rem_cod_cnpj_cpf, rem_nome, dest_cod_cnpj_cpf, dest_nome, ext_data_entrega_realizada,
                               ext_recebedor)
select 1, 78000000 + i, 'SAO', '1', date_trunc('month', localtimestamp), 'E', '70123456000100', 'DUPONT',
       '12345678000195', 'CLIENTE ' || i, date_trunc('month', localtimestamp) + interval '2 days', 'RECEBEDOR ' || i
  from generate_series(1, 10000) i on conflict do nothing;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, serie_nf)
select 1, 78000000 + i, 1, (800000 + i)::text, '1' from generate_series(1, 10000) i on conflict do nothing;
insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, emissao)
select 1, 78000000 + i, 'O', date_trunc('month', localtimestamp) + interval '1 day' + i * interval '1 second'
  from generate_series(1, 10000) i on conflict do nothing;
insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, cod_grupoempresa_doc,
                              codigo_ocorr)
select 1, 78000000 + i, 1, (78000000 + i)::text, 'E', 1, case when i % 2 = 0 then '16' else '60' end
  from generate_series(1, 10000) i on conflict do nothing;
