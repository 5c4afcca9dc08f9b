/*
 * Runs the invoice entry screen: it builds the tabs and buttons, passes what the clerk does to one
 * TFatura and repaints itself from that object's state. Most handlers run inside executa, which
 * catches errors and then calls mostraEstado, where visibility, enabling and locks are worked out
 * again from the dataset states and the user's rights. In the other direction TFatura reaches the
 * user through the hooks in its Tela member, filled by ligaDocumento. The constructor's order
 * matters: the invoice object first, then its printer, the widgets, the hooks and the first
 * mostraEstado. Search screens hand their choice back through the global RetornoPesquisa texts,
 * which this screen also fills with the key of the invoice it has opened or saved.
 */
#include "billing/tela/UCadFatura.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDir>
#include <utility>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <limits>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "FuncaoGlobal/URelatorio.h"
#include "billing/modelo/UImportaFaturaND.h"
#include "documents/UImportaFreteND.h"
#include "billing/modelo/UPreFaturaEDI.h"
#include "billing/tela/UAbaNotaFiscal.h"
#include "billing/tela/UGerarPlanilhasFreteEmbratel.h"
#include "forms/Umensagem.h"
#include "billing/tela/UCadFaturaArquivo.h"
#include "billing/tela/UFaturaCentroCusto.h"
#include "billing/tela/UHistoricoFaturaItem.h"
#include "billing/tela/UImprimePreFatura.h"
#include "billing/tela/UPesqComplexaFatura.h"
#include "billing/tela/UTelaFaturaComum.h"
#include "forms/UAutorizacao.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"

using korv::db::Currency;
using korv::db::DatasetState;
using korv::ui::DBEdit;

namespace {

// These two menu levels are part of the key for the rights looked up here: the constructor, the
// button enabling, the authorization dialog and the printing option pass the same pair. Changing
// either text changes which right is consulted, not just a caption.
const QString kNivel2 = QStringLiteral("Faturamento");
const QString kNivel3 = QStringLiteral("Lançamento Fatura");

// Makes a small tool button with no action of its own. The caller wires the click, normally as
// AoClicar around executa, and may replace the "..." text, as the occurrence and client buttons
// do.
QToolButton* botaoPesquisa(QWidget* pai, const QString& nome)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(QStringLiteral("..."));
    return botao;
}

QLabel* rotulo(QWidget* pai, const QString& nome)
{
    auto* label = new QLabel(pai);
    label->setObjectName(nome);
    return label;
}

}  // namespace

// The invoice object comes first because montaTela creates data sources over its datasets and the
// printing object keeps working on the same invoice. ligaDocumento also fills a hook on
// m_impressao, so that must exist by then, and mostraEstado touches nearly all the widgets, so it
// has to wait for montaTela. The two rights in the session are read once, here; a right changed
// later does not reach a screen that is already open.
TFCadFatura::TFCadFatura(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadFatura"));
    setWindowTitle(QStringLiteral("Cadastro de Fatura - Versão dia: 12/08/2010 - 11:11"));
    Fatura = new TFatura(FDMDataBase->ADODatabase,
                         SessaoFatura{UsuarioLogadoCurto, GrupoEmpresaLogado, SetorUsuario,
                                      VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), kNivel2, kNivel3, QStringLiteral("Exibe Valores")),
                                      VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), kNivel2, kNivel3,
                                                         QStringLiteral("Incluir ND em Fatura com NF"))},
                         this);
    m_impressao = std::make_unique<TImpressaoFatura>(*Fatura);
    montaTela();
    ligaDocumento();
    mostraEstado();
    // Only billing clerks keep invoices: anyone else is told so when the screen shows, and it goes
    // away; the program goes on.
    m_recusada = !EhFaturista(true);
    // A filter on the application object sees the events of the whole program, which is how
    // eventFilter learns of a Quit event. The destructor needs no matching removal, since Qt drops
    // a filter when the filtering object is destroyed.
    qApp->installEventFilter(this);
}

// Two unrelated jobs share this filter. Key presses are offered to filtraTeclaFatura, and a true
// result stops the key before the edit sees it. A Quit event sent to the application raises
// m_programaEncerrando, which lets closeEvent accept a close that did not come from the exit
// button. The flag has to be up before the windows receive their close requests, so it is set here
// and not in closeEvent.
bool TFCadFatura::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && objeto != qApp && filtraTeclaFatura(objeto, static_cast<QKeyEvent*>(evento)))
        return true;
    if (objeto == qApp && evento->type() == QEvent::Quit) {
        m_programaEncerrando = true;
        // A quit that another window refuses leaves the rule in force again.
        QTimer::singleShot(0, this, [this] { m_programaEncerrando = false; });
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

// A refused screen says why and goes away as soon as it is shown, modal or not.
void TFCadFatura::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    if (!m_recusada)
        return;
    // The zero timer lets the show event finish first; a modal message opened inside it would hold
    // up the very display it belongs to. The close that follows is accepted because closeEvent
    // lets a refused screen through without the exit button.
    QTimer::singleShot(0, this, [this] {
        MensagemTitulo(this, QStringLiteral("Recurso disponível apenas para Faturistas!"), QStringLiteral("Korvelta"),
                       MB_OK | MB_ICONWARNING);
        close();
    });
}

void TFCadFatura::changeEvent(QEvent* event)
{
    korv::ui::Form::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        ajustaTitulo();
}

// The flag is cleared after ajustaTitulo, so the first resize leaves the long title set by the
// constructor. From the second resize on, or on a later change of window state, the title becomes
// "Fatura", or "Lançamento de Fatura" while minimized.
void TFCadFatura::resizeEvent(QResizeEvent* event)
{
    korv::ui::Form::resizeEvent(event);
    ajustaTitulo();
    m_primeiroResize = false;
}

void TFCadFatura::ajustaTitulo()
{
    if (!m_primeiroResize)
        setWindowTitle(isMinimized() ? QStringLiteral("Lançamento de Fatura") : QStringLiteral("Fatura"));
}

// Runs before Qt deletes the child widgets and objects. The data sources are detached so that no
// bound control reacts to a dataset during teardown, and the hooks are emptied because their
// lambdas hold this screen: a late call to atualiza, for example, would run mostraEstado over
// widgets that are being destroyed. A new data source over the invoice's datasets belongs in this
// list too.
TFCadFatura::~TFCadFatura()
{
    for (korv::ui::DataSource* ds : {DS_Fatura, DS_Item, DS_ViewItens})
        ds->setDataset(nullptr);
    Fatura->Tela = {};
    disconnect(Fatura, nullptr, this, nullptr);
}

// The click does not call the action directly but goes through executa, so a button made here gets
// error handling and a state refresh without asking for them. The action is moved into the
// connected lambda and lives as long as that connection; it may capture this screen but not locals
// of the building method.
QPushButton* TFCadFatura::botao(QWidget* pai, const QString& nome, const QString& legenda, std::function<void()> acao)
{
    auto* botao = new QPushButton(legenda, pai);
    botao->setObjectName(nome);
    AoClicar(botao, this, [this, acao = std::move(acao)] { executa(acao); });
    return botao;
}

