/*
 * Stops an operation while a required field is empty: the user gets one warning, then Abort
 * unwinds to the caller.
 */
#include "FuncaoGlobal/UCamposObrigatorios.h"

#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;

const QString MsgCamposObrigatorios = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");

bool CampoVazio(const Dataset& query, const QString& campo)
{
    const korv::db::Field& field = query.fieldByName(campo);
    // A text of spaces alone counts as empty.
    return field.isNull() || field.asString().trimmed().isEmpty();
}

void ExigeCampos(QWidget* tela, const Dataset& query, const QStringList& campos)
{
    for (const QString& campo : campos) {
        // The first empty field ends the check, so several missing fields give one message.
        if (CampoVazio(query, campo)) {
            MensagemSistema(tela, MsgCamposObrigatorios, MB_ICONWARNING);
            throw korv::db::Abort();
        }
    }
}
