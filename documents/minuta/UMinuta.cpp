/*
 * Holds one dispatch note, the minuta, as a header row with its NF and cubage rows, and takes it
 * through opening, inclusion, change, calculation, save and reversal. The three datasets are the
 * shared state: the methods read and write the header's fields directly, and signals and optional
 * callbacks such as foca, pergunta and selecionaAba tell the screen what to do. Beginning an NF or
 * cubage row while the header is edited clears the calculated mark, and Calcular must set it again
 * before Gravar accepts the minuta. Gravar checks the row, sends header and rows to one database
 * procedure as JSON, drops the local edits and reads the stored minuta back. Incluir or Alterar
 * must therefore come first, since most editing methods do nothing while the header is only
 * browsed.
 */
#include "documents/minuta/UMinuta.h"

#include <QDate>
#include <QDateTime>

#include "FuncaoGlobal/UEditorRegistro.h"
#include "FuncaoGlobal/UFuncoesNegocio.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/UFuncoesND.h"
#include "dispatch/UGravacaoND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

// Page numbers handed to selecionaAba, so they must follow the order of the screen's tabs. A
// refused save uses them to show the page that holds the problem.
constexpr int kAbaLancamento = 0;
constexpr int kAbaValores = 1;
// Used when the tariff group or model is blank, when the lookup returns blank, and for a cubage
// row posted without a standard of its own.
const QString kPadraoCubagem = QStringLiteral("167");
// Serves both to write and to parse Emissao and RealizacaoColeta, so a change here must keep the
// two directions alike. It carries no seconds: a time that goes through the text comes back cut to
// the minute.
const QString kFormatoDataHora = QStringLiteral("dd/MM/yyyy hh:mm");

QString textoMinuta(const Dataset& d, const char* campo)
{
    return TextoCampoND(d, campo);
}

void defineMinuta(Dataset& d, const char* campo, const Variant& valor)
{
    d.fieldByName(QLatin1String(campo)).setValue(valor);
}

// Writes null to the named fields, not an empty text or a zero.
void anulaMinuta(Dataset& d, std::initializer_list<const char*> campos)
{
    for (const char* campo : campos)
        d.fieldByName(QLatin1String(campo)).setValue(Variant());
}

// The third party leaves the switch and takes the last return, which also gives the compiler a
// value for the path after the switch.
QString prefixoParte(ParteMinuta parte)
{
    switch (parte) {
    case ParteMinuta::Remetente:
        return QStringLiteral("REM_");
    case ParteMinuta::Destinatario:
        return QStringLiteral("DEST_");
    case ParteMinuta::Terceiro:
        break;
    }
    return QStringLiteral("TER_");
}

// The column name is put together at run time: Remetente with "CIDADE" writes REM_CIDADE. A party
// column must therefore carry the same ending under the prefixes it is used with.
void defineParte(Dataset& d, ParteMinuta parte, const QString& coluna, const Variant& valor)
{
    d.fieldByName(prefixoParte(parte) + coluna).setValue(valor);
}

// Null is turned into an empty string, so callers can trim and test for blank without a separate
// null check.
QString textoParte(const Dataset& d, ParteMinuta parte, const QString& coluna)
{
    const korv::db::Field& f = d.fieldByName(prefixoParte(parte) + coluna);
    return f.isNull() ? QString() : f.asString();
}

// Blanks count as text here, so callers trim first when a field of spaces should become null.
Variant textoOuNulo(const QString& texto)
{
    return texto.isEmpty() ? Variant() : Variant(texto);
}

void aviso(const QString& texto, int icone = MB_ICONWARNING)
{
    MensagemSistema(nullptr, texto, icone);
}

// Returns the first row's values in the order of the select, or an empty list when the query finds
// nothing. Callers either test the size or use value(i), which gives an empty variant past the end
// of the list.
QVariantList primeiraLinha(korv::db::Connection& conexao, const QString& sql, const QVariantList& valores)
{
    Dataset consulta(&conexao, sql);
    consulta.setParamValues(valores);
    consulta.open();
    QVariantList linha;
    if (!consulta.isEmpty()) {
        consulta.first();
        for (int i = 0; i < consulta.fieldCount(); ++i)
            linha << consulta.field(i).value();
    }
    return linha;
}

// Reads the whole result into memory and lets the dataset go on return, so the caller can work on
// other datasets while it walks the rows.
std::vector<QVariantList> todasLinhas(korv::db::Connection& conexao, const QString& sql, const QVariantList& valores)
{
    Dataset consulta(&conexao, sql);
    consulta.setParamValues(valores);
    consulta.open();
    std::vector<QVariantList> linhas;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        QVariantList linha;
        for (int i = 0; i < consulta.fieldCount(); ++i)
            linha << consulta.field(i).value();
        linhas.push_back(linha);
    }
    return linhas;
}

// Reads an output parameter as text, so it has a meaning only after the procedure was executed.
QString saida(StoredProc& stored, const char* nome)
{
    return stored.parameters().byName(QLatin1String(nome)).asString();
}

}  // namespace

