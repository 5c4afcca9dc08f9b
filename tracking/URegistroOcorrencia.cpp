/*
 * Keeps one occurrence record in memory for a screen: its header and item as JSON objects, the
 * status, solution and code lists, and the datasets behind the grids. Novo starts a record and
 * Executar fills it from a typed document, or Abre loads a saved one and Alterar makes it
 * editable. Grava checks the required data, sends everything to a stored function and loads the
 * result through Abre. Dialogs are reached through the optional callbacks in tela, so the code
 * also runs with none set. Acao steers the save: "I" inserts, "A" updates, empty means no edit is
 * in progress.
 */
#include "tracking/URegistroOcorrencia.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <libpq-fe.h>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"

namespace {

using korv::db::valueToString;

// Text that does not parse to a JSON object gives an empty object, and Abre relies on that to tell
// that a record does not exist.
QJsonObject jsonDe(const korv::db::Variant& valor)
{
    return QJsonDocument::fromJson(valueToString(valor).toUtf8()).object();
}

// Reads one column as text whatever its JSON type. Whole numbers come out without decimals and
// others with four, so 120 gives "120" and 12.5 gives "12.5000". Null, missing and boolean values
// give an empty string.
QString texto(const QJsonObject& linha, const char* coluna)
{
    const QJsonValue v = linha.value(QLatin1String(coluna));
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', v.toDouble() == qint64(v.toDouble()) ? 0 : 4);
    return v.toString();
}

// Header and item of a record; money and weights as text (never through a double).
const char* const kSqlCabecalho =
    "select to_jsonb(r) from dbo.romaneio r where r.cod_grp_emp_origem = :grupo and r.numero_seq = :numero and r.tp_rol = 'O'";
// Takes the same grupo and numero pair, in the same order, as the header query, so Abre binds both
// alike.
const char* const kSqlItem = "select dbo.ocorrencia_abre_item(:grupo, :numero)";

// The columns the ND grid shows for the NFs found by number.
const char* const kSqlNotasFiscais =
    "select sigla_grupoempresa, numero_nd, data_notafiscal, rem_nome, cod_grupoempresa, numero_notafiscal, valor_notafiscal "
    "from dbo.view_pesquisa_notafiscal ";

}  // namespace

// Prepares the datasets with their SQL but leaves them closed, because their parameters are known
// only once a document or record is loaded. Only the code and content lists are read here, which
// makes construction already run queries.
TRegistroOcorrencia::TRegistroOcorrencia(korv::db::Connection& conexao) : m_conexao(conexao)
{
    // Parameters are bound by position: numero, grpemp, tipo. Abre and Executar must both keep
    // this order, the last one being the document letter.
    m_historico = std::make_unique<korv::db::Dataset>(
        &m_conexao,
        QStringLiteral("select numero_remessa, data_hora, usuario, numero_doc, tp_remessa, cod_grupoempresa, seq, operacao, "
                       "responsavel, sig_origem, sig_destino, data_hora_historico, cod, cod_historico_carga, "
                       "observacao_historico, resultado, sig_origem || '/' || sig_destino as orig_dest "
                       "from dbo.view_historico_carga where numero = :numero and grpemp = :grpemp and tipo = :tipo "
                       "order by data_hora_historico, seq"));
    // The observations belong to the record itself, so they are keyed by its number and group, not
    // by those of the document.
    m_observacoes = std::make_unique<korv::db::Dataset>(
        &m_conexao, QStringLiteral("select seq, usuario, dt_hora, texto, tp_validada, dt_validacao, usua_validacao, "
                                   "cod_grupoempresa, numero_seq from dbo.historico_ocorrencia "
                                   "where numero_seq = :numero_seq and cod_grupoempresa = :cod_grupoempresa order by seq"));
    // The note's NFs, then those of the note it was issued from.
    m_nf = std::make_unique<korv::db::Dataset>(&m_conexao, QStringLiteral("select * from dbo.getnfsrobynd(:grupo, :nd)"));
    // Has no SQL yet because the query depends on the document kind; listaNotasDoDocumento and
    // PesquisaNotaFiscal set it before each open.
    m_nds = std::make_unique<korv::db::Dataset>(&m_conexao, QString());
    // These are plain pointers into the datasets owned by the unique_ptr members. They are valid
    // for the life of this object and must not be deleted or kept beyond it.
    QryHistoric = m_historico.get();
    qry_Historico_Ocorrencia = m_observacoes.get();
    QryNF = m_nf.get();
    dsND = m_nds.get();
    abreListas();
}

// Defaulted here, where Dataset.h is included, so that the unique_ptr members destroy a complete
// type.
TRegistroOcorrencia::~TRegistroOcorrencia() = default;

// --- Kinds, solutions and statuses -----------------------------------------------------------------

const QStringList& TRegistroOcorrencia::TiposDocumento()
{
    // Only the first three kinds have a letter in LetraTipo. "Nota Fiscal" and "Fatura" are ways
    // of reaching a dispatch note, and Executar handles them separately.
    static const QStringList tipos{QStringLiteral("Nota de Despacho"), QStringLiteral("Ordem de Coleta"),
                                   QStringLiteral("Conhecimento Aéreo"), QStringLiteral("Nota Fiscal"),
                                   QStringLiteral("Fatura")};
    return tipos;
}

// The comparison is exact, accents and case included. An empty result means the kind has no
// letter, and Executar and CarregaCodigos test for it.
QString TRegistroOcorrencia::LetraTipo(const QString& tipoTexto)
{
    if (tipoTexto == QLatin1String("Nota de Despacho"))
        return QStringLiteral("E");
    if (tipoTexto == QLatin1String("Ordem de Coleta"))
        return QStringLiteral("C");
    // Needs QStringLiteral: QLatin1String would read the two UTF-8 bytes of the accented letter as
    // two characters and never match.
    if (tipoTexto == QStringLiteral("Conhecimento Aéreo"))
        return QStringLiteral("A");
    return {};
}

// Inverse of LetraTipo for its three letters. Anything else, an empty letter included, becomes
// "Nota de Despacho", so a round trip through LetraTipo turns an unknown letter into "E".
QString TRegistroOcorrencia::TextoTipo(const QString& letra)
{
    if (letra == QLatin1String("C"))
        return QStringLiteral("Ordem de Coleta");
    if (letra == QLatin1String("A"))
        return QStringLiteral("Conhecimento Aéreo");
    return QStringLiteral("Nota de Despacho");
}

const QStringList& TRegistroOcorrencia::Solucoes()
{
    static const QStringList solucoes{QStringLiteral("CANCELADA"),  QStringLiteral("DEVOLVIDA"),
                                      QStringLiteral("INDENIZADA"), QStringLiteral("NAO IMPLEMENTADO"),
                                      QStringLiteral("REALIZADA"),  QStringLiteral("REPROGRAMADA"),
                                      QStringLiteral("SUSPENSA")};
    return solucoes;
}

// Trims and ignores case before looking up. "NAO IMPLEMENTADO" has no letter on purpose of the
// table: it yields an empty string, and Grava then refuses to save a record as resolved with it.
QString TRegistroOcorrencia::LetraSolucao(const QString& solucao)
{
    static const QHash<QString, QString> letras{
        {QStringLiteral("CANCELADA"), QStringLiteral("C")},  {QStringLiteral("REALIZADA"), QStringLiteral("E")},
        {QStringLiteral("DEVOLVIDA"), QStringLiteral("D")},  {QStringLiteral("INDENIZADA"), QStringLiteral("I")},
        {QStringLiteral("REPROGRAMADA"), QStringLiteral("R")}, {QStringLiteral("SUSPENSA"), QStringLiteral("S")}};
    return letras.value(solucao.trimmed().toUpper());
}

