/*
 * Lets a clerk apportion an invoice to cost centres: a header on one tab, and on the other the
 * notes with their apportionment rows. The rules, the queries and the edit states live in Rateio,
 * a TRateioCentroCustoCea; the form binds controls to its four datasets and lends it dialogs and
 * focus through Tela. Toolbar buttons run their handler through executa, which calls mostraEstado
 * afterwards, so enabling and tab visibility are derived again from Rateio's state. Header and row
 * editing lock each other out in that one method.
 */
#include "billing/tela/UCadCEA_Rateio_CentroCusto.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "billing/tela/URelCentro_Custo_CEA.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/Look.h"

using korv::ui::DBEdit;

namespace {

// Together with a button's name, these two texts are the key under which the rights are looked up,
// so changing either changes which right is read.
const QString kNivel2Rateio = QStringLiteral("Faturamento");
const QString kNivel3Rateio = QStringLiteral("Lançamento de Centro de Custo [ C&A ]");

QToolButton* botaoPesquisa(QWidget* pai, const QString& nome, const QString& dica)
{
    // static_cast makes no run-time check, so this holds only as long as CriaBotaoPesquisa builds
    // a QToolButton.
    return static_cast<QToolButton*>(CriaBotaoPesquisa(pai, nome, dica));
}

// The default cost centre is typed only for an apportionment by ND; otherwise it shows locked.
void travaEdit(DBEdit* edit, bool travado)
{
    // The field is made read-only and unfocusable rather than disabled, so its value stays
    // readable in the colours set below.
    edit->setReadOnlyField(travado);
    edit->setFocusPolicy(travado ? Qt::NoFocus : Qt::StrongFocus);
    // The palette is a copy: Base and Text are replaced and the field's other colours are kept.
    QPalette cores = edit->palette();
    cores.setColor(QPalette::Base, travado ? QColor(Qt::darkBlue) : QColor(Qt::white));
    cores.setColor(QPalette::Text, travado ? QColor(Qt::white) : QColor(Qt::black));
    edit->setPalette(cores);
}

}  // namespace

// The window hints ask for a title and a minimise button but no close button, which makes Sair the
// visible way out. The order of the body matters: Rateio has to exist before montaTela binds its
// datasets, and the rights and widgets before mostraEstado uses them.
TFCadCEA_Rateio_CentroCusto::TFCadCEA_Rateio_CentroCusto(QWidget* parent)
    : korv::ui::Form(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("FCadCEA_Rateio_CentroCusto"));
    setWindowTitle(QStringLiteral("Cadastro de Rateio Centro de Custo  [C&A]"));
    // The form deletes itself after closing, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    Rateio = new TRateioCentroCustoCea(FDMDataBase->ADODatabase, this);
    // These callbacks capture this. The destructor empties them before the form is taken apart.
    Rateio->Tela.mensagem = [this](const QString& texto, int icone) { MensagemSistema(this, texto, MB_OK | icone); };
    Rateio->Tela.pergunta = [this](const QString& texto) {
        // Anything but Yes is a refusal.
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONWARNING) == IDYES;
    };
    Rateio->Tela.foco = [this](CampoRateioCea campo) { focaCampo(campo); };
    // The three rights are given by position: insert, change, delete. Swapping two lines would
    // enable the wrong buttons.
    m_direitos = {DireitoBotaoNivel3(kNivel2Rateio, kNivel3Rateio, QStringLiteral("Incluir")),
                  DireitoBotaoNivel3(kNivel2Rateio, kNivel3Rateio, QStringLiteral("Alterar")),
                  DireitoBotaoNivel3(kNivel2Rateio, kNivel3Rateio, QStringLiteral("Excluir"))};
    montaTela();
    mostraEstado();
    CarregaImagensFormulario(this);
}

TFCadCEA_Rateio_CentroCusto::~TFCadCEA_Rateio_CentroCusto()
{
    // Rateio and the data sources are all children of this form and are deleted by the base class,
    // in an order that should not be relied on. Detaching first means no data source is left
    // pointing to a dataset already gone.
    for (korv::ui::DataSource* ds : {DS_Fatura, DS_ND, DS_NF, DS_Rateio})
        ds->setDataset(nullptr);
    // Should Rateio still call out while it is being destroyed, it finds empty callbacks instead
    // of lambdas into a form that is half gone.
    Rateio->Tela = {};
}

