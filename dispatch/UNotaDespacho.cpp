/*
 * Holds one dispatch note as a header dataset plus five detail datasets keyed by group and number,
 * and drives it through loading, creation, change, cancelling, pricing and saving. CarregaND and
 * NovaND first close what is open, then open header and details; AlteraND works on the note
 * already open. Pricing, saving, place and line rules are plugged in by the constructor, so
 * Calcular and Gravar only wrap those calls with flags and the cubage reserve. After a save,
 * GuardaUltimaNDGravada keeps values that the next new note inherits. The functions at the end
 * turn rows into JSON and fill the parameters of the record procedure.
 */
#include "dispatch/UNotaDespacho.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UEditorRegistro.h"
#include "dispatch/UGravacaoND.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/UCubagemLinhasND.h"
#include "dispatch/UNotasFiscaisND.h"
#include "dispatch/UCalculoND.h"
#include "dispatch/UTarifaND.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::Field;
using korv::db::Variant;

namespace {

// The party columns a new ND inherits from the last one saved, by who paid it.
const QStringList& colunasPagadorND(const QString& cifFob)
{
    // The lists are static, so the reference handed back stays valid after the call.
    // GuardaUltimaNDGravada uses them as the keys of the payer copy, and herdaUltimaND writes back
    // exactly those keys: a column added here is carried to the next note without further code.
    static const QStringList remetente = {"REM_COD_CNPJ_CPF", "REM_INSEST", "REM_NOME", "REM_SIGLAAEREA",
                                          "REM_ENDERECO", "REM_FONE", "REM_ESTADO", "REM_CIDADE",
                                          "REM_BAIRRO", "REM_CEP"};
    static const QStringList destinatario = {"DEST_COD_CNPJ_CPF", "DEST_INSEST", "DEST_NOME", "DEST_SIGLAAEREA",
                                             "DEST_ENDERECO", "DEST_FONE", "DEST_ESTADO", "DEST_CIDADE",
                                             "DEST_BAIRRO", "DEST_CEP", "DEST_LOCALIZACAO"};
    static const QStringList terceiro = {"TER_COD_CNPJ_CPF", "TER_NOME", "TER_INSEST"};
    static const QStringList nenhum;
    if (cifFob == QLatin1String("C"))
        return remetente;
    if (cifFob == QLatin1String("F"))
        return destinatario;
    if (cifFob == QLatin1String("T"))
        return terceiro;
    // A letter other than C, F or T, or an empty one, gives the empty list: the copy loop then
    // runs zero times and the next note inherits no payer.
    return nenhum;
}

// Names are kept with at most 40 characters.
constexpr int kTamanhoNomeGuardado = 40;

// Cleared on a new note only when there is no last saved note to inherit from. DEST_LOCALIZACAO is
// among them but does not stay empty, since preencheNovaND gives it a default further down.
const QStringList kColunasPartesNovaND = {
    "REM_COD_CNPJ_CPF", "REM_NOME", "REM_SIGLAAEREA", "REM_ENDERECO", "REM_FONE", "REM_ESTADO", "REM_CIDADE",
    "REM_BAIRRO", "REM_CEP", "DEST_COD_CNPJ_CPF", "DEST_NOME", "DEST_SIGLAAEREA", "DEST_ENDERECO", "DEST_FONE",
    "DEST_ESTADO", "DEST_CIDADE", "DEST_BAIRRO", "DEST_CEP", "DEST_LOCALIZACAO", "TER_COD_CNPJ_CPF", "TER_NOME"};

// Base names, not columns: preencheNovaND adds a suffix to each. ADVALOREM gives ADVALOREM_CALC,
// which starts as "S", and ADVALOREM_VALOR, which starts as 0. A name added here needs both
// columns in the header row.
const QStringList kComponentesCalculados = {"ADVALOREM", "ENTREGA", "COLETA", "DESPACHO", "TARIFA", "DESCONTO",
                                            "OUTROS"};
// Same naming scheme as the list above, but the _CALC flag of these starts as "N".
const QStringList kComponentesInformados = {"EMERGENCIA", "REDESPACHO", "HOTSITUATION", "SUFRAMA"};

// The record procedure's in-out parameters, which carry their columns both ways.
const QStringList kParametrosEntradaSaida = {"ID_PREFIXO", "TP_PRODUTO_PERIGOSO", "EMBALAGEM_CALC",
                                             "EMBALAGEM_VALOR", "NR_DOCTO_INF", "PESO_REAL_INF",
                                             "PESO_CUBADO_INF", "QT_VOLUMES_INF", "TOTAL_FRETE_INF"};

void defineCampo(Dataset& nd, const QString& campo, const Variant& valor)
{
    nd.fieldByName(campo).setValue(valor);
}

void defineTexto(Dataset& nd, const QString& campo, const QString& texto)
{
    nd.fieldByName(campo).setAsString(texto);
}

// Null reads as empty text, so callers can compare with a letter or test isEmpty() without a null
// check of their own. A caller that must tell null from empty has to look at the field itself.
QString texto(const Dataset& nd, const QString& campo)
{
    const Field& field = nd.fieldByName(campo);
    return field.isNull() ? QString() : field.asString();
}

// Table, order column and parameter name are pasted into the statement, so they must be literals
// of this code; group and number travel as bound parameters. With "nota_despacho_pgto" and
// "parcel_seq" the text ends in "numero_nd = :NUM_ND order by parcel_seq". The group parameter
// comes first in the text, which is the order abreDetalhes passes its values in.
QString detalheSql(const char* tabela, const char* ordem, const char* parametroNumero = "NUM_ND")
{
    return QStringLiteral("select * from dbo.%1 where cod_grupoempresa = :COD_GRUPOEMPRESA and numero_nd = :%2 "
                          "order by %3")
        .arg(QLatin1String(tabela), QLatin1String(parametroNumero), QLatin1String(ordem));
}

// Gives a field the JSON form the record procedure is to read. Null stays a JSON null instead of
// becoming 0 or empty text, and dates go out in ISO form, independent of the locale.
QJsonValue valorJson(const Field& field)
{
    if (field.isNull())
        return QJsonValue::Null;
    switch (field.dataType()) {
        case korv::db::FieldType::Boolean:
            return field.asBoolean();
        case korv::db::FieldType::SmallInt:
        case korv::db::FieldType::Integer:
        case korv::db::FieldType::LargeInt:
            // JSON numbers are doubles here, which hold whole numbers exactly up to 2^53
            // (9007199254740992).
            return double(field.asLargeInt());
        case korv::db::FieldType::Float:
            return field.asFloat();
        case korv::db::FieldType::Currency:
            // SQL's own number text ("243.0000"): the record procedure reads the row with
            // jsonb_populate_record, never through the data layer's reading of typed texts.
            return field.asCurrency().toSqlText();
        case korv::db::FieldType::DateTime:
            return field.asDateTime().toString(Qt::ISODateWithMs);
        case korv::db::FieldType::Date:
            return field.asDate().toString(Qt::ISODate);
        default: {
            const QString valor = field.asString();
            // Text is cut to the declared size of its field: with size 10, a text of 12 characters
            // keeps its first 10. A size of 0 sets no limit and the text goes whole.
            return field.size() > 0 ? valor.left(field.size()) : valor;
        }
    }
}

}  // namespace

