/*
 * Leads the clerk through three pages: choose a client and a spreadsheet, look at the matched and
 * the non-conforming documents, generate the invoices. The rows of the sheet are staged under the
 * key m_tabela, made when the screen is first shown, and every later query and report finds them
 * by that key. One stored procedure serves the last two pages, its first parameter choosing what
 * it does. The tab bar is hidden, so pages change through btnProximoClick and btnAnteriorClick,
 * which also start the searches, and arrumaBotoes fits the buttons to the page.
 */
#include "billing/tela/UImportaFaturas.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "billing/modelo/UImportaFaturas.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/office/Planilha.h"
#include "platform/ui/DialogHost.h"

namespace {
// The import's two sheets in the report catalogue.
constexpr int kRelatorioAImportar = 2451;
constexpr int kRelatorioImportados = 2452;

// Shared by three datasets and told apart by :tipo: "P" fills the list to import, "E" the
// non-conforming one, and "F" generates the invoices. Opening it with "F" is therefore an action
// and not just a read.
const QString kSqlProcedimento =
    QStringLiteral("select * from dbo.stored_importa_ctrcs_faturadas_intelig(:tipo, :tabela, :cnpj)");

// The columns common to both lists of the identification page. The grid of generated invoices has
// its own set, without TIPO_DOC.
std::vector<korv::ui::GridColumn> colunasDocumentos()
{
    return {{QStringLiteral("DOCTO"), QStringLiteral("DOCTO")},       {QStringLiteral("TIPO_DOC"), QStringLiteral("TIPO")},
            {QStringLiteral("ND"), QStringLiteral("ND")},             {QStringLiteral("FATURA"), QStringLiteral("FATURA")},
            {QStringLiteral("VENCTO"), QStringLiteral("VENCTO")},     {QStringLiteral("STATUS_FAT"), QStringLiteral("STATUS")},
            {QStringLiteral("CNPJ_CPF"), QStringLiteral("CNPJ_CPF")}, {QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE")}};
}
}  // namespace

TFImportaFaturas::TFImportaFaturas(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FImportaFaturas"));
    setWindowTitle(QStringLiteral("Importação de faturas"));
    montaTela();
}

// Grids and datasets are all children of the screen and are destroyed after this body, so each
// grid lets go of its dataset first.
TFImportaFaturas::~TFImportaFaturas()
{
    for (korv::ui::DBGrid* grade : {gridArquivo, gridFaturas, gridItensNaoConformes, gridFaturasGeradas})
        grade->dataSource()->setDataset(nullptr);
}

// The order in which the three pages are created matters, because the navigation buttons move by
// adding or subtracting one from the page index.
void TFImportaFaturas::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    pgPrincipal = new QTabWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    // Without visible tabs the clerk cannot jump to a page and bypass the search or the checks
    // tied to the buttons.
    pgPrincipal->tabBar()->hide();
    layout->addWidget(pgPrincipal, 1);
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;

    tabSelPlan = CriaAba(pgPrincipal, QStringLiteral("tabSelPlan"), QStringLiteral("Selecionar planilha"));
    auto* sel = new QGridLayout(tabSelPlan);
    edtArquivo = new QLineEdit(tabSelPlan);
    edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
    edtArquivo->setReadOnly(true);
    btnAbrirArquivo = new QPushButton(QStringLiteral("Abrir"), tabSelPlan);
    btnAbrirArquivo->setObjectName(QStringLiteral("btnAbrirArquivo"));
    AoClicar(btnAbrirArquivo, this, [this] { btnAbrirArquivoClick(); });
    edtCnpj = new QLineEdit(tabSelPlan);
    edtCnpj->setObjectName(QStringLiteral("edtCnpj"));
    // Read-only, because the tax id comes from the client search. Fourteen characters hold a CNPJ
    // without punctuation; a CPF needs eleven.
    edtCnpj->setReadOnly(true);
    edtCnpj->setMaxLength(14);
    SB_PesqCNPJ = new QPushButton(QStringLiteral("..."), tabSelPlan);
    SB_PesqCNPJ->setObjectName(QStringLiteral("SB_PesqCNPJ"));
    AoClicar(SB_PesqCNPJ, this, [this] { SB_PesqCNPJClick(); });
    edtNomeCliente = new QLineEdit(tabSelPlan);
    edtNomeCliente->setObjectName(QStringLiteral("edtNomeCliente"));
    edtNomeCliente->setReadOnly(true);
    sel->addWidget(CriaRotulo(tabSelPlan, QStringLiteral("lblArquivo"), QStringLiteral("Arquivo")), 0, 0);
    sel->addWidget(edtArquivo, 0, 1, 1, 2);
    sel->addWidget(btnAbrirArquivo, 0, 3);
    sel->addWidget(CriaRotulo(tabSelPlan, QStringLiteral("lblCnpj"), QStringLiteral("CNPJ / CPF")), 1, 0);
    sel->addWidget(edtCnpj, 1, 1);
    sel->addWidget(SB_PesqCNPJ, 1, 2);
    sel->addWidget(edtNomeCliente, 1, 3);
    // The staging table holds rows under different keys, so the filter on tabela keeps this screen
    // to its own, and the order by linha gives a stable sequence. The field valido has no column
    // in the grid but decides the colour of the row.
    QryArquivo = new korv::db::Dataset(conexao,
                                       QStringLiteral("select datavenc, referencia, montante, valido from tempdb.importfaturaintelig "
                                                      "where tabela = :tabela order by linha"),
                                       this);
    gridArquivo = CriaGradeLista(tabSelPlan, QStringLiteral("gridArquivo"), QryArquivo,
                                 {{QStringLiteral("DATAVENC"), QStringLiteral("Data do vencimento")},
                                  {QStringLiteral("REFERENCIA"), QStringLiteral("Referência")},
                                  {QStringLiteral("MONTANTE"), QStringLiteral("Montante")}});
    // Rows that are neither valid nor matched: cream background and red text.
    gridArquivo->datasetModel()->rowStyle = [this](int linha) { return gridArquivoDrawColumnCell(linha); };
    sel->addWidget(gridArquivo, 2, 0, 1, 4);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(CriaRotulo(tabSelPlan, QStringLiteral("lblItens"), QStringLiteral(" Itens a importar:")));
    lblQtItens = CriaRotulo(tabSelPlan, QStringLiteral("lblQtItens"), QString());
    rodape->addWidget(lblQtItens);
    rodape->addStretch(1);
    sel->addLayout(rodape, 3, 0, 1, 4);

    tabIdenfFat = CriaAba(pgPrincipal, QStringLiteral("tabIdenfFat"), QStringLiteral("Identificar faturas"));
    auto* ident = new QVBoxLayout(tabIdenfFat);
    QryFaturas = new korv::db::Dataset(conexao, kSqlProcedimento, this);
    // The datasets that run the procedure get long timeouts of their own. QryArquivo, a plain read
    // of staged rows, keeps the default.
    QryFaturas->setCommandTimeout(9999);
    QryNaoConformes = new korv::db::Dataset(conexao, kSqlProcedimento, this);
    QryNaoConformes->setCommandTimeout(99999);
    ident->addWidget(CriaRotulo(tabIdenfFat, QStringLiteral("lblAImportar"), QStringLiteral("Itens á importar")));
    // Stands in for the grid while its query runs; identifica shows and hides the two in turn.
    lblPesquisandoFaturas = CriaRotulo(tabIdenfFat, QStringLiteral("lblPesquisandoFaturas"), QStringLiteral("<< Pesquisando faturas... >>"));
    ident->addWidget(lblPesquisandoFaturas);
    gridFaturas = CriaGradeLista(tabIdenfFat, QStringLiteral("gridFaturas"), QryFaturas, colunasDocumentos());
    ident->addWidget(gridFaturas, 1);
    ident->addWidget(CriaRotulo(tabIdenfFat, QStringLiteral("lblNaoConformes"), QStringLiteral("Itens não conformes")));
    lblPesquisandoNaoConformes = CriaRotulo(tabIdenfFat, QStringLiteral("lblPesquisandoNaoConformes"),
                                            QStringLiteral("<< Pesquisando itens não conformes... >>"));
    ident->addWidget(lblPesquisandoNaoConformes);
    gridItensNaoConformes = CriaGradeLista(tabIdenfFat, QStringLiteral("gridItensNaoConformes"), QryNaoConformes, colunasDocumentos());
    ident->addWidget(gridItensNaoConformes, 1);

    tabGerarFat = CriaAba(pgPrincipal, QStringLiteral("tabGerarFat"), QStringLiteral("Gerar faturas"));
    auto* gerar = new QVBoxLayout(tabGerarFat);
    QryGeradas = new korv::db::Dataset(conexao, kSqlProcedimento, this);
    QryGeradas->setCommandTimeout(99999);
    gridFaturasGeradas = CriaGradeLista(tabGerarFat, QStringLiteral("gridFaturasGeradas"), QryGeradas,
                                        {{QStringLiteral("DOCTO"), QStringLiteral("DOCTO")},
                                         {QStringLiteral("ND"), QStringLiteral("ND")},
                                         {QStringLiteral("FATURA"), QStringLiteral("FATURA")},
                                         {QStringLiteral("VENCTO"), QStringLiteral("VENCTO")},
                                         {QStringLiteral("STATUS_FAT"), QStringLiteral("STATUS")},
                                         {QStringLiteral("CNPJ_CPF"), QStringLiteral("CNPJ_CPF")},
                                         {QStringLiteral("CLIENTE"), QStringLiteral("CLIENTE")}});
    gerar->addWidget(gridFaturasGeradas, 1);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("pnlBotoes"));
    auto* botoes = new QHBoxLayout(barra);
    // Carries the title of the current page, which the hidden tab bar cannot show.
    pnlTexto = new QLabel(barra);
    pnlTexto->setObjectName(QStringLiteral("pnlTexto"));
    botoes->addWidget(pnlTexto, 1);
    // The member pointer is taken by reference, so that the helper fills it in before wiring the
    // click. The captions given to the back and next buttons are rewritten by arrumaBotoes as the
    // pages change.
    auto botao = [this, barra, botoes](QPushButton*& alvo, const QString& nome, const QString& legenda,
                                       std::function<void()> acao) {
        alvo = new QPushButton(legenda, barra);
        alvo->setObjectName(nome);
        AoClicar(alvo, this, std::move(acao));
        botoes->addWidget(alvo);
    };
    botao(btnAnterior, QStringLiteral("btnAnterior"), QStringLiteral("Selecionar planilha"), [this] { btnAnteriorClick(); });
    botao(btnImprimir, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), [this] { btnImprimirClick(); });
    botao(btnGerarFatura, QStringLiteral("btnGerarFatura"), QStringLiteral("Gerar fatura"), [this] { btnGerarFaturaClick(); });
    botao(btnProximo, QStringLiteral("btnProximo"), QStringLiteral("Identificar faturas"), [this] { btnProximoClick(); });
    layout->addWidget(barra);
    resize(820, 560);
}

