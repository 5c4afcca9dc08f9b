/*
 * Runs the road-freight billing desk: pouches of delivery documents are received on one tab, and
 * their orders are summarised, validated and put into pre-invoices on the other. The screen
 * gathers its filters into a SelecaoRodoviario and leaves the main queries and changes to Modelo,
 * whose datasets feed the grids. The billing pages build on each other: the summary's current row
 * narrows what the two validation pages load, and the payment page first saves the invoicing
 * validation. Modelo->AlteracoesPendentes makes a new search or the exit button ask before marks
 * are lost.
 */
#include "billing/rodoviario/UCadFaturamentoOperacaoRodoviaria.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "FuncaoGlobal/UConfigConexao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "billing/rodoviario/UCortesiaPedido.h"
#include "billing/rodoviario/UEditarPedidoVEV.h"
#include "forms/UComboGeral.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/TextArray.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/TrabalhadorFundo.h"

namespace {

const QString kTitulo = QStringLiteral("Faturamento Operação Rodoviária - Versão dia: 18/01/2010 - 15:30");
const QString kPerdaAlteracoes = QStringLiteral("As alterações serão perdidas, confirma ?");
// Combo entries have the form "name - id", and id 0 stands for no restriction. This text is also
// searched for and compared as a whole, so it has to equal the entry in the group and service
// lists.
const QString kTodos = QStringLiteral("Todos - 0");
const QString kFormatoSequencias = QStringLiteral("Planilha com Formato Inválido!\rEsperado as seguintes colunas:\r1. SEQ\r2. PREFIXO\r3. PEDIDO");
const QString kAguardeMinutos = QStringLiteral("Este processo pode demorar alguns minutos, por favor aguarde...");

QPushButton* botao(QWidget* pai, const QString& nome, const QString& legenda)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    return b;
}

// The headings follow the order in which mostraInconsistencias fills the cells: group, prefix,
// order number, analysis. A change to one needs the same change to the other.
QTableWidget* gradeInconsistencias(QWidget* pai, const QString& nome)
{
    auto* g = new QTableWidget(0, 4, pai);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels({QStringLiteral("Grp"), QStringLiteral("Prefixo"), QStringLiteral("Número"), QStringLiteral("Análise")});
    g->horizontalHeader()->setStretchLastSection(true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Adding the grid to the layout makes the panel its parent, so hiding the panel hides the title
// and grid together. It starts hidden and is shown by mostraInconsistencias once there are rows.
QWidget* painelInconsistencias(QWidget* pai, const QString& nome, QTableWidget* grade)
{
    auto* painel = new QWidget(pai);
    painel->setObjectName(nome);
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("  Inconsistências - Análise de Pedidos"), painel));
    l->addWidget(grade);
    painel->hide();
    return painel;
}

// Refills a combo without signalling, so clearing and adding items does not run the change
// handlers. A caller that needs the handler's work has to start it itself, as CarregaFaturasCC
// does for the invoice periods.
void preencheCombo(QComboBox* combo, const QStringList& itens, const QString& escolhido)
{
    const QSignalBlocker bloqueio(combo);
    combo->clear();
    combo->addItems(itens);
    const int i = combo->findText(escolhido);
    // A choice that is not in the list falls back to the first entry; with an empty list the index
    // stays at -1 and the current text is empty.
    combo->setCurrentIndex(i >= 0 ? i : 0);
}

}  // namespace

TFCadFaturamentoOperacaoRodoviaria::TFCadFaturamentoOperacaoRodoviaria(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadFaturamentoOperacaoRodoviaria"));
    setWindowTitle(kTitulo);
    // The road tables have a connection of their own, built from the main connection's settings
    // and the configuration file. The invoice and period lists of cost centres still go through
    // FDMDataBase->ADODatabase, which is why the model receives both.
    AdoBDRod = new korv::db::Connection(MontaConexaoRodoviaria(FDMDataBase->ADODatabase->settings(), ArquivoConfigConexao()), this);
    AdoBDRod->setObjectName(QStringLiteral("AdoBDRod"));
    AdoBDRod->setSessionRestorer([](korv::db::Connection& nova) { RestauraSessao(nova); });
    CriaTabelasSessao(AdoBDRod);
    const QString sessao = SessaoWebUsuario();
    ExportaSessaoVevWeb(sessao);
    Modelo = new TFaturamentoRodoviario(AdoBDRod, FDMDataBase->ADODatabase, sessao, this);
    // Through these callbacks the model asks, warns, beeps and reports progress in this window.
    // They are set before the first combo is loaded, so they are in place for each model call the
    // screen makes.
    Modelo->Tela.pergunta = [this](const QString& texto) { return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION) == IDYES; };
    Modelo->Tela.aviso = [this](const QString& texto) { MensagemSistema(this, texto, MB_OK | MB_ICONINFORMATION); };
    Modelo->Tela.alarme = [] { QApplication::beep(); };
    // Progress counts only while a progress window is open, which ExcluiItensPreFatura creates and
    // drops; at other times the call is ignored. A total of 0 keeps the maximum that was set when
    // the window was opened.
    Modelo->Tela.progresso = [this](int feitos, int total) {
        if (!m_andamento)
            return;
        if (total > 0)
            m_andamento->setMaximum(total);
        m_andamento->setValue(feitos);
    };
    Modelo->Tela.segundoPlano = [this](const std::function<void()>& trabalho, const std::function<void()>& acompanha) {
        setEnabled(false);
        // The window is disabled so the clerk cannot change rows the worker is using. The guard
        // enables it again even when the work throws; without it an error would leave the screen
        // locked.
        const auto reabilita = qScopeGuard([this] { setEnabled(true); });
        korv::ui::runOnBackgroundWorker(trabalho, acompanha, 200);
    };
    // The widgets come after the model because the data sources and grids are bound to its
    // datasets, and before the combos because those fill widgets created here.
    montaTela();
    CarregaCombosRodoviario();
    setTopMost();
    txtSPID->setText(QStringLiteral("SPID: %1").arg(AdoBDRod->backendPid()));
}

TFCadFaturamentoOperacaoRodoviaria::~TFCadFaturamentoOperacaoRodoviaria()
{
    // Modelo and the data sources are all children of this window, and Qt deletes children in the
    // order they were added, Modelo first. Detaching here keeps the data sources from holding on
    // to datasets while that teardown runs.
    for (korv::ui::DataSource* ds : {dsResumo, dsDetalhes, dsRecDocto, dsFaturadas})
        ds->setDataset(nullptr);
}

void TFCadFaturamentoOperacaoRodoviaria::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    chkLista = new QCheckBox(QStringLiteral("Exibir Filtros de Pesquisa"), this);
    chkLista->setObjectName(QStringLiteral("chkLista"));
    chkLista->setChecked(true);
    btnLocConsulta = botao(this, QStringLiteral("btnLocConsulta"), QStringLiteral("&Consulta"));
    Imprimir = botao(this, QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"));
    Sair = botao(this, QStringLiteral("Sair"), QStringLiteral("Sair"));
    txtSPID = new QLabel(this);
    txtSPID->setObjectName(QStringLiteral("txtSPID"));
    barra->addWidget(chkLista);
    barra->addWidget(btnLocConsulta);
    barra->addWidget(Imprimir);
    barra->addWidget(Sair);
    barra->addStretch(1);
    barra->addWidget(txtSPID);
    layout->addLayout(barra);
    AoClicar(btnLocConsulta, this, [this] { btnLocConsultaClick(); });
    AoClicar(Sair, this, [this] { SairClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });

    pgGeral = new QTabWidget(this);
    pgGeral->setObjectName(QStringLiteral("pgGeral"));
    tsRecDoctos = montaRecebimento();
    tsFaturamento = montaFaturamento();
    pgGeral->addTab(tsRecDoctos, QStringLiteral("Recebimento de Documentos"));
    pgGeral->addTab(tsFaturamento, QStringLiteral("Faturamento"));
    layout->addWidget(pgGeral, 1);
    // Connected after both pages are built, because the handler shows or hides pnSelecao, which
    // montaFaturamento creates. The box was checked above without a handler, which matches the
    // panel being visible at the start.
    connect(chkLista, &QCheckBox::toggled, this, &TFCadFaturamentoOperacaoRodoviaria::chkListaClick);
    resize(1180, 760);
}