// The datasets get this object as parent, so Qt deletes them with it. They must exist before the
// rules are installed further down, since those receive the note itself.
TNotaDespacho::TNotaDespacho(korv::db::Connection* conexao, QObject* parent) : QObject(parent), m_conexao(conexao)
{
    Qry_NotaDespacho = new Dataset(conexao,
                                   QStringLiteral("select * from dbo.nota_despacho where cod_grupoempresa = "
                                                  ":COD_GRUPOEMPRESA and numero_nd = :NUMERO_ND"),
                                   this);
    Qry_NotaDespacho->setObjectName(QStringLiteral("Qry_NotaDespacho"));
    Qry_NotaFiscal = new Dataset(conexao, detalheSql("nota_despacho_notafiscal", "sequencia_notafiscal"), this);
    Qry_NotaFiscal->setObjectName(QStringLiteral("Qry_NotaFiscal"));
    Qry_Cubagem = new Dataset(conexao, detalheSql("nota_despacho_cubagem", "sequencia_cubagem"), this);
    Qry_Cubagem->setObjectName(QStringLiteral("Qry_Cubagem"));
    Qry_Pgtos = new Dataset(conexao, detalheSql("nota_despacho_pgto", "parcel_seq"), this);
    Qry_Pgtos->setObjectName(QStringLiteral("Qry_Pgtos"));
    Qry_Pedido = new Dataset(conexao, detalheSql("nota_despacho_pedido", "sequencia_pedido"), this);
    Qry_Pedido->setObjectName(QStringLiteral("Qry_Pedido"));
    QryNotaDespachoVeiculoClassificacao = new Dataset(
        conexao, detalheSql("nota_despacho_veiculo_classificacao", "sig_veiculo_classificacao", "NUMERO_ND"), this);
    QryNotaDespachoVeiculoClassificacao->setObjectName(QStringLiteral("QryNotaDespachoVeiculoClassificacao"));
    // Ties the defaults to the append of a row: NovaND never calls preencheNovaND itself, its
    // append() brings it about.
    Qry_NotaDespacho->onNewRecord = [this](Dataset& nd) { preencheNovaND(nd); };
    TEditorRegistro::Config versao;
    versao.consulta = Qry_NotaDespacho;
    m_versao = std::make_unique<TEditorRegistro>(versao);

    // Both lists grow in step, so one index means the same tariff type in each: itens has the text
    // and valores the letter. New notes pick their TIPO_TABELA from valores, so the lists must be
    // filled before the first NovaND.
    for (const TipoTarifaND& tipo : TiposTarifaND()) {
        m_contexto.Escolha.itens << QString::fromUtf8(tipo.item);
        m_contexto.Escolha.valores << QLatin1String(tipo.letra);
    }
    ligaRegrasCalculo();
    ExecutaGravacao = GravaND;
    InstalaLugaresND(*this);
    LigaNotasFiscaisND(*this);
    LigaCubagemLinhasND(*this);
    ExecutaCalculo = ExecutaCalculoND;
}

