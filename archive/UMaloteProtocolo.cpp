/*
 * Finds the documents of a pouch, a protocol or a seal and lets the user filter, sort, receive and
 * protocol them. Pesquisa stores the search in members and abre turns them into the parameters of
 * the one dataset, m_itens, so Reabre can repeat the search after an action. Most actions work on
 * the current row of m_itens and do nothing while it has no rows, so a search has to come first.
 * Changes go through stored functions on the shared connection, not through the dataset. A seal
 * search also fills m_idLacre and m_comissao, which the commission date and the critique sheet
 * depend on.
 */
#include "archive/UMaloteProtocolo.h"

#include <QDate>
#include <QHash>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

namespace {

// The attachment critique sheet in the report catalogue.
const int kRelatorioCriticaAnexos = 2310;
// First choice in TiposListados and the value Filtra reads as no type filter; both must use the
// same text.
const QString kTodos = QStringLiteral("TODOS");

QString TextoMalote(const char* texto)
{
    return QString::fromUtf8(texto);
}

// A filter text with its quotes doubled.
QString Citado(const QString& texto)
{
    // O'Neil becomes 'O''Neil', so a quote typed by the user stays part of the value and does not
    // end it.
    QString dobrado = texto;
    return QLatin1Char('\'') + dobrado.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Text that is not a whole number becomes null instead of zero: " 15 " gives 15, while "12a" and
// blank text give null.
QVariant InteiroOuNulo(const QString& texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? QVariant(valor) : QVariant();
}

QString TextoData(const korv::db::Field& campo, const char* formato)
{
    return campo.isNull() ? QString() : campo.asDateTime().toString(QLatin1String(formato));
}

}  // namespace

// The dataset is only prepared here; abre sets its four parameters and opens it. The connection
// must outlive this object.
TMaloteProtocolo::TMaloteProtocolo(korv::db::Connection& conexao)
    : m_conexao(conexao),
      m_itens(std::make_unique<korv::db::Dataset>(
          &conexao, QStringLiteral("select * from dbo.getmaloteprotocolo(:sig_origem, :nr_malote, :nr_protocolo, "
                                   ":id_lacre, null)")))
{
    m_itens->setReadOnly(true);
}

TMaloteProtocolo::~TMaloteProtocolo() = default;

// False before the first search as well as after one that found nothing, which is why the methods
// below use it as their guard.
bool TMaloteProtocolo::TemItens() const
{
    return m_itens->isActive() && !m_itens->isEmpty();
}

void TMaloteProtocolo::Pesquisa(TipoPesquisaMalote tipo, const QString& numero, const QString& origem)
{
    CursorEspera espera;
    // The previous seal is dropped first, so a pouch or protocol search does not leave an old seal
    // behind for the commission and critique methods.
    m_idLacre = 0;
    m_comissao = {};
    m_tipo = tipo;
    m_numero = numero.trimmed().toUpper();
    m_origem = origem.trimmed().toUpper();
    // Has to come before abre, which searches by the id found here and not by the number typed.
    if (tipo == TipoPesquisaMalote::Lacre)
        consultaLacre(m_numero);
    // A filter from the previous search could hide the new rows and make the result look empty.
    // The sort order is kept.
    m_itens->setFiltered(false);
    m_itens->setFilter(QString());
    abre();
    if (TemItens())
        return;
    // Reached when no rows came back. A pouch or a seal may still be waiting for receipt; a
    // protocol search simply ends with an empty list.
    if (tipo == TipoPesquisaMalote::Malote) {
        examinaMalote(m_numero, m_origem);
    } else if (tipo == TipoPesquisaMalote::Lacre) {
        // A seal whose pouch is still on its way is received from here as its pouch would be.
        QueryPtr malote = ExecutaSqlConexao(
            &m_conexao, QStringLiteral("select sig_origem, sequencia from dbo.malote_agentes where id_lacre = :l "
                                       "and status_doc <> 'E' order by sig_origem, sequencia limit 1"),
            {m_idLacre}, ABRE_CONSULTA, false);
        if (malote->eof())
            MensagemSistema(nullptr, TextoMalote("Lacre Não Localizado!!!"), MB_ICONINFORMATION);
        else
            examinaMalote(malote->field(1).asString(), malote->field(0).asString());
    }
}

void TMaloteProtocolo::abre()
{
    m_itens->close();
    // A seal is searched by m_idLacre, so its number is not converted. At most one of pouch,
    // protocol and seal is set: protocol "15" gives the origin, null, 15, null.
    const QVariant numero = m_tipo == TipoPesquisaMalote::Lacre ? QVariant() : InteiroOuNulo(m_numero);
    m_itens->setParamValues({m_origem, m_tipo == TipoPesquisaMalote::Malote ? numero : QVariant(),
                             m_tipo == TipoPesquisaMalote::Protocolo ? numero : QVariant(),
                             m_tipo == TipoPesquisaMalote::Lacre && m_idLacre != 0 ? QVariant(m_idLacre) : QVariant()});
    m_itens->open();
    // Sorting is set again on each opening from m_ordem, so it survives new searches and reloads.
    if (!m_ordem.isEmpty())
        m_itens->setSort(m_ordem);
}

// Runs the stored search again after an action. Filter text and state are read before abre and set
// again afterwards, so the user keeps the same view on fresh data.
void TMaloteProtocolo::Reabre()
{
    const QString filtro = m_itens->filter();
    const bool filtrado = m_itens->isFiltered();
    abre();
    if (filtrado && !filtro.isEmpty()) {
        m_itens->setFilter(filtro);
        m_itens->setFiltered(true);
    }
}

// Reads the seal for the commission tab; a seal not known yet is registered. Answers its id.
int TMaloteProtocolo::consultaLacre(const QString& numero)
{
    // Cleared before anything else, so an empty number or a newly registered seal leaves the
    // commission data blank and `visivel` unset.
    m_comissao = {};
    if (numero.isEmpty())
        return 0;
    QueryPtr lacre = ExecutaSqlConexao(&m_conexao, QStringLiteral("select * from dbo.stored_consulta_lacre_finaliza_status(:l)"),
                                       {numero}, ABRE_CONSULTA, false);
    if (!lacre->eof()) {
        m_idLacre = lacre->field(0).asInteger();
        m_comissao.visivel = true;
        m_comissao.data = TextoData(lacre->fieldByName(QStringLiteral("dt_para_comissao")), "dd/MM/yyyy");
        m_comissao.dataHora = TextoData(lacre->fieldByName(QStringLiteral("dt_para_comissao_acao")), "dd/MM/yyyy");
        m_comissao.responsavel = lacre->fieldByName(QStringLiteral("usua_dt_para_comissao")).asString();
    } else {
        // The id returned for the new seal goes into m_idLacre just like a found one, so the later
        // steps need not tell the two apart.
        m_idLacre = m_conexao
                        .queryValue(QStringLiteral("select ret_id_lacre from dbo.stored_iae_lacre('I', 0, :l)"), {numero})
                        .toInt();
    }
    return m_idLacre;
}

// Reached when a search found no rows; tells apart a pouch that does not exist, one already
// received and one still to be received. For the last it offers to create the protocols.
void TMaloteProtocolo::examinaMalote(const QString& numero, const QString& origem)
{
    // A number that is not an integer becomes null, which equals no sequence in SQL, so the pouch
    // is reported as not found.
    const QVariant malote = InteiroOuNulo(numero);
    QueryPtr status = ExecutaSqlConexao(
        &m_conexao, QStringLiteral("select status_doc from dbo.malote_agentes where sig_origem = :sig and sequencia = :seq"),
        {origem, malote}, ABRE_CONSULTA, false);
    if (status->eof()) {
        MensagemSistema(nullptr, TextoMalote("Malote não Localizado!"), MB_ICONINFORMATION);
        return;
    }
    if (status->field(0).asString() == QLatin1String("E")) {
        MensagemSistema(nullptr, TextoMalote("Malote já recebido!"), MB_ICONINFORMATION);
        return;
    }
    if (MensagemSistema(nullptr, TextoMalote("Malote não Recebido! Gerar Protocolos de Distribuição Interna?"),
                        MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    try {
        CursorEspera espera;
        // The three nulls stand where ProtocolaItem passes item, receiver and protocol: the call
        // concerns the pouch as a whole and names no receiver.
        m_conexao.queryValue(QStringLiteral("select ret_sequencia from dbo.stored_iae_malote_protocolo(null, 'I', :o, :m, "
                                            "null, null, null)"),
                             {origem, malote});
    } catch (const korv::db::DbError& erro) {
        // The database's own message is shown and the list stays as it was; the reload below
        // happens after success only.
        MensagemSistema(nullptr, erro.message(), MB_ICONERROR);
        return;
    }
    // Repeats the user's search, not one for `numero`, so a seal search still shows its result by
    // seal.
    abre();
}

QStringList TMaloteProtocolo::TiposListados() const
{
    QStringList tipos;
    if (!m_itens->isActive())
        return {kTodos};
    const int coluna = m_itens->fieldByName(QStringLiteral("desc_docto")).index();
    for (int linha = 0; linha < m_itens->recordCount(); ++linha) {
        const QString tipo = m_itens->displayTextAt(linha, coluna);
        if (!tipo.isEmpty() && !tipos.contains(tipo))
            tipos << tipo;
    }
    tipos.sort();
    return QStringList{kTodos} + tipos;
}

void TMaloteProtocolo::Filtra(const QString& tipo, const QString& cnpj, bool radical)
{
    QStringList condicoes;
    const QString numero = cnpj.trimmed();
    if (!numero.isEmpty()) {
        if (radical) {
            // The first 8 digits of a CNPJ name the company and the other 6 the branch and check
            // digits. Root 12345678 becomes the text range '12345678' to '12345678999999', which
            // takes in its 14-digit numbers. The number is expected without punctuation.
            const QString raiz = numero.left(8);
            condicoes << QStringLiteral("(cnpj_cliente >= %1 and cnpj_cliente <= %2)").arg(Citado(raiz), Citado(raiz + QStringLiteral("999999")));
        } else {
            condicoes << QStringLiteral("cnpj_cliente = %1").arg(Citado(numero));
        }
    }
    if (!tipo.isEmpty() && tipo != kTodos)
        condicoes << QStringLiteral("desc_docto = %1").arg(Citado(tipo));
    if (!m_itens->isActive())
        return;
    // With no condition left the filter is switched off and its text cleared, so Reabre has
    // nothing to restore.
    if (condicoes.isEmpty()) {
        m_itens->setFiltered(false);
        m_itens->setFilter(QString());
        return;
    }
    m_itens->setFilter(condicoes.join(QStringLiteral(" and ")));
    m_itens->setFiltered(true);
}

void TMaloteProtocolo::FiltraDocumento(const QString& numero)
{
    if (!m_itens->isActive())
        return;
    // Replaces the filter set by Filtra; the two are not combined.
    m_itens->setFilter(QStringLiteral("numero_doc = %1").arg(Citado(numero.trimmed())));
    m_itens->setFiltered(true);
}

void TMaloteProtocolo::Ordena(const QString& campo)
{
    // Choosing the same field again turns the order around: "item", then "item DESC", then "item".
    // The third step works because "item DESC" no longer equals the field name.
    m_ordem = m_ordem.compare(campo, Qt::CaseInsensitive) == 0 ? campo + QStringLiteral(" DESC") : campo;
    if (m_itens->isActive())
        m_itens->setSort(m_ordem);
}

// A document without a protocol, or in a protocol generated with the pouch's receipt that names
// no receiver yet.
bool TMaloteProtocolo::PodeProtocolar() const
{
    return TemItens() && (m_itens->fieldByName(QStringLiteral("seq_prot")).isNull() ||
                          m_itens->fieldByName(QStringLiteral("receptor_prot")).asString().trimmed().isEmpty());
}

bool TMaloteProtocolo::PodeReceber() const
{
    // Receiving is done by protocol number, so a document without one cannot be received.
    return TemItens() && !m_itens->fieldByName(QStringLiteral("seq_prot")).isNull();
}

bool TMaloteProtocolo::DocumentoPreenchido() const
{
    return TemItens() && !m_itens->fieldByName(QStringLiteral("sig_doc")).asString().trimmed().isEmpty();
}

QVector<TChamadaRecebimento> TMaloteProtocolo::ChamadasRecebimento(AlcanceRecebimento alcance,
                                                                   const QString& status) const
{
    QVector<TChamadaRecebimento> chamadas;
    if (!TemItens())
        return chamadas;
    const auto campo = [this](const char* nome) { return m_itens->fieldByName(QLatin1String(nome)).asInteger(); };
    if (alcance == AlcanceRecebimento::Documento) {
        // One document is named by its item and pouch; the wider scopes send 0 for both. These two
        // branches read the protocol of the current row without a null test, so PodeReceber should
        // be asked first.
        chamadas.push_back({campo("seq_prot"), campo("item"), campo("sequencia"), status});
    } else if (alcance == AlcanceRecebimento::Protocolo) {
        chamadas.push_back({campo("seq_prot"), 0, 0, status});
    } else {
        // Each protocol of the documents shown once: a protocol receives all its documents.
        const int coluna = m_itens->fieldByName(QStringLiteral("seq_prot")).index();
        for (int linha = 0; linha < m_itens->recordCount(); ++linha) {
            // Documents not yet in a protocol have nothing to receive. Rows with protocols 7, 7,
            // null and 9 give two calls, for 7 and 9.
            if (m_itens->isNullAt(linha, coluna))
                continue;
            const TChamadaRecebimento chamada{m_itens->valueAt(linha, coluna).toInt(), 0, 0, status};
            if (!chamadas.contains(chamada))
                chamadas.push_back(chamada);
        }
    }
    return chamadas;
}

void TMaloteProtocolo::RecebeProtocolo(AlcanceRecebimento alcance, const QString& status)
{
    CursorEspera espera;
    const QVector<TChamadaRecebimento> chamadas = ChamadasRecebimento(alcance, status);
    if (chamadas.isEmpty())
        return;
    // Every protocol of the call in one statement; the item and pouch are the same for all.
    QStringList protocolos;
    for (const TChamadaRecebimento& c : chamadas)
        protocolos << QString::number(c.protocolo);
    korv::db::Dataset respostas(&m_conexao, QStringLiteral("select retorno from dbo.stored_receber_doctos_protocolos("
                                                           "cast(:p as integer[]), :s, :i, :m)"));
    // Protocols 7 and 9 go as "{7,9}". Taking item and pouch from the first call is enough: the
    // document scope has a single call, and in the others both are 0.
    respostas.setParamValues({QLatin1Char('{') + protocolos.join(QLatin1Char(',')) + QLatin1Char('}'), status,
                              chamadas.first().item, chamadas.first().malote});
    // Each answer of 0 brings its own message and the loop goes on, so one refused protocol does
    // not hide the answers for the others.
    for (respostas.open(); !respostas.eof(); respostas.next())
        if (respostas.field(0).asInteger() == 0)
            MensagemSistema(nullptr, TextoMalote("Não foi possível receber o Protocolo!"), MB_ICONERROR);
    if (Progresso && alcance == AlcanceRecebimento::Malote)
        Progresso(100);
    // Done even after a refusal, since other protocols of the same call may have been received.
    Reabre();
}

void TMaloteProtocolo::Extravia()
{
    if (!TemItens())
        return;
    // Same function as for protocolling, but with action 'Z' and no receiver or protocol; it
    // touches the current document alone.
    m_conexao.queryValue(QStringLiteral("select ret_sequencia from dbo.stored_iae_malote_protocolo(null, 'Z', :o, :m, :i, "
                                        "null, null)"),
                         {m_itens->fieldByName(QStringLiteral("sig_origem")).asString(),
                          m_itens->fieldByName(QStringLiteral("sequencia")).asInteger(),
                          m_itens->fieldByName(QStringLiteral("item")).asInteger()});
    Reabre();
}

void TMaloteProtocolo::Protocola(bool exibidos)
{
    if (!TemItens())
        return;
    std::unique_ptr<korv::db::Dataset> receptores = ReceptoresProtocolo(m_conexao);
    const QString receptor = EscolheReceptor(*receptores);
    // An empty choice ends the method before anything has changed.
    if (receptor.isEmpty())
        return;
    const auto vazio = [this](const char* nome) { return m_itens->fieldByName(QLatin1String(nome)).asString().trimmed().isEmpty(); };
    // Checked on the current row only, before the loop moves through the others. These three
    // fields identify the document in the stored function.
    if (vazio("sig_origem") || vazio("sequencia") || vazio("item")) {
        MensagemTitulo(nullptr, TextoMalote("Existem Informações obrigatórias não preenchidas!!!"), QStringLiteral("Aviso"), MB_ICONWARNING);
        return;
    }
    if (!exibidos) {
        ProtocolaItem(0, receptor);
    } else {
        // The documents shown go under the protocol the first of them gets; until one is
        // protocolled, each asks for a protocol of its own.
        const int total = m_itens->recordCount();
        int protocolo = 0;
        for (int linha = 0; linha < total; ++linha) {
            // PodeProtocolar and ProtocolaItem read the current record, so the dataset must stand
            // on the row; record numbers start at 1. Reabre waits until after the loop, as a
            // reload could change the rows being counted.
            m_itens->setRecNo(linha + 1);
            if (!PodeProtocolar())
                continue;
            const int obtido = ProtocolaItem(protocolo, receptor);
            // A result of 0 means no protocol was obtained, so the next row asks again. If the
            // calls return 0, 41 and 41, they were made with 0, 0 and 41.
            if (protocolo == 0)
                protocolo = obtido;
            if (Progresso)
                Progresso((linha + 1) * 100 / total);
        }
    }
    m_itens->first();
    Reabre();
}

// Answers the protocol the document went into, or 0 when its attachments are still pending. A
// `protocolo` of 0 is sent as null, which asks for a new protocol; another value adds the document
// to that one.
int TMaloteProtocolo::ProtocolaItem(int protocolo, const QString& receptor)
{
    if (!AnexosRecebidos()) {
        MensagemSistema(nullptr, TextoMalote("Anexos não recebidos!"), MB_ICONINFORMATION);
        return 0;
    }
    return m_conexao
        .queryValue(QStringLiteral("select ret_sequencia from dbo.stored_iae_malote_protocolo(null, 'I', :o, :m, :i, :r, :p)"),
                    {m_itens->fieldByName(QStringLiteral("sig_origem")).asString(),
                     m_itens->fieldByName(QStringLiteral("sequencia")).asInteger(),
                     m_itens->fieldByName(QStringLiteral("item")).asInteger(), receptor,
                     protocolo == 0 ? QVariant() : QVariant(protocolo)})
        .toInt();
}

int TMaloteProtocolo::itensDoAnexo(const QString& origem, int malote, int item, bool* todosRecebidos) const
{
    QueryPtr anexos = ExecutaSqlConexao(
        &m_conexao,
        QStringLiteral("select count(*), count(*) filter (where not st_recebido) from dbo.malote_agentes_item_anexo "
                       "where sig_origem = :o and seq_malote = :m and seq_item_malote = :i"),
        {origem, malote, item}, ABRE_CONSULTA, false);
    *todosRecebidos = anexos->field(1).asInteger() == 0;
    return anexos->field(0).asInteger();
}

bool TMaloteProtocolo::AnexosRecebidos()
{
    // Only dispatch notes have attachment rules, and only of a company group of ours.
    QueryPtr tipo = ExecutaSqlConexao(&m_conexao, QStringLiteral("select is_nd from dbo.get_tiposdocto(null, null, :t)"),
                                      {m_itens->fieldByName(QStringLiteral("seq_tpdocto")).value()}, ABRE_CONSULTA, false);
    if (tipo->eof() || !tipo->field(0).asBoolean())
        return true;
    // An unknown company group yields 0 instead of null, and the test below lets such a document
    // pass without a check.
    const int grupo = m_conexao
                          .queryValue(QStringLiteral("select coalesce((select codigo from dbo.grupoempresa where sigla = :sig), 0)"),
                                      {m_itens->fieldByName(QStringLiteral("sig_doc")).asString()})
                          .toInt();
    if (grupo == 0)
        return true;
    const QVariant nd = InteiroOuNulo(m_itens->fieldByName(QStringLiteral("numero_doc")).asString());
    const int exigidos =
        m_conexao.queryValue(QStringLiteral("select count(*) from dbo.getndclienteexigedocumento(:g, :n, null, null)"), {grupo, nd})
            .toInt();
    const QString origem = m_itens->fieldByName(QStringLiteral("sig_origem")).asString();
    const int malote = m_itens->fieldByName(QStringLiteral("sequencia")).asInteger();
    const int item = m_itens->fieldByName(QStringLiteral("item")).asInteger();
    bool todos = true;
    // The check applies only when the item carries at least as many attachments as required.
    if (exigidos > itensDoAnexo(origem, malote, item, &todos) || todos)
        return true;
    if (AbreAnexos)
        AbreAnexos(origem, malote, item);
    // Counted again because the user may have marked attachments in the window. Without the hook
    // nothing has changed and the answer stays false.
    itensDoAnexo(origem, malote, item, &todos);
    return todos;
}

bool TMaloteProtocolo::AplicaDataComissao(const QString& texto)
{
    const QString limpo = texto.trimmed();
    QVariant data;
    // Empty text is valid and sends a null date. Other text must be a real day in this format:
    // "31/02/2024" is refused before the database is called.
    if (!limpo.isEmpty()) {
        const QDate lida = QDate::fromString(limpo, QStringLiteral("dd/MM/yyyy"));
        if (!lida.isValid()) {
            MensagemSistema(nullptr, TextoMalote("Data para comissão inválida!"), MB_ICONERROR);
            return false;
        }
        data = lida;
    }
    const QString mensagem =
        m_conexao
            .queryValue(QStringLiteral("select ret_msg from dbo.stored_atualiza_lacre_periodo_comissao(:l, cast(:d as date))"),
                        {m_idLacre, data})
            .toString();
    // The function answers with text when it has an objection, so an empty message means success.
    if (!mensagem.isEmpty()) {
        MensagemSistema(nullptr, mensagem, MB_ICONWARNING);
        return false;
    }
    const int id = m_idLacre;
    // consultaLacre looks a seal up by its serial, while only the id is at hand here, so the
    // serial is fetched first. The new reading refreshes m_comissao with what the database stored.
    QueryPtr serie = ExecutaSqlConexao(&m_conexao, QStringLiteral("select serie_lacre from dbo.lacre where id_lacre = :l"), {id},
                                       ABRE_CONSULTA, false);
    if (!serie->eof())
        consultaLacre(serie->field(0).asString());
    return true;
}

// Does nothing when the hook is not set or answers false, which leaves the document without a
// pending reason.
void TMaloteProtocolo::PendenciaComissao()
{
    if (!TemItens() || !PedeMotivoPendencia || !PedeMotivoPendencia())
        return;
    // The reason comes through a temporary table and not from the hook's answer, so the hook must
    // write it on this same connection before it returns true. Without a row the three reason
    // values are sent as null.
    QueryPtr motivo = ExecutaSqlConexao(&m_conexao, QStringLiteral("select id_tp_motivo, id_motivo, observacao from pg_temp.usuario limit 1"),
                                        {}, ABRE_CONSULTA, false);
    m_conexao.execute(QStringLiteral("select dbo.stored_iae_malote_pendencia_comissao(:o, :s, :i, :tp, :m, :obs)"),
                      {m_itens->fieldByName(QStringLiteral("sig_origem")).asString(),
                       m_itens->fieldByName(QStringLiteral("sequencia")).asInteger(),
                       m_itens->fieldByName(QStringLiteral("item")).asInteger(),
                       motivo->eof() ? QVariant() : motivo->field(0).value(),
                       motivo->eof() ? QVariant() : motivo->field(1).value(),
                       motivo->eof() ? QVariant() : motivo->field(2).value()});
}

QStringList TMaloteProtocolo::LinhasCriticaAnexos() const
{
    // Name and value pairs, one per line, for the report request. The seal id is the one of the
    // last search, so the lines are useful only after a seal was found.
    return {QStringLiteral("idLacre=") + QString::number(m_idLacre),
            QStringLiteral("idrelatorio=") + QString::number(kRelatorioCriticaAnexos),
            QStringLiteral("template=PlanCriticaAnexos.xlsx"), QStringLiteral("cell_cb=A1"), QStringLiteral("cell_cs=A4"),
            TextoMalote("head=Crítica de Anexos")};
}

void TMaloteProtocolo::GeraCriticaAnexos()
{
    // Zero means that the last search was not by seal or gave no id, so the report would have
    // nothing to select.
    if (m_idLacre == 0) {
        MensagemSistema(nullptr, QStringLiteral("Informe o Lacre!"), MB_ICONINFORMATION);
        return;
    }
    PedidoRelatorioWeb(LinhasCriticaAnexos(), QStringLiteral("PlanCriticaAnexo"));
}

QVector<TNotaEtiquetaGED> TMaloteProtocolo::NotasParaEtiqueta() const
{
    QVector<TNotaEtiquetaGED> notas;
    if (!TemItens())
        return notas;
    // Column positions are looked up once, before the loop, which then reads by row number and
    // leaves the current record where it is.
    const int isNd = m_itens->fieldByName(QStringLiteral("is_nd")).index();
    const int sigla = m_itens->fieldByName(QStringLiteral("sig_doc")).index();
    const int numero = m_itens->fieldByName(QStringLiteral("numero_doc")).index();
    QueryPtr grupos = ExecutaSqlConexao(&m_conexao, QStringLiteral("select sigla, codigo from dbo.grupoempresa"), {},
                                        ABRE_CONSULTA, false);
    // The groups are loaded once into a table by abbreviation, which spares a query per row.
    QHash<QString, int> codigos;
    for (; !grupos->eof(); grupos->next())
        codigos.insert(grupos->field(0).asString(), grupos->field(1).asInteger());
    for (int linha = 0; linha < m_itens->recordCount(); ++linha) {
        if (!m_itens->valueAt(linha, isNd).toBool())
            continue;
        bool ok = false;
        const int nd = m_itens->displayTextAt(linha, numero).toInt(&ok);
        const auto grupo = codigos.constFind(m_itens->displayTextAt(linha, sigla));
        // A note is left out when its number is not an integer or its group is unknown, since the
        // label needs both. The ROL values are not given here.
        if (ok && grupo != codigos.constEnd())
            notas.push_back({*grupo, nd});
    }
    return notas;
}

// The dataset is returned already open and belongs to the caller; it still uses the connection,
// which must outlive it.
std::unique_ptr<korv::db::Dataset> ReceptoresProtocolo(korv::db::Connection& conexao)
{
    auto receptores = std::make_unique<korv::db::Dataset>(&conexao, QStringLiteral("select * from dbo.receptores_protocolo()"));
    receptores->open();
    return receptores;
}

// `anexo` is the attachment's own item number in the pouch, the column AnexosDoItem returns as
// `item`, while `item` here is the document that carries it.
void MarcaAnexoRecebido(korv::db::Connection& conexao, const QString& origem, int malote, int item, int anexo,
                        bool recebido)
{
    conexao.execute(QStringLiteral("select dbo.stored_recebe_anexo_malote(:o, :m, :i, :a, :r)"),
                    {origem, malote, item, anexo, recebido});
}

// An attachment is itself an item of the same pouch, so the item table is joined twice: `i` is the
// attached document and `o` the one that carries it. The left join keeps attachments of an unknown
// type, and coalesce stops a null description from making the whole text null.
std::unique_ptr<korv::db::Dataset> AnexosDoItem(korv::db::Connection& conexao, const QString& origem, int malote, int item)
{
    auto anexos = std::make_unique<korv::db::Dataset>(
        &conexao,
        QStringLiteral("select coalesce(d.desc_docto, '') || ' - ' || i.sig_doc || ' - ' || i.numero_doc as docto, "
                       "o.sig_doc || ' - ' || o.numero_doc as doctooriginal, a.st_recebido, a.sig_origem, a.seq_malote, "
                       "a.seq_item_malote, a.seq_anexo as item "
                       "from dbo.malote_agentes_item_anexo a "
                       "join dbo.malote_agentes_item i on i.sig_origem = a.sig_origem and i.sequencia = a.seq_malote "
                       " and i.item = a.seq_anexo "
                       "join dbo.malote_agentes_item o on o.sig_origem = a.sig_origem and o.sequencia = a.seq_malote "
                       " and o.item = a.seq_item_malote "
                       "left join dbo.docto_diversos d on d.id_docto = i.seq_tpdocto "
                       "where a.sig_origem = :sig_origem and a.seq_malote = :seq_malote and a.seq_item_malote = :seq_maloteitem "
                       "order by d.desc_docto, a.seq_anexo"));
    // The list is for display; the received mark is changed through MarcaAnexoRecebido.
    anexos->setReadOnly(true);
    anexos->setParamValues({origem, malote, item});
    anexos->open();
    return anexos;
}
