/*
 * Builds the screen on which a dispatch note is entered, priced, saved and printed, and passes the
 * clerk's actions on to the document object ND. The constructor creates ND, monta builds the tabs
 * around its main dataset, and the Liga functions then attach further rule units to the finished
 * screen. From there control runs in a circle: buttons and keys go through executa to a handler,
 * the handler calls ND or a free function, and ND answers with signals and dataset events that
 * refresh labels, locks and tabs. Search dialogs hand their results back in the shared
 * RetornoPesquisa variables, which are cleared before a search and read right after it. ND has to
 * exist before the controls are built and has to be detached from them before it is freed.
 */
#include "dispatch/telas/UCadNotaDespachoColeta.h"
#include "dispatch/telas/UCadNotaDespacho.h"

#include "dispatch/UGeneralidadeND.h"
#include "dispatch/telas/UCadNotaDespachoCalculo.h"

#include <memory>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/telas/UCadNotaDespachoCiclo.h"
#include "dispatch/telas/UCadNotaDespachoInformacoes.h"
#include "dispatch/telas/UCadNotaDespachoNova.h"
#include "dispatch/telas/UCadNotaDespachoProjeto.h"
#include "dispatch/telas/UPesqSimplesPassagem.h"
#include "dispatch/telas/USelPrefixo.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaGeral.h"
#include "dispatch/telas/UCadNotaDespachoConteudo.h"
#include "dispatch/telas/UCadNotaDespachoVeiculoClassificacao.h"
#include "dispatch/UAquecimentoCalculoND.h"
#include "dispatch/UCicloND.h"
#include "dispatch/telas/UCadNotaDespachoAbas.h"
#include "dispatch/telas/UCadNotaDespachoPartes.h"
#include "dispatch/telas/UCadNotaDespachoLinhas.h"
#include "dispatch/telas/UCadNotaDespachoVeiculoClassificacao.h"
#include "dispatch/telas/UCadNotaDespachoLugares.h"
#include "dispatch/telas/UCadNotaDespachoLocais.h"
#include "dispatch/telas/UCadNotaDespachoRemessa.h"
#include "dispatch/telas/UCadNotaDespachoObservacoes.h"
#include "dispatch/telas/UCadNotaDespachoSuframa.h"
#include "dispatch/telas/UCadNotaDespachoVinculos.h"
#include "dispatch/ULocaisColetaEntregaND.h"
#include "platform/db/DbError.h"
#include "platform/ui/FormRegistry.h"
#include "dispatch/UEstadoCalculoND.h"
#include "dispatch/UKmRodadoND.h"
#include "dispatch/UTarifaPagadorND.h"
#include "dispatch/UVeiculoClassificacaoND.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimplesGeneralidade.h"
#include "forms/UPesqSimplesTarifaRodoviaria.h"
#include "platform/ui/Look.h"

using korv::db::DatasetState;
using korv::ui::DBEdit;

namespace {

// The charge components: field prefix and caption on the Valores tab.
const std::vector<std::pair<QString, QString>>& componentesND()
{
    // A function-local static is built on the first call and lives until the program ends, so
    // returning a reference is valid. The order here is the row order on the Valores tab. The
    // prefix forms the field names: "COLETA" gives COLETA_CALC for the check box and COLETA_VALOR
    // for the edit, and it is also the key of CaixasComponente and ValoresComponente.
    static const std::vector<std::pair<QString, QString>> componentes = {
        {"TARIFA", "Tarifa"},      {"ADVALOREM", "Ad-valorem"}, {"COLETA", "Coleta"},
        {"DESPACHO", "Despacho"},  {"ENTREGA", "Entrega"},      {"EMERGENCIA", "Emerg."},
        {"REDESPACHO", "Redesp."}, {"HOTSITUATION", "Escolta"}, {"SUFRAMA", "Suframa"},
        {"OUTROS", "Outros"},      {"DESCONTO", "Desconto"},    {"EMBALAGEM", "Embalagem"}};
    return componentes;
}

// The caption list and the letter list are parallel: position 1 is "CTRC" on screen and "C" in
// TIPO_ND_CTRC. Reordering or extending one without the other would store the wrong letter.
const QStringList kItensTipoND = {"Nota de Despacho", "CTRC", "Compl.Serviço"};
const QStringList kLetrasTipoND = {"N", "C", "T"};

// Company groups whose notes always show their values.
bool grupoMostraValores(int grupo)
{
    // A group named here overrides an ExibeValores of "N" in AtualizaVisibilidadeValores.
    return grupo == 100 || grupo == 105;
}

// Creates an edit already tied to one field of the data source. The data source must therefore
// exist before any tab is built.
DBEdit* editCampo(QWidget* pai, korv::ui::DataSource* ds, const QString& nome, const QString& campo)
{
    auto* edit = new DBEdit(pai);
    edit->setObjectName(nome);
    edit->bind(ds, campo);
    return edit;
}

}  // namespace

TFCadNotaDespacho::TFCadNotaDespacho(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadNotaDespacho"));
    // Created before monta, because the data source, the signal connections and the dataset
    // callbacks set up there all refer to ND or to its main dataset.
    ND = new TNotaDespacho(FDMDataBase->ADODatabase, this);
    try {
        monta();
    } catch (...) {
        // No destructor of this class runs now: the document, which the base frees first, must
        // not reach controls that are freed with it.
        desligaDocumento();
        throw;
    }
}

// The order of these steps matters. montaTela makes the controls that FormCreate resets.
// LigaPartesND runs before ligaEstadoCalculo, which adds price edits only for fields that have no
// control yet. Abas is created before the tab-change signal is connected, because that handler
// uses Abas without testing it.
void TFCadNotaDespacho::monta()
{
    montaTela();
    FormCreate();
    LigaPartesND(*this);
    ligaEstadoCalculo();
    Abas = new TAbasNotaDespacho(*this);
    connect(PageControlND, &QTabWidget::currentChanged, this,
            [this] { executa(&TFCadNotaDespacho::PageControl_PrincipalChange); });
    LigaLinhasNotaDespacho(*this);
    // The document knows no widgets: when a rule needs the screen, it calls one of these
    // functions. They capture this screen, so they may only be called while it is alive.
    ND->TelaServico.reabilitaCalcular = [this] { Bit_Calcular->setEnabled(true); };
    ND->TelaServico.abreClassificacaoVeiculo = [this] { return AbreClassificacaoVeiculoND(this, *ND); };
    ND->TelaServico.pesquisaPassagem = PesquisaPassagemAerea;
    // Copies the function assigned to TelaServico above, so it has to stay below that assignment;
    // earlier it would copy an empty one.
    ND->TelaCubagem.reabilitaCalcular = ND->TelaServico.reabilitaCalcular;
    ND->TelaPrefixo.escolhePrefixo = [this](const QStringList& entradas) { return EscolhePrefixoNaTela(this, entradas); };
    ND->TelaPrefixo.listaDuplicidade = [this](const QString& mensagem, korv::db::Dataset& duplicadas) {
        TFListaGeral::CriaListaGeral(this, mensagem, &duplicadas)->execModal();
    };
    ND->TelaCubagem.focaFatorCubagem = [this] { focaCampo(QStringLiteral("VL_FATORCUBAGEM")); };
    // A tariff kind or surcharge model changed by the user: the surcharge set's checks run, with
    // its dialogs only while the clerk works the note (not in the automatic or silent modes).
    ND->VerificaModeloGeneralidadeND = [](TNotaDespacho& nota) {
        // Either mode alone is enough to suppress the dialogs: the check then receives a default
        // TelaServicoND, which has none of the functions installed on the document's own one.
        const bool interativa = !nota.ModoSilencioso && !nota.ModoAutomatico;
        VerificaModeloGeneralidadeND(nota.Contexto(), nota.Conexao(), *nota.Qry_NotaDespacho,
                                     interativa ? nota.TelaServico : TelaServicoND{});
    };
    LigaCicloND(*this);
    LigaLugaresND(*this);
    LigaCalculoND(*this);
    LigaColetaND(*this);
    LigaConteudoND(*this);
    LigaProjetoIdND(*this);
    LigaNovaND(*this);
    LigaInformacoesND(*this);
    LigaLocaisND(*this);
    LigaRemessaND(*this);
    LigaObservacoesND(*this);
    LigaSuframaND(*this);
    LigaVinculosND(*this);
    // The print boxes and the electronic documents of the ND belong to the documents area, above
    // this one: installed by name.
    if (QWidget* documentos = korv::ui::FormRegistry::create(QStringLiteral("TDocumentosFiscaisND")))
        QMetaObject::invokeMethod(documentos, "Instala", Q_ARG(QWidget*, this));
    LigaMenusGradesND(*this);
}

TFCadNotaDespacho::~TFCadNotaDespacho()
{
    // The polling and then the document end here, while the whole screen stands: the objects
    // installed on the screen (the documents area's print boxes and CT-e pages ...) hear the
    // document until it is gone, and each of them may reach any control of the screen. A screen
    // freed while shown is hidden first, as closing it would: hiding sends its controls' events
    // (focus, hide) to the rules' filters, which must find the screen and its note whole.
    if (isVisible())
        hide();
    // ND is also a Qt child of the screen, but left to the base class it would be freed only after
    // this class's own members were gone. The explicit order is Suframa, then the links between
    // document and screen, then ND.
    delete Suframa;
    Suframa = nullptr;
    desligaDocumento();
    delete ND;
    ND = nullptr;
}

