#pragma once

// What the confrete tests share: four services of one client (9001 the shipment's service, 9002
// to 9004 the ones it can switch to), two carrier groups (901, 902) and two vias (V01, V02),
// without rules or exceptions on those services (the tests of a suite share their database).
#include <QString>

namespace confretetest {

inline const QString kClienteConfrete = QStringLiteral("12345678909");

inline QString dadosConfrete()
{
    return QStringLiteral(
        "delete from dbo.confrete_servico_excecao where id_servico_confrete between 9001 and 9004;"
        "delete from dbo.confrete_servico where id_servico_aux between 9001 and 9004;"
        "insert into dbo.servico (id_servico, cd_cnpj_cpf, ds_servico, tp_tarifa, sig_tarifa, mod_tarifa) values "
        "  (9001, '12345678909', 'AEREO DO CLIENTE', 'A', 'PAD', 1), "
        "  (9002, '12345678909', 'CONFRETE GERAL', 'A', 'PAD', 1), "
        "  (9003, '12345678909', 'CONFRETE URGENTE', 'A', 'PAD', 1), "
        "  (9004, '12345678909', 'CONFRETE REGIONAL', 'A', 'PAD', 1) on conflict do nothing;"
        "insert into dbo.grupo_transportadora (id_grupotransportadora, descricao) values "
        "  (901, 'GRUPO TESTE UM'), (902, 'GRUPO TESTE DOIS') on conflict do nothing;"
        "insert into dbo.transportadora (sigla, nome, id_grupotransportadora) values "
        "  ('TU1', 'AEREA TESTE UM', 901), ('TD2', 'AEREA TESTE DOIS', 902) on conflict do nothing;"
        "insert into dbo.malha_aerea_via (sig_via, ds_via) values ('V01', 'VIA UM'), ('V02', 'VIA DOIS') on conflict do nothing;");
}

}  // namespace confretetest
