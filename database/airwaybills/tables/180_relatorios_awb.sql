-- What the waybill reports read by date: the dispatch notes still without a waybill by their
-- issue (the shipment advice's notes without AWB and local distribution) and the notes not yet
-- delivered (its pending and pick-up sections start from them).
create index nota_despacho_sem_awb on dbo.nota_despacho (data_emissao) where ext_cod_awb is null and status = 'L';
create index nota_despacho_nao_entregue on dbo.nota_despacho (cod_grupoempresa, numero_nd)
  where ext_data_entrega_realizada is null;

-- One row of the shipment advice as its five selections give it (the notes without waybill
-- leave the waybill's columns empty).
create type dbo.aviso_embarque_linha as (
  awb varchar, sig_transportadora varchar, tipo_tarifa varchar, data_awb timestamp, nome varchar, fax varchar,
  qtdevolumes integer, peso_taxado numeric(19,4), cod_grupoempresa integer, numero_nd integer, rem_nome varchar,
  dest_nome varchar, dest_cidade varchar, quant_tot_volume integer, quant_tot_pesotaxado numeric(19,4),
  data_emissao timestamp, rem_siglaaerea varchar, dest_siglaaerea varchar, tipo_tabela varchar, tipo_nd_ctrc varchar,
  ext_cod_ctrc integer, emergencia_valor numeric(19,4), sig_destino varchar, status varchar, imprimir varchar,
  sig_origem varchar);
