/*
 * Runs the road billing against the database: it reads selections into datasets, marks rows in
 * memory and sends the marks back in bulk. The summary comes first, because the detail takes its
 * pouches from the summary rows marked "S". Opening a detail also reopens QryAlteracoes, the
 * session's change log, which Marca stamps as orders are handled. Marking raises
 * AlteracoesPendentes, and saving lowers it. GravaStatusMalote and GeraPreFatura both end in
 * grava, which commits only when the server refuses nothing. Names of validation and correction
 * functions come from catalogue rows and pass through FuncaoDoCatalogo before they are joined to
 * SQL.
 */
#include "billing/rodoviario/UFaturamentoRodoviario.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <exception>
#include <tuple>

#include "FuncaoGlobal/UConfigConexao.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "platform/db/DbError.h"
#include "platform/db/TextArray.h"

namespace {

const QString kItemNaoDefinido = QStringLiteral("NAO DEFINIDO - 0");
const QString kItemTodos = QStringLiteral("Todos - 0");

// Returns the first column of each row as text, in the order the query gives, so a query that
// feeds a combo must build the whole item itself. No rows give an empty list.
QStringList lista(korv::db::Connection* conexao, const QString& sql, const QVariantList& valores = {})
{
    korv::db::Dataset dados(conexao, sql);
    dados.setParamValues(valores);
    dados.open();
    QStringList itens;
    for (dados.first(); !dados.eof(); dados.next())
        itens << dados.field(0).asString();
    return itens;
}

// Turns empty text into a null parameter, so the server receives "no invoice number" rather than
// an invoice number of zero length.
QVariant textoOuNulo(const QString& texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// A value of the client-side filter: quoted, its own quotes doubled.
QString valorFiltro(const QString& texto)
{
    // D'AGUA becomes 'D''AGUA', so the quote inside the value does not end the literal.
    QString dobrado = texto;
    dobrado.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + dobrado + QLatin1Char('\'');
}

// Gives the column that a document search filters on. Malote leaves the switch and takes the final
// return, which also answers for a value outside the enumeration.
QString campoDaPesquisa(TipoPesquisaRodoviario tipo)
{
    switch (tipo) {
    case TipoPesquisaRodoviario::NotaFiscal:
        return QStringLiteral("cd_notafiscal");
    case TipoPesquisaRodoviario::Pedido:
        return QStringLiteral("cd_pedido");
    case TipoPesquisaRodoviario::Malote:
        break;
    }
    return QStringLiteral("id_malote");
}

// Answers null when the dataset lacks the column. The receipt and invoicing lists do not share all
// their columns, so optional ones are tested before use.
korv::db::Field* campo(korv::db::Dataset& linhas, const char* nome)
{
    return linhas.findField(QLatin1String(nome));
}

}  // namespace

// The session's time-out is the queries' own (99999 s, practically none): no query sets and
// restores one, and dependent statements can go to the server together.
constexpr int kTempoConsultasSegundos = 99999;

korv::db::ConnectionSettings MontaConexaoRodoviaria(const korv::db::ConnectionSettings& principal, const QString& arquivo)
{
    korv::db::ConnectionSettings ajustes = MontaConexaoCatalogo(principal, arquivo, QStringLiteral("Rodoviario"),
                                                               QStringLiteral("vev, dbo, public"),
                                                               QStringLiteral("Korvelta - Faturamento Rodoviario"));
    // The setting is in milliseconds: 99999 * 1000 = 99,999,000, which still fits a 32-bit int. A
    // limit above about 2,147,483 seconds would overflow this product.
    ajustes.statementTimeoutMs = kTempoConsultasSegundos * 1000;
    return ajustes;
}

TFaturamentoRodoviario::TFaturamentoRodoviario(korv::db::Connection* conexaoRodoviaria, korv::db::Connection* principal,
                                               QString sessaoWeb, QObject* parent)
    : QObject(parent), AdoBDRod(conexaoRodoviaria), m_principal(principal), m_sessao(std::move(sessaoWeb))
{
    // The datasets are children of this object and go with it. They start without SQL, except the
    // change log, whose query is fixed; its table has to exist in the session before it is opened,
    // which abreDetalhe sees to.
    StoredResumo = new korv::db::Dataset(AdoBDRod, {}, this);
    StoredDetalhes = new korv::db::Dataset(AdoBDRod, {}, this);
    QryMalote = new korv::db::Dataset(AdoBDRod, {}, this);
    QryAlteracoes = new korv::db::Dataset(AdoBDRod, QStringLiteral("select * from pg_temp.pedmalotealteracao"), this);
    QryFaturadas = new korv::db::Dataset(AdoBDRod, {}, this);
}

int TFaturamentoRodoviario::IdDoItem(const QString& item)
{
    const int traco = item.indexOf(QLatin1Char('-'));
    if (traco < 0)
        return 0;
    bool ok = false;
    const int id = item.mid(traco + 1).trimmed().toInt(&ok);
    return ok ? id : 0;
}

// Tells a mark made on screen from a status read from the server. "Recebido - 5" gives 5, while
// plain "Recebido" has no hyphen and gives 0, which GravaStatusMalote skips as unchanged. The
// three known words decide by themselves; other text with a hyphen falls back to the number behind
// it.
int TFaturamentoRodoviario::StatusDoTexto(const QString& texto)
{
    if (!texto.contains(QLatin1Char('-')))
        return 0;
    if (texto.startsWith(QStringLiteral("Recebido")))
        return 5;
    if (texto.startsWith(QStringLiteral("Extraviado")))
        return 6;
    if (texto.startsWith(QStringLiteral("Devolvido")))
        return 7;
    return IdDoItem(texto);
}

// Lists the groups that share the client group of the user's own group, not just that one group.
// The user name is compared without regard to case, and the item for all groups goes last with id
// 0.
QStringList TFaturamentoRodoviario::GruposDoUsuario(const QString& usuario)
{
    QStringList itens = lista(AdoBDRod,
                              QStringLiteral("select g.ds_grupo || ' - ' || g.id_grupo from vev.tbdgrupo g "
                                             "join vev.tbdgrupo proprio on proprio.id_grupocliente = g.id_grupocliente "
                                             "join vev.tbdusuario u on u.id_grupo = proprio.id_grupo "
                                             "where upper(u.ds_usuario) = upper(:usuario) order by g.ds_grupo"),
                              {usuario});
    itens << kItemTodos;
    return itens;
}

// Group 0 lists the items of all groups. A specific group lists only its own items, and of those
// only the ones flagged tp_valida_faturamento.
QStringList TFaturamentoRodoviario::Servicos(int grupo)
{
    QStringList itens =
        grupo == 0 ? lista(AdoBDRod, QStringLiteral("select ds_relatorio_item || ' - ' || id_item from vev.tbdconfigrelitem "
                                                    "where id_relatorio = 2 order by ds_relatorio_item"))
                   : lista(AdoBDRod, QStringLiteral("select ds_relatorio_item || ' - ' || id_item from vev.tbdconfigrelitem "
                                                    "where id_relatorio = 2 and id_grupo = :grupo and tp_valida_faturamento "
                                                    "order by ds_relatorio_item"),
                           {grupo});
    itens << kItemTodos;
    return itens;
}

QStringList TFaturamentoRodoviario::Faturistas()
{
    QStringList itens = lista(AdoBDRod, QStringLiteral("select ds_usuario || ' - ' || id_usuario from vev.tbdusuario "
                                                       "where faturista order by ds_usuario"));
    // Added after the query so that the list has an entry with id 0 even when no user is flagged
    // as a biller.
    itens << kItemNaoDefinido;
    return itens;
}

QStringList TFaturamentoRodoviario::PeriodosAtivos()
{
    // Read over the principal connection, unlike the other lists, which come from the road
    // connection.
    return lista(m_principal, QStringLiteral("select ds_cc_periodo || ' - ' || id_cc_periodo "
                                             "from dbo.centro_de_custo_faturamento_periodo where not inativo order by ds_cc_periodo"));
}

std::pair<QDate, QDate> TFaturamentoRodoviario::PeriodoDoMalote(int malote)
{
    // min and max without a group by return exactly one row, so the two fields can be read without
    // testing for an empty result. A pouch without orders gives nulls in that row.
    korv::db::Dataset datas(AdoBDRod, QStringLiteral("select min(p.dt_entrega), max(p.dt_entrega) from vev.pedido p "
                                                     "join vev.tbdnotafiscalcomprovantes c on c.id_pedido = p.id_pedido "
                                                     "where c.id_malote = :malote"));
    datas.setParamValues({malote});
    datas.open();
    return {datas.field(0).asDateTime().date(), datas.field(1).asDateTime().date()};
}

void TFaturamentoRodoviario::ConsultaResumo(const SelecaoRodoviario& s)
{
    StoredResumo->close();
    // An old filter is removed before the new query, as it could hide rows of the new result or
    // name a column it does not have.
    StoredResumo->setFiltered(false);
    StoredResumo->setSql(QStringLiteral(
        "select * from vev.stored_faturamento_operacao_rodoviaria(:ini, :fim, :grupo, :servico, 0, true, 0, true, "
        "cast(1 as smallint), 0, '', cast(:tpdata as smallint), 0, false, :malote, :sessao, :faturista)"));
    // The date type is sent as -1 for the receipt date and 0 otherwise, whereas grava sends 1 and
    // 0 for the same choice. A missing pouch goes as null rather than 0.
    StoredResumo->setParamValues({s.inicio, s.fim, s.grupo, s.servico, s.porRecebimento ? -1 : 0,
                                  s.malote ? QVariant(*s.malote) : QVariant(), m_sessao, s.faturista});
    StoredResumo->open();
}

// Reads the orders of the pouches marked in the summary. The marks exist only in the client's
// rows, so they are first sent to the server as the session's list, which the detail procedure
// finds by the same session value. A closed summary counts as one with no marks.
bool TFaturamentoRodoviario::ConsultaDetalhe(const SelecaoRodoviario& s)
{
    QStringList malotes;
    if (StoredResumo->isActive()) {
        // Column positions are looked up once and the rows read by index, so the summary's current
        // row does not have to move. A row without a pouch adds 0 to the list.
        const int sel = StoredResumo->fieldByName(QStringLiteral("sel")).index();
        const int malote = StoredResumo->fieldByName(QStringLiteral("id_malote")).index();
        for (int linha = 0; linha < StoredResumo->recordCount(); ++linha)
            if (StoredResumo->valueAt(linha, sel).toString() == QLatin1String("S"))
                malotes << QString::number(StoredResumo->isNullAt(linha, malote) ? 0 : StoredResumo->valueAt(linha, malote).toInt());
    }
    // The session's list of pouches is rebuilt, the detail read and the change log it filled read
    // back, the three sent together.
    korv::db::Dataset selecao(AdoBDRod,
                              QStringLiteral("select vev.stored_faturamento_operacao_rodoviaria_resumo_selecao('E', :s, null), "
                                             "vev.stored_faturamento_operacao_rodoviaria_resumo_selecao('I', :s2, "
                                             "cast(:m as integer[]))"));
    selecao.setParamValues({m_sessao, m_sessao, korv::db::textArray(malotes)});
    // With nothing marked the session's list is still rebuilt, now empty, but the detail is not
    // read: StoredDetalhes keeps what it held, and false tells the caller that nothing was chosen.
    if (malotes.isEmpty()) {
        selecao.open();
        return false;
    }
    abreDetalhe(*StoredDetalhes,
                QStringLiteral("select * from vev.stored_faturamento_operacao_rodoviaria_detalhe(:ini, :fim, :grupo, :servico, "
                               "cast(:tpdata as smallint), :malote, :sessao, :faturista)"),
                {s.inicio, s.fim, s.grupo, s.servico, s.porRecebimento ? -1 : 0, s.malote ? QVariant(*s.malote) : QVariant(),
                 m_sessao, s.faturista},
                &selecao);
    return true;
}

// Reads a pouch as summary (type 0) or detail (type 1), and answers whether there are rows. The
// service filter applies to the detail alone. Only the detail goes through abreDetalhe, so reading
// a summary leaves QryAlteracoes as it was.
bool TFaturamentoRodoviario::ConsultaMalote(int malote, bool resumo, int servico)
{
    QryMalote->close();
    QryMalote->setFiltered(false);
    const QString sql = QStringLiteral("select * from vev.getpedidosrecdoctosmalote(:tipo, :malote, :servico)");
    const QVariantList valores{resumo ? 0 : 1, malote, resumo ? 0 : servico};
    if (resumo) {
        QryMalote->setSql(sql);
        QryMalote->setParamValues(valores);
        QryMalote->open();
    } else {
        abreDetalhe(*QryMalote, sql, valores);
    }
    return !QryMalote->isEmpty();
}

// A detail list and, read after it, the change log its procedure filled: one request, after what
// must run before them (`antes`) when given.
void TFaturamentoRodoviario::abreDetalhe(korv::db::Dataset& alvo, const QString& sql, const QVariantList& valores,
                                         korv::db::Dataset* antes)
{
    alvo.close();
    alvo.setFiltered(false);
    alvo.setSql(sql);
    alvo.setParamValues(valores);
    // The old log is closed along with the old list; otherwise marks on the new rows could be
    // matched against entries of the previous reading.
    QryAlteracoes->close();
    // The log's read is prepared before the procedure runs: once per session, the table is made
    // first.
    if (m_sessaoComAlteracoes != AdoBDRod->sessionNumber() || !AdoBDRod->isOpen()) {
        // pg_temp belongs to a single database session, so the table is gone after a reconnection.
        // A changed session number or a closed connection therefore has it prepared again.
        AdoBDRod->execute(QStringLiteral("select vev.prepara_pedmalotealteracao()"));
        m_sessaoComAlteracoes = AdoBDRod->sessionNumber();
    }
    // The order of this list matters: what must run before, then the detail whose procedure fills
    // the log, then the read of the log. Reading the log earlier would miss the entries of this
    // detail.
    if (antes)
        korv::db::Dataset::openTogether({antes, &alvo, QryAlteracoes});
    else
        korv::db::Dataset::openTogether({&alvo, QryAlteracoes});
}

// Sets the mark of the current summary row. S and N are accepted in either case; other keys return
// before anything changes, so they do not raise AlteracoesPendentes.
void TFaturamentoRodoviario::MarcaResumo(QChar letra, bool umMalote)
{
    if (!StoredResumo->isActive() || StoredResumo->isEmpty())
        return;
    const QString texto = QString(letra.toUpper());
    if (texto != QLatin1String("S") && texto != QLatin1String("N"))
        return;
    AlteracoesPendentes = true;
    const int atual = StoredResumo->recNo();
    // In single-pouch mode a new "S" first clears the other rows. With rows 1 to 3 and the cursor
    // on row 2, rows 1 and 3 become "N" and row 2 is marked below. An "N" needs no clearing.
    if (umMalote && texto == QLatin1String("S")) {
        StoredResumo->disableControls();
        for (StoredResumo->first(); !StoredResumo->eof(); StoredResumo->next())
            if (StoredResumo->recNo() != atual) {
                StoredResumo->edit();
                StoredResumo->fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("N"));
                StoredResumo->post();
            }
        // The loop has moved the cursor to the end; without this the edit below would not reach
        // the row the user was on.
        StoredResumo->setRecNo(atual);
        StoredResumo->enableControls();
    }
    StoredResumo->edit();
    StoredResumo->fieldByName(QStringLiteral("sel")).setValue(texto);
    StoredResumo->post();
}

