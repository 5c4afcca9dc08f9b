/*
 * Builds the SELECT of a search screen from its edit boxes, runs it on the caller's dataset and
 * can then move to the row that matches the typed text. DefineCamposPesquisa must run first,
 * because it fills the shared table that links edit names to columns. Table, column and order
 * names become SQL text and are checked against patterns, while typed values are bound as
 * parameters. A Montagem object gathers the conditions and opens the query, with the column types
 * of the source deciding how each text is compared. MontaPesquisa also adds the restrictions held
 * by living RestringePesquisa objects. Wrong settings raise DbError, and a wrong typed value
 * raises ValorPesquisaInvalido.
 */
#include "FuncaoGlobal/UFuncoesPesquisa.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <memory>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/ui/Look.h"

using korv::db::Dataset;
using korv::db::DbError;
using korv::db::FieldType;

const QString MensagemPesquisaDemorada = QStringLiteral("Esta pesquisa pode demorar um longo período!");

namespace {

// DefineCamposPesquisa keeps this many items of each list and drops the rest without notice. An
// edit in position 12 would therefore have no column, and searching with it raises the
// configuration error.
constexpr int kMaximoPares = 11;

// The two names belong together only by their position in the lists, and either one may be empty.
struct ParPesquisa {
    QString coluna;
    QString edit;
};

// One table serves all searches, so the pairs in force are those of the latest
// DefineCamposPesquisa call, whichever screen made it.
std::vector<ParPesquisa>& tabelaPesquisa()
{
    static std::vector<ParPesquisa> tabela;
    return tabela;
}

PesquisaMontada& ultimaPesquisa()
{
    static PesquisaMontada ultima;
    return ultima;
}

// --- Names that become SQL text ---------------------------------------------------------------

const QString kNome = QStringLiteral("[A-Za-z_][A-Za-z0-9_]*");

// A name that fails its pattern stops the search with a usage error before any SQL is run with it.
void exigeNome(const QString& texto, const QRegularExpression& forma, const char* oQue)
{
    if (!forma.match(texto).hasMatch())
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("Pesquisa mal configurada: %1 \"%2\".").arg(QLatin1String(oQue), texto));
}

QString nomeQualificado(const QString& texto, const char* oQue)
{
    // Accepts plain names joined by points, such as "dbo.cliente". Blanks, quotes, semicolons and
    // brackets do not match, so a name cannot bring further SQL with it, nor a table alias.
    static const QRegularExpression forma(QStringLiteral("^%1(\\.%1)*$").arg(kNome));
    const QString nome = texto.trimmed();
    exigeNome(nome, forma, oQue);
    return nome;
}

// The select list and its row limit: "top 25 *" brings at most 25 rows of every column.
struct ListaSelecao {
    QString colunas;
    int limite = 0;
};

// One item of a select list: "*", a column (qualified or not, or "t.*"), or a column with a
// caption for the grid, "CD_MODAL AS [Descrição]", whose caption becomes a quoted alias.
QString itemSelecao(const QString& texto)
{
    // Matches "*", "nome", "c.nome" and "c.*"; expressions and function calls are refused.
    static const QRegularExpression coluna(QStringLiteral("^(\\*|%1(\\.%1)*(\\.\\*)?)$").arg(kNome));
    static const QRegularExpression comTitulo(
        QStringLiteral("^(%1(\\.%1)*)\\s+as\\s+\\[([^\\]\"\\x00-\\x1f]+)\\]$").arg(kNome),
        QRegularExpression::CaseInsensitiveOption);
    const QString item = texto.trimmed();
    // "CD_MODAL AS [Modal]" becomes CD_MODAL as "Modal". The pattern allows no double quote in the
    // caption, since one would end the quoted alias early.
    if (const auto m = comTitulo.match(item); m.hasMatch())
        return QStringLiteral("%1 as \"%2\"").arg(m.captured(1), m.captured(3));
    exigeNome(item, coluna, "coluna");
    return item;
}

