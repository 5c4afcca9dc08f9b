/*
 * Drives a form that gathers the data of a simplified dispatch note, has it validated and
 * generated, and prints the results. The widgets hold only text and choices; the invoice and
 * cubage rows, the rules and the generation belong to m_emissao, whose datasets the two grids show
 * through data sources. "Gerar" posts the pending grid rows, takes a snapshot of the inputs,
 * validates it and generates from that same snapshot, and the inputs are partly cleared on
 * success. In the other direction, m_emissao calls back through the hooks and signals set in liga:
 * to open the justification window, print, add a result to the list or close the form. Because so
 * much points into m_emissao, it must be created before the widgets and destroyed after the grids
 * and their sources.
 */
#include "documents/telas/UCadNotaDespachoSimples.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/telas/UJustificativaNotaFiscal.h"
#include "documents/telas/UImpressaoND.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Look.h"

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::ui::DBGrid;

namespace {

const QString kDicaImprimir = QStringLiteral("Clique duas vezes para imprimir a ND selecionada");

// A lookup button that the focus passes by.
QToolButton* botaoEmissao(QWidget* pai, const QString& nome)
{
    // The cast has no run-time check, so CriaBotaoPesquisa must really return a QToolButton.
    auto* botao = static_cast<QToolButton*>(CriaBotaoPesquisa(pai, nome, QString()));
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

// With tamanho at 0 the box keeps Qt's own length limit; a positive value caps what can be typed.
QLineEdit* caixaEmissao(QWidget* pai, const QString& nome, int tamanho = 0)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    return edit;
}

QComboBox* listaEmissao(QWidget* pai, const QString& nome)
{
    auto* combo = new QComboBox(pai);
    combo->setObjectName(nome);
    return combo;
}

// Stacks a label over a row of controls. The controls may come in with another parent: adding the
// row to the column layout moves them under the new area. The first control becomes the label's
// buddy, so the "&" in a label gives it a shortcut: "&Ordem de Coleta" takes Alt+O to
// edtGrpColeta.
QWidget* rotuladoEmissao(QWidget* pai, const QString& texto, std::initializer_list<QWidget*> controles)
{
    auto* area = new QWidget(pai);
    auto* coluna = new QVBoxLayout(area);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(2);
    auto* rotulo = new QLabel(texto, area);
    coluna->addWidget(rotulo);
    auto* linha = new QHBoxLayout;
    for (QWidget* controle : controles)
        linha->addWidget(controle);
    coluna->addLayout(linha);
    if (controles.size() > 0)
        rotulo->setBuddy(*controles.begin());
    return area;
}

// The field names in colunas must exist in the dataset behind fonte, since linhaVaziaEmissao later
// looks up each shown column by that name.
DBGrid* gradeEmissao(QWidget* pai, const QString& nome, korv::ui::DataSource* fonte, std::vector<korv::ui::GridColumn> colunas)
{
    auto* g = new DBGrid(pai);
    g->setObjectName(nome);
    g->setDataSource(fonte);
    g->setColumns(std::move(colunas));
    g->setAlwaysShowEditor(true);
    g->setMinimumHeight(110);
    return g;
}

// True while the current row has an edit or insert not yet posted; callers check it before
// posting, appending or reacting to a column exit.
bool linhaEmEdicao(const Dataset& linhas)
{
    return linhas.state() == DatasetState::Insert || linhas.state() == DatasetState::Edit;
}

// A row whose shown columns are all blank.
bool linhaVaziaEmissao(const DBGrid& grade, const Dataset& linhas)
{
    // Just the shown columns are read, so a value held in a field without a column does not make
    // the row count as filled. Text made of spaces counts as blank.
    for (int i = 0; i < grade.columnCountShown(); ++i)
        if (!linhas.fieldByName(grade.column(i).fieldName).asString().trimmed().isEmpty())
            return false;
    return true;
}

void selecionaTexto(QComboBox* combo, const QString& texto)
{
    // MatchFixedString ignores case, so " caixa " finds an item "CAIXA" after trimming. When
    // nothing matches, findText gives -1, which leaves the combo with no choice instead of the
    // previous one.
    combo->setCurrentIndex(combo->findText(texto.trimmed(), Qt::MatchFixedString));
}

}  // namespace