// Does nothing in single-pouch mode, where at most one row may be marked.
void TFaturamentoRodoviario::SelecionaTodosResumo(bool umMalote)
{
    if (umMalote || !StoredResumo->isActive() || StoredResumo->isEmpty())
        return;
    AlteracoesPendentes = true;
    StoredResumo->disableControls();
    for (StoredResumo->first(); !StoredResumo->eof(); StoredResumo->next()) {
        StoredResumo->edit();
        StoredResumo->fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("S"));
        StoredResumo->post();
    }
    StoredResumo->first();
    StoredResumo->enableControls();
}

// Applies one key to the current row: R, X and D write a status text, S sets the selection mark.
// The status carries its number after a hyphen, which is how StatusDoTexto later recognises a mark
// to save. The rows must have the id_grupo, cd_prefixo and id_pedido columns. An unknown key, a
// closed dataset or an empty one gives false; a row that is missing from the change log still
// gives true.
bool TFaturamentoRodoviario::Marca(korv::db::Dataset& linhas, QChar tecla)
{
    QString status;
    switch (tecla.toUpper().unicode()) {
    case 'R':
        status = QStringLiteral("Recebido - 5");
        break;
    case 'X':
        status = QStringLiteral("Extraviado - 6");
        break;
    case 'D':
        status = QStringLiteral("Devolvido - 7");
        break;
    case 'S':
        break;
    default:
        return false;
    }
    if (!linhas.isActive() || linhas.isEmpty())
        return false;
    linhas.edit();
    // An empty status stands for the S key, the one accepted key that sets no status text. Either
    // column may be absent, and then nothing is written to it.
    if (status.isEmpty()) {
        if (korv::db::Field* sel = campo(linhas, "sel"))
            sel->setValue(QStringLiteral("S"));
    } else if (korv::db::Field* st = campo(linhas, "ds_status_comprovante")) {
        st->setValue(status);
    }
    korv::db::Field* nf = campo(linhas, "cd_notafiscal");
    const QString numeroNf = nf ? nf->asString().trimmed() : QString();
    const int grupo = campo(linhas, "id_grupo")->asInteger();
    const QString prefixo = campo(linhas, "cd_prefixo")->asString();
    const int pedido = campo(linhas, "id_pedido")->asInteger();
    linhas.post();
    AlteracoesPendentes = true;
    // The change log's cursor stands on the matching entry after a success, so the server's time
    // can be copied from there. This takes a second edit, as the row was already posted.
    if (RegistraAlteracao(grupo, prefixo, numeroNf, pedido))
        if (korv::db::Field* quando = campo(linhas, "dt_alteracao")) {
            linhas.edit();
            quando->setValue(QryAlteracoes->fieldByName(QStringLiteral("dt_alteracao")).value());
            linhas.post();
        }
    return true;
}

