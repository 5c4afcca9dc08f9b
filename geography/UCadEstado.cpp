#include "geography/UCadEstado.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/Look.h"

using korv::db::DatasetState;
using korv::ui::DBEdit;
using korv::ui::GridColumn;

namespace {

// A group of three or four decimal edits (base, rate, reductor ...) bound to their fields.
QGroupBox* grupoValores(QWidget* pai, korv::ui::DataSource* ds, const QString& titulo,
                        const std::vector<std::pair<QString, QString>>& campos)
{
    auto* grupo = new QGroupBox(titulo, pai);
    auto* layout = new QGridLayout(grupo);
    int coluna = 0;
    for (const auto& [legenda, campo] : campos) {
        layout->addWidget(CriaRotulo(grupo, QStringLiteral("Lbl_") + campo, legenda), 0, coluna);
        layout->addWidget(CriaDBEdit(grupo, ds, QStringLiteral("DbEdt_") + campo, campo), 1, coluna);
        ++coluna;
    }
    return grupo;
}

}  // namespace

TFCadEstado::TFCadEstado(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela", .nivel3 = "Estado", .paramRetorno1 = "@RETORNASIG"});
    FormCreate();
    AtualizaTela();
}


// ---- Layout ---------------------------------------------------------------------------------

void TFCadEstado::montaTela()
{
    setObjectName(QStringLiteral("FCadEstado"));
    setWindowTitle(QStringLiteral("Cadastro de Estado"));
    Qry->setSql(QStringLiteral("select * from dbo.estado where sigla = :sigla"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_ESTADO"));

    korv::db::Connection* conexao = Qry->connection();
    QryIcms =
        new korv::db::Dataset(conexao,
                              QStringLiteral("select * from dbo.estado_icms where sig_estado = :sig_estado "
                                             "order by sig_estado_dest"),
                              this);
    QryIcms->setObjectName(QStringLiteral("QryIcms"));
    dsIcms = new korv::ui::DataSource(QryIcms, this);
    dsIcms->setObjectName(QStringLiteral("dsIcms"));
    StoredIcms = new korv::db::StoredProc(conexao, QStringLiteral("STORED_IAE_ESTADOICMS"), this);
    StoredIcms->setObjectName(QStringLiteral("StoredIcms"));
    QryHistEstado = new korv::db::StoredProc(conexao, QStringLiteral("getHist_Estado"), this);
    QryHistEstado->setObjectName(QStringLiteral("QryHistEstado"));
    QryHistIcms = new korv::db::StoredProc(conexao, QStringLiteral("getHist_Estado_ICMS"), this);
    QryHistIcms->setObjectName(QStringLiteral("QryHistIcms"));

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabEstado = montaAbaEstado();
    TabIcms = montaAbaIcms();
    TabAlteracoes = montaAbaAlteracoes();
    PageControl->addTab(TabEstado, QStringLiteral("Estado"));
    PageControl->addTab(TabIcms, QStringLiteral("ICMS"));
    PageControl->addTab(TabAlteracoes, QStringLiteral("Alterações"));
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);
    resize(760, 560);

    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] {
        if (Qry->state() == DatasetState::Browse)
            ExecutaAcao(this, [this] { abreHistEstado(); });
        AtualizaTela();
    });
    connect(dsIcms, &korv::ui::DataSource::stateChanged, this, [this] { AtualizaTela(); });
    connect(QryIcms, &korv::db::Dataset::scrolled, this, [this] {
        if (QryIcms->state() == DatasetState::Browse)
            ExecutaAcao(this, [this] { abreHistIcms(); });
    });
}