// The order matters: montaTela builds data sources over datasets of m_emissao, liga connects
// widgets that montaTela made, and LimpaDados comes last because it sets the locks of the total
// boxes from the state of m_emissao.
TFCadNotaDespachoSimples::TFCadNotaDespachoSimples(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadNotaDespachoSimples"));
    setWindowTitle(QStringLiteral("Emissão Simplificada de Nota de Despacho"));
    m_emissao = std::make_unique<TEmissaoSimplificadaND>(FDMDataBase->ADODatabase);
    montaTela();
    liga();
    DBCb_Enb->addItems(m_emissao->Embalagens());
    DBCb_Carga->addItems(m_emissao->Conteudos());
    // Adding items to an empty combo selects the first one, so both are reset to force a
    // deliberate choice.
    DBCb_Enb->setCurrentIndex(-1);
    DBCb_Carga->setCurrentIndex(-1);
    LimpaDados();
}

// Takes things down by hand, from what depends on m_emissao to m_emissao itself. The event filters
// go first among the widgets, so that focus changes during the teardown cannot reach eventFilter
// and append a row.
TFCadNotaDespachoSimples::~TFCadNotaDespachoSimples()
{
    // This window was built over m_emissao->NotaDasLinhas(), so it must go before m_emissao.
    // Deleting null is harmless when it was never opened.
    delete m_justificativa.data();
    for (QObject* vigiado : std::initializer_list<QObject*>{txtObservacao, DBGrid_NotaFiscal, DBGrid_Cubagem})
        vigiado->removeEventFilter(this);
    korv::ui::silenceChildren(this);
    // The grids and their sources go before the rows they show.
    for (QObject* vista : std::initializer_list<QObject*>{DBGrid_NotaFiscal, DBGrid_Cubagem, DS_NotaFiscal, DS_Cubagem})
        delete vista;
    // Members are destroyed before the QWidget base deletes its child widgets. Without the
    // explicit deletes above, the grids and sources would outlive the datasets they point to.
    m_emissao.reset();
}