const QString TFaturamentoRodoviario::TabelaSequencias = QStringLiteral("auxseqplanfat");

// Makes the session's import table ready and empty. "if not exists" together with truncate lets a
// second import in the same session reuse the table, and restarting the identity numbers its lines
// from 1 again.
void TFaturamentoRodoviario::PreparaSequencias()
{
    AdoBDRod->executeScript(QStringLiteral("create temp table if not exists %1 (ordem integer generated always as identity, "
                                           "seq varchar(30), prefixo varchar(30), pedido varchar(30)); truncate %1 restart identity;")
                                .arg(TabelaSequencias));
}

// Matches the imported lines with the detail on screen by prefix and order, marks the orders found
// as received and selected, and returns a message for each line not found. It needs
// PreparaSequencias and the loading of the table beforehand, and StoredDetalhes open. Sequence
// numbers are collected on the way and written to the server in one statement at the end; the
// marks stay on the client until they are saved.
QStringList TFaturamentoRodoviario::ImportaSequencias(const std::function<void(int lidas)>& lidas)
{
    korv::db::Dataset planilha(AdoBDRod, QStringLiteral("select coalesce(btrim(seq), ''), coalesce(btrim(prefixo), ''), "
                                                        "coalesce(btrim(pedido), '') from pg_temp.%1 order by ordem")
                                             .arg(TabelaSequencias));
    planilha.open();
    korv::db::Dataset& d = *StoredDetalhes;
    const int colPrefixo = d.fieldByName(QStringLiteral("cd_prefixo")).index();
    const int colPedido = d.fieldByName(QStringLiteral("cd_pedido")).index();
    const int colGrupo = d.fieldByName(QStringLiteral("id_grupo")).index();
    // An index built once spares a search through the detail for each imported line. Both parts
    // are trimmed, as the query trims the imported columns. The value is a list because an order
    // can fill several rows.
    QHash<QPair<QString, QString>, QList<int>> linhasDoPedido;
    for (int linha = 0; linha < d.recordCount(); ++linha)
        linhasDoPedido[{d.valueAt(linha, colPrefixo).toString().trimmed(), d.valueAt(linha, colPedido).toString().trimmed()}] << linha;
    QStringList naoLocalizados;
    QStringList grupos, prefixos, pedidos, seqs;
    const int atual = d.recNo();
    d.disableControls();
    // Turns the controls back on at each way out, including an exception during the import.
    const auto reabilita = qScopeGuard([&d] { d.enableControls(); });
    int lidasAgora = 0;
    for (planilha.first(); !planilha.eof(); planilha.next()) {
        const QString seq = planilha.field(0).asString();
        const QString prefixo = planilha.field(1).asString();
        const QString pedido = planilha.field(2).asString();
        const auto achado = linhasDoPedido.constFind({prefixo, pedido});
        if (achado == linhasDoPedido.cend()) {
            naoLocalizados << QStringLiteral("Pedido não Localizado: ") + prefixo + QStringLiteral(" - ") + pedido;
        } else {
            bool inteiro = false;
            // A sequence that is not numeric or does not fit an int leaves inteiro false. The
            // order is still marked as received and selected, but it gets no sequence on screen or
            // on the server.
            const int numero = EhNumerico(seq) ? seq.toInt(&inteiro) : 0;
            for (const int linha : *achado) {
                // The index holds rows counted from 0, while setRecNo counts from 1: row 0 is
                // record 1.
                d.setRecNo(linha + 1);
                d.edit();
                d.fieldByName(QStringLiteral("ds_status_comprovante")).setValue(QStringLiteral("Recebido - 5"));
                d.fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("S"));
                if (inteiro)
                    d.fieldByName(QStringLiteral("seq_planfat")).setValue(numero);
                d.post();
            }
            // One entry per imported line, however many detail rows it matched; the group comes
            // from the first of them. The four lists must grow together, because the server pairs
            // them by position.
            if (inteiro) {
                grupos << d.valueAt(achado->front(), colGrupo).toString();
                prefixos << prefixo;
                pedidos << pedido;
                seqs << QString::number(numero);
            }
        }
        if (lidas)
            lidas(++lidasAgora);
    }
    if (atual > 0)
        d.setRecNo(atual);
    AlteracoesPendentes = true;
    // The four arrays are unnested side by side into rows, so any number of orders takes one round
    // trip. The join translates the numeric group id into the code stored in the order.
    if (!seqs.isEmpty())
        AdoBDRod->execute(QStringLiteral("update vev.pedido p set seq_planfat = u.seq "
                                         "from unnest(cast(:g as integer[]), cast(:p as varchar[]), cast(:c as varchar[]), "
                                         "cast(:s as integer[])) u(grupo, prefixo, pedido, seq) "
                                         "join vev.tbdgrupo g on g.id_grupo = u.grupo "
                                         "where p.sig_grupo = g.cd_grupo and p.cd_prefixo = u.prefixo and p.cd_pedido = u.pedido"),
                          {korv::db::textArray(grupos), korv::db::textArray(prefixos), korv::db::textArray(pedidos),
                           korv::db::textArray(seqs)});
    return naoLocalizados;
}