ListaSelecao listaSelecao(const QString& texto)
{
    static const QRegularExpression top(QStringLiteral("^\\s*top\\s+(\\d+)\\s+(.*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    ListaSelecao lista;
    QString colunas = texto;
    // "top 25 nome, uf" gives limit 25 and the columns "nome, uf". Without the prefix the limit
    // stays 0, which abre reads as no limit.
    if (const auto m = top.match(texto); m.hasMatch()) {
        lista.limite = m.captured(1).toInt();
        colunas = m.captured(2);
    }
    QStringList itens;
    // The split comes before the caption is recognized, so a caption cannot contain a comma. An
    // empty item, as in "nome,,uf", matches neither pattern and raises the error.
    for (const QString& parte : colunas.split(QLatin1Char(',')))
        itens << itemSelecao(parte);
    lista.colunas = itens.join(QStringLiteral(", "));
    return lista;
}

QString listaOrdem(const QString& texto)
{
    static const QRegularExpression item(QStringLiteral("^%1(\\.%1)*(\\s+(asc|desc))?$").arg(kNome),
                                         QRegularExpression::CaseInsensitiveOption);
    // A blank order gives an empty text, and abre then writes no "order by".
    if (texto.trimmed().isEmpty())
        return {};
    QStringList itens;
    for (const QString& parte : texto.split(QLatin1Char(','))) {
        // Each item is a column with an optional "asc" or "desc", such as "c.nome desc"; other
        // ordering words are refused.
        exigeNome(parte.trimmed(), item, "ordem");
        itens << parte.trimmed();
    }
    return itens.join(QStringLiteral(", "));
}

// --- Column types of a source, read once per session ----------------------------------------------

using TiposColunas = QHash<QString, FieldType>;

// Returns the type of each readable column, keyed by its name in lower case. The reference points
// into the entry cached on the connection, so it is valid only while that entry exists. Later
// changes to the columns or to the read rights are not seen while the entry is in use.
const TiposColunas& tiposDaFonte(korv::db::Connection& conexao, const QString& tabela)
{
    const QString chave = QStringLiteral("pesquisa.tipos:") + tabela.toLower();
    if (auto tipos = conexao.cached<TiposColunas>(chave))
        return *tipos;
    // Only the columns this session may read: a table may hold back some (password hashes).
    const QString legiveis = korv::db::valueToString(conexao.queryValue(
        QStringLiteral("select string_agg(quote_ident(a.attname), ', ' order by a.attnum) from pg_attribute a "
                       "where a.attrelid = :tabela::regclass and a.attnum > 0 and not a.attisdropped "
                       "and has_column_privilege(a.attrelid, a.attnum, 'SELECT')"),
        {tabela}));
    // With "limit 0" the server describes the columns without sending rows. Naming the readable
    // columns matters because "*" fails as soon as one column is barred to the session.
    Dataset descricao(&conexao, QStringLiteral("select %1 from %2 limit 0")
                                    .arg(legiveis.isEmpty() ? QStringLiteral("*") : legiveis, tabela));
    descricao.open();
    auto tipos = std::make_shared<TiposColunas>();
    // Keys are stored in lower case because comparaTexto lowers the column name before its lookup.
    for (int i = 0; i < descricao.fieldCount(); ++i)
        tipos->insert(descricao.field(i).name().toLower(), descricao.field(i).dataType());
    conexao.putCached(chave, tipos);
    return *tipos;
}

// --- Conditions -------------------------------------------------------------------------------------

// The statement under construction: conditions joined with "and" and their bound values.
class Montagem {
public:
    // Only a reference to the cached types is kept, so the object must not outlive the connection.
    // The table name goes into SQL text and must already have passed nomeQualificado.
    Montagem(korv::db::Connection& conexao, const QString& tabela)
        : m_tipos(tiposDaFonte(conexao, tabela)), m_tabela(tabela)
    {}

    // The typed text compared with a column: equal, or anywhere in it with `contem`.
    void comparaTexto(const QString& coluna, const QString& texto, bool contem)
    {
        const QString nome = nomeQualificado(coluna, "coluna");
        // Types are stored without qualifier, so "c.nome" is looked up as "nome". A column missing
        // from the map is treated as text.
        const FieldType tipo = m_tipos.value(nome.section(QLatin1Char('.'), -1).toLower(), FieldType::String);
        // The "contains" form comes first and applies to each column type: numbers and dates are
        // searched as text, so "12" also finds 3125.
        if (contem) {
            adiciona(QStringLiteral("%1 like %2 escape '\\'").arg(semCaixa(textoDe(nome, tipo)), valorSemCaixa()),
                     QStringLiteral("%") + escapaLike(texto) + QStringLiteral("%"));
        } else if (korv::db::isNumericType(tipo)) {
            comparaNumero(nome, texto, QStringLiteral("="), tipo);
        } else if (tipo == FieldType::Date || tipo == FieldType::DateTime) {
            // Casting the column to date drops its time of day, so a typed day finds all rows of
            // that day.
            adiciona(
                QStringLiteral("cast(%1 as date) = cast(cast(%2 as text) as date)").arg(nome, marcador()),
                dataIso(texto));
        } else {
            adiciona(QStringLiteral("%1 = %2").arg(semCaixa(textoDe(nome, tipo)), valorSemCaixa()),
                     semBrancosFinais(texto));
        }
    }

    // The typed text as a number compared with a column (decimal commas become points). The
    // value goes as text, converted by the server: no locale decides what its point means.
    void comparaNumero(const QString& coluna, const QString& texto, const QString& operador,
                       FieldType tipo = FieldType::Currency)
    {
        const QString nome = nomeQualificado(coluna, "coluna");
        // The operator is written into the SQL as it stands, so it must be a constant of this code
        // and not a typed text. Integer columns take only whole numbers, so "2,5" is refused for
        // them.
        adiciona(QStringLiteral("%1 %2 cast(cast(%3 as text) as numeric)").arg(nome, operador, marcador()),
                 numero(texto, korv::db::isIntegerType(tipo)));
    }

    void adicionaIgual(const QString& coluna, const QString& valor)
    {
        // Compares the stored value exactly, without normalizing case or accents, unlike
        // comparaTexto. It serves fixed values such as the ATIVO flag and the restrictions.
        adiciona(QStringLiteral("%1 = %2").arg(nomeQualificado(coluna, "coluna"), marcador()), valor);
    }

    bool vazia() const { return m_condicoes.isEmpty(); }

    void abre(Dataset& query, const ListaSelecao& lista, const QString& ordem, QLabel* mensagem)
    {
        QString sql = QStringLiteral("select %1 from %2").arg(lista.colunas, m_tabela);
        if (!m_condicoes.isEmpty())
            sql += QStringLiteral(" where ") + m_condicoes.join(QStringLiteral(" and "));
        if (!ordem.isEmpty())
            sql += QStringLiteral(" order by ") + ordem;
        if (lista.limite > 0)
            sql += QStringLiteral(" limit %1").arg(lista.limite);
        // Stored before the query is opened, so UltimaPesquisa also shows the statement of a
        // search that failed.
        ultimaPesquisa() = {sql, m_valores};
        if (mensagem)
            mensagem->setVisible(true);
        query.close();
        query.setSql(sql);
        query.setParamValues(m_valores);
        query.open();
        if (mensagem)
            mensagem->setVisible(false);
    }

private:
    // The number comes from the values already stored, so with two values the next marker is
    // ":p3". It must be called before adiciona stores the value, and once per condition.
    QString marcador() { return QStringLiteral(":p%1").arg(m_valores.size() + 1); }
    void adiciona(const QString& condicao, const QString& valor)
    {
        // One condition and one value are added together. The markers are numbered by this list,
        // so adding a value on its own would shift the markers that follow.
        m_condicoes << condicao;
        m_valores << valor;
    }
    static QString textoDe(const QString& nome, FieldType tipo)
    {
        // Text columns stay without a cast so that the expression keeps the form of the lookup
        // indexes; other types need the cast before they can be compared as text.
        return korv::db::isTextType(tipo) ? nome : QStringLiteral("cast(%1 as text)").arg(nome);
    }
    // Letter case and accents do not count in text comparisons. The column side is written
    // exactly as the lookup indexes are (dbo.normaliza(column)), or the planner cannot use them.
    static QString semCaixa(const QString& expressao)
    {
        return QStringLiteral("dbo.normaliza(%1)").arg(expressao);
    }
    QString valorSemCaixa() { return semCaixa(QStringLiteral("cast(%1 as text)").arg(marcador())); }
    static QString escapaLike(QString texto)
    {
        // The backslash must be doubled first, or the ones added for "%" and "_" would be doubled
        // too. "a_b" becomes "a\_b", which finds a real underscore and not just one character of
        // any kind.
        texto.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        texto.replace(QLatin1String("%"), QLatin1String("\\%"));
        texto.replace(QLatin1String("_"), QLatin1String("\\_"));
        return texto;
    }
    // Trailing blanks never counted in an equality of texts.
    static QString semBrancosFinais(QString texto)
    {
        while (texto.endsWith(QLatin1Char(' ')))
            texto.chop(1);
        return texto;
    }
    static QString numero(const QString& texto, bool inteiro)
    {
        static const QRegularExpression formaInteiro(QStringLiteral("^[+-]?\\d+$"));
        static const QRegularExpression formaDecimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
        // "12,5" becomes "12.5" and passes. "1.234,56" becomes "1.234.56" and is refused, so a
        // number cannot be typed with both a thousands point and a decimal comma.
        const QString valor = QString(texto).replace(QLatin1Char(','), QLatin1Char('.')).trimmed();
        // Checked here so that the user gets a message naming the typed value instead of a
        // conversion error from the server.
        if (!(inteiro ? formaInteiro : formaDecimal).match(valor).hasMatch())
            throw ValorPesquisaInvalido(
                QStringLiteral("O valor \"%1\" não é um número válido para esta pesquisa.")
                    .arg(texto.trimmed()));
        return valor;
    }
    static QString dataIso(const QString& texto)
    {
        const QDate data = korv::ui::parseDate(texto.trimmed());
        if (!data.isValid())
            throw ValorPesquisaInvalido(
                QStringLiteral("O valor \"%1\" não é uma data válida (dd/mm/aaaa).").arg(texto.trimmed()));
        // The ISO form puts the year first, so the server's cast does not depend on its day and
        // month order.
        return data.toString(Qt::ISODate);
    }

    const TiposColunas& m_tipos;
    QString m_tabela;
    QStringList m_condicoes;
    QVariantList m_valores;
};

bool temTexto(const QLineEdit* edit)
{
    // A null pointer counts as an empty edit, so lists of edits may have gaps.
    return edit && !edit->text().trimmed().isEmpty();
}

QString colunaDoEditExigida(const QLineEdit* edit)
{
    const QString coluna = ColunaDoEdit(edit->objectName());
    // An edit without a column raises an error; skipping it would drop the condition and show rows
    // the user did not ask for.
    if (coluna.isEmpty())
        throw DbError(
            DbError::Kind::Usage,
            QStringLiteral("Pesquisa mal configurada: o campo %1 não tem coluna.").arg(edit->objectName()));
    return coluna;
}

void mostraMensagem(QLabel* mensagem, bool contem)
{
    // Only the text is set here, and only for a "contains" search; abre shows and hides the label.
    // For other searches the label keeps the text it had.
    if (mensagem && contem)
        mensagem->setText(MensagemPesquisaDemorada);
}

korv::db::Connection& conexaoDa(Dataset& query)
{
    // The column types are read through the query's own connection, so the query must have one
    // before the search is built.
    if (!query.connection())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Consulta de pesquisa sem conexão."));
    return *query.connection();
}

}  // namespace

ValorPesquisaInvalido::ValorPesquisaInvalido(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
{}

const PesquisaMontada& UltimaPesquisa()
{
    // The reference is to the shared record, whose contents change with the next search; copy it
    // to keep it.
    return ultimaPesquisa();
}

void DefineCamposPesquisa(const QString& colunas, const QString& edits)
{
    auto itens = [](const QString& lista) {
        QStringList partes;
        for (const QString& parte : lista.split(QLatin1Char(',')))
            partes << parte.trimmed();
        // Empty items are kept, because removing one would shift the later names to the wrong
        // partner.
        return partes.mid(0, kMaximoPares);
    };
    const QStringList listaColunas = itens(colunas);
    const QStringList listaEdits = itens(edits);
    auto& tabela = tabelaPesquisa();
    // The pairs of the previous screen are dropped as a whole, not merged with the new ones.
    tabela.clear();
    // Past the end of a list, value(i) gives an empty text. Three columns with two edits leave a
    // third pair without an edit, which ColunaDoEdit passes over.
    for (int i = 0; i < std::max(listaColunas.size(), listaEdits.size()); ++i)
        tabela.push_back({listaColunas.value(i), listaEdits.value(i)});
}

QString ColunaDoEdit(const QString& nomeEdit)
{
    for (const ParPesquisa& par : tabelaPesquisa()) {
        // Letter case does not count, and the first matching pair wins if an edit is listed twice.
        if (!par.edit.isEmpty() && par.edit.compare(nomeEdit, Qt::CaseInsensitive) == 0)
            return par.coluna;
    }
    return {};
}

QLineEdit* UltimoEditPreenchido(const EditsDePesquisa& edits)
{
    // Walks from the end, so with several filled edits the last in the list decides, not the one
    // typed last.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        if (temTexto(*it))
            return *it;
    }
    return nullptr;
}

namespace {
std::vector<RestricaoPesquisa>& restricoes()
{
    static std::vector<RestricaoPesquisa> lista;
    return lista;
}
}  // namespace

const std::vector<RestricaoPesquisa>& RestricoesPesquisa()
{
    return restricoes();
}

RestringePesquisa::RestringePesquisa(const QString& coluna, const QString& valor)
{
    // The restriction holds from here until the object is destroyed, for each MontaPesquisa call
    // made meanwhile.
    restricoes().push_back({coluna, valor});
}

RestringePesquisa::~RestringePesquisa()
{
    // Removes the newest entry without checking which object put it there. Objects must therefore
    // be destroyed in the reverse order of their creation, as local variables in nested blocks
    // are.
    restricoes().pop_back();
}

void MontaPesquisa(const QString& colunas, const QString& tabela, Dataset& query, QCheckBox* ativo,
                   bool contem, const QString& ordem, const QString& /*campoChave*/,
                   const EditsDePesquisa& edits, QLabel* mensagem)
{
    // The names are checked before the query is touched, so a configuration error leaves the
    // caller's open rows as they were.
    const ListaSelecao lista = listaSelecao(colunas);
    const QString fonte = nomeQualificado(tabela, "fonte");
    const QString ordemSql = listaOrdem(ordem);
    Montagem montagem(conexaoDa(query), fonte);
    // Only the last filled edit filters; the others are ignored. With none filled, the search
    // brings all rows that the restrictions and the row limit allow.
    if (QLineEdit* edit = UltimoEditPreenchido(edits)) {
        mostraMensagem(mensagem, contem);
        montagem.comparaTexto(colunaDoEditExigida(edit), edit->text(), contem);
        // The active flag is applied only together with a typed text. A checked box asks for "S"
        // and an unchecked one for "N", so the unchecked box shows inactive rows, not all rows.
        if (ativo)
            montagem.adicionaIgual(QStringLiteral("ATIVO"),
                                   ativo->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    }
    for (const RestricaoPesquisa& restricao : RestricoesPesquisa())
        montagem.adicionaIgual(restricao.coluna, restricao.valor);
    montagem.abre(query, lista, ordemSql, mensagem);
}

void MontaPesquisaComplexa(const QString& colunas, const QString& tabela, Dataset& query, bool contem,
                           const QString& ordem, const FiltrosExtras& filtros, const EditsDePesquisa& edits,
                           QLabel* mensagem)
{
    const ListaSelecao lista = listaSelecao(colunas);
    const QString fonte = nomeQualificado(tabela, "fonte");
    const QString ordemSql = listaOrdem(ordem);
    Montagem montagem(conexaoDa(query), fonte);
    // Unlike MontaPesquisa, each filled edit adds its own condition, and a row must meet them all.
    for (QLineEdit* edit : edits) {
        if (temTexto(edit))
            montagem.comparaTexto(colunaDoEditExigida(edit), edit->text(), contem);
    }
    // Tested before the extra filters are added, so filters alone do not bring up the warning
    // text.
    if (!montagem.vazia())
        mostraMensagem(mensagem, contem);
    for (std::size_t i = 0; i < filtros.size(); ++i) {
        const FiltroPesquisa& filtro = filtros[i];
        // A blank filter is skipped but keeps its position, so the later ones keep their meaning:
        // an empty lower bound still leaves the next filter as the upper bound.
        if (filtro.coluna.trimmed().isEmpty() || filtro.valor.trimmed().isEmpty())
            continue;
        const bool texto = filtro.tipo.compare(QLatin1String("STR"), Qt::CaseInsensitive) == 0;
        // The position decides the comparison. The first filter follows `contem` whatever its
        // type, while later "STR" filters are compared for equality. A "CUR" filter in position 1
        // is a lower bound and from position 2 on an upper bound, so 10 and 20 there give ">= 10"
        // and "<= 20". What remains, such as a first "CUR" filter without `contem`, is a numeric
        // equality.
        if (i == 0 && (texto || contem))
            montagem.comparaTexto(filtro.coluna, filtro.valor, contem);
        else if (texto)
            montagem.comparaTexto(filtro.coluna, filtro.valor, false);
        else if (filtro.tipo.compare(QLatin1String("CUR"), Qt::CaseInsensitive) == 0 && i > 0)
            montagem.comparaNumero(filtro.coluna, filtro.valor,
                                   i == 1 ? QStringLiteral(">=") : QStringLiteral("<="));
        else
            montagem.comparaNumero(filtro.coluna, filtro.valor, QStringLiteral("="));
    }
    montagem.abre(query, lista, ordemSql, mensagem);
}

void PosicionaPesquisa(Dataset& query, const EditsDePesquisa& edits, const QString& /*campoChave*/)
{
    // With no row or a single one there is nothing to choose, and a closed query cannot be
    // searched.
    if (!query.isActive() || query.recordCount() <= 1)
        return;
    const QLineEdit* edit = UltimoEditPreenchido(edits);
    if (!edit)
        return;
    const QString coluna = ColunaDoEdit(edit->objectName());
    // The column may be missing from the select list of the result; the current row then stays as
    // it is.
    if (coluna.isEmpty() || !query.findField(coluna))
        return;
    korv::db::LocateOptions prefixo;
    // With a partial key, the beginning of a value is enough: "Mar" can stop at "Maria".
    prefixo.partialKey = true;
    try {
        // When no row begins with the typed text, a second attempt looks for the value 0 in the
        // same column.
        if (!query.locate(coluna, korv::db::Variant(edit->text()), prefixo))
            query.locate(coluna, korv::db::Variant(qint64(0)));
    } catch (const DbError&) {
        // A value the column cannot compare leaves the first row current.
    }
}