void TFCadFatura::montaTela()
{
    // The data sources must exist before the tabs are built, because the edits, memos, radio group
    // and grid are bound to them as they are created. The header, the ND being typed and the ND
    // list are three separate datasets.
    DS_Fatura = new korv::ui::DataSource(Fatura->Qry_Fatura, this);
    DS_Item = new korv::ui::DataSource(Fatura->Qry_FaturaItem, this);
    DS_ViewItens = new korv::ui::DataSource(Fatura->Qry_ViewItens, this);

    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);
    // The row order here is the order on the toolbar. Each row carries the address of the member
    // pointer to fill, so the loop both creates the button and stores it where mostraEstado will
    // look for it; a member left out of the table would stay unset when the first refresh uses it.
    const std::vector<std::tuple<QPushButton**, QString, QString, std::function<void()>>> botoes = {
        {&Incluir, QStringLiteral("Incluir"), QStringLiteral("&Incluir"), [this] { IncluirClick(); }},
        {&Alterar, QStringLiteral("Alterar"), QStringLiteral("&Alterar"), [this] { AlterarClick(); }},
        {&Excluir, QStringLiteral("Excluir"), QStringLiteral("&Excluir"), [this] { ExcluirClick(); }},
        {&Gravar, QStringLiteral("Gravar"), QStringLiteral("&Gravar"), [this] { GravarClick(); }},
        {&Cancelar, QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), [this] { CancelarClick(); }},
        {&Pesquisar, QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), [this] { PesquisarClick(); }},
        {&Imprimir, QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), [this] { ImprimirClick(); }},
        {&Liberar, QStringLiteral("Liberar"), QStringLiteral("&Liberar"), [this] { LiberarClick(); }},
        {&GerarFatura, QStringLiteral("GerarFatura"), QStringLiteral("Gerar Fatura"), [this] { GerarFaturaClick(); }},
        {&Sair, QStringLiteral("Sair"), QStringLiteral("&Sair"), [this] { SairClick(); }},
    };
    for (const auto& [alvo, nome, legenda, acao] : botoes) {
        *alvo = botao(ToolBar, nome, legenda, acao);
        ToolBar->addWidget(*alvo);
    }

    // The totals strip, covered by the protection panel for a user without the value right.
    PnlTotais = new QWidget(this);
    PnlTotais->setObjectName(QStringLiteral("PnlTotais"));
    auto* totais = new QGridLayout(PnlTotais);
    totais->setContentsMargins(0, 0, 0, 0);
    int coluna = 0;
    // Label and edit share one column, which is advanced only after the edit is placed. The four
    // totals take columns 0 to 3, the ND list 4, the next four fields 5 to 8 and the occurrence
    // button 9. These edits are for display; the gross total, discount and credit are typed in a
    // second set of edits on the invoice tab, bound to the same fields.
    auto total = [&](DBEdit*& edit, const QString& nome, const QString& campo, const QString& legenda) {
        edit = CriaDBEdit(PnlTotais, DS_Fatura, nome, campo);
        edit->setReadOnlyField(true);
        totais->addWidget(new QLabel(legenda, PnlTotais), 0, coluna);
        totais->addWidget(edit, 1, coluna++);
    };
    total(DbEdt_TotBruto, QStringLiteral("DbEdt_TotBrutoTopo"), QStringLiteral("TOT_BRUTO"), QStringLiteral("Total Bruto"));
    total(DbEdt_Desconto, QStringLiteral("DbEdt_DescontoTopo"), QStringLiteral("DESCONTO"), QStringLiteral("Desconto"));
    total(DbEdt_ValorISS, QStringLiteral("DbEdt_ValorISS"), QStringLiteral("VALOR_ISS"), QStringLiteral("Retenção ISS"));
    total(DbEdt_TotLiquido, QStringLiteral("DbEdt_TotLiquido"), QStringLiteral("TOT_LIQUIDO"), QStringLiteral("Total Líquido"));
    EdtNds = EditLeitura(PnlTotais, QStringLiteral("EdtNds"));
    totais->addWidget(new QLabel(QStringLiteral("Nd's"), PnlTotais), 0, coluna);
    totais->addWidget(EdtNds, 1, coluna++);
    total(DbEdt_CreditoFin, QStringLiteral("DbEdt_CreditoFin"), QStringLiteral("CREDITO_FIN"), QStringLiteral("Crédito Financeiro"));
    total(DbEdt_LiquidoFin, QStringLiteral("DbEdt_LiquidoFin"), QStringLiteral("TOT_LIQUIDO_FIN"), QStringLiteral("Líquido Financeiro"));
    total(DbEdt_Emissor, QStringLiteral("DbEdt_Emissor"), QStringLiteral("USUARIO_INCLUSAO"), QStringLiteral("Emissor"));
    total(DbEdt_INSS, QStringLiteral("DbEdt_INSS"), QStringLiteral("VALOR_INSS"), QStringLiteral("INSS"));
    BtnOcorrencia = botaoPesquisa(PnlTotais, QStringLiteral("BtnOcorrencia"));
    BtnOcorrencia->setText(QStringLiteral("!"));
    BtnOcorrencia->setToolTip(QStringLiteral("Lançamento de Ocorrência"));
    AoClicar(BtnOcorrencia, this, [this] { executa([this] { BtnOcorrenciaClick(); }); });
    totais->addWidget(BtnOcorrencia, 1, coluna++);
    layout->addWidget(PnlTotais);
    // Stands in for the totals strip and is not drawn over it: mostraEstado shows exactly one of
    // the two, so the figures are hidden and not merely disabled.
    PnlProtegido = new QLabel(QStringLiteral("INFORMAÇÃO PROTEGIDA."), this);
    PnlProtegido->setObjectName(QStringLiteral("PnlProtegido"));
    PnlProtegido->setAlignment(Qt::AlignCenter);
    layout->addWidget(PnlProtegido);
    PnlCancelada = new QLabel(QStringLiteral("FATURA ESTÁ CANCELADA"), this);
    PnlCancelada->setObjectName(QStringLiteral("PnlCancelada"));
    PnlCancelada->setAlignment(Qt::AlignCenter);
    PnlCancelada->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    layout->addWidget(PnlCancelada);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabFatura = montaFatura();
    TabNotaDespacho = montaNotaDespacho();
    // Gives a page with nothing but a layout, for the tabs whose content comes from another
    // object. The layout has to be there from the start, since the history and cost centre screens
    // are added through layout() later on.
    auto vazia = [](const QString& nome) {
        auto* aba = new QWidget;
        aba->setObjectName(nome);
        aba->setLayout(new QVBoxLayout);
        return aba;
    };
    TabProtocolo = montaProtocolo();
    TabNotaFiscal = vazia(QStringLiteral("TabNotaFiscal"));
    TabHistorico = vazia(QStringLiteral("TabHistorico"));
    TabCCOC = vazia(QStringLiteral("TabCCOC"));
    // The cost centre page has its own edit, save and cancel controls, and these callbacks make
    // them act on the invoice header, so both pages share one edit. In return mostraEstado passes
    // it the enabled state of Alterar and Gravar, and GravarClick collects its choices.
    CCOC = new TFFaturaCentroCusto(*Fatura, {[this] { AlterarClick(); }, [this] { GravarClick(); }, [this] { CancelarClick(); }},
                                   TabCCOC);
    TabCCOC->layout()->addWidget(CCOC);
    PageControl->addTab(TabFatura, QStringLiteral("Fatura"));
    PageControl->addTab(TabNotaDespacho, QStringLiteral("Nota Despacho"));
    PageControl->addTab(TabProtocolo, QStringLiteral("Protocolo / Arquivos"));
    PageControl->addTab(TabNotaFiscal, QStringLiteral("Nota Fiscal"));
    PageControl->addTab(TabHistorico, QStringLiteral("Histórico"));
    PageControl->addTab(TabCCOC, QStringLiteral("CC/OC"));
    AbaNotaFiscal = new TAbaNotaFiscal(PageControl, TabNotaFiscal, true, this);
    layout->addWidget(PageControl, 1);
    // Connected after the tabs have been added, because QTabWidget emits currentChanged when the
    // first tab goes in, and PageControlChange would then run while the screen is still being
    // built.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int indice) { executa([this, indice] { PageControlChange(indice); }); });

    // The release of a blocked invoice: its reason.
    PnlLiberacao = new QGroupBox(QStringLiteral("Motivo da Liberação"), this);
    PnlLiberacao->setObjectName(QStringLiteral("PnlLiberacao"));
    auto* liberacao = new QHBoxLayout(PnlLiberacao);
    MemoMotivo = new QPlainTextEdit(PnlLiberacao);
    MemoMotivo->setObjectName(QStringLiteral("MemoMotivo"));
    liberacao->addWidget(MemoMotivo, 1);
    BtnOkLiberacao = botao(PnlLiberacao, QStringLiteral("BtnOkLiberacao"), QStringLiteral("OK"), [this] { BtnOkLiberacaoClick(); });
    liberacao->addWidget(BtnOkLiberacao);
    layout->addWidget(PnlLiberacao);
    PnlLiberacao->hide();
}

