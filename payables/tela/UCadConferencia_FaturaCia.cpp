/*
 * Drives the check of a carrier's invoice: header, items, divergences, earlier credits, manual
 * entries and payment. The rules and datasets belong to the model in m_conferencia; the form shows
 * them through data sources and lends the model its dialogs, focus and tabs through the callbacks
 * in Tela. Button clicks run inside executa, which deals with exceptions and then calls
 * BotoesFatura, which sets the header's controls and ends in BotoesItem for the rest. The combos
 * and the system status radios are not bound to a field, so mostraCombos fills them while
 * m_atualizando keeps their signals quiet.
 */
#include "payables/tela/UCadConferencia_FaturaCia.h"

#include "payables/tela/UCadFaturaCIAArquivos.h"
#include "payables/tela/UPlanilhaPreFaturaCIA.h"
#include "FuncaoGlobal/URelatorio.h"
#include "platform/report/Relatorio.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <QInputDialog>
#include <QMenu>
#include <QTextCursor>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UTelasPagar.h"
#include "airwaybills/tela/UCadAWB.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"

using korv::ui::DBEdit;

namespace {

// The place of this screen in the menu. BotoesFatura and BotoesItem both ask for the user's rights
// with it, so the header and the items share the same rights. The calls take the levels from the
// innermost outwards: 4, 3, 2.
const QString kConferenciaNivel2 = QStringLiteral("PAGOP");
const QString kConferenciaNivel3 = QStringLiteral("Transportadoras Aéreas / Rodoviárias");
const QString kConferenciaNivel4 = QStringLiteral("Conferência de Faturas das Cias");

// The analysis statuses in the order of the combo, with their letters.
const std::pair<const char*, const char*> kStatusAnalise[] = {
    {"Pendente", "X"}, {"Prorrogação", "P"}, {"Aprovação", "A"}, {"Baixado", "B"}, {"Retorno CIA", "R"}};

}  // namespace

// The model is created in the initialiser list because montaTela wraps its datasets in data
// sources at once. After that the order matters too: filtraDivergencias reads radios made by
// montaTela, and BotoesFatura touches buttons of all four tabs, so it can only run when the whole
// screen is built.
TFCadConferencia_FaturaCia::TFCadConferencia_FaturaCia(QWidget* parent)
    : korv::ui::Form(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_conferencia(new TConferenciaFaturaCia(FDMDataBase->ADODatabase, UsuarioLogadoCurto, this))
{
    setObjectName(QStringLiteral("FCadConferencia_FaturaCia"));
    setWindowTitle(QStringLiteral("Conferência de Faturas das Companhias"));
    montaTela();
    ligaModelo();
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
    filtraDivergencias();
    BotoesFatura();
}

TFCadConferencia_FaturaCia::~TFCadConferencia_FaturaCia()
{
    // The data sources are children of the form and the model has it as parent, so Qt deletes them
    // after this body. Unhooking the datasets first means that no source can reach a dataset
    // already gone, whichever is deleted first.
    for (korv::ui::DataSource* ds : {DS_FaturaCia, DS_Itens, DS_ViewConf, DS_Log, DS_Divergencias, DS_Creditos, DS_Lancamentos})
        ds->setDataset(nullptr);
    // The callbacks capture this form and use its controls. Emptying them keeps the model from
    // calling into a half-destroyed screen while it is taken down.
    m_conferencia->Tela = {};
}

// Makes a named button whose action runs inside executa. A button created this way needs no
// exception handling of its own, and the enabled states are worked out again after each click. The
// object name is what findChild and style sheets would find it by.
QPushButton* TFCadConferencia_FaturaCia::botao(QWidget* pai, const QString& nome, const QString& legenda,
                                                std::function<void()> acao)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    AoClicar(b, this, [this, acao = std::move(acao)] { executa(acao); });
    return b;
}

void TFCadConferencia_FaturaCia::montaTela()
{
    // One data source for each dataset of the model, all made before the tabs, because the edits
    // and grids bind to them as they are created.
    DS_FaturaCia = new korv::ui::DataSource(m_conferencia->Qry_FaturaCia, this);
    DS_Itens = new korv::ui::DataSource(m_conferencia->Qry_Itens, this);
    DS_ViewConf = new korv::ui::DataSource(m_conferencia->Qry_ViewConf, this);
    DS_Log = new korv::ui::DataSource(m_conferencia->Qry_ItensLog, this);
    DS_Divergencias = new korv::ui::DataSource(m_conferencia->Qry_Divergencias, this);
    DS_Creditos = new korv::ui::DataSource(m_conferencia->Qry_Creditos, this);
    DS_Lancamentos = new korv::ui::DataSource(m_conferencia->Qry_Lancamentos, this);
    auto* layout = new QVBoxLayout(this);
    // The two input panels are siblings of PageControl and not pages of it. While one is open the
    // tabs are disabled as a whole, and the panel still takes input.
    layout->addWidget(montaPainelObs());
    layout->addWidget(montaPainelCredito());
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabFatura = montaFatura();
    TabAwb = montaItens();
    TabDivergencias = montaDivergencias();
    TabCreditos = montaCreditos();
    PageControl->addTab(TabFatura, QStringLiteral("Fatura"));
    PageControl->addTab(TabAwb, QStringLiteral("Awb / Ctrc / NF"));
    PageControl->addTab(TabDivergencias, QStringLiteral("Divergências"));
    PageControl->addTab(TabCreditos, QStringLiteral("Descontos / Créditos Anteriores"));
    layout->addWidget(PageControl);
}

