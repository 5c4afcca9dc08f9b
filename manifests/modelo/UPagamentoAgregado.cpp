/*
 * Turns a pay's one-letter status into its word and into the refusal text of each action, and
 * measures a typed unit value against the table's maximum. The refusals build on one another:
 * items and homologation handle the letter H themselves and leave the rest to the edit rule, so a
 * change in RecusaAlteracao reaches them too.
 */
#include "manifests/modelo/UPagamentoAgregado.h"

namespace pagamento_agregado {

QString DescricaoStatus(const QString& status)
{
    if (status == u"L")
        return QStringLiteral("LIBERADO");
    if (status == u"R")
        return QStringLiteral("RECALCULADO");
    if (status == u"H")
        return QStringLiteral("HOMOLOGADO");
    if (status == u"P")
        return QStringLiteral("PAGO");
    if (status == u"C")
        return QStringLiteral("CANCELADO");
    if (status == u"B")
        return QStringLiteral("BANIDO");
    return {};
}

QString RecusaAlteracao(const QString& status)
{
    if (status == u"C")
        return QStringLiteral("O pagamento está cancelado! Alterações não são permitidas!");
    if (status == u"P")
        return QStringLiteral("O Romaneio está com o status Pago! Alterações não são permitidas!");
    return {};
}

QString RecusaItens(const QString& status)
{
    if (status == u"H")
        return QStringLiteral("O pagamento está homologado! Alterações não são permitidas!");
    return RecusaAlteracao(status);
}

QString RecusaHomologacao(const QString& status)
{
    if (status == u"H")
        return QStringLiteral("O pagamento está homologado! Não é permitido homologar novamente!");
    return RecusaAlteracao(status);
}

QString RecusaRecalculo(const QString& status)
{
    // This is a list of what is allowed, so an empty or unknown letter is refused here although
    // RecusaAlteracao lets it pass.
    if (status != u"L" && status != u"R")
        return QStringLiteral("O pagamento precisa estar liberado para ser calculado!");
    return {};
}

bool ValorUnitarioAceito(korv::db::Currency valor, korv::db::Currency maximo, const QString& tipoMotorista)
{
    // The maximum itself is accepted: against 10.00, a value of 10.00 passes and 10.01 needs one
    // of the two exemptions.
    return !(maximo < valor) || maximo == korv::db::Currency() || tipoMotorista.trimmed() == u"T";
}

QString MensagemValorMaximo(korv::db::Currency valor, korv::db::Currency maximo)
{
    return QStringLiteral("O Valor unitário não pode ser maior do que o valor da tabela. Valor Inserido: ") +
           valor.toText() + QStringLiteral(" - Valor Máximo permitido: ") + maximo.toText();
}

}  // namespace pagamento_agregado