// Values 1 and 2 leave the row in its normal look. Any other is painted, and so is a null, which
// toInt reads as 0.
korv::ui::DatasetModel::RowStyle TFImportaFaturas::gridArquivoDrawColumnCell(int linha) const
{
    const int valido = QryArquivo->valueAt(linha, QryArquivo->fieldByName(QStringLiteral("VALIDO")).index()).toInt();
    if (valido == 1 || valido == 2)
        return {};
    return {.color = Qt::red, .background = QColor(0xFF, 0xFB, 0xF0)};
}

void TFImportaFaturas::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    // Only the first show prepares the screen. Running FormShow again would make a new key and
    // lose track of the rows already staged.
    if (!m_mostrada) {
        m_mostrada = true;
        ExecutaAcao(this, [this] { FormShow(); });
    }
}

// Makes the staging key from a fixed prefix and the current time down to the millisecond: at
// 14:07:09.123 the key ends in 140709123. Runs opened at different moments thus keep their rows
// apart.
void TFImportaFaturas::FormShow()
{
    m_tabela = QStringLiteral("ImportFaturaIntelig") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    pgPrincipal->setCurrentWidget(tabSelPlan);
    arrumaBotoes();
    // There is nothing to identify before a sheet has been opened.
    btnProximo->setEnabled(false);
}

