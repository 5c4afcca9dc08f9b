/*
 * Runs the edit cycle of a list whose rows share one client group, set number and validity date.
 * The constructor turns the member's description into the query and the record procedure, and
 * MontaCampos builds the grid and fields and wires the editor. From then on the key decides
 * everything: setParametros stores it, abreLista reads the rows for it, and IncluirClick copies it
 * into a new row. Saving, deleting and cancelling end in abreLista followed by AtualizaBotoes, so
 * the buttons are worked out from the reopened list.
 */
#include "tariffs/UCadGeneralidadeListaVigencia.h"

#include <QAbstractButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "tariffs/UTarifaComum.h"

void EscondeBotaoBarra(QAbstractButton* botao)
{
    if (!botao)
        return;
    // A button placed directly in a tool bar has an action to hide; for one with another parent
    // the plain hide() below does the work.
    if (auto* barra = qobject_cast<QToolBar*>(botao->parentWidget())) {
        for (QAction* acao : barra->actions())
            if (barra->widgetForAction(acao) == botao)
                acao->setVisible(false);
    }
    botao->hide();
}

CampoTela CampoClassificacaoVeiculo()
{
    return {.campo = "SIG_VEICULO_CLASSIFICACAO",
            .rotulo = "Class.Veículo",
            .tipo = TipoCampo::Leitura,
            .obrigatorio = true,
            .nome = "DbEdt_ClassVeiculo",
            .largura = 6,
            .pesquisa = "TFPesqComplexaVeiculoClassificacao"};
}

CampoTela CampoValorVigencia(const char* campo, const char* rotulo, const char* nome, bool obrigatorio)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Numero, .obrigatorio = obrigatorio, .nome = nome,
            .largura = 10};
}

TFCadGeneralidadeListaVigencia::TFCadGeneralidadeListaVigencia(MembroListaVigencia membro, QWidget* parent)
    : TFCadModel(parent), m_membro(std::move(membro))
{
    setObjectName(m_membro.classe);
    setWindowTitle(m_membro.titulo);
    // Table and order go in as text because SQL takes no parameters for identifiers. abreLista
    // fills the three parameters by index, so their order here must stay group, set number,
    // validity.
    QString sql = QStringLiteral("select * from %1 where sig_grupocliente = :sig_grupocliente "
                                 "and seq_generalidade = :seq_generalidade and vigencia = :vigencia")
                      .arg(m_membro.tabela);
    if (!m_membro.ordem.isEmpty())
        sql += QStringLiteral(" order by ") + m_membro.ordem;
    Qry->setSql(sql);
    Stored->setProcedureName(m_membro.procedimento);
}

void TFCadGeneralidadeListaVigencia::MontaCampos(std::vector<LinhaCampos> linhas)
{
    DBGrid1 = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds, m_membro.colunas);
    auto* campos = new QWidget(Painel);
    campos->setObjectName(QStringLiteral("PainelCampos"));
    DeclaraCampos(std::move(linhas), campos);
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(campos);
    layout->addWidget(DBGrid1, 1);

    SetVar({.nivel2 = kNivel2, .nivel3 = QStringLiteral("Generalidade"), .paramRetorno1 = m_membro.retorno});
    // The list is reopened for the validity after a save, not by the key the procedure returns.
    Editor().config().retornos.clear();
    if (m_membro.pedeMotivo)
        Editor().config().pedeMotivo = [this] { pedeMotivo(); };
    FormCreate();
    EscondeBotaoBarra(Pesquisar);
    if (!m_membro.alterar)
        EscondeBotaoBarra(Alterar);
    if (!m_membro.sair)
        EscondeBotaoBarra(Sair);
    // No key is set yet at this point, so Incluir starts disabled until setParametros brings one.
    AtualizaBotoes();
}

void TFCadGeneralidadeListaVigencia::setParametros(const QString& grupo, const QString& vigencia, int modelo)
{
    m_grupo = grupo.trimmed().toUpper();
    // Text that is not a real date in this format, such as "31/02/2024", gives an invalid QDate.
    // TemChave is then false, the list stays closed and Incluir stays disabled.
    m_vigencia = QDate::fromString(vigencia.trimmed(), kFormatoData);
    m_modelo = modelo;
    Editor().limpaAcao();
    HabilitaCampos(false);
    abreLista();
    AtualizaBotoes();
}

void TFCadGeneralidadeListaVigencia::abreLista()
{
    // A row still being edited is dropped before the close, since it belongs to the key or state
    // being left.
    CancelaEdicao(*Qry);
    Qry->close();
    if (!TemChave())
        return;
    // Typed parameters: a new row blanks them by their types.
    korv::db::Params& params = ParametrosTipados(*Qry);
    params[0].value = m_grupo;
    params[1].value = m_modelo;
    params[2].value = m_vigencia;
    Qry->open();
}

void TFCadGeneralidadeListaVigencia::AtualizaBotoes()
{
    // Botoes goes first, so that the missing key has the last word on Incluir.
    Botoes();
    if (!TemChave())
        Incluir->setEnabled(false);
}

void TFCadGeneralidadeListaVigencia::EmbuteEm(QWidget* pai)
{
    EmbuteEditorGeneralidade(this, pai, Sair);
}

// A new row belongs to the validity of the key.
void TFCadGeneralidadeListaVigencia::IncluirClick()
{
    if (!TemChave())
        return;
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SIG_GRUPOCLIENTE")).setValue(m_grupo);
    Qry->fieldByName(QStringLiteral("SEQ_GENERALIDADE")).setValue(m_modelo);
    Qry->fieldByName(QStringLiteral("VIGENCIA")).setValue(m_vigencia);
    // Written after the key, so an initial value naming a key field would replace it.
    for (const auto& [campo, valor] : m_membro.valoresIniciais)
        Qry->fieldByName(campo).setValue(valor);
    AtualizaBotoes();
}

void TFCadGeneralidadeListaVigencia::GravarClick()
{
    TFCadModel::GravarClick();
    // An exception from the base call skips this line, and the reason is then asked again at the
    // next attempt.
    if (m_membro.pedeMotivo)
        m_motivoDado = true;
    abreLista();
    AtualizaBotoes();
}

void TFCadGeneralidadeListaVigencia::ExcluirClick()
{
    if (!Qry->isActive() || Qry->isEmpty())
        return;
    // A "no" leaves the list as it is, on the same row.
    if (!ExcluiComPergunta(QStringLiteral("Confirma exclusão?")))
        return;
    if (m_membro.pedeMotivo)
        m_motivoDado = true;
    abreLista();
    AtualizaBotoes();
}

void TFCadGeneralidadeListaVigencia::CancelarClick()
{
    TFCadModel::CancelarClick();
    abreLista();
    AtualizaBotoes();
}

// Asked once in the life of the editor. The dialog keeps the reason in the main connection's
// session; a procedure routed to the tariff connection reads it from that session.
void TFCadGeneralidadeListaVigencia::pedeMotivo()
{
    // The flag goes along on each call; the copy to the procedure's connection is made even when
    // the reason was given earlier.
    SolicitaMotivoAlteracao(kTipoMotivoTarifa, 0, QVector<bool>{m_motivoDado});
    CopiaMotivoParaConexao(Stored->connection());
}
