-- DHL's pre-invoices at a forwarder's volumes, beside volume_arquivos_clientes.sql: pre-invoice
-- 990101 over the 2,000 notes and 5,000 NFs of invoice 990101 (tied to it), closing forty to
-- thirty days ago; and pre-invoice 990102 over 2,000 of the sender's unbilled notes of the ANFAVEA
-- part (notes from 74,000,001), closing sixty to fifty days ago.

-- @part dhl pre-invoices
-- @done select count(*) = 2 from dbo.dhlprefat where num_prefat in (990101, 990102)
insert into dbo.dhlprefat (num_prefat, cd_deposito, nome_cli_dhl, cd_transp, cgc_transp, tp_frete, mod_frete,
                           tp_freteurb, dt_vencfat, vlr_frete, dt_ini_fechamento, dt_fim_fechamento, cgc_fornec)
select 990101, 'DEP01', 'DHL LOGISTICS', 'KOR', '01234567000101', 'C', 'F', 'N', current_date + 20, f.tot_liquido,
       current_date - 40, current_date - 31, '60123456000170'
  from dbo.fatura f where f.cod_grupoempresa = 1 and f.numero_fat = 990101
union all
select 990102, 'DEP01', 'DHL LOGISTICS', 'KOR', '01234567000101', 'C', 'F', 'N', current_date + 20, 100000,
       current_date - 60, current_date - 51, '60123456000170';
insert into dbo.dhlconhecimento (num_prefat, num_protocolo, volume, peso, vlr_frete, vlr_tot)
select 990101, 73000000 + i, 1, 10, 100, 100 from generate_series(1, 2000) i
union all
select 990102, 74000000 + i, 1, 10, 100, 100 from generate_series(1, 2000) i;
insert into dbo.dhlnf (num_prefat, num_protocolo, num_nf, dt_nf_emissao, vlr_merc_nf, cgc_dest, nome_dest, cidade_dest)
select 990101, n.numero_nd, n.numero_notafiscal, n.data_notafiscal, n.valor_notafiscal, '12345678000195', 'DESTINO',
       'BELO HORIZONTE'
  from dbo.nota_despacho_notafiscal n where n.cod_grupoempresa = 1 and n.numero_nd between 73000001 and 73002000
union all
select 990102, n.numero_nd, n.numero_notafiscal, n.data_notafiscal, n.valor_notafiscal, '11222333000181', 'ACME',
       'SAO PAULO'
  from dbo.nota_despacho_notafiscal n where n.cod_grupoempresa = 1 and n.numero_nd between 74000001 and 74002000;
update dbo.fatura set num_prefat_dhl = 990101 where cod_grupoempresa = 1 and numero_fat = 990101;
