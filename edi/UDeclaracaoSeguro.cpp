/*
 * Splits the invoices of a period into an air and a road table, writes each as a text file for the
 * insurer and mails both. Prepara must run first and on the same database session, since it leaves
 * its rows in temporary tables that Gera reads. Gera checks the tables and the limit, totals the
 * values, writes and commits both files, and then hands over to envia. The limit decides the mail:
 * above it an internal warning goes out without asking, otherwise the clerk is asked before the
 * insurer's lists are used. Screen messages pass through the optional callbacks of m_tela.
 */
#include "edi/UDeclaracaoSeguro.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <QRegularExpression>
#include <libpq-fe.h>

#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UCamposEDI.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "platform/office/Codificacao.h"

namespace {

const QString kArquivoAereo = QStringLiteral("KORVELTA_AER.TXT");
const QString kArquivoRodoviario = QStringLiteral("KORVELTA_ROD.TXT");

// A database null comes back as an empty string, because PQgetvalue gives no other sign of it.
QString campoSeguro(pg_result* r, int linha, int coluna)
{
    return QString::fromUtf8(PQgetvalue(r, linha, coluna));
}

QString moeda(const QString& valor)
{
    // Static, so the mask is built once and shared by later calls.
    static const TMascaraNumero mascara(QStringLiteral("#,##0.00"));
    return mascara.Formata(valor);
}

// A file that replaces one of its name only when commit() is reached: none is left half written.
std::unique_ptr<QSaveFile> abreArquivo(const QString& caminho)
{
    auto arquivo = std::make_unique<QSaveFile>(caminho);
    if (!arquivo->open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(caminho, arquivo->errorString()).toStdString());
    return arquivo;
}

// Without this call QSaveFile discards what was written and the former file stays. commit() also
// fails when an earlier write did, so the result has to be checked.
void confirmaArquivo(QSaveFile& arquivo)
{
    if (!arquivo.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(arquivo.fileName(), arquivo.errorString())
                                     .toStdString());
}

// Accepts commas and semicolons mixed and drops blank entries: "a; ,b" gives "a" and "b".
QStringList separa(const QString& lista)
{
    QStringList enderecos;
    for (const QString& e : lista.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts))
        if (!e.trimmed().isEmpty())
            enderecos << e.trimmed();
    return enderecos;
}

QStringList lista(const QString& chave, const QString& secao)
{
    QString texto;
    BuscaListaEmail(chave, secao, false, texto);
    return separa(texto);
}

// The result becomes part of a table name written unquoted into SQL, so only lower-case letters,
// digits and underscores are kept: "Sala-01" gives "sala01". With the 11 characters of the prefix,
// the cut at 40 keeps the name at 51, under PostgreSQL's usual limit of 63 bytes.
QString sufixoTabela(const QString& instancia)
{
    QString s = instancia.toLower();
    s.remove(QRegularExpression(QStringLiteral("[^a-z0-9_]")));
    return s.left(40);
}

}  // namespace

// Turns a typed amount into digits with an optional decimal point, ready for a cast to numeric, or
// into an empty string when it is not one. Signs, currency symbols and letters are refused, so a
// negative limit is too.
QString LimiteSeguro(const QString& texto)
{
    QString t = texto.trimmed();
    // A comma marks the decimals, so the dots can only be thousands: "1.234,56" becomes "1234.56".
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (t.count(QLatin1Char('.')) > 1 || QRegularExpression(QStringLiteral("\\.\\d{3}$")).match(t).hasMatch()) {
        // Without a comma, several dots or a last group of exactly three digits are read as
        // thousands: "7.000.000" becomes "7000000" and "1.500" becomes "1500", while "1500.50"
        // keeps its point.
        t.remove(QLatin1Char('.'));
    }
    static const QRegularExpression numero(QStringLiteral("^\\d+(\\.\\d+)?$"));
    return numero.match(t).hasMatch() ? t : QString();
}