// The first page shows only the next button, the second adds back and print, and the third has
// back and generate. Visibility and captions are set here, but whether a button is enabled is left
// to the other methods, so this can be called at any page change.
void TFImportaFaturas::arrumaBotoes()
{
    QWidget* pagina = pgPrincipal->currentWidget();
    pnlTexto->setText(pgPrincipal->tabText(pgPrincipal->currentIndex()));
    btnAnterior->setVisible(pagina != tabSelPlan);
    btnImprimir->setVisible(pagina == tabIdenfFat);
    btnProximo->setVisible(pagina != tabGerarFat);
    btnGerarFatura->setVisible(pagina == tabGerarFat);
    if (pagina == tabSelPlan)
        btnProximo->setText(QStringLiteral("Identificar faturas"));
    if (pagina == tabIdenfFat) {
        btnProximo->setText(QStringLiteral("Gerar faturas"));
        btnAnterior->setText(QStringLiteral("Selecionar planilha"));
    }
    if (pagina == tabGerarFat)
        btnAnterior->setText(QStringLiteral("Identificar faturas"));
}

// Drops the results of the procedure, which belong to the client and sheet they were asked for.
// The staged rows shown on the first page are in QryArquivo and are not touched.
void TFImportaFaturas::fechaProcedimentos()
{
    for (korv::db::Dataset* q : {QryFaturas, QryNaoConformes, QryGeradas})
        q->close();
}

