/*
 * Checks what the surcharge set in force asks of a dispatch note and maintains the note's vehicle
 * classes. One look-up row, fetched through the calculation context, feeds the checks in turn: air
 * ticket, express emergency and vehicle classes. When classes are needed, either the screen's hook
 * is called or a pending flag is left in the context. The class editor needs Prepara before rows
 * are added; from then on the note's number decides whether a change goes through the stored
 * procedure or stays in the dataset. The rows finally leave as JSON for the surcharge calculation.
 */
#include "dispatch/UVeiculoClassificacaoND.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "dispatch/UCamposND.h"
#include "platform/db/StoredProc.h"

using korv::db::Connection;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::Variant;

namespace {

// The seven placeholders stand in the order in which ValoresVigenciaGeneralidadeND returns its
// values; change both together.
const char* const kArgumentosVigenciaGeneralidade =
    ":sig, cast(:seq as integer), cast(:emissao as timestamp), cast(:grupo as integer), :tp, :sig_tarifa, "
    "cast(:mod as integer)";

// In one question: the validity of the ND's surcharge set in force on its emission date and
// whether the set or the ND's own tariff model asks for vehicle classes (asked once per run).
QVariantMap consultaGeneralidade(ContextoFreteND& contexto, Connection& conexao, const Dataset& nd)
{
    return LinhaNomeadaDoCalculoND(
        contexto, conexao, SqlVigenciaGeneralidadeND(),
        ValoresVigenciaGeneralidadeND(TextoCampoND(nd, "SIG_GRUPOGENERALIDADE"),
                                      nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).value(),
                                      nd.fieldByName(QStringLiteral("DATA_EMISSAO")).value(),
                                      nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                                      TextoCampoND(nd, "TIPO_TABELA"), CampoGrupoTarifa(nd), CampoModeloTarifa(nd)));
}

bool temVigencia(const QVariantMap& consulta)
{
    return LigadoRespostaND(consulta, "existe");
}

// A ticket number survives only while the set in force asks for one; otherwise it is cleared, even
// without a screen. With a hook the search opens on the present ticket, and an empty answer leaves
// the field as it is.
void verificaPassagem(Connection& conexao, Dataset& nd, const QVariantMap& item, const TelaServicoND& tela)
{
    korv::db::Field& passagem = nd.fieldByName(QStringLiteral("EXT_COD_PASS"));
    if (!temVigencia(item) || !LigadoRespostaND(item, "passagem_aerea")) {
        passagem.clear();
        return;
    }
    if (!tela.pesquisaPassagem)
        return;
    // The look-up clears the field when the stored ticket does not exist. The search then opens
    // blank, and leaving it without a choice keeps the field empty.
    const PassagemAereaND atual =
        passagem.isNull() ? PassagemAereaND{} : BuscaPassagemAerea(conexao, passagem.value(), nd);
    const QString escolhida = tela.pesquisaPassagem(atual.cia, atual.bilhete);
    if (!escolhida.isEmpty())
        passagem.setValue(escolhida.toInt());
}

// Only ever switches the emergency calculation on; an "S" already in the field is not taken back
// here. One amount is enough: emergencia 0 with emergencia_fer 50 sets it.
void verificaEmergenciaExpressa(Dataset& nd, const QVariantMap& item)
{
    if (!temVigencia(item) || TextoCampoND(nd, "TIPO_TABELA") != QLatin1String("E") ||
        TextoCampoND(nd, "PREEMISSAO") == QLatin1String("S"))
        return;
    if (MoedaRespostaND(item, "emergencia") != korv::db::Currency() ||
        MoedaRespostaND(item, "emergencia_fer") != korv::db::Currency())
        nd.fieldByName(QStringLiteral("EMERGENCIA_CALC")).setAsString(QStringLiteral("S"));
}

// Does not depend on temVigencia, because the ND's own tariff model can ask for classes by itself.
bool exigeClassificacao(const QVariantMap& consulta)
{
    return LigadoRespostaND(consulta, "exige_generalidade") || LigadoRespostaND(consulta, "exige_tarifa");
}

// " 3 " gives 3, while "" and "2,5" give 1. Zero and negative numbers are whole numbers too and
// pass as typed.
int inteiroOuUm(const QString& texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? valor : 1;
}

}  // namespace

QString ArgumentosVigenciaGeneralidadeND()
{
    return QLatin1String(kArgumentosVigenciaGeneralidade);
}

QString SqlVigenciaGeneralidadeND()
{
    // Built once: the run asks it a few times, and the same text is the same statement.
    static const QString sql =
        QStringLiteral("select * from dbo.vigencia_generalidade_nd(%1)").arg(ArgumentosVigenciaGeneralidadeND());
    return sql;
}

