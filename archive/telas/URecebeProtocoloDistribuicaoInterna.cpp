/*
 * Searches a pouch, an internal distribution protocol or a seal and lets the user protocol,
 * receive, refuse, flag as lost or label the documents listed. The form holds the widgets, while
 * TMaloteProtocolo holds the listed items and carries out the operations, calling back through
 * hooks set in the constructor when it needs a choice, a dialog or the progress bar. Most actions
 * end with HabilitaBotoes and dsItensDataChange, which recompute from the model which buttons may
 * be used. The filter, the sort order and the current row live in the model's dataset, which the
 * grid displays.
 */
#include "archive/telas/URecebeProtocoloDistribuicaoInterna.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "archive/telas/UImpressaoEtiquetaGED.h"
#include "archive/telas/URecebeAnexoMalote.h"
#include "archive/telas/URelAcompanhamentoRetDocto.h"
#include "forms/UComboGeral.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

namespace {

QString TextoProtocolo(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The reason type of a commission pendency.
const int kMotivoPendenciaComissao = 23;

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(QLatin1String(nome));
    return botao;
}

// Read-only is used for fields that the program fills in, such as the client or the commission's
// responsible person.
QLineEdit* Edit(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->setReadOnly(somenteLeitura);
    return edit;
}

}  // namespace