QWidget* TFCadFatura::montaFatura()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabFatura"));
    auto* grade = new QGridLayout(aba);
    // One field takes two grid rows: the label at the given row and the edit right below it. Row 0
    // therefore means a label in row 0 and an edit in row 1, which is why the search buttons
    // beside these edits are placed in odd rows. The edit is passed by reference so that the
    // member pointer itself gets filled.
    auto campo = [&](DBEdit*& edit, const QString& nome, const QString& nomeCampo, const QString& legenda, int linha, int coluna,
                     bool obrigatorio = false) {
        edit = CriaDBEdit(aba, DS_Fatura, nome, nomeCampo);
        grade->addWidget(CriaRotulo(aba, QStringLiteral("L_") + nome, legenda, obrigatorio), linha, coluna);
        grade->addWidget(edit, linha + 1, coluna);
    };
    campo(DbEdt_NumeroFat, QStringLiteral("DbEdt_NumeroFat"), QStringLiteral("NUMERO_FAT"), QStringLiteral("Nº Fatura"), 0, 0);
    campo(DbEdt_Grupo, QStringLiteral("DbEdt_Grupo"), QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grupo"), 0, 1);
    SB_PesqGrupo = botaoPesquisa(aba, QStringLiteral("SB_PesqGrupo"));
    grade->addWidget(SB_PesqGrupo, 1, 6);
    campo(DbEdt_Letra, QStringLiteral("DbEdt_Letra"), QStringLiteral("LETRA"), QStringLiteral("Letra"), 0, 2, true);
    campo(DbEdt_DataEmissao, QStringLiteral("DbEdt_DataEmissao"), QStringLiteral("DATA_EMISSAO"), QStringLiteral("Data Emissão"), 0, 3);
    campo(DbEdt_DataVencimento, QStringLiteral("DbEdt_DataVencimento"), QStringLiteral("DATA_VENCIMENTO"),
          QStringLiteral("Data Vencimento"), 0, 4);
    EdtIdFaturaCC = new QLineEdit(aba);
    EdtIdFaturaCC->setObjectName(QStringLiteral("EdtIdFaturaCC"));
    EdtIdFaturaCC->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), EdtIdFaturaCC));
    grade->addWidget(new QLabel(QStringLiteral("ID.Faturas CC"), aba), 0, 5);
    grade->addWidget(EdtIdFaturaCC, 1, 5);
    // textEdited fires for typing and not for setText, so when mostraEstado writes the stored
    // batch into the box it does not come back here as a change. The batch goes to the invoice
    // object as text, key by key, without waiting for the field to be left.
    connect(EdtIdFaturaCC, &QLineEdit::textEdited, this, [this](const QString& texto) { Fatura->LoteCC = texto.trimmed(); });
    campo(DbEdt_Banco, QStringLiteral("DbEdt_Banco"), QStringLiteral("SIG_BANCO"), QStringLiteral("Banco"), 2, 0, true);
    SB_PesqBanco = botaoPesquisa(aba, QStringLiteral("SB_PesqBanco"));
    grade->addWidget(SB_PesqBanco, 3, 1);
    EdtNomeBanco = EditLeitura(aba, QStringLiteral("EdtNomeBanco"));
    grade->addWidget(EdtNomeBanco, 3, 2, 1, 3);
    campo(DbEdt_Cliente, QStringLiteral("DbEdt_Cliente"), QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("[ CNPJ - CPF ]"), 4, 0, true);
    SB_PesqCliente = botaoPesquisa(aba, QStringLiteral("SB_PesqCliente"));
    grade->addWidget(SB_PesqCliente, 5, 1);
    EdtNomeCliente = EditLeitura(aba, QStringLiteral("EdtNomeCliente"));
    grade->addWidget(EdtNomeCliente, 5, 2, 1, 3);
    BtnCliente = botaoPesquisa(aba, QStringLiteral("BtnCliente"));
    BtnCliente->setText(QStringLiteral("Cliente"));
    BtnCliente->setToolTip(QStringLiteral("Cadastro de Clientes"));
    grade->addWidget(BtnCliente, 5, 5);

    // The values typed on the invoice, covered like the totals strip while the header is protected.
    // Changing any of them recomputes the nets.
    PnlValoresFatura = new QWidget(aba);
    PnlValoresFatura->setObjectName(QStringLiteral("PnlValoresFatura"));
    auto* valores = new QGridLayout(PnlValoresFatura);
    valores->setContentsMargins(0, 0, 0, 0);
    // Leaving one of these three edits recomputes the net totals through TotalAlterado. The
    // recalculation hangs on the focus leaving the field, so the nets on screen can lag behind
    // while a value is still being typed.
    auto valorFatura = [&](DBEdit*& edit, const QString& nome, const QString& nomeCampo, const QString& legenda, int coluna) {
        edit = CriaDBEdit(PnlValoresFatura, DS_Fatura, nome, nomeCampo);
        valores->addWidget(new QLabel(legenda, PnlValoresFatura), 0, coluna);
        valores->addWidget(edit, 1, coluna);
        AoSair(edit, this, [this] { TotalAlterado(); });
    };
    valorFatura(DbEdt_TotBrutoFatura, QStringLiteral("DbEdt_TotBruto"), QStringLiteral("TOT_BRUTO"), QStringLiteral("Total Bruto"), 0);
    valorFatura(DbEdt_DescontoFatura, QStringLiteral("DbEdt_Desconto"), QStringLiteral("DESCONTO"), QStringLiteral("Desconto"), 1);
    valorFatura(DbEdt_CreditoFatura, QStringLiteral("DbEdt_Credito"), QStringLiteral("CREDITO_FIN"), QStringLiteral("Crédito Financeiro"), 2);
    grade->addWidget(PnlValoresFatura, 6, 0, 2, 3);
    // Shares the cells of PnlValoresFatura on purpose. mostraEstado gives the two opposite
    // visibility, so they do not overlap on screen; a change to one condition has to be mirrored
    // in the other. The status choice below is covered in the same way.
    PnlProtegidoValores = new QLabel(QStringLiteral("INFORMAÇÃO PROTEGIDA."), aba);
    PnlProtegidoValores->setObjectName(QStringLiteral("PnlProtegidoValores"));
    PnlProtegidoValores->setAlignment(Qt::AlignCenter);
    grade->addWidget(PnlProtegidoValores, 6, 0, 2, 3);
    DbEdt_TotBrutoFatura->installEventFilter(this);
    for (DBEdit* data : {DbEdt_DataEmissao, DbEdt_DataVencimento})
        data->installEventFilter(this);

    RgStatus = new korv::ui::DBRadioGroup(QString(), aba);
    RgStatus->setObjectName(QStringLiteral("RgStatus"));
    // Captions and stored codes are paired by position: "P" belongs to the first button and "C" to
    // the second. The two connections further down rely on the same order, button 0 meaning
    // pending and button 1 meaning cancelled, so reordering the items would swap what the clicks
    // do.
    RgStatus->setItems({QStringLiteral("Pendente"), QStringLiteral("Cancelado pelo Faturamento")},
                       {QStringLiteral("P"), QStringLiteral("C")});
    RgStatus->bind(DS_Fatura, QStringLiteral("STATUS_PCBI"));
    grade->addWidget(RgStatus, 8, 0, 1, 2);
    PnlProtegidoStatus = new QLabel(QStringLiteral("INFORMAÇÃO PROTEGIDA."), aba);
    PnlProtegidoStatus->setObjectName(QStringLiteral("PnlProtegidoStatus"));
    PnlProtegidoStatus->setAlignment(Qt::AlignCenter);
    grade->addWidget(PnlProtegidoStatus, 8, 0, 1, 2);
    // clicked comes from the user, while toggled would also fire when the dataset loads a record
    // and sets the button. Using it keeps EscolheStatus from running merely because another
    // invoice was opened.
    connect(RgStatus->button(0), &QAbstractButton::clicked, this, [this] { executa([this] { RgStatusClick(false); }); });
    connect(RgStatus->button(1), &QAbstractButton::clicked, this, [this] { executa([this] { RgStatusClick(true); }); });
    campo(DbEdt_Autorizado, QStringLiteral("DbEdt_Autorizado"), QStringLiteral("CANCELAR_AUTORIZADO"),
          QStringLiteral("Pessoa que Autorizou Cancelamento"), 8, 2);
    campo(DbEdt_Refaturado, QStringLiteral("DbEdt_Refaturado"), QStringLiteral("CANCELAR_REFATURADO_NUM"),
          QStringLiteral("Refaturado para o Nº"), 8, 3);
    EdtDataAlteracao = EditLeitura(aba, QStringLiteral("EdtDataAlteracao"));
    grade->addWidget(new QLabel(QStringLiteral("Data Alteração"), aba), 8, 4);
    grade->addWidget(EdtDataAlteracao, 9, 4);
    campo(DbEdt_Prorrogadas, QStringLiteral("DbEdt_Prorrogadas"), QStringLiteral("DATA_PRORROGADAS"),
          QStringLiteral("Datas de Prorrogação"), 10, 0);
    DbEdt_Prorrogadas->setReadOnlyField(true);

    MemoOcorrencia = new korv::ui::DBMemo(aba);
    MemoOcorrencia->setObjectName(QStringLiteral("MemoOcorrencia"));
    MemoOcorrencia->bind(DS_Fatura, QStringLiteral("OCORRENCIA"));
    MemoOcorrencia->setMaxLength(600);
    grade->addWidget(new QLabel(QStringLiteral("Preencher, quando houver ocorrências do tipo [ Alteração : Valor, Data Vencimento, "
                                               "Cancelamento etc. ]"),
                                aba),
                     12, 0, 1, 5);
    grade->addWidget(MemoOcorrencia, 13, 0, 1, 5);
    MemoObservacao = new korv::ui::DBMemo(aba);
    MemoObservacao->setObjectName(QStringLiteral("MemoObservacao"));
    MemoObservacao->bind(DS_Fatura, QStringLiteral("OBSERVACAO"));
    MemoObservacao->setMaxLength(1500);
    grade->addWidget(new QLabel(QStringLiteral("Observação Impressão da Fatura"), aba), 14, 0, 1, 5);
    grade->addWidget(MemoObservacao, 15, 0, 1, 5);

    CkImprimirNDs = new QCheckBox(QStringLiteral("Imprimir Números de ND's "), aba);
    CkImprimirNDs->setObjectName(QStringLiteral("CkImprimirNDs"));
    // Printing the ND numbers and sending the file start switched on, the preview switched off.
    // The boxes are bound to no field: they keep the clerk's choice from one invoice to the next
    // while the screen is open, and ImprimirClick reads them at the moment of printing.
    CkImprimirNDs->setChecked(true);
    CkVisualizar = new QCheckBox(QStringLiteral("Visualizar Impressão"), aba);
    CkVisualizar->setObjectName(QStringLiteral("CkVisualizar"));
    CkEnviaArquivo = new QCheckBox(QStringLiteral("Envia Arquivo ao Imprimir"), aba);
    CkEnviaArquivo->setObjectName(QStringLiteral("CkEnviaArquivo"));
    CkEnviaArquivo->setChecked(true);
    grade->addWidget(CkImprimirNDs, 16, 0, 1, 2);
    grade->addWidget(CkVisualizar, 16, 2);
    grade->addWidget(CkEnviaArquivo, 16, 3, 1, 2);

    // The bank and client exits call executa themselves, so they are connected bare, while the
    // exits below are wrapped here. The client check has its own wrapper because the client search
    // and the client register call it directly as well.
    AoSair(DbEdt_Banco, this, [this] { DbEdt_BancoExit(); });
    AoSair(DbEdt_NumeroFat, this, [this] { executa([this] { DbEdt_NumeroFatExit(); }); });
    // The group runs the same check as the number. A number is unique within its company group, so
    // changing the group can turn a free number into one already taken.
    AoSair(DbEdt_Grupo, this, [this] { executa([this] { DbEdt_NumeroFatExit(); }); });
    AoSair(DbEdt_Letra, this, [this] { executa([this] { DbEdt_LetraExit(); }); });
    AoClicar(SB_PesqGrupo, this, [this] { executa([this] { SB_PesqGrupoClick(); }); });
    AoClicar(BtnCliente, this, [this] { executa([this] { BtnClienteClick(); }); });
    AoSair(DbEdt_Cliente, this, [this] { DbEdt_ClienteExit(); });
    AoClicar(SB_PesqBanco, this, [this] { executa([this] { SB_PesqBancoClick(); }); });
    AoClicar(SB_PesqCliente, this, [this] { executa([this] { SB_PesqClienteClick(); }); });
    return aba;
}

QWidget* TFCadFatura::montaProtocolo()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabProtocolo"));
    auto* grade = new QGridLayout(aba);
    EdtRolEntrega = EditLeitura(aba, QStringLiteral("EdtRolEntrega"));
    EdtDataRecebimento = EditLeitura(aba, QStringLiteral("EdtDataRecebimento"));
    grade->addWidget(new QLabel(QStringLiteral("No. ROL Entrega"), aba), 0, 0);
    grade->addWidget(EdtRolEntrega, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Data Recebimento"), aba), 0, 1);
    grade->addWidget(EdtDataRecebimento, 1, 1);
    auto leitura = [&](DBEdit*& edit, const QString& nome, const QString& campo, const QString& legenda, int coluna) {
        edit = CriaDBEdit(aba, DS_Fatura, nome, campo);
        edit->setReadOnlyField(true);
        grade->addWidget(new QLabel(legenda, aba), 2, coluna);
        grade->addWidget(edit, 3, coluna);
    };
    leitura(DbEdt_RecebedorId, QStringLiteral("DbEdt_RecebedorId"), QStringLiteral("RECEBEDOR_ID"), QStringLiteral("Identificação"), 0);
    leitura(DbEdt_RecebedorRg, QStringLiteral("DbEdt_RecebedorRg"), QStringLiteral("RECEBEDOR_RG"), QStringLiteral("RG"), 1);
    leitura(DbEdt_RecebedorNome, QStringLiteral("DbEdt_RecebedorNome"), QStringLiteral("RECEBEDOR_NOME"), QStringLiteral("Nome"), 2);
    BtnLimparRecebimento = botao(aba, QStringLiteral("BtnLimparRecebimento"), QStringLiteral("Limpar Recebimento"),
                                 [this] { BtnLimparRecebimentoClick(); });
    BtnLimparRecebimento->setToolTip(QStringLiteral("Limpar o recebimento do protocolo."));
    grade->addWidget(BtnLimparRecebimento, 1, 2);
    // An empty holder for the file list, which PageControlChange creates on the first visit to
    // this tab with an invoice open. The row stretch makes it take the height left over by the
    // fields above.
    PnlArquivos = new QWidget(aba);
    PnlArquivos->setObjectName(QStringLiteral("PnlArquivos"));
    PnlArquivos->setLayout(new QVBoxLayout);
    PnlArquivos->layout()->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(PnlArquivos, 4, 0, 1, 4);
    grade->setRowStretch(4, 1);
    return aba;
}