// The search returns the tax id as its result and leaves the name in the global RetornoPesquisa2,
// following the order of retornos. The name must be read before another search is made.
void TFImportaFaturas::SB_PesqCNPJClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de clientes");
    pesquisa.config.tabela = QStringLiteral("VIEW_PESQUISACLIENTE");
    pesquisa.config.colunas = QStringLiteral("CODIGO_CNPJ_CPF, NOME, ENDERECO");
    pesquisa.config.campos = QStringLiteral("CODIGO_CNPJ_CPF,NOME,ENDERECO");
    pesquisa.config.campoChave = QStringLiteral("CODIGO_CNPJ_CPF");
    pesquisa.config.ordem = QStringLiteral("NOME");
    pesquisa.config.retornos = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME")};
    pesquisa.rotulos = {QStringLiteral("CPF / CNPJ"), QStringLiteral("Nome"), QStringLiteral("Endereço")};
    QString cnpj;
    {
        CursorEspera espera;
        cnpj = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    }
    // With no client chosen, opening a sheet and moving on are both switched off until a search
    // returns one.
    if (cnpj.isEmpty()) {
        btnAbrirArquivo->setEnabled(false);
        btnProximo->setEnabled(false);
        fechaProcedimentos();
        return;
    }
    edtCnpj->setText(cnpj);
    edtNomeCliente->setText(RetornoPesquisa2.trimmed());
    btnAbrirArquivo->setEnabled(true);
    btnProximo->setEnabled(!edtArquivo->text().isEmpty());
}

// Reads the workbook, stages its rows under m_tabela for the chosen client, and shows them back
// from the database. What the grid displays is thus what the procedure will work on, not the file
// itself.
void TFImportaFaturas::btnAbrirArquivoClick()
{
    edtArquivo->setText(korv::ui::DialogHost::openFileName(this, QStringLiteral("Abrir"), {}, QStringLiteral("Excel (*.xls)")).trimmed());
    // The result of the dialog has already replaced the path, so cancelling leaves the field blank
    // and the next step has to be switched off.
    if (edtArquivo->text().isEmpty()) {
        btnProximo->setEnabled(false);
        return;
    }
    // Results found for an earlier sheet must not stay beside the new one.
    fechaProcedimentos();
    QryArquivo->close();
    btnProximo->setEnabled(true);
    // Opening another sheet takes a new client search, which turns this button on again.
    btnAbrirArquivo->setEnabled(false);
    korv::office::Planilha planilha;
    try {
        planilha = korv::office::LePlanilha(edtArquivo->text());
    } catch (const korv::office::ErroPlanilha& erro) {
        MensagemSistema(this, QStringLiteral("Falha ao conectar ao Arquivo.\r") + erro.texto(), MB_ICONERROR);
        return;
    }
    const std::vector<LinhaPlanilhaFaturas> linhas = LinhasPlanilhaFaturas(planilha);
    int invalidas = 0;
    try {
        CursorEspera espera;
        // The count of invalid rows that comes back decides both the summary and whether the clerk
        // may go on.
        invalidas = EncenaPlanilhaFaturas(*FDMDataBase->ADODatabase, m_tabela, edtCnpj->text(), linhas);
    } catch (const std::exception& erro) {
        MensagemSistema(this, QStringLiteral("Falha na inserção na tabela temporária.\r") + QString::fromUtf8(erro.what()),
                        MB_ICONERROR);
        return;
    }
    QryArquivo->setParamValues({m_tabela});
    QryArquivo->open();
    if (invalidas == 0) {
        // The number is padded with zeros to three places: 7 gives "007 itens.", while 1234 is
        // shown whole.
        lblQtItens->setText(QStringLiteral("%1 itens.").arg(int(linhas.size()), 3, 10, QLatin1Char('0')));
        lblQtItens->setStyleSheet(QStringLiteral("color: blue"));
    } else {
        lblQtItens->setText(QStringLiteral("Existem %1 itens não conformes.").arg(invalidas, 3, 10, QLatin1Char('0')));
        lblQtItens->setStyleSheet(QStringLiteral("color: red"));
    }
    // A single invalid row is enough to bar the next step.
    btnProximo->setEnabled(invalidas == 0);
}

// The button is hidden on the last page, so the index cannot run past the end. Entering the
// identification page starts its searches; the generation page loads nothing until its own button
// is pressed.
void TFImportaFaturas::btnProximoClick()
{
    pgPrincipal->setCurrentIndex(pgPrincipal->currentIndex() + 1);
    arrumaBotoes();
    if (pgPrincipal->currentWidget() == tabIdenfFat)
        identifica();
}

