/*
 * Holds one pick-up order in memory, from search or creation through editing to the save, and
 * applies the rules its screen needs. Qry_Coleta is the header and decides whether the order is
 * being edited; destinations, cubage, documents and log are detail datasets opened for the same
 * key. The screen calls the exit methods as fields change, and they fill or clear related fields.
 * Gravar then runs the checks in a fixed order, sends header and rows to one stored procedure and
 * searches the saved order again. A refusal shows its text and throws Abort, while screen
 * interaction goes through the optional callbacks in Tela.
 */
#include "pickups/modelo/UColeta.h"

#include <optional>

#include <utility>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

const QString kSqlColeta = QStringLiteral(
    "select * from dbo.coleta where cod_grupoempresa = :cod_grupoempresa and numero_coleta = :numero_coleta");
// The left join keeps destinations that have no flight. Its flight columns bear the same names as
// those of kSqlVoo, which MostraVooDestino relies on when it copies them by name.
const QString kSqlDestino = QStringLiteral(
    "select d.*, v.voo, v.data_previsao_voo, v.data_chegada_voo, v.via_voo_origem, v.via_voo, v.sig_transportadora "
    "from dbo.coletadestino d left join dbo.voo_programado v on v.id_voo_programado = d.id_voo_programado "
    "where d.cod_grupoempresa = :cod_grupoempresa and d.numero_coleta = :numero_coleta order by d.sequencia_destino");
const QString kSqlCubagem = QStringLiteral(
    "select * from dbo.coleta_cubagem where cod_grupoempresa = :cod_grupoempresa and numero_coleta = :numero_coleta "
    "order by sequencia_cubagem");
// The item text is the document's short code, a space and the number. AdicionaDocumento builds the
// same form for new rows, and RemoveDocumento takes it apart again. :numero_coleta occurs twice
// here, so the query needs three values.
const QString kSqlOutros = QStringLiteral(
    "select i.id_docto, i.num_docto_div, i.num_docto_aux_4, (d.sigla_docto || ' ' || i.num_docto_div)::varchar(100) as item "
    "from dbo.docto_diversos_item i join dbo.docto_diversos d on d.id_docto = i.id_docto "
    "where i.tp_doc = 'C' and i.sig_grupo_emp = (select c.sigla_grupoempresa from dbo.coleta c "
    "                                             where c.cod_grupoempresa = :cod_grupoempresa and c.numero_coleta = :numero_coleta) "
    "  and i.num_doc = :numero_coleta::varchar order by i.num_docto_div");
// What the screen shows beside the stored order: the status text, whether the operation asks for
// kilometres, the pick-up and delivery places' cities, the airport codes the pick-up's competence
// may take and the order's flight.
const QString kSqlDadosColeta = QStringLiteral(
    "select (select s.texto from dbo.codstatus s where s.codigo = c.status) as status_texto, "
    "       (select m.tp_exigekm from dbo.getmodalexigekm(coalesce(c.id_modal, 1), "
    "          case c.pagador when 'F' then c.cod_cnpj_cpf_destinatario when 'T' then c.cod_cnpj_cpf_terceiro "
    "                         else c.cod_cnpj_cpf_remetente end) m) as exige_km, "
    "       (select ci.descricao || ' - ' || ci.sig_estado from dbo.cidade ci where ci.codigo = c.local_coleta_cod_cidade) as cidade_coleta, "
    "       (select ci.descricao || ' - ' || ci.sig_estado from dbo.cidade ci where ci.codigo = c.local_entrega_cod_cidade) as cidade_entrega, "
    "       (select string_agg(btrim(s.sigla), ',' order by s.ordem) "
    "          from dbo.getsigcompetenciacoleta(c.cod_grupoempresa, c.numero_coleta, c.local_coleta_cod_cidade, "
    "                                           btrim(c.cod_cnpj_cpf_remetente)) with ordinality s(sigla, ordem)) as competencias, "
    "       v.voo, v.data_previsao_voo, v.data_chegada_voo, v.via_voo_origem, v.via_voo, v.sig_transportadora "
    "  from dbo.coleta c left join dbo.voo_programado v on v.id_voo_programado = c.id_voo_programado "
    " where c.cod_grupoempresa = :cod_grupoempresa and c.numero_coleta = :numero_coleta");
// Gives the same flight columns as kSqlDadosColeta, so mostraVoo can read a row of either query.
const QString kSqlVoo = QStringLiteral(
    "select voo, data_previsao_voo, data_chegada_voo, via_voo_origem, via_voo, sig_transportadora "
    "from dbo.voo_programado where id_voo_programado = :id");
const QString kSqlLog = QStringLiteral(
    "select * from dbo.coleta_log where cod_grupoempresa = :cod_grupoempresa and numero_coleta = :numero_coleta "
    "order by data_hora desc, id desc");
// A defaulting payer's open invoices: pending, settled as bad debt or protested.
const QString kSqlFaturas = QStringLiteral(
    "select numero_fat, data_vencimento, tot_liquido from dbo.fatura "
    "where cod_cnpj_cpf = :cnpj and status_pcbi in ('P', 'I', 'T') order by data_vencimento, numero_fat");

const QString kCamposObrigatorios = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");

bool vazio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

// Rounds to whole units, a half to the even one.
Currency arredondaPar(Currency valor)
{
    // Division truncates toward zero and the remainder keeps the sign, so each sign has its own
    // branch. 2.5 leaves 2 and an exact half: 2 is even and stays. 3.5 becomes 4, -2.5 stays -2
    // and -3.5 becomes -4. Anything beyond the half moves one unit away from zero.
    const qint64 raw = valor.raw();
    qint64 inteiro = raw / Currency::Scale;
    const qint64 resto = raw % Currency::Scale;
    const qint64 metade = Currency::Scale / 2;
    if (resto > metade || (resto == metade && inteiro % 2 != 0))
        ++inteiro;
    else if (resto < -metade || (resto == -metade && inteiro % 2 != 0))
        --inteiro;
    return Currency::fromWhole(inteiro);
}

QVariant nuloSeVazio(const QString& texto)
{
    return vazio(texto) ? QVariant() : QVariant(texto.trimmed());
}

// A typed date and time "dd/MM/yyyy hh:mm" with digits in every place; nullopt otherwise.
std::optional<QDateTime> dataDigitada(const QString& texto)
{
    // fromString gives an invalid value for an incomplete mask as well as for an impossible date,
    // so both end as nullopt.
    const QDateTime valor = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm"));
    if (!valor.isValid())
        return std::nullopt;
    return valor;
}

// Nulls stay JSON nulls. Money goes as text so that it does not pass through a floating-point
// number, and dates go in ISO form, which does not depend on the database's day and month order.
QJsonValue valorJson(const korv::db::Field& campo)
{
    if (campo.isNull())
        return QJsonValue::Null;
    switch (campo.dataType()) {
    case korv::db::FieldType::Currency:
        return campo.asCurrency().toSqlText();
    case korv::db::FieldType::DateTime:
    case korv::db::FieldType::Date:
        return campo.asDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    default:
        return campo.asString();
    }
}

// Every row of a detail as an array of objects named by the given columns.
QJsonArray linhasJson(Dataset& linhas, std::initializer_list<const char*> campos)
{
    // A dataset that is not open gives an empty array rather than an error. The walk leaves the
    // cursor past the last row, so callers must not count on the current row afterwards.
    QJsonArray lista;
    if (!linhas.isActive())
        return lista;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        QJsonObject linha;
        for (const char* campo : campos)
            linha.insert(QLatin1String(campo), valorJson(linhas.fieldByName(QLatin1String(campo))));
        lista.append(linha);
    }
    return lista;
}

QString json(const QJsonArray& lista)
{
    return QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact));
}

// A record procedure filled from the same-named fields: texts trimmed and cut to the
// parameter's size, empty texts as null.
void preencheParametros(StoredProc& stored, const Dataset& linha)
{
    for (korv::db::Param& param : stored.parameters()) {
        if (!param.isInput())
            continue;
        // Parameter names carry a leading "@" that the field names lack. A parameter with no
        // matching field keeps its value, so the callers set @TIPO and the return keys themselves
        // after this call.
        const QString nome = param.name.mid(param.name.startsWith(QLatin1Char('@')) ? 1 : 0);
        korv::db::Field* campo = linha.findField(nome);
        if (!campo)
            continue;
        if (campo->isNull()) {
            param.value = Variant();
        } else if (campo->dataType() == korv::db::FieldType::String) {
            // Trimming comes before the cut, so leading blanks do not use up the parameter's size.
            // A size of zero or less means no cut.
            QString texto = campo->asString().trimmed();
            if (param.size > 0)
                texto = texto.left(param.size);
            param.value = texto.isEmpty() ? Variant() : Variant(texto);
        } else {
            param.value = campo->value();
        }
    }
}

}  // namespace

// --- Helpers -------------------------------------------------------------------------------------------

CubagemLinhaColeta CalculaLinhaCubagemColeta(const QString& tipoTabela, int fator, bool comSigla, Currency pesoCaixa,
                                             Currency pesoReal, int comprimento, int altura, int largura, int volumes)
{
    // Type "E" keeps fractions in both the cubed and the charged weight; the other types round
    // both to whole units, a half going to the even one.
    const bool expressa = tipoTabela == QLatin1String("E");
    CubagemLinhaColeta linha;
    if (comSigla) {
        // With a cubage code the cubed weight is known per box. The per-box value is returned
        // unchanged and only the row's total is multiplied by the volumes, so recalculating the
        // row does not multiply it again.
        linha.totPesoCubado = pesoCaixa;
        linha.cubado = pesoCaixa * Currency(volumes);
    } else {
        // cm to m on each side: the product of the three sides in cm³ over a million.
        const Currency volume = Currency::fromRaw(qint64(comprimento) * altura * largura * volumes * Currency::Scale / 1000000);
        // The part lost by the division above is kept and multiplied by the factor separately;
        // otherwise small boxes would lose weight to truncation. Two boxes of 50 x 40 x 30 cm make
        // 120000 cm³, or 0.12 m³; with factor 167 that is 20.04, which becomes 20 unless the type
        // is "E".
        const qint64 resto = (qint64(comprimento) * altura * largura * volumes * Currency::Scale) % 1000000;
        Currency cubado = Currency::fromRaw(volume.raw() * fator + resto * fator / 1000000);
        if (!expressa)
            cubado = arredondaPar(cubado);
        linha.totPesoCubado = cubado;
        linha.cubado = cubado;
    }
    // The charged weight is the larger of cubed and real. With 20 cubed and 25.5 real, type "E"
    // charges 25.5 and the others 26, since the half goes to the even unit.
    const Currency maior = linha.cubado > pesoReal ? linha.cubado : pesoReal;
    linha.taxado = expressa ? maior : arredondaPar(maior);
    return linha;
}