TNotaDespacho::~TNotaDespacho()
{
    // A note closed without being saved leaves its recorded cubage free.
    try {
        // An exception leaving a destructor would end the program, so a failure to free the
        // reserve is dropped here.
        LiberaReservaCubagemND(*this);
    } catch (const std::exception&) {
    }
}

bool TNotaDespacho::Aberta() const
{
    return Qry_NotaDespacho->isActive();
}

// Opens the five details for one key. A header passed in joins the same request, but its closing
// and its parameters are the caller's job, as NovaND does; the details are closed and given the
// key here.
void TNotaDespacho::abreDetalhes(const Variant& grupo, const Variant& numero, Dataset* cabecalho)
{
    std::vector<Dataset*> abertos;
    if (cabecalho)
        abertos.push_back(cabecalho);
    for (Dataset* detalhe : {Qry_Cubagem, Qry_NotaFiscal, Qry_Pedido, Qry_Pgtos, QryNotaDespachoVeiculoClassificacao}) {
        detalhe->close();
        detalhe->setParamValues({grupo, numero});
        abertos.push_back(detalhe);
    }
    // A key with a null part matches no row: nothing is asked. Else one request for all of them,
    // opened in this order.
    if (korv::db::isNullValue(grupo) || korv::db::isNullValue(numero)) {
        for (Dataset* dataset : abertos)
            dataset->openEmpty();
        return;
    }
    Dataset::openTogether(abertos);
}

// Returns true only when the header row was found. The open note is closed before the arguments
// are looked at, so a failed load also leaves nothing open.
bool TNotaDespacho::CarregaND(const QString& grupo, const QString& numero)
{
    FechaND();
    bool grupoOk = false;
    bool numeroOk = false;
    const int codigoGrupo = grupo.trimmed().toInt(&grupoOk);
    const int numeroND = numero.trimmed().toInt(&numeroOk);
    // Surrounding blanks are accepted, so " 12 " loads number 12, while an empty text or "12a"
    // stops here without asking the database.
    if (!grupoOk || !numeroOk)
        return false;
    Qry_NotaDespacho->setParamValues({codigoGrupo, numeroND});
    Qry_NotaDespacho->open();
    if (Qry_NotaDespacho->isEmpty()) {
        // Without this the header would stay active with no row, and Aberta() would answer true
        // for a note that was not found.
        FechaND();
        return false;
    }
    abreDetalhes(codigoGrupo, numeroND);
    Acao.clear();
    TarifaPagador.PagadorAvisadoTarifaPadrao.clear();
    EsqueceParcelasTarifaND(m_contexto);
    m_contexto.TrocaTarifaLimite.reset();
    // A stored note counts as calculated from the moment it is loaded; NovaND sets the opposite.
    DefineCalculada(true);
    const QString tipo = texto(*Qry_NotaDespacho, QStringLiteral("TIPO_TABELA"));
    if (!tipo.isEmpty()) {
        SelecionaTipoTabelaND(m_contexto, tipo);
        // The tariff of a loaded ND is the default of the next pricing.
        const QString modelo = CampoModeloTarifa(*Qry_NotaDespacho);
        // The three defaults change together or not at all: a note without a tariff model leaves
        // the type, group and model of the earlier default in place.
        if (!modelo.isEmpty()) {
            m_contexto.TipoTarifaPadraoND = tipo;
            m_contexto.GrupoTarifaPadraoND = CampoGrupoTarifa(*Qry_NotaDespacho);
            m_contexto.ModeloTarifaPadraoND = modelo;
        }
    } else {
        m_contexto.Escolha.selecionado.clear();
    }
    AtualizaAbasTarifaND(m_contexto, *Qry_NotaDespacho);
    AvisaEscolhaTarifa();
    return true;
}