// The data sources come first because both tabs bind their fields to them as they are built.
void TFCadCEA_Rateio_CentroCusto::montaTela()
{
    DS_Fatura = new korv::ui::DataSource(Rateio->Qry_Fatura, this);
    DS_ND = new korv::ui::DataSource(Rateio->Qry_ND, this);
    DS_NF = new korv::ui::DataSource(Rateio->Qry_NF, this);
    DS_Rateio = new korv::ui::DataSource(Rateio->Qry_Rateio, this);
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    TabFatura = CriaAba(PageControl, QStringLiteral("TabFatura"), QStringLiteral("Fatura"));
    TabNDNF = CriaAba(PageControl, QStringLiteral("TabNDNF"), QStringLiteral("ND / NF"));
    montaCabecalho();
    montaLinhas();
}

void TFCadCEA_Rateio_CentroCusto::montaCabecalho()
{
    auto* layout = new QVBoxLayout(TabFatura);
    ToolBar = new QToolBar(TabFatura);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);
    // Fills the member passed by reference; botaoBarra wraps the action in executa, so the
    // handlers need not refresh the buttons themselves.
    auto botao = [this](QPushButton*& alvo, const QString& nome, const QString& legenda, std::function<void()> acao) {
        alvo = botaoBarra(ToolBar, nome, legenda, std::move(acao));
    };
    botao(Incluir, QStringLiteral("Incluir"), QStringLiteral("&Incluir"), [this] { IncluirClick(); });
    botao(Alterar, QStringLiteral("Alterar"), QStringLiteral("&Alterar"), [this] { AlterarClick(); });
    botao(Excluir, QStringLiteral("Excluir"), QStringLiteral("&Excluir"), [this] { ExcluirClick(); });
    botao(Gravar, QStringLiteral("Gravar"), QStringLiteral("&Gravar"), [this] { GravarClick(); });
    botao(Cancelar, QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), [this] { CancelarClick(); });
    botao(Pesquisar, QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), [this] { PesquisarClick(); });
    botao(Imprimir, QStringLiteral("Imprimir"), QStringLiteral("Imp&rimir"), [this] { ImprimirClick(); });
    botao(Importar, QStringLiteral("Importar"), QStringLiteral("I&mportar"), [this] { ImportarClick(); });
    botao(Sair, QStringLiteral("Sair"), QStringLiteral("&Sair"), [this] { SairClick(); });

    auto* painel = new QWidget(TabFatura);
    auto* grade = new QGridLayout(painel);
    Lbl_NumFatura = CriaRotulo(painel, QStringLiteral("Lbl_NumFatura"), QStringLiteral("Nº Fatura"), true);
    // The header fields are bound to DS_Fatura, so what is typed goes to Rateio's invoice dataset
    // and the handlers do not copy texts across.
    DbEdt_NumFatura = CriaDBEdit(painel, DS_Fatura, QStringLiteral("DbEdt_NumFatura"), QStringLiteral("NUM_FATURA"));
    DbEdt_Letra = CriaDBEdit(painel, DS_Fatura, QStringLiteral("DbEdt_Letra"), QStringLiteral("LETRA"));
    DbEdt_DataEmissao = CriaDBEdit(painel, DS_Fatura, QStringLiteral("DbEdt_DataEmissao"), QStringLiteral("DATA_EMISSAO_FAT"));
    DbEdt_Cliente = CriaDBEdit(painel, DS_Fatura, QStringLiteral("DbEdt_Cliente"), QStringLiteral("COD_CNPJ_CPF"));
    // Letter, issue date and client are shown from the invoice dataset and cannot be typed; the
    // number is opened for an insert by mostraEstado.
    for (DBEdit* leitura : {DbEdt_Letra, DbEdt_DataEmissao, DbEdt_Cliente})
        leitura->setReadOnlyField(true);
    grade->addWidget(Lbl_NumFatura, 0, 0);
    grade->addWidget(DbEdt_NumFatura, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Letra"), painel), 0, 1);
    grade->addWidget(DbEdt_Letra, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Data Emissão"), painel), 0, 2);
    grade->addWidget(DbEdt_DataEmissao, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("CNPJ / CPF Cliente"), painel), 0, 3);
    grade->addWidget(DbEdt_Cliente, 1, 3);

    DbRg_Rateio = new korv::ui::DBRadioGroup(QStringLiteral("Rateio de NDs ou NFs"), painel);
    DbRg_Rateio->setObjectName(QStringLiteral("DbRg_Rateio"));
    // The captions ND and NF stand for the stored values D and F. mostraPadrao compares with "D",
    // so the two have to change together.
    DbRg_Rateio->setItems({QStringLiteral("ND"), QStringLiteral("NF")}, {QStringLiteral("D"), QStringLiteral("F")});
    DbRg_Rateio->bind(DS_Fatura, QStringLiteral("RATEIO_ND_NF"));
    // The index sent by the signal is ignored: the handler reads the choice from the group itself.
    connect(DbRg_Rateio, &korv::ui::DBRadioGroup::itemClicked, this, [this](int) { executa([this] { DbRg_RateioClick(); }); });
    // The group covers rows 2 and 3 and columns 0 and 1, which is why the next fields start at
    // column 2.
    grade->addWidget(DbRg_Rateio, 2, 0, 2, 2);
    DbEdt_CCustoPadrao = CriaDBEdit(painel, DS_Fatura, QStringLiteral("DbEdt_CCustoPadrao"), QStringLiteral("CCUSTO_PADRAO"));
    grade->addWidget(new QLabel(QStringLiteral("C.C. Padrão"), painel), 2, 2);
    grade->addWidget(DbEdt_CCustoPadrao, 3, 2);
    // Starts locked; mostraPadrao opens it when the header is edited by ND.
    travaEdit(DbEdt_CCustoPadrao, true);
    DbEdt_Grupo = CriaDBEdit(painel, DS_Fatura, QStringLiteral("DbEdt_Grupo"), QStringLiteral("COD_GRUPOEMPRESA_FAT"));
    // The group cannot be typed: it is changed through the search button, which goes to
    // Rateio->EscolheGrupo.
    DbEdt_Grupo->setReadOnlyField(true);
    SB_PesqGrupo = botaoPesquisa(painel, QStringLiteral("SB_PesqGrupo"), QStringLiteral("Pesquisa de Grupo Empresa"));
    AoClicar(SB_PesqGrupo, this, [this] { executa([this] { SB_PesqGrupoClick(); }); });
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(DbEdt_Grupo);
    grupo->addWidget(SB_PesqGrupo);
    grade->addWidget(new QLabel(QStringLiteral("Grupo"), painel), 2, 3);
    grade->addLayout(grupo, 3, 3);
    layout->addWidget(painel);
    layout->addStretch();
    // Leaving the number lets Rateio react to it. Going through executa also refreshes the
    // buttons, as the state may have changed by then.
    AoSair(DbEdt_NumFatura, this, [this] { executa([this] { Rateio->SaiNumeroFatura(); }); });
}