QWidget* TFCadFatura::montaNotaDespacho()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabNotaDespacho"));
    auto* layout = new QVBoxLayout(aba);
    auto* barra = new QHBoxLayout;
    Incluir1 = botao(aba, QStringLiteral("Incluir1"), QStringLiteral("&Incluir"), [this] { Incluir1Click(); });
    Excluir1 = botao(aba, QStringLiteral("Excluir1"), QStringLiteral("&Excluir"), [this] { Excluir1Click(); });
    Gravar1 = botao(aba, QStringLiteral("Gravar1"), QStringLiteral("Gravar"), [this] { Gravar1Click(); });
    Cancelar1 = botao(aba, QStringLiteral("Cancelar1"), QStringLiteral("&Cancelar"), [this] { Cancelar1Click(); });
    ExcluirTudo = botao(aba, QStringLiteral("ExcluirTudo"), QStringLiteral("&Excluir Tudo"), [this] { ExcluirTudoClick(); });
    Credito = botao(aba, QStringLiteral("Credito"), QStringLiteral("Crédito"), [this] {
        MensagemTitulo(this, QStringLiteral("Este Recurso Foi Desabilitado!"), QStringLiteral("Korvelta"), MB_OK | MB_ICONWARNING);
    });
    BtnRecalcula = botao(aba, QStringLiteral("BtnRecalcula"), QStringLiteral("Verifica Total "), [this] { BtnRecalculaClick(); });
    BtnLoc = botaoPesquisa(aba, QStringLiteral("BtnLoc"));
    BtnLoc->setToolTip(QStringLiteral("Pesquisa Nota de Despacho na Fatura"));
    AoClicar(BtnLoc, this, [this] { executa([this] { BtnLocClick(); }); });
    BtnGerarFaturasPorND = botaoPesquisa(aba, QStringLiteral("BtnGerarFaturasPorND"));
    BtnGerarFaturasPorND->setText(QStringLiteral("1:1"));
    BtnGerarFaturasPorND->setToolTip(QStringLiteral("Gerar Faturas por ND"));
    AoClicar(BtnGerarFaturasPorND, this, [this] { executa([this] { BtnGerarFaturasPorNDClick(); }); });
    Importar = botaoPesquisa(aba, QStringLiteral("Importar"));
    Importar->setText(QStringLiteral("Imp."));
    Importar->setToolTip(QStringLiteral("Importar Notas de Despacho"));
    AoClicar(Importar, this, [this] { executa([this] { ImportarClick(); }); });
    btnDanfe = botao(aba, QStringLiteral("btnDanfe"), QStringLiteral("DANFE's"), [this] { btnDanfeClick(); });
    btnConciliacao = botao(aba, QStringLiteral("btnConciliacao"), QStringLiteral("Conciliação"), [this] { btnConciliacaoClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{Incluir1, Excluir1, Gravar1, Cancelar1, ExcluirTudo, Credito, BtnRecalcula, BtnLoc,
                                                      BtnGerarFaturasPorND, Importar, btnDanfe, btnConciliacao})
        barra->addWidget(w);
    barra->addStretch();
    layout->addLayout(barra);

    auto* dados = new QGridLayout;
    EdtNomeClienteND = EditLeitura(aba, QStringLiteral("EdtNomeClienteND"));
    dados->addWidget(new QLabel(QStringLiteral("Cliente"), aba), 0, 0);
    dados->addWidget(EdtNomeClienteND, 0, 1, 1, 5);
    DbEdt_GrupoND = CriaDBEdit(aba, DS_Item, QStringLiteral("DbEdt_GrupoND"), QStringLiteral("COD_GRUPOEMPRESA"));
    DbEdt_ND = CriaDBEdit(aba, DS_Item, QStringLiteral("DbEdt_ND"), QStringLiteral("NUM_ND"));
    dados->addWidget(CriaRotulo(aba, QStringLiteral("L_GrupoND"), QStringLiteral("Grupo"), true), 1, 0);
    dados->addWidget(DbEdt_GrupoND, 1, 1);
    dados->addWidget(CriaRotulo(aba, QStringLiteral("L_ND"), QStringLiteral("Nº ND"), true), 1, 2);
    dados->addWidget(DbEdt_ND, 1, 3);
    LblOrigem = rotulo(aba, QStringLiteral("LblOrigem"));
    LblDestino = rotulo(aba, QStringLiteral("LblDestino"));
    LblTotalND = rotulo(aba, QStringLiteral("LblTotalND"));
    dados->addWidget(new QLabel(QStringLiteral("Origem"), aba), 2, 0);
    dados->addWidget(LblOrigem, 2, 1);
    dados->addWidget(new QLabel(QStringLiteral("Destino"), aba), 2, 2);
    dados->addWidget(LblDestino, 2, 3);
    dados->addWidget(new QLabel(QStringLiteral("Total ND"), aba), 2, 4);
    dados->addWidget(LblTotalND, 2, 5);
    LblVerBruto = rotulo(aba, QStringLiteral("LblVerBruto"));
    LblVerDesconto = rotulo(aba, QStringLiteral("LblVerDesconto"));
    dados->addWidget(LblVerBruto, 3, 0, 1, 3);
    dados->addWidget(LblVerDesconto, 3, 3, 1, 3);
    layout->addLayout(dados);
    // This exit is also connected without executa, because DbEdt_NDExit wraps its own body.
    AoSair(DbEdt_ND, this, [this] { DbEdt_NDExit(); });
    AoSair(DbEdt_GrupoND, this, [this] {
        executa([this] {
            ConfereChaveAoSair(this, *Fatura->Qry_FaturaItem, QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("STORED_FK_GrupoEmpresa"),
                               QStringLiteral("Grupo de Empresa não Existe."), DbEdt_GrupoND);
        });
    });

    // The grid reads the ND list, while the two edits above it are bound to the dataset that
    // receives a new ND. Typing an ND therefore does not alter a row in the grid, and the row the
    // grid stands on is not what the edits show.
    DBGrid_1 = CriaGradeLista(aba, QStringLiteral("DBGrid_1"), DS_ViewItens,
                              {{QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grp Emp")},
                               {QStringLiteral("NUM_ND"), QStringLiteral("Nº ND")},
                               {QStringLiteral("ORIGEM"), QStringLiteral("Origem")},
                               {QStringLiteral("DESTINO"), QStringLiteral("Destino")},
                               {QStringLiteral("VALOR_TOT_FRETE_ND"), QStringLiteral("Total ND")},
                               {QStringLiteral("VL_DESCONTO_AUTOMATICO"), QStringLiteral("Vl.Desconto")},
                               {QStringLiteral("DS_MOTIVODESCONTO"), QStringLiteral("Motivo do Desconto")},
                               {QStringLiteral("CM_MOTIVODESCONTO"), QStringLiteral("Comentários")},
                               {QStringLiteral("VL_ICMS_DESCONTO_AUTOMATICO"), QStringLiteral("Vl.ICMS Desconto")}});
    layout->addWidget(DBGrid_1, 1);
    auto* menuNds = new QMenu(DBGrid_1);
    menuNds->setObjectName(QStringLiteral("PopupNds"));
    connect(menuNds->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this] { executa([this] { ExportaGrid(DBGrid_1, true); }); });
    DBGrid_1->setPopupMenu(menuNds);
    DBGrid_1->onDblClick = [this] { executa([this] { DBGrid_1DblClick(); }); };
    return aba;
}

