/*
 * Picks NDs for billing and turns the marked ones into invoices. Consulta reads a summary, then
 * CarregaDetalhe or ImportaNds fills a temporary table of the session, which MemDetalhe shows for
 * marking. Marks made in MemDetalhe reach that table through AplicaMarcas, which the analysis runs
 * first. GerarFatura goes from the marks to the analysis and then to Gerar, and stops if the
 * analysis finds anything. The table's rows are told apart by m_tela, and PagadorAtual, which
 * Consulta takes from the first summary row, narrows the detail, the banks and the cost centre
 * rule.
 */
#include "billing/modelo/USelecaoFaturamento.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>
#include <mutex>

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QRegularExpression>

#include "platform/db/DbError.h"
#include "platform/db/TextArray.h"

using korv::db::Currency;
using korv::db::Variant;

namespace {

// The first twelve values come from parametros, in its order. Consulta appends :prefatura and
// :tela.
const QString kSqlResumo = QStringLiteral(
    "select * from dbo.stored_rel_nd_grupocliente_nd_x_fatura(:tipo, :dt_ini, :dt_fim, :cnpj, :grupo, :usuario, :modal, "
    ":grupo_cliente, :recalc, :preemissao, :origem, :destino, :prefatura, 0, false, :tela)");
// The rows are not fetched here, just counted; MemDetalhe reads them afterwards from the session
// table. CarregaDetalhe appends :nd and :tela to the twelve values of parametros.
const QString kSqlAnalitico = QStringLiteral(
    "select count(*) from dbo.stored_rel_nd_grupocliente_nd_x_fatura(:tipo, :dt_ini, :dt_fim, :cnpj, :grupo, :usuario, :modal, "
    ":grupo_cliente, :recalc, :preemissao, :origem, :destino, false, :nd, true, :tela)");

const QString kAguardeAnalise = QStringLiteral("Este processo pode demorar alguns minutos, por favor aguarde...");


Variant nuloSeVazio(const QString& texto)
{
    return texto.trimmed().isEmpty() ? Variant() : Variant(texto.trimmed());
}

// The database takes a single capital letter: "sim" becomes "S" and " rodo" becomes "R". Blank
// text gives an empty Variant, which leaves the filter open.
Variant primeiraLetra(const QString& texto)
{
    return texto.trimmed().isEmpty() ? Variant() : Variant(texto.trimmed().left(1).toUpper().replace(QStringLiteral("Ã"), QStringLiteral("N")));
}

}  // namespace

// The connection is kept as a plain pointer and is used as late as the destructor, so it must
// outlive this object.
TSelecaoFaturamento::TSelecaoFaturamento(korv::db::Connection* conexao, bool podeConsultarTodos, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_podeConsultarTodos(podeConsultarTodos)
{
    // The session's table is shared by every screen on this connection: this one's rows carry its number.
    m_tela = m_conexao->queryValue(QStringLiteral("select dbo.nova_tela_nd_nao_faturada()")).toInt();
    QryResumo = new korv::db::Dataset(conexao, kSqlResumo, this);
    MemDetalhe = new korv::db::Dataset(
        conexao, QStringLiteral("select * from pg_temp.auxndnaofaturada where id_tela = :tela order by seqimportacao"), this);
    // Bound once, so each later open of MemDetalhe reads this screen's rows without setting the
    // parameter again.
    MemDetalhe->setParamValues({m_tela});
    // Marks are typed in either case.
    MemDetalhe->afterOpen = [this](korv::db::Dataset& linhas) {
        // Rows just read agree with the table, so nothing is waiting to be applied until a mark
        // changes.
        m_naoAplicadas = false;
        for (const QString& campo : {QStringLiteral("SEL"), QStringLiteral("RECALC")})
            linhas.fieldByName(campo).onChange = [this](korv::db::Field& marca) {
                m_naoAplicadas = true;
                const QString texto = marca.asString();
                // The comparison ends the recursion: "s" is set as "S", and if that fires the
                // handler again there is no difference left to write.
                if (texto != texto.toUpper())
                    marca.setValue(texto.toUpper());
            };
    };
    // A pre-issued ND is never marked for the invoice nor for recalculation here.
    MemDetalhe->beforePost = [this](korv::db::Dataset& linha) {
        if (linha.fieldByName(QStringLiteral("PREEMITIDA")).asString() != QLatin1String("S"))
            return;
        bool desmarcada = false;
        // Runs at every post, so it also covers marks set by code. The message appears only when a
        // mark had to be changed, so posting a pre-issued row with both marks at "N" stays silent.
        for (const QString& campo : {QStringLiteral("SEL"), QStringLiteral("RECALC")})
            if (linha.fieldByName(campo).asString() != QLatin1String("N")) {
                linha.fieldByName(campo).setValue(QStringLiteral("N"));
                desmarcada = true;
            }
        if (desmarcada)
            mensagem(QStringLiteral("Atenção, esta ND está pré-emitida!"));
    };
    // Reads the findings stored under one analysis number, which AnalisaInconsistencias binds
    // after each run.
    QryInconsistencias = new korv::db::Dataset(
        conexao,
        QStringLiteral("select cod_grupoempresa, numero_nd, itd_descricao, numero_analise_ret as numero_analise, cod_tipo_analise, "
                       "usuario_ret as usuario from dbo.stored_fk_nota_despacho_consiste_tudo('C', :numero_analise)"),
        this);
}

TSelecaoFaturamento::~TSelecaoFaturamento()
{
    // The delete is limited to this screen's number, so rows of other screens on the same
    // connection stay. The catch is needed because an exception leaving a destructor ends the
    // program.
    try {
        m_conexao->execute(QStringLiteral("delete from pg_temp.auxndnaofaturada where id_tela = :tela"), {m_tela});
    } catch (const std::exception&) {
        // A connection already gone took its session table with it.
    }
}

// Reads by row and column index and not through the cursor, so the current row does not move and
// no scroll event fires while the marks are collected. An unopened list gives an empty result.
QList<NdMarcada> TSelecaoFaturamento::NdsMarcadas() const
{
    QList<NdMarcada> nds;
    if (!MemDetalhe->isActive())
        return nds;
    const int sel = MemDetalhe->fieldByName(QStringLiteral("SEL")).index();
    const int grupo = MemDetalhe->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).index();
    const int numero = MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).index();
    const int pagador = MemDetalhe->fieldByName(QStringLiteral("CNPJ_PAGADOR")).index();
    const int centro = MemDetalhe->fieldByName(QStringLiteral("CCUSTO")).index();
    // Only an exact "S" counts, which the change handler's upper-casing makes dependable for typed
    // marks. The cost centre is cut to 20 characters, and Gerar groups by that cut text.
    for (int linha = 0; linha < MemDetalhe->recordCount(); ++linha)
        if (MemDetalhe->valueAt(linha, sel).toString() == QLatin1String("S"))
            nds << NdMarcada{MemDetalhe->valueAt(linha, grupo).toInt(), MemDetalhe->valueAt(linha, numero).toInt(),
                             MemDetalhe->valueAt(linha, pagador).toString().trimmed(),
                             MemDetalhe->valueAt(linha, centro).toString().trimmed().left(20)};
    return nds;
}