// Builds the header tab from top to bottom: button bar, invoice data, complementary data, totals
// and log. The local helpers do the repeated work, and the signals are connected at the end, when
// the controls exist and the combos are filled, so filling them triggers nothing.
QWidget* TFCadConferencia_FaturaCia::montaFatura()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabFatura"));
    auto* layout = new QVBoxLayout(aba);
    auto* barra = new QHBoxLayout;
    Incluir = botao(aba, QStringLiteral("Incluir"), QStringLiteral("&Incluir"), [this] { IncluirClick(); });
    Alterar = botao(aba, QStringLiteral("Alterar"), QStringLiteral("&Alterar"), [this] { AlterarClick(); });
    Excluir = botao(aba, QStringLiteral("Excluir"), QStringLiteral("&Excluir"), [this] { ExcluirClick(); });
    Gravar = botao(aba, QStringLiteral("Gravar"), QStringLiteral("&Gravar"), [this] { GravarClick(); });
    Cancelar = botao(aba, QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), [this] { CancelarClick(); });
    Pesquisar = botao(aba, QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), [this] { PesquisarClick(); });
    Sair = botao(aba, QStringLiteral("Sair"), QStringLiteral("&Sair"), [this] { SairClick(); });
    Imprimir = botao(aba, QStringLiteral("Imprimir"), QStringLiteral("I&mprimir"), [this] { ImprimirClick(); });
    BtnArquivos = botao(aba, QStringLiteral("BtnArquivos"), QStringLiteral("Arquivos"), [this] { ArquivosClick(); });
    BtnArquivos->setToolTip(QStringLiteral("Arquivos de Fatura de CIA"));
    PreFatura = botao(aba, QStringLiteral("PreFatura"), QStringLiteral("&Pré-Fatura"), [this] { PreFaturaClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{Incluir, Alterar, Excluir, Gravar, Cancelar, Pesquisar, Sair, Imprimir,
                                                      BtnArquivos, PreFatura})
        barra->addWidget(w);
    MemoTotalCobrar = new QPlainTextEdit(aba);
    MemoTotalCobrar->setObjectName(QStringLiteral("MemoTotalCobrar"));
    MemoTotalCobrar->setReadOnly(true);
    MemoTotalCobrar->setMaximumHeight(48);
    MemoTotalCobrar->setPlainText(QStringLiteral("Total a ser cobrado da\nCIA: "));
    barra->addWidget(MemoTotalCobrar);
    layout->addLayout(barra);

    // Makes a titled box, stores it in the member passed by reference and returns its grid, so one
    // call gives both the parent and the layout for the fields that follow.
    auto grupo = [&](QGroupBox*& box, const QString& nome, const QString& titulo) {
        box = new QGroupBox(titulo, aba);
        box->setObjectName(nome);
        layout->addWidget(box);
        return new QGridLayout(box);
    };
    // Puts a caption on row 0 and its bound edit on row 1 of the given column. The caption's
    // object name is the edit's with "L_" in front, for example L_DbEdt_Fatura.
    auto campo = [&](QGridLayout* grade, QWidget* pai, DBEdit*& edit, const QString& nome, const QString& nomeCampo,
                     const QString& legenda, int coluna, bool obrigatorio = false, bool leitura = false) {
        edit = CriaDBEdit(pai, DS_FaturaCia, nome, nomeCampo);
        edit->setReadOnlyField(leitura);
        grade->addWidget(CriaRotulo(pai, QStringLiteral("L_") + nome, legenda, obrigatorio), 0, coluna);
        grade->addWidget(edit, 1, coluna);
    };
    auto data = [&](QGridLayout* grade, QWidget* pai, korv::ui::DBMaskEdit*& edit, const QString& nome, const QString& nomeCampo,
                    const QString& legenda, int coluna, bool obrigatorio) {
        edit = new korv::ui::DBMaskEdit(MascaraDataPagar, pai);
        edit->setObjectName(nome);
        edit->bind(DS_FaturaCia, nomeCampo);
        grade->addWidget(CriaRotulo(pai, QStringLiteral("L_") + nome, legenda, obrigatorio), 0, coluna);
        grade->addWidget(edit, 1, coluna);
    };

    QGridLayout* dados = grupo(GbDadosFatura, QStringLiteral("GbDadosFatura"), QStringLiteral("Dados da Fatura"));
    // The carrier takes column 0 and its search button column 1, which is why the invoice number
    // goes on at column 2.
    campo(dados, GbDadosFatura, DbEdt_Transp, QStringLiteral("DbEdt_Transp"), QStringLiteral("SIG_TRANSPORTADORA"),
          QStringLiteral("Transp."), 0, true);
    SB_PesqTransp = new QToolButton(GbDadosFatura);
    SB_PesqTransp->setObjectName(QStringLiteral("SB_PesqTransp"));
    SB_PesqTransp->setText(QStringLiteral("..."));
    dados->addWidget(SB_PesqTransp, 1, 1);
    campo(dados, GbDadosFatura, DbEdt_Fatura, QStringLiteral("DbEdt_Fatura"), QStringLiteral("FATURA"), QStringLiteral("Fatura"), 2, true);
    campo(dados, GbDadosFatura, DbEdt_ValorOriginal, QStringLiteral("DbEdt_ValorOriginal"), QStringLiteral("VALOR_ORIGINAL"),
          QStringLiteral("Valor Original"), 3);
    data(dados, GbDadosFatura, MaskEdt_Vencimento, QStringLiteral("MaskEdt_Vencimento"), QStringLiteral("VENCIMENTO_FAT"),
         QStringLiteral("Vencimento Original"), 4, true);
    data(dados, GbDadosFatura, MaskEdt_VencProrrogado, QStringLiteral("MaskEdt_VencProrrogado"), QStringLiteral("VENCIMENTO_PRORROGADO"),
         QStringLiteral("Vencimento Prorrogado"), 5, false);

    QGridLayout* complementares =
        grupo(GbComplementares, QStringLiteral("GbComplementares"), QStringLiteral("Informações Complementares Fatura"));
    CbAnalista = new QComboBox(GbComplementares);
    CbAnalista->setObjectName(QStringLiteral("CbAnalista"));
    // The blank entry holds index 0, which mostraCombos and IncluirClick use for "no analyst"; the
    // names follow from index 1.
    CbAnalista->addItem(QString());
    CbAnalista->addItems(m_conferencia->Analistas());
    complementares->addWidget(new QLabel(QStringLiteral("Analista"), GbComplementares), 0, 0);
    complementares->addWidget(CbAnalista, 1, 0);
    CbStatusAnalise = new QComboBox(GbComplementares);
    CbStatusAnalise->setObjectName(QStringLiteral("CbStatusAnalise"));
    // The text is shown and the letter is kept as item data, which GravarClick sends and
    // mostraCombos looks up. The texts hold accented letters, so they are read as UTF-8.
    for (const auto& [texto, letra] : kStatusAnalise)
        CbStatusAnalise->addItem(QString::fromUtf8(texto), QString::fromLatin1(letra));
    complementares->addWidget(new QLabel(QStringLiteral("Status Análise Fatura"), GbComplementares), 0, 1);
    complementares->addWidget(CbStatusAnalise, 1, 1);
    campo(complementares, GbComplementares, DbEdt_VlComissao, QStringLiteral("DbEdt_VlComissao"), QStringLiteral("VL_COMISSAO"),
          QStringLiteral("Vl. Comissão"), 2);
    campo(complementares, GbComplementares, DbEdt_VlIR, QStringLiteral("DbEdt_VlIR"), QStringLiteral("VL_IR"), QStringLiteral("Vl. IR"), 3);
    campo(complementares, GbComplementares, DbEdt_VlPostagem, QStringLiteral("DbEdt_VlPostagem"), QStringLiteral("VL_DESPESAS_POSTAGEM"),
          QStringLiteral("Vl. Despesas de Postagem"), 4);
    DbCk_Provisao = CriaDBCheck(GbComplementares, DS_FaturaCia, QStringLiteral("DbCk_Provisao"), QStringLiteral("Provisão"),
                                QStringLiteral("PROVISAO"));
    complementares->addWidget(DbCk_Provisao, 1, 5);

    // These fields are read-only figures. The box also holds the payment button, so BotoesFatura
    // leaves it out of the boxes it switches off outside an edit.
    QGridLayout* totais = grupo(GbTotais, QStringLiteral("GbTotais"), QStringLiteral("Totais Fatura"));
    campo(totais, GbTotais, DbEdt_TotalAwbs, QStringLiteral("DbEdt_TotalAwbs"), QStringLiteral("TOTAL_FAT_CIA"),
          QStringLiteral("Total dos AWBs inseridos"), 0, false, true);
    campo(totais, GbTotais, DbEdt_VlDescontos, QStringLiteral("DbEdt_VlDescontos"), QStringLiteral("VL_DESCONTO"),
          QStringLiteral("Vl. Descontos Anteriores"), 1, false, true);
    campo(totais, GbTotais, DbEdt_VlCreditos, QStringLiteral("DbEdt_VlCreditos"), QStringLiteral("VL_CREDITOS"),
          QStringLiteral("Vl. Créditos Anteriores"), 2, false, true);
    campo(totais, GbTotais, DbEdt_TotalLiquido, QStringLiteral("DbEdt_TotalLiquido"), QStringLiteral("TOTAL_LIQ"),
          QStringLiteral("Total Líquido Fatura"), 3, false, true);
    montaTotais(totais);

    QGridLayout* log = grupo(GbLog, QStringLiteral("GbLog"), QStringLiteral("Log"));
    // Each entry carries the address of the member, so the loop can create the edit and store it
    // in its place. All eight are read-only and fill columns 0 to 7 in the order listed.
    const std::tuple<DBEdit**, const char*, const char*, const char*> camposLog[] = {
        {&DbEdt_ProrrogadoPor, "DbEdt_ProrrogadoPor", "VENCIMENTO_PRORROGADO_USUARIO", "Vencto. Prorrogado Por"},
        {&DbEdt_DtProrrogacao, "DbEdt_DtProrrogacao", "VENCIMENTO_PRORROGADO_DATA", "Dt. Prorrogação"},
        {&DbEdt_PagoPor, "DbEdt_PagoPor", "PAGO_POR", "Fatura Paga Por"},
        {&DbEdt_DataPagto, "DbEdt_DataPagto", "DATA_HORA_PAGAMENTO", "Data Pagto."},
        {&DbEdt_UsuarioInclusao, "DbEdt_UsuarioInclusao", "USUA_INCLUSAO", "Usuário Inclusão"},
        {&DbEdt_DtInclusao, "DbEdt_DtInclusao", "DH_INCLUSAO", "Dt Inclusão"},
        {&DbEdt_UsuarioAlteracao, "DbEdt_UsuarioAlteracao", "USUA_ALTERACAO", "Usuário Alteração"},
        {&DbEdt_DtAlteracao, "DbEdt_DtAlteracao", "DH_ALTERACAO", "Dt Alteração"}};
    int coluna = 0;
    for (const auto& [edit, nome, nomeCampo, legenda] : camposLog)
        campo(log, GbLog, *edit, QLatin1String(nome), QLatin1String(nomeCampo), QString::fromUtf8(legenda), coluna++, false, true);
    RgStatusSistema = new QGroupBox(QStringLiteral("Status Sistema"), GbLog);
    RgStatusSistema->setObjectName(QStringLiteral("RgStatusSistema"));
    auto* status = new QHBoxLayout(RgStatusSistema);
    RbPendente = new QRadioButton(QStringLiteral("Pendente"), RgStatusSistema);
    RbLiberado = new QRadioButton(QStringLiteral("Liberado"), RgStatusSistema);
    RbPago = new QRadioButton(QStringLiteral("Pago"), RgStatusSistema);
    RbPendente->setObjectName(QStringLiteral("RbPendente"));
    RbLiberado->setObjectName(QStringLiteral("RbLiberado"));
    RbPago->setObjectName(QStringLiteral("RbPago"));
    for (QRadioButton* rb : {RbPendente, RbLiberado, RbPago})
        status->addWidget(rb);
    log->addWidget(RgStatusSistema, 2, 0, 1, 4);
    layout->addStretch();

    // The model checks the carrier when the clerk is done with the field, not at each key. It runs
    // inside executa, so an exception from the check is reported like one from a button.
    AoSair(DbEdt_Transp, this, [this] { executa([this] { m_conferencia->ConfereTransportadora(); }); });
    AoSair(MaskEdt_VencProrrogado, this, [this] { executa([this] { m_conferencia->VencimentoProrrogadoAlterado(); }); });
    // The form watches this edit itself, because Escape has a meaning of its own there; see
    // eventFilter.
    MaskEdt_Vencimento->installEventFilter(this);
    AoClicar(SB_PesqTransp, this, [this] { executa([this] { SB_PesqTranspClick(); }); });
    // The signal also fires when the code moves the combo. The flag lets through only a change
    // made by the clerk.
    connect(CbStatusAnalise, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_atualizando)
            CbStatusAnaliseChange();
    });
    // The letters are the values of the model's StatusSistema, the same ones mostraCombos reads
    // back. The clicked signal is used because setChecked does not emit it, so showing a status
    // never writes it back.
    const std::pair<QRadioButton*, const char*> status3[] = {{RbPendente, "X"}, {RbLiberado, "L"}, {RbPago, "P"}};
    for (const auto& [rb, letra] : status3)
        connect(rb, &QRadioButton::clicked, this, [this, letra = QString::fromLatin1(letra)] { m_conferencia->StatusSistema = letra; });
    return aba;
}