// Creates the widgets and their layout, with no behaviour attached; liga does that afterwards.
// m_emissao must already exist.
void TFCadNotaDespachoSimples::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("Informe os seguintes dados para emissão e clique em \"Gerar\""), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);

    edtGrpColeta = caixaEmissao(GroupBox1, QStringLiteral("edtGrpColeta"), 4);
    edtNrColeta = caixaEmissao(GroupBox1, QStringLiteral("edtNrColeta"), 9);
    edtGrpColeta->setMaximumWidth(50);
    sb_pesqColeta = botaoEmissao(GroupBox1, QStringLiteral("sb_pesqColeta"));
    cbCifFob = listaEmissao(GroupBox1, QStringLiteral("cbCifFob"));
    // The order and the first letters are both relied on: sb_pesqColetaClick selects by index 0, 1
    // or 2, and LetraPagador sends the first letter on as the payer code.
    cbCifFob->addItems({QStringLiteral("CIF"), QStringLiteral("FOB"), QStringLiteral("Terceiro")});
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("&Ordem de Coleta"), {edtGrpColeta, edtNrColeta, sb_pesqColeta}), 0, 0);
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("&Frete Pago"), {cbCifFob}), 0, 1);

    edtRem = caixaEmissao(GroupBox1, QStringLiteral("edtRem"), 14);
    edtDest = caixaEmissao(GroupBox1, QStringLiteral("edtDest"), 14);
    edtTer = caixaEmissao(GroupBox1, QStringLiteral("edtTer"), 14);
    SB_PesqClienteRem = botaoEmissao(GroupBox1, QStringLiteral("SB_PesqClienteRem"));
    SB_PesqClienteDest = botaoEmissao(GroupBox1, QStringLiteral("SB_PesqClienteDest"));
    SB_PesqClienteTerc = botaoEmissao(GroupBox1, QStringLiteral("SB_PesqClienteTerc"));
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Código do Remetente"), {edtRem, SB_PesqClienteRem}), 1, 0);
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Código do Destinatário"), {edtDest, SB_PesqClienteDest}), 1, 1);
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Código do Terceiro"), {edtTer, SB_PesqClienteTerc}), 1, 2);

    DBCb_Carga = listaEmissao(GroupBox1, QStringLiteral("DBCb_Carga"));
    DBCb_Enb = listaEmissao(GroupBox1, QStringLiteral("DBCb_Enb"));
    btnLocServico = botaoEmissao(GroupBox1, QStringLiteral("btnLocServico"));
    cbServico = listaEmissao(GroupBox1, QStringLiteral("cbServico"));
    cbServico->setMinimumWidth(260);
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Conteúdo"), {DBCb_Carga}), 2, 0);
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Embalagem"), {DBCb_Enb}), 2, 1);
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Tipo de Serviço"), {btnLocServico, cbServico}), 2, 2);

    // The sources refer to datasets owned by m_emissao, not to copies, so rows typed in the grids
    // are the ones that validation and generation work with.
    DS_NotaFiscal = new korv::ui::DataSource(&m_emissao->NotasFiscais(), this);
    DS_Cubagem = new korv::ui::DataSource(&m_emissao->Cubagens(), this);
    DBGrid_NotaFiscal = gradeEmissao(GroupBox1, QStringLiteral("DBGrid_NotaFiscal"), DS_NotaFiscal,
                              {{QStringLiteral("NUMERO_NOTAFISCAL"), QStringLiteral("Número"), 70},
                               {QStringLiteral("DATA_NOTAFISCAL"), QStringLiteral("Data"), 80},
                               {QStringLiteral("VALOR_NOTAFISCAL"), QStringLiteral("Valor "), 80},
                               {QStringLiteral("SERIE_NF"), QStringLiteral("Série"), 40}});
    DBGrid_Cubagem = gradeEmissao(GroupBox1, QStringLiteral("DBGrid_Cubagem"), DS_Cubagem,
                           {{QStringLiteral("SIG_CUBAGEM"), QStringLiteral("Sigla"), 60},
                            {QStringLiteral("PESO_REAL"), QStringLiteral("Peso Real"), 70},
                            {QStringLiteral("COMPRIMENTO"), QStringLiteral("Comp."), 60},
                            {QStringLiteral("ALTURA"), QStringLiteral("Altura"), 60},
                            {QStringLiteral("LARGURA"), QStringLiteral("Largura"), 60},
                            {QStringLiteral("QTDE_VOLUME"), QStringLiteral("Volume"), 60}});
    DBGrid_NotaFiscal->setMinimumWidth(300);
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Notas &Fiscais"), {DBGrid_NotaFiscal}), 3, 0, 1, 1);
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("&Cubagens"), {DBGrid_Cubagem}), 3, 1, 1, 2);

    txtObservacao = new QPlainTextEdit(GroupBox1);
    txtObservacao->setObjectName(QStringLiteral("txtObservacao"));
    txtObservacao->setMaximumHeight(60);
    // Tab moves on to the next field instead of putting a tab character into the text.
    txtObservacao->setTabChangesFocus(true);
    g->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("&Observações"), {txtObservacao}), 4, 0, 1, 3);

    edtVolumes = caixaEmissao(GroupBox1, QStringLiteral("edtVolumes"), 9);
    edtKgReal = caixaEmissao(GroupBox1, QStringLiteral("edtKgReal"), 15);
    edtkgCubado = caixaEmissao(GroupBox1, QStringLiteral("edtkgCubado"), 15);
    edtVlDeclarado = caixaEmissao(GroupBox1, QStringLiteral("edtVlDeclarado"), 18);
    CkPreemissao = new QCheckBox(QStringLiteral("Pré-emissão"), GroupBox1);
    CkPreemissao->setObjectName(QStringLiteral("CkPreemissao"));
    Incluir = new QPushButton(QStringLiteral("Gerar"), GroupBox1);
    Incluir->setObjectName(QStringLiteral("Incluir"));
    auto* resumo = new QHBoxLayout;
    resumo->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Volumes"), {edtVolumes}));
    resumo->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Kg Real"), {edtKgReal}));
    resumo->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Kg Cubado"), {edtkgCubado}));
    resumo->addWidget(rotuladoEmissao(GroupBox1, QStringLiteral("Vl.Declarado"), {edtVlDeclarado}));
    resumo->addWidget(CkPreemissao, 0, Qt::AlignBottom);
    resumo->addWidget(Incluir, 0, Qt::AlignBottom);
    g->addLayout(resumo, 5, 0, 1, 3);
    layout->addWidget(GroupBox1);

    auto* geradas = new QGroupBox(QStringLiteral("ND's Geradas"), this);
    geradas->setObjectName(QStringLiteral("GroupBox2"));
    auto* lg = new QHBoxLayout(geradas);
    lstNDs = new QListWidget(geradas);
    lstNDs->setObjectName(QStringLiteral("lstNDs"));
    lstNDs->setToolTip(kDicaImprimir);
    lstNDs->setMaximumHeight(110);
    BitBtn1 = new QPushButton(QStringLiteral("Imprimir"), geradas);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    lg->addWidget(lstNDs, 1);
    lg->addWidget(BitBtn1, 0, Qt::AlignTop);
    layout->addWidget(geradas);

    // Each call starts from the widget that ended the previous one, which makes a single chain; a
    // field added in the middle needs both neighbouring calls changed. The lookup buttons are left
    // out because they take no focus.
    setTabOrder(edtGrpColeta, edtNrColeta);
    setTabOrder(edtNrColeta, cbCifFob);
    setTabOrder(cbCifFob, edtRem);
    setTabOrder(edtRem, edtDest);
    setTabOrder(edtDest, edtTer);
    setTabOrder(edtTer, DBCb_Carga);
    setTabOrder(DBCb_Carga, DBCb_Enb);
    setTabOrder(DBCb_Enb, cbServico);
    setTabOrder(cbServico, DBGrid_NotaFiscal);
    setTabOrder(DBGrid_NotaFiscal, DBGrid_Cubagem);
    setTabOrder(DBGrid_Cubagem, txtObservacao);
    setTabOrder(txtObservacao, edtVolumes);
    setTabOrder(edtVolumes, edtKgReal);
    setTabOrder(edtKgReal, edtkgCubado);
    setTabOrder(edtkgCubado, edtVlDeclarado);
    setTabOrder(edtVlDeclarado, CkPreemissao);
    setTabOrder(CkPreemissao, Incluir);
    resize(820, 640);
}