// Word for the status number. Status 2 and any number without a case read as PENDENTE, which
// matches the default of LetraStatus.
QString TRegistroOcorrencia::PalavraStatus(int status)
{
    switch (status) {
        case 1: return QStringLiteral("RESOLVIDA");
        case 3: return QStringLiteral("URGENTE");
        case 4: return QStringLiteral("SUSPENSA");
        default: return QStringLiteral("PENDENTE");
    }
}

// Letter sent to the database by Grava. These letters are a different set from those of
// LetraSolucao, even though E and S occur in both, so the two must not be mixed.
QString TRegistroOcorrencia::LetraStatus(int status)
{
    switch (status) {
        case 1: return QStringLiteral("E");
        case 3: return QStringLiteral("U");
        case 4: return QStringLiteral("S");
        default: return QStringLiteral("X");
    }
}

// Inverse of LetraStatus: 1, 3 and 4 survive the round trip, while "X", an empty letter or an
// unknown one becomes 2, pending.
int TRegistroOcorrencia::StatusDaLetra(const QString& letra)
{
    if (letra == QLatin1String("E"))
        return 1;
    if (letra == QLatin1String("U"))
        return 3;
    if (letra == QLatin1String("S"))
        return 4;
    return 2;
}

// Formats by length alone, without verifying check digits: "12345678901234" gives
// "12.345.678/9012-34" and "12345678901" gives "123.456.789-01". Other lengths, or input already
// carrying punctuation, give an empty string, which FormulasImpressao takes as a sign to leave the
// formula out.
QString TRegistroOcorrencia::FormataCnpjCpf(const QString& numero)
{
    const QString n = numero.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    if (!digitos.match(n).hasMatch())
        return {};
    if (n.size() == 14)
        return n.left(2) + u'.' + n.mid(2, 3) + u'.' + n.mid(5, 3) + u'/' + n.mid(8, 4) + u'-' + n.mid(12, 2);
    if (n.size() == 11)
        return n.left(3) + u'.' + n.mid(3, 3) + u'.' + n.mid(6, 3) + u'-' + n.mid(9, 2);
    return {};
}

// --- Messages --------------------------------------------------------------------------------------

void TRegistroOcorrencia::mensagem(const QString& texto, const QString& titulo, int icone)
{
    // Stored before the callback is tested, so the text can still be read when no screen is
    // attached.
    UltimaMensagem = texto;
    if (tela.mensagem)
        tela.mensagem(texto, titulo, icone);
}

// With no callback the answer is yes, so a save without a screen is not stopped by the
// confirmation.
bool TRegistroOcorrencia::pergunta(const QString& texto, const QString& titulo)
{
    return !tela.pergunta || tela.pergunta(texto, titulo);
}

// --- Lists -----------------------------------------------------------------------------------------

void TRegistroOcorrencia::abreListas()
{
    // Runs from the constructor, while TipoTexto is still what its declaration makes it.
    CarregaCodigos();
    Conteudos.clear();
    korv::db::Dataset conteudos(&m_conexao, QStringLiteral("select ds_conteudo from dbo.conteudo order by ds_conteudo"));
    conteudos.open();
    // Grava later turns the chosen description back into its id by an exact match on ds_conteudo,
    // so the texts are kept here just as they were read.
    for (conteudos.first(); !conteudos.eof(); conteudos.next())
        Conteudos << conteudos.field(0).asString();
}

// Refills Codigos from one of three queries. With a tipo and a document kind that has a letter,
// the database function filters by the loaded document; with a tipo alone, the codes linked to it
// are read; with neither, the active codes that have at least one type. The first case reads Item
// and SiglaDocumento, so the document must be loaded before the call.
void TRegistroOcorrencia::CarregaCodigos(std::optional<int> tipo)
{
    const QString letra = LetraTipo(TipoTexto);
    korv::db::Dataset lista(&m_conexao, QString());
    if (tipo && !letra.isEmpty()) {
        lista.setSql(QStringLiteral("select codigo, texto, providencia from dbo.getocorrenciasext('', :tipo, :tp, :nr, :grupo)"));
        lista.setParamValues({*tipo, letra, texto(Item, "num_doc"), SiglaDocumento});
    } else if (tipo) {
        // DISTINCT is needed because the join with codocorrencia_tipo yields one row per type
        // link, and the same code would otherwise be able to show up several times.
        lista.setSql(QStringLiteral("select distinct c.codigo, c.texto, p.texto as providencia from dbo.codocorrencia c "
                                    "join dbo.codocorrencia_tipo t on t.cod_ocorrencia = c.codigo "
                                    "left join dbo.codprovidencia p on p.codigo = c.codigo "
                                    "where c.inativo = 0 and t.id_tp_ocorr = :tipo order by c.texto"));
        lista.setParamValues({*tipo});
    } else {
        lista.setSql(QStringLiteral("select distinct c.codigo, c.texto, p.texto as providencia from dbo.codocorrencia c "
                                    "join dbo.codocorrencia_tipo t on t.cod_ocorrencia = c.codigo "
                                    "left join dbo.codprovidencia p on p.codigo = c.codigo "
                                    "where c.inativo = 0 order by c.texto"));
    }
    lista.open();
    Codigos.clear();
    // Codes are trimmed on reading because Grava uses the first one as it stands when the user
    // chose none. The final dot is added to the providencia here and is not part of the stored
    // text.
    for (lista.first(); !lista.eof(); lista.next())
        Codigos.append({lista.field(0).asString().trimmed(), lista.field(1).asString(),
                        lista.field(2).asString() + QLatin1Char('.')});
}

// --- The record's life -----------------------------------------------------------------------------

void TRegistroOcorrencia::limpa()
{
    // Clears what belongs to the loaded document and closes the grids. Acao, TipoTexto,
    // StatusOcorrencia and the "previous" values are left alone, so each caller sets those it
    // needs afterwards.
    Cabecalho = {};
    Item = {};
    Resumo.clear();
    Solucao.clear();
    SiglaDocumento.clear();
    m_listaNotasFiscais = false;
    // Closing drops the rows but keeps the SQL, so these datasets only need new parameters before
    // they are opened again.
    m_historico->close();
    m_observacoes->close();
    m_nf->close();
    m_nds->close();
}

// Starts an unsaved record. Nothing is written to the database and no number exists until Grava
// succeeds; numero_seq is therefore absent from the header.
void TRegistroOcorrencia::Novo()
{
    limpa();
    Acao = QStringLiteral("I");
    TipoTexto = QStringLiteral("Nota de Despacho");
    // 2 is pending: LetraStatus sends it as "X".
    StatusOcorrencia = 2;
    SacAnterior.clear();
    CodigoOcorrenciaAnterior.clear();
    // Dropped so that an invoice number typed for an earlier record does not end up in doc_inf of
    // this one.
    NotaFiscalDigitada.clear();
    IdOcorrenciaCliente = 0;
    // Must come after limpa, which empties the header. The group is that of the logged user, the
    // same one Grava sends for an insert.
    Cabecalho = QJsonObject{{QStringLiteral("cod_grp_emp_origem"), GrupoEmpresaLogado},
                            {QStringLiteral("tp_rol"), QStringLiteral("O")},
                            {QStringLiteral("paga"), QStringLiteral("S")},
                            {QStringLiteral("usuario"), UsuarioLogadoCurto},
                            {QStringLiteral("emissao"), QDateTime::currentDateTime().toString(Qt::ISODate)}};
    CarregaCodigos();
}