// Cuts the paths by which the document could call back into the screen. It serves both the
// destructor and the constructor's failure path, so it has to work on a screen that is only partly
// built.
void TFCadNotaDespacho::desligaDocumento()
{
    // The document's datasets go after this screen's controls: nothing of theirs may reach them.
    DesligaLinhasNotaDespacho(*this);
    // The test covers a build that failed before the data source was created. The handler is
    // cleared before the dataset is detached, so the detaching itself cannot run
    // DS_NotaDespachoStateChange.
    if (DS_NotaDespacho) {
        DS_NotaDespacho->onStateChange = nullptr;
        DS_NotaDespacho->setDataset(nullptr);
    }
    ND->Qry_NotaDespacho->afterOpen = nullptr;
    ND->Qry_NotaDespacho->afterClose = nullptr;
    // Removes the connections from ND itself whose receiver is the screen. The loop after it does
    // the same for ND's descendants at any depth, since findChildren searches recursively by
    // default.
    disconnect(ND, nullptr, this, nullptr);
    // The datasets and the rule objects of the document (places, payer ...).
    for (QObject* parte : ND->findChildren<QObject*>())
        disconnect(parte, nullptr, this, nullptr);
}

// --- Layout -------------------------------------------------------------------------------------

QPushButton* TFCadNotaDespacho::botao(const QString& nome, const QString& legenda,
                                      void (TFCadNotaDespacho::*handler)())
{
    // The click goes through executa and not straight to the handler, so an exception is reported
    // instead of escaping into the Qt event loop. ToolBar must already exist.
    auto* button = new QPushButton(legenda, ToolBar);
    button->setObjectName(nome);
    ToolBar->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, handler] { executa(handler); });
    return button;
}

// The data source comes first because the edits bind to it while they are created. The document's
// signals and dataset callbacks are connected last, so an event cannot reach a control that has
// not been built.
void TFCadNotaDespacho::montaTela()
{
    setWindowTitle(QStringLiteral("Cadastro de Nota de Despacho"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    DS_NotaDespacho = new korv::ui::DataSource(ND->Qry_NotaDespacho, this);
    DS_NotaDespacho->setObjectName(QStringLiteral("DS_NotaDespacho"));

    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);
    Incluir = botao(QStringLiteral("Incluir"), QStringLiteral("&Incluir"), &TFCadNotaDespacho::IncluirClick);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Altera"), &TFCadNotaDespacho::AlterarClick);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancela"), &TFCadNotaDespacho::CancelarClick);
    Gravar = botao(QStringLiteral("Gravar"), QStringLiteral("&Grava"), &TFCadNotaDespacho::GravarClick);
    Buscar = botao(QStringLiteral("Buscar"), QStringLiteral("&Busca"), &TFCadNotaDespacho::BuscarClick);
    Buscar->setToolTip(QStringLiteral("Pesquisa rápida"));
    Pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisa"), &TFCadNotaDespacho::PesquisarClick);
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("Imp&rimir"), &TFCadNotaDespacho::ImprimirClick);
    Excluir = botao(QStringLiteral("Excluir"), QStringLiteral("&Estorna"), &TFCadNotaDespacho::ExcluirClick);
    Sair = botao(QStringLiteral("Sair"), QStringLiteral("Sair"), &TFCadNotaDespacho::SairClick);

    PageControlND = new QTabWidget(this);
    PageControlND->setObjectName(QStringLiteral("PageControlND"));
    layout->addWidget(PageControlND, 1);
    // montaLancamento has to run before montaValores: it creates pnServico, which montaValores
    // then moves to its own tab.
    TabLancamento = montaLancamento();
    TabValores = montaValores();
    TabInformativo = new QWidget;
    TabInformativo->setObjectName(QStringLiteral("TabInformativo"));
    auto* informativo = new QFormLayout(TabInformativo);
    DbEdt_DataInclusao = editCampo(TabInformativo, DS_NotaDespacho, QStringLiteral("DbEdt_DataInclusao"),
                                   QStringLiteral("DATA_PREVISTA_ENTREGA"));
    informativo->addRow(QStringLiteral("Data de Inclusão"), DbEdt_DataInclusao);
    TabOcorrencia = new QWidget;
    TabOcorrencia->setObjectName(QStringLiteral("TabOcorrencia"));
    TabAlteracoes = new QWidget;
    TabAlteracoes->setObjectName(QStringLiteral("TabAlteracoes"));
    // previewKeyDown turns F5 to F9 into tab indexes 0 to 4, so the order of these calls has to
    // match the keys shown in the captions.
    PageControlND->addTab(TabLancamento, QStringLiteral("Lançamento ( F5 )"));
    PageControlND->addTab(TabValores, QStringLiteral("Valores ( F6 )"));
    PageControlND->addTab(TabInformativo, QStringLiteral("Informativo ( F7 )"));
    PageControlND->addTab(TabOcorrencia, QStringLiteral("Ocorrência ( F8 )"));
    PageControlND->addTab(TabAlteracoes, QStringLiteral("Alterações ( F9 )"));

    auto* rodape = new QHBoxLayout;
    L_Calcula = new QLabel(QStringLiteral("ND Calculada. [Sim]"), this);
    L_Calcula->setObjectName(QStringLiteral("L_Calcula"));
    Edt_Status = new QLineEdit(this);
    Edt_Status->setObjectName(QStringLiteral("Edt_Status"));
    Edt_Status->setReadOnly(true);
    rodape->addWidget(L_Calcula, 1);
    rodape->addWidget(Edt_Status);
    layout->addLayout(rodape);

    // These three signals are how the document tells the screen that the calculated mark, the
    // tariff choice or a freshly filled note has changed. The handlers only display state or move
    // the focus.
    connect(ND, &TNotaDespacho::calculadaMudou, this, &TFCadNotaDespacho::MostraCalculada);
    connect(ND, &TNotaDespacho::escolhaTarifaMudou, this, &TFCadNotaDespacho::MostraEscolhaTarifa);
    connect(ND, &TNotaDespacho::novaNDPreenchida, this, &TFCadNotaDespacho::FocaNovaND);
    ND->Qry_NotaDespacho->afterOpen = [this](korv::db::Dataset&) { Qry_NotaDespachoAfterOpen(); };
    ND->Qry_NotaDespacho->afterClose = [this](korv::db::Dataset&) { Qry_NotaDespachoAfterClose(); };
    DS_NotaDespacho->onStateChange = [this](korv::ui::DataSource&) { DS_NotaDespachoStateChange(); };
}

QWidget* TFCadNotaDespacho::montaLancamento()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabLancamento"));
    auto* grade = new QGridLayout(aba);
    DbEdt_Grupo = editCampo(aba, DS_NotaDespacho, QStringLiteral("DbEdt_Grupo"), QStringLiteral("SIGLA_GRUPOEMPRESA"));
    DbEdt_Numero = editCampo(aba, DS_NotaDespacho, QStringLiteral("DbEdt_Numero"), QStringLiteral("NUMERO_ND"));
    DbEdt_Numero->setMaxLength(10);  // a number of a prefix's series has up to 10 digits
    // editingFinished fires on Enter and when the edit loses the focus. An empty answer from
    // ConfereCTRCComoND means the number is accepted. Otherwise the answer is shown, and the focus
    // returns with the whole number selected so that typing replaces it.
    connect(DbEdt_Numero, &QLineEdit::editingFinished, this, [this] {
        const QString recusa = ND->ConfereCTRCComoND();
        if (!recusa.isEmpty()) {
            MensagemSistema(this, recusa, MB_ICONINFORMATION);
            DbEdt_Numero->setFocus();
            DbEdt_Numero->selectAll();
        }
    });
    cbTpNDCtrc = new QComboBox(aba);
    cbTpNDCtrc->setObjectName(QStringLiteral("cbTpNDCtrc"));
    cbTpNDCtrc->addItems(kItensTipoND);
    // activated is emitted only for a choice made by the user, not by setCurrentIndex, so
    // DS_NotaDespachoStateChange can set the combo without writing back to the field. Choosing
    // index 2 stores "T", and only while the dataset accepts changes.
    connect(cbTpNDCtrc, &QComboBox::activated, this, [this](int indice) {
        if (DS_NotaDespacho->canModify())
            ND->Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_ND_CTRC")).setAsString(kLetrasTipoND.value(indice));
    });
    Edt_Emissao = new QLineEdit(aba);
    Edt_Emissao->setObjectName(QStringLiteral("Edt_Emissao"));
    CbGrpColeta = new QComboBox(aba);
    CbGrpColeta->setObjectName(QStringLiteral("CbGrpColeta"));
    DbEdt_Coleta = editCampo(aba, DS_NotaDespacho, QStringLiteral("DbEdt_Coleta"), QStringLiteral("COD_COLETA"));
    btnLocColetas = CriaBotaoPesquisa(aba, QStringLiteral("btnLocColetas"), QStringLiteral("Pesquisa de Coletas"));
    edtOutros = editCampo(aba, DS_NotaDespacho, QStringLiteral("edtOutros"), QStringLiteral("OUTROS"));
    edtOutros->setMaxLength(10);
    AoSair(edtOutros, this, [this] { edtOutrosExit(); });
    btnColeta = new QPushButton(QStringLiteral("Ordem de Coleta ( F12 )"), aba);
    btnColeta->setObjectName(QStringLiteral("btnColeta"));
    // The grid below places DBCb_Carga and DBCb_Enb, which this method does not create itself, so
    // this call has to stay ahead of it.
    MontaConteudoND(*this, aba);
    DbEdt_RemNome = editCampo(aba, DS_NotaDespacho, QStringLiteral("DbEdt_RemNome"), QStringLiteral("REM_NOME"));
    DbEdt_DestNome = editCampo(aba, DS_NotaDespacho, QStringLiteral("DbEdt_DestNome"), QStringLiteral("DEST_NOME"));
    lblRota = new QLabel(aba);
    lblRota->setObjectName(QStringLiteral("lblRota"));
    lblEmergencia = new QLabel(QStringLiteral("EMERGÊNCIA"), aba);
    lblEmergencia->setObjectName(QStringLiteral("lblEmergencia"));
    lblEmergencia->hide();
    pnServico = new QWidget(aba);
    pnServico->setObjectName(QStringLiteral("pnServico"));
    lblServico = new korv::ui::ElidedLabel(pnServico);
    lblServico->setObjectName(QStringLiteral("lblServico"));
    (new QHBoxLayout(pnServico))->addWidget(lblServico);
    pnServico->hide();

    // The first widget of a new row increments linha and the others in that row reuse it. The
    // fields start in row 0, Panel_Fatura ends up in row 8, and row 9 takes the stretch that
    // pushes everything upwards.
    int linha = 0;
    auto rotulo = [aba](const QString& texto) { return new QLabel(texto, aba); };
    grade->addWidget(rotulo(QStringLiteral("Grupo")), linha, 0);
    grade->addWidget(DbEdt_Grupo, linha, 1);
    grade->addWidget(rotulo(QStringLiteral("Número ND")), linha, 2);
    grade->addWidget(DbEdt_Numero, linha, 3);
    grade->addWidget(cbTpNDCtrc, linha, 4);
    grade->addWidget(rotulo(QStringLiteral("Emissão")), ++linha, 0);
    grade->addWidget(Edt_Emissao, linha, 1);
    grade->addWidget(rotulo(QStringLiteral("Coleta")), linha, 2);
    grade->addWidget(CbGrpColeta, linha, 3);
    auto* linhaColeta = new QHBoxLayout;
    linhaColeta->addWidget(DbEdt_Coleta);
    linhaColeta->addWidget(btnLocColetas);
    linhaColeta->addWidget(btnColeta);
    grade->addLayout(linhaColeta, linha, 4);
    grade->addWidget(rotulo(QStringLiteral("Remetente")), ++linha, 0);
    grade->addWidget(DbEdt_RemNome, linha, 1, 1, 4);
    grade->addWidget(rotulo(QStringLiteral("Destinatário")), ++linha, 0);
    grade->addWidget(DbEdt_DestNome, linha, 1, 1, 4);
    grade->addWidget(rotulo(QStringLiteral("Conteúdo Carga")), ++linha, 0);
    grade->addWidget(DBCb_Carga, linha, 1);
    grade->addWidget(rotulo(QStringLiteral("Embalagem")), linha, 2);
    grade->addWidget(DBCb_Enb, linha, 3);
    grade->addWidget(rotulo(QStringLiteral("Outros")), ++linha, 0);
    grade->addWidget(edtOutros, linha, 1);
    grade->addWidget(lblRota, ++linha, 0, 1, 3);
    grade->addWidget(lblEmergencia, linha, 3);

    // The print options live here; the print's own unit fills the box when it is installed.
    pnImpressao = new QGroupBox(QStringLiteral("Impressão"), aba);
    pnImpressao->setObjectName(QStringLiteral("pnImpressao"));
    new QHBoxLayout(pnImpressao);
    grade->addWidget(pnImpressao, ++linha, 0, 1, 5);

    Panel_Fatura = new QGroupBox(QStringLiteral("Pagador Inadimplente."), aba);
    Panel_Fatura->setObjectName(QStringLiteral("Panel_Fatura"));
    auto* botoesInadimplente = new QHBoxLayout(Panel_Fatura);
    // The object names become Btn_Liberar and Btn_Cancelar; the prefix keeps the second one apart
    // from the tool bar button named Cancelar.
    for (const char* nome : {"Liberar", "Cancelar"}) {
        auto* button = new QPushButton(QLatin1String(nome), Panel_Fatura);
        button->setObjectName(QStringLiteral("Btn_%1").arg(QLatin1String(nome)));
        botoesInadimplente->addWidget(button);
    }
    // Hidden from the start; starting a new note or cancelling an edit hides it again.
    Panel_Fatura->hide();
    grade->addWidget(Panel_Fatura, ++linha, 0, 1, 5);
    grade->setRowStretch(linha + 1, 1);
    return aba;
}