// Builds the three datasets as children of this object, which frees them with it, then wires their
// events and reads the rules and lists that hold for the object's life. Nothing is opened here:
// the datasets stay closed until abre runs.
TMinuta::TMinuta(korv::db::Connection* conexao, QObject* parent) : QObject(parent), m_conexao(conexao)
{
    // The parameters are filled by position in abre, group first and number second, so the three
    // statements must keep that order even though they name the number differently.
    Qry_NotaDespacho = new Dataset(conexao,
                                   QStringLiteral("select * from dbo.nota_despacho where cod_grupoempresa = "
                                                  ":COD_GRUPOEMPRESA and numero_nd = :NUMERO_ND"),
                                   this);
    Qry_NotaDespacho->setObjectName(QStringLiteral("Qry_NotaDespacho"));
    Qry_NotaFiscal = new Dataset(conexao,
                                 QStringLiteral("select * from dbo.nota_despacho_notafiscal where cod_grupoempresa = "
                                                ":COD_GRUPOEMPRESA and numero_nd = :NUM_ND order by sequencia_notafiscal"),
                                 this);
    Qry_NotaFiscal->setObjectName(QStringLiteral("Qry_NotaFiscal"));
    Qry_Cubagem = new Dataset(conexao,
                              QStringLiteral("select * from dbo.nota_despacho_cubagem where cod_grupoempresa = "
                                             ":COD_GRUPOEMPRESA and numero_nd = :NUM_ND order by sequencia_cubagem"),
                              this);
    Qry_Cubagem->setObjectName(QStringLiteral("Qry_Cubagem"));
    // These hooks also run for rows handled by code, not just for those typed in a grid: append in
    // Incluir brings the header defaults, and a post in CalculaCubagemMinuta passes through the
    // cubage check.
    Qry_NotaDespacho->onNewRecord = [this](Dataset& nd) { Qry_NotaDespachoAfterInsert(nd); };
    Qry_Cubagem->beforePost = [this](Dataset& c) { Qry_CubagemBeforePost(c); };
    Qry_NotaFiscal->beforePost = [this](Dataset& n) { Qry_NotaFiscalBeforePost(n); };
    // A grid that starts a row while the minuta is edited zeroes the totals it feeds.
    connect(Qry_Cubagem, &Dataset::stateChanged, this, [this](DatasetState estado) {
        // The counter keeps the code's own row edits from counting as typing. CalculaCubagemMinuta
        // puts each row in edit, and without the counter that would clear the mark and zero the
        // totals in the middle of the calculation.
        if (m_suspensaoCubagem == 0 && EmEdicao() && (estado == DatasetState::Insert || estado == DatasetState::Edit)) {
            for (const char* campo : {"QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "QUANT_TOT_PESOTAXADO", "QUANT_TOT_VOLUME"})
                DefineMoedaND(*Qry_NotaDespacho, campo, Currency());
            DefineCalculada(false);
            InvalidaCalculoMinuta();
        }
    });
    connect(Qry_NotaFiscal, &Dataset::stateChanged, this, [this](DatasetState estado) {
        // No counter is needed on this side, because the code here walks and posts NF rows but
        // does not begin or edit one itself.
        if (EmEdicao() && (estado == DatasetState::Insert || estado == DatasetState::Edit)) {
            DefineMoedaND(*Qry_NotaDespacho, "VALOR_TOT_NOTA_FISCAL", Currency());
            DefineCalculada(false);
            InvalidaCalculoMinuta();
        }
    });
    // The record editor serves here for the version of the header row: Alterar keeps it before the
    // edit starts, and the save sends it along with the changed row.
    TEditorRegistro::Config versao;
    versao.consulta = Qry_NotaDespacho;
    m_versao = std::make_unique<TEditorRegistro>(versao);
    try {
        const QVariantList regras = primeiraLinha(*conexao,
            QStringLiteral("select grupo_altera_todas, grupo_alteravel_todos, setor_somente_liberadas "
                           "from dbo.configuracao_minuta"), {});
        // An empty configuration table gives an empty list, so the size test leaves the default
        // rules in place just as a failed read does.
        if (regras.size() == 3) {
            Regras.grupoAlteraTodas = regras[0].toInt();
            Regras.grupoAlteravelTodos = regras[1].toInt();
            Regras.setorSomenteLiberadas = regras[2].toString();
        }
    } catch (const korv::db::DbError&) {
        // The delivered values stand.
    }
    // One query fills both lists: the letter in the first column says which list a text goes to,
    // and the ordering leaves each list sorted. The save accepts only texts found in these lists,
    // so a text whose exibe_nd is off is refused even if a stored minuta has it.
    for (const QVariantList& item : todasLinhas(*conexao,
             QStringLiteral("select 'C', ds_conteudo from dbo.conteudo where exibe_nd union all "
                            "select 'E', ds_embalagem from dbo.embalagem where exibe_nd order by 1, 2"), {}))
        (item[0].toString() == QLatin1String("C") ? Conteudos : Embalagens) << item[1].toString();
}

// Defined here, where TEditorRegistro is a complete type, because destroying the pointer to it
// needs the full class.
TMinuta::~TMinuta() = default;

// Looks at the header alone. An NF or cubage row has a state of its own, which is why Calcular and
// the save test the row datasets separately.
bool TMinuta::EmEdicao() const
{
    const DatasetState estado = Qry_NotaDespacho->state();
    return estado == DatasetState::Insert || estado == DatasetState::Edit;
}

// --- Opening -------------------------------------------------------------------------------------

// The header and its NF and cubage rows, read together.
void TMinuta::abre(const Variant& grupo, const Variant& numero)
{
    // The old rows are closed before the parameters change. Incluir passes two nulls, and since a
    // comparison with null matches nothing in SQL, the three datasets then open empty and ready
    // for an append.
    for (Dataset* d : {Qry_NotaDespacho, Qry_NotaFiscal, Qry_Cubagem}) {
        d->close();
        d->setParamValues({grupo, numero});
    }
    Dataset::openTogether({Qry_NotaDespacho, Qry_NotaFiscal, Qry_Cubagem});
}

// A successful load emits minutaAberta twice, first from Fecha with the datasets closed and then
// with the new rows in place, so a listener must cope with both. When the number is not found the
// minuta stays closed and the result is false.
bool TMinuta::Carrega(int grupo, int numero)
{
    Fecha();
    abre(grupo, numero);
    if (Qry_NotaDespacho->isEmpty()) {
        Fecha();
        return false;
    }
    emit minutaAberta();
    return true;
}

// Opens the minuta picked in a search, whose group and number arrive as text in the first two
// global returns. A text that is not a whole number closes the current minuta and gives false, the
// same as a number that is not found.
bool TMinuta::CarregaRetorno()
{
    bool grupoOk = false, numeroOk = false;
    const int grupo = RetornoPesquisa1.trimmed().toInt(&grupoOk);
    const int numero = RetornoPesquisa2.trimmed().toInt(&numeroOk);
    if (!grupoOk || !numeroOk) {
        Fecha();
        return false;
    }
    if (!Carrega(grupo, numero))
        return false;
    // The header has just been loaded and is not in edit, so these exits only refill the sigla and
    // phone lists. The stored names and addresses are not touched.
    SaidaParte(ParteMinuta::Remetente);
    SaidaParte(ParteMinuta::Destinatario);
    CarregaPadraoCubagemMinuta();
    return true;
}

// Emits the same signal as an opening, so the screen redraws from the closed datasets. Acao and
// the party lists are left to the caller.
void TMinuta::Fecha()
{
    for (Dataset* d : {Qry_NotaDespacho, Qry_NotaFiscal, Qry_Cubagem})
        d->close();
    emit minutaAberta();
}

// The first letter decides, so this test has to come before the shared ND text, which receives the
// other letters.
QString TMinuta::TextoStatusMinuta(const QString& status)
{
    // The minuta knows no suspended status.
    if (status.left(1) == QLatin1String("S"))
        return QStringLiteral("STATUS NÃO IMPLEMENTADO");
    return TNotaDespacho::TextoStatusND(status);
}

QString TMinuta::TextoStatus() const
{
    if (!Aberta())
        return {};
    return TextoStatusMinuta(textoMinuta(*Qry_NotaDespacho, "STATUS"));
}

// --- Life ------------------------------------------------------------------------------------------

void TMinuta::Qry_NotaDespachoAfterInsert(Dataset& nd)
{
    // The clock is read once, so the emission, the expected delivery and the text in Emissao start
    // from the same moment.
    const QDateTime agora = QDateTime::currentDateTime();
    // The sigla kept from the last new minuta saved wins over the user's own, so a run of new
    // minutas for another group need not have it chosen each time.
    defineMinuta(nd, "SIGLA_GRUPOEMPRESA", SiglaNovaMinuta.isEmpty() ? SiglaGrupoEmpresa : SiglaNovaMinuta);
    defineMinuta(nd, "COD_GRUPOEMPRESA", GrupoMinuta);
    const std::initializer_list<std::pair<const char*, const char*>> textos = {
        {"CIF_FOB", "C"},           {"AVISTA", "N"},         {"TIPO_TABELA", "A"},     {"TIPO_ND_CTRC", "M"},
        {"STATUS_CARGA", "N"},      {"STATUS_TRANSACAO", "ERRO"}, {"CALC_TXMINIMA", "N"}, {"ADVALOREM_CALC", "S"},
        {"ENTREGA_CALC", "S"},      {"COLETA_CALC", "S"},    {"DESPACHO_CALC", "S"},   {"TARIFA_CALC", "S"},
        {"DESCONTO_CALC", "S"},     {"OUTROS_CALC", "S"},    {"EMERGENCIA_CALC", "N"}, {"REDESPACHO_CALC", "N"},
        {"HOTSITUATION_CALC", "N"}, {"SUFRAMA_CALC", "N"},   {"DEST_LOCALIZACAO", "C"}, {"PREEMISSAO", "N"},
        {"ACAO_WEB", "N"},          {"STATUS", "L"},         {"INF_QUANT_PESOFAIXA", "S"}, {"CANCEL_MOTIVO", ""},
        {"CANCEL_USUA", ""}};
    for (const auto& [campo, valor] : textos)
        defineMinuta(nd, campo, QString::fromUtf8(valor));
    // Totals and charges start at zero instead of null. DATA_EMISSAO and the text fields are
    // handled apart because zero would be no valid start for them.
    for (const char* campo : {"QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "QUANT_TOT_PESOTAXADO", "QUANT_TOT_VOLUME",
                              "VALOR_TOT_NOTA_FISCAL", "VALOR_TOT_FRETE_ND", "ADVALOREM_VALOR", "COLETA_VALOR",
                              "ENTREGA_VALOR", "DESPACHO_VALOR", "DESCONTO_VALOR", "OUTROS_VALOR", "EMERGENCIA_VALOR",
                              "REDESPACHO_VALOR", "HOTSITUATION_VALOR", "SUFRAMA_VALOR", "TARIFA_VALOR",
                              "KMRODADO_VALOR", "QUANT_TOT_PESOFAIXA", "QUANT_PECAS"})
        defineMinuta(nd, campo, 0);
    defineMinuta(nd, "OPERADOR", UsuarioLogadoCurto);
    defineMinuta(nd, "DATA_EMISSAO", agora);
    defineMinuta(nd, "DATA_PREVISTA_ENTREGA", agora);
    // The user edits this text and not the field. The save parses it and writes it back to
    // DATA_EMISSAO, so the two must begin with the same value.
    Emissao = agora.toString(kFormatoDataHora);
}

// Starts a new minuta by opening the datasets empty and appending a header, which brings the
// defaults of Qry_NotaDespachoAfterInsert. The signals come last, so listeners already find the
// new row and the emptied lists.
void TMinuta::Incluir()
{
    Fecha();
    Acao = QStringLiteral("I");
    abre(Variant(), Variant());
    Qry_NotaDespacho->append();
    // What the previous minuta left in these members would otherwise pass to the new one.
    // RealizacaoColeta matters most, because the save sends it to the database whenever it holds a
    // valid time.
    UltimaDataNF.clear();
    RealizacaoColeta.clear();
    GrupoColeta.clear();
    SiglasRemetente.clear();
    SiglasDestinatario.clear();
    FonesRemetente.clear();
    FonesDestinatario.clear();
    HabilitaColetaMinuta(false);
    emit listasMudaram();
    emit minutaAberta();
}

// Puts the open minuta in edit if the rules allow it. A refusal shows its reason and leaves the
// minuta as it was; with nothing open the result is false without a message. The checks run in a
// fixed order, so the user sees the first one that fails.
bool TMinuta::Alterar()
{
    if (!Aberta())
        return false;
    const Dataset& nd = *Qry_NotaDespacho;
    const QString status = textoMinuta(nd, "STATUS");
    const int grupo = int(InteiroCampoND(nd, "COD_GRUPOEMPRESA"));
    // A minuta with a status other than L is barred to users whose sector begins with the
    // configured text. The test for an empty text is needed because a string starts with the empty
    // string, which would bar every sector.
    if (status != QLatin1String("L") && !Regras.setorSomenteLiberadas.isEmpty()
        && SetorUsuario.startsWith(Regras.setorSomenteLiberadas)) {
        MensagemTitulo(nullptr, QStringLiteral("Impossível Alterar . Nota de Despacho não está liberada."),
                       QStringLiteral("Informação"), MB_ICONINFORMATION);
        return false;
    }
    // One match is enough to go on: the minuta belongs to the user's group, the user's group may
    // change any minuta, or the minuta's group is open to everybody. The message appears only when
    // the three fail together.
    if (grupo != GrupoEmpresaLogado && GrupoEmpresaLogado != Regras.grupoAlteraTodas && grupo != Regras.grupoAlteravelTodos) {
        MensagemTitulo(nullptr, QStringLiteral("Impossível Alterar . Nota de Despacho pertencente a outro Grupo Empresa."),
                       QStringLiteral("Informação"), MB_ICONINFORMATION);
        return false;
    }
    if (!CampoVazioND(nd, "EXT_COD_FATURA")) {
        aviso(QStringLiteral("Impossível Alterar. A Nota de Despacho está Faturada.\rNº. da Fatura: ")
              + textoMinuta(nd, "EXT_COD_FATURA"));
        return false;
    }
    if (status == QLatin1String("C")) {
        aviso(QStringLiteral("Impossível Alterar. A Nota de Despacho esta Cancelada."));
        return false;
    }
    if (textoMinuta(nd, "CORTESIA") == QLatin1String("S")) {
        aviso(QStringLiteral("Impossível Alterar. A Nota de Despacho é uma Cortesia."));
        return false;
    }
    // The change starts from the row as stored now, whose version the save checks.
    const int numero = int(InteiroCampoND(nd, "NUMERO_ND"));
    Carrega(grupo, numero);
    // The order counts: the version has to be taken from the freshly read row, before edit opens
    // it to changes.
    m_versao->guardaVersao();
    Acao = QStringLiteral("A");
    Qry_NotaDespacho->edit();
    // Beginning a change turns status W into L in the edited row. Nothing is stored until the
    // save, and Cancelar brings the W back.
    if (textoMinuta(*Qry_NotaDespacho, "STATUS") == QLatin1String("W"))
        defineMinuta(*Qry_NotaDespacho, "STATUS", QStringLiteral("L"));
    Emissao = Qry_NotaDespacho->fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().toString(kFormatoDataHora);
    // A minuta that already has a pick-up opens with the pick-up fields locked.
    HabilitaColetaMinuta(!CampoVazioND(*Qry_NotaDespacho, "COD_COLETA"));
    // Only the lists are refilled here. SaidaParte would copy the client register over the names
    // and addresses stored with the minuta.
    recarregaListas(ParteMinuta::Remetente, textoMinuta(*Qry_NotaDespacho, "REM_COD_CNPJ_CPF"));
    recarregaListas(ParteMinuta::Destinatario, textoMinuta(*Qry_NotaDespacho, "DEST_COD_CNPJ_CPF"));
    return true;
}

// Drops the pending changes of the three datasets. A new minuta has no stored row to return to and
// is closed, while a changed one is read again from the database.
void TMinuta::Cancelar()
{
    // Has to be read before cancelBatch, which ends the insert state.
    const bool novaVazia = Inserindo();
    for (Dataset* d : {Qry_NotaDespacho, Qry_Cubagem, Qry_NotaFiscal}) {
        if (d->isActive())
            d->cancelBatch();
    }
    if (novaVazia || Qry_NotaDespacho->isEmpty())
        Fecha();
    else
        Carrega(int(InteiroCampoND(*Qry_NotaDespacho, "COD_GRUPOEMPRESA")),
                int(InteiroCampoND(*Qry_NotaDespacho, "NUMERO_ND")));
    Acao.clear();
    // With the edit gone nothing waits for a calculation, so the mark goes back to calculated.
    DefineCalculada(true);
}

// --- Parties -----------------------------------------------------------------------------------------

void TMinuta::recarregaListas(ParteMinuta parte, const QString& cnpj)
{
    QStringList& siglas = parte == ParteMinuta::Remetente ? SiglasRemetente : SiglasDestinatario;
    QStringList& fones = parte == ParteMinuta::Remetente ? FonesRemetente : FonesDestinatario;
    siglas.clear();
    fones.clear();
    if (!cnpj.trimmed().isEmpty()) {
        // The left join keeps the client's row when there are no siglas for it, so the phones
        // still arrive.
        const QVariantList linha = primeiraLinha(*m_conexao,
            QStringLiteral("select a.retaerea, a.retaerea_aux, c.rettelefone1, c.rettelefone2, c.rettelefone3 "
                           "from dbo.stored_fk_cliente_comp(:c) c left join dbo.siglas_aereas_cliente(:c2) a on true"),
            {cnpj.trimmed(), cnpj.trimmed()});
        // The first two columns are siglas and the other three are phones, with nulls skipped. A
        // row of A, null, 11, null, 33 gives the siglas A and the phones 11 and 33, so the column
        // order of the select must not change.
        for (int i = 0; i < linha.size(); ++i)
            if (!korv::db::isNullValue(linha[i]))
                (i < 2 ? siglas : fones) << linha[i].toString();
    }
    emit listasMudaram();
}

// Empties a party in the edited header. The third party has just a tax id and a name; the
// recipient also loses the note that belonged to it.
void TMinuta::LimpaParte(ParteMinuta parte)
{
    Dataset& nd = *Qry_NotaDespacho;
    if (!EmEdicao())
        return;
    if (parte == ParteMinuta::Terceiro) {
        anulaMinuta(nd, {"TER_COD_CNPJ_CPF", "TER_NOME"});
        return;
    }
    for (const char* coluna : {"COD_CNPJ_CPF", "NOME", "SIGLAAEREA", "ENDERECO", "FONE", "BAIRRO", "CIDADE", "ESTADO", "CEP"})
        defineParte(nd, parte, QLatin1String(coluna), Variant());
    if (parte == ParteMinuta::Destinatario)
        anulaMinuta(nd, {"OBS_DESTINARIO"});
}

// Runs when a party's tax id is left, and also when code has set one. In edit it looks the client
// up and copies name, address, siglas and phones to the header; while browsing it only refreshes
// the lists. A tax id that is not found empties the party, so no name stays without a valid id.
void TMinuta::SaidaParte(ParteMinuta parte)
{
    Dataset& nd = *Qry_NotaDespacho;
    if (!Qry_NotaDespacho->isActive())
        return;
    const QString cnpj = textoParte(nd, parte, QStringLiteral("COD_CNPJ_CPF")).trimmed();
    // A blank id has no siglas or phones to offer, so the old lists go in either mode. Fields
    // already filled in the header are left alone.
    if (parte != ParteMinuta::Terceiro && cnpj.isEmpty()) {
        (parte == ParteMinuta::Remetente ? SiglasRemetente : SiglasDestinatario).clear();
        (parte == ParteMinuta::Remetente ? FonesRemetente : FonesDestinatario).clear();
        emit listasMudaram();
    }
    if (!EmEdicao() || cnpj.isEmpty()) {
        if (!EmEdicao() && !cnpj.isEmpty() && parte != ParteMinuta::Terceiro)
            recarregaListas(parte, cnpj);
        return;
    }
    StoredProc comp(m_conexao, QStringLiteral("STORED_FK_CLIENTE_COMP"));
    comp.parameters().byName(QStringLiteral("@CNPJ_CPF")).value = cnpj;
    comp.execute();
    // The refusal is tested as the exact text NÃO, accent included. Another reply goes on to the
    // copy below.
    if (saida(comp, "@RETORNA") == QStringLiteral("NÃO")) {
        aviso(QStringLiteral("Cliente não Existe."));
        if (parte == ParteMinuta::Terceiro) {
            anulaMinuta(nd, {"TER_COD_CNPJ_CPF", "TER_NOME"});
        } else {
            for (const char* coluna : {"COD_CNPJ_CPF", "NOME", "SIGLAAEREA", "ENDERECO", "FONE", "BAIRRO", "CIDADE",
                                       "ESTADO", "CEP"})
                defineParte(nd, parte, QLatin1String(coluna), Variant());
            if (parte == ParteMinuta::Destinatario)
                anulaMinuta(nd, {"OBS_DESTINARIO"});
            (parte == ParteMinuta::Remetente ? SiglasRemetente : SiglasDestinatario).clear();
            (parte == ParteMinuta::Remetente ? FonesRemetente : FonesDestinatario).clear();
            emit listasMudaram();
        }
        if (foca)
            foca(prefixoParte(parte) + QStringLiteral("COD_CNPJ_CPF"));
        // The party's city has just been set to null, so the SUFRAMA flag has to be worked out
        // again.
        if (parte != ParteMinuta::Terceiro)
            RegraSuframa();
        return;
    }
    // The trimmed id goes back to the row, so what is saved is the text that was looked up.
    defineParte(nd, parte, QStringLiteral("COD_CNPJ_CPF"), cnpj);
    defineParte(nd, parte, QStringLiteral("NOME"), comp.parameters().byName(QStringLiteral("@RETNOME")).value);
    if (parte == ParteMinuta::Terceiro)
        return;
    // Header column on the left, output parameter on the right. The names are close but not equal,
    // so a new column needs both. A null in the register overwrites what the header held.
    const std::initializer_list<std::pair<const char*, const char*>> copia = {
        {"ENDERECO_LOG", "@RETENDLOG"}, {"ENDERECO", "@RETENDERECO"}, {"ENDERECO_NR", "@RETENDNR"},
        {"ENDERECO_COMPL", "@RETENDCOMPL"}, {"BAIRRO", "@RETBAIRRO"}, {"CIDADE", "@RETCIDADE"},
        {"ESTADO", "@RETESTADO"}};
    for (const auto& [coluna, retorno] : copia)
        defineParte(nd, parte, QLatin1String(coluna), comp.parameters().byName(QLatin1String(retorno)).value);
    // Only the recipient has a localisation, and the note cleared here was written for the
    // recipient before.
    if (parte == ParteMinuta::Destinatario) {
        defineMinuta(nd, "DEST_LOCALIZACAO", comp.parameters().byName(QStringLiteral("@RETLOCALIZACAO")).value);
        anulaMinuta(nd, {"OBS_DESTINARIO"});
    }
    // Must follow the copy above, because the lookup reads the party's city and state from the
    // header and would otherwise ask about the previous ones.
    redespacho(parte);
    QStringList fones;
    for (const char* fone : {"@RETTELEFONE1", "@RETTELEFONE2", "@RETTELEFONE3"})
        if (!comp.parameters().byName(QLatin1String(fone)).isNull())
            fones << saida(comp, fone);
    // A phone already in the header is kept, and the first registered one only fills a blank. The
    // others remain available in the list.
    if (textoParte(nd, parte, QStringLiteral("FONE")).isEmpty() && !fones.isEmpty())
        defineParte(nd, parte, QStringLiteral("FONE"), fones.first());
    QStringList siglas;
    const QVariantList aereas =
        primeiraLinha(*m_conexao, QStringLiteral("select retaerea, retaerea_aux from dbo.siglas_aereas_cliente(:c)"), {cnpj});
    const Variant aerea = aereas.value(0);
    const Variant aereaAux = aereas.value(1);
    // With two siglas the choice is the user's: both go to the list and SIGLAAEREA stays as it
    // was. With one or none the field takes the value directly, null included.
    if (!korv::db::isNullValue(aereaAux)) {
        siglas << aerea.toString() << aereaAux.toString();
    } else {
        if (!korv::db::isNullValue(aerea))
            siglas << aerea.toString();
        defineParte(nd, parte, QStringLiteral("SIGLAAEREA"), aerea);
    }
    (parte == ParteMinuta::Remetente ? SiglasRemetente : SiglasDestinatario) = siglas;
    (parte == ParteMinuta::Remetente ? FonesRemetente : FonesDestinatario) = fones;
    defineParte(nd, parte, QStringLiteral("CEP"), comp.parameters().byName(QStringLiteral("@RETCEP")).value);
    emit listasMudaram();
    // The flag follows either city: the sender's too, or it would stay as the last recipient left it.
    RegraSuframa();
}

// Does for a client chosen in a search what typing its tax id does: writes the id and runs the
// party's exit. A blank choice writes null. After a sender is chosen the focus moves on to the
// recipient.
void TMinuta::EscolheCliente(ParteMinuta parte, const QString& cnpj)
{
    if (!EmEdicao())
        return;
    defineParte(*Qry_NotaDespacho, parte, QStringLiteral("COD_CNPJ_CPF"), textoOuNulo(cnpj.trimmed()));
    SaidaParte(parte);
    if (parte == ParteMinuta::Remetente && !cnpj.trimmed().isEmpty() && foca)
        foca(QStringLiteral("DEST_COD_CNPJ_CPF"));
}

// Copies a party from the search returns without consulting the client register, so the address
// arrives as the search gave it. The third party is left out because it has no such columns.
void TMinuta::AplicaParteAnterior(ParteMinuta parte)
{
    if (!EmEdicao() || parte == ParteMinuta::Terceiro)
        return;
    Dataset& nd = *Qry_NotaDespacho;
    const QString retornos[] = {RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3, RetornoPesquisa4, RetornoPesquisa5,
                                RetornoPesquisa6, RetornoPesquisa7, RetornoPesquisa8, RetornoPesquisa9};
    // The two arrays are matched by position: the first return is the tax id and the ninth the
    // CEP. A change in one order needs the same change in the other.
    const char* colunas[] = {"COD_CNPJ_CPF", "NOME", "SIGLAAEREA", "ENDERECO", "FONE", "BAIRRO", "CIDADE", "ESTADO", "CEP"};
    for (int i = 0; i < 9; ++i)
        defineParte(nd, parte, QLatin1String(colunas[i]), textoOuNulo(retornos[i].trimmed()));
    if (parte == ParteMinuta::Destinatario) {
        anulaMinuta(nd, {"OBS_DESTINARIO"});
        // A blank tenth return keeps the localisation already in the header instead of clearing
        // it.
        if (!RetornoPesquisa10.trimmed().isEmpty())
            defineMinuta(nd, "DEST_LOCALIZACAO", RetornoPesquisa10.trimmed());
    }
    RegraSuframa();
}

// Checks a typed city against the register for its state. The result is false only when the city
// is not found; a blank city, a browsed minuta and the third party pass.
bool TMinuta::SaidaCidade(ParteMinuta parte)
{
    Dataset& nd = *Qry_NotaDespacho;
    if (!EmEdicao() || parte == ParteMinuta::Terceiro)
        return true;
    const QString cidade = textoParte(nd, parte, QStringLiteral("CIDADE")).trimmed();
    // The field may hold just blanks, so it is set to a true null before the flag is worked out.
    if (cidade.isEmpty()) {
        defineParte(nd, parte, QStringLiteral("CIDADE"), Variant());
        RegraSuframa();
        return true;
    }
    StoredProc fk(m_conexao, QStringLiteral("STORED_FK_CIDADE"));
    fk.parameters().byName(QStringLiteral("@TIPO")).value = QStringLiteral("IA");
    fk.parameters().byName(QStringLiteral("@DESCRICAO")).value = cidade;
    fk.parameters().byName(QStringLiteral("@ESTADO")).value = textoParte(nd, parte, QStringLiteral("ESTADO")).trimmed();
    fk.parameters().byName(QStringLiteral("@CODIGO")).value = 0;
    fk.execute();
    bool aceita = true;
    if (saida(fk, "@RETORNA") != QStringLiteral("NÃO")) {
        // The register's own description replaces what was typed, so the stored name has the
        // register's spelling.
        defineParte(nd, parte, QStringLiteral("CIDADE"), fk.parameters().byName(QStringLiteral("@RETDESCRICAO")).value);
        // C is kept and a different reply becomes I, so the field ends with one of the two
        // letters.
        if (parte == ParteMinuta::Destinatario)
            defineMinuta(nd, "DEST_LOCALIZACAO",
                         saida(fk, "@RETLOCALIZACAO") == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("I"));
    } else {
        aviso(QStringLiteral("Descrição da Cidade não Existe, com esse Estado."));
        defineParte(nd, parte, QStringLiteral("CIDADE"), Variant());
        if (foca)
            foca(prefixoParte(parte) + QStringLiteral("CIDADE"));
        aceita = false;
    }
    // Runs after both outcomes, since the city was either rewritten or cleared and the flag
    // depends on it.
    RegraSuframa();
    return aceita;
}

// Asks whether the party's city needs redespacho and combines the answer with the one kept for the
// other party. One S is enough to turn REDESPACHO_CALC on, and N is written only when both sides
// are known to be N. With origin S and destination N the flag stays S; with this side N and the
// other still blank it is not changed.
void TMinuta::redespacho(ParteMinuta parte)
{
    Dataset& nd = *Qry_NotaDespacho;
    StoredProc fk(m_conexao, QStringLiteral("STORED_FK_CIDADE"));
    fk.parameters().byName(QStringLiteral("@TIPO")).value = QStringLiteral("R");
    fk.parameters().byName(QStringLiteral("@DESCRICAO")).value = textoParte(nd, parte, QStringLiteral("CIDADE"));
    fk.parameters().byName(QStringLiteral("@ESTADO")).value = textoParte(nd, parte, QStringLiteral("ESTADO"));
    fk.parameters().byName(QStringLiteral("@CODIGO")).value = 0;
    fk.execute();
    // A reply other than S counts as N, so the kept answer is one of two letters after the first
    // lookup.
    const QString resposta = saida(fk, "@RETORNA") == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
    (parte == ParteMinuta::Remetente ? RedespachoOrigem : RedespachoDestino) = resposta;
    const QString outro = parte == ParteMinuta::Remetente ? RedespachoDestino : RedespachoOrigem;
    if (resposta == QLatin1String("S"))
        defineMinuta(nd, "REDESPACHO_CALC", QStringLiteral("S"));
    else if (outro == QLatin1String("N"))
        defineMinuta(nd, "REDESPACHO_CALC", QStringLiteral("N"));
}

// The flag is S when exactly one of the two cities is Manaus. Manaus to Santos gives S, Santos to
// Manaus gives S, and Manaus to Manaus gives N. Case and outer blanks are ignored, but the city
// names must be up to date in the header, so callers run this after they change one.
void TMinuta::RegraSuframa()
{
    Dataset& nd = *Qry_NotaDespacho;
    if (!EmEdicao())
        return;
    const QString origem = textoMinuta(nd, "REM_CIDADE").trimmed().toUpper();
    const QString destino = textoMinuta(nd, "DEST_CIDADE").trimmed().toUpper();
    const bool manaus = origem == QLatin1String("MANAUS") || destino == QLatin1String("MANAUS");
    defineMinuta(nd, "SUFRAMA_CALC", manaus && origem != destino ? QStringLiteral("S") : QStringLiteral("N"));
}

// --- NF and cubage rows ---------------------------------------------------------------------------------

void TMinuta::CarregaPadraoCubagemMinuta()
{
    const Dataset& nd = *Qry_NotaDespacho;
    if (!Aberta() && !Inserindo())
        return;
    const QString tipo = textoMinuta(nd, "TIPO_TABELA");
    const TipoTarifaND* tarifa = TipoTarifaPorLetra(tipo);
    if (!tarifa)
        return;
    const QString grupo = textoMinuta(nd, tarifa->campoGrupo);
    const QString modelo = textoMinuta(nd, tarifa->campoModelo);
    // Without both group and model there is nothing to look up, so the default applies.
    if (grupo.isEmpty() || modelo.isEmpty()) {
        PadraoCubagem = kPadraoCubagem;
        return;
    }
    StoredProc fk(m_conexao, QStringLiteral("STORED_FK_PADRAOCUBAGEM"));
    fk.parameters().byName(QStringLiteral("@TIPO")).value = tipo;
    fk.parameters().byName(QStringLiteral("@SIG_GRUPOCLIENTE")).value = grupo;
    fk.parameters().byName(QStringLiteral("@MODELO_TARIFA")).value = modelo.toInt();
    fk.execute();
    // The reply is trimmed first and then cut to three characters, so leading blanks do not use up
    // the three places. A blank reply means the default.
    const QString padrao = saida(fk, "@RETPADRAOCUBAGEM").trimmed().left(3);
    PadraoCubagem = padrao.isEmpty() ? kPadraoCubagem : padrao;
}

// Works out the cubed weight of a row, and gives zero when PesoVolumeND reports that it cannot.
// Table type E keeps the decimals; the other types pass the result through ArredondaParND with no
// decimal places.
Currency TMinuta::PesoCubado(qint64 comprimento, qint64 altura, qint64 largura, qint64 volumes, qint64 padrao,
                             bool expressa)
{
    Currency peso;
    if (!PesoVolumeND(comprimento, altura, largura, volumes, padrao, false, peso))
        return Currency();
    return expressa ? peso : ArredondaParND(peso, 0);
}

// Completes and checks a cubage row before it is posted, for typed rows and for those written by
// code. Blanks become zero first, then at least one measure or weight must differ from zero, and
// then the weights are worked out.
void TMinuta::Qry_CubagemBeforePost(Dataset& c)
{
    for (const char* campo : {"PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME", "TOT_PESO_CUBADO",
                              "TOTAL_QTDE_CUB"})
        if (CampoVazioND(c, campo))
            defineMinuta(c, campo, 0);
    if (CampoVazioND(c, "PADRAO_CUBAGEM"))
        defineMinuta(c, "PADRAO_CUBAGEM", kPadraoCubagem);
    bool algum = false;
    for (const char* campo : {"PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME", "TOT_PESO_CUBADO"})
        algum = algum || MoedaCampoND(c, campo) != Currency();
    if (!algum) {
        aviso(QStringLiteral("Obrigatório preencher um dos campos em vermelho do Grid. [Cubagem]"));
        // The user has already been told, so this exception just stops the post and leaves the row
        // open for correction.
        throw korv::db::Abort();
    }
    // Without a standard the cubed weight cannot be computed, and the row is posted with what it
    // has.
    if (PadraoCubagem.isEmpty())
        return;
    const bool expressa = textoMinuta(*Qry_NotaDespacho, "TIPO_TABELA") == QLatin1String("E");
    // A row that carries a SIG_CUBAGEM brings its own cubed weight, which must not be replaced by
    // one taken from the measures.
    if (textoMinuta(c, "SIG_CUBAGEM").trimmed().isEmpty())
        DefineMoedaND(c, "TOT_PESO_CUBADO",
                      PesoCubado(InteiroCampoND(c, "COMPRIMENTO"), InteiroCampoND(c, "ALTURA"), InteiroCampoND(c, "LARGURA"),
                                 InteiroCampoND(c, "QTDE_VOLUME"), PadraoCubagem.toLongLong(), expressa));
    const Currency cubado = MoedaCampoND(c, "TOT_PESO_CUBADO");
    const Currency real = MoedaCampoND(c, "PESO_REAL");
    // The row counts for the larger of its two weights. With 12.4 real and 10 cubed the larger is
    // 12.4, kept as it is for type E and rounded by ArredondaParND for the others.
    const Currency maior = cubado > real ? cubado : real;
    DefineMoedaND(c, "TOTAL_QTDE_CUB", expressa ? maior : ArredondaParND(maior, 0));
}

// A missing value becomes zero and is accepted, but the number and the date are required. Abort
// stops the post once the user has been warned.
void TMinuta::Qry_NotaFiscalBeforePost(Dataset& n)
{
    if (CampoVazioND(n, "VALOR_NOTAFISCAL"))
        defineMinuta(n, "VALOR_NOTAFISCAL", 0);
    if (textoMinuta(n, "NUMERO_NOTAFISCAL").trimmed().isEmpty() || CampoVazioND(n, "DATA_NOTAFISCAL")) {
        aviso(QStringLiteral("Preenchimento obrigatório dos campos em vermelho do Grid. [Nota Fiscal]"));
        throw korv::db::Abort();
    }
}

// Runs when a column of the NF grid is left, and acts only on a row being typed. Leaving the date
// remembers it for the rows that follow; leaving the number proposes that date, warns of a note
// already dispatched, or fills the row and the cubage from the warehouse's receipt.
void TMinuta::SaidaColunaNotaFiscal(const QString& campo)
{
    Dataset& n = *Qry_NotaFiscal;
    if (n.state() != DatasetState::Insert && n.state() != DatasetState::Edit)
        return;
    // Clearing the date also forgets the remembered one, and the next test then falls back to
    // today.
    if (campo.compare(QLatin1String("DATA_NOTAFISCAL"), Qt::CaseInsensitive) == 0) {
        const QDate data = n.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).asDateTime().date();
        UltimaDataNF = data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    if (UltimaDataNF.isEmpty())
        UltimaDataNF = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (campo.compare(QLatin1String("NUMERO_NOTAFISCAL"), Qt::CaseInsensitive) != 0)
        return;
    // The last date is proposed only for a blank field, so a date the user typed first is kept.
    if (CampoVazioND(n, "DATA_NOTAFISCAL"))
        defineMinuta(n, "DATA_NOTAFISCAL", QDate::fromString(UltimaDataNF, QStringLiteral("dd/MM/yyyy")));
    const QString numero = textoMinuta(n, "NUMERO_NOTAFISCAL").trimmed();
    if (numero.isEmpty())
        return;
    const QString remetente = textoMinuta(*Qry_NotaDespacho, "REM_COD_CNPJ_CPF").trimmed();
    // First the dispatch notes that already carry the NF, then the warehouse's receipt of it.
    StoredProc nota(m_conexao, QStringLiteral("STORED_IAE_OPERACAONOTAFISCAL"));
    nota.parameters().byName(QStringLiteral("@TIPO")).value = QStringLiteral("F");
    nota.parameters().byName(QStringLiteral("@NUMERO_NOTAFISCAL")).value = numero;
    nota.parameters().byName(QStringLiteral("@CODIGO_CNPJ_CPF")).value = remetente;
    nota.parameters().byName(QStringLiteral("@STATUS_CARGA")).value = Qry_NotaDespacho->fieldByName(QStringLiteral("STATUS_CARGA")).value();
    nota.parameters().byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = Qry_NotaDespacho->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    nota.parameters().byName(QStringLiteral("@NUMERO_ND")).value = Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).value();
    nota.execute();
    // The warning does not refuse the NF: the number stays in the row. The return skips the
    // receipt lookup, so no value or cubage is copied for a note that is already on another ND.
    if (saida(nota, "@RETORNA") == QLatin1String("SIM") && !nota.parameters().byName(QStringLiteral("@RETORNA_ND")).isNull()) {
        aviso(QStringLiteral("Atenção, esta nota fiscal consta na ND ") + saida(nota, "@RETORNA_ND")
              + QStringLiteral(" Grupo Empresa ") + saida(nota, "@RETORNA_GRUPO")
              + QStringLiteral(".\rEsta ação poderá acarretar duplicidade no faturamento!"));
        return;
    }
    StoredProc op(m_conexao, QStringLiteral("STORED_IAE_OPERACAONOTAFISCAL"));
    op.parameters().byName(QStringLiteral("@TIPO")).value = QStringLiteral("FK");
    op.parameters().byName(QStringLiteral("@NUMERO_NOTAFISCAL")).value = numero;
    op.parameters().byName(QStringLiteral("@CODIGO_CNPJ_CPF")).value = remetente;
    op.execute();
    if (saida(op, "@RETORNA") != QLatin1String("SIM"))
        return;
    // The reply is text and may be longer than a date, so the first ten characters are parsed. If
    // they form no date the field becomes null, and the row check will ask for one.
    const QDate dataNF = QDate::fromString(saida(op, "@RETORNA_DATANF").left(10), QStringLiteral("dd/MM/yyyy"));
    defineMinuta(n, "DATA_NOTAFISCAL", dataNF.isValid() ? Variant(dataNF) : Variant());
    defineMinuta(n, "VALOR_NOTAFISCAL", op.parameters().byName(QStringLiteral("@RETORNA_VALOR")).value);
    defineMinuta(n, "SERIE_NF", op.parameters().byName(QStringLiteral("@RETORNA_SERIE")).value);
    const auto linhas = todasLinhas(*m_conexao,
        QStringLiteral("select sequencia_cubagem, sig_cubagem, peso_real, comprimento, altura, largura, qtde_volume "
                       "from dbo.operacao_cubagem where numero_notafiscal = :nf and codigo_cnpj_cpf = :cnpj "
                       "order by sequencia_cubagem"),
        {numero, remetente});
    Dataset& c = *Qry_Cubagem;
    // The rows below come from the receipt and are not typed, so the counter keeps each append
    // from zeroing the header's totals.
    ++m_suspensaoCubagem;
    for (const QVariantList& linha : linhas) {
        c.append();
        defineMinuta(c, "COD_GRUPOEMPRESA", Qry_NotaDespacho->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value());
        defineMinuta(c, "NUMERO_ND", Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).value());
        // Matched by position with the seven columns of the select above, so both lists must
        // change together.
        const char* colunas[] = {"SEQUENCIA_CUBAGEM", "SIG_CUBAGEM", "PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA",
                                 "QTDE_VOLUME"};
        for (int i = 0; i < 7; ++i)
            defineMinuta(c, colunas[i], linha.value(i));
        // The post runs Qry_CubagemBeforePost, which works out the weights that the receipt query
        // does not bring.
        c.post();
    }
    --m_suspensaoCubagem;
}

