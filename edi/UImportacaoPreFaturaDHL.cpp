/*
 * Turns the bytes of a DHL pre-invoice into PostgreSQL COPY text and sends it to three tables.
 * Importa reads the file, LePreFaturaDHL hands each line by its kind to LeCabecalho,
 * LeConhecimento or LeNotaFiscal, and these cut it through a Campos object into the buffers and
 * counts of TPreFaturaDHLLida. Reading writes nothing to the database, so a refused line or a
 * cancellation leaves the tables untouched. Grava then sends the three buffers in one request. The
 * field order in each reader must follow its table's columns, since the COPY statements name none.
 */
#include "edi/UImportacaoPreFaturaDHL.h"

#include <QFile>
#include <QStringList>
#include <optional>

#include "edi/UCamposEDI.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/office/Codificacao.h"

using korv::db::Connection;

namespace {

// One line being split: each field appended to its COPY row, or the line refused.
class Campos {
public:
    // Both references must outlive the object. The row grows in m_linhaCopy and reaches the
    // destination only in fecha, so a line refused halfway leaves no partial row behind.
    Campos(const QString& linha, QByteArray& destino) : m_linha(linha), m_destino(destino) {}

    // Columns count from 1, as in the record layout. Past the end of a short line the result is
    // cut or empty, so a text field never refuses a line, while an empty integer does.
    QString texto(int coluna, int largura) const { return m_linha.mid(coluna - 1, largura); }

    bool adicionaTexto(int coluna, int largura) { return adiciona(texto(coluna, largura)); }
    // Converting and writing back drops padding: "0000123" is stored as 123. Blanks or letters
    // refuse the line.
    bool adicionaInteiro(int coluna, int largura)
    {
        bool ok = false;
        const int valor = texto(coluna, largura).trimmed().toInt(&ok);
        return ok && adiciona(QString::number(valor));
    }
    bool adicionaDecimal(int coluna, int largura, int decimais, bool brancoEhZero = false)
    {
        const QString campo = texto(coluna, largura);
        if (brancoEhZero && campo.trimmed().isEmpty())
            return adiciona(QStringLiteral("0"));
        const std::optional<korv::db::Currency> valor = ValorDecimalImplicito(campo, decimais);
        return valor && adiciona(valor->toSqlText());
    }
    bool adicionaData(int coluna)
    {
        const QDate data = LeDataDDMMAAAA(texto(coluna, 8));
        return data.isValid() && adiciona(data.toString(Qt::ISODate));
    }
    void fecha() { m_destino += m_linhaCopy + '\n'; }

private:
    bool adiciona(const QString& valor)
    {
        // The field count is needed besides the text: an empty first field can leave m_linhaCopy
        // empty, and without the count the tab after it would be lost and every later column would
        // shift.
        if (!m_linhaCopy.isEmpty() || m_campos > 0)
            m_linhaCopy += '\t';
        ++m_campos;
        Connection::appendCopyText(m_linhaCopy, valor);
        return true;
    }