// The model is built in the initialiser list because montaTela already binds the grid to its
// dataset.
TFRecebeProtocoloDistribuicaoInterna::TFRecebeProtocoloDistribuicaoInterna(QWidget* parent)
    : korv::ui::Form(parent), m_malote(std::make_unique<TMaloteProtocolo>(*FDMDataBase->ADODatabase))
{
    setObjectName(QStringLiteral("FRecebeProtocoloDistribuicaoInterna"));
    setWindowTitle(TextoProtocolo("Protocolos de Distribuição Interna"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The widgets come before the hooks and the initial state below, which use the progress bar,
    // the origin combo and the tab buttons.
    montaTela();

    m_malote->EscolheReceptor = [this](korv::db::Dataset& receptores) {
        // The return slots are emptied first, so that leaving the dialog without a choice gives an
        // empty text and not the result of an earlier lookup.
        LimpaRetornoPesquisa(1, 3);
        auto combo = TFComboGeral::CriaComboGeral(this, &receptores, TextoProtocolo("Filtro de Usuário e Departamento"),
                                                  TextoProtocolo("Informe o Usuário:"), QStringLiteral("USUARIO-DEPTO"), true, false,
                                                  true, true, QString());
        return RetornoPesquisa1.trimmed();
    };
    m_malote->AbreAnexos = [this](const QString& origem, int malote, int item) {
        // The local unique_ptr keeps the dialog alive through execModal and deletes it on return.
        auto dialogo = TFRecebeAnexoMalote::CriaRecebimentoAnexos(this, origem, malote, item);
        dialogo->execModal();
    };
    m_malote->PedeMotivoPendencia = [this] {
        auto dialogo = TFLogAlteracao::CriaLogAlteracao(
            this, {.tipoMotivo = kMotivoPendenciaComissao, .mensagem = TextoProtocolo("Informe o motivo da pendência")});
        return dialogo->motivoConfirmado();
    };
    m_malote->Progresso = [this](int porcento) { pgbar->setValue(porcento); };

    // The origins are the agents'; they narrow only a pouch search.
    korv::db::Dataset origens(FDMDataBase->ADODatabase, QStringLiteral("select sigla from dbo.getfiliais(null)"));
    for (origens.open(); !origens.eof(); origens.next())
        cbOrigem->addItem(origens.field(0).asString());
    // The option checked in montaPesquisa raised no click, so this call sets the origin combo to
    // match it: with the seal option on, the combo starts disabled.
    rbMaloteClick();
    // Before any search no signal has told the buttons about the model's state, so both refreshes
    // are made once by hand.
    HabilitaBotoes();
    dsItensDataChange();
}

TFRecebeProtocoloDistribuicaoInterna::~TFRecebeProtocoloDistribuicaoInterna() = default;

// Creates the widgets first and connects most of their signals at the end, so filling them during
// construction sets off no handler.
void TFRecebeProtocoloDistribuicaoInterna::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(montaPesquisa());
    topo->addWidget(montaFiltro(), 1);
    layout->addLayout(topo);

    // The grid works on the model's own dataset, so moving in the grid moves the row that the
    // model's operations see.
    m_fonte = new korv::ui::DataSource(&m_malote->Itens(), this);
    gridDoctos = CriaGradeLista(this, QStringLiteral("gridDoctos"), m_fonte,
                                {{.fieldName = "SIG_DOC", .title = "Sig.Doc.", .width = 60},
                                 {.fieldName = "NUMERO_DOC", .title = "Documento", .width = 90},
                                 {.fieldName = "SIG_ORIGEM", .title = "Orig.Malote", .width = 70},
                                 {.fieldName = "Status_Malote_Item", .title = "Status", .width = 50},
                                 {.fieldName = "ds_Cliente", .title = "Cliente", .width = 200},
                                 {.fieldName = "ANEXO", .title = "Anexo", .width = 50},
                                 {.fieldName = "DESC_DOCTO", .title = "Tipo de Documento", .width = 160},
                                 {.fieldName = "RECEPTOR", .title = "Recebido por", .width = 90},
                                 {.fieldName = "cnpj_cliente", .title = "CNPJ Cliente", .width = 120},
                                 {.fieldName = "SEQUENCIA", .title = "Malote", .width = 60},
                                 {.fieldName = "item", .title = "Item do Malote", .width = 60},
                                 {.fieldName = "Receptor_prot", .title = "Receptor", .width = 160},
                                 {.fieldName = "SEQ_PROT", .title = "Protocolo", .width = 70},
                                 {.fieldName = "COD_CAIXA", .title = "Caixa", .width = 50},
                                 {.fieldName = "COD_SACO", .title = "Saco", .width = 50},
                                 {.fieldName = "DT_GED", .title = "Data GED", .width = 120}});
    layout->addWidget(gridDoctos, 1);
    montaMenuGrade();

    auto* botoes = new QHBoxLayout;
    Imprimir = Botao(this, "Imprimir", QStringLiteral("&Imprimir"));
    Imprimir->setToolTip(TextoProtocolo("Impressão de documentos"));
    btnEtiqueta = Botao(this, "btnEtiqueta", QStringLiteral("&Etiquetas"));
    btnEtiqueta->setToolTip(TextoProtocolo("Impressão de etiquetas"));
    // Stays off until a search has found items; ExecutarBtnClick switches it.
    btnEtiqueta->setEnabled(false);
    pgbar = new QProgressBar(this);
    pgbar->setObjectName(QStringLiteral("pgbar"));
    // Matches the Progresso hook, which delivers a percentage.
    pgbar->setRange(0, 100);
    pgbar->setValue(0);
    botoes->addWidget(Imprimir);
    botoes->addWidget(btnEtiqueta);
    botoes->addWidget(pgbar, 1);
    btnSair = Botao(this, "btnSair", QStringLiteral("&Sair"));
    botoes->addWidget(btnSair);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(botoes);
    // Has to come before the first calls of HabilitaBotoes and dsItensDataChange, which touch the
    // buttons and groups created on these tabs.
    montaAbas();
    layout->addWidget(pgCtrl);
    resize(1100, 700);

    AoClicar(ExecutarBtn, this, [this] { ExecutarBtnClick(); });
    // One handler serves the three options, since it looks only at whether rbMalote is checked.
    for (QRadioButton* opcao : {rbMalote, rbProtocolo, rbLacre})
        AoClicar(opcao, this, [this] { rbMaloteClick(); });
    connect(cbFiltro, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { cbFiltroChange(); }); });
    AoClicar(ckRadical, this, [this] { ckRadicalClick(); });
    AoClicar(SB_PesqClienteCobr1, this, [this] { SB_PesqClienteCobr1Click(); });
    connect(gridDoctos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ExecutaAcao(this, [this, coluna] { gridDoctosTitleClick(coluna); }); });
    connect(gridDoctos, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { gridDoctosDblClick(); }); });
    connect(gridDoctos, &QAbstractItemView::clicked, this, [this] { gridDoctosCellClick(); });
    // Both signals are needed: scrolled covers a move to another row, dataSetChanged a change of
    // the rows themselves. Either can alter what is allowed for the current row.
    connect(&m_malote->Itens(), &korv::db::Dataset::scrolled, this, [this] { dsItensDataChange(); });
    connect(&m_malote->Itens(), &korv::db::Dataset::dataSetChanged, this, [this] { dsItensDataChange(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(btnEtiqueta, this, [this] { btnEtiquetaClick(); });
}

QWidget* TFRecebeProtocoloDistribuicaoInterna::montaPesquisa()
{
    auto* painel = new QWidget(this);
    auto* grade = new QGridLayout(painel);
    edtMalote = Edit(painel, "edtMalote");
    edtMalote->setMaxLength(30);
    MaiusculasAoDigitar(edtMalote);
    cbOrigem = new QComboBox(painel);
    cbOrigem->setObjectName(QStringLiteral("cbOrigem"));
    grade->addWidget(new QLabel(TextoProtocolo("Número"), painel), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Origem"), painel), 0, 1);
    grade->addWidget(edtMalote, 1, 0);
    grade->addWidget(cbOrigem, 1, 1);
    ExecutarBtn = Botao(painel, "ExecutarBtn", QStringLiteral("&Localizar"));
    ExecutarBtn->setToolTip(TextoProtocolo("Localiza Operação"));
    ExecutarBtn->setDefault(true);
    grade->addWidget(ExecutarBtn, 1, 2);
    auto* tipos = new QGroupBox(QStringLiteral("Tipo de Documento"), painel);
    tipos->setObjectName(QStringLiteral("GB_TipoDocumento"));
    auto* linha = new QHBoxLayout(tipos);
    rbMalote = new QRadioButton(QStringLiteral("Malote de Documentos"), tipos);
    rbMalote->setObjectName(QStringLiteral("rbMalote"));
    rbProtocolo = new QRadioButton(TextoProtocolo("Protocolo de Distribuição Interna"), tipos);
    rbProtocolo->setObjectName(QStringLiteral("rbProtocolo"));
    rbLacre = new QRadioButton(QStringLiteral("Lacre"), tipos);
    rbLacre->setObjectName(QStringLiteral("rbLacre"));
    // The seal is the search type the form starts with, in line with TipoEscolhido, which also
    // falls back to it.
    rbLacre->setChecked(true);
    for (QRadioButton* opcao : {rbMalote, rbProtocolo, rbLacre})
        linha->addWidget(opcao);
    grade->addWidget(tipos, 2, 0, 1, 3);
    return painel;
}

QWidget* TFRecebeProtocoloDistribuicaoInterna::montaFiltro()
{
    auto* grupo = new QGroupBox(QStringLiteral("Filtrar por Tipo de Documento / Cliente"), this);
    grupo->setObjectName(QStringLiteral("GB_Filtro"));
    auto* grade = new QGridLayout(grupo);
    cbFiltro = new QComboBox(grupo);
    cbFiltro->setObjectName(QStringLiteral("cbFiltro"));
    cbFiltro->addItem(QStringLiteral("TODOS"));
    // Read-only because its content comes from the client lookup; the filter uses whatever text is
    // here.
    edtCNPJ = Edit(grupo, "edtCNPJ", true);
    // static_cast does not check the type at run time, so CriaBotaoPesquisa has to return a
    // QToolButton.
    SB_PesqClienteCobr1 = static_cast<QToolButton*>(CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqClienteCobr1"),
                                                                      QStringLiteral("Pesquisa de Clientes")));
    ckRadical = new QCheckBox(QStringLiteral("Ativa Radical"), grupo);
    ckRadical->setObjectName(QStringLiteral("ckRadical"));
    ckRadical->setChecked(true);
    grade->addWidget(new QLabel(QStringLiteral("Tipo de Documento"), grupo), 0, 0);
    grade->addWidget(cbFiltro, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Cliente"), grupo), 0, 1);
    grade->addWidget(edtCNPJ, 1, 1);
    grade->addWidget(SB_PesqClienteCobr1, 1, 2);
    grade->addWidget(ckRadical, 1, 3);
    return grupo;
}

// Creates the action tabs under the grid. The receive and refuse tabs have the same shape and come
// from one lambda; the others are built one by one.
void TFRecebeProtocoloDistribuicaoInterna::montaAbas()
{
    pgCtrl = new QTabWidget(this);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));

    tabProtocolar = CriaAba(pgCtrl, QStringLiteral("tabProtocolar"), QStringLiteral("Protocolar"));
    auto* protocolar = new QHBoxLayout(tabProtocolar);
    btnProtDocSel = Botao(tabProtocolar, "btnProtDocSel", QStringLiteral("Documento Selecionado"));
    btnProtMalSel = Botao(tabProtocolar, "btnProtMalSel", QStringLiteral("Documentos Exibidos"));
    Button1 = Botao(tabProtocolar, "Button1", QStringLiteral("Documento Extraviado"));
    for (QPushButton* botao : {btnProtDocSel, btnProtMalSel, Button1})
        protocolar->addWidget(botao);
    protocolar->addStretch();
    // Two buttons share a handler: false protocols the selected document, true all those
    // displayed.
    AoClicar(btnProtDocSel, this, [this] { btnProtDocSelClick(false); });
    AoClicar(btnProtMalSel, this, [this] { btnProtDocSelClick(true); });
    AoClicar(Button1, this, [this] { Button1Click(); });

    using Handler = void (TFRecebeProtocoloDistribuicaoInterna::*)();
    // Builds one tab with three buttons. The pointers to the button members are passed so that the
    // lambda can fill them, and position ties the arrays together: index 0 acts on the document, 1
    // on the protocol and 2 on the pouch. For tabReceber, index 1 creates btnReceber, labels it
    // "Protocolo Selecionado" and connects btnReceberClick.
    const auto abaRecebimento = [this](const char* nomeAba, const QString& titulo, const char* nomeGrupo, QGroupBox*& grupo,
                                       std::array<QPushButton**, 3> botoes, std::array<const char*, 3> nomes,
                                       std::array<Handler, 3> handlers) {
        QWidget* aba = CriaAba(pgCtrl, QLatin1String(nomeAba), titulo);
        auto* layout = new QHBoxLayout(aba);
        grupo = new QGroupBox(titulo, aba);
        grupo->setObjectName(QLatin1String(nomeGrupo));
        auto* linha = new QHBoxLayout(grupo);
        const QString textos[3] = {QStringLiteral("Documento Selecionado"), QStringLiteral("Protocolo Selecionado"),
                                   QStringLiteral("Protocolos do Malote")};
        for (int i = 0; i < 3; ++i) {
            *botoes[i] = Botao(grupo, nomes[i], textos[i]);
            linha->addWidget(*botoes[i]);
            // Copied into a local so that the click lambda holds its own value; the handlers array
            // is gone once this lambda returns.
            const Handler handler = handlers[i];
            AoClicar(*botoes[i], this, [this, handler] { (this->*handler)(); });
        }
        layout->addWidget(grupo);
        layout->addStretch();
        return aba;
    };
    using T = TFRecebeProtocoloDistribuicaoInterna;
    tabReceber = abaRecebimento("tabReceber", QStringLiteral("Receber"), "GB_Receber", GB_Receber,
                                {&btnRecDoc, &btnReceber, &btnRecMal}, {"btnRecDoc", "btnReceber", "btnRecMal"},
                                {&T::btnRecDocClick, &T::btnReceberClick, &T::btnRecMalClick});
    tabNaoReceber = abaRecebimento("tabNaoReceber", TextoProtocolo("Não Receber"), "GB_NaoReceber", GB_NaoReceber,
                                   {&btnNaoRecDoc, &btnNaoRecProt, &btnNaoRecMal},
                                   {"btnNaoRecDoc", "btnNaoRecProt", "btnNaoRecMal"},
                                   {&T::btnNaoRecDocClick, &T::btnNaoRecProtClick, &T::btnNaoRecMalClick});

    tabComissao = CriaAba(pgCtrl, QStringLiteral("tabComissao"), TextoProtocolo("Comissão de Agentes"));
    auto* comissao = new QGridLayout(tabComissao);
    edtDtComissao = Edit(tabComissao, "edtDtComissao");
    // The mask keeps the slashes in the text even when no digit was typed, which Button3Click has
    // to allow for.
    edtDtComissao->setInputMask(QStringLiteral("99/99/9999;_"));
    edtDataHoraComissao = Edit(tabComissao, "edtDataHoraComissao", true);
    edtResponsavelComissao = Edit(tabComissao, "edtResponsavelComissao", true);
    Button3 = Botao(tabComissao, "Button3", QStringLiteral("Aplicar"));
    comissao->addWidget(new QLabel(TextoProtocolo("Dt.P/Comissão"), tabComissao), 0, 0);
    comissao->addWidget(new QLabel(QStringLiteral("Data/Hora"), tabComissao), 0, 1);
    comissao->addWidget(new QLabel(TextoProtocolo("Responsável"), tabComissao), 0, 2);
    comissao->addWidget(edtDtComissao, 1, 0);
    comissao->addWidget(edtDataHoraComissao, 1, 1);
    comissao->addWidget(edtResponsavelComissao, 1, 2);
    comissao->addWidget(Button3, 1, 3);
    AoClicar(Button3, this, [this] { Button3Click(); });
    // Hidden until a search yields commission data to show; MostraComissao decides.
    pgCtrl->setTabVisible(pgCtrl->indexOf(tabComissao), false);

    tabPendenciar = CriaAba(pgCtrl, QStringLiteral("tabPendenciar"), TextoProtocolo("Pendenciar Comissão"));
    auto* pendenciar = new QHBoxLayout(tabPendenciar);
    btnPendenciarDocto = Botao(tabPendenciar, "btnPendenciarDocto", QStringLiteral("Documento Selecionado"));
    pendenciar->addWidget(btnPendenciarDocto);
    pendenciar->addStretch();
    AoClicar(btnPendenciarDocto, this, [this] { btnPendenciarDoctoClick(); });
}

void TFRecebeProtocoloDistribuicaoInterna::montaMenuGrade()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    GerarPlanilhadeFretesparaosD1 = PopupMenu1->addAction(TextoProtocolo("Gerar Planilha de Fretes para os Documentos já recebidos"));
    GerarPlanilhadeFretesparaosD1->setObjectName(QStringLiteral("GerarPlanilhadeFretesparaosD1"));
    GerarPlanilhadeFretesparaosD1->setEnabled(false);
    GerarPlanilhadeCrticadeAnexos1 = PopupMenu1->addAction(TextoProtocolo("Gerar Planilha de Crítica de Anexos"));
    GerarPlanilhadeCrticadeAnexos1->setObjectName(QStringLiteral("GerarPlanilhadeCrticadeAnexos1"));
    Exportar1 = PopupMenu1->addAction(QStringLiteral("Exportar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    gridDoctos->setPopupMenu(PopupMenu1);
    connect(GerarPlanilhadeCrticadeAnexos1, &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { GerarPlanilhadeCrticadeAnexos1Click(); }); });
    connect(Exportar1, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { ExportaGridsDoMenu(this, PopupMenu1); }); });
}