QWidget* TFCadEstado::montaAbaEstado()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabEstado"));
    Lbl_Sigla = CriaRotulo(aba, QStringLiteral("Lbl_Sigla"), QStringLiteral("Sigla"), true);
    DbEdt_Sigla = CriaDBEdit(aba, ds, QStringLiteral("DbEdt_Sigla"), QStringLiteral("SIGLA"));
    DbEdt_Sigla->setMaximumWidth(50);
    DbEdt_Descricao = CriaDBEdit(aba, ds, QStringLiteral("DbEdt_Descricao"), QStringLiteral("DESCRICAO"));
    RG_SubstTributaria = new korv::ui::DBRadioGroup(QStringLiteral("Subst. Tributária"), aba);
    RG_SubstTributaria->setObjectName(QStringLiteral("RG_SubstTributaria"));
    RG_SubstTributaria->setItems({QStringLiteral("Sim"), QStringLiteral("Não")},
                                 {QStringLiteral("S"), QStringLiteral("N")});
    RG_SubstTributaria->bind(ds, QStringLiteral("SUBST_TRIBUTARIA"));

    auto* cte = new QGroupBox(QStringLiteral("Configurações CT-e"), aba);
    cte->setObjectName(QStringLiteral("GB_ConfigCTe"));
    DbEdt_ModalCTe = CriaDBEdit(cte, ds, QStringLiteral("DbEdt_ModalCTe"), QStringLiteral("TP_MODAL_CTE"));
    DbEdt_ModalCTe->setReadOnlyField(true);
    Bit_ModalCTe = new QPushButton(QStringLiteral("Modal do CT-e"), cte);
    Bit_ModalCTe->setObjectName(QStringLiteral("Bit_ModalCTe"));
    AoClicar(Bit_ModalCTe, this, [this] { Bit_ModalCTeClick(); });
    auto* tomador =
        CriaDBCheck(cte, ds, QStringLiteral("DbChk_TomadorIsencao"), QStringLiteral("Tomador define Isenção"),
                    QStringLiteral("TP_TOMADOR_DEFINE_ISENCAO"));
    tomador->setToolTip(QStringLiteral(
        "Indica que somente o tomador do serviço será utilizado ao definir isenção em operações "
        "interestaduais. "
        "Caso contrário, para aplicação de isenção o destinatário também deve ser contribuinte na UF para "
        "aplicação de isenção."));
    auto* cteLayout = new QGridLayout(cte);
    cteLayout->addWidget(CriaRotulo(cte, QStringLiteral("Lbl_Serie"), QStringLiteral("Série")), 0, 0);
    cteLayout->addWidget(CriaDBEdit(cte, ds, QStringLiteral("DbEdt_Serie"), QStringLiteral("CD_SERIE_IBGE")),
                         1, 0);
    cteLayout->addWidget(CriaDBCheck(cte, ds, QStringLiteral("DbChk_Sefaz"), QStringLiteral("SEFAZ"),
                                     QStringLiteral("TP_SEFAZ")),
                         1, 1);
    cteLayout->addWidget(Bit_ModalCTe, 0, 2);
    cteLayout->addWidget(DbEdt_ModalCTe, 1, 2);
    cteLayout->addWidget(tomador, 1, 3);

    auto* layout = new QGridLayout(aba);
    layout->addWidget(Lbl_Sigla, 0, 0);
    layout->addWidget(DbEdt_Sigla, 1, 0);
    layout->addWidget(CriaRotulo(aba, QStringLiteral("Lbl_Descricao"), QStringLiteral("Descrição"), true), 0,
                      1);
    layout->addWidget(DbEdt_Descricao, 1, 1, 1, 2);
    layout->addWidget(RG_SubstTributaria, 0, 3, 2, 1);
    layout->addWidget(
        CriaRotulo(aba, QStringLiteral("Lbl_Decreto"), QStringLiteral("Decreto Somente um Contribuinte")), 2,
        0, 1, 2);
    layout->addWidget(CriaDBEdit(aba, ds, QStringLiteral("DbEdt_Decreto"), QStringLiteral("DECRETO"), false),
                      3, 0, 1, 4);
    layout->addWidget(
        CriaRotulo(aba, QStringLiteral("Lbl_DecretoAmbos"), QStringLiteral("Decreto ambos Contribuintes")), 4,
        0, 1, 2);
    layout->addWidget(CriaDBEdit(aba, ds, QStringLiteral("DbEdt_DecretoAmbos"),
                                 QStringLiteral("DECRETO_AMBOS_CONTRIBUINTES"), false),
                      5, 0, 1, 4);
    layout->addWidget(grupoValores(aba, ds, QStringLiteral(" Não Contribuinte"),
                                   {{QStringLiteral("Alíquota"), QStringLiteral("NC_ALIQUOTA")},
                                    {QStringLiteral("Redutor"), QStringLiteral("NC_REDUTOR")},
                                    {QStringLiteral("Base"), QStringLiteral("NC_BASE")}}),
                      6, 0, 1, 4);
    layout->addWidget(grupoValores(aba, ds, QStringLiteral("Outros Aérea"),
                                   {{QStringLiteral("Alíquota"), QStringLiteral("OU_ALIQUOTA_AEREA")},
                                    {QStringLiteral("Redutor"), QStringLiteral("OU_REDUTOR_AEREA")},
                                    {QStringLiteral("Base"), QStringLiteral("OU_BASE_AEREA")}}),
                      7, 0, 1, 2);
    layout->addWidget(grupoValores(aba, ds, QStringLiteral("Outros Rodoviária"),
                                   {{QStringLiteral("Alíquota"), QStringLiteral("OU_ALIQUOTA_ROD")},
                                    {QStringLiteral("Redutor"), QStringLiteral("OU_REDUTOR_ROD")},
                                    {QStringLiteral("Base"), QStringLiteral("OU_BASE_ROD")}}),
                      7, 2, 1, 2);
    layout->addWidget(cte, 8, 0, 1, 4);
    layout->setRowStretch(9, 1);
    return aba;
}