    const QString& m_linha;
    QByteArray& m_destino;
    QByteArray m_linhaCopy;
    int m_campos = 0;
};

// The columns of dbo.dhlprefat in table order.
bool LeCabecalho(const QString& linha, TPreFaturaDHLLida& lida)
{
    Campos c(linha, lida.prefaturas);
    // The chain runs left to right, so it writes the fields in table order and stops at the first
    // that does not read. That order is not the file's: columns 40 to 46 come first, then the line
    // is taken from column 4, jumping from 39 to 47.
    const bool ok = c.adicionaInteiro(40, 7) && c.adicionaTexto(4, 5) && c.adicionaTexto(9, 14) &&
                    c.adicionaTexto(23, 3) && c.adicionaTexto(26, 14) && c.adicionaTexto(47, 1) &&
                    c.adicionaTexto(48, 1) && c.adicionaTexto(49, 1) && c.adicionaData(50) &&
                    c.adicionaDecimal(58, 12, 2) && c.adicionaData(70) && c.adicionaData(78) &&
                    c.adicionaTexto(86, 14) && c.adicionaDecimal(100, 12, 2, true) &&
                    c.adicionaDecimal(112, 12, 2, true);
    if (!ok)
        return false;
    c.fecha();
    ++lida.quantPrefaturas;
    // Both dates passed adicionaData above from the same columns, so they are valid here.
    lida.inicioFechamento = LeDataDDMMAAAA(c.texto(70, 8));
    lida.fimFechamento = LeDataDDMMAAAA(c.texto(78, 8));
    return true;
}

// The columns of dbo.dhlconhecimento in table order.
bool LeConhecimento(const QString& linha, TPreFaturaDHLLida& lida)
{
    Campos c(linha, lida.conhecimentos);
    // The fields are contiguous, each column being the previous one plus its width: 4 + 7 = 11, 11
    // + 6 = 17. A changed width moves all that follow.
    const bool ok = c.adicionaInteiro(4, 7) && c.adicionaInteiro(11, 6) && c.adicionaTexto(17, 7) &&
                    c.adicionaData(24) && c.adicionaTexto(32, 5) && c.adicionaDecimal(37, 8, 4) &&
                    c.adicionaDecimal(45, 8, 2) && c.adicionaDecimal(53, 12, 2) && c.adicionaDecimal(65, 10, 2) &&
                    c.adicionaDecimal(75, 10, 2) && c.adicionaDecimal(85, 10, 2) && c.adicionaDecimal(95, 10, 2) &&
                    c.adicionaDecimal(105, 10, 2) && c.adicionaDecimal(115, 10, 2) &&
                    c.adicionaDecimal(125, 10, 2) && c.adicionaDecimal(135, 12, 2) && c.adicionaTexto(147, 1) &&
                    c.adicionaTexto(148, 1) && c.adicionaTexto(149, 1);
    if (!ok)
        return false;
    c.fecha();
    ++lida.quantConhecimentos;
    return true;
}

// The columns of dbo.dhlnf in table order (its key first).
bool LeNotaFiscal(const QString& linha, TPreFaturaDHLLida& lida)
{
    Campos c(linha, lida.nfs);
    const bool ok = c.adicionaInteiro(4, 7) && c.adicionaInteiro(67, 6) && c.adicionaInteiro(14, 8) &&
                    c.adicionaTexto(11, 1) && c.adicionaTexto(12, 1) && c.adicionaTexto(13, 1) &&
                    c.adicionaTexto(22, 3) && c.adicionaData(25) && c.adicionaDecimal(33, 11, 2) &&
                    c.adicionaDecimal(44, 13, 2) && c.adicionaTexto(57, 10) && c.adicionaTexto(73, 14) &&
                    c.adicionaDecimal(87, 11, 4) && c.adicionaTexto(98, 30) && c.adicionaTexto(128, 30);
    if (!ok)
        return false;
    c.fecha();
    ++lida.quantNfs;
    return true;
}

// `mensagem` is the record kind's refusal ("Erro na leitura do arquivo: " and the kind), empty for
// a line without a kind.
EArquivoPreFaturaDHL Recusa(const QString& mensagem, const QString& arquivo, int linha)
{
    const QString texto = mensagem.isEmpty() ? QString::fromUtf8("Não foi possível abrir o arquivo selecionado!") : mensagem;
    // Takes what follows the first ": ", so "Erro na leitura do arquivo: Nota Fiscal" gives "Nota
    // Fiscal" and an empty message gives an empty kind.
    const QString registro = mensagem.section(QStringLiteral(": "), 1);
    return EArquivoPreFaturaDHL(texto + QString::fromUtf8("\nArquivo %1, linha %2").arg(arquivo).arg(linha), registro,
                                linha);
}

}  // namespace

TPreFaturaDHLLida LePreFaturaDHL(const QByteArray& conteudo, const QString& nomeArquivo,
                                 const std::function<bool(int, int)>& passo)
{
    // Empty content splits into one empty piece, which is removed below. The answer then has no
    // rows, and Grava lists all three kinds as lacking.
    QList<QByteArray> linhas = conteudo.split('\n');
    // The line break of the last line ends the file, it opens no line.
    if (!linhas.isEmpty() && linhas.constLast().isEmpty())
        linhas.removeLast();
    TPreFaturaDHLLida lida;
    const int total = int(linhas.size());
    for (int i = 0; i < total; ++i) {
        QByteArray bytes = linhas.at(i);
        // With CRLF line ends the '\r' would otherwise count as a character of the last field.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        QString linha;
        try {
            linha = korv::office::DeWindows1252(bytes);
        } catch (const std::exception&) {
            // A byte that is no Windows-1252 character: the file is not one of DHL's.
            throw Recusa({}, nomeArquivo, i + 1);
        }
        // A blank line between records is refused here too. isDigit alone also accepts digits of
        // other scripts, hence the ASCII bound.
        if (linha.size() < 3 || !linha.at(2).isDigit() || linha.at(2).unicode() > 127)
            throw Recusa({}, nomeArquivo, i + 1);
        switch (linha.at(2).unicode()) {
        case '1':
            if (!LeCabecalho(linha, lida))
                throw Recusa(QString::fromUtf8("Erro na leitura do arquivo: Pré-Fatura"), nomeArquivo, i + 1);
            break;
        case '2':
            if (!LeConhecimento(linha, lida))
                throw Recusa(QStringLiteral("Erro na leitura do arquivo: Conhecimento"), nomeArquivo, i + 1);
            break;
        case '3':
            if (!LeNotaFiscal(linha, lida))
                throw Recusa(QStringLiteral("Erro na leitura do arquivo: Nota Fiscal"), nomeArquivo, i + 1);
            break;
        default:
            break;
        }
        // Skipped kinds count as progress too. After a cancellation the rows read so far stay in
        // the answer, so a caller must test cancelado before storing them.
        if (passo && !passo(i + 1, total)) {
            lida.cancelado = true;
            break;
        }
    }
    return lida;
}