// The seal is the result when neither of the other two options is checked.
TipoPesquisaMalote TFRecebeProtocoloDistribuicaoInterna::TipoEscolhido() const
{
    if (rbMalote->isChecked())
        return TipoPesquisaMalote::Malote;
    return rbProtocolo->isChecked() ? TipoPesquisaMalote::Protocolo : TipoPesquisaMalote::Lacre;
}

void TFRecebeProtocoloDistribuicaoInterna::rbMaloteClick()
{
    // The origin can be chosen only for a pouch search; this runs on a click on any of the three
    // options.
    cbOrigem->setEnabled(rbMalote->isChecked());
}

// The order matters: the search loads the items, the filter list is then built from the types
// found, and only after filtering are the buttons worked out for the row that is current.
void TFRecebeProtocoloDistribuicaoInterna::ExecutarBtnClick()
{
    pgCtrl->setCurrentWidget(tabProtocolar);
    // The origin's text is passed for each search type, even while the combo is disabled.
    m_malote->Pesquisa(TipoEscolhido(), edtMalote->text(), cbOrigem->currentText());
    AtualizaFiltro();
    MostraComissao();
    btnEtiqueta->setEnabled(m_malote->TemItens());
    HabilitaBotoes();
    dsItensDataChange();
}

void TFRecebeProtocoloDistribuicaoInterna::AtualizaFiltro()
{
    // A search without results leaves the type list and the filter as they were.
    if (!m_malote->TemItens())
        return;
    {
        // Clearing and refilling the combo changes its index several times, and each change would
        // run cbFiltroChange on a half-built list. The inner block ends the silence before the
        // single filter call below.
        const QSignalBlocker quieto(cbFiltro);
        cbFiltro->clear();
        cbFiltro->addItems(m_malote->TiposListados());
        cbFiltro->setCurrentIndex(0);
    }
    // The new result is filtered at once by the client and root option still on screen, so those
    // choices carry over from one search to the next.
    m_malote->Filtra(cbFiltro->currentText(), edtCNPJ->text(), ckRadical->isChecked());
}