// Fills the questions and notices through which the invoice object reaches the user, so that it
// can ask, warn or search without knowing this window. The lambdas keep a pointer to the screen,
// which is why the destructor has to empty Tela.
void TFCadFatura::ligaDocumento()
{
    Fatura->Tela.mensagem = [this](const QString& texto, int icone) {
        MensagemTitulo(this, texto, QStringLiteral("Korvelta"), MB_OK | IconeMensagemFatura(icone));
    };
    // The second button, No, is the default, so pressing Enter by reflex declines. Anything other
    // than an explicit Yes counts as a refusal.
    Fatura->Tela.pergunta = [this](const QString& texto) {
        return MensagemTitulo(this, texto, QStringLiteral("Confirme"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    };
    // The search screen answers through global texts, which are reset first so that an earlier
    // search cannot pass for a new choice. A blank second text means nothing was picked and yields
    // no key; otherwise both texts become numbers, and toInt turns text that is not a number into
    // 0.
    Fatura->Tela.pesquisaNd = []() -> std::optional<ChaveNd> {
        LimpaRetornoPesquisa(1, 4);
        AbreFormularioPorNome(QStringLiteral("TFPesqRapidaNotaDespacho"), true);
        if (RetornoPesquisa2.trimmed().isEmpty())
            return std::nullopt;
        return ChaveNd{RetornoPesquisa1.trimmed().toInt(), RetornoPesquisa2.trimmed().toInt()};
    };
    Fatura->Tela.alertaErro = [](const QString& lista, const QString& assunto, const QString& corpo) {
        QString destinatarios;
        BuscaListaEmail(lista, lista, false, destinatarios);
        EnviaEmailAlerta(assunto, corpo, destinatarios, true);
    };
    Fatura->Tela.atualiza = [this] { mostraEstado(); };
    m_impressao->Tela.escolhePreFatura = [this] { return EscolhePreFatura(this); };
    // The authorization dialog also answers through RetornoPesquisa1: text in it counts as
    // permission and a blank as refusal. Code placed between the dialog and this test must leave
    // that global alone.
    Fatura->Tela.autorizaRecebida = [this] {
        TFAutorizacao::CriaAutorizacao(this, kNivel2, kNivel3, QStringLiteral("Alterar Faturas com Recebedor Informado"),
                                       QString::number(GrupoEmpresaLogado), QString(), QString(), 0);
        return !RetornoPesquisa1.trimmed().isEmpty();
    };
}

// Runs one user action and then refreshes the screen, whether the action worked or not. Abort is
// the silent way out, for a failure the user already knows about or a step they declined, and its
// handler must stay first so that the general one cannot report it. Calls may be nested: an inner
// executa absorbs its own errors, so the outer action carries on after a failed inner one and must
// not assume that it succeeded.
void TFCadFatura::executa(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const korv::db::Abort&) {
    } catch (const std::exception& erro) {
        TrataExcecao(this, erro);
    }
    mostraEstado();
}

// Derives the look of the whole screen from the current state and remembers nothing from the
// previous call, so it can run at any time and as often as needed. A handler should change the
// invoice or one of the lock flags and leave the widgets to this method; a property set elsewhere
// is overwritten here. Later lines refine earlier ones, so their order is part of the rule.
void TFCadFatura::mostraEstado()
{
    const bool aberta = Fatura->Aberta();
    const bool editando = Fatura->EmEdicao();
    const bool inserindo = Fatura->Qry_Fatura->state() == DatasetState::Insert;
    const bool itemEmEdicao = Fatura->Qry_FaturaItem->state() == DatasetState::Insert;
    // With no invoice open or being edited there is nothing to protect, so an empty screen shows
    // its totals strip even to a user who may not see values.
    const bool protegida = (aberta || editando) && Fatura->Protegida();
    const QString status = Fatura->Texto("STATUS_PCBI");

    HabilitaBotoes(DS_Fatura, kNivel2, kNivel3,
                   {.pesquisar = Pesquisar, .imprimir = Imprimir, .sair = Sair, .cancelar = Cancelar, .gravar = Gravar,
                    .excluir = Excluir, .alterar = Alterar, .incluir = Incluir});
    Liberar->setEnabled(aberta && !editando && Fatura->Texto("LIBERADA") == QLatin1String("N"));
    // Must follow HabilitaBotoes, since it passes on the enabled state that call has just given to
    // Alterar and Gravar.
    CCOC->Habilita(Alterar->isEnabled(), Gravar->isEnabled());
    PnlProtegido->setVisible(protegida);
    PnlTotais->setVisible(!protegida);
    // The values and the status choice are covered too; a new invoice is typed in the open.
    PnlProtegidoValores->setVisible(protegida && !inserindo);
    PnlValoresFatura->setVisible(!protegida || inserindo);
    PnlProtegidoStatus->setVisible(protegida && !inserindo);
    RgStatus->setVisible(!protegida || inserindo);
    RgStatus->setEnabled(editando && !protegida);
    PnlCancelada->setVisible(aberta && status == QLatin1String("C"));
    GerarFatura->setVisible(!protegida);
    Liberar->setVisible(!protegida);
    BtnRecalcula->setVisible(!protegida);
    CkVisualizar->setVisible(protegida);
    // A broad rule first, narrowed by the lines below it. For a protected invoice opened from a
    // search, all of these are disabled. For a new one still under protection, the edits open up
    // and so do the group search and the client register, while the bank and client searches stay
    // closed because they demand an unprotected invoice. The number is then limited to new
    // invoices, since it is part of the key of a stored one.
    for (QWidget* campo : std::initializer_list<QWidget*>{DbEdt_Cliente, DbEdt_NumeroFat, DbEdt_Letra, DbEdt_DataEmissao,
                                                          DbEdt_DataVencimento, DbEdt_Banco, SB_PesqBanco, SB_PesqCliente})
        campo->setEnabled(!protegida || inserindo);
    DbEdt_NumeroFat->setEnabled(inserindo);
    SB_PesqBanco->setEnabled(editando && !protegida);
    SB_PesqCliente->setEnabled(editando && !protegida);
    SB_PesqGrupo->setEnabled(editando && (!protegida || inserindo));
    BtnCliente->setEnabled(editando && (!protegida || inserindo));
    // The three lock flags are set by AlterarClick, IncluirClick and the exit of the letter field,
    // and take effect here. Outside an edit the fields are read-only whatever the flags say, so a
    // flag left over from the last edit does no harm.
    DbEdt_Letra->setReadOnlyField(!editando || m_letraTravada);
    DbEdt_TotBrutoFatura->setReadOnlyField(!editando || m_brutoTravado);
    DbEdt_DescontoFatura->setReadOnlyField(!editando || m_descontoTravado);
    DbEdt_CreditoFatura->setReadOnlyField(!editando);
    // The person who authorized and the replacement number belong to a cancellation, so they open
    // only while an invoice marked "C" is being edited.
    const bool cancelando = editando && status == QLatin1String("C");
    DbEdt_Autorizado->setEnabled(cancelando);
    DbEdt_Refaturado->setEnabled(cancelando);

    // Tabs by what is being edited.
    auto mostraAba = [this](QWidget* aba, bool visivel) { PageControl->setTabVisible(PageControl->indexOf(aba), visivel); };
    // Header and ND are not edited side by side: typing an ND hides the invoice tab, and editing
    // the header hides the ND and nota fiscal tabs. While a new invoice is typed, just the invoice
    // and CC/OC tabs remain. Hiding the tab that is in front makes Qt select another, which fires
    // currentChanged and can run this method again from inside; that is harmless because the
    // second pass computes the same answers.
    mostraAba(TabFatura, !itemEmEdicao);
    mostraAba(TabNotaDespacho, !editando);
    mostraAba(TabNotaFiscal, !editando);
    mostraAba(TabProtocolo, (!inserindo) && !protegida);
    mostraAba(TabHistorico, !inserindo);
    mostraAba(TabCCOC, inserindo || (aberta && status != QLatin1String("C")));

    // The ND tab.
    const bool podeNd = aberta && !editando;
    const bool browse = Fatura->Qry_FaturaItem->state() != DatasetState::Insert;
    Incluir1->setEnabled(podeNd && browse && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Incluir")));
    Excluir1->setEnabled(podeNd && browse && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Excluir")));
    ExcluirTudo->setEnabled(Excluir1->isEnabled());
    Credito->setEnabled(podeNd && browse && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Incluir")));
    Gravar1->setEnabled(itemEmEdicao);
    Cancelar1->setEnabled(itemEmEdicao);
    BtnRecalcula->setEnabled(podeNd && browse);
    Importar->setEnabled(podeNd && browse);
    DbEdt_GrupoND->setEnabled(itemEmEdicao);
    DbEdt_ND->setEnabled(itemEmEdicao);
    DBGrid_1->setEnabled(browse);
    LblOrigem->setText(Fatura->Rotulos.origem);
    LblDestino->setText(Fatura->Rotulos.destino);
    LblTotalND->setText(Fatura->Rotulos.total);
    EdtNds->setText(aberta ? Fatura->TextoNds : QString());
    BtnGerarFaturasPorND->setEnabled(podeNd && browse && status == QLatin1String("P"));
    btnDanfe->setEnabled(podeNd && browse && Fatura->Qry_ViewItens->isActive() && !Fatura->Qry_ViewItens->isEmpty());
    btnConciliacao->setEnabled(aberta);
    BtnOcorrencia->setEnabled(aberta);
    BtnLimparRecebimento->setEnabled(aberta && !editando && status == QLatin1String("P"));
    // The delivery list is shown as group and number together: group 12 and list 345 give "12 -
    // 345". Without a list number the box stays blank, so that a lone group and dash do not
    // appear.
    const QString rol = aberta ? Fatura->Texto("NR_ROL") : QString();
    EdtRolEntrega->setText(rol.isEmpty() ? QString() : Fatura->Texto("GRPEMP_ROL") + QStringLiteral(" - ") + rol);
    EdtDataRecebimento->setText(aberta && !editando ? Fatura->DataRecebimento() : EdtDataRecebimento->text());
    // The batch is typed only for a new invoice; otherwise it shows the invoice's batch.
    EdtIdFaturaCC->setReadOnly(!inserindo);
    EdtIdFaturaCC->setStyleSheet(inserindo ? QString() : QStringLiteral("color: white; background: palette(highlight)"));
    // Compared before writing because setText moves the cursor to the end and clears the
    // selection, which would disturb a clerk typing in the box whenever another action refreshes
    // the screen.
    if (EdtIdFaturaCC->text() != Fatura->LoteCC)
        EdtIdFaturaCC->setText(Fatura->LoteCC);
    const QDateTime alteracao = aberta ? Fatura->Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_ALTERAR")).asDateTime() : QDateTime();
    EdtDataAlteracao->setText(alteracao.isValid() ? alteracao.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString());
    mostraNomes();
}

// Looks up the client and bank names for the codes now in the invoice. It is the last step of
// mostraEstado and so runs after each action, costing up to two queries; a blank code clears the
// name without asking the database. Both client name boxes, on the invoice and ND tabs, are filled
// from the same answer.
void TFCadFatura::mostraNomes()
{
    const QString cliente = Fatura->Texto("COD_CNPJ_CPF");
    const QString banco = Fatura->Texto("SIG_BANCO");
    korv::db::Connection& conexao = Fatura->Conexao();
    const QString nome = cliente.isEmpty() ? QString()
                                           : conexao.queryValue(QStringLiteral("select retnome from dbo.stored_fk_cliente(:c)"), {cliente}).toString();
    EdtNomeCliente->setText(nome);
    EdtNomeClienteND->setText(nome);
    EdtNomeBanco->setText(banco.isEmpty() ? QString()
                                          : conexao.queryValue(QStringLiteral("select descricao from dbo.banco where sigla = :s"), {banco}).toString());
}

// The screen closes through "&Sair" only (a refused clerk's screen closes itself, and the
// program's end closes it); any other request brings the first tab forward.
void TFCadFatura::closeEvent(QCloseEvent* event)
{
    if (!m_sairPressionado && !m_recusada && !m_programaEncerrando) {
        event->ignore();
        PageControl->setCurrentIndex(0);
        return;
    }
    // An edit still open on the header or on an ND is dropped, not saved, before the window goes.
    // This also applies when the whole program is ending, so unsaved typing is lost without a
    // question.
    if (Fatura->EmEdicao() || Fatura->Qry_FaturaItem->state() == DatasetState::Insert) {
        Fatura->Cancelar();
    }
    event->accept();
}

// --- Entry points ------------------------------------------------------------------------------------------

void TFCadFatura::abreFatura(const QString& sigla, int numero)
{
    executa([&] { Fatura->abreFatura(sigla, numero); });
}

// The general way for other screens to open a document here: the code is the company group's sigla
// and the number arrives as text. Text that is not a number becomes 0 and is passed on as such.
// Errors are handled in abreFatura, so a caller gets no exception from a failed opening.
void TFCadFatura::AbreDocumento(const QString& codigo, const QString& numero)
{
    abreFatura(codigo, numero.trimmed().toInt());
}

// With no invoice number already set on the invoice object, the search dialog is shown; otherwise
// it is skipped and Pesquisar is called without a key. The imports depend on this: they set the
// key of the invoice just changed and call this method to show it again. A dialog closed without a
// choice leaves result 1 blank, so Pesquisar then also receives no key.
void TFCadFatura::PesquisarClick()
{
    std::optional<ChaveFatura> chave;
    if (Fatura->ChaveNumeroFatura == 0) {
        auto* pesquisa = new TFPesqComplexaFatura(this);
        // A user without the right to see values is limited by this flag in the search dialog, so
        // it has to be set before the dialog runs.
        pesquisa->SomenteProprias = !Fatura->Sessao().exibeValores;
        LimpaRetornoPesquisa(1, 4);
        korv::ui::DialogHost::exec(*pesquisa);
        delete pesquisa;
        if (!RetornoPesquisa1.trimmed().isEmpty())
            chave = ChaveFatura{RetornoPesquisa1.trimmed().toInt(), RetornoPesquisa4.trimmed().toInt()};
    }
    Fatura->Pesquisar(chave);
    if (Fatura->Aberta()) {
        // The key goes back into the globals from the invoice really opened, not from what was
        // picked: number in result 1, group in result 4. GravarClick fills the same two after a
        // save, so a caller finds the last invoice in the same places.
        const ChaveFatura aberta = Fatura->Chave();
        RetornoPesquisa1 = QString::number(aberta.numero);
        RetornoPesquisa4 = QString::number(aberta.grupo);
    }
    LblVerBruto->clear();
    LblVerDesconto->clear();
}

// The verification labels hold figures from the invoice shown before, and the locks come from its
// edit, so both are reset; otherwise a new invoice could start with a closed gross total. The tab
// is brought forward before the focus is set, since a field on a hidden page cannot show the
// cursor.
void TFCadFatura::IncluirClick()
{
    LblVerBruto->clear();
    LblVerDesconto->clear();
    m_letraTravada = false;
    m_brutoTravado = false;
    m_descontoTravado = false;
    Fatura->Incluir();
    PageControl->setCurrentWidget(TabFatura);
    DbEdt_NumeroFat->setFocus();
}

void TFCadFatura::AlterarClick()
{
    LblVerBruto->clear();
    LblVerDesconto->clear();
    // A refusal ends the method before the locks are touched and without changing tabs, so the
    // screen stays where it was.
    if (!Fatura->Alterar())
        return;
    // The gross total is the NDs' (or the cost centre's fixed value); a discount needs a gross total.
    m_letraTravada = false;
    m_brutoTravado = Fatura->TemNds() || Fatura->TipoValorFixo == QLatin1String("S");
    // Compares with a zero Currency. Without NDs and with a gross total of 0.00, the gross is open
    // and the discount closed; with NDs adding up to 1500.00 it is the other way round. These
    // starting values last until the letter field is left with a letter in it, when
    // DbEdt_LetraExit sets both locks again.
    m_descontoTravado = Fatura->Qry_Fatura->fieldByName(QStringLiteral("TOT_BRUTO")).asCurrency() == Currency();
    PageControl->setCurrentWidget(TabFatura);
}

void TFCadFatura::ExcluirClick()
{
    Fatura->Excluir();
}

void TFCadFatura::GravarClick()
{
    // Read before the save reopens the invoice with its stored classification, which is written
    // with the header: a refused classification leaves the invoice as it was.
    const EscolhasClassificacao classificacao = CCOC->Escolhas();
    // The callback holds the choices by reference, so it must run before Gravar returns and must
    // not be kept for later. If the save throws, the rest of this method is skipped: the globals
    // keep the previous key, the client's page is not opened and the clerk stays on the tab being
    // edited.
    const ChaveFatura chave =
        Fatura->Gravar([this, &classificacao](const ChaveFatura& gravada) { CCOC->Grava(gravada, classificacao); });
    RetornoPesquisa1 = QString::number(chave.numero);
    RetornoPesquisa4 = QString::number(chave.grupo);
    AbreEspecificacoesCliente(chave);
    PageControl->setCurrentIndex(0);
}

// A client that demands its own requirements on each invoice has them filled in on its page,
// once the invoice is saved.
void TFCadFatura::AbreEspecificacoesCliente(const ChaveFatura& chave)
{
    const QString pagina = Fatura->EspecificacaoCliente;
    if (pagina.isEmpty())
        return;
    // The invoice is already stored at this point, so a failure here gets its own message and does
    // not go up to executa, where it would look like a failed save and would also keep GravarClick
    // from returning to the first tab.
    try {
        // A page that names its own protocol is used as it stands; any other is joined to the
        // system's base address. The parameters then start with "?" or, if the page already has
        // one, continue with "&": "espec.asp" for group 1, invoice 200 and sigla AB becomes
        // "espec.asp?grp=1&fat=200&sigla=AB". The encoded sigla is filled in last so that percent
        // signs in it are not taken for place markers by a later arg call.
        QString endereco = pagina.contains(QStringLiteral("://")) ? pagina : UrlBaseWeb + pagina;
        endereco += (endereco.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?'))
                    + QStringLiteral("grp=%1&fat=%2&sigla=%3").arg(chave.grupo).arg(chave.numero).arg(CodificaUrl(Fatura->SiglaGravada));
        AbrePaginaWeb(QStringLiteral("Informe as Especificações exigidas pelo Cliente"), endereco);
    } catch (const std::exception&) {
        MensagemTitulo(this, QStringLiteral("Não foi possível definir as Especificações exigidas pelo cliente!"), QStringLiteral("Korvelta"),
                       MB_OK | MB_ICONERROR);
    }
}

void TFCadFatura::CancelarClick()
{
    Fatura->Cancelar();
}

// Releases nothing by itself: it opens the panel with an empty reason, and the release happens
// when BtnOkLiberacaoClick is pressed.
void TFCadFatura::LiberarClick()
{
    MemoMotivo->clear();
    PnlLiberacao->show();
    MemoMotivo->setFocus();
}

void TFCadFatura::BtnOkLiberacaoClick()
{
    // The reason is cut to its first 500 characters without notice. The panel is hidden only after
    // Liberar returns, so if the release fails the typed reason stays on screen for another try.
    Fatura->Liberar(MemoMotivo->toPlainText().left(500));
    PnlLiberacao->hide();
}

void TFCadFatura::GerarFaturaClick()
{
    MensagemTitulo(this, QStringLiteral("Não disponível"), QStringLiteral(" ATENÇÃO"), MB_OK | MB_ICONINFORMATION);
}

void TFCadFatura::SairClick()
{
    // The flag must be up before close(), because closeEvent reads it during that call and would
    // otherwise ignore the request and jump to the first tab. If the close does not go through,
    // the flag comes down again, so a later close by the window frame is still turned away.
    m_sairPressionado = true;
    if (!close())
        m_sairPressionado = false;
}

void TFCadFatura::BtnLimparRecebimentoClick()
{
    if (Fatura->LimparRecebimento())
        EdtDataRecebimento->setText(Fatura->DataRecebimento());
}

// Without a batch in the answer there is nothing to show and the method ends. Otherwise the batch
// number is put in the spreadsheet screen before CarregaFaturas runs, and its generate and delete
// buttons are disabled, leaving it as a view of the new invoices. The screen is a local object, so
// it has to be run modally and is gone when the method returns.
void TFCadFatura::BtnGerarFaturasPorNDClick()
{
    const std::optional<int> lote = Fatura->GerarFaturasPorNd();
    if (!lote)
        return;
    TFGerarPlanilhasFreteEmbratel planilhas(this);
    planilhas.edtIdCC->setText(QString::number(*lote));
    planilhas.CarregaFaturas();
    planilhas.btnGerarPlanilhas->setEnabled(false);
    planilhas.bntExcluirNDs->setEnabled(false);
    korv::ui::DialogHost::execWidget(planilhas);
}

void TFCadFatura::ImportarClick()
{
    if (!Fatura->Aberta())
        return;
    // The client's layout chooses the route: "PREFAT" and "TECBAN" go to the text file import, and
    // any other answer, an empty one included, to the Excel freight sheet. A new text layout has
    // to be named here or it will be asked for as a spreadsheet.
    const QString layout = LayoutPreFatura(Fatura->Conexao(), Fatura->Texto("COD_CNPJ_CPF"));
    if (layout == QLatin1String("PREFAT") || layout == QLatin1String("TECBAN"))
        importaPreFatura(layout);
    else
        importaPlanilhaFretes();
}

// Hands the import a set of hooks for the file choice, progress, messages and summary, so the
// import itself opens no window of this screen. The progress hooks hold the local pointer by
// reference and are valid only while this method runs; they must not be stored.
void TFCadFatura::importaPreFatura(const QString& layout)
{
    TFmensagem* progresso = nullptr;
    GanchosPreFatura g;
    g.escolheArquivos = [this] {
        return korv::ui::DialogHost::openFileNames(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                   QStringLiteral("Arquivos de Texto (*.txt);;Todos (*)"));
    };
    g.abreProgresso = [this, &progresso](const QString& titulo, const QString& linha) {
        progresso = new TFmensagem(this);
        progresso->setAttribute(Qt::WA_DeleteOnClose);
        progresso->setWindowTitle(titulo);
        progresso->show();
        progresso->AdicionaLinha(linha);
    };
    g.linhaProgresso = [&progresso](const QString& linha) {
        if (progresso)
            progresso->AdicionaLinha(linha);
    };
    // The window deletes itself on closing, so the pointer is cleared straight after. A progress
    // line arriving later finds null and is dropped, and a second call to this hook does nothing.
    g.fechaProgresso = [&progresso] {
        if (progresso)
            progresso->close();
        progresso = nullptr;
    };
    g.mensagem = [this](const QString& texto, const QString& titulo, int icone) { MensagemTitulo(this, texto, titulo, MB_OK | icone); };
    g.abreResumo = [](const QString& arquivo) { ExecutaArquivo(arquivo); };
    const ChaveFatura chave = Fatura->Chave();
    const ResultadoPreFatura resultado = ImportaPreFaturaEDI(Fatura->Conexao(), layout, chave.grupo, chave.numero, g,
                                                             CaminhoPastaSistema(QStringLiteral("ResumoImportacao.txt")));
    // The invoice is reopened only if at least one sequence was imported; after a cancelled or
    // empty import the screen keeps what it shows. The key was read before the import, so the same
    // invoice comes back with its new NDs and totals.
    if (!resultado.sequencias.isEmpty()) {
        Fatura->setChaveFatura(chave.numero, chave.grupo);
        PesquisarClick();
    }
}

void TFCadFatura::importaPlanilhaFretes()
{
    GanchosImportaFaturaND g;
    g.escolheArquivo = [this] {
        return korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                  QStringLiteral("Arquivos do Excel (*.xls *.xlsx)"));
    };
    g.encena = [this](korv::db::Connection& conexao, const QString& arquivo) {
        // The sheet's titles name staging columns only; the five after the read ones may follow.
        return ImportaPlanilhaExcel(arquivo, QString(), QStringLiteral("auximpfatnd"), this, conexao, 43, QString(),
                                    TitulosSeguintesPlanilhaFrete().join(QString()));
    };
    g.criticaFiscal = [](korv::db::Connection& conexao, const QList<std::pair<int, int>>& nds) {
        return CriticaFiscalLote(conexao, nds);
    };
    // Errors get a box of their own that stays above other windows, while plain notices go through
    // the common system message.
    g.mensagem = [this](const QString& texto, bool erro) {
        if (erro)
            MensagemTitulo(this, texto, QStringLiteral("Korvelta"), MB_OK | MB_ICONERROR | MB_TOPMOST);
        else
            MensagemSistema(this, texto, MB_ICONINFORMATION);
    };
    g.abreResumo = [](const QString& arquivo) { ExecutaArquivo(arquivo); };
    const ChaveFatura chave = Fatura->Chave();
    // The wait cursor lasts until the end of the method, so it covers the import and, when that
    // was applied, the reopening as well. Any other outcome leaves the invoice on screen as it
    // was.
    korv::ui::BusyCursor ampulheta;
    if (ImportaPlanilhaFretesFatura(Fatura->Conexao(), chave.grupo, chave.numero, g,
                                    CaminhoPastaSistema(QStringLiteral("ResumoImportacao.txt")))
        == FimImportaFaturaND::Aplicada) {
        Fatura->setChaveFatura(chave.numero, chave.grupo);
        PesquisarClick();
    }
}

// The DANFE of every NF-e the invoice's NDs carry, with the progress of each ND and NF.
void TFCadFatura::btnDanfeClick()
{
    // This is the dataset behind the grid, so the grid's current row moves along with the loop and
    // does not return to where the clerk had left it.
    korv::db::Dataset& nds = *Fatura->Qry_ViewItens;
    if (!nds.isActive() || nds.isEmpty())
        return;
    TFVerAndamento andamento(this, QStringLiteral("Andamento da impressão de DANFE's"), false);
    andamento.setMaximum(nds.recordCount());
    andamento.setLabelText(QStringLiteral("Iniciando impressão de DANFE's..."));
    // One query serves the whole loop: for each ND it is closed, given the group and number, and
    // opened again. The closing comes first because an open dataset still holds the notes of the
    // previous ND.
    korv::db::Dataset notas(&Fatura->Conexao(), QStringLiteral("select numero_notafiscal, cd_danfe from dbo.nota_despacho_notafiscal "
                                                               "where cod_grupoempresa = :g and numero_nd = :n "
                                                               "order by sequencia_notafiscal"));
    int feitas = 0;
    for (nds.first(); !nds.eof(); nds.next()) {
        const int grupo = nds.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
        const int nd = nds.fieldByName(QStringLiteral("NUM_ND")).asInteger();
        andamento.setLabelText(QStringLiteral("Consultando NF-e's informadas na ND %1-%2...").arg(grupo).arg(nd));
        notas.close();
        notas.setParamValues({grupo, nd});
        notas.open();
        for (; !notas.eof(); notas.next()) {
            const QString numero = notas.field(0).asString().trimmed();
            const QString chave = notas.field(1).asString().trimmed();
            // A note without an access key cannot be printed, so it is named in the progress text
            // and passed over; the remaining notes of the ND still print.
            if (chave.isEmpty()) {
                andamento.setLabelText(QStringLiteral("Chave de acesso não informada na NF ") + numero + QStringLiteral("..."));
                continue;
            }
            andamento.setLabelText(QStringLiteral("Imprimindo DANFE ") + numero + QStringLiteral("..."));
            ImprimeDANFE(chave, true);
        }
        // Progress counts NDs, not notes, to match the maximum set above. Three NDs with 2, 0 and
        // 4 notes move the bar to 1, 2 and 3.
        andamento.setValue(++feitas);
    }
}

void TFCadFatura::btnConciliacaoClick()
{
    const ChaveFatura chave = Fatura->Chave();
    // The session and the numbers are joined so that arg works on the last literal alone; text
    // from the session is not scanned for place markers. The occurrence page's address is put
    // together the same way.
    AbrePaginaWeb(QStringLiteral("Conciliação"), UrlBaseWeb + QStringLiteral("korvctrl/faturamento/conciliacao.aspx?session=")
                                                     + SessaoWebUsuario() + QStringLiteral("&fat=%1&grp=%2").arg(chave.numero).arg(chave.grupo));
}

// The invoice's occurrence page: the user and a web session, never a password.
void TFCadFatura::BtnOcorrenciaClick()
{
    const ChaveFatura chave = Fatura->Chave();
    AbrePaginaWeb(QStringLiteral("Lançamento de Ocorrência"),
                  UrlBaseWeb + QStringLiteral("cobautentica.asp?user=") + CodificaUrl(UsuarioLogadoCurto) + QStringLiteral("&session=")
                      + SessaoWebUsuario() + QStringLiteral("&fat=%1&grp=%2").arg(chave.numero).arg(chave.grupo));
}

void TFCadFatura::PageControlChange(int indice)
{
    // The new tab is recorded at once, before anything can return, so the next change knows which
    // tab is being left. AbaNotaFiscal is asked for Sai only when the nota fiscal tab is really
    // being left, and a false answer stops the arriving tab from loading its data.
    QWidget* anterior = std::exchange(m_abaAnterior, PageControl->widget(indice));
    if (anterior == TabNotaFiscal && PageControl->widget(indice) != TabNotaFiscal && !AbaNotaFiscal->Sai())
        return;
    if (PageControl->widget(indice) == TabNotaFiscal && Fatura->Aberta()) {
        const ChaveFatura chave = Fatura->Chave();
        AbaNotaFiscal->Entra(chave.numero, chave.grupo, Fatura->Texto("COD_CNPJ_CPF"), Fatura->Qry_Fatura, true);
        return;
    }
    if (PageControl->widget(indice) == TabProtocolo && Fatura->Aberta()) {
        // The file screen is created on the first visit and kept, but its list is loaded again on
        // each visit with an invoice open, because the invoice may have changed meanwhile.
        // Qt::Widget turns what is normally a window into a plain child; changing the flags hides
        // a widget, so show must come after it. The history screen below follows the same pattern
        // of create once, load each time.
        if (!Arquivos) {
            Arquivos = new TFCadFaturaArquivo(PnlArquivos);
            Arquivos->setWindowFlags(Qt::Widget);
            PnlArquivos->layout()->addWidget(Arquivos);
            Arquivos->show();
        }
        const ChaveFatura chave = Fatura->Chave();
        Arquivos->CarregaArquivosFatura(chave.grupo, chave.numero);
        return;
    }
    if (PageControl->widget(indice) != TabHistorico || !Fatura->Aberta())
        return;
    if (!Historico) {
        Historico = new TFHistoricoFaturaItem(&Fatura->Conexao(), TabHistorico);
        TabHistorico->layout()->addWidget(Historico);
        Historico->show();
    }
    const ChaveFatura chave = Fatura->Chave();
    Historico->CarregaHistoricoFatura(chave.numero, chave.grupo);
}

// Checks the typed bank when the field is left. Outside an edit, or with a blank field, nothing is
// asked. An unknown code is reported, removed from the record and the cursor sent back, so an
// invalid bank does not stay in the invoice waiting to be refused by the save.
void TFCadFatura::DbEdt_BancoExit()
{
    executa([this] {
        if (!Fatura->EmEdicao() || DbEdt_Banco->text().trimmed().isEmpty())
            return;
        if (ChaveExiste(QStringLiteral("STORED_FK_Banco"), QStringLiteral("@SIGLA"), DbEdt_Banco->text().trimmed()))
            return;
        MensagemTitulo(this, QStringLiteral("Banco não Existe."), QStringLiteral("Korvelta"), MB_OK | MB_ICONWARNING);
        Fatura->Qry_Fatura->fieldByName(QStringLiteral("SIG_BANCO")).setValue(korv::db::Variant());
        DbEdt_Banco->setFocus();
    });
}

// Works like the bank check but has a second effect: for a client that exists it also refreshes
// ExigePreFatura on the invoice object. Code that sets the client field itself must call this
// method too, or the flag would still describe the previous client.
void TFCadFatura::DbEdt_ClienteExit()
{
    executa([this] {
        const QString cnpj = DbEdt_Cliente->text().trimmed();
        if (!Fatura->EmEdicao() || cnpj.isEmpty())
            return;
        const bool existe = Fatura->Conexao().queryValue(QStringLiteral("select retorna from dbo.stored_fk_cliente(:c)"), {cnpj}).toString()
                            == QLatin1String("SIM");
        if (!existe) {
            MensagemTitulo(this, QStringLiteral("Cliente não Existe."), QStringLiteral("Korvelta"), MB_OK | MB_ICONWARNING);
            Fatura->Qry_Fatura->fieldByName(QStringLiteral("COD_CNPJ_CPF")).setValue(korv::db::Variant());
            DbEdt_Cliente->setFocus();
            return;
        }
        Fatura->ExigePreFatura = Fatura->Conexao().queryValue(
            QStringLiteral("select exige_pre_fatura from dbo.cliente where codigo_cnpj_cpf = :c"), {cnpj}).toBool();
    });
}

void TFCadFatura::SB_PesqBancoClick()
{
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesBanco"));
    // The edit state is tested after the dialog closes, as the field may be written only while the
    // header is in edit. A blank answer means nothing was chosen and leaves the present bank in
    // place.
    if (Fatura->EmEdicao() && !sigla.trimmed().isEmpty())
        Fatura->Qry_Fatura->fieldByName(QStringLiteral("SIG_BANCO")).setValue(sigla.trimmed());
}

void TFCadFatura::SB_PesqClienteClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    if (Fatura->EmEdicao() && !cnpj.trimmed().isEmpty()) {
        Fatura->Qry_Fatura->fieldByName(QStringLiteral("COD_CNPJ_CPF")).setValue(cnpj.trimmed());
        // Setting the field from code does not make the focus leave the edit, so the exit check is
        // called by hand. It reads the text of the edit and not the field, and so depends on the
        // bound control already showing the new value.
        DbEdt_ClienteExit();
    }
}

void TFCadFatura::RgStatusClick(bool cancelado)
{
    Fatura->EscolheStatus(cancelado);
    if (cancelado && Fatura->EmEdicao())
        DbEdt_Autorizado->setFocus();
}

void TFCadFatura::TotalAlterado()
{
    executa([this] { Fatura->RecalculaLiquido(); });
}

// The letter is chosen once per change (a field left empty stays open: the letter is required);
// a known letter opens the totals to typing again.
void TFCadFatura::DbEdt_LetraExit()
{
    if (!Fatura->EmEdicao() || Fatura->Texto("LETRA").isEmpty())
        return;
    m_letraTravada = true;
    const bool conhecida = QStringList{QStringLiteral("C"), QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("P"),
                                       QStringLiteral("T"), QStringLiteral("F")}
                               .contains(Fatura->Texto("LETRA"));
    // "C" opens both totals and "X", which is not in the list, closes both. This replaces the
    // locks set by AlterarClick, even for an invoice with NDs; there filtraTeclaFatura still stops
    // typing in the gross total for "C", "T", "I" and "L". The two letter lists differ and need to
    // be looked at together when one changes.
    m_brutoTravado = !conhecida;
    m_descontoTravado = !conhecida;
}

// A typed number already used in the company group is refused at once; a blank one is numbered
// by the save.
void TFCadFatura::DbEdt_NumeroFatExit()
{
    // The state is tested first, so leaving the field of a stored invoice costs no query and an
    // invoice being altered is not reported as a duplicate of itself.
    if (Fatura->Qry_Fatura->state() != DatasetState::Insert || !Fatura->NumeroJaExiste())
        return;
    MensagemTitulo(this, QStringLiteral("Fatura já existe"), QStringLiteral("ATENÇÃO"), MB_OK | MB_ICONINFORMATION);
    Fatura->Qry_Fatura->fieldByName(QStringLiteral("NUMERO_FAT")).setValue(korv::db::Variant());
    DbEdt_NumeroFat->setFocus();
}

void TFCadFatura::SB_PesqGrupoClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
    if (!Fatura->EmEdicao())
        return;
    GravaRetorno(*Fatura->Qry_Fatura, QStringLiteral("COD_GRUPOEMPRESA"), grupo);
    // The group was set from code, so the duplicate check is called here; a number typed earlier
    // may already exist in the group just chosen.
    DbEdt_NumeroFatExit();
}

// The client register, modally; the client it was left on becomes the invoice's.
void TFCadFatura::BtnClienteClick()
{
    LimpaRetornoPesquisa(1, 4);
    AbreFormularioPorNome(QStringLiteral("TFCadCliente"), true);
    const QString cnpj = RetornoPesquisa1.trimmed();
    if (!Fatura->EmEdicao() || cnpj.isEmpty())
        return;
    Fatura->Qry_Fatura->fieldByName(QStringLiteral("COD_CNPJ_CPF")).setValue(cnpj);
    // Sends the client taken from the register through the same check as a typed one, which also
    // updates the pre-invoice requirement.
    DbEdt_ClienteExit();
    EdtNomeCliente->setText(RetornoPesquisa3.trimmed());
    EdtNomeClienteND->setText(RetornoPesquisa3.trimmed());
}

// Escape empties a date being typed; with letter "C", "T", "I" or "L" the gross total of an
// invoice with NDs is theirs and takes no key.
bool TFCadFatura::filtraTeclaFatura(QObject* objeto, QKeyEvent* tecla)
{
    if (!Fatura->EmEdicao())
        return false;
    // Returning true consumes the key, so Escape clears the date and goes no further, to the edit
    // or to the window. It does so only during an edit; at other times the key keeps its usual
    // meaning.
    if ((objeto == DbEdt_DataEmissao || objeto == DbEdt_DataVencimento) && tecla->key() == Qt::Key_Escape) {
        Fatura->Qry_Fatura->fieldByName(objeto == DbEdt_DataEmissao ? QStringLiteral("DATA_EMISSAO") : QStringLiteral("DATA_VENCIMENTO"))
            .setValue(korv::db::Variant());
        return true;
    }
    // Just printable characters are stopped: arrows carry no text and Tab's is a control
    // character, so the clerk can still move out of the field. TemNds comes last and is asked only
    // for a real character typed into this edit with one of the four letters.
    if (objeto == DbEdt_TotBrutoFatura && !tecla->text().isEmpty() && tecla->text().at(0).isPrint()
        && QStringList{QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("L")}.contains(Fatura->Texto("LETRA"))
        && Fatura->TemNds()) {
        MensagemTitulo(this, QStringLiteral("Impossível alterar o Total Bruto. Existe Nds lançadas nesta Fatura."), QStringLiteral("Korvelta"),
                       MB_OK | MB_ICONWARNING);
        return true;
    }
    return false;
}

// --- Printing ------------------------------------------------------------------------------------------------

void TFCadFatura::ImprimirClick()
{
    // The options are a reference into the printing object and are filled again at each printing,
    // so a changed box, right or configured folder takes effect without reopening the screen. The
    // wait cursor starts once they are set and ends when the method returns, by an exception too.
    OpcoesImpressaoFatura& opcoes = m_impressao->Opcoes;
    opcoes.imprimirNds = CkImprimirNDs->isChecked();
    opcoes.visualizar = CkVisualizar->isChecked();
    opcoes.enviaArquivo = CkEnviaArquivo->isChecked();
    opcoes.podeImprimirSemValor =
        VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), kNivel2, kNivel3, QStringLiteral("Imprimir Sem Valor"));
    opcoes.pastaBoleto = LeIni(QStringLiteral("CAMINHOS"), QStringLiteral("BOLETO"));
    opcoes.pastaReserva = CaminhoPastaSistema(QStringLiteral("backupBoleto"));
    CursorEspera espera;
    m_impressao->Imprimir();
}

