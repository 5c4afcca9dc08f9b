/*
 * Imports a freight spreadsheet into one invoice and leaves a text summary of the outcome. The
 * caller's hooks choose the file, stage its rows, run the fiscal check and show messages, while
 * the database procedure applies the staged NDs. Staging, check, procedure and summary share one
 * connection and one transaction, and the steps depend on their order because each reads what the
 * previous one left in the temporary table.
 */
#include "billing/modelo/UImportaFaturaND.h"

#include <QFile>
#include <QTextStream>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

namespace {

// Replaces any earlier summary. A file that cannot be opened throws, which takes the import to its
// std::exception handler.
void GravaResumo(const QString& caminho, const QStringList& linhas)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho).toStdString());
    QTextStream saida(&arquivo);
    for (const QString& linha : linhas)
        saida << linha << '\n';
}

}  // namespace

FimImportaFaturaND ImportaPlanilhaFretesFatura(korv::db::Connection& conexao, int grupoFatura, int numeroFatura,
                                               const GanchosImportaFaturaND& ganchos, const QString& arquivoResumo)
{
    const QString arquivo = ganchos.escolheArquivo();
    if (arquivo.isEmpty())
        return FimImportaFaturaND::Cancelada;
    try {
        korv::db::Transaction transacao(conexao);
        conexao.queryValue(QStringLiteral("select dbo.prepara_importacao_fatura_nd()"));
        // The hook gets this same connection because pg_temp belongs to the session: rows staged
        // through another one would not be seen below.
        if (!ganchos.encena(conexao, arquivo)) {
            transacao.rollback();
            ganchos.mensagem(QStringLiteral("Ocorreu um erro ao importar a planilha de fretes!"), true);
            return FimImportaFaturaND::PlanilhaRecusada;
        }
        // A row without group or ND is checked as ND 0 of group 0.
        QList<std::pair<int, int>> nds;
        // Sorting by ctid follows the physical position of the rows, which keeps the check in the
        // order they were staged.
        korv::db::Dataset chaves(&conexao, QStringLiteral("select coalesce(cast(\"Grupo\" as integer), 0), "
                                                          "coalesce(cast(\"ND\" as integer), 0) from pg_temp.auximpfatnd order by ctid"));
        chaves.open();
        for (; !chaves.eof(); chaves.next())
            nds.append({chaves.field(0).asInteger(), chaves.field(1).asInteger()});
        // The fiscal lines open the summary but do not stop the import: the procedure runs
        // whatever they say.
        QStringList linhas = ganchos.criticaFiscal(conexao, nds);
        korv::db::Dataset aplicadas(&conexao, QStringLiteral("select nd, resultado from dbo.stored_importa_fatura_nd(:g, :n)"));
        aplicadas.setParamValues({grupoFatura, numeroFatura});
        aplicadas.open();
        for (; !aplicadas.eof(); aplicadas.next())
            linhas << aplicadas.field(0).asString() + QStringLiteral(": ") + aplicadas.field(1).asString();
        aplicadas.close();
        conexao.execute(QStringLiteral("truncate pg_temp.auximpfatnd"));
        // Written before the commit, so a summary that cannot be opened for writing keeps the
        // commit from being reached.
        GravaResumo(arquivoResumo, linhas);
        transacao.commit();
        ganchos.abreResumo(arquivoResumo);
        return FimImportaFaturaND::Aplicada;
    } catch (const korv::db::DbError& erro) {
        ganchos.mensagem(erro.userMessage(), true);
    } catch (const std::exception& erro) {
        // toStdString encodes as UTF-8, so fromUtf8 brings the accents of the message back intact.
        ganchos.mensagem(QString::fromUtf8(erro.what()), true);
    }
    return FimImportaFaturaND::Erro;
}