// Zero makes confereParaGravar refuse the save. The signal goes out even when the value did not
// change.
void TMinuta::DefineCalculada(bool calculada)
{
    m_calculada = calculada ? 1 : 0;
    emit calculadaMudou();
}

// Zeroes the header totals that the rows will rebuild. A total with no rows beneath it was typed
// by the user and has no other source, so it is kept.
void TMinuta::InvalidaCalculoMinuta()
{
    if (!EmEdicao() || !Qry_Cubagem->isActive() || !Qry_NotaFiscal->isActive())
        return;
    Dataset& nd = *Qry_NotaDespacho;
    if (!Qry_Cubagem->isEmpty())
        for (const char* campo : {"QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "QUANT_TOT_PESOTAXADO", "QUANT_TOT_VOLUME"})
            DefineMoedaND(nd, campo, Currency());
    if (!Qry_NotaFiscal->isEmpty())
        DefineMoedaND(nd, "VALOR_TOT_NOTA_FISCAL", Currency());
}

// For a typed field that affects the result: the old calculation no longer holds and the save will
// ask for a new one.
void TMinuta::EntradaDigitada()
{
    if (!EmEdicao())
        return;
    DefineCalculada(false);
    InvalidaCalculoMinuta();
}

void TMinuta::TotalizaNotasMinuta()
{
    Dataset& notas = *Qry_NotaFiscal;
    if (notas.isEmpty())
        return;  // a typed total stays
    Currency total;
    // The walk leaves the cursor past the last NF. Values of 100.00 and 50.50 give a header total
    // of 150.50, and a null value was already turned into zero when its row was posted.
    for (notas.first(); !notas.eof(); notas.next())
        total += MoedaCampoND(notas, "VALOR_NOTAFISCAL");
    DefineMoedaND(*Qry_NotaDespacho, "VALOR_TOT_NOTA_FISCAL", total);
}

// Recalculates the cubage rows under the current standard and adds them up in the header. With no
// rows or no standard it returns at once, so totals typed in the header remain.
void TMinuta::CalculaCubagemMinuta()
{
    Dataset& nd = *Qry_NotaDespacho;
    Dataset& c = *Qry_Cubagem;
    if (c.isEmpty() || PadraoCubagem.isEmpty())
        return;
    // The rows are rewritten here without clearing the mark.
    ++m_suspensaoCubagem;
    Currency real, cubado;
    qint64 volumes = 0;
    const bool expressa = textoMinuta(nd, "TIPO_TABELA") == QLatin1String("E");
    for (c.first(); !c.eof(); c.next()) {
        c.edit();
        // The standard may have changed since the row was posted, for instance with another table
        // type, so the row is marked with the one used now.
        defineMinuta(c, "PADRAO_CUBAGEM", PadraoCubagem);
        Currency peso;
        // A row with a SIG_CUBAGEM holds the cubed weight of one volume, so it is multiplied by
        // the quantity: 3.5 for 4 volumes adds 14. The other branch hands the quantity to
        // PesoCubado, which already covers the whole row.
        if (!textoMinuta(c, "SIG_CUBAGEM").trimmed().isEmpty()) {
            peso = MoedaCampoND(c, "TOT_PESO_CUBADO") * Currency(int(InteiroCampoND(c, "QTDE_VOLUME")));
        } else {
            peso = PesoCubado(InteiroCampoND(c, "COMPRIMENTO"), InteiroCampoND(c, "ALTURA"), InteiroCampoND(c, "LARGURA"),
                              InteiroCampoND(c, "QTDE_VOLUME"), PadraoCubagem.toLongLong(), expressa);
        }
        // Posting runs the row check, which stores the row's own weights again. The value in peso
        // is just this row's share of the header total.
        c.post();
        real += MoedaCampoND(c, "PESO_REAL");
        cubado += peso;
        volumes += InteiroCampoND(c, "QTDE_VOLUME");
    }
    // Released only after the last post, so that rows typed from here on clear the mark again.
    --m_suspensaoCubagem;
    DefineMoedaND(nd, "QUANT_TOT_PESOREAL", real);
    DefineMoedaND(nd, "QUANT_TOT_PESOCUBADO", cubado);
    defineMinuta(nd, "QUANT_TOT_VOLUME", volumes);
}

// Brings the header's totals up to date in a fixed order: open rows, NF total, standard, cubage,
// and at last the taxed weight, which depends on the ones before. It can be run again without
// harm, since totals fed by rows are rebuilt from zero.
void TMinuta::Calcular()
{
    if (!EmEdicao()) {
        MensagemTitulo(nullptr, QStringLiteral("Para calcular a minuta clique antes no botão incluir ou alterar"),
                       QStringLiteral(" ATENÇÃO"), MB_ICONINFORMATION);
        return;
    }
    Dataset& nd = *Qry_NotaDespacho;
    // A row still being typed would be missing from the totals, so it is posted first and passes
    // its own check.
    for (Dataset* d : {Qry_NotaFiscal, Qry_Cubagem})
        if (d->state() == DatasetState::Insert || d->state() == DatasetState::Edit)
            d->post();
    TotalizaNotasMinuta();
    // Has to come before the cubage, which reads PadraoCubagem. Rows posted just above with an
    // earlier standard are corrected there.
    CarregaPadraoCubagemMinuta();
    CalculaCubagemMinuta();
    // Typed totals too: the taxed weight is the larger, a tie going to the cubed weight.
    const Currency real = MoedaCampoND(nd, "QUANT_TOT_PESOREAL");
    const Currency cubado = MoedaCampoND(nd, "QUANT_TOT_PESOCUBADO");
    // A real weight of 80 against a cubed one of 95 gives a taxed weight of 95.
    DefineMoedaND(nd, "QUANT_TOT_PESOTAXADO", real > cubado ? real : cubado);
    // Set at the end, when the totals agree with the rows; from here the save no longer asks for a
    // calculation.
    DefineCalculada(true);
}

// Joins the NF numbers for printing, a dash after each one, so three notes give 10-11-12- with the
// last dash kept. At most 14 fit, and the fifteenth sets mais and ends the walk. The method is
// const, yet it moves the cursor of the NF dataset.
QString TMinuta::ListaNotasImpressao(bool* mais) const
{
    QString lista;
    int linhas = 0;
    if (mais)
        *mais = false;
    Dataset& notas = *Qry_NotaFiscal;
    if (!notas.isActive())
        return lista;
    for (notas.first(); !notas.eof(); notas.next()) {
        if (++linhas > 14) {
            if (mais)
                *mais = true;
            break;
        }
        lista += textoMinuta(notas, "NUMERO_NOTAFISCAL").trimmed() + QLatin1Char('-');
    }
    return lista;
}

// --- Pick-up ---------------------------------------------------------------------------------------------

void TMinuta::HabilitaColetaMinuta(bool travada)
{
    m_coletaTravada = travada;
    emit coletaTravadaMudou(travada);
}

// Ties a pick-up to the minuta and copies its parties and terms. The pick-up is first found and
// checked, then the user may be asked about its age, and only after that is the header filled, so
// a refusal does not leave it half copied. The result is true when the link was made.
bool TMinuta::VinculaColeta(const QString& siglaGrupo, const QString& numeroTexto)
{
    if (!EmEdicao()) {
        HabilitaColetaMinuta(true);
        return false;
    }
    if (siglaGrupo.trimmed().isEmpty() || numeroTexto.trimmed().isEmpty())
        return false;
    Dataset& nd = *Qry_NotaDespacho;
    GrupoColeta = siglaGrupo.trimmed();
    // The user types the group's sigla, but the pick-up is stored under its code. A blank answer
    // means an unknown sigla and ends below in the same refusal as a number that is not numeric.
    const QString codigoGrupo = ConsultaGrupoEmpresa(QStringLiteral("COD"), GrupoColeta);
    const Variant grupoVar = codigoGrupo.isEmpty() ? Variant() : Variant(codigoGrupo.toInt());
    bool numeroOk = false;
    const int numero = numeroTexto.trimmed().toInt(&numeroOk);
    // The common end of a failed link: the message, the link fields set to null so no invalid
    // pick-up can be saved, and the focus back on the number.
    auto recusaColeta = [&](const QString& mensagem) {
        aviso(mensagem);
        anulaMinuta(nd, {"COD_COLETA", "COD_GRUPOEMPRESA_COLETA"});
        if (foca)
            foca(QStringLiteral("COD_COLETA"));
        return false;
    };
    if (korv::db::isNullValue(grupoVar) || !numeroOk)
        return recusaColeta(QStringLiteral("Coleta não Cadastrada."));
    const int grupo = grupoVar.toInt();
    StoredProc fk(m_conexao, QStringLiteral("STORED_FK_COLETA"));
    fk.parameters().byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = grupo;
    fk.parameters().byName(QStringLiteral("@NUMERO_COLETA")).value = numero;
    fk.execute();
    if (saida(fk, "@RETORNA") == QStringLiteral("NÃO"))
        return recusaColeta(QStringLiteral("Coleta não Cadastrada."));
    const QVariantList coleta = primeiraLinha(*m_conexao,
        QStringLiteral("select status, numero_seq_rol from dbo.coleta where cod_grupoempresa = :g and numero_coleta = :n"),
        {grupo, numero});
    if (coleta.value(0).toString() == QLatin1String("C"))
        return recusaColeta(QStringLiteral("Coleta Cancelada."));
    // A pick-up outside a romaneio is still accepted; the user is only informed.
    if (korv::db::isNullValue(coleta.value(1)))
        aviso(QStringLiteral("Atenção : Esta Coleta não foi alocada em Romaneio de Entrega ! "), MB_ICONINFORMATION);
    StoredProc obs(m_conexao, QStringLiteral("STORED_FK_COLETA_OBSERVACAO"));
    obs.parameters().byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = grupo;
    obs.parameters().byName(QStringLiteral("@NUMERO_COLETA")).value = numero;
    obs.execute();
    const QDate emissao = obs.parameters().byName(QStringLiteral("@RETORNA_DATA_EMISSAO")).value.toDateTime().date();
    // Two days pass without a question and three days ask. An emission without a valid date skips
    // the question, and a missing pergunta counts as a no. A no returns without clearing the link
    // fields, unlike the refusals above.
    if (emissao.isValid() && emissao.daysTo(QDate::currentDate()) > 2) {
        if (!pergunta || !pergunta(QStringLiteral("Esta coleta foi emitida à mais de 2 dias. O Número digitado esta correto?"))) {
            if (foca)
                foca(QStringLiteral("COD_COLETA"));
            return false;
        }
    }
    // Added after the text the minuta already has, so the user's own remarks are kept.
    defineMinuta(nd, "OBSERVACAO", textoMinuta(nd, "OBSERVACAO") + QLatin1Char(' ') + saida(obs, "@RETORNA_OBSERVACAO"));
    const bool inserindo = Inserindo();
    // On a new minuta the party data typed so far is wiped, so nothing of it mixes with the
    // pick-up's parties. The tax ids are not in the list because the copy below overwrites them,
    // with null where the pick-up has none.
    if (inserindo) {
        for (ParteMinuta parte : {ParteMinuta::Remetente, ParteMinuta::Destinatario})
            for (const char* coluna : {"NOME", "SIGLAAEREA", "ENDERECO", "ENDERECO_NR", "ENDERECO_LOG", "ENDERECO_COMPL",
                                       "FONE", "BAIRRO", "CIDADE", "ESTADO", "CEP"})
                defineParte(nd, parte, QLatin1String(coluna), Variant());
        anulaMinuta(nd, {"TER_NOME"});
        SiglasRemetente.clear();
        SiglasDestinatario.clear();
        FonesRemetente.clear();
        FonesDestinatario.clear();
        emit listasMudaram();
    }
    // Minuta column on the left and the pick-up's output parameter on the right. The tax ids must
    // be in the row before the party exits run, since the exits read them from there.
    const std::initializer_list<std::pair<const char*, const char*>> copia = {
        {"CIF_FOB", "@PAGADOR"}, {"REM_COD_CNPJ_CPF", "@COD_CNPJ_CPF_REMETENTE"},
        {"DEST_COD_CNPJ_CPF", "@COD_CNPJ_CPF_DESTINATARIO"}, {"TER_COD_CNPJ_CPF", "@COD_CNPJ_CPF_TERCEIRO"},
        {"TIPO_TABELA", "@TIPO_TABELA"}, {"AVISTA", "@AVISTA"}, {"CONTEUDO", "@CONTEUDO"}, {"EMBALAGEM", "@EMBALAGEM"},
        {"EMERGENCIA_CALC", "@EMERGENCIA"}};
    for (const auto& [coluna, retorno] : copia)
        defineMinuta(nd, coluna, fk.parameters().byName(QLatin1String(retorno)).value);
    defineMinuta(nd, "COD_COLETA", numero);
    defineMinuta(nd, "COD_GRUPOEMPRESA_COLETA", grupo);
    HabilitaColetaMinuta(true);
    // The new tax ids bring their own names and places: the party exits run now, on a changed
    // minuta too, or the old names would be saved under the new tax ids.
    for (ParteMinuta parte : {ParteMinuta::Remetente, ParteMinuta::Destinatario, ParteMinuta::Terceiro})
        if (!textoParte(nd, parte, QStringLiteral("COD_CNPJ_CPF")).trimmed().isEmpty())
            SaidaParte(parte);
    // A pick-up with status L gets the current time as its realisation, which the callback lets
    // the screen show. The save sends this text along, so the pick-up is marked together with the
    // minuta.
    if (saida(fk, "@STATUS") == QLatin1String("L")) {
        RealizacaoColeta = QDateTime::currentDateTime().toString(kFormatoDataHora);
        if (mostraRealizacaoColeta)
            mostraRealizacaoColeta();
    }
    return true;
}

// Undoes a link: the pick-up's data and the parties it brought are cleared, and payer, AVISTA and
// table type return to the values of a new minuta.
void TMinuta::LimpaColeta()
{
    if (!EmEdicao())
        return;
    Dataset& nd = *Qry_NotaDespacho;
    anulaMinuta(nd, {"EMBALAGEM", "CONTEUDO", "COD_COLETA"});
    defineMinuta(nd, "CIF_FOB", QStringLiteral("C"));
    defineMinuta(nd, "AVISTA", QStringLiteral("N"));
    defineMinuta(nd, "TIPO_TABELA", QStringLiteral("A"));
    for (ParteMinuta parte : {ParteMinuta::Remetente, ParteMinuta::Destinatario})
        for (const char* coluna : {"COD_CNPJ_CPF", "NOME", "SIGLAAEREA", "ENDERECO", "FONE", "ESTADO", "CIDADE", "BAIRRO", "CEP"})
            defineParte(nd, parte, QLatin1String(coluna), Variant());
    anulaMinuta(nd, {"OBS_DESTINARIO", "TER_COD_CNPJ_CPF", "TER_NOME", "COD_GRUPOEMPRESA_COLETA", "EXT_COD_CTRC"});
    // A time left here would be sent by the next save although no pick-up is linked.
    RealizacaoColeta.clear();
    HabilitaColetaMinuta(false);
}

// --- Save ----------------------------------------------------------------------------------------------------

bool TMinuta::recusa(const QString& mensagem, int aba, const QString& campo)
{
    aviso(mensagem);
    if (selecionaAba)
        selecionaAba(aba);
    if (!campo.isEmpty() && foca)
        foca(campo);
    return false;
}

// Decides whether the user may leave the first page while editing; a browsed minuta passes. It is
// close to the save's check but not equal: the sender's name is asked for whoever pays, the third
// party's tax id is not asked for, and the content and packaging are not compared with the lists.
bool TMinuta::ConfereTroca()
{
    if (!EmEdicao())
        return true;
    const Dataset& nd = *Qry_NotaDespacho;
    auto vazio = [&](const char* campo) { return textoMinuta(nd, campo).trimmed().isEmpty(); };
    const QString cabecalho = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.[Cabecalho]");
    // Emissao is tested as text because the user types there. The field itself is written only by
    // the save.
    if (!QDateTime::fromString(Emissao.trimmed(), kFormatoDataHora).isValid() || vazio("EMBALAGEM") || vazio("CONTEUDO"))
        return recusa(cabecalho, kAbaLancamento);
    for (const char* prefixo : {"REM_", "DEST_"}) {
        for (const char* coluna : {"NOME", "ENDERECO", "ESTADO", "SIGLAAEREA", "CIDADE"}) {
            if (textoMinuta(nd, (QByteArray(prefixo) + coluna).constData()).trimmed().isEmpty())
                return recusa(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.[%1]")
                                  .arg(QLatin1String(prefixo) == QLatin1String("REM_") ? QStringLiteral("Remetente")
                                                                                       : QStringLiteral("Destinatário")),
                              kAbaLancamento);
        }
    }
    // The third party matters only when it is the payer, which CIF_FOB shows with a T.
    if (textoMinuta(nd, "CIF_FOB") == QLatin1String("T") && vazio("TER_NOME"))
        return recusa(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.[Terceiro]"), kAbaLancamento);
    return true;
}

// The checks of the save in their order. Texts are trimmed as the page change does, so a name
// of blanks does not pass here either.
bool TMinuta::confereParaGravar()
{
    Dataset& nd = *Qry_NotaDespacho;
    // A row still open would be left out of the JSON, so it is posted before the checks. Beginning
    // it had already cleared the mark, so the next test will ask for a calculation that includes
    // it.
    for (Dataset* d : {Qry_NotaFiscal, Qry_Cubagem})
        if (d->state() == DatasetState::Insert || d->state() == DatasetState::Edit)
            d->post();
    if (m_calculada == 0)
        return recusa(QStringLiteral("Impossível Gravar ND. Favor Recalcular a ND"), kAbaValores);
    auto vazio = [&](const char* campo) { return textoMinuta(nd, campo).trimmed().isEmpty(); };
    const QDateTime emissao = QDateTime::fromString(Emissao.trimmed(), kFormatoDataHora);
    if (!emissao.isValid() || vazio("EMBALAGEM") || vazio("CONTEUDO"))
        return recusa(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.[Cabecalho]"), kAbaLancamento);
    // Written only once the text is known to be a valid time, so a bad text does not reach the
    // field.
    defineMinuta(nd, "DATA_EMISSAO", emissao);
    // The comparison is exact except for outer blanks, so a text that differs just in case is
    // refused.
    if (!Conteudos.contains(textoMinuta(nd, "CONTEUDO").trimmed())
        || !Embalagens.contains(textoMinuta(nd, "EMBALAGEM").trimmed()))
        return recusa(QStringLiteral("Conteúdo/Tipo de Embalagem   inválido !"), kAbaLancamento);
    const QString pagador = textoMinuta(nd, "CIF_FOB");
    const bool remetentePaga = pagador == QLatin1String("C");
    for (const char* coluna : {"NOME", "ENDERECO", "ESTADO", "SIGLAAEREA", "CIDADE"}) {
        // The sender's name is required when the sender pays. With another payer it may be blank,
        // but the address, state, sigla and city are still needed.
        if (!remetentePaga && QLatin1String(coluna) == QLatin1String("NOME"))
            continue;
        if (vazio((QByteArray("REM_") + coluna).constData()))
            return recusa(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.[Remetente]"), kAbaLancamento);
    }
    for (const char* coluna : {"NOME", "ENDERECO", "ESTADO", "SIGLAAEREA", "CIDADE"})
        if (vazio((QByteArray("DEST_") + coluna).constData()))
            return recusa(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.[Destinatário]"), kAbaLancamento);
    if (pagador == QLatin1String("T") && (vazio("TER_COD_CNPJ_CPF") || vazio("TER_NOME")))
        return recusa(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.[Terceiro]"), kAbaLancamento);
    return true;
}

// The save's call filled from the minuta: its row with the save's fixed values (and, for a
// change, the stored version it began from), its cubage and NF rows, and the pick-up's
// realisation when one was typed.
void TMinuta::PreparaGravacaoMinuta(Dataset& gravacao)
{
    Dataset& nd = *Qry_NotaDespacho;
    // Written on each save, over what the row held, so a stored or copied value does not travel in
    // these three fields.
    defineMinuta(nd, "STATUS_TRANSACAO", QStringLiteral("ERRO"));
    defineMinuta(nd, "NOTA_IMPRESSA", QStringLiteral("S"));
    defineMinuta(nd, "ACAO_WEB", QStringLiteral("N"));
    const QDateTime realizada = QDateTime::fromString(RealizacaoColeta.trimmed(), kFormatoDataHora);
    // The values follow the order of the procedure's parameters: kind, header, cubage, NF and
    // realisation. A new minuta has no stored version to compare, so it goes without one; a change
    // carries the version kept by Alterar. A realisation that does not parse as a time is sent as
    // null.
    gravacao.setParamValues({Acao, LinhaJsonND(nd, Acao == QLatin1String("I") ? std::nullopt : m_versao->versao()),
                             LinhasJsonND(*Qry_Cubagem), LinhasJsonND(*Qry_NotaFiscal),
                             realizada.isValid() ? QVariant(realizada) : QVariant()});
}

// Header, the removal of the old rows, the rows, the completion mark and the pick-up's
// realisation in one request that the database runs whole: on a refusal or a failure the
// stored minuta is as it was.
void TMinuta::gravaTudo(int& grupo, int& numero)
{
    Dataset gravacao(m_conexao, QStringLiteral("select * from dbo.stored_grava_minuta(:tipo, cast(:linha as jsonb), "
                                               "cast(:cubagens as jsonb), cast(:notas as jsonb), "
                                               "cast(:realizada as timestamp))"));
    PreparaGravacaoMinuta(gravacao);
    gravacao.open();
    // The procedure reports a refusal as a message in its result row, so a call that ran without a
    // database error may still have saved nothing. A blank message means the minuta was stored.
    const QString mensagem = gravacao.fieldByName(QStringLiteral("RET_MSG")).asString().trimmed();
    if (!mensagem.isEmpty()) {
        const QString tipo = gravacao.fieldByName(QStringLiteral("TIPO_MSG")).asString();
        MensagemSistema(nullptr, mensagem,
                        tipo == QLatin1String("I")   ? MB_ICONINFORMATION
                        : tipo == QLatin1String("A") ? MB_ICONWARNING
                                                     : MB_ICONERROR);
        // The message is already on the screen, and Gravar catches this exception and just returns
        // false.
        throw korv::db::Abort();
    }
    // The number comes from the database because a new minuta has none until it is stored.
    grupo = int(gravacao.fieldByName(QStringLiteral("RETORNAGRUPO")).asInteger());
    numero = int(gravacao.fieldByName(QStringLiteral("RETORNANUMERO_ND")).asInteger());
}

// Checks, stores and reopens the minuta, and gives true only when it was stored. After a refusal
// the header stays in edit with what was typed, so the user can correct it and save again.
bool TMinuta::Gravar()
{
    if (!EmEdicao())
        return false;
    if (!confereParaGravar())
        return false;
    // Read before the batches are dropped, because that ends the insert state.
    const bool nova = Inserindo();
    int grupo = 0, numero = 0;
    try {
        gravaTudo(grupo, numero);
    } catch (const korv::db::Abort&) {
        return false;
    }
    // The procedure has already written these rows from the JSON, so the copies pending in the
    // datasets are dropped and not applied a second time. The reload then shows what was really
    // stored, with the values the database set.
    for (Dataset* d : {Qry_NotaDespacho, Qry_Cubagem, Qry_NotaFiscal})
        d->cancelBatch();
    Carrega(grupo, numero);
    RealizacaoColeta.clear();
    // Only a new minuta sets the sigla proposed for the next one; changing an old minuta of
    // another group does not.
    if (nova)
        SiglaNovaMinuta = textoMinuta(*Qry_NotaDespacho, "SIGLA_GRUPOEMPRESA");
    Acao = QStringLiteral("I");
    if (selecionaAba)
        selecionaAba(kAbaLancamento);
    return true;
}

// --- Reversal -----------------------------------------------------------------------------------------------

bool TMinuta::IniciaEstorno()
{
    if (!Aberta() || EmEdicao())
        return false;
    const Dataset& nd = *Qry_NotaDespacho;
    const QString status = textoMinuta(nd, "STATUS");
    // The first reason that applies is the one shown, so an invoiced and cancelled minuta reports
    // the invoice. The statuses with a message of their own are tested before the general test for
    // L, which would otherwise hide them.
    QString mensagem;
    if (!CampoVazioND(nd, "EXT_COD_FATURA"))
        mensagem = QStringLiteral("Impossível Extornar. A Nota de Despacho está Faturada.\rNº. da Fatura: ")
                   + textoMinuta(nd, "EXT_COD_FATURA");
    else if (status == QLatin1String("C"))
        mensagem = QStringLiteral("Impossível Extornar. Nota de Despacho já Cancelada.");
    else if (status == QLatin1String("A"))
        mensagem = QStringLiteral("Impossível Extornar. Nota de Despacho consta em AWB.");
    else if (textoMinuta(nd, "CORTESIA") == QLatin1String("S"))
        mensagem = QStringLiteral("Impossível Extornar. A Nota de Despacho é uma Cortesia.");
    else if (status != QLatin1String("L"))
        mensagem = QStringLiteral("Impossível Extornar. A Nota de Despacho não esta liberada.");
    if (!mensagem.isEmpty()) {
        aviso(mensagem);
        return false;
    }
    // Without a pergunta callback nobody can confirm, so the answer counts as no.
    if (!pergunta || !pergunta(QStringLiteral("- Confirma Extorno ?")))
        return false;
    Acao = QStringLiteral("A");
    Qry_NotaDespacho->edit();
    return true;
}

// Completes the reversal begun by IniciaEstorno. The form is checked here for blanks and a numeric
// group, while the user and password are passed on for the database function to judge. After an
// error the header stays in edit and the user can try again.
bool TMinuta::ConfirmaEstorno(const QString& motivo, const QString& grupo, const QString& usuario, const QString& senha)
{
    auto erro = [](const QString& texto) {
        MensagemTitulo(nullptr, texto, QStringLiteral("Erro"), MB_ICONERROR);
        return false;
    };
    if (motivo.trimmed().isEmpty()) {
        if (foca)
            foca(QStringLiteral("CANCEL_MOTIVO"));
        return erro(QStringLiteral("Informe o motivo do Estorno."));
    }
    if (grupo.trimmed().isEmpty() || usuario.trimmed().isEmpty())
        return erro(QStringLiteral("Identifique-se."));
    bool grupoOk = false;
    const int codigoGrupo = grupo.trimmed().toInt(&grupoOk);
    if (!grupoOk)
        return erro(QStringLiteral("Informe o Código de Grupo Empresa e seu nome de usuário."));
    const Dataset& nd = *Qry_NotaDespacho;
    // The function does the reversal and answers with text: blank means done, and another text is
    // the reason for refusing. Reason, user and password are cut to 60, 10 and 10 characters
    // before the call.
    const QString resposta =
        m_conexao
            ->queryValue(QStringLiteral("select dbo.stored_estorna_minuta(:g, :n, :motivo, :grupo, :usua, :senha)"),
                         {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                          nd.fieldByName(QStringLiteral("NUMERO_ND")).value(), motivo.trimmed().left(60), codigoGrupo,
                          usuario.trimmed().left(10), senha.left(10)})
            .toString()
            .trimmed();
    if (!resposta.isEmpty())
        return erro(resposta);
    // Both are read before the reload closes the dataset behind nd.
    const int g = int(InteiroCampoND(nd, "COD_GRUPOEMPRESA"));
    const int n = int(InteiroCampoND(nd, "NUMERO_ND"));
    // The reversal is already stored, so the local edit is dropped and the reload brings the new
    // status from the database.
    for (Dataset* d : {Qry_NotaDespacho, Qry_Cubagem, Qry_NotaFiscal})
        if (d->isActive())
            d->cancelBatch();
    Carrega(g, n);
    Acao.clear();
    RealizacaoColeta.clear();
    return true;
}