QString LimpaTextoColeta(const QString& texto)
{
    // Canonical decomposition splits an accented letter into the letter and its mark, and the next
    // line removes the marks: "Peça" ends as "PECA".
    QString limpo = texto.normalized(QString::NormalizationForm_D);
    limpo.remove(QRegularExpression(QStringLiteral("[\\x{0300}-\\x{036f}]")));
    limpo = limpo.toUpper();
    // Each of these characters becomes one blank, so words on separate lines do not run together.
    // The ordinal sign has no canonical decomposition and has to be listed here: "nº 3" ends as
    // "N", two blanks and "3".
    for (const QChar c : {QChar('"'), QChar('\''), QChar('<'), QChar('>'), QChar('@'), QChar(0x00BA), QChar('\r'), QChar('\n')})
        limpo.replace(c, QLatin1Char(' '));
    return limpo.trimmed();
}

// --- The document ---------------------------------------------------------------------------------------

TColeta::TColeta(korv::db::Connection* conexao, SessaoColeta sessao, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_sessao(std::move(sessao))
{
    Qry_Coleta = new Dataset(conexao, kSqlColeta, this);
    Qry_Destino = new Dataset(conexao, kSqlDestino, this);
    Qry_Cubagem = new Dataset(conexao, kSqlCubagem, this);
    QryOutros_Item = new Dataset(conexao, kSqlOutros, this);
    QryLog = new Dataset(conexao, kSqlLog, this);
    QryFaturas = new Dataset(conexao, kSqlFaturas, this);
    m_dados = new Dataset(conexao, kSqlDadosColeta, this);
    // The row check hangs on the dataset itself, so it covers posts from the grid, from Gravar and
    // from OfereceCotacoes alike. A refusal throws out of the post.
    Qry_Destino->beforePost = [this](Dataset&) { ConfereDestino(); };
}

// Insert and Edit both count as editing. Most exit methods test this first, so browsing an order
// does not change its fields.
bool TColeta::EmEdicao() const
{
    const DatasetState estado = Qry_Coleta->state();
    return estado == DatasetState::Insert || estado == DatasetState::Edit;
}

QString TColeta::texto(const char* campo) const
{
    return Qry_Coleta->fieldByName(QLatin1String(campo)).asString().trimmed();
}

void TColeta::define(const char* campo, const QVariant& valor)
{
    Qry_Coleta->fieldByName(QLatin1String(campo)).setValue(valor);
}

void TColeta::mensagem(const QString& texto, int icone)
{
    // The text is kept even when no screen is attached, so a caller without one can still read why
    // something was refused.
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

// Does not return: it throws Abort, so code after a call runs only when the condition was not met.
// An empty text stops silently, which checaInadimplente uses when its panel already tells the
// reason.
void TColeta::recusa(const QString& texto, int icone)
{
    if (!texto.isEmpty())
        mensagem(texto, icone);
    throw korv::db::Abort();
}

bool TColeta::pergunta(const QString& texto)
{
    // Without a screen to ask, the answer is no, so nothing is cancelled or taken in unconfirmed.
    return Tela.pergunta && Tela.pergunta(texto);
}

void TColeta::atualizaTela()
{
    emit estadoMudou();
    if (Tela.atualiza)
        Tela.atualiza();
}

void TColeta::editaCabecalho()
{
    // An order already in Insert or Edit is left as it is, so a new order does not lose its insert
    // state.
    if (Qry_Coleta->state() == DatasetState::Browse)
        Qry_Coleta->edit();
}

void TColeta::setChaveColeta(int grupo, int numero)
{
    // Stored for the next Pesquisar, which prefers this key to its argument and uses it once.
    m_chavePreset = ChaveColeta{grupo, numero};
}

// The details of the order of this key (none for a null key), not yet opened.
void TColeta::preparaDetalhes(const QVariant& grupo, const QVariant& numero)
{
    for (Dataset* detalhe : {Qry_Destino, Qry_Cubagem, QryLog}) {
        detalhe->close();
        detalhe->setParamValues({grupo, numero});
    }
    QryOutros_Item->close();
    // Values are given by position, one for each placeholder, so the number is passed twice.
    QryOutros_Item->setParamValues({grupo, numero, numero});
}

void TColeta::abreDetalhes(const QVariant& grupo, const QVariant& numero)
{
    preparaDetalhes(grupo, numero);
    Dataset::openTogether({Qry_Destino, Qry_Cubagem, QryLog, QryOutros_Item});
}

void TColeta::fechaTudo()
{
    for (Dataset* dataset : {Qry_Coleta, Qry_Destino, Qry_Cubagem, QryOutros_Item, QryLog, m_dados})
        dataset->close();
    TextoStatus.clear();
    ResumoLocalColeta.clear();
    ResumoLocalEntrega.clear();
    Voo = {};
}

// The order, its details and what the screen shows beside it, in one request.
bool TColeta::Pesquisar(std::optional<ChaveColeta> chave)
{
    // The preset key wins over the argument and is cleared at once, so it cannot redirect a later
    // search.
    if (m_chavePreset) {
        chave = m_chavePreset;
        m_chavePreset.reset();
    }
    if (!chave) {
        fechaTudo();
        atualizaTela();
        return false;
    }
    Qry_Coleta->close();
    Qry_Coleta->setParamValues({chave->grupo, chave->numero});
    preparaDetalhes(chave->grupo, chave->numero);
    m_dados->close();
    m_dados->setParamValues({chave->grupo, chave->numero});
    // All six queries go together, with the details already given the same key. The price is that
    // they also run when the header turns out not to exist, which is tested next.
    Dataset::openTogether({Qry_Coleta, Qry_Destino, Qry_Cubagem, QryLog, QryOutros_Item, m_dados});
    // An order not found closes everything, so no texts or rows of the order shown before remain,
    // and the caller gets false.
    if (Qry_Coleta->isEmpty()) {
        fechaTudo();
        atualizaTela();
        return false;
    }
    leDadosDaColeta();
    // While this counter is above zero DatasVooAlteradas returns at once, so filling the flight
    // from the database is not taken for the user changing its dates. It is a counter and not a
    // flag because the flight methods nest.
    ++m_suspendeDatas;
    mostraVoo(*m_dados);
    --m_suspendeDatas;
    atualizaTela();
    return true;
}

void TColeta::leDadosDaColeta()
{
    const Dataset& dados = *m_dados;
    // Uses the same condition as AtualizaCompetencias, but takes the list from the row already
    // read and so saves a query.
    if (temLugarOuRemetente()) {
        const QString siglas = dados.fieldByName(QStringLiteral("competencias")).asString();
        // Splitting an empty text would give a list with one empty item, hence the separate case.
        // The order's stored code is passed as the preset.
        aplicaCompetencias(siglas.isEmpty() ? QStringList() : siglas.split(QLatin1Char(',')), texto("SIG_COMPETENCIA_COLETA"));
    }
    TextoStatus = dados.fieldByName(QStringLiteral("status_texto")).asString();
    ExigeKm = dados.fieldByName(QStringLiteral("exige_km")).asBoolean();
    auto resumo = [&](const char* rotulo, const char* local, const char* cidade) {
        const QString textoCidade = dados.fieldByName(QLatin1String(cidade)).asString();
        // The line is left empty when the place has no city; otherwise it reads, for example,
        // "Local de Coleta : ARMAZEM 2 - CURITIBA - PR".
        return textoCidade.isEmpty() ? QString() : QLatin1String(rotulo) + texto(local) + QStringLiteral(" - ") + textoCidade;
    };
    ResumoLocalColeta = resumo("Local de Coleta : ", "LOCAL_COLETA", "cidade_coleta");
    ResumoLocalEntrega = resumo("Local de Entrega : ", "LOCAL_ENTREGA", "cidade_entrega");
}

// Translates the group's short code to its number and searches through the preset key. An unknown
// group searches without a key, which closes the datasets and answers false.
bool TColeta::abreColeta(const QString& sigla, int numero)
{
    const QVariant grupo = m_conexao->queryValue(QStringLiteral("select codigo from dbo.grupoempresa where sigla = :sig"),
                                                 {sigla.trimmed()});
    if (grupo.isNull())
        return Pesquisar(std::nullopt);
    setChaveColeta(grupo.toInt(), numero);
    return Pesquisar();
}

void TColeta::preencheNovaColeta()
{
    define("COD_GRUPOEMPRESA", m_sessao.grupo);
    define("SIGLA_GRUPOEMPRESA", m_sessao.sigla);
    // The issue time is taken from the database for this user, not from the workstation's clock,
    // and without fractions of a second. ConfereDataColeta compares the pick-up time with it.
    define("DATA_HORA_EMISSAO",
           m_conexao->queryValue(QStringLiteral("select dbo.gethorariofusohorariousuario(localtimestamp(0), :usuario)"),
                                 {m_sessao.usuario}));
    // With this letter CnpjPagador answers the sender, so a new order is charged to the sender
    // until AlteraPagador changes it.
    define("PAGADOR", QStringLiteral("C"));
    define("TIPO_TABELA", QStringLiteral("A"));
    define("AVISTA", QStringLiteral("N"));
    define("DEST_INFORMADO", QStringLiteral("S"));
    define("VOLUME_TOTAL", 0);
    define("PESO_TOTAL", QVariant::fromValue(Currency()));
    define("VALOR", QVariant::fromValue(Currency()));
    define("USUARIO", m_sessao.usuario.left(10));
    define("ENVIO", QStringLiteral("N"));
    define("EMERGENCIA", QStringLiteral("N"));
    // "L" is one of the two statuses that Alterar and Excluir accept, so a new order can still be
    // changed or cancelled after its save.
    define("STATUS", QStringLiteral("L"));
    define("TP_PROD_PERIGOSO", false);
}

QString RecusaRegistroColeta(const QString& erro)
{
    // Takes the text from the "[Coleta]" mark to the end of its line, mark included: "ERROR:
    // [Coleta] Data inválida" followed by more lines gives "[Coleta] Data inválida". An empty
    // answer means the error is not a refusal meant for the user.
    const qsizetype marca = erro.indexOf(QLatin1String("[Coleta]"));
    return marca < 0 ? QString() : erro.mid(marca).section(QLatin1Char('\n'), 0, 0).trimmed();
}

void TColeta::Incluir()
{
    m_chavePreset.reset();
    Tela.alvoChave = nullptr;
    Acao = QStringLiteral("I");
    CotacoesTomadas.clear();
    Qry_Coleta->close();
    // A comparison with null matches no row, so this opens an empty dataset with its columns ready
    // for the append.
    Qry_Coleta->setParamValues({QVariant(), QVariant()});
    Qry_Coleta->open();
    Qry_Coleta->append();
    preencheNovaColeta();
    // Null keys give empty details, which removes the rows of the order shown before.
    abreDetalhes(QVariant(), QVariant());
    TextoStatus.clear();
    Voo = {};
    Competencias.clear();
    CompetenciaSelecionada.clear();
    ExigeKm = false;
    PainelInadimplente = false;
    atualizaTela();
}

// Opens the order for editing. Only statuses "L" and "X" pass; any other is refused with its
// status text and the Abort reaches the caller.
void TColeta::Alterar()
{
    const QString status = texto("STATUS");
    if (status != QLatin1String("L") && status != QLatin1String("X"))
        recusa(QStringLiteral("Impossível Alterar.\rA Coleta esta com o Status :") + TextoStatus, IconeInformacao);
    Acao = QStringLiteral("A");
    Qry_Coleta->edit();
    // These copies are what DatasVooAlteradas compares with, to tell a real change of the dates
    // from a mere visit to the boxes.
    DataPrevisaoEdicao = Voo.previsao;
    DataChegadaEdicao = Voo.chegada;
    atualizaTela();
}

// Cancels the order rather than deleting it: the status becomes "C" and the record is saved as an
// alteration. A wrong status or a "no" answers false without changing anything.
bool TColeta::Excluir()
{
    const QString status = texto("STATUS");
    if (status != QLatin1String("L") && status != QLatin1String("X")) {
        mensagem(QStringLiteral("Impossível Excluir.\rA Coleta esta com o Status :") + TextoStatus, IconeInformacao);
        return false;
    }
    if (!pergunta(QStringLiteral("Confirma cancelamento de Coleta?")))
        return false;
    Acao = QStringLiteral("A");
    Qry_Coleta->edit();
    define("STATUS", QStringLiteral("C"));
    define("OBSERVACAO", nuloSeVazio(LimpaTextoColeta(texto("OBSERVACAO"))));
    define("OBSERVACAO_ND", nuloSeVazio(LimpaTextoColeta(texto("OBSERVACAO_ND"))));
    StoredProc stored(m_conexao, QStringLiteral("STORED_IAE_COLETA"));
    preencheParametros(stored, *Qry_Coleta);
    // Set after preencheParametros, which fills parameters from same-named fields; these carry the
    // action and the key of the order being cancelled.
    stored.parameters().byName(QStringLiteral("@TIPO")).value = Acao;
    stored.parameters().byName(QStringLiteral("@RETORNACODIGOGRUPO")).value = Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    stored.parameters().byName(QStringLiteral("@RETORNANUMERO")).value = Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).value();
    try {
        // The cancellation and its "OK" mark share one transaction, so neither is stored without
        // the other.
        korv::db::Transaction transacao(*m_conexao);
        stored.execute();
        m_conexao->execute(QStringLiteral("select dbo.stored_iae_coleta_transacao(:g, :n, 'OK')"),
                           {stored.parameters().byName(QStringLiteral("@RETORNACODIGOGRUPO")).value,
                            stored.parameters().byName(QStringLiteral("@RETORNANUMERO")).value});
        transacao.commit();
    } catch (const korv::db::DbError&) {
        // The header returns to its values from before the edit, status included, before the error
        // goes on to the caller.
        Qry_Coleta->cancel();
        throw;
    }
    ImpressaoPendente = QStringLiteral("N");
    Pesquisar(ChaveColeta{int(stored.parameters().byName(QStringLiteral("@RETORNACODIGOGRUPO")).asInteger()),
                          int(stored.parameters().byName(QStringLiteral("@RETORNANUMERO")).asInteger())});
    return true;
}

// Drops the edit. An order never saved leaves nothing to show and everything is closed; a stored
// one goes back to browsing with its details read again, which discards unsaved destination,
// cubage and document rows.
void TColeta::Cancelar()
{
    // Read before the cancel, because afterwards the state no longer tells that the order was new.
    const bool novaNaoGravada = Qry_Coleta->state() == DatasetState::Insert;
    if (EmEdicao())
        Qry_Coleta->cancel();
    ImpressaoPendente = QStringLiteral("N");
    PainelInadimplente = false;
    if (novaNaoGravada || !Qry_Coleta->isActive() || Qry_Coleta->isEmpty()) {
        fechaTudo();
    } else {
        abreDetalhes(Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                     Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).value());
        MostraVooColeta();
    }
    atualizaTela();
}

