/*
 * Turns one typed invoice number into a DOCCOB text file. Gera checks the typed values, reads the
 * invoice's rows from one database function, and copies them into a TFatura, taken from the first
 * row, and one TLinhaNF per row. The Registro functions format these as records: one 352 for the
 * invoice, a 353 whenever the dispatch note changes and a 354 for each row. Field checks throw
 * EErroCampoEDI, which ends the run. Those records are complete before the invoice's folder is
 * emptied, after which the shared headers and trailer are put around them and the file is written.
 */
#include "edi/UArquivoFaturaDHLUnica.h"

#include <QDir>
#include <QStringList>
#include <vector>

#include "edi/UArquivoEDI.h"
#include "edi/UCamposEDI.h"
#include "edi/UDocCob.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

using korv::db::Currency;
using korv::db::Dataset;

namespace {

// One row of the invoice's selection: one NF of one of its dispatch notes.
struct TLinhaNF {
    QString nd;
    QDate dataEmissao;
    Currency totFrete, tarifa, totNf, entrega, emergencia, aliqIcms, valorNf;
    // Weights are held as double, unlike the money fields, and are rounded to their places only
    // when ValorDOCCOB formats them.
    double totPeso = 0;
    double pesoCubado = 0;
    // The NF number stays text here so that Registro354 can test it and quote it unchanged in its
    // refusal.
    QString remEstado, destEstado, destCidade, destCnpj, destNome, tipoNdCtrc, nf;
    QDate dataNf;
};

// The invoice's fields, read from the first row.
struct TFatura {
    qint32 numero = 0;
    QDate emissao, vencimento;
    Currency totLiquido, mora, desconto;
    QString sigla, descricao, agencia, conta, banco;
};

QString Brancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The recipient's tax number in 14 places: a shorter one (a CPF) zero-filled on the left.
QString Cnpj14(const QString& texto)
{
    // An 11-digit CPF such as 12345678901 gets three zeros and becomes 00012345678901. An empty
    // text becomes fourteen zeros, because the digit check has nothing to reject. A text of 14
    // characters or more skips that check and only goes through CompletaDireita.
    const QString cnpj = SemBrancosFinais(texto);
    if (cnpj.size() >= 14)
        return CompletaDireita(cnpj, 14);
    for (const QChar c : cnpj)
        if (!c.isDigit())
            throw EErroCampoEDI(QStringLiteral("O CNPJ/CPF do destinatário não é um número: %1").arg(cnpj));
    return QString(14 - cnpj.size(), QLatin1Char('0')) + cnpj;
}

// The account before the "/" as ten digits, then its characters 9 and 10.
QString Conta(const QString& conta)
{
    // For "1234567/89" the slash is at index 7, so the number 1234567 becomes 0001234567, and
    // mid(8, 2) gives "89", for twelve characters in all. The last two are taken by position in
    // the whole text and not by the slash, so they are what follows the slash only when seven
    // characters stand before it. Without a slash, or with anything but a number before it,
    // `numero` stays false and the account is refused.
    const qsizetype barra = conta.indexOf(QLatin1Char('/'));
    bool numero = false;
    const qint64 valor = barra < 0 ? 0 : conta.left(barra).trimmed().toLongLong(&numero);
    if (!numero || valor < 0 || valor > 9999999999LL)
        throw EErroCampoEDI(QStringLiteral("Conta corrente inválida: %1").arg(conta));
    return QStringLiteral("%1").arg(valor, 10, 10, QLatin1Char('0')) + CompletaDireita(conta.mid(8, 2), 2);
}

QString Registro352(const TFatura& f, const TPedidoFaturaDHLUnica& p, const QString& sacado,
                    const QString& inicio, const QString& fim)
{
    // Records are positional: a reader finds each field by its column, so the order and widths
    // here are the format, and a changed width shifts everything after it. The due date goes in
    // twice, and so does the description, once in 35 places without its trailing blanks and once
    // in 25. `inicio` and `fim` arrive as ddMMyyyy from DataFechamento and close the record.
    return QStringLiteral("352") + CompletaDireita(QStringLiteral("FILIAL"), 10) + QStringLiteral("0") +
           Brancos(3) + CompletaEsquerda(f.numero, 10) + DataDOCCOB(f.emissao, "DATA_EMISSAO") +
           DataDOCCOB(f.vencimento, "DATA_VENCIMENTO") + ValorDOCCOB(f.totLiquido, 15, 2, "TOT_LIQUIDO") +
           CompletaDireita(f.sigla, 3) + QString(15, QLatin1Char('0')) + ValorDOCCOB(f.mora, 15, 2, "MORA") +
           DataDOCCOB(f.vencimento, "DATA_VENCIMENTO") + ValorDOCCOB(f.desconto, 15, 2, "DESCONTO") +
           CompletaDireita(SemBrancosFinais(f.descricao), 35) + AgenciaDOCCOB(f.agencia) + Conta(f.conta) +
           QStringLiteral("ICDJAG") + CompletaDireita(QStringLiteral("PROCOMP"), 14) +
           CompletaDireita(p.transportadora, 3) + CompletaDireita(sacado, 14) + CompletaDireita(f.banco, 3) +
           CompletaDireita(f.descricao, 25) + Brancos(16) + QStringLiteral("I") +
           CompletaDireita(p.modalidade, 1) + QStringLiteral("NN") + QString(21, QLatin1Char('0')) +
           Brancos(31) + inicio + fim;
}

QString Registro353(const TLinhaNF& l, qint32 fatura)
{
    // One of these opens each dispatch note, filled from the note's first row; the values of its
    // later rows reach the file only through Registro354. The freight total appears twice. A type
    // of "N" is written as N and any other value, an empty one included, as S. The last amount is
    // the sum of the delivery and emergency charges.
    return QStringLiteral("353") + CompletaDireita(QStringLiteral("MATRIZ"), 10) + Brancos(5) +
           CompletaDireita(SemBrancosFinais(l.nd), 12) + DataDOCCOB(l.dataEmissao, "DATA_EMISSAO") +
           ValorDOCCOB(l.totFrete, 14, 2, "TOT_FRETE_KORV") + CompletaDireita(l.remEstado, 2) +
           CompletaDireita(l.destEstado, 2) + CompletaDireita(l.destCidade, 25) +
           CompletaEsquerda(fatura, 10) + Cnpj14(l.destCnpj) + CompletaDireita(l.destNome.left(30), 30) +
           ValorDOCCOB(l.aliqIcms, 10, 2, "EXT_ALIQ_ICMS") +
           (l.tipoNdCtrc == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S")) +
           ValorDOCCOB(l.tarifa, 14, 2, "TARIFA_KORV") + ValorDOCCOB(l.totFrete, 14, 2, "TOT_FRETE_KORV") +
           ValorDOCCOB(l.totPeso, 12, 2, "TOT_PESO_KORV") +
           ValorDOCCOB(l.pesoCubado, 9, 4, "QUANT_TOT_PESOCUBADO") +
           ValorDOCCOB(l.totNf, 14, 2, "TOT_NF_KORV") +
           ValorDOCCOB(l.entrega + l.emergencia, 14, 2, "ENTREGA_KORV + EMERGENCIA_KORV");
}

QString Registro354(const TLinhaNF& l)
{
    bool numero = false;
    // The number must fit a 32-bit integer: letters, an empty text or a value above 2147483647
    // make toInt fail, and the exception stops the whole file instead of dropping one NF. The
    // message names the note so the clerk can find it.
    const qint32 nf = l.nf.trimmed().toInt(&numero);
    if (!numero)
        throw EErroCampoEDI(QStringLiteral("Número de Nota fiscal inválido. A ND nº : %1 contém a NF: %2")
                                .arg(SemBrancosFinais(l.nd), l.nf));
    // Weight and volume are the constant 1 in each record, not values from the row; the real
    // weights are in the note's 353 record.
    return QStringLiteral("354III") + CompletaEsquerda(nf, 8) + DataDOCCOB(l.dataNf, "DATA_NOTAFISCAL_NTF") +
           ValorDOCCOB(Currency::fromWhole(1), 7, 2, "peso") +
           ValorDOCCOB(Currency::fromWhole(1), 12, 4, "volume") +
           ValorDOCCOB(l.valorNf, 15, 2, "VALOR_NOTAFISCAL_NTF") + CompletaEsquerda(1, 10) +
           CompletaEsquerda(1, 6) + Cnpj14(l.destCnpj) + CompletaDireita(l.destNome, 30) +
           CompletaDireita(l.destCidade, 30);
}

}  // namespace

TArquivoFaturaDHLUnica::TArquivoFaturaDHLUnica(korv::db::Connection& conexao) : m_conexao(conexao) {}

QString TArquivoFaturaDHLUnica::DataFechamento(const QString& ddmm, const QString& ddmmFim, const QDate& hoje)
{
    // Takes exactly four characters, day then month, so "0503" is 5 March. Any other length gives
    // a null date, and letters turn into 0 and so into an invalid date; both end in the refusal
    // below.
    const auto dia = [](const QString& texto, int ano) {
        const QString t = texto.trimmed();
        return t.size() == 4 ? QDate(ano, t.mid(2, 2).toInt(), t.left(2).toInt()) : QDate();
    };
    int ano = hoje.year();
    // The end date is settled first because the start is judged against it. With today at 10
    // January 2025, an end of "0501" stays 5 January 2025; a start of "2012" is first read as 20
    // December 2025, falls after the end and becomes 20 December 2024. An end of "2012" with the
    // same today would lie in the future, so `ano` drops to 2024 for both dates.
    QDate fim = dia(ddmmFim, ano);
    if (fim.isValid() && fim > hoje)
        fim = dia(ddmmFim, --ano);
    QDate data = dia(ddmm, ano);
    if (ddmm != ddmmFim && data.isValid() && fim.isValid() && data > fim)
        data = dia(ddmm, ano - 1);
    if (!data.isValid() || !fim.isValid())
        throw EErroCampoEDI(QString::fromUtf8("Data informada inválida!"));
    return data.toString(QStringLiteral("ddMMyyyy"));
}

QString TArquivoFaturaDHLUnica::Gera(const TPedidoFaturaDHLUnica& pedido)
{
    bool numero = false;
    // The typed values are checked before the database is asked anything, so a typing mistake
    // costs no query.
    const int numeroFatura = pedido.fatura.trimmed().toInt(&numero);
    if (!numero || numeroFatura <= 0)
        throw EErroCampoEDI(QString::fromUtf8("Número de fatura inválido!"));
    // One moment serves the closing years, the file name and the headers, so they agree even if
    // the clock passes midnight during the run.
    const QDateTime momento = agora.isValid() ? agora : QDateTime::currentDateTime();
    const QString inicio = DataFechamento(pedido.inicio, pedido.fim, momento.date());
    const QString fim = DataFechamento(pedido.fim, pedido.fim, momento.date());

    Dataset q(&m_conexao, QStringLiteral("select * from dbo.stproc_gera_arq_dhl(:fat)"));
    q.setParamValues({numeroFatura});
    q.open();
    if (q.isEmpty())
        throw EErroCampoEDI(QString::fromUtf8("A fatura %1 não existe ou não tem ND.").arg(numeroFatura));
    // Holds the query by reference and reads whatever row is current, so the same helper serves
    // the invoice's fields and the loop over the rows.
    const auto campo = [&q](const char* nome) -> korv::db::Field& {
        return q.fieldByName(QLatin1String(nome));
    };
    // Must be read before the loop below, which leaves the query past its last row.
    TFatura fatura{.numero = campo("NUMERO_FAT").asInteger(),
                   .emissao = campo("DATA_EMISSAO_FATURA").asDate(),
                   .vencimento = campo("DATA_VENCIMENTO").asDate(),
                   .totLiquido = campo("TOT_LIQUIDO").asCurrency(),
                   .mora = campo("MORA").asCurrency(),
                   .desconto = campo("DESCONTO").asCurrency(),
                   .sigla = campo("SIGLA").asString(),
                   .descricao = campo("DESCRICAO").asString(),
                   .agencia = campo("AGENCIA").asString(),
                   .conta = campo("CONTACORRENTE").asString(),
                   .banco = campo("BANCO").asString()};
    std::vector<TLinhaNF> linhas;
    for (; !q.eof(); q.next())
        linhas.push_back({.nd = campo("NUMERO_ND_KORV").asString(),
                          .dataEmissao = campo("DATA_EMISSAO").asDate(),
                          .totFrete = campo("TOT_FRETE_KORV").asCurrency(),
                          .tarifa = campo("TARIFA_KORV").asCurrency(),
                          .totNf = campo("TOT_NF_KORV").asCurrency(),
                          .entrega = campo("ENTREGA_KORV").asCurrency(),
                          .emergencia = campo("EMERGENCIA_KORV").asCurrency(),
                          .aliqIcms = campo("EXT_ALIQ_ICMS").asCurrency(),
                          .valorNf = campo("VALOR_NOTAFISCAL_NTF").asCurrency(),
                          .totPeso = campo("TOT_PESO_KORV").asFloat(),
                          .pesoCubado = campo("QUANT_TOT_PESOCUBADO").asFloat(),
                          .remEstado = campo("REM_ESTADO").asString(),
                          .destEstado = campo("DEST_ESTADO").asString(),
                          .destCidade = campo("DEST_CIDADE").asString(),
                          .destCnpj = campo("DEST_COD_CNPJ_CPF").asString(),
                          .destNome = campo("DEST_NOME").asString(),
                          .tipoNdCtrc = campo("TIPO_ND_CTRC").asString().trimmed(),
                          .nf = campo("NUMERO_NOTA_KORV").asString(),
                          .dataNf = campo("DATA_NOTAFISCAL_NTF").asDate()});
    const QString sacado =
        m_conexao
            .queryValue(QStringLiteral("select coalesce(btrim(valor), '') from dbo.edi_parametro "
                                       "where chave = 'DHL_CNPJ_SACADO'"))
            .toString();
    const TConfigDOCCOB config = CarregaConfigDOCCOB(m_conexao);

    QStringList registros{Registro352(fatura, pedido, sacado, inicio, fim)};
    int notas = 0;
    // Counts the changes of note number between neighbouring rows, the same test that opens a 353
    // record below, so the progress total matches the records written. It relies on a note's rows
    // coming together: a number that returned after another note would count, and be written,
    // again. Looking at the previous element through the pointer works because a vector is
    // contiguous and the first row never gets that far.
    for (const TLinhaNF& l : linhas)
        notas += (&l == &linhas.front() || l.nd != (&l - 1)->nd) ? 1 : 0;
    int feitas = 0;
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (i == 0 || linhas[i].nd != linhas[i - 1].nd) {
            registros << Registro353(linhas[i], fatura.numero);
            // A note counts as done when the next one starts. With three notes the calls are (1,
            // 3) and (2, 3) here, and the call after the loop reports (3, 3).
            if (Progresso && i > 0)
                Progresso(++feitas, notas);
        }
        registros << Registro354(linhas[i]);
    }
    if (Progresso)
        Progresso(notas, notas);

    // The invoice's folder keeps the new file alone; its earlier files go only once this one can
    // be written.
    const QString pasta =
        PastaEDI(QStringLiteral("DHLFAT")) + QString::number(numeroFatura) + QLatin1Char('/');
    QDir diretorio(pasta);
    if (diretorio.exists()) {
        for (const QString& antigo : diretorio.entryList(QDir::Files))
            diretorio.remove(antigo);
    } else {
        QDir().mkpath(pasta);
    }
    // The name is chosen after the folder is emptied, so the earlier files no longer take up
    // names. The sequence character in the headers is read back from that name, which keeps the
    // two in step.
    const QString caminho = NomeArquivoCOB(pasta, momento);
    const QChar sequencia = SequenciaArquivoCOB(caminho);
    QStringList arquivo{GeraDOCCOB000(sequencia, config, momento), GeraDOCCOB350(sequencia, momento),
                        GeraDOCCOB351(config)};
    // The file holds a single 352 record, so the trailer is given a count of 1 and that invoice's
    // net total.
    arquivo << registros << GeraDOCCOB355(1, fatura.totLiquido);
    GravaLinhasEDI(caminho, arquivo, true);
    return caminho;
}