// Connects the widgets to their handlers and gives m_emissao its hooks into the form. Call it
// once, after montaTela: a second call would duplicate the signal connections.
void TFCadNotaDespachoSimples::liga()
{
    AoClicar(sb_pesqColeta, this, [this] { sb_pesqColetaClick(); });
    // The three client buttons share a handler, which tells them apart by the pointer captured
    // here.
    for (QToolButton* botao : {SB_PesqClienteRem, SB_PesqClienteDest, SB_PesqClienteTerc})
        AoClicar(botao, this, [this, botao] { SB_PesqClienteRemClick(botao); });
    AoClicar(btnLocServico, this, [this] { btnLocServicoClick(); });
    AoClicar(Incluir, this, [this] { CalcularClick(); });
    AoClicar(BitBtn1, this, [this] { ImprimirClick(); });
    connect(lstNDs, &QListWidget::itemSelectionChanged, this, [this] { lstNDsClick(); });
    connect(lstNDs, &QListWidget::itemDoubleClicked, this, [this] { ExecutaAcao(this, [this] { lstNDsDblClick(); }); });
    txtObservacao->installEventFilter(this);

    DBGrid_NotaFiscal->onKeyDown = [this](QKeyEvent& tecla) { return DBGrid_NotaFiscalKeyDown(tecla); };
    DBGrid_Cubagem->onKeyDown = [this](QKeyEvent& tecla) { return DBGrid_CubagemKeyDown(tecla); };
    AoSairColuna(DBGrid_NotaFiscal, this, [this](const QString& campo) { DBGrid_NotaFiscalColExit(campo); });
    // Data and state changes lead to the same handlers. These ignore what changed and ask
    // m_emissao again whether there are rows, so extra calls do no harm.
    DS_NotaFiscal->onDataChange = [this](korv::ui::DataSource&, korv::db::Field*) { DS_NotaFiscalDataChange(); };
    DS_Cubagem->onDataChange = [this](korv::ui::DataSource&, korv::db::Field*) { DS_CubagemDataChange(); };
    DS_NotaFiscal->onStateChange = [this](korv::ui::DataSource&) { DS_NotaFiscalDataChange(); };
    DS_Cubagem->onStateChange = [this](korv::ui::DataSource&) { DS_CubagemDataChange(); };
    for (QWidget* grade : {static_cast<QWidget*>(DBGrid_NotaFiscal), static_cast<QWidget*>(DBGrid_Cubagem)})
        grade->installEventFilter(this);

    // These hooks let m_emissao reach the user interface without knowing the form. They capture
    // this, so they must not be called once the form is gone.
    m_emissao->abreJustificativaNF = [this] { JustificaNF(); };
    m_emissao->imprime = [this](Dataset& nd, Dataset& cubagem, Dataset& notas) {
        CriaImpressaoND(this, nd, cubagem, notas, QString(), QString(), false, true, false, false);
    };
    connect(m_emissao.get(), &TEmissaoSimplificadaND::resultadoAdicionado, this,
            [this](const QString& entrada) { lstNDs->addItem(entrada); });
    // Queued, so close() runs from the event loop after the emitting code has returned, not in the
    // middle of it. closeEvent then asks PedeFechamento again before the form really closes.
    connect(m_emissao.get(), &TEmissaoSimplificadaND::fechamentoLiberado, this, [this] { close(); }, Qt::QueuedConnection);
}