// --- NDs ---------------------------------------------------------------------------------------------------------

void TFCadFatura::Incluir1Click()
{
    LblVerBruto->clear();
    LblVerDesconto->clear();
    // The cursor goes to the ND number only if a new line was really started; a refusal leaves the
    // focus where it was.
    if (Fatura->IncluirNd())
        DbEdt_ND->setFocus();
}

void TFCadFatura::DbEdt_NDExit()
{
    executa([this] {
        // The check runs just for a number typed into a new ND. Leaving the field empty, for
        // instance to press the cancel button, triggers nothing, so the clerk can back out without
        // a message.
        if (Fatura->Qry_FaturaItem->state() == DatasetState::Insert && !DbEdt_ND->text().trimmed().isEmpty()) {
            Gravar1->setFocus();
            Fatura->ConfereNd();
        }
    });
}

void TFCadFatura::Gravar1Click()
{
    Fatura->GravarNd();
    // Reached only when the ND was saved, since an error leaves the method at the call above. With
    // the focus back on the include button, a series of NDs can be entered from the keyboard.
    Incluir1->setFocus();
}

void TFCadFatura::Cancelar1Click()
{
    Fatura->CancelarNd();
}

void TFCadFatura::Excluir1Click()
{
    LblVerBruto->clear();
    LblVerDesconto->clear();
    Fatura->ExcluirNd();
}