// Finds the order in the change log and has the server record the handling. With an invoice number
// the search includes it, so one invoice among several of the same order is hit; without one the
// three order keys decide. If the log is closed or has no such entry, the server is not called and
// false is returned.
bool TFaturamentoRodoviario::RegistraAlteracao(int grupo, const QString& prefixo, const QString& nf, int pedido)
{
    if (!QryAlteracoes->isActive())
        return false;
    const bool achou =
        nf.isEmpty() ? QryAlteracoes->locate(QStringLiteral("id_grupo;cd_prefixo;id_pedido"), {grupo, prefixo, pedido})
                     : QryAlteracoes->locate(QStringLiteral("id_grupo;cd_prefixo;id_pedido;cd_notafiscal"), {grupo, prefixo, pedido, nf});
    if (!achou)
        return false;
    // One round trip stamps the proof and the server's change log and answers the server time.
    const korv::db::Variant agora = AdoBDRod->queryValue(
        QStringLiteral("select vev.registra_manuseio_comprovante(:grupo, :prefixo, :pedido, :nf)"),
        {grupo, prefixo, pedido, textoOuNulo(nf)});
    // The local copy of the log gets the server's time and not the workstation's clock; Marca
    // reads it from this current entry.
    QryAlteracoes->edit();
    QryAlteracoes->fieldByName(QStringLiteral("dt_alteracao")).setValue(agora);
    QryAlteracoes->post();
    return true;
}

// Filters the list on one document and marks the rows left in view with the key. A blank text only
// removes the filter and succeeds. On success the filter stays, so the user sees just the rows
// found; a search without a hit sounds the alarm, if one is set, and gives false, also with the
// filter on.
bool TFaturamentoRodoviario::PesquisaMarcaDocumentos(korv::db::Dataset& linhas, const QString& texto, QChar tecla,
                                           TipoPesquisaRodoviario tipo)
{
    AlteracoesPendentes = true;
    if (!linhas.isActive())
        return false;
    const QString valor = texto.trimmed();
    if (valor.isEmpty()) {
        linhas.setFiltered(false);
        return true;
    }
    // The column is one that Marca does not write, so rows stay inside the filter while they are
    // being marked and the loop does not lose its place.
    linhas.setFilter(campoDaPesquisa(tipo) + QStringLiteral(" = ") + valorFiltro(valor));
    linhas.setFiltered(true);
    if (linhas.isEmpty()) {
        if (Tela.alarme)
            Tela.alarme();
        return false;
    }
    linhas.disableControls();
    for (linhas.first(); !linhas.eof(); linhas.next())
        Marca(linhas, tecla);
    linhas.first();
    linhas.enableControls();
    return true;
}

// Gives one status to the rows in view by pressing the matching key on each of them through Marca.
// Status 5, received, needs the right passed by the caller; without it nothing changes.
void TFaturamentoRodoviario::AplicaStatusTodos(korv::db::Dataset& linhas, int status, bool temDireito)
{
    if ((status == 5 && !temDireito) || !linhas.isActive() || linhas.isEmpty())
        return;
    const QString texto = AdoBDRod
                              ->queryValue(QStringLiteral("select ds_status || ' - ' || id_status from vev.tbdcomprovantestatus "
                                                          "where id_status = :id"),
                                           {status})
                              .toString();
    // The letter's place is the status number less one. A text ending in "- 5" gives index 4, the
    // letter R, which Marca writes as "Recebido - 5". A text that does not end in a digit gives -1
    // and the method returns without marking.
    static const QString teclas = QStringLiteral("PSEDRX");
    const int indice = texto.right(1).toInt() - 1;
    if (indice < 0 || indice >= teclas.size())
        return;
    AlteracoesPendentes = true;
    linhas.disableControls();
    for (linhas.first(); !linhas.eof(); linhas.next())
        Marca(linhas, teclas.at(indice));
    linhas.first();
    linhas.enableControls();
}

// Collects the group and service pairs flagged tp_eventoporrol. Callers read the set once and test
// many rows against it, instead of asking the server for each row.
QSet<QPair<int, int>> TFaturamentoRodoviario::servicosPorRomaneio()
{
    QSet<QPair<int, int>> pares;
    korv::db::Dataset servicos(AdoBDRod, QStringLiteral("select id_grupo, id_servico from vev.tbdservico where tp_eventoporrol"));
    servicos.open();
    for (servicos.first(); !servicos.eof(); servicos.next())
        pares.insert({servicos.field(0).asInteger(), servicos.field(1).asInteger()});
    return pares;
}

// An order can be chosen when it has a delivery date, its stored status is 5, and it either has an
// id_romaneio or belongs to a service that does not require one. A delivered order of status 5
// with no id_romaneio therefore passes only if its group and service pair is missing from
// porRomaneio. It reads the server's status number, not the text typed on screen.
bool TFaturamentoRodoviario::selecionavel(int linha, const QSet<QPair<int, int>>& porRomaneio) const
{
    const korv::db::Dataset& l = *StoredDetalhes;
    const auto indice = [&l](const char* nome) { return l.fieldByName(QLatin1String(nome)).index(); };
    if (l.isNullAt(linha, indice("dt_entrega")) || l.valueAt(linha, indice("id_status_comprovante")).toInt() != 5)
        return false;
    return !l.isNullAt(linha, indice("id_romaneio")) ||
           !porRomaneio.contains({l.valueAt(linha, indice("id_grupo")).toInt(), l.valueAt(linha, indice("id_servico")).toInt()});
}

// Applies the rule to the current row alone and reads the service pairs afresh at each call.
bool TFaturamentoRodoviario::PedidoSelecionavel()
{
    if (!StoredDetalhes->isActive() || StoredDetalhes->isEmpty())
        return false;
    return selecionavel(StoredDetalhes->currentRow(), servicosPorRomaneio());
}