// Builds the item tab: the item's own fields, the grid of the invoice's items and the history. The
// fields belong to Qry_Itens while the grid lists Qry_ViewConf, two datasets that the row change
// below keeps together.
QWidget* TFCadConferencia_FaturaCia::montaItens()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabAwb"));
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(montaItem(aba));
    DBGridItens = CriaGradeLista(aba, QStringLiteral("DBGridItens"), DS_ViewConf,
                                 {{QStringLiteral("NUM_AWB"), QStringLiteral("AWB / CTRC")},
                                  {QStringLiteral("SIG_ORIGEM"), QStringLiteral("Origem")},
                                  {QStringLiteral("SIG_DESTINO"), QStringLiteral("Destino")},
                                  {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão")},
                                  {QStringLiteral("VALOR"), QStringLiteral("Valor")},
                                  {QStringLiteral("STATUS_AWB"), QStringLiteral("Status AWB")},
                                  {QStringLiteral("PESO_TAXADO"), QStringLiteral("Kg Taxado")},
                                  {QStringLiteral("VL_TOT_ND"), QStringLiteral("Vl.Tot.ND(s)")},
                                  {QStringLiteral("VALOR_CALC"), QStringLiteral("Vl.Calculado")},
                                  {QStringLiteral("STATUS_DIVERGENCIA"), QStringLiteral("Status Divergência")},
                                  {QStringLiteral("RESPONSABILIDADE_DIVERGENCIA"), QStringLiteral("Responsabilidade")},
                                  {QStringLiteral("DESCRICAO_LOG_TIPO"), QStringLiteral("Crítica Operacional")},
                                  {QStringLiteral("OBS_DIVERGENCIA"), QStringLiteral("Observação Divergência")},
                                  {QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("Transp.")},
                                  {QStringLiteral("FATURA"), QStringLiteral("Fatura")},
                                  {QStringLiteral("VALOR_EFETIVO"), QStringLiteral("Valor Efetivo")},
                                  {QStringLiteral("CD_CTE"), QStringLiteral("Chave de Acesso do CT-e")}});
    layout->addWidget(DBGridItens, 3);
    auto* historico = new QGroupBox(QStringLiteral("Histórico"), aba);
    historico->setObjectName(QStringLiteral("GbHistorico"));
    auto* h = new QVBoxLayout(historico);
    DBGridHistorico = CriaGradeLista(historico, QStringLiteral("DBGridHistorico"), DS_Log,
                                     {{QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("Transp.")},
                                      {QStringLiteral("FATURA"), QStringLiteral("Fatura")},
                                      {QStringLiteral("NUM_AWB"), QStringLiteral("AWB")},
                                      {QStringLiteral("USUARIO"), QStringLiteral("Usuário")},
                                      {QStringLiteral("DT_HORA"), QStringLiteral("Dt. Ação")},
                                      {QStringLiteral("ACAO"), QStringLiteral("Ação")}});
    h->addWidget(DBGridHistorico);
    layout->addWidget(historico, 1);

    // A new current row makes the model place the item with the same carrier, invoice and number,
    // and executa then sets the buttons for it. The connection is to the selection model the grid
    // has now; a grid given another model gets another selection model, and this would have to be
    // connected again.
    connect(DBGridItens->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        executa([this] {
            korv::db::Dataset& linha = *m_conferencia->Qry_ViewConf;
            // The row can also change as the list closes or empties, and then there is no key to
            // read.
            if (linha.isActive() && !linha.isEmpty())
                m_conferencia->PosicionaItem(linha.fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).asString().trimmed(),
                                             linha.fieldByName(QStringLiteral("FATURA")).asString().trimmed(),
                                             linha.fieldByName(QStringLiteral("NUM_AWB")).asString().trimmed());
        });
    });
    // Both menu actions pass through executa by hand, since they are not made by botao.
    auto* menu = new QMenu(DBGridItens);
    menu->setObjectName(QStringLiteral("PopupItens"));
    QAction* alteraAwb = menu->addAction(QStringLiteral("Alterar Núm AWB"));
    alteraAwb->setObjectName(QStringLiteral("AlterarNumAwb"));
    connect(alteraAwb, &QAction::triggered, this, [this] { executa([this] { AlterarNumAwbClick(); }); });
    QAction* exporta = menu->addAction(QStringLiteral("Exportar"));
    exporta->setObjectName(QStringLiteral("ExportarItens"));
    connect(exporta, &QAction::triggered, this, [this] { executa([this] { ExportarItensClick(); }); });
    DBGridItens->setPopupMenu(menu);
    return aba;
}

// The item being inserted: its key from the header, the AWB with its lookup, what the AWB check
// fills, the divergences and their responsibility.
QWidget* TFCadConferencia_FaturaCia::montaItem(QWidget* aba)
{
    auto* painel = new QWidget(aba);
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    IncluirItem = botao(painel, QStringLiteral("IncluirItem"), QStringLiteral("&Incluir"), [this] { IncluirItemClick(); });
    ExcluirItem = botao(painel, QStringLiteral("ExcluirItem"), QStringLiteral("&Excluir"), [this] { ExcluirItemClick(); });
    GravarItem = botao(painel, QStringLiteral("GravarItem"), QStringLiteral("&Gravar"), [this] { GravarItemClick(); });
    CancelarItem = botao(painel, QStringLiteral("CancelarItem"), QStringLiteral("&Cancelar"), [this] { CancelarItemClick(); });
    PesquisarItem = botao(painel, QStringLiteral("PesquisarItem"), QStringLiteral("&Pesquisar"), [this] { PesquisarItemClick(); });
    Importar = botao(painel, QStringLiteral("Importar"), QStringLiteral("Importar"), [this] { ImportarClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{IncluirItem, ExcluirItem, GravarItem, CancelarItem, PesquisarItem, Importar})
        barra->addWidget(w);
    barra->addStretch();
    layout->addLayout(barra);

    GbItem = new QGroupBox(painel);
    GbItem->setObjectName(QStringLiteral("GbItem"));
    auto* grade = new QGridLayout(GbItem);
    // The column counter is shared with the helper below, which moves it on after each field;
    // controls placed by hand have to move it themselves.
    int coluna = 0;
    auto campo = [&](DBEdit*& edit, const QString& nome, const QString& nomeCampo, const QString& legenda, bool obrigatorio,
                     bool leitura, int linha = 0) {
        edit = CriaDBEdit(GbItem, DS_Itens, nome, nomeCampo);
        edit->setReadOnlyField(leitura);
        grade->addWidget(CriaRotulo(GbItem, QStringLiteral("L_") + nome, legenda, obrigatorio), linha * 2, coluna);
        grade->addWidget(edit, linha * 2 + 1, coluna);
        ++coluna;
    };
    campo(DbEdt_ItemFatura, QStringLiteral("DbEdt_ItemFatura"), QStringLiteral("FATURA"), QStringLiteral("Fatura"), false, true);
    campo(DbEdt_ItemTransp, QStringLiteral("DbEdt_ItemTransp"), QStringLiteral("SIG_TRANSPORTADORA"), QStringLiteral("Transp."),
          false, true);
    campo(DbEdt_NumAwb, QStringLiteral("DbEdt_NumAwb"), QStringLiteral("NUM_AWB"), QStringLiteral("AWB / CTR"), true, false);
    SB_PesqAwb = new QToolButton(GbItem);
    SB_PesqAwb->setObjectName(QStringLiteral("SB_PesqAwb"));
    SB_PesqAwb->setText(QStringLiteral("..."));
    // The first line comes to nine columns: invoice 0, carrier 1, number 2, this button 3, issue
    // date 4, origin 5, destination 6, value 7 and calculated value 8.
    grade->addWidget(SB_PesqAwb, 1, coluna++);
    MaskEdt_Emissao = new korv::ui::DBMaskEdit(MascaraDataPagar, GbItem);
    MaskEdt_Emissao->setObjectName(QStringLiteral("MaskEdt_Emissao"));
    MaskEdt_Emissao->bind(DS_Itens, QStringLiteral("DATA_EMISSAO"));
    grade->addWidget(CriaRotulo(GbItem, QStringLiteral("L_MaskEdt_Emissao"), QStringLiteral("Emissão"), true), 0, coluna);
    grade->addWidget(MaskEdt_Emissao, 1, coluna++);
    campo(DbEdt_Origem, QStringLiteral("DbEdt_Origem"), QStringLiteral("SIG_ORIGEM"), QStringLiteral("Origem"), true, false);
    campo(DbEdt_Destino, QStringLiteral("DbEdt_Destino"), QStringLiteral("SIG_DESTINO"), QStringLiteral("Destino"), true, false);
    campo(DbEdt_ValorTotal, QStringLiteral("DbEdt_ValorTotal"), QStringLiteral("VALOR"), QStringLiteral("Valor Total"), false, false);
    campo(DbEdt_VlCalculado, QStringLiteral("DbEdt_VlCalculado"), QStringLiteral("VALOR_CALC"), QStringLiteral("Vl.Calculado"),
          false, true);
    // Back to the left edge for the second line. The divergences take columns 0 and 1, the note
    // spans 2 to 5, the responsibility box 6 and 7, and the two buttons share column 8 on
    // different rows.
    coluna = 0;
    campo(DbEdt_DivMenor, QStringLiteral("DbEdt_DivMenor"), QStringLiteral("DIVERGENCIA_A_MENOR"),
          QStringLiteral("Divergência a Menor"), false, false, 1);
    campo(DbEdt_DivMaior, QStringLiteral("DbEdt_DivMaior"), QStringLiteral("DIVERGENCIA_A_MAIOR"),
          QStringLiteral("Divergência a Maior"), false, false, 1);
    DbEdt_ObsDivergencia = CriaDBEdit(GbItem, DS_Itens, QStringLiteral("DbEdt_ObsDivergencia"), QStringLiteral("OBS_DIVERGENCIA"));
    grade->addWidget(CriaRotulo(GbItem, QStringLiteral("L_DbEdt_ObsDivergencia"), QStringLiteral("Observação Divergência")), 2, coluna);
    grade->addWidget(DbEdt_ObsDivergencia, 3, coluna, 1, 4);
    coluna += 4;
    RgResponsabilidade = new korv::ui::DBRadioGroup(QStringLiteral("Responsabilidade"), GbItem);
    RgResponsabilidade->setObjectName(QStringLiteral("RgResponsabilidade"));
    // The second list holds the stored values, matched to the captions by position.
    // AtualizarObsDivClick and ObsOkClick use the same letters C, A and L, so a change here has to
    // be made there too.
    RgResponsabilidade->setItems({QStringLiteral("CIA"), QStringLiteral("Agente"), QStringLiteral("Liberado")},
                                 {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("L")});
    RgResponsabilidade->bind(DS_Itens, QStringLiteral("RESPONSABILIDADE_DIVERGENCIA"));
    grade->addWidget(RgResponsabilidade, 2, coluna, 2, 2);
    coluna += 2;
    BtnVerAwb = botao(GbItem, QStringLiteral("BtnVerAwb"), QStringLiteral("Ver AWB"), [this] { VerAwbClick(); });
    grade->addWidget(BtnVerAwb, 3, coluna);
    BtnAtualizarObsDiv = botao(GbItem, QStringLiteral("BtnAtualizarObsDiv"), QStringLiteral("Atualizar Obs. Div"),
                               [this] { AtualizarObsDivClick(); });
    grade->addWidget(BtnAtualizarObsDiv, 2, coluna);
    layout->addWidget(GbItem);

    for (DBEdit* edit : {DbEdt_NumAwb, DbEdt_Origem, DbEdt_Destino})
        MaiusculasAoDigitar(edit);
    AoSair(DbEdt_NumAwb, this, [this] { executa([this] { m_conferencia->ConfereAwbItem(); }); });
    // The divergence fields run the same check as the number, so the model looks at the item again
    // when one of them was changed.
    for (DBEdit* edit : {DbEdt_DivMenor, DbEdt_DivMaior, DbEdt_ObsDivergencia})
        AoSair(edit, this, [this] { executa([this] { m_conferencia->ConfereAwbItem(); }); });
    AoSair(DbEdt_Origem, this, [this] { executa([this] { m_conferencia->ConfereSiglaItem("SIG_ORIGEM"); }); });
    AoSair(DbEdt_Destino, this, [this] { executa([this] { m_conferencia->ConfereSiglaItem("SIG_DESTINO"); }); });
    AoClicar(SB_PesqAwb, this, [this] { executa([this] { SB_PesqAwbClick(); }); });
    // Nothing is being inserted yet, so the waybill fields start locked; BotoesItem decides from
    // then on.
    travaDadosAwb(true);
    return painel;
}

// A registered AWB's route, date and value are the waybill's: locked, white on the caption colour.
// An unknown one is typed by the clerk.
void TFCadConferencia_FaturaCia::travaDadosAwb(bool travados)
{
    // The four fields keep their place on screen in both states; only the way they react and look
    // changes.
    for (QWidget* w : std::initializer_list<QWidget*>{DbEdt_Origem, DbEdt_Destino, MaskEdt_Emissao, DbEdt_ValorTotal}) {
        // The list holds plain widgets, so the cast finds the ones that are line edits; any other
        // would get just the focus policy and the colours.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setReadOnly(travados);
        // Without a focus policy the Tab key and the mouse pass over a locked field, so the clerk
        // goes straight to what can be typed.
        w->setFocusPolicy(travados ? Qt::NoFocus : Qt::StrongFocus);
        w->setStyleSheet(travados ? QStringLiteral("color: white; background-color: palette(highlight);")
                                  : QStringLiteral("color: black; background-color: white;"));
    }
}

// Gives the model its way to the user. The model calls these functions where it needs a message,
// an answer, a choice or the focus, and so needs to know none of the controls. They all capture
// this form, which is why the destructor empties them.
void TFCadConferencia_FaturaCia::ligaModelo()
{
    TelaConferenciaFaturaCia& tela = m_conferencia->Tela;
    tela.mensagem = [this](const QString& texto, int icone) { MensagemSistema(this, texto, MB_OK | IconeMensagemPagar(icone)); };
    // Only an explicit Yes counts as consent. The second button, No, is the default, so pressing
    // Enter by reflex does not confirm.
    tela.pergunta = [this](const QString& texto) {
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    };
    tela.pesquisaFatura = []() -> std::optional<ChaveFaturaCia> {
        // The search answers through global values, which may still hold an earlier choice. They
        // are emptied first, so a blank carrier afterwards means that nothing was chosen.
        LimpaRetornoPesquisa(1, 3);
        AbreFormularioPorNome(QStringLiteral("TFPesqSimplesFaturaCia"), true);
        if (RetornoPesquisa1.trimmed().isEmpty())
            return std::nullopt;
        // The first value is the carrier and the second the invoice, the same order
        // PagarFaturaClick uses.
        return ChaveFaturaCia{RetornoPesquisa1.trimmed(), RetornoPesquisa2.trimmed()};
    };
    // The model names a field of its dataset or a button, and the table turns the name into a
    // control. A name that is not listed does nothing, and a disabled control is passed over.
    tela.foco = [this](const QString& campo) {
        const std::pair<const char*, QWidget*> alvos[] = {{"SIG_TRANSPORTADORA", DbEdt_Transp}, {"NUM_AWB", DbEdt_NumAwb},
                                                          {"SIG_ORIGEM", DbEdt_Origem}, {"SIG_DESTINO", DbEdt_Destino},
                                                          {"IncluirItem", IncluirItem}};
        for (const auto& [nome, alvo] : alvos)
            if (campo == QLatin1String(nome) && alvo->isEnabled())
                alvo->setFocus();
    };
    tela.escolheServico = [this](korv::db::Dataset& servicos, const QString& atual) {
        return EscolheServicoAWB(this, servicos, atual);
    };
    tela.digita = [this](const QString& titulo, const QString& texto, const QString& padrao) {
        return korv::ui::DialogHost::inputText(this, titulo, texto, padrao);
    };
    // Any name but "Fatura" leads to the item tab.
    tela.mostraAba = [this](const QString& aba) {
        PageControl->setCurrentWidget(aba == QLatin1String("Fatura") ? TabFatura : TabAwb);
    };
    // Lets the model ask for a refresh in the middle of its own work, before executa does it at
    // the end.
    tela.atualiza = [this] { BotoesFatura(); };
}

// Common frame for the actions of the screen. It runs the action, stops its exceptions from
// reaching Qt's event loop and sets the buttons again, after a failure too, since the action may
// have changed the model's state before it failed. Calls may be nested: the inner one then handles
// the exception and the outer one goes on.
void TFCadConferencia_FaturaCia::executa(const std::function<void()>& acao)
{
    // An Abort ends the action silently. Its handler stands before the general one, which would
    // otherwise show it as an error if it is a std::exception as well.
    try {
        acao();
    } catch (const korv::db::Abort&) {
    } catch (const std::exception& erro) {
        TrataExcecao(this, erro);
    }
    BotoesFatura();
}

// Escape in the original due date clears it during a header edit, and the true result ends the key
// there, so nothing else acts on it. Outside an edit, and for other keys and controls, the event
// goes on to the base form.
bool TFCadConferencia_FaturaCia::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MaskEdt_Vencimento && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_conferencia->EmEdicao()) {
        executa([this] { m_conferencia->LimpaVencimento(); });
        return true;
    }
    return korv::ui::Form::eventFilter(watched, event);
}