// Builds the tab of notes and rows, and at its end connects the signals that keep the buttons
// current. It has to run after montaCabecalho, since mostraEstado also touches the header's
// widgets.
void TFCadCEA_Rateio_CentroCusto::montaLinhas()
{
    auto* layout = new QVBoxLayout(TabNDNF);
    ToolBarItem = new QToolBar(TabNDNF);
    ToolBarItem->setObjectName(QStringLiteral("ToolBarItem"));
    layout->addWidget(ToolBarItem);
    auto botao = [this](QPushButton*& alvo, const QString& nome, const QString& legenda, std::function<void()> acao) {
        alvo = botaoBarra(ToolBarItem, nome, legenda, std::move(acao));
    };
    botao(IncluirItem, QStringLiteral("IncluirItem"), QStringLiteral("&Incluir"), [this] { IncluirItemClick(); });
    botao(AlterarItem, QStringLiteral("AlterarItem"), QStringLiteral("&Alterar"), [this] { AlterarItemClick(); });
    botao(ExcluirItem, QStringLiteral("ExcluirItem"), QStringLiteral("&Excluir"), [this] { ExcluirItemClick(); });
    botao(GravarItem, QStringLiteral("GravarItem"), QStringLiteral("&Gravar"), [this] { GravarItemClick(); });
    botao(CancelarItem, QStringLiteral("CancelarItem"), QStringLiteral("&Cancelar"), [this] { CancelarItemClick(); });

    auto* fatura = new QHBoxLayout;
    // Client and invoice number are repeated here from the same dataset, because the header tab is
    // hidden while a row is being typed.
    DbEdt_ClienteND = CriaDBEdit(TabNDNF, DS_Fatura, QStringLiteral("DbEdt_ClienteND"), QStringLiteral("COD_CNPJ_CPF"));
    DbEdt_FaturaND = CriaDBEdit(TabNDNF, DS_Fatura, QStringLiteral("DbEdt_FaturaND"), QStringLiteral("NUM_FATURA"));
    for (DBEdit* leitura : {DbEdt_ClienteND, DbEdt_FaturaND})
        leitura->setReadOnlyField(true);
    fatura->addWidget(new QLabel(QStringLiteral("CNPJ / CPF Cliente"), TabNDNF));
    fatura->addWidget(DbEdt_ClienteND);
    fatura->addWidget(new QLabel(QStringLiteral("Nº Fatura"), TabNDNF));
    fatura->addWidget(DbEdt_FaturaND);
    layout->addLayout(fatura);

    auto* listas = new QHBoxLayout;
    // The grids and the row fields are views of Rateio's datasets: moving in GridND or GridRateio
    // moves the current record that the row buttons act upon.
    GridND = CriaGradeLista(TabNDNF, QStringLiteral("GridND"), DS_ND,
                            {{.fieldName = QStringLiteral("COD_GRUPOEMPRESA"), .title = QStringLiteral("Grupo"), .width = 50},
                             {.fieldName = QStringLiteral("NUM_ND"), .title = QStringLiteral("Nº ND"), .width = 80},
                             {.fieldName = QStringLiteral("ORIGEM"), .title = QStringLiteral("Origem"), .width = 60},
                             {.fieldName = QStringLiteral("DESTINO"), .title = QStringLiteral("Destino"), .width = 60},
                             {.fieldName = QStringLiteral("TOT_FRETE_ND"), .title = QStringLiteral("Total Frete"), .width = 90},
                             {.fieldName = QStringLiteral("QUANT_TRANSPORTADA"), .title = QStringLiteral("Quant. Total"), .width = 80}});
    GridNF = CriaGradeLista(TabNDNF, QStringLiteral("GridNF"), DS_NF,
                            {{.fieldName = QStringLiteral("NUMERO_NOTAFISCAL"), .title = QStringLiteral("Nº Nota Fiscal"), .width = 100},
                             {.fieldName = QStringLiteral("DATA_NOTAFISCAL"), .title = QStringLiteral("Data"), .width = 90},
                             {.fieldName = QStringLiteral("VALOR_NOTAFISCAL"), .title = QStringLiteral("Vl.Declarado"), .width = 90}});
    listas->addWidget(GridND, 3);
    listas->addWidget(GridNF, 2);
    layout->addLayout(listas);
    GridRateio = CriaGradeLista(TabNDNF, QStringLiteral("GridRateio"), DS_Rateio,
                                {{.fieldName = QStringLiteral("NUM_NF"), .title = QStringLiteral("Nº Nota Fiscal"), .width = 100},
                                 {.fieldName = QStringLiteral("ORIGEM"), .title = QStringLiteral("Origem"), .width = 60},
                                 {.fieldName = QStringLiteral("DESTINO"), .title = QStringLiteral("Destino"), .width = 60},
                                 {.fieldName = QStringLiteral("COD_CENTROCUSTO"), .title = QStringLiteral("Centro Custo"), .width = 90},
                                 {.fieldName = QStringLiteral("QUANTIDADE"), .title = QStringLiteral("Quantidade"), .width = 80}});
    layout->addWidget(GridRateio);

    auto* campos = new QGridLayout;
    // coloca captures this counter by reference and advances it, with labels in row 0 and fields
    // in row 1. The first four fields take columns 0 to 3, the two buttons 4 and 5, and the
    // quantity 6.
    int coluna = 0;
    auto coloca = [&](const QString& nome, const QString& legenda, DBEdit*& edit, const QString& campo) {
        edit = CriaDBEdit(TabNDNF, DS_Rateio, nome, campo);
        campos->addWidget(CriaRotulo(TabNDNF, QStringLiteral("Lbl_") + nome.mid(7), legenda, true), 0, coluna);
        campos->addWidget(edit, 1, coluna++);
    };
    coloca(QStringLiteral("DbEdt_NumNF"), QStringLiteral("Nº Nota Fiscal"), DbEdt_NumNF, QStringLiteral("NUM_NF"));
    coloca(QStringLiteral("DbEdt_Origem"), QStringLiteral("Origem"), DbEdt_Origem, QStringLiteral("ORIGEM"));
    coloca(QStringLiteral("DbEdt_Destino"), QStringLiteral("Destino"), DbEdt_Destino, QStringLiteral("DESTINO"));
    coloca(QStringLiteral("DbEdt_CentroCusto"), QStringLiteral("Centro Custo"), DbEdt_CentroCusto, QStringLiteral("COD_CENTROCUSTO"));
    SB_PesqCentroCusto = botaoPesquisa(TabNDNF, QStringLiteral("SB_PesqCentroCusto"), QStringLiteral("Pesquisa de Centro Custo [C&A]"));
    SB_CadCentroCusto = botaoPesquisa(TabNDNF, QStringLiteral("SB_CadCentroCusto"), QStringLiteral("Cadastro de Centro de Custo [C&A]"));
    SB_CadCentroCusto->setText(QStringLiteral("+"));
    campos->addWidget(SB_PesqCentroCusto, 1, coluna++);
    campos->addWidget(SB_CadCentroCusto, 1, coluna++);
    coloca(QStringLiteral("DbEdt_Quantidade"), QStringLiteral("Quantidade"), DbEdt_Quantidade, QStringLiteral("QUANTIDADE"));
    // The lengths come from named constants, not from figures written here; the cost centre and
    // the quantity get no limit in this method.
    DbEdt_NumNF->setMaxLength(kTamanhoNfCea);
    DbEdt_Origem->setMaxLength(kTamanhoOrigemCea);
    DbEdt_Destino->setMaxLength(kTamanhoDestinoCea);
    layout->addLayout(campos);
    AoClicar(SB_PesqCentroCusto, this, [this] { executa([this] { SB_PesqCentroCustoClick(); }); });
    AoClicar(SB_CadCentroCusto, this, [this] { executa([this] { SB_CadCentroCustoClick(); }); });
    // Origin and destination pass their text straight to Rateio without executa, so no refresh of
    // the buttons follows by itself; the cost centre below does go through it.
    AoSair(DbEdt_Origem, this, [this] { Rateio->SaiOrigem(DbEdt_Origem->text()); });
    AoSair(DbEdt_Destino, this, [this] { Rateio->SaiDestino(DbEdt_Destino->text()); });
    AoSair(DbEdt_CentroCusto, this, [this] { executa([this] { Rateio->SaiCentroCusto(); }); });
    // Another ND selected in its grid brings its rows: the row buttons follow them.
    for (korv::ui::DataSource* ds : {DS_Fatura, DS_Rateio}) {
        // Both signals are needed: one tells that a dataset entered or left editing, the other
        // that its rows changed, and the buttons depend on both. Connecting them last means
        // mostraEstado is not run by them before its widgets exist.
        connect(ds, &korv::ui::DataSource::stateChanged, this, [this] { mostraEstado(); });
        connect(ds, &korv::ui::DataSource::rowsChanged, this, [this] { mostraEstado(); });
    }
}