// Falls back to the plain message when the screen has no error hook. UltimaMensagem is set on both
// paths.
void TSelecaoFaturamento::erro(const QString& texto)
{
    if (Tela.erro) {
        UltimaMensagem = texto;
        Tela.erro(texto);
    } else {
        mensagem(texto);
    }
}

void TSelecaoFaturamento::mensagem(const QString& texto)
{
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto);
}

QString TSelecaoFaturamento::FormataTotal(const Currency& total)
{
    return QStringLiteral("   ") + total.toText(2);
}

// The order follows the placeholders of both queries, and CarregaDetalhe replaces the group by its
// index 4, so an entry moved here must be moved there too. Type 1 filters by the typed CNPJ, other
// types by PagadorAtual.
QVariantList TSelecaoFaturamento::parametros(const FiltroSelecao& filtro, int tipo) const
{
    return {tipo,
            filtro.inicio.toString(QStringLiteral("dd/MM/yyyy")),
            filtro.fim.toString(QStringLiteral("dd/MM/yyyy")),
            nuloSeVazio(tipo == 1 ? filtro.cnpj : PagadorAtual),
            filtro.grupo ? Variant(*filtro.grupo) : Variant(),
            nuloSeVazio(filtro.faturista),
            primeiraLetra(filtro.modal),
            nuloSeVazio(filtro.grupoCliente),
            primeiraLetra(filtro.recalculadas),
            primeiraLetra(filtro.preEmitidas),
            filtro.origem.trimmed().toUpper(),
            filtro.destino.trimmed().toUpper()};
}

// Returns false, after a message, when the filter is refused; the lists are then left as they
// were. A query that finds nothing still returns true.
bool TSelecaoFaturamento::Consulta(const FiltroSelecao& filtro)
{
    if (!filtro.inicio.isValid() || !filtro.fim.isValid()) {
        mensagem(QStringLiteral("Preenchimento obrigatório do período para consulta ou impressão!"));
        return false;
    }
    // A query over every client needs the permission. An imported list, a CNPJ or a biller's name
    // is enough to go without it.
    if (!ListaImportada && filtro.cnpj.trimmed().isEmpty() && filtro.faturista.trimmed().isEmpty() && !m_podeConsultarTodos) {
        mensagem(QStringLiteral("Por favor informe o CNPJ do cliente!"));
        return false;
    }
    // The imported list lifts the CNPJ requirement for one query; the next one must meet it again.
    ListaImportada = false;
    MemDetalhe->close();
    QryResumo->close();
    // Cleared before reading, so that an empty summary leaves no payer from the query before.
    PagadorAtual.clear();
    QVariantList valores = parametros(filtro, 1);
    valores << filtro.incluirPreFatura << m_tela;
    QryResumo->setParamValues(valores);
    QryResumo->open();
    Currency total;
    for (QryResumo->first(); !QryResumo->eof(); QryResumo->next())
        total = total + QryResumo->fieldByName(QStringLiteral("TOT_FRETE")).asCurrency();
    // The sum above left the cursor at the end. It goes back to the first row, whose payer becomes
    // the current one.
    QryResumo->first();
    if (!QryResumo->isEmpty())
        PagadorAtual = QryResumo->fieldByName(QStringLiteral("CNPJ_PAGADOR")).asString().trimmed();
    TotalResumo = FormataTotal(total);
    return true;
}

// Loads the given NDs of one group into the session table, marks them and returns the number of
// rows in the list.
int TSelecaoFaturamento::ImportaNds(int grupo, const QList<int>& nds, const QString& centroCusto)
{
    MemDetalhe->close();
    QStringList numeros;
    for (const int nd : nds)
        numeros << QString::number(nd);
    // The numbers travel as one array literal: 10 and 11 give "{10,11}". An empty list skips the
    // call, but the rows this screen already holds are still marked and opened below.
    if (!numeros.isEmpty())
        m_conexao->queryValue(
            QStringLiteral("select count(*) from dbo.stored_rel_nd_grupocliente_nd_x_fatura(2, null, null, "
                           "cod_grupoempresa => :grupo, tbltemp => true, id_tela => :tela, infcc => :infcc, "
                           "numeros_nd => (:nds)::integer[])"),
            {grupo, m_tela, nuloSeVazio(centroCusto.trimmed().left(255)),
             QLatin1Char('{') + numeros.join(QLatin1Char(',')) + QLatin1Char('}')});
    // Marks whatever the table holds for this screen, not just the NDs passed in this call.
    m_conexao->execute(QStringLiteral("update pg_temp.auxndnaofaturada set sel = 'S' where id_tela = :tela"), {m_tela});
    // Lets the next Consulta run without a CNPJ.
    ListaImportada = true;
    m_naoAplicadas = false;
    MemDetalhe->open();
    return MemDetalhe->recordCount();
}

// Loads the detail of the current payer or, when nd is given, reads that one ND again and keeps
// the other rows. In both cases the cursor ends on the first row.
void TSelecaoFaturamento::CarregaDetalhe(const FiltroSelecao& filtro, std::optional<std::pair<int, int>> nd)
{
    // Marks are gathered from the list because those not yet applied are missing from the table
    // and would be lost at the close. The hyphen keeps keys apart: group 2 with ND 150 gives
    // "2-150" and group 21 with ND 50 gives "21-50", which would both be "2150" without it.
    QStringList marcadas;
    if (MemDetalhe->isActive())
        for (MemDetalhe->first(); !MemDetalhe->eof(); MemDetalhe->next())
            if (MemDetalhe->fieldByName(QStringLiteral("SEL")).asString() == QLatin1String("S"))
                marcadas << MemDetalhe->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString() + QLatin1Char('-')
                                + MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).asString();
    MemDetalhe->close();
    // A full load starts from an empty set for this screen. For a single ND the rows must stay, as
    // just one of them is read again.
    if (!nd)
        m_conexao->execute(QStringLiteral("delete from pg_temp.auxndnaofaturada where id_tela = :tela"), {m_tela});
    QVariantList valores = parametros(filtro, 2);
    // Index 4 is the group in parametros. An ND number is unique only together with its group, so
    // the group of the filter gives way to that of the ND.
    if (nd)
        valores[4] = nd->first;
    // Zero asks for the whole selection; another number limits the call to that ND.
    valores << (nd ? nd->second : 0) << m_tela;
    // Called for the rows it leaves in the session table; the returned count is not used.
    m_conexao->queryValue(kSqlAnalitico, valores);
    MemDetalhe->open();
    // Marks made before a reload of one ND stay on their rows.
    if (nd)
        for (MemDetalhe->first(); !MemDetalhe->eof(); MemDetalhe->next()) {
            const QString chave = MemDetalhe->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString() + QLatin1Char('-')
                                  + MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).asString();
            if (marcadas.contains(chave)) {
                // Posting runs the pre-issued check, so an ND that became pre-issued since it was
                // marked goes back to "N" with a message.
                MemDetalhe->edit();
                MemDetalhe->fieldByName(QStringLiteral("SEL")).setValue(QStringLiteral("S"));
                MemDetalhe->post();
            }
        }
    MemDetalhe->first();
}