QWidget* TFCadEstado::montaAbaIcms()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabIcms"));
    ToolBarIcms = new QToolBar(aba);
    ToolBarIcms->setObjectName(QStringLiteral("ToolBarIcms"));
    auto botao = [this](const QString& nome, const QString& legenda, void (TFCadEstado::*handler)()) {
        auto* button = new QPushButton(legenda, ToolBarIcms);
        button->setObjectName(nome);
        ToolBarIcms->addWidget(button);
        AoClicar(button, this, [this, handler] { (this->*handler)(); });
        return button;
    };
    IncluirIcms =
        botao(QStringLiteral("IncluirIcms"), QStringLiteral("Incluir"), &TFCadEstado::IncluirIcmsClick);
    AlterarIcms =
        botao(QStringLiteral("AlterarIcms"), QStringLiteral("Alterar"), &TFCadEstado::AlterarIcmsClick);
    ExcluirIcms =
        botao(QStringLiteral("ExcluirIcms"), QStringLiteral("Excluir"), &TFCadEstado::ExcluirIcmsClick);
    GravarIcms = botao(QStringLiteral("GravarIcms"), QStringLiteral("Gravar"), &TFCadEstado::GravarIcmsClick);
    CancelarIcms =
        botao(QStringLiteral("CancelarIcms"), QStringLiteral("Cancelar"), &TFCadEstado::CancelarIcmsClick);

    DBGridIcms = CriaGradeLista(aba, QStringLiteral("DBGridIcms"), dsIcms,
                                {{QStringLiteral("SIG_ESTADO_DEST"), QStringLiteral("Destino")},
                                 {QStringLiteral("BASE_AEREA"), QStringLiteral("Base")},
                                 {QStringLiteral("ALIQUOTA_AEREA"), QStringLiteral("Alíquota")},
                                 {QStringLiteral("REDUTOR_AEREA"), QStringLiteral("Redutor")},
                                 {QStringLiteral("BASE_ROD"), QStringLiteral("Base")},
                                 {QStringLiteral("ALIQUOTA_ROD"), QStringLiteral("Alíquota")},
                                 {QStringLiteral("REDUTOR_ROD"), QStringLiteral("Redutor")}});

    PainelIcms = new QWidget(aba);
    PainelIcms->setObjectName(QStringLiteral("PainelIcms"));
    auto* origem =
        CriaDBEdit(PainelIcms, dsIcms, QStringLiteral("DbEdt_Origem"), QStringLiteral("SIG_ESTADO"));
    origem->setReadOnlyField(true);
    Lbl_Destino = CriaRotulo(PainelIcms, QStringLiteral("Lbl_Destino"), QStringLiteral("Destino"), true);
    DbEdt_Destino =
        CriaDBEdit(PainelIcms, dsIcms, QStringLiteral("DbEdt_Destino"), QStringLiteral("SIG_ESTADO_DEST"));
    AoSair(DbEdt_Destino, this, [this] { DbEdt_DestinoExit(); });
    SB_Destino =
        CriaBotaoPesquisa(PainelIcms, QStringLiteral("SB_Destino"), QStringLiteral("Pesquisa de Estado"));
    AoClicar(SB_Destino, this, [this] { SB_DestinoClick(); });

    auto* detalhe = new QGridLayout(PainelIcms);
    detalhe->addWidget(CriaRotulo(PainelIcms, QStringLiteral("Lbl_Origem"), QStringLiteral("Sigla")), 0, 0);
    detalhe->addWidget(origem, 1, 0);
    detalhe->addWidget(Lbl_Destino, 0, 1);
    auto* destino = new QHBoxLayout;
    destino->addWidget(DbEdt_Destino);
    destino->addWidget(SB_Destino);
    detalhe->addLayout(destino, 1, 1);
    detalhe->addWidget(CriaDBCheck(PainelIcms, dsIcms, QStringLiteral("DbChk_PermiteCTe"),
                                   QStringLiteral("Permite CT-e"), QStringLiteral("PERMITE_CTE")),
                       1, 2);
    detalhe->addWidget(grupoValores(PainelIcms, dsIcms, QStringLiteral(" Aérea"),
                                    {{QStringLiteral("Base"), QStringLiteral("BASE_AEREA")},
                                     {QStringLiteral("Alíquota"), QStringLiteral("ALIQUOTA_AEREA")},
                                     {QStringLiteral("Redutor"), QStringLiteral("REDUTOR_AEREA")},
                                     {QStringLiteral("NC Alíquota"), QStringLiteral("NC_ALIQUOTA_AEREA")}}),
                       2, 0, 1, 3);
    detalhe->addWidget(grupoValores(PainelIcms, dsIcms, QStringLiteral(" Rodoviária"),
                                    {{QStringLiteral("Base"), QStringLiteral("BASE_ROD")},
                                     {QStringLiteral("Alíquota"), QStringLiteral("ALIQUOTA_ROD")},
                                     {QStringLiteral("Redutor"), QStringLiteral("REDUTOR_ROD")},
                                     {QStringLiteral("NC Alíquota"), QStringLiteral("NC_ALIQUOTA_ROD")}}),
                       3, 0, 1, 3);
    detalhe->addWidget(CriaRotulo(PainelIcms, QStringLiteral("Lbl_ComFiscal"),
                                  QStringLiteral("Comentário Fiscal Rodoviária")),
                       4, 0, 1, 3);
    detalhe->addWidget(CriaDBEdit(PainelIcms, dsIcms, QStringLiteral("DbEdt_ComFiscal"),
                                  QStringLiteral("COM_FISCAL"), false),
                       5, 0, 1, 3);
    detalhe->addWidget(CriaRotulo(PainelIcms, QStringLiteral("Lbl_ComFiscalAereo"),
                                  QStringLiteral("Comentário Fiscal Aérea")),
                       6, 0, 1, 3);
    detalhe->addWidget(CriaDBEdit(PainelIcms, dsIcms, QStringLiteral("DbEdt_ComFiscalAereo"),
                                  QStringLiteral("COM_FISCAL_AEREO"), false),
                       7, 0, 1, 3);

    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(ToolBarIcms);
    layout->addWidget(DBGridIcms, 1);
    layout->addWidget(PainelIcms);
    return aba;
}

