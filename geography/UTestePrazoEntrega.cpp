/*
 * Checks a typed group and note number and, if both are whole numbers, has a database function
 * return the log of the deadline search. Refusals come back as text in the result, so no widget is
 * needed.
 */
#include "geography/UTestePrazoEntrega.h"

#include <optional>

#include "platform/db/Connection.h"

namespace {

// A whole number typed in an edit; nothing when the text is not one.
std::optional<int> numeroDigitado(const QString& texto)
{
    bool ok = false;
    // " 12 " gives 12, while "12a" or a number too large for an int gives nothing.
    const int numero = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(numero) : std::nullopt;
}

}  // namespace

ResultadoTestePrazo TestaPrazoEntrega(korv::db::Connection& conexao, const QString& grupo, const QString& nota)
{
    // Blank fields are tested before the conversion, so each gets its own message and not the
    // general one about numbers.
    if (grupo.trimmed().isEmpty())
        return {.mensagem = QStringLiteral("Por favor informe o Grupo")};
    if (nota.trimmed().isEmpty())
        return {.mensagem = QStringLiteral("Por favor informe a ND")};
    const std::optional<int> codigoGrupo = numeroDigitado(grupo);
    const std::optional<int> numero = numeroDigitado(nota);
    if (!codigoGrupo || !numero)
        return {.mensagem = QStringLiteral("Informe o Grupo e a ND com números.")};
    const QString log =
        conexao
            .queryValue(QStringLiteral("select log_prazo from dbo.stored_testa_prazo_entrega_nd(:grupo, :nd, true, '')"),
                        {*codigoGrupo, *numero})
            .toString();
    return {.log = log};
}