void TSelecaoFaturamento::MarcaTodas(bool marcada)
{
    if (!MemDetalhe->isActive())
        return;
    for (MemDetalhe->first(); !MemDetalhe->eof(); MemDetalhe->next()) {
        // Skipped when marking, as the post would turn the mark back and show a message for each
        // such row. Unmarking does go through these rows.
        if (marcada && MemDetalhe->fieldByName(QStringLiteral("PREEMITIDA")).asString() == QLatin1String("S"))
            continue;
        MemDetalhe->edit();
        MemDetalhe->fieldByName(QStringLiteral("SEL")).setValue(marcada ? QStringLiteral("S") : QStringLiteral("N"));
        MemDetalhe->post();
    }
    MemDetalhe->first();
}

// Counts exact "S" marks by index, leaving the cursor where it is. An unopened list counts as 0.
int TSelecaoFaturamento::Marcadas() const
{
    int quantidade = 0;
    if (!MemDetalhe->isActive())
        return 0;
    for (int linha = 0; linha < MemDetalhe->recordCount(); ++linha)
        if (MemDetalhe->valueAt(linha, MemDetalhe->fieldByName(QStringLiteral("SEL")).index()).toString() == QLatin1String("S"))
            ++quantidade;
    return quantidade;
}

// Adds up the freight of the marked rows by index, without moving the cursor. With no list or no
// marks it formats a zero total.
QString TSelecaoFaturamento::TotalMarcado() const
{
    Currency total;
    if (MemDetalhe->isActive()) {
        const int sel = MemDetalhe->fieldByName(QStringLiteral("SEL")).index();
        const int valor = MemDetalhe->fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).index();
        for (int linha = 0; linha < MemDetalhe->recordCount(); ++linha)
            if (MemDetalhe->valueAt(linha, sel).toString() == QLatin1String("S"))
                total = total + MemDetalhe->valueAt(linha, valor).value<Currency>();
    }
    return FormataTotal(total);
}

// Sums the marked freight per payer, keeping payers in the order they first appear. Marked rows of
// A with 100, B with 50 and A with 30 give A 130 and B 50.
QList<TotalCnpj> TSelecaoFaturamento::TotaisPorCnpj() const
{
    QList<TotalCnpj> totais;
    if (!MemDetalhe->isActive())
        return totais;
    const int sel = MemDetalhe->fieldByName(QStringLiteral("SEL")).index();
    const int pagador = MemDetalhe->fieldByName(QStringLiteral("CNPJ_PAGADOR")).index();
    const int valor = MemDetalhe->fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).index();
    for (int linha = 0; linha < MemDetalhe->recordCount(); ++linha) {
        if (MemDetalhe->valueAt(linha, sel).toString() != QLatin1String("S"))
            continue;
        const QString cnpj = MemDetalhe->valueAt(linha, pagador).toString().trimmed().left(14);
        // A linear search in the result list, and not a map, is what preserves that order.
        auto existente = std::find_if(totais.begin(), totais.end(), [&cnpj](const TotalCnpj& t) { return t.cnpj == cnpj; });
        if (existente == totais.end())
            existente = totais.insert(totais.end(), TotalCnpj{cnpj, {}});
        existente->total = existente->total + MemDetalhe->valueAt(linha, valor).value<Currency>();
    }
    return totais;
}

void TSelecaoFaturamento::DesmarcaCnpj(const QString& cnpj)
{
    if (!MemDetalhe->isActive() || cnpj.trimmed().isEmpty())
        return;
    // Cuts the payer to 14 characters just as TotaisPorCnpj does, so a CNPJ taken from those
    // totals finds its rows. The argument itself is trimmed but not cut.
    for (MemDetalhe->first(); !MemDetalhe->eof(); MemDetalhe->next())
        if (MemDetalhe->fieldByName(QStringLiteral("SEL")).asString() == QLatin1String("S")
            && MemDetalhe->fieldByName(QStringLiteral("CNPJ_PAGADOR")).asString().trimmed().left(14) == cnpj.trimmed()) {
            MemDetalhe->edit();
            MemDetalhe->fieldByName(QStringLiteral("SEL")).setValue(QStringLiteral("N"));
            MemDetalhe->post();
        }
    MemDetalhe->first();
}

// Unmarks the NDs given as pairs of group and number. Pairs that are not in the list are passed
// over silently.
void TSelecaoFaturamento::DesmarcaNds(const QList<std::pair<int, int>>& nds)
{
    if (!MemDetalhe->isActive() || nds.isEmpty())
        return;
    for (MemDetalhe->first(); !MemDetalhe->eof(); MemDetalhe->next()) {
        const std::pair<int, int> chave{int(MemDetalhe->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger()),
                                        int(MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).asInteger())};
        if (nds.contains(chave)) {
            MemDetalhe->edit();
            MemDetalhe->fieldByName(QStringLiteral("SEL")).setValue(QStringLiteral("N"));
            MemDetalhe->post();
        }
    }
    MemDetalhe->first();
}

// Compares the first eight characters, so banks registered for any establishment of the same root
// are offered. The "distinct" keeps a bank shared by several of them from appearing twice.
QStringList TSelecaoFaturamento::BancosDoPagador() const
{
    korv::db::Dataset bancos(m_conexao, QStringLiteral(
        "select distinct c.sig_banco || ' - ' || b.descricao from dbo.cliente_banco_fatura c "
        "  join dbo.banco b on b.sigla = c.sig_banco "
        " where left(c.codigo_cnpj_cpf, 8) = left(:p, 8) order by 1"));
    bancos.setParamValues({PagadorAtual});
    bancos.open();
    QStringList lista;
    for (; !bancos.eof(); bancos.next())
        lista << bancos.field(0).asString().trimmed();
    return lista;
}