QStringList TColeta::Retorno() const
{
    // Three empty texts stand for "no order", so a caller can read the three positions without
    // testing the size.
    if (!Qry_Coleta->isActive() || Qry_Coleta->isEmpty() || Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).isNull())
        return {QString(), QString(), QString()};
    return {texto("COD_GRUPOEMPRESA"), texto("NUMERO_COLETA"), texto("SIGLA_GRUPOEMPRESA")};
}

// --- The save ----------------------------------------------------------------------------------------

QString TColeta::CnpjPagador() const
{
    if (!Qry_Coleta->isActive())
        return {};
    // "F" charges the recipient and "T" the third party; every other letter falls to the sender.
    // pagadorDoDebito is the one that leaves payer "A" out of the default check.
    const QString pagador = texto("PAGADOR");
    if (pagador == QLatin1String("F"))
        return texto("COD_CNPJ_CPF_DESTINATARIO");
    if (pagador == QLatin1String("T"))
        return texto("COD_CNPJ_CPF_TERCEIRO");
    return texto("COD_CNPJ_CPF_REMETENTE");
}

// Which fields are required depends on the payer and on whether the order has a single destination
// ("S"). With several destinations the header's destination fields are not asked for, since
// ConfereDestino checks each row instead.
void TColeta::checaObrigatorios()
{
    const QString pagador = texto("PAGADOR");
    const bool unico = texto("DEST_INFORMADO") == QLatin1String("S");
    auto algumVazio = [this](std::initializer_list<const char*> campos) {
        for (const char* campo : campos)
            if (vazio(texto(campo)))
                return true;
        return false;
    };
    if (unico && (pagador == QLatin1String("C") || pagador == QLatin1String("T"))) {
        if (algumVazio({"NOME_DESTINATARIO", "SIG_DEST_AEREA", "VOLUME_TOTAL", "PESO_TOTAL", "VALOR"}))
            recusa(kCamposObrigatorios);
        if (pagador == QLatin1String("T") && algumVazio({"COD_CNPJ_CPF_TERCEIRO"}))
            recusa(QStringLiteral("Preenchimento obrigatório dos campo [ Terceiro CNPJ - CPF ] em vermelho."));
    }
    if (unico && pagador == QLatin1String("F") &&
        algumVazio({"NOME_DESTINATARIO", "SIG_DEST_AEREA", "COD_CNPJ_CPF_DESTINATARIO", "VOLUME_TOTAL", "PESO_TOTAL", "VALOR"}))
        recusa(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho do destinatário."));
    // Required whatever the payer or the number of destinations.
    if (algumVazio({"COD_CNPJ_CPF_REMETENTE", "CONTEUDO", "EMBALAGEM", "CONTATO", "OBSERVACAO"}))
        recusa(kCamposObrigatorios);
}

// The documents the payer's rules require, each refused when the order lacks it. The same request
// asks whether the payer is in default, for the check that follows the consolidation.
void TColeta::checaDocumentosExigidos()
{
    // The join "on true" pairs the payer's answer with each required document and still gives the
    // answer, with null document columns, when no document is required.
    Dataset exigidos(m_conexao, QStringLiteral("select d.retorna, e.id_docto, e.desc_docto "
                                               "  from dbo.stored_fk_cliente_devedor(:devedor, true) d "
                                               "  left join dbo.getclientecomprovante(:cnpj, 0, 0, 1, :rem, :dest, :modal, :emergencia) e "
                                               "    on true"));
    exigidos.setParamValues({pagadorDoDebito().trimmed(), CnpjPagador(), texto("COD_CNPJ_CPF_REMETENTE"),
                             texto("COD_CNPJ_CPF_DESTINATARIO"), Qry_Coleta->fieldByName(QStringLiteral("ID_MODAL")).value(),
                             texto("EMERGENCIA")});
    exigidos.open();
    // "NÃO" is the answer for a payer in default. It is kept in m_pagadorDevedor so that
    // checaInadimplente need not ask again.
    m_pagadorDevedor = exigidos.field(0).asString() == QStringLiteral("NÃO");
    for (exigidos.first(); !exigidos.eof(); exigidos.next()) {
        if (exigidos.field(1).isNull())
            continue;
        if (!QryOutros_Item->locate(QStringLiteral("ID_DOCTO"), exigidos.field(1).value()))
            recusa(QStringLiteral("Informe o(a) ") + exigidos.field(2).asString().trimmed() + QStringLiteral(" !"));
    }
}

// The payer whose open invoices the save checks (none for a payer "A").
QString TColeta::pagadorDoDebito() const
{
    return texto("PAGADOR") == QLatin1String("A") ? QString() : CnpjPagador();
}

// Shows the screen the orders with which this one could be joined. True lets the save go on; false
// means the user chose to edit an existing order, which is then already open, and Gravar stops.
bool TColeta::consolida()
{
    Dataset ordens(m_conexao, QStringLiteral("select * from dbo.stored_fk_coleta_consolidada(:rem, :dest, :pag, :ter, :cid, :dt)"));
    ordens.setParamValues({texto("COD_CNPJ_CPF_REMETENTE"), texto("COD_CNPJ_CPF_DESTINATARIO"), texto("PAGADOR"),
                           texto("COD_CNPJ_CPF_TERCEIRO"), Qry_Coleta->fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).value(),
                           Qry_Coleta->fieldByName(QStringLiteral("DATA_HORA_PARA_COLETA")).value()});
    ordens.open();
    if (ordens.isEmpty() || !Tela.consolidacao)
        return true;
    const std::optional<ChaveColeta> editar = Tela.consolidacao(ordens);
    if (!editar)
        return true;
    // The new order is dropped first, then the chosen one is found through the preset key and put
    // in edit.
    Cancelar();
    setChaveColeta(editar->grupo, editar->numero);
    Pesquisar();
    Alterar();
    return false;
}