bool TNotaDespacho::CarregaNDRetorno()
{
    return CarregaND(RetornoPesquisa1, RetornoPesquisa2);
}

void TNotaDespacho::FechaND()
{
    // The edit state is asked before the datasets close. A note merely being viewed has its
    // reserve calls skipped.
    if (EmEdicao())
        LiberaReservaCubagemND(*this);
    for (Dataset* dataset : {Qry_NotaDespacho, Qry_Cubagem, Qry_NotaFiscal, Qry_Pedido, Qry_Pgtos,
                             QryNotaDespachoVeiculoClassificacao})
        dataset->close();
}

QString TNotaDespacho::CodigoGrupoDaSigla(const QString& sigla) const
{
    const Variant codigo =
        m_conexao->queryValue(QStringLiteral("select codigo from dbo.grupoempresa where sigla = :sig"), {sigla.trimmed()});
    return korv::db::isNullValue(codigo) ? QString() : codigo.toString();
}

// Checks the preset group and number and leaves them in RetornoPesquisa1 and RetornoPesquisa2 for
// CarregaNDRetorno. Both are emptied first, so after a bad number or a missing note they stay
// empty and CarregaNDRetorno returns false. The numbers are written back from their integer value:
// " 0012 " becomes "12".
void TNotaDespacho::ResolveNDPredefinida()
{
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    bool grupoOk = false;
    bool numeroOk = false;
    const int grupo = NDPredefinidaGrupo.trimmed().toInt(&grupoOk);
    const int numero = NDPredefinidaNumero.trimmed().toInt(&numeroOk);
    if (!grupoOk || !numeroOk)
        return;
    const Variant existe = m_conexao->queryValue(
        QStringLiteral("select 1 from dbo.nota_despacho where cod_grupoempresa = :g and numero_nd = :n"),
        {grupo, numero});
    if (korv::db::isNullValue(existe))
        return;
    RetornoPesquisa1 = QString::number(grupo);
    RetornoPesquisa2 = QString::number(numero);
}

// Starts a new note in a fixed order: close the old one, open everything empty through a null key,
// reset the state left by the earlier note, append the row with its defaults, and only then start
// the parties, which need that row.
void TNotaDespacho::NovaND()
{
    FechaND();
    Qry_NotaDespacho->setParamValues({Variant(), Variant()});
    abreDetalhes(Variant(), Variant(), Qry_NotaDespacho);
    // FechaND frees the reserve only for a note in edit; this call covers the other cases before
    // the new note begins.
    LiberaReservaCubagemND(*this);
    Linhas.UltimaDataNotaFiscal.clear();
    EsqueceParcelasTarifaND(m_contexto);
    m_contexto.TrocaTarifaLimite.reset();
    Acao = QStringLiteral("I");
    ExigeQtdePecas = false;
    FaturistaDoPagador = false;
    KmInformadoND = 0;
    VerificaInadimplencia = QStringLiteral("S");
    {
        // The defaults of a new ND are not changes of its pricing inputs.
        RegrasSuspensas suspensas(*this);
        Qry_NotaDespacho->append();
    }
    NDCalculada = false;
    DefineCalculada(false);
    TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    TarifaPagador.UsaTarifaAlternativa = false;
    TarifaPagador.PagadorAvisadoTarifaPadrao.clear();
    PerguntaRedespachoSedex = QStringLiteral("S");
    PreEmissaoManual = false;
    IniciaPartesNovaND(*this);
}

