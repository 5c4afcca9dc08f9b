#pragma once

// The waybill tests' shared data (the numbers of database/airwaybills/PRICING.md): the airline
// CAR's fees, its GRU-REC route in two validities, a differentiated discount, an express
// service, and four free dispatch notes of group 1 paid by the sender 11222333000181:
// 9001 (42.5 kg, NF 2,320.50), 9002 (2.3 kg), 9003 (120 kg, NF 9,870.35) and 9004 (10 kg, one
// cubage row of 100 x 50 x 40 cm, 2 volumes).

#include <QString>

namespace awbtest {

// What an earlier case of the suite left (the suite shares its database).
inline QString limpeza()
{
    return QStringLiteral(
        "delete from dbo.awb_nds; delete from dbo.awb_sacos; delete from dbo.awb; delete from dbo.cliente_confrete;"
        "delete from dbo.faturaciaitem where sig_transportadora = 'CAR'; delete from dbo.faturacia where sig_transportadora = 'CAR';"
        "delete from dbo.tarawbexpressavarigdetalhe; delete from dbo.tarawbexpressavarig where id_servicotransp between 700 and 799;"
        "delete from dbo.tarawb where sig_transportadora = 'CAR'; delete from dbo.tarawbcia;"
        "delete from dbo.tarawbdesconto; delete from dbo.nota_despacho_cubagem where numero_nd between 9001 and 9004;"
        "delete from dbo.nota_despacho where numero_nd between 9001 and 9004;"
        "delete from dbo.coleta where numero_coleta = 880; delete from dbo.transportadora where sigla = 'ROD';");
}

inline QString fixturaTarifas()
{
    return limpeza() + QStringLiteral(
        "insert into dbo.tarawbcia (sig_transportadora, vl_taxa_ter_destino, exced_ate_300, exced_301_1000, "
        "  exced_acima_1000, advalorem, fator_cubagem) values ('CAR', 20, 0.10, 0.08, 0.05, 0.5, 167);"
        "insert into dbo.tarawbdesconto (id_desconto, tx_desconto) values (900, 20);"
        "insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, tx_minima, tx_ate25, tx_26a50, "
        "  tx_51a300, tx_301a500, tx_501a1000, tx_acima_1000, te010, te010_desc_id, desc_tarifa_esp, "
        "  desc_transportadora, kg_limite_desc_normal, desc_transportadora_2, kg_limite_desc_normal_2, "
        "  taxa_ter_destino, taxa_combustivel, taxa_awb) values "
        "  ('CAR', 'GRU', 'REC', date '2026-01-01', 80, 6, 5, 4, 3.5, 3, 2.5, 3, 900, 'S', 10, 100, 5, 0, 'S', 0.50, 10),"
        "  ('CAR', 'GRU', 'REC', date '2026-07-01', 90, 7, 6, 5, 4.5, 4, 3.5, 0, null, 'N', 0, 0, 0, 0, 'N', 0.50, 10);"
        "insert into dbo.tarawbexpressavarig (id_servicotransp, sig_transportadora, ds_servico, ds_servicotransp, "
        "  advalorem, vl_taxa_ter_destino, expresso) values (700, 'CAR', 'EXPRESSO', 'CAR EXPRESSO', 1, 15, true);"
        "insert into dbo.tarawbexpressavarigdetalhe (id_servicotransp, sig_origem, sig_destino, vigencia, tx_minima, "
        "  de0ate25, de25ate50, tx_expressa, adic_10_kilos, taxa_ter_destino, taxa_combustivel, valor_fixo) values "
        "  (700, 'GRU', 'REC', date '2026-01-01', 50, 100, 150, 30, 20, 'S', 0, 'S');");
}

inline QString fixturaNotas()
{
    return QStringLiteral(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, rem_cod_cnpj_cpf, data_emissao, "
        "  quant_tot_volume, quant_tot_pesoreal, quant_tot_pesocubado, quant_tot_pesotaxado, valor_tot_nota_fiscal, "
        "  valor_tot_frete_nd, tipo_tabela, kmrodado_valor, rem_nome, dest_nome, conteudo) values "
        "  (1, 9001, 'L', 'C', '11222333000181', '2026-02-01 08:00', 3, 42.5, 0, 42.5, 2320.50, 150, 'A', 0, 'REM A', 'DEST A', 'PECAS'),"
        "  (1, 9002, 'L', 'C', '11222333000181', '2026-02-01 08:00', 1, 2.3, 0, 2.3, 0, 40, 'A', 0, 'REM B', 'DEST B', 'PECAS'),"
        "  (1, 9003, 'L', 'C', '11222333000181', '2026-02-01 08:00', 5, 120, 0, 120, 9870.35, 600, 'A', 0, 'REM C', 'DEST C', 'PECAS'),"
        "  (1, 9004, 'L', 'C', '11222333000181', '2026-02-01 08:00', 2, 10, 0, 10, 0, 90, 'A', 0, 'REM D', 'DEST D', 'PECAS');"
        "insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, comprimento, altura, "
        "  largura, qtde_volume) values (1, 9004, 1, 100, 50, 40, 2);");
}

// The vias an airline serves at an airport, from the air network: GRU is served by the vias GRU
// and VCP; CAR flies out of GRU and into VCP, and back from REC; another airline (ZZA) flies
// from VCP only.
inline QString fixturaVias()
{
    return QStringLiteral(
        "delete from dbo.malha_aerea_voo where sig_transportadora in ('CAR', 'ZZA');"
        "delete from dbo.malha_aerea_via_transportadora where sig_transportadora in ('CAR', 'ZZA');"
        "delete from dbo.malha_aerea_via_siglaerea where sig_via in ('GRU', 'VCP', 'REC');"
        "insert into dbo.malha_aerea_via (sig_via, ds_via) values ('GRU', 'VIA GRU'), ('VCP', 'VIA VCP'), ('REC', 'VIA REC') "
        "  on conflict do nothing;"
        "insert into dbo.malha_aerea_via_siglaerea values ('GRU', 'GRU'), ('VCP', 'GRU'), ('REC', 'REC');"
        "insert into dbo.malha_aerea_frequencia (id_frequencia, ds_frequencia) overriding system value values (90, 'DIARIO') "
        "  on conflict do nothing;"
        "insert into dbo.malha_aerea_voo (sig_transportadora, nr_voo, sig_via_origem, sig_via_destino, id_frequencia) values "
        "  ('CAR', '1001', 'GRU', 'REC', 90), ('CAR', '1002', 'REC', 'VCP', 90), ('ZZA', '2001', 'VCP', 'REC', 90);");
}

}  // namespace awbtest