// Refuses the save for a payer in default until someone has authorised it. An authorisation
// already on the order lets the save through, though the alert is still sent.
void TColeta::checaInadimplente()
{
    // The panel is still open from an earlier attempt and nobody has authorised the order, so the
    // refusal comes without asking the database again.
    if (PainelInadimplente && vazio(texto("AUTORIZADO_POR")))
        recusa(QStringLiteral("Pagador Inadimplente! Por favor informe a autorização."), IconeAviso);
    PainelInadimplente = false;
    const QString pagador = pagadorDoDebito();
    // The answer left by checaDocumentosExigidos is taken and cleared, so it serves this save
    // alone; a later save with another payer cannot reuse it. Without an answer, devedor asks the
    // database.
    const std::optional<bool> respondido = std::exchange(m_pagadorDevedor, std::nullopt);
    if (pagador.isEmpty() || !(respondido ? *respondido : devedor(pagador)))
        return;
    const QString assunto = QStringLiteral("Emissão de Coleta para Cliente Inadiplente");
    const QString corpo = QStringLiteral("Remetente: ") + texto("COD_CNPJ_CPF_REMETENTE") + QStringLiteral(" - ") + LinhaRemetente() +
                          QStringLiteral("<br>") + QStringLiteral("Coleta : ") + texto("COD_GRUPOEMPRESA") + QStringLiteral(" - ") +
                          texto("NUMERO_COLETA");
    if (Tela.alertaInadimplente)
        Tela.alertaInadimplente(assunto, corpo);
    if (!vazio(texto("AUTORIZADO_POR")))
        return;
    // The release is kept on the order: every save of an unreleased order is refused, also when
    // the panel was shown before for this payer (then with the message).
    const bool jaMostrado = pagador == UltimoPagadorInadimplente;
    UltimoPagadorInadimplente = pagador;
    mostraPainel(pagador);
    // The first refusal for a payer is silent, because the panel has just opened; trying again
    // with the same payer brings the message.
    recusa(jaMostrado ? QStringLiteral("Pagador Inadimplente! Por favor informe a autorização.") : QString(), IconeAviso);
}

bool TColeta::devedor(const QString& cnpj)
{
    return m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_cliente_devedor(:c, true)"), {cnpj.trimmed()})
               .toString() == QStringLiteral("NÃO");
}

void TColeta::mostraPainel(const QString& cnpj)
{
    // Closed and opened again so that the list belongs to this payer and not to the one shown
    // before.
    QryFaturas->close();
    QryFaturas->setParamValues({cnpj.trimmed()});
    QryFaturas->open();
    PainelInadimplente = true;
    if (Tela.mostraPainelInadimplente)
        Tela.mostraPainelInadimplente(cnpj.trimmed());
}

// The check without a save: answers true and opens the panel when the client is in default, false
// for a blank document.
bool TColeta::VerificaDevedor(const QString& cnpj)
{
    if (vazio(cnpj) || !devedor(cnpj))
        return false;
    mostraPainel(cnpj);
    return true;
}

// Records who released the order, when and why. Without an authorisation, or with a blank user,
// the whole edit is cancelled and not just the panel.
void TColeta::LiberaInadimplente()
{
    const std::optional<AutorizacaoColeta> autorizacao = Tela.autoriza ? Tela.autoriza() : std::nullopt;
    if (!autorizacao || vazio(autorizacao->usuario)) {
        CancelaInadimplente();
        return;
    }
    editaCabecalho();
    // The release time comes from the database, so it does not depend on the workstation's clock.
    define("AUTORIZADO_EM", m_conexao->queryValue(QStringLiteral("select localtimestamp(0)")));
    define("AUTORIZADO_POR", autorizacao->usuario.left(255));
    define("AUTORIZADO_OBS", nuloSeVazio(autorizacao->justificativa.left(255)));
    PainelInadimplente = false;
    atualizaTela();
}

void TColeta::CancelaInadimplente()
{
    QryFaturas->close();
    PainelInadimplente = false;
    Cancelar();
}

// Checks, completes and saves the order, then shows it as stored. Each check may throw Abort,
// which leaves the order in edit for correction. The order of the steps matters: the pending grid
// row must be posted before the rows are sent, and the documents check comes before the default
// check because it leaves its answer for it.
void TColeta::Gravar(bool doUsuario)
{
    if (!EmEdicao())
        return;
    // An emergency order needs a delivery date here only when it has a single destination; with
    // several, SaidaColunaDestino asks for it in each row.
    if (texto("EMERGENCIA") == QLatin1String("S") && vazio(texto("DATA_LIMITE_ENTREGA")) &&
        texto("DEST_INFORMADO") == QLatin1String("S"))
        recusa(QStringLiteral("O Campo Programação de Entrega é obrigatório para coletas emergenciais!!!"));
    if (Qry_Coleta->fieldByName(QStringLiteral("ID_MODAL")).isNull())
        recusa(QStringLiteral("Informe o Tipo de Operação!"));
    // A typed number with no linked flight means the flight has to be defined during the save.
    // CriaVooColeta only checks the typed data at this point; gravaTudo does the rest.
    const bool criaVoo = !vazio(Voo.numero) && Qry_Coleta->fieldByName(QStringLiteral("ID_VOO_PROGRAMADO")).isNull();
    if (criaVoo)
        CriaVooColeta();
    const QString acao = Acao;
    checaObrigatorios();
    // A row still open in the grid would miss the save. One without an airport code counts as not
    // filled in and is dropped; any other is posted and so passes ConfereDestino.
    if (Qry_Destino->state() == DatasetState::Insert || Qry_Destino->state() == DatasetState::Edit) {
        if (vazio(Qry_Destino->fieldByName(QStringLiteral("SIG_DEST_AEREA")).asString()))
            Qry_Destino->cancel();
        else
            Qry_Destino->post();
    }
    checaDocumentosExigidos();
    // Consolidation is offered only for new orders saved by the user. When the user goes to
    // another order this save must stop, because the datasets now hold that other order.
    if (doUsuario && acao == QLatin1String("I") && !consolida())
        throw korv::db::Abort();
    checaInadimplente();
    if (Qry_Coleta->fieldByName(QStringLiteral("DATA_HORA_PARA_COLETA")).isNull())
        recusa(QStringLiteral("Informe a Data/Hora para ser efetuada a Coleta!"));
    define("OBSERVACAO", nuloSeVazio(LimpaTextoColeta(texto("OBSERVACAO"))));
    define("OBSERVACAO_ND", nuloSeVazio(LimpaTextoColeta(texto("OBSERVACAO_ND"))));
    // The code shown as selected is stored when the header has none, so the saved order agrees
    // with what the user saw.
    if (vazio(texto("SIG_COMPETENCIA_COLETA")) && !CompetenciaSelecionada.isEmpty())
        define("SIG_COMPETENCIA_COLETA", CompetenciaSelecionada);
    ChaveColeta chave;
    try {
        chave = gravaTudo(acao, criaVoo);
    } catch (const RecusaColeta& recusaVoo) {
        // The flight could not be defined, so the order is left without a link to it and the
        // message comes after the transaction has been unwound.
        define("ID_VOO_PROGRAMADO", QVariant());
        recusa(recusaVoo.texto, recusaVoo.icone);
    } catch (const korv::db::DbError& erro) {
        // A database error bearing the "[Coleta]" mark is shown as a plain refusal; any other goes
        // on unchanged to the caller.
        const QString texto = RecusaRegistroColeta(QString::fromUtf8(erro.what()));
        if (!texto.isEmpty())
            recusa(texto, IconeInformacao);
        throw;
    }
    if (acao == QLatin1String("I"))
        ImpressaoPendente = QStringLiteral("S");
    CotacoesTomadas.clear();
    // Reading the order back brings the number and the values the database gave it, and returns
    // the header to browsing.
    Pesquisar(chave);
    // The callback gets the key as "3 - 1542" for group 3 and order 1542. It is dropped after one
    // use, so the next new order does not report to the same target.
    if (acao == QLatin1String("I") && Tela.alvoChave) {
        Tela.alvoChave(QString::number(chave.grupo) + QStringLiteral(" - ") + QString::number(chave.numero));
        Tela.alvoChave = nullptr;
    }
}

// Header, rows, flights typed on rows, the quotations taken in and the "OK" mark, in one
// statement (a flight created first shares its transaction): a failure anywhere leaves nothing
// of the save.
ChaveColeta TColeta::gravaTudo(const QString& acao, bool criaVoo)
{
    std::optional<korv::db::Transaction> transacao;
    // An explicit transaction is needed only when a flight is defined first, as that makes two
    // statements; otherwise the single call stands on its own.
    if (criaVoo) {
        transacao.emplace(*m_conexao);
        // Must come before preencheParametros, which copies the header fields: the flight's id has
        // to be on the header by then.
        defineVooNaGravacao();
    }
    StoredProc stored(m_conexao, QStringLiteral("STORED_IAE_COLETA"));
    preencheParametros(stored, *Qry_Coleta);
    korv::db::Params& params = stored.parameters();
    // The action and key go in after the general filling. For a new order the number is still
    // null, and the procedure returns the one it gave.
    params.byName(QStringLiteral("@TIPO")).value = acao;
    params.byName(QStringLiteral("@RETORNACODIGOGRUPO")).value = Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    params.byName(QStringLiteral("@RETORNANUMERO")).value = Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).value();
    params.byName(QStringLiteral("@RAISERROR")).value = true;
    params.byName(QStringLiteral("@CONCLUI")).value = true;
    params.byName(QStringLiteral("@LINHAS_CUBAGEM")).value =
        json(linhasJson(*Qry_Cubagem, {"sig_cubagem", "peso_real", "comprimento", "altura", "largura", "qtde_volume",
                                       "padrao_cubagem", "tot_peso_cubado", "total_qtde_cub"}));
    params.byName(QStringLiteral("@LINHAS_DOCUMENTO")).value = json(linhasJson(*QryOutros_Item, {"id_docto", "num_docto_div", "num_docto_aux_4"}));
    // Destination rows go out only when the order has several destinations. They carry both the
    // flight id and the flight's own columns, so a flight typed on a row but not found still
    // reaches the procedure.
    params.byName(QStringLiteral("@LINHAS_DESTINO")).value =
        texto("DEST_INFORMADO") == QLatin1String("N")
            ? json(linhasJson(*Qry_Destino, {"cod_cid_dest", "sig_dest_aerea", "nome_destinatario", "volume_dest", "peso_dest",
                                             "valor", "data_limite_entrega", "id_voo_programado", "voo", "data_previsao_voo",
                                             "data_chegada_voo", "via_voo_origem", "via_voo", "sig_transportadora"}))
            : QStringLiteral("[]");
    QStringList cotacoes;
    for (int cotacao : CotacoesTomadas)
        cotacoes << QString::number(cotacao);
    // Written as a PostgreSQL array literal: quotations 12 and 15 give {12,15}, and none gives {}.
    params.byName(QStringLiteral("@COTACOES_TOMADAS")).value = QLatin1Char('{') + cotacoes.join(QLatin1Char(',')) + QLatin1Char('}');
    stored.execute();
    if (transacao)
        transacao->commit();
    // The key is read from the procedure's return parameters, since a new order has no number
    // before the call.
    return {int(params.byName(QStringLiteral("@RETORNACODIGOGRUPO")).asInteger()),
            int(params.byName(QStringLiteral("@RETORNANUMERO")).asInteger())};
}