// The inner select gives null when the client does not exist or has no value, and coalesce turns
// both into false: one invoice for everything. The whole code must match here, not just its root.
bool TSelecaoFaturamento::AgrupaPorCentroCusto() const
{
    return m_conexao
        ->queryValue(QStringLiteral("select coalesce((select fatura_agrupa_cc from dbo.cliente where codigo_cnpj_cpf = :p), false)"),
                     {PagadorAtual})
        .toBool();
}

// Lists the billing CNPJs of a client group or, when no group is given, of the clients that share
// the first eight characters of the key. The group wins when both are filled.
QStringList TSelecaoFaturamento::CarregaCnpjsCobranca(const QString& chave, const QString& grupoCliente) const
{
    const bool porGrupo = !grupoCliente.trimmed().isEmpty();
    // With neither value there is no search; an empty prefix followed by "%" would match every
    // client.
    if (!porGrupo && chave.trimmed().isEmpty())
        return {};
    korv::db::Dataset lista(m_conexao, porGrupo ? QStringLiteral(
        "select distinct c.cod_cnpj_cpf_cob from dbo.cliente c "
        "  join dbo.grupocliente_cliente m on m.codigo_cnpj_cpf = c.codigo_cnpj_cpf "
        " where m.sig_grupocliente = :s and nullif(btrim(c.cod_cnpj_cpf_cob), '') is not null order by 1")
                                                : QStringLiteral(
        "select distinct c.cod_cnpj_cpf_cob from dbo.cliente c "
        " where c.codigo_cnpj_cpf like :raiz || '%' and nullif(btrim(c.cod_cnpj_cpf_cob), '') is not null order by 1"));
    // Each of the two queries has a single placeholder, so one value serves whichever was chosen.
    lista.setParamValues({porGrupo ? grupoCliente.trimmed().toUpper() : chave.trimmed().left(8)});
    lista.open();
    QStringList cnpjs;
    for (lista.first(); !lista.eof(); lista.next())
        cnpjs << lista.field(0).asString().trimmed();
    return cnpjs;
}

QString TSelecaoFaturamento::PosicionaCnpjCobranca(const QString& chave, const QStringList& lista) const
{
    // The billing party registered for the key itself first, then for another establishment of its root.
    const QString padrao = chave.trimmed().isEmpty() ? QString() : m_conexao->queryValue(QStringLiteral(
        "select btrim(c.cod_cnpj_cpf_cob) from dbo.cliente c "
        " where left(c.codigo_cnpj_cpf, 8) = left(:k, 8) and nullif(btrim(c.cod_cnpj_cpf_cob), '') is not null "
        " order by c.codigo_cnpj_cpf = :k2 desc, c.codigo_cnpj_cpf limit 1"),
        {chave.trimmed(), chave.trimmed()}).toString();
    // The registered party is used only when the list offers it. Otherwise the first entry is
    // returned, or an empty text when the list is empty.
    if (!padrao.isEmpty() && lista.contains(padrao))
        return padrao;
    return lista.value(0);
}

// Makes the invoices for the marked NDs and returns the numbers of those that were made. The
// result can be partial: an invoice already committed stays when a later one is refused. It runs
// no analysis itself; GerarFatura does that first.
QList<int> TSelecaoFaturamento::Gerar(const DadosGeracao& dados)
{
    QList<int> geradas;
    if (!MemDetalhe->isActive() || Marcadas() == 0) {
        mensagem(QStringLiteral("Nenhuma ND selecionada."));
        return geradas;
    }
    if (dados.cnpjFaturamento.trimmed().isEmpty() || dados.banco.trimmed().isEmpty() || dados.letra.trimmed().isEmpty()
        || dados.grupo == 0) {
        mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho!"));
        return geradas;
    }
    // The marked NDs by cost centre, in the order of the list, when the payer bills per cost
    // centre; all in one invoice otherwise.
    const bool porCentroDeCusto = AgrupaPorCentroCusto();
    // QMap iterates by sorted key, so ordem keeps the cost centres in the order they appear in the
    // list.
    QMap<QString, QStringList> porCentro;
    QStringList ordem;
    for (const NdMarcada& marcada : NdsMarcadas()) {
        // When the payer does not bill per cost centre the key is the same empty text for every
        // ND, which gives one group and so one invoice.
        const QString chave = porCentroDeCusto ? marcada.centroCusto : QString();
        if (!porCentro.contains(chave))
            ordem << chave;
        // Group and number alternate in one flat list: NDs 10 and 11 of group 1 become
        // "{1,10,1,11}". The two must be added together and in this order.
        porCentro[chave] << QString::number(marcada.grupo) << QString::number(marcada.nd);
    }
    if (Tela.abreProgresso)
        Tela.abreProgresso(QStringLiteral("Gerando fatura"), kAguardeAnalise);
    // Closes the progress window on every way out, including the break below and an exception
    // other than DbError.
    struct FechaProgresso {
        TelaSelecao& tela;
        ~FechaProgresso()
        {
            if (tela.fechaProgresso)
                tela.fechaProgresso();
        }
    } fechaProgresso{Tela};
    int feitas = 0;
    for (const QString& chave : ordem) {
        // Reports what is finished before the current invoice: the first of three shows 0 of 3 and
        // the last 2 of 3.
        if (Tela.progresso)
            Tela.progresso(feitas++, int(ordem.size()), kAguardeAnalise);
        try {
            // One transaction per invoice, so a refusal does not undo the invoices committed
            // before it.
            korv::db::Transaction transacao(*m_conexao);
            // Texts are cut to 1500 and 600 characters before they are sent. An invalid due date
            // goes as an empty value, a valid one as midnight of that day.
            const int fatura = m_conexao->queryValue(
                QStringLiteral("select dbo.stored_gera_fatura(:g, :l, :b, :c, :v, (:nds)::integer[], :obs, :ocorrencia)"),
                {dados.grupo, dados.letra.trimmed(), dados.banco.trimmed(), dados.cnpjFaturamento.trimmed(),
                 dados.vencimento.isValid() ? Variant(QDateTime(dados.vencimento, QTime())) : Variant(),
                 QLatin1Char('{') + porCentro[chave].join(QLatin1Char(',')) + QLatin1Char('}'),
                 nuloSeVazio(dados.observacao.left(1500)), nuloSeVazio(dados.ocorrencia.left(600))}).toInt();
            transacao.commit();
            // Added after the commit, so the returned list holds no number of an invoice that
            // failed to commit.
            geradas << fatura;
        } catch (const korv::db::DbError& erro) {
            mensagem(QStringLiteral("Erro gravando FATURA! ")
                     + (chave.isEmpty() ? QString() : QStringLiteral("(centro de custo ") + chave + QStringLiteral(") "))
                     + QLatin1Char('\n') + erro.userMessage());
            // chave refers to an element of ordem, so comparing addresses tells whether this is
            // the last one; there is then nothing to continue with and no question. Without a
            // question hook the first refusal ends the run.
            if (&chave == &ordem.last() || !(Tela.pergunta && Tela.pergunta(QStringLiteral("Continuar processo?"))))
                break;
        }
    }
    return geradas;
}

