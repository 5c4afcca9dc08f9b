/*
 * Maintains the tariff codes of one carrier, with city tariffs, weight bands and change history on
 * tabs that follow the current tariff. carrega opens the list; dataset events then lead to
 * aoMudarTarifa, which sets the usable tabs, and on to aplicaEstadoBotoes, which sets the buttons.
 * aoMudarAba loads a tab when it is shown, using siglaAtual and codigoAtual, which give nothing
 * unless a stored tariff is current. A row being typed here locks the other tabs, and a row typed
 * in an embedded screen locks this one.
 */
#include "parties/UCadTransportadoraTarifas.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UAcompanhaBotao.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "forms/UImportaTarifaFila.h"
#include "forms/ULogAlteracaoTarifas.h"
#include "parties/UCadTransportadoraCidadeTarifa.h"
#include "parties/UCadTransportadoraTarifaPesos.h"
#include "parties/UGeneralidadesTransportadora.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

namespace {

// Shared by SetVar and the right asked for btnImportar, so that both look under the same menu
// path.
const QString kNivel2 = QStringLiteral("Tarifa");
const QString kNivel3 = QStringLiteral("CIA");
const QString kNivel4 = QStringLiteral("Rodoviária/Redespacho");

}  // namespace

TFCadTransportadoraTarifas::TFCadTransportadoraTarifas(QWidget* parent) : TFCadModel(parent)
{
    // Must come before FormCreate, because the HabilitaCampos override reaches into the embedded
    // screens, the grid and the tabs created here.
    montaTela();
    SetVar({.nivel2 = kNivel2,
            .nivel3 = kNivel3,
            .nivel4 = kNivel4,
            .paramRetorno1 = "@RET_SIG_TRANSPORTADORA",
            .paramRetorno2 = "@RET_COD_TARIFA",
            .pedeMotivo = true,
            .tipoMotivo = 4,
            .pesquisa = "TFPesqSimplesTransportadora"});
    FormCreate();
    EscondeBotaoDaBarra(Sair);
    // Importing goes under the right to change tariffs, read once when the screen is built.
    m_podeImportar = DireitoBotaoNivel4(kNivel2, kNivel3, kNivel4, QStringLiteral("Alterar"));

    connect(ds, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            aoMudarTarifa();
    });
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { aoMudarTarifa(); });
    // A band or a pair being typed keeps its tab and its tariff until it is saved or cancelled.
    for (korv::ui::DataSource* embutida : {TarifaPesos->ds, CidadeTarifa->ds})
        connect(embutida, &korv::ui::DataSource::stateChanged, this, [this] { aoMudarTarifa(); });
    // Also fires when code switches the tab, as carrega and IncluirClick do. It is connected after
    // montaTela, so adding the first tab there does not start a load.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ExecutaAcao(this, [this] { aoMudarAba(); }); });
    // Every button that can change a tariff or its surcharges. The listeners below do nothing
    // until m_somenteConsulta is set; from then on they undo each attempt to enable one of these
    // buttons.
    m_edicao = {Incluir, Alterar, Excluir, Gravar, Cancelar, btnImportar, Generalidades->btnMais, Generalidades->btnMenos};
    for (QPushButton* botao : m_edicao)
        AoMudarHabilitacao(botao, [this, botao] {
            if (m_somenteConsulta && botao->isEnabled())
                botao->setEnabled(false);
        });
    Generalidades->PreencheTipos();
    // Both tabs stay hidden until carrega has opened a carrier. The history tab remains visible,
    // but aoMudarTarifa disables it while no tariff is current.
    PageControl1->setTabVisible(PageControl1->indexOf(tsCidadeTarifa), false);
    PageControl1->setTabVisible(PageControl1->indexOf(tsTarifaPesos), false);
    PageControl1->setCurrentWidget(tsTransportadoras);
    aoMudarTarifa();
}

