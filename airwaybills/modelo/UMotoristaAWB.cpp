/*
 * Looks a driver up by CPF and answers the name, plate and newest insurer release as one
 * MotoristaAWB. The trimmed CPF feeds the lateral joins of a single query, so the caller pays one
 * round trip for three sources.
 */
#include "airwaybills/modelo/UMotoristaAWB.h"

#include "platform/db/Dataset.h"

const QString kSeguroVencidoAWB = QStringLiteral("Data de validade para liberação do seguro vencida!");

MotoristaAWB LeMotoristaAWB(korv::db::Connection& conexao, const QString& cpf)
{
    // The left join on true keeps the driver's row when no release exists; the insurer columns are
    // then null.
    korv::db::Dataset leitura(
        &conexao,
        QStringLiteral("select f.retorna, f.nome, "
                       "(select v.placa from dbo.veiculo v where v.cnpj_cpf = f.cpf and v.ativo = 'S' "
                       "  order by v.placa limit 1) as placa, s.nome_seguradora, s.validade_consulta "
                       "from (select btrim(cast(:cpf as varchar)) as cpf) c "
                       "cross join lateral (select c.cpf, r.retorna, r.nome from dbo.stored_fk_motorista(c.cpf, null, null, null) r) f "
                       "left join lateral (select l.nome_seguradora, l.validade_consulta from dbo.motorista_liberacao_seguro l "
                       "  where l.cpf = c.cpf order by l.validade_consulta desc limit 1) s on true"));
    leitura.setParamValues({cpf});
    leitura.open();
    MotoristaAWB motorista;
    motorista.cadastrado = leitura.fieldByName(QStringLiteral("retorna")).asString() == QLatin1String("SIM");
    // For an unregistered CPF the remaining fields keep their defaults, so seguroVencido answers
    // false on the empty seguradora.
    if (!motorista.cadastrado)
        return motorista;
    motorista.nome = leitura.fieldByName(QStringLiteral("nome")).asString();
    motorista.placa = leitura.fieldByName(QStringLiteral("placa")).asString();
    motorista.seguradora = leitura.fieldByName(QStringLiteral("nome_seguradora")).asString();
    motorista.validadeSeguro = leitura.fieldByName(QStringLiteral("validade_consulta")).asDateTime();
    return motorista;
}