bool TFaturamentoRodoviario::MarcaSelecao(SelecaoMenuRodoviario modo)
{
    korv::db::Dataset& l = *StoredDetalhes;
    if (!l.isActive() || l.isEmpty())
        return true;
    AlteracoesPendentes = true;
    const QSet<QPair<int, int>> porRomaneio = servicosPorRomaneio();
    if (modo == SelecaoMenuRodoviario::Todos && !selecionavel(l.currentRow(), porRomaneio)) {
        if (Tela.aviso)
            Tela.aviso(QStringLiteral("Não é permitido selecionar Pedidos não entregues e sem Romaneio para faturamento!"));
        return false;
    }
    // Keeps the user's place; the loop leaves the cursor past the last row.
    const korv::db::Bookmark atual = l.bookmark();
    l.disableControls();
    const auto indice = [&l](const char* nome) { return l.fieldByName(QLatin1String(nome)).index(); };
    for (l.first(); !l.eof(); l.next()) {
        const int linha = l.currentRow();
        const bool entregue = !l.isNullAt(linha, indice("dt_entrega"));
        QString marca;
        switch (modo) {
        case SelecaoMenuRodoviario::Todos:
            if (entregue)
                marca = QStringLiteral("S");
            break;
        case SelecaoMenuRodoviario::Inverter:
            if (selecionavel(linha, porRomaneio))
                marca = QStringLiteral("N");
            break;
        case SelecaoMenuRodoviario::DocumentosOk:
            // Exactly the server's "Recebido": a mark typed on screen is not a received document yet.
            if (entregue && l.valueAt(linha, indice("ds_status_comprovante")).toString().trimmed() == QLatin1String("Recebido") &&
                (!l.isNullAt(linha, indice("id_romaneio")) ||
                 !porRomaneio.contains({l.valueAt(linha, indice("id_grupo")).toInt(), l.valueAt(linha, indice("id_servico")).toInt()})))
                marca = QStringLiteral("S");
            break;
        }
        // An empty mark means that the choice does not concern this row, whose earlier mark is
        // then kept.
        if (marca.isEmpty())
            continue;
        l.edit();
        l.fieldByName(QStringLiteral("sel")).setValue(marca);
        l.post();
    }
    l.gotoBookmark(atual);
    l.enableControls();
    return true;
}

// Builds one condition for the grid filter. A field name with a space is put in brackets, numbers
// go in bare and text goes through valorFiltro. The numeric field "Valor Total" with the answer
// 10, joined to the filter cd_pedido = '7', gives cd_pedido = '7' and [Valor Total] = 10. For a
// numeric field the "any value" item means greater than zero.
QString TFaturamentoRodoviario::TextoFiltro(const QString& campo, bool numerico, const QString& resposta,
                                            const QString& filtroAtual, bool junta)
{
    const QString nome = campo.contains(QLatin1Char(' ')) ? QLatin1Char('[') + campo + QLatin1Char(']') : campo;
    QString condicao;
    // The list picker's item for any value (TFComboGeral::ItemNaoVazio).
    if (resposta == QStringLiteral("NÃO VAZIO"))
        condicao = nome + (numerico ? QStringLiteral(" > 0 ") : QStringLiteral(" <> '' "));
    else if (numerico && resposta.trimmed().isEmpty())
        condicao = nome + QStringLiteral(" = NULL ");
    else
        condicao = nome + QStringLiteral(" = ") + (numerico ? resposta.trimmed() : valorFiltro(resposta));
    // A blank current filter is not joined, as the result would begin with "and".
    if (junta && !filtroAtual.trimmed().isEmpty())
        return filtroAtual + QStringLiteral(" and ") + condicao;
    return condicao;
}

QString TFaturamentoRodoviario::InformacaoMalote(int malote, TipoPesquisaRodoviario tipo, const QString& valor)
{
    // The pouch goes as text and the search type as the number behind the enumeration, so
    // reordering TipoPesquisaRodoviario would change what the server is asked.
    return AdoBDRod
        ->queryValue(QStringLiteral("select vev.getinfrecdocmalote(:malote, :tp, :vl)"),
                     {QString::number(malote), static_cast<int>(tipo), valor})
        .toString();
}

// Saves the statuses marked on the pouch list. Only the detail list has cd_notafiscal, so that
// column tells it from the summary, which holds nothing to save. With no marks there is no
// transaction: the pending flag is lowered and the result comes from the service analysis instead.
std::vector<InconsistenciaRodoviario> TFaturamentoRodoviario::GravaStatusMalote(int periodo, bool porRecebimento, int servico)
{
    std::vector<MarcaGravar> marcas;
    if (QryMalote->isActive() && QryMalote->findField(QStringLiteral("cd_notafiscal"))) {
        korv::db::Dataset& l = *QryMalote;
        const int st = l.fieldByName(QStringLiteral("ds_status_comprovante")).index();
        for (int linha = 0; linha < l.recordCount(); ++linha) {
            // Zero covers the rows whose status is still the server's plain text, so only rows
            // marked since the reading are sent.
            const int status = StatusDoTexto(l.valueAt(linha, st).toString());
            if (status == 0)
                continue;
            const auto valor = [&](const char* nome) { return l.valueAt(linha, l.fieldByName(QLatin1String(nome)).index()); };
            // The invoice number is trimmed and cut to its first seven characters: "12345678" is
            // sent as "1234567". GeraPreFatura does the same.
            marcas.push_back({valor("id_grupo").toInt(), valor("cd_prefixo").toString(), valor("id_pedido").toInt(), status,
                              valor("cd_notafiscal").toString().trimmed().left(7)});
        }
    }
    if (marcas.empty()) {
        AlteracoesPendentes = false;
        return analisaServicoExt();
    }
    return grava(marcas, false, 0, 0, periodo, porRecebimento, servico);
}

// Sends the detail rows marked "S". Each goes with status 5, whatever status the row shows, so
// choosing an order for invoicing also records its proof as received. If the list is closed or
// nothing is marked, the server is not called and AlteracoesPendentes stays as it was.
std::vector<InconsistenciaRodoviario> TFaturamentoRodoviario::GeraPreFatura(bool preFatura, int grupoFatura, int numeroFatura,
                                                                            int periodo, bool porRecebimento, int servico)
{
    std::vector<MarcaGravar> marcas;
    if (!StoredDetalhes->isActive())
        return {};
    korv::db::Dataset& l = *StoredDetalhes;
    const int sel = l.fieldByName(QStringLiteral("sel")).index();
    for (int linha = 0; linha < l.recordCount(); ++linha) {
        if (l.valueAt(linha, sel).toString() != QLatin1String("S"))
            continue;
        const auto valor = [&](const char* nome) { return l.valueAt(linha, l.fieldByName(QLatin1String(nome)).index()); };
        marcas.push_back({valor("id_grupo").toInt(), valor("cd_prefixo").toString(), valor("id_pedido").toInt(), 5,
                          valor("cd_notafiscal").toString().trimmed().left(7)});
    }
    if (marcas.empty())
        return {};
    return grava(marcas, preFatura, grupoFatura, numeroFatura, periodo, porRecebimento, servico);
}