// The guarded way to Gerar: one finding in the analysis stops the whole generation, including the
// NDs that had none. The analysis is told not to announce success, as the invoices follow at once.
QList<int> TSelecaoFaturamento::GerarFatura(const DadosGeracao& dados)
{
    if (!MemDetalhe->isActive() || Marcadas() == 0) {
        mensagem(QStringLiteral("Nenhuma ND selecionada."));
        return {};
    }
    if (!AnalisaInconsistencias(false)) {
        mensagem(QStringLiteral("Existem ND´s com inconsistência selecionadas!"));
        return {};
    }
    return Gerar(dados);
}

std::optional<int> TSelecaoFaturamento::GerarFaturasCentroCusto()
{
    const auto& pergunta = Tela.perguntaPadraoNao ? Tela.perguntaPadraoNao : Tela.pergunta;
    // The order matters, as each step depends on the one before: the rows are marked, then
    // analysed, then the clerk is asked. Answering No therefore leaves the rows marked.
    if (!AlteraSelecao(false) || !AnalisaInconsistencias(true) || !pergunta
        || !pergunta(QStringLiteral("Gerar faturas por centro de custo?")) || !Tela.entrada)
        return std::nullopt;
    const std::optional<QString> vencimento = Tela.entrada(QStringLiteral("Informe a data de vencimento:"), QString());
    if (!vencimento || vencimento->trimmed().isEmpty()) {
        erro(QStringLiteral("Data de vencimento inválida!"));
        return std::nullopt;
    }
    const std::optional<QString> lote = Tela.entrada(QStringLiteral("Informe o ID do Centro de Custo de Faturas:"), QStringLiteral("0"));
    bool numero = false;
    // A cancelled prompt gives 0, and so does text that is not a number, because the call below
    // checks numero before using the value.
    const int idLote = lote ? lote->trimmed().toInt(&numero) : 0;
    if (Tela.abreProgresso)
        Tela.abreProgresso(QStringLiteral("Gerando faturas por centro de custo"), kAguardeAnalise);
    // Receives just the screen's number and no list of NDs, so the marks must already be in the
    // session table. The analysis above has applied them.
    korv::db::Dataset chamada(m_conexao, QStringLiteral("select id_faturacc, ret_msg from dbo.stored_gerar_fatura_cc(:v, :l, :tela)"));
    chamada.setParamValues({vencimento->trimmed().left(10), numero ? idLote : 0, m_tela});
    chamada.open();
    if (Tela.fechaProgresso)
        Tela.fechaProgresso();
    // A non-blank message from the function means refusal, even when a number came with it. The
    // number is still shown, but the method returns nullopt.
    const QString recusa = chamada.field(1).asString().trimmed();
    const int gerado = int(chamada.field(0).asInteger());
    if (!recusa.isEmpty())
        erro(recusa);
    if (!chamada.field(0).isNull() && gerado != 0)
        mensagem(QStringLiteral("ID.Fatura CC: ") + QString::number(gerado));
    if (!recusa.isEmpty())
        return std::nullopt;
    return gerado;
}

// Sends the marks of all listed rows to the session table in one call. An empty or unopened list
// sends nothing.
void TSelecaoFaturamento::AplicaMarcas(bool gravaRecalculo)
{
    if (!MemDetalhe->isActive() || MemDetalhe->isEmpty())
        return;
    // A mark in a row still being edited has to be posted first, which also puts it through the
    // pre-issued check.
    if (MemDetalhe->state() == korv::db::DatasetState::Edit || MemDetalhe->state() == korv::db::DatasetState::Insert)
        MemDetalhe->post();
    const int sel = MemDetalhe->fieldByName(QStringLiteral("SEL")).index();
    const int recalc = MemDetalhe->fieldByName(QStringLiteral("RECALC")).index();
    const int grupo = MemDetalhe->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).index();
    const int numero = MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).index();
    // Four parallel lists with one entry per row, matched by position. Rows (1, 10, S, N) and (1,
    // 11, N, N) give {1,1}, {10,11}, S and N, then N and N, so no row may be left out of just one
    // list.
    QStringList grupos, numeros, sels, recalcs;
    for (int linha = 0; linha < MemDetalhe->recordCount(); ++linha) {
        grupos << MemDetalhe->valueAt(linha, grupo).toString();
        numeros << MemDetalhe->valueAt(linha, numero).toString();
        sels << MemDetalhe->valueAt(linha, sel).toString().trimmed().toUpper();
        recalcs << MemDetalhe->valueAt(linha, recalc).toString().trimmed().toUpper();
    }
    // gravaRecalculo is true when SalvaAlteracoes calls and false when the marks are applied for
    // an analysis.
    m_conexao->queryValue(QStringLiteral("select dbo.aplica_marcas_nd_nao_faturada((:g)::integer[], (:n)::integer[], "
                                         "(:s)::varchar[], (:r)::varchar[], :grava, :tela)"),
                          {QLatin1Char('{') + grupos.join(QLatin1Char(',')) + QLatin1Char('}'),
                           QLatin1Char('{') + numeros.join(QLatin1Char(',')) + QLatin1Char('}'), korv::db::textArray(sels),
                           korv::db::textArray(recalcs), gravaRecalculo, m_tela});
    m_naoAplicadas = false;
}

void TSelecaoFaturamento::AnalisaSelecionadas()
{
    if (Marcadas() == 0) {
        mensagem(QStringLiteral("Nenhuma ND selecionada!"));
        return;
    }
    AnalisaInconsistencias(true);
}