// Shared by the two toolbars, so header and row buttons behave alike: each click goes through
// executa.
QPushButton* TFCadCEA_Rateio_CentroCusto::botaoBarra(QToolBar* barra, const QString& nome, const QString& legenda,
                                                     std::function<void()> acao)
{
    auto* botao = new QPushButton(legenda, barra);
    botao->setObjectName(nome);
    // The action is moved into the lambda, which then owns it for as long as the connection lasts.
    AoClicar(botao, this, [this, acao = std::move(acao)] { executa(acao); });
    barra->addWidget(botao);
    return botao;
}

void TFCadCEA_Rateio_CentroCusto::executa(const std::function<void()>& acao)
{
    // The refresh comes after the action, since it is the action that changes the edit state. It
    // also works after SairClick: WA_DeleteOnClose deletes the form later, from the event loop,
    // not inside close().
    ExecutaAcao(this, acao);
    mostraEstado();
}

// The operator's button rights are read once, when the screen opens; the buttons then follow
// the state of the header and of the row being typed.
void TFCadCEA_Rateio_CentroCusto::mostraEstado()
{
    const bool cabecalhoEditado = Rateio->CabecalhoEmEdicao();
    const bool linhaEditada = Rateio->LinhaEmEdicao();
    const bool aberto = Rateio->CabecalhoAberto();
    // True when nothing is being typed. Editing a row, for example, makes it false, which turns
    // off the header's Incluir, Alterar, Excluir, Pesquisar, Importar, Imprimir and Sair until the
    // row is saved or cancelled.
    const bool livre = !cabecalhoEditado && !linhaEditada;
    // Incluir needs no open header, while Alterar and Excluir act on the current one and so also
    // require aberto.
    Incluir->setEnabled(livre && m_direitos.incluir);
    Alterar->setEnabled(livre && aberto && m_direitos.alterar);
    Excluir->setEnabled(livre && aberto && m_direitos.excluir);
    // Gravar and Cancelar follow the edit state alone; the rights were already applied to the
    // buttons that start an edit.
    Gravar->setEnabled(cabecalhoEditado);
    Cancelar->setEnabled(cabecalhoEditado);
    for (QPushButton* botao : {Pesquisar, Importar, Sair})
        botao->setEnabled(livre);
    Imprimir->setEnabled(livre && aberto);
    // isActive is tested before isEmpty, so a query that is not open is not asked about its rows.
    // Rows require notes: without comNds, comLinhas is false too.
    const bool comNds = aberto && Rateio->Qry_ND->isActive() && !Rateio->Qry_ND->isEmpty();
    const bool comLinhas = comNds && Rateio->Qry_Rateio->isActive() && !Rateio->Qry_Rateio->isEmpty();
    IncluirItem->setEnabled(livre && comNds && m_direitos.incluir);
    AlterarItem->setEnabled(livre && comLinhas && m_direitos.alterar);
    ExcluirItem->setEnabled(livre && comLinhas && m_direitos.excluir);
    GravarItem->setEnabled(linhaEditada);
    CancelarItem->setEnabled(linhaEditada);

    // The invoice number identifies the header, so it opens for an insert ("I") and stays closed
    // while an existing header is changed.
    const bool inclusao = cabecalhoEditado && Rateio->Acao == QLatin1String("I");
    DbEdt_NumFatura->setEnabled(inclusao);
    Lbl_NumFatura->setEnabled(inclusao);
    SB_PesqGrupo->setEnabled(cabecalhoEditado);
    DbRg_Rateio->setEnabled(cabecalhoEditado);
    SB_PesqCentroCusto->setEnabled(linhaEditada);
    SB_CadCentroCusto->setEnabled(linhaEditada);
    // Row fields are made read-only instead of disabled, so the current row can still be read when
    // nobody is editing it.
    for (DBEdit* campo : {DbEdt_NumNF, DbEdt_Origem, DbEdt_Destino, DbEdt_CentroCusto, DbEdt_Quantidade})
        campo->setReadOnlyField(!linhaEditada);
    // Locked while a row is typed, so the clerk cannot move to another note or row in the middle
    // of the edit.
    GridND->setEnabled(!linhaEditada);
    GridRateio->setEnabled(!linhaEditada);
    // Each edit hides the other tab: typing a row hides Fatura, and typing the header hides ND /
    // NF. With no edit in progress both are visible.
    PageControl->setTabVisible(PageControl->indexOf(TabFatura), !linhaEditada);
    PageControl->setTabVisible(PageControl->indexOf(TabNDNF), !cabecalhoEditado);
    mostraPadrao();
}