// Builds the charges on the left and the tariff choice on the right. It also fills the maps
// CaixasComponente, ValoresComponente and AbasTarifa, through which the rest of the class reaches
// these controls by prefix or letter.
QWidget* TFCadNotaDespacho::montaValores()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabValores"));
    auto* layout = new QHBoxLayout(aba);
    GroupBox2 = new QGroupBox(aba);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // A group box that is not checkable emits no clicked signal, so a press on it is caught in
    // eventFilter.
    GroupBox2->installEventFilter(this);
    auto* componentes = new QGridLayout(GroupBox2);
    int linha = 0;
    // One row per charge. For "ENTREGA" the box writes "S" or "N" to ENTREGA_CALC and the edit
    // shows ENTREGA_VALOR. linha grows only with the second widget, which keeps the pair on one
    // row. The object names given here are replaced later in ligaEstadoCalculo, while the map keys
    // stay the prefixes.
    for (const auto& [prefixo, legenda] : componentesND()) {
        auto* caixa = new korv::ui::DBCheckBox(legenda, aba);
        caixa->setObjectName(QStringLiteral("DBChk_") + prefixo);
        caixa->setValues(QStringLiteral("S"), QStringLiteral("N"));
        caixa->bind(DS_NotaDespacho, prefixo + QStringLiteral("_CALC"));
        auto* valor = editCampo(aba, DS_NotaDespacho, QStringLiteral("DBEdt_") + prefixo, prefixo + QStringLiteral("_VALOR"));
        CaixasComponente[prefixo] = caixa;
        ValoresComponente[prefixo] = valor;
        componentes->addWidget(caixa, linha, 0);
        componentes->addWidget(valor, linha++, 1);
    }
    DBEdt_V12 = editCampo(aba, DS_NotaDespacho, QStringLiteral("DBEdt_V12"), QStringLiteral("KMRODADO_VALOR"));
    componentes->addWidget(new QLabel(QStringLiteral("Km Rodado"), aba), linha, 0);
    componentes->addWidget(DBEdt_V12, linha, 1);
    auto* btnKmRodado = new QPushButton(QStringLiteral("Km Rod"), aba);
    btnKmRodado->setObjectName(QStringLiteral("btnKmRodado"));
    componentes->addWidget(btnKmRodado, linha++, 2);
    connect(btnKmRodado, &QPushButton::clicked, this, [this] { KmRodadoND(*ND); });
    // The result has three outcomes: no value leaves the REDESPACHO controls as they are, true
    // frees them and false locks them.
    connect(DBEdt_V12, &QLineEdit::editingFinished, this, [this] {
        if (const std::optional<bool> livre = SaidaKmRodadoND(*ND, DBEdt_V12->text()))
            habilitaRedespacho(*livre);
    });
    DbEdt_PesoTaxado = editCampo(aba, DS_NotaDespacho, QStringLiteral("DbEdt_PesoTaxado"), QStringLiteral("QUANT_TOT_PESOTAXADO"));
    componentes->addWidget(new QLabel(QStringLiteral("Peso Taxado"), aba), linha, 0);
    componentes->addWidget(DbEdt_PesoTaxado, linha++, 1);
    DbEdt_TotalND = editCampo(aba, DS_NotaDespacho, QStringLiteral("DbEdt_TotalND"), QStringLiteral("VALOR_TOT_FRETE_ND"));
    DbEdt_TotalND->setReadOnlyField(true);
    componentes->addWidget(new QLabel(QStringLiteral("Total ND"), aba), linha, 0);
    componentes->addWidget(DbEdt_TotalND, linha++, 1);
    // However narrow the window, a value box shows a value of tens of thousands whole.
    const int larguraValor = DbEdt_TotalND->fontMetrics().horizontalAdvance(QStringLiteral("00.000,00")) + 16;
    for (auto& [prefixo, valor] : ValoresComponente)
        valor->setMinimumWidth(larguraValor);
    for (korv::ui::DBEdit* valor : {DBEdt_V12, DbEdt_PesoTaxado, DbEdt_TotalND})
        valor->setMinimumWidth(larguraValor);
    layout->addWidget(GroupBox2);

    auto* tarifa = new QVBoxLayout;
    // The service that prices the note; a double-click chooses it again.
    pnServico->setParent(aba);
    // setParent leaves a widget hidden, and the panel stays so until an open note carries a
    // service.
    tarifa->addWidget(pnServico);
    DBRGr_Tipo = new korv::ui::DBRadioGroup(QStringLiteral("Tipo Tabela"), aba);
    DBRGr_Tipo->setObjectName(QStringLiteral("DBRGr_Tipo"));
    DBRGr_Tipo->bind(DS_NotaDespacho, QStringLiteral("TIPO_TABELA"));
    tarifa->addWidget(DBRGr_Tipo);
    PageControl1 = new QTabWidget(aba);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each tariff kind gets a page with its group and model fields, stored in AbasTarifa under the
    // kind's letter. MostraEscolhaTarifa later shows the page that matches the document's choice,
    // so a kind added to TiposTarifaND gets its page here without further code.
    for (const TipoTarifaND& tipo : TiposTarifaND()) {
        auto* pagina = new QWidget;
        pagina->setObjectName(QLatin1String(tipo.aba));
        auto* campos = new QFormLayout(pagina);
        campos->addRow(QStringLiteral("Grupo"), editCampo(pagina, DS_NotaDespacho, QStringLiteral("DbEdt_") + QLatin1String(tipo.campoGrupo), QLatin1String(tipo.campoGrupo)));
        campos->addRow(QStringLiteral("Modelo"), editCampo(pagina, DS_NotaDespacho, QStringLiteral("DbEdt_") + QLatin1String(tipo.campoModelo), QLatin1String(tipo.campoModelo)));
        PageControl1->addTab(pagina, QString::fromUtf8(tipo.item));
        AbasTarifa[QLatin1String(tipo.letra)] = pagina;
    }
    auto* nulo = new QWidget;
    nulo->setObjectName(QStringLiteral("TabNulo"));
    PageControl1->addTab(nulo, QString());
    AbasTarifa[QString()] = nulo;
    PageControl2 = new QTabWidget(aba);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto* generalidade = new QWidget;
    generalidade->setObjectName(QStringLiteral("TabGeneralidade"));
    auto* camposGeneralidade = new QFormLayout(generalidade);
    camposGeneralidade->addRow(QStringLiteral("Grupo"), editCampo(generalidade, DS_NotaDespacho, QStringLiteral("DbEdt_SIG_GRUPOGENERALIDADE"), QStringLiteral("SIG_GRUPOGENERALIDADE")));
    camposGeneralidade->addRow(QStringLiteral("Modelo"), editCampo(generalidade, DS_NotaDespacho, QStringLiteral("DbEdt_MOD_GENERALIDADE"), QStringLiteral("MOD_GENERALIDADE")));
    // ligaEstadoCalculo takes page 0 of PageControl2 to place the surcharge button, so this page
    // has to remain the first.
    PageControl2->addTab(generalidade, QStringLiteral("Generalidade"));
    tarifa->addWidget(PageControl1);
    tarifa->addWidget(PageControl2);
    Bit_Calcular = new QPushButton(QStringLiteral("Calcular"), aba);
    Bit_Calcular->setObjectName(QStringLiteral("Bit_Calcular"));
    connect(Bit_Calcular, &QPushButton::clicked, this, [this] { executa(&TFCadNotaDespacho::Bit_CalcularClick); });
    tarifa->addWidget(Bit_Calcular);
    layout->addLayout(tarifa, 1);
    return aba;
}

