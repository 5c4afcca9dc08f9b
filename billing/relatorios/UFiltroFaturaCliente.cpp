/*
 * Turns the filter fields into named query parameters, sending null for whatever was left unset.
 */
#include "billing/relatorios/UFiltroFaturaCliente.h"

#include <QStringList>

QList<QPair<QString, QVariant>> FiltroFaturaCliente::parametros() const
{
    // The null still carries its int type, so the parameter is bound as an integer and not as an
    // untyped value.
    const auto opcional = [](const std::optional<int>& valor) { return valor ? QVariant(*valor) : QVariant(QMetaType(QMetaType::Int)); };
    // Invoices 12 and 15 travel as the text "12,15"; an empty list joins to empty text, which
    // becomes null.
    QStringList lista;
    for (int numero : faturas)
        lista << QString::number(numero);
    const auto texto = [](const QString& valor) { return valor.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(valor); };
    const auto data = [](const QDate& valor) { return valor.isValid() ? QVariant(valor) : QVariant(QMetaType(QMetaType::QDate)); };
    return {{QStringLiteral("fatura1"), opcional(primeira)},
            {QStringLiteral("fatura2"), opcional(ultima)},
            {QStringLiteral("por_data"), texto(porData)},
            {QStringLiteral("data1"), data(inicio)},
            {QStringLiteral("data2"), data(fim)},
            {QStringLiteral("raiz_cnpj"), texto(raizCnpj.left(8))},
            {QStringLiteral("faturas"), texto(lista.join(QLatin1Char(',')))}};
}