// Fills the appended row in two stages: first either fixed values or those of the last saved note,
// then defaults common to both. The common ones come last and so win over inherited values:
// DEST_LOCALIZACAO becomes "C" even when a note paid by the recipient brought its own.
void TNotaDespacho::preencheNovaND(Dataset& nd)
{
    // The group of the last saved note is preferred, as GuardaUltimaNDGravada left it; 0 means
    // none is held and the logged group is used.
    const int grupo = GrupoMantido != 0 ? GrupoMantido : GrupoEmpresaLogado;
    const QString sigla = !SiglaGrupoMantida.isEmpty() ? SiglaGrupoMantida : SiglaGrupoEmpresa;
    defineCampo(nd, QStringLiteral("COD_GRUPOEMPRESA"), grupo);
    defineTexto(nd, QStringLiteral("SIGLA_GRUPOEMPRESA"), sigla);
    defineTexto(nd, QStringLiteral("NOTA_IMPRESSA"), QStringLiteral("S"));

    const bool primeira = UltimaNDGravada.vazia;
    if (primeira) {
        defineCampo(nd, QStringLiteral("COD_GRUPOEMPRESA"), GrupoEmpresaLogado);
        m_contexto.FobDirigidoND = QStringLiteral("N");
        for (const char* campo : {"NUMERO_ND", "EMBALAGEM", "CONTEUDO", "COD_COLETA", "COD_GRUPOEMPRESA_COLETA"})
            nd.fieldByName(QLatin1String(campo)).clear();
        defineTexto(nd, QStringLiteral("CIF_FOB"), QStringLiteral("C"));
        defineTexto(nd, QStringLiteral("AVISTA"), QStringLiteral("N"));
        // Type A is taken when it is offered, otherwise the first type in the list. value(0) gives
        // an empty text on an empty list, where an index access would be invalid.
        const QStringList& tipos = m_contexto.Escolha.valores;
        defineTexto(nd, QStringLiteral("TIPO_TABELA"),
                    tipos.contains(QStringLiteral("A")) ? QStringLiteral("A") : tipos.value(0));
        defineTexto(nd, QStringLiteral("TIPO_ND_CTRC"), QStringLiteral("N"));
        for (const QString& campo : kColunasPartesNovaND)
            nd.fieldByName(campo).clear();
        defineTexto(nd, QStringLiteral("STATUS_CARGA"), QStringLiteral("N"));
        defineTexto(nd, QStringLiteral("STATUS_TRANSACAO"), QStringLiteral("ERRO"));
        defineTexto(nd, QStringLiteral("CANCEL_MOTIVO"), QString());
        defineTexto(nd, QStringLiteral("CANCEL_USUA"), QString());
    } else {
        herdaUltimaND(nd);
    }

    // Read once, so DATA_EMISSAO and DATA_PREVISTA_ENTREGA start with the very same moment.
    const QDateTime agora = QDateTime::currentDateTime();
    defineTexto(nd, QStringLiteral("OPERADOR"), UsuarioLogado.left(10));
    defineCampo(nd, QStringLiteral("DATA_EMISSAO"), agora);
    for (const char* campo : {"QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "QUANT_TOT_PESOTAXADO",
                              "QUANT_TOT_VOLUME", "VALOR_TOT_NOTA_FISCAL", "VALOR_TOT_FRETE_ND"})
        defineCampo(nd, QLatin1String(campo), 0);
    defineTexto(nd, QStringLiteral("CALC_TXMINIMA"), QStringLiteral("N"));

    for (const QString& componente : kComponentesCalculados)
        defineTexto(nd, componente + QStringLiteral("_CALC"), QStringLiteral("S"));
    for (const QString& componente : kComponentesInformados)
        defineTexto(nd, componente + QStringLiteral("_CALC"), QStringLiteral("N"));
    for (const QString& componente : kComponentesCalculados + kComponentesInformados)
        defineCampo(nd, componente + QStringLiteral("_VALOR"), 0);
    defineCampo(nd, QStringLiteral("KMRODADO_VALOR"), 0);

    defineTexto(nd, QStringLiteral("DEST_LOCALIZACAO"), QStringLiteral("C"));
    defineTexto(nd, QStringLiteral("PREEMISSAO"), QStringLiteral("N"));
    defineTexto(nd, QStringLiteral("ACAO_WEB"), QStringLiteral("N"));
    defineTexto(nd, QStringLiteral("STATUS"), QStringLiteral("L"));
    defineCampo(nd, QStringLiteral("DATA_PREVISTA_ENTREGA"), agora);
    defineTexto(nd, QStringLiteral("INF_QUANT_PESOFAIXA"), QStringLiteral("S"));
    for (const char* campo : {"QUANT_PECAS", "QUANT_TOT_PESOFAIXA", "EMBALAGEM_VALOR"})
        defineCampo(nd, QLatin1String(campo), 0);
    defineTexto(nd, QStringLiteral("EMBALAGEM_CALC"), QStringLiteral("N"));

    // Tells the listeners whether COD_COLETA was inherited: true only when there is a last note
    // and its code is neither null nor 0. Sent last, when the row has all its defaults.
    emit novaNDPreenchida(!primeira && !korv::db::isNullValue(UltimaNDGravada.codColeta) &&
                          UltimaNDGravada.codColeta.toInt() != 0);
}