QWidget* TFCadEstado::montaAbaAlteracoes()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabAlteracoes"));
    DBGridHistEstado = CriaGradeLista(aba, QStringLiteral("DBGridHistEstado"), QryHistEstado,
                                      {{QStringLiteral("seq"), QStringLiteral("Seq.")},
                                       {QStringLiteral("sigla"), QStringLiteral("Estado")},
                                       {QStringLiteral("dt_alteracao"), QStringLiteral("Dt. Alteração")},
                                       {QStringLiteral("usuario_alteracao"), QStringLiteral("Usuário")},
                                       {QStringLiteral("acao"), QStringLiteral("Ação")}});
    DBGridHistIcms = CriaGradeLista(aba, QStringLiteral("DBGridHistIcms"), QryHistIcms,
                                    {{QStringLiteral("seq"), QStringLiteral("Seq.")},
                                     {QStringLiteral("sig_estado"), QStringLiteral("UF Origem")},
                                     {QStringLiteral("sig_estado_dest"), QStringLiteral("UF Destino")},
                                     {QStringLiteral("dt_alteracao"), QStringLiteral("Dt. Alteração")},
                                     {QStringLiteral("usuario_ateracao"), QStringLiteral("Usuário")},
                                     {QStringLiteral("acao"), QStringLiteral("Ação")}});
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(new QLabel(QStringLiteral("Log de Alterações - Estado"), aba));
    layout->addWidget(DBGridHistEstado);
    layout->addWidget(new QLabel(QStringLiteral("Log de Alterações - ICMS"), aba));
    layout->addWidget(DBGridHistIcms);
    return aba;
}