// Loads a saved record for viewing. The old state is dropped first, so a false result leaves the
// object empty and not showing the previous record. Acao stays empty until Alterar is called.
bool TRegistroOcorrencia::Abre(int grupo, int numero)
{
    limpa();
    Acao.clear();
    Cabecalho = jsonDe(m_conexao.queryValue(QString::fromLatin1(kSqlCabecalho), {grupo, numero}));
    if (Cabecalho.isEmpty())
        return false;
    Item = jsonDe(m_conexao.queryValue(QString::fromLatin1(kSqlItem), {grupo, numero}));
    // The status lives in the header, while the solution, codes and document reference come from
    // the item.
    StatusOcorrencia = StatusDaLetra(texto(Cabecalho, "status"));
    const QString letra = texto(Item, "tipo_doc");
    TipoTexto = TextoTipo(letra);
    Solucao = texto(Item, "status_romaneio");
    // The code and the sac as loaded are remembered because Grava passes them along with the new
    // values when updating.
    CodigoOcorrenciaAnterior = texto(Item, "codigo_ocorr").trimmed();
    SacAnterior = texto(Item, "sac");
    IdOcorrenciaCliente = Item.value(QLatin1String("id_ocoren_clie")).toInt();
    const QString numDoc = texto(Item, "num_doc");
    const int grupoDoc = Item.value(QLatin1String("cod_grupoempresa_doc")).toInt();
    // For an air waybill doc_inf starts with the carrier code, as Executar builds it:
    // "ABC12345678" gives "ABC". This relies on carrier codes being three characters long. Other
    // kinds have their own column for the group code.
    SiglaDocumento = letra == QLatin1String("A") ? texto(Item, "doc_inf").left(3) : texto(Item, "sigla_grupo_doc");
    // Order is numero then grupo, the reverse of this method's own arguments, because it follows
    // the SQL given in the constructor.
    m_observacoes->setParamValues({numero, grupo});
    m_observacoes->open();
    listaNotasDoDocumento(letra, numDoc, SiglaDocumento, grupoDoc);
    // The cargo history is opened only for dispatch notes and collection orders, so an air waybill
    // is complete at this point.
    if (letra == QLatin1String("A"))
        return true;
    m_historico->setParamValues({numDoc.toInt(), grupoDoc, letra});
    m_historico->open();
    // The invoices are fetched by dispatch note, so only that kind opens this dataset.
    if (letra == QLatin1String("E")) {
        m_nf->setParamValues({grupoDoc, numDoc.toInt()});
        m_nf->open();
    }
    return true;
}

// Chooses the query behind the dispatch note grid: the notes carried by an air waybill or those
// born from a collection order. For a dispatch note, or any other letter, the grid stays closed.
// An air waybill is matched by text number and carrier, a collection order by numeric group and
// number.
void TRegistroOcorrencia::listaNotasDoDocumento(const QString& letra, const QString& numDoc, const QString& sigla, int grupoDoc)
{
    m_nds->close();
    if (letra == QLatin1String("A")) {
        m_nds->setSql(QStringLiteral("select * from dbo.view_awb_nd_ocorrencia where sig_awb = :awb and sig_transportadora = :cia "
                                     "order by numero_nd"));
        m_nds->setParamValues({numDoc, sigla});
        m_nds->open();
    } else if (letra == QLatin1String("C")) {
        m_nds->setSql(QStringLiteral("select g.sigla as sigla_grupoempresa, n.numero_nd, n.data_emissao, n.rem_nome, "
                                     "n.quant_tot_volume, n.quant_tot_pesotaxado, n.dest_siglaaerea, n.conteudo "
                                     "from dbo.nota_despacho n join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa "
                                     "where n.cod_grupoempresa_coleta = :grupo and n.cod_coleta = :coleta order by n.numero_nd"));
        m_nds->setParamValues({grupoDoc, numDoc.toInt()});
        m_nds->open();
    }
}

// Switches a loaded record to editing; without an open record it does nothing. The database is not
// touched except to read the parties when the item has no address.
void TRegistroOcorrencia::Alterar()
{
    if (!Aberto())
        return;
    Acao = QStringLiteral("A");
    // Taken again at the start of the edit, so that Grava sends the value the item held at that
    // moment.
    SacAnterior = texto(Item, "sac");
    const QString letra = texto(Item, "tipo_doc");
    if (texto(Item, "endereco").isEmpty() && (letra == QLatin1String("E") || letra == QLatin1String("C")))
        recarregaPartes();
}

void TRegistroOcorrencia::recarregaPartes()
{
    // The save takes them from the document too; this shows what it will keep.
    const auto doc = m_conexao.run(
        QStringLiteral("select item::text, ret_msg from dbo.ocorrencia_carrega_documento(:t, :g, null, :n)"),
        {texto(Item, "tipo_doc"), Item.value(QLatin1String("cod_grupoempresa_doc")).toInt(), texto(Item, "num_doc")});
    // No row, or a non-empty ret_msg, means the document could not be loaded; the item is then
    // left as it was. PQgetlength gives 0 for SQL null, so a null message counts as none.
    if (PQntuples(doc.get()) == 0 || PQgetlength(doc.get(), 0, 1) > 0)
        return;
    const QJsonObject partes = QJsonDocument::fromJson(QByteArray(PQgetvalue(doc.get(), 0, 0))).object();
    // Keys that identify the document or hold the record's own notes. The loop below overwrites or
    // adds all the others, so a key removed from this list would be replaced by the document's
    // value.
    static const QStringList mantidos{QStringLiteral("anotacoes"), QStringLiteral("num_doc"), QStringLiteral("tipo_doc"),
                                      QStringLiteral("cod_grupoempresa_doc"), QStringLiteral("doc_inf")};
    for (auto it = partes.begin(); it != partes.end(); ++it) {
        if (!mantidos.contains(it.key()))
            Item.insert(it.key(), it.value());
    }
}

// Cancelling an edit reads the record again, which throws away what was changed in memory.
// Cancelling a new record has nothing to go back to, so everything is cleared.
void TRegistroOcorrencia::Cancelar()
{
    if (Acao == QLatin1String("A") && Aberto()) {
        // Both numbers are converted to int before Abre runs, so it does not matter that Abre
        // empties the header they come from.
        Abre(Cabecalho.value(QLatin1String("cod_grp_emp_origem")).toInt(), Cabecalho.value(QLatin1String("numero_seq")).toInt());
        return;
    }
    limpa();
    Acao.clear();
}

void TRegistroOcorrencia::Fecha()
{
    limpa();
    Acao.clear();
}

// The server trims and upper-cases the typed text, so " abc " finds "ABC". An unknown code gives
// nullopt, which keeps it apart from a group numbered 0.
std::optional<int> TRegistroOcorrencia::grupoDaSigla(const QString& sigla)
{
    const auto codigo = m_conexao.queryValue(QStringLiteral("select codigo from dbo.grupoempresa where sigla = upper(btrim(:s))"),
                                             {sigla});
    if (korv::db::isNullValue(codigo))
        return std::nullopt;
    return codigo.toInt();
}