// Watches the observations box and both grids. The events are only observed: each still goes on to
// the base class, so normal focus handling is kept.
bool TFCadNotaDespachoSimples::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == txtObservacao && evento->type() == QEvent::FocusOut)
        txtObservacaoExit();
    // An empty grid takes a first row as the clerk enters it, so that it can be typed into.
    if (evento->type() == QEvent::FocusIn && (objeto == DBGrid_NotaFiscal || objeto == DBGrid_Cubagem)) {
        // The cast is valid because objeto has just been compared with the two grids.
        Dataset& linhas = *static_cast<DBGrid*>(objeto)->dataset();
        // A closed dataset is left alone, and the state check avoids a second append while the
        // first row is still being inserted.
        if (linhas.isActive() && linhas.isEmpty() && !linhaEmEdicao(linhas))
            ExecutaAcao(this, [&linhas] { linhas.append(); });
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

void TFCadNotaDespachoSimples::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    CarregaImagensFormulario(this);
}

// Refuses to close while PedeFechamento returns false. The form then stays open, and a later
// fechamentoLiberado signal calls close() and comes back through this check.
void TFCadNotaDespachoSimples::closeEvent(QCloseEvent* event)
{
    if (!m_emissao->PedeFechamento()) {
        MensagemSistema(this, QStringLiteral("Existem processos em andamento! Por favor aguarde."), MB_ICONWARNING);
        event->ignore();
        return;
    }
    korv::ui::Form::closeEvent(event);
}

// --- Inputs ------------------------------------------------------------------------------------------

QString TFCadNotaDespachoSimples::LetraPagador()
{
    // Reading the payer can change the screen: with nothing chosen, CIF is selected, so the result
    // is not empty. The letters are "C", "F" and "T" for the three items.
    if (cbCifFob->currentIndex() < 0)
        cbCifFob->setCurrentIndex(0);
    return cbCifFob->currentText().left(1);
}

// Copies the inputs as typed, without converting or checking them; numbers stay text until
// m_emissao handles them. The grid rows are not included, as m_emissao already holds them. Through
// LetraPagador this may also select CIF.
DadosEmissaoND TFCadNotaDespachoSimples::CapturaDados()
{
    DadosEmissaoND d;
    d.grupoColeta = edtGrpColeta->text();
    d.numeroColeta = edtNrColeta->text();
    d.pagador = LetraPagador();
    d.remetente = edtRem->text();
    d.destinatario = edtDest->text();
    d.terceiro = edtTer->text();
    d.conteudo = DBCb_Carga->currentText();
    d.embalagem = DBCb_Enb->currentText();
    d.valorDeclarado = edtVlDeclarado->text();
    d.volumes = edtVolumes->text();
    d.kgReal = edtKgReal->text();
    d.kgCubado = edtkgCubado->text();
    d.observacao = txtObservacao->toPlainText();
    d.preEmissao = CkPreemissao->isChecked();
    d.servico = cbServico->currentText();
    return d;
}