QVariantList ValoresVigenciaGeneralidadeND(const QString& sigla, const Variant& sequencia, const Variant& emissao,
                                           const Variant& grupoEmpresa, const QString& tipo, const QString& grupoTarifa,
                                           const QString& modeloTarifa)
{
    // Numbers as whole numbers, whatever field they come from: the same question is the same key.
    const auto inteiro = [](const Variant& valor) {
        return korv::db::isNullValue(valor) ? Variant() : Variant(korv::db::valueToInteger(valor));
    };
    // A null sequence or company group stays null, but the model is always a number: "12" gives
    // 12, and text that is not a whole number gives 0.
    return {sigla, inteiro(sequencia), emissao, inteiro(grupoEmpresa), tipo, grupoTarifa,
            modeloTarifa.isEmpty() ? Variant(qint64(0)) : Variant(qint64(modeloTarifa.toInt()))};
}

// The three checks share one answer row. The ticket and emergency checks may write into the ND, so
// it must accept changes when this is called.
void VerificaModeloGeneralidadeND(ContextoFreteND& contexto, Connection& conexao, Dataset& nd, const TelaServicoND& tela)
{
    const QVariantMap consulta = consultaGeneralidade(contexto, conexao, nd);
    verificaPassagem(conexao, nd, consulta, tela);
    verificaEmergenciaExpressa(nd, consulta);
    if (!exigeClassificacao(consulta))
        return;
    // A note still being inserted has no saved rows to attach classes to, so the request is only
    // remembered in the context.
    if (nd.state() == DatasetState::Insert || !tela.abreClassificacaoVeiculo) {
        contexto.ClassificacaoVeiculoPendenteND = true;
        return;
    }
    // Cleared before the dialog opens, so code running inside it no longer finds the request
    // pending.
    contexto.ClassificacaoVeiculoPendenteND = false;
    tela.abreClassificacaoVeiculo();
}

std::unique_ptr<Dataset> VerificaGeneralidadeAvulsa(ContextoFreteND& contexto, Connection& conexao,
                                                    const QString& tipoTarifa, const QString& grupo,
                                                    const QString& preEmissao, const QDateTime& emissao,
                                                    const QVariant& passagem, int modelo, const TelaServicoND& tela)
{
    std::unique_ptr<Dataset> nd = CriaNotaDespachoVazia(conexao);
    // The scratch row is never posted and stays in insert state. The class check therefore takes
    // its pending branch and does not open the dialog, but it does set the flag in the caller's
    // context.
    nd->append();
    nd->fieldByName(QStringLiteral("TIPO_TABELA")).setAsString(tipoTarifa);
    nd->fieldByName(QStringLiteral("PREEMISSAO")).setAsString(preEmissao);
    nd->fieldByName(QStringLiteral("SIG_GRUPOGENERALIDADE")).setAsString(grupo);
    nd->fieldByName(QStringLiteral("MOD_GENERALIDADE")).setAsInteger(modelo);
    nd->fieldByName(QStringLiteral("DATA_EMISSAO")).setValue(emissao);
    nd->fieldByName(QStringLiteral("EXT_COD_PASS")).setValue(passagem.isValid() ? passagem : Variant());
    VerificaModeloGeneralidadeND(contexto, conexao, *nd, tela);
    return nd;
}

void BuscaTipoTarifaGeneralidade(ContextoFreteND& contexto, Connection& conexao, const Dataset& nd)
{
    // Asks by set and sequence alone; the emission date plays no part, unlike in the validity
    // look-up.
    const Variant tipo = conexao.queryValue(
        QStringLiteral("select tipo_tarifa from dbo.generalidade where sig_grupocliente = :sig and sequencia = "
                       "cast(:seq as integer)"),
        {TextoCampoND(nd, "SIG_GRUPOGENERALIDADE"), nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).value()});
    // A null answer is stored as empty text, so the kind found for an earlier set does not linger
    // in the context.
    contexto.TipoTarifaGeneralidadeND = korv::db::isNullValue(tipo) ? QString() : tipo.toString();
}

PassagemAereaND BuscaPassagemAerea(Connection& conexao, const QVariant& idPassagem, Dataset& nd)
{
    Dataset passagem(&conexao,
                     QStringLiteral("select sig_cia, nr_tichet from dbo.passagem where id_pass = cast(:id as integer)"));
    passagem.setParamValues({idPassagem});
    passagem.open();
    // Looking up has a side effect on `nd`, so pass the note that holds this ticket and not an
    // unrelated one.
    if (passagem.isEmpty()) {
        nd.fieldByName(QStringLiteral("EXT_COD_PASS")).clear();
        return {};
    }
    return {TextoCampoND(passagem, "sig_cia"), TextoCampoND(passagem, "nr_tichet")};
}

