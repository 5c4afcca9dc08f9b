/*
 * Writes fiscal text files per branch from lines the database produces, and loads a TAC payroll
 * file into the database. The selection's meio decides which of its fields count, and the check,
 * the queries, the file names and the spreadsheet request all branch on it. The two exports return
 * a result that keeps the files already written when a later one fails, whereas ImportaFolhaTAC
 * works in one transaction and throws. The spreadsheet requests are lists of key=value lines with
 * a report number from 2301 to 2305.
 */
#include "edi/UArquivosFiscais.h"

#include <QFile>
#include <QFileInfo>

#include "edi/UArquivoEDI.h"
#include "platform/db/Connection.h"
#include "platform/db/TextArray.h"

namespace {

// A slash in a file name would be read as a folder separator; "123/45" becomes "12345".
QString SemBarras(const QString& texto)
{
    return QString(texto).remove(QLatin1Char('/'));
}

// The lines of one procedure of the input for a branch and file kind.
QStringList LinhasEntrada(korv::db::Connection& c, const TSelecaoEntradaFiscal& s, const QString& filial, int tipo)
{
    // The four values shared by the three queries, in the order of :i, :m, :t and :f; each case
    // appends its own after them.
    const QVariantList base{QStringLiteral("G"), s.mes, QString::number(tipo), filial};
    switch (s.meio) {
    case MeioEntradaFiscal::FaturaCia:
        return LinhasDaConsulta(
            c, QStringLiteral("select linha from dbo.stored_exporta_fiscalcont_awb_fatura_new(:i, :m, :t, :f, :cia, :fat)"),
            base + QVariantList{s.transportadora.trimmed(), s.fatura.trimmed()});
    case MeioEntradaFiscal::Envio:
        return LinhasDaConsulta(
            c, QStringLiteral("select linha from dbo.stored_exporta_fiscalcont_awb_envio_new(:i, :m, :t, :f, :e)"),
            base + QVariantList{s.carta.trimmed().toInt()});
    // Caixa leaves the switch for the return at the end, which also gives the function a result
    // for any value not listed.
    case MeioEntradaFiscal::Caixa:
        break;
    }
    // toInt gives 0 for a text that is no number, so the fields should have passed
    // SelecaoEntradaCompleta first; nothing here repeats that check.
    return LinhasDaConsulta(
        c, QStringLiteral("select linha from dbo.stored_exporta_fiscalcont_awb_caixa_new(:i, :m, :t, :f, :c, :s)"),
        base + QVariantList{s.caixa.trimmed().toInt(), s.saco.trimmed().toInt()});
}

bool Inteiro(const QString& texto)
{
    bool ok = false;
    texto.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

bool SelecaoEntradaCompleta(const TSelecaoEntradaFiscal& s)
{
    // Only the length of the month is tested, not that it is made of digits.
    if (s.mes.trimmed().size() != 6)
        return false;
    switch (s.meio) {
    case MeioEntradaFiscal::FaturaCia:
        return !s.transportadora.trimmed().isEmpty() && !s.fatura.trimmed().isEmpty();
    case MeioEntradaFiscal::Envio:
        return Inteiro(s.carta);
    case MeioEntradaFiscal::Caixa:
        break;
    }
    return Inteiro(s.caixa) && Inteiro(s.saco);
}

// The order of the two names matters: GeraEntradas takes the first for kind 1 and the second for
// kind 2. For branch 3 and letter "007" they are "Entrada-3-Carta-7.txt" and
// "Item_ent-3-Carta-7.txt", as the conversion to a number drops the zeros.
QStringList NomesArquivosEntrada(const TSelecaoEntradaFiscal& s, const QString& filial)
{
    QString sufixo;
    switch (s.meio) {
    case MeioEntradaFiscal::FaturaCia:
        // Invoice "12/34.5" first loses its slash and then has its dot replaced below, ending as
        // "1234_5". The ".txt" is added after that step and so keeps its dot.
        sufixo = QLatin1Char('-') + s.transportadora.trimmed() + QLatin1Char('-') + SemBarras(s.fatura.trimmed());
        break;
    case MeioEntradaFiscal::Envio:
        sufixo = QStringLiteral("-Carta-") + QString::number(s.carta.trimmed().toInt());
        break;
    case MeioEntradaFiscal::Caixa:
        sufixo = QStringLiteral("-Caixa-") + QString::number(s.caixa.trimmed().toInt()) + QLatin1Char('-') +
                 QString::number(s.saco.trimmed().toInt());
        break;
    }
    // A name is made of the branch, the carrier and the invoice: never a path of its own.
    sufixo.replace(QLatin1Char('\\'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
    return {QStringLiteral("Entrada-") + filial + sufixo + QStringLiteral(".txt"),
            QStringLiteral("Item_ent-") + filial + sufixo + QStringLiteral(".txt")};
}

QStringList PedidoPlanilhaEntradas(const TSelecaoEntradaFiscal& s)
{
    // The period keys are sent empty, since the month and the document make the selection. Values
    // go as trimmed text, so "007" stays "007" here, unlike in the file names.
    QStringList linhas{QStringLiteral("DT_Ini="), QStringLiteral("DT_Fim=")};
    QString id;
    QString cabecalho;
    switch (s.meio) {
    case MeioEntradaFiscal::FaturaCia:
        linhas << QStringLiteral("SIGLA_CIA=") + s.transportadora.trimmed() << QStringLiteral("FATURA=") + s.fatura.trimmed();
        id = QStringLiteral("2301");
        cabecalho = QString::fromUtf8("Planilha de Exportação Fiscal Fatura CIA");
        break;
    case MeioEntradaFiscal::Envio:
        linhas << QStringLiteral("Envio=") + s.carta.trimmed();
        id = QStringLiteral("2302");
        cabecalho = QString::fromUtf8("Planilha de Exportação Fiscal Carta");
        break;
    case MeioEntradaFiscal::Caixa:
        linhas << QStringLiteral("CAIXA=") + s.caixa.trimmed() << QStringLiteral("saco=") + s.saco.trimmed();
        id = QStringLiteral("2303");
        cabecalho = QString::fromUtf8("Planilha de Exportação Fiscal Fatura Caixa");
        break;
    }
    linhas << QStringLiteral("Importa=R") << QStringLiteral("DT_ESCRITA=") + s.mes.trimmed()
           << QStringLiteral("idrelatorio=") + id << QStringLiteral("head=") + cabecalho;
    return linhas;
}

TArquivosFiscais::TArquivosFiscais(korv::db::Connection& conexao) : m_conexao(conexao) {}

TResultadoFiscal TArquivosFiscais::GeraEntradas(const TSelecaoEntradaFiscal& s)
{
    TResultadoFiscal r;
    const QString pasta = PastaEDI(QStringLiteral("TXT"));
    // Read outside the try, so a failure here reaches the caller as an exception instead of in
    // r.erro.
    const QStringList filiais =
        LinhasDaConsulta(m_conexao, QStringLiteral("select filial from fiscalcont.exportacao_fiscal_fatura_cia_filial "
                                                   "order by filial"));
    r.total = int(filiais.size()) * 2;
    int feitos = 0;
    try {
        for (const QString& filial : filiais) {
            const QStringList nomes = NomesArquivosEntrada(s, filial);
            for (int tipo = 1; tipo <= 2; ++tipo) {
                const QString caminho = pasta + nomes.at(tipo - 1);
                // The lines are fetched before the old file is removed, so a failing query leaves
                // the earlier file in place.
                const QStringList linhas = LinhasEntrada(m_conexao, s, filial, tipo);
                // A file of an earlier run of the same selection is replaced whole.
                QFile::remove(caminho);
                GravaLinhasEDI(caminho, linhas);
                r.arquivos << caminho;
                if (Progresso)
                    Progresso(++feitos, r.total);
            }
        }
    } catch (const std::exception& erro) {
        // The run stops at the first failure; r.arquivos then lists just the files completed
        // before it.
        r.erro = QString::fromUtf8(erro.what());
    }
    return r;
}

TResultadoFiscal TArquivosFiscais::GeraFolhaTAC(const QString& mes)
{
    TResultadoFiscal r;
    const QString pasta = PastaEDI(QStringLiteral("TXT"));
    const QStringList filiais = LinhasDaConsulta(
        m_conexao, QStringLiteral("select fil_dp::text from fiscalcont.filiais_folha_tac(:mes)"), {mes.trimmed()});
    // Two steps are counted per branch although one file is written, and the loop adds 2 each time
    // to match: three branches report 2, 4 and 6 of 6.
    r.total = int(filiais.size()) * 2;
    int feitos = 0;
    try {
        for (const QString& filial : filiais) {
            // Slashes are dropped from the month for the name only; the query gets it as typed,
            // apart from outer blanks.
            const QString caminho = pasta + QStringLiteral("FolhaTacs-Fil-") + filial + QStringLiteral("-ref-") +
                                    SemBarras(mes.trimmed()) + QStringLiteral(".txt");
            const QStringList linhas = LinhasDaConsulta(
                m_conexao, QStringLiteral("select linha from dbo.stored_exporta_fiscalcont_tac_new('A', :mes, :filial)"),
                {mes.trimmed(), filial.toInt()});
            QFile::remove(caminho);
            GravaLinhasEDI(caminho, linhas);
            r.arquivos << caminho;
            feitos += 2;
            if (Progresso)
                Progresso(feitos, r.total);
        }
    } catch (const std::exception& erro) {
        r.erro = QString::fromUtf8(erro.what());
    }
    return r;
}

int ImportaFolhaTAC(korv::db::Connection& conexao, const QString& caminho, const QString& usuario)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EArquivoFolhaTAC(QString::fromUtf8("Arquivo %1: %2").arg(caminho, arquivo.errorString()).toStdString());
    // The file is read and split before the transaction opens, so a file that cannot be opened
    // touches nothing in the database.
    const QStringList linhas = LinhasFolhaTAC(arquivo.readAll(), QFileInfo(caminho).fileName());
    korv::db::Transaction transacao(conexao);
    // This call returns the id that the lines and the import below are tied to, so it must come
    // first. The user name is cut to 15 characters in both places, to pass the same name twice.
    const int id = conexao
                       .queryValue(QStringLiteral("select ret_id_arquivo from dbo.stored_iae_arquivo_folha_pagto_tac("
                                                  "'I', null, :u, null)"),
                                   {usuario.left(15)})
                       .toInt();
    // All lines travel as one text array in a single call.
    conexao.execute(QStringLiteral("select dbo.stored_iae_arquivo_folha_pagto_tac_linha('I', :id, cast(:l as text[]))"),
                    {id, korv::db::textArray(linhas)});
    conexao.execute(QStringLiteral("select dbo.stored_importa_arquivo_folha_pagto_tac(:id, :u)"), {id, usuario.left(15)});
    // An exception in any of the three calls skips this commit. The id returned afterwards is what
    // PedidoPlanilhaImportacaoTAC expects.
    transacao.commit();
    return id;
}

QStringList PedidoPlanilhaImportacaoTAC(int idArquivo)
{
    return {QStringLiteral("DT_Ini="), QStringLiteral("DT_Fim="), QStringLiteral("ID_ARQUIVO=%1").arg(idArquivo),
            QStringLiteral("idrelatorio=2304"),
            QString::fromUtf8("head=Retorno de Importação de Folha de Pagto TAC")};
}

QStringList PedidoPlanilhaFolhaTAC(const QString& mes)
{
    // The month travels under DIF_REL here, not under DT_ESCRITA as for the entries.
    return {QStringLiteral("DT_Ini="), QStringLiteral("DT_Fim="), QStringLiteral("Importa=R"),
            QStringLiteral("DIF_REL=") + mes.trimmed(), QStringLiteral("idrelatorio=2305"),
            QString::fromUtf8("head=Planilha de Exportação Folha de Pagto TAC")};
}
