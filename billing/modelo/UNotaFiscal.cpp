/*
 * Builds the parameterised NF lookup and runs the statements that find an NF, tie it to its
 * customer invoice and mark its print. ConsultaPesquisa only composes text and values, while the
 * other database routines run their SQL at once on the caller's connection. ConfereFatura works on
 * the id that IdDaNota answers, and reads and compares the two records before it asks the database
 * for the tie.
 */
#include "billing/modelo/UNotaFiscal.h"

#include <QDate>

#include "platform/db/Dataset.h"

using korv::db::Connection;
using korv::db::Dataset;

namespace NotaFiscal {

namespace {

QString somenteTexto(const QString& texto) { return texto.trimmed(); }

// One criterion on a column: equal, or its text containing the typed text.
void criterio(QStringList& condicoes, QVariantList& valores, const QString& coluna, const QVariant& valor, bool contem)
{
    // The parameter number is the size of valores before the new value is added: with two values
    // present the condition names :p2 and the value lands at index 2. Keep the text before the
    // append, or names and values drift apart.
    if (contem) {
        condicoes << coluna + QStringLiteral("::text like '%' || :p") + QString::number(valores.size()) + QStringLiteral(" || '%'");
        valores << valor.toString();
    } else {
        condicoes << coluna + QStringLiteral(" = :p") + QString::number(valores.size());
        valores << valor;
    }
}

}  // namespace

bool PerguntaContem(const FiltroPesquisaNF& filtro)
{
    return filtro.contem && (!somenteTexto(filtro.numero).isEmpty() || !somenteTexto(filtro.cnpj).isEmpty());
}

// An empty result has two meanings, told apart by erro: a text there means a value that could not
// be read, and a cleared erro means that no criterion was filled. On success erro is left
// untouched.
std::optional<ConsultaNotaFiscal> ConsultaPesquisa(const FiltroPesquisaNF& filtro, QString* erro)
{
    QStringList condicoes;
    QVariantList valores;
    const QString numero = somenteTexto(filtro.numero);
    const QString cnpj = somenteTexto(filtro.cnpj);
    const QString grupo = somenteTexto(filtro.grupo);
    if (!numero.isEmpty())
        criterio(condicoes, valores, QStringLiteral("num_nf"), filtro.contem ? QVariant(numero) : QVariant(numero.toInt()),
                 filtro.contem);
    if (!cnpj.isEmpty())
        criterio(condicoes, valores, QStringLiteral("cnpj"), cnpj, filtro.contem);
    // The group only narrows a search by number or tax id. Filled alone, or beside just a value,
    // place or date, it adds no condition.
    if ((!numero.isEmpty() || !cnpj.isEmpty()) && !grupo.isEmpty())
        criterio(condicoes, valores, QStringLiteral("cod_grupoempresa"), grupo.toInt(), false);
    const QString valor = somenteTexto(filtro.valor).replace(QLatin1Char(','), QLatin1Char('.'));
    if (!valor.isEmpty()) {
        bool ok = false;
        const double numeroValor = valor.toDouble(&ok);
        if (!ok) {
            if (erro)
                *erro = QStringLiteral("'") + filtro.valor + QStringLiteral("' não é um valor válido.");
            return std::nullopt;
        }
        // The typed value travels as a double; rounding it to four decimals as numeric drops the
        // binary tail that would spoil an exact comparison with the column.
        condicoes << QStringLiteral("vlrtot_nf = round(cast(:p") + QString::number(valores.size()) + QStringLiteral(" as numeric), 4)");
        valores << numeroValor;
    }
    if (!somenteTexto(filtro.praca).isEmpty())
        criterio(condicoes, valores, QStringLiteral("siglaaerea"), somenteTexto(filtro.praca).toUpper(), false);
    if (!somenteTexto(filtro.data).isEmpty()) {
        const QDate data = QDate::fromString(somenteTexto(filtro.data), QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid()) {
            if (erro)
                *erro = QStringLiteral("'") + filtro.data + QStringLiteral("' não é uma data válida.");
            return std::nullopt;
        }
        // A half-open range takes in the whole day even when the column holds a time: 05/03/2024
        // becomes from 2024-03-05 up to, but not including, 2024-03-06. It uses two parameters, so
        // both numbers are worked out before the values are added.
        condicoes << QStringLiteral("data_emissao >= :p%1 and data_emissao < :p%2").arg(valores.size()).arg(valores.size() + 1);
        valores << data << data.addDays(1);
    }
    if (condicoes.isEmpty()) {
        if (erro)
            erro->clear();
        return std::nullopt;
    }
    return ConsultaNotaFiscal{QStringLiteral("select * from dbo.view_pesquisanf where ") + condicoes.join(QStringLiteral(" and "))
                                  + QStringLiteral(" order by num_nf desc"),
                              valores};
}

int IdDaNota(Connection& conexao, const ChaveNotaFiscal& chave)
{
    // A null series is looked up as the empty one.
    Dataset nota(&conexao, QStringLiteral("select id from dbo.nota_fiscal where num_nf = :n and cod_grupoempresa = :g "
                                          "and serie_nf = coalesce(:s, '')"));
    nota.setParamValues({chave.numero, chave.grupo, chave.serie});
    nota.open();
    return nota.isEmpty() ? 0 : nota.fieldByName(QStringLiteral("ID")).asInteger();
}

QString FormataValor(double valor) { return QString::number(valor, 'f', 2); }

ResultadoConferenciaNF ConfereFatura(Connection& conexao, int idNota, int grupoFatura, int numeroFatura,
                                     const std::function<void()>& antesDeAtrelar)
{
    // The left join keeps the NF's row when the invoice does not exist. The invoice columns are
    // then null, and the null test on COD_CNPJ_CPF below makes that case Divergente rather than
    // NadaAFazer.
    Dataset par(&conexao, QStringLiteral("select n.vlrtot_nf, n.cnpj, n.tp_cancelado, f.tot_bruto - f.desconto as liquido, "
                                         "f.cod_cnpj_cpf from dbo.nota_fiscal n "
                                         "left join dbo.fatura f on f.cod_grupoempresa = :g and f.numero_fat = :f "
                                         "where n.id = :id"));
    par.setParamValues({grupoFatura, numeroFatura, idNota});
    par.open();
    if (par.isEmpty() || numeroFatura == 0 || par.fieldByName(QStringLiteral("TP_CANCELADO")).asString() == QLatin1String("S"))
        return {};
    // Comparing the formatted texts ignores differences below the cent: 100.004 and 100 both read
    // "100.00".
    const bool confere =
        !par.fieldByName(QStringLiteral("COD_CNPJ_CPF")).isNull()
        && FormataValor(par.fieldByName(QStringLiteral("LIQUIDO")).asFloat())
               == FormataValor(par.fieldByName(QStringLiteral("VLRTOT_NF")).asFloat())
        && par.fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString().trimmed()
               == par.fieldByName(QStringLiteral("CNPJ")).asString().trimmed();
    if (!confere)
        return {ConferenciaNF::Divergente, {}};
    // The notice goes out before the tie is attempted, so it may still be followed by Recusada.
    if (antesDeAtrelar)
        antesDeAtrelar();
    // Selecting from the NF's own row hands the procedure the stored columns, and only :f and :g
    // bring in something new, the invoice's number and group. The values follow the order in this
    // text, number before group, the reverse of the query above.
    Dataset ata(&conexao,
                QStringLiteral("select (dbo.stproc_iae_nota_fiscal('F', n.cod_grupoempresa, n.num_nf, n.siglaaerea, n.cnpj, "
                               "n.condpagto, n.natuoper, n.prestserv, n.vlrtot_nf, n.data_emissao, n.obscabecalho, n.obsrodape, "
                               "n.operador, n.calc_iss, n.calc_inss, :f, :g, n.serie_nf, n.cod_cidade_evento)).erro "
                               "from dbo.nota_fiscal n where n.id = :id"));
    ata.setParamValues({numeroFatura, grupoFatura, idNota});
    ata.open();
    const QString recusa = ata.fieldByName(QStringLiteral("ERRO")).asString();
    if (!recusa.isEmpty())
        return {ConferenciaNF::Recusada, recusa};
    return {ConferenciaNF::Atrelada, {}};
}

void MarcaImpressao(Connection& conexao, const ChaveNotaFiscal& chave)
{
    Dataset marca(&conexao, QStringLiteral("select dbo.nota_fiscal_marca_impressao(:n, :g, :s)"));
    marca.setParamValues({chave.numero, chave.grupo, chave.serie});
    marca.open();
}

}  // namespace NotaFiscal