// A dispatch note typed that does not exist is named again through the quick search.
void TRegistroOcorrencia::localizaNotaDespacho()
{
    const QString numero = NumeroDigitado.trimmed();
    // Nine digits always fit an int, the largest being 999999999. Longer input is sent as -1
    // instead of overflowing, and text that is not a number becomes 0 through toInt.
    const bool existe = !korv::db::isNullValue(m_conexao.queryValue(
        QStringLiteral("select 1 from dbo.nota_despacho n join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa "
                       "where g.sigla = upper(btrim(:s)) and n.numero_nd = :n"),
        {SiglaDigitada, numero.size() <= 9 ? numero.toInt() : -1}));
    if (existe)
        return;
    mensagem(QStringLiteral("Nota de Despacho Não Localizada"), QStringLiteral("Aviso"), MB_OK);
    // Without a search callback, or when the user gives up, the typed values stay as they are and
    // Executar goes on to judge them.
    const auto achada = tela.pesquisaNotaDespacho ? tela.pesquisaNotaDespacho() : std::nullopt;
    if (!achada)
        return;
    // The search returns a group number and a note number, but Executar works with the group's
    // code, so both are read back in the form the user would have typed.
    const auto nota = m_conexao.run(
        QStringLiteral("select g.sigla, n.numero_nd from dbo.nota_despacho n join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa "
                       "where n.cod_grupoempresa = :g and n.numero_nd = :n"),
        {achada->first, achada->second});
    if (PQntuples(nota.get()) == 0)
        return;
    SiglaDigitada = QString::fromUtf8(PQgetvalue(nota.get(), 0, 0));
    NumeroDigitado = QString::fromUtf8(PQgetvalue(nota.get(), 0, 1));
}

// Loads the typed document into the record. Recusado means a message was given and no document was
// loaded, Existente that an occurrence already existed and was looked up through Abre,
// NotasFiscais that the grid lists the notes found for an invoice, and Carregado that the item is
// ready for editing. The checks go from cheap to costly: blank fields, the code of the group or
// carrier, an existing occurrence, and only then the document itself.
TRegistroOcorrencia::Carga TRegistroOcorrencia::Executar(const QString& tipoTexto, const QString& siglaTela,
                                                         const QString& numeroTela)
{
    // Copied into members because localizaNotaDespacho may replace them with the note picked in
    // the search, and the screen can read the corrected values afterwards.
    SiglaDigitada = siglaTela;
    NumeroDigitado = numeroTela;
    if (tipoTexto == QLatin1String("Nota de Despacho") && !numeroTela.trimmed().isEmpty())
        localizaNotaDespacho();
    // References, not copies, taken after the search so that the code below sees the corrected
    // values. Nothing called below may assign these two members without affecting it.
    const QString& sigla = SiglaDigitada;
    const QString& numero = NumeroDigitado;
    const QString informacao = QStringLiteral("Informação");
    if (sigla.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Informe a Sigla do GrupoEmpresa ou a Sigla da Transportadora!"), informacao, MB_ICONINFORMATION);
        return Carga::Recusado;
    }
    if (numero.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Informe o número do documento!"), informacao, MB_ICONINFORMATION);
        return Carga::Recusado;
    }
    const QString letra = LetraTipo(tipoTexto);
    const bool awb = letra == QLatin1String("A");
    int grupo = 0;
    // The code typed names a carrier for an air waybill and a company group for the other kinds.
    // An air waybill therefore keeps grupo at 0.
    if (awb) {
        if (korv::db::isNullValue(m_conexao.queryValue(
                QStringLiteral("select sigla from dbo.transportadora where sigla = upper(btrim(:s))"), {sigla}))) {
            mensagem(QStringLiteral("Sigla de Transportadora Inválida!"), informacao, MB_ICONINFORMATION);
            return Carga::Recusado;
        }
    } else {
        const auto codigo = grupoDaSigla(sigla);
        if (!codigo) {
            mensagem(QStringLiteral("Sigla do GrupoEmpresa Inválida!"), informacao, MB_ICONINFORMATION);
            return Carga::Recusado;
        }
        grupo = *codigo;
    }
    // An invoice can belong to several dispatch notes, so it is not loaded directly but leads to a
    // list.
    if (tipoTexto == QLatin1String("Nota Fiscal"))
        return executaNotaFiscal(sigla, grupo, numero.trimmed());
    const QString tipoCarga = letra.isEmpty() ? QStringLiteral("E") : letra;  // "Fatura" goes as a dispatch note
    // Carrier and number joined identify the air waybill: " abc " with "12345678" gives
    // "ABC12345678". Abre takes the carrier back from the first three characters.
    const QString docInf = awb ? sigla.trimmed().toUpper() + numero.trimmed() : QString();
    // Checked before loading, so that a document already registered opens its existing occurrence
    // instead of starting a second one.
    const auto existente = m_conexao.run(
        QStringLiteral("select ret_grupo, ret_numero from dbo.stored_verifica_duplicidade_ocorrencia(:n, :g, :t, :d) "
                       "where ret_numero is not null"),
        {numero.trimmed(), awb ? 0 : grupo, tipoCarga, docInf});
    if (PQntuples(existente.get()) > 0) {
        const int g = QByteArray(PQgetvalue(existente.get(), 0, 0)).toInt();
        const int n = QByteArray(PQgetvalue(existente.get(), 0, 1)).toInt();
        mensagem(QStringLiteral("Ocorrência já cadastrada."), QStringLiteral("Aviso"), MB_ICONWARNING);
        // Abre must run first because it closes the notes grid and clears the invoice flag;
        // PesquisaNotaFiscal then fills both again. With an empty invoice number it lists the
        // invoices of this dispatch note.
        Abre(g, n);
        if (tipoCarga == QLatin1String("E"))
            PesquisaNotaFiscal({}, sigla, numero.trimmed().toInt(), grupo);
        return Carga::Existente;
    }
    const auto doc = m_conexao.run(
        QStringLiteral("select item::text, resumo, ret_msg, ret_aviso from dbo.ocorrencia_carrega_documento(:t, :g, :s, :n)"),
        {tipoCarga, grupo, sigla.trimmed().toUpper(), numero.trimmed()});
    // ret_msg refuses the document and ends the load, while ret_aviso below only informs.
    // PQgetvalue returns an empty string for SQL null, so null and empty both mean no message.
    const QString recusa = QString::fromUtf8(PQgetvalue(doc.get(), 0, 2));
    if (!recusa.isEmpty()) {
        mensagem(recusa, tipoCarga == QLatin1String("C") ? informacao : QStringLiteral("Aviso"),
                 tipoCarga == QLatin1String("C") ? MB_ICONINFORMATION : MB_ICONWARNING);
        return Carga::Recusado;
    }
    const QString aviso = QString::fromUtf8(PQgetvalue(doc.get(), 0, 3));
    if (!aviso.isEmpty())
        mensagem(aviso, QStringLiteral("Aviso"), MB_ICONWARNING);
    // Replaces the whole item, so the values added by insert must come after this line.
    Item = QJsonDocument::fromJson(QByteArray(PQgetvalue(doc.get(), 0, 0))).object();
    Resumo = QString::fromUtf8(PQgetvalue(doc.get(), 0, 1));
    Item.insert(QStringLiteral("anotacoes"), Resumo.trimmed());
    // Carries over the invoice number left by executaNotaFiscal, when the dispatch note was
    // reached through one. The exchange empties the member at the same time, so the next document
    // does not inherit it.
    if (tipoCarga == QLatin1String("E") && !NotaFiscalDigitada.isEmpty())
        Item.insert(QStringLiteral("doc_inf"), std::exchange(NotaFiscalDigitada, QString()));
    // Turned back from the letter, so a "Fatura" is from here on treated and shown as "Nota de
    // Despacho".
    TipoTexto = TextoTipo(tipoCarga);
    SiglaDocumento = sigla.trimmed().toUpper();
    // Closed for every kind, so an air waybill, which does not reopen it, cannot keep showing the
    // history of the document before it.
    m_historico->close();
    if (!awb) {
        m_historico->setParamValues({texto(Item, "num_doc").toInt(), grupo, tipoCarga});
        m_historico->open();
    }
    if (tipoCarga == QLatin1String("E")) {
        m_nf->close();
        m_nf->setParamValues({grupo, texto(Item, "num_doc").toInt()});
        m_nf->open();
    }
    // Comes after Item is set because the number is taken from the loaded item, not from what was
    // typed.
    listaNotasDoDocumento(tipoCarga, texto(Item, "num_doc"), SiglaDocumento, grupo);
    // Last step, since filtering the codes by type needs Item, TipoTexto and SiglaDocumento
    // already in place. Choosing no type leaves the code list as it was; otherwise the first code
    // found also sets the default solution and status.
    if (tela.escolheTipo) {
        if (const auto tipo = tela.escolheTipo(TipoTexto)) {
            CarregaCodigos(tipo);
            if (!Codigos.isEmpty())
                SolucaoPadraoCodigo(Codigos.first().codigo);
        }
    }
    return Carga::Carregado;
}

