-- Demo air waybills of the February notes, saved as the waybill screen saves them: the waybill
-- of the carrier and route, its dispatch note added, Calcular with the route's tariff in force on
-- the waybill's date (the seeded AWB tariffs, 076_tarifas_cia.sql), Gravar with what the
-- calculation answered, then printed (in transit). The notes fly before they are delivered
-- (098_romaneio_entregas.sql); the CAR waybill from Campinas is withdrawn at Guarulhos
-- (098_romaneio_retirada_awb.sql) and the airlines' invoices charge two of them
-- (344_faturacia_demo.sql), so the AWB reports have rows on a fresh install.
create temp table awb_demo (
  awb varchar(20), cia varchar(3), data_awb timestamp, nd_emissao timestamp, nd_remetente varchar(14)
) on commit drop;
insert into awb_demo values
  ('95702610001', 'CAN', '2026-02-10 17:00', '2026-02-10 10:00', '11222333000181'),
  ('57702610002', 'CAR', '2026-02-10 14:00', '2026-02-10 08:30', '33987654000100'),
  ('57702610003', 'CAR', '2026-02-10 18:00', '2026-02-10 15:30', '60123456000170');

do $$
declare
  d record;
  linha jsonb;
  gravado record;
  c record;
begin
  for d in
    select w.*, n.cod_grupoempresa, n.numero_nd, n.rem_siglaaerea, n.dest_siglaaerea, n.conteudo, n.embalagem,
           n.quant_tot_volume, n.quant_tot_pesoreal, n.quant_tot_pesotaxado, n.dest_cod_cnpj_cpf, n.dest_nome,
           g.cgc
      from awb_demo w
      join dbo.nota_despacho n on n.cod_grupoempresa = 1 and n.data_emissao = w.nd_emissao
                              and n.rem_cod_cnpj_cpf = w.nd_remetente
      join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
     order by w.data_awb
  loop
    linha := jsonb_build_object(
      'awb', d.awb, 'sig_transportadora', d.cia, 'tp_awb', 'A', 'sig_origem', d.rem_siglaaerea,
      'sig_destino', d.dest_siglaaerea, 'data_awb', d.data_awb, 'emissor', 'ADMIN', 'frap', 'N', 'tipo_tarifa', 'G',
      'calc_tarifa', 'S', 'conteudo', d.conteudo, 'embalagem', d.embalagem, 'qtdevolumes', d.quant_tot_volume,
      'peso_real', d.quant_tot_pesoreal, 'peso_taxado', d.quant_tot_pesotaxado, 'imprimir', 'C',
      'cliente_retira', 'N', 'tipo_fj', 'J', 'cnpj_expedidor', d.cgc, 'codigo_cnpj_cpf', d.dest_cod_cnpj_cpf,
      'nome_cliente', d.dest_nome, 'aliquota_icms', 4);
    select * into gravado from dbo.stored_iae_awb('I', linha, 'N');
    if gravado.ret_msg is not null then
      raise exception 'Demo waybill % refused: %', d.awb, gravado.ret_msg;
    end if;
    perform dbo.stored_iae_awb_nds('I', d.awb, d.cia, d.numero_nd, d.cod_grupoempresa);
    select * into c
      from dbo.stored_calcula_awb('G', d.cia, d.rem_siglaaerea, d.dest_siglaaerea, null, 0, 'S', 0, 'N', 0, 0, false,
                                  d.data_awb, d.awb, null, null, null, null, 0, 0, 0, null, null, 0, 0, 0, 0, null, 0,
                                  d.conteudo);
    if c.ret_msg is not null then
      raise exception 'Demo waybill % not priced: %', d.awb, c.ret_msg;
    end if;
    linha := linha || jsonb_build_object(
      'peso_real', c.peso_real, 'peso_taxado', c.peso_taxado, 'valor_dec_transp', c.vl_dec_transp,
      'advalorem', c.advalorem_valor, 'total_awb', c.calculo_awb, 'tx_combustivel', c.tx_combustivel,
      'tx_ter_origem', c.retorna_tx_ter_origem, 'tx_ter_destino', c.retorna_tx_ter_destino,
      'calc_tx_ter_destino', case when c.retorna_tx_ter_destino = 0 then 'N' else 'S' end,
      'redespacho', c.retorna_tx_redespacho, 'tx_agente', c.retorna_tx_agente, 'icms', c.vl_icms,
      'aliquota_icms', c.aliq_icms, 'tx_minima', c.retorna_calc_txminima,
      'carga_prioritaria', c.retorna_carga_prioritaria, 'observacao_awb', c.ret_logcalculo, 'aliq_calc', 'S');
    select * into gravado
      from dbo.stored_iae_awb('A', linha, 'N', pad_cub_cia => trim_scale(c.vl_fator_cubagem_transportadora)::varchar);
    if gravado.ret_msg is not null then
      raise exception 'Demo waybill % not saved: %', d.awb, gravado.ret_msg;
    end if;
    perform dbo.stored_status_awb_transito(d.awb, d.cia);
  end loop;
  if (select count(*) from dbo.awb a join awb_demo w on w.cia = a.sig_transportadora and w.awb = a.awb
       where a.total_awb > 0 and a.qtde_nds = 1) <> (select count(*) from awb_demo) then
    raise exception 'A demo waybill was left without its note or its freight.';
  end if;
end $$;

-- Put on the waybills by the demo's clerk, not by the administrator who builds the database.
update dbo.awb_nds i set usuario = 'ADMIN' from awb_demo w where i.sig_transportadora = w.cia and i.sig_awb = w.awb;