// --- Parties ----------------------------------------------------------------------------------------------

QString TColeta::LinhaRemetente() const
{
    if (!Qry_Coleta->isActive() || vazio(texto("COD_CNPJ_CPF_REMETENTE")))
        return {};
    Dataset detalhes(m_conexao, QStringLiteral("select * from dbo.stored_fk_cliente_detalhes(:c, :pab)"));
    detalhes.setParamValues({texto("COD_CNPJ_CPF_REMETENTE"), Qry_Coleta->fieldByName(QStringLiteral("ID_PAB")).value()});
    detalhes.open();
    if (detalhes.fieldByName(QStringLiteral("RETORNA")).asString() != QStringLiteral("SIM"))
        return {};
    return detalhes.fieldByName(QStringLiteral("RETNOME")).asString().left(20) + QLatin1Char('-') +
           detalhes.fieldByName(QStringLiteral("RETENDERECO")).asString() + QLatin1Char('/') +
           detalhes.fieldByName(QStringLiteral("RETCIDADE")).asString() + QLatin1Char('-') +
           detalhes.fieldByName(QStringLiteral("RETFONE1")).asString();
}

// The client's PAB, chosen in the lookup when the client keeps active points; null otherwise.
QVariant TColeta::escolhePab(const QString& cnpj)
{
    const bool temPab = m_conexao->queryValue(QStringLiteral("select exists (select 1 from dbo.cliente c join dbo.cliente_pab p "
                                                             "on p.cod_cnpj_cpf = c.codigo_cnpj_cpf where c.codigo_cnpj_cpf = :c "
                                                             "and c.pab_ativo)"),
                                              {cnpj})
                            .toBool();
    // The lookup opens only for a client with active points. Closing it without a choice, or
    // having no screen, gives null as well, and the callers store that null over an earlier point.
    const std::optional<int> pab = temPab && Tela.escolhePAB ? Tela.escolhePAB(cnpj) : std::nullopt;
    return pab ? QVariant(*pab) : QVariant();
}

// Runs when the sender's box is left: the point, the open quotations and the airport codes all
// depend on the sender and are renewed in that order. Outside editing only the screen is
// refreshed.
void TColeta::SaidaRemetente()
{
    const QString remetente = texto("COD_CNPJ_CPF_REMETENTE");
    if (!EmEdicao() || remetente.isEmpty()) {
        atualizaTela();
        return;
    }
    define("ID_PAB", escolhePab(remetente));
    OfereceCotacoes();
    AtualizaCompetencias();
    atualizaTela();
}

// Offers the sender's accepted quotations that no order has taken yet. On a yes they fill the
// order and their numbers wait in CotacoesTomadas for the save; on a no nothing changes.
void TColeta::OfereceCotacoes()
{
    Dataset cotacoes(m_conexao,
                     QStringLiteral("select h.cod_cotacao, h.data_hora, h.usuario, g.sigla, h.sig_origem, h.sig_destino, "
                                    "h.tipo_tarifa, h.peso_taxado, h.qtde_vol, h.vl_declarado, h.emergencia, h.observacao "
                                    "from dbo.cotacao_historico h left join dbo.grupoempresa g on g.codigo = h.cod_grupoempresa "
                                    "where h.cod_cnpj_cpf = :cnpj and h.numero_coleta is null and h.cod_grupoempresa_coleta is null "
                                    "and h.aceita = 1 order by h.data_hora, h.cod_cotacao"));
    cotacoes.setParamValues({texto("COD_CNPJ_CPF_REMETENTE")});
    cotacoes.open();
    if (cotacoes.isEmpty())
        return;
    auto coluna = [&cotacoes](const char* nome) -> korv::db::Field& { return cotacoes.fieldByName(QLatin1String(nome)); };
    // Every heading is padded and cut to a fixed width so that the columns of the message keep a
    // steady form.
    QString lista = QStringLiteral("Existe(m) cotação(ões) aberta(s) para este cliente:\r\r") +
                    QStringLiteral("Nº Cotação").leftJustified(16, QLatin1Char(' '), true) +
                    QStringLiteral("Orig/Dest").leftJustified(13, QLatin1Char(' '), true) +
                    QStringLiteral("Data/Hora").leftJustified(19, QLatin1Char(' '), true) +
                    QStringLiteral("Usuário/Grupo").leftJustified(19, QLatin1Char(' '), true) + QStringLiteral("\r\r");
    int linhas = 0;
    for (cotacoes.first(); !cotacoes.eof(); cotacoes.next()) {
        // Ten quotations are listed and an eleventh shows as "...". The limit is for the message
        // only: a yes takes in all of them.
        if (++linhas > 10) {
            lista += QStringLiteral("...\r");
            break;
        }
        lista += coluna("COD_COTACAO").asString().rightJustified(11, QLatin1Char('0'), true) + QStringLiteral("  ") +
                 (coluna("SIG_ORIGEM").asString().trimmed() + QLatin1Char('/') + coluna("SIG_DESTINO").asString().trimmed())
                     .leftJustified(11, QLatin1Char(' '), true) +
                 coluna("DATA_HORA").asDateTime().toString(QStringLiteral("dd/MM/yy hh:mm")).leftJustified(16, QLatin1Char(' '), true) +
                 (coluna("USUARIO").asString().trimmed() + QLatin1Char('/') + coluna("SIGLA").asString().trimmed())
                     .leftJustified(16, QLatin1Char(' '), true) +
                 QLatin1Char('\r') + coluna("OBSERVACAO").asString() + QStringLiteral("\r\r");
    }
    if (!pergunta(lista + QStringLiteral("\rDeseja inserir esta(s) cotação(ões)?")))
        return;
    editaCabecalho();
    for (cotacoes.first(); !cotacoes.eof(); cotacoes.next())
        CotacoesTomadas << coluna("COD_COTACAO").asInteger();
    // The cursor is put back on a row after the loop ran to the end. The emergency flag and the
    // table type below therefore come from the last quotation, the newest by date.
    cotacoes.last();
    const bool uma = cotacoes.recordCount() == 1;
    define("EMERGENCIA", coluna("EMERGENCIA").asString());
    define("TIPO_TABELA", coluna("TIPO_TARIFA").value());
    // A single quotation fills the header as the only destination.
    if (uma) {
        define("DEST_INFORMADO", QStringLiteral("S"));
        define("SIG_DEST_AEREA", coluna("SIG_DESTINO").value());
        define("VOLUME_TOTAL", coluna("QTDE_VOL").value());
        define("PESO_TOTAL", coluna("PESO_TAXADO").value());
        define("VALOR", coluna("VL_DECLARADO").value());
    } else {
        // Several quotations become one destination row each, and the header receives the sums.
        // Two quotations of 3 and 5 volumes weighing 10.5 and 4.5 give VOLUME_TOTAL 8 and
        // PESO_TOTAL 15.
        define("DEST_INFORMADO", QStringLiteral("N"));
        Currency peso, valor;
        qint64 volumes = 0;
        int sequencia = 0;
        for (cotacoes.first(); !cotacoes.eof(); cotacoes.next()) {
            Qry_Destino->append();
            Qry_Destino->fieldByName(QStringLiteral("SEQUENCIA_DESTINO")).setValue(++sequencia);
            Qry_Destino->fieldByName(QStringLiteral("SIG_DEST_AEREA")).setValue(coluna("SIG_DESTINO").value());
            Qry_Destino->fieldByName(QStringLiteral("VOLUME_DEST")).setValue(coluna("QTDE_VOL").value());
            Qry_Destino->fieldByName(QStringLiteral("PESO_DEST")).setValue(coluna("PESO_TAXADO").value());
            Qry_Destino->fieldByName(QStringLiteral("VALOR")).setValue(coluna("VL_DECLARADO").value());
            // The post runs ConfereDestino, so a quotation with a blank required field or an
            // unknown airport code stops the loop with a refusal.
            Qry_Destino->post();
            volumes += coluna("QTDE_VOL").asInteger();
            peso += coluna("PESO_TAXADO").asCurrency();
            valor += coluna("VL_DECLARADO").asCurrency();
            // One emergency quotation is enough to make the whole order an emergency, even when
            // the last one is not.
            if (coluna("EMERGENCIA").asString() == QLatin1String("S"))
                define("EMERGENCIA", QStringLiteral("S"));
        }
        define("VOLUME_TOTAL", volumes);
        define("PESO_TOTAL", QVariant::fromValue(peso));
        define("VALOR", QVariant::fromValue(valor));
    }
    atualizaTela();
}