// --- Creation, showing, rights -------------------------------------------------------------------

void TFCadNotaDespacho::executa(void (TFCadNotaDespacho::*handler)())
{
    // Common boundary for the screen's handlers. Exceptions derived from std::exception end here
    // and are shown by TrataExcecao; anything else passes through. Callers carry on after a failed
    // handler, which startMessage depends on.
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        TrataExcecao(this, error);
    }
}

// Brings the shared message mode, the document's context and the unbound controls to their
// starting state. It needs the controls from montaTela, but runs before Abas and the rule units
// exist, so what it calls must cope with their absence.
void TFCadNotaDespacho::FormCreate()
{
    setKeyPreview(true);
    lblRota->clear();
    ModoSilencioso = false;  // the shared quiet message mode
    ND->BuscaInterativa = true;
    QLocale formato(QLocale::Portuguese, QLocale::Brazil);
    setLocale(formato);
    ContextoFreteND& contexto = ND->Contexto();
    contexto.ModoCotacaoND = false;
    contexto.FobDirigidoND = QStringLiteral("N");
    contexto.PadraoCubagemND.clear();
    ND->GrupoMantido = 0;
    ND->SiglaGrupoMantida.clear();
    ND->UltimaNDGravada = {};
    HabilitaBotoesND();
    // The pick-up groups: every company group (the web-issue register that narrows them is not
    // kept by this system).
    korv::db::Dataset siglas(FDMDataBase->ADODatabase, QStringLiteral("select sigla from dbo.grupoempresa order by sigla"));
    siglas.open();
    // The blank first entry stands for "no pick-up group". CarregaND relies on it being index 0
    // when a note has no group or its group is not in the list.
    CbGrpColeta->addItem(QString());
    for (siglas.first(); !siglas.eof(); siglas.next())
        CbGrpColeta->addItem(siglas.field(0).asString());
    // Stays locked until HabilitaColetaND opens it, which happens when a new note is started.
    CbGrpColeta->setEnabled(false);
    MostraEscolhaTarifa();
    // Called by hand so that the controls match the document before its first state event arrives.
    DS_NotaDespachoStateChange();
    DefineEdicaoPesoTaxado();
    EhFaturista(true);
}

// Runs on each show, so the visibility of values is worked out again when a hidden screen returns.
// The zero timer waits until control is back in the event loop, and because the screen is its
// context object, the call is dropped if the screen is gone by then.
void TFCadNotaDespacho::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
    AtualizaVisibilidadeValores();
    if (Incluir->isEnabled() && isVisible())
        Incluir->setFocus();
    // Once the screen is up, the server prepares the calculation while the clerk types the note.
    QTimer::singleShot(0, this, [this] { IniciaAquecimentoCalculoND(ND->Conexao()); });
}

// The button states come from the data source together with the rights of this menu entry.
// Handlers that may open, save or cancel a note end by calling this, including when the action was
// refused.
void TFCadNotaDespacho::HabilitaBotoesND()
{
    HabilitaBotoes(DS_NotaDespacho, QStringLiteral("Operação"), QStringLiteral("Lançamento ND"),
                   {.pesquisar = Pesquisar, .imprimir = Imprimir, .buscar = Buscar, .sair = Sair,
                    .cancelar = Cancelar, .gravar = Gravar, .excluir = Excluir, .alterar = Alterar,
                    .incluir = Incluir});
}

// Sets both the field's read-only flag and the look of the edit from one access right.
// ligaEstadoCalculo copies the flag to ND->PesoTaxadoEditavel, so this has to run before it.
void TFCadNotaDespacho::DefineEdicaoPesoTaxado()
{
    const bool editavel = VerificaAcessoMenu(QStringLiteral("OPERACIONAL"), QStringLiteral("Operação"),
                                             QStringLiteral("Lançamento ND"), QStringLiteral("Edita Valor Taxado"));
    DbEdt_PesoTaxado->setReadOnlyField(!editavel);
    HabilitaDBEdit(DbEdt_PesoTaxado, editavel);
}

void TFCadNotaDespacho::AtualizaVisibilidadeValores()
{
    const korv::db::Dataset& nd = *ND->Qry_NotaDespacho;
    // With no open row the group counts as 0, which is not one of the privileged groups, so only
    // ExibeValores decides.
    const int grupo = nd.isActive() && !nd.isEmpty() ? nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger() : 0;
    // With ExibeValores at "N", a note of group 105 still shows its values, while one of group 12
    // hides them. With any other setting they are shown for every group.
    const bool mostra = ExibeValores != QLatin1String("N") || grupoMostraValores(grupo);
    for (auto& [prefixo, caixa] : CaixasComponente)
        caixa->setVisible(mostra);
    for (auto& [prefixo, valor] : ValoresComponente)
        valor->setVisible(mostra);
    DbEdt_TotalND->setVisible(mostra);
    // The tariff and surcharge pages need a second condition: without a chosen tariff tab there is
    // no page to show, even when values are visible.
    PageControl1->setVisible(mostra && !ND->Contexto().Escolha.abaVisivel.isEmpty());
    PageControl2->setVisible(mostra && !ND->Contexto().Escolha.abaVisivel.isEmpty());
    // FormCreate reaches this method through MostraEscolhaTarifa before monta has created Abas.
    if (Abas)
        Abas->MostraValoresHistorico(mostra);
}

// --- Keys, resize, start message, closing ------------------------------------------------------------

void TFCadNotaDespacho::SelecionaAba(int indice)
{
    PageControlND->setCurrentIndex(indice);
}

// Returning true marks the key as handled here, and false leaves it to the focused control.
bool TFCadNotaDespacho::previewKeyDown(QKeyEvent& event)
{
    const int tecla = event.key();
    // The Qt codes of the function keys are consecutive, so subtracting F5 gives the tab index: F7
    // becomes 2, the Informativo tab.
    if (tecla >= Qt::Key_F5 && tecla <= Qt::Key_F9) {
        SelecionaAba(tecla - Qt::Key_F5);
        return true;
    }
    if (tecla == Qt::Key_F12) {
        executa(&TFCadNotaDespacho::btnColetaClick);
        return true;
    }
    // F10 calculates only on the Valores tab and while Calcular is enabled, the same condition the
    // mouse meets. The key is consumed in the other cases too, so it does not reach another
    // control.
    if (tecla == Qt::Key_F10) {
        if (PageControlND->currentWidget() == TabValores && Bit_Calcular->isEnabled())
            executa(&TFCadNotaDespacho::Bit_CalcularClick);
        return true;
    }
    return false;
}

// Reacts only to changes of the window state. The first one merely clears the flag and leaves the
// title alone; later ones switch between a long title when minimized and "ND" otherwise.
void TFCadNotaDespacho::changeEvent(QEvent* event)
{
    korv::ui::Form::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (m_primeiroResize) {
        m_primeiroResize = false;
    } else {
        setWindowTitle(isMinimized() ? QStringLiteral("Cadastro de Notas de Despacho") : QStringLiteral("ND"));
    }
    // In automatic mode a restored window is minimized again. setWindowState triggers another
    // change event, and the isMinimized test stops that from repeating. The bitwise or keeps other
    // flags, such as maximized.
    if (ND->ModoAutomatico && !isMinimized())
        setWindowState(windowState() | Qt::WindowMinimized);
}

// Second half of PredefineND: BuscarClick finds BuscaInterativa false and loads the preset note
// without a dialog. The flag is set back afterwards so that the next click on Buscar asks again;
// executa has already dealt with a failed search, so this line is still reached.
void TFCadNotaDespacho::startMessage(const korv::ui::StartMessageEvent& /*message*/)
{
    executa(&TFCadNotaDespacho::BuscarClick);
    ND->BuscaInterativa = true;
}

// Leaves the key of the open note in RetornoPesquisa1 and RetornoPesquisa2 for whoever opened the
// screen. A null field, or no open note, gives empty strings, so a result from an earlier search
// is not mistaken for this note.
void TFCadNotaDespacho::closeEvent(QCloseEvent* event)
{
    const korv::db::Dataset& nd = *ND->Qry_NotaDespacho;
    if (nd.isActive() && !nd.isEmpty()) {
        const korv::db::Field& grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA"));
        const korv::db::Field& numero = nd.fieldByName(QStringLiteral("NUMERO_ND"));
        RetornoPesquisa1 = grupo.isNull() ? QString() : grupo.asString();
        RetornoPesquisa2 = numero.isNull() ? QString() : numero.asString();
    } else {
        RetornoPesquisa1.clear();
        RetornoPesquisa2.clear();
    }
    RetornoPesquisa3.clear();
    event->accept();
}

// --- Opening an ND ---------------------------------------------------------------------------------

void TFCadNotaDespacho::AbreNDPorSigla(const QString& sigla, const QString& numero)
{
    // Callers that know a company by its short name pass through here; PredefineND works with the
    // group's code.
    PredefineND(ND->CodigoGrupoDaSigla(sigla), numero);
}

