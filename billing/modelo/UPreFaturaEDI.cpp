/*
 * Reads pre-invoice files into records, sends them to the database as one JSON text and gathers
 * what it answers. ImportaPreFaturaEDI loops over the chosen files; for each one ImportaArquivo
 * creates a fresh TLeitorPreFatura, whose LeArquivo hands each line to the method of its record
 * type. The reader is a small state machine: the 391 and 393 lines leave fields in members that
 * later lines pick up, so the order of lines matters. Failures travel as exceptions up to
 * ImportaArquivo, which turns them into messages and lets the loop go on.
 */
#include "billing/modelo/UPreFaturaEDI.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/office/Codificacao.h"

namespace {

constexpr int kIconeInformacao = 0x40;
constexpr int kIconeErro = 0x10;
constexpr int kTopo = 0x40000;

bool SoDigitos(const QString& texto)
{
    // An empty text counts as not numeric, so a blank date or amount field is refused instead of
    // read as zero. Signs, separators and digits of other scripts fail too.
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

}  // namespace

// The layout is normalised once here because the record methods compare it exactly with "TECBAN"
// and "PREFAT".
TLeitorPreFatura::TLeitorPreFatura(QString layout) : m_layout(std::move(layout).trimmed().toUpper()) {}

QString TLeitorPreFatura::campo(const QString& linha, int coluna, int largura) const
{
    // Columns count from 1 and mid from 0: column 4 with width 15 takes indexes 3 to 17.
    return linha.mid(coluna - 1, largura).trimmed();
}

QDate TLeitorPreFatura::data(const QString& linha, int coluna) const
{
    const QString texto = campo(linha, coluna, 8);
    // The length is tested after trimming, so a date cut short by the end of the line is refused:
    // "05032024" is 5 March 2024, while "0503202" raises the error.
    const QDate lida = SoDigitos(texto) && texto.size() == 8 ? QDate::fromString(texto, QStringLiteral("ddMMyyyy")) : QDate();
    if (!lida.isValid())
        throw EPreFatura(QStringLiteral("Data inválida \"%1\" na linha %2.").arg(texto).arg(m_linha).toStdString());
    return lida;
}

korv::db::Currency TLeitorPreFatura::valor(const QString& linha, int coluna, int largura) const
{
    const QString texto = campo(linha, coluna, largura);
    // The field holds whole cents without a separator: "000000000012345" is 123.45. Fifteen digits
    // fit a 64-bit integer, so toLongLong cannot overflow, and Scale / 100 turns cents into the
    // raw unit of Currency.
    if (!SoDigitos(texto) || texto.size() > 15)
        throw EPreFatura(QStringLiteral("Valor inválido \"%1\" na linha %2.").arg(texto).arg(m_linha).toStdString());
    return korv::db::Currency::fromRaw(texto.toLongLong() * (korv::db::Currency::Scale / 100));
}

void TLeitorPreFatura::LePreFatura391(const QString& linha)
{
    m_pagador391 = campo(linha, 4, 15);
}

void TLeitorPreFatura::LePreFatura392(const QString& linha)
{
    RegistroPreFatura cabecalho;
    cabecalho.tipo = 'C';
    // The payer comes from the last 391 line read, so that line must precede its 392; without one
    // the field is empty.
    cabecalho.cnpj = m_pagador391;
    cabecalho.data = data(linha, 32);
    cabecalho.valor = valor(linha, 44, 15);
    m_registros << cabecalho;
    // Set only after the date and total were read without an exception; from here on LeArquivo
    // accepts 393 and 396 lines.
    m_temCabecalho = true;
}

void TLeitorPreFatura::LePreFatura393(const QString& linha)
{
    // These fields are stored under any layout, but only TECBAN makes a record of the 393 line
    // itself. Under PREFAT they wait for the 396 lines that follow.
    m_remetente393 = campo(linha, 4, 15);
    m_nf393 = campo(linha, 24, 20);
    m_nd393 = campo(linha, 57, 12);
    m_valor393 = valor(linha, 108, 15);
    if (m_layout != QLatin1String("TECBAN"))
        return;
    RegistroPreFatura documento;
    documento.tipo = 'T';
    documento.cnpj = m_remetente393;
    documento.nf = m_nf393;
    documento.valor = m_valor393;
    m_registros << documento;
}

// Read for its place in the file; the import takes nothing from it.
void TLeitorPreFatura::LePreFatura394(const QString& /*linha*/) {}

void TLeitorPreFatura::LePreFatura396(const QString& linha)
{
    if (m_layout != QLatin1String("PREFAT"))
        return;
    // The ND is also empty when a 393 line came with that field blank, and it raises the same
    // error.
    if (m_nd393.isEmpty())
        throw EPreFatura(QStringLiteral("Registro 396 sem documento (registro 393) na linha %1.").arg(m_linha).toStdString());
    // Each 396 line gives its own record: two of them under one 393 share its ND and freight and
    // differ in the NF number.
    RegistroPreFatura nota;
    nota.tipo = 'P';
    nota.nd = m_nd393;
    nota.valor = m_valor393;
    nota.nf = campo(linha, 7, 8);
    nota.pagador = m_pagador391;
    m_registros << nota;
}

// Nothing is reset on entry, and the records, the header flag and the kept fields stay in members.
// Use a new reader for each file, as ImportaArquivo does, or the records of one file would run
// into the next.
QList<RegistroPreFatura> TLeitorPreFatura::LeArquivo(const QByteArray& conteudo)
{
    QString texto;
    try {
        texto = korv::office::DeWindows1252(conteudo);
    } catch (const std::exception& erro) {
        // A byte the code page does not define: the file is not the customer's text file.
        throw EPreFatura(erro.what());
    }
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& linha : linhas)
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
    if (linhas.isEmpty() || !linhas.first().contains(QLatin1String("KORVELTA")))
        throw EPreFatura("Arquivo de EDI não destinado à Korvelta!");
    for (m_linha = 2; m_linha <= linhas.size(); ++m_linha) {
        const QString& linha = linhas[m_linha - 1];
        if (linha.trimmed().isEmpty())
            continue;
        const QString tipo = linha.left(3);
        const bool documento = tipo == QLatin1String("393") || tipo == QLatin1String("396");
        // A document before any header would fall to no pre-invoice at all.
        if (documento && !m_temCabecalho)
            throw EPreFatura(
                QStringLiteral("Registro %1 antes do cabeçalho da pré-fatura (registro 392) na linha %2.").arg(tipo).arg(m_linha).toStdString());
        // Record types not listed here are passed over without an error.
        if (tipo == QLatin1String("391"))
            LePreFatura391(linha);
        else if (tipo == QLatin1String("392"))
            LePreFatura392(linha);
        else if (tipo == QLatin1String("393"))
            LePreFatura393(linha);
        else if (tipo == QLatin1String("394"))
            LePreFatura394(linha);
        else if (tipo == QLatin1String("396"))
            LePreFatura396(linha);
    }
    return m_registros;
}