// Changing the payer starts the destination over: rows, totals, recipient and third party are all
// cleared, because the required fields depend on the payer.
void TColeta::AlteraPagador(const QString& letra)
{
    if (!EmEdicao())
        return;
    define("PAGADOR", letra);
    // There is no step to the next row: each deletion shortens the dataset, and the loop ends when
    // it is empty.
    for (Qry_Destino->first(); !Qry_Destino->isEmpty();)
        Qry_Destino->deleteRecord();
    define("VOLUME_TOTAL", 0);
    define("PESO_TOTAL", QVariant::fromValue(Currency()));
    define("VALOR", QVariant::fromValue(Currency()));
    for (const char* campo : {"COD_CNPJ_CPF_DESTINATARIO", "NOME_DESTINATARIO", "SIG_DEST_AEREA", "COD_CNPJ_CPF_TERCEIRO"})
        define(campo, QVariant());
    // An order charged to the recipient must have a single one, as CnpjPagador reads it from the
    // header.
    if (letra == QLatin1String("F"))
        define("DEST_INFORMADO", QStringLiteral("S"));
    atualizaTela();
}

// Switches between one destination on the header ("S") and several in the grid. The side no longer
// used is cleared, so stale data of the other form is not saved.
void TColeta::AlteraDestinoInformado(const QString& letra)
{
    if (!EmEdicao())
        return;
    define("DEST_INFORMADO", letra);
    if (letra == QLatin1String("S")) {
        for (Qry_Destino->first(); !Qry_Destino->isEmpty();)
            Qry_Destino->deleteRecord();
    } else {
        define("VOLUME_TOTAL", 0);
        define("PESO_TOTAL", QVariant::fromValue(Currency()));
        define("VALOR", QVariant::fromValue(Currency()));
        for (const char* campo : {"COD_CNPJ_CPF_DESTINATARIO", "NOME_DESTINATARIO", "SIG_DEST_AEREA", "DATA_LIMITE_ENTREGA"})
            define(campo, QVariant());
    }
    atualizaTela();
}

// Completes the recipient's name, point and postal code from the client record. False means the
// client does not exist; the document and the name have then been cleared.
bool TColeta::SaidaDestinatario()
{
    const QString destinatario = texto("COD_CNPJ_CPF_DESTINATARIO");
    if (!EmEdicao() || destinatario.isEmpty())
        return true;
    const QVariant nome = m_conexao->queryValue(QStringLiteral("select nome from dbo.cliente where codigo_cnpj_cpf = :c"), {destinatario});
    if (nome.isNull()) {
        define("COD_CNPJ_CPF_DESTINATARIO", QVariant());
        define("NOME_DESTINATARIO", QVariant());
        mensagem(QStringLiteral("Cliente não Existe."), IconeNenhum);
        return false;
    }
    define("NOME_DESTINATARIO", nome.toString().left(40));
    define("ID_PAB_DEST", escolhePab(destinatario));
    define("DEST_CEP", m_conexao->queryValue(QStringLiteral("select cep from dbo.cliente where codigo_cnpj_cpf = :c"), {destinatario}));
    atualizaTela();
    return true;
}

// A blank code passes, since checaObrigatorios asks for it at the save. An unknown one is cleared
// and answered with false.
bool TColeta::SaidaSiglaDestino()
{
    const QString sigla = texto("SIG_DEST_AEREA");
    if (!EmEdicao() || sigla.isEmpty())
        return true;
    if (m_conexao->queryValue(QStringLiteral("select count(*) from dbo.siglaaerea where sigla = upper(:s)"), {sigla}).toInt() > 0)
        return true;
    define("SIG_DEST_AEREA", QVariant());
    mensagem(QStringLiteral("Sigla Aérea não Existe."), IconeNenhum);
    return false;
}

// Runs before each post of a destination row. It throws on a missing field or an unknown airport
// code, so the row stays unposted.
void TColeta::ConfereDestino()
{
    Dataset& destino = *Qry_Destino;
    for (const char* campo : {"VOLUME_DEST", "PESO_DEST", "SIG_DEST_AEREA", "VALOR"}) {
        if (vazio(destino.fieldByName(QLatin1String(campo)).asString()))
            recusa(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho do Grid."), IconeAviso);
    }
    if (!siglaAereaExiste(destino.fieldByName(QStringLiteral("SIG_DEST_AEREA")).asString())) {
        // The wrong code is cleared before the refusal, so the user returns to an empty cell.
        destino.fieldByName(QStringLiteral("SIG_DEST_AEREA")).clear();
        recusa(QStringLiteral("Sigla inexistente"), IconeInformacao);
    }
}

bool TColeta::siglaAereaExiste(const QString& sigla) const
{
    return m_conexao->queryValue(QStringLiteral("select count(*) from dbo.siglaaerea where sigla = upper(:s)"), {sigla.trimmed()})
               .toInt() > 0;
}

void TColeta::CidadeDestinoEscolhida(const QVariant& codigo)
{
    Dataset& destino = *Qry_Destino;
    // The row must be in edit before its fields can be set: an empty grid gets a new row,
    // otherwise the current one is opened.
    if (destino.state() == DatasetState::Browse) {
        if (destino.isEmpty())
            destino.append();
        else
            destino.edit();
    }
    destino.fieldByName(QStringLiteral("COD_CID_DEST")).setValue(codigo);
    if (codigo.isNull())
        return;
    // The airport code is suggested by the database from the city, the type of operation and the
    // payer, and replaces what the row had.
    destino.fieldByName(QStringLiteral("SIG_DEST_AEREA"))
        .setValue(m_conexao->queryValue(QStringLiteral("select dbo.getsiglacompetenciaext(cast(:cid as integer), cast(:modal as integer), "
                                                       "cast(:cnpj as varchar), null)"),
                                        {codigo, Qry_Coleta->fieldByName(QStringLiteral("ID_MODAL")).value(), CnpjPagador()}));
}

// Checks a grid column as the user leaves it. False means the value was not accepted; a row that
// is not being edited has nothing to check.
bool TColeta::SaidaColunaDestino(const QString& campo)
{
    Dataset& destino = *Qry_Destino;
    if (destino.state() != DatasetState::Edit && destino.state() != DatasetState::Insert)
        return true;
    const QString nome = campo.toUpper();
    if (nome == QLatin1String("DATA_LIMITE_ENTREGA")) {
        // The delivery date is demanded only for an emergency order with several destinations;
        // with a single one the header's date is checked by Gravar.
        if (texto("EMERGENCIA") != QLatin1String("S") || texto("DEST_INFORMADO") != QLatin1String("N") ||
            !destino.fieldByName(nome).isNull())
            return true;
        mensagem(QStringLiteral("O campo Programação de Entrega não pode ficar em branco!!"), IconeAviso);
        // The whole row edit is undone here, not just the date.
        destino.cancel();
        return false;
    }
    if (nome == QLatin1String("VOO")) {
        const QString voo = destino.fieldByName(nome).asString().trimmed();
        if (!voo.isEmpty())
            DefineVooDestino(voo);
        return true;
    }
    if (nome == QLatin1String("SIG_DEST_AEREA")) {
        const QString sigla = destino.fieldByName(nome).asString().trimmed();
        // A blank code may be left for now; ConfereDestino refuses it when the row is posted.
        if (sigla.isEmpty() || siglaAereaExiste(sigla))
            return true;
        destino.fieldByName(nome).clear();
        mensagem(QStringLiteral("Sigla inexistente"), IconeInformacao);
        return false;
    }
    return true;
}

// When the order is no longer an emergency but still has a delivery date, asks whether to drop the
// date. On a no the date stays on the order.
void TColeta::SaidaEmergencia()
{
    if (!EmEdicao() || texto("EMERGENCIA") != QLatin1String("N") || Qry_Coleta->fieldByName(QStringLiteral("DATA_LIMITE_ENTREGA")).isNull())
        return;
    if (pergunta(QStringLiteral("Excluir a programação de entrega para esta Coleta convencional?")))
        define("DATA_LIMITE_ENTREGA", QVariant());
    atualizaTela();
}

QString TColeta::DicaCidadeDestino() const
{
    if (!Qry_Destino->isActive() || Qry_Destino->isEmpty() || Qry_Destino->fieldByName(QStringLiteral("COD_CID_DEST")).isNull())
        return {};
    return QStringLiteral("Cidade de Destino: ") +
           m_conexao->queryValue(QStringLiteral("select descricao || ' - ' || sig_estado from dbo.cidade where codigo = :cod"),
                                 {Qry_Destino->fieldByName(QStringLiteral("COD_CID_DEST")).value()})
               .toString();
}

bool TColeta::ConfereDataColeta()
{
    if (!EmEdicao())
        return true;
    const korv::db::Field& coleta = Qry_Coleta->fieldByName(QStringLiteral("DATA_HORA_PARA_COLETA"));
    const korv::db::Field& emissao = Qry_Coleta->fieldByName(QStringLiteral("DATA_HORA_EMISSAO"));
    // The pick-up must be strictly later than the issue: issued at 14:00, a pick-up at 14:00 is
    // refused and one at 14:01 passes. A missing date passes here, as Gravar asks for the pick-up
    // time itself.
    if (coleta.isNull() || emissao.isNull() || emissao.asDateTime() < coleta.asDateTime())
        return true;
    mensagem(QStringLiteral("O horário informado para coletar é menor ou igual à data de emissão. "), IconeErro);
    return false;
}

// --- Places, competence and operation --------------------------------------------------------------------

void TColeta::LimpaLugar(LugarColeta lugar)
{
    const QString prefixo = lugar == LugarColeta::Coleta ? QStringLiteral("LOCAL_COLETA") : QStringLiteral("LOCAL_ENTREGA");
    // The empty suffix stands for the place's name, whose field has no ending of its own. The
    // client's document is not in the list, so it survives the clearing.
    for (const char* sufixo : {"", "_ENDERECO", "_ENDERECO_LOG", "_ENDERECO_NR", "_ENDERECO_COMPL", "_FONE", "_BAIRRO", "_CEP",
                               "_COD_CIDADE"})
        Qry_Coleta->fieldByName(prefixo + QLatin1String(sufixo)).clear();
}

// Copies the client's address to the pick-up or delivery place and hands city and state back
// through the reference arguments. A blank or unknown client clears the place and both texts.
void TColeta::LugarDoCliente(LugarColeta lugar, QString& cidade, QString& uf)
{
    const QString prefixo = lugar == LugarColeta::Coleta ? QStringLiteral("LOCAL_COLETA") : QStringLiteral("LOCAL_ENTREGA");
    auto campo = [this, &prefixo](const char* sufixo) -> korv::db::Field& {
        return Qry_Coleta->fieldByName(prefixo + QLatin1String(sufixo));
    };
    const QString cliente = campo("_COD_CNPJ_CPF").asString().trimmed();
    if (!EmEdicao())
        return;
    if (cliente.isEmpty()) {
        LimpaLugar(lugar);
        cidade.clear();
        uf.clear();
        return;
    }
    Dataset dados(m_conexao, QStringLiteral("select * from dbo.stored_fk_cliente_comp(:c)"));
    dados.setParamValues({cliente});
    dados.open();
    if (dados.fieldByName(QStringLiteral("RETORNA")).asString() == QStringLiteral("NÃO")) {
        LimpaLugar(lugar);
        cidade.clear();
        uf.clear();
        return;
    }
    auto retorno = [&dados](const char* nome) -> korv::db::Field& { return dados.fieldByName(QLatin1String(nome)); };
    auto cabe = [&campo](const char* sufixo, const korv::db::Field& valor) {
        korv::db::Field& destino = campo(sufixo);
        const QString texto = valor.asString().trimmed();
        // Texts are cut to the size of the target field and blanks are stored as null; a field
        // without a size takes the text whole.
        destino.setValue(texto.isEmpty() ? QVariant() : QVariant(destino.size() > 0 ? texto.left(destino.size()) : texto));
    };
    cabe("", retorno("RETNOME"));
    cabe("_ENDERECO_LOG", retorno("RETENDLOG"));
    cabe("_ENDERECO", retorno("RETENDERECO"));
    cabe("_ENDERECO_NR", retorno("RETENDNR"));
    cabe("_ENDERECO_COMPL", retorno("RETENDCOMPL"));
    cabe("_BAIRRO", retorno("RETBAIRRO"));
    cabe("_CEP", retorno("RETCEP"));
    cidade = retorno("RETCIDADE").asString().trimmed();
    uf = retorno("RETESTADO").asString().trimmed();
    // A phone already on the order is respected. Otherwise the first filled one of the client's
    // three numbers is taken.
    if (campo("_FONE").asString().trimmed().isEmpty()) {
        for (const char* fone : {"RETTELEFONE1", "RETTELEFONE2", "RETTELEFONE3"}) {
            if (!retorno(fone).asString().trimmed().isEmpty()) {
                cabe("_FONE", retorno(fone));
                break;
            }
        }
    }
    // Comes last because it turns the city's name into its code and, for a pick-up place, renews
    // the airport codes that depend on it.
    ResolveCidade(lugar, cidade, uf);
}

// Fills street, address and district from a postal code search. Number, complement and phone are
// left alone, since a postal code does not tell them. The answer is that of ResolveCidade.
bool TColeta::LugarDoCep(LugarColeta lugar, const EnderecoLugarColeta& endereco)
{
    const QString prefixo = lugar == LugarColeta::Coleta ? QStringLiteral("LOCAL_COLETA") : QStringLiteral("LOCAL_ENTREGA");
    const auto cabe = [this, &prefixo](const char* sufixo, const QString& valor) {
        korv::db::Field& campo = Qry_Coleta->fieldByName(prefixo + QLatin1String(sufixo));
        const QString texto = valor.trimmed();
        campo.setValue(texto.isEmpty() ? QVariant() : QVariant(campo.size() > 0 ? texto.left(campo.size()) : texto));
    };
    cabe("_ENDERECO_LOG", endereco.logradouro);
    cabe("_ENDERECO", endereco.endereco);
    cabe("_BAIRRO", endereco.bairro);
    Qry_Coleta->fieldByName(prefixo + QStringLiteral("_COD_CIDADE"))
        .setValue(endereco.codCidade > 0 ? QVariant(endereco.codCidade) : QVariant());
    return ResolveCidade(lugar, endereco.cidade, endereco.uf);
}

bool TColeta::ResolveCidade(LugarColeta lugar, const QString& cidade, const QString& uf)
{
    const QString campo = lugar == LugarColeta::Coleta ? QStringLiteral("LOCAL_COLETA_COD_CIDADE") : QStringLiteral("LOCAL_ENTREGA_COD_CIDADE");
    bool achou = true;
    if (EmEdicao()) {
        if (vazio(cidade)) {
            Qry_Coleta->fieldByName(campo).clear();
        } else {
            // Both names are normalised by the same database function before they are compared.
            // Among cities of equal name in the state, the order by "inativo" and then by code
            // decides which one is taken.
            const QVariant codigo = m_conexao->queryValue(
                QStringLiteral("select codigo from dbo.cidade where dbo.normaliza(descricao) = dbo.normaliza(:cidade) "
                               "and sig_estado = upper(:uf) order by inativo, codigo limit 1"),
                {cidade.trimmed(), uf.trimmed()});
            // A city not found stores null, so the code of an earlier city does not stay beside
            // the new name.
            Qry_Coleta->fieldByName(campo).setValue(codigo);
            if (codigo.isNull()) {
                mensagem(QStringLiteral("Cidade não Localizada!"), IconeAviso);
                achou = false;
            }
        }
    }
    // Only the pick-up city influences the list of airport codes, so a delivery place does not
    // reload it.
    if (lugar == LugarColeta::Coleta)
        AtualizaCompetencias();
    return achou;
}

bool TColeta::temLugarOuRemetente() const
{
    return !Qry_Coleta->fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).isNull() ||
           !vazio(texto("COD_CNPJ_CPF_REMETENTE"));
}