// Copies the last saved note into the new row. Only the paying party comes along, because the copy
// holds just the columns chosen by CIF_FOB.
void TNotaDespacho::herdaUltimaND(Dataset& nd)
{
    const UltimaNDGravadaND& ultima = UltimaNDGravada;
    if (NumeracaoSequencial && !korv::db::isNullValue(ultima.numero)) {
        const int grupo = GrupoMantido != 0 ? GrupoMantido : ultima.grupo;
        const int proximo = ultima.numero.toInt() + 1;
        const Variant existe = m_conexao->queryValue(
            QStringLiteral("select 1 from dbo.nota_despacho where cod_grupoempresa = :g and numero_nd = :n"),
            {grupo, proximo});
        // After note 120 the next is 121, but only if the group has no 121 yet. When it exists no
        // further number is tried and NUMERO_ND is not set here.
        if (korv::db::isNullValue(existe))
            defineCampo(nd, QStringLiteral("NUMERO_ND"), proximo);
    }
    defineTexto(nd, QStringLiteral("TIPO_ND_CTRC"), ultima.tipoNdCtrc);
    const QStringList& tipos = m_contexto.Escolha.valores;
    defineTexto(nd, QStringLiteral("TIPO_TABELA"), tipos.contains(ultima.tipoTabela) ? ultima.tipoTabela : tipos.value(0));
    defineTexto(nd, QStringLiteral("EMBALAGEM"), ultima.embalagem);
    defineTexto(nd, QStringLiteral("CONTEUDO"), ultima.conteudo);
    if (!korv::db::isNullValue(ultima.codColeta) && ultima.codColeta.toInt() != 0) {
        defineCampo(nd, QStringLiteral("COD_COLETA"), ultima.codColeta);
        defineCampo(nd, QStringLiteral("COD_GRUPOEMPRESA_COLETA"), ultima.codGrupoColeta);
    } else {
        nd.fieldByName(QStringLiteral("COD_COLETA")).clear();
        nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).clear();
    }
    defineTexto(nd, QStringLiteral("CIF_FOB"), ultima.cifFob);
    defineTexto(nd, QStringLiteral("AVISTA"), ultima.avista);
    for (auto it = ultima.pagador.cbegin(); it != ultima.pagador.cend(); ++it)
        defineCampo(nd, it.key(), it.value());
    defineTexto(nd, QStringLiteral("STATUS_CARGA"), QStringLiteral("N"));
}

// Does nothing without an open note that has a row. The header keeps the row already loaded, while
// the details are closed and read again by its key before the header goes into edit.
void TNotaDespacho::AlteraND()
{
    if (!Aberta() || Qry_NotaDespacho->isEmpty())
        return;
    // The change starts from the row as stored now; its rows are read again with it.
    m_versao->guardaVersao();
    abreDetalhes(Qry_NotaDespacho->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                 Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).value());
    Qry_NotaDespacho->edit();
    // A note with status "W" goes back to "L" in the edited row; other letters are kept. The
    // stored row has the old letter until the change is saved.
    if (texto(*Qry_NotaDespacho, QStringLiteral("STATUS")) == QLatin1String("W"))
        defineTexto(*Qry_NotaDespacho, QStringLiteral("STATUS"), QStringLiteral("L"));
    Acao = QStringLiteral("A");
    ExigeQtdePecas = false;
    FaturistaDoPagador = false;
    KmInformadoND = 0;
    VerificaInadimplencia = QStringLiteral("S");
    IniciaPartesAlteracaoND(*this);
}