QWidget* TFCadFaturamentoOperacaoRodoviaria::montaRecebimento()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tsRecDoctos"));
    auto* l = new QVBoxLayout(pagina);
    auto* internas = new QTabWidget(pagina);
    internas->setObjectName(QStringLiteral("pgRecDoctos"));
    auto* malotes = new QWidget(internas);
    malotes->setObjectName(QStringLiteral("tsRecDoctosMalote"));
    internas->addTab(malotes, QStringLiteral("Recebimento de Malotes"));
    // Receipt by manifest is not done on this desk: its page stays hidden.
    auto* porRomaneio = new QWidget(internas);
    porRomaneio->setObjectName(QStringLiteral("tsRecDoctosRomaneio"));
    internas->setTabVisible(internas->addTab(porRomaneio, QStringLiteral("Receber por Romaneio")), false);
    internas->setCurrentWidget(malotes);
    l->addWidget(internas);

    auto* lm = new QVBoxLayout(malotes);
    auto* cabecalho = new QHBoxLayout;
    edtNrMalote = new QLineEdit(malotes);
    edtNrMalote->setObjectName(QStringLiteral("edtNrMalote"));
    lblStatusMalote = new QLabel(malotes);
    lblStatusMalote->setObjectName(QStringLiteral("lblStatusMalote"));
    lblDataEnvio = new QLabel(malotes);
    lblDataEnvio->setObjectName(QStringLiteral("lblDataEnvio"));
    lblResponsavel = new QLabel(malotes);
    lblResponsavel->setObjectName(QStringLiteral("lblResponsavel"));
    cabecalho->addWidget(new QLabel(QStringLiteral("Nr. Malote"), malotes));
    cabecalho->addWidget(edtNrMalote);
    cabecalho->addWidget(new QLabel(QStringLiteral("Status"), malotes));
    cabecalho->addWidget(lblStatusMalote);
    cabecalho->addWidget(new QLabel(QStringLiteral("Data de Envio"), malotes));
    cabecalho->addWidget(lblDataEnvio);
    cabecalho->addWidget(new QLabel(QStringLiteral("Responsável"), malotes));
    cabecalho->addWidget(lblResponsavel, 1);
    lm->addLayout(cabecalho);
    connect(edtNrMalote, &QLineEdit::returnPressed, this, [this] { ExecutaAcao(this, [this] { edtNrMaloteKeyPress(); }); });

    // One data source serves both the summary grid and the order grid. Changing between the two
    // pages therefore reloads QryMalote in the other form, which pgControlRecMaloteChange does.
    dsRecDocto = new korv::ui::DataSource(Modelo->QryMalote, this);
    pgControlRecMalote = new QTabWidget(malotes);
    pgControlRecMalote->setObjectName(QStringLiteral("pgControlRecMalote"));
    auto* resumo = new QWidget(pgControlRecMalote);
    auto* lr = new QVBoxLayout(resumo);
    dbGridMalotesResumo = CriaGradeLista(resumo, QStringLiteral("dbGridMalotesResumo"), dsRecDocto,
                                         {{.fieldName = "ds_servico", .title = "Serviço"},
                                          {.fieldName = "qt_pedidos", .title = "Qtde"},
                                          {.fieldName = "qt_recebido", .title = "Recebidos"},
                                          {.fieldName = "qt_extraviado", .title = "Extraviados"},
                                          {.fieldName = "qt_devolvido", .title = "Devolvidos"},
                                          {.fieldName = "qt_transito", .title = "Em Trânsito"},
                                          {.fieldName = "qt_faturados", .title = "Faturados"}});
    lr->addWidget(dbGridMalotesResumo);
    auto* analitico = new QWidget(pgControlRecMalote);
    auto* la = new QVBoxLayout(analitico);
    auto* pesquisa = new QHBoxLayout;
    ckMinuta = new QCheckBox(QStringLiteral("Pesquisar por NF"), analitico);
    ckMinuta->setObjectName(QStringLiteral("ckMinuta"));
    connect(ckMinuta, &QCheckBox::toggled, this, &TFCadFaturamentoOperacaoRodoviaria::ckMinutaClick);
    edtPesqMinutaNF = new QLineEdit(analitico);
    edtPesqMinutaNF->setObjectName(QStringLiteral("edtPesqMinutaNF"));
    btnFindMinuta_NF = botao(analitico, QStringLiteral("btnFindMinuta_NF"), QStringLiteral("Pesquisar"));
    btnFindMinuta_NF->setToolTip(QStringLiteral("Pesquisa NF/Minuta"));
    SpeedButton11 = botao(analitico, QStringLiteral("SpeedButton11"), QStringLiteral("Salvar Alterações"));
    pesquisa->addWidget(ckMinuta);
    pesquisa->addWidget(edtPesqMinutaNF);
    pesquisa->addWidget(btnFindMinuta_NF);
    pesquisa->addStretch(1);
    pesquisa->addWidget(SpeedButton11);
    BtnEditaPedidoMalote = botao(analitico, QStringLiteral("BtnEditaPedidoMalote"), QStringLiteral("Editar Pedido"));
    AoClicar(BtnEditaPedidoMalote, this, [this] { BtnEditaPedidoClick(*Modelo->QryMalote); });
    pesquisa->addWidget(BtnEditaPedidoMalote);
    la->addLayout(pesquisa);
    AoClicar(btnFindMinuta_NF, this, [this] { btnFindMinuta_NFClick(); });
    connect(edtPesqMinutaNF, &QLineEdit::returnPressed, this, [this] { ExecutaAcao(this, [this] { edtPesqMinutaNFKeyPress(); }); });
    AoClicar(SpeedButton11, this, [this] { SpeedButton11Click(); });
    dbGridMalotesAnalitico = new korv::ui::DBGrid(analitico);
    dbGridMalotesAnalitico->setObjectName(QStringLiteral("dbGridMalotesAnalitico"));
    dbGridMalotesAnalitico->setDataSource(dsRecDocto);
    const QStringList status{QStringLiteral("Recebido - 5"), QStringLiteral("Extraviado - 6"), QStringLiteral("Devolvido - 7")};
    dbGridMalotesAnalitico->setColumns({{.fieldName = "ds_status_comprovante", .title = "St.CE", .pickList = status},
                                        {.fieldName = "cd_notafiscal", .title = "NF", .readOnly = true},
                                        {.fieldName = "id_grupo", .title = "Grupo", .readOnly = true},
                                        {.fieldName = "cd_prefixo", .title = "Prefixo", .readOnly = true},
                                        {.fieldName = "cd_pedido", .title = "Número", .readOnly = true},
                                        {.fieldName = "ds_servico", .title = "Serviço", .readOnly = true},
                                        {.fieldName = "dt_emissao", .title = "Dt.Emissão", .readOnly = true},
                                        {.fieldName = "dt_entrega", .title = "Dt.Entrega", .readOnly = true},
                                        {.fieldName = "dt_alteracao", .title = "Dt.Alteração", .readOnly = true},
                                        {.fieldName = "ds_usuario", .title = "Usuario", .readOnly = true},
                                        {.fieldName = "seq", .title = "Seq", .readOnly = true},
                                        {.fieldName = "ds_enderecoorig", .title = "End. Origem", .readOnly = true},
                                        {.fieldName = "ds_enderecodest", .title = "End. Destino", .readOnly = true},
                                        {.fieldName = "dt_fechamentorol", .title = "Dt.Fechamento ROL", .readOnly = true},
                                        {.fieldName = "id_romaneio", .title = "Romaneio", .readOnly = true},
                                        {.fieldName = "cd_matricula", .title = "Matrícula", .readOnly = true},
                                        {.fieldName = "ds_requisitante", .title = "Requisitor", .readOnly = true},
                                        {.fieldName = "ds_classificacaoorig", .title = "Classificação Orig.", .readOnly = true},
                                        {.fieldName = "ds_classificacaodest", .title = "Classificação Dest.", .readOnly = true},
                                        {.fieldName = "cd_ceporig", .title = "Cep Orig.", .readOnly = true},
                                        {.fieldName = "ds_rotaorigem", .title = "Rota Origem", .readOnly = true},
                                        {.fieldName = "cd_cepdest", .title = "Cep Dest.", .readOnly = true},
                                        {.fieldName = "ds_rotadestino", .title = "Rota Destino", .readOnly = true},
                                        {.fieldName = "cd_emergencycode", .title = "EmergencyCode", .readOnly = true},
                                        {.fieldName = "ds_nomeorig", .title = "Origem", .readOnly = true},
                                        {.fieldName = "ds_nomedest", .title = "Destino", .readOnly = true},
                                        {.fieldName = "tp_bomparafaturar", .title = "Bom p/Faturar", .readOnly = true},
                                        {.fieldName = "id_fatura", .title = "Fatura", .readOnly = true},
                                        {.fieldName = "ds_tpromaneio", .title = "Tipo de Rol.", .readOnly = true}});
    ligaGrade(dbGridMalotesAnalitico, Modelo->QryMalote);
    auto* menu = new QMenu(dbGridMalotesAnalitico);
    connect(menu->addAction(QStringLiteral("Aplicar todos Recebidos")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { ReceberTodos1Click(); }); });
    connect(menu->addAction(QStringLiteral("Aplicar todos Extraviados")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { Aplicartodos1Click(); }); });
    adicionaExportarFiltrar(menu, dbGridMalotesAnalitico);
    dbGridMalotesAnalitico->setPopupMenu(menu);
    la->addWidget(dbGridMalotesAnalitico, 1);
    grdInconsistRecDocMalote = gradeInconsistencias(analitico, QStringLiteral("grdInconsistRecDocMalote"));
    pnInconsistRecDocMalote = painelInconsistencias(analitico, QStringLiteral("pnInconsistRecDocMalote"), grdInconsistRecDocMalote);
    la->addWidget(pnInconsistRecDocMalote);
    pgControlRecMalote->addTab(resumo, QStringLiteral("Resumo"));
    pgControlRecMalote->addTab(analitico, QStringLiteral("Analítico"));
    lm->addWidget(pgControlRecMalote, 1);
    // Connected after both tabs were added: adding the first tab to a QTabWidget already changes
    // the current index and would run the handler while the page is still being built.
    connect(pgControlRecMalote, &QTabWidget::currentChanged, this,
            [this](int p) { ExecutaAcao(this, [this, p] { pgControlRecMaloteChange(p); }); });
    connect(Modelo->QryMalote, &korv::db::Dataset::scrolled, this, &TFCadFaturamentoOperacaoRodoviaria::dsRecDoctoDataChange);
    return pagina;
}

