/*
 * Runs the import of a freight sheet from file choice to summary, with every dialog and reader
 * supplied as a hook. The sheet is staged on a connection of its own, the clerk's reason is asked
 * for, the NDs are checked, and only then is the import procedure called. The reason crosses from
 * the main session to the import's session, because temporary tables belong to one session. Every
 * outcome after the file choice is reported as a Fim value, exceptions included.
 */
#include "documents/UImportaFreteND.h"

#include <QFile>
#include <QTextStream>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

QStringList TitulosPlanilhaFrete()
{
    return {QStringLiteral("Grupo"), QStringLiteral("ND"), QStringLiteral("Outros"), QStringLiteral("Cód.Serviço"),
            QStringLiteral("Modalidade"), QStringLiteral("Origem"), QStringLiteral("Destino"), QStringLiteral("Data"),
            QStringLiteral("Data Entrega"), QStringLiteral("Notas Fiscais"), QStringLiteral("Vol."), QStringLiteral("Peso"),
            QStringLiteral("TC"), QStringLiteral("TC Calc."), QStringLiteral("TE"), QStringLiteral("TE Calc."),
            QStringLiteral("TA"), QStringLiteral("TA Calc."), QStringLiteral("Via"), QStringLiteral("Tarifa"),
            QStringLiteral("Tarifa Calc."), QStringLiteral("Mercadoria"), QStringLiteral("Adval"), QStringLiteral("Adval Calc."),
            QStringLiteral("KMx2"), QStringLiteral("HCA"), QStringLiteral("HCA Calc."), QStringLiteral("Escolta"),
            QStringLiteral("Escolta Calc."), QStringLiteral("Gris"), QStringLiteral("Gris Calc."), QStringLiteral("Emerg."),
            QStringLiteral("Emerg. Calc."), QStringLiteral("Redesp."), QStringLiteral("Redesp. Calc."),
            QStringLiteral("Embalagem"), QStringLiteral("Embalagem Calc."), QStringLiteral("Suframa"), QStringLiteral("Desconto"),
            QStringLiteral("Desconto Calc."), QStringLiteral("Total Frete"), QStringLiteral("Fatura"),
            QStringLiteral("CNPJ do Pagador"), QStringLiteral("Modal")};
}

QStringList TitulosSeguintesPlanilhaFrete()
{
    return {QStringLiteral("Nr DTR"), QStringLiteral("UF Local Coleta"), QStringLiteral("Cidade Local Coleta"),
            QStringLiteral("UF Local Entrega"), QStringLiteral("Cidade Local Entrega")};
}

// Only a reference to `principal` is kept, so that connection must outlive this object.
TImportacaoFreteND::TImportacaoFreteND(korv::db::Connection& principal, GanchosImportacaoFrete ganchos, QString resumo)
    : m_principal(principal), m_ganchos(std::move(ganchos)), m_resumo(std::move(resumo))
{
}

void TImportacaoFreteND::gravaResumo(const QStringList& linhas) const
{
    // Truncating means an empty list leaves an empty file. The exception for a file that cannot be
    // opened is caught in ImportaPlanilhaFretes and becomes Fim::Erro. The stream is declared
    // after the file, so it is flushed before the file closes.
    QFile arquivo(m_resumo);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(m_resumo).toStdString());
    QTextStream saida(&arquivo);
    for (const QString& linha : linhas)
        saida << linha << '\n';
}