// The analyst and analysis-status combos show the loaded header. An analyst who is no longer in
// the analysts' group is shown as an extra item, so that saving the invoice keeps him.
void TFCadConferencia_FaturaCia::mostraCombos()
{
    const QString analista = m_conferencia->Texto("USUARIO_ANALISTA");
    // A blank analyst is index 0. Otherwise findText gives the position, or -1 for a name that is
    // not in the list.
    int indice = analista.isEmpty() ? 0 : CbAnalista->findText(analista);
    if (indice < 0) {
        // The new item lands at the end, so its index is the count less one: a blank and three
        // analysts make four items, and the extra one gets index 4. It stays in the combo, so
        // loading the same analyst again finds it and adds no second copy.
        CbAnalista->addItem(analista);
        indice = CbAnalista->count() - 1;
    }
    CbAnalista->setCurrentIndex(indice);
    // The stored letter is looked up in the item data: "R" gives index 4. A letter that is not in
    // the table, or none at all, shows as the first entry, Pendente.
    const int status = CbStatusAnalise->findData(m_conferencia->Texto("STATUS_ANALISE_FATURA"));
    CbStatusAnalise->setCurrentIndex(status < 0 ? 0 : status);
    const QString sistema = m_conferencia->StatusSistema;
    // The radios exclude one another, so checking the right one releases the others; the false
    // calls alone could not clear the one that is checked.
    RbPendente->setChecked(sistema == QLatin1String("X"));
    RbLiberado->setChecked(sistema == QLatin1String("L"));
    RbPago->setChecked(sistema == QLatin1String("P"));
    // With no status all three have to be off. An exclusive set refuses to release its checked
    // button, so the exclusiveness is lifted for the moment of the change and put back.
    if (sistema.isEmpty()) {
        for (QRadioButton* rb : {RbPendente, RbLiberado, RbPago}) {
            rb->setAutoExclusive(false);
            rb->setChecked(false);
            rb->setAutoExclusive(true);
        }
    }
}

// Decides the first two tabs from the header's state. During a header edit the item tab is hidden,
// so items cannot be touched until the header is saved or cancelled.
void TFCadConferencia_FaturaCia::ajustaAbas()
{
    const bool editando = m_conferencia->EmEdicao();
    // While an item is in edit the tabs belong to BotoesItem, which hides the invoice tab. Going
    // on here would show that tab again at each refresh.
    if (m_conferencia->ItemEmEdicao())
        return;
    PageControl->setTabVisible(PageControl->indexOf(TabAwb), !editando);
    PageControl->setTabVisible(PageControl->indexOf(TabFatura), true);
}

// The invoice on screen as its report, previewed (with empty parameters when none is loaded).
void TFCadConferencia_FaturaCia::ImprimirClick()
{
    CursorEspera espera;
    // Without the report's definition there is nothing to load, so the preview ends here.
    if (!BaixaRelatorio(QStringLiteral("Awb_FaturaCia_Novo.rpt")))
        return;
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("Awb_FaturaCia_Novo")));
    // The parameters come from the edits, that is, from what is on screen.
    relatorio.defineParametro(QStringLiteral("transportadora"), DbEdt_Transp->text());
    relatorio.defineParametro(QStringLiteral("fatura"), DbEdt_Fatura->text());
    ExecutaCrystal(relatorio);
}

// The items of the invoice on screen as a sheet of the report service.
void TFCadConferencia_FaturaCia::ExportarItensClick()
{
    CursorEspera espera;
    PedidoRelatorioWebLinhas(LinhasExportacaoItensFaturaCia(m_conferencia->Texto("SIG_TRANSPORTADORA"), m_conferencia->Texto("FATURA"),
                                                            SessaoWebUsuario()),
                             QStringLiteral("relGeral"), true);
}

// This screen is modal and lives on the stack, so it is gone when the call returns. The one in
// ArquivosClick stays open after its method ends and is therefore made with new.
void TFCadConferencia_FaturaCia::PreFaturaClick()
{
    TFPlanilhaPreFaturaCIA tela(this);
    korv::ui::DialogHost::execWidget(tela);
}

// The documents of the invoice browsed, in a screen of their own beside the check.
TFCadFaturaCIAArquivos* TFCadConferencia_FaturaCia::ArquivosClick()
{
    TConferenciaFaturaCia& c = *m_conferencia;
    const QString transportadora = c.Qry_FaturaCia->fieldByName(QStringLiteral("SIG_TRANSPORTADORA")).asString().trimmed();
    // No screen is opened during a header edit or without a loaded invoice, and the caller gets a
    // null pointer.
    if (!c.Aberta() || c.EmEdicao() || transportadora.isEmpty())
        return nullptr;
    // The form is the parent, so the document screen is deleted with it at the latest. The Window
    // flag makes it a window of its own despite the parent, and it is set before show because
    // changing it hides a widget.
    auto* tela = new TFCadFaturaCIAArquivos(this);
    tela->setWindowFlag(Qt::Window);
    tela->AbreArquivosFatura(transportadora, c.Qry_FaturaCia->fieldByName(QStringLiteral("FATURA")).asString());
    tela->show();
    return tela;
}