// The instance name is reduced once here, so both table names stay the same for the object's whole
// life.
TDeclaracaoSeguro::TDeclaracaoSeguro(korv::db::Connection& conexao, TTelaSeguro tela, const QString& instancia)
    : m_conexao(conexao), m_tela(std::move(tela)), m_instancia(sufixoTabela(instancia))
{
}

QString TDeclaracaoSeguro::tabelaAerea() const
{
    return QStringLiteral("seguro_aer_") + m_instancia;
}

QString TDeclaracaoSeguro::tabelaRodoviaria() const
{
    return QStringLiteral("seguro_rod_") + m_instancia;
}

// Rebuilds both temporary tables for the period and returns the number of air and road rows, in
// that order. The period runs from midnight of the first day to 23:59:59 of the last.
std::pair<int, int> TDeclaracaoSeguro::Prepara(const QDate& inicio, const QDate& fim)
{
    static const QString colunas = QStringLiteral(
        "(ordem bigint, numero_notafiscal varchar, data_emissao timestamp, rem_estado varchar, rem_cidade varchar, "
        "dest_cidade varchar, dest_estado varchar, valor_notafiscal numeric, cod_grupoempresa integer, "
        "numero_nd integer, ub boolean)");
    // Ends in an open comparison on purpose: each insert below completes it with 'A' or 'R'. Its
    // column order must match that of colunas, since the inserts name no columns.
    static const QString selecao = QStringLiteral(
        "select ordem, numero_notafiscal, data_emissao, rem_estado, rem_cidade, dest_cidade, dest_estado, "
        "valor_notafiscal, cod_grupoempresa, numero_nd, ub from d where arquivo = ");
    // Dropping and creating tables is transactional in PostgreSQL, so a failure before the commit
    // leaves the tables of the previous preparation as they were.
    korv::db::Transaction transacao(m_conexao);
    for (const QString& tabela : {tabelaAerea(), tabelaRodoviaria()}) {
        // The pg_temp prefix keeps the drop away from a permanent table of the same name.
        m_conexao.execute(QStringLiteral("drop table if exists pg_temp.") + tabela);
        m_conexao.execute(QStringLiteral("create temp table ") + tabela + QLatin1Char(' ') + colunas);
    }
    // Both inserts read d, which PostgreSQL evaluates once, so the two tables come from the same
    // set of notes. Each "returning 1" gives the outer select one row per insert to count.
    const auto contagem = m_conexao.run(
        QStringLiteral("with d as (select * from dbo.declaracao_seguro_notas(:inicio, :fim)), "
                       "a as (insert into pg_temp.%1 %3'A' returning 1), "
                       "r as (insert into pg_temp.%2 %3'R' returning 1) "
                       "select (select count(*) from a), (select count(*) from r)")
            .arg(tabelaAerea(), tabelaRodoviaria(), selecao),
        {QDateTime(inicio, QTime(0, 0)), QDateTime(fim, QTime(23, 59, 59))});
    transacao.commit();
    return {campoSeguro(contagem.get(), 0, 0).toInt(), campoSeguro(contagem.get(), 0, 1).toInt()};
}

// to_regclass answers null for a table that does not exist, where a plain query on it would raise
// an error. Both tables must be there.
bool TDeclaracaoSeguro::Preparado() const
{
    return !korv::db::isNullValue(m_conexao.queryValue(
               QStringLiteral("select to_regclass('pg_temp.' || :t)"), {tabelaAerea()})) &&
           !korv::db::isNullValue(m_conexao.queryValue(
               QStringLiteral("select to_regclass('pg_temp.' || :t)"), {tabelaRodoviaria()}));
}