// The marks go to the session's work rows and the procedure runs on them in one transaction: a
// refusal leaves every status and pre-invoice as it was.
std::vector<InconsistenciaRodoviario> TFaturamentoRodoviario::grava(const std::vector<MarcaGravar>& marcas, bool preFatura,
                                                                    int grupoFatura, int numeroFatura, int periodo,
                                                                    bool porRecebimento, int servico)
{
    // Five parallel lists, one entry per mark in each; the insert unnests them by position, so a
    // value left out of one list would shift the rows after it.
    QStringList grupos, prefixos, pedidos, status, nfs;
    for (const MarcaGravar& m : marcas) {
        grupos << QString::number(m.grupo);
        prefixos << m.prefixo;
        pedidos << QString::number(m.pedido);
        status << QString::number(m.status);
        nfs << m.nf;
    }
    // The transaction's start, the work rows and the procedure go together; the commit (or, on a
    // refusal, the rollback) is the second request.
    korv::db::Dataset inicio(AdoBDRod, QStringLiteral("begin"));
    // Marks that collide with a work row already there are skipped, so a repeated order does not
    // break the insert. The rows carry the session value, by which the procedure below is told
    // which ones to take.
    korv::db::Dataset linhas(
        AdoBDRod,
        QStringLiteral("insert into tempdb.comprodoviario (id_sessao, id_grupo, cd_prefixo, id_pedido, id_status, cd_notafiscal) "
                       "select :s, m.g, m.p, m.n, m.st, m.nf from unnest(cast(:g as integer[]), cast(:p as varchar[]), "
                       "cast(:n as integer[]), cast(:st as integer[]), cast(:nf as varchar[])) as m (g, p, n, st, nf) "
                       "on conflict do nothing"));
    linhas.setParamValues({m_sessao, korv::db::textArray(grupos), korv::db::textArray(prefixos), korv::db::textArray(pedidos),
                           korv::db::textArray(status), korv::db::textArray(nfs)});
    korv::db::Dataset resposta(AdoBDRod, QStringLiteral("select * from vev.stored_atualiza_pedidos_comprovantes(:s, :pre, :periodo, "
                                                        ":tpdata, :servico, :grupofat, :numfat)"));
    resposta.setParamValues({m_sessao, preFatura, periodo, porRecebimento ? 1 : 0, servico, grupoFatura, numeroFatura});
    bool terminada = false;
    // Covers an exception between the begin and the end of the reading. The transaction is tested
    // first because the begin itself may have failed, and errors of the rollback are swallowed
    // because an exception leaving a guard during unwinding would end the program.
    const auto desfaz = qScopeGuard([&] {
        if (terminada)
            return;
        try {
            if (AdoBDRod->inTransaction())
                AdoBDRod->rollback();
        } catch (...) {
            // The session may be gone; the server rolls back on its own then.
        }
    });
    korv::db::Dataset::openTogether({&inicio, &linhas, &resposta});
    std::vector<InconsistenciaRodoviario> recusas;
    for (resposta.first(); !resposta.eof(); resposta.next())
        recusas.push_back({resposta.field(0).asInteger(), resposta.field(1).asString(), resposta.field(2).asString(),
                           resposta.field(3).asString()});
    terminada = true;
    // A single refusal undoes the whole batch, accepted orders included. In both cases the pending
    // flag is lowered afterwards, and the caller learns the outcome from the returned list.
    if (recusas.empty())
        AdoBDRod->commit();
    else
        AdoBDRod->rollback();
    AlteracoesPendentes = false;
    return recusas;
}

std::vector<InconsistenciaRodoviario> TFaturamentoRodoviario::analisaServicoExt()
{
    // The columns are taken by position: order group, then three texts, in the layout grava also
    // expects from its procedure.
    std::vector<InconsistenciaRodoviario> achados;
    korv::db::Dataset analise(AdoBDRod, QStringLiteral("select * from vev.stored_analisa_servico_ext()"));
    analise.open();
    for (analise.first(); !analise.eof(); analise.next())
        achados.push_back({analise.field(0).asInteger(), analise.field(1).asString(), analise.field(2).asString(),
                           analise.field(3).asString()});
    return achados;
}

// Matches the name in the session's temporary usuario table with the road users, ignoring case. It
// has to run on AdoBDRod, since another database session cannot see that table.
int TFaturamentoRodoviario::IdUsuarioRodoviario()
{
    return AdoBDRod
        ->queryValue(QStringLiteral("select a.id_usuario from vev.tbdusuario a join pg_temp.usuario b "
                                    "on upper(a.ds_usuario) = upper(b.nome)"))
        .toInt();
}

// Turns a name stored in the catalogue into one that can stand in SQL, or into empty text when no
// such function exists in vev_consulta. The name is trimmed and lowered first, so " Valida_X " is
// looked up as valida_x. A name that carries its own schema does not match, because proname holds
// the bare name.
QString TFaturamentoRodoviario::FuncaoDoCatalogo(const QString& nome)
{
    const QString limpo = nome.trimmed().toLower();
    if (limpo.isEmpty())
        return {};
    // Only a function of the owner's schema, by its plain name: the text never becomes SQL.
    const bool existe = AdoBDRod
                            ->queryValue(QStringLiteral("select exists (select 1 from pg_proc p join pg_namespace n "
                                                        "on n.oid = p.pronamespace where n.nspname = 'vev_consulta' "
                                                        "and p.proname = :nome)"),
                                         {limpo})
                            .toBool();
    if (!existe)
        return {};
    // quote_ident adds quotes only where the name needs them, so the result may contain them;
    // AplicaCorrecao strips them again to look the function up.
    return QStringLiteral("vev_consulta.") +
           AdoBDRod->queryValue(QStringLiteral("select quote_ident(:nome)"), {limpo}).toString();
}

// Gives the dates of the chosen period. Period 0, an unknown period or one with either date
// missing falls back to both dates passed in, so a half-filled period is never mixed with the
// screen's dates.
std::pair<QDate, QDate> TFaturamentoRodoviario::PeriodoValidacao(int periodo, QDate inicio, QDate fim)
{
    if (periodo == 0)
        return {inicio, fim};
    korv::db::Dataset datas(AdoBDRod, QStringLiteral("select dt_periodo_ini, dt_periodo_fim "
                                                     "from vev.centro_de_custo_faturamento_periodo where id_cc_periodo = :id"));
    datas.setParamValues({periodo});
    datas.open();
    if (datas.isEmpty() || datas.field(0).isNull() || datas.field(1).isNull())
        return {inicio, fim};
    return {datas.field(0).asDateTime().date(), datas.field(1).asDateTime().date()};
}

// Opens the payment list with the function registered for this item and group. False means that no
// usable function is registered; QryFaturadas is then left untouched, with its earlier rows. True
// says that the query ran, not that it found rows.
bool TFaturamentoRodoviario::ConsultaValidacaoPagamento(int item, int grupo, QDate inicio, QDate fim, int periodo, int malote)
{
    const QString comando = FuncaoDoCatalogo(
        AdoBDRod
            ->queryValue(QStringLiteral("select cmd_sql from vev.tbdconfigrelitem where id_item = :item and id_relatorio = 2 "
                                        "and id_grupo = :grupo"),
                         {item, grupo})
            .toString());
    if (comando.isEmpty())
        return false;
    const auto [de, ate] = PeriodoValidacao(periodo, inicio, fim);
    QryFaturadas->close();
    QryFaturadas->setFiltered(false);
    // The arguments go by position, so each registered function has to accept these ten in this
    // order. The dates are those of the period when it has both, otherwise the caller's.
    QryFaturadas->setSql(QStringLiteral("select * from ") + comando +
                         QStringLiteral("(:dt_ini, :dt_fim, :id_grupo, :valorizar, :id_romaneio, :somente_faturadas, "
                                        ":validacao, :id_cc_periodo, :idrelatorio, :id_malote)"));
    QryFaturadas->setParamValues({de, ate, grupo, true, 0, true, true, periodo, item, malote});
    QryFaturadas->open();
    return true;
}