TImportacaoPreFaturaDHL::TImportacaoPreFaturaDHL(Connection& conexao) : m_conexao(conexao) {}

TResultadoPreFaturaDHL TImportacaoPreFaturaDHL::Importa(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString::fromUtf8("Não foi possível abrir o arquivo selecionado!\n%1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
    if (Etapa)
        Etapa(QStringLiteral("Lendo arquivo...aguarde"));
    const TPreFaturaDHLLida lida = LePreFaturaDHL(arquivo.readAll(), caminho, Progresso);
    if (lida.cancelado) {
        TResultadoPreFaturaDHL r;
        r.cancelado = true;
        return r;
    }
    if (Etapa)
        Etapa(QStringLiteral("Importando dados...aguarde"));
    return Grava(lida);
}

TResultadoPreFaturaDHL TImportacaoPreFaturaDHL::Grava(const TPreFaturaDHLLida& lida)
{
    TResultadoPreFaturaDHL r;
    r.inicioFechamento = lida.inicioFechamento;
    r.fimFechamento = lida.fimFechamento;
    if (lida.quantPrefaturas == 0)
        r.faltam << QString::fromUtf8("Pré-Fatura");
    if (lida.quantConhecimentos == 0)
        r.faltam << QStringLiteral("Conhecimento");
    if (lida.quantNfs == 0)
        r.faltam << QStringLiteral("Nota Fiscal");
    // All the lacking kinds are gathered before leaving: a file with headers alone answers with
    // "Conhecimento" and "Nota Fiscal".
    if (!r.faltam.isEmpty())
        return r;
    if (Etapa)
        Etapa(QString::fromUtf8("Importando pré-fatura...aguarde"));
    // Each request is one transaction: the whole file stored, or nothing. A file of keys not
    // stored yet (a pre-invoice's first import) is copied into the tables as it stands; a key
    // stored already or repeated in the file refuses that copy, and the file is then staged and
    // stored key by key, its values replacing the stored ones.
    const QList<QByteArray> linhas{lida.prefaturas, lida.conhecimentos, lida.nfs};
    // Inside a caller's transaction a refused copy would abort that transaction and the staged
    // path could not run after it, so the direct copy is tried only outside one.
    if (!m_conexao.inTransaction()) {
        try {
            const QStringList copiadas = m_conexao.copyInTextAmong(
                QStringLiteral("copy dbo.dhlprefat from stdin; copy dbo.dhlconhecimento from stdin; "
                               "copy dbo.dhlnf from stdin"),
                linhas);
            r.prefaturas = copiadas.value(0).toInt();
            r.conhecimentos = copiadas.value(1).toInt();
            r.nfs = copiadas.value(2).toInt();
            return r;
        } catch (const korv::db::DbError& erro) {
            // 23505 is PostgreSQL's unique violation, the one failure that staging can resolve;
            // the others go up to the caller.
            if (erro.sqlState() != QLatin1String("23505"))
                throw;
        }
    }
    // The buffers in linhas pair with the copy statements by position, so both keep the same
    // order. The last answer carries the three counts: "1,250,900" means 1 pre-invoice, 250
    // transport documents and 900 invoices.
    const QStringList gravados =
        m_conexao
            .copyInTextAmong(QStringLiteral("select dbo.prepara_prefatura_dhl(); "
                                            "copy pg_temp.prefatura_dhl_cab from stdin; "
                                            "copy pg_temp.prefatura_dhl_conhec from stdin; "
                                            "copy pg_temp.prefatura_dhl_nf from stdin; "
                                            "select concat_ws(',', prefaturas, conhecimentos, nfs) "
                                            "from dbo.grava_prefatura_dhl()"),
                             linhas)
            .constLast()
            .split(QLatin1Char(','));
    r.prefaturas = gravados.value(0).toInt();
    r.conhecimentos = gravados.value(1).toInt();
    r.nfs = gravados.value(2).toInt();
    return r;
}