QWidget* TFCadFaturamentoOperacaoRodoviaria::montaFaturamento()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("tsFaturamento"));
    auto* l = new QVBoxLayout(pagina);
    pnSelecao = new QWidget(pagina);
    pnSelecao->setObjectName(QStringLiteral("pnSelecao"));
    auto* ls = new QGridLayout(pnSelecao);
    const auto combo = [this](const char* nome) {
        auto* c = new QComboBox(pnSelecao);
        c->setObjectName(QLatin1String(nome));
        return c;
    };
    cbBase = combo("cbBase");
    cbTipoServico = combo("cbTipoServico");
    cbFaturista = combo("cbFaturista");
    const auto data = [this](const char* nome, const QDate& valor) {
        auto* d = new QDateEdit(valor, pnSelecao);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    DataIni = data("DataIni", QDate::currentDate().addDays(-30));
    Datafim = data("Datafim", QDate::currentDate());
    ckTipoData = new QCheckBox(QStringLiteral("Período de Emissão"), pnSelecao);
    ckTipoData->setObjectName(QStringLiteral("ckTipoData"));
    ckTipoData->setToolTip(QStringLiteral("Marque esta opção para alterar o filtro de data de emissão por data de recebimento do comprovante."));
    EdtMalote = new QLineEdit(pnSelecao);
    EdtMalote->setObjectName(QStringLiteral("EdtMalote"));
    // Two rows: what is billed, then when.
    const auto linha = [this, ls](int r, std::initializer_list<std::pair<QString, QWidget*>> campos) {
        // Each field uses two grid columns, label then control, so the third field of a row lands
        // in columns 4 and 5. A blank label leaves its column empty but still counts it, which
        // keeps the fields of both rows aligned.
        int c = 0;
        for (const auto& [rotulo, w] : campos) {
            if (!rotulo.isEmpty())
                ls->addWidget(new QLabel(rotulo, pnSelecao), r, c);
            ls->addWidget(w, r, c + 1);
            c += 2;
        }
    };
    linha(0, {{QStringLiteral("Grupo Rod."), cbBase}, {QStringLiteral("Grupo de Serviço"), cbTipoServico},
              {QStringLiteral("Faturista"), cbFaturista}});
    linha(1, {{QStringLiteral("Período"), DataIni}, {QStringLiteral("até"), Datafim}, {QString(), ckTipoData},
              {QStringLiteral("Malote"), EdtMalote}});
    // The longer row has four fields in columns 0 to 7; the empty column 8 takes the spare width,
    // so the filters stay together at the left.
    ls->setColumnStretch(8, 1);
    l->addWidget(pnSelecao);
    connect(ckTipoData, &QCheckBox::toggled, this, &TFCadFaturamentoOperacaoRodoviaria::ckTipoDataClick);
    // A changed filter closes the summary while that page is shown, so rows of the former
    // selection do not stand beside the new filter. On the validation pages the summary stays
    // open, because its current row still supplies their group and service.
    const auto fechaResumo = [this] {
        if (pgCtrl->currentIndex() == 0)
            Modelo->StoredResumo->close();
    };
    connect(cbBase, &QComboBox::currentIndexChanged, this, [this] {
        ExecutaAcao(this, [this] {
            cbBaseChange();
            GravaIniControle(this, cbBase);
            CarregaFaturasCC();
        });
    });
    for (QComboBox* c : {cbTipoServico, cbFaturista})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c, fechaResumo] {
            fechaResumo();
            ExecutaAcao(this, [this, c] { cbTipoServicoChange(c); });
        });
    for (QDateEdit* d : {DataIni, Datafim})
        connect(d, &QDateEdit::dateChanged, this, [this, d, fechaResumo] {
            fechaResumo();
            ExecutaAcao(this, [this, d] { GravaIniControle(this, d); });
        });
    // textEdited reports typing but not text set from code, so what is stored here is what the
    // clerk entered.
    connect(EdtMalote, &QLineEdit::textEdited, this, [this, fechaResumo] {
        fechaResumo();
        ExecutaAcao(this, [this] { GravaIniControle(this, EdtMalote); });
    });
    // The pouch's period is looked up when the edit is left, not at each keystroke, so half-typed
    // numbers are not queried.
    AoSair(EdtMalote, this, [this] { EdtMaloteExit(); });

    pgCtrl = new QTabWidget(pagina);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
    dsResumo = new korv::ui::DataSource(Modelo->StoredResumo, this);
    auto* resumo = new QWidget(pgCtrl);
    resumo->setObjectName(QStringLiteral("tsResumo"));
    auto* lr = new QVBoxLayout(resumo);
    GrdAnalitico = new korv::ui::DBGrid(resumo);
    GrdAnalitico->setObjectName(QStringLiteral("GrdAnalitico"));
    GrdAnalitico->setDataSource(dsResumo);
    GrdAnalitico->setColumns({{.fieldName = "sel", .title = "Sel.", .pickList = {QStringLiteral("S"), QStringLiteral("N")}},
                              {.fieldName = "id_malote", .title = "Malote", .readOnly = true},
                              {.fieldName = "ds_servico", .title = "Tipo de Serviço", .readOnly = true},
                              {.fieldName = "qt_total", .title = "Total", .readOnly = true},
                              {.fieldName = "ds_grupo", .title = "Grp. Rod.", .readOnly = true},
                              {.fieldName = "qt_transito", .title = "Trânsito", .readOnly = true},
                              {.fieldName = "qt_entregues", .title = "Recebidas", .readOnly = true},
                              {.fieldName = "qt_pendentes", .title = "Extraviadas", .readOnly = true},
                              {.fieldName = "qt_enviadas", .title = "Devolvidas", .readOnly = true},
                              {.fieldName = "vl_advalorem_total", .title = "Vl.Advalorem", .readOnly = true},
                              {.fieldName = "vl_tarifa_total", .title = "Vl.Tarifa", .readOnly = true},
                              {.fieldName = "vl_frete_total", .title = "Vl.Frete", .readOnly = true},
                              {.fieldName = "qt_eventos_total", .title = "Eventos", .readOnly = true}});
    GrdAnalitico->onKeyPress = [this](QChar& tecla) { GrdAnaliticoKeyPress(tecla); };
    auto* menuResumo = new QMenu(GrdAnalitico);
    connect(menuResumo->addAction(QStringLiteral("Selecionar Todos")), &QAction::triggered, this, [this] {
        ExecutaAcao(this, [this] { SelecionarTodos2Click(); });
    });
    adicionaExportarFiltrar(menuResumo, GrdAnalitico);
    GrdAnalitico->setPopupMenu(menuResumo);
    ligaGrade(GrdAnalitico, Modelo->StoredResumo);
    lblTotalGeral = new QLabel(QStringLiteral("  Total geral: "), resumo);
    lblTotalGeral->setObjectName(QStringLiteral("lblTotalGeral"));
    // Both signals update the same label: scrolled when another row becomes current,
    // dataSetChanged when the data itself changes.
    connect(Modelo->StoredResumo, &korv::db::Dataset::scrolled, this, &TFCadFaturamentoOperacaoRodoviaria::dsResumoDataChange);
    connect(Modelo->StoredResumo, &korv::db::Dataset::dataSetChanged, this, &TFCadFaturamentoOperacaoRodoviaria::dsResumoDataChange);
    lr->addWidget(GrdAnalitico, 1);
    lr->addWidget(lblTotalGeral);

    dsDetalhes = new korv::ui::DataSource(Modelo->StoredDetalhes, this);
    auto* validacao = new QWidget(pgCtrl);
    validacao->setObjectName(QStringLiteral("tsBomFaturar"));
    auto* lv = new QVBoxLayout(validacao);
    auto* alvo = new QHBoxLayout;
    cbTpPesqValFat = new QComboBox(validacao);
    cbTpPesqValFat->setObjectName(QStringLiteral("cbTpPesqValFat"));
    // The order of these entries is part of the logic: btnLocValFatClick casts the index to
    // TipoPesquisaRodoviario, so moving an entry would change the kind of document searched for.
    cbTpPesqValFat->addItems({QStringLiteral("NF"), QStringLiteral("Pedido"), QStringLiteral("Malote")});
    edtVlPesqValFat = new QLineEdit(validacao);
    edtVlPesqValFat->setObjectName(QStringLiteral("edtVlPesqValFat"));
    btnLocValFat = botao(validacao, QStringLiteral("btnLocValFat"), QStringLiteral("Pesquisar"));
    btnLocValFat->setToolTip(QStringLiteral("Executar pesquisa"));
    cbFaturaTab_1 = new QComboBox(validacao);
    cbFaturaTab_1->setObjectName(QStringLiteral("cbFaturaTab_1"));
    cbPeriodo = new QComboBox(validacao);
    cbPeriodo->setObjectName(QStringLiteral("cbPeriodo"));
    btnSalvaStatusComprovantes = botao(validacao, QStringLiteral("btnSalvaStatusComprovantes"), QStringLiteral("Salvar alterações"));
    btnAplicarCortesia = botao(validacao, QStringLiteral("btnAplicarCortesia"), QStringLiteral("Cortesia"));
    btnAplicarCortesia->setToolTip(QStringLiteral("Aplicar Cortesia"));
    AoClicar(btnAplicarCortesia, this, [this] { btnAplicarCortesiaClick(); });
    btnImportaPlanilha = botao(validacao, QStringLiteral("btnImportaPlanilha"), QStringLiteral("Planilha"));
    btnImportaPlanilha->setToolTip(QStringLiteral("Importar Planilha"));
    AoClicar(btnImportaPlanilha, this, [this] { btnImportaPlanilhaClick(); });
    BtnEditaPedido = botao(validacao, QStringLiteral("BtnEditaPedido"), QStringLiteral("Editar Pedido"));
    AoClicar(BtnEditaPedido, this, [this] { BtnEditaPedidoClick(*Modelo->StoredDetalhes); });
    lblOrd = new QLabel(validacao);
    lblOrd->setObjectName(QStringLiteral("lblOrd"));
    auto* pesquisaValFat = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cbTpPesqValFat, edtVlPesqValFat, btnLocValFat, btnImportaPlanilha})
        pesquisaValFat->addWidget(w);
    pesquisaValFat->addWidget(lblOrd, 1);
    lv->addLayout(pesquisaValFat);
    alvo->addWidget(new QLabel(QStringLiteral("Fatura"), validacao));
    alvo->addWidget(cbFaturaTab_1);
    alvo->addWidget(new QLabel(QStringLiteral("Período"), validacao));
    alvo->addWidget(cbPeriodo);
    alvo->addWidget(btnSalvaStatusComprovantes);
    alvo->addWidget(btnAplicarCortesia);
    alvo->addWidget(BtnEditaPedido);
    alvo->addStretch(1);
    lv->addLayout(alvo);
    const auto pesquisaValidacao = [this] { ExecutaAcao(this, [this] { btnLocValFatClick(); }); };
    connect(btnLocValFat, &QPushButton::clicked, this, pesquisaValidacao);
    connect(edtVlPesqValFat, &QLineEdit::returnPressed, this, pesquisaValidacao);
    AoClicar(btnSalvaStatusComprovantes, this, [this] { btnSalvaStatusComprovantesClick(); });
    // This handler serves the clerk's choice and also the signal CarregaFaturasCC emits after a
    // silent refill; in both cases it loads the periods of the invoice.
    connect(cbFaturaTab_1, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { cbFaturaTab_1Change(); }); });
    gridBomPFaturar = new korv::ui::DBGrid(validacao);
    gridBomPFaturar->setObjectName(QStringLiteral("gridBomPFaturar"));
    gridBomPFaturar->setDataSource(dsDetalhes);
    // "sel" is read-only for typing into the cell, yet it does change: the marking keys, the menu
    // and the document search write it through the dataset.
    gridBomPFaturar->setColumns({{.fieldName = "sel", .title = "Sel.", .readOnly = true},
                                 {.fieldName = "id_malote", .title = "Malote", .readOnly = true},
                                 {.fieldName = "cd_notafiscal", .title = "Nota Fiscal", .readOnly = true},
                                 {.fieldName = "cd_pedido", .title = "Número", .readOnly = true},
                                 {.fieldName = "cd_emergencycode", .title = "EC", .readOnly = true},
                                 {.fieldName = "ds_status_comprovante", .title = "St.CE", .readOnly = true},
                                 {.fieldName = "vl_notafiscal", .title = "Valor NF", .readOnly = true},
                                 {.fieldName = "Vl.Query VEV", .title = "Vl.Query VEV", .readOnly = true},
                                 {.fieldName = "vl_advalorem", .title = "Vl.Advalorem", .readOnly = true},
                                 {.fieldName = "vl_tarifa", .title = "Vl.Tarifa", .readOnly = true},
                                 {.fieldName = "vl_frete", .title = "Vl.Frete", .readOnly = true},
                                 {.fieldName = "eventos", .title = "eventos", .readOnly = true},
                                 {.fieldName = "id_romaneio", .title = "Romaneio", .readOnly = true},
                                 {.fieldName = "cd_prefixo", .title = "Prefixo", .readOnly = true},
                                 {.fieldName = "ds_origem", .title = "Origem", .readOnly = true},
                                 {.fieldName = "ds_destino", .title = "Destino", .readOnly = true},
                                 {.fieldName = "ds_observacao", .title = "Observação", .readOnly = true},
                                 {.fieldName = "dt_entrega", .title = "Dt.Entrega", .readOnly = true},
                                 {.fieldName = "dt_coleta", .title = "Dt.Coleta", .readOnly = true},
                                 {.fieldName = "tempo", .title = "Tempo", .readOnly = true},
                                 {.fieldName = "dt_limite", .title = "Dt.Limite", .readOnly = true},
                                 {.fieldName = "variacao", .title = "Variação", .readOnly = true},
                                 {.fieldName = "ds_ocorrencia", .title = "Ocorrência", .readOnly = true},
                                 {.fieldName = "ds_status", .title = "Status", .readOnly = true},
                                 {.fieldName = "ds_cidade_origem", .title = "Cidade Origem", .readOnly = true},
                                 {.fieldName = "ds_cidade_destino", .title = "Cidade Destino", .readOnly = true},
                                 {.fieldName = "km_rodado", .title = "KM", .readOnly = true},
                                 {.fieldName = "grp_coleta", .title = "Grp.Coleta", .readOnly = true},
                                 {.fieldName = "nr_coleta", .title = "Coleta", .readOnly = true},
                                 {.fieldName = "qt_volumes", .title = "qt_volumes", .readOnly = true},
                                 {.fieldName = "vl_ctrc", .title = "Vl.CTR", .readOnly = true},
                                 {.fieldName = "grp_nd", .title = "Grp.ND", .readOnly = true},
                                 {.fieldName = "nr_nd", .title = "Nr.ND", .readOnly = true},
                                 {.fieldName = "end_origem", .title = "Endereço Origem", .readOnly = true},
                                 {.fieldName = "end_destino", .title = "Endereço Destino", .readOnly = true},
                                 {.fieldName = "fcw", .title = "FCW", .readOnly = true},
                                 {.fieldName = "frj", .title = "FRJ", .readOnly = true},
                                 {.fieldName = "fsp", .title = "FSP", .readOnly = true},
                                 {.fieldName = "4cw", .title = "4CW", .readOnly = true},
                                 {.fieldName = "4rj", .title = "4RJ", .readOnly = true},
                                 {.fieldName = "4sp", .title = "4SP", .readOnly = true},
                                 {.fieldName = "6cw", .title = "6CW", .readOnly = true},
                                 {.fieldName = "6rj", .title = "6RJ", .readOnly = true},
                                 {.fieldName = "6sp", .title = "6SP", .readOnly = true},
                                 {.fieldName = "12cw", .title = "12CW", .readOnly = true},
                                 {.fieldName = "12rj", .title = "12RJ", .readOnly = true},
                                 {.fieldName = "12sp", .title = "12SP", .readOnly = true},
                                 {.fieldName = "seq_planfat", .title = "Seq.CE", .readOnly = true},
                                 {.fieldName = "dt_alteracaoce", .title = "Dt.Alteração CE", .readOnly = true},
                                 {.fieldName = "dt_emissao", .title = "Dt.Emissão", .readOnly = true},
                                 {.fieldName = "ds_requisitante", .title = "Requisitante", .readOnly = true},
                                 {.fieldName = "cd_placa", .title = "Placa", .readOnly = true},
                                 {.fieldName = "cd_ceporig", .title = "CEP Orig.", .readOnly = true},
                                 {.fieldName = "cd_cepdest", .title = "CEP Dest.", .readOnly = true},
                                 {.fieldName = "ds_classificacaoorig", .title = "Class.Orig.", .readOnly = true},
                                 {.fieldName = "ds_classificacaodest", .title = "Class.Dest.", .readOnly = true},
                                 {.fieldName = "ds_tpromaneio", .title = "Tipo de Rol.", .readOnly = true}});
    ligaGrade(gridBomPFaturar, Modelo->StoredDetalhes);
    auto* menuValidacao = new QMenu(gridBomPFaturar);
    connect(menuValidacao->addAction(QStringLiteral("Selecionar Todos")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { SelecionarTodos1Click(); }); });
    connect(menuValidacao->addAction(QStringLiteral("Inverter seleção")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { VisualizarTodas1Click(); }); });
    connect(menuValidacao->addAction(QStringLiteral("Selecionar Documentos OK")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { SelecionarDocumentosOK1Click(); }); });
    adicionaExportarFiltrar(menuValidacao, gridBomPFaturar);
    gridBomPFaturar->setPopupMenu(menuValidacao);
    lv->addWidget(gridBomPFaturar, 1);
    grdInconsist2 = gradeInconsistencias(validacao, QStringLiteral("grdInconsist2"));
    pnInconsist2 = painelInconsistencias(validacao, QStringLiteral("pnInconsist2"), grdInconsist2);
    lv->addWidget(pnInconsist2);

    pgCtrl->addTab(resumo, QStringLiteral("Resumo"));
    pgCtrl->addTab(validacao, QStringLiteral("Validação p/Faturamento"));
    pgCtrl->addTab(montaPagamento(pgCtrl), QStringLiteral("Validação p/ Pagamento"));
    // Connected once the three tabs exist, so adding the first one does not run pgCtrlChange
    // during construction.
    connect(pgCtrl, &QTabWidget::currentChanged, this, [this](int p) { ExecutaAcao(this, [this, p] { pgCtrlChange(p); }); });
    l->addWidget(pgCtrl, 1);
    return pagina;
}