// Prepares for another note. Of the boxes, just the recipient and the four totals are emptied
// here; pickup, sender, third party, contents, packaging, service and observations stay for reuse.
void TFCadNotaDespachoSimples::LimpaDados()
{
    m_emissao->LimpaDados();
    // The constructor also calls this method while the form is still hidden, and then no focus is
    // set.
    if (isVisible() && cbCifFob->isEnabled())
        cbCifFob->setFocus();
    for (QLineEdit* edit : {edtDest, edtVolumes, edtKgReal, edtkgCubado, edtVlDeclarado})
        edit->clear();
    // Refreshed explicitly after m_emissao has been cleared, so the total boxes match the rows
    // that are left even if no dataset event arrives.
    DS_NotaFiscalDataChange();
    DS_CubagemDataChange();
}

// Lets the clerk pick a pickup order and fills the form from it. The search hands its result back
// in the globals RetornoPesquisa1 (group) and RetornoPesquisa2 (number), which must be read before
// another search overwrites them.
void TFCadNotaDespachoSimples::sb_pesqColetaClick()
{
    for (;;) {
        AbrePesquisa(QStringLiteral("TFPesqComplexaColeta"));
        edtGrpColeta->setText(RetornoPesquisa1.trimmed());
        edtNrColeta->setText(RetornoPesquisa2.trimmed());
        // A blank group or number ends the loop, which is the way out for a clerk who picks
        // nothing; the other fields are then left as they were.
        if (edtGrpColeta->text().isEmpty() || edtNrColeta->text().isEmpty())
            return;
        const std::optional<ColetaEmissaoND> coleta = m_emissao->Coleta(edtGrpColeta->text(), edtNrColeta->text());
        if (coleta && coleta->status == QLatin1String("C")) {
            MensagemSistema(this, QStringLiteral("Coleta Cancelada!"), MB_ICONINFORMATION);
            // A cancelled pickup reopens the search, before any payer or client data has been
            // copied.
            continue;
        }
        const QString pagador = coleta ? coleta->pagador : QString();
        // "C" selects CIF (0) and "F" selects FOB (1). Any other value, including the empty one
        // used when no pickup was found, selects Terceiro (2).
        cbCifFob->setCurrentIndex(pagador == QLatin1String("C") ? 0 : pagador == QLatin1String("F") ? 1 : 2);
        if (cbCifFob->currentIndex() == 2)
            edtTer->setText(coleta ? coleta->terceiro : QString());
        edtRem->setText(coleta ? coleta->remetente : QString());
        edtDest->setText(coleta ? coleta->destinatario : QString());
        selecionaTexto(DBCb_Carga, coleta ? coleta->conteudo : QString());
        selecionaTexto(DBCb_Enb, coleta ? coleta->embalagem : QString());
        return;
    }
}

void TFCadNotaDespachoSimples::SB_PesqClienteRemClick(QToolButton* botao)
{
    AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    // Any button other than the sender's and the recipient's falls to edtTer, so a new client
    // button needs its own case here.
    QLineEdit* destino = botao == SB_PesqClienteRem ? edtRem : botao == SB_PesqClienteDest ? edtDest : edtTer;
    destino->setText(RetornoPesquisa1.trimmed());
}

// Fills the service list for the route that m_emissao derives from the current inputs. The list is
// not refreshed when those inputs change later; this must run again.
void TFCadNotaDespachoSimples::btnLocServicoClick()
{
    const DadosEmissaoND dados = CapturaDados();
    const TrechoEmissaoND trecho = m_emissao->DefineTrecho(dados);
    if (!trecho.definido()) {
        MensagemSistema(this, QStringLiteral("Não foi possível definir o trecho!"), MB_ICONINFORMATION);
        return;
    }
    // The inner block ends the busy cursor before the list is filled and its popup opens.
    QStringList servicos;
    {
        korv::ui::BusyCursor ampulheta;
        servicos = m_emissao->ServicosDoTrecho(dados, trecho);
    }
    cbServico->clear();
    cbServico->addItems(servicos);
    // No service is preselected, so the clerk has to choose one from the popup.
    cbServico->setCurrentIndex(-1);
    if (cbServico->count() > 0) {
        if (cbServico->isVisible())
            cbServico->setFocus();
        cbServico->showPopup();
    }
}

