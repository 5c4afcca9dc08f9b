/*
 * Puts the air waybill form on screen and turns its events into calls on a TAWB object, which
 * holds the datasets and the rules. The constructor creates the TAWB, builds the pages, fills the
 * lists and connects the events in that order, because later steps use what earlier ones made.
 * Most clicks go through executa, which runs the action and then mostraEstado; that method copies
 * the document's state back into texts, enabled flags and visible tabs. TAWB in turn asks for
 * dialogs and refreshes through the functions stored in AWB->Tela.
 */
#include "airwaybills/tela/UCadAWB.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "airwaybills/tela/UAbaAlteracoesAWB.h"
#include "airwaybills/tela/UCadAWBLacre.h"
#include "airwaybills/tela/UCadAWBSeguro.h"
#include "airwaybills/modelo/URelacaoCargasAWB.h"
#include "airwaybills/tela/UCadPlacaRCC.h"
#include "airwaybills/tela/UfrmAwbRequisicao.h"
#include "airwaybills/tela/UInfCompAerea.h"
#include "forms/UAutorizacao.h"
#include "forms/UCamposTela.h"
#include "forms/UComboGeral.h"
#include "forms/UEstadoCidade.h"
#include "forms/UPesqSimplesSiglaAerea.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "platform/db/DbError.h"

using korv::db::DatasetState;
using korv::ui::DBCheckBox;
using korv::ui::DBComboBox;
using korv::ui::DBRadioGroup;

namespace {

// Path of this screen in the access rights: the button checks with DireitoBotaoNivel3 and the
// authorisation dialog take both names, so a changed text changes which right is consulted.
const QString kNivel2 = QStringLiteral("Operação");
const QString kNivel3 = QStringLiteral("Lançamento AWB");

// The field grid writes each choice's caption beside it: the group itself carries it only as its
// accessible name, so that the caption is not shown twice.
DBRadioGroup* radio(QWidget* pai, const QString& nome, const QString& titulo, const QStringList& itens,
                    const QStringList& valores = {})
{
    auto* grupo = new DBRadioGroup(QString(), pai);
    grupo->setAccessibleName(titulo);
    grupo->setObjectName(nome);
    grupo->setItems(itens, valores);
    return grupo;
}

// The box stores "S" when ticked and "N" when not, instead of a boolean; mostraEstado tests
// CALC_TARIFA against that same "N".
DBCheckBox* marca(QWidget* pai, const QString& nome, const QString& legenda)
{
    auto* caixa = new DBCheckBox(legenda, pai);
    caixa->setObjectName(nome);
    caixa->setValues(QStringLiteral("S"), QStringLiteral("N"));
    return caixa;
}

QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto = {})
{
    auto* label = new QLabel(texto, pai);
    label->setObjectName(nome);
    return label;
}

// The airport lookup limited to the codes with competence, its choice (empty when cancelled)
// written into the field of the record being edited.
void PesquisaSiglaCompetente(korv::db::Dataset& registro, const QString& campo)
{
    // Outside an edit the search is not opened, since its answer could not be stored. The return
    // globals are emptied before the dialog, because GravaRetorno takes RetornoPesquisa1 whatever
    // happened, and the code of an earlier search would otherwise land in this field.
    if (!EmEdicao(registro))
        return;
    LimpaRetornoPesquisa(1, 4);
    auto* pesquisa = new TFPesqSimplesSiglaAerea;
    pesquisa->DefineSomenteCompetencia(true);
    MostraFormulario(pesquisa, true);
    GravaRetorno(registro, campo, RetornoPesquisa1);
}

// A via combo: it tells when its list drops down (to fill it) and when it closes.
class TComboVia : public DBComboBox {
public:
    TComboVia(QWidget* pai, const QString& nome) : DBComboBox(pai)
    {
        setObjectName(nome);
        setEditable(true);
    }
    std::function<void()> aoAbrir, aoFechar;
    void showPopup() override
    {
        // The hook runs before the base class shows the popup, so the list opens with the rows
        // just read. hidePopup works in the opposite order: the base class closes first and the
        // hook then reads the chosen text.
        if (aoAbrir)
            aoAbrir();
        DBComboBox::showPopup();
    }
    void hidePopup() override
    {
        DBComboBox::hidePopup();
        if (aoFechar)
            aoFechar();
    }
};

// Hands the keys pressed in a control to a handler; true from the handler consumes the key.
class AoTeclar : public QObject {
public:
    // The watched control is also the parent, so Qt deletes the filter with it and the bare `new`
    // in ligaDocumento needs no variable to own the result. The handler may capture the form,
    // because the form owns the controls and with them the filters.
    AoTeclar(QWidget* controle, std::function<bool(int tecla)> acao) : QObject(controle), m_acao(std::move(acao))
    {
        controle->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // Everything but a key press passes untouched; the release after a consumed press still
        // reaches the control.
        if (evento->type() != QEvent::KeyPress)
            return false;
        return m_acao(static_cast<QKeyEvent*>(evento)->key());
    }

private:
    std::function<bool(int)> m_acao;
};

}  // namespace

// AWB comes first because montaTela binds to its datasets; preencheListas needs the combos, and
// the two liga methods connect controls that must exist by then. The first mostraEstado comes
// last, when the controls it writes to have been made.
TFCadAWB::TFCadAWB(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadAWB"));
    AWB = new TAWB(FDMDataBase->ADODatabase, SessaoAWB{UsuarioLogadoCurto, GrupoEmpresaLogado, CnpjGrupoEmpresa}, this);
    m_impressao = std::make_unique<TImpressaoAWB>(*AWB);
    montaTela();
    preencheListas();
    ligaDocumento();
    ligaImpressao();
    leConfiguracaoEtiquetas();
    mostraEstado();
}

// AWB is a child of the form and outlives this destructor's body, to be deleted by the base class.
// Its hooks and signals lead to lambdas over `this`, which would run on a half-destroyed form if
// closing a dataset fired them. So the sources let go of the datasets, the hooks are emptied and
// the signals are disconnected first.
TFCadAWB::~TFCadAWB()
{
    for (korv::ui::DataSource* ds : {DS_Awb, DS_AwbNds, DS_View_CADNDAWB, DS_Confirmacao_Voo})
        ds->setDataset(nullptr);
    AWB->Tela = {};
    disconnect(AWB, nullptr, this, nullptr);
}

// --- Layout ---------------------------------------------------------------------------------------------

QPushButton* TFCadAWB::botao(QToolBar* barra, const QString& nome, const QString& legenda, std::function<void()> acao)
{
    // The action is copied into the click handler and run by executa, so a tool bar button
    // refreshes the whole screen after its work without asking for it.
    auto* button = new QPushButton(legenda, barra);
    button->setObjectName(nome);
    barra->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, acao] { executa(acao); });
    return button;
}

void TFCadAWB::montaTela()
{
    setWindowTitle(QStringLiteral("Cadastro de AWB"));
    // These sources stand between the datasets of AWB and the controls. They are made before the
    // pages because the montaAba methods bind to them, and the destructor detaches the same four;
    // a further source belongs in both places.
    DS_Awb = new korv::ui::DataSource(AWB->Qry_Awb, this);
    DS_Awb->setObjectName(QStringLiteral("DS_Awb"));
    DS_AwbNds = new korv::ui::DataSource(AWB->Qry_AwbNds, this);
    DS_AwbNds->setObjectName(QStringLiteral("DS_AwbNds"));
    DS_View_CADNDAWB = new korv::ui::DataSource(AWB->Qry_View_CADNDAWB, this);
    DS_Confirmacao_Voo = new korv::ui::DataSource(AWB->qry_Confirmacao_Voo, this);

    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);
    Incluir = botao(ToolBar, QStringLiteral("Incluir"), QStringLiteral("&Incluir"), [this] { IncluirClick(); });
    Alterar = botao(ToolBar, QStringLiteral("Alterar"), QStringLiteral("&Alterar"), [this] { AlterarClick(); });
    Gravar = botao(ToolBar, QStringLiteral("Gravar"), QStringLiteral("&Gravar"), [this] { GravarClick(); });
    Cancelar = botao(ToolBar, QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), [this] { CancelarClick(); });
    Pesquisar = botao(ToolBar, QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), [this] { PesquisarClick(); });
    Imprimir = botao(ToolBar, QStringLiteral("Imprimir"), QStringLiteral("I&mprimir"), [this] { ImprimirClick(); });
    Manifesto = botao(ToolBar, QStringLiteral("Manifesto"), QStringLiteral("&Manifesto"), [this] { ManifestoClick(); });
    ExecutarBtn = botao(ToolBar, QStringLiteral("ExecutarBtn"), QStringLiteral("Gerar AWB"), [this] { ExecutarBtnClick(); });
    Sair = botao(ToolBar, QStringLiteral("Sair"), QStringLiteral("Sair"), [this] { SairClick(); });

    auto* faixa = new QHBoxLayout;
    DescStatus = rotulo(this, QStringLiteral("DescStatus"));
    DescStatus->setToolTip(QStringLiteral("Status do AWB"));
    L_Calcula = rotulo(this, QStringLiteral("L_Calcula"), TAWB::NaoCalculado);
    faixa->addWidget(DescStatus);
    faixa->addStretch();
    faixa->addWidget(L_Calcula);
    layout->addLayout(faixa);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabAWB = montaAbaAWB();
    TabNds = montaAbaNds();
    PageControl1->addTab(TabAWB, QStringLiteral("AWB"));
    PageControl1->addTab(TabNds, QStringLiteral("Nds"));
    TabVoo = montaAbaVoo();
    PageControl1->addTab(TabVoo, QStringLiteral("Vôo e Outras Informações"));
    TabSacosLacres = new QWidget;
    TabSacosLacres->setObjectName(QStringLiteral("TabSacosLacres"));
    auto* sacos = new QVBoxLayout(TabSacosLacres);
    PageControl2 = new QTabWidget(TabSacosLacres);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    sacos->addWidget(PageControl2);
    PageControl2->addTab(montaAbaSacos(), QStringLiteral("Sacos"));
    FCadAWBLacre = new TFCadAWBLacre(PageControl2);
    // The seals and insurance screens are forms of their own; the Qt::Widget flag drops their
    // window character, so they lie inside the tab page instead of opening as windows. It is set
    // before addTab, because changing window flags hides a widget that is already showing.
    FCadAWBLacre->setWindowFlags(Qt::Widget);
    PageControl2->addTab(FCadAWBLacre, QStringLiteral("Lacres"));
    FCadAWBSeguro = new TFCadAWBSeguro(PageControl2);
    FCadAWBSeguro->setWindowFlags(Qt::Widget);
    PageControl2->addTab(FCadAWBSeguro, QStringLiteral("Seguro"));
    PageControl2->addTab(montaAbaComissao(), QStringLiteral("Comissão de Agentes"));
    PageControl1->addTab(TabSacosLacres, QStringLiteral("Sacos / Lacres"));
    TabPedidos = montaAbaPedidos();
    PageControl1->addTab(TabPedidos, QStringLiteral("Pedidos"));
    TabAlteracoes = new TAbaAlteracoesAWB(*AWB, PageControl1);
    PageControl1->addTab(TabAlteracoes, QStringLiteral("Alterações"));
    // Connected after the tabs are added, because the first addTab already changes the current
    // page and would call PageControl1Change on a screen half built.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { executa([this] { PageControl1Change(); }); });
    layout->addWidget(PageControl1, 1);
    // Made last, so that it lies above the tab pages it is drawn over; sibling widgets stack in
    // their order of creation.
    montaPainelGravar();
}