// ---- State and lifecycle --------------------------------------------------------------------

QString TFCadEstado::siglaEstado() const
{
    return CampoAtual(*Qry, QStringLiteral("SIGLA"));
}

void TFCadEstado::AtualizaTela()
{
    const bool estadoEmEdicao = EmEdicao(*Qry);
    const bool icmsEmEdicao = EmEdicao(*QryIcms);
    PageControl->setTabVisible(PageControl->indexOf(TabEstado), !icmsEmEdicao);
    PageControl->setTabVisible(PageControl->indexOf(TabIcms), !estadoEmEdicao);
    PageControl->setTabVisible(PageControl->indexOf(TabAlteracoes), !estadoEmEdicao && !icmsEmEdicao);
    PageControl->setTabEnabled(PageControl->indexOf(TabAlteracoes), Qry->state() == DatasetState::Browse);

    const bool inserindo = Qry->state() == DatasetState::Insert;
    Lbl_Sigla->setEnabled(inserindo);
    DbEdt_Sigla->setEnabled(inserindo);
    Bit_ModalCTe->setEnabled(estadoEmEdicao);

    HabilitaControles(PainelIcms, icmsEmEdicao);
    const bool destinoNovo = QryIcms->state() == DatasetState::Insert;
    Lbl_Destino->setEnabled(destinoNovo);
    DbEdt_Destino->setEnabled(destinoNovo);
    SB_Destino->setEnabled(destinoNovo);
    BotoesIcms();
}

void TFCadEstado::BotoesIcms()
{
    BotoesTela botoes;
    botoes.incluir = IncluirIcms;
    botoes.alterar = AlterarIcms;
    botoes.excluir = ExcluirIcms;
    botoes.gravar = GravarIcms;
    botoes.cancelar = CancelarIcms;
    HabilitaBotoesAcesso(QryIcms, dsIcms, UsuarioLogado, Nivel2, Nivel3, botoes);
    // The rates hang on a state: none is shown, nothing to do on them.
    if (siglaEstado().isEmpty() || EmEdicao(*Qry))
        DesabilitaBotoes({IncluirIcms, AlterarIcms, ExcluirIcms, GravarIcms, CancelarIcms});
}