void TFCadNotaDespacho::AbreDocumento(const QString& codigo, const QString& numero)
{
    AbreNDPorSigla(codigo, numero);
}

// Does not load the note itself: the key and the non-interactive flag are stored first, then the
// start message leads to startMessage and BuscarClick. Posting before the values are set could
// load the previous key.
void TFCadNotaDespacho::PredefineND(const QString& grupo, const QString& numero)
{
    ND->NDPredefinidaNumero = numero;
    ND->NDPredefinidaGrupo = grupo;
    ND->BuscaInterativa = false;
    korv::ui::postStartMessage(this);
}

// Closes the current note before searching, so an abandoned search leaves the screen without one.
// Both ways of finding a note report through RetornoPesquisa, and CarregaND runs only when a
// number came back.
void TFCadNotaDespacho::BuscarClick()
{
    ND->FechaND();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives the normal cursor back on any way out, including an exception from the
    // search or from loading. Override cursors are stacked, so each set needs exactly one restore.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    LimpaRetornoPesquisa(1, 3);
    if (ND->BuscaInterativa)
        AbreFormularioPorNome(QStringLiteral("TFPesqRapidaNotaDespacho"), true);
    else
        ND->ResolveNDPredefinida();
    if (!RetornoPesquisa2.isEmpty())
        CarregaND();
}

// Unlike BuscarClick, this keeps the current note open while the search dialog is shown and closes
// it only when nothing was chosen. The choice is recognised by RetornoPesquisa1, which is why the
// results are cleared first.
void TFCadNotaDespacho::PesquisarClick()
{
    PageControlND->setCurrentWidget(TabLancamento);
    MostraCalculada(true);
    LimpaRetornoPesquisa(1, 4);
    AbreFormularioPorNome(QStringLiteral("TFPesqComplexaNotaDespacho"), true);
    if (!RetornoPesquisa1.isEmpty())
        CarregaND();
    else
        ND->FechaND();
    HabilitaBotoesND();
}

// Loads the note whose key is in the RetornoPesquisa variables. The delivery places of the
// previous note are cleared before loading and set up again after it. The sender and recipient
// rules then run as if those fields had just been left, and they need the new row to be present.
void TFCadNotaDespacho::CarregaND()
{
    LocaisColetaEntregaND(*ND).LimpaLocalEntregaND();
    ND->CarregaNDRetorno();
    LocaisColetaEntregaND(*ND).NotaAberta();
    SaidaRemetenteND(*ND);
    SaidaDestinatarioND(*ND);
    HabilitaBotoesND();
    const korv::db::Dataset& nd = *ND->Qry_NotaDespacho;
    // Starts from the blank entry, so the pick-up group of the previous note cannot remain when
    // this one has none.
    CbGrpColeta->setCurrentIndex(0);
    if (nd.isActive() && !nd.isEmpty() && !nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).isNull()) {
        const QString sigla = FDMDataBase->ADODatabase
                                  ->queryValue(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :c"),
                                               {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value()})
                                  .toString();
        // findText gives -1 for a short name that is not in the list; max turns that into 0, the
        // blank entry.
        CbGrpColeta->setCurrentIndex(std::max(0, CbGrpColeta->findText(sigla)));
    }
    // Opening a note does not change the tab, so the current page is told to refresh by hand.
    PageControl_PrincipalChange();
    // The information page's own change already read it.
    if (PageControlND->currentWidget() != TabInformativo)
        Abas->CarregaEspecificacaoClienteND();
    // Placed last so that it overrides any calculated mark set while the note was loading: a
    // stored note is shown as calculated.
    MostraCalculada(true);
}

// Fills what is not bound to a field: status, issue date, service name and print button. A query
// may open without a row, so fields are read only when comLinha is true.
void TFCadNotaDespacho::Qry_NotaDespachoAfterOpen()
{
    ModoSilencioso = false;
    const korv::db::Dataset& nd = *ND->Qry_NotaDespacho;
    const bool comLinha = !nd.isEmpty();
    Imprimir->setEnabled(comLinha && !nd.fieldByName(QStringLiteral("NUMERO_ND")).isNull());
    Edt_Status->setText(ND->TextoStatus());
    Edt_Emissao->setText(comLinha && !nd.fieldByName(QStringLiteral("DATA_EMISSAO")).isNull()
                                ? nd.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                                : QString());
    pnServico->hide();
    if (comLinha && !nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).isNull()) {
        lblServico->setFullText(FDMDataBase->ADODatabase
                                ->queryValue(QStringLiteral("select ds_servico from dbo.servico where id_servico = :id"),
                                             {nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value()})
                                .toString());
        pnServico->show();
    }
    // This pointer and pgCtrlObs below tell whether the unit owning those controls has built them
    // yet. Without the tests an open during construction would use controls that do not exist.
    if (edtTarPadCub)
        MostraInformacoesND(*this);
    if (pgCtrlObs)
        CarregaInfoImportacaoND(*this);
    if (Abas)
        Abas->CarregaRedespachoObrigatorioND();
    AtualizaVisibilidadeValores();
}

// Counterpart of the open handler: it empties the controls that were filled by hand, which would
// otherwise still show the previous note. Bound edits are not touched here.
void TFCadNotaDespacho::Qry_NotaDespachoAfterClose()
{
    if (Abas)
        Abas->FechaHistoricoND();
    ModoSilencioso = false;
    Edt_Emissao->clear();
    lblRota->clear();
    Edt_Status->clear();
    pnServico->hide();
    if (edtTarPadCub)
        LimpaInformacoesND(*this);
    if (pgCtrlObs)
        CarregaInfoImportacaoND(*this);
}