void TFCadTransportadoraTarifas::montaTela()
{
    setObjectName(QStringLiteral("FCadTransportadoraTarifas"));
    setWindowTitle(QStringLiteral("Tarifário de Transportadoras Diversas"));
    Qry->setSql(QStringLiteral("select sig_transportadora, cod_tarifa, ds_tarifa, padrao_cubagem, tp_inativo "
                               "from dbo.transportadora_tarifa where sig_transportadora = :sig_transportadora "
                               "order by cod_tarifa"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TRANSPORTADORA_TARIFA"));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* topo = new QWidget(Painel);
    topo->setObjectName(QStringLiteral("PnTopo"));
    layout->addWidget(topo);
    DeclaraCampos({{{.campo = "SIG_TRANSPORTADORA", .rotulo = "Sigla", .tipo = TipoCampo::Leitura,
                     .nome = "DBEdit_Sigla", .largura = 5},
                    {.campo = "COD_TARIFA", .rotulo = "Tarifa", .tipo = TipoCampo::Leitura, .nome = "DBEdit_Tarifa",
                     .largura = 6},
                    {.campo = "PADRAO_CUBAGEM", .rotulo = "Pad. Cub.", .tipo = TipoCampo::Numero,
                     .nome = "DBEdit_PadraoCubagem", .largura = 8},
                    {.campo = "DS_TARIFA", .rotulo = "Descrição da Tarifa", .obrigatorio = true,
                     .nome = "DBEdit_DsTarifa", .colunas = 3},
                    {.campo = "TP_INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "ckInativo"}}},
                  topo);

    PageControl1 = new QTabWidget(Painel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);
    // Has to remain the first tab: aoMudarTarifa treats index 0 as the tariff list and every index
    // from 1 on as depending on a tariff.
    tsTransportadoras = CriaAba(PageControl1, QStringLiteral("tsTransportadoras"), QStringLiteral("Transportadoras Diversas"));
    tsCidadeTarifa = CriaAba(PageControl1, QStringLiteral("tsCidadeTarifa"), QStringLiteral("Transportadora Cidade Tarifa"));
    CidadeTarifa = new TFCadTransportadoraCidadeTarifa(tsCidadeTarifa);
    // Makes the screen an ordinary child widget, so that the layout places it inside the tab
    // instead of it opening as a window of its own; the same holds for TarifaPesos below.
    CidadeTarifa->setWindowFlags(Qt::Widget);
    (new QVBoxLayout(tsCidadeTarifa))->addWidget(CidadeTarifa);
    tsTarifaPesos = CriaAba(PageControl1, QStringLiteral("tsTarifaPesos"), QStringLiteral("Transportadora Tarifa Pesos"));
    TarifaPesos = new TFCadTransportadoraTarifaPesos(tsTarifaPesos);
    TarifaPesos->setWindowFlags(Qt::Widget);
    (new QVBoxLayout(tsTarifaPesos))->addWidget(TarifaPesos);
    tsAlteracoes = CriaAba(PageControl1, QStringLiteral("tsAlteracoes"), QStringLiteral("Alterações"));

    auto* primeira = new QVBoxLayout(tsTransportadoras);
    auto* barra = new QToolBar(tsTransportadoras);
    barra->setObjectName(QStringLiteral("ToolBarTarifas"));
    btnImportar = new QPushButton(QStringLiteral("Importar"), barra);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnImportar->setToolTip(QStringLiteral("Importar Tarifas"));
    barra->addWidget(btnImportar);
    primeira->addWidget(barra);
    DBGrid1 = CriaGradeLista(tsTransportadoras, QStringLiteral("DBGrid1"), ds,
                             {{.fieldName = "SIG_TRANSPORTADORA", .title = "Sigla", .width = 50},
                              {.fieldName = "COD_TARIFA", .title = "Código", .width = 60},
                              {.fieldName = "DS_TARIFA", .title = "Descrição tarifaria", .width = 300},
                              {.fieldName = "PADRAO_CUBAGEM", .title = "Padrão Cubagem", .width = 100},
                              {.fieldName = "TP_INATIVO", .title = "Inativo", .width = 60}});
    primeira->addWidget(DBGrid1, 1);
    Generalidades = new TGeneralidadesTransportadora(
        tsTransportadoras, Qry->connection(),
        {.nivel = QStringLiteral("modelo"),
         .comVigencia = true,
         .filtroVigencia = true,
         .sqlLista = QStringLiteral("select * from dbo.gettransportadora_tarifa_generalidade(:sig, :cod, 0, :vigencia)"),
         .sqlGrava = QStringLiteral("select dbo.stored_iae_transportadora_tarifa_generalidade(:tipo, :sig, :cod, :id, "
                                    ":valor, :vigencia)"),
         .chaves = [this] {
             // Evaluated each time the panel asks, so it follows the current tariff. The list is
             // empty when no stored tariff is current, which codigoAtual reports as 0.
             return codigoAtual() > 0 ? QVariantList{siglaAtual(), codigoAtual()} : QVariantList{};
         },
         .tarifa = [this] { return std::pair{siglaAtual(), codigoAtual()}; },
         .antesDeGravar = [this] { SolicitaMotivo(); }},
        QString());
    primeira->addWidget(Generalidades, 1);
    AoClicar(btnImportar, this, [this] { ImportarClick(); });
}

// Answers only while the list is browsed. During an insert or edit it is empty, so nothing that
// hangs on the tariff is loaded or saved under a key not yet stored.
QString TFCadTransportadoraTarifas::siglaAtual() const
{
    return Qry->isActive() && !Qry->isEmpty() && Qry->state() == korv::db::DatasetState::Browse
               ? CampoAtual(*Qry, QStringLiteral("SIG_TRANSPORTADORA"))
               : QString();
}

int TFCadTransportadoraTarifas::codigoAtual() const
{
    // Rests on siglaAtual, so 0 covers a closed query, an empty list and a row being typed;
    // callers test for a code above zero.
    return siglaAtual().isEmpty() ? 0 : Qry->fieldByName(QStringLiteral("COD_TARIFA")).asInteger();
}

void TFCadTransportadoraTarifas::carrega(const QString& sigla)
{
    m_sigla = sigla.trimmed().toUpper().left(3);
    // The surcharges of the previous carrier are closed before the list under them is replaced.
    Generalidades->Fecha();
    Editor().abrePorChaves({m_sigla});
    const bool carregada = Qry->isActive();
    PageControl1->setTabVisible(PageControl1->indexOf(tsCidadeTarifa), carregada);
    PageControl1->setTabVisible(PageControl1->indexOf(tsTarifaPesos), carregada);
    // Written by hand so that a carrier without tariffs still shows its code; m_sigla is also what
    // IncluirClick puts into its first tariff.
    Edit(QStringLiteral("SIG_TRANSPORTADORA"))->setText(m_sigla);
    PageControl1->setCurrentWidget(tsTransportadoras);
    // Called explicitly, as the line above raises no tab change when the first tab is already the
    // current one.
    aoMudarTarifa();
}

void TFCadTransportadoraTarifas::CarregaTarifasTransportadora(const QString& sigla)
{
    if (sigla.trimmed().isEmpty())
        return;
    carrega(sigla);
    // The list is loaded before the lock is set, so buttons may have been enabled on the way. The
    // loop below switches those off, and the listeners from the constructor keep them off.
    m_somenteConsulta = true;
    TarifaPesos->SomenteConsulta();
    CidadeTarifa->SomenteConsulta();
    for (QPushButton* botao : m_edicao)
        botao->setEnabled(false);
}

bool TFCadTransportadoraTarifas::embutidaEmEdicao() const
{
    return EmEdicao(*TarifaPesos->Qry) || EmEdicao(*CidadeTarifa->Qry);
}

void TFCadTransportadoraTarifas::PesquisarClick()
{
    // Another carrier would reopen the list and reload the tabs under a row still being typed,
    // here or in an embedded screen.
    if (EmEdicao(*Qry) || embutidaEmEdicao())
        return;
    AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora"));
    if (!RetornoPesquisa1.trimmed().isEmpty())
        carrega(RetornoPesquisa1);
    Botoes();
    // Narrows what Botoes has just set according to tab and carrier, so it has to come after it.
    aplicaEstadoBotoes();
}

void TFCadTransportadoraTarifas::IncluirClick()
{
    // A new tariff takes its carrier from m_sigla, as the field itself is read-only; without a
    // carrier there is nothing to add to.
    if (m_sigla.isEmpty())
        return;
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).setValue(m_sigla);
    Qry->fieldByName(QStringLiteral("TP_INATIVO")).setValue(false);
    PageControl1->setCurrentWidget(tsTransportadoras);
    Edit(QStringLiteral("DS_TARIFA"))->setFocus();
}

// The list reopens at the carrier; the code saved stays the current one.
void TFCadTransportadoraTarifas::GravarClick()
{
    TFCadModel::GravarClick();
    // The base may come back with the row still being typed; repositioning would then leave that
    // row.
    if (EmEdicao(*Qry))
        return;
    // The code cannot be typed, so a new tariff's code is known only from the procedure's return
    // value. With no code returned the list stays where the reopening put it.
    const QVariant codigo = Stored->parameters().byName(QStringLiteral("@RET_COD_TARIFA")).value;
    if (!codigo.isNull())
        Qry->locate(QStringLiteral("COD_TARIFA"), codigo);
    aoMudarTarifa();
}

void TFCadTransportadoraTarifas::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The list and the surcharges work while the tariffs are browsed, not while one is typed.
    DBGrid1->setEnabled(!habilitado);
    HabilitaControles(Generalidades, !habilitado);
    // The embedded screens switch their own controls (their tabs are off while a tariff is typed).
    TarifaPesos->setEnabled(true);
    // The base call above works on the controls under this screen, the embedded ones among them.
    // Enabling only the outer widgets leaves the controls inside to each screen's own state.
    CidadeTarifa->setEnabled(true);
    aoMudarTarifa();
}

// Another tariff shown: its surcharges; the history viewer follows it when its tab is next shown.
void TFCadTransportadoraTarifas::aoMudarTarifa()
{
    const bool emEdicao = EmEdicao(*Qry);
    const bool embutida = embutidaEmEdicao();
    // While an embedded row is typed only its own tab stays usable. With a band open on tab 2,
    // tabs 1 and 3 go off here and tab 0 goes off below.
    for (int aba = 1; aba < PageControl1->count(); ++aba)
        PageControl1->setTabEnabled(aba, !emEdicao && codigoAtual() > 0 &&
                                             (!embutida || aba == PageControl1->currentIndex()));
    // Needs no current tariff, because this is the tab where one is chosen or created.
    PageControl1->setTabEnabled(0, !embutida);
    // A tariff being typed has no stored key to read surcharges for, so the panel is closed
    // instead of following the row.
    if (emEdicao)
        Generalidades->Fecha();
    else
        Generalidades->Segue();
    aplicaEstadoBotoes();
}

void TFCadTransportadoraTarifas::aplicaEstadoBotoes()
{
    const bool emEdicao = EmEdicao(*Qry);
    const bool primeira = PageControl1->currentWidget() == tsTransportadoras;
    // These buttons act on the tariff list, which is out of sight on the other tabs; there the
    // embedded screens use buttons of their own. aoMudarAba calls Botoes to bring them back.
    if (!primeira)
        for (QPushButton* botao : {Incluir, Alterar, Excluir, Gravar, Cancelar})
            botao->setEnabled(false);
    if (primeira && !emEdicao && m_sigla.isEmpty())
        Incluir->setEnabled(false);
    btnImportar->setEnabled(primeira && !emEdicao && m_podeImportar && !m_somenteConsulta);
    Pesquisar->setEnabled(!emEdicao && !embutidaEmEdicao());
    // Reads Alterar after the loop above may have switched it off, so the surcharges are locked on
    // the other tabs too. The order of the two steps matters.
    Generalidades->PermiteEdicao(!emEdicao && codigoAtual() > 0 && Alterar->isEnabled() && !m_somenteConsulta);
}

void TFCadTransportadoraTarifas::aoMudarAba()
{
    if (PageControl1->currentWidget() == tsTransportadoras) {
        // Bands may have been changed on their tab: the surcharges' validities are read again.
        Generalidades->InvalidaVigencias();
        Generalidades->Atualiza();
        // Restores the five main buttons, which were switched off while another tab was shown.
        // Loading the embedded screens on each visit, in the branches below, likewise gives them
        // the tariff that is current now.
        Botoes();
    } else if (PageControl1->currentWidget() == tsCidadeTarifa)
        CidadeTarifa->CarregaCidadeTarifa(siglaAtual(), codigoAtual());
    else if (PageControl1->currentWidget() == tsTarifaPesos)
        TarifaPesos->CarregaTarifaPesos(siglaAtual(), codigoAtual());
    else if (PageControl1->currentWidget() == tsAlteracoes)
        mostraAlteracoes();
    // Comes last in every branch, as Botoes and the loads above may have changed the states it
    // corrects.
    aplicaEstadoBotoes();
}

void TFCadTransportadoraTarifas::mostraAlteracoes()
{
    // Without a stored tariff there is no key to ask the history for, so the tab keeps its present
    // content.
    if (codigoAtual() <= 0)
        return;
    MostraLogAlteracaoTarifas({.dono = this,
                               .aba = tsAlteracoes,
                               .tarifario = QStringLiteral("TRD"),
                               .chave = siglaAtual(),
                               .modelo = codigoAtual(),
                               .presetaRota = false});
}

void TFCadTransportadoraTarifas::ImportarClick()
{
    // The lock and the right are tested again here, so they hold for any call and not just through
    // the disabled button.
    if (m_somenteConsulta || !m_podeImportar)
        return;
    ImportaTarifaFila(this, ConfigImportacaoTarifa::TarifaRodoviaria);
}