void TFRecebeProtocoloDistribuicaoInterna::MostraComissao()
{
    const TComissaoLacre& comissao = m_malote->Comissao();
    // The tab follows the last search: it appears when the result has commission data and goes
    // away again when the next one has none.
    pgCtrl->setTabVisible(pgCtrl->indexOf(tabComissao), comissao.visivel);
    edtDtComissao->setText(comissao.data);
    edtDataHoraComissao->setText(comissao.dataHora);
    edtResponsavelComissao->setText(comissao.responsavel);
}

// Common end of the type combo, the root checkbox and the client lookup. The three criteria are
// always sent together, so changing one keeps the other two.
void TFRecebeProtocoloDistribuicaoInterna::cbFiltroChange()
{
    m_malote->Filtra(cbFiltro->currentText(), edtCNPJ->text(), ckRadical->isChecked());
    HabilitaBotoes();
    dsItensDataChange();
}

void TFRecebeProtocoloDistribuicaoInterna::ckRadicalClick()
{
    cbFiltroChange();
}

void TFRecebeProtocoloDistribuicaoInterna::gridDoctosCellClick()
{
    HabilitaBotoes();
}

// Entering the client lookup shows every type: the client alone then filters.
void TFRecebeProtocoloDistribuicaoInterna::SB_PesqClienteCobr1Enter()
{
    if (cbFiltro->count() > 0) {
        // The index is reset silently because the caller filters once itself, after the new client
        // is in place; otherwise the list would first be filtered by the old client.
        const QSignalBlocker quieto(cbFiltro);
        cbFiltro->setCurrentIndex(0);
    }
}