// "C.C. Padrão" is typed only while the header is edited by ND.
void TFCadCEA_Rateio_CentroCusto::mostraPadrao()
{
    // Both conditions are needed. With the header in edit and the choice at "F", porNd is false
    // and the field is locked; at "D" it opens.
    const bool porNd = Rateio->CabecalhoEmEdicao() && DbRg_Rateio->value() == QLatin1String("D");
    travaEdit(DbEdt_CCustoPadrao, !porNd);
}

void TFCadCEA_Rateio_CentroCusto::focaCampo(CampoRateioCea campo)
{
    // Rateio may ask for a field just after changing its state. The widgets are refreshed first,
    // because one that is still disabled cannot take the focus.
    mostraEstado();
    QWidget* alvo = nullptr;
    // There is no default case: a value without a case leaves alvo null, and the focus stays where
    // it is.
    switch (campo) {
    case CampoRateioCea::NumeroFatura: alvo = DbEdt_NumFatura; break;
    case CampoRateioCea::NumeroNF: alvo = DbEdt_NumNF; break;
    case CampoRateioCea::Origem: alvo = DbEdt_Origem; break;
    case CampoRateioCea::Destino: alvo = DbEdt_Destino; break;
    case CampoRateioCea::CentroCusto: alvo = DbEdt_CentroCusto; break;
    case CampoRateioCea::Quantidade: alvo = DbEdt_Quantidade; break;
    case CampoRateioCea::IncluirCabecalho: alvo = Incluir; break;
    case CampoRateioCea::IncluirLinha: alvo = IncluirItem; break;
    }
    if (alvo && alvo->isEnabled())
        alvo->setFocus();
}