// Analyses the marked NDs and returns true only when the run finished and found nothing. anunciar
// affects just the success message; failures are shown either way.
bool TSelecaoFaturamento::AnalisaInconsistencias(bool anunciar)
{
    // Seventeen digits from year to millisecond, which tie together the NDs handed over, the run
    // and its findings.
    NumeroAnalise = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    // Findings of the former run are closed at once, so they cannot be taken for those of a run
    // that fails.
    QryInconsistencias->close();
    if (Tela.abreProgresso)
        Tela.abreProgresso(QStringLiteral("Verificando inconsistências"), QStringLiteral("Aplicando alterações, por favor aguarde..."));
    QString falha;
    try {
        AplicaMarcas(false);
        if (Tela.progresso)
            Tela.progresso(0, 0, QStringLiteral("Preparando análise, por favor aguarde..."));
        // Exactly the NDs a generation would invoice, as this screen holds them.
        QStringList grupos, numeros, pagadores;
        for (const NdMarcada& marcada : NdsMarcadas()) {
            grupos << QString::number(marcada.grupo);
            numeros << QString::number(marcada.nd);
            pagadores << marcada.pagador;
        }
        // The analysis runs in a session of its own, and a temporary table is visible just to the
        // session that made it. The NDs are therefore handed over under the analysis number.
        m_conexao->queryValue(QStringLiteral("select dbo.prepara_analise_nd_faturamento(:n, (:g)::integer[], (:nd)::integer[], "
                                             "(:p)::varchar[])"),
                              {NumeroAnalise, QLatin1Char('{') + grupos.join(QLatin1Char(',')) + QLatin1Char('}'),
                               QLatin1Char('{') + numeros.join(QLatin1Char(',')) + QLatin1Char('}'), korv::db::textArray(pagadores)});
        falha = executaAnalise();
        // The list handed over is dropped once the run is finished, also when it ended with an
        // error text; the findings are read separately below.
        m_conexao->execute(QStringLiteral("delete from dbo.nota_despacho_analise_nd where numero_analise = :n"), {NumeroAnalise});
    } catch (...) {
        // A run that broke off must not pass for a good one, so the flag is set before the
        // exception goes on. The progress window is closed here because the normal close below is
        // not reached.
        if (Tela.fechaProgresso)
            Tela.fechaProgresso();
        InconsistenciasEncontradas = true;
        throw;
    }
    if (Tela.fechaProgresso)
        Tela.fechaProgresso();
    // Errors inside the analysis arrive as text and not as an exception, since they may have
    // happened on another thread.
    if (!falha.isEmpty()) {
        InconsistenciasEncontradas = true;
        erro(QStringLiteral("Não foi possível concluir a análise das ND´s!\n") + falha);
        return false;
    }
    QryInconsistencias->setParamValues({NumeroAnalise});
    QryInconsistencias->open();
    InconsistenciasEncontradas = !QryInconsistencias->isEmpty();
    if (!InconsistenciasEncontradas) {
        if (anunciar)
            mensagem(QStringLiteral("ND´s analisadas com sucesso, nenhuma inconsistente foi selecionada!"));
        return true;
    }
    // NDs with findings lose their recalculation mark but keep their billing mark, so the caller
    // has to respect the false returned here.
    retiraMarcasRecalculo();
    return false;
}

// The analysis on a session of its own, on the background worker when the screen gives one; the
// server's notices "fase N de M: name" tell how far it is.
QString TSelecaoFaturamento::executaAnalise()
{
    // Written by the analysis and read by the progress display, possibly from two threads. The
    // counters are atomic, while the text needs the mutex.
    std::atomic_int fase{0};
    std::atomic_int fases{0};
    std::mutex guarda;
    QString etapa;
    QString falha;
    // Number and settings are copied before the work starts, so the worker does not read members
    // of this object while the screen may use them.
    const QString numero = NumeroAnalise;
    const korv::db::ConnectionSettings ajustes = m_conexao->settings();
    // Exceptions are turned into falha here, as one leaving a background thread would not reach
    // the caller. The lambda refers to local variables, so segundoPlano must not return before the
    // work has ended; falha is read without a lock on the same condition.
    const auto trabalho = [&] {
        try {
            korv::db::Connection sessao(ajustes);
            sessao.setNoticeHandler([&](const QString& aviso) {
                // "fase 2 de 5: Impostos" sets 2, 5 and "Impostos". Notices of another form are
                // ignored and leave the progress as it was.
                static const QRegularExpression formato(QStringLiteral("^fase (\\d+) de (\\d+): (.*)$"));
                const QRegularExpressionMatch partes = formato.match(aviso);
                if (!partes.hasMatch())
                    return;
                const std::lock_guard trava(guarda);
                fase = partes.captured(1).toInt();
                fases = partes.captured(2).toInt();
                etapa = partes.captured(3);
            });
            sessao.queryValue(QStringLiteral("select count(*) from dbo.stored_fk_nota_despacho_consiste_tudo('A', :n, '', 0, 1)"),
                              {numero});
        } catch (const korv::db::DbError& erroAnalise) {
            falha = erroAnalise.userMessage();
        } catch (const std::exception& erroAnalise) {
            falha = QString::fromUtf8(erroAnalise.what());
        }
    };
    const auto acompanha = [&] {
        if (!Tela.progresso)
            return;
        QString texto = kAguardeAnalise;
        {
            // The lock covers just the copying of the text. The screen's hook is called after it
            // is released, so a slow display does not hold up the notice handler.
            const std::lock_guard trava(guarda);
            if (!etapa.isEmpty())
                texto += QStringLiteral("\nAnalisando: ") + etapa;
        }
        Tela.progresso(fase, fases, texto);
    };
    // Shows the waiting text before the first notice arrives, with both counters at 0.
    acompanha();
    if (Tela.segundoPlano) {
        // The screen is given both parts: the work to run in the background and the function that
        // refreshes the progress meanwhile.
        Tela.segundoPlano(trabalho, acompanha);
    } else {
        trabalho();
        acompanha();
    }
    return falha;
}

// Every ND the analysis found loses its recalculation mark in the list (until the next apply).
// The NDs found are gathered first, so the list is walked once whatever the number of findings.
void TSelecaoFaturamento::retiraMarcasRecalculo()
{
    QSet<std::pair<int, int>> achadas;
    for (const Inconsistencia& achada : Inconsistencias())
        achadas.insert({achada.grupo, achada.nd});
    try {
        const int recalc = MemDetalhe->fieldByName(QStringLiteral("RECALC")).index();
        const int grupo = MemDetalhe->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).index();
        const int numero = MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).index();
        // The keys are collected before any row is changed, because locate, edit and post move the
        // cursor and may reorder a sorted list during the walk.
        QList<QVariantList> desmarcar;
        for (int linha = 0; linha < MemDetalhe->recordCount(); ++linha) {
            const std::pair<int, int> chave{MemDetalhe->valueAt(linha, grupo).toInt(), MemDetalhe->valueAt(linha, numero).toInt()};
            if (MemDetalhe->valueAt(linha, recalc).toString() == QLatin1String("S") && achadas.contains(chave))
                desmarcar << QVariantList{chave.first, chave.second};
        }
        for (const QVariantList& chave : desmarcar)
            if (MemDetalhe->locate(QStringLiteral("COD_GRUPOEMPRESA;NUMERO_ND"), chave)) {
                MemDetalhe->edit();
                MemDetalhe->fieldByName(QStringLiteral("RECALC")).setValue(QStringLiteral("N"));
                MemDetalhe->post();
            }
    } catch (const std::exception&) {
        // A failure here is reported but not thrown: the findings stand, and
        // AnalisaInconsistencias still returns false.
        mensagem(QStringLiteral("Não foi possível alterar o status de Re-cálculo!"));
    }
    QryInconsistencias->first();
}