QWidget* TFCadFaturamentoOperacaoRodoviaria::montaPagamento(QWidget* pai)
{
    auto* pagina = new QWidget(pai);
    pagina->setObjectName(QStringLiteral("tsFatura"));
    auto* l = new QVBoxLayout(pagina);
    auto* topo = new QHBoxLayout;
    cbPeriodoVal = new QComboBox(pagina);
    cbPeriodoVal->setObjectName(QStringLiteral("cbPeriodoVal"));
    lblServicoVal = new QLabel(pagina);
    lblServicoVal->setObjectName(QStringLiteral("lblServicoVal"));
    btnLocConsultaND = botao(pagina, QStringLiteral("btnLocConsultaND"), QStringLiteral("Pesquisar Pedido"));
    btnLocConsultaND->setToolTip(QStringLiteral("Pesquisa Nota de Despacho na Fatura"));
    topo->addWidget(new QLabel(QStringLiteral("Período"), pagina));
    topo->addWidget(cbPeriodoVal);
    topo->addWidget(new QLabel(QStringLiteral("Serviço"), pagina));
    topo->addWidget(lblServicoVal, 1);
    topo->addWidget(btnLocConsultaND);
    l->addLayout(topo);
    connect(cbPeriodoVal, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { cbPeriodoValChange(); }); });
    AoClicar(btnLocConsultaND, this, [this] {
        // A cancelled box returns no value and ends without a message. Text that is not a whole
        // number is refused here, so the model is asked for real numbers only.
        const std::optional<QString> texto =
            korv::ui::DialogHost::inputText(this, QStringLiteral("Consulta Pedido"), QStringLiteral("Pedido a ser Pesquisado:"));
        if (!texto)
            return;
        bool ok = false;
        const int numero = texto->trimmed().toInt(&ok);
        if (!ok) {
            MensagemSistema(this, QStringLiteral("Número de Pedido Inválido!"), MB_OK | MB_ICONERROR);
            return;
        }
        if (!Modelo->LocalizaPedido(numero))
            MensagemSistema(this, QStringLiteral("Pedido não Localizado!"));
    });
    dsFaturadas = new korv::ui::DataSource(Modelo->QryFaturadas, this);
    gridFaturar = CriaGradeLista(pagina, QStringLiteral("gridFaturar"), dsFaturadas, {});
    auto* menu = new QMenu(gridFaturar);
    connect(menu->addAction(QStringLiteral("Excluir Item da Pré-Fatura")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { ExcluiritemselecionadodaPrFatura1Click(); }); });
    connect(menu->addAction(QStringLiteral("Excluir Todos os Itens da Pré-Fatura")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { ExcluirTodososItensdaPrFatura1Click(); }); });
    menu->addSeparator();
    adicionaExportarFiltrar(menu, gridFaturar);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Corrigir")), &QAction::triggered, this,
            [this] { ExecutaAcao(this, [this] { Editar1Click(); }); });
    gridFaturar->setPopupMenu(menu);
    // This list gets its own title handler instead of going through ligaGrade, so it has neither
    // the marking keys nor the row colours. The sort state m_ordenacao and the label lblOrd are
    // the same ones the other lists use.
    connect(gridFaturar->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        ExecutaAcao(this, [this, coluna] {
            if (!Modelo->QryFaturadas->isActive() || coluna < 0 || coluna >= gridFaturar->columnCountShown())
                return;
            const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
            const QString ordem = m_ordenacao.Clica(gridFaturar->column(coluna).fieldName, ctrl);
            if (!ordem.isEmpty())
                Modelo->QryFaturadas->setSort(ordem);
            lblOrd->setText(m_ordenacao.Texto());
        });
    });
    l->addWidget(gridFaturar, 1);
    return pagina;
}

// Loads the payment validation for the current selection and the period chosen in cbPeriodoVal. It
// is called on entering the page, when the period changes there, and again after items were
// removed or corrected.
void TFCadFaturamentoOperacaoRodoviaria::ConsultaValidacaoPagamento()
{
    const SelecaoRodoviario s = LeSelecaoFaturamento();
    korv::db::Dataset& resumo = *Modelo->StoredResumo;
    // With an open, non-empty summary its current row names the report item; otherwise the service
    // of the selection takes its place.
    const int item = resumo.isActive() && !resumo.isEmpty() ? resumo.fieldByName(QStringLiteral("id_relatorio_item")).asInteger()
                                                            : s.servico;
    lblServicoVal->setText(cbTipoServico->currentText());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the pointer on every way out, also when the query throws. Override
    // cursors stack in Qt, so each set needs exactly one restore.
    const auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The period's id is taken from the "name - id" text of the combo, and a selection without a
    // pouch is passed as 0.
    Modelo->ConsultaValidacaoPagamento(item, s.grupo, s.inicio, s.fim, TFaturamentoRodoviario::IdDoItem(cbPeriodoVal->currentText()),
                                       s.malote.value_or(0));
}

