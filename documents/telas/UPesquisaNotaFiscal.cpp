/*
 * Builds the invoice search's SQL and turns typed or stored texts into values, keeping no state.
 * The two group settings go through one database function and differ only in the name passed to
 * it.
 */
#include "documents/telas/UPesquisaNotaFiscal.h"

#include "FuncaoGlobal/UDMDatabase.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/Connection.h"

namespace {

bool grupoConfigurado(const char* papel, int grupo)
{
    return FDMDataBase->ADODatabase
        ->queryValue(QStringLiteral("select dbo.grupo_impressao_configurado(:papel, :grupo)"), {QString::fromLatin1(papel), grupo})
        .toBool();
}

}  // namespace

QString SqlPesquisaNotaFiscal()
{
    return QStringLiteral("select * from dbo.stored_pesquisa_nota_fiscal(:nf, cast(:valor as numeric), :pagador, "
                          ":remetente, :contem)");
}

QVariant ValorNotaFiscalDigitado(const QString& texto)
{
    QString limpo = texto.trimmed();
    if (limpo.isEmpty())
        return {};
    // Typed "12,5" becomes 12.5; an empty box has already returned null, not zero.
    limpo.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = limpo.toDouble(&ok);
    return ok ? QVariant(valor) : QVariant();
}

QString NumeroCTeDaChave(const QString& chave)
{
    // mid counts from zero, so offset 25 is position 26; a shorter key gives a partial or empty
    // text.
    return chave.trimmed().mid(25, 9);
}

QString TextoStatusNotaFiscalND(const QString& status)
{
    return status.trimmed().isEmpty() ? QString() : TNotaDespacho::TextoStatusND(status.trimmed());
}

bool GrupoSempreComValores(int grupo)
{
    return grupoConfigurado("VALOR_SEMPRE", grupo);
}

bool GrupoSoConsultaND(int grupo)
{
    return grupoConfigurado("SO_CONSULTA_ND", grupo);
}