// Moves the payment list to an order. The lists come from different functions, so the number is
// looked for in id_pedido or, failing that, in Numero. The values are compared as text, and the
// row index counts from 0 while setRecNo counts from 1. When nothing matches, the cursor goes to
// the first row and false is returned.
bool TFaturamentoRodoviario::LocalizaPedido(int numero)
{
    korv::db::Dataset& l = *QryFaturadas;
    if (!l.isActive() || l.isEmpty())
        return false;
    const QString campoNumero = l.findField(QStringLiteral("id_pedido")) ? QStringLiteral("id_pedido") : QStringLiteral("Numero");
    const int indice = l.fieldByName(campoNumero).index();
    for (int linha = 0; linha < l.recordCount(); ++linha)
        if (l.valueAt(linha, indice).toString().trimmed() == QString::number(numero)) {
            l.setRecNo(linha + 1);
            return true;
        }
    l.first();
    return false;
}

QString TFaturamentoRodoviario::ExcluiItemPreFatura(int grupo, const QString& prefixo, const QString& pedido)
{
    // The user id is fetched by its own query before this one is sent, and the procedure's answer
    // is returned as text for the caller to show.
    return AdoBDRod
        ->queryValue(QStringLiteral("select vev.stored_faturamento_exclue_item_prefatura(:g, :p, :n, :u)"),
                     {grupo, prefixo, pedido, IdUsuarioRodoviario()})
        .toString();
}

// Removes the items of a pre-invoice over a second connection, so that the work can run in the
// background while the caller follows its progress. Returns one line for each item the procedure
// lists. Without a background runner the same work is done directly and the progress is reported
// once at the end.
QStringList TFaturamentoRodoviario::ExcluiTodosItensPreFatura(int preFatura)
{
    // Read before the work starts, because it depends on a temporary table that exists only in the
    // session of AdoBDRod, not in the new one.
    const int usuario = IdUsuarioRodoviario();
    const korv::db::ConnectionSettings ajustes = AdoBDRod->settings();
    // Atomic because the work may write these counters on one thread while the progress callback
    // reads them on another. The lines and the exception are plain variables, read only after the
    // work has ended.
    std::atomic_int feitos{0};
    std::atomic_int total{0};
    QStringList linhas;
    std::exception_ptr falha;
    const auto trabalho = [&] {
        try {
            korv::db::Connection sessao(ajustes);
            // The procedure reports its progress through database notices: "pedido 3 de 12" sets
            // feitos to 3 and total to 12. Notices of another form are ignored.
            sessao.setNoticeHandler([&](const QString& aviso) {
                static const QRegularExpression formato(QStringLiteral("^pedido (\\d+) de (\\d+)$"));
                const QRegularExpressionMatch partes = formato.match(aviso);
                if (partes.hasMatch()) {
                    feitos = partes.captured(1).toInt();
                    total = partes.captured(2).toInt();
                }
            });
            korv::db::Dataset recusas(&sessao, QStringLiteral("select * from vev.stored_faturamento_exclue_itens_prefatura(:id, :u)"));
            recusas.setParamValues({preFatura, usuario});
            recusas.open();
            for (recusas.first(); !recusas.eof(); recusas.next())
                linhas << recusas.field(3).asString() + QStringLiteral(" [ Pedido: ") + recusas.field(0).asString() +
                              QStringLiteral(" - ") + recusas.field(1).asString() + QStringLiteral(" - ") +
                              recusas.field(2).asString() + QStringLiteral(" Pré-Fatura: ") + QString::number(preFatura);
        } catch (...) {
            // An exception cannot leave one thread for another by itself, so it is kept here and
            // thrown again on the caller's side below.
            falha = std::current_exception();
        }
    };
    const auto acompanha = [&] {
        if (Tela.progresso)
            Tela.progresso(feitos, total);
    };
    if (Tela.segundoPlano) {
        // The callback must not return before the work has ended: both lambdas hold references to
        // local variables of this method, and the results are read right after it.
        Tela.segundoPlano(trabalho, acompanha);
    } else {
        trabalho();
        acompanha();
    }
    if (falha)
        std::rethrow_exception(falha);
    return linhas;
}

int TFaturamentoRodoviario::MotivoRejeicao(int grupo, const QString& prefixo, int pedido)
{
    // An order without a rejection reason answers 0. The order stores the group's code, hence the
    // join to reach it by numeric id.
    return AdoBDRod
        ->queryValue(QStringLiteral("select coalesce(p.id_validacaomotivo, 0) from vev.pedido p join vev.tbdgrupo g "
                                    "on g.cd_grupo = p.sig_grupo where g.id_grupo = :g and p.cd_prefixo = :p and p.id_pedido = :n"),
                     {grupo, prefixo, pedido})
        .toInt();
}

QString TFaturamentoRodoviario::ComandoMotivoValidacao(int motivo)
{
    // Empty text means that the reason has no usable correcting function; TFEditarPedidoVEV opens
    // disabled in that case.
    return FuncaoDoCatalogo(
        AdoBDRod->queryValue(QStringLiteral("select cmd_sql from vev.tbdvalidacaomotivo where id_validacaomotivo = :id"), {motivo})
            .toString());
}

// Column titles may contain spaces and dots, which the parameter names replace with underscores:
// "Vl. Frete" becomes "Vl__Frete".
QString TFaturamentoRodoviario::NomeParametroCorrecao(const QString& coluna)
{
    QString nome = coluna;
    nome.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
    return nome;
}

// Opens the list of correctable values by calling the function with just the three order keys. The
// comando is joined to the SQL as it is, so it should be a result of FuncaoDoCatalogo. Named
// arguments let each function declare its parameters in its own order.
void TFaturamentoRodoviario::AbreCorrecao(korv::db::Dataset& linhas, const QString& comando, int grupo, const QString& prefixo,
                                          int pedido)
{
    linhas.close();
    linhas.setConnection(AdoBDRod);
    linhas.setSql(QStringLiteral("select * from ") + comando +
                  QStringLiteral("(id_grupo => :g, cd_prefixo => :p, id_pedido => :n)"));
    linhas.setParamValues({grupo, prefixo, pedido});
    linhas.open();
}