// Controls that need special values or classes are made first and handed to the field table as
// `pronto`; the table makes the plain edits itself. Below the table the page adds the consignee's
// state and city, the airline's invoice, the total with its Calcular button, and the CT-e group.
QWidget* TFCadAWB::montaAbaAWB()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabAWB"));
    auto* painel = new QWidget(aba);
    DBRadio_Tarifa = radio(painel, QStringLiteral("DBRadio_Tarifa"), QStringLiteral("Tarifa"),
                           {QStringLiteral("Geral"), QStringLiteral("Espec."), QStringLiteral("Expressa"), QStringLiteral("Spot")},
                           {QStringLiteral("G"), QStringLiteral("E"), QStringLiteral("X"), QStringLiteral("S")});
    DBRadio_FRAP = radio(painel, QStringLiteral("DBRadio_FRAP"), QStringLiteral("FRAP"),
                         {QStringLiteral("Sim"), QStringLiteral("Não"), QStringLiteral("Outros")},
                         {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("O")});
    DbRadio_Emergencia = radio(painel, QStringLiteral("DbRadio_Emergencia"), QStringLiteral("Emergência"),
                               {QStringLiteral("Sim"), QStringLiteral("Não")}, {QStringLiteral("S"), QStringLiteral("N")});
    // This column holds "True" and "False", unlike the "S" and "N" of the groups around it, so the
    // stored values differ from the captions.
    rgCargaPrioritaria = radio(painel, QStringLiteral("rgCargaPrioritaria"), QStringLiteral("Carga Prioritária"),
                               {QStringLiteral("S"), QStringLiteral("N")}, {QStringLiteral("True"), QStringLiteral("False")});
    DBRGr_Pessoa = radio(painel, QStringLiteral("DBRGr_Pessoa"), QStringLiteral("Pessoa"),
                         {QStringLiteral("CNPJ"), QStringLiteral("CPF")}, {QStringLiteral("J"), QStringLiteral("F")});
    cbx_complemento = new DBCheckBox(QStringLiteral("Compl."), painel);
    cbx_complemento->setObjectName(QStringLiteral("cbx_complemento"));
    cbx_RequisicaoAwb = new DBCheckBox(QStringLiteral("AWB"), painel);
    cbx_RequisicaoAwb->setObjectName(QStringLiteral("cbx_RequisicaoAwb"));
    // Ticked stores "A" and unticked "R"; the "R" is what enables Gerar AWB in mostraEstado.
    cbx_RequisicaoAwb->setValues(QStringLiteral("A"), QStringLiteral("R"));
    // No stored values are given and the group is absent from the binding list below: its choice
    // travels through AWB->EmbarqueClick and comes back from AWB->TipoEmbarque in mostraEstado.
    DBRadio_AvisarEmbarque = radio(painel, QStringLiteral("DBRadio_AvisarEmbarque"), QStringLiteral("Tipo de Embarque"),
                                   {QStringLiteral("Coleta"), QStringLiteral("Entrega"), QStringLiteral("Representante KVL")});
    // The choices side by side, a line each: the page fits under the main menu of a 1280x1024
    // display.
    for (DBRadioGroup* escolha : {DBRadio_Tarifa, DBRadio_FRAP, DBRadio_AvisarEmbarque, DbRadio_Emergencia,
                                  rgCargaPrioritaria, DBRGr_Pessoa})
        escolha->setColumns(4);
    DBCombo_Conteudo = new DBComboBox(painel);
    DBCombo_Conteudo->setObjectName(QStringLiteral("DBCombo_Conteudo"));
    DBCombo_Embalagem = new DBComboBox(painel);
    DBCombo_Embalagem->setObjectName(QStringLiteral("DBCombo_Embalagem"));
    DBCombo_TarEspecifica = new DBComboBox(painel);
    DBCombo_TarEspecifica->setObjectName(QStringLiteral("DBCombo_TarEspecifica"));
    DBCombo_TarEspecifica->addItems({QString(), "001", "010", "020", "030", "050", "055", "070", "071", "072", "080", "120",
                                     "130", "140", "150", "160", "180", "190", "195", "200", "210", "220", "240"});
    ckTarifa = marca(painel, QStringLiteral("ckTarifa"), QStringLiteral("Sim"));
    ckAliq = marca(painel, QStringLiteral("ckAliq"), QStringLiteral("Alíq. Calculada"));
    DBCalc_Tx_Ter_Destino = marca(painel, QStringLiteral("DBCalc_Tx_Ter_Destino"), QStringLiteral("Calc. Tx.Ter.Dest."));
    // ligaDocumento casts both back to TComboVia to set their hooks, so they must stay of that
    // class although the members are plain combos.
    cbViaOrig = new TComboVia(painel, QStringLiteral("cbViaOrig"));
    cbViaDest = new TComboVia(painel, QStringLiteral("cbViaDest"));
    EdtTotAWB = new QLineEdit(painel);
    EdtTotAWB->setObjectName(QStringLiteral("EdtTotAWB"));
    EdtTotAWB->setReadOnly(true);
    SB_CalculaAWB = new QPushButton(QStringLiteral("Calcular"), painel);
    SB_CalculaAWB->setObjectName(QStringLiteral("SB_CalculaAWB"));
    connect(SB_CalculaAWB, &QPushButton::clicked, this, [this] { executa([this] { SB_CalculaAWBClick(); }); });

    // Each inner list is one line of the grid. The rest of the class finds a control by its
    // `campo` text, as in Campos->edit("SIG_ORIGEM"), and ligaDocumento attaches handlers only
    // where that finds something, so a column renamed here must be renamed there too. A `pronto`
    // entry places and captions a control; its binding follows the table.
    Campos = new TCamposTela(this, DS_Awb, painel, {
        {{.campo = "AWB", .rotulo = "AWB", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "DbEdt_AWB", .largura = 14},
         {.campo = "SIG_TRANSPORTADORA", .rotulo = "Cia", .obrigatorio = true, .nome = "DbEdt_Transportadora", .largura = 4,
          .pesquisa = "TFPesqSimplesTransportadora"},
         {.campo = "DATA_AWB", .rotulo = "Emissão", .tipo = TipoCampo::Misto, .nome = "DbEdt_DataAwb"},
         {.campo = "DATA_PREVISAO_CHEGADA", .rotulo = "Previsão Chegada", .tipo = TipoCampo::Data,
          .nome = "DBEDT_Data_Previsao"}},
        {{.campo = "SIG_ORIGEM", .rotulo = "Origem", .obrigatorio = true, .nome = "DbEdt_Origem", .largura = 4,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "VIA", .rotulo = "Via", .pronto = cbViaOrig},
         {.campo = "SIG_DESTINO", .rotulo = "Destino", .obrigatorio = true, .nome = "DbEdt_Destino", .largura = 4,
          .pesquisa = "TFPesqSimplesSiglaAerea"},
         {.campo = "VIA_DESTINO", .rotulo = "Via Destino", .pronto = cbViaDest},
         {.campo = "CNPJ_EXPEDIDOR", .rotulo = "CNPJ Expedidor", .nome = "DbEdt_CnpjExpedidor", .largura = 16,
          .pesquisa = "TFPesqComplexaCliente"}},
        {{.campo = "CONTEUDO", .rotulo = "Conteúdo", .obrigatorio = true, .pronto = DBCombo_Conteudo},
         {.campo = "EMBALAGEM", .rotulo = "Embalagem", .obrigatorio = true, .pronto = DBCombo_Embalagem},
         {.campo = "COD_TARIFAESPECIFICA", .rotulo = "Tar. Específica", .pronto = DBCombo_TarEspecifica}},
        {{.campo = "QTDEVOLUMES", .rotulo = "Volumes", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "DbEdt_Volumes"},
         {.campo = "PESO_REAL", .rotulo = "Peso Real", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "DbEdt_PesoReal"},
         {.campo = "PESO_TAXADO", .rotulo = "Peso Taxado", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DbEdt_PesoTaxado"},
         {.campo = "VALOR_DEC_TRANSP", .rotulo = "Vl. Declarado", .tipo = TipoCampo::Numero, .nome = "DbEdt_ValorDeclarado"}},
        {{.campo = "TIPO_TARIFA", .rotulo = "Tarifa", .pronto = DBRadio_Tarifa},
         {.campo = "FRAP", .rotulo = "Frete a Pagar", .pronto = DBRadio_FRAP},
         {.campo = "IMPRIMIR", .rotulo = "Tipo de Embarque", .pronto = DBRadio_AvisarEmbarque}},
        {{.campo = "EMERGENCIA", .rotulo = "Emergência", .pronto = DbRadio_Emergencia},
         {.campo = "CARGA_PRIORITARIA", .rotulo = "Carga Prioritária", .pronto = rgCargaPrioritaria},
         {.campo = "COMPLEMENTO", .rotulo = "Complemento", .pronto = cbx_complemento},
         {.campo = "TP_AWB", .rotulo = "AWB ou Requisição", .pronto = cbx_RequisicaoAwb}},
        {{.campo = "NOME_CLIENTE", .rotulo = "Nome ( Não Abreviar )", .nome = "DbEdt_NomeCliente", .colunas = 2},
         {.campo = "CODIGO_CNPJ_CPF", .rotulo = "CNPJ/CPF", .nome = "DbEdt_CnpjCpf"},
         {.campo = "INSC_EST", .rotulo = "Insc. Estadual", .nome = "DbEdt_InscEst"},
         {.campo = "TIPO_FJ", .rotulo = "Pessoa", .pronto = DBRGr_Pessoa}},
        {{.campo = "ENDERECO", .rotulo = "Endereço", .nome = "DbEdt_Endereco", .colunas = 2},
         {.campo = "BAIRRO", .rotulo = "Bairro", .nome = "DbEdt_Bairro"},
         {.campo = "CEP", .rotulo = "CEP", .nome = "DbEdt_Cep", .largura = 9}},
        {{.campo = "FONE", .rotulo = "Fone", .nome = "DbEdt_Fone"},
         {.campo = "FAX", .rotulo = "Fax", .nome = "DbEdt_Fax"}},
        {{.campo = "TOTAL_AWB", .rotulo = "Tarifa", .tipo = TipoCampo::Numero, .nome = "DbEdt_TotalAwb"},
         {.campo = "TX_COMBUSTIVEL", .rotulo = "Tx.Combustível", .tipo = TipoCampo::Numero, .nome = "DbEdt_TxCombustivel"},
         {.campo = "TX_TER_ORIGEM", .rotulo = "Tx.Ter.Origem", .tipo = TipoCampo::Numero, .nome = "DbEdt_TxTerOrigem"},
         {.campo = "TX_TER_DESTINO", .rotulo = "Tx.Ter.Destino", .tipo = TipoCampo::Numero, .nome = "DbEdt_TxTerDestino"}},
        {{.campo = "REDESPACHO", .rotulo = "Redespacho", .tipo = TipoCampo::Numero, .nome = "DbEdt_Redespacho"},
         {.campo = "TX_AGENTE", .rotulo = "Tx.Agente", .tipo = TipoCampo::Numero, .nome = "DbEdt_TxAgente"},
         {.campo = "ADVALOREM", .rotulo = "AdValorem", .tipo = TipoCampo::Leitura, .nome = "DbEdt_AdValorem"},
         {.campo = "ALIQUOTA_ICMS", .rotulo = "% ICMS", .tipo = TipoCampo::Numero, .nome = "DbEdt_AliquotaIcms"},
         {.campo = "ICMS", .rotulo = "ICMS", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Icms"}},
        {{.campo = "CALC_TARIFA", .rotulo = "Calcula Tarifa", .pronto = ckTarifa},
         {.campo = "ALIQ_CALC", .rotulo = "Alíquota", .pronto = ckAliq},
         {.campo = "CALC_TX_TER_DESTINO", .rotulo = "Taxa de Destino", .pronto = DBCalc_Tx_Ter_Destino}},
        {{.campo = "OBSERVACAO_AWB", .rotulo = "Cálculo", .tipo = TipoCampo::Leitura, .nome = "DBMemo_OBS_AWB", .colunas = 3}},
    });
    // The controls the screen made itself are bound here.
    for (const auto& [controle, campo] :
         {std::pair<korv::ui::DataAware*, const char*>{DBCombo_Conteudo, "CONTEUDO"}, {DBCombo_Embalagem, "EMBALAGEM"},
          {DBCombo_TarEspecifica, "COD_TARIFAESPECIFICA"}, {DBRadio_Tarifa, "TIPO_TARIFA"}, {DBRadio_FRAP, "FRAP"},
          {ckTarifa, "CALC_TARIFA"}, {ckAliq, "ALIQ_CALC"}, {DBCalc_Tx_Ter_Destino, "CALC_TX_TER_DESTINO"},
          {DbRadio_Emergencia, "EMERGENCIA"}, {rgCargaPrioritaria, "CARGA_PRIORITARIA"}, {cbx_complemento, "COMPLEMENTO"},
          {cbx_RequisicaoAwb, "TP_AWB"}, {DBRGr_Pessoa, "TIPO_FJ"}, {cbViaOrig, "VIA"}, {cbViaDest, "VIA_DESTINO"}})
        controle->bind(DS_Awb, QLatin1String(campo));
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(painel);
    auto* total = new QHBoxLayout;
    lblServicoAWB = new QLabel(aba);
    lblServicoAWB->setObjectName(QStringLiteral("lblServicoAWB"));
    lblServicoAWB->hide();
    total->addWidget(lblServicoAWB);
    total->addWidget(new QLabel(QStringLiteral("UF / Cidade Destinatário"), aba));
    // TEstadoCidade makes both edits; Edt_Estado and Edt_Cidade are only shortcuts to them, used
    // to copy the typed texts to the waybill and back.
    PnlCidade = new TEstadoCidade(aba, *AWB->Qry_Awb, {.campoCidade = QStringLiteral("COD_CIDADE"), .cidadesDoEstado = true});
    Edt_Estado = PnlCidade->Edt_Estado;
    Edt_Cidade = PnlCidade->Edt_Cidade;
    total->addWidget(PnlCidade, 1);
    total->addWidget(new QLabel(QStringLiteral("Fatura Cia"), aba));
    edtFatura = new QLineEdit(aba);
    edtFatura->setObjectName(QStringLiteral("edtFatura"));
    edtFatura->setReadOnly(true);
    total->addWidget(edtFatura);
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total AWB"), aba));
    total->addWidget(EdtTotAWB);
    total->addWidget(SB_CalculaAWB);
    layout->addLayout(total);
    layout->addWidget(montaGrupoCTe(aba));
    layout->addStretch();
    return aba;
}

QWidget* TFCadAWB::montaAbaNds()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabNds"));
    auto* layout = new QVBoxLayout(aba);
    ToolBar3 = new QToolBar(aba);
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    layout->addWidget(ToolBar3);
    Incluir1 = botao(ToolBar3, QStringLiteral("Incluir1"), QStringLiteral("&Incluir"), [this] { Incluir1Click(); });
    Excluir1 = botao(ToolBar3, QStringLiteral("Excluir1"), QStringLiteral("&Excluir"), [this] { Excluir1Click(); });
    Gravar1 = botao(ToolBar3, QStringLiteral("Gravar1"), QStringLiteral("&Gravar"), [this] { Gravar1Click(); });
    Cancelar1 = botao(ToolBar3, QStringLiteral("Cancelar1"), QStringLiteral("&Cancelar"), [this] { Cancelar1Click(); });
    ToolBar3->addSeparator();
    BitBtn2 = botao(ToolBar3, QStringLiteral("BitBtn2"), QStringLiteral("AWB em CTR"), [this] { BitBtn2Click(); });
    btnImprimirCL = botao(ToolBar3, QStringLiteral("btnImprimirCL"), QStringLiteral("CL"), [this] { btnImprimirCLClick(); });
    btnImprimirCL->setToolTip(QStringLiteral("Imprimir Capa de Lote"));
    Rel_RCC = botao(ToolBar3, QStringLiteral("Rel_RCC"), QStringLiteral("RCC"), [this] { Rel_RCCClick(); });
    Rel_RCC->setToolTip(QStringLiteral("Imprimir RCC"));
    btnImprimirCTeLote = botao(ToolBar3, QStringLiteral("btnImprimirCTeLote"), QStringLiteral("CT-e "),
                               [this] { btnImprimirCTeLoteClick(); });
    btnImprimirCTeLote->setToolTip(QStringLiteral("Gerar CT-e em lote"));
    Importar = botao(ToolBar3, QStringLiteral("Importar"), QStringLiteral("Importar"), [this] { ImportarClick(); });
    Importar->setToolTip(QStringLiteral("Importar Notas de Despacho"));

    auto* painel = new QWidget(aba);
    // Both edits are enabled only while an item is edited; at other times
    // Ds_ViewCADNDAWBDataChange writes the list's current note into them.
    CamposNds = new TCamposTela(this, DS_AwbNds, painel, {
        {{.campo = "COD_GRUPOEMPRESA", .rotulo = "Empresa", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DBEdt_Empresa", .largura = 5, .pesquisa = "TFPesqSimplesGrupoEmpresa"},
         {.campo = "NUMERO_ND", .rotulo = "ND", .tipo = TipoCampo::Numero, .obrigatorio = true, .nome = "DBedt_ND",
          .largura = 10}},
    });
    DBEdt_Empresa = CamposNds->edit(QStringLiteral("COD_GRUPOEMPRESA"));
    DBedt_ND = CamposNds->edit(QStringLiteral("NUMERO_ND"));
    AoSair(DBEdt_Empresa, this, [this] { DBEdt_EmpresaExit(); });
    AoSair(DBedt_ND, this, [this] { DBedt_NDExit(); });
    layout->addWidget(painel);

    auto* entrega = new QHBoxLayout;
    Edt_Data_Entrega = new QLineEdit(aba);
    Edt_Data_Entrega->setObjectName(QStringLiteral("Edt_Data_Entrega"));
    Edt_Data_Entrega->setInputMask(QStringLiteral("99/99/9999 99:99;_"));
    Edt_Recebedor = new QLineEdit(aba);
    Edt_Recebedor->setObjectName(QStringLiteral("Edt_Recebedor"));
    Edt_Recebedor->setMaxLength(20);
    entrega->addWidget(new QLabel(QStringLiteral("Data de Entrega"), aba));
    entrega->addWidget(Edt_Data_Entrega);
    entrega->addWidget(new QLabel(QStringLiteral("Recebedor"), aba));
    entrega->addWidget(Edt_Recebedor, 1);
    DBRadio_ImprimirNota = radio(aba, QStringLiteral("DBRadio_ImprimirNota"), QStringLiteral("Imprimir Nota"),
                                 {QStringLiteral("Sim"), QStringLiteral("Não")});
    // Display only: Ds_ViewCADNDAWBDataChange checks the button that matches the current note.
    DBRadio_ImprimirNota->setEnabled(false);
    entrega->addWidget(new QLabel(QStringLiteral("Imprimir Nota"), aba));
    entrega->addWidget(DBRadio_ImprimirNota);
    layout->addLayout(entrega);

    DBGrid_Nivel1 = CriaGradeLista(aba, QStringLiteral("DBGrid_Nivel1"), DS_View_CADNDAWB,
                                   {{QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grp")},
                                    {QStringLiteral("NUMERO_ND"), QStringLiteral("ND")},
                                    {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão")},
                                    {QStringLiteral("REM_NOME"), QStringLiteral("Remetente")},
                                    {QStringLiteral("DEST_NOME"), QStringLiteral("Destinatário")},
                                    {QStringLiteral("REM_CIDADE"), QStringLiteral("Cid.Origem")},
                                    {QStringLiteral("DEST_CIDADE"), QStringLiteral("Cid. Destino")},
                                    {QStringLiteral("VALOR_TOT_FRETE_ND"), QStringLiteral("Total Frete")},
                                    {QStringLiteral("UNITIZADOR"), QStringLiteral("Unitizador")},
                                    {QStringLiteral("Docto Fiscal"), QStringLiteral("Docto Fiscal")},
                                    {QStringLiteral("xMotivo"), QStringLiteral("Situação")},
                                    {QStringLiteral("DH_INCLUSAO"), QStringLiteral("Dt.Inclusão")},
                                    {QStringLiteral("DT_LIMITE_ENTREGA"), QStringLiteral("Dt.Limite p/Entrega")}});
    layout->addWidget(DBGrid_Nivel1, 1);
    PopupItens = new QMenu(DBGrid_Nivel1);
    PopupItens->setObjectName(QStringLiteral("PopupItens"));
    QAction* exportar = PopupItens->addAction(QStringLiteral("Exportar"));
    exportar->setObjectName(QStringLiteral("Exportar1"));
    connect(exportar, &QAction::triggered, this, [this] { executa([this] { Exportar1Click(); }); });
    DBGrid_Nivel1->setPopupMenu(PopupItens);

    auto* totais = new QHBoxLayout;
    // Each tuple carries the address of a member pointer, so the loop both creates the value label
    // and stores it where mostraEstado finds it. A further total needs one tuple here and one
    // setText there.
    for (const auto& [rotuloLabel, nome, destino] :
         {std::tuple{"Volume :", "L_TotVolume", &L_TotVolume}, std::tuple{"Peso Real :", "L_TotReal", &L_TotReal},
          std::tuple{"Taxado :", "L_TotTaxado", &L_TotTaxado}, std::tuple{"Valor Nds :", "L_TotNds", &L_TotNds},
          std::tuple{"Peso Cubado :", "L_TotCubado", &L_TotCubado}}) {
        totais->addWidget(new QLabel(QString::fromUtf8(rotuloLabel), aba));
        *destino = rotulo(aba, QLatin1String(nome));
        totais->addWidget(*destino);
    }
    totais->addStretch();
    layout->addLayout(totais);
    return aba;
}

// The flights the cargo was confirmed on, read only.
QWidget* TFCadAWB::montaAbaVoo()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabVoo"));
    auto* layout = new QVBoxLayout(aba);
    GridVoo = CriaGradeLista(aba, QStringLiteral("GridVoo"), DS_Confirmacao_Voo,
                             {{QStringLiteral("VOO"), QStringLiteral("Vôo")},
                              {QStringLiteral("QTDEVOL_EMBARCADO"), QStringLiteral("Vol. Embarcados")},
                              {QStringLiteral("DATA_PREVISAO_VOO"), QStringLiteral("Previsão")},
                              {QStringLiteral("DATA_CHEGADA_VOO"), QStringLiteral("Chegada")},
                              {QStringLiteral("VIA_VOO"), QStringLiteral("Via Origem")},
                              {QStringLiteral("VIA_VOO_DESTINO"), QStringLiteral("Via Destino")},
                              {QStringLiteral("OBS_VOO"), QStringLiteral("Observação")}});
    layout->addWidget(GridVoo);
    layout->addWidget(montaGrupoRomaneio(aba));
    // The link has no target; "#" only makes the label clickable, and linkActivated leads to
    // Label1Click.
    Label1 = new QLabel(QStringLiteral("<a href=\"#\">Arquivo</a>"), aba);
    Label1->setObjectName(QStringLiteral("Label1"));
    connect(Label1, &QLabel::linkActivated, this, [this] { executa([this] { Label1Click(); }); });
    layout->addWidget(Label1);
    return aba;
}

// The arrival, the observation, the outside agent and the road manifest of the waybill.
QWidget* TFCadAWB::montaGrupoRomaneio(QWidget* pai)
{
    auto* grupo = new QWidget(pai);
    auto* grade = new QGridLayout(grupo);
    // The arrival is closed to typing, yet Esc can clear it during an edit: DBEdit20KeyDown
    // empties the field in the record instead of the text in the control.
    DBEdit20 = new korv::ui::DBEdit(grupo);
    DBEdit20->setObjectName(QStringLiteral("DBEdit20"));
    DBEdit20->bind(DS_Awb, QStringLiteral("DATA_CHEGADA"));
    DBEdit20->setReadOnlyField(true);
    DBEdt_Observacao = new korv::ui::DBEdit(grupo);
    DBEdt_Observacao->setObjectName(QStringLiteral("DBEdt_Observacao"));
    DBEdt_Observacao->bind(DS_Awb, QStringLiteral("OBSERVACAO"));
    DBEdt_AgenteTerceiro = new korv::ui::DBEdit(grupo);
    DBEdt_AgenteTerceiro->setObjectName(QStringLiteral("DBEdt_AgenteTerceiro"));
    DBEdt_AgenteTerceiro->bind(DS_Awb, QStringLiteral("SIG_AGENTE_TERCEIRO"));
    // The hidden edit is still bound, so the code chosen through SB_Pesq_Agente reaches it by way
    // of the record.
    DBEdt_AgenteTerceiro->hide();
    SB_Pesq_Agente = new QPushButton(QStringLiteral("Terceiro"), grupo);
    SB_Pesq_Agente->setObjectName(QStringLiteral("SB_Pesq_Agente"));
    // The three edits made with this are not bound: PageControl1Change empties them and
    // CarregaDadosRomaneioAWB fills them from the road manifest.
    auto leitura = [grupo](const char* nome) {
        auto* edit = new QLineEdit(grupo);
        edit->setObjectName(QLatin1String(nome));
        edit->setReadOnly(true);
        return edit;
    };
    EdtROLEmissao = leitura("EdtROLEmissao");
    EdtRolMotorista = leitura("EdtRolMotorista");
    EdtROLBaixa = leitura("EdtROLBaixa");
    spEmail = new QPushButton(QStringLiteral("Notificar Agente por E-mail"), grupo);
    spEmail->setObjectName(QStringLiteral("spEmail"));
    grade->addWidget(new QLabel(QStringLiteral("Chegada"), grupo), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Observação"), grupo), 0, 1);
    grade->addWidget(DBEdit20, 1, 0);
    grade->addWidget(DBEdt_Observacao, 1, 1, 1, 2);
    grade->addWidget(SB_Pesq_Agente, 1, 3);
    grade->addWidget(DBEdt_AgenteTerceiro, 1, 4);
    grade->addWidget(new QLabel(QStringLiteral("Emissão ROL"), grupo), 2, 0);
    grade->addWidget(new QLabel(QStringLiteral("Motorista"), grupo), 2, 1);
    grade->addWidget(new QLabel(QStringLiteral("Baixa ROL"), grupo), 2, 2);
    grade->addWidget(EdtROLEmissao, 3, 0);
    grade->addWidget(EdtRolMotorista, 3, 1);
    grade->addWidget(EdtROLBaixa, 3, 2);
    grade->addWidget(spEmail, 3, 3);
    grade->setColumnStretch(1, 1);
    return grupo;
}

// A child placed by coordinates and in no layout, so that it floats over the page. GravarClick
// shows it with its two choices; the print group shares the frame and is hidden there, which is
// why that click also restores the 420 by 82 size.
void TFCadAWB::montaPainelGravar()
{
    Panel_Gravar = new QFrame(this);
    Panel_Gravar->setObjectName(QStringLiteral("Panel_Gravar"));
    Panel_Gravar->setFrameShape(QFrame::Box);
    // Drawn over the fields it covers, with the window's own background.
    Panel_Gravar->setAutoFillBackground(true);
    auto* coluna = new QVBoxLayout(Panel_Gravar);
    auto* layout = new QHBoxLayout;
    LblOpcao = new QLabel(QStringLiteral("  Selecione a Opção:"), Panel_Gravar);
    layout->addWidget(LblOpcao);
    Button1 = new QPushButton(QStringLiteral("Apenas Confrete"), Panel_Gravar);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Emissão AWB"), Panel_Gravar);
    Button2->setObjectName(QStringLiteral("Button2"));
    layout->addWidget(Button1);
    layout->addWidget(Button2);
    coluna->addLayout(layout);
    GbImpressao = montaGrupoImpressao(Panel_Gravar);
    coluna->addWidget(GbImpressao);
    connect(Button1, &QPushButton::clicked, this, [this] { executa([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { executa([this] { Button2Click(); }); });
    Panel_Gravar->setGeometry(202, 132, 420, 82);
    Panel_Gravar->hide();
}

// The read-only group "Informações do CT-e" with the DACTE button.
QWidget* TFCadAWB::montaGrupoCTe(QWidget* pai)
{
    auto* grupo = new QGroupBox(QStringLiteral("Informações do CT-e"), pai);
    grupo->setObjectName(QStringLiteral("gbInformacoesCTe"));
    auto* linha = new QHBoxLayout(grupo);
    // The key gets three shares of the line's spare width and the other four values one each, so
    // it takes 3 of the 7 shares.
    for (const auto& [campo, legenda] : {std::pair{"CD_CTE", "Chave"}, std::pair{"VL_CTE", "Valor"}, std::pair{"PESO_CTE", "Peso"},
                                         std::pair{"VALOR_DECLARADO_CTE", "Vl.Declarado"}, std::pair{"QTDEVOLUMES_CTE", "Volumes"}}) {
        linha->addWidget(new QLabel(QString::fromUtf8(legenda), grupo));
        auto* edit = new korv::ui::DBEdit(grupo);
        edit->setObjectName(QStringLiteral("DBEdt_") + QLatin1String(campo));
        edit->setReadOnly(true);
        edit->bind(DS_Awb, QLatin1String(campo));
        linha->addWidget(edit, QLatin1String(campo) == QLatin1String("CD_CTE") ? 3 : 1);
    }
    ImprimirDacte = new QPushButton(QStringLiteral("DACTE"), grupo);
    ImprimirDacte->setObjectName(QStringLiteral("ImprimirDacte"));
    connect(ImprimirDacte, &QPushButton::clicked, this, [this] { executa([this] { ImprimirDacteClick(); }); });
    linha->addWidget(ImprimirDacte);
    return grupo;
}

void TFCadAWB::preencheListas()
{
    // Only rows flagged exibe_awb are offered. The constructor reads the lists, so rows added to
    // these tables later do not appear in a screen already open.
    for (const auto& [combo, sql] :
         {std::pair{DBCombo_Embalagem, QStringLiteral("select ds_embalagem from dbo.embalagem where exibe_awb = :e")},
          std::pair{DBCombo_Conteudo, QStringLiteral("select ds_conteudo from dbo.conteudo where exibe_awb = :e")}}) {
        korv::db::Dataset lista(FDMDataBase->ADODatabase, sql);
        lista.setParamValues({true});
        lista.open();
        combo->fillFromDataset(lista, lista.field(0).name());
    }
}

// --- Behaviour -------------------------------------------------------------------------------------------

std::optional<ServicoAWB> EscolheServicoAWB(QWidget* dono, korv::db::Dataset& servicos, const QString& atual)
{
    // The dialog answers through the global return texts, so they are emptied first; a blank
    // RetornoPesquisa1 then means that the operator chose nothing, and nullopt tells the caller
    // so.
    LimpaRetornoPesquisa(1, 3);
    servicos.first();
    const QString informacao = servicos.fieldByName(QStringLiteral("cm_info")).asString();
    auto combo = TFComboGeral::CriaComboGeral(dono, &servicos, QStringLiteral("Pesquisa de Serviços"),
                                              QStringLiteral("Informe o Serviço"), QStringLiteral("cb"), true, false, false,
                                              false, informacao);
    // The current service is looked for in upper case; when the list lacks it, findText answers -1
    // and the combo opens with nothing selected.
    combo->cbLista->setCurrentIndex(combo->cbLista->findText(atual.toUpper()));
    combo->Mostra();
    if (RetornoPesquisa1.trimmed().isEmpty())
        return std::nullopt;
    return ServicoAWB{RetornoPesquisa2, RetornoPesquisa3};
}

void TFCadAWB::ligaDocumento()
{
    // TAWB reaches the screen through these functions, whether for a message, a question or a
    // search. Many of them capture `this`, which is why the destructor empties the whole
    // structure. The optional results are nullopt when the operator gave no choice, so a cancelled
    // dialog is told apart from an answer.
    TelaAWB& tela = AWB->Tela;
    tela.mensagem = [this](const QString& texto, int icone) { MensagemSistema(this, texto, icone); };
    tela.pergunta = [this](const QString& texto) {
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    tela.janelaMinimizada = [this](bool minimizada) {
        // Only the minimised bit is cleared on the way back, so a maximised window returns
        // maximised.
        if (minimizada)
            showMinimized();
        else
            setWindowState(windowState() & ~Qt::WindowMinimized);
    };
    tela.ocupado = [](bool ocupado) {
        // Override cursors stack in Qt, so each true needs exactly one false; CursorOcupado in the
        // cargo list code pairs them by scope.
        if (ocupado)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    tela.pesquisaAWB = [](const QString& transportadora) -> std::optional<ChaveAWB> {
        LimpaRetornoPesquisa(1, 3);
        AbrePesquisa(QStringLiteral("TFPesqSimplesAwb"), transportadora);
        if (RetornoPesquisa1.trimmed().isEmpty())
            return std::nullopt;
        // The first two return texts are swapped on their way into ChaveAWB; whether anything was
        // chosen is judged on the first.
        return ChaveAWB{RetornoPesquisa2, RetornoPesquisa1, RetornoPesquisa3};
    };
    tela.pesquisaND = []() -> std::optional<std::pair<int, int>> {
        LimpaRetornoPesquisa(1, 2);
        AbreFormularioPorNome(QStringLiteral("TFPesqRapidaNotaDespacho"), true);
        // Here the second text decides whether anything was chosen. Both become integers, and a
        // text that is not a number would turn into 0.
        if (RetornoPesquisa2.trimmed().isEmpty())
            return std::nullopt;
        return std::pair{RetornoPesquisa1.toInt(), RetornoPesquisa2.toInt()};
    };
    tela.autorizaConfrete = [this](const AutorizacaoAWB& anterior) -> std::optional<AutorizacaoAWB> {
        TFAutorizacao::CriaAutorizacao(this, kNivel2, kNivel3, QStringLiteral("Autoriza Confrete"), anterior.grupo,
                                       anterior.usuario, QString(), 255, QStringLiteral("Operacional"));
        if (RetornoPesquisa1.trimmed().isEmpty())
            return std::nullopt;
        return AutorizacaoAWB{RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3};
    };
    tela.motivoConfrete = [this] {
        TFLogAlteracao::Pedido pedido;
        pedido.tipoMotivo = 11;
        pedido.mensagem = QStringLiteral("Selecione o motivo");
        pedido.titulo = QStringLiteral("Justificativa de ND convencional em AWB expresso");
        TFLogAlteracao::CriaLogAlteracao(this, pedido);
    };
    tela.placa = [this] { return PedePlacaManifesto(this); };
    tela.escolheServico = [this](korv::db::Dataset& servicos, const QString& atual) {
        return EscolheServicoAWB(this, servicos, atual);
    };
    tela.abreSintegra = [](const QString&, const QString&) { AbreSintegra(); };
    tela.focoValorDeclarado = [this] {
        if (QWidget* edit = Campos->controle(QStringLiteral("VALOR_DEC_TRANSP")); edit && isVisible())
            edit->setFocus();
    };
    tela.atualiza = [this] { mostraEstado(); };
    tela.informacoesCompanhia = [this] { return PedeInformacoesCompanhia(this); };
    // Three signals lead to the same refresh. They may fire one inside another, for instance while
    // mostraEstado writes a text, and its m_mostrando guard drops the inner calls.
    connect(AWB, &TAWB::mudou, this, [this] { mostraEstado(); });
    connect(AWB->Qry_Awb, &korv::db::Dataset::stateChanged, this, [this] { mostraEstado(); });
    connect(AWB->Qry_AwbNds, &korv::db::Dataset::stateChanged, this, [this] { mostraEstado(); });
    // A change of a priced input: the waybill is not calculated any more.
    for (DBRadioGroup* controle : {DBRadio_Tarifa, DBRadio_FRAP, rgCargaPrioritaria})
        connect(controle, &DBRadioGroup::itemClicked, this, [this] { AWB->MarcaNaoCalculado(); });
    // textEdited reports typing only, so values loaded from the record or set by the code do not
    // throw the calculation away. The combos use activated for the same reason: it fires on the
    // operator's choice, not on a change made by the program.
    for (const char* campo : {"QTDEVOLUMES", "PESO_REAL", "PESO_TAXADO", "SIG_TRANSPORTADORA", "SIG_ORIGEM", "SIG_DESTINO",
                              "DATA_AWB", "CNPJ_EXPEDIDOR"})
        if (auto* edit = Campos->edit(QLatin1String(campo)))
            connect(edit, &QLineEdit::textEdited, this, [this] { AWB->MarcaNaoCalculado(); });
    for (DBComboBox* combo : {DBCombo_Conteudo, DBCombo_Embalagem, DBCombo_TarEspecifica, cbViaOrig, cbViaDest})
        connect(combo, &QComboBox::activated, this, [this] { AWB->MarcaNaoCalculado(); });
    for (DBComboBox* combo : {cbViaOrig, cbViaDest})
        if (combo->lineEdit())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { AWB->MarcaNaoCalculado(); });
    connect(DBRadio_AvisarEmbarque, &DBRadioGroup::itemClicked, this,
            [this](int indice) { executa([this, indice] { DBRadio_AvisarEmbarqueClick(indice); }); });
    connect(DbRadio_Emergencia, &DBRadioGroup::itemClicked, this, [this] { executa([this] { DbRadio_EmergenciaClick(); }); });
    connect(DBCalc_Tx_Ter_Destino, &QCheckBox::clicked, this, [this] { executa([this] { DBCalc_Tx_Ter_DestinoClick(); }); });
    // Connected without executa, since cbx_RequisicaoAwbClick only adjusts a caption, a width and
    // a visibility; `toggled` also covers changes that come from the record.
    for (QCheckBox* caixa : {static_cast<QCheckBox*>(cbx_RequisicaoAwb), static_cast<QCheckBox*>(cbx_complemento)})
        connect(caixa, &QCheckBox::toggled, this, [this] { cbx_RequisicaoAwbClick(); });
    // Taking a member function pointer lets the calls below read as pairs of field and handler. A
    // field without an edit is skipped.
    auto aoSair = [this](const char* campo, void (TFCadAWB::*handler)()) {
        if (auto* edit = Campos->edit(QLatin1String(campo)))
            AoSair(edit, this, [this, handler] { (this->*handler)(); });
    };
    aoSair("SIG_TRANSPORTADORA", &TFCadAWB::DBEDT_TRANSPORTADORAExit);
    aoSair("SIG_ORIGEM", &TFCadAWB::DbEdt_OrigemExit);
    aoSair("SIG_DESTINO", &TFCadAWB::DBEdt_DestinoExit);
    aoSair("CODIGO_CNPJ_CPF", &TFCadAWB::DbEdt_CGCExit);
    aoSair("DATA_AWB", &TFCadAWB::DBEdt_DATAAWBExit);
    aoSair("AWB", &TFCadAWB::DBEDT_AWBExit);
    aoSair("CNPJ_EXPEDIDOR", &TFCadAWB::DbEdtCnpjExpedidorExit);
    // Leaving the vias checks the origin again; the outside agent and the route, the destination.
    for (DBComboBox* combo : {cbViaOrig, cbViaDest})
        if (combo->lineEdit())
            AoSair(combo->lineEdit(), this, [this] { DbEdt_OrigemExit(); });
    AoSair(DBEdt_AgenteTerceiro, this, [this] { DBEdt_DestinoExit(); });
    AoSair(DBEdtRota, this, [this] { DBEdt_DestinoExit(); });
    // The number is checked while it is typed as well as on leaving, here through executa so that
    // the screen follows each change.
    if (auto* numero = Campos->edit(QStringLiteral("AWB")))
        connect(numero, &QLineEdit::textEdited, this, [this] { executa([this] { DBEDT_AWBExit(); }); });
    // The lookups write their field first; the screen checks it then.
    if (QAbstractButton* cia = Campos->botaoPesquisa(QStringLiteral("SIG_TRANSPORTADORA")))
        AoClicar(cia, this, [this] { SB_PesqTranspClick(); });
    // The airport lookups list only the codes with competence.
    for (const auto& [campo, handler] : {std::pair{"SIG_ORIGEM", &TFCadAWB::SB_PesqOrigemClick},
                                         std::pair{"SIG_DESTINO", &TFCadAWB::SB_PesqDestinoClick}})
        if (QAbstractButton* pesquisa = Campos->botaoPesquisa(QLatin1String(campo))) {
            // The field table has already connected its own search to the button; without this
            // step a click would open that one as well as the search limited to competent codes.
            // It cuts every receiver of `clicked`, so it must come before AoClicar.
            disconnect(pesquisa, &QAbstractButton::clicked, nullptr, nullptr);
            AoClicar(pesquisa, this, [this, acao = handler] { (this->*acao)(); });
        }
    if (QAbstractButton* expedidor = Campos->botaoPesquisa(QStringLiteral("CNPJ_EXPEDIDOR")))
        AoClicar(expedidor, this, [this] { SB_PesqExpedidorClick(); });
    AoClicar(SB_Pesq_Agente, this, [this] { SB_Pesq_AgenteClick(); });
    AoClicar(spEmail, this, [this] { spEmailClick(); });
    // The hooks run through ExecutaAcao and not executa, so opening or closing a list does not
    // itself call mostraEstado.
    auto* viaOrigem = static_cast<TComboVia*>(cbViaOrig);
    viaOrigem->aoAbrir = [this] { ExecutaAcao(this, [this] { cbViaOrigDropDown(); }); };
    viaOrigem->aoFechar = [this] { ExecutaAcao(this, [this] { cbViaOrigCloseUp(); }); };
    auto* viaDestino = static_cast<TComboVia*>(cbViaDest);
    viaDestino->aoAbrir = [this] { ExecutaAcao(this, [this] { cbViaDestDropDown(); }); };
    viaDestino->aoFechar = [this] { ExecutaAcao(this, [this] { cbViaDestCloseUp(); }); };
    for (DBCheckBox* caixa : {ckTarifa, ckAliq})
        connect(caixa, &QCheckBox::clicked, this, [this] { executa([this] { AWB->ckTarifaClick(); }); });
    connect(DBRadio_FRAP, &DBRadioGroup::itemClicked, this, [this] { executa([this] { DBRadio_FRAPClick(); }); });
    connect(DBRadio_Tarifa, &DBRadioGroup::itemClicked, this, [this] { executa([this] { DBRadio_TarifaClick(); }); });
    // The consignee's state and city as typed (the lookups and checks are the pair's own).
    connect(Edt_Estado, &QLineEdit::textChanged, this, [this](const QString& uf) {
        // textChanged also fires when mostraEstado writes the edit. Outside an edit of the record
        // nothing is copied, so a mere display cannot alter the waybill's values; mostraEstado in
        // turn writes only a text that differs, which ends the exchange.
        if (AWB->EmEdicao())
            AWB->EstadoDestinatario = uf.trimmed().toUpper();
    });
    connect(Edt_Cidade, &QLineEdit::textChanged, this, [this](const QString& cidade) {
        if (AWB->EmEdicao())
            AWB->CidadeDestinatario = cidade.trimmed();
    });
    // Answering false lets the key go on to the control after the handler has seen it. The filter
    // on the expected date below consumes Esc instead, so that key stops at the field.
    new AoTeclar(DBEdit20, [this](int tecla) {
        DBEdit20KeyDown(tecla);
        return false;
    });
    if (QWidget* prevista = Campos->controle(QStringLiteral("DATA_PREVISAO_CHEGADA")))
        new AoTeclar(prevista, [this](int tecla) {
            if (tecla != Qt::Key_Escape)
                return false;
            DBEDT_Data_PrevisaoKeyDown(tecla);
            return true;
        });
    if (QWidget* prevista = Campos->controle(QStringLiteral("DATA_PREVISAO_CHEGADA")))
        if (auto* edit = qobject_cast<QLineEdit*>(prevista))
            AoSair(edit, this, [this] { DBEDT_Data_PrevisaoExit(); });
    // The items' list.
    connect(AWB->Qry_View_CADNDAWB, &korv::db::Dataset::scrolled, this, [this] { Ds_ViewCADNDAWBDataChange(); });
    // Moving in the list and reloading it arrive as separate signals; both are needed for the item
    // edits to show the current note.
    connect(AWB->Qry_View_CADNDAWB, &korv::db::Dataset::dataSetChanged, this, [this] { Ds_ViewCADNDAWBDataChange(); });
    // Enter is consumed even when DBedt_NDKeyPress stores nothing, so it does not travel on; the
    // handler makes the check that leaving the edit would have made.
    new AoTeclar(DBedt_ND, [this](int tecla) {
        if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
            return false;
        executa([this] { DBedt_NDKeyPress(); });
        return true;
    });
    new AoTeclar(Edt_Data_Entrega, [this](int tecla) {
        Edt_Data_EntregaKeyDown(tecla);
        return false;
    });
    DBGrid_Nivel1->onDblClick = [this] { executa([this] { DBGrid_Nivel1DblClick(); }); };
    DBGrid4->onDblClick = [this] { executa([this] { DBGrid_Nivel1DblClick(); }); };
    DBGrid_Nivel1->onKeyDown = [this](QKeyEvent& tecla) { return DBGrid_Nivel1KeyDown(tecla.key(), tecla.modifiers()); };
    connect(DBGrid_Nivel1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { executa([this, coluna] { DBGrid_Nivel1TitleClick(coluna); }); });
}

// The common path of the clicks. mostraEstado follows the action, so a handler run this way needs
// no refresh of its own; one that moves the focus to a control about to be enabled calls it
// earlier itself, as Incluir2Click does.
void TFCadAWB::executa(const std::function<void()>& acao)
{
    ExecutaAcao(this, acao);
    mostraEstado();
}

// Makes the waybill's state visible. It derives the state flags once, writes texts and enabled
// flags from them, and calls the methods for tool bars, tabs and embedded lists. Writing a control
// can emit signals that lead back here, so m_mostrando turns those inner calls into no-ops. A new
// control should get its state here, because this runs after nearly any change.
void TFCadAWB::mostraEstado()
{
    if (m_mostrando)
        return;
    m_mostrando = true;
    const bool editando = AWB->EmEdicao();
    const bool inserindo = AWB->Qry_Awb->state() == DatasetState::Insert;
    const bool aberto = AWB->Aberto();
    const bool itemEditando = AWB->ItemEmEdicao();
    L_Calcula->setText(AWB->MarcaCalculo);
    DescStatus->setText(aberto || inserindo ? TAWB::TextoStatus(AWB->Status()) : QString());
    EdtTotAWB->setText(AWB->TotalAWB);
    edtFatura->setText(AWB->FaturaCia());
    // A waybill or a requisition is chosen when it is created only.
    cbx_RequisicaoAwb->setVisible(aberto || inserindo);
    cbx_RequisicaoAwb->setEnabled(inserindo);
    cbx_RequisicaoAwbClick();
    // Gerar AWB turns a requisition into a waybill, so it needs an open record of type "R" that is
    // not being edited.
    ExecutarBtn->setEnabled(aberto && !editando && AWB->Campo("TP_AWB") == QLatin1String("R"));
    // Written only when different: setText would move the cursor to the end while the operator is
    // typing and emit textChanged again.
    if (Edt_Estado->text() != AWB->EstadoDestinatario)
        Edt_Estado->setText(AWB->EstadoDestinatario);
    // Number and airline are the record's key and open only during an insert; a stored waybill
    // keeps its key through later edits.
    for (QWidget* chave : {Campos->controle(QStringLiteral("AWB")), Campos->controle(QStringLiteral("SIG_TRANSPORTADORA"))})
        if (chave)
            chave->setEnabled(inserindo);
    const bool temItens = AWB->Qry_View_CADNDAWB->isActive() && !AWB->Qry_View_CADNDAWB->isEmpty();
    // The tariff choice is open exactly when Calcular is not, unless a service sets the tariff.
    // While editing with notes in the list, Calcular is enabled and the group disabled; while
    // editing without notes it is the reverse. The order of the two lines matters, since the
    // second reads the button's new state.
    SB_CalculaAWB->setEnabled(editando && temItens);
    DBRadio_Tarifa->setEnabled(!SB_CalculaAWB->isEnabled() && !AWB->TarifaPorServico);
    lblServicoAWB->setText(AWB->DescricaoServico);
    lblServicoAWB->setVisible(!AWB->DescricaoServico.isEmpty());
    // A specific tariff code applies to the types "E" and "S" only, the values stored by Espec.
    // and Spot.
    DBCombo_TarEspecifica->setEnabled(editando && (AWB->Campo("TIPO_TARIFA") == QLatin1String("E") ||
                                                   AWB->Campo("TIPO_TARIFA") == QLatin1String("S")));
    DBRadio_AvisarEmbarque->setEnabled(editando);
    rgCargaPrioritaria->setEnabled(AWB->CargaPrioritariaPermitida());
    if (Edt_Cidade->text() != AWB->CidadeDestinatario)
        Edt_Cidade->setText(AWB->CidadeDestinatario);
    const bool destinatario = AWB->DestinatarioHabilitado();
    for (const char* campo : {"NOME_CLIENTE", "CODIGO_CNPJ_CPF", "INSC_EST", "ENDERECO", "BAIRRO", "CEP", "FONE", "FAX", "TIPO_FJ"}) {
        if (QWidget* controle = Campos->controle(QLatin1String(campo)))
            controle->setEnabled(destinatario);
        if (QLabel* legenda = Campos->rotulo(QLatin1String(campo)))
            legenda->setEnabled(destinatario);
    }
    // Outside an edit the pair stays enabled, while the other consignee fields follow
    // `destinatario` alone; during an edit it goes with them.
    PnlCidade->setEnabled(destinatario || !editando);
    // "Ambos" is offered only for a waybill stored as both a pick-up and a delivery.
    const bool ambos = AWB->EmbarqueAmbos();
    // button(3) exists only when the fourth item is there, so comparing it with `ambos` tells
    // whether the list is out of date. The items are set again only then; the choice itself is
    // restored just below in either case.
    if (ambos != (DBRadio_AvisarEmbarque->button(3) != nullptr)) {
        QStringList itens{QStringLiteral("Coleta"), QStringLiteral("Entrega"), QStringLiteral("Representante KVL")};
        if (ambos)
            itens << QStringLiteral("Ambos");
        DBRadio_AvisarEmbarque->setItems(itens);
    }
    // The position of the letter is the button's index: "C" gives 0 and "E" 1. "A" gives 3, which
    // has a button only after the step above. An empty or unknown letter gives -1 and leads to the
    // branch that clears the choice.
    static const QStringList letras{QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("A")};
    const int embarque = letras.indexOf(AWB->TipoEmbarque);
    if (QRadioButton* escolhido = DBRadio_AvisarEmbarque->button(embarque))
        escolhido->setChecked(true);
    else
        for (int i = 0; QRadioButton* item = DBRadio_AvisarEmbarque->button(i); ++i)
            if (item->isChecked()) {
                // Qt does not let the checked button of an auto-exclusive set be unchecked, so the
                // property is lifted for this one button and put back after.
                item->setAutoExclusive(false);
                item->setChecked(false);
                item->setAutoExclusive(true);
            }
    cbViaOrig->setEnabled(editando);
    cbViaDest->setEnabled(editando);
    SB_Pesq_Agente->setEnabled(editando);
    // A destination fee that is calculated cannot be typed over: the edit turns read-only, leaves
    // the Tab order and is drawn in navy. The empty style sheet gives the normal look back when
    // the fee becomes free.
    if (auto* taxa = Campos->edit(QStringLiteral("TX_TER_DESTINO"))) {
        const bool calculada = AWB->TaxaDestinoCalculada();
        taxa->setReadOnly(calculada);
        taxa->setFocusPolicy(calculada ? Qt::NoFocus : Qt::StrongFocus);
        taxa->setStyleSheet(calculada ? QStringLiteral("background: navy; color: palette(window);") : QString());
    }
    ckTarifa->setText(AWB->Campo("CALC_TARIFA") == QLatin1String("N") ? QStringLiteral("Não") : QStringLiteral("Sim"));
    // Button 2 is the third choice, Expressa; its caption comes from the waybill and replaces the
    // one given at creation, while the stored "X" stays.
    DBRadio_Tarifa->button(2)->setText(AWB->TextoTarifaExpressa);
    // The tariff total is typed only when CALC_TARIFA is "N"; any other value, an empty one
    // included, keeps it read-only.
    if (auto* total = Campos->edit(QStringLiteral("TOTAL_AWB")))
        total->setReadOnly(AWB->Campo("CALC_TARIFA") != QLatin1String("N"));
    BotoesAWB();
    BotoesNDs();
    HabilitaAbas();
    // Reads the lists only when the stored key has changed, which is what allows the call on every
    // refresh.
    carregaEmbutidas();
    // The bags' tool bar; the number is typed only while a bag is added.
    const bool saco = AWB->SacoEmInclusao;
    // The waybill must be open and neither inserted nor edited; bags can be added or removed only
    // then, and one at a time, as `saco` blocks both buttons. The rights are asked last, after the
    // cheap tests have passed.
    const bool gravado = aberto && !inserindo && !editando;
    const bool temSacos = AWB->Qry_View_CADAWB_SacosUnitizador->isActive() && !AWB->Qry_View_CADAWB_SacosUnitizador->isEmpty();
    Incluir2->setEnabled(gravado && !saco && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Incluir")));
    Excluir2->setEnabled(gravado && !saco && temSacos && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Excluir")));
    Gravar2->setEnabled(saco);
    Cancelar2->setEnabled(saco);
    DbEdt_Sacos->setEnabled(saco);
    LblSacos->setEnabled(saco);
    // Date and receiver belong to the item being edited and open only if the waybill permits
    // direct delivery. The receiver's text is copied back during an item edit only, so whatever
    // shows at other times is left alone.
    const bool entrega = itemEditando && AWB->EntregaDiretaPermitida();
    Edt_Data_Entrega->setEnabled(entrega);
    Edt_Recebedor->setEnabled(entrega);
    if (Edt_Recebedor->text() != AWB->Recebedor && itemEditando)
        Edt_Recebedor->setText(AWB->Recebedor);
    L_TotVolume->setText(AWB->Totais.volume);
    L_TotReal->setText(AWB->Totais.real);
    L_TotTaxado->setText(AWB->Totais.taxado);
    L_TotNds->setText(AWB->Totais.nds);
    L_TotCubado->setText(AWB->Totais.cubado);
    m_mostrando = false;
}

QWidget* TFCadAWB::montaAbaComissao()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabComissao"));
    auto* grade = new QGridLayout(aba);
    edtDtParaComissao = new QLineEdit(aba);
    edtDtParaComissao->setObjectName(QStringLiteral("edtDtParaComissao"));
    // The stored date is shown as "dd/MM/yyyy hh:mm", which is 16 characters; 19 leave room for
    // ":ss" as well.
    edtDtParaComissao->setMaxLength(19);
    edtUsuaComissao = new QLineEdit(aba);
    edtUsuaComissao->setObjectName(QStringLiteral("edtUsuaComissao"));
    edtUsuaComissao->setReadOnly(true);
    edtAcaoComissao = new QLineEdit(aba);
    edtAcaoComissao->setObjectName(QStringLiteral("edtAcaoComissao"));
    edtAcaoComissao->setReadOnly(true);
    Button3 = new QPushButton(QStringLiteral("Aplicar"), aba);
    Button3->setObjectName(QStringLiteral("Button3"));
    connect(Button3, &QPushButton::clicked, this, [this] { executa([this] { Button3Click(); }); });
    grade->addWidget(new QLabel(QStringLiteral("Dt.P/Comissão"), aba), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Responsável"), aba), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Data/Hora"), aba), 0, 2);
    grade->addWidget(edtDtParaComissao, 1, 0);
    grade->addWidget(edtUsuaComissao, 1, 1);
    grade->addWidget(edtAcaoComissao, 1, 2);
    grade->addWidget(Button3, 1, 3);
    grade->setRowStretch(2, 1);
    grade->setColumnStretch(4, 1);
    return aba;
}

QWidget* TFCadAWB::montaAbaSacos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabSacos"));
    auto* layout = new QVBoxLayout(aba);
    auto* linha = new QHBoxLayout;
    DbEdt_Sacos = new QLineEdit(aba);
    DbEdt_Sacos->setObjectName(QStringLiteral("DbEdt_Sacos"));
    // The largest number has nine digits, which still fits a 32-bit int (up to 2147483647).
    DbEdt_Sacos->setValidator(new QIntValidator(0, 999999999, DbEdt_Sacos));
    LblSacos = new QLabel(QStringLiteral("No. Saco"), aba);
    auto* barra = new QToolBar(aba);
    barra->setObjectName(QStringLiteral("ToolBar4"));
    Incluir2 = botao(barra, QStringLiteral("Incluir2"), QStringLiteral("&Incluir"), [this] { Incluir2Click(); });
    Excluir2 = botao(barra, QStringLiteral("Excluir2"), QStringLiteral("&Excluir"), [this] { Excluir2Click(); });
    Gravar2 = botao(barra, QStringLiteral("Gravar2"), QStringLiteral("&Gravar"), [this] { Gravar2Click(); });
    Cancelar2 = botao(barra, QStringLiteral("Cancelar2"), QStringLiteral("&Cancelar"), [this] { Cancelar2Click(); });
    layout->addWidget(barra);
    linha->addWidget(LblSacos);
    linha->addWidget(DbEdt_Sacos);
    linha->addStretch();
    layout->addLayout(linha);
    DBGrid1 = CriaGradeLista(aba, QStringLiteral("DBGrid1"), AWB->Qry_View_CADAWB_SacosUnitizador,
                             {{QStringLiteral("NUMERO_UNITIZADOR"), QStringLiteral("Número Saco")},
                              {QStringLiteral("SIG_DESTINO"), QStringLiteral("Destino")},
                              {QStringLiteral("RETORNO"), QStringLiteral("Retorno")},
                              {QStringLiteral("SIG_RETORNO"), QStringLiteral("Origem")},
                              {QStringLiteral("DATA_RETORNO"), QStringLiteral("Data Envio")}});
    layout->addWidget(DBGrid1, 1);
    return aba;
}

QWidget* TFCadAWB::montaAbaPedidos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabPedidos"));
    auto* layout = new QVBoxLayout(aba);
    auto* linha = new QHBoxLayout;
    auto edit = [aba](const char* nome) {
        auto* campo = new QLineEdit(aba);
        campo->setObjectName(QLatin1String(nome));
        campo->setMaxLength(20);
        MaiusculasAoDigitar(campo);
        return campo;
    };
    edtGrupoPedido = edit("edtGrupoPedido");
    edtPrefixoPedido = edit("edtPrefixoPedido");
    edtPrefixoPedido->setText(QStringLiteral("DTR"));
    edtPedido = edit("edtPedido");
    IncluirPedido = new QPushButton(QStringLiteral("Incluir"), aba);
    IncluirPedido->setObjectName(QStringLiteral("IncluirPedido"));
    ExcluirPedido = new QPushButton(QStringLiteral("Excluir"), aba);
    ExcluirPedido->setObjectName(QStringLiteral("ExcluirPedido"));
    connect(IncluirPedido, &QPushButton::clicked, this, [this] { executa([this] { IncluirPedidoClick(); }); });
    connect(ExcluirPedido, &QPushButton::clicked, this, [this] { executa([this] { ExcluirPedidoClick(); }); });
    for (const auto& [texto, campo] : {std::pair{"Grupo", edtGrupoPedido}, {"Prefixo", edtPrefixoPedido}, {"Pedido", edtPedido}}) {
        linha->addWidget(new QLabel(QString::fromUtf8(texto), aba));
        linha->addWidget(campo);
    }
    linha->addWidget(IncluirPedido);
    linha->addWidget(ExcluirPedido);
    linha->addStretch();
    layout->addLayout(linha);
    DBGrid4 = CriaGradeLista(aba, QStringLiteral("DBGrid4"), AWB->qryAwbPedido,
                             {{QStringLiteral("SIG_GRUPO"), QStringLiteral("Grupo")},
                              {QStringLiteral("CD_PREFIXO"), QStringLiteral("Prefixo")},
                              {QStringLiteral("CD_PEDIDO"), QStringLiteral("Pedido")}});
    layout->addWidget(DBGrid4, 1);
    return aba;
}

void TFCadAWB::IncluirPedidoClick()
{
    // Group and prefix stay as typed and the order number is selected, so the next order of the
    // same group can be typed straight over it.
    AWB->GravaPedidoAWB(QStringLiteral("I"), edtGrupoPedido->text(), edtPedido->text(), edtPrefixoPedido->text());
    edtPedido->selectAll();
    edtPedido->setFocus();
}

void TFCadAWB::ExcluirPedidoClick()
{
    korv::db::Dataset& pedidos = *AWB->qryAwbPedido;
    // The order removed is the list's current row, not the one typed in the edits; without a row
    // there is nothing to remove.
    if (!pedidos.isActive() || pedidos.isEmpty())
        return;
    AWB->GravaPedidoAWB(QStringLiteral("E"), pedidos.fieldByName(QStringLiteral("SIG_GRUPO")).asString(),
                        pedidos.fieldByName(QStringLiteral("CD_PEDIDO")).asString(),
                        pedidos.fieldByName(QStringLiteral("CD_PREFIXO")).asString());
}

void TFCadAWB::Button3Click()
{
    // The redraw happens in the mostraEstado that executa runs next: an emptied key differs from
    // the two-element key of chaveGravada, so carregaEmbutidas loads again although the waybill is
    // the same.
    AWB->AplicaDataComissao(edtDtParaComissao->text());
    m_chaveEmbutidas.clear();  // the commission fields are shown again
}

// The stored waybill's key (empty while none is open or a new one is typed).
QStringList TFCadAWB::chaveGravada() const
{
    // Two elements in either case, so callers may index 0 and 1 without a check.
    return AWB->Gravado() ? QStringList{AWB->Campo("SIG_TRANSPORTADORA"), AWB->Campo("AWB")} : QStringList{QString(), QString()};
}

// The commission fields and the lists follow the stored waybill on screen.
void TFCadAWB::carregaEmbutidas()
{
    const QStringList chave = chaveGravada();
    // mostraEstado calls this at each refresh, and the comparison keeps that cheap. The new key is
    // stored before the lists are read, so a call set off meanwhile stops here instead of loading
    // a second time.
    if (chave == m_chaveEmbutidas)
        return;
    m_chaveEmbutidas = chave;
    const bool gravado = !chave[1].isEmpty();
    // Answers "" for a closed dataset, a column the record lacks and a null date, so the edits can
    // be filled without further tests.
    auto dataHora = [this](const char* campo) {
        const korv::db::Field* field = AWB->Qry_Awb->isActive() ? AWB->Qry_Awb->findField(QLatin1String(campo)) : nullptr;
        return field && !field->isNull() ? field->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
    };
    edtDtParaComissao->setText(gravado ? dataHora("DT_PARA_COMISSAO") : QString());
    edtUsuaComissao->setText(gravado ? AWB->Campo("USUA_DT_PARA_COMISSAO") : QString());
    edtAcaoComissao->setText(gravado ? dataHora("DT_PARA_COMISSAO_ACAO") : QString());
    // These rights are asked when the key changes, not at each refresh as those of the tool bars
    // are.
    Button3->setEnabled(gravado && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Alterar")));
    IncluirPedido->setEnabled(gravado && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Incluir")));
    ExcluirPedido->setEnabled(gravado && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Excluir")));
    CarregaListasAWB();
}

// Seals, insurance and the waybill each prepare their datasets for the key, and openTogether opens
// the joined list in one call. Both Mostra calls must wait for that, as they show what was read.
// An empty key goes the same way, so the lists are also renewed when no stored waybill is on
// screen.
void TFCadAWB::CarregaListasAWB()
{
    const QStringList chave = chaveGravada();
    std::vector<korv::db::Dataset*> listas = FCadAWBLacre->PreparaLacresAWB(chave[0], chave[1]);
    for (const std::vector<korv::db::Dataset*>& outras :
         {FCadAWBSeguro->PreparaSeguroAWB(chave[0], chave[1]), AWB->PreparaListas()})
        listas.insert(listas.end(), outras.begin(), outras.end());
    korv::db::Dataset::openTogether(listas);
    FCadAWBLacre->MostraLacres();
    FCadAWBSeguro->MostraSeguro();
}

// The tool bar follows the record and the operator's button rights of Operação > Lançamento AWB.
void TFCadAWB::BotoesAWB()
{
    const bool editando = AWB->EmEdicao();
    // Free means that neither the record, nor an item, nor a bag is being edited. A new kind of
    // edit has to be added here and in HabilitaAbas, or Incluir and Sair would stay enabled during
    // it.
    const bool livre = !editando && !AWB->ItemEmEdicao() && !AWB->SacoEmInclusao;
    Incluir->setEnabled(livre && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Incluir")));
    Alterar->setEnabled(livre && AWB->Aberto() && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Alterar")));
    Gravar->setEnabled(editando);
    Cancelar->setEnabled(editando);
    Pesquisar->setEnabled(livre);
    Sair->setEnabled(livre);
    // While the save panel is open a print is not offered, as the panel still awaits its own
    // answer. Manifesto copies the resulting state, so this line must come first.
    Imprimir->setEnabled(livre && AWB->Aberto() && !Panel_Gravar->isVisible());
    Manifesto->setEnabled(Imprimir->isEnabled());
}

// The items' tool bar: nothing without a stored waybill on screen.
void TFCadAWB::BotoesNDs()
{
    const bool itemEditando = AWB->ItemEmEdicao();
    // Items need an open waybill that is not itself being edited, which keeps the two edits from
    // running at once.
    const bool comAwb = AWB->Aberto() && !AWB->EmEdicao();
    const bool temItens = AWB->Qry_View_CADNDAWB->isActive() && !AWB->Qry_View_CADNDAWB->isEmpty();
    Incluir1->setEnabled(comAwb && !itemEditando && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Incluir")));
    Excluir1->setEnabled(comAwb && !itemEditando && temItens &&
                         DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Excluir")));
    Gravar1->setEnabled(itemEditando);
    Cancelar1->setEnabled(itemEditando);
    // Batch cover and RCC need only an open list, even an empty one; the CT-e batch is also
    // refused for a waybill of status "E" or "C".
    btnImprimirCL->setEnabled(AWB->Qry_View_CADNDAWB->isActive());
    Rel_RCC->setEnabled(AWB->Qry_View_CADNDAWB->isActive());
    Importar->setEnabled(comAwb && !itemEditando);
    btnImprimirCTeLote->setEnabled(AWB->Qry_View_CADNDAWB->isActive() && AWB->Status() != QLatin1String("E") &&
                                   AWB->Status() != QLatin1String("C"));
    DBEdt_Empresa->setEnabled(itemEditando);
    DBedt_ND->setEnabled(itemEditando);
}

// While the record or an item is edited only its tab shows (all of them during a calculation).
void TFCadAWB::HabilitaAbas()
{
    // A calculation shows the tabs even during an edit. Otherwise editing the record leaves AWB,
    // an item leaves Nds and a bag leaves Sacos / Lacres; Pedidos also asks for an open waybill,
    // and Alterações is not touched here. Hiding the current tab makes Qt select another, so
    // PageControl1Change may run from within this method.
    const bool todas = AWB->Calculando || (!AWB->EmEdicao() && !AWB->ItemEmEdicao() && !AWB->SacoEmInclusao);
    PageControl1->setTabVisible(PageControl1->indexOf(TabAWB), todas || AWB->EmEdicao());
    PageControl1->setTabVisible(PageControl1->indexOf(TabNds), todas || AWB->ItemEmEdicao());
    PageControl1->setTabVisible(PageControl1->indexOf(TabVoo), todas);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSacosLacres), todas || AWB->SacoEmInclusao);
    PageControl1->setTabVisible(PageControl1->indexOf(TabPedidos), todas && AWB->Aberto());
}

// --- Opening ----------------------------------------------------------------------------------------------

void TFCadAWB::abreAWB(const QString& transportadora, const QString& awb, bool recalcular)
{
    // The refresh is called by hand because this is also reached through AbreDocumento, outside
    // the click path of executa.
    AWB->abreAWB(transportadora, awb, recalcular);
    mostraEstado();
}

void TFCadAWB::AbreDocumento(const QString& codigo, const QString& numero)
{
    // `codigo` is taken as the airline and `numero` as the waybill; the record opens without
    // recalculation.
    abreAWB(codigo, numero, false);
}

// --- Tool bar ----------------------------------------------------------------------------------------------

void TFCadAWB::IncluirClick()
{
    AWB->Incluir();
    PageControl1->setCurrentWidget(TabAWB);
    if (QWidget* numero = Campos->controle(QStringLiteral("AWB")); numero && isVisible())
        numero->setFocus();
}

void TFCadAWB::AlterarClick()
{
    // The page changes only if TAWB agreed to the edit; after a refusal the operator stays where
    // he was.
    if (AWB->Alterar())
        PageControl1->setCurrentWidget(TabAWB);
}

void TFCadAWB::GravarClick()
{
    // The state is taken once more from the edit, because a text put there outside an edit of the
    // record was not copied by textChanged.
    AWB->EstadoDestinatario = Edt_Estado->text().trimmed().toUpper();
    if (!AWB->Gravar())
        return;
    // A successful save does not end the work: the panel asks whether only the confrete or the AWB
    // is wanted, and Button1Click or Button2Click goes on from there. The print group shares the
    // panel, so its parts are switched and its size is reset before it shows.
    GbImpressao->hide();
    LblOpcao->show();
    Button1->show();
    Button2->show();
    Panel_Gravar->setGeometry(202, 132, 420, 82);
    MostraPainelGravar(true);
}

void TFCadAWB::Button1Click()
{
    // On an Abort the panel closes and the exception goes on to the caller. Other exceptions pass
    // without closing the panel, so the choice is still on screen. Button2Click keeps the same
    // rule.
    try {
        AWB->ApenasConfrete();
    } catch (const korv::db::Abort&) {
        MostraPainelGravar(false);
        throw;
    }
    MostraPainelGravar(false);
    PageControl1->setCurrentWidget(TabAWB);
}

void TFCadAWB::Button2Click()
{
    try {
        AWB->EmissaoAWB();
    } catch (const korv::db::Abort&) {
        MostraPainelGravar(false);
        throw;
    }
    MostraPainelGravar(false);
    PageControl1->setCurrentWidget(TabAWB);
}

void TFCadAWB::CancelarClick()
{
    MostraPainelGravar(false);
    AWB->Cancelar();
}

void TFCadAWB::PesquisarClick()
{
    AWB->SigTransportadoraAbrir.clear();
    AWB->AwbAbrir.clear();
    AWB->Pesquisar();
}

void TFCadAWB::SairClick()
{
    // The result is left in the return globals, so they are set before the form closes. value()
    // yields an empty text for a missing element, and the third global is emptied so that no older
    // answer stays beside the new ones.
    const QStringList retorno = AWB->Retorno();
    RetornoPesquisa1 = retorno.value(0);
    RetornoPesquisa2 = retorno.value(1);
    RetornoPesquisa3.clear();
    close();
}

void TFCadAWB::SB_CalculaAWBClick()
{
    AWB->EstadoDestinatario = Edt_Estado->text().trimmed().toUpper();
    AWB->Calcular();
}

// --- The "Nds" tab ------------------------------------------------------------------------------------------

void TFCadAWB::Incluir1Click()
{
    // The delivery edits are not bound to the dataset, so leftovers of the former note are cleared
    // by hand before the new item begins.
    Edt_Data_Entrega->clear();
    Edt_Recebedor->clear();
    if (!AWB->IncluiItem())
        return;
    PageControl1->setCurrentWidget(TabNds);
    if (isVisible())
        DBedt_ND->setFocus();
}

void TFCadAWB::DBEdt_EmpresaExit()
{
    if (!AWB->SaidaGrupoItem() && isVisible())
        DBEdt_Empresa->setFocus();
}

void TFCadAWB::DBedt_NDExit()
{
    // The edit can also lose the focus when no item is being edited, and then there is nothing to
    // check. A refusal sends the focus to the company, the first half of the note's key, and not
    // back to the number.
    if (!AWB->ItemEmEdicao())
        return;
    if (!AWB->SaidaNDItem() && isVisible())
        DBEdt_Empresa->setFocus();
}

void TFCadAWB::Gravar1Click()
{
    AWB->DataEntrega = Edt_Data_Entrega->text().contains(QLatin1Char('_')) ? QString() : Edt_Data_Entrega->text();
    AWB->Recebedor = Edt_Recebedor->text().trimmed();
    // On a refusal the delivery edits keep their texts for correction; they are cleared only after
    // a successful store. The focus then goes to Incluir, ready for the next note.
    if (!AWB->GravaItem())
        return;
    Edt_Data_Entrega->clear();
    Edt_Recebedor->clear();
    if (isVisible())
        Incluir1->setFocus();
}

void TFCadAWB::Cancelar1Click()
{
    AWB->CancelaItem();
}

void TFCadAWB::Excluir1Click()
{
    AWB->ExcluiItem();
}

// --- Field rules of the "AWB" tab ---------------------------------------------------------------------------

// A refused rule gives the focus back to its field.
void TFCadAWB::focaRecusado()
{
    // The name is read and cleared before anything else, so a refusal is acted on once and cannot
    // pull the focus at a later check. A hidden or disabled control cannot take the focus, and the
    // request is then dropped.
    QWidget* controle = AWB->CampoRecusado.isEmpty() ? nullptr : Campos->controle(AWB->CampoRecusado);
    AWB->CampoRecusado.clear();
    if (!controle || !controle->isVisible() || !controle->isEnabled())
        return;
    controle->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(controle))
        edit->selectAll();
}

void TFCadAWB::DBEDT_TRANSPORTADORAExit()
{
    // The focus is put back before the throw, as nothing after it would run. SB_PesqTranspClick
    // calls the same rule without throwing, since no further action waits behind a lookup.
    const bool aceita = AWB->ValidaTransportadora();
    focaRecusado();
    // A wrong number of digits stops whatever left the field (a save from the keyboard too).
    if (!aceita)
        throw korv::db::Abort();
}

void TFCadAWB::SB_PesqTranspClick()
{
    AWB->ValidaTransportadora();
    focaRecusado();
}

void TFCadAWB::DbEdt_OrigemExit()
{
    // The edit is passed along with the record and the column, so the helper can act on the
    // control whose code it refuses.
    ConfereChaveAoSair(this, *AWB->Qry_Awb, QStringLiteral("SIG_ORIGEM"), QStringLiteral("STORED_FK_SIGLAAEREA"),
                       QStringLiteral("Sigla Aérea não Existe."), Campos->edit(QStringLiteral("SIG_ORIGEM")));
}

void TFCadAWB::DBEdt_DestinoExit()
{
    ConfereChaveAoSair(this, *AWB->Qry_Awb, QStringLiteral("SIG_DESTINO"), QStringLiteral("STORED_FK_SIGLAAEREA"),
                       QStringLiteral("Sigla Aérea não Existe."), Campos->edit(QStringLiteral("SIG_DESTINO")));
    // Checked again after each destination, typed or looked up: SB_PesqDestinoClick ends with the
    // same call.
    DBRadio_AvisarEmbarqueChange();
}

void TFCadAWB::DbEdt_CGCExit()
{
    korv::ui::DBEdit* cnpj = Campos->edit(QStringLiteral("CODIGO_CNPJ_CPF"));
    // A refused document is wiped from the edit, so the wrong number does not stay; the operator
    // starts over in the same field.
    if (!AWB->CarregaDestinatario(cnpj->text())) {
        cnpj->clear();
        if (cnpj->isVisible())
            cnpj->setFocus();
    }
}

void TFCadAWB::DBRadio_FRAPClick()
{
    AWB->FRAPClick();
}

void TFCadAWB::DBRadio_TarifaClick()
{
    AWB->TarifaClick();
}

void TFCadAWB::DBEdit20KeyDown(int tecla)
{
    // The field is cleared in the record, and only during an edit; the bound control follows
    // through its data source.
    if (tecla == Qt::Key_Escape && AWB->EmEdicao())
        AWB->Qry_Awb->fieldByName(QStringLiteral("DATA_CHEGADA")).clear();
}

void TFCadAWB::DBRadio_AvisarEmbarqueClick(int indice)
{
    AWB->EmbarqueClick(indice);
}

void TFCadAWB::DBRadio_AvisarEmbarqueChange()
{
    AWB->ConfereTipoEmbarque();
}

// The vias of the airport for the airline, each once; the typed via stays chosen.
void TFCadAWB::CarregaViasAWB(DBComboBox* combo)
{
    // One method serves both combos; the pointer decides the query and the airport column. The
    // rows are read at each opening of the list, so a changed airport or airline is honoured
    // without any further event.
    const bool origem = combo == cbViaOrig;
    korv::db::Dataset vias(FDMDataBase->ADODatabase, origem ? QStringLiteral("select via from dbo.getviaorigem(:sig, :transp)")
                                                            : QStringLiteral("select via from dbo.getviadestino(:sig, :transp)"));
    vias.setParamValues({AWB->Campo(origem ? "SIG_ORIGEM" : "SIG_DESTINO"), AWB->Campo("SIG_TRANSPORTADORA")});
    vias.open();
    // The text is remembered before the refill replaces it, and set again afterwards because a
    // typed via need not be among the rows. The blocker keeps the combo's own signals silent
    // meanwhile.
    const QString atual = combo->currentText();
    const QSignalBlocker bloqueio(combo);
    CarregaCombo(combo, vias, 0, {}, true, atual);
    combo->setEditText(atual);
}

void TFCadAWB::cbViaOrigDropDown()
{
    CarregaViasAWB(cbViaOrig);
}

void TFCadAWB::cbViaDestDropDown()
{
    CarregaViasAWB(cbViaDest);
}

void TFCadAWB::cbViaOrigCloseUp()
{
    // The hook also runs when the list closes without a choice; the text then written is the one
    // that was there, trimmed and in upper case.
    if (AWB->EmEdicao())
        GravaRetorno(*AWB->Qry_Awb, QStringLiteral("VIA"), cbViaOrig->currentText().trimmed().toUpper());
}

void TFCadAWB::cbViaDestCloseUp()
{
    if (AWB->EmEdicao())
        GravaRetorno(*AWB->Qry_Awb, QStringLiteral("VIA_DESTINO"), cbViaDest->currentText().trimmed().toUpper());
}

void TFCadAWB::DbRadio_EmergenciaClick()
{
    AWB->EmergenciaClick();
}

void TFCadAWB::DBEdt_DATAAWBExit()
{
    AWB->ConfereEmissao();
    focaRecusado();
}

void TFCadAWB::DBEDT_Data_PrevisaoExit()
{
    // A refusal is turned into the field name that focaRecusado expects; without it the focus
    // would not come back.
    if (!AWB->ConfereDataPrevista())
        AWB->CampoRecusado = QStringLiteral("DATA_PREVISAO_CHEGADA");
    focaRecusado();
}

void TFCadAWB::DBEDT_Data_PrevisaoKeyDown(int tecla)
{
    if (tecla == Qt::Key_Escape && AWB->EmEdicao())
        AWB->Qry_Awb->fieldByName(QStringLiteral("DATA_PREVISAO_CHEGADA")).clear();
}

void TFCadAWB::DBEDT_AWBExit()
{
    // The number is checked from the edit's text, since while it is being typed the record may not
    // hold it yet.
    if (auto* numero = Campos->edit(QStringLiteral("AWB")); numero && !AWB->ConfereNumeroAWB(numero->text()))
        focaRecusado();
}

void TFCadAWB::DbEdtCnpjExpedidorExit()
{
    if (!AWB->ConfereExpedidor())
        focaRecusado();
}

void TFCadAWB::SB_Pesq_AgenteClick()
{
    if (!AWB->EmEdicao())
        return;
    GravaRetorno(*AWB->Qry_Awb, QStringLiteral("SIG_AGENTE_TERCEIRO"), AbrePesquisa(QStringLiteral("TFPesqSimplesAgente")));
}

void TFCadAWB::DBCalc_Tx_Ter_DestinoClick()
{
    AWB->TaxaDestinoClick();
}

// --- Tabs and the items' conveniences ---------------------------------------------------------------------

void TFCadAWB::PageControl1Change()
{
    // The manifest texts are emptied at each change of tab, before the early return, so those of a
    // former waybill cannot remain when the new one has no ROL. Flights and manifest are read only
    // when the flight tab is chosen.
    for (QLineEdit* edit : {EdtROLEmissao, EdtRolMotorista, EdtROLBaixa})
        edit->clear();
    if (PageControl1->currentWidget() != TabVoo)
        return;
    AWB->AbreConfirmacoesVoo();
    // findField gives a pointer that can be tested, so a record without the column is passed over;
    // a null ROL number likewise means there is no manifest to ask for.
    const korv::db::Field* rol = AWB->Qry_Awb->isActive() ? AWB->Qry_Awb->findField(QStringLiteral("NUMERO_SEQ_ROL")) : nullptr;
    if (AWB->Aberto() && rol && !rol->isNull())
        CarregaDadosRomaneioAWB(AWB->Campo("COD_GRP_EMP_ROL").toInt(), rol->asInteger());
}

void TFCadAWB::CarregaDadosRomaneioAWB(int grupo, int numero)
{
    const RomaneioAWB rol = AWB->CarregaDadosRomaneioAWB(grupo, numero);
    EdtROLEmissao->setText(rol.emissao);
    EdtRolMotorista->setText(rol.motorista);
    EdtROLBaixa->setText(rol.baixa);
}

// Outside an item's edit the item edits show the list's current note.
void TFCadAWB::Ds_ViewCADNDAWBDataChange()
{
    korv::db::Dataset& itens = *AWB->Qry_View_CADNDAWB;
    if (!itens.isActive() || AWB->ItemEmEdicao())
        return;
    const bool comNota = !itens.isEmpty();
    DBEdt_Empresa->setText(comNota ? itens.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString() : QString());
    DBedt_ND->setText(comNota ? itens.fieldByName(QStringLiteral("NUMERO_ND")).asString() : QString());
    const bool naoImprime = comNota && itens.fieldByName(QStringLiteral("IMPRIMIR_NOTA")).asString() == QLatin1String("N");
    // Only an explicit "N" checks Não (button 1); null, empty or no note at all checks Sim (button
    // 0).
    DBRadio_ImprimirNota->button(naoImprime ? 1 : 0)->setChecked(true);
}

// Enter in the note number stores the note being added (its check runs first).
void TFCadAWB::DBedt_NDKeyPress()
{
    // Enter works for a new note only. The key filter consumes the key and the focus stays, so
    // DBedt_NDExit does not run and its check is made here; after a refusal nothing is stored.
    if (AWB->Qry_AwbNds->state() != DatasetState::Insert)
        return;
    if (!AWB->SaidaNDItem()) {
        if (isVisible())
            DBEdt_Empresa->setFocus();
        return;
    }
    Gravar1Click();
}

void TFCadAWB::Edt_Data_EntregaKeyDown(int tecla)
{
    if (tecla == Qt::Key_Escape && AWB->ItemEmEdicao())
        Edt_Data_Entrega->clear();
}

void TFCadAWB::DBGrid_Nivel1DblClick()
{
    // The leading :: of the call below is needed: the class has an AbreDocumento of its own, which
    // would hide the global function.
    korv::db::Dataset& itens = *AWB->Qry_View_CADNDAWB;
    if (!itens.isActive() || itens.isEmpty())
        return;
    ::AbreDocumento(this, QStringLiteral("E"), itens.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString(),
                    itens.fieldByName(QStringLiteral("NUMERO_ND")).asString());
}

void TFCadAWB::DBGrid_Nivel1TitleClick(int coluna)
{
    korv::db::Dataset& itens = *AWB->Qry_View_CADNDAWB;
    // A column outside the shown ones, or one without a field, gives nothing to sort by and leaves
    // the order as it is. The name goes on in upper case, so "xMotivo" is sorted as "XMOTIVO".
    if (!itens.isActive() || coluna < 0 || coluna >= DBGrid_Nivel1->columnCountShown())
        return;
    const QString campo = DBGrid_Nivel1->column(coluna).fieldName;
    if (campo.isEmpty())
        return;
    itens.setSort(m_ordenacaoItens.Clica(campo.toUpper(), m_ordenacaoAcumula));
}

// Tab moves to the next column; Ctrl+Delete does nothing; any other key with Ctrl makes the
// title clicks add columns to the sort.
bool TFCadAWB::DBGrid_Nivel1KeyDown(int tecla, Qt::KeyboardModifiers modificadores)
{
    if (tecla == Qt::Key_Tab && modificadores == Qt::NoModifier) {
        // With all 13 columns shown the last index is 12: from 11 Tab goes to 12, and from 12 the
        // smaller of 13 and 12 keeps it there. With no current cell the row is -1 and becomes 0.
        const int proxima = std::min(DBGrid_Nivel1->currentColumnIndex() + 1, DBGrid_Nivel1->columnCountShown() - 1);
        const QModelIndex atual = DBGrid_Nivel1->currentIndex();
        DBGrid_Nivel1->setCurrentIndex(DBGrid_Nivel1->model()->index(std::max(atual.row(), 0), std::max(proxima, 0)));
        return true;
    }
    if (!(modificadores & Qt::ControlModifier))
        return false;
    if (tecla == Qt::Key_Delete)
        return true;
    // Pressing Ctrl itself arrives here as a key too and must not count.
    if (tecla != Qt::Key_Control)
        m_ordenacaoAcumula = true;
    return false;
}

void TFCadAWB::Exportar1Click()
{
    ExportaGridsDoMenu(this, PopupItens);
}

// A ticked box reads "AWB" and offers the complement; a requisition has none.
void TFCadAWB::cbx_RequisicaoAwbClick()
{
    const bool awb = cbx_RequisicaoAwb->isChecked();
    // The box is sized with its caption: 47 pixels for "AWB", 109 for "Requisição". mostraEstado
    // calls this as well, so it must stay free of changes to the record.
    cbx_RequisicaoAwb->setText(awb ? QStringLiteral("AWB") : QStringLiteral("Requisição"));
    cbx_RequisicaoAwb->setFixedWidth(awb ? 47 : 109);
    cbx_complemento->setVisible(awb);
}

void TFCadAWB::ExecutarBtnClick()
{
    auto* conversao = new TfrmAwbRequisicao(this);
    // The result is read after the dialog has closed, so deletion on close is turned off and the
    // form is deleted by hand once AWBGerado is copied. The airline is copied beforehand too, as
    // the reopening needs it.
    conversao->setAttribute(Qt::WA_DeleteOnClose, false);
    const QString transportadora = AWB->Campo("SIG_TRANSPORTADORA");
    conversao->FixaRequisicao(AWB->Campo("AWB"), transportadora);
    MostraFormulario(conversao, true);
    const QString gerado = conversao->Conversao().AWBGerado;
    delete conversao;
    // The requisition on screen no longer exists; the screen goes on with the waybill it became.
    if (!gerado.isEmpty())
        abreAWB(transportadora, gerado, false);
}

void TFCadAWB::spEmailClick()
{
    if (AWB->Aberto())
        EnviaRelacaoCargasAgente(*AWB);
}

void TFCadAWB::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    // Spontaneous events come from the window system, such as a restore from the task bar, and
    // need nothing. The flag test keeps MantemNoTopo from being applied again to a window that
    // already stays on top.
    if (!evento->spontaneous() && !windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        MantemNoTopo(this);
}

// Minimised the window reads "Cadastro de AWB", otherwise "AWB" (not before the first change).
void TFCadAWB::changeEvent(QEvent* evento)
{
    korv::ui::Form::changeEvent(evento);
    if (evento->type() != QEvent::WindowStateChange)
        return;
    if (m_primeiroResize) {
        m_primeiroResize = false;
        return;
    }
    setWindowTitle(isMinimized() ? QStringLiteral("Cadastro de AWB") : QStringLiteral("AWB"));
}

// --- The bags ---------------------------------------------------------------------------------------------

void TFCadAWB::Incluir2Click()
{
    if (!AWB->IniciaSaco())
        return;
    DbEdt_Sacos->clear();
    // DbEdt_Sacos is disabled until a refresh has seen SacoEmInclusao, and a disabled edit cannot
    // take the focus; hence the refresh here, ahead of the one in executa.
    mostraEstado();
    if (isVisible())
        DbEdt_Sacos->setFocus();
}

void TFCadAWB::Gravar2Click()
{
    if (!AWB->IncluiSaco(DbEdt_Sacos->text())) {
        // A refused number stays in the edit while the inclusion goes on, so it can be corrected;
        // if the inclusion ended, the text is cleared with it.
        if (!AWB->SacoEmInclusao)
            DbEdt_Sacos->clear();
        return;
    }
    DbEdt_Sacos->clear();
    // Incluir2 is disabled while a bag is being added, so the screen must be refreshed before the
    // button can take the focus.
    mostraEstado();
    if (isVisible())
        Incluir2->setFocus();
}

void TFCadAWB::Excluir2Click()
{
    AWB->ExcluiSaco();
}

void TFCadAWB::Cancelar2Click()
{
    DbEdt_Sacos->clear();
    AWB->CancelaSaco();
}

void TFCadAWB::SB_PesqOrigemClick()
{
    PesquisaSiglaCompetente(*AWB->Qry_Awb, QStringLiteral("SIG_ORIGEM"));
}

void TFCadAWB::SB_PesqDestinoClick()
{
    PesquisaSiglaCompetente(*AWB->Qry_Awb, QStringLiteral("SIG_DESTINO"));
    // A looked-up destination is not sent through the key check of DBEdt_DestinoExit, as the code
    // comes from the airport list, but the kind of embarkation must still be checked against it.
    DBRadio_AvisarEmbarqueChange();
}

// The client lookup has written the shipper's CNPJ; it is checked as when typed.
void TFCadAWB::SB_PesqExpedidorClick()
{
    DbEdtCnpjExpedidorExit();
}