void TFRecebeProtocoloDistribuicaoInterna::SB_PesqClienteCobr1Click()
{
    SB_PesqClienteCobr1Enter();
    // The result replaces the previous client even when it is empty.
    edtCNPJ->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")));
    cbFiltroChange();
}

void TFRecebeProtocoloDistribuicaoInterna::gridDoctosTitleClick(int coluna)
{
    // The header gives a position, which is turned into the field name that the model sorts by.
    const QString campo = gridDoctos->column(coluna).fieldName;
    m_malote->Ordena(campo);
}

void TFRecebeProtocoloDistribuicaoInterna::gridDoctosDblClick()
{
    const std::optional<QString> numero =
        korv::ui::DialogHost::inputText(this, QStringLiteral("Pesquisar Documento"), TextoProtocolo("Insira um número de documento"));
    // No answer, or one made only of blanks, leaves the list as it is.
    if (!numero || numero->trimmed().isEmpty())
        return;
    m_malote->FiltraDocumento(*numero);
    HabilitaBotoes();
    dsItensDataChange();
}

// Handles only the receive buttons. They also sit inside GB_Receber, and Qt keeps a child disabled
// while its group is, so they can be clicked only if DocumentoPreenchido and PodeReceber both
// hold.
void TFRecebeProtocoloDistribuicaoInterna::HabilitaBotoes()
{
    const bool preenchido = m_malote->DocumentoPreenchido();
    for (QPushButton* botao : {btnRecDoc, btnReceber, btnRecMal})
        botao->setEnabled(preenchido);
}