// Must run before Adiciona, which uses the pointers without testing them. Connection, ND and class
// dataset are borrowed, not owned, and have to outlive this object's use of them.
void TClassificacaoVeiculoND::Prepara(Connection& conexao, int grupo, int numero, Dataset& nd, Dataset& classes)
{
    m_conexao = &conexao;
    m_grupo = grupo;
    m_numero = numero;
    m_nd = &nd;
    m_classes = &classes;
    // A saved ND is read afresh each time. For a new one an open dataset is left alone, because
    // its rows exist only there and reopening would lose them.
    if (Salva() || !m_classes->isActive())
        reabre();
    Dataset opcoes(&conexao, QStringLiteral("select sig_veiculo_classificacao from "
                                            "dbo.getveiculoclassificacaogeneralidade(:sig, cast(:mod as integer), "
                                            "cast(:vig as timestamp))"));
    opcoes.setParamValues({TextoCampoND(nd, "SIG_GRUPOGENERALIDADE"), nd.fieldByName(QStringLiteral("MOD_GENERALIDADE")).value(),
                           nd.fieldByName(QStringLiteral("DATA_EMISSAO")).value()});
    opcoes.open();
    // Emptied first, so preparing a second note does not add its classes to those of the one
    // before.
    m_opcoes.clear();
    for (opcoes.first(); !opcoes.eof(); opcoes.next())
        m_opcoes << opcoes.field(0).asString();
}

// Closes before setting the parameters so that the query runs again for this group and number; the
// row that was current is not restored.
void TClassificacaoVeiculoND::reabre()
{
    m_classes->close();
    m_classes->setParamValues({m_grupo, m_numero});
    m_classes->open();
}

void TClassificacaoVeiculoND::Adiciona(const QString& classe, const QString& quantidade, const QString& viagem)
{
    if (classe.trimmed().isEmpty())
        return;
    const int qtde = inteiroOuUm(quantidade);
    const int nrViagem = inteiroOuUm(viagem);
    // For a saved ND the procedure writes the row and the dataset is read again, so the list shows
    // what the database holds. Appending here as well would show the class twice.
    if (Salva()) {
        korv::db::StoredProc stored(m_conexao, QStringLiteral("STORED_IAE_NOTA_DESPACHO_VEICULO_CLASSIFICACAO"));
        korv::db::Params& params = stored.parameters();
        params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
        params.byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = m_grupo;
        params.byName(QStringLiteral("@NUMERO_ND")).value = m_numero;
        params.byName(QStringLiteral("@SIG_VEICULO_CLASSIFICACAO")).value = classe.trimmed();
        params.byName(QStringLiteral("@QTDE")).value = qtde;
        params.byName(QStringLiteral("@NR_VIAGEM")).value = nrViagem;
        stored.execute();
        reabre();
        return;
    }
    // Number 0 marks the row as belonging to a note without a number yet; post keeps it in the
    // dataset.
    m_classes->append();
    m_classes->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(m_grupo);
    m_classes->fieldByName(QStringLiteral("NUMERO_ND")).setValue(0);
    m_classes->fieldByName(QStringLiteral("SIG_VEICULO_CLASSIFICACAO")).setAsString(classe.trimmed());
    m_classes->fieldByName(QStringLiteral("QTDE")).setValue(qtde);
    m_classes->fieldByName(QStringLiteral("NR_VIAGEM")).setValue(nrViagem);
    m_classes->post();
}

void TClassificacaoVeiculoND::Remove()
{
    // The null test covers a call before Prepara, the other one a list with no row to remove.
    if (!m_classes || m_classes->isEmpty())
        return;
    if (!Salva()) {
        m_classes->deleteRecord();
        return;
    }
    korv::db::StoredProc stored(m_conexao, QStringLiteral("STORED_IAE_NOTA_DESPACHO_VEICULO_CLASSIFICACAO"));
    korv::db::Params& params = stored.parameters();
    params.byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    params.byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = m_grupo;
    params.byName(QStringLiteral("@NUMERO_ND")).value = m_numero;
    // Taken from the current row, so it has to be read before reabre replaces the rows.
    params.byName(QStringLiteral("@SIG_VEICULO_CLASSIFICACAO")).value = TextoCampoND(*m_classes, "SIG_VEICULO_CLASSIFICACAO");
    params.byName(QStringLiteral("@QTDE")).value = 0;
    stored.execute();
    reabre();
}

// Walks the dataset itself, so the caller's current row is lost and the first row becomes current.
// A closed or empty dataset gives "[]"; one row of class X with quantity 2 and no trip gives
// [{"nr_viagem":null,"qtde":2,"sig":"X"}].
QString ClassificacaoVeiculoJsonND(Dataset& classes)
{
    QJsonArray linhas;
    if (classes.isActive()) {
        for (classes.first(); !classes.eof(); classes.next()) {
            QJsonObject linha;
            linha[QStringLiteral("sig")] = TextoCampoND(classes, "SIG_VEICULO_CLASSIFICACAO");
            linha[QStringLiteral("qtde")] = qint64(InteiroCampoND(classes, "QTDE"));
            // An empty trip number goes out as JSON null, which keeps it distinct from a trip
            // numbered 0.
            linha[QStringLiteral("nr_viagem")] =
                CampoVazioND(classes, "NR_VIAGEM") ? QJsonValue() : QJsonValue(qint64(InteiroCampoND(classes, "NR_VIAGEM")));
            linhas.append(linha);
        }
        classes.first();
    }
    return QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Compact));
}