// Takes one order or all items out of the pre-invoice shown, then reloads both validation lists,
// since both show the state that was changed. Without a loaded row, or when the clerk declines
// removing everything, it returns without a reload.
void TFCadFaturamentoOperacaoRodoviaria::ExcluiItensPreFatura(bool todos)
{
    korv::db::Dataset& l = *Modelo->QryFaturadas;
    if (!l.isActive() || l.isEmpty())
        return;
    AdoBDRod->execute(QStringLiteral("select vev.prepara_pedmalotealteracao()"));
    if (todos) {
        if (MensagemSistema(this, QStringLiteral("Confirma a exclusão de todos os itens da pré-fatura?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The progress window is a member because the model's progress callback, set in the
        // constructor, finds it there. Its maximum starts as the number of rows listed and can be
        // replaced by a total the model reports.
        m_andamento = std::make_unique<TFVerAndamento>(this, QStringLiteral("Excluindo itens da pré-fatura..."), false);
        m_andamento->setLabelText(kAguardeMinutos);
        m_andamento->setMaximum(l.recordCount());
        m_andamento->acompanhaPeloLaco();
        m_andamento->show();
        // Closes the progress window if the removal throws. On the normal path the reset below has
        // already done so, and a second reset of an empty pointer has no effect.
        const auto fecha = qScopeGuard([this] { m_andamento.reset(); });
        // The pre-invoice is identified by the current row, so the id must be read before the
        // lists are reloaded. The texts returned are the refusals; an empty list shows no message.
        const QStringList recusas = Modelo->ExcluiTodosItensPreFatura(l.fieldByName(QStringLiteral("ID.Pré-Fatura")).asInteger());
        // Dropped before the refusals are shown, so the progress window does not stay open behind
        // the message.
        m_andamento.reset();
        if (!recusas.isEmpty())
            MensagemTitulo(this, recusas.join(QLatin1Char('\n')), QStringLiteral("Resumo da Exclusão de Itens"));
    } else {
        // One order is identified by group, prefix and number. A non-empty answer from the model
        // is shown to the clerk, and the lists are reloaded in either case.
        const QString resposta = Modelo->ExcluiItemPreFatura(l.fieldByName(QStringLiteral("Grp")).asInteger(),
                                                             l.fieldByName(QStringLiteral("Prefixo")).asString(),
                                                             l.fieldByName(QStringLiteral("Numero")).asString());
        if (!resposta.isEmpty())
            MensagemSistema(this, resposta);
    }
    ConsultaFaturamento(false);
    ConsultaValidacaoPagamento();
}

// Opens the correction dialog for the current order if it was rejected. The list is reloaded after
// the dialog closes, whatever was done in it, because its result is not examined.
void TFCadFaturamentoOperacaoRodoviaria::Editar1Click()
{
    korv::db::Dataset& l = *Modelo->QryFaturadas;
    if (!l.isActive() || l.isEmpty())
        return;
    const int grupo = l.fieldByName(QStringLiteral("Grp")).asInteger();
    const QString prefixo = l.fieldByName(QStringLiteral("Prefixo")).asString();
    const int pedido = l.fieldByName(QStringLiteral("id_pedido")).asInteger();
    // Reason 0 means the order was not rejected, so there is nothing to correct. Another reason
    // also selects, through ComandoMotivoValidacao, the command handed to the dialog.
    const int motivo = Modelo->MotivoRejeicao(grupo, prefixo, pedido);
    if (motivo == 0) {
        MensagemSistema(this, QStringLiteral("Este Pedido não foi rejeitado!"));
        return;
    }
    TFEditarPedidoVEV correcao(this, Modelo, grupo, prefixo, pedido, l.fieldByName(QStringLiteral("Numero")).asString(),
                               Modelo->ComandoMotivoValidacao(motivo));
    correcao.execModal();
    ConsultaValidacaoPagamento();
}

// Explains a search that found nothing in the validation list. No document, several documents and
// a single one already invoiced each end in a message; a single one not yet invoiced leads to two
// offers, first to check its service again and, if that is declined, to edit the order on the web.
void TFCadFaturamentoOperacaoRodoviaria::InformacaoDocumento(TipoPesquisaRodoviario tipo, const QString& texto)
{
    const std::vector<DocumentoRodoviario> documentos = Modelo->InformacaoDocumento(tipo, texto);
    // Builds the readable key of an order with a trailing space for the text that follows: group
    // 1, prefix AB and order 123 give "Pedido: 1-AB-123 ".
    const auto chave = [](const DocumentoRodoviario& d) {
        return QStringLiteral("Pedido: ") + QString::number(d.grupo) + QLatin1Char('-') + d.prefixo + QLatin1Char('-') + d.pedido +
               QLatin1Char(' ');
    };
    if (documentos.empty()) {
        MensagemSistema(this, QStringLiteral("Documento não Localizado!"));
        return;
    }
    // Several matches are just listed with invoice and service, because the questions further down
    // refer to one definite order.
    if (documentos.size() > 1) {
        QString texto;
        for (const DocumentoRodoviario& d : documentos)
            texto += chave(d) + QStringLiteral("Fatura: ") + d.fatura + QStringLiteral(" Serviço: ") + d.servico + QLatin1Char(' ');
        MensagemSistema(this, texto);
        return;
    }
    const DocumentoRodoviario& d = documentos.front();
    // An invoice number ends the matter here: the service check and the edit offer below are
    // reached just by orders not yet invoiced.
    if (!d.fatura.isEmpty()) {
        MensagemSistema(this, chave(d) + QStringLiteral("já faturado. Fatura: ") + d.fatura);
        return;
    }
    const QString data = QStringLiteral("dd/MM/yyyy");
    if (MensagemSistema(this,
                        chave(d) + QStringLiteral("Serviço: ") + d.servico + QStringLiteral(" Dt.Emissão: ") + d.emissao.toString(data) +
                            QStringLiteral(" Dt.Entrega: ") + d.entrega.toString(data) + QStringLiteral(".\rVerificar serviço?"),
                        MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // An empty result means the check changed nothing. Otherwise the first finding is shown
        // with its own key, taken from the result and not from the document searched for.
        const auto achados = Modelo->AnalisaServicoPedido(d.grupo, d.prefixo, d.idPedido);
        if (achados.empty())
            MensagemSistema(this, QStringLiteral("Pedido inalterado."));
        else
            MensagemSistema(this, QStringLiteral("Pedido: ") + QString::number(achados.front().grupo) + QLatin1Char('-') +
                                      achados.front().prefixo + QLatin1Char('-') + achados.front().pedido + QLatin1Char(' ') +
                                      achados.front().analise);
        return;
    }
    // Reached when the service check was declined; the branch above returns after a check, so the
    // two actions exclude each other within one search.
    if (MensagemSistema(this, chave(d) + QStringLiteral("Serviço: ") + d.servico + QStringLiteral(".\rEditar pedido?"),
                        MB_YESNO | MB_ICONQUESTION) == IDYES)
        AbrePaginaWeb({}, TFaturamentoRodoviario::PaginaPedido(UrlBaseWeb, SessaoWebUsuario(), d.grupo, d.prefixo, d.idPedido));
}

// The current row's order in the web application.
void TFCadFaturamentoOperacaoRodoviaria::BtnEditaPedidoClick(korv::db::Dataset& linhas)
{
    // The pouch list and the validation list share this method, so both queries have to supply
    // id_grupo, cd_prefixo and id_pedido. Without a row there is no order to open.
    if (!linhas.isActive() || linhas.isEmpty())
        return;
    AbrePaginaWeb({}, TFaturamentoRodoviario::PaginaPedido(UrlBaseWeb, SessaoWebUsuario(), linhas.fieldByName(QStringLiteral("id_grupo")).asInteger(),
                                                          linhas.fieldByName(QStringLiteral("cd_prefixo")).asString(),
                                                          linhas.fieldByName(QStringLiteral("id_pedido")).asInteger()));
}

// The first listed order, then every marked one, become courtesy orders with the reason the
// clerk confirms for the first.
void TFCadFaturamentoOperacaoRodoviaria::btnAplicarCortesiaClick()
{
    korv::db::Dataset& l = *Modelo->StoredDetalhes;
    if (!l.isActive() || l.isEmpty())
        return;
    // The grid is kept from following while the rows are walked, and the guard turns the controls
    // on again on every way out.
    l.disableControls();
    const auto reabilita = qScopeGuard([&l] { l.enableControls(); });
    l.first();
    // RetornoPesquisa4 carries the reason out of the dialog. It is cleared first, so a dialog
    // closed without a choice does not pass on the text of an earlier use.
    RetornoPesquisa4.clear();
    const auto chave = [&l](const char* nome) -> korv::db::Field& { return l.fieldByName(QLatin1String(nome)); };
    {
        TFCortesiaPedido primeiro(this, Modelo);
        primeiro.CarregaPedidoCortesia(chave("id_grupo").asInteger(), chave("cd_prefixo").asString(), false, {},
                                       chave("id_pedido").asInteger());
        primeiro.execModal();
    }
    // Copied once after the first dialog, so each order of the batch gets the same reason even if
    // the variable is written again.
    const QString motivo = RetornoPesquisa4;
    // This dialog is not shown: each marked order is loaded into it and its confirm method is
    // called directly.
    TFCortesiaPedido lote(this, Modelo);
    const int sel = l.fieldByName(QStringLiteral("sel")).index();
    for (int linha = 0; linha < l.recordCount(); ++linha) {
        // Rows are read by index with valueAt, so the current row does not move during the batch.
        // Rows without the "S" mark are passed over.
        if (l.valueAt(linha, sel).toString() != QLatin1String("S"))
            continue;
        const auto valor = [&l, linha](const char* nome) { return l.valueAt(linha, l.fieldByName(QLatin1String(nome)).index()); };
        lote.CarregaPedidoCortesia(valor("id_grupo").toInt(), valor("cd_prefixo").toString(), false, motivo, valor("id_pedido").toInt());
        // A refusal ends the batch if there is no reason to give, since the next orders would be
        // offered without one as well. With a reason the loop goes on to the next marked order.
        if (!lote.Bit1Click() && motivo.isEmpty())
            break;
    }
    // One message closes the batch, with the latest answer the dialog holds; the answers for
    // single orders are not collected.
    if (!lote.UltimaResposta().isEmpty())
        MensagemSistema(this, lote.UltimaResposta());
}

// The order lists take the marking keys (every other key is swallowed) and sort by their titles.
void TFCadFaturamentoOperacaoRodoviaria::ligaGrade(korv::ui::DBGrid* grade, korv::db::Dataset* linhas)
{
    // The summary keeps the key handler montaFaturamento gave it, because its marking also depends
    // on the pouch filter and goes to MarcaResumo. It gets no row colours either, as these are
    // about single orders.
    if (grade != GrdAnalitico) {
        grade->onKeyPress = [this, grade](QChar& tecla) { dbGridAnaliticoRecDocKeyPress(grade, tecla); };
        grade->datasetModel()->rowStyle = [linhas](int linha) { return GrdAnaliticoDrawColumnCell(*linhas, linha); };
    }
    grade->onKeyDown = [](QKeyEvent& tecla) { return GrdAnaliticoKeyDown(tecla); };
    connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, grade, linhas](int coluna) {
        ExecutaAcao(this, [this, grade, linhas, coluna] { grdResumoTitleClick(grade, linhas, coluna); });
    });
}

// Delivered orders in green once received; orders not delivered in red on cream.
korv::ui::DatasetModel::RowStyle TFCadFaturamentoOperacaoRodoviaria::GrdAnaliticoDrawColumnCell(const korv::db::Dataset& linhas,
                                                                                              int linha)
{
    // QryMalote is also loaded as a summary per service, so either field may be absent; such rows
    // keep the default style.
    const korv::db::Field* entrega = linhas.findField(QStringLiteral("dt_entrega"));
    const korv::db::Field* status = linhas.findField(QStringLiteral("ds_status_comprovante"));
    if (!entrega || !status)
        return {};
    // The missing delivery date is tested first, so an undelivered order is red even if its
    // receipt is already marked as received.
    if (linhas.isNullAt(linha, entrega->index()))
        return {false, Qt::red, QColor(255, 251, 240)};
    // Eight is the length of "Recebido", so "Recebido - 5" matches whatever number follows. Other
    // states of delivered orders fall through to the default style.
    if (linhas.valueAt(linha, status->index()).toString().left(8) == QLatin1String("Recebido"))
        return {false, Qt::darkGreen, {}};
    return {};
}

// Rows are never deleted from these lists: Ctrl+Delete is swallowed.
bool TFCadFaturamentoOperacaoRodoviaria::GrdAnaliticoKeyDown(const QKeyEvent& tecla)
{
    return tecla.key() == Qt::Key_Delete && (tecla.modifiers() & Qt::ControlModifier);
}

// A title click sorts by that column; with Ctrl held it joins the current sort.
void TFCadFaturamentoOperacaoRodoviaria::grdResumoTitleClick(korv::ui::DBGrid* grade, korv::db::Dataset* linhas, int coluna)
{
    if (!linhas->isActive() || coluna < 0 || coluna >= grade->columnCountShown())
        return;
    const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    // m_ordenacao is one object for all lists and builds the sort text from the fields clicked. An
    // empty text leaves the dataset's order as it is, while the label is refreshed in any case.
    const QString ordem = m_ordenacao.Clica(grade->column(coluna).fieldName, ctrl);
    if (!ordem.isEmpty())
        linhas->setSort(ordem);
    lblOrd->setText(m_ordenacao.Texto());
}

// Turns a keystroke in an order list into a mark on the current row. What a letter means is left
// to Modelo->Marca, except for "N" on the validation list.
void TFCadFaturamentoOperacaoRodoviaria::dbGridAnaliticoRecDocKeyPress(korv::ui::DBGrid* grade, QChar& tecla)
{
    const QChar letra = tecla.toUpper();
    // Emptied before anything else, so the grid receives no character to type into the cell. The
    // capital letter was copied above, which makes "r" and "R" act alike.
    tecla = QChar();
    ExecutaAcao(this, [this, grade, letra] {
        korv::db::Dataset& linhas = *grade->dataset();
        // On the validation list "N" unmarks the row.
        if (grade == gridBomPFaturar && letra == QLatin1Char('N') && linhas.isActive() && !linhas.isEmpty()) {
            // This branch writes the row itself instead of going through Marca, so it also has to
            // raise AlteracoesPendentes; otherwise a new search would drop the change without
            // asking.
            linhas.edit();
            linhas.fieldByName(QStringLiteral("sel")).setValue(QStringLiteral("N"));
            linhas.post();
            Modelo->AlteracoesPendentes = true;
            return;
        }
        Modelo->Marca(linhas, letra);
    });
}

void TFCadFaturamentoOperacaoRodoviaria::adicionaExportarFiltrar(QMenu* menu, korv::ui::DBGrid* grade)
{
    connect(menu->addAction(QStringLiteral("Exportar")), &QAction::triggered, this,
            [this, menu] { ExecutaAcao(this, [this, menu] { ExportaGridsDoMenu(this, menu); }); });
    connect(menu->addAction(QStringLiteral("Filtrar")), &QAction::triggered, this,
            [this, grade] { ExecutaAcao(this, [this, grade] { FiltraColuna(grade); }); });
}

// Offers the distinct values of the current column and filters the list by the one chosen. The
// field type, the former filter text and the Ctrl key go to TextoFiltro, which builds the new
// condition.
void TFCadFaturamentoOperacaoRodoviaria::FiltraColuna(korv::ui::DBGrid* grade)
{
    korv::db::Dataset* linhas = grade->dataset();
    const int coluna = grade->currentColumnIndex();
    if (!linhas || !linhas->isActive() || coluna < 0)
        return;
    const korv::ui::GridColumn col = grade->column(coluna);
    const korv::db::Field* campo = linhas->findField(col.fieldName);
    if (!campo)
        return;
    // Read before the dialog opens, because the key may well be released by the time a value has
    // been chosen.
    const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    const QString atual = linhas->filter();
    // The filter is switched off before the values are collected, so the choice covers the whole
    // column and not just the rows that passed the former filter. Its text was saved in atual just
    // before.
    linhas->setFiltered(false);
    const korv::db::FieldType tipo = campo->dataType();
    // Decides how the chosen value is treated in the filter text; booleans are counted with the
    // numbers here.
    const bool numerico = tipo == korv::db::FieldType::SmallInt || tipo == korv::db::FieldType::Integer ||
                          tipo == korv::db::FieldType::LargeInt || tipo == korv::db::FieldType::Float ||
                          tipo == korv::db::FieldType::Currency || tipo == korv::db::FieldType::Boolean;
    // The choice dialog works on a dataset, so the values collected from the list are sent to the
    // server as one text array and come back as rows of the column "valor".
    korv::db::Dataset valores(AdoBDRod, {});
    valores.setSql(QStringLiteral("select unnest(cast(:v as varchar[])) as valor"));
    QStringList distintos;
    for (int i = 0; i < linhas->recordCount(); ++i) {
        // Nulls are turned into empty text and so share one entry with it: a column holding A,
        // null, B, A offers A, an empty value and B, in the order of first appearance.
        const QString v = linhas->isNullAt(i, campo->index()) ? QString() : linhas->valueAt(i, campo->index()).toString();
        if (!distintos.contains(v))
            distintos << v;
    }
    valores.setParamValues({korv::db::textArray(distintos)});
    auto combo = TFComboGeral::CriaComboGeral(this, &valores, QStringLiteral("Aplicar Filtro em ") + col.title,
                                              QStringLiteral("Selecione um dos valores abaixo:"), QStringLiteral("valor"),
                                              false, true, false, true, {});
    if (combo->Mostra() != QDialog::Accepted)
        return;
    // The condition is set first and switched on second, and a database error in either step ends
    // in one message instead of leaving this method.
    try {
        linhas->setFilter(TFaturamentoRodoviario::TextoFiltro(campo->name(), numerico, RetornoPesquisa1, atual, ctrl));
        linhas->setFiltered(true);
    } catch (const korv::db::DbError&) {
        MensagemSistema(this, QStringLiteral("Não foi possível aplicar o filtro!"));
    }
}

// Fills the lists before restoring the last choice, because a choice can be restored only if its
// entry is in the list. The invoices come last, when group and service are settled; preencheCombo
// signals nothing, so they are not loaded once for each combo.
void TFCadFaturamentoOperacaoRodoviaria::CarregaCombosRodoviario()
{
    preencheCombo(cbBase, Modelo->GruposDoUsuario(UsuarioLogadoCurto), kTodos);
    preencheCombo(cbTipoServico, Modelo->Servicos(0), kTodos);
    preencheCombo(cbFaturista, Modelo->Faturistas(), QStringLiteral("NAO DEFINIDO - 0"));
    preencheCombo(cbPeriodoVal, Modelo->PeriodosAtivos(), {});
    restauraSelecao();
    CarregaFaturasCC();
}

// The group's services; "Todos - 0" chosen.
void TFCadFaturamentoOperacaoRodoviaria::cbBaseChange()
{
    const int grupo = TFaturamentoRodoviario::IdDoItem(cbBase->currentText());
    const QSignalBlocker bloqueio(cbTipoServico);
    if (grupo != 0)
        preencheCombo(cbTipoServico, Modelo->Servicos(grupo), kTodos);
    // findText gives -1 when the entry is missing, and max turns that into the first entry. With
    // group 0 the list is not refilled and just the choice is reset.
    cbTipoServico->setCurrentIndex(std::max(0, cbTipoServico->findText(kTodos)));
}

// The dates, group and service this workstation used last, without running their handlers; the
// service once the group's services are listed. A setting that cannot be read is left out.
void TFCadFaturamentoOperacaoRodoviaria::restauraSelecao()
{
    // With the handlers active, each restored value would be written back to the settings and
    // reload the invoices; CarregaCombosRodoviario loads them once after this method.
    const QSignalBlocker b1(DataIni), b2(Datafim), b3(cbBase), b4(cbTipoServico);
    try {
        for (QDateEdit* d : {DataIni, Datafim}) {
            // A missing or unreadable date is invalid and keeps the default of montaFaturamento,
            // which is today for the end and thirty days earlier for the start.
            const QDate salva = QDate::fromString(LeIniEdit(this, d), QStringLiteral("dd/MM/yyyy"));
            if (salva.isValid())
                d->setDate(salva);
        }
        const int grupo = cbBase->findText(LeIniCombo(this, cbBase));
        if (grupo >= 0)
            cbBase->setCurrentIndex(grupo);
        cbBaseChange();
        const int servico = cbTipoServico->findText(LeIniCombo(this, cbTipoServico));
        if (servico >= 0)
            cbTipoServico->setCurrentIndex(servico);
    } catch (const std::exception&) {
    }
}

void TFCadFaturamentoOperacaoRodoviaria::closeEvent(QCloseEvent* evento)
{
    // The try stands inside the loop, so a grid whose columns cannot be stored neither keeps the
    // next grids from being stored nor the window from closing.
    for (korv::ui::DBGrid* grade : {dbGridMalotesResumo, dbGridMalotesAnalitico, GrdAnalitico, gridBomPFaturar})
        try {
            GravaColunasGrade(*grade);
        } catch (const std::exception&) {
        }
    korv::ui::Form::closeEvent(evento);
}

// The invoices whose cost-centre service stands for the chosen road service.
void TFCadFaturamentoOperacaoRodoviaria::CarregaFaturasCC()
{
    korv::db::Dataset faturas(FDMDataBase->ADODatabase, QStringLiteral("select grp_fat from dbo.getservicoccfatura(:s, null, null, :g)"));
    // Both ids are cut from the combo texts, so this has to run after the group and service combos
    // hold their final choice.
    faturas.setParamValues({TFaturamentoRodoviario::IdDoItem(cbTipoServico->currentText()),
                            TFaturamentoRodoviario::IdDoItem(cbBase->currentText())});
    faturas.open();
    QStringList itens;
    for (faturas.first(); !faturas.eof(); faturas.next())
        itens << faturas.field(0).asString();
    preencheCombo(cbFaturaTab_1, itens, {});
    // The periods belong to the invoice chosen, so they are emptied with the old list. The refill
    // above was silent; if there are invoices, the signal is emitted by hand to load the periods
    // of the first one.
    cbPeriodo->clear();
    if (!itens.isEmpty())
        emit cbFaturaTab_1->currentIndexChanged(cbFaturaTab_1->currentIndex());
}

// Gathers the filters for the model's queries. The result depends on the billing page shown: on
// the summary the combos count, on the later pages the summary's current row does.
SelecaoRodoviario TFCadFaturamentoOperacaoRodoviaria::LeSelecaoFaturamento() const
{
    SelecaoRodoviario s;
    s.inicio = DataIni->date();
    s.fim = Datafim->date();
    s.grupo = TFaturamentoRodoviario::IdDoItem(cbBase->currentText());
    s.servico = TFaturamentoRodoviario::IdDoItem(cbTipoServico->currentText());
    // Beyond the first page the detail has to match the row the clerk came from, so its group and
    // service replace those of the combos. A row with group 0 names no group, and the combos stay
    // in force.
    korv::db::Dataset& resumo = *Modelo->StoredResumo;
    if (pgCtrl->currentIndex() != 0 && resumo.isActive() && !resumo.isEmpty()
        && resumo.fieldByName(QStringLiteral("id_grupo")).asInteger() != 0) {
        s.grupo = resumo.fieldByName(QStringLiteral("id_grupo")).asInteger();
        s.servico = resumo.fieldByName(QStringLiteral("id_servico")).asInteger();
    }
    s.porRecebimento = ckTipoData->isChecked();
    // Blank or non-numeric text leaves malote unset instead of 0; ConsultaFaturamento uses that
    // difference to tell whether a pouch narrows the search.
    bool ok = false;
    const int malote = EdtMalote->text().trimmed().toInt(&ok);
    if (ok)
        s.malote = malote;
    s.faturista = TFaturamentoRodoviario::IdDoItem(cbFaturista->currentText());
    return s;
}

// Returns true when the caller may go on: nothing is pending, or the clerk agreed to lose it. In
// the second case the flag is cleared, so the same changes are not asked about again. The second
// button, "No", is the default answer.
bool TFCadFaturamentoOperacaoRodoviaria::confirmaPerda()
{
    if (!Modelo->AlteracoesPendentes)
        return true;
    if (MensagemSistema(this, kPerdaAlteracoes, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;
    Modelo->AlteracoesPendentes = false;
    return true;
}

// Starts a fresh search on whichever main tab is shown and always lands on its summary page. The
// loss question comes before the query, because the query replaces the rows that carry the marks.
void TFCadFaturamentoOperacaoRodoviaria::btnLocConsultaClick()
{
    pnInconsist2->hide();
    if (!confirmaPerda())
        return;
    if (pgGeral->currentWidget() == tsFaturamento) {
        // Going back to the first page would run pgCtrlChange; blocked, the one query is the one
        // started below.
        const QSignalBlocker bloqueio(pgCtrl);
        pgCtrl->setCurrentIndex(0);
        ConsultaFaturamento(true);
    } else {
        const QSignalBlocker bloqueio(pgControlRecMalote);
        pgControlRecMalote->setCurrentIndex(0);
        // The page handler normally keeps this value and is blocked here. Left at 1, the next page
        // change would be taken for leaving the order list.
        m_paginaMalote = 0;
        ConsultaMalote(true);
    }
}

// Loads the summary or the orders for the current filters. The result is false when the clerk
// declined, the period is missing or the detail needs a pouch; the rows are then not those of the
// new selection.
bool TFCadFaturamentoOperacaoRodoviaria::ConsultaFaturamento(bool resumo)
{
    const SelecaoRodoviario s = LeSelecaoFaturamento();
    // Without a group and without a pouch the query is limited by little more than the period, so
    // the clerk is asked first. Either of the two skips the question.
    if (s.grupo == 0 && !s.malote
        && MensagemSistema(this, QStringLiteral("Esta consulta poderá demorar um longo período, continuar?"),
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (!s.inicio.isValid() || !s.fim.isValid()) {
        MensagemSistema(this, QStringLiteral("Informe o período!"));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (resumo) {
        Modelo->ConsultaResumo(s);
        return true;
    }
    // A false answer means the detail cannot be had without a pouch number. The tab returns to the
    // summary, blocked so that pgCtrlChange does not run on the way.
    if (!Modelo->ConsultaDetalhe(s)) {
        const QSignalBlocker bloqueio(pgCtrl);
        pgCtrl->setCurrentIndex(0);
        MensagemSistema(this, QStringLiteral("É necessário informar o Malote!"));
        return false;
    }
    return true;
}

// Decides what a change of billing page loads. Page 0 loads nothing, page 1 loads the orders, and
// page 2 saves the invoicing validation and then loads the payment validation, unless
// inconsistencies send the clerk back to page 1.
void TFCadFaturamentoOperacaoRodoviaria::pgCtrlChange(int pagina)
{
    korv::db::Dataset& resumo = *Modelo->StoredResumo;
    // With a pouch number the row's group and service become the selection.
    if (resumo.isActive() && !resumo.isEmpty() && !EdtMalote->text().trimmed().isEmpty()) {
        cbBase->setCurrentText(resumo.fieldByName(QStringLiteral("ds_grupo")).asString() + QStringLiteral(" - ") +
                               resumo.fieldByName(QStringLiteral("id_grupo")).asString());
        cbTipoServico->setCurrentText(resumo.fieldByName(QStringLiteral("ds_servico")).asString() + QStringLiteral(" - ") +
                                      resumo.fieldByName(QStringLiteral("id_servico")).asString());
    }
    // The later pages need an open summary and a definite service. If either is lacking, the tab
    // goes back silently, and pagina is set to 0 so the code below treats this as the summary
    // page.
    if (pagina != 0 && (!resumo.isActive() || cbTipoServico->currentText() == kTodos)) {
        const QSignalBlocker bloqueio(pgCtrl);
        pgCtrl->setCurrentIndex(0);
        pagina = 0;
    }
    // The filters can be changed on the summary alone; the lists of the other pages were loaded
    // with them and would no longer agree.
    pnSelecao->setEnabled(pagina == 0);
    if (pagina == 1) {
        ConsultaFaturamento(false);
    } else if (pagina == 2) {
        // On the way to the payment validation the invoicing validation is saved into the
        // pre-invoice first.
        if (cbPeriodo->currentIndex() >= 0)
            cbPeriodoVal->setCurrentText(cbPeriodo->currentText());
        // The tab already stands on page 2 here, so this call saves without reloading the order
        // list, which it does just on page 1.
        btnSalvaStatusComprovantesClick();
        // isVisible is false for a widget on a page that is not shown, and the panel sits on page
        // 1 while page 2 is current. The row count is therefore what reveals new findings at this
        // point.
        if (pnInconsist2->isVisible() || grdInconsist2->rowCount() > 0) {
            {
                // Back to the validation page without running this method a second time; its list
                // is then loaded by hand below.
                const QSignalBlocker bloqueio(pgCtrl);
                pgCtrl->setCurrentIndex(1);
            }
            ConsultaFaturamento(false);
            MensagemSistema(this, QStringLiteral("Favor analisar inconsistências!"));
            return;
        }
        ConsultaValidacaoPagamento();
    }
}

// Loads the pouch typed in, as a summary per service or as its orders, for the service kept in
// m_servicoMalote. The number is read from the edit at each call, so a changed edit also changes
// what the next reload shows.
void TFCadFaturamentoOperacaoRodoviaria::ConsultaMalote(bool resumo)
{
    bool ok = false;
    const int malote = edtNrMalote->text().trimmed().toInt(&ok);
    if (!ok) {
        MensagemSistema(this, QStringLiteral("Informe o Número do Malote!"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const bool achou = Modelo->ConsultaMalote(malote, resumo, m_servicoMalote);
    // After a successful load scrolled is emitted by hand, so that dsRecDoctoDataChange fills the
    // header for the row now current.
    if (!achou)
        MensagemSistema(this, QStringLiteral("Malote não Localizado ou não está em Trânsito!"));
    else
        emit Modelo->QryMalote->scrolled();
}

// Leaving the pouch's orders with unsaved marks asks first; "Não" stays on them.
bool TFCadFaturamentoOperacaoRodoviaria::pgControlRecMaloteChanging(int pagina)
{
    // The tab has already moved when currentChanged arrives, and the signal names the new page
    // alone; m_paginaMalote remembers the one being left. The question is reached just when going
    // from the orders to another page with changes pending.
    if (m_paginaMalote != 1 || pagina == 1 || confirmaPerda())
        return true;
    // A refusal has to put the tab back, and without the blocker that move would start the handler
    // again.
    const QSignalBlocker bloqueio(pgControlRecMalote);
    pgControlRecMalote->setCurrentIndex(1);
    return false;
}

void TFCadFaturamentoOperacaoRodoviaria::pgControlRecMaloteChange(int pagina)
{
    if (!pgControlRecMaloteChanging(pagina))
        return;
    // Recorded once the change is accepted and even if no pouch is loaded, so the next change
    // knows which page it leaves.
    m_paginaMalote = pagina;
    korv::db::Dataset& l = *Modelo->QryMalote;
    if (!l.isActive())
        return;
    if (pagina == 1) {
        // The service comes from the summary row current at the moment of the switch, so it must
        // be read before the reload replaces those rows. The test for qt_pedidos tells the summary
        // form of QryMalote from its order form.
        if (m_servicoMalote == 0 && l.findField(QStringLiteral("qt_pedidos")) && !l.isEmpty())
            m_servicoMalote = l.fieldByName(QStringLiteral("id_servico")).asInteger();
        ConsultaMalote(false);
        // Showing the orders counts as a change, as any move in the lists does.
        Modelo->AlteracoesPendentes = true;
    } else {
        // Cleared before the reload, so the summary is not limited to the service last viewed, and
        // the next switch takes the service of the row current then.
        m_servicoMalote = 0;
        ConsultaMalote(true);
    }
}

// Looks for a document in the pouch and marks it received with "R". On a miss the clerk sees what
// is known about it and may open the pouch on the web; "No" is the default answer there.
void TFCadFaturamentoOperacaoRodoviaria::btnFindMinuta_NFClick()
{
    const TipoPesquisaRodoviario tipo = ckMinuta->isChecked() ? TipoPesquisaRodoviario::Pedido : TipoPesquisaRodoviario::NotaFiscal;
    // Copied because the edit is cleared for the next document right after the search, while a
    // miss still needs the text for the message and the web page.
    const QString texto = edtPesqMinutaNF->text();
    const bool achou = Modelo->PesquisaMarcaDocumentos(*Modelo->QryMalote, texto, QLatin1Char('R'), tipo);
    edtPesqMinutaNF->clear();
    edtPesqMinutaNF->setFocus();
    if (achou)
        return;
    const QString informacao = Modelo->InformacaoMalote(edtNrMalote->text().trimmed().toInt(), tipo, texto);
    if (MensagemSistema(this, informacao + QStringLiteral("\rEditar malote?"), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
        AbrePesquisaMaloteWeb(tipo, texto);
}

// The pouch's page on the web system, opened in the default browser.
void TFCadFaturamentoOperacaoRodoviaria::AbrePesquisaMaloteWeb(TipoPesquisaRodoviario tipo, const QString& texto)
{
    // The pouch number and the search text are typed by the clerk, so they are percent-encoded; an
    // "&" or a space in them would otherwise split or break the query string. The kind of search
    // is sent as the number of its enum value.
    AbrePaginaWeb({}, UrlBaseWeb + QStringLiteral("wprojibm/gerais/WFPesquisaMaloteInf.aspx?session=") + Modelo->Sessao() +
                          QStringLiteral("&malote=") + QUrl::toPercentEncoding(edtNrMalote->text().trimmed()) +
                          QStringLiteral("&tp=") + QString::number(static_cast<int>(tipo)) + QStringLiteral("&vl=") +
                          QUrl::toPercentEncoding(texto));
}

// A typed pouch number brings its period and clears the group and service.
void TFCadFaturamentoOperacaoRodoviaria::EdtMaloteExit()
{
    // Blank or non-numeric text leaves the period, group and service untouched.
    bool ok = false;
    const int malote = EdtMalote->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    // The setters below act like changes by the clerk: the handlers of the dates and combos run,
    // so the new values are stored and the invoice list follows them.
    const auto [inicio, fim] = Modelo->PeriodoDoMalote(malote);
    DataIni->setDate(inicio);
    Datafim->setDate(fim);
    cbBase->setCurrentText(kTodos);
    cbTipoServico->setCurrentText(kTodos);
    // Also switches the period from issue date to receipt date, through porRecebimento in the
    // selection, and changes the caption to say so.
    ckTipoData->setChecked(true);
}

void TFCadFaturamentoOperacaoRodoviaria::btnImportaPlanilhaClick()
{
    ImportaPlanilhaSequencia();
}

void TFCadFaturamentoOperacaoRodoviaria::edtNrMaloteKeyPress()
{
    btnLocConsultaClick();
}

void TFCadFaturamentoOperacaoRodoviaria::edtPesqMinutaNFKeyPress()
{
    btnFindMinuta_NFClick();
}

void TFCadFaturamentoOperacaoRodoviaria::ckMinutaClick(bool pedido)
{
    ckMinuta->setText(pedido ? QStringLiteral("Pesquisa por Pedido") : QStringLiteral("Pesquisa por NF"));
}

void TFCadFaturamentoOperacaoRodoviaria::ckTipoDataClick(bool recebimento)
{
    ckTipoData->setText(recebimento ? QStringLiteral("Período de Recebimento") : QStringLiteral("Período de Emissão"));
}

void TFCadFaturamentoOperacaoRodoviaria::GrdAnaliticoKeyPress(QChar& tecla)
{
    const QChar letra = tecla.toUpper();
    tecla = QChar();
    // The model is told whether a pouch number is in the filter, because marking summary rows
    // depends on it; SelecionarTodos2Click passes the same condition.
    ExecutaAcao(this, [this, letra] { Modelo->MarcaResumo(letra, !EdtMalote->text().trimmed().isEmpty()); });
}

void TFCadFaturamentoOperacaoRodoviaria::btnLocValFatClick()
{
    const QString texto = edtVlPesqValFat->text();
    // The combo's index is the enum value, which holds as long as its entries keep the order given
    // in montaFaturamento.
    const auto tipo = static_cast<TipoPesquisaRodoviario>(cbTpPesqValFat->currentIndex());
    // A hit is marked "S" by the model, and the emptied edit is ready for the next document. A
    // miss goes on to InformacaoDocumento with the text copied above.
    const bool achou = Modelo->PesquisaMarcaDocumentos(*Modelo->StoredDetalhes, texto, QLatin1Char('S'), tipo);
    edtVlPesqValFat->clear();
    edtVlPesqValFat->setFocus();
    if (!achou)
        InformacaoDocumento(tipo, texto);
}

void TFCadFaturamentoOperacaoRodoviaria::cbFaturaTab_1Change()
{
    CarregaPeriodosFatura();
}

// The chosen invoice's periods: its text is "group-number".
void TFCadFaturamentoOperacaoRodoviaria::CarregaPeriodosFatura()
{
    const QString fatura = cbFaturaTab_1->currentText();
    // The text is split at the first dash: "3-1520" gives group 3 and invoice 1520. Without a
    // dash, or with one in first place, the query is not opened and the period list is left empty.
    const int traco = fatura.indexOf(QLatin1Char('-'));
    korv::db::Dataset periodos(FDMDataBase->ADODatabase,
                               QStringLiteral("select ds_cc_periodo || ' - ' || id_cc_periodo from dbo.getfaturaperiodocc(:s, :g, :n)"));
    periodos.setParamValues({TFaturamentoRodoviario::IdDoItem(cbTipoServico->currentText()), fatura.left(traco).toInt(),
                             fatura.mid(traco + 1).toInt()});
    QStringList itens;
    if (traco > 0) {
        periodos.open();
        for (periodos.first(); !periodos.eof(); periodos.next())
            itens << periodos.field(0).asString();
    }
    preencheCombo(cbPeriodo, itens, {});
}

void TFCadFaturamentoOperacaoRodoviaria::SelecionarTodos1Click()
{
    Modelo->MarcaSelecao(SelecaoMenuRodoviario::Todos);
}

void TFCadFaturamentoOperacaoRodoviaria::VisualizarTodas1Click()
{
    Modelo->MarcaSelecao(SelecaoMenuRodoviario::Inverter);
}

void TFCadFaturamentoOperacaoRodoviaria::SelecionarDocumentosOK1Click()
{
    Modelo->MarcaSelecao(SelecaoMenuRodoviario::DocumentosOk);
}

void TFCadFaturamentoOperacaoRodoviaria::chkListaClick(bool mostra)
{
    pnSelecao->setVisible(mostra);
}

// The service and the biller both keep their choice and reload the invoices.
void TFCadFaturamentoOperacaoRodoviaria::cbTipoServicoChange(QComboBox* origem)
{
    GravaIniControle(this, origem);
    CarregaFaturasCC();
}

void TFCadFaturamentoOperacaoRodoviaria::dsResumoDataChange()
{
    korv::db::Dataset& r = *Modelo->StoredResumo;
    // The figure is vl_frete_total of the current row in its display form; nothing is added up
    // here. A closed or empty summary leaves the caption without a number.
    lblTotalGeral->setText(QStringLiteral("  Total geral: ") +
                           (r.isActive() && !r.isEmpty() ? r.fieldByName(QStringLiteral("vl_frete_total")).displayText() : QString()));
}

// The pouch's header follows the current row.
void TFCadFaturamentoOperacaoRodoviaria::dsRecDoctoDataChange()
{
    // Runs for the summary per service as well as for the order list, so both forms of the query
    // have to supply these three header fields.
    korv::db::Dataset& l = *Modelo->QryMalote;
    if (!l.isActive() || l.isEmpty())
        return;
    lblStatusMalote->setText(l.fieldByName(QStringLiteral("ds_status_malote")).asString());
    lblDataEnvio->setText(l.fieldByName(QStringLiteral("dt_envio")).asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    lblResponsavel->setText(l.fieldByName(QStringLiteral("ds_usuario")).asString());
}

void TFCadFaturamentoOperacaoRodoviaria::ReceberTodos1Click()
{
    aplicaTodos(5);
}

void TFCadFaturamentoOperacaoRodoviaria::Aplicartodos1Click()
{
    aplicaTodos(6);
}

void TFCadFaturamentoOperacaoRodoviaria::SelecionarTodos2Click()
{
    Modelo->SelecionaTodosResumo(!EdtMalote->text().trimmed().isEmpty());
}

void TFCadFaturamentoOperacaoRodoviaria::ExcluiritemselecionadodaPrFatura1Click()
{
    ExcluiItensPreFatura(false);
}

void TFCadFaturamentoOperacaoRodoviaria::ExcluirTodososItensdaPrFatura1Click()
{
    ExcluiItensPreFatura(true);
}

void TFCadFaturamentoOperacaoRodoviaria::cbPeriodoValChange()
{
    // The combo is also filled and set from code while other pages are shown; the page test keeps
    // such changes from starting the payment query.
    if (pgCtrl->currentIndex() == 2)
        ConsultaValidacaoPagamento();
}

// Applies one status to the orders of the pouch. Status 5, received, depends on a permission read
// from the database; for other values the first test is already true and the permission query is
// not run.
void TFCadFaturamentoOperacaoRodoviaria::aplicaTodos(int status)
{
    const bool direito = status != 5 ||
                         korv::db::valueToString(ConsultaValor(
                             QStringLiteral("select dbo.getacessonivelmenu(:g, :u, 'Operacional', 'Faturamento', "
                                            "'Faturamento Operação Rodoviária', 'Aplicar todos como Recebidos')"),
                             {GrupoEmpresaLogado, UsuarioLogadoCurto})) == QLatin1String("S");
    // A missing permission does not end the method here; it is handed to the model together with
    // the status.
    Modelo->AplicaStatusTodos(*Modelo->QryMalote, status, direito);
}

// Saves the marks of the pouch's orders, shows what the model found inconsistent and reads the
// pouch again. Findings of an earlier save are hidden before the work starts, so they are not
// taken for results of this one.
void TFCadFaturamentoOperacaoRodoviaria::SpeedButton11Click()
{
    pnInconsistRecDocMalote->hide();
    const int periodo = TFaturamentoRodoviario::IdDoItem(cbPeriodo->currentText());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared outside the block so the findings outlive it, while the guard inside restores the
    // pointer before they are shown and the pouch is reloaded.
    std::vector<InconsistenciaRodoviario> linhas;
    {
        const auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        linhas = Modelo->GravaStatusMalote(periodo, ckTipoData->isChecked(), m_servicoMalote);
    }
    mostraInconsistencias(pnInconsistRecDocMalote, grdInconsistRecDocMalote, linhas);
    // Reloads in the form of the page now shown, summary on page 0 and orders otherwise, because
    // both grids hang on the same dataset.
    ConsultaMalote(pgControlRecMalote->currentIndex() == 0);
}

// Saves the invoicing validation into the pre-invoice of the chosen invoice and period. Besides
// the button, pgCtrlChange calls it on the way to the payment page and reads the grid of
// inconsistencies afterwards to learn how it went.
void TFCadFaturamentoOperacaoRodoviaria::btnSalvaStatusComprovantesClick()
{
    pnInconsist2->hide();
    const QString fatura = cbFaturaTab_1->currentText();
    // The invoice reads "group-number", so "3-1520" gives 3 and 1520. With no invoice chosen there
    // is no dash, and both numbers go to the model as 0.
    const int traco = fatura.indexOf(QLatin1Char('-'));
    const int grupoFatura = traco > 0 ? fatura.left(traco).trimmed().toInt() : 0;
    const int numeroFatura = traco > 0 ? fatura.mid(traco + 1).trimmed().toInt() : 0;
    const SelecaoRodoviario s = LeSelecaoFaturamento();
    const auto linhas = Modelo->GeraPreFatura(true, grupoFatura, numeroFatura, TFaturamentoRodoviario::IdDoItem(cbPeriodo->currentText()),
                                              s.porRecebimento, s.servico);
    mostraInconsistencias(pnInconsist2, grdInconsist2, linhas);
    // The list is reloaded when the validation page is the one shown; called from page 2, the
    // loading is left to pgCtrlChange.
    if (pgCtrl->currentIndex() == 1)
        ConsultaFaturamento(false);
}

void TFCadFaturamentoOperacaoRodoviaria::mostraInconsistencias(QWidget* painel, QTableWidget* grade,
                                                              const std::vector<InconsistenciaRodoviario>& linhas)
{
    // Setting the count drops rows of an earlier result and makes room for the new ones. With no
    // findings it becomes 0, which pgCtrlChange relies on when it tests rowCount after a save.
    grade->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < grade->rowCount(); ++i) {
        const InconsistenciaRodoviario& l = linhas[static_cast<size_t>(i)];
        const QStringList celulas{QString::number(l.grupo), l.prefixo, l.pedido, l.analise};
        for (int c = 0; c < celulas.size(); ++c)
            grade->setItem(i, c, new QTableWidgetItem(celulas[c]));
    }
    // Findings open the panel and an empty result closes it, so a caller need not hide it again
    // after a clean save.
    painel->setVisible(!linhas.empty());
}

// The sequence sheet: its orders marked received and selected, their billing sequence kept.
void TFCadFaturamentoOperacaoRodoviaria::ImportaPlanilhaSequencia()
{
    // The import marks orders in the validation list, so that list has to be open before a file is
    // asked for.
    if (!Modelo->StoredDetalhes->isActive())
        return;
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Importar Planilha"), {},
                                                               QStringLiteral("Arquivos do Excel (*.xls *.xlsx)"));
    if (arquivo.isEmpty())
        return;
    // Runs before the sheet is read, because the import fills TabelaSequencias on this same
    // connection.
    Modelo->PreparaSequencias();
    // "SEQPREFIXOPEDIDO" is the three expected titles SEQ, PREFIXO and PEDIDO run together, the
    // same columns kFormatoSequencias names to the clerk. If the import fails, no sequence is
    // applied.
    if (!ImportaPlanilhaExcel(arquivo, QStringLiteral("SEQPREFIXOPEDIDO"), TFaturamentoRodoviario::TabelaSequencias, this,
                              *AdoBDRod, 2,
                              kFormatoSequencias))
        return;
    // The second stage works on the rows just imported: the callback shows the running count in
    // lblOrd, and the orders that could not be located come back to be listed in one message.
    const QStringList naoLocalizados = Modelo->ImportaSequencias([this](int lidas) {
        lblOrd->setText(QString::number(lidas) + QStringLiteral(" linha(s) importada(s)..."));
    });
    if (!naoLocalizados.isEmpty())
        MensagemTitulo(this, naoLocalizados.join(QLatin1Char('\n')), QStringLiteral("Resumo da Importação"));
}

// The pouch summary printout; only the pouch receipt prints.
void TFCadFaturamentoOperacaoRodoviaria::ImprimirClick()
{
    if (pgGeral->currentWidget() != tsRecDoctos)
        return;
    const QString numero = edtNrMalote->text().trimmed();
    bool ok = false;
    const int malote = numero.toInt(&ok);
    // The conversion fails for blank text too, so the blank case is tested first to get its own
    // message.
    if (numero.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Preencha o nº do Malote!"));
        return;
    }
    if (!ok) {
        MensagemSistema(this, QStringLiteral("Número do Malote invalido!"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaura = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QString caminho = CaminhoPastaSistema(QStringLiteral("resumo_malote.rpt"));
    // Without the report file there is nothing to load, so the method ends here; the guard still
    // restores the pointer.
    if (!BaixaRelatorio(caminho))
        return;
    // Loading the definition, binding the pouch number and running the report can each throw; the
    // clerk sees the error text and the screen stays open.
    try {
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(caminho));
        relatorio.defineParametro(QStringLiteral("id_malote"), malote);
        ExecutaCrystal(relatorio);
    } catch (const std::exception& falha) {
        MensagemSistema(this, QString::fromUtf8(falha.what()), MB_ICONERROR);
    }
}

void TFCadFaturamentoOperacaoRodoviaria::SairClick()
{
    // Declining keeps the window open with its marks; agreeing clears the flag before the window
    // closes.
    if (!confirmaPerda())
        return;
    close();
}
