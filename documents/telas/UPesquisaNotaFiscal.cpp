#include "documents/telas/UPesquisaNotaFiscal.h"

#include "dispatch/UNotaDespacho.h"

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
    limpo.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double valor = limpo.toDouble(&ok);
    return ok ? QVariant(valor) : QVariant();
}

QString NumeroCTeDaChave(const QString& chave)
{
    return chave.trimmed().mid(25, 9);
}

QString TextoStatusNotaFiscalND(const QString& status)
{
    return status.trimmed().isEmpty() ? QString() : TNotaDespacho::TextoStatusND(status.trimmed());
}