// --- Header ------------------------------------------------------------------------------------------

void TFCadCEA_Rateio_CentroCusto::IncluirClick()
{
    // A new header starts from the group the user is logged in to; SB_PesqGrupo can change it
    // while the header is edited.
    Rateio->IncluirCabecalho(GrupoEmpresaLogado);
    PageControl->setCurrentWidget(TabFatura);
}

void TFCadCEA_Rateio_CentroCusto::AlterarClick()
{
    // The tab comes to the front only if Rateio really began the edit; on a refusal the clerk
    // stays where he was.
    if (Rateio->AlterarCabecalho())
        PageControl->setCurrentWidget(TabFatura);
}

void TFCadCEA_Rateio_CentroCusto::ExcluirClick()
{
    Rateio->ExcluirCabecalho();
}

void TFCadCEA_Rateio_CentroCusto::GravarClick()
{
    Rateio->GravarCabecalho();
}

void TFCadCEA_Rateio_CentroCusto::CancelarClick()
{
    Rateio->CancelarCabecalho();
}

void TFCadCEA_Rateio_CentroCusto::PesquisarClick()
{
    // The busy cursor lasts until the method returns, so it also covers the loading done by Abre.
    korv::ui::BusyCursor ampulheta;
    // The search returns the invoice number and leaves the group in RetornoPesquisa2, so "120"
    // with "3" opens group 3, invoice 120. That global has to be read before another search
    // replaces it. An empty number closes the current header instead of keeping it.
    const QString numero = AbrePesquisa(QStringLiteral("TFPesqSimplesCEA_Rateio_CentroCusto")).trimmed();
    if (numero.isEmpty())
        Rateio->Fecha();
    else
        Rateio->Abre(RetornoPesquisa2.trimmed().toInt(), numero.toInt());
}