// Sets the header's controls from the model's state, then the tabs and the item controls. It can
// be called at any time and as often as needed, by executa and by the model through Tela.atualiza.
// The steps build on each other: the state and the rights come first, and the lines after them
// only narrow or refine the result.
void TFCadConferencia_FaturaCia::BotoesFatura()
{
    // Setting the controls can lead back here. The flag ends that inner call, and the outer one
    // finishes the work.
    if (m_atualizando)
        return;
    m_atualizando = true;
    TConferenciaFaturaCia& c = *m_conferencia;
    const bool editando = c.EmEdicao();
    const bool inserindo = c.Inserindo();
    const BotoesTela botoes{.pesquisar = Pesquisar, .sair = Sair, .cancelar = Cancelar, .gravar = Gravar, .excluir = Excluir,
                            .alterar = Alterar, .incluir = Incluir};
    HabilitaBotoesEstado(c.Qry_FaturaCia, DS_FaturaCia, botoes);
    HabilitaBotoesNivel4(c.Qry_FaturaCia, DS_FaturaCia, UsuarioLogadoCurto, kConferenciaNivel4, kConferenciaNivel3, kConferenciaNivel2, botoes);
    Pesquisar->setEnabled(!editando);
    // isEnabled carries the answer of the two calls above, so this line can take a button away but
    // never give one the user has no right to. It is also false while PageControl is disabled by
    // an open panel; the refresh after the panel closes starts from the two calls again and so
    // restores the button.
    Alterar->setEnabled(Alterar->isEnabled() && c.Aberta() && !editando);
    Excluir->setEnabled(Excluir->isEnabled() && c.Aberta() && !editando);
    for (QGroupBox* box : {GbDadosFatura, GbComplementares, GbLog})
        box->setEnabled(editando);
    // Payment needs a loaded invoice that is neither in edit nor already paid, "P" being the paid
    // status.
    BtnPagarFatura->setEnabled(c.Aberta() && !editando && c.StatusSistema != QLatin1String("P"));
    BtnArquivos->setEnabled(c.Aberta() && !editando);
    MostraTotais();
    // Carrier and invoice number identify the invoice, so they are open only while a new one is
    // typed. In a change of an existing one the rest of the box is open and these three are not.
    for (QWidget* chave : std::initializer_list<QWidget*>{DbEdt_Transp, DbEdt_Fatura, SB_PesqTransp})
        chave->setEnabled(inserindo);
    // The combos are reloaded only outside an edit. They are not bound to a field, so a reload
    // during one would replace the clerk's choices before GravarClick has sent them.
    if (!editando) {
        mostraCombos();
        // CbStatusAnaliseChange may have locked the analyst in the last edit. The combo is freed
        // here for the next one, and until then the disabled box keeps it closed.
        CbAnalista->setEnabled(true);
    }
    ajustaAbas();
    m_atualizando = false;
    // Comes after ajustaAbas, because an item in edit has the last word on the tabs.
    BotoesItem();
}

// Sets the item controls, and the buttons of the divergence and credit tabs, from the state of the
// item and of the invoice. As in BotoesFatura, the state and the rights come first and the rest
// restricts them. It changes nothing in the model.
void TFCadConferencia_FaturaCia::BotoesItem()
{
    TConferenciaFaturaCia& c = *m_conferencia;
    const bool editando = c.ItemEmEdicao();
    const BotoesTela botoes{.cancelar = CancelarItem, .gravar = GravarItem, .excluir = ExcluirItem, .incluir = IncluirItem};
    HabilitaBotoesEstado(c.Qry_Itens, DS_Itens, botoes);
    HabilitaBotoesNivel4(c.Qry_Itens, DS_Itens, UsuarioLogadoCurto, kConferenciaNivel4, kConferenciaNivel3, kConferenciaNivel2, botoes);
    // A paid invoice is only read: the database would refuse any change of its items.
    const bool paga = c.Paga();
    // Items can change only on a loaded, unpaid invoice whose header is not in edit; otherwise all
    // four buttons go off, whatever the state and the rights allowed.
    if (!c.Aberta() || c.EmEdicao() || paga) {
        for (QWidget* b : std::initializer_list<QWidget*>{IncluirItem, ExcluirItem, GravarItem, CancelarItem})
            b->setEnabled(false);
    }
    ExcluirItem->setEnabled(ExcluirItem->isEnabled() && !editando && c.Qry_Itens->isActive() && !c.Qry_Itens->isEmpty());
    PesquisarItem->setEnabled(!editando && c.Qry_ViewConf->isActive());
    // The button stays on even with no invoice loaded. ImportarClick checks that itself and tells
    // the clerk what to do first.
    Importar->setEnabled(!editando && !paga);
    SB_PesqAwb->setEnabled(editando);
    DbEdt_NumAwb->setEnabled(editando);
    // Only the direct children are switched, as the radios of the responsibility box follow their
    // box. Captions keep their normal look, and the two buttons left out follow the opposite rule,
    // set below: they work on a saved item, not on one in edit.
    for (QWidget* w : GbItem->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != BtnVerAwb && w != BtnAtualizarObsDiv && !qobject_cast<QLabel*>(w))
            w->setEnabled(editando);
    BtnVerAwb->setEnabled(!editando && c.Aberta());
    // The note panel changes an existing item, so one has to be loaded, and the invoice must still
    // be open to changes.
    BtnAtualizarObsDiv->setEnabled(!editando && c.Aberta() && !paga && c.Qry_Itens->isActive() &&
                                   !c.Qry_Itens->isEmpty());
    for (QWidget* b : std::initializer_list<QWidget*>{BtnSalvarAlteracoes, BtnUtilizarCredito,
                                                      BtnIncluirLancamento, BtnExcluirLancamento})
        b->setEnabled(c.Aberta() && !paga);
    // The route, date and value open up only when an item is in edit and its AWB is not
    // registered. In all other cases they are locked.
    travaDadosAwb(!editando || c.AwbItemCadastrado);
    // While an item is inserted only the item tab of the first two is shown.
    if (editando) {
        PageControl->setTabVisible(PageControl->indexOf(TabFatura), false);
        PageControl->setCurrentWidget(TabAwb);
    }
}

void TFCadConferencia_FaturaCia::IncluirItemClick()
{
    m_conferencia->IncluirItem();
}

void TFCadConferencia_FaturaCia::ExcluirItemClick()
{
    m_conferencia->ExcluirItem();
}

void TFCadConferencia_FaturaCia::GravarItemClick()
{
    m_conferencia->GravarItem();
}

void TFCadConferencia_FaturaCia::CancelarItemClick()
{
    m_conferencia->CancelarItem();
}

// Searching narrows the item grid; the item itself follows through the grid's change of row.
void TFCadConferencia_FaturaCia::PesquisarItemClick()
{
    filtraPorAwb(*m_conferencia->Qry_ViewConf);
}

