-- Session state that the checked functions expect: the session temporary tables that the
-- login prepares on every connection (see dbo.criatabelassessao) and the dispatch-note state.
set client_min_messages = warning;
do $$
begin
  perform dbo.criatabelassessao('PLPGSQL', 0);
  perform dbo.gravastatequery('I');
  perform dbo.registra_status_carga_nd('N', 'R', 0, 0);
  perform dbo.prepara_prazo_nd();
  perform dbo.limites_prazo_nd(); perform dbo.carrega_prazo_nd();
  perform dbo.prepara_importacao_prazo();
  perform dbo.prepara_importacao_prazo_dia_semana();
  perform dbo.prepara_importacao_servico_opcoes();
  perform dbo.prepara_nf_consiste_nd();
  perform dbo.prepara_sessao_faturamento();
  perform dbo.prepara_faixa_documentos(false); perform dbo.prepara_faixa_documentos(true);
  perform dbo.prepara_lote_notfis();
  perform dbo.prepara_log_conemb(); perform dbo.prepara_ocoren_lote();
  perform dbo.prepara_nd_pendentes_romaneio(); perform dbo.prepara_itens_lote_romaneio();
  perform dbo.prepara_importacao_feriado(); perform dbo.prepara_importacao_cidade_cliente();
  perform dbo.prepara_importacao_faturaciaitem();
  perform dbo.prepara_importacao_cea_rateio_centrocusto_nf();
  perform dbo.prepara_importacao_prazo_cidade_localizacao(); perform dbo.prepara_importacao_prazo_siglaaerea_localizacao();
  perform dbo.prepara_importacao_prazo_por_cidade(); perform dbo.prepara_importacao_prazo_entrega();
  perform dbo.prepara_importacao_fatura_nd();
  perform dbo.prepara_prefatura_dhl();
  perform dbo.prepara_relatorios_awb();
end;
$$;
create temp table auxplanprazo (grupo integer, nd integer);
select dbo.prepara_recalculo_prazo_nds();
create temp table aplicarvigencia (vigencia varchar(10), sig_grupocliente varchar(3));
-- The lists of the occurrence export (notes and services the file is narrowed to).
create temp table auxnd (cod_grupoempresa integer, numero_nd integer);
create temp table auxservico (id_servico integer);
-- The NOTFIS import's grouping hints, which the import writes while it runs.
create temp table importaediserienf (serie varchar(3));
create temp table imp_agrupa_nf_serie (serie_nf char(3));
create temp table imp_agrupa_cte_contratante (cd_chaveacessocte varchar(44));
select dbo.prepara_agrupamento_notfis();
-- The sheet of unproductive pick-ups to set inactive.
create temp table auximportacaocoletaimprodutiva (cod_grupoempresa_coleta integer, numero_coleta integer, inativo char(1));
-- The charter sheet of the AWB tariffs, staged in the layout of its view.
create temp table auxtarawbciacharter as select * from dbo.view_importa_tarawbcharter where false;
select dbo.prepara_importacao_charter();
-- The weight bands and the city pairs of the road tariffs, staged in their tables' layouts.
create temp table auxtransportadora_tarifa_pesos as select * from dbo.transportadora_tarifa_pesos where false;
select dbo.prepara_importacao_faixas_transportadora();
create temp table auxtransportadora_cidade_tarifa as select * from dbo.transportadora_cidade_tarifa where false;
select dbo.prepara_importacao_pares_transportadora();
-- The customers' sheet imports, each staged in its layout, and the EDI re-import's comparison.
create temp table auxplannf as select * from dbo.planilha_nf where false;
create temp table auxplannd as select * from dbo.planilha_nd where false;
create temp table auxplanndcalcula as select * from dbo.planilha_nd where false;
create temp table auxplantoyota as select * from dbo.planilha_nd where false;
create temp table auxplannfscopus as select * from dbo.planilha_nf_scopus where false;
create temp table auxplanphilips as select * from dbo.planilha_philips where false;
create temp table auxplanembratel as select * from dbo.planilha_embratel where false;
select dbo.prepara_reimportacao_edi();
-- The occurrence sheet of the loss cases, staged in its layout, and the import's working table.
create temp table auxnota_despacho_prejuizo as select * from dbo.planilha_nota_despacho_prejuizo where false;
select dbo.prepara_importacao_nota_despacho_prejuizo();
-- The client-group assignment sheets of the result analysis, staged in their layouts.
create temp table auxgrupocliente_servico as select * from dbo.planilha_grupocliente_servico where false;
create temp table auxgrupocliente_nd as select * from dbo.planilha_grupocliente_nd where false;
-- The tariff mass updater's work lists.
select tarifario.prepara_atualizador();
-- The static tariff import's staging tables.
select dbo.stored_importa_tarifas_prepara_tabelas(0);
-- The notes an ANFAVEA run chose, with the reasons each gets no file.
create temp table anfavea_escolhidas (ordem integer, grupo integer, nd integer, motivos text[], seq integer);
-- The pays of one payment run (dbo.stored_pag_agregado_pagamento).
create temp table pag_agregado_a_pagar (id_pag_agregado bigint primary key, cpf_motorista varchar(11),
                                        vl_total numeric(19,4), vigencia integer, emissao timestamp);
-- The schedule instalments one payment run settles (dbo.stored_pag_agregado_pagamento).
create temp table pag_agregado_parcelas_a_pagar (id_pag_agregado_agendamento integer, parcela integer,
                                                 cpf_motorista varchar(11), dt_vencimento date,
                                                 vl_parcela numeric(19,4), tp_desconto boolean);
-- The express AWB tariff's import sheet (dbo.stored_importa_tarawbexpressatam).
create temp table auxtarawbexpressatam as select * from dbo.tarawbexpressa where false;
-- The pre-invoice being applied to an invoice (dbo.stored_importa_prefat makes and drops it).
create temp table prefat_aplicacao (item integer, grupo integer, nd integer, valor numeric, texto_nd varchar, motivo text,
                                    frete numeric);
-- The records of a pre-invoice file being stored (dbo.importa_prefatura_edi makes and drops it).
create temp table prefat_registros (k text, cnpj text, data date, total numeric, nf text, valor numeric, nd text,
                                    pagador text, ordem bigint, cabecalho bigint, seq_prefat integer, grupo integer,
                                    nd_achada varchar);
-- The NDs a freight sheet adds to an invoice (dbo.aplica_planilha_frete_fatura makes and drops it).
create temp table planilha_fatura_nds (kg integer, kx integer, ordem serial, primary key (kg, kx));
-- A freight sheet's rows and the round of them being applied (dbo.aplica_planilha_frete_fatura).
create temp table planilha_fatura_linhas (ordem bigint, g integer, x integer, vez bigint, carga jsonb, mensagem varchar);
create temp table planilha_fatura_rodada (ordem bigint, g integer, x integer, achada boolean, recusa varchar,
                                          ja_na_fatura boolean, antes dbo.nota_despacho, depois dbo.nota_despacho,
                                          muda boolean, novo dbo.nota_despacho);
create temp table auxrearquivamento as select * from dbo.planilha_rearquivamento where false;
create temp table iso_caminhos (nivel integer, partes text[]);