void TFCadCEA_Rateio_CentroCusto::ImprimirClick()
{
    // The button is already disabled without an open header; this repeats the condition for calls
    // that do not come from it.
    if (!Rateio->CabecalhoAberto())
        return;
    // This form stays on top of other windows, so it is minimised to leave the report in view.
    showMinimized();
    auto* relatorio = new TFRelCentro_Custo_CEA(this);
    relatorio->show();
    // The invoice has to be set before ImprimirClick, which is started here without waiting for
    // the clerk.
    relatorio->DefineFatura(Rateio->Grupo(), Rateio->Numero());
    relatorio->ImprimirClick();
}

void TFCadCEA_Rateio_CentroCusto::ImportarClick()
{
    // Built once and shared by all instances of the form, so it must hold nothing that belongs to
    // one of them.
    static const LayoutImportacao layout{
        .nome = QStringLiteral("CEARATEIOCENTROCUSTONF"),
        .tabelaReal = QStringLiteral("dbo.cea_rateio_centrocusto_nf"),
        .colunas = {QStringLiteral("COD_GRUPOEMPRESA_FAT"), QStringLiteral("NUM_FATURA"), QStringLiteral("COD_GRUPOEMPRESA"),
                    QStringLiteral("NUM_ND"), QStringLiteral("NUM_NF"), QStringLiteral("ORIGEM"), QStringLiteral("DESTINO"),
                    QStringLiteral("COD_CENTROCUSTO"), QStringLiteral("QUANTIDADE")},
        .procedimento = QStringLiteral("STORED_IMPORTA_CEA_RATEIO_CENTROCUSTO_NF")};
    // The callback captures this, so it is set on a copy for this call. Stored in the static
    // layout, it would outlive the form and point to a deleted one.
    LayoutImportacao importacao = layout;
    // The sheet's table holds the nine columns of a row without its sequence.
    importacao.antesDoArquivo = [this] { Rateio->PreparaImportacao(); };
    // AposImportacao runs only when the import reports success.
    if (ImportaPlanilhaTela(this, *FDMDataBase->ADODatabase, importacao))
        Rateio->AposImportacao();
}