// Reloads the airport codes the order may use. With neither a pick-up city nor a sender there is
// nothing to search by, and the present list stays.
void TColeta::AtualizaCompetencias(const QString& preset)
{
    if (!temLugarOuRemetente())
        return;
    Dataset siglas(m_conexao, QStringLiteral("select sigla from dbo.getsigcompetenciacoleta(:g, :n, :cid, :rem)"));
    siglas.setParamValues({Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                           Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).value(),
                           Qry_Coleta->fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).value(),
                           texto("COD_CNPJ_CPF_REMETENTE")});
    QStringList lista;
    for (siglas.open(); !siglas.eof(); siglas.next())
        lista << siglas.field(0).asString().trimmed();
    aplicaCompetencias(lista, preset);
}

void TColeta::aplicaCompetencias(const QStringList& lista, const QString& preset)
{
    Competencias = lista;
    // A selection still in the new list is kept; otherwise the first code is taken, or an empty
    // text when the list is empty.
    if (!Competencias.contains(CompetenciaSelecionada))
        CompetenciaSelecionada = Competencias.value(0);
    if (!preset.isEmpty() && Competencias.contains(preset))
        CompetenciaSelecionada = preset;
    // Without a code stored on the order the first one wins over both choices above. With the list
    // GRU, VCP and VCP selected, a blank header goes back to GRU, while a header holding VCP keeps
    // it.
    if (vazio(texto("SIG_COMPETENCIA_COLETA")))
        CompetenciaSelecionada = Competencias.value(0);
}

void TColeta::AplicaModal(const QVariant& idModal, const QString& emergencia, const QString& exigeKm)
{
    if (!EmEdicao())
        return;
    define("ID_MODAL", idModal);
    // The flags arrive as the words "True" and "False". Any other text leaves the order's
    // emergency as it was, whereas the kilometre flag counts as no.
    if (emergencia == QLatin1String("True"))
        define("EMERGENCIA", QStringLiteral("S"));
    else if (emergencia == QLatin1String("False"))
        define("EMERGENCIA", QStringLiteral("N"));
    ExigeKm = exigeKm == QLatin1String("True");
    atualizaTela();
}

// --- Documents, cubage, complementary order -------------------------------------------------------------

QStringList TColeta::ItensDocumentos() const
{
    QStringList itens;
    if (!QryOutros_Item->isActive())
        return itens;
    // Although const, this moves the cursor of the documents dataset, so the current row is not
    // the same afterwards.
    for (QryOutros_Item->first(); !QryOutros_Item->eof(); QryOutros_Item->next())
        itens << QryOutros_Item->fieldByName(QStringLiteral("ITEM")).asString();
    return itens;
}

// Once a dispatch note names the order its documents stay as they are: the database's text is shown.
bool TColeta::documentosTravados()
{
    const QString recusaDocumentos =
        m_conexao->queryValue(QStringLiteral("select ret_msg from dbo.stored_verifica_coleta_com_nds_docto_diversos(:g, :n)"),
                              {Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                               Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).value()})
            .toString();
    if (recusaDocumentos.trimmed().isEmpty())
        return false;
    mensagem(recusaDocumentos, IconeNenhum);
    return true;
}

bool TColeta::AdicionaDocumento(int idDocto, const QString& numero)
{
    // The lock is tested before the row is appended, so a refused document leaves no half-filled
    // row behind.
    if (documentosTravados())
        return false;
    const QString sigla = m_conexao->queryValue(QStringLiteral("select sigla_docto from dbo.docto_diversos where id_docto = :id"),
                                                {idDocto})
                              .toString();
    QryOutros_Item->append();
    QryOutros_Item->fieldByName(QStringLiteral("ID_DOCTO")).setValue(idDocto);
    QryOutros_Item->fieldByName(QStringLiteral("NUM_DOCTO_DIV")).setValue(numero.trimmed().left(20));
    // Built like the item column of kSqlOutros, so new and stored documents look alike in the
    // list. The number field is cut to 20 characters, the text here is not.
    QryOutros_Item->fieldByName(QStringLiteral("ITEM")).setValue(sigla.trimmed() + QLatin1Char(' ') + numero.trimmed());
    QryOutros_Item->post();
    atualizaTela();
    return true;
}

bool TColeta::RemoveDocumento(const QString& texto)
{
    if (documentosTravados())
        return false;
    // The number is whatever follows the first blank: "NF 1234" gives "1234". A text without a
    // blank is taken whole.
    const int espaco = texto.indexOf(QLatin1Char(' '));
    const QString numero = (espaco < 0 ? texto : texto.mid(espaco + 1)).trimmed();
    // Nothing happens to the rows when the number is not found, and the answer is still true;
    // false is kept for an order whose documents are locked.
    if (QryOutros_Item->locate(QStringLiteral("NUM_DOCTO_DIV"), numero))
        QryOutros_Item->deleteRecord();
    atualizaTela();
    return true;
}