// --- Rows ---------------------------------------------------------------------------------------------

void TFCadNotaDespachoSimples::DBGrid_NotaFiscalColExit(const QString& campo)
{
    // Leaving a column of a row that is merely being browsed must not trigger the column's
    // processing.
    if (!linhaEmEdicao(m_emissao->NotasFiscais()))
        return;
    m_emissao->SaidaColunaNotaFiscal(campo, edtRem->text());
}

// Key rules shared by both grids, where outra is the grid that Enter moves to. It returns true for
// keys dealt with here and false for those left to the grid.
bool TFCadNotaDespachoSimples::teclaGrade(DBGrid* grade, DBGrid* outra, QKeyEvent& tecla)
{
    Dataset& linhas = *grade->dataset();
    switch (tecla.key()) {
        // These keys are swallowed without action, so the grid's own handling of them does not
        // start or change rows; new rows come from Tab or from focusing an empty grid.
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Insert:
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (isVisible() && outra->isEnabled())
                outra->setFocus();
            return true;
        case Qt::Key_Delete:
            ExecutaAcao(this, [&linhas] {
                // A row still being inserted is not stored yet, so it is cancelled rather than
                // deleted. Otherwise the current row is deleted, provided there is one.
                if (linhas.state() == DatasetState::Insert)
                    linhas.cancel();
                else if (linhas.isActive() && !linhas.isEmpty())
                    linhas.deleteRecord();
            });
            return true;
        case Qt::Key_Tab:
            // Past the last column a new row begins.
            if (grade->currentColumnIndex() != grade->columnCountShown() - 1)
                return false;
            ExecutaAcao(this, [grade, &linhas] {
                // The editor is closed first so that its text belongs to the row being posted.
                // Only then is the next row appended and its first column opened; if post throws,
                // no new row is started.
                grade->closeEditor(true);
                if (linhaEmEdicao(linhas))
                    linhas.post();
                linhas.append();
                grade->openEditor(0);
            });
            return true;
        default:
            return false;
    }
}

// Locks or frees a total box. Locked, it is read-only, skipped by Tab and shown in the highlight
// colour. Read-only stops typing but not code, so LimpaDados can still clear it.
void TFCadNotaDespachoSimples::travaResumo(QLineEdit* edit, bool travado)
{
    edit->setReadOnly(travado);
    edit->setFocusPolicy(travado ? Qt::NoFocus : Qt::StrongFocus);
    QPalette cores = edit->palette();
    // Colours are taken from the application palette, not from the box, whose own palette was
    // already altered by earlier calls.
    cores.setColor(QPalette::Base, travado ? QApplication::palette().color(QPalette::Highlight)
                                           : QApplication::palette().color(QPalette::Base));
    cores.setColor(QPalette::Text, travado ? QApplication::palette().color(QPalette::Base) : QColor(Qt::black));
    edit->setPalette(cores);
}

void TFCadNotaDespachoSimples::DS_NotaFiscalDataChange()
{
    // With invoice rows present, the declared value can no longer be typed by hand; without them
    // it is open to the clerk.
    travaResumo(edtVlDeclarado, m_emissao->TemNotasFiscais());
}

void TFCadNotaDespachoSimples::DS_CubagemDataChange()
{
    // The same rule for cubage rows, which lock volumes, real weight and cubed weight together.
    const bool travado = m_emissao->TemCubagens();
    for (QLineEdit* edit : {edtVolumes, edtKgReal, edtkgCubado})
        travaResumo(edit, travado);
}

void TFCadNotaDespachoSimples::txtObservacaoExit()
{
    const QString maiusculas = txtObservacao->toPlainText().toUpper();
    // The text is replaced just when it differs, because setPlainText resets the cursor and the
    // undo history.
    if (maiusculas != txtObservacao->toPlainText())
        txtObservacao->setPlainText(maiusculas);
}

// Called by m_emissao through abreJustificativaNF. The previous window is deleted first, so at
// most one exists, and show() returns at once without waiting for the clerk.
void TFCadNotaDespachoSimples::JustificaNF()
{
    delete m_justificativa.data();
    m_justificativa = new TFJustificativaNotaFiscal(m_emissao->NotaDasLinhas(), this);
    m_justificativa->show();
    m_justificativa->raise();
}

