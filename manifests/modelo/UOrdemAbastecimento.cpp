/*
 * Saves a fuel order and answers the questions asked while one is typed, all through one stored
 * procedure whose action letter selects the work. Every call copies the order's row into the
 * procedure's parameters, executes it and reads the answer from its output parameters, so the
 * typed values have to be in the row before the call. The odometer rule is separate from this: it
 * takes plain values and touches no database.
 */
#include "manifests/modelo/UOrdemAbastecimento.h"

#include "FuncaoGlobal/UParametrosStored.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"

TOrdemAbastecimento::TOrdemAbastecimento(korv::db::Dataset& ordem, korv::db::StoredProc& procedimento)
    : m_ordem(ordem), m_procedimento(procedimento)
{
}

QString TOrdemAbastecimento::avisoOdometro(int kmDigitado, const QDate& diaDigitado, std::optional<int> kmRegistrado,
                                           const QDateTime& dataRegistrada)
{
    // An equal reading still warns: with 1000 typed, a recorded 1000 goes on to the date test,
    // while a recorded 999 ends here.
    if (!kmRegistrado || *kmRegistrado < kmDigitado)
        return {};
    // An order typed for a day before the recorded one is older: its lower reading is expected.
    if (dataRegistrada.isValid() && diaDigitado.isValid() && dataRegistrada.date() > diaDigitado)
        return {};
    return QStringLiteral("Existe Ordem de abastecimento onde o odometro cadastrado é superior ao odometro informado. ") +
           QStringLiteral("\n") + dataRegistrada.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" ") +
           QString::number(*kmRegistrado);
}

void TOrdemAbastecimento::carrega(const QString& tipo)
{
    PreencheParametrosStored(m_procedimento, m_ordem, tipo);
}

QString TOrdemAbastecimento::confereOdometro()
{
    carrega(QStringLiteral("K"));
    m_procedimento.execute();
    // Read after execute(), since the procedure fills it. A null reading gives the same answer as
    // a missing one in avisoOdometro: nothing to say.
    const auto& km = m_procedimento.parameters().byName(QStringLiteral("@RETORNAKM"));
    if (km.isNull())
        return {};
    return avisoOdometro(m_ordem.fieldByName(QStringLiteral("ODOMETRO")).asInteger(),
                         m_ordem.fieldByName(QStringLiteral("DATA_HORA")).asDateTime().date(), km.asInteger(),
                         m_procedimento.parameters().byName(QStringLiteral("@RETORNADATA")).asDateTime());
}

std::optional<std::pair<int, int>> TOrdemAbastecimento::ordemRegistrada()
{
    carrega(QStringLiteral("F"));
    m_procedimento.execute();
    // Anything but "S" counts as a new order, and the group and number parameters are then not
    // read.
    if (m_procedimento.parameters().byName(QStringLiteral("@RETORNA")).asString() != QLatin1String("S"))
        return std::nullopt;
    return std::pair{m_procedimento.parameters().byName(QStringLiteral("@RETORNAGRUPO")).asInteger(),
                     m_procedimento.parameters().byName(QStringLiteral("@RETORNANUMERO")).asInteger()};
}

bool TOrdemAbastecimento::servicoConfere()
{
    carrega(QStringLiteral("S"));
    m_procedimento.execute();
    // The text "NAO" is the one refusal; with any other answer the service passes.
    return m_procedimento.parameters().byName(QStringLiteral("@RETORNASERVICO")).asString() != QLatin1String("NAO");
}

std::pair<int, int> TOrdemAbastecimento::executa(const QString& acao)
{
    carrega(acao);
    m_procedimento.execute();
    return {m_procedimento.parameters().byName(QStringLiteral("@RETORNAGRUPO")).asInteger(),
            m_procedimento.parameters().byName(QStringLiteral("@RETORNANUMERO")).asInteger()};
}

QString TOrdemAbastecimento::textoServicoInvalido()
{
    return QStringLiteral("Serviço informado esta invalido.\nDefina o serviço no cadastro de veiculo.");
}