// The grid keeps only the rows of the document number the clerk types (all rows when nothing).
void TFCadConferencia_FaturaCia::filtraPorAwb(korv::db::Dataset& grade)
{
    // The former filter goes before the question is asked, so cancelling or leaving the box blank
    // ends with all rows in view.
    grade.setFiltered(false);
    grade.setFilter(QString());
    const std::optional<QString> awb =
        korv::ui::DialogHost::inputText(this, QStringLiteral("Pesquisar AWB"), QStringLiteral("Insira um número de documento"));
    if (!awb || awb->trimmed().isEmpty())
        return;
    QString texto = awb->trimmed();
    // Quotes in the typed text are doubled to keep the filter's string whole: AB'1 becomes NUM_AWB
    // = 'AB''1'. The comparison is for equality, so a part of a number finds no row.
    grade.setFilter(QStringLiteral("NUM_AWB = '") + texto.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
    grade.setFiltered(true);
}

void TFCadConferencia_FaturaCia::SB_PesqAwbClick()
{
    // The result is written to a field of the item, which makes sense only while the item is in
    // edit.
    if (!m_conferencia->ItemEmEdicao())
        return;
    LimpaRetornoPesquisa(1, 3);
    // The search is given the invoice's carrier, and its answer comes back in the first global
    // value.
    AbrePesquisa(QStringLiteral("TFPesqSimplesAwb"), m_conferencia->Texto("SIG_TRANSPORTADORA"));
    m_conferencia->Qry_Itens->fieldByName(QStringLiteral("NUM_AWB")).setValue(RetornoPesquisa1.trimmed());
}

void TFCadConferencia_FaturaCia::VerAwbClick()
{
    // A closed or empty item dataset gives a blank number, and then no document is opened.
    const QString awb = m_conferencia->Qry_Itens->isActive() && !m_conferencia->Qry_Itens->isEmpty()
                            ? m_conferencia->Qry_Itens->fieldByName(QStringLiteral("NUM_AWB")).asString().trimmed()
                            : QString();
    if (!awb.isEmpty())
        AbreDocumento(this, QStringLiteral("A"), m_conferencia->Texto("SIG_TRANSPORTADORA"), awb);
}

// A sheet of items into the invoice on screen: read into the session table, staged by the
// database under a web session and loaded as an airline's file is.
void TFCadConferencia_FaturaCia::ImportarClick()
{
    TConferenciaFaturaCia& c = *m_conferencia;
    // The rows are loaded into the invoice on screen, so it has to exist and be saved. The button
    // does not test this, hence the message.
    if (!c.Aberta() || c.EmEdicao() || c.Texto("FATURA").isEmpty()) {
        MensagemSistema(this, QStringLiteral("Cadastre a fatura antes de efetuar a importação"), MB_ICONINFORMATION);
        return;
    }
    // The column list serves both the model sheet and the header expected in the file, so the two
    // agree. A column added here changes both.
    const LayoutImportacao layout{.nome = QStringLiteral("IMPFaturaCiaItem"),
                                  .tabelaReal = QStringLiteral("auximpfaturaciaitem"),
                                  .colunas = {QStringLiteral("AWB"), QStringLiteral("VALOR"), QStringLiteral("SERVICO"),
                                              QStringLiteral("SIG_ORIGEM"), QStringLiteral("SIG_DESTINO")}};
    // Yes only writes and opens the empty model sheet. The clerk fills it, clicks again and
    // answers No to import it.
    if (MensagemSistema(this, QStringLiteral("Obter modelo de planilha de importacão?"), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const QString modelo = CaminhoPastaSistema(QStringLiteral("Importacao.xlsx"));
        GeraModeloImportacao(modelo, layout);
        AbrePlanilhaNoPrograma(modelo);
        return;
    }
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                               QStringLiteral("Arquivos do Excel (*.xls *.xlsx *.ods *.csv)"));
    if (arquivo.isEmpty())
        return;
    // The preparation, the reading of the sheet and the staging all use this one connection, since
    // the table they share belongs to its session.
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    conexao.execute(QStringLiteral("select dbo.prepara_importacao_faturaciaitem()"));
    // The last argument follows the layout: with five columns it is 4.
    if (!ImportaPlanilhaExcel(arquivo, layout.cabecalho(), QStringLiteral("auximpfaturaciaitem"), this, conexao,
                              int(layout.colunas.size()) - 1)) {
        MensagemSistema(this, QStringLiteral("Näo foi possível concluir a importação!"), MB_ICONWARNING);
        return;
    }
    try {
        const QString sessao = SessaoWebUsuario();
        // The staged rows are found again by the session, so without one the import stops before
        // anything is staged.
        if (sessao.isEmpty()) {
            MensagemSistema(this, QStringLiteral("Não foi possível abrir a sessão web da importação."), MB_ICONERROR);
            return;
        }
        // The database stages the rows under the session for this carrier and invoice, and the
        // model then loads them by the same session. The order cannot be turned round, and the
        // success message waits for both.
        conexao.queryValue(QStringLiteral("select dbo.stored_importa_faturaciaitem(:sig, :fatura, :session)"),
                           {c.Texto("SIG_TRANSPORTADORA"), c.Texto("FATURA"), sessao});
        c.CarregaFaturaCiaImportada(sessao);
        MensagemSistema(this, QStringLiteral("Importação Concluída."), MB_ICONINFORMATION);
        // The result sheet, each item with its grade; the request says itself when it fails.
        PedidoRelatorioWeb(LinhasPlanilhaImportacaoFaturaCiaItem(sessao));
    } catch (const std::exception& erro) {
        TrataExcecao(this, erro);
    }
}

// --- Totals, divergences and payment -------------------------------------------------------------------

void TFCadConferencia_FaturaCia::montaTotais(QGridLayout* totais)
{
    // Figures that the model works out, so they are plain edits filled by MostraTotais and not
    // bound to a dataset.
    const std::tuple<QLineEdit**, const char*, const char*> figuras[] = {
        {&EdtQtdAwbs, "EdtQtdAwbs", "Qtd. de AWBs inseridos"},
        {&EdtQtdCtes, "EdtQtdCtes", "Qtd. de CT-es importados"},
        {&EdtTotalCancelados, "EdtTotalCancelados", "Total AWBs Cancelados"},
        {&EdtTotalNaoEntregues, "EdtTotalNaoEntregues", "Total AWBs não Entregues"},
        {&EdtTotalLiberados, "EdtTotalLiberados", "Total AWBs Liberados Manualmente"},
        {&EdtTotalDivMaior, "EdtTotalDivMaior", "Total Divergência a Maior"},
        {&EdtTotalDivMenor, "EdtTotalDivMenor", "Total Divergência a Menor"},
        {&EdtDescontosAgente, "EdtDescontosAgente", "Vl. Descontos Agente"}};
    int coluna = 0;
    for (const auto& [edit, nome, legenda] : figuras) {
        *edit = new QLineEdit(GbTotais);
        (*edit)->setObjectName(QLatin1String(nome));
        (*edit)->setReadOnly(true);
        (*edit)->setAlignment(Qt::AlignRight);
        // Four figures to a line, starting at row 2 because the bound totals hold rows 0 and 1.
        // The sixth figure has coluna 5: 5 / 4 is 1 and 5 % 4 is 1, so its caption goes to row 4,
        // column 1, and its edit to row 5.
        totais->addWidget(new QLabel(QString::fromUtf8(legenda), GbTotais), 2 + (coluna / 4) * 2, coluna % 4);
        totais->addWidget(*edit, 3 + (coluna / 4) * 2, coluna % 4);
        ++coluna;
    }
    BtnPagarFatura = botao(GbTotais, QStringLiteral("BtnPagarFatura"), QStringLiteral("Pagar Fatura"), [this] { PagarFaturaClick(); });
    totais->addWidget(BtnPagarFatura, 1, 4);
}

// Copies the model's totals, which are already text, into the read-only edits at each refresh. A
// blank total is shown as 0, so the fields have a figure even with no invoice loaded.
void TFCadConferencia_FaturaCia::MostraTotais()
{
    const TotaisFaturaCia& t = m_conferencia->Totais;
    const std::pair<QLineEdit*, const QString*> figuras[] = {
        {EdtQtdAwbs, &t.qtdAwbs},           {EdtQtdCtes, &t.qtdCtes},           {EdtTotalCancelados, &t.totalCancelados},
        {EdtTotalNaoEntregues, &t.totalNaoEntregues}, {EdtTotalLiberados, &t.totalLiberados}, {EdtTotalDivMaior, &t.totalDivMaior},
        {EdtTotalDivMenor, &t.totalDivMenor}, {EdtDescontosAgente, &t.descontosAgente}};
    for (const auto& [edit, texto] : figuras)
        edit->setText(texto->isEmpty() ? QStringLiteral("0") : *texto);
}

// Builds the divergence tab: two sets of filter radios, the grid, and the box where the current
// row is released or set back to pending with a manager's note.
QWidget* TFCadConferencia_FaturaCia::montaDivergencias()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabDivergencias"));
    auto* layout = new QVBoxLayout(aba);
    auto* filtros = new QHBoxLayout;
    // Makes a box of radios and stores each in its member. Radios exclude one another only within
    // the same parent, so a box of its own keeps the choice of status apart from the choice of
    // responsibility.
    auto grupo = [aba](QGroupBox*& box, const QString& nome, const QString& titulo,
                       std::initializer_list<std::pair<QRadioButton**, const char*>> opcoes) {
        box = new QGroupBox(titulo, aba);
        box->setObjectName(nome);
        auto* linha = new QHBoxLayout(box);
        for (const auto& [rb, legenda] : opcoes) {
            *rb = new QRadioButton(QString::fromUtf8(legenda), box);
            linha->addWidget(*rb);
        }
        return box;
    };
    filtros->addWidget(grupo(RgFiltroStatus, QStringLiteral("RgFiltroStatus"), QStringLiteral("Status Divergência"),
                             {{&RbFiltroPendentes, "Pendentes"}, {&RbFiltroLiberados, "Liberados"}, {&RbFiltroTodos, "Todos os AWBs"}}));
    filtros->addWidget(grupo(RgFiltroResp, QStringLiteral("RgFiltroResp"), QStringLiteral("Responsabilidade"),
                             {{&RbRespTodas, "Todas"}, {&RbRespCia, "CIA"}, {&RbRespAgente, "Agente"}, {&RbRespLiberado, "Liberado"}}));
    // The defaults have to be set here because the constructor reads them for the first filter.
    // setChecked does not emit clicked, so no filter runs while the screen is being built.
    RbFiltroPendentes->setChecked(true);
    RbRespTodas->setChecked(true);
    layout->addLayout(filtros);
    auto* corpo = new QHBoxLayout;
    DBGridDivergencias = CriaGradeLista(aba, QStringLiteral("DBGridDivergencias"), DS_Divergencias,
                                        {{QStringLiteral("NUM_AWB"), QStringLiteral("AWB")},
                                         {QStringLiteral("VALOR"), QStringLiteral("Valor")},
                                         {QStringLiteral("DIVERGENCIA_A_MENOR"), QStringLiteral("Div. Menor")},
                                         {QStringLiteral("DIVERGENCIA_A_MAIOR"), QStringLiteral("Div. Maior")},
                                         {QStringLiteral("STATUS_DIVERGENCIA"), QStringLiteral("Status Divergência")},
                                         {QStringLiteral("STATUS_DIVERGENCIA_POR"), QStringLiteral("Status Por")},
                                         {QStringLiteral("RESPONSABILIDADE_DIVERGENCIA"), QStringLiteral("Responsabilidade")},
                                         {QStringLiteral("DATA_STATUS_DIVERGENCIA"), QStringLiteral("Dt. Status")},
                                         {QStringLiteral("OBS_DIVERGENCIA"), QStringLiteral("Observação")}});
    corpo->addWidget(DBGridDivergencias, 3);
    auto* tratamento = new QGroupBox(QStringLiteral("Tratamento"), aba);
    tratamento->setObjectName(QStringLiteral("GbTratamento"));
    auto* t = new QVBoxLayout(tratamento);
    t->addWidget(grupo(RgStatusDivergencia, QStringLiteral("RgStatusDivergencia"), QStringLiteral("Status Divergência"),
                       {{&RbDivLiberado, "Liberado"}, {&RbDivPendente, "Pendente"}}));
    RbDivPendente->setChecked(true);
    t->addWidget(new QLabel(QStringLiteral("Observação Gestor"), tratamento));
    EdtObsGestor = new QLineEdit(tratamento);
    EdtObsGestor->setObjectName(QStringLiteral("EdtObsGestor"));
    EdtObsGestor->setMaxLength(255);
    t->addWidget(EdtObsGestor);
    BtnSalvarAlteracoes = botao(tratamento, QStringLiteral("BtnSalvarAlteracoes"), QStringLiteral("Salvar Alterações"),
                                [this] { SalvarAlteracoesClick(); });
    t->addWidget(BtnSalvarAlteracoes);
    t->addStretch();
    corpo->addWidget(tratamento, 1);
    layout->addLayout(corpo);

    for (QRadioButton* rb : {RbFiltroPendentes, RbFiltroLiberados, RbFiltroTodos, RbRespTodas, RbRespCia, RbRespAgente, RbRespLiberado})
        connect(rb, &QRadioButton::clicked, this, [this] { filtraDivergencias(); });
    // Follows the dataset's cursor, so the treatment box shows the state of whichever row becomes
    // current.
    connect(m_conferencia->Qry_Divergencias, &korv::db::Dataset::scrolled, this, [this] {
        korv::db::Dataset& linha = *m_conferencia->Qry_Divergencias;
        if (!linha.isActive() || linha.isEmpty())
            return;
        const bool liberado = linha.fieldByName(QStringLiteral("STATUS_DIVERGENCIA")).asString() == QLatin1String("LIBERADO");
        (liberado ? RbDivLiberado : RbDivPendente)->setChecked(true);
        const QString gestor = linha.fieldByName(QStringLiteral("OBS_DIVERGENCIA_GESTOR")).asString();
        // A note is copied only when the row has one; otherwise the text in the edit stays as it
        // is.
        if (!gestor.trimmed().isEmpty())
            EdtObsGestor->setText(gestor);
    });
    // A double click is a second way to save the current row, and it does not depend on the button
    // being enabled.
    connect(DBGridDivergencias, &korv::ui::DBGrid::doubleClicked, this, [this] { executa([this] { SalvarAlteracoesClick(); }); });
    return aba;
}

// Turns the checked radios into the two words the model filters by. The last branch of each chain
// is the default, Pendentes and Todas, so some filter is passed in any case. The words are
// compared elsewhere, so they need the same change there.
void TFCadConferencia_FaturaCia::filtraDivergencias()
{
    const QString status = RbFiltroLiberados->isChecked() ? QStringLiteral("Liberados")
                           : RbFiltroTodos->isChecked()   ? QStringLiteral("Todos os AWBs")
                                                          : QStringLiteral("Pendentes");
    const QString resp = RbRespCia->isChecked()        ? QStringLiteral("CIA")
                         : RbRespAgente->isChecked()   ? QStringLiteral("Agente")
                         : RbRespLiberado->isChecked() ? QStringLiteral("Liberado")
                                                       : QStringLiteral("Todas");
    m_conferencia->AtualizaFiltroDivergencias(status, resp);
}