// Streams the rows in the order of ordem, each line ending in CR LF. The lines are laid out by the
// database function; here they are only unescaped and encoded.
int TDeclaracaoSeguro::gravaLinhas(QSaveFile& arquivo, const QString& tabela, bool aereo)
{
    QByteArray linha;
    auto grava = [&arquivo, &linha](const char* texto, int tamanho) {
        // A row is the line and its newline; the line comes as it is when it is plain ASCII (the
        // same bytes in Windows-1252) and holds no escape.
        const int semQuebra = tamanho - 1;
        if (std::all_of(texto, texto + semQuebra, [](char c) { return (unsigned char)c < 0x80 && c != '\\'; })) {
            linha.resize(0);  // keeps the buffer for the next line
            linha.append(texto, semQuebra);
        } else {
            // The COPY escapes are undone first, while the bytes are still UTF-8, and only then is
            // the text converted.
            linha = korv::office::ParaWindows1252(
                QString::fromUtf8(korv::db::Connection::copyTextValue(texto, semQuebra)));
        }
        linha.append("\r\n", 2);
        // A short write throws before the caller reaches its commits, so the files of the last run
        // are kept.
        if (arquivo.write(linha) != linha.size())
            throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                         .arg(arquivo.fileName(), arquivo.errorString())
                                         .toStdString());
    };
    // COPY takes no bound parameters, so the flag and the table name are put into the text; the
    // name comes from the reduced instance suffix.
    return int(m_conexao.copyOut(QStringLiteral("copy (select dbo.linha_declaracao_seguro(%1, ordem, numero_notafiscal, "
                                                "data_emissao, rem_estado, dest_estado, valor_notafiscal, ub) "
                                                "from pg_temp.%2 order by ordem) to stdout")
                                     .arg(aereo ? QStringLiteral("true") : QStringLiteral("false"), tabela),
                                 grava));
}

// Returns early, with no file touched, when the period is not prepared or the limit cannot be
// read. A file that cannot be created or written throws instead.
TResultadoSeguro TDeclaracaoSeguro::Gera(const QString& limite, const QString& pasta, const QDateTime& agora)
{
    auto mensagem = [this](const QString& texto, int icone) {
        if (m_tela.mensagem)
            m_tela.mensagem(texto, QStringLiteral("Korvelta"), icone);
    };
    auto status = [this](const QString& texto) {
        if (m_tela.status)
            m_tela.status(texto);
    };
    TResultadoSeguro r;
    if (!Preparado()) {
        mensagem(QStringLiteral("Prepare o período antes de gerar os arquivos: marque \"Gerar Arquivo\" e clique em "
                                "\"Imprimir\"."),
                 MB_ICONWARNING);
        return r;
    }
    const QString valorLimite = LimiteSeguro(limite);
    if (valorLimite.isEmpty()) {
        mensagem(QStringLiteral("\"%1\" não é um valor válido para o Limite.").arg(limite), MB_ICONWARNING);
        return r;
    }
    status(QStringLiteral("Gerando Arquivos !!!"));
    // The sums and the comparison are done in numeric by the database, without double rounding.
    // coalesce makes an empty table count 0, since its sum is null. The test is strict: a total
    // equal to the limit is not above it.
    const auto totais = m_conexao.run(
        QStringLiteral("select a.t::text, r.t::text, (a.t + r.t)::text, a.t + r.t > cast(cast(:limite as text) as numeric) "
                       "from (select coalesce(sum(valor_notafiscal), 0) t from pg_temp.%1) a, "
                       "(select coalesce(sum(valor_notafiscal), 0) t from pg_temp.%2) r")
            .arg(tabelaAerea(), tabelaRodoviaria()),
        {valorLimite});
    r.totalAereo = campoSeguro(totais.get(), 0, 0);
    r.totalRodoviario = campoSeguro(totais.get(), 0, 1);
    r.total = campoSeguro(totais.get(), 0, 2);
    r.acimaDoLimite = campoSeguro(totais.get(), 0, 3) == QLatin1String("t");
    // The result is not checked here; a folder that could not be made shows up as an exception
    // from abreArquivo.
    QDir().mkpath(pasta);
    r.arquivoAereo = QDir(pasta).filePath(kArquivoAereo);
    r.arquivoRodoviario = QDir(pasta).filePath(kArquivoRodoviario);
    // Both files are complete before either replaces the last ones.
    const auto aereo = abreArquivo(r.arquivoAereo);
    const auto rodoviario = abreArquivo(r.arquivoRodoviario);
    r.linhasAereo = gravaLinhas(*aereo, tabelaAerea(), true);
    r.linhasRodoviario = gravaLinhas(*rodoviario, tabelaRodoviaria(), false);
    confirmaArquivo(*aereo);
    confirmaArquivo(*rodoviario);
    status(QStringLiteral("Arquivo Texto Gerado com Sucesso !!!"));
    // Comes after both commits, because the mail attaches the files by their final paths. r is
    // passed as input and as output; envia changes only its enviado.
    envia(r, agora, r);
    return r;
}

