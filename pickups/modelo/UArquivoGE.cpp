/*
 * Reads a pick-up file, hands its lines to a database function in one call, and builds the
 * parameters that request the outcome sheet for the file id that call returns.
 */
#include "pickups/modelo/UArquivoGE.h"

#include <QFile>
#include <QFileInfo>

#include "platform/db/Connection.h"
#include "platform/db/TextArray.h"
#include "platform/office/LinhasTexto.h"

namespace {

constexpr int kIdRelatorioImportacaoGE = 2411;

}  // namespace

int ImportaArquivoGE(korv::db::Connection& conexao, const QString& caminho, const QString& usuario)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw korv::office::EArquivoTexto(
            QString::fromUtf8("Arquivo %1: %2").arg(caminho, arquivo.errorString()).toStdString());
    const QStringList linhas = korv::office::LinhasArquivoTexto(arquivo.readAll(), QFileInfo(caminho).fileName());
    // The lines travel as one text array, so storing and importing succeed or fail together. The
    // user name is cut to 15 characters first.
    return conexao
        .queryValue(QStringLiteral("select dbo.importa_arquivo_ge(:u, cast(:l as text[]))"),
                    {usuario.left(15), korv::db::textArray(linhas)})
        .toInt();
}

QStringList PedidoPlanilhaImportacaoGE(int idArquivo)
{
    // The two dates go out empty; the file id is what picks the rows.
    return {QStringLiteral("DT_Ini="), QStringLiteral("DT_Fim="), QStringLiteral("ID_ARQUIVO=%1").arg(idArquivo),
            QStringLiteral("idrelatorio=%1").arg(kIdRelatorioImportacaoGE),
            QString::fromUtf8("head=Retorno de Importação de Arquivo GE")};
}