void TNotaDespacho::ConfereVersaoND()
{
    m_versao->confereVersaoGuardada();
}

std::optional<QString> TNotaDespacho::VersaoND() const
{
    return m_versao->versao();
}

// Drops the pending changes and frees the reserve, but leaves the datasets open. Closed ones are
// skipped, so the call also works when no note is open.
void TNotaDespacho::CancelaND()
{
    for (Dataset* dataset : {Qry_NotaDespacho, Qry_Cubagem, Qry_NotaFiscal, Qry_Pedido, Qry_Pgtos,
                             QryNotaDespachoVeiculoClassificacao}) {
        if (dataset->isActive())
            dataset->cancelBatch();
    }
    LiberaReservaCubagemND(*this);
    Acao.clear();
}

// Returns the message to show, or an empty text when the caller may go on. It also changes the
// row: a number not yet converted is written to EXT_COD_CTRC. Rows not being inserted, of a type
// other than "C", or without a number pass untouched.
QString TNotaDespacho::ConfereCTRCComoND()
{
    Dataset& nd = *Qry_NotaDespacho;
    if (nd.state() != korv::db::DatasetState::Insert || texto(nd, QStringLiteral("TIPO_ND_CTRC")) != QLatin1String("C") ||
        nd.fieldByName(QStringLiteral("NUMERO_ND")).isNull())
        return {};
    const int numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    // The search covers all groups, not just the note's own. Should several notes carry the
    // number, the lowest group and then the lowest note is named: a row (812, 3) gives "ND 812
    // Grupo 3".
    auto existente = std::make_unique<Dataset>(
        m_conexao,
        QStringLiteral("select numero_nd, cod_grupoempresa from dbo.nota_despacho where ext_cod_ctrc = :ctrc "
                       "order by cod_grupoempresa, numero_nd limit 1"));
    existente->setParamValues({numero});
    existente->open();
    if (!existente->isEmpty()) {
        return QStringLiteral("CTRC já convertida na ND %1 Grupo %2")
            .arg(existente->field(0).asString(), existente->field(1).asString());
    }
    defineCampo(nd, QStringLiteral("EXT_COD_CTRC"), numero);
    return {};
}

QString TNotaDespacho::TextoStatusND(const QString& status)
{
    static const QMap<QString, QString> textos = {
        {"A", "AWB"},           {"C", "CANCELADA"}, {"D", "DEVOLVIDA"},
        {"E", "ENTREGUE/EFETUADA"}, {"I", "INDENIZADA"}, {"L", "LIBERADA"},
        {"R", "ROMANEIO EM TRANSITO"}, {"S", "SUSPENSO"}, {"T", "AWB EM TRÂNSITO"},
        {"V", "À DEVOLVER"},    {"X", "PENDENTE"},  {"Z", "À INDENIZAR"},
    };
    // Only the first character counts, and case matters: "A1" reads as "A", while "a", an empty
    // status or a letter outside the table gives the fallback text.
    return textos.value(status.left(1), QStringLiteral("STATUS NÃO IMPLEMENTADO"));
}

QString TNotaDespacho::TextoStatus() const
{
    if (!Aberta() || Qry_NotaDespacho->isEmpty())
        return {};
    return TextoStatusND(texto(*Qry_NotaDespacho, QStringLiteral("STATUS")));
}

// Builds the copy apart and puts it in place at the end. vazia is cleared first, so even a partial
// copy makes the next new note take the inheriting branch. Only database errors are absorbed;
// others reach the caller and leave the former copy standing.
void TNotaDespacho::GuardaUltimaNDGravada()
{
    const Dataset& nd = *Qry_NotaDespacho;
    UltimaNDGravadaND copia;
    copia.vazia = false;
    // A failure while copying leaves the copy as far as it got.
    try {
        copia.numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).value();
        copia.tipoNdCtrc = texto(nd, QStringLiteral("TIPO_ND_CTRC"));
        copia.tipoTabela = texto(nd, QStringLiteral("TIPO_TABELA"));
        copia.embalagem = texto(nd, QStringLiteral("EMBALAGEM")).left(20);
        copia.conteudo = texto(nd, QStringLiteral("CONTEUDO")).left(20);
        copia.codColeta = nd.fieldByName(QStringLiteral("COD_COLETA")).value();
        copia.codGrupoColeta = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value();
        copia.cifFob = texto(nd, QStringLiteral("CIF_FOB"));
        copia.avista = texto(nd, QStringLiteral("AVISTA"));
        copia.grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
        copia.sigla = texto(nd, QStringLiteral("SIGLA_GRUPOEMPRESA"));
        // Depends on cifFob having been copied above: "C" selects the REM_ columns, "F" the DEST_
        // ones and "T" the TER_ ones.
        for (const QString& campo : colunasPagadorND(copia.cifFob)) {
            Variant valor = nd.fieldByName(campo).value();
            // A null name is kept as null; going through toString() would turn it into a text.
            if (campo.endsWith(QLatin1String("_NOME")) && !korv::db::isNullValue(valor))
                valor = valor.toString().left(kTamanhoNomeGuardado);
            copia.pagador.insert(campo, valor);
        }
    } catch (const korv::db::DbError&) {
    }
    UltimaNDGravada = copia;
    GrupoMantido = copia.grupo;
    SiglaGrupoMantida = copia.sigla;
}