// Copies the findings by index, without moving the cursor of the list on the screen. Before the
// first analysis the result is empty.
QList<Inconsistencia> TSelecaoFaturamento::Inconsistencias() const
{
    QList<Inconsistencia> lista;
    if (!QryInconsistencias->isActive())
        return lista;
    const int grupo = QryInconsistencias->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).index();
    const int nd = QryInconsistencias->fieldByName(QStringLiteral("NUMERO_ND")).index();
    const int descricao = QryInconsistencias->fieldByName(QStringLiteral("ITD_DESCRICAO")).index();
    const int tipo = QryInconsistencias->fieldByName(QStringLiteral("COD_TIPO_ANALISE")).index();
    for (int linha = 0; linha < QryInconsistencias->recordCount(); ++linha)
        lista << Inconsistencia{QryInconsistencias->valueAt(linha, grupo).toInt(), QryInconsistencias->valueAt(linha, nd).toInt(),
                                QryInconsistencias->valueAt(linha, descricao).toString(),
                                QryInconsistencias->valueAt(linha, tipo).toInt()};
    return lista;
}

void TSelecaoFaturamento::GravaLiberacaoND(int grupo, int nd, const QString& acao, int tipoAnalise)
{
    // The function takes the action first and the analysis type after the ND number, unlike the
    // order of this method's own arguments.
    m_conexao->queryValue(QStringLiteral("select dbo.stored_iae_nota_despacho_consiste_liberacao(:t, :g, :n, :a, :u)"),
                          {acao, grupo, nd, tipoAnalise, QString()});
}

// Works on the finding under the cursor and sends it with action "I". The list is not read again,
// so the finding stays visible until the next analysis.
void TSelecaoFaturamento::LiberaInconsistenciaAtual()
{
    if (!QryInconsistencias->isActive() || QryInconsistencias->isEmpty())
        return;
    GravaLiberacaoND(int(QryInconsistencias->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger()),
                     int(QryInconsistencias->fieldByName(QStringLiteral("NUMERO_ND")).asInteger()), QStringLiteral("I"),
                     int(QryInconsistencias->fieldByName(QStringLiteral("COD_TIPO_ANALISE")).asInteger()));
}

// Places the cursor on the ND typed by the clerk. The search goes by number alone, so the group of
// the row found is not checked. On failure the cursor is not moved on purpose.
bool TSelecaoFaturamento::LocalizaNDGrade(const QString& texto)
{
    bool numero = false;
    const int nd = texto.trimmed().toInt(&numero);
    if (!numero) {
        erro(QStringLiteral("Número de Nota de Despacho Inválido!"));
        return false;
    }
    if (!MemDetalhe->isActive() || !MemDetalhe->locate(QStringLiteral("NUMERO_ND"), Variant(nd))) {
        mensagem(QStringLiteral("Nota de Despacho não Localizada!"));
        return false;
    }
    return true;
}

// Marks the list, or inverts its marks when inverter is true. Returns false when there is no row
// or the current row is refused; the two checks look at that row and not at the whole list.
bool TSelecaoFaturamento::AlteraSelecao(bool inverter)
{
    if (!MemDetalhe->isActive() || MemDetalhe->isEmpty())
        return false;
    if (MemDetalhe->fieldByName(QStringLiteral("PREEMITIDA")).asString() == QLatin1String("S")) {
        mensagem(QStringLiteral("Não é permitido selecionar PRÉ-EMITIDAS para faturamento!! "));
        return false;
    }
    // Compares the first eight characters, so establishments of the same root as the current payer
    // are accepted.
    if (MemDetalhe->fieldByName(QStringLiteral("CNPJ_PAGADOR")).asString().left(8) != PagadorAtual.trimmed().left(8)) {
        mensagem(QStringLiteral("CNPJ não correspondente ao do grupo/cliente habilitado!\n  Verifique campo [CNPJ/CPF  -->  Habilita Seleção] "));
        return false;
    }
    // The key of the current row is kept because both branches lose the position, one by closing
    // the list and the other by walking through it.
    const QVariantList atual{MemDetalhe->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                             MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).asInteger()};
    if (!inverter) {
        MemDetalhe->close();
        // One statement on the table replaces an edit and post per row; the list is opened again
        // to show it.
        m_conexao->execute(QStringLiteral("update pg_temp.auxndnaofaturada set sel = 'S' where id_tela = :tela"), {m_tela});
        MemDetalhe->open();
    } else {
        // The screen is detached during the walk, so it does not follow the cursor through every
        // row.
        MemDetalhe->disableControls();
        for (MemDetalhe->first(); !MemDetalhe->eof(); MemDetalhe->next()) {
            // Inverting would mark an unmarked pre-issued ND, which the post would refuse with a
            // message for each row.
            if (MemDetalhe->fieldByName(QStringLiteral("PREEMITIDA")).asString() == QLatin1String("S"))
                continue;
            const bool marcada = MemDetalhe->fieldByName(QStringLiteral("SEL")).asString() == QLatin1String("S");
            MemDetalhe->edit();
            MemDetalhe->fieldByName(QStringLiteral("SEL")).setValue(marcada ? QStringLiteral("N") : QStringLiteral("S"));
            MemDetalhe->post();
        }
        MemDetalhe->enableControls();
    }
    MemDetalhe->locate(QStringLiteral("COD_GRUPOEMPRESA;NUMERO_ND"), atual);
    return true;
}