void TFCadEstado::abreIcms(const QString& sigla)
{
    AbreTabelaSimplesPorChave(*QryIcms, dsIcms, sigla);
}

void TFCadEstado::fechaIcms()
{
    CancelaEdicao(*QryIcms);
    QryIcms->close();
    QryHistIcms->close();
}

void TFCadEstado::abreHistEstado()
{
    QryHistEstado->close();
    if (siglaEstado().isEmpty())
        return;
    QryHistEstado->parameters().byName(QStringLiteral("@SIGLA")).value = siglaEstado();
    QryHistEstado->open();
}

void TFCadEstado::abreHistIcms()
{
    QryHistIcms->close();
    if (!QryIcms->isActive() || QryIcms->isEmpty())
        return;
    QryHistIcms->parameters().byName(QStringLiteral("@SIG_ESTADO")).value =
        QryIcms->fieldByName(QStringLiteral("SIG_ESTADO")).value();
    QryHistIcms->parameters().byName(QStringLiteral("@SIG_ESTADO_DEST")).value =
        QryIcms->fieldByName(QStringLiteral("SIG_ESTADO_DEST")).value();
    QryHistIcms->open();
}

// ---- State tool bar -------------------------------------------------------------------------

void TFCadEstado::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("SUBST_TRIBUTARIA")).setAsString(QStringLiteral("N"));
    for (const char* campo : {"NC_ALIQUOTA", "NC_REDUTOR", "NC_BASE", "OU_ALIQUOTA_AEREA", "OU_REDUTOR_AEREA",
                              "OU_BASE_AEREA", "OU_ALIQUOTA_ROD", "OU_REDUTOR_ROD", "OU_BASE_ROD"})
        Qry->fieldByName(QLatin1String(campo)).setAsInteger(0);
    AtualizaTela();
    DbEdt_Sigla->setFocus();
}

void TFCadEstado::AlterarClick()
{
    TFCadModel::AlterarClick();
    AtualizaTela();
}