QByteArray TLeitorPreFatura::ParaJson(const QList<RegistroPreFatura>& registros)
{
    QJsonArray lista;
    for (const RegistroPreFatura& r : registros) {
        QJsonObject o;
        o[QStringLiteral("k")] = QString(QLatin1Char(r.tipo));
        // The amount goes as a text, not as a JSON number, so it does not pass through a double.
        // Its key is "total" for a header and "valor" for the others.
        o[r.tipo == 'C' ? QStringLiteral("total") : QStringLiteral("valor")] = r.valor.toSqlText();
        switch (r.tipo) {
        case 'C':
            o[QStringLiteral("cnpj")] = r.cnpj;
            o[QStringLiteral("data")] = r.data.toString(Qt::ISODate);
            break;
        case 'T':
            o[QStringLiteral("cnpj")] = r.cnpj;
            o[QStringLiteral("nf")] = r.nf;
            break;
        default:
            o[QStringLiteral("nd")] = r.nd;
            o[QStringLiteral("nf")] = r.nf;
            o[QStringLiteral("pagador")] = r.pagador;
        }
        lista.append(o);
    }
    return QJsonDocument(lista).toJson(QJsonDocument::Compact);
}

QString LayoutPreFatura(korv::db::Connection& conexao, const QString& cnpjCliente)
{
    // The outer coalesce covers both a client that does not exist and one whose prefatura is null.
    return conexao
        .queryValue(QStringLiteral("select coalesce((select upper(btrim(prefatura)) from dbo.cliente where codigo_cnpj_cpf = :c), '')"),
                    {cnpjCliente.trimmed()})
        .toString();
}

