/*
 * Finds dispatch notes by the number of one of their NFs and shows, opens or prints the one
 * selected. PesquisarClick runs the search into QrySelecao; a move in that list reaches
 * DSSelecaoDataChange, which reopens Qry_NotaDespacho for the row's group and number, and that
 * dataset's afterOpen fills the texts that are put together by hand. The row of QrySelecao is the
 * shared state: grupoAtual and ndAtual read it for the detail, the CT-e, the service page and the
 * print. Printing loads its own copies of the note and asks the database for permission before
 * choosing between client page, DACTE and ND.
 */
#include "documents/telas/UPesqComplexaNotaFiscal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFrmWB.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "documents/telas/UImpressaoND.h"
#include "documents/telas/UPesquisaNotaFiscal.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"

namespace {

// Serves both as the window title and as the section name under which the filters are written and
// read, so a new title would also look for the saved number in another section.
const QString kSecao = QStringLiteral("Pesquisa de Nota Fiscal");
// The menu item disabled while the lookup is open.
const QString kItemMenu = QStringLiteral("PesquisarPorNotaFiscal2");

// The field as trimmed text, blank when the dataset is closed, has no row or holds null there.
// Callers can therefore use it without testing for a row first, and a number taken from it with
// toInt() becomes 0 in those cases.
QString textoCampo(const korv::db::Dataset& q, const QString& campo)
{
    // The field is looked up only once a row is known to exist.
    if (!q.isActive() || q.isEmpty())
        return {};
    const korv::db::Field& f = q.fieldByName(campo);
    return f.isNull() ? QString() : f.asString().trimmed();
}

}  // namespace

// The order matters: the data sources must exist before montaTela, which binds the controls to
// them, and montaTela must run before the print box is set and the signals are connected, since it
// creates those widgets.
TFPesqComplexaNotaFiscal::TFPesqComplexaNotaFiscal(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FPesqComplexaNotaFiscal"));
    setWindowTitle(kSecao);
    // The form is the parent of the datasets and data sources, so Qt deletes them with it. The
    // parameters of this query are filled by position in PesquisarClick.
    QrySelecao = new korv::db::Dataset(FDMDataBase->ADODatabase, SqlPesquisaNotaFiscal(), this);
    QrySelecao->setObjectName(QStringLiteral("QrySelecao"));
    // Left joins keep the note when it has no delivery or collection city. The city names, their
    // states and the counted volumes come as extra columns, which Qry_NotaDespachoAfterOpen reads
    // by these aliases; rename them in both places.
    Qry_NotaDespacho = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select n.*, entrega.descricao as cidade_entrega, entrega.sig_estado as estado_entrega, "
                       "coleta.descricao as cidade_coleta, coleta.sig_estado as estado_coleta, "
                       "dbo.getvolconfnd(n.cod_grupoempresa, n.numero_nd) as ret_qt_vols_conferidos "
                       "from dbo.nota_despacho n "
                       "left join dbo.cidade entrega on entrega.codigo = n.local_entrega_cod_cidade "
                       "left join dbo.cidade coleta on coleta.codigo = n.local_coleta_cod_cidade "
                       "where n.cod_grupoempresa = :grp and n.numero_nd = :nd"),
        this);
    Qry_NotaDespacho->setObjectName(QStringLiteral("Qry_NotaDespacho"));
    DSSelecao = new korv::ui::DataSource(QrySelecao, this);
    DSNotaDespacho = new korv::ui::DataSource(Qry_NotaDespacho, this);
    montaTela();
    // Starts from the shared ImprimeValorND, which ImprimirClick writes back, so the choice of one
    // print is the starting choice of the next lookup opened in the session.
    ckbImprimeValor->setChecked(ImprimeValorND);

    AoClicar(Pesquisar, this, [this] { PesquisarClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(Sair, this, [this] { SairClick(); });
    // Both party buttons run the same lookup; only the box that receives the CNPJ differs.
    AoClicar(SB_PesqCnpjPagador, this, [this] { SB_PesqCnpjPagadorClick(edtCnpjPagador); });
    AoClicar(SB_PesqCnpjRemetente, this, [this] { SB_PesqCnpjPagadorClick(edtCnpjRemetente); });
    // textEdited is emitted for typing but not for setText() or clear(). That lets the two
    // handlers empty each other's box without calling one another in a loop; textChanged would
    // break this.
    for (QLineEdit* edit : {edtFiltro1, edtCnpjPagador, edtCnpjRemetente})
        connect(edit, &QLineEdit::textEdited, this, [this] { edtFiltro1KeyPress(); });
    connect(edtFiltro2, &QLineEdit::textEdited, this, [this] { edtFiltro2KeyPress(); });
    // Keeps the detail in step with the list whichever way the row moves: grid, navigator or code.
    connect(QrySelecao, &korv::db::Dataset::scrolled, this, [this] { ExecutaAcao(this, [this] { DSSelecaoDataChange(); }); });
    // Runs at each opening of the note, so the hand-filled boxes are refreshed with the row they
    // belong to.
    Qry_NotaDespacho->afterOpen = [this](korv::db::Dataset&) { Qry_NotaDespachoAfterOpen(); };
    DBGrid_Nivel1->onDblClick = [this] { ExecutaAcao(this, [this] { DBGrid_Nivel1DblClick(); }); };
    setKeyPreview(true);
    setKeyFilter([](QChar& tecla) { FiltraTecla(tecla); });
    // Last step of the construction; the destructor and closeEvent give the item back.
    habilitaItemMenu(false);
}

// Covers a form destroyed without a close event. Enabling the item a second time after closeEvent
// does no harm.
TFPesqComplexaNotaFiscal::~TFPesqComplexaNotaFiscal()
{
    habilitaItemMenu(true);
}

// Builds a panel of read-only boxes bound to `ds`, one per pair of field and label, four to a row
// with the label above its box. Each box is also registered in m_caixas, where a field used in two
// panels would keep only the last box.
QWidget* TFPesqComplexaNotaFiscal::caixas(QWidget* pai, const std::vector<std::pair<const char*, const char*>>& campos,
                                           korv::ui::DataSource* ds)
{
    auto* painel = new QWidget(pai);
    auto* grade = new QGridLayout(painel);
    int n = 0;
    for (const auto& [campo, rotulo] : campos) {
        auto* caixa = new korv::ui::DBEdit(painel);
        caixa->setObjectName(QStringLiteral("DbEdt_") + QString::fromLatin1(campo));
        caixa->setDataSource(ds);
        caixa->setDataField(QString::fromLatin1(campo));
        caixa->setReadOnly(true);
        // Keys are stored in upper case and Caixa converts its argument the same way, so "QtNFs"
        // and "QTNFS" reach the same box.
        m_caixas.insert(QString::fromLatin1(campo).toUpper(), caixa);
        // Each group of four fields takes two grid rows, one for labels and one for boxes. The
        // sixth field (n = 5) has its label at row 2, column 1 and its box at row 3, column 1.
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), painel), (n / 4) * 2, n % 4);
        grade->addWidget(caixa, (n / 4) * 2 + 1, n % 4);
        ++n;
    }
    return painel;
}