// Looks up an invoice without loading a document. An occurrence already registered for it is
// opened, otherwise its dispatch notes are listed. A later Executar on a dispatch note picks up
// the number kept here.
TRegistroOcorrencia::Carga TRegistroOcorrencia::executaNotaFiscal(const QString& sigla, int grupo, const QString& nf)
{
    NotaFiscalDigitada = nf;
    const auto existente = m_conexao.run(
        QStringLiteral("select ret_grupo, ret_numero from dbo.stored_verifica_duplicidade_ocorrencia('', :g, 'E', :nf) "
                       "where ret_numero is not null"),
        {grupo, nf});
    if (PQntuples(existente.get()) > 0) {
        mensagem(QStringLiteral("Ocorrência já cadastrada."), QStringLiteral("Aviso"), MB_ICONWARNING);
        // The saved record is opened before the search for the same reason as in Executar: Abre
        // would close the grid the search fills.
        Abre(QByteArray(PQgetvalue(existente.get(), 0, 0)).toInt(), QByteArray(PQgetvalue(existente.get(), 0, 1)).toInt());
        PesquisaNotaFiscal(nf, sigla);
        return Carga::Existente;
    }
    return PesquisaNotaFiscal(nf, sigla) ? Carga::NotasFiscais : Carga::Recusado;
}