// The buttons that follow the current row.
void TFRecebeProtocoloDistribuicaoInterna::dsItensDataChange()
{
    btnProtDocSel->setEnabled(m_malote->PodeProtocolar());
    // The two groups share one condition. The refuse buttons have no further test of their own, so
    // PodeReceber alone decides for them.
    const bool receber = m_malote->PodeReceber();
    for (QGroupBox* grupo : {GB_Receber, GB_NaoReceber})
        grupo->setEnabled(receber);
}

void TFRecebeProtocoloDistribuicaoInterna::btnProtDocSelClick(bool exibidos)
{
    // The grid is bound to the dataset being worked on, so it is locked to keep the user from
    // changing the current row during the operation.
    gridDoctos->setEnabled(false);
    pgbar->setValue(0);
    try {
        m_malote->Protocola(exibidos);
    } catch (...) {
        // Unlocks the grid on failure as well, before the exception goes on; otherwise it would
        // stay disabled.
        gridDoctos->setEnabled(true);
        throw;
    }
    gridDoctos->setEnabled(true);
    pgbar->setValue(0);
    HabilitaBotoes();
    dsItensDataChange();
}

// The six receive and refuse buttons end here and differ only in reach and status: the receive
// handlers send "E" and the refuse handlers "L". The bar is set to 0 before and after, so it does
// not stay full once the work is done.
void TFRecebeProtocoloDistribuicaoInterna::Recebe(AlcanceRecebimento alcance, const QString& status)
{
    pgbar->setValue(0);
    m_malote->RecebeProtocolo(alcance, status);
    pgbar->setValue(0);
    HabilitaBotoes();
    dsItensDataChange();
}