// --- "Gerar" -------------------------------------------------------------------------------------------

void TFCadNotaDespachoSimples::postaGrades()
{
    for (DBGrid* g : {DBGrid_NotaFiscal, DBGrid_Cubagem}) {
        // The editor must close before the state is read, so that text still being typed is taken
        // into account. Blank rows are common here, since eventFilter appends one whenever an
        // empty grid gets the focus.
        g->closeEditor(true);
        Dataset& linhas = *g->dataset();
        if (!linhaEmEdicao(linhas))
            continue;
        // An untouched new row is dropped, not posted.
        if (linhas.state() == DatasetState::Insert && linhaVaziaEmissao(*g, linhas))
            linhas.cancel();
        else
            linhas.post();
    }
}

// Takes the clerk to the input that validation refused. For the pickup it reopens the search, and
// for the service it opens the list, loading it first if it is empty.
void TFCadNotaDespachoSimples::enfoca(CampoEmissaoND campo)
{
    QWidget* alvo = nullptr;
    switch (campo) {
        case CampoEmissaoND::Coleta:
            sb_pesqColetaClick();
            return;
        case CampoEmissaoND::Remetente: alvo = edtRem; break;
        case CampoEmissaoND::Destinatario: alvo = edtDest; break;
        case CampoEmissaoND::Terceiro: alvo = edtTer; break;
        case CampoEmissaoND::Volumes: alvo = edtVolumes; break;
        case CampoEmissaoND::KgReal: alvo = edtKgReal; break;
        case CampoEmissaoND::KgCubado: alvo = edtkgCubado; break;
        case CampoEmissaoND::ValorDeclarado: alvo = edtVlDeclarado; break;
        case CampoEmissaoND::Servico:
            if (cbServico->count() == 0) {
                btnLocServicoClick();
                return;
            }
            if (isVisible())
                cbServico->setFocus();
            cbServico->showPopup();
            return;
        // Values with no input of their own leave here, so alvo is not null when the focus is set
        // below.
        default: return;
    }
    if (isVisible())
        alvo->setFocus();
}

// Pending rows are posted before anything is read, so that validation and generation see complete
// grids. A refusal shows its message, moves to the field and generates nothing.
void TFCadNotaDespachoSimples::CalcularClick()
{
    postaGrades();
    const DadosEmissaoND dados = CapturaDados();
    const RecusaEmissaoND recusa = m_emissao->ValidaDados(dados);
    if (recusa.recusada()) {
        MensagemSistema(this, recusa.mensagem, MB_ICONINFORMATION);
        enfoca(recusa.foco);
        return;
    }
    bool gerada = false;
    {
        korv::ui::BusyCursor ampulheta;
        gerada = m_emissao->Gera(dados);
    }
    // When nothing was generated the inputs stay as they are, ready to be corrected and tried
    // again.
    if (gerada)
        LimpaDados();
}

// --- Printing ----------------------------------------------------------------------------------------

void TFCadNotaDespachoSimples::ImprimirClick()
{
    // Goes through the whole list regardless of selection, in the order the results arrived.
    // LimpaDados does not empty the list, so notes from earlier runs of this form are passed on
    // too.
    for (int i = 0; i < lstNDs->count(); ++i)
        m_emissao->ImprimeNDLista(lstNDs->item(i)->text());
}

void TFCadNotaDespachoSimples::lstNDsDblClick()
{
    // The current item may be unselected, for example after a Ctrl+click, and is then not printed.
    if (QListWidgetItem* item = lstNDs->currentItem(); item && item->isSelected())
        m_emissao->ImprimeNDLista(item->text());
}

void TFCadNotaDespachoSimples::lstNDsClick()
{
    const QList<QListWidgetItem*> selecionados = lstNDs->selectedItems();
    if (selecionados.isEmpty()) {
        lstNDs->setToolTip(QString());
        return;
    }
    const QString texto = selecionados.first()->text();
    // An entry starting with "OK -" gets the printing hint; any other shows its full text, so a
    // message too long for the list can be read.
    lstNDs->setToolTip(texto.startsWith(QStringLiteral("OK -")) ? kDicaImprimir : texto);
}