void TFCadFatura::ExcluirTudoClick()
{
    Fatura->ExcluirTodasNds();
}

// Shows the verified gross and discount with two decimals beside the ND data. The labels are a
// snapshot and do not follow later changes, so searching, including or altering an invoice and
// including or deleting an ND clear them.
void TFCadFatura::BtnRecalculaClick()
{
    const auto [bruto, desconto] = Fatura->VerificaTotal();
    LblVerBruto->setText(QStringLiteral("Vl.Bruto: ") + bruto.toText(2));
    LblVerDesconto->setText(QStringLiteral("Vl.Desconto: ") + desconto.toText(2));
}

// The ND of the row, in the dispatch-note screen, modally.
void TFCadFatura::DBGrid_1DblClick()
{
    korv::db::Dataset& lista = *Fatura->Qry_ViewItens;
    if (!lista.isActive() || lista.isEmpty())
        return;
    const int grupo = int(lista.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger());
    // The list holds the group's numeric code, but AbreDocumento expects the sigla, so it is
    // looked up first.
    const QString sigla = Fatura->Conexao()
                              .queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :g"), {grupo})
                              .toString()
                              .trimmed();
    const QString classe = QStringLiteral("TFCadNotaDespacho");
    QWidget* tela = korv::ui::FormRegistry::create(classe);
    // One test covers two cases: dynamic_cast gives null both when the registry has no such screen
    // and when the screen cannot open a document by key. Deleting a null pointer does nothing, so
    // the same exit serves both.
    auto* abertura = dynamic_cast<AbreDocumentoTela*>(tela);
    if (!abertura) {
        delete tela;
        MensagemTitulo(this, korv::ui::FormRegistry::unavailableMessage(classe), QStringLiteral("Korvelta"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Until MostraFormulario is called this method is responsible for the new screen, so a failed
    // opening must delete it here. The exception is then passed on for executa to report, and the
    // empty screen is not shown.
    try {
        abertura->AbreDocumento(sigla, lista.fieldByName(QStringLiteral("NUM_ND")).asString().trimmed());
    } catch (...) {
        delete tela;
        throw;
    }
    MostraFormulario(tela, true);
}

void TFCadFatura::BtnLocClick()
{
    const std::optional<QString> resposta = korv::ui::DialogHost::inputText(this, QStringLiteral("Consulta Nota Despacho"),
                                                                            QStringLiteral("Nota de Despacho a ser Pesquisada:"));
    bool ok = false;
    // ok stays false both when the box was cancelled and when the text is not a whole number, so
    // the single test below handles the two alike. A typed " 123 " is accepted, because the text
    // is trimmed first.
    const int numero = resposta ? resposta->trimmed().toInt(&ok) : 0;
    if (!ok) {
        MensagemTitulo(this, QStringLiteral("Número de Nota de Despacho Inválido!"), QStringLiteral("Korvelta"), MB_OK | MB_ICONERROR);
        return;
    }
    korv::db::Dataset& lista = *Fatura->Qry_ViewItens;
    // The position is the result: returning on a match leaves the dataset on that row, and the
    // grid with it. Rows are compared by number alone, so the first one in list order is taken,
    // whatever its group.
    for (lista.first(); !lista.eof(); lista.next())
        if (lista.fieldByName(QStringLiteral("NUM_ND")).asInteger() == numero)
            return;
    // After a failed search the dataset stands past its end; moving to the last row gives the grid
    // a real current row again before the message appears.
    lista.last();
    MensagemTitulo(this, QStringLiteral("Nota de Despacho não Localizada!"), QStringLiteral("Korvelta"), MB_OK | MB_ICONINFORMATION);
}
