/*
 * Finds notes for a target value and converts the chosen ones into documents, one at a time. Busca
 * has the database choose rows under a session key, and abreGrade loads them into the grid, where
 * the selection can be inverted. Imprime reloads that grid and hands each row not deselected to
 * converteLinha, which calls the conversion hook, records the result and adds a log line. The
 * session key, ProximoCTA and the log lines outlive a single pass, so a later Imprime continues
 * from them.
 */
#include "billing/modelo/UAjusteFiscal.h"

#include <QDate>
#include <QFile>

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

using korv::db::Currency;

// Static, so the next number is common to all instances and survives each of them.
int TAjusteFiscal::ProximoCTA = 0;

namespace {

// The rows not yet converted, with the totals of every row the search chose.
const QString kSqlGrade = QStringLiteral(
    "select x.* from (select t.sessao, t.cod_grupoempresa, t.numero_nd, t.valor_tot_frete_nd, t.selecao, t.impresso, "
    "                        t.pagador_desc, cast(sum(t.valor_tot_frete_nd) over () as decimal(15,2)) as total, "
    "                        (count(*) over ())::integer as total_nd "
    "                   from tempdb.total_parcial t where t.sessao = :sessao) x "
    " where coalesce(x.impresso, '') = '' "
    " order by x.valor_tot_frete_nd desc, x.cod_grupoempresa, x.numero_nd");

// Reads ten characters from the given offset. In "dd/MM/yyyy a dd/MM/yyyy" the first date starts
// at 0 and the second at 13, after the three characters " a ". An impossible day such as 31/02
// yields nullopt.
std::optional<QDate> dataDoPeriodo(const QString& periodo, int inicio)
{
    const QDate data = QDate::fromString(periodo.mid(inicio, 10), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return std::nullopt;
    return data;
}

}  // namespace

TAjusteFiscal::TAjusteFiscal(korv::db::Connection& conexao)
    : m_conexao(conexao), m_grade(std::make_unique<korv::db::Dataset>(&conexao, kSqlGrade))
{
    m_grade->setObjectName(QStringLiteral("qry_preencheGrid"));
    m_grade->setUpdateMode(korv::db::UpdateMode::Direct);
    // The grid's select is a derived table with window totals, so edits need the base table and
    // its key named here.
    m_grade->setUpdateTable(QStringLiteral("tempdb.total_parcial"),
                            {QStringLiteral("sessao"), QStringLiteral("cod_grupoempresa"), QStringLiteral("numero_nd")});
}

TAjusteFiscal::~TAjusteFiscal() = default;

void TAjusteFiscal::avisa(const QString& texto, Aviso tipo)
{
    if (aviso)
        aviso(texto, tipo);
}

QString TAjusteFiscal::FormataValor(const QString& texto)
{
    const auto valor = Currency::fromText(texto);
    if (!valor)
        return texto;
    // The raw value carries four decimals. Adding or subtracting 50 before the truncating division
    // rounds halves away from zero: 12.345 is raw 123450, becomes 123500, and gives 1235 centavos,
    // shown as "12,35".
    const qint64 centavos = (valor->raw() + (valor->raw() < 0 ? -50 : 50)) / 100;
    const qint64 absoluto = centavos < 0 ? -centavos : centavos;
    // The sign is written separately because the integer part loses it for small amounts: -50
    // centavos divides to 0, yet must read "-0,50".
    return QStringLiteral("%1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

void TAjusteFiscal::DefineProximoCTA(const QString& texto)
{
    // Blank text keeps the current number instead of resetting it.
    if (texto.trimmed().isEmpty())
        return;
    bool numero = false;
    const int cta = texto.trimmed().toInt(&numero);
    if (!numero)
        throw std::runtime_error("'" + texto.trimmed().toStdString() + "' não é um número válido.");
    ProximoCTA = cta;
}

bool TAjusteFiscal::Busca(const QString& cnpj, const QString& valor, const QString& periodo)
{
    if (cnpj.trimmed().isEmpty() || valor.trimmed().isEmpty()) {
        avisa(QStringLiteral("Digite o valor que deseja obter."), Aviso::Atencao);
        return false;
    }
    const auto inicio = dataDoPeriodo(periodo, 0);
    const auto fim = dataDoPeriodo(periodo, 13);
    if (!inicio || !fim) {
        avisa(QStringLiteral("O período informado está invalido.\rPor favor verifique."), Aviso::Atencao);
        return false;
    }
    // An unreadable amount raises an exception, unlike the blank fields and bad period above,
    // which only give a notice and answer false. All these checks come before the session key is
    // touched.
    const auto alvo = Currency::fromText(valor.trimmed());
    if (!alvo)
        throw std::runtime_error("'" + valor.trimmed().toStdString() + "' não é um valor válido.");
    // The current key goes in and the returned one replaces it; abreGrade and converteLinha both
    // filter by it, so it must be stored before the grid opens.
    m_sessao = m_conexao
                   .queryValue(QStringLiteral("select tblsession from dbo.stored_ajuste_fiscal(:valor, :ini, :fim, :cnpj, "
                                              "null, :sessao)"),
                               {QVariant::fromValue(*alvo), periodo.mid(0, 10), periodo.mid(13, 10), cnpj.trimmed(), m_sessao})
                   .toString();
    abreGrade();
    return true;
}

void TAjusteFiscal::abreGrade()
{
    m_grade->close();
    m_grade->setParamValues({m_sessao});
    m_grade->open();
    // The totals are repeated on every row and computed before converted rows are filtered out.
    // With ten rows chosen and three converted, seven are listed but the total count stays 10;
    // once all are converted there is no row to read and both totals become zero.
    m_totalND = m_grade->isEmpty() ? 0 : m_grade->fieldByName(QStringLiteral("TOTAL_ND")).asInteger();
    m_total = m_grade->isEmpty() ? Currency() : m_grade->fieldByName(QStringLiteral("TOTAL")).asCurrency();
}

void TAjusteFiscal::InverteSelecao()
{
    if (!m_grade->isActive())
        return;
    for (m_grade->first(); !m_grade->eof(); m_grade->next()) {
        korv::db::Field& selecao = m_grade->fieldByName(QStringLiteral("SELECAO"));
        // Any value other than "S" turns into "S", so an unset selection becomes selected.
        const QString nova = selecao.asString() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
        m_grade->edit();
        selecao.setValue(nova);
        m_grade->post();
    }
    m_grade->first();
}

bool TAjusteFiscal::Localiza(const QString& grupo, const QString& nd)
{
    if (m_grade->isActive()) {
        // A match leaves the cursor on the found row; the bookmark restores the previous position
        // only when the search fails.
        const korv::db::Bookmark antes = m_grade->bookmark();
        for (m_grade->first(); !m_grade->eof(); m_grade->next())
            if (m_grade->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString() == grupo
                && m_grade->fieldByName(QStringLiteral("NUMERO_ND")).asString() == nd)
                return true;
        m_grade->gotoBookmark(antes);
    }
    avisa(QStringLiteral("Busca não Encontrada."), Aviso::Informacao);
    return false;
}

// Leaves the session key and ProximoCTA as they are; the log lines are emptied here and nowhere
// else.
void TAjusteFiscal::Novo()
{
    m_grade->close();
    m_totalND = 0;
    m_total = Currency();
    m_informativo.clear();
}

// The parameter only has to be non-empty. The number offered to the conversion is ProximoCTA, set
// through DefineProximoCTA.
QString TAjusteFiscal::Imprime(const QString& numeroCTA)
{
    if (numeroCTA.isEmpty()) {
        avisa(QStringLiteral("Obrigatório Número do CTA!"), Aviso::Informacao);
        return {};
    }
    // A pending selection edit must be posted before abreGrade closes the dataset, so that the
    // reload sees it. The reload also drops rows converted by an earlier pass.
    if (m_grade->state() == korv::db::DatasetState::Edit)
        m_grade->post();
    abreGrade();
    bool primeira = true;
    DocumentoConvertidoCTA anterior;
    // However the pass ends (a refusal of the CTA screen, a note left without its document,
    // "Não"), the notes converted so far are in the log.
    try {
        for (m_grade->first(); !m_grade->eof(); m_grade->next()) {
            const QString selecao = m_grade->fieldByName(QStringLiteral("SELECAO")).asString();
            if (selecao == QLatin1String("N") || selecao == QLatin1String("n"))
                continue;
            if (!converteLinha(primeira, anterior))
                return gravaLog();
            // Without a question hook the pass ends after one converted note.
            if (!pergunta || !pergunta(QStringLiteral("Continuar?")))
                return gravaLog();
        }
    } catch (...) {
        gravaLog();
        throw;
    }
    return gravaLog();
}

bool TAjusteFiscal::converteLinha(bool& primeira, DocumentoConvertidoCTA& anterior)
{
    const int grupo = m_grade->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int nd = m_grade->fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    // Only the first note lets the conversion ask; later ones reuse the document group and series
    // answered for the previous note.
    PedidoConversaoCTA pedido{.grupo = grupo, .nd = nd, .cta = ProximoCTA, .pergunta = primeira};
    if (!primeira) {
        pedido.grupoDoc = anterior.grupoDoc;
        pedido.serie = anterior.serie;
    }
    if (!converte)
        throw korv::db::Abort();
    anterior = converte(pedido);
    primeira = false;

    // The number is read back from the note, not taken from the hook's answer. The ext_cod_ctrc
    // column wins; otherwise ext_cod_house is used, with blank or "0" counting as none. Zero
    // therefore means no document, and the pass stops.
    const int numero =
        m_conexao
            .queryValue(QStringLiteral("select coalesce(n.ext_cod_ctrc, nullif(nullif(btrim(n.ext_cod_house), ''), '0')::integer, 0) "
                                       "from dbo.nota_despacho n where n.cod_grupoempresa = :g and n.numero_nd = :n"),
                        {grupo, nd})
            .toInt();
    if (numero == 0)
        return false;
    // Numbering follows the number actually given: if 500 was offered and the note holds 512, the
    // next offer is 513.
    ProximoCTA = numero;
    // One statement marks the row and runs the procedure, so neither takes effect alone.
    // PostgreSQL executes the update even though the select never refers to it. The mark is what
    // hides the row at the next reload.
    m_conexao.execute(QStringLiteral("with marca as (update tempdb.total_parcial t set impresso = :doc "
                                     "where t.sessao = :s and t.cod_grupoempresa = :g and t.numero_nd = :n returning 1) "
                                     "select serie_doc_fiscal from dbo.stored_iae_nota_despacho_batimento("
                                     "'I', :g2, :n2, :doc2, :usuario, :serie, :grupodoc)"),
                      {QString::number(numero), m_sessao, grupo, nd, grupo, nd, numero, Usuario, anterior.serie,
                       anterior.grupoDoc});
    // Added only after the database accepted the conversion; document 512 for note 3040 of group 1
    // reads "512 - 1-3040".
    m_informativo << QStringLiteral("%1 - %2-%3").arg(numero).arg(grupo).arg(nd);
    ++ProximoCTA;
    return true;
}

QString TAjusteFiscal::gravaLog()
{
    const QString caminho = arquivoLog ? arquivoLog() : QString();
    if (caminho.isEmpty())
        return {};
    QFile arquivo(caminho);
    // Truncating loses nothing from earlier passes, since the list still holds every line since
    // the last Novo and is written again in full.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Não foi possível gravar " + caminho.toStdString() + ".");
    for (const QString& linha : m_informativo)
        arquivo.write(linha.toUtf8() + "\r\n");
    return caminho;
}