// Recalculates each cubage row and sums them into the header. The factor depends on the table
// type, 300 for "R" and 167 for the others, and is written on each row.
void TColeta::CalculaCubagem()
{
    const QString tipo = texto("TIPO_TABELA");
    const int fator = tipo == QLatin1String("R") ? 300 : 167;
    Currency real, cubado;
    qint64 volumes = 0;
    Dataset& linhas = *Qry_Cubagem;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        linhas.edit();
        linhas.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).setValue(QString::number(fator));
        const bool comSigla = !vazio(linhas.fieldByName(QStringLiteral("SIG_CUBAGEM")).asString());
        const int qtde = linhas.fieldByName(QStringLiteral("QTDE_VOLUME")).asInteger();
        const Currency peso = linhas.fieldByName(QStringLiteral("PESO_REAL")).asCurrency();
        const CubagemLinhaColeta linha = CalculaLinhaCubagemColeta(
            tipo, fator, comSigla, linhas.fieldByName(QStringLiteral("TOT_PESO_CUBADO")).asCurrency(), peso,
            linhas.fieldByName(QStringLiteral("COMPRIMENTO")).asInteger(), linhas.fieldByName(QStringLiteral("ALTURA")).asInteger(),
            linhas.fieldByName(QStringLiteral("LARGURA")).asInteger(), qtde);
        linhas.fieldByName(QStringLiteral("TOT_PESO_CUBADO")).setAsCurrency(linha.totPesoCubado);
        linhas.fieldByName(QStringLiteral("TOTAL_QTDE_CUB")).setAsCurrency(linha.taxado);
        linhas.post();
        // The totals add the real and the cubed weight separately. The charged weight, the larger
        // of the two, stays on its row and does not enter the header.
        real += peso;
        cubado += linha.cubado;
        volumes += qtde;
    }
    editaCabecalho();
    define("VOLUME_TOTAL", volumes);
    define("PESO_TOTAL", QVariant::fromValue(real));
    define("PESO_CUBADO", QVariant::fromValue(cubado));
    atualizaTela();
}

// Asks the database for a complementary order and opens it. A database error or a returned text is
// shown and answered with false, and the present order stays on the screen.
bool TColeta::GeraComplementar()
{
    Dataset resposta(m_conexao, QStringLiteral("select * from dbo.stored_gera_coleta_complementar(:g, :n)"));
    resposta.setParamValues({Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                             Qry_Coleta->fieldByName(QStringLiteral("NUMERO_COLETA")).value()});
    try {
        // The function is called through a select but creates data, so opening it is wrapped in a
        // transaction and committed.
        korv::db::Transaction transacao(*m_conexao);
        resposta.open();
        transacao.commit();
    } catch (const korv::db::DbError& erro) {
        mensagem(QString::fromUtf8(erro.what()), IconeErro);
        return false;
    }
    const QString recusaTexto = resposta.fieldByName(QStringLiteral("RET_MSG")).asString().trimmed();
    if (!recusaTexto.isEmpty()) {
        mensagem(recusaTexto, IconeInformacao);
        return false;
    }
    // The new order belongs to the same group, so only its number comes from the answer.
    setChaveColeta(Qry_Coleta->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                   resposta.fieldByName(QStringLiteral("RET_COLCPL")).asInteger());
    return Pesquisar();
}

// --- Scheduled flights ---------------------------------------------------------------------------------

std::optional<int> TColeta::procuraVoo(const QString& numero)
{
    bool ok = false;
    const int voo = numero.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    Dataset voos(m_conexao, QStringLiteral("select id_voo_programado from dbo.stored_define_voo_programado(voo => :voo)"));
    voos.setParamValues({voo});
    voos.open();
    if (voos.recordCount() == 1)
        return voos.field(0).asInteger();
    if (voos.isEmpty())
        return std::nullopt;
    mensagem(QStringLiteral("Foram encontrados mais de um registro para o Vôo indicado!\rPor favor selecione o Vôo desejado na "
                            "consulta a seguir."),
             IconeAviso);
    return Tela.escolheVoo ? Tela.escolheVoo(numero.trimmed()) : std::nullopt;
}

void TColeta::DefineVooColeta(const QString& numero)
{
    ++m_suspendeDatas;
    // The typed number is stored first because mostraVoo keeps it while the order is edited, even
    // when no flight was found. Gravar can then define the flight from it.
    Voo.numero = numero.trimmed();
    const std::optional<int> voo = vazio(numero) ? std::nullopt : procuraVoo(numero);
    if (EmEdicao())
        define("ID_VOO_PROGRAMADO", voo ? QVariant(*voo) : QVariant());
    MostraVooColeta();
    --m_suspendeDatas;
    atualizaTela();
}

// Shows the flight linked to the header, or blanks when there is none. The flight's columns are
// read again by id, since the header holds nothing but the id.
void TColeta::MostraVooColeta()
{
    ++m_suspendeDatas;
    const korv::db::Field& id = Qry_Coleta->fieldByName(QStringLiteral("ID_VOO_PROGRAMADO"));
    if (Qry_Coleta->isActive() && !id.isNull()) {
        Dataset voo(m_conexao, kSqlVoo);
        voo.setParamValues({id.value()});
        voo.open();
        if (voo.isEmpty()) {
            Voo.previsao.clear();
            Voo.chegada.clear();
            Voo.transportadora.clear();
            Voo.viaOrigem.clear();
            Voo.viaDestino.clear();
            Voo.travado = false;
        } else {
            mostraVoo(voo);
        }
    } else {
        // A dataset that was never opened stands for "no flight" and takes mostraVoo through its
        // empty branch.
        mostraVoo(Dataset());
    }
    --m_suspendeDatas;
}

// The header's flight from a row with the flight's columns (an empty or null one: no flight; the
// number typed is kept while the order is being edited).
void TColeta::mostraVoo(const Dataset& voo)
{
    const bool tem = voo.isActive() && !voo.isEmpty() && !voo.fieldByName(QStringLiteral("voo")).isNull();
    auto textoVoo = [&](const char* campo) { return tem ? voo.fieldByName(QLatin1String(campo)).asString().trimmed() : QString(); };
    auto dataVoo = [&](const char* campo) {
        return tem ? voo.fieldByName(QLatin1String(campo)).asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
    };
    // Dates are written in the same form that dataDigitada reads, so dates shown from a stored
    // flight pass the check of CriaVooColeta.
    Voo.previsao = dataVoo("data_previsao_voo");
    Voo.chegada = dataVoo("data_chegada_voo");
    Voo.viaOrigem = textoVoo("via_voo_origem");
    Voo.viaDestino = textoVoo("via_voo");
    Voo.transportadora = textoVoo("sig_transportadora");
    Voo.travado = tem;
    if (tem)
        Voo.numero = voo.fieldByName(QStringLiteral("voo")).asString();
    else if (Qry_Coleta->isActive() && Qry_Coleta->state() == DatasetState::Browse)
        Voo.numero.clear();
}

// Called when the flight's dates change. Dates that differ from the copies made by Alterar mean
// another flight, so the link is removed; with the number still typed, Gravar then sees a flight
// to define.
void TColeta::DatasVooAlteradas()
{
    if (m_suspendeDatas > 0 || !EmEdicao())
        return;
    if (Voo.previsao == DataPrevisaoEdicao && Voo.chegada == DataChegadaEdicao)
        return;
    Voo.travado = false;
    define("ID_VOO_PROGRAMADO", QVariant());
    atualizaTela();
}

// Checks the typed flight and creates nothing, despite the name. Number, both dates, both vias and
// the carrier must all be there before the save starts.
void TColeta::CriaVooColeta()
{
    bool numeroOk = false;
    Voo.numero.trimmed().toInt(&numeroOk);
    if (!numeroOk || !dataDigitada(Voo.previsao) || !dataDigitada(Voo.chegada) || vazio(Voo.viaDestino) || vazio(Voo.viaOrigem) ||
        vazio(Voo.transportadora))
        recusa(QStringLiteral("Informe os dados do Vôo!"), IconeInformacao);
}

// The header's typed flight, inside the save's transaction: the flight of that number,
// departure and vias, created when missing; the save stops when the data makes no flight.
void TColeta::defineVooNaGravacao()
{
    // Named arguments keep the call independent of the order of the function's parameters.
    Dataset definido(m_conexao, QStringLiteral("select id_voo_programado from dbo.stored_define_voo_programado(voo => :voo, "
                                               "data_previsao_voo => :prev, data_chegada_voo => :cheg, via_voo_origem => :orig, "
                                               "via_voo => :via, sig_transportadora => :cia, criatabela => 1)"));
    definido.setParamValues({Voo.numero.trimmed().toInt(), Voo.previsao.trimmed(), Voo.chegada.trimmed(), Voo.viaOrigem.trimmed(),
                             Voo.viaDestino.trimmed(), Voo.transportadora.trimmed()});
    definido.open();
    // Thrown as RecusaColeta and not through recusa, so that it leaves gravaTudo first: Gravar
    // then removes the link and shows the text.
    if (definido.isEmpty())
        throw RecusaColeta{QStringLiteral("Não foi possível definir o Vôo!"), IconeErro};
    define("ID_VOO_PROGRAMADO", definido.field(0).asInteger());
}

// Links the current destination row to the flight of the typed number. When none is found the id
// becomes null but the typed number stays on the row, and gravaTudo sends it along.
void TColeta::DefineVooDestino(const QString& numero)
{
    Dataset& destino = *Qry_Destino;
    if (destino.state() == DatasetState::Browse && !destino.isEmpty())
        destino.edit();
    const std::optional<int> voo = vazio(numero) ? std::nullopt : procuraVoo(numero);
    destino.fieldByName(QStringLiteral("ID_VOO_PROGRAMADO")).setValue(voo ? QVariant(*voo) : QVariant());
    MostraVooDestino();
}

void TColeta::MostraVooDestino()
{
    Dataset& destino = *Qry_Destino;
    const korv::db::Field& id = destino.fieldByName(QStringLiteral("ID_VOO_PROGRAMADO"));
    // Without a linked flight the columns are left as typed instead of being cleared.
    if (id.isNull())
        return;
    Dataset voo(m_conexao, kSqlVoo);
    voo.setParamValues({id.value()});
    voo.open();
    if (voo.isEmpty())
        return;
    // Columns are matched by name, so a column added to kSqlVoo must also exist in kSqlDestino.
    for (int i = 0; i < voo.fieldCount(); ++i)
        destino.fieldByName(voo.field(i).name()).setValue(voo.field(i).value());
}