void TFCadCEA_Rateio_CentroCusto::SairClick()
{
    // The number is taken before close(), because closeEvent calls Rateio->Fecha. Without an open
    // header the caller receives an empty text.
    RetornoPesquisa1 = Rateio->CabecalhoAberto() ? QString::number(Rateio->Numero()) : QString();
    // The other two results are emptied, so the caller cannot take values left by an earlier
    // search for this one's.
    RetornoPesquisa2.clear();
    RetornoPesquisa3.clear();
    close();
}

void TFCadCEA_Rateio_CentroCusto::SB_PesqGrupoClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
    // An empty answer becomes nullopt and not 0, so Rateio can tell "nothing chosen" from a group
    // number; "3" arrives as 3.
    Rateio->EscolheGrupo(grupo.isEmpty() ? std::nullopt : std::optional<int>(grupo.toInt()));
}

void TFCadCEA_Rateio_CentroCusto::DbRg_RateioClick()
{
    // The field is locked or opened first, and its state then decides the focus: choosing ND puts
    // the cursor in the default cost centre, choosing NF leaves it alone.
    mostraPadrao();
    if (!DbEdt_CCustoPadrao->isReadOnlyField())
        DbEdt_CCustoPadrao->setFocus();
}

// --- Rows ----------------------------------------------------------------------------------------------

void TFCadCEA_Rateio_CentroCusto::IncluirItemClick()
{
    // The row tab is brought forward first, so that a focus request from IncluirLinha lands on a
    // visible field.
    PageControl->setCurrentWidget(TabNDNF);
    Rateio->IncluirLinha();
}

void TFCadCEA_Rateio_CentroCusto::AlterarItemClick()
{
    // The cursor goes to the NF number only when Rateio accepted the edit.
    if (Rateio->AlterarLinha())
        DbEdt_NumNF->setFocus();
}

void TFCadCEA_Rateio_CentroCusto::ExcluirItemClick()
{
    Rateio->ExcluirLinha();
}

void TFCadCEA_Rateio_CentroCusto::GravarItemClick()
{
    // Shows the busy cursor until the row has been saved or the save has failed.
    korv::ui::BusyCursor ampulheta;
    Rateio->GravarLinha();
}

void TFCadCEA_Rateio_CentroCusto::CancelarItemClick()
{
    Rateio->CancelarLinha();
}

void TFCadCEA_Rateio_CentroCusto::SB_PesqCentroCustoClick()
{
    // Unlike the group search, the text goes to Rateio as it came, so EscolheCentroCusto also
    // receives the empty answer of a search that chose nothing.
    Rateio->EscolheCentroCusto(AbrePesquisa(QStringLiteral("TFPesqSimplesCEA_CentroCusto")));
}

void TFCadCEA_Rateio_CentroCusto::SB_CadCentroCustoClick()
{
    // The registration screen serves as a picker here: a code just registered comes back through
    // the same path as a searched one.
    Rateio->EscolheCentroCusto(AbrePesquisa(QStringLiteral("TFCadCEA_CentroCusto")));
}

void TFCadCEA_Rateio_CentroCusto::closeEvent(QCloseEvent* evento)
{
    // The datasets are closed through Rateio while the form is still whole. The event is then
    // accepted with no condition, so a close is not refused here.
    Rateio->Fecha();
    evento->accept();
}