// Writes the marks, recalculation included, and reads the list again with the same order and
// current row.
void TSelecaoFaturamento::SalvaAlteracoes()
{
    if (!MemDetalhe->isActive())
        return;
    const QVariantList atual{MemDetalhe->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                             MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).asInteger()};
    // Sort order and key are taken before the close, which discards both.
    const QString ordem = MemDetalhe->sort();
    AplicaMarcas(true);
    MemDetalhe->close();
    // Runs after the marks are applied and before the list is opened, so the reopened rows already
    // show "S" for recalculation where the ND has tag '1'.
    m_conexao->execute(QStringLiteral(
        "update pg_temp.auxndnaofaturada a set recalc = 'S' from dbo.nota_despacho n "
        " where a.id_tela = :tela and n.cod_grupoempresa = a.cod_grupoempresa and n.numero_nd = a.numero_nd and n.tag = '1'"),
        {m_tela});
    MemDetalhe->open();
    if (!ordem.isEmpty())
        MemDetalhe->setSort(ordem);
    // The position is looked up after sorting, so that the sort cannot move the cursor away from
    // it.
    if (!MemDetalhe->isEmpty())
        MemDetalhe->locate(QStringLiteral("COD_GRUPOEMPRESA;NUMERO_ND"), atual);
}

int TSelecaoFaturamento::PendenciaNDsSelecionadas()
{
    constexpr int kMotivoNdNaoFaturada = 20;
    // The reason is asked for before anything is written. Without a hook, or when it answers
    // false, the method returns 0 and the database is untouched.
    if (!MemDetalhe->isActive() || !Tela.motivo || !Tela.motivo(kMotivoNdNaoFaturada))
        return 0;
    const int sel = MemDetalhe->fieldByName(QStringLiteral("SEL")).index();
    const int grupo = MemDetalhe->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).index();
    const int numero = MemDetalhe->fieldByName(QStringLiteral("NUMERO_ND")).index();
    QStringList grupos, numeros;
    for (int linha = 0; linha < MemDetalhe->recordCount(); ++linha)
        if (MemDetalhe->valueAt(linha, sel).toString() == QLatin1String("S")) {
            grupos << MemDetalhe->valueAt(linha, grupo).toString();
            numeros << MemDetalhe->valueAt(linha, numero).toString();
        }
    // The working table is emptied first, otherwise NDs of an earlier call would receive this
    // reason too.
    m_conexao->execute(QStringLiteral("delete from pg_temp.ndjustpendfat"));
    // unnest with two arrays pairs them by position: {1,1} and {10,11} become the rows (1, 10) and
    // (1, 11).
    m_conexao->execute(QStringLiteral("insert into pg_temp.ndjustpendfat (cod_grupoempresa, numero_nd) "
                                      "select * from unnest((:g)::integer[], (:n)::integer[])"),
                       {QLatin1Char('{') + grupos.join(QLatin1Char(',')) + QLatin1Char('}'),
                        QLatin1Char('{') + numeros.join(QLatin1Char(',')) + QLatin1Char('}')});
    MemDetalhe->first();
    // The function gets no arguments, so the NDs must be in the working table before this call.
    return m_conexao->queryValue(QStringLiteral("select dbo.stored_incluir_justificativa_pendencia_faturamento()")).toInt();
}

// Reads one ND again after a change. CarregaDetalhe keeps the marks but not the sort order or the
// position, so both are restored here, the order first.
void TSelecaoFaturamento::RecarregaND(const FiltroSelecao& filtro, int grupo, int numero)
{
    const QString ordem = MemDetalhe->sort();
    CarregaDetalhe(filtro, std::pair{grupo, numero});
    if (!ordem.isEmpty())
        MemDetalhe->setSort(ordem);
    MemDetalhe->locate(QStringLiteral("COD_GRUPOEMPRESA;NUMERO_ND"), QVariantList{grupo, numero});
}

bool TSelecaoFaturamento::PermiteEdicao(const QString& usuario) const
{
    if (!QryResumo->isActive() || QryResumo->isEmpty())
        return false;
    const QString primeiro = QryResumo->fieldByName(QStringLiteral("DSFATURISTA1")).asString().trimmed();
    const QString segundo = QryResumo->fieldByName(QStringLiteral("DSFATURISTA2")).asString().trimmed();
    const QString quem = usuario.trimmed();
    // Names are compared without regard to case or outer spaces, against the summary row under the
    // cursor. When neither biller is filled in, any user may edit; the table is asked only if
    // these tests fail.
    if ((primeiro.isEmpty() && segundo.isEmpty()) || quem.compare(primeiro, Qt::CaseInsensitive) == 0
        || quem.compare(segundo, Qt::CaseInsensitive) == 0)
        return true;
    return m_conexao
        ->queryValue(QStringLiteral("select exists (select 1 from dbo.cliente_faturista where left(codigo_cnpj_cpf, 8) = :p)"),
                     {PagadorAtual.trimmed()})
        .toBool();
}

// Blank lines are left out; the others are sent as they are, without trimming.
bool TSelecaoFaturamento::ImportaListaNDs(const QStringList& linhas)
{
    QStringList lista;
    for (const QString& linha : linhas)
        if (!linha.trimmed().isEmpty())
            lista << linha;
    // The lines go as one JSON text, so quotes, commas and braces in them need no escaping for an
    // array literal. The lines "a", "" and "b" are sent as ["a","b"].
    m_conexao->queryValue(QStringLiteral("select dbo.grava_lista_nds_tela(:tela, array(select json_array_elements_text(cast(:linhas as json))))"),
                          {m_tela, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(lista)).toJson(QJsonDocument::Compact))});
    // Set after the call, so a failed import does not lift the CNPJ requirement of Consulta.
    ListaImportada = true;
    return true;
}

// Marks the NDs read from a sheet and returns one message for each that could not be marked
// because it was not found. An empty result means that every pair was found in the list.
QStringList TSelecaoFaturamento::MarcaNDsPlanilha(const QList<std::pair<QString, QString>>& nds)
{
    QStringList naoLocalizadas;
    for (const auto& [grupo, nd] : nds) {
        bool okGrupo = false, okNd = false;
        const int g = grupo.trimmed().toInt(&okGrupo);
        const int n = nd.trimmed().toInt(&okNd);
        // Both texts must be whole numbers before the list is searched. A pair such as "1" and
        // "12a" is reported like a missing ND, with the text as it stood in the sheet.
        if (okGrupo && okNd && MemDetalhe->isActive()
            && MemDetalhe->locate(QStringLiteral("COD_GRUPOEMPRESA;NUMERO_ND"), QVariantList{g, n})) {
            // The post also runs the pre-issued check, so the mark does not stay on a pre-issued
            // ND.
            MemDetalhe->edit();
            MemDetalhe->fieldByName(QStringLiteral("SEL")).setValue(QStringLiteral("S"));
            MemDetalhe->post();
        } else {
            naoLocalizadas << QStringLiteral("ND não Localizada: ") + grupo.trimmed() + QStringLiteral(" - ") + nd.trimmed();
        }
    }
    return naoLocalizadas;
}