void TFRecebeProtocoloDistribuicaoInterna::btnRecDocClick()
{
    Recebe(AlcanceRecebimento::Documento, QStringLiteral("E"));
}

void TFRecebeProtocoloDistribuicaoInterna::btnReceberClick()
{
    Recebe(AlcanceRecebimento::Protocolo, QStringLiteral("E"));
}

void TFRecebeProtocoloDistribuicaoInterna::btnRecMalClick()
{
    Recebe(AlcanceRecebimento::Malote, QStringLiteral("E"));
}

void TFRecebeProtocoloDistribuicaoInterna::btnNaoRecDocClick()
{
    Recebe(AlcanceRecebimento::Documento, QStringLiteral("L"));
}

void TFRecebeProtocoloDistribuicaoInterna::btnNaoRecProtClick()
{
    Recebe(AlcanceRecebimento::Protocolo, QStringLiteral("L"));
}

void TFRecebeProtocoloDistribuicaoInterna::btnNaoRecMalClick()
{
    Recebe(AlcanceRecebimento::Malote, QStringLiteral("L"));
}

void TFRecebeProtocoloDistribuicaoInterna::Button1Click()
{
    m_malote->Extravia();
    // The operation may change what is allowed for the current row, so the buttons are worked out
    // again.
    HabilitaBotoes();
    dsItensDataChange();
}

void TFRecebeProtocoloDistribuicaoInterna::Button3Click()
{
    // An untouched field reads "//" because of its mask; without the slashes nothing is left and
    // an empty text is passed on. Anything typed, such as "05/03/2024", goes through with its
    // slashes. The removal works on a temporary copy, so the field is not altered.
    const QString digitado = edtDtComissao->text().remove(QLatin1Char('/')).trimmed().isEmpty() ? QString()
                                                                                                : edtDtComissao->text();
    // The fields are refreshed only when the date was applied, so that the date and time and the
    // responsible person follow the model; otherwise the typed date stays in place.
    if (m_malote->AplicaDataComissao(digitado))
        MostraComissao();
}

void TFRecebeProtocoloDistribuicaoInterna::btnPendenciarDoctoClick()
{
    m_malote->PendenciaComissao();
}

void TFRecebeProtocoloDistribuicaoInterna::ImprimirClick()
{
    auto* relatorio = new TFRelAcompanhamentoRetDocto;
    // The number goes into the report field that matches the search type: with the seal option on,
    // it fills EdtLacre and the other two are left alone.
    QLineEdit* destino = rbMalote->isChecked() ? relatorio->EdtMalote
                         : rbProtocolo->isChecked() ? relatorio->edtProtocolo
                                                    : relatorio->EdtLacre;
    destino->setText(edtMalote->text().trimmed());
    // The origin is filled only for a pouch, just as it can be chosen only for a pouch on this
    // form.
    relatorio->EdtOrigem->setText(rbMalote->isChecked() ? cbOrigem->currentText() : QString());
    MostraFormulario(relatorio, true);
}

void TFRecebeProtocoloDistribuicaoInterna::btnEtiquetaClick()
{
    ImprimeEtiquetasMalote();
}

// The dispatch notes listed (as filtered) labelled, in the two orders a pouch offers.
void TFRecebeProtocoloDistribuicaoInterna::ImprimeEtiquetasMalote()
{
    // The grid is locked while the model gathers the notes from the dataset it displays.
    gridDoctos->setEnabled(false);
    const QVector<TNotaEtiquetaGED> notas = m_malote->NotasParaEtiqueta();
    gridDoctos->setEnabled(true);
    TFImpressaoEtiquetaGED dialogo(this);
    // Marks the notes as given even if the list is empty, so the dialog does not turn to the
    // session table.
    dialogo.DefineNotas(notas);
    // Replaces the dialog's default list with its first two orders and checks the first one, index
    // 0.
    dialogo.DefineOrdens(2, 0);
    // Accepted means that the labels were printed; after a cancel there is no reason to load the
    // list again.
    if (dialogo.execModal() == QDialog::Accepted)
        m_malote->Reabre();  // the labelled documents show their GED date
}

void TFRecebeProtocoloDistribuicaoInterna::GerarPlanilhadeCrticadeAnexos1Click()
{
    m_malote->GeraCriticaAnexos();
}
