#include "FuncaoGlobal/UPlanilha.h"

#include <libpq-fe.h>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/office/ModeloXlsx.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Progress.h"
#include "platform/ui/TrabalhadorFundo.h"

using korv::office::Celula;
using korv::office::Planilha;

namespace {

AbridorPlanilha& abridorPlanilha()
{
    static AbridorPlanilha abridor = [](const QString& caminho) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(caminho));
    };
    return abridor;
}

QString aspasIdentificador(const QString& nome)
{
    QString quoted = nome;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Names that the program itself supplies (import names, table names): letters, digits, "_" and
// one schema dot. They are spliced into DDL, so anything else is refused.
bool nomeProgramaValido(const QString& nome)
{
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return valido.match(nome).hasMatch();
}

struct ColunaStaging {
    QString nome;
    QChar categoria;  // pg_type.typcategory: N numeric, D date/time, B boolean, S string ...
};

struct TabelaStaging {
    QString nomeSql;  // the table as the server spells it (quoted where needed)
    bool temporaria = true;  // the session's own table, which it may truncate
    std::vector<ColunaStaging> colunas;

    const ColunaStaging* coluna(const QString& nome) const
    {
        for (const auto& c : colunas)
            if (c.nome.compare(nome, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
};

std::optional<TabelaStaging> leTabelaStaging(korv::db::Connection& conexao, const QString& tabela)
{
    auto resultado = conexao.run(
        QStringLiteral("select c.oid::regclass::text, a.attname::text, t.typcategory::text, "
                       "c.relpersistence = 't' "
                       "from pg_class c join pg_attribute a on a.attrelid = c.oid "
                       "join pg_type t on t.oid = a.atttypid "
                       "where c.oid = to_regclass(:tabela) and a.attnum > 0 and not a.attisdropped "
                       "order by a.attnum"),
        {tabela});
    TabelaStaging staging;
    const int linhas = PQntuples(resultado.get());
    for (int i = 0; i < linhas; ++i) {
        staging.nomeSql = QString::fromUtf8(PQgetvalue(resultado.get(), i, 0));
        staging.temporaria = *PQgetvalue(resultado.get(), i, 3) == 't';
        staging.colunas.push_back({QString::fromUtf8(PQgetvalue(resultado.get(), i, 1)),
                                   QString::fromUtf8(PQgetvalue(resultado.get(), i, 2)).at(0)});
    }
    if (staging.colunas.empty())
        return std::nullopt;
    return staging;
}

bool linhaVazia(const Planilha& planilha, int linha, int ultimaColuna)
{
    for (int c = 0; c <= ultimaColuna; ++c)
        if (!planilha.celula(linha, c).vazia())
            return false;
    return true;
}

// The text of a number cell as the user reads it (see Celula::comoTexto), written straight into
// the COPY text.
void acrescentaNumeroCopy(QByteArray& destino, double numero)
{
    char texto[32];
    std::to_chars_result fim;
    if (std::isfinite(numero) && std::fabs(numero) < 1e15 && numero == std::trunc(numero))
        fim = std::to_chars(texto, texto + sizeof texto, qint64(numero));
    else
        fim = std::to_chars(texto, texto + sizeof texto, numero, std::chars_format::general, 15);
    destino.append(texto, fim.ptr - texto);
}

// A text in COPY's text format: UTF-8, with the backslash and the line and field breaks escaped.
// Written straight into room made for the longest form (three bytes per UTF-16 unit).
void acrescentaTextoCopy(QByteArray& destino, QStringView texto)
{
    const qsizetype inicio = destino.size();
    destino.resize(inicio + 3 * texto.size());
    char* p = destino.data() + inicio;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t ponto = texto[i].unicode();
        if (ponto < 0x80) {
            switch (ponto) {
                case '\\':
                    *p++ = '\\';
                    *p++ = '\\';
                    break;
                case '\t':
                    *p++ = '\\';
                    *p++ = 't';
                    break;
                case '\n':
                    *p++ = '\\';
                    *p++ = 'n';
                    break;
                case '\r':
                    *p++ = '\\';
                    *p++ = 'r';
                    break;
                default:
                    *p++ = char(ponto);
            }
            continue;
        }
        if (QChar::isHighSurrogate(ponto) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ponto = QChar::surrogateToUcs4(char16_t(ponto), texto[++i].unicode());
        if (ponto < 0x800) {
            *p++ = char(0xC0 | (ponto >> 6));
            *p++ = char(0x80 | (ponto & 0x3F));
        } else if (ponto < 0x10000) {
            if (QChar::isSurrogate(ponto))
                ponto = 0xFFFD;  // a lone half of a pair
            *p++ = char(0xE0 | (ponto >> 12));
            *p++ = char(0x80 | ((ponto >> 6) & 0x3F));
            *p++ = char(0x80 | (ponto & 0x3F));
        } else {
            *p++ = char(0xF0 | (ponto >> 18));
            *p++ = char(0x80 | ((ponto >> 12) & 0x3F));
            *p++ = char(0x80 | ((ponto >> 6) & 0x3F));
            *p++ = char(0x80 | (ponto & 0x3F));
        }
    }
    destino.resize(p - destino.constData());
}

bool soDigitosAscii(QStringView texto)
{
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The whole part of a pt-BR number: digits, with points between groups of three when it has any
// ("1.234.567", "1234567").
bool inteiroPtBr(QStringView inteiro)
{
    const qsizetype ponto = inteiro.indexOf(u'.');
    if (ponto < 0)
        return soDigitosAscii(inteiro);
    if (ponto > 3 || !soDigitosAscii(inteiro.left(ponto)))
        return false;
    const QStringView grupos = inteiro.mid(ponto);  // ".ddd" once or more
    if (grupos.size() % 4 != 0)
        return false;
    for (qsizetype i = 0; i < grupos.size(); i += 4)
        if (grupos[i] != u'.' || !soDigitosAscii(grupos.mid(i + 1, 3)))
            return false;
    return true;
}

// "12.5": one decimal point with digits on both sides.
bool decimalComPonto(QStringView numero)
{
    const qsizetype ponto = numero.indexOf(u'.');
    return ponto >= 0 && soDigitosAscii(numero.left(ponto)) && soDigitosAscii(numero.mid(ponto + 1));
}

// ASCII characters of a text checked to be ASCII, except the points, into the COPY text.
void acrescentaAsciiSemPontos(QByteArray& destino, QStringView texto)
{
    for (const QChar c : texto)
        if (c != u'.')
            destino.append(char(c.unicode()));
}

// A number typed as text, as korv::office::NumeroPtBrTexto reads it ("1.234,56" with points
// between groups of three and a decimal comma, or "12.5" with a decimal point), written into the
// COPY text without a regular expression per cell; false when the text is no number. Texts with
// other characters than ASCII go the general way.
bool acrescentaNumeroTextoCopy(QByteArray& destino, const QString& celula)
{
    const QStringView texto = QStringView(celula).trimmed();
    if (std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
        const auto normal = korv::office::NumeroPtBrTexto(celula);
        if (normal)
            destino.append(normal->toUtf8());
        return normal.has_value();
    }
    const bool sinal = !texto.isEmpty() && (texto.front() == u'-' || texto.front() == u'+');
    const QStringView numero = texto.mid(sinal ? 1 : 0);
    const qsizetype virgula = numero.indexOf(u',');
    const QStringView inteiro = virgula < 0 ? numero : numero.left(virgula);
    const QStringView decimais = virgula < 0 ? QStringView() : numero.mid(virgula + 1);
    if (virgula >= 0 && !soDigitosAscii(decimais))
        return false;
    if (!inteiroPtBr(inteiro)) {
        if (virgula >= 0 || !decimalComPonto(numero))
            return false;
        destino.append(texto.toLatin1());
        return true;
    }
    if (sinal)
        destino.append(char(texto.front().unicode()));
    acrescentaAsciiSemPontos(destino, inteiro);
    if (virgula >= 0) {
        destino.append('.');
        acrescentaAsciiSemPontos(destino, decimais);
    }
    return true;
}

// Appends the cell as the COPY value of its staging column; an error text when it cannot be one.
QString acrescentaCelulaCopy(QByteArray& destino, const Celula& celula, const ColunaStaging& coluna)
{
    if (celula.vazia()) {
        destino.append("\\N", 2);
        return {};
    }
    const bool numero = celula.tipo == Celula::Tipo::Numero;
    if (coluna.categoria == u'N') {
        if (numero) {
            acrescentaNumeroCopy(destino, celula.numero);
            return {};
        }
        if (acrescentaNumeroTextoCopy(destino, celula.texto))
            return {};
        return QStringLiteral("o valor \"%1\" da coluna %2 não é um número").arg(celula.texto, coluna.nome);
    }
    if (coluna.categoria == u'D') {
        if (const std::optional<QDate> data = korv::office::DataDaCelula(celula)) {
            destino.append(data->toString(Qt::ISODate).toLatin1());
            return {};
        }
    }
    if (coluna.categoria == u'B' && !numero) {
        // The sheets mark yes and no as people write them ("S", "Sim", "N", "Não").
        const QString marca = celula.texto.trimmed().toUpper();
        if (marca == QLatin1String("S") || marca == QLatin1String("SIM")) {
            destino.append('t');
            return {};
        }
        if (marca == QLatin1String("N") || marca == QStringLiteral("NÃO") || marca == QLatin1String("NAO")) {
            destino.append('f');
            return {};
        }
    }
    if (numero)
        acrescentaNumeroCopy(destino, celula.numero);
    else
        acrescentaTextoCopy(destino, celula.texto);
    return {};
}

// Rows whose COPY text the background worker hands over at a time: the interface thread sends
// one block while the worker writes the next, and moves the progress window in between.
constexpr int kLinhasPorBloco = 1000;

// One COPY ... FROM STDIN on the session's connection, fed block by block and then ended. An
// abort (a refused or cancelled import) ends it with an error, so that nothing is staged.
class CopyEmCurso {
public:
    CopyEmCurso(korv::db::Connection& conexao, QByteArray comando) : m_conexao(conexao), m_comando(std::move(comando))
    {
        m_conexao.exec(m_comando);
    }
    ~CopyEmCurso()
    {
        if (m_aberto)
            termina("the import was abandoned");
    }

    bool envia(const QByteArray& bloco)
    {
        return PQputCopyData(m_conexao.handle(), bloco.constData(), int(bloco.size())) == 1;
    }
    // Ends the COPY; the server's error when `erro` is null, otherwise the COPY is abandoned.
    void termina(const char* erro = nullptr)
    {
        m_aberto = false;
        PGconn* sessao = m_conexao.handle();
        PQputCopyEnd(sessao, erro);
        korv::db::ResultPtr resultado(PQgetResult(sessao), PQclear);
        while (PGresult* outro = PQgetResult(sessao))
            PQclear(outro);
        if (!erro)
            m_conexao.check(resultado, m_comando);
    }

private:
    korv::db::Connection& m_conexao;
    QByteArray m_comando;
    bool m_aberto = true;
};

struct LeituraCancelada {};

// The blocks of COPY text between the background worker, which writes them, and the interface
// thread, which sends them; and what each side tells the other.
struct FilaCopy {
    std::mutex trava;
    std::deque<QByteArray> blocos;
    std::atomic_bool parar{false};  // the interface thread wants no more blocks
    QString erro;                   // the worker's, of the first cell that cannot be staged
    int prontas = 0;                // rows written, under the lock

    void entrega(QByteArray bloco, int linhas)
    {
        std::lock_guard guarda(trava);
        blocos.push_back(std::move(bloco));
        prontas += linhas;
    }
    std::deque<QByteArray> retira(int& linhas)
    {
        std::lock_guard guarda(trava);
        linhas = prontas;
        return std::exchange(blocos, {});
    }
    void esvazia()
    {
        std::lock_guard guarda(trava);
        blocos.clear();
        prontas = 0;
        erro.clear();
    }
};

// Where the reading on the background worker is, for the progress window.
struct LeituraEmCurso {
    std::atomic_int lidas{0};
    std::atomic_bool cancelar{false};
};

// What the header check ends with: an error text, shown with no owner when it is the header's
// refusal (as the import of every screen shows it).
struct ResultadoLeitura {
    QString erro;
    bool semDono = false;
};

int linhaDoErroCopy(const korv::db::DbError& erro)
{
    static const QRegularExpression linha(QStringLiteral("line (\\d+)"));
    const auto m = linha.match(erro.diagnostics().context);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The import stages the rows while the workbook is still being read: the background worker
// checks the header as soon as the first rows are whole and writes the rows as COPY text as they
// are read; the interface thread opens the staging with the first block and sends the blocks.
// What the user is told, and in which precedence, is what a reading of the whole workbook before
// the staging would tell: the reading's errors first, then the header's, then the rows'. All of
// it happens inside one transaction and a savepoint, so that a refused import stages nothing.
class ImportacaoPlanilha {
public:
    ImportacaoPlanilha(QWidget* owner, korv::db::Connection& conexao) : m_owner(owner), m_conexao(conexao) {}

    bool executa(const QString& arquivo, const QString& cabecalhoEsperado, const QString& tabelaTemp, int ultimaColuna,
                 const QString& avisoCabecalho, const QString& cabecalhoSeguinte);

private:
    Planilha le(const QString& arquivo, TFVerAndamento& andamento);
    ResultadoLeitura confereCabecalho(const Planilha& planilha);
    void acompanhaLeitura(const Planilha& lidas);
    void escreveLinhas(const Planilha& planilha, int ate);
    int enviaBlocos(TFVerAndamento& andamento);
    void abreEncenacao(TFVerAndamento& andamento);
    void recomecaEncenacao();
    void concluiEncenacao();
    void abandonaEncenacao();
    bool encena(const Planilha& planilha, int total, TFVerAndamento& andamento);
    bool falha(const QString& texto, int icone = MB_ICONERROR, bool semDono = false)
    {
        abandonaEncenacao();
        MensagemSistema(semDono ? nullptr : m_owner, texto, icone);
        return false;
    }

    QWidget* m_owner;
    korv::db::Connection& m_conexao;
    TabelaStaging m_staging;
    QString m_cabecalhoEsperado;
    QString m_avisoCabecalho;
    QString m_cabecalhoSeguinte;
    int m_ultimaColuna = 0;
    std::vector<const ColunaStaging*> m_colunasPlanilha;  // per sheet column, its staging column
    QStringList m_colunasCopy;

    // The background worker's side: the header, and the next row to write.
    bool m_cabecalhoConferido = false;
    ResultadoLeitura m_cabecalho;
    int m_proximaLinha = 1;
    bool m_fimDosDados = false;  // the first empty row, or a cell that cannot be staged, was reached

    FilaCopy m_fila;

    // The interface thread's side: the staging opened with the first block.
    bool m_transacaoPropria = true;
    std::optional<korv::db::Transaction> m_transacao;
    bool m_pontoSalvo = false;
    std::optional<CopyEmCurso> m_copy;
    std::exception_ptr m_erroAoAbrir;  // of opening the staging from a tick, reported after the reading
    bool m_envioFalhou = false;
};

ResultadoLeitura ImportacaoPlanilha::confereCabecalho(const Planilha& planilha)
{
    m_colunasPlanilha.clear();
    m_colunasCopy.clear();
    QString juntos;
    bool celulaVazia = false;
    for (int c = 0; c <= m_ultimaColuna; ++c) {
        const QString nome = planilha.celula(0, c).comoTexto().trimmed();
        celulaVazia = celulaVazia || nome.isEmpty();
        juntos += nome;
    }
    // The whole header must match: an empty header or one that is only the beginning of the
    // expected one would stage rows without the columns they need; a header cell after the last
    // column is a sheet of another layout, whose columns would land in the wrong fields.
    // Titles after the last column are refused, unless they continue the layout with the columns
    // the import does not read (`cabecalhoSeguinte`, the titles run together).
    QString seguintes;
    for (int c = m_ultimaColuna + 1; c < 255; ++c)
        seguintes += planilha.celula(0, c).comoTexto().trimmed();
    const bool sobra = !seguintes.isEmpty() && !m_cabecalhoSeguinte.toUpper().startsWith(seguintes.toUpper());
    const bool confere = !juntos.isEmpty() && !celulaVazia && !sobra
        && (m_cabecalhoEsperado.isEmpty() || juntos.toUpper() == m_cabecalhoEsperado.trimmed().toUpper());
    if (!confere)
        return {m_avisoCabecalho.isEmpty() ? QStringLiteral("Campos da Planilha não conferem com o esperado!") : m_avisoCabecalho,
                true};
    for (int c = 0; c <= m_ultimaColuna; ++c) {
        const QString nome = planilha.celula(0, c).comoTexto().trimmed();
        const ColunaStaging* coluna = m_staging.coluna(nome);
        if (!coluna)
            return {QStringLiteral("A coluna %1 da planilha não existe na tabela de importação.").arg(nome)};
        m_colunasPlanilha.push_back(coluna);
        m_colunasCopy << aspasIdentificador(coluna->nome);
    }
    return {};
}

// On the background worker, while the workbook is read: the header once the first row is whole,
// then the rows read whole so far.
void ImportacaoPlanilha::acompanhaLeitura(const Planilha& lidas)
{
    if (!m_cabecalhoConferido) {
        if (lidas.linhas() < 1)
            return;
        m_cabecalho = confereCabecalho(lidas);
        m_cabecalhoConferido = true;
    }
    if (m_cabecalho.erro.isEmpty() && !lidas.mudouLinhaFechada())
        escreveLinhas(lidas, lidas.linhas());
}

// On the background worker: the data rows before `ate` not yet written, as COPY text, one line
// per sheet row, handed over in blocks; ends for good at the first empty row or at the first
// cell that cannot be staged (its error in the queue), and stops when the interface thread asks.
void ImportacaoPlanilha::escreveLinhas(const Planilha& planilha, int ate)
{
    QByteArray bloco;
    int linhasNoBloco = 0;
    for (; m_proximaLinha < ate && !m_fimDosDados && !m_fila.parar; ++m_proximaLinha) {
        const int l = m_proximaLinha;
        if (linhaVazia(planilha, l, m_ultimaColuna)) {
            m_fimDosDados = true;
            break;
        }
        for (int c = 0; c <= m_ultimaColuna; ++c) {
            if (c > 0)
                bloco.append('\t');
            const QString erro = acrescentaCelulaCopy(bloco, planilha.celula(l, c), *m_colunasPlanilha[size_t(c)]);
            if (!erro.isEmpty()) {
                std::lock_guard guarda(m_fila.trava);
                m_fila.erro = QStringLiteral("Linha %1 da planilha: %2.").arg(l + 1).arg(erro);
                m_fimDosDados = true;
                return;
            }
        }
        bloco.append('\n');
        if (++linhasNoBloco == kLinhasPorBloco) {
            m_fila.entrega(std::exchange(bloco, {}), linhasNoBloco);
            linhasNoBloco = 0;
        }
    }
    if (linhasNoBloco > 0)
        m_fila.entrega(std::move(bloco), linhasNoBloco);
}

// On the interface thread: sends the blocks written so far, opening the staging with the first;
// the count of rows written.
int ImportacaoPlanilha::enviaBlocos(TFVerAndamento& andamento)
{
    int prontas = 0;
    const std::deque<QByteArray> blocos = m_fila.retira(prontas);
    if (blocos.empty() || m_fila.parar)
        return prontas;
    if (!m_copy) {
        // A tick must not throw: the error waits for the end of the reading, whose own errors
        // come first.
        try {
            abreEncenacao(andamento);
        } catch (...) {
            m_erroAoAbrir = std::current_exception();
            m_fila.parar = true;
            return prontas;
        }
    }
    for (const QByteArray& bloco : blocos) {
        if (!m_copy->envia(bloco)) {
            m_envioFalhou = true;
            m_fila.parar = true;
            break;
        }
    }
    return prontas;
}

// The import's own transaction when the caller has none, and a savepoint, to which a refused
// import goes back (the table as it was, the caller's transaction still usable) and from which
// a staging starts over; then the emptied table and its COPY.
void ImportacaoPlanilha::abreEncenacao(TFVerAndamento& andamento)
{
    if (!m_pontoSalvo) {
        if (m_transacaoPropria)
            m_transacao.emplace(m_conexao);
        m_conexao.execute(QStringLiteral("savepoint importacao_planilha"));
        m_pontoSalvo = true;
    }
    andamento.setLabelText(QStringLiteral("Excluindo dados da tabela auxiliar..."));
    // A shared staging table of the database is emptied row by row: the application may not
    // truncate it, and the emptying stays inside the import's transaction either way.
    m_conexao.execute((m_staging.temporaria ? QStringLiteral("truncate table ") : QStringLiteral("delete from ")) +
                      m_staging.nomeSql);
    andamento.setLabelText(QStringLiteral("Importando dados para tabela auxiliar..."));
    m_copy.emplace(m_conexao,
                   QStringLiteral("copy %1 (%2) from stdin").arg(m_staging.nomeSql, m_colunasCopy.join(u',')).toUtf8());
}

// Rows looked at while the sheet was read changed afterwards (its cells came out of order): what
// was sent is undone and the rows are written again from the whole sheet.
void ImportacaoPlanilha::recomecaEncenacao()
{
    if (m_copy) {
        m_copy->termina("the sheet changed rows already sent");
        m_copy.reset();
        m_conexao.execute(QStringLiteral("rollback to savepoint importacao_planilha"));
    }
    m_fila.esvazia();
    m_proximaLinha = 1;
    m_fimDosDados = false;
}

void ImportacaoPlanilha::concluiEncenacao()
{
    m_copy->termina();
    m_copy.reset();
    if (m_transacao) {
        m_transacao->commit();
        m_transacao.reset();
    } else {
        m_conexao.execute(QStringLiteral("release savepoint importacao_planilha"));
    }
    m_pontoSalvo = false;
}

void ImportacaoPlanilha::abandonaEncenacao()
{
    try {
        m_copy.reset();  // an open COPY ends with an error
        if (m_transacao)
            m_transacao.reset();  // rolls back
        else if (m_pontoSalvo)
            m_conexao.executeScript(
                QStringLiteral("rollback to savepoint importacao_planilha; release savepoint importacao_planilha"));
    } catch (const korv::db::DbError&) {
        // The session is gone, and the server undid the staging with it.
    }
    m_transacao.reset();
    m_pontoSalvo = false;
}

// On the background worker the workbook is read and its rows written as they become whole; the
// interface thread moves the progress window and stages the blocks meanwhile.
Planilha ImportacaoPlanilha::le(const QString& arquivo, TFVerAndamento& andamento)
{
    std::optional<Planilha> planilha;
    LeituraEmCurso leitura;
    int lidasMostradas = -1;
    korv::ui::runOnBackgroundWorker(
        [&] {
            planilha = korv::office::LePlanilha(
                arquivo,
                [&](int lidas) {
                    leitura.lidas = lidas;
                    if (leitura.cancelar)
                        throw LeituraCancelada{};
                },
                [this](const Planilha& lidas) { acompanhaLeitura(lidas); });
        },
        [&] {
            const int lidas = leitura.lidas;
            if (lidas != lidasMostradas) {
                if (lidas > 0)
                    andamento.setLabelText(QStringLiteral("Lendo a planilha... %L1 linhas").arg(lidas));
                andamento.setValue(lidas);
                lidasMostradas = lidas;
            }
            if (andamento.wasCanceled()) {
                leitura.cancelar = true;
                m_fila.parar = true;
            } else {
                enviaBlocos(andamento);
            }
        },
        2);
    // A short sheet was not followed while it was read, and a sheet whose cells came out of order
    // may have another first row now.
    if (!m_cabecalhoConferido || planilha->mudouLinhaFechada())
        m_cabecalho = confereCabecalho(*planilha);
    return std::move(*planilha);
}

// Stages the rows the reading did not write yet (or all of them again), while the background
// worker writes them, and ends the COPY.
bool ImportacaoPlanilha::encena(const Planilha& planilha, int total, TFVerAndamento& andamento)
{
    if (planilha.mudouLinhaFechada())
        recomecaEncenacao();
    if (!m_copy)
        abreEncenacao(andamento);
    else
        andamento.setLabelText(QStringLiteral("Importando dados para tabela auxiliar..."));
    bool cancelado = false;
    korv::ui::runOnBackgroundWorker(
        [&] { escreveLinhas(planilha, planilha.linhas()); },
        [&] {
            andamento.setValue(enviaBlocos(andamento));
            cancelado = cancelado || andamento.wasCanceled();
            if (cancelado)
                m_fila.parar = true;
        },
        2);
    if (!m_fila.erro.isEmpty())
        return falha(m_fila.erro);
    if (cancelado)
        return falha(QStringLiteral("Importação cancelada."), MB_ICONWARNING);
    if (m_envioFalhou)
        return falha(QString::fromUtf8(PQerrorMessage(m_conexao.handle())).trimmed());
    try {
        concluiEncenacao();
    } catch (const korv::db::DbError& erro) {
        const int linhaCopy = linhaDoErroCopy(erro);
        if (linhaCopy <= 0)
            throw;
        return falha(QStringLiteral("Linha %1 da planilha: %2").arg(linhaCopy + 1).arg(erro.userMessage()));
    }
    andamento.setValue(total);
    return true;
}

bool ImportacaoPlanilha::executa(const QString& arquivo, const QString& cabecalhoEsperado, const QString& tabelaTemp,
                                 int ultimaColuna, const QString& avisoCabecalho,
                                 const QString& cabecalhoSeguinte)
{
    m_avisoCabecalho = avisoCabecalho;
    if (ultimaColuna < 0 || ultimaColuna >= 255)
        return falha(QStringLiteral("Última coluna da importação inválida."));
    m_cabecalhoEsperado = cabecalhoEsperado;
    m_cabecalhoSeguinte = cabecalhoSeguinte;
    m_ultimaColuna = ultimaColuna;
    TFVerAndamento andamento(m_owner);
    andamento.setLabelText(QStringLiteral("Lendo a planilha..."));
    try {
        auto staging = leTabelaStaging(m_conexao, tabelaTemp);
        if (!staging)
            return falha(QStringLiteral("A tabela auxiliar %1 não existe nesta sessão.").arg(tabelaTemp));
        m_staging = *staging;
        // All or nothing: the caller's transaction when it has one, otherwise our own.
        m_transacaoPropria = !m_conexao.inTransaction();
        const Planilha planilha = le(arquivo, andamento);
        if (andamento.wasCanceled())
            return falha(QStringLiteral("Importação cancelada."), MB_ICONWARNING);
        if (!m_cabecalho.erro.isEmpty())
            return falha(m_cabecalho.erro, MB_ICONERROR, m_cabecalho.semDono);
        if (m_erroAoAbrir)
            std::rethrow_exception(m_erroAoAbrir);
        andamento.setLabelText(QStringLiteral("Determinando total de registros..."));
        int total = 0;
        while (total + 1 < planilha.linhas() && !linhaVazia(planilha, total + 1, ultimaColuna))
            ++total;
        andamento.setMaximum(total);
        andamento.setValue(0);
        if (!encena(planilha, total, andamento))
            return false;
        andamento.setLabelText(QStringLiteral("Pronto."));
        return true;
    } catch (const LeituraCancelada&) {
        return falha(QStringLiteral("Importação cancelada."), MB_ICONWARNING);
    } catch (const korv::office::ErroPlanilha& erro) {
        return falha(erro.texto());
    } catch (const korv::db::DbError& erro) {
        return falha(erro.userMessage());
    }
}

bool ehNumero(korv::db::FieldType tipo)
{
    using korv::db::FieldType;
    return tipo == FieldType::SmallInt || tipo == FieldType::Integer || tipo == FieldType::LargeInt
        || tipo == FieldType::Float || tipo == FieldType::Currency;
}

// The value of a field in a row, read without moving the dataset (a row being typed shows its
// edit buffer and stays in edit).
QVariant valorParaPlanilha(const korv::db::Dataset& dados, int linha, const korv::db::Field& campo)
{
    const QVariant v = dados.valueAt(linha, campo.index());
    if (korv::db::isNullValue(v))
        return {};
    if (ehNumero(campo.dataType())) {
        if (v.metaType() == QMetaType::fromType<korv::db::Currency>())
            return v.value<korv::db::Currency>().toDouble();
        return v.toDouble();
    }
    return dados.displayTextAt(linha, campo.index());
}

QString novoArquivoExportacao(const QString& prefixo)
{
    return CaminhoPastaSistema(QStringLiteral("%1_%2.xlsx")
                                   .arg(prefixo, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz"))));
}

}  // namespace

QStringList MontaColunasExcel()
{
    QStringList colunas;
    for (int i = 0; i < 255; ++i) {
        QString nome;
        if (i >= 26)
            nome += QChar(u'A' + i / 26 - 1);
        nome += QChar(u'A' + i % 26);
        colunas << nome;
    }
    return colunas;
}

bool ImportaPlanilhaExcel(const QString& arquivo, const QString& cabecalhoEsperado, const QString& tabelaTemp,
                          QWidget* owner, korv::db::Connection& conexao, int ultimaColuna,
                          const QString& avisoCabecalho, const QString& cabecalhoSeguinte)
{
    try {
        return ImportacaoPlanilha(owner, conexao).executa(arquivo, cabecalhoEsperado, tabelaTemp, ultimaColuna,
                                                          avisoCabecalho, cabecalhoSeguinte);
    } catch (const std::exception& erro) {
        MensagemSistema(owner, QString::fromUtf8(erro.what()), MB_ICONERROR);
        return false;
    }
}

void GeraModeloImportacao(const QString& caminho, const LayoutImportacao& layout)
{
    std::vector<QVariant> cabecalho(layout.colunas.begin(), layout.colunas.end());
    korv::office::GravaPlanilhaXlsx(caminho, layout.nome.left(31), {cabecalho});
}

bool ImportaPlanilhaTela(QWidget* tela, korv::db::Connection& conexao, const LayoutImportacao& layout,
                         korv::db::Dataset* consultaTela)
{
    if (!nomeProgramaValido(layout.nome) || !nomeProgramaValido(layout.tabelaReal)) {
        MensagemSistema(tela, QStringLiteral("Importação sem nome válido: %1.").arg(layout.nome), MB_ICONERROR);
        return false;
    }
    if (layout.ofereceModelo &&
        MensagemSistema(tela, QStringLiteral("Obter modelo de planilha de importacão?"), MB_YESNO | MB_ICONQUESTION) ==
            IDYES) {
        const QString modelo = CaminhoPastaSistema(QStringLiteral("Importacao.xlsx"));
        try {
            GeraModeloImportacao(modelo, layout);
            AbrePlanilhaNoPrograma(modelo);
        } catch (const korv::office::ErroPlanilha& erro) {
            MensagemSistema(tela, erro.texto(), MB_ICONERROR);
        }
        return false;
    }
    if (layout.podeImportar && !layout.podeImportar())
        return false;
    if (layout.antesDoArquivo)
        layout.antesDoArquivo();
    const QString arquivo = korv::ui::DialogHost::openFileName(
        tela, QStringLiteral("Selecione o arquivo de importação"), {},
        QStringLiteral("Arquivos de planilha (*.xls *.xlsx *.ods *.csv)"));
    if (arquivo.isEmpty())
        return false;
    const QString tabelaTemp = QStringLiteral("aux") + layout.nome;
    try {
        conexao.execute(QStringLiteral("create temp table if not exists %1 as select * from %2 where false")
                            .arg(tabelaTemp, layout.tabelaReal));
        korv::db::Transaction transacao(conexao);
        if (!ImportaPlanilhaExcel(arquivo, layout.cabecalho(), tabelaTemp, tela, conexao,
                                  int(layout.colunas.size()) - 1)) {
            MensagemSistema(tela, QStringLiteral("Näo foi possível concluir a importação!"), MB_ICONWARNING);
            return false;
        }
        QStringList marcadores;
        for (qsizetype i = 0; i < layout.argumentos.size(); ++i)
            marcadores << QStringLiteral(":a%1").arg(i);
        const QString procedimento = layout.procedimento.isEmpty() ? QStringLiteral("stored_importa_") + layout.nome
                                                                   : layout.procedimento;
        conexao.execute(QStringLiteral("select dbo.%1(%2)").arg(procedimento.toLower(), marcadores.join(u',')),
                        layout.argumentos);
        transacao.commit();
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(tela, erro.userMessage(), MB_ICONERROR);
        return false;
    }
    if (consultaTela && consultaTela->isActive()) {
        consultaTela->close();
        consultaTela->open();
    }
    MensagemSistema(tela, QStringLiteral("Importação Concluída."), MB_ICONINFORMATION);
    return true;
}

QString ExportaGrid(korv::ui::DBGrid* grid, bool paraExcel)
{
    korv::db::Dataset* dados = grid ? grid->dataset() : nullptr;
    if (!dados || !dados->isActive())
        return {};
    std::vector<korv::ui::GridColumn> colunas;
    for (const auto& coluna : grid->datasetModel()->effectiveColumns())
        if (coluna.visible)
            colunas.push_back(coluna);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString texto;
    std::vector<std::vector<QVariant>> linhas;
    std::vector<QVariant> titulos;
    for (const auto& coluna : colunas) {
        texto += coluna.title + u'\t';
        titulos.push_back(coluna.title);
    }
    texto += u'\n';
    linhas.push_back(std::move(titulos));
    // Rows are read in place: walking the dataset would post a row that is being typed.
    std::vector<const korv::db::Field*> campos;
    for (const auto& coluna : colunas)
        campos.push_back(dados->findField(coluna.fieldName));
    for (int linha = 0; linha < dados->recordCount(); ++linha) {
        std::vector<QVariant> valores;
        for (const korv::db::Field* campo : campos) {
            texto += (campo ? dados->displayTextAt(linha, campo->index()) : QString()) + u'\t';
            valores.push_back(campo ? valorParaPlanilha(*dados, linha, *campo) : QVariant());
        }
        texto += u'\n';
        linhas.push_back(std::move(valores));
    }
    QGuiApplication::clipboard()->setText(texto);

    QString caminho;
    if (paraExcel) {
        caminho = novoArquivoExportacao(QStringLiteral("GridData"));
        try {
            korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Grid Data"), linhas);
        } catch (const korv::office::ErroPlanilha& erro) {
            QApplication::restoreOverrideCursor();
            MensagemSistema(grid, erro.texto(), MB_ICONERROR);
            return {};
        }
    }
    QApplication::restoreOverrideCursor();
    if (!caminho.isEmpty()) {
        AbrePlanilhaNoPrograma(caminho);
        AvisaArquivoExportado(grid, caminho);
    }
    return caminho;
}

// The file goes to the user's data folder, and a workstation may have no spreadsheet program:
// the user learns where the file is and may open its folder.
void AvisaArquivoExportado(QWidget* tela, const QString& caminho)
{
    const QString pergunta =
        QStringLiteral("Planilha gravada em:\n%1\n\nDeseja abrir a pasta onde ela está?")
            .arg(QDir::toNativeSeparators(caminho));
    if (MensagemSistema(tela, pergunta, MB_YESNO | MB_ICONINFORMATION) == IDYES)
        AbrePlanilhaNoPrograma(QFileInfo(caminho).absolutePath());
}

void ExportaGridsDoMenu(QWidget* form, QMenu* menu)
{
    if (!form)
        return;
    for (auto* grid : form->findChildren<korv::ui::DBGrid*>())
        if (!menu || grid->popupMenu() == menu)
            ExportaGrid(grid, true);
}

bool ExportaConsultaExcel(korv::db::Dataset& consulta, const QString& modelo, const QString& destino, bool soMostrar,
                          int linhaDados, int linhaTitulo2, const QString& titulo2, int linhaTitulo1,
                          const QString& titulo1)
{
    if (soMostrar) {
        AbrePlanilhaNoPrograma(destino);
        return true;
    }
    // Row number (from 1) -> values from column A; the template keeps everything else.
    std::map<int, std::vector<QVariant>> linhas;
    if (linhaTitulo1 > 0)
        linhas[linhaTitulo1] = {titulo1};
    if (linhaTitulo2 > 0)
        linhas[linhaTitulo2] = {titulo2};
    TFVerAndamento andamento(nullptr, QStringLiteral("Andamento da Exportação"));
    andamento.setMaximum(consulta.recordCount());
    int numero = std::max(1, linhaDados);
    for (int linha = 0; linha < consulta.recordCount(); ++linha) {
        if (andamento.wasCanceled())
            return false;  // a cancelled export leaves no file behind
        std::vector<QVariant> valores;
        for (int i = 0; i < consulta.fieldCount(); ++i) {
            const QVariant v = valorParaPlanilha(consulta, linha, consulta.field(i));
            valores.push_back(v.metaType().id() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
        linhas[numero++] = std::move(valores);
        andamento.setValue(linha + 1);
    }
    if (andamento.wasCanceled())
        return false;
    try {
        if (!modelo.isEmpty()) {
            korv::office::ModeloXlsx pasta(modelo);
            const QString aba = pasta.primeiraAba();
            for (const auto& [linha, valores] : linhas)
                for (size_t c = 0; c < valores.size(); ++c)
                    pasta.escreveCelula(aba, linha, int(c) + 1, valores[c]);
            pasta.grava(destino);
        } else {
            std::vector<std::vector<QVariant>> grade(linhas.empty() ? 0 : size_t(linhas.rbegin()->first));
            for (auto& [linha, valores] : linhas)
                grade[size_t(linha - 1)] = std::move(valores);
            korv::office::GravaPlanilhaXlsx(destino, QStringLiteral("Plan1"), grade);
        }
    } catch (const korv::office::ErroPlanilha& erro) {
        MensagemSistema(nullptr, erro.texto(), MB_ICONERROR);
        return false;
    }
    return true;
}

void DefineAbridorPlanilha(AbridorPlanilha abridor)
{
    abridorPlanilha() = std::move(abridor);
}

void AbrePlanilhaNoPrograma(const QString& caminho)
{
    if (abridorPlanilha())
        abridorPlanilha()(caminho);
}
