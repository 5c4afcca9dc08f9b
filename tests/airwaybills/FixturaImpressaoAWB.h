#pragma once

// A stored waybill to print: CAR 5550001 GRU-REC, prepaid, 5 volumes of 42.5 kg (50 taxed), for
// the consignee 99888777000166 in Recife, shipped by the seeded client 11222333000181, with the
// notes 9001 (NF 101, 102, 103) and 9002 (NF 104 to 108) of awbtest::fixturaNotas().

#include <QString>

namespace awbtest {

inline QString fixturaImpressao()
{
    return QStringLiteral(
        "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, frap, conteudo, embalagem, qtdevolumes, "
        "  peso_real, peso_taxado, total_awb, nome_cliente, codigo_cnpj_cpf, insc_est, endereco, endereco_nr, bairro, cep, fone, "
        "  cod_cidade, cnpj_expedidor, emissor, via, imprimir, status, tp_awb, data_previsao_chegada) "
        "select '5550001', 'CAR', 'GRU', 'REC', 'N', 'PECAS', 'CAIXA', 5, 42.5, 50, 150, 'CONSIGNATARIO RECIFE LTDA', "
        "  '99888777000166', '0123456', 'RUA DA AURORA', '10', 'BOA VISTA', '50050000', '8133330000', "
        "  (select cod_cidade from dbo.siglaaerea where sigla = 'REC'), '11222333000181', 'OPERADOR', 'GRU', 'D', 'L', 'A', "
        "  timestamp '2026-03-05 10:00';"
        "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd, dh_inclusao) values "
        "  ('5550001', 'CAR', 1, 9001, timestamp '2026-03-01 08:00'), ('5550001', 'CAR', 1, 9002, timestamp '2026-03-01 08:01');"
        "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, "
        "  valor_notafiscal) select 1, case when n <= 103 then 9001 else 9002 end, n - 100, n::varchar, n * 10 "
        "  from generate_series(101, 108) n;");
}

}  // namespace awbtest