// Works out the locks from the dataset's state alone, without remembering the previous state, so
// it can be called at any time, as FormCreate does. The order within matters where a later step
// depends on the loaded content lists or on the date check.
void TFCadNotaDespacho::DS_NotaDespachoStateChange()
{
    const DatasetState estado = ND->Qry_NotaDespacho->state();
    const bool editando = estado == DatasetState::Insert || estado == DatasetState::Edit;
    // False both for a closed dataset and for an open one without rows. Most field reads below are
    // guarded by it.
    const bool aberto = ND->Qry_NotaDespacho->isActive() && !ND->Qry_NotaDespacho->isEmpty();
    Bit_Calcular->setEnabled(editando);
    Edt_Emissao->setEnabled(editando);
    DBCb_Carga->setEnabled(editando);
    DBCb_Enb->setEnabled(editando);
    if (aberto && !editando)
        CarregaConteudosND(*this);
    if (editando) {
        CarregaConteudosND(*this);
        // A stored date that cannot be shown cannot be checked or saved again either: nothing of
        // the note is opened for typing.
        const korv::db::Field& emissao = ND->Qry_NotaDespacho->fieldByName(QStringLiteral("DATA_EMISSAO"));
        // A null date is accepted here and shows as empty text. Only a value that is present but
        // not a valid date takes the branch that locks the date and the calculation and returns
        // before the remaining controls are opened.
        const QDateTime data = emissao.asDateTime();
        if (!emissao.isNull() && !data.isValid()) {
            Edt_Emissao->clear();
            Edt_Emissao->setEnabled(false);
            Bit_Calcular->setEnabled(false);
            HabilitaBotoesND();
            MensagemSistema(this, QStringLiteral("Por favor verifique a Data de Emissão!"), MB_ICONINFORMATION);
            return;
        }
        Edt_Emissao->setText(data.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    }
    // The number can be typed only while a note is being inserted. IncluirClick may lock it again
    // afterwards when the number comes from a series.
    HabilitaDBEdit(DbEdt_Numero, estado == DatasetState::Insert);
    // On an existing note the type can be changed only if it is stored as "N". A note stored as
    // "C" opens for editing with the combo locked, while a new note accepts any of the types.
    const bool tipoEditavel =
        estado == DatasetState::Insert ||
        (estado == DatasetState::Edit &&
         ND->Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_ND_CTRC")).asString() == QLatin1String("N"));
    cbTpNDCtrc->setEnabled(tipoEditavel);
    if (aberto) {
        // A letter missing from the list gives -1, which max turns into the first entry, "Nota de
        // Despacho".
        const int indice = kLetrasTipoND.indexOf(ND->Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_ND_CTRC")).asString());
        cbTpNDCtrc->setCurrentIndex(std::max(0, indice));
    }
    for (auto& [prefixo, valor] : ValoresComponente) {
        // "S" in the _CALC field means the program works the value out, so its edit is locked.
        // With COLETA_CALC at "N" and a note open, COLETA_VALOR can be typed.
        const bool calculado = aberto && ND->Qry_NotaDespacho->fieldByName(prefixo + QStringLiteral("_CALC")).asString() == QLatin1String("S");
        HabilitaDBEdit(valor, aberto && !calculado);
    }
    const QString tipoTabela = aberto ? ND->Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_TABELA")).asString() : QString();
    // The km value applies only to table types "R" and "A". With no note open the type is empty,
    // which locks the edit.
    HabilitaDBEdit(DBEdt_V12, tipoTabela == QLatin1String("R") || tipoTabela == QLatin1String("A"));
    pnServico->setVisible(aberto && !ND->Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).isNull());
    HabilitaBotoesND();
}

// Copies the document's current tariff choice to the radio group and the pages. The matching page
// is made visible before it is selected, and when none applies AtualizaVisibilidadeValores hides
// both page controls. With abaVisivel at "R" only the page stored under "R" can be seen.
void TFCadNotaDespacho::MostraEscolhaTarifa()
{
    const EscolhaTarifaND& escolha = ND->Contexto().Escolha;
    DBRGr_Tipo->setItems(escolha.itens, escolha.valores);
    for (auto& [letra, pagina] : AbasTarifa)
        PageControl1->setTabVisible(PageControl1->indexOf(pagina), letra == escolha.abaVisivel && !letra.isEmpty());
    const bool comAba = !escolha.abaVisivel.isEmpty();
    if (comAba)
        PageControl1->setCurrentWidget(AbasTarifa[escolha.abaVisivel]);
    AtualizaVisibilidadeValores();
}

// Changes the label only. Whether the note counts as calculated is kept by the document.
void TFCadNotaDespacho::MostraCalculada(bool calculada)
{
    L_Calcula->setText(calculada ? QStringLiteral("ND Calculada. [Sim]") : QStringLiteral("ND Calculada. [Não]"));
}

// Edt_Emissao is not bound to the dataset, so the date placed in the new row is copied to it here.
void TFCadNotaDespacho::FocaNovaND(bool herdouColeta)
{
    Edt_Emissao->setText(ND->Qry_NotaDespacho->fieldByName(QStringLiteral("DATA_EMISSAO"))
                                .asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    // The focus skips what is already known. With an inherited pick-up it goes to the note type if
    // no note was saved before, otherwise to the issue date. Without one it starts at the pick-up
    // group. The casts give the conditional a common type.
    QWidget* alvo = herdouColeta ? (ND->UltimaNDGravada.vazia ? static_cast<QWidget*>(cbTpNDCtrc) : Edt_Emissao)
                                 : static_cast<QWidget*>(CbGrpColeta);
    if (isVisible() && alvo->isEnabled())
        alvo->setFocus();
}

// --- Modes and controls other screens set --------------------------------------------------------

void TFCadNotaDespacho::DefineModoAutomaticoND(bool ligado)
{
    // Stored before the window is minimized, because changeEvent reads it. Turning the mode off
    // does not bring the window back; it only stops changeEvent from minimizing it again.
    ND->ModoAutomatico = ligado;
    if (ligado)
        setWindowState(windowState() | Qt::WindowMinimized);
}

void TFCadNotaDespacho::DefineModoSilenciosoND(bool ligado)
{
    // This flag belongs to the document and lasts until it is set again, unlike the shared
    // ModoSilencioso, which opening and closing a note reset.
    ND->ModoSilencioso = ligado;
}

// Group, number and search button describe one pick-up, so they are locked and freed together.
void TFCadNotaDespacho::HabilitaColetaND(bool editavel)
{
    HabilitaDBEdit(DbEdt_Coleta, editavel);
    HabilitaCombo(CbGrpColeta, editavel);
    btnLocColetas->setEnabled(editavel);
}

void TFCadNotaDespacho::btnColetaClick()
{
    AbreColetaND(*this);
}

// --- Tool bar ------------------------------------------------------------------------------------------

void TFCadNotaDespacho::IncluirClick()
{
    // A note started by hand ends the automatic mode; otherwise the window would be minimized
    // again as soon as it was restored.
    ND->ModoAutomatico = false;
    IncluiND(*ND);
    LocaisColetaEntregaND(*ND).LimpaLocalEntregaND();
    // Has to follow IncluiND: entering insert state makes the state handler open the number, and
    // this closes it again when the number is taken from the series.
    HabilitaDBEdit(DbEdt_Numero, !ND->Gravacao.NumeroDaSerieND);
    Panel_Fatura->hide();
    PageControlND->setCurrentWidget(TabLancamento);
    HabilitaColetaND(true);
    MostraCalculada(false);
    HabilitaBotoesND();
}

void TFCadNotaDespacho::AlterarClick()
{
    ND->ModoAutomatico = false;
    // A refused change leaves the clerk on the current tab. The buttons are refreshed either way.
    if (AlteraNDCiclo(*ND))
        PageControlND->setCurrentWidget(TabLancamento);
    HabilitaBotoesND();
}

// The note counts as calculated again because the unsaved changes are dropped. The warning about
// the payer goes with them.
void TFCadNotaDespacho::CancelarClick()
{
    CancelaNDCiclo(*ND);
    Panel_Fatura->hide();
    MostraCalculada(true);
    PageControlND->setCurrentWidget(TabLancamento);
    HabilitaBotoesND();
}

// Brings the two unbound inputs, type and issue date, into the dataset before saving. A note that
// is not being edited skips this and goes straight to ND->Gravar.
void TFCadNotaDespacho::GravarClick()
{
    if (ND->EmEdicao()) {
        // With nothing selected the index is -1, which lies outside the list, so value returns the
        // default "N".
        ND->Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_ND_CTRC"))
            .setAsString(kLetrasTipoND.value(cbTpNDCtrc->currentIndex(), QStringLiteral("N")));
        // The issue date saved is the one the edit shows, whether or not the edit was left.
        const QString emissaoGuardada = ND->Qry_NotaDespacho->fieldByName(QStringLiteral("DATA_EMISSAO"))
                                            .asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        // The date is compared as displayed text, so an unchanged one is not checked again and
        // keeps any seconds that the display omits. An emptied edit does not erase the stored
        // date.
        if (!Edt_Emissao->text().trimmed().isEmpty() && Edt_Emissao->text().trimmed() != emissaoGuardada) {
            const RecusaCicloND recusa = DefineDataEmissaoND(*ND, Edt_Emissao->text(), QDate::currentDate());
            if (recusa.recusada()) {
                MensagemSistema(this, recusa.mensagem, recusa.icone);
                Edt_Emissao->setFocus();
                // The reason has already been shown. The exception leaves the handler before
                // ND->Gravar, so nothing is saved.
                throw korv::db::Abort();
            }
        }
    }
    ND->Gravar();
    HabilitaBotoesND();
}

void TFCadNotaDespacho::Bit_CalcularClick()
{
    // However the run ends (a refusal, an error), Calcular is usable again on an ND being edited.
    const auto reabilita = qScopeGuard([this] {
        // The edit state is asked when the run ends, not when it starts, because the calculation
        // may change it. The guard runs in a destructor, also while an exception is passing, so
        // nothing in it may throw.
        Bit_Calcular->setEnabled(ND->EmEdicao());
        MostraPadraoCubagemND(*this);
    });
    ND->Calcular();
}

void TFCadNotaDespacho::ImprimirClick()
{
    // The print belongs to the documents area, above this one: reached by name, it prints the
    // open ND with this screen's datasets and print boxes.
    std::unique_ptr<QWidget> impressao(korv::ui::FormRegistry::create(QStringLiteral("TImpressaoCadNotaDespacho")));
    // A null result means that no class is registered under this name, so the clerk gets a message
    // instead of a print.
    if (!impressao) {
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(QStringLiteral("TFImpressaoND")), MB_ICONINFORMATION);
        return;
    }
    // The method is found by its name and argument type at run time, so renaming it breaks the
    // print without a compile error. In the same thread the call is direct and has finished before
    // unique_ptr frees the object.
    QMetaObject::invokeMethod(impressao.get(), "ImprimeNotaDespacho", Q_ARG(QWidget*, this));
}

void TFCadNotaDespacho::ExcluirClick()
{
    if (EstornaND(*ND))
        PageControlND->setCurrentWidget(TabLancamento);
    HabilitaBotoesND();
}

void TFCadNotaDespacho::SairClick()
{
    close();
}

// --- Calculated state, charges, tariff and surcharge models ----------------------------------------

namespace {

// Inputs of the price that the screen shows with an edit of its own when no other part of the
// screen does: field, control name, caption.
struct EntradaPrecoTela {
    // The field name decides whether an entry is used at all; the control name and the caption
    // matter only once an edit has to be created.
    const char* campo;
    const char* nome;
    const char* legenda;
};
const EntradaPrecoTela kEntradasPrecoTela[] = {
    {"REM_COD_CNPJ_CPF", "DbEdt_ClienteRem", "CNPJ/CPF Remetente"},
    {"DEST_COD_CNPJ_CPF", "DbEdt_ClienteDest", "CNPJ/CPF Destinatário"},
    {"TER_COD_CNPJ_CPF", "DbEdt_ClienteTer", "CNPJ/CPF Terceiro"},
    {"QUANT_TOT_VOLUME", "DBEdt_Volume", "Volumes"},
    {"QUANT_TOT_PESOREAL", "Dbedt_PesoReal", "Peso Real"},
    {"QUANT_TOT_PESOCUBADO", "Dbedt_PesoCubado", "Peso Cubado"},
    {"QUANT_PECAS", "DBedt_PesoFaixa", "Qt.Peças"},
    {"VL_FATORCUBAGEM", "EdtFatorCub", "Fator Cubagem"},
    {"VALOR_TOT_NOTA_FISCAL", "DBEdt_NotaFiscal", "Valor NF"},
    {"ACRESCIMO_VALOR", "DBEdit10", "Acréscimo"},
};

// A key typed into an input of the price reaches the document before the edit takes it.
class FiltroTeclaEntradaPrecoND : public QObject {
public:
    // The parent frees the filter and is also the object handed to ExecutaAcao. The document
    // pointer is only borrowed.
    FiltroTeclaEntradaPrecoND(QObject* pai, TNotaDespacho* documento) : QObject(pai), m_documento(documento) {}
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // Only data-aware controls can say which field the key belongs to. The method returns
        // false in any case, so the edit still receives the key and puts the character in.
        if (evento->type() == QEvent::KeyPress) {
            if (auto* controle = dynamic_cast<korv::ui::DataAware*>(alvo))
                ExecutaAcao(parent(), [this, controle] { m_documento->EntradaPrecoDigitada(controle->dataField()); });
        }
        return false;
    }

private:
    TNotaDespacho* m_documento;
};

// The data-aware controls below the container bound to the field.
std::vector<QWidget*> controlesDoCampo(QWidget* container, const QString& campo)
{
    // Searches the whole tree below the container and compares names without regard to case.
    // DataAware is reached by dynamic_cast because the search yields plain widgets. The result is
    // empty when no control shows the field.
    std::vector<QWidget*> controles;
    for (QWidget* filho : container->findChildren<QWidget*>()) {
        const auto* controle = dynamic_cast<korv::ui::DataAware*>(filho);
        if (controle && controle->dataField().compare(campo, Qt::CaseInsensitive) == 0)
            controles.push_back(filho);
    }
    return controles;
}

// Puts a text in single quotes for a filter expression and doubles the quotes inside it: SUL'A
// becomes 'SUL''A'. Without the doubling the inner quote would end the literal early. It works on
// a copy, since replace changes the string in place.
QString literalFiltroND(const QString& texto)
{
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The surcharge-model lookup restricted to one client group and, by the ND's tariff kind, away
// from the sets charged only by the other mode.
class PesquisaGeneralidadeND : public TFPesqSimplesGeneralidade {
public:
    PesquisaGeneralidadeND(const QString& grupo, const QString& tipoExcluido)
        : m_grupo(grupo), m_tipoExcluido(tipoExcluido)
    {}

protected:
    void AposPesquisa(bool /*primeira*/) override
    {
        // The filter is put on the result after the search. For group "PAD" with "A" excluded it
        // reads SIG_GRUPOCLIENTE = 'PAD' AND TIPO_TARIFA <> 'A'. With nothing to exclude only the
        // group condition remains.
        QString expressao = QStringLiteral("SIG_GRUPOCLIENTE = ") + literalFiltroND(m_grupo);
        if (!m_tipoExcluido.isEmpty())
            expressao += QStringLiteral(" AND TIPO_TARIFA <> ") + literalFiltroND(m_tipoExcluido);
        FiltraResultado(expressao);
    }

private:
    QString m_grupo;
    QString m_tipoExcluido;
};

}  // namespace

// Connects the charges, tariff pages and price inputs to the document. It works on controls that
// already exist, so it has to run after both tabs are built and after LigaPartesND.
void TFCadNotaDespacho::ligaEstadoCalculo()
{
    // Gives the boxes and edits their final object names. at throws when a prefix has no entry, so
    // a charge listed in ComponentesCobrancaND but missing from componentesND stops the
    // construction at once.
    for (const ComponenteCobrancaND& componente : ComponentesCobrancaND()) {
        CaixasComponente.at(QLatin1String(componente.prefixo))->setObjectName(QLatin1String(componente.caixa));
        ValoresComponente.at(QLatin1String(componente.prefixo))->setObjectName(QLatin1String(componente.edit));
    }
    L_Calcula->setAlignment(Qt::AlignCenter);
    L_Calcula->setStyleSheet(QStringLiteral("background-color: maroon; color: white; font-weight: bold"));
    MostraCalculada(ND->Calculada());

    // Must come before the loop below, which installs the filter only on controls it can find now.
    // Edits created afterwards would not report their keys to the document.
    garanteEntradasPreco(TabValores);
    auto* filtro = new FiltroTeclaEntradaPrecoND(this, ND);
    for (const QString& campo : CamposEntradaPrecoND()) {
        for (QWidget* controle : controlesDoCampo(this, campo)) {
            controle->installEventFilter(filtro);
            // Picking an entry with the mouse sends no key press, so combos report the change
            // through activated as well.
            if (auto* combo = qobject_cast<QComboBox*>(controle)) {
                connect(combo, &QComboBox::activated, this,
                        [this, campo] { ExecutaAcao(this, [this, campo] { ND->EntradaPrecoDigitada(campo); }); });
            }
        }
    }

    // The button starts disabled; the dataset's state handler further down enables it once a note
    // is being edited. On a page without a form layout it would get no row.
    auto botaoModelo = [this](QWidget* pagina, const QString& nome, void (TFCadNotaDespacho::*handler)()) {
        auto* button = new QPushButton(QStringLiteral("..."), pagina);
        button->setObjectName(nome);
        button->setToolTip(QStringLiteral("Modelo"));
        if (auto* campos = qobject_cast<QFormLayout*>(pagina->layout()))
            campos->addRow(button);
        connect(button, &QPushButton::clicked, this, [this, handler] { executa(handler); });
        button->setEnabled(false);
        return button;
    };
    // These letters are the keys montaValores stored in AbasTarifa. A letter missing from
    // TiposTarifaND would make at throw.
    Bit_Aerea = botaoModelo(AbasTarifa.at(QStringLiteral("A")), QStringLiteral("Bit_Aerea"), &TFCadNotaDespacho::Bit_AereaClick);
    Bit_Rodoviaria = botaoModelo(AbasTarifa.at(QStringLiteral("R")), QStringLiteral("Bit_Rodoviaria"), &TFCadNotaDespacho::Bit_RodoviariaClick);
    Bit_Correio = botaoModelo(AbasTarifa.at(QStringLiteral("C")), QStringLiteral("Bit_Correio"), &TFCadNotaDespacho::Bit_CorreioClick);
    Bit_Expressa = botaoModelo(AbasTarifa.at(QStringLiteral("E")), QStringLiteral("Bit_Expressa"), &TFCadNotaDespacho::Bit_ExpressaClick);
    Bit_Generalidade = botaoModelo(PageControl2->widget(0), QStringLiteral("Bit_Generalidade"), &TFCadNotaDespacho::Bit_GeneralidadeClick);

    DBChk_PreEmissao = new korv::ui::DBCheckBox(QStringLiteral("Pré-Emissão"), TabLancamento);
    DBChk_PreEmissao->setObjectName(QStringLiteral("DBChk_PreEmissao"));
    DBChk_PreEmissao->setValues(QStringLiteral("S"), QStringLiteral("N"));
    DBChk_PreEmissao->bind(DS_NotaDespacho, QStringLiteral("PREEMISSAO"));
    // rowCount is the first row after those already in the grid. Adding this box extends the grid,
    // so the next box uses rowCount() - 1 to land beside it on the same row.
    if (auto* grade = qobject_cast<QGridLayout*>(TabLancamento->layout()))
        grade->addWidget(DBChk_PreEmissao, grade->rowCount(), 0);
    connect(DBChk_PreEmissao, &QCheckBox::clicked, this, [this] { executa(&TFCadNotaDespacho::DBChk_PreEmissaoExit); });
    DBChk_DificuldadeEntrega = new korv::ui::DBCheckBox(QStringLiteral("Dificuldade de Entrega"), TabLancamento);
    DBChk_DificuldadeEntrega->setObjectName(QStringLiteral("DBChk_DificuldadeEntrega"));
    DBChk_DificuldadeEntrega->bind(DS_NotaDespacho, QStringLiteral("TP_DIFICULDADE_ENTREGA"));
    if (auto* grade = qobject_cast<QGridLayout*>(TabLancamento->layout()))
        grade->addWidget(DBChk_DificuldadeEntrega, grade->rowCount() - 1, 1);

    // A kind picked by the user resolves the payer's tariff for it.
    connect(DBRGr_Tipo, &korv::ui::DBRadioGroup::itemClicked, this,
            [this] { executa(&TFCadNotaDespacho::DBRGr_TipoClick); });
    // From here on the document drives the screen: a rule that changes a charge, the payer's
    // tariff or the km value only emits a signal, and the slot adjusts the controls.
    connect(ND, &TNotaDespacho::cobrancaAlternada, this, &TFCadNotaDespacho::MostraCobranca);
    connect(ND, &TNotaDespacho::tarifaPagadorRecarregada, this, &TFCadNotaDespacho::MostraTarifaPagadorRecarregada);
    connect(ND, &TNotaDespacho::servicoDescartado, this, [this] { lblServico->clear(); });
    connect(ND, &TNotaDespacho::kmEditavel, this, [this](bool editavel) { HabilitaEditDados(DBEdt_V12, editavel); });
    connect(ND, &TNotaDespacho::preEmissaoHabilitada, DBChk_PreEmissao, &QWidget::setEnabled);
    connect(PageControlND, &QTabWidget::currentChanged, this, [this] { PageControl_PrincipalEnter(); });
    // Listens to the dataset's own signal because onStateChange of the data source already holds
    // DS_NotaDespachoStateChange, and assigning it again would replace that handler.
    connect(ND->Qry_NotaDespacho, &korv::db::Dataset::stateChanged, this, [this](korv::db::DatasetState estado) {
        const bool editando = estado == DatasetState::Insert || estado == DatasetState::Edit;
        for (QPushButton* botao : {Bit_Aerea, Bit_Rodoviaria, Bit_Correio, Bit_Expressa})
            botao->setEnabled(editando);
        const korv::db::Dataset& nd = *ND->Qry_NotaDespacho;
        // Fields are read only while editing, since the dataset may otherwise be closed. With
        // table type "C" and group "PAD" or "STI" the surcharge button stays off although the
        // tariff buttons are on; type "C" with another group enables it.
        const bool correioSemGeneralidade =
            editando && nd.fieldByName(QStringLiteral("TIPO_TABELA")).asString() == QLatin1String("C") &&
            QStringList{QStringLiteral("PAD"), QStringLiteral("STI")}.contains(
                nd.fieldByName(QStringLiteral("SIG_GRUPOCORREIO")).asString());
        Bit_Generalidade->setEnabled(editando && !correioSemGeneralidade);
        // The pre-issue box counts as set by hand only within one edit.
        ND->PreEmissaoManual = false;
        ND->PesoTaxadoEditavel = !DbEdt_PesoTaxado->isReadOnlyField();
    });
    // Sets the starting value by hand, because the handler above has not run yet.
    ND->PesoTaxadoEditavel = !DbEdt_PesoTaxado->isReadOnlyField();
}

// Makes sure the listed price inputs can be typed somewhere. The whole screen is searched, not
// just this tab, so a field another part already shows does not get a second edit.
void TFCadNotaDespacho::garanteEntradasPreco(QWidget* aba)
{
    QGroupBox* grupo = nullptr;
    QFormLayout* campos = nullptr;
    for (const EntradaPrecoTela& entrada : kEntradasPrecoTela) {
        if (!controlesDoCampo(this, QLatin1String(entrada.campo)).empty())
            continue;
        // The group box is created with the first missing field, so no empty frame appears when
        // other parts show them all.
        if (!grupo) {
            grupo = new QGroupBox(QStringLiteral("Dados do Cálculo"), aba);
            grupo->setObjectName(QStringLiteral("gbDadosCalculo"));
            campos = new QFormLayout(grupo);
            aba->layout()->addWidget(grupo);
        }
        campos->addRow(QString::fromUtf8(entrada.legenda),
                       editCampo(grupo, DS_NotaDespacho, QLatin1String(entrada.nome), QLatin1String(entrada.campo)));
    }
}

// The component must be a prefix known to both maps, otherwise at throws. A ticked box locks the
// value and a cleared one lets it be typed.
void TFCadNotaDespacho::MostraCobranca(const QString& componente)
{
    // The box keeps its component's name; its check mark says whether the value is calculated.
    HabilitaEditDados(ValoresComponente.at(componente), !CaixasComponente.at(componente)->isChecked());
}

// After a reload of the payer's tariff the km value and the surcharge model can be changed, even
// where the state handlers had locked them.
void TFCadNotaDespacho::MostraTarifaPagadorRecarregada()
{
    HabilitaEditDados(DBEdt_V12, true);
    Bit_Generalidade->setEnabled(true);
}

// The leading :: selects the free function, since inside the class the plain name means this
// method. The rule runs first because the locks below depend on the factor it may have set.
void TFCadNotaDespacho::DefineTarifaPagadorND()
{
    ::DefineTarifaPagadorND(*ND);
    const korv::db::Dataset& nd = *ND->Qry_NotaDespacho;
    if (!nd.isActive() || nd.isEmpty())
        return;
    const korv::db::Field& fator = nd.fieldByName(QStringLiteral("VL_FATORCUBAGEM"));
    // A null or zero factor locks the cubing factor edits unless the context demands one. A factor
    // above zero, or the demand alone, opens them.
    const bool comFator = !fator.isNull() && fator.asCurrency() > korv::db::Currency();
    for (QWidget* edit : controlesDoCampo(this, QStringLiteral("VL_FATORCUBAGEM")))
        HabilitaDBEdit(edit, comFator || ND->Contexto().ExigeFatorCubagemND);
}

// Box and value are switched together, so one cannot be used without the other.
void TFCadNotaDespacho::habilitaRedespacho(bool livre)
{
    CaixasComponente.at(QStringLiteral("REDESPACHO"))->setEnabled(livre);
    ValoresComponente.at(QStringLiteral("REDESPACHO"))->setEnabled(livre);
}

void TFCadNotaDespacho::AplicaRegraRedespachoKm()
{
    // The free function updates the note and answers whether REDESPACHO may still be used, and the
    // controls follow that answer.
    habilitaRedespacho(AtualizaRedespachoKmND(*ND));
}

// A field can have several controls, perhaps on hidden tabs. The first one that is visible and
// enabled gets the focus; if there is none, the focus stays where it is.
void TFCadNotaDespacho::focaCampo(const QString& campo)
{
    if (!isVisible())
        return;
    for (QWidget* controle : controlesDoCampo(this, campo)) {
        if (!controle->isVisible() || !controle->isEnabled())
            continue;
        controle->setFocus();
        return;
    }
}

void TFCadNotaDespacho::CarregaTarifaPagadorND()
{
    ::CarregaTarifaPagadorND(*ND);
}

// Shared by the four tariff buttons: prepare the document, clear the results, run the dialog for
// the letter and hand over what it returned. There is no test for an abandoned dialog here: empty
// results are passed on to AplicaModeloTarifaND.
void TFCadNotaDespacho::escolheModeloTarifa(const QString& letra)
{
    ND->PreparaEscolhaModeloND();
    const TipoTarifaND* tipo = TipoTarifaPorLetra(letra);
    const korv::db::Dataset& nd = *ND->Qry_NotaDespacho;
    LimpaRetornoPesquisa(1, 4);
    // Air and road share one dialog interface, the road class deriving from the air one, so both
    // are filled through the same pointer. The inner block limits the busy cursor to the
    // construction; without it the cursor would still be busy while the dialog is used.
    if (letra == QLatin1String("A") || letra == QLatin1String("R")) {
        TFPesqSimplesTarifaAerea* dialogo = nullptr;
        {
            korv::ui::BusyCursor ampulheta;
            dialogo = letra == QLatin1String("A") ? new TFPesqSimplesTarifaAerea : new TFPesqSimplesTarifaRodoviaria;
        }
        const EstadoTarifaPagadorND& estado = ND->TarifaPagador;
        dialogo->Edt(3)->setText(CampoAtual(nd, QStringLiteral("REM_SIGLAAEREA")));
        dialogo->Edt(4)->setText(CampoAtual(nd, QStringLiteral("DEST_SIGLAAEREA")));
        dialogo->Edt(5)->setText(letra == QLatin1String("A") ? estado.GrupoAereoPagador : estado.GrupoRodoviarioPagador);
        dialogo->Edt(6)->setText(estado.GrupoAlternativoCliente);
        MostraFormulario(dialogo, true);
    } else {
        // The postal and express searches are opened by name and take no arguments, so the current
        // group travels in the shared CondicaoPesquisa. The guard clears it even after an
        // exception, so that a later search does not inherit it.
        CondicaoPesquisa = literalFiltroND(CampoAtual(nd, QLatin1String(tipo->campoGrupo)));
        const auto limpa = qScopeGuard([] { CondicaoPesquisa.clear(); });
        AbrePesquisa(letra == QLatin1String("C") ? QStringLiteral("TFPesqSimplesTarifaCorreio")
                                                 : QStringLiteral("TFPesqSimplesTarifaExpressa"));
    }
    // The fourth result is passed only for "A" and "R"; for "C" and "E" an empty string goes in
    // its place.
    const bool comGrupo = letra == QLatin1String("A") || letra == QLatin1String("R");
    ND->AplicaModeloTarifaND(letra, RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3,
                             comGrupo ? RetornoPesquisa4 : QString());
}

void TFCadNotaDespacho::Bit_AereaClick()
{
    escolheModeloTarifa(QStringLiteral("A"));
}

void TFCadNotaDespacho::Bit_RodoviariaClick()
{
    escolheModeloTarifa(QStringLiteral("R"));
}

void TFCadNotaDespacho::Bit_CorreioClick()
{
    escolheModeloTarifa(QStringLiteral("C"));
}

void TFCadNotaDespacho::Bit_ExpressaClick()
{
    escolheModeloTarifa(QStringLiteral("E"));
}

// Runs the surcharge search limited to the note's own group, leaving out the sets that the
// selected tariff kind rules out. Results 1 and 3 are used, result 2 is not.
void TFCadNotaDespacho::Bit_GeneralidadeClick()
{
    ND->PreparaEscolhaModeloND();
    const korv::db::Dataset& nd = *ND->Qry_NotaDespacho;
    const QString excluido = TipoGeneralidadeExcluidoND(ND->Contexto().Escolha.selecionado);
    LimpaRetornoPesquisa(1, 4);
    PesquisaGeneralidadeND* dialogo = nullptr;
    {
        korv::ui::BusyCursor ampulheta;
        dialogo = new PesquisaGeneralidadeND(CampoAtual(nd, QStringLiteral("SIG_GRUPOGENERALIDADE")), excluido);
    }
    MostraFormulario(dialogo, true);
    ND->AplicaModeloGeneralidadeND(RetornoPesquisa1, RetornoPesquisa3);
    QWidget* caixaEmergencia = CaixasComponente.at(QStringLiteral("EMERGENCIA"));
    QWidget* valorEmergencia = ValoresComponente.at(QStringLiteral("EMERGENCIA"));
    // nd refers to the live dataset, so this reads the value after the new model has been applied.
    // If the emergency charge is now calculated, both its box and its value are locked.
    const bool emergenciaCalculada = CampoAtual(nd, QStringLiteral("EMERGENCIA_CALC")) == QLatin1String("S");
    caixaEmergencia->setEnabled(!emergenciaCalculada);
    valorEmergencia->setEnabled(!emergenciaCalculada);
}

void TFCadNotaDespacho::DBRGr_TipoClick()
{
    ND->AlteraTipoTabelaND();
}

bool TFCadNotaDespacho::eventFilter(QObject* alvo, QEvent* evento)
{
    if (alvo == GroupBox2 && evento->type() == QEvent::MouseButtonPress)
        GroupBox2Click();
    // The press is only observed: the event goes on to the base class and keeps its normal effect.
    return korv::ui::Form::eventFilter(alvo, evento);
}

// A click on the frame leads to the first charge worth typing. The tests matter because values may
// be hidden or the box locked.
void TFCadNotaDespacho::GroupBox2Click()
{
    QWidget* advalorem = CaixasComponente.at(QStringLiteral("ADVALOREM"));
    if (isVisible() && advalorem->isVisible() && advalorem->isEnabled())
        advalorem->setFocus();
}

// Sends the focus back to the note number, which is enabled only while it may be typed; otherwise
// the normal tab order applies.
void TFCadNotaDespacho::edtOutrosExit()
{
    if (isVisible() && DbEdt_Numero->isVisible() && DbEdt_Numero->isEnabled())
        DbEdt_Numero->setFocus();
}

void TFCadNotaDespacho::DBChk_PreEmissaoExit()
{
    // Runs after the click has changed the box, so isChecked already gives the new choice. The
    // document records it as set by hand until the next change of state.
    ND->DefinePreEmissaoManualND(DBChk_PreEmissao->isChecked());
}

// Runs on each tab change, ahead of PageControl_PrincipalChange, because Qt calls slots in the
// order they were connected. It brings the tariff choice up to date from the open note; without
// one there is nothing to read.
void TFCadNotaDespacho::PageControl_PrincipalEnter()
{
    if (!ND->Aberta())
        return;
    AtualizaAbasTarifaND(ND->Contexto(), *ND->Qry_NotaDespacho);
    MostraEscolhaTarifa();
}

// Passes the change on to Abas, which loads what the selected page needs. It must not be called
// before monta has created Abas.
void TFCadNotaDespacho::PageControl_PrincipalChange()
{
    Abas->PageControl_PrincipalChange();
}