void TFCadEstado::GravarClick()
{
    Qry->updateRecord();
    ExigeCampos(this, *Qry, {QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO")});
    TFCadModel::GravarClick();
    abreIcms(siglaEstado());
    AtualizaTela();
}

void TFCadEstado::ExcluirClick()
{
    if (!ExcluiComPergunta(QStringLiteral("- Confirma exclusão")))
        return;
    fechaIcms();
    AtualizaTela();
}

void TFCadEstado::CancelarClick()
{
    TFCadModel::CancelarClick();
    AtualizaTela();
}

void TFCadEstado::PesquisarClick()
{
    korv::ui::BusyCursor ampulheta;
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesEstado"));
    if (!sigla.isEmpty()) {
        AbreTabelaSimplesPorChave(*Qry, ds, sigla);
        abreIcms(sigla);
    } else {
        Qry->close();
        fechaIcms();
    }
    TFCadModel::PesquisarClick();
    AtualizaTela();
}

void TFCadEstado::SairClick()
{
    RetornoPesquisa1 = CampoAtual(*Qry, QStringLiteral("SIGLA"));
    RetornoPesquisa2 = CampoAtual(*Qry, QStringLiteral("DESCRICAO"));
    RetornoPesquisa3.clear();
    QryIcms->close();
    TFCadModel::SairClick();
}

void TFCadEstado::Bit_ModalCTeClick()
{
    PesquisaConfiguravel modais;
    modais.config.titulo = QStringLiteral("Pesquisa de Modais para Emissão do CT-e");
    modais.config.tabela = QStringLiteral("CTE_MODAL");
    modais.config.colunas = QStringLiteral("CD_MODAL AS [CD], DS_MODAL AS [Descrição]");
    modais.config.campos = QStringLiteral("CD_MODAL, DS_MODAL");
    modais.config.campoChave = QStringLiteral("CD_MODAL");
    modais.config.ordem = QStringLiteral("CD_MODAL");
    modais.config.retornos[0] = QStringLiteral("CD");
    modais.rotulos = {QStringLiteral("CD"), QStringLiteral("Descrição")};
    GravaRetorno(*Qry, QStringLiteral("TP_MODAL_CTE"), AbrePesquisaConfiguravel(this, modais));
}

// ---- ICMS tool bar --------------------------------------------------------------------------

void TFCadEstado::IncluirIcmsClick()
{
    AcaoIcms = QStringLiteral("I");
    const QString sigla = siglaEstado();
    IncluiTabelaSimples(*QryIcms, dsIcms);
    QryIcms->fieldByName(QStringLiteral("SIG_ESTADO")).setAsString(sigla);
    for (const char* campo :
         {"BASE_AEREA", "ALIQUOTA_AEREA", "REDUTOR_AEREA", "BASE_ROD", "ALIQUOTA_ROD", "REDUTOR_ROD"})
        QryIcms->fieldByName(QLatin1String(campo)).setAsInteger(0);
    AtualizaTela();
    DbEdt_Destino->setFocus();
}

void TFCadEstado::AlterarIcmsClick()
{
    AcaoIcms = QStringLiteral("A");
    AlteraTabelaSimples(*QryIcms, dsIcms);
    AtualizaTela();
}

void TFCadEstado::GravarIcmsClick()
{
    QryIcms->updateRecord();
    ExigeCampos(this, *QryIcms, {QStringLiteral("SIG_ESTADO_DEST")});
    if (EmEdicao(*QryIcms))
        QryIcms->fieldByName(QStringLiteral("SIG_ESTADO")).setAsString(siglaEstado());
    StoredIcms->close();
    PreencheParametrosStored(*StoredIcms, *QryIcms, AcaoIcms);
    StoredIcms->execute();
    const QString origem = StoredIcms->parameters().byName(QStringLiteral("@RETORNASIG")).asString();
    const QString destino = StoredIcms->parameters().byName(QStringLiteral("@RETORNASIG_DEST")).asString();
    AbreTabelaSimplesPorChave(*QryIcms, dsIcms, origem);
    QryIcms->locate(QStringLiteral("SIG_ESTADO_DEST"), destino, {true, false});
    AcaoIcms.clear();
    AtualizaTela();
    if (IncluirIcms->isEnabled() && IncluirIcms->isVisible())
        IncluirIcms->setFocus();
}

void TFCadEstado::ExcluirIcmsClick()
{
    if (!ConfirmaExclusao(this))
        return;
    AcaoIcms = QStringLiteral("E");
    PreencheParametrosStored(*StoredIcms, *QryIcms, AcaoIcms);
    StoredIcms->execute();
    ReabreTabelaSimples(*QryIcms, dsIcms);
    AtualizaTela();
}

void TFCadEstado::CancelarIcmsClick()
{
    CancelaTabelaSimples(*QryIcms, dsIcms);
    abreIcms(siglaEstado());
    AtualizaTela();
}

void TFCadEstado::DbEdt_DestinoExit()
{
    ConfereChaveAoSair(this, *QryIcms, QStringLiteral("SIG_ESTADO_DEST"), QStringLiteral("STORED_FK_ESTADO"),
                       QStringLiteral("Sigla Estado não Existe."), DbEdt_Destino);
}

void TFCadEstado::SB_DestinoClick()
{
    GravaRetorno(*QryIcms, QStringLiteral("SIG_ESTADO_DEST"),
                 AbrePesquisa(QStringLiteral("TFPesqSimplesEstado")));
}