TImportacaoFreteND::Fim TImportacaoFreteND::ImportaPlanilhaFretes()
{
    // Chosen outside the try: cancelling opens no connection and leaves the summary file as it
    // was.
    const QString arquivo = m_ganchos.escolheArquivo();
    if (arquivo.isEmpty())
        return Fim::Cancelada;
    try {
        // Owned by this block, so every return and every exception releases the connection. The
        // datasets opened on it are declared later and are therefore destroyed first.
        std::unique_ptr<korv::db::Connection> conexao = m_ganchos.abreConexao();
        conexao->queryValue(QStringLiteral("select dbo.prepara_importacao_fatura_nd()"));
        if (!m_ganchos.encena(*conexao, arquivo)) {
            m_ganchos.mensagem(QStringLiteral("Ocorreu um erro ao importar a planilha de fretes!"), true);
            return Fim::PlanilhaRecusada;
        }
        m_ganchos.solicitaMotivo();

        // Every ND of the sheet passes the fiscal check before anything is applied.
        QList<std::pair<int, int>> nds;
        // The column names are the sheet's titles, quoted because PostgreSQL folds unquoted names
        // to lower case. Ordering by ctid follows the physical position of the staged rows. A
        // group or ND that is not a whole number makes the cast fail, which ends the import in the
        // handlers below.
        korv::db::Dataset chaves(conexao.get(), QStringLiteral("select cast(\"Grupo\" as integer), cast(\"ND\" as integer)"
                                                               " from pg_temp.auximpfatnd order by ctid"));
        chaves.open();
        for (chaves.first(); !chaves.eof(); chaves.next())
            nds.append({chaves.field(0).asInteger(), chaves.field(1).asInteger()});
        const QStringList falhas = m_ganchos.criticaFiscal(*conexao, nds);
        // Written even when nothing failed, which empties the file: a later error then cannot
        // leave the summary of an earlier import in place.
        gravaResumo(falhas);
        if (!falhas.isEmpty()) {
            m_ganchos.abreResumo(m_resumo);
            return Fim::FalhaFiscal;
        }

        // Read on the main connection, since pg_temp there is not the pg_temp of `conexao`; the
        // values are then passed on as parameters.
        korv::db::Dataset motivo(&m_principal, QStringLiteral("select id_motivo, id_tp_motivo, observacao from pg_temp.usuario limit 1"));
        motivo.open();
        // Gives an empty QVariant when there is no reason row or the column is null, so that a
        // missing id is not sent as 0.
        const auto inteiro = [&motivo](int coluna) {
            return motivo.eof() || motivo.field(coluna).isNull() ? QVariant() : QVariant(motivo.field(coluna).asInteger());
        };
        conexao->queryValue(QStringLiteral("select dbo.gravamotivosessao(:obs, :motivo, :tipo, null, null)"),
                            {motivo.eof() ? QVariant() : QVariant(motivo.field(2).asString()), inteiro(0), inteiro(1)});
        // Its presence tells the procedure that the import comes from the batch screen.
        conexao->executeScript(QStringLiteral("drop table if exists pg_temp.importacaofreteimpressaondlote;"
                                              "create temp table importacaofreteimpressaondlote as select 1 as campo"));
        // Opening this query is what applies the staged sheet; its rows tell the result of each
        // ND. The reason and the marker table must already be in the session by then.
        korv::db::Dataset aplicadas(conexao.get(), QStringLiteral("select nd, resultado from dbo.stored_importa_fatura_nd(0, 0)"));
        aplicadas.open();
        QStringList linhas;
        for (aplicadas.first(); !aplicadas.eof(); aplicadas.next())
            linhas << aplicadas.field(0).asString() + QStringLiteral(": ") + aplicadas.field(1).asString();
        gravaResumo(linhas);
        m_ganchos.mensagem(QStringLiteral("Operação efetuada com sucesso."), false);
        m_ganchos.abreResumo(m_resumo);
        return Fim::Aplicada;
    } catch (const korv::db::DbError& erro) {
        m_ganchos.mensagem(QStringLiteral("Ocorreu o seguinte erro: ") + erro.userMessage() + QStringLiteral("\nPor favor verifique."),
                           true);
    } catch (const std::exception& erro) {
        // The message is decoded as UTF-8 because gravaResumo builds its text with toStdString,
        // which encodes it so.
        m_ganchos.mensagem(QStringLiteral("Ocorreu o seguinte erro: ") + QString::fromUtf8(erro.what()) +
                               QStringLiteral("\nPor favor verifique."),
                           true);
    }
    return Fim::Erro;
}