void TFCadConferencia_FaturaCia::SalvarAlteracoesClick()
{
    korv::db::Dataset& linha = *m_conferencia->Qry_Divergencias;
    // The button's state is tested too, because the double click gets here without it. This keeps
    // a paid invoice, for which BotoesItem disables the button, from being changed through the
    // grid.
    if (!linha.isActive() || linha.isEmpty() || !BtnSalvarAlteracoes->isEnabled())
        return;
    m_conferencia->TrataDivergencia(linha.fieldByName(QStringLiteral("NUM_AWB")).asString(), RbDivLiberado->isChecked(),
                                    EdtObsGestor->text());
    // Reached only when the model raised no exception; after a failure the note is still there for
    // another try.
    EdtObsGestor->clear();
}

// Builds the panel for changing the note and the responsibility of a saved item. It is created
// hidden and filled by AtualizarObsDivClick each time it opens.
QGroupBox* TFCadConferencia_FaturaCia::montaPainelObs()
{
    PnlObsDivergencia = new QGroupBox(QStringLiteral("Atualizar Obs. Div."), this);
    PnlObsDivergencia->setObjectName(QStringLiteral("PnlObsDivergencia"));
    auto* layout = new QHBoxLayout(PnlObsDivergencia);
    layout->addWidget(new QLabel(QStringLiteral("Observação Divergência"), PnlObsDivergencia));
    EdtObsPainel = new QLineEdit(PnlObsDivergencia);
    EdtObsPainel->setObjectName(QStringLiteral("EdtObsPainel"));
    EdtObsPainel->setMaxLength(255);
    layout->addWidget(EdtObsPainel, 1);
    auto* resp = new QGroupBox(QStringLiteral("Responsabilidade"), PnlObsDivergencia);
    auto* r = new QHBoxLayout(resp);
    RbObsCia = new QRadioButton(QStringLiteral("CIA"), resp);
    RbObsAgente = new QRadioButton(QStringLiteral("Agente"), resp);
    RbObsLiberado = new QRadioButton(QStringLiteral("Liberado"), resp);
    for (QRadioButton* rb : {RbObsCia, RbObsAgente, RbObsLiberado})
        r->addWidget(rb);
    layout->addWidget(resp);
    BtnObsOk = botao(PnlObsDivergencia, QStringLiteral("BtnObsOk"), QStringLiteral("OK"), [this] { ObsOkClick(); });
    BtnObsCancelar = botao(PnlObsDivergencia, QStringLiteral("BtnObsCancelar"), QStringLiteral("Cancelar"), [this] { ObsCancelarClick(); });
    layout->addWidget(BtnObsOk);
    layout->addWidget(BtnObsCancelar);
    PnlObsDivergencia->hide();
    return PnlObsDivergencia;
}

void TFCadConferencia_FaturaCia::AtualizarObsDivClick()
{
    korv::db::Dataset& item = *m_conferencia->Qry_Itens;
    if (!item.isActive() || item.isEmpty())
        return;
    // With the tabs disabled the grid cannot move to another row, so the panel stays with the item
    // it was filled from.
    PageControl->setEnabled(false);
    EdtObsPainel->setText(item.fieldByName(QStringLiteral("OBS_DIVERGENCIA")).asString());
    const QString resp = item.fieldByName(QStringLiteral("RESPONSABILIDADE_DIVERGENCIA")).asString().trimmed();
    // The choice left from the last item is wiped first. The radios would not let go of their
    // checked one while exclusive, and an item without a responsibility has to show none.
    for (QRadioButton* rb : {RbObsCia, RbObsAgente, RbObsLiberado}) {
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
    }
    // Any other letter, or a blank, leaves all three off, which ObsOkClick then sends as an empty
    // string.
    if (resp == QLatin1String("C"))
        RbObsCia->setChecked(true);
    else if (resp == QLatin1String("A"))
        RbObsAgente->setChecked(true);
    else if (resp == QLatin1String("L"))
        RbObsLiberado->setChecked(true);
    PnlObsDivergencia->show();
}

void TFCadConferencia_FaturaCia::ObsOkClick()
{
    // The reverse of the mapping in AtualizarObsDivClick: Agente checked gives "A", nothing
    // checked gives an empty string.
    const QString resp = RbObsCia->isChecked()        ? QStringLiteral("C")
                         : RbObsAgente->isChecked()   ? QStringLiteral("A")
                         : RbObsLiberado->isChecked() ? QStringLiteral("L")
                                                      : QString();
    m_conferencia->AtualizaObsDivergencia(EdtObsPainel->text(), resp);
}

// Drops the input without a word to the model and opens the tabs again. The old text may stay in
// the hidden edit, as the next opening overwrites it.
void TFCadConferencia_FaturaCia::ObsCancelarClick()
{
    PageControl->setEnabled(true);
    PnlObsDivergencia->hide();
}

void TFCadConferencia_FaturaCia::PagarFaturaClick()
{
    // When the model reports that no payment was made, the global return values keep what they
    // had.
    if (!m_conferencia->PagarFatura())
        return;
    // The key of the paid invoice is left in the global return values, carrier first and invoice
    // second, as the invoice search does.
    RetornoPesquisa1 = m_conferencia->Texto("SIG_TRANSPORTADORA");
    RetornoPesquisa2 = m_conferencia->Texto("FATURA");
}

// --- Earlier credits and discounts, manual entries -------------------------------------------------------

QWidget* TFCadConferencia_FaturaCia::montaCreditos()
{
    // The credit tab has the responsibility filter with its total, the grid of credits and
    // discounts, and below them the manual entries with their own small grid.
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabCreditos"));
    auto* layout = new QVBoxLayout(aba);
    auto* topo = new QHBoxLayout;
    auto* filtro = new QGroupBox(QStringLiteral("Filtro Responsabilidade"), aba);
    filtro->setObjectName(QStringLiteral("RgFiltroDescontos"));
    auto* f = new QHBoxLayout(filtro);
    RbDescTodas = new QRadioButton(QStringLiteral("Todas"), filtro);
    RbDescCia = new QRadioButton(QStringLiteral("CIA"), filtro);
    RbDescAgente = new QRadioButton(QStringLiteral("Agente"), filtro);
    RbDescLiberado = new QRadioButton(QStringLiteral("Liberado"), filtro);
    for (QRadioButton* rb : {RbDescTodas, RbDescCia, RbDescAgente, RbDescLiberado}) {
        f->addWidget(rb);
        // The filter goes through executa because it asks the model for the totals again and may
        // raise an exception.
        connect(rb, &QRadioButton::clicked, this, [this] { executa([this] { AtualizaFiltroDescontos(); }); });
    }
    RbDescTodas->setChecked(true);
    topo->addWidget(filtro);
    LblTotalCreditos = new QLabel(QStringLiteral("Total : "), aba);
    LblTotalCreditos->setObjectName(QStringLiteral("LblTotalCreditos"));
    topo->addWidget(LblTotalCreditos);
    BtnUtilizarCredito = botao(aba, QStringLiteral("BtnUtilizarCredito"), QStringLiteral("Utilizar Crédito / Desconto"),
                               [this] { UtilizarCreditoClick(); });
    topo->addWidget(BtnUtilizarCredito);
    layout->addLayout(topo);
    DBGridCreditos = CriaGradeLista(aba, QStringLiteral("DBGridCreditos"), DS_Creditos,
                                    {{QStringLiteral("NUM_AWB"), QStringLiteral("AWB")},
                                     {QStringLiteral("VALOR"), QStringLiteral("Valor")},
                                     {QStringLiteral("DIVERGENCIA_A_MENOR"), QStringLiteral("Div. Menor")},
                                     {QStringLiteral("DIVERGENCIA_A_MAIOR"), QStringLiteral("Div. Maior")},
                                     {QStringLiteral("UTILIZADO"), QStringLiteral("Crédito / Desconto Utilizado")},
                                     {QStringLiteral("VALOR_DESCONTO_CREDITO_FATURA"), QStringLiteral("Valor Utilizado")},
                                     {QStringLiteral("FATURA_DIFERENCA_DIVERGENCIA"), QStringLiteral("Fatura. Div. Utilizada")},
                                     {QStringLiteral("DESCONTAR_AGENTE"), QStringLiteral("Descontar Agente")}});
    layout->addWidget(DBGridCreditos, 2);
    auto* menu = new QMenu(DBGridCreditos);
    menu->setObjectName(QStringLiteral("PopupCreditos"));
    QAction* filtrar = menu->addAction(QStringLiteral("Filtrar AWB"));
    filtrar->setObjectName(QStringLiteral("FiltrarAwb"));
    // The same search as in the item tab, applied to the credit rows.
    connect(filtrar, &QAction::triggered, this, [this] { executa([this] { filtraPorAwb(*m_conferencia->Qry_Creditos); }); });
    DBGridCreditos->setPopupMenu(menu);
    auto* manuais = new QGroupBox(QStringLiteral("Lançamentos Manuais"), aba);
    manuais->setObjectName(QStringLiteral("GbLancamentos"));
    auto* m = new QGridLayout(manuais);
    // Creates the edit, stores it in its member and returns it, so that it can be placed in the
    // same statement. The two values start at "0", so a clerk who enters only one of them leaves a
    // number in the other.
    auto edit = [manuais](QLineEdit*& e, const QString& nome, const QString& texto) {
        e = new QLineEdit(texto, manuais);
        e->setObjectName(nome);
        return e;
    };
    m->addWidget(CriaRotulo(manuais, QStringLiteral("L_EdtLancCredito"), QStringLiteral("Vl. Crédito"), true), 0, 0);
    m->addWidget(edit(EdtLancCredito, QStringLiteral("EdtLancCredito"), QStringLiteral("0")), 1, 0);
    m->addWidget(CriaRotulo(manuais, QStringLiteral("L_EdtLancDesconto"), QStringLiteral("Vl. Desconto"), true), 0, 1);
    m->addWidget(edit(EdtLancDesconto, QStringLiteral("EdtLancDesconto"), QStringLiteral("0")), 1, 1);
    m->addWidget(CriaRotulo(manuais, QStringLiteral("L_EdtLancJustificativa"), QStringLiteral("Justificativa"), true), 0, 2);
    m->addWidget(edit(EdtLancJustificativa, QStringLiteral("EdtLancJustificativa"), QString()), 1, 2);
    EdtLancJustificativa->setMaxLength(255);
    BtnIncluirLancamento = botao(manuais, QStringLiteral("BtnIncluirLancamento"), QStringLiteral("+"), [this] { IncluirLancamentoClick(); });
    BtnExcluirLancamento = botao(manuais, QStringLiteral("BtnExcluirLancamento"), QStringLiteral("-"), [this] { ExcluirLancamentoClick(); });
    m->addWidget(BtnIncluirLancamento, 1, 3);
    m->addWidget(BtnExcluirLancamento, 1, 4);
    DBGridLancamentos = CriaGradeLista(manuais, QStringLiteral("DBGridLancamentos"), DS_Lancamentos,
                                       {{QStringLiteral("VL_DESCONTO"), QStringLiteral("Vl. Desconto")},
                                        {QStringLiteral("VL_CREDITO"), QStringLiteral("Vl. Crédito")},
                                        {QStringLiteral("DESCRICAO"), QStringLiteral("Justificativa")},
                                        {QStringLiteral("USUA_INCLUSAO"), QStringLiteral("Usuário")},
                                        {QStringLiteral("DH_INCLUSAO"), QStringLiteral("Data")}});
    m->addWidget(DBGridLancamentos, 2, 0, 1, 5);
    layout->addWidget(manuais, 1);
    return aba;
}