// Hidden on the first page, so the index does not go below 0. Coming back from the generation page
// runs the identification again, so its lists are read anew.
void TFImportaFaturas::btnAnteriorClick()
{
    pgPrincipal->setCurrentIndex(pgPrincipal->currentIndex() - 1);
    arrumaBotoes();
    if (pgPrincipal->currentWidget() == tabIdenfFat)
        identifica();
}

// Fills the two lists one after the other on the interface thread, each query holding the screen
// until it returns.
void TFImportaFaturas::identifica()
{
    QWidget* barra = btnProximo->parentWidget();
    // processEvents between the queries would let a click on the button bar change the page or
    // start another search in the middle of this one.
    barra->setEnabled(false);
    // Its destructor turns the bar on again on every way out, so a query that throws does not
    // leave the clerk without buttons.
    struct Reabilita {
        QWidget* barra;
        ~Reabilita() { barra->setEnabled(true); }
    } reabilita{barra};
    // Swaps the grid for its notice, runs the procedure for the given type and swaps them back.
    const auto carrega = [this](korv::db::Dataset* q, korv::ui::DBGrid* grade, QLabel* aviso, const char* tipo) {
        grade->hide();
        aviso->show();
        q->close();
        q->setParamValues({QString::fromLatin1(tipo), m_tabela, edtCnpj->text()});
        q->open();
        grade->show();
        aviso->hide();
        // Lets the first list be painted before the next query blocks the screen.
        QApplication::processEvents();
    };
    carrega(QryFaturas, gridFaturas, lblPesquisandoFaturas, "P");
    carrega(QryNaoConformes, gridItensNaoConformes, lblPesquisandoNaoConformes, "E");
}

void TFImportaFaturas::btnImprimirClick()
{
    pedeLista(QStringLiteral("A"));
}

// Type "A" asks for report 2451, the documents to import; any other, here "T", asks for 2452, the
// imported ones. The staging key goes along as TableName, and the period covers the whole of
// today.
void TFImportaFaturas::pedeLista(const QString& tipo)
{
    CursorEspera espera;
    // Read once, so that both ends of the period fall on the same day even when the request is
    // made around midnight.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const bool aImportar = tipo == QLatin1String("A");
    PedidoRelatorioWeb({QStringLiteral("idrelatorio=%1").arg(aImportar ? kRelatorioAImportar : kRelatorioImportados),
                        QStringLiteral("Tipo=") + tipo, QStringLiteral("TableName=") + m_tabela,
                        QStringLiteral("cnpj_cpf= "), QStringLiteral("Data_ini=") + hoje + QStringLiteral(" 00:00:00"),
                        QStringLiteral("Data_fin=") + hoje + QStringLiteral(" 23:59:59"),
                        aImportar ? QStringLiteral("head=Relação de documentos á importar")
                                  : QStringLiteral("head=Relação de documentos importados")},
                       QStringLiteral("importacaoFaturas"));
}

// The invoices are generated all or none; success is told only when they came back, and the
// staged rows are gone then.
void TFImportaFaturas::btnGerarFaturaClick()
{
    if (MensagemSistema(this, QStringLiteral("Esse processo criará novas faturas com os doctos importados.\rDeseja continuar?"),
                        MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    try {
        CursorEspera espera;
        QryGeradas->close();
        // Opening the dataset with "F" is what generates the invoices, and its rows are the ones
        // created. Opening it again would call the generation again.
        QryGeradas->setParamValues({QStringLiteral("F"), m_tabela, edtCnpj->text()});
        QryGeradas->open();
    } catch (const std::exception& erro) {
        QryGeradas->close();
        MensagemSistema(this, QStringLiteral("Falha na geração das faturas.\r") + QString::fromUtf8(erro.what()), MB_ICONERROR);
        return;
    }
    // A procedure that ends without an error but returns no row has generated nothing, so it is
    // reported as a failure.
    if (QryGeradas->isEmpty()) {
        MensagemSistema(this, QStringLiteral("Falha na geração das faturas.\rNenhuma fatura gerada."), MB_ICONERROR);
        return;
    }
    // Reached only with generated rows in hand. The report of type "T" is asked for under the same
    // key that the sheet was staged with.
    if (MensagemSistema(this, QStringLiteral("Faturas geradas com sucesso.\rDeseja imprimir a relação de faturas geradas?"),
                        MB_YESNO | MB_ICONQUESTION) == IDYES)
        pedeLista(QStringLiteral("T"));
}