// Announces only a real change: a second call with the same value sends no signal.
void TNotaDespacho::DefineCalculada(bool calculada)
{
    if (m_calculada == calculada)
        return;
    m_calculada = calculada;
    emit calculadaMudou(calculada);
}

void TNotaDespacho::Calcular()
{
    if (!ExecutaCalculo) {
        MensagemSistema(nullptr, QStringLiteral("O cálculo de frete da ND não está disponível nesta versão."),
                        MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    // Values the run writes are its results, not changes of its inputs.
    const bool calculando = m_calculando;
    m_calculando = true;
    try {
        ExecutaCalculo(*this);
    } catch (...) {
        m_calculando = calculando;
        throw;
    }
    m_calculando = calculando;
}

void TNotaDespacho::Gravar()
{
    if (!ExecutaGravacao) {
        MensagemSistema(nullptr, QStringLiteral("A gravação da ND não está disponível nesta versão."),
                        MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    ExecutaGravacao(*this);
    // Reached only when the save did not throw. After a failed save the reserve is still
    // unconfirmed, and CancelaND or closing the note can free it.
    ConfirmaReservaCubagemND(*this);
}

namespace {

QJsonObject objetoLinhaND(const Dataset& linha)
{
    QJsonObject objeto;
    for (int i = 0; i < linha.fieldCount(); ++i) {
        const Field& field = linha.field(i);
        // Keys are lower case because jsonb_populate_record matches them exactly against column
        // names, which PostgreSQL folds to lower case when unquoted.
        objeto.insert(field.name().toLower(), valorJson(field));
    }
    return objeto;
}

QString textoJson(const QJsonDocument& documento)
{
    return QString::fromUtf8(documento.toJson(QJsonDocument::Compact));
}

}  // namespace

// Gives the header row as one JSON object. Without a version the key versao_registro is left out
// altogether, not sent as null.
QString LinhaJsonND(const Dataset& nd, const std::optional<QString>& versao)
{
    QJsonObject linha = objetoLinhaND(nd);
    if (versao)
        linha.insert(QStringLiteral("versao_registro"), *versao);
    return textoJson(QJsonDocument(linha));
}

// Walks the dataset itself, so its cursor ends after the last row and a caller that needs the
// former position must restore it. A closed or empty dataset gives "[]".
QString LinhasJsonND(Dataset& linhas)
{
    QJsonArray lista;
    if (linhas.isActive())
        for (linhas.first(); !linhas.eof(); linhas.next())
            lista.append(objetoLinhaND(linhas));
    return textoJson(QJsonDocument(lista));
}

// Only fills the parameters; running the procedure is left to the caller. The whole row goes as
// JSON in @LINHA, and the in-out columns go a second time on their own, with ID_PREFIXO feeding
// @ID_PREFIXO. The names in kParametrosEntradaSaida must therefore match both a column and a
// parameter.
void PreencheStoredND(korv::db::StoredProc& stored, Dataset& nd, const QString& acao,
                      const std::optional<QString>& versao)
{
    korv::db::Params& params = stored.parameters();
    params.byName(QStringLiteral("@TIPO")).value = acao;
    params.byName(QStringLiteral("@ACAO_WEB")).value = QStringLiteral("N");
    params.byName(QStringLiteral("@LINHA")).value = LinhaJsonND(nd, versao);
    for (const QString& nome : kParametrosEntradaSaida)
        params.byName(QLatin1Char('@') + nome).value = nd.fieldByName(nome).value();
}