// Calls the correcting function once per row, passing the two column values under the names of
// those columns. Rows the user did not change are sent too. Each row has its own transaction, so a
// failure is noted and the next row goes on; the returned lines are the failures. The callback
// receives the rows tried so far, failed ones included.
QStringList TFaturamentoRodoviario::AplicaCorrecao(korv::db::Dataset& linhas, const QString& comando, int grupo,
                                                   const QString& prefixo, int pedido,
                                                   const std::function<void(int feitas, int total)>& andamento)
{
    QStringList falhas;
    if (!linhas.isActive() || linhas.fieldCount() < 2 || linhas.isEmpty())
        return falhas;
    // The two columns name two parameters of the function itself; anything else is refused.
    const QString nome1 = NomeParametroCorrecao(linhas.field(0).name());
    const QString nome2 = NomeParametroCorrecao(linhas.field(1).name());
    // Takes the bare name out of the qualified one, as proname has neither schema nor quotes:
    // vev_consulta."Nome" gives Nome.
    const QString funcao = comando.mid(comando.indexOf(QLatin1Char('.')) + 1).remove(QLatin1Char('"'));
    const bool parametros = AdoBDRod
                                ->queryValue(QStringLiteral("select exists (select 1 from pg_proc p join pg_namespace n "
                                                            "on n.oid = p.pronamespace where n.nspname = 'vev_consulta' "
                                                            "and p.proname = :f and :a = any (p.proargnames) "
                                                            "and :b = any (p.proargnames))"),
                                             {funcao, nome1, nome2})
                                .toBool();
    // Without both parameters each call would fail alike, so one message replaces a failure per
    // row and nothing is sent.
    if (!parametros) {
        falhas << QStringLiteral("A correção não aceita as colunas ") + nome1 + QStringLiteral(" e ") + nome2 + QLatin1Char('.');
        return falhas;
    }
    // The column names become part of the SQL as identifiers, so they are quoted and inner quotes
    // doubled. Quoting also keeps capitals, which the comparison with proargnames has already
    // matched exactly.
    const auto identificador = [](QString nome) { return QLatin1Char('"') + nome.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    const QString sql = QStringLiteral("select * from ") + comando + QStringLiteral("(id_grupo => :g, cd_prefixo => :p, id_pedido => :n, ") +
                        identificador(nome1) + QStringLiteral(" => cast(:v1 as varchar), ") + identificador(nome2) +
                        QStringLiteral(" => cast(:v2 as varchar))");
    for (int linha = 0; linha < linhas.recordCount(); ++linha) {
        const QString primeiro = linhas.valueAt(linha, 0).toString();
        const QString segundo = linhas.valueAt(linha, 1).toString();
        try {
            // A database error leaves this block before the commit, and the catch below turns it
            // into a line of text. Errors of other types are not caught here and end the whole
            // run.
            korv::db::Transaction transacao(*AdoBDRod);
            AdoBDRod->execute(sql, {grupo, prefixo, pedido, primeiro, segundo});
            transacao.commit();
        } catch (const korv::db::DbError& erro) {
            falhas << primeiro + QStringLiteral(" ---> ") + segundo + QStringLiteral(" : ") + QString::fromUtf8(erro.what());
        }
        if (andamento)
            andamento(linha + 1, linhas.recordCount());
    }
    return falhas;
}

// Uses the same client-group rule as GruposDoUsuario, but shows the group's code and adds no item
// for all groups, since a courtesy applies to an order of one group.
QStringList TFaturamentoRodoviario::GruposCortesia(const QString& usuario)
{
    return lista(AdoBDRod,
                 QStringLiteral("select g.cd_grupo || ' - ' || g.id_grupo from vev.tbdgrupo g "
                                "join vev.tbdgrupo proprio on proprio.id_grupocliente = g.id_grupocliente "
                                "join vev.tbdusuario u on u.id_grupo = proprio.id_grupo "
                                "where upper(u.ds_usuario) = upper(:usuario) order by g.ds_grupo"),
                 {usuario});
}

QStringList TFaturamentoRodoviario::PrefixosAtivos(int grupo)
{
    return lista(AdoBDRod,
                 QStringLiteral("select cd_prefixo from vev.tbdprefixo where id_grupo = :g and not tp_inativo order by cd_prefixo"),
                 {grupo});
}

TFaturamentoRodoviario::RespostaCortesia TFaturamentoRodoviario::AplicaCortesia(int grupo, const QString& prefixo, int pedido,
                                                                              const QString& motivo, const QString& usuario)
{
    korv::db::Dataset resposta(AdoBDRod, QStringLiteral("select * from vev.stored_atualiza_pedido_cortesia('A', :g, :p, :n, true, :m, :u)"));
    // The reason is trimmed here as well, so callers other than the dialog send it in the same
    // form. The single answer row holds the time and then the notice.
    resposta.setParamValues({grupo, prefixo, pedido, motivo.trimmed(), usuario});
    resposta.open();
    return {resposta.field(0).asDateTime(), resposta.field(1).asString()};
}

std::vector<DocumentoRodoviario> TFaturamentoRodoviario::InformacaoDocumento(TipoPesquisaRodoviario tipo, const QString& valor)
{
    korv::db::Dataset achados(AdoBDRod, QStringLiteral("select * from vev.getinfdocfaturamento(:s, :tp, :vl)"));
    achados.setParamValues({m_sessao, static_cast<int>(tipo), valor});
    achados.open();
    std::vector<DocumentoRodoviario> documentos;
    // The eight columns are read by position into the fields of DocumentoRodoviario, so the
    // function's column order and the structure must change together.
    for (achados.first(); !achados.eof(); achados.next())
        documentos.push_back({achados.field(0).asInteger(), achados.field(1).asString(), achados.field(2).asString(),
                              achados.field(3).asInteger(), achados.field(4).asString(), achados.field(5).asString(),
                              achados.field(6).asDateTime(), achados.field(7).asDateTime()});
    return documentos;
}

// Analyses one order and returns what was found. If there are findings and a detail list is open,
// the list is read again and the orders handled earlier get their selection mark back. With no
// findings the screen's rows are not touched.
std::vector<InconsistenciaRodoviario> TFaturamentoRodoviario::AnalisaServicoPedido(int grupo, const QString& prefixo, int pedido)
{
    korv::db::Dataset analise(AdoBDRod, QStringLiteral("select * from vev.stored_analisa_servico_pedido(:g, :p, :n)"));
    analise.setParamValues({grupo, prefixo, pedido});
    analise.open();
    std::vector<InconsistenciaRodoviario> achados;
    for (analise.first(); !analise.eof(); analise.next())
        achados.push_back({analise.field(0).asInteger(), analise.field(1).asString(), analise.field(2).asString(),
                           analise.field(3).asString()});
    if (achados.empty() || !StoredDetalhes->isActive())
        return achados;
    // The orders marked before are found in the change log by the moment they were handled.
    korv::db::Dataset marcados(AdoBDRod, QStringLiteral("select id_grupo, cd_prefixo, id_pedido from pg_temp.pedmalotealteracao "
                                                        "where dt_alteracao is not null order by dt_alteracao"));
    marcados.open();
    // The keys are copied out before the refresh, so the restoring loop does not depend on what
    // the log holds after the list has been read again.
    std::vector<std::tuple<int, QString, int>> chaves;
    for (marcados.first(); !marcados.eof(); marcados.next())
        chaves.emplace_back(marcados.field(0).asInteger(), marcados.field(1).asString(), marcados.field(2).asInteger());
    // Without the filter, locate can reach each remembered order, including those a document
    // search had hidden.
    StoredDetalhes->setFiltered(false);
    StoredDetalhes->refresh();
    QryAlteracoes->close();
    QryAlteracoes->open();
    // Orders no longer in the list are skipped. For an order with several invoices, the keys lead
    // to a single row, the one locate stops at.
    for (const auto& [g, p, n] : chaves)
        if (StoredDetalhes->locate(QStringLiteral("id_grupo;cd_prefixo;id_pedido"), {g, p, n})) {
            StoredDetalhes->edit();
            StoredDetalhes->fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("S"));
            StoredDetalhes->post();
        }
    return achados;
}

// Builds the order page's address. The base must end with a slash, as the path is joined directly
// to it. The prefix is free text and is percent-encoded, so "A&B" goes as A%26B and does not start
// a new parameter; group and order are plain integers.
QString TFaturamentoRodoviario::PaginaPedido(const QString& base, const QString& sessao, int grupo, const QString& prefixo, int pedido)
{
    return base + QStringLiteral("wprojibm/pedidos/wfcadpedido.aspx?session=") + sessao + QStringLiteral("&param0=") +
           QString::number(grupo) + QStringLiteral("&param1=") + QString::fromLatin1(QUrl::toPercentEncoding(prefixo)) +
           QStringLiteral("&param2=") + QString::number(pedido);
}