// Two searches share one grid. A blank invoice number lists the invoices of the dispatch note nd
// in grupo and always returns true; a filled one lists the notes carrying that invoice in the
// group sigla, and returns false with a message when there are none.
bool TRegistroOcorrencia::PesquisaNotaFiscal(const QString& notaFiscal, const QString& sigla, int nd, int grupo)
{
    m_nds->close();
    if (notaFiscal.trimmed().isEmpty()) {
        m_nds->setSql(QString::fromLatin1(kSqlNotasFiscais)
                      + QStringLiteral("where cod_grupoempresa = :g and numero_nd = :nd order by sequencia_notafiscal"));
        m_nds->setParamValues({grupo, nd});
    } else {
        m_nds->setSql(QString::fromLatin1(kSqlNotasFiscais)
                      + QStringLiteral("where numero_notafiscal = :nf and sigla_grupoempresa = upper(btrim(:s)) "
                                       "order by data_notafiscal, numero_nd"));
        m_nds->setParamValues({notaFiscal.trimmed(), sigla});
    }
    m_nds->open();
    // Tells that the grid now holds invoice rows, whose columns differ from those set by
    // listaNotasDoDocumento. It is set even when the search finds nothing and is cleared by limpa.
    m_listaNotasFiscais = true;
    if (!notaFiscal.trimmed().isEmpty() && m_nds->isEmpty()) {
        mensagem(QStringLiteral("Nota Fiscal não localizada."), QStringLiteral("Aviso"), MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// Hands back the payer that the database works out for the document in Item, through the two
// output arguments. Both are overwritten, and SQL nulls arrive as empty strings.
void TRegistroOcorrencia::PagadorDocumento(QString& cnpj, QString& nome)
{
    const auto pagador = m_conexao.run(QStringLiteral("select cnpj, nome from dbo.ocorrencia_pagador_documento(:t, :g, :n)"),
                                       {texto(Item, "tipo_doc"), Item.value(QLatin1String("cod_grupoempresa_doc")).toInt(),
                                        texto(Item, "num_doc")});
    cnpj = QString::fromUtf8(PQgetvalue(pagador.get(), 0, 0));
    nome = QString::fromUtf8(PQgetvalue(pagador.get(), 0, 1));
}

// Finds the paying customer's own code for an occurrence code, keeps its id for the save and
// appends its description to the observation. A code that is not a number, or has no match,
// changes nothing, so an id loaded by Abre survives.
void TRegistroOcorrencia::CodigoOcorrenciaCliente(const QString& codigo, QString& observacao)
{
    bool numerico = false;
    const int cod = codigo.trimmed().toInt(&numerico);
    if (!numerico)
        return;
    // The payer and its codes in one request.
    korv::db::Dataset codigos(&m_conexao,
                              QStringLiteral("select o.cb, o.codigo, o.descricao, o.modelo "
                                             "from dbo.ocorrencia_pagador_documento(:t, :g, :n) p "
                                             "cross join lateral dbo.stored_pesquisa_ocoren_clie(p.cnpj, :c) o"));
    codigos.setParamValues({texto(Item, "tipo_doc"), Item.value(QLatin1String("cod_grupoempresa_doc")).toInt(),
                            texto(Item, "num_doc"), cod});
    codigos.open();
    const int linhas = codigos.recordCount();
    if (linhas == 0)
        return;
    int escolhido = 0;
    QString descricao;
    // A single match is taken without asking. With several the screen decides, and no answer, or
    // no callback, resets the id to 0, which Grava sends as null.
    if (linhas == 1) {
        escolhido = codigos.valueAt(0, 1).toInt();
        descricao = valueToString(codigos.valueAt(0, 2));
    } else {
        const QString modelo = valueToString(codigos.valueAt(0, 3));
        const auto escolha = tela.escolheCodigoCliente ? tela.escolheCodigoCliente(codigos, modelo) : std::nullopt;
        if (!escolha) {
            IdOcorrenciaCliente = 0;
            return;
        }
        escolhido = escolha->first;
        descricao = escolha->second;
    }
    QString modelo;
    // The callback returns only the code and the description, so the modelo is found again by
    // code. If rows repeat the code, the last one wins.
    for (int i = 0; i < linhas; ++i) {
        if (codigos.valueAt(i, 1).toInt() == escolhido)
            modelo = valueToString(codigos.valueAt(i, 3));
    }
    IdOcorrenciaCliente = escolhido;
    // The text is appended to what the user typed: modelo "M1" and descricao "Atraso " add " M1:
    // Atraso". Grava calls this before sending the observation, so the addition is saved with it.
    observacao += QLatin1Char(' ') + modelo + QStringLiteral(": ") + descricao.trimmed();
}

// Marks one observation as validated or not and returns the refusal text of the database. An empty
// result means it was accepted, but also that no record was open.
QString TRegistroOcorrencia::ValidaObservacao(int seq, bool validada)
{
    if (!Aberto())
        return {};
    const QString recusa = valueToString(m_conexao.queryValue(
        QStringLiteral("select ret_msg from dbo.stored_valida_ro(:g, :n, :s, :v)"),
        {Cabecalho.value(QLatin1String("cod_grp_emp_origem")).toInt(), Cabecalho.value(QLatin1String("numero_seq")).toInt(),
         seq, validada}));
    // Closing loses the position, so it is noted first and restored after the reload. The range
    // check covers an empty list and one that became shorter.
    const int linha = m_observacoes->recNo();
    m_observacoes->close();
    m_observacoes->open();
    if (linha > 0 && linha <= m_observacoes->recordCount())
        m_observacoes->setRecNo(linha);
    return recusa;
}

// Sets the solution and status that go with a code. A tp_providencia of "S" gives "NAO
// IMPLEMENTADO" and pending (2); any other value, null included, gives "REPROGRAMADA" and resolved
// (1). An unknown code returns an empty string and leaves both members untouched.
QString TRegistroOcorrencia::SolucaoPadraoCodigo(const QString& codigo)
{
    const auto providencia = m_conexao.run(
        QStringLiteral("select coalesce(tp_providencia, '') from dbo.codocorrencia where codigo = btrim(:c)"), {codigo});
    if (PQntuples(providencia.get()) == 0)
        return {};
    const bool exige = QByteArray(PQgetvalue(providencia.get(), 0, 0)) == "S";
    Solucao = exige ? QStringLiteral("NAO IMPLEMENTADO") : QStringLiteral("REPROGRAMADA");
    // With status 1 Grava will ask for confirmation and demand a solution, so this choice affects
    // the save too.
    StatusOcorrencia = exige ? 2 : 1;
    return Solucao;
}

// Returns the observation with the code's mandatory text added once. Codes without such a text
// return the input unchanged.
QString TRegistroOcorrencia::ObservacaoComTextoObrigatorio(const QString& codigo, const QString& observacao)
{
    const QString obrigatorio = valueToString(m_conexao.queryValue(
        QStringLiteral("select cm_obrigatorio from dbo.codocorrencia where codigo = btrim(:c)"), {codigo}));
    if (obrigatorio.trimmed().isEmpty())
        return observacao;
    const QString chave = obrigatorio.left(70);
    for (const QString& linha : observacao.split(QLatin1Char('\n'))) {
        // The stamp "dd/MM/yyyy hh:mm" takes 16 characters and " - " three more, so the text of a
        // stamped line starts at position 19. Comparing 70 characters recognises a line added
        // earlier whatever its date. A change to the stamp format below must be matched here.
        if (linha.mid(19, 70) == chave)
            return observacao;
    }
    QString resultado = observacao;
    if (!resultado.isEmpty() && !resultado.endsWith(QLatin1Char('\n')))
        resultado += QLatin1Char('\n');
    return resultado + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QStringLiteral(" - ")
           + obrigatorio;
}

// Returns the reason why a solution cannot be used for this kind of document, or an empty string
// when it can. The optional aviso carries a remark that does not prevent the choice.
QString TRegistroOcorrencia::RecusaSolucao(const QString& solucao, const QString& tipoTexto, QString* aviso)
{
    const QString s = solucao.trimmed();
    if (LetraSolucao(s).isEmpty())
        return QStringLiteral("Selecione uma das soluções da lista.");
    if (s == QLatin1String("SUSPENSA")) {
        // Suspending applies to deliveries and is accepted only for a dispatch note, just as
        // cancelling, further down, is accepted only for a collection order.
        if (tipoTexto != QLatin1String("Nota de Despacho"))
            return QStringLiteral("Esta solução somente é aplicavel quando a operação trata-se de entrega.");
        const QString status = valueToString(m_conexao.queryValue(
            QStringLiteral("select status from dbo.nota_despacho where numero_nd = :nd and sigla_grupoempresa = :s"),
            {texto(Item, "num_doc").toInt(), SiglaDocumento}));
        // Any status other than "L" brings the warning, as does a note that is not found, because
        // the pointer may be null only when the caller does not want it.
        if (aviso && status != QLatin1String("L"))
            *aviso = QStringLiteral("Esta solução não suspenderá a operação.\rA remessa não está liberada.");
    }
    if (s == QLatin1String("CANCELADA") && tipoTexto != QLatin1String("Ordem de Coleta"))
        return QStringLiteral("Esta solução somente é aplicavel quando a operação trata-se de coleta.");
    return {};
}

// --- Required data ---------------------------------------------------------------------------------

void TRegistroOcorrencia::CarregaDadosRequeridos(const QString& codigo, bool pergunta, bool resolvendo)
{
    QHash<int, QString> digitados;
    // Compared before m_codigoDados is overwritten just below. In the other order the test would
    // always hold and values would leak from one code to another wherever ids coincide.
    if (codigo.trimmed() == m_codigoDados) {
        for (const DadoRequerido& d : DadosRequeridos)
            digitados.insert(d.id, d.valor);
    }
    m_codigoDados = codigo.trimmed();
    DadosRequeridos.clear();
    korv::db::Dataset dados(&m_conexao, QStringLiteral("select id_dados_requeridos, ds_dados_requeridos, cm_dados_requeridos, "
                                                       "tp_aplica_emissao_ro, tp_aplica_solucao_ro "
                                                       "from dbo.getromaneiodadosrequeridos(:g, :n, :c, true, true)"));
    dados.setParamValues({Cabecalho.value(QLatin1String("cod_grp_emp_origem")).toInt(),
                          Cabecalho.value(QLatin1String("numero_seq")).toInt(), m_codigoDados});
    dados.open();
    for (dados.first(); !dados.eof(); dados.next()) {
        const int id = dados.field(0).asInteger();
        // The typed value has priority over the one from the database, even when it is empty, so a
        // field the user cleared stays cleared.
        DadosRequeridos.append({id, dados.field(1).asString(), digitados.value(id, dados.field(2).asString()),
                                dados.field(3).asBoolean(), dados.field(4).asBoolean()});
    }
    if (!pergunta || !tela.dadosRequeridos || DadosRequeridos.isEmpty())
        return;
    // Only codes restricted to some users ask for their data when chosen.
    if (m_conexao.queryValue(QStringLiteral("select count(*) from dbo.codocorrencia_usuario where codocorrencia = :c"),
                             {m_codigoDados})
            .toInt()
        > 0)
        tela.dadosRequeridos(DadosRequeridos, resolvendo);
}

// Returns false when a field that applies to this stage, opening or solving, is still blank;
// observacao is then untouched. Otherwise the values are written into the observation and the
// result is true. Codes that demand no data pass at once.
bool TRegistroOcorrencia::VerificaDadosRequeridos(const QString& codigo, bool resolvendo, QString& observacao)
{
    if (!m_conexao.queryValue(QStringLiteral("select dbo.getexigedadosrequeridos(:c)"), {codigo.trimmed()}).toBool())
        return true;
    // The fields are reloaded only when they belong to another code, and without asking, since
    // Grava opens the dialog itself on failure.
    if (codigo.trimmed() != m_codigoDados)
        CarregaDadosRequeridos(codigo, false, resolvendo);
    for (const DadoRequerido& d : DadosRequeridos) {
        if (d.seAplica(resolvendo) && d.valor.trimmed().isEmpty())
            return false;
    }
    if (DadosRequeridos.isEmpty())
        return true;
    const QString cabecalho = QStringLiteral("Dados Informados:");
    QStringList linhas;
    // Heading and fields are looked for in the text first, so saving again does not repeat them.
    // For a field "Placa" with value "XYZ", a blank observation becomes the heading, an empty line
    // and "Placa XYZ".
    if (!observacao.contains(cabecalho))
        linhas << cabecalho << QString();
    for (const DadoRequerido& d : DadosRequeridos) {
        if (!observacao.contains(d.descricao))
            linhas << d.descricao + QLatin1Char(' ') + d.valor.trimmed();
    }
    // The earlier text is trimmed and gets one line break before the new lines; a blank one gets
    // none, so the result does not start with an empty line.
    if (!linhas.isEmpty())
        observacao = (observacao.trimmed().isEmpty() ? QString() : observacao.trimmed() + QLatin1Char('\n')) + linhas.join(QLatin1Char('\n'));
    return true;
}

// --- Saving ----------------------------------------------------------------------------------------

bool TRegistroOcorrencia::Grava(const EntradaOcorrencia& entrada)
{
    // Validates, builds the JSON arguments and saves through a single stored function. Each failed
    // check returns false before anything is written, and the record in memory stays available for
    // another try.
    const QString informe = QStringLiteral("Informe");
    if (entrada.textoOcorrencia.trimmed().isEmpty() && entrada.codigo.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Informe a ocorrência."), informe, MB_ICONINFORMATION);
        return false;
    }
    if (texto(Item, "num_doc").trimmed().isEmpty()) {
        mensagem(QStringLiteral("Informe o númerro da remessa."), informe, MB_ICONINFORMATION);
        return false;
    }
    QString codigo = entrada.codigo.trimmed();
    // When the user gave only the text of the occurrence, the first code of the current list is
    // used.
    if (codigo.isEmpty() && !Codigos.isEmpty())
        codigo = Codigos.first().codigo;
    // Whether this counts as solving depends on the solution entered, not on StatusOcorrencia. It
    // decides which required fields apply: an empty solution or "NAO IMPLEMENTADO" asks for those
    // of the opening stage.
    const bool resolvendo = !entrada.solucao.trimmed().isEmpty() && entrada.solucao.trimmed() != QLatin1String("NAO IMPLEMENTADO");
    QString observacao = entrada.observacao;
    // Works on the local copy of the observation, so the caller's entry is not altered by the
    // lines added.
    if (!VerificaDadosRequeridos(codigo, resolvendo, observacao)) {
        if (tela.dadosRequeridos)
            tela.dadosRequeridos(DadosRequeridos, resolvendo);
        else
            mensagem(QStringLiteral("Informe os dados requeridos da ocorrência."), QStringLiteral("Informe"), MB_ICONINFORMATION);
        return false;
    }
    QJsonObject dados;
    // Field ids become the JSON keys and blank values are left out, so id 7 with " XYZ " is sent
    // as {"7":"XYZ"}. Values are cut at 255 characters.
    for (const DadoRequerido& d : DadosRequeridos) {
        if (!d.valor.trimmed().isEmpty())
            dados.insert(QString::number(d.id), d.valor.trimmed().left(255));
    }
    const bool resolvida = StatusOcorrencia == 1;
    // Only status 1 needs a confirmation and a solution that has a letter; other statuses may be
    // saved without a solution.
    if (resolvida) {
        if (!pergunta(QStringLiteral("Deseja gravar a ocorrência como Resolvida?"), QStringLiteral("Confirme")))
            return false;
        if (LetraSolucao(entrada.solucao).isEmpty()) {
            mensagem(QStringLiteral("Informe a Solução da ocorrência"), informe, MB_ICONQUESTION);
            return false;
        }
    }
    // Only these keys of the item are sent, not all the address data shown on screen. The two
    // claimant fields are cut to 30 and 40 characters.
    QJsonObject item{{QStringLiteral("tipo_doc"), texto(Item, "tipo_doc")},
                     {QStringLiteral("num_doc"), texto(Item, "num_doc")},
                     {QStringLiteral("cod_grupoempresa_doc"), Item.value(QLatin1String("cod_grupoempresa_doc"))},
                     {QStringLiteral("doc_inf"), texto(Item, "doc_inf")},
                     {QStringLiteral("codigo_ocorr"), codigo},
                     {QStringLiteral("reclamante"), entrada.reclamante.left(30)},
                     {QStringLiteral("reclamante_fone"), entrada.reclamanteFone.left(40)}};
    // The notes are sent only for a new record, where Executar filled them from the document
    // summary. An update leaves the key out.
    if (Acao == QLatin1String("I"))
        item.insert(QStringLiteral("anotacoes"), texto(Item, "anotacoes"));
    if (!entrada.conteudo.trimmed().isEmpty()) {
        // The list holds descriptions while the save needs the id. A text that matches no row is
        // left out of the item.
        const auto id = m_conexao.queryValue(QStringLiteral("select id_conteudo from dbo.conteudo where ds_conteudo = :d"),
                                             {entrada.conteudo.trimmed()});
        if (!korv::db::isNullValue(id))
            item.insert(QStringLiteral("id_conteudo"), id.toInt());
    }
    const bool novo = Acao == QLatin1String("I");
    // Runs after the checks because it may open a dialog, and before the save because it changes
    // both the observation and IdOcorrenciaCliente.
    CodigoOcorrenciaCliente(codigo, observacao);
    // Values follow the order of the placeholders. An insert sends the user's group, a null number
    // and an empty sac; an update sends the key from the header and the sac kept by Alterar. A
    // customer code of 0 goes as null.
    const auto resultado = m_conexao.run(
        QStringLiteral("select ret_grupo, ret_numero, ret_msg, ret_nds from dbo.stored_grava_ocorrencia("
                       ":acao, :grupo, :numero, :status, :solucao, cast(:item as jsonb), :obs, :texto, :anterior, "
                       ":sac, :cliente, :sigla, cast(:dados as jsonb))"),
        {novo ? QStringLiteral("I") : QStringLiteral("A"),
         novo ? QVariant(GrupoEmpresaLogado) : Cabecalho.value(QLatin1String("cod_grp_emp_origem")).toVariant(),
         novo ? QVariant() : Cabecalho.value(QLatin1String("numero_seq")).toVariant(), LetraStatus(StatusOcorrencia),
         entrada.solucao.trimmed(), QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact)),
         observacao.trimmed(), entrada.textoOcorrencia.trimmed().left(90), CodigoOcorrenciaAnterior,
         novo ? QString() : SacAnterior, IdOcorrenciaCliente ? QVariant(IdOcorrenciaCliente) : QVariant(), SiglaDocumento,
         QString::fromUtf8(QJsonDocument(dados).toJson(QJsonDocument::Compact))});
    const QString recusa = QString::fromUtf8(PQgetvalue(resultado.get(), 0, 2));
    // A refusal leaves Acao, Item and the rest as they were, so the user can correct the entry and
    // save again.
    if (!recusa.isEmpty()) {
        mensagem(recusa, QStringLiteral("Korvelta"), MB_ICONERROR);
        return false;
    }
    const int grupo = QByteArray(PQgetvalue(resultado.get(), 0, 0)).toInt();
    const int numero = QByteArray(PQgetvalue(resultado.get(), 0, 1)).toInt();
    // Copied before Abre, which replaces these members with the data of the saved record; the
    // indemnity screen below is meant for the document just saved.
    const QString tipo = TipoTexto;
    const QString sigla = SiglaDocumento;
    const QString numDoc = texto(Item, "num_doc");
    // Reading the record back shows what the database stored, including the number given to an
    // insert, and ends the edit by clearing Acao.
    Abre(grupo, numero);
    // "I" is the letter of INDENIZADA. The screen is opened only after the save has succeeded.
    if (LetraSolucao(entrada.solucao) == QLatin1String("I") && tela.abreIndenizacao)
        tela.abreIndenizacao(tipo, sigla, numDoc);
    return true;
}

// --- Printing --------------------------------------------------------------------------------------

QString TRegistroOcorrencia::RelatorioImpressao() const
{
    // Must agree with FormulasImpressao, which makes the same test to choose between the short and
    // the full set of formulas.
    return texto(Item, "tipo_doc") == QLatin1String("A") ? QStringLiteral("R_OcorrenciaAWB") : QStringLiteral("R_Ocorrencia");
}

// Builds the "name=value" strings for the report chosen by RelatorioImpressao. An air waybill gets
// six of them and returns early; the other kinds also get addresses, status and the cargo history.
QStringList TRegistroOcorrencia::FormulasImpressao(const QString& grupoTexto, const QString& ocorrencia,
                                                   const QString& providencia, const QString& solucao) const
{
    const QString emissao =
        QDateTime::fromString(texto(Cabecalho, "emissao"), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    const QString numDoc = texto(Item, "num_doc");
    QStringList f;
    if (texto(Item, "tipo_doc") == QLatin1String("A")) {
        f << QStringLiteral("Emissao=") + emissao << QStringLiteral("RespInf=") + texto(Cabecalho, "usuario")
          << QStringLiteral("NrRemessa=") + grupoTexto + numDoc << QStringLiteral("Ocorrencia=") + ocorrencia
          << QStringLiteral("Providencia=") + providencia << QStringLiteral("Solucao=") + solucao;
        return f;
    }
    // Numbers are padded to six digits, so "123" prints as "000123"; longer ones are not cut. The
    // air waybill above prints its number as stored.
    f << QStringLiteral("EMISSAO=") + emissao << QStringLiteral("RespInf=") + texto(Cabecalho, "usuario")
      << QStringLiteral("NrRemessa=") + grupoTexto + numDoc.rightJustified(6, QLatin1Char('0'));
    const QString cgcRem = FormataCnpjCpf(texto(Item, "cnpj_rem_dest"));
    if (!cgcRem.isEmpty())
        f << QStringLiteral("CGCRem=") + cgcRem;
    f << QStringLiteral("BairroCidUfRem=") + texto(Item, "bairro") + QStringLiteral(" - ") + texto(Item, "cidade")
             + QStringLiteral(" - ") + texto(Item, "ufrem");
    const QString cep = texto(Item, "cep");
    // Only a postal code of exactly eight characters is printed, as "12345678" to "12345-678";
    // otherwise the formula is omitted.
    if (cep.size() == 8)
        f << QStringLiteral("Cli_Cep=") + cep.left(5) + u'-' + cep.mid(5);
    f << QStringLiteral("BairroCidUfDest=") + texto(Item, "dest_bairro") + QStringLiteral(" - ") + texto(Item, "dest_cidade")
             + QStringLiteral(" - ") + texto(Item, "ufdest");
    // The airport code is not part of the item, so it is looked up by city and state.
    f << QStringLiteral("Sigla=")
             + valueToString(m_conexao.queryValue(
                 QStringLiteral("select sig_siglaaerea from dbo.cidade where descricao = :d and sig_estado = :uf limit 1"),
                 {texto(Item, "dest_cidade"), texto(Item, "ufdest")}));
    const QString cgcDest = FormataCnpjCpf(texto(Item, "cnpj_dest"));
    if (!cgcDest.isEmpty())
        f << QStringLiteral("CgcDest=") + cgcDest;
    const QString cepDest = texto(Item, "dest_cep");
    f << QStringLiteral("Dest_Cep=") + cepDest.left(5) + u'-' + cepDest.mid(5, 3);
    f << QStringLiteral("Ocorrencia=") + ocorrencia << QStringLiteral("Providencia=") + providencia
      << QStringLiteral("Solucao=") + solucao;
    QString status = PalavraStatus(StatusOcorrencia);
    // The record's own status word is kept and the error mark is added after it, as in "PENDENTE
    // [ERRO]".
    if (texto(Cabecalho, "status_transacao") == QLatin1String("ERRO"))
        status += QStringLiteral(" [ERRO]");
    f << QStringLiteral("Status=") + status;

    // Up to ten rows of the cargo history: all of them, or the first and the last five.
    if (m_historico->isActive()) {
        const int total = m_historico->recordCount();
        QList<int> linhas;
        for (int i = 0; i < total; ++i) {
            // With 12 rows this keeps indexes 0 to 4 and 7 to 11. With 10 or fewer the first test
            // takes them all, so the two halves cannot overlap.
            if (total <= 10 || i < 5 || i >= total - 5)
                linhas << i;
        }
        // Column positions are looked up once here, then the rows are read by index in the loop.
        const int operacao = m_historico->fieldByName(QStringLiteral("OPERACAO")).index();
        const int data = m_historico->fieldByName(QStringLiteral("DATA_HORA")).index();
        const int resultado = m_historico->fieldByName(QStringLiteral("RESULTADO")).index();
        const int usuario = m_historico->fieldByName(QStringLiteral("USUARIO")).index();
        for (int n = 0; n < linhas.size(); ++n) {
            const int linha = linhas[n];
            // Numbered by place in the selection, not by row in the history: with 12 rows, row
            // index 7 prints as the sixth, giving "6OPERACAO=". The prefixes therefore run without
            // gaps from 1 to at most 10.
            const QString prefixo = QString::number(n + 1);
            f << prefixo + QStringLiteral("OPERACAO=") + valueToString(m_historico->valueAt(linha, operacao))
              << prefixo + QStringLiteral("DATA=")
                     + m_historico->valueAt(linha, data).toDateTime().toString(QStringLiteral("dd/MM/yy hh:mm"))
              << prefixo + QStringLiteral("RESULTADO=") + valueToString(m_historico->valueAt(linha, resultado))
              << prefixo + QStringLiteral("USUARIO=") + valueToString(m_historico->valueAt(linha, usuario));
        }
    }
    return f;
}