namespace {

// One file read, stored and applied; false (after its messages) when it failed.
bool ImportaArquivo(korv::db::Connection& conexao, const QString& layout, int grupoFatura, int numeroFatura,
                    const GanchosPreFatura& ganchos, const QString& arquivo, ResultadoPreFatura& resultado)
{
    const QString nome = QFileInfo(arquivo).fileName();
    bool progressoAberto = false;
    try {
        QFile entrada(arquivo);
        if (!entrada.open(QIODevice::ReadOnly))
            throw EPreFatura(entrada.errorString().toStdString());
        const QByteArray conteudo = entrada.readAll();
        const QByteArray primeira = conteudo.left(conteudo.indexOf('\n'));
        // The mark is sought in the raw bytes before the progress window opens. A file without it
        // gives two messages, this notice and then the general error raised by the exception.
        if (!primeira.contains("KORVELTA")) {
            ganchos.mensagem(QStringLiteral("Arquivo de EDI não destinado à Korvelta!"), QStringLiteral("Korvelta"),
                             kIconeInformacao | kTopo);
            throw EPreFatura("Operação cancelada.");
        }
        ganchos.abreProgresso(QStringLiteral("Importação de Arquivo de Pré-Fatura"),
                              QStringLiteral("Importando arquivo ") + nome + QStringLiteral("..."));
        // Tells the handler below whether there is a window to close; a failure before this point
        // must not call fechaProgresso.
        progressoAberto = true;
        TLeitorPreFatura leitor(layout);
        const QList<RegistroPreFatura> registros = leitor.LeArquivo(conteudo);
        korv::db::Dataset aplicacao(&conexao, QStringLiteral("select tipo, texto from dbo.importa_prefatura_edi(cast(:r as json), :g, :n)"));
        aplicacao.setParamValues({QString::fromUtf8(TLeitorPreFatura::ParaJson(registros)), grupoFatura, numeroFatura});
        aplicacao.open();
        for (; !aplicacao.eof(); aplicacao.next()) {
            const QString tipo = aplicacao.field(0).asString();
            const QString texto = aplicacao.field(1).asString();
            // Each row says in tipo where its text goes: "P" to the progress window, "S" to the
            // list of sequence numbers, and other types to the summary unless blank.
            if (tipo == QLatin1String("P"))
                ganchos.linhaProgresso(texto);
            else if (tipo == QLatin1String("S"))
                resultado.sequencias << texto.toInt();
            else if (!texto.trimmed().isEmpty())
                resultado.resumo << texto;
        }
        ganchos.linhaProgresso(QStringLiteral("Importação concluída."));
        ganchos.mensagem(QStringLiteral("Arquivo ") + nome + QStringLiteral(" importado."), QStringLiteral("Importação"), 0);
        return true;
    } catch (const std::exception& erro) {
        // A database error supplies its own user message. Other exceptions carry UTF-8 in what(),
        // as EPreFatura does through toStdString.
        const auto* banco = dynamic_cast<const korv::db::DbError*>(&erro);
        if (progressoAberto)
            ganchos.fechaProgresso();
        ganchos.mensagem(QStringLiteral("Não foi possível ler o arquivo selecionado!\r")
                             + (banco ? banco->userMessage() : QString::fromUtf8(erro.what())),
                         QStringLiteral("Erro ao abrir arquivo"), kIconeErro);
    }
    return false;
}

}  // namespace

ResultadoPreFatura ImportaPreFaturaEDI(korv::db::Connection& conexao, const QString& layout, int grupoFatura,
                                       int numeroFatura, const GanchosPreFatura& ganchos, const QString& arquivoResumo)
{
    ResultadoPreFatura resultado;
    const QStringList arquivos = ganchos.escolheArquivos();
    // The answer is not needed: a failed file has already shown its messages and the next one
    // proceeds. A cancelled dialog gives an empty list and so an empty result.
    for (const QString& arquivo : arquivos)
        ImportaArquivo(conexao, layout, grupoFatura, numeroFatura, ganchos, arquivo, resultado);
    // Without summary lines a summary file from an earlier run is neither rewritten nor opened.
    if (resultado.resumo.isEmpty())
        return resultado;
    QFile resumo(arquivoResumo);
    if (resumo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream saida(&resumo);
        for (const QString& linha : resultado.resumo)
            saida << linha << '\n';
        // Closed before the hook runs, so that whatever opens the file finds the complete text.
        resumo.close();
        ganchos.abreResumo(arquivoResumo);
    } else {
        ganchos.mensagem(QStringLiteral("Não foi possível gravar o arquivo ") + arquivoResumo + QStringLiteral("."),
                         QStringLiteral("Erro"), kIconeErro);
    }
    return resultado;
}