void TDeclaracaoSeguro::envia(const TResultadoSeguro& r, const QDateTime& agora, TResultadoSeguro& saida)
{
    const QStringList anexos{r.arquivoAereo, r.arquivoRodoviario};
    const QString copiaOculta = korv::db::valueToString(
        m_conexao.queryValue(QStringLiteral("select dbo.edi_parametro_valor('SEGURO_EMAIL_COPIA_OCULTA')")));
    const QStringList cco = separa(copiaOculta);
    const QString sendo = QStringLiteral("SENDO R$ ") + moeda(r.totalAereo) + QStringLiteral(" DE CARGA AÉREA E R$ ") +
                          moeda(r.totalRodoviario) + QStringLiteral(" DE CARGA RODOVIÁRIA");
    // Above the limit nobody is asked and the insurer's lists are not looked up: the warning goes
    // to the internal list, with both files attached and the same blind copies.
    if (r.acimaDoLimite) {
        const QStringList corpo{
            QStringLiteral("A SOMA DO VALOR DAS NOTAS FISCAIS DE CTA E CTRC ULTRAPASSOU R$ 7.000.000,00"),
            QStringLiteral("VALOR DAS NOTAS FISCAIS R$ ") + moeda(r.total), sendo};
        EnviaEmailListas({}, lista(QStringLiteral("TI"), QStringLiteral("Gerencia")), cco, anexos,
                         corpo.join(QLatin1Char('\n')), QStringLiteral("ERRO - Arquivo de CTA / CTRC não enviados"));
    } else {
        // A screen without a question callback counts as a "no". The return then leaves enviado
        // unset, and the files already written stay in the folder.
        const bool sim = m_tela.pergunta &&
                         m_tela.pergunta(QStringLiteral("Enviar E-mail para Seguradora? Valor=") +
                                             FormataNumeroMascara(r.total, QStringLiteral("0.00")),
                                         QStringLiteral("Korvelta"));
        if (!sim)
            return;
        const QStringList corpo{QStringLiteral("CONFIRMAÇÃO DO ENVIO DOS ARQUIVOS DE SEGURO ") + kArquivoAereo +
                                    QStringLiteral(" E ") + kArquivoRodoviario,
                                QStringLiteral("PARA SEGURADORA NO VALOR DE R$ ") + moeda(r.total),
                                sendo,
                                QString(),
                                QStringLiteral("Os arquivos foram enviados em ") +
                                    agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                                QString(),
                                QString(),
                                QStringLiteral("Korvelta Cargas Aéreas Ltda")};
        EnviaEmailListas(lista(QStringLiteral("FRelAfretamento"), QStringLiteral("ImprimirClick")),
                         lista(QStringLiteral("FRelAfretamento"), QStringLiteral("ImprimirClick1")), cco, anexos,
                         corpo.join(QLatin1Char('\n')),
                         QStringLiteral("Envio dos Arquivos de CTA / CTRC para Seguradora"));
    }
    // Reached after either mail, the internal warning included, so read it together with
    // acimaDoLimite to know which one went out.
    saida.enviado = true;
    if (m_tela.mensagem)
        m_tela.mensagem(QStringLiteral("Arquivos enviados com sucesso !"), QStringLiteral("Korvelta"), MB_ICONINFORMATION);
}