// Finds a box by field name in any letter case; the result is null when no box was registered
// under it, so callers must test an uncertain name.
QLineEdit* TFPesqComplexaNotaFiscal::Caixa(const QString& campo) const
{
    return m_caixas.value(campo.toUpper());
}

// Creates the controls and lays them out from top to bottom. It reads no data, but it needs
// DSSelecao and DSNotaDespacho ready. The order in which the tabs are added is used again near the
// end, where pages are taken by index.
void TFPesqComplexaNotaFiscal::montaTela()
{
    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    edtFiltro1 = new QLineEdit(this);
    edtFiltro1->setObjectName(QStringLiteral("edtFiltro1"));
    edtFiltro2 = new QLineEdit(this);
    edtFiltro2->setObjectName(QStringLiteral("edtFiltro2"));
    edtCnpjPagador = new QLineEdit(this);
    edtCnpjPagador->setObjectName(QStringLiteral("edtCnpjPagador"));
    // The party filters are not typed: SB_PesqCnpjPagadorClick writes them from the client lookup.
    edtCnpjPagador->setReadOnly(true);
    edtCnpjRemetente = new QLineEdit(this);
    edtCnpjRemetente->setObjectName(QStringLiteral("edtCnpjRemetente"));
    edtCnpjRemetente->setReadOnly(true);
    SB_PesqCnpjPagador = new QToolButton(this);
    SB_PesqCnpjPagador->setObjectName(QStringLiteral("SB_PesqCnpjPagador"));
    SB_PesqCnpjPagador->setText(QStringLiteral("..."));
    SB_PesqCnpjRemetente = new QToolButton(this);
    SB_PesqCnpjRemetente->setObjectName(QStringLiteral("SB_PesqCnpjRemetente"));
    SB_PesqCnpjRemetente->setText(QStringLiteral("..."));
    CbContem = new QCheckBox(QStringLiteral("&Contém"), this);
    CbContem->setObjectName(QStringLiteral("CbContem"));
    Pesquisar = new QPushButton(QStringLiteral("Localizar"), this);
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    filtros->addWidget(new QLabel(QStringLiteral("Número Nota Fiscal"), this), 0, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Total Nota Fiscal"), this), 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("CNPJ Pagador"), this), 0, 2);
    filtros->addWidget(new QLabel(QStringLiteral("CNPJ Remetente"), this), 0, 4);
    filtros->addWidget(edtFiltro1, 1, 0);
    filtros->addWidget(edtFiltro2, 1, 1);
    filtros->addWidget(edtCnpjPagador, 1, 2);
    filtros->addWidget(SB_PesqCnpjPagador, 1, 3);
    filtros->addWidget(edtCnpjRemetente, 1, 4);
    filtros->addWidget(SB_PesqCnpjRemetente, 1, 5);
    filtros->addWidget(CbContem, 1, 6);
    filtros->addWidget(Pesquisar, 1, 7);
    layout->addLayout(filtros);

    DBGrid_Nivel1 = new korv::ui::DBGrid(this);
    DBGrid_Nivel1->setObjectName(QStringLiteral("DBGrid_Nivel1"));
    DBGrid_Nivel1->setDataSource(DSSelecao);
    DBGrid_Nivel1->setReadOnly(true);
    DBGrid_Nivel1->setColumns({{.fieldName = QStringLiteral("COD_GRUPOEMPRESA"), .title = QStringLiteral("Empresa")},
                               {.fieldName = QStringLiteral("NUMERO_ND"), .title = QStringLiteral("ND")},
                               {.fieldName = QStringLiteral("DATA_EMISSAO"), .title = QStringLiteral("Data Emissão ND")},
                               {.fieldName = QStringLiteral("NUMERO_NOTAFISCAL"), .title = QStringLiteral("Nota Fiscal")},
                               {.fieldName = QStringLiteral("ds_StatusEnvioComprovante"), .title = QStringLiteral("Comprovante")},
                               {.fieldName = QStringLiteral("STATUS"), .title = QStringLiteral("St.ND")}});
    // The stretch of 1 gives the grid the spare height when the window grows.
    layout->addWidget(DBGrid_Nivel1, 1);
    DBNavigator1 = new korv::ui::DBNavigator(this);
    DBNavigator1->setDataSource(DSSelecao);
    DBNavigator1->setVisibleButtons({korv::ui::DBNavigator::First, korv::ui::DBNavigator::Prior,
                                     korv::ui::DBNavigator::Next, korv::ui::DBNavigator::Last});
    layout->addWidget(DBNavigator1);

    // These boxes are bound to the list itself, so they follow the selected row without waiting
    // for the note's own query. The tabs further down are bound to DSNotaDespacho instead.
    layout->addWidget(caixas(this,
                             {{"REM_COD_CNPJ_CPF", "Remetente"}, {"REM_NOME", "Nome"}, {"REM_SIGLAAEREA", "Sigla"},
                              {"REM_ENDERECO", "Endereço"}, {"REM_CIDADE", "Cidade"}, {"REM_ESTADO", "UF"},
                              {"DEST_COD_CNPJ_CPF", "Destinatário"}, {"DEST_NOME", "Nome"},
                              {"DEST_SIGLAAEREA", "Sigla"}, {"DEST_ENDERECO", "Endereço"}, {"DEST_CIDADE", "Cidade"},
                              {"DEST_ESTADO", "UF"}, {"DATA_NOTAFISCAL", "Dt.Nota Fiscal"},
                              {"VALOR_NOTAFISCAL", "Vl.Nota Fiscal "}, {"VALOR_TOT_FRETE_ND", "Vl.Frete"},
                              {"QUANT_TOT_PESOTAXADO", "Kg Taxado"}, {"QtNFs", "Qt.NF's"}, {"QUANT_TOT_VOLUME", "Qt.Vols"},
                              {"Preemissao", "Pré."}},
                             DSSelecao));
    auto* pagador = new QGroupBox(QStringLiteral("Pagador"), this);
    auto* lp = new QHBoxLayout(pagador);
    rbRemetente = new QRadioButton(QStringLiteral("Remetente"), pagador);
    rbDestinatario = new QRadioButton(QStringLiteral("Destinatário"), pagador);
    rbTerceiro = new QRadioButton(QStringLiteral("Terceiro"), pagador);
    // The radio buttons only display who pays. Ignoring the mouse and refusing focus keeps the
    // user from changing them, without the greyed look of disabled buttons.
    for (QRadioButton* rb : {rbRemetente, rbDestinatario, rbTerceiro}) {
        rb->setAttribute(Qt::WA_TransparentForMouseEvents);
        rb->setFocusPolicy(Qt::NoFocus);
        lp->addWidget(rb);
    }
    auto* situacao = new QHBoxLayout;
    situacao->addWidget(pagador);
    // Adds a label and a read-only box to the status row and returns the box. They have no data
    // source: DSSelecaoDataChange and the detail's handlers write their text.
    auto rotulado = [&](const QString& rotulo, const QString& nome) {
        auto* caixa = new QLineEdit(this);
        caixa->setObjectName(nome);
        caixa->setReadOnly(true);
        situacao->addWidget(new QLabel(rotulo, this));
        situacao->addWidget(caixa);
        return caixa;
    };
    edtStatus = rotulado(QStringLiteral("Status"), QStringLiteral("edtStatus"));
    edtCTe = rotulado(QStringLiteral("CT-e"), QStringLiteral("edtCTe"));
    edtStatusCTe = rotulado(QStringLiteral("Situação CT-e"), QStringLiteral("edtStatusCTe"));
    edtQtConf = rotulado(QStringLiteral("Qt.Conf."), QStringLiteral("edtQtConf"));
    // The status is read whole; the CT-e number has nine digits; the CT-e's state takes the rest.
    const auto cabe = [](QLineEdit* caixa, const QString& texto) {
        // The width of the sample text plus two average characters for the frame and margins. With
        // digits and an average character both 7 pixels wide, "00000" gives 35 + 14 = 49 pixels.
        caixa->setMinimumWidth(caixa->fontMetrics().horizontalAdvance(texto) + 2 * caixa->fontMetrics().averageCharWidth());
    };
    cabe(edtStatus, QStringLiteral("ROMANEIO EM TRANSITO"));
    cabe(edtCTe, QStringLiteral("000000000"));
    cabe(edtStatusCTe, QStringLiteral("AUTORIZADO"));
    cabe(edtQtConf, QStringLiteral("00000"));
    // With the maximum equal to the minimum this box has a fixed width, so the spare space of the
    // row goes to the CT-e state.
    edtQtConf->setMaximumWidth(edtQtConf->minimumWidth());
    situacao->setStretchFactor(edtStatusCTe, 1);
    layout->addLayout(situacao);
    lblServico = new QLabel(this);
    lblServico->setObjectName(QStringLiteral("lblServico"));
    lblServico->setToolTip(QStringLiteral("Duplo clique: situação do serviço"));
    // A QLabel has no double-click signal, so the form watches the label's events in eventFilter.
    lblServico->installEventFilter(this);
    layout->addWidget(lblServico);
    lblLocalEntrega = new QLabel(this);
    lblLocalEntrega->setObjectName(QStringLiteral("lblLocalEntrega"));
    // Stays hidden until a note with a delivery city is opened.
    lblLocalEntrega->hide();
    layout->addWidget(lblLocalEntrega);

    auto* nfs = new korv::ui::DBMemo(this);
    nfs->setObjectName(QStringLiteral("DBMemo_NFs"));
    nfs->setDataSource(DSSelecao);
    nfs->setDataField(QStringLiteral("NFs"));
    nfs->setReadOnly(true);
    nfs->setMaximumHeight(50);
    layout->addWidget(new QLabel(QStringLiteral("Notas Fiscais"), this));
    layout->addWidget(nfs);

    // The pages are bound to the note's detail query and so are filled only after it opens. Pages
    // 1, 2 and 3 receive one more box below; inserting a page before them shifts those indexes.
    PageControl = new QTabWidget(this);
    PageControl->addTab(caixas(PageControl, {{"TER_COD_CNPJ_CPF", "CNPJ/CPF"}, {"ter_InsEst", "Insc. Estadual"}, {"TER_NOME", "Nome"}},
                               DSNotaDespacho),
                        QStringLiteral("Terceiro"));
    PageControl->addTab(caixas(PageControl,
                               {{"LOCAL_COLETA", "Local de Coleta"}, {"LOCAL_COLETA_COD_CNPJ_CPF", "CNPJ/CPF"},
                                {"LOCAL_COLETA_INSEST", "Insc. Estadual"}, {"LOCAL_COLETA_ENDERECO", "Endereço"},
                                {"LOCAL_COLETA_ENDERECO_NR", "Número"}, {"LOCAL_COLETA_BAIRRO", "Bairro"},
                                {"LOCAL_COLETA_CEP", "CEP"}},
                               DSNotaDespacho),
                        QStringLiteral("L.Col."));
    PageControl->addTab(caixas(PageControl,
                               {{"LOCAL_ENTREGA", "Local de Entrega"}, {"LOCAL_ENTREGA_COD_CNPJ_CPF", "CNPJ/CPF"},
                                {"LOCAL_ENTREGA_INSEST", "Insc. Estadual"}, {"LOCAL_ENTREGA_ENDERECO", "Endereço"},
                                {"LOCAL_ENTREGA_ENDERECO_NR", "Número"}, {"LOCAL_ENTREGA_BAIRRO", "Bairro"},
                                {"LOCAL_ENTREGA_CEP", "CEP"}},
                               DSNotaDespacho),
                        QStringLiteral("L.Entr."));
    PageControl->addTab(caixas(PageControl,
                               {{"NUM_GRUPO_ORIGEM", "ND Original"}, {"NUM_ND_ORIGEM", "ND Original"},
                                {"NR_FORMULARIO", "Nr.Formulário"}, {"CONTEUDO", "Conteúdo"}},
                               DSNotaDespacho),
                        QStringLiteral("Reent./Dev."));
    layout->addWidget(PageControl);
    // The cities of the places, the carriage status: filled when the detail opens.
    for (const char* campo : {"LOCAL_COLETA_CIDADE", "LOCAL_ENTREGA_CIDADE", "STATUS_CARGA"}) {
        // Plain boxes, not bound ones, because their text is composed or translated in
        // Qry_NotaDespachoAfterOpen. The names are already in upper case, as the keys of m_caixas
        // must be.
        auto* caixa = new QLineEdit(this);
        caixa->setObjectName(QStringLiteral("Edt_") + QString::fromLatin1(campo));
        caixa->setReadOnly(true);
        m_caixas.insert(QString::fromLatin1(campo), caixa);
    }
    // The cast holds because caixas always gives its panel a QGridLayout. Seven fields occupy grid
    // rows 0 to 3, which leaves row 5 free; a ninth field would put its own box at row 5, column
    // 0, on top of this one. Adding the box to the grid also makes the page its parent.
    static_cast<QGridLayout*>(PageControl->widget(1)->layout())->addWidget(m_caixas.value(QStringLiteral("LOCAL_COLETA_CIDADE")), 5, 0);
    static_cast<QGridLayout*>(PageControl->widget(2)->layout())->addWidget(m_caixas.value(QStringLiteral("LOCAL_ENTREGA_CIDADE")), 5, 0);
    static_cast<QGridLayout*>(PageControl->widget(3)->layout())->addWidget(m_caixas.value(QStringLiteral("STATUS_CARGA")), 5, 0);

    auto* barra = new QHBoxLayout;
    ckbImprimeValor = new QCheckBox(QStringLiteral("Imprime Valor"), this);
    ckbImprimeValor->setObjectName(QStringLiteral("ckbImprimeValor"));
    ckDacte = new QCheckBox(QStringLiteral("Imprime DACTE"), this);
    ckDacte->setObjectName(QStringLiteral("ckDacte"));
    Imprimir = new QPushButton(QStringLiteral("Imp&rimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Sair = new QPushButton(QStringLiteral("Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    barra->addWidget(ckbImprimeValor);
    barra->addWidget(ckDacte);
    barra->addStretch();
    barra->addWidget(Imprimir);
    barra->addWidget(Sair);
    layout->addLayout(barra);
}

// Switches the menu item in whichever top-level windows hold an action with that object name; the
// others are passed over, so this form needs no pointer to the main window.
void TFPesqComplexaNotaFiscal::habilitaItemMenu(bool habilitado)
{
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* item = janela->findChild<QAction*>(kItemMenu))
            item->setEnabled(habilitado);
}

void TFPesqComplexaNotaFiscal::showEvent(QShowEvent* evento)
{
    korv::ui::Form::showEvent(evento);
    // A window can be shown more than once, for instance after being minimised. Only the first
    // time loads the images and the saved number; later ones must keep what the user has typed.
    if (std::exchange(m_mostrado, true))
        return;
    CarregaImagensFormulario(this);
    // Only the NF number is read back. setText() does not emit textEdited, so filling it clears no
    // other filter.
    edtFiltro1->setText(LeIni(kSecao, QStringLiteral("Filtro01")));
}

// Closing may only hide the form and leave the object alive, so the menu item is released here
// without waiting for the destructor.
void TFPesqComplexaNotaFiscal::closeEvent(QCloseEvent* evento)
{
    habilitaItemMenu(true);
    korv::ui::Form::closeEvent(evento);
}

// Only a double click on lblServico is taken, and returning true stops it there. Everything else
// goes on to the base form.
bool TFPesqComplexaNotaFiscal::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == lblServico && evento->type() == QEvent::MouseButtonDblClick) {
        ExecutaAcao(this, [this] { lblServicoDblClick(); });
        return true;
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

// Opens the client lookup for either party and puts the chosen CNPJ in `destino`. The first of the
// listed return columns is the CNPJ, the second the name.
void TFPesqComplexaNotaFiscal::SB_PesqCnpjPagadorClick(QLineEdit* destino)
{
    LimpaRetornoPesquisa(1, 2);
    PesquisaConfiguravel pesquisa{.config = {.titulo = QStringLiteral("Pesquisa de Cliente"),
                                             .retornos = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME")},
                                             .tabela = QStringLiteral("CLIENTE"),
                                             .colunas = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                                             .campos = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                                             .campoChave = QStringLiteral("CODIGO_CNPJ_CPF"),
                                             .ordem = QStringLiteral("CODIGO_CNPJ_CPF,NOME")},
                                  .rotulos = {QStringLiteral("CNPJ do Cliente"), QStringLiteral("Razão Social/Nome")}};
    // A lookup that returns blank text empties the box, which removes that party from the search.
    destino->setText(AbrePesquisaConfiguravel(this, pesquisa).trimmed());
    // The setText() above emits no textEdited, so the value filter has to be emptied here by hand.
    edtFiltro2->clear();
}

// Checks the filters, then reopens the list with them. A refused search returns before the close,
// so the previous result stays on screen.
void TFPesqComplexaNotaFiscal::PesquisarClick()
{
    const QString nf = edtFiltro1->text().trimmed();
    if (nf.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o Número da NF!"), MB_ICONINFORMATION);
        return;
    }
    const QString pagador = edtCnpjPagador->text().trimmed(), remetente = edtCnpjRemetente->text().trimmed();
    // A search by part of the number needs at least one party, payer or sender, to narrow it; an
    // exact number can go alone.
    if (CbContem->isChecked() && pagador.isEmpty() && remetente.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o CNPJ do Pagador ou do Remetente!"), MB_ICONINFORMATION);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including an exception from the query.
    // Without it, the wait cursor would stay on for the whole application.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    QrySelecao->close();
    // The values go by position: number, total, payer, sender and the 1 or 0 of "Contém". This
    // order must match the parameters in SqlPesquisaNotaFiscal. A blank party is sent as null, not
    // as empty text.
    QrySelecao->setParamValues({nf, ValorNotaFiscalDigitado(edtFiltro2->text()),
                                pagador.isEmpty() ? QVariant() : QVariant(pagador),
                                remetente.isEmpty() ? QVariant() : QVariant(remetente), CbContem->isChecked() ? 1 : 0});
    QrySelecao->open();
    // Called directly so the status boxes and the detail also match a search that found nothing,
    // whether or not the dataset reported a move.
    DSSelecaoDataChange();
}

// Group of the selected row, or 0 when there is none. Actions that need a real note test for a row
// before using it.
int TFPesqComplexaNotaFiscal::grupoAtual() const
{
    return textoCampo(*QrySelecao, QStringLiteral("cod_grupoempresa")).toInt();
}

// Number of the note on the selected row, 0 without a row; together with grupoAtual it forms the
// key used by the queries here.
int TFPesqComplexaNotaFiscal::ndAtual() const
{
    return textoCampo(*QrySelecao, QStringLiteral("numero_nd")).toInt();
}

// Brings the screen to the current row of the list. The detail is closed first, so a list without
// rows does not leave the previous note open behind the tabs.
void TFPesqComplexaNotaFiscal::DSSelecaoDataChange()
{
    Qry_NotaDespacho->close();
    const bool linha = QrySelecao->isActive() && !QrySelecao->isEmpty();
    lblServico->setText(linha ? textoCampo(*QrySelecao, QStringLiteral("ds_servico")) : QString());
    edtStatus->setText(linha ? TextoStatusNotaFiscalND(textoCampo(*QrySelecao, QStringLiteral("STATUS"))) : QString());
    // CIF_FOB chooses the payer: "C" marks the sender, "F" the recipient and "T" the third party.
    const QString pagador = textoCampo(*QrySelecao, QStringLiteral("CIF_FOB"));
    rbRemetente->setChecked(pagador == QLatin1String("C"));
    rbDestinatario->setChecked(pagador == QLatin1String("F"));
    rbTerceiro->setChecked(pagador == QLatin1String("T"));
    // These boxes are normally written when the detail opens. With no row it is not opened, so
    // they are emptied here.
    if (!linha) {
        edtCTe->clear();
        edtStatusCTe->clear();
        edtQtConf->clear();
        return;
    }
    Qry_NotaDespacho->setParamValues({grupoAtual(), ndAtual()});
    // Opening fires afterOpen, which fills the cities, the carriage status, the CT-e and the
    // counted volumes before this call returns.
    Qry_NotaDespacho->open();
}

// The note's places come with its row (their cities and states), and so do the volumes counted
// at the warehouse: a move in the list reads the note and its CT-e.
void TFPesqComplexaNotaFiscal::Qry_NotaDespachoAfterOpen()
{
    // Gives "city - state", such as "Santos - SP", or blank when the note has no city code. The
    // code is what gets tested, since it belongs to the note and the names come from the join.
    auto cidade = [this](const char* codigo, const char* descricao, const char* estado) {
        if (Qry_NotaDespacho->fieldByName(QLatin1String(codigo)).isNull())
            return QString();
        return textoCampo(*Qry_NotaDespacho, QLatin1String(descricao)).trimmed() + QStringLiteral(" - ") +
               textoCampo(*Qry_NotaDespacho, QLatin1String(estado)).trimmed();
    };
    // Hidden first because the previous note may have shown it; it returns only if this one has a
    // delivery city.
    lblLocalEntrega->hide();
    const QString entrega = cidade("LOCAL_ENTREGA_COD_CIDADE", "cidade_entrega", "estado_entrega");
    m_caixas.value(QStringLiteral("LOCAL_ENTREGA_CIDADE"))->setText(entrega);
    if (!entrega.isEmpty()) {
        lblLocalEntrega->setText(QStringLiteral("Local de Entrega : ") + textoCampo(*Qry_NotaDespacho, QStringLiteral("LOCAL_ENTREGA")) +
                                 QStringLiteral(" - ") + entrega);
        lblLocalEntrega->show();
    }
    m_caixas.value(QStringLiteral("LOCAL_COLETA_CIDADE"))->setText(cidade("LOCAL_COLETA_COD_CIDADE", "cidade_coleta", "estado_coleta"));
    // Built once and kept between calls. A letter outside this table, or a null, shows as blank.
    static const QHash<QString, QString> cargas = {{QStringLiteral("N"), QStringLiteral("Normal")},
                                                   {QStringLiteral("D"), QStringLiteral("Devolução")},
                                                   {QStringLiteral("R"), QStringLiteral("Reentrega")},
                                                   {QStringLiteral("C"), QStringLiteral("Complemento")}};
    m_caixas.value(QStringLiteral("STATUS_CARGA"))->setText(cargas.value(textoCampo(*Qry_NotaDespacho, QStringLiteral("STATUS_CARGA"))));
    MostraCTeND();
    // MostraCTeND handles its own database errors, so a failing CT-e query does not keep the
    // volume count from being shown.
    edtQtConf->setText(textoCampo(*Qry_NotaDespacho, QStringLiteral("ret_qt_vols_conferidos")));
}

// Typing the NF number or a party empties the value, and typing the value empties the number.
void TFPesqComplexaNotaFiscal::edtFiltro1KeyPress()
{
    edtFiltro2->clear();
}

void TFPesqComplexaNotaFiscal::edtFiltro2KeyPress()
{
    edtFiltro1->clear();
}

// A CT-e that cannot be read shows why in its status box.
void TFPesqComplexaNotaFiscal::MostraCTeND()
{
    // Emptied before the query, so a note without a CT-e does not keep the data of the one before
    // it.
    edtCTe->clear();
    edtStatusCTe->clear();
    try {
        korv::db::Dataset q(FDMDataBase->ADODatabase, QStringLiteral("select cd_cte, cm_autorizacao from dbo.getcteinfbynd(:grp, :nd)"));
        q.setParamValues({grupoAtual(), ndAtual()});
        q.open();
        if (q.isEmpty())
            return;
        // The number is derived from cd_cte by NumeroCTeDaChave, with null passed as blank text.
        // Fields are read by position, so the column order of the select matters.
        edtCTe->setText(NumeroCTeDaChave(q.field(0).isNull() ? QString() : q.field(0).asString()));
        edtStatusCTe->setText(q.field(1).isNull() ? QString() : q.field(1).asString());
    } catch (const korv::db::DbError& erro) {
        // Only database errors stop here. They become text in the box instead of a message, so
        // moving through the list is not interrupted.
        edtStatusCTe->setText(erro.userMessage());
    }
}

void TFPesqComplexaNotaFiscal::DBGrid_Nivel1DblClick()
{
    if (!QrySelecao->isActive() || QrySelecao->isEmpty())
        return;
    // Groups marked as query only cannot have their note opened from here; the user is told and
    // the lookup stays as it is.
    if (GrupoSoConsultaND(grupoAtual())) {
        MensagemTitulo(this, QStringLiteral("Opção válida apenas para consulta de Nota de despacho"), QStringLiteral("ATENÇÃO"),
                       MB_ICONINFORMATION);
        return;
    }
    // Minimised and not closed: the list keeps its row, which the next line still reads for the
    // group and number.
    showMinimized();
    AbreDocumentoGrupo(this, QStringLiteral("E"), grupoAtual(), ndAtual());
}

void TFPesqComplexaNotaFiscal::lblServicoDblClick()
{
    if (!QrySelecao->isActive() || QrySelecao->isEmpty())
        return;
    // arg() applies only to the last piece of the address, so a percent sign in the server or
    // session text is never taken as a placeholder. Group 1 and note 250 end the address with
    // "&grp=1&nd=250".
    AbrePaginaWebJanela(QStringLiteral("Serviço"), lblServico->text(),
                        ServidorWebFabricante() + QStringLiteral("KorvCtrl/gerais/servico_nfe_coleta_status.aspx?session=") +
                            SessaoWebUsuario() + QStringLiteral("&grp=%1&nd=%2").arg(grupoAtual()).arg(ndAtual()));
}

// Prints the selected note. The answers are weighed in a fixed order: the client's own page, then
// a refusal, then the DACTE, and only then the ND; each of the first three ends the action.
void TFPesqComplexaNotaFiscal::ImprimirClick()
{
    if (!QrySelecao->isActive() || QrySelecao->isEmpty())
        return;
    // The key is read once, so all the queries and the print speak of the same note even if the
    // list moves meanwhile.
    const int grupo = grupoAtual(), nd = ndAtual();
    const QVariantList chave{grupo, nd};
    // Separate datasets give the print full rows of its own and leave those behind the screen
    // untouched. They are local, so the print must have finished with them when this method
    // returns.
    korv::db::Dataset nota(FDMDataBase->ADODatabase,
                           QStringLiteral("select * from dbo.nota_despacho where cod_grupoempresa = :grp and numero_nd = :nd"));
    korv::db::Dataset cubagem(FDMDataBase->ADODatabase,
                              QStringLiteral("select * from dbo.nota_despacho_cubagem where cod_grupoempresa = :grp and numero_nd = :nd"));
    korv::db::Dataset nfs(FDMDataBase->ADODatabase,
                          QStringLiteral("select * from dbo.nota_despacho_notafiscal where cod_grupoempresa = :grp and numero_nd = :nd"));
    for (korv::db::Dataset* q : {&nota, &cubagem, &nfs}) {
        q->setParamValues(chave);
        q->open();
    }
    // Values are on if the box is ticked or the group always prints them. The result stays in the
    // shared setting, which a later lookup uses for its box.
    ImprimeValorND = ckbImprimeValor->isChecked() || GrupoSempreComValores(grupo);
    // The print reads the note as a dispatch note; the change stays in memory.
    nota.edit();
    nota.fieldByName(QStringLiteral("TIPO_ND_CTRC")).setValue(QStringLiteral("N"));
    // Drops the pending edit on each return below and on exceptions. The state is tested because
    // the edit may already have ended. The guard is declared after `nota`, so it runs while the
    // dataset still exists.
    const auto desfaz = qScopeGuard([&nota] {
        if (nota.state() != korv::db::DatasetState::Browse)
            nota.cancel();
    });
    korv::db::Dataset permite(FDMDataBase->ADODatabase,
                              QStringLiteral("select tp_exigecte, ret_msg, url_especifica_cliente "
                                             "from dbo.stored_permite_imprimir_nd(:grp, :nd)"));
    permite.setParamValues(chave);
    permite.open();
    // Text of one column of the permission row, blank for null or when no row came. The indexes
    // used below follow the select: 0 requires a CT-e, 1 is the refusal, 2 the client's page.
    const auto texto = [&permite](int coluna) {
        return permite.isEmpty() || permite.field(coluna).isNull() ? QString() : permite.field(coluna).asString().trimmed();
    };
    // No row or a null counts as not requiring a CT-e.
    const bool exigeCTe = !permite.isEmpty() && !permite.field(0).isNull() && permite.field(0).asBoolean();
    const QString recusa = texto(1);
    // The client's documents come first: its page is opened (on a configured server only) and
    // nothing is printed.
    if (const QString especificacao = texto(2); !especificacao.isEmpty()) {
        AbreEspecificacaoCliente(grupo, nd, nota.fieldByName(QStringLiteral("SIGLA_GRUPOEMPRESA")).asString(), especificacao);
        return;
    }
    // A refusal stops the print only when no CT-e is required. With tp_exigecte true and a message
    // present, the message is not shown and the DACTE is printed.
    if (!recusa.isEmpty() && !exigeCTe) {
        MensagemSistema(this, recusa, MB_ICONERROR);
        return;
    }
    // The DACTE replaces the ND, whether the user asked for it or the note requires it.
    if (ckDacte->isChecked() || exigeCTe) {
        ImprimeDACTE(grupo, nd);
        return;
    }
    // The blank port leaves the choice to the ND's company group, and the first false prints
    // without showing the dialog. Labels and configuration are off. The edited type in `nota` is
    // still pending during this call and is cancelled afterwards.
    CriaImpressaoND(this, nota, cubagem, nfs, QString(), QString(), false, ckbImprimeValor->isChecked(), false, false);
}

// Saves the filters and closes. Leaving by the window frame goes straight to closeEvent, which
// saves nothing.
void TFPesqComplexaNotaFiscal::SairClick()
{
    // The list is positional: the number goes first, matching the "Filtro01" read in showEvent,
    // and the value third. The party CNPJs and the "Contém" choice are not kept.
    GravaFiltrosPesquisa(kSecao, {}, {edtFiltro1->text(), QString(), edtFiltro2->text(), QString(), QString(), QString()});
    QrySelecao->close();
    close();
}