// Builds the panel that asks how much of a credit or discount to use. The agent's caption is a
// member, unlike the first one, because UtilizarCreditoClick hides and shows it together with its
// edit.
QGroupBox* TFCadConferencia_FaturaCia::montaPainelCredito()
{
    PnlCredito = new QGroupBox(QStringLiteral("Utilizar Crédito / Desconto"), this);
    PnlCredito->setObjectName(QStringLiteral("PnlCredito"));
    auto* layout = new QHBoxLayout(PnlCredito);
    layout->addWidget(new QLabel(QStringLiteral("Valor Crédito / Desconto"), PnlCredito));
    EdtValorCredito = new QLineEdit(PnlCredito);
    EdtValorCredito->setObjectName(QStringLiteral("EdtValorCredito"));
    layout->addWidget(EdtValorCredito);
    LblValorAgente = new QLabel(QStringLiteral("Valor Desconto Agente"), PnlCredito);
    EdtValorAgente = new QLineEdit(PnlCredito);
    EdtValorAgente->setObjectName(QStringLiteral("EdtValorAgente"));
    layout->addWidget(LblValorAgente);
    layout->addWidget(EdtValorAgente);
    BtnCreditoOk = botao(PnlCredito, QStringLiteral("BtnCreditoOk"), QStringLiteral("OK"), [this] { CreditoOkClick(); });
    BtnCreditoCancelar = botao(PnlCredito, QStringLiteral("BtnCreditoCancelar"), QStringLiteral("Cancelar"), [this] { CreditoCancelarClick(); });
    layout->addWidget(BtnCreditoOk);
    layout->addWidget(BtnCreditoCancelar);
    PnlCredito->hide();
    return PnlCredito;
}

// Passes the checked responsibility to the model, which answers with two sums: that of all the
// rows goes to the label of this tab, that of the unused ones to the memo on the invoice tab as
// the amount to charge the carrier.
void TFCadConferencia_FaturaCia::AtualizaFiltroDescontos()
{
    const QString resp = RbDescCia->isChecked()        ? QStringLiteral("CIA")
                         : RbDescAgente->isChecked()   ? QStringLiteral("Agente")
                         : RbDescLiberado->isChecked() ? QStringLiteral("Liberado")
                                                       : QStringLiteral("Todas");
    const auto [todos, naoUsados] = m_conferencia->AtualizaFiltroDescontos(resp);
    LblTotalCreditos->setText(QStringLiteral("Total : ") + FormatoGeralFaturaCia(todos));
    MemoTotalCobrar->setPlainText(QStringLiteral("Total a ser cobrado da\nCIA: ") + FormatoGeralFaturaCia(naoUsados));
    // The memo is low, so the view is put back to its first line.
    MemoTotalCobrar->moveCursor(QTextCursor::Start);
}

// The model decides whether the current credit can be used and proposes the amounts; the panel
// only lets the clerk adjust them. Nothing is recorded until CreditoOkClick.
void TFCadConferencia_FaturaCia::UtilizarCreditoClick()
{
    // The agent's part is hidden before the question, so one shown for an earlier credit does not
    // appear for a credit that has none.
    LblValorAgente->hide();
    EdtValorAgente->hide();
    const std::optional<TConferenciaFaturaCia::UsoCredito> uso = m_conferencia->UtilizarCredito();
    if (!uso)
        return;
    EdtValorCredito->setText(uso->valor.toText(2));
    EdtValorAgente->clear();
    // The agent's amount is optional. It is shown only when the model gives one, and
    // CreditoOkClick reads it only while it is shown.
    if (uso->valorAgente) {
        EdtValorAgente->setText(uso->valorAgente->toText(2));
        LblValorAgente->show();
        EdtValorAgente->show();
    }
    // The tabs are closed so that the current credit cannot change under the open panel;
    // CreditoCancelarClick opens them again.
    PageControl->setEnabled(false);
    PnlCredito->show();
}

void TFCadConferencia_FaturaCia::CreditoOkClick()
{
    // Text that is not a number gives no value. The message quotes it, and the panel stays open
    // with the input untouched.
    const std::optional<korv::db::Currency> valor = korv::db::Currency::fromText(EdtValorCredito->text());
    if (!valor) {
        MensagemSistema(this, QStringLiteral("'%1' não é um valor válido.").arg(EdtValorCredito->text().trimmed()), MB_ICONWARNING);
        return;
    }
    // Stays without a value when the agent's edit is hidden or blank, so the model can tell "not
    // given" from a typed 0.
    std::optional<korv::db::Currency> agente;
    if (EdtValorAgente->isVisible() && !EdtValorAgente->text().trimmed().isEmpty()) {
        agente = korv::db::Currency::fromText(EdtValorAgente->text());
        if (!agente) {
            MensagemSistema(this, QStringLiteral("'%1' não é um valor válido.").arg(EdtValorAgente->text().trimmed()), MB_ICONWARNING);
            return;
        }
    }
    // Both texts are converted before this call, so a mistake in the second one leaves nothing
    // half done. If the model raises an exception the next line is skipped: the panel stays open
    // with its amounts, and executa reports the error.
    m_conferencia->ConfirmaCredito(*valor, agente);
    CreditoCancelarClick();
}

// Closes the panel for both buttons; CreditoOkClick calls it after the model has accepted the
// amounts.
void TFCadConferencia_FaturaCia::CreditoCancelarClick()
{
    EdtValorCredito->clear();
    EdtValorAgente->clear();
    PnlCredito->hide();
    PageControl->setEnabled(true);
}

void TFCadConferencia_FaturaCia::IncluirLancamentoClick()
{
    // The amounts go as typed, so reading and checking them is the model's part here, unlike in
    // the credit panel.
    m_conferencia->IncluiLancamento(EdtLancCredito->text(), EdtLancDesconto->text(), EdtLancJustificativa->text());
}

void TFCadConferencia_FaturaCia::ExcluirLancamentoClick()
{
    m_conferencia->ExcluiLancamento();
}

void TFCadConferencia_FaturaCia::AlterarNumAwbClick()
{
    korv::db::Dataset& linha = *m_conferencia->Qry_ViewConf;
    // With no current row the model is still called, with a blank number, so the response to that
    // case is the model's and not the screen's.
    if (!linha.isActive() || linha.isEmpty()) {
        m_conferencia->AlteraNumAwb(QString(), 0, false);
        return;
    }
    // Besides the number the model gets the type of the operational remark and whether that
    // pendency has a settlement date; a null date gives false.
    m_conferencia->AlteraNumAwb(linha.fieldByName(QStringLiteral("NUM_AWB")).asString(),
                                linha.fieldByName(QStringLiteral("ID_LOG_TIPO")).asInteger(),
                                !linha.fieldByName(QStringLiteral("DT_LIQUIDACAO_PENDENCIA_OPERACIONAL")).isNull());
}

// Starts a new invoice and sets the controls that no dataset fills. BotoesFatura leaves them alone
// during the edit, so these starting values last until the clerk changes them.
void TFCadConferencia_FaturaCia::IncluirClick()
{
    m_conferencia->Incluir();
    // Moving the status combo would run CbStatusAnaliseChange; the flag holds it back while the
    // defaults are set.
    m_atualizando = true;
    CbAnalista->setCurrentIndex(0);
    CbStatusAnalise->setCurrentIndex(0);
    RbLiberado->setChecked(true);
    m_atualizando = false;
    PageControl->setCurrentWidget(TabFatura);
    DbEdt_Transp->setFocus();
}

void TFCadConferencia_FaturaCia::AlterarClick()
{
    m_conferencia->Alterar();
}

void TFCadConferencia_FaturaCia::ExcluirClick()
{
    m_conferencia->Excluir();
}

void TFCadConferencia_FaturaCia::GravarClick()
{
    // The analyst and the analysis status are handed over here because their combos are not bound:
    // the analyst as the text shown, the status as its letter.
    m_conferencia->Gravar(CbAnalista->currentText(), CbStatusAnalise->currentData().toString());
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

void TFCadConferencia_FaturaCia::CancelarClick()
{
    m_conferencia->Cancelar();
}

void TFCadConferencia_FaturaCia::PesquisarClick()
{
    m_conferencia->Pesquisar();
}

void TFCadConferencia_FaturaCia::SairClick()
{
    LimpaRetornoPesquisa(1, 3);
    close();
}

void TFCadConferencia_FaturaCia::SB_PesqTranspClick()
{
    // The carrier is part of the invoice's key and can be chosen only while a new invoice is being
    // typed.
    if (!m_conferencia->Inserindo())
        return;
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora"));
    // A search without a choice stores null and not an empty string, so the field counts as not
    // filled.
    m_conferencia->Qry_FaturaCia->fieldByName(QStringLiteral("SIG_TRANSPORTADORA"))
        .setValue(sigla.trimmed().isEmpty() ? QVariant() : QVariant(sigla.trimmed()));
}

// The model says whether the analyst may be changed under the current state. It is asked only
// after a change by the clerk, and BotoesFatura frees the combo again once the edit is over.
void TFCadConferencia_FaturaCia::CbStatusAnaliseChange()
{
    CbAnalista->setEnabled(m_conferencia->AnalistaAlteravel());
}
