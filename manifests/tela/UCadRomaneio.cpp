/*
 * Runs the manifest screen: its tabs edit one TRomaneio through data sources placed on that
 * object's datasets. The constructor creates the model first, then the widgets, the hooks, the
 * keys and the lists, and each step uses what the earlier ones made. Tool bar actions pass the
 * combos to the model with leCombos where it needs them, call it, and finish in atualizaTela,
 * which shows its state again and enables the buttons that state allows. In the other direction
 * the model asks for messages, lookups, focus and refreshes through the functions stored in its
 * Tela, which capture the form and are emptied in the destructor.
 */
#include "manifests/tela/UCadRomaneio.h"

#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QPalette>
#include <QGroupBox>
#include <QHeaderView>
#include <QTabBar>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>
#include <QItemSelectionModel>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UOcorrenciaTela.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "forms/UCamposTela.h"
#include "forms/UComboGeral.h"
#include "forms/UFuncoesTela.h"
#include "manifests/tela/UCadVerificaDados.h"
#include "manifests/tela/UFrmColetaAeroporto.h"
#include "manifests/tela/UImpressaoROL.h"
#include "manifests/tela/UInserirRemessa.h"
#include "manifests/tela/UPesqComplexaRomaneio.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/MaskEdit.h"

namespace {

// Letters stored in TP_OPER, by position in cbx_TpOperacao: 0 "Comum" is C, 1 "Aproveitamento" A,
// 2 "Especifico" E, 3 "Dedicado" D. The order must stay in step with the texts added in
// montaCadastro, and both leCombos and atualizaTela count four entries with a literal 4.
const char* const kTiposRomaneio[] = {"C", "A", "E", "D"};

// Turns the model's icon codes into message box flags for the tela.mensagem hook. A code not
// listed gives MB_OK, which is a box with its button and no icon.
int iconeMensagem(int icone)
{
    switch (icone) {
    case RomaneioErro:
        return MB_ICONERROR;
    case RomaneioAviso:
        return MB_ICONWARNING;
    case RomaneioInformacao:
        return MB_ICONINFORMATION;
    default:
        return MB_OK;
    }
}

// The out-of-state rule's settings: Korvelta.ini, section ROMANEIO.
void leRegraForaEstado(SessaoRomaneio& sessao)
{
    // Both settings come from the station's ini file; the last argument of each read is the value
    // used in place of a missing key.
    const ArquivoIni ini(ArquivoIniEstacao());
    sessao.grupoUsuarioForaEstado = ini.le(QStringLiteral("ROMANEIO"), QStringLiteral("GRUPO_USUARIO_FORA_ESTADO"),
                                           QStringLiteral("SAO"));
    // The groups are a comma list of numbers. Empty pieces are skipped and blanks trimmed, so "86,
    // 87,,88" gives 86, 87 and 88; a piece that is not a number enters the list as 0, which is
    // what toInt returns on failure.
    const QString grupos = ini.le(QStringLiteral("ROMANEIO"), QStringLiteral("GRUPOS_FORA_ESTADO"), QStringLiteral("86,87,88"));
    // Emptied first so that the list holds the groups of the ini file and nothing the session came
    // with.
    sessao.gruposForaEstado.clear();
    for (const QString& grupo : grupos.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sessao.gruposForaEstado << grupo.trimmed().toInt();
}

// The folder of the drivers' handheld files: Korvelta.ini, section SIT, key DIR_ROL; the folder
// "Sit" of the working folder when empty. Always ends with a separator.
QString leDiretorioRol()
{
    // Trimmed before the test, so a key holding just blanks counts as empty and falls back to the
    // "Sit" folder.
    QString pasta = ArquivoIni(ArquivoIniEstacao()).le(QStringLiteral("SIT"), QStringLiteral("DIR_ROL"), QString()).trimmed();
    if (pasta.isEmpty())
        pasta = CaminhoPastaSistema(QStringLiteral("Sit"));
    // Either slash is accepted as the ending, so a folder written in the Windows manner does not
    // get a second one: "D:\Rol" becomes "D:\Rol/", while "D:\Rol\" stays as it is.
    if (!pasta.endsWith(QLatin1Char('/')) && !pasta.endsWith(QLatin1Char('\\')))
        pasta += QLatin1Char('/');
    return pasta;
}

// Runs an action when the watched widget loses the focus; with `soNaJanela`, only when the focus
// moves to another control of the screen (not to a message, a list or another window).
class AoPerderFoco : public QObject {
public:
    // The filter is a child of the widget it watches and is destroyed with it, which is why
    // callers create it with a bare new and keep no pointer.
    AoPerderFoco(QWidget* alvo, std::function<void()> acao, bool soNaJanela = false)
        : QObject(alvo), m_acao(std::move(acao)), m_soNaJanela(soNaJanela)
    {
        alvo->installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // An event filter runs before the widget handles the event, so the action works while the
        // widget has yet to process its own loss of focus.
        if (evento->type() == QEvent::FocusOut) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
            // Qt gives ActiveWindowFocusReason when another window becomes active, a message box
            // included, and PopupFocusReason when a menu or drop-down list opens. With soNaJanela
            // both are ignored; without it any loss of focus runs the action.
            if (!m_soNaJanela || (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason))
                m_acao();
        }
        // The event is passed on whatever the action did, so the widget still does its normal work
        // on losing the focus.
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<void()> m_acao;
    bool m_soNaJanela;
};

// Swallows mouse presses on a tab bar while the condition holds.
class RecusaCliqueAba : public QObject {
public:
    // The condition is kept as a function and asked again at each click, so one filter installed
    // when the screen is built follows the manifest in and out of editing.
    RecusaCliqueAba(QWidget* barra, std::function<bool()> recusa) : QObject(barra), m_recusa(std::move(recusa))
    {
        barra->installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // The second press of a double click arrives as MouseButtonDblClick, not as a press, and
        // would change the tab if it were let through. Key presses and setCurrentWidget do not
        // pass here, which leaves the function keys and the code free to switch tabs.
        if ((evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick) && m_recusa())
            return true;
        return QObject::eventFilter(objeto, evento);
    }

private:
    std::function<bool()> m_recusa;
};

// Enter in a masked date cell of the grid selects the hour and minute being edited (characters 12
// to 16 of "dd/mm/yyyy hh:mm") instead of closing the cell, in the columns the condition names.
class HoraAoEnter : public QObject {
public:
    // The viewport is watched because an item view creates its cell editors as children of the
    // viewport, and those editors are what must receive the Enter rule.
    HoraAoEnter(korv::ui::DBGrid* grade, std::function<bool(int coluna)> colunaDeData)
        : QObject(grade), m_grade(grade), m_viewport(grade->viewport()), m_colunaDeData(std::move(colunaDeData))
    {
        m_viewport->installEventFilter(this);
    }
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // Compared by the pointer kept: the viewport's last events come while the grid is
        // being destroyed.
        if (objeto == m_viewport) {
            // ChildPolished is used instead of ChildAdded: the latter is sent while the child is
            // still being constructed, when qobject_cast cannot yet recognise it as a MaskEdit.
            // The same filter then goes on the editor, whose key events reach the part below.
            if (evento->type() == QEvent::ChildPolished)
                if (auto* editor = qobject_cast<korv::ui::MaskEdit*>(static_cast<QChildEvent*>(evento)->child()))
                    editor->installEventFilter(this);
            return QObject::eventFilter(objeto, evento);
        }
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            auto* editor = qobject_cast<QLineEdit*>(objeto);
            // The column is asked for at the moment of the key, since one filter serves the whole
            // grid and the current column changes under it.
            if (editor && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
                m_colunaDeData(m_grade->currentColumnIndex())) {
                // Positions count from 0: in "25/03/2030 14:30" the hour starts at 11 and five
                // characters cover "14:30". Typing then replaces the time and leaves the date.
                editor->setSelection(11, 5);
                // Returning true ends the key here; passed on, Enter would close the cell before
                // the time could be typed.
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }

private:
    korv::ui::DBGrid* m_grade;
    QObject* m_viewport;
    std::function<bool(int)> m_colunaDeData;
};

// The two upper levels under which AplicaDireitosRomaneio asks for button rights. The texts are
// passed as they stand, accents included, so rewording one changes which rights are asked for.
const QString kNivel2 = QStringLiteral("Operação");
const QString kNivel3 = QStringLiteral("Lançamento Romaneio");

}  // namespace

// The order of the steps matters. The model must exist before montaTela, which puts data sources
// on its datasets; the widgets before ligaDocumento, which connects to them; and the combos and
// the columns of DBGrid2 are filled by carregaCombos before habilitaControles sets the first state
// of the buttons.
TFCadRomaneio::TFCadRomaneio(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadRomaneio"));
    SessaoRomaneio sessao;
    // The short login is preferred, with the full one used when there is no short one.
    sessao.usuario = UsuarioLogadoCurto.isEmpty() ? UsuarioLogado : UsuarioLogadoCurto;
    sessao.grupo = GrupoEmpresaLogado;
    sessao.sigla = SiglaGrupoEmpresa;
    sessao.ufGrupo = EstadoGrupoEmpresa;
    sessao.grupoUsuario = DepartamentoUsuario;
    // Exactly "S" turns this on; any other text, an empty one included, leaves it off.
    sessao.liquidaEmThread = LiquidaRolEmThread == QLatin1String("S");
    leRegraForaEstado(sessao);
    // The form is the parent, so the model is deleted among the form's children, after the
    // destructor's body has run.
    Romaneio = new TRomaneio(FDMDataBase->ADODatabase, sessao, this);
    Romaneio->DiretorioRol = leDiretorioRol();
    // The printing object keeps working on the same model. As a member held by unique_ptr it is
    // destroyed before the base class deletes the form's children, so it goes before the model it
    // was given.
    Impressao = std::make_unique<TImpressaoRomaneio>(*Romaneio);
    montaTela();
    ligaDocumento();
    ligaTeclas();
    carregaCombos();
    habilitaControles();
}

TFCadRomaneio::~TFCadRomaneio()
{
    // The data sources let go of the datasets while everything still exists. Sources, grids and
    // model are all deleted later, as descendants of the form, and nothing bound to a source
    // should reach for a dataset during that stage.
    DS_Romaneio->setDataset(nullptr);
    DS_Itens->setDataset(nullptr);
    // The hooks capture this and use its widgets. Emptying them keeps the model, which outlives
    // the destructor's body, from calling into a form that is half destroyed.
    Romaneio->Tela = {};
}

// --- Layout ------------------------------------------------------------------------------------

QPushButton* TFCadRomaneio::botao(const QString& nome, const QString& legenda, std::function<void()> acao)
{
    auto* button = new QPushButton(legenda, ToolBar);
    button->setObjectName(nome);
    ToolBar->addWidget(button);
    // The action is copied into the connection, so the temporary lambda passed by montaTela may go
    // away. It runs through ExecutaAcao, as the other handlers of the screen do.
    connect(button, &QPushButton::clicked, this, [this, acao] { ExecutaAcao(this, acao); });
    return button;
}

// Creates the two data sources first, because the tab builders bind their fields and grids to
// them, then the tool bar and last the tabs.
void TFCadRomaneio::montaTela()
{
    setWindowTitle(QStringLiteral("Cadastro de Romaneio ( Relatório de Operações Locais )"));
    DS_Romaneio = new korv::ui::DataSource(Romaneio->QryRomaneio, this);
    DS_Itens = new korv::ui::DataSource(Romaneio->QryRomaneioItem, this);
    // "Km Total" follows the odometer typed.
    connect(DS_Romaneio, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        korv::db::Dataset& rol = *Romaneio->QryRomaneio;
        // A change without a field concerns the dataset as a whole and is left alone, as are
        // changes outside editing. The test on the two odometer names also stops a loop: the write
        // to KMRODADO below is itself a field change, and it fails this test if it comes back.
        if (!campo || !EmEdicao(rol)
            || (campo->name().compare(QLatin1String("ODOM_FINAL"), Qt::CaseInsensitive) != 0
                && campo->name().compare(QLatin1String("ODOM_INICIAL"), Qt::CaseInsensitive) != 0))
            return;
        const korv::db::Field& final = rol.fieldByName(QStringLiteral("ODOM_FINAL"));
        const korv::db::Field& inicial = rol.fieldByName(QStringLiteral("ODOM_INICIAL"));
        // The distance is a plain difference: 1350 at the end and 1200 at the start give 150. With
        // either reading null the total is set to null too, so that a half-filled pair does not
        // show the other reading as a distance.
        rol.fieldByName(QStringLiteral("KMRODADO"))
            .setValue(final.isNull() || inicial.isNull() ? QVariant() : QVariant(final.asInteger() - inicial.asInteger()));
    });
    connect(DS_Itens, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || !EmEdicao(*Romaneio->QryRomaneioItem))
            return;
        // A choice of the pick list arrives as code and text. "12 - Ausente" is cut at the first
        // hyphen to "12 " and trimmed to "12"; if setting that raises this signal again, the text
        // has no hyphen and nothing more is written. A code typed alone passes untouched.
        if (campo->name().compare(QLatin1String("CODIGO_OCORR"), Qt::CaseInsensitive) == 0) {
            const QString texto = campo->asString();
            if (texto.contains(QLatin1Char('-')))
                campo->setValue(texto.section(QLatin1Char('-'), 0, 0).trimmed());
        } else if (campo->name().compare(QLatin1String("NOME_RECEBEDOR"), Qt::CaseInsensitive) == 0) {
            // This fills the receiver's RG and id. Neither is a field tested here, so those writes
            // do not come back to this branch.
            recebedorEscolhido();
        }
    });
    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);
    Incluir = botao(QStringLiteral("Incluir"), QStringLiteral("&Novo"), [this] { IncluirClick(); });
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), [this] { AlterarClick(); });
    Gravar = botao(QStringLiteral("Gravar"), QStringLiteral("&Gravar"), [this] { GravarClick(); });
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), [this] { CancelarClick(); });
    Pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), [this] { PesquisarClick(); });
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("Imp&rimir"), [this] { ImprimirClick(); });
    Excluir = botao(QStringLiteral("Excluir"), QStringLiteral("&Extornar"), [this] { ExcluirClick(); });
    Excluir->setToolTip(QStringLiteral("Cancela o R.O.L. liberando as operações"));
    Sair = botao(QStringLiteral("Sair"), QStringLiteral("Sair"), [this] { SairClick(); });
    // The captions are narrow literals with accents, so they go through fromUtf8; the object names
    // are plain ASCII and use QLatin1String.
    auto caixa = [this](const char* nome, const char* legenda) {
        auto* box = new QCheckBox(QString::fromUtf8(legenda), ToolBar);
        box->setObjectName(QLatin1String(nome));
        ToolBar->addWidget(box);
        return box;
    };
    cbPreview = caixa("cbPreview", "Ver Impressão");
    cbAdic = caixa("cbAdic", "Adic.");
    ckVerTudo = caixa("ckVerTudo", "Ver tudo");
    ckEtiquetas = caixa("ckEtiquetas", "Etiq");
    connect(cbPreview, &QCheckBox::clicked, this, [this] { cbPreviewClick(); });
    // "Ver tudo" unticked leaves the grids the whole of their tabs.
    ckVerTudo->setChecked(true);
    // Connected after setChecked(true) on purpose: the two header panels are created further down
    // by the tab builders, and the handler must not run on that first tick.
    connect(ckVerTudo, &QCheckBox::toggled, this, [this](bool tudo) {
        pnCadastroRol->setVisible(tudo);
        pnLiquidacaoRol->setVisible(tudo);
    });
    // The shared handler reads cbPreview alone, so a click on "Etiq" does no more than put "Adic."
    // back in step with the preview box.
    connect(ckEtiquetas, &QCheckBox::clicked, this, [this] { cbPreviewClick(); });

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The registration tab comes first and the liquidation tab before the pending one:
    // montaLiquidacao puts a menu on DBGrid1, and montaPendentes sets the double clicks of both
    // DBGrid1 and DBGrid2.
    TabCadastro = montaCadastro();
    TabLiquidacao = montaLiquidacao();
    TabValores = montaValores();
    auto vazia = [](const char* nome) {
        auto* aba = new QWidget;
        aba->setObjectName(QLatin1String(nome));
        aba->setLayout(new QVBoxLayout);
        return aba;
    };
    TabPendentes = montaPendentes();
    // One builder makes both period tabs; false is loading and true unloading, and the flag picks
    // the names, the edits and the dataset.
    TabCarrega = montaPeriodos(false);
    TabDescarrega = montaPeriodos(true);
    TabMdfe = montaMdfe();
    PageControl->addTab(TabCadastro, QStringLiteral("&Cadastro (F7)"));
    PageControl->addTab(TabLiquidacao, QStringLiteral("&Liquidação (F8)"));
    PageControl->addTab(TabPendentes, QStringLiteral("Pendentes (F9)"));
    PageControl->addTab(TabValores, QStringLiteral("Valores (F10)"));
    PageControl->addTab(TabCarrega, QStringLiteral("Carrega (F11)"));
    PageControl->addTab(TabDescarrega, QStringLiteral("Descarrega (F12)"));
    PageControl->addTab(TabMdfe, QStringLiteral("&MDF-e"));
    layout->addWidget(PageControl, 1);
    // Connected once the tabs are in. A QTabWidget emits currentChanged when its first tab is
    // added, and PageControlChange would then ask the model for items while the screen is still
    // being built.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { ExecutaAcao(this, [this] { PageControlChange(); }); });
    // While a manifest is new or being changed the mouse does not change the tab (F7 to F12 do).
    new RecusaCliqueAba(PageControl->tabBar(), [this] { return Romaneio->EmEdicao(); });
}

// Builds the registration tab from top to bottom: the manifest's own fields, the row of choices,
// the row that locates a document to allocate, and the grid of items. The fields are bound to
// DS_Romaneio; the combos are not bound and travel through leCombos and atualizaTela.
QWidget* TFCadRomaneio::montaCadastro()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabCadastro"));
    auto* layout = new QVBoxLayout(aba);
    auto* cabecalho = new QWidget(aba);
    cabecalho->setObjectName(QStringLiteral("pnCadastroRol"));
    pnCadastroRol = cabecalho;
    // Created before the field table because the table takes it as a ready control. Its text is
    // not typed: atualizaTela looks the driver up by CPF and writes the name here.
    EdtMotorista = new QLabel(cabecalho);
    EdtMotorista->setObjectName(QStringLiteral("EdtMotorista"));
    CamposCadastro = new TCamposTela(this, DS_Romaneio, cabecalho, {
        {{.campo = "NUMERO_SEQ", .rotulo = "Número", .tipo = TipoCampo::Leitura, .largura = 8},
         {.campo = "USUARIO", .rotulo = "Resp.Inclusão", .tipo = TipoCampo::Leitura, .largura = 10},
         {.campo = "EMISSAO", .rotulo = "Emissão", .tipo = TipoCampo::Leitura, .largura = 16},
         {.campo = "STATUSNOME", .rotulo = "Status", .tipo = TipoCampo::Leitura, .largura = 9},
         {.campo = "STATUS_TRANSACAO", .rotulo = "Transação", .tipo = TipoCampo::Leitura, .largura = 5}},
        {{.campo = "CPF_MOTORISTA", .rotulo = "[ CPF Motorista ]", .obrigatorio = true, .nome = "Edt_Cpfmotorista",
          .largura = 12, .pesquisa = "TFPesqSimplesMotorista"},
         {.campo = "MOTORISTA_NOME", .rotulo = "Nome do Motorista", .pronto = EdtMotorista},
         {.campo = "PLACA", .rotulo = "Placa Veículo", .obrigatorio = true, .nome = "EdtPlaca", .largura = 8,
          .pesquisa = "TFPesqSimplesVeiculo"},
         {.campo = "ODOM_INICIAL", .rotulo = "Km Inicial", .tipo = TipoCampo::Numero, .nome = "EdtOdomInicial", .largura = 8},
         {.campo = "PRE_ROL", .rotulo = "Pré-ROL", .tipo = TipoCampo::Marca, .nome = "ckPreRol"}},
        {{.campo = "CONF_CARGA", .rotulo = "Conferente", .tipo = TipoCampo::Numero, .nome = "EdtConferente", .largura = 6,
          .pesquisa = "TFPesqSimplesOperador"},
         {.campo = "AJUD_CARGA1", .rotulo = "Ajudantes", .tipo = TipoCampo::Numero, .nome = "EdtAjud1", .largura = 6},
         {.campo = "AJUD_CARGA2", .rotulo = "", .tipo = TipoCampo::Numero, .nome = "EdtAjud2", .largura = 6},
         {.campo = "AJUD_CARGA3", .rotulo = "", .tipo = TipoCampo::Numero, .nome = "EdtAjud3", .largura = 6,
          .pesquisa = "TFPesqSimplesOperador"}},
        {{.campo = "OBSERVACOES", .rotulo = "Observações Gerais", .tipo = TipoCampo::Misto, .colunas = 5}},
    });
    layout->addWidget(cabecalho);
    // The loading helpers' lookup fills the first of the three still empty.
    QAbstractButton* ajudantes = CamposCadastro->botaoPesquisa(QStringLiteral("AJUD_CARGA3"));
    ajudantes->setObjectName(QStringLiteral("BtnPesqAju"));
    // Drops every connection of the button's clicked signal, including the lookup it was given
    // with the fields. Left in place, that one would run together with BtnPesqAjuClick and answer
    // one click with two lookups. It must come before the new connection, which it would otherwise
    // remove as well.
    disconnect(ajudantes, &QAbstractButton::clicked, nullptr, nullptr);
    AoClicar(ajudantes, this, [this] { BtnPesqAjuClick(); });

    auto* escolhas = new QHBoxLayout;
    auto combo = [&](const char* nome, const char* rotulo) {
        escolhas->addWidget(new QLabel(QString::fromUtf8(rotulo), aba));
        auto* c = new QComboBox(aba);
        c->setObjectName(QLatin1String(nome));
        escolhas->addWidget(c, 1);
        return c;
    };
    cbxClassificacao = combo("cbxClassificacao", "Operação");
    cbx_TpOperacao = combo("cbx_TpOperacao", "Tipo de Romaneio");
    // The positions of these texts select the letters of kTiposRomaneio; a text added or moved
    // here needs the same change there.
    cbx_TpOperacao->addItems({QStringLiteral("Comum"), QStringLiteral("Aproveitamento"), QStringLiteral("Especifico"),
                              QStringLiteral("Dedicado")});
    // Both combos share one check. The activated signal comes from a choice made by the user and
    // not from setCurrentIndex, so atualizaTela and IncluirClick can set the combos without
    // running it. The focus filter uses soNaJanela because dropping the list also takes the focus
    // from the combo.
    for (QComboBox* escolha : {cbxClassificacao, cbx_TpOperacao}) {
        connect(escolha, &QComboBox::activated, this, [this] { ExecutaAcao(this, [this] { cbx_TpOperacaoExit(); }); });
        new AoPerderFoco(escolha, [this] { ExecutaAcao(this, [this] { cbx_TpOperacaoExit(); }); }, true);
    }
    cbRotas = combo("cbRotas", "Rotas Cadastradas");
    CBTracking = combo("CBTracking", "Tracking");
    // The postal-code range of an allocation by route, which this version does not offer.
    escolhas->addWidget(new QLabel(QStringLiteral("Drop-Size"), aba));
    EdtDS = new QLineEdit(aba);
    EdtDS->setObjectName(QStringLiteral("EdtDS"));
    EdtDS->setInputMask(QStringLiteral("9999 à 9999;_"));
    escolhas->addWidget(EdtDS);
    layout->addLayout(escolhas);

    auto* alocacao = new QHBoxLayout;
    // The helper puts the label and the combo at the end of the row of choices, but this pair
    // belongs to the allocation row, so the next two lines move them.
    CbTpDoc = combo("CbTpDoc", "Tipo de Remessa");
    // The label sits just before the combo: after four labelled combos and the labelled
    // "Drop-Size" edit the row holds 10 items, this pair makes 12, and item 10 is the label. It
    // must be fetched before the combo is moved, since that changes the count.
    alocacao->addWidget(escolhas->itemAt(escolhas->count() - 2)->widget());
    alocacao->addWidget(CbTpDoc, 1);
    // The position in this list is cast straight to TipoRemessa wherever the document type is
    // needed, so the texts must keep the order of that enumeration.
    CbTpDoc->addItems({QStringLiteral("Nota de Despacho"), QStringLiteral("Ordem de Coleta"), QStringLiteral("Diversos"),
                       QStringLiteral("Fatura"), QStringLiteral("Conhecimento Aéreo"), QStringLiteral("Operação Rodoviária"),
                       QStringLiteral("RCC / Minuta"), QStringLiteral("DTR"), QStringLiteral("Pedido")});
    // Each edit wide enough for what it takes (a sigla, a prefix, a document number).
    auto edit = [&](const char* nome, const char* rotulo, int caracteres) {
        auto* legenda = new QLabel(QString::fromUtf8(rotulo), aba);
        alocacao->addWidget(legenda);
        auto* e = new QLineEdit(aba);
        e->setObjectName(QLatin1String(nome));
        // Room for the given number of zeros in the edit's own font plus 12 pixels, so the width
        // follows the font in use.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 12);
        // The buddy makes the caption's accelerator work: Alt+G goes from "&Grp/Transp" to its
        // edit.
        legenda->setBuddy(e);
        alocacao->addWidget(e);
        return e;
    };
    Edt_Grupo = edit("Edt_Grupo", "&Grp/Transp", 4);
    edtPrefixo = edit("edtPrefixo", "&Pref.", 5);
    // Starts disabled because the type list stands on its first entry, which takes no prefix, and
    // the handler that follows the type is connected after the list is filled.
    edtPrefixo->setEnabled(false);
    EdtLoc = edit("EdtLoc", "Nr. Remessa", 12);
    ExecutarBtn = new QPushButton(QStringLiteral("Localiza Operação"), aba);
    ExecutarBtn->setObjectName(QStringLiteral("ExecutarBtn"));
    alocacao->addWidget(ExecutarBtn);
    AlterarBtn = new QPushButton(QStringLiteral("Altera endereço de entrega"), aba);
    AlterarBtn->setObjectName(QStringLiteral("AlterarBtn"));
    alocacao->addWidget(AlterarBtn);
    AoClicar(AlterarBtn, this, [this] { AlterarBtnClick(); });
    layout->addLayout(alocacao);
    AoClicar(ExecutarBtn, this, [this] { ExecutarBtnClick(); });
    AoSair(EdtLoc, this, [this] { EdtLocExit(); });
    BtnPesqGrupo = new QPushButton(QStringLiteral("..."), aba);
    BtnPesqGrupo->setObjectName(QStringLiteral("BtnPesqGrupo"));
    BtnPesqGrupo->setFixedWidth(24);
    // Inserted by position so that the lookup button stands right after its edit, although the
    // later controls of the row are already in place.
    alocacao->insertWidget(alocacao->indexOf(Edt_Grupo) + 1, BtnPesqGrupo);
    AoClicar(BtnPesqGrupo, this, [this] { BtnPesqGrupoClick(); });
    // The model judges the group or carrier for the type chosen. When it refuses, the focus goes
    // back with the text selected, so typing replaces the wrong value.
    AoSair(Edt_Grupo, this, [this] {
        if (!Romaneio->SaidaGrupo(TipoRemessa(CbTpDoc->currentIndex()), Edt_Grupo->text())) {
            Edt_Grupo->setFocus();
            Edt_Grupo->selectAll();
        }
    });
    // This signal also comes when code changes the index, so the prefix edit follows the type
    // however it was set.
    connect(CbTpDoc, &QComboBox::currentIndexChanged, this, [this](int indice) {
        edtPrefixo->setEnabled(indice == int(TipoRemessa::Pedido));
        // Choosing the road operation type is itself the command to import the files; it does so
        // while a manifest is being edited and is a plain choice otherwise.
        if (indice == int(TipoRemessa::OperacaoRodoviaria) && Romaneio->EmEdicao())
            ExecutaAcao(this, [this] { Romaneio->ImportaArquivosROL(); });
    });

    // Two columns of this grid take input. "Alocado" hands its choice to EscolhaAlocacao, which
    // reads the first letter, and "Ocorrência" is opened and locked by modoGradeAlocacao according
    // to the row.
    DBGrid1 = new korv::ui::DBGrid(aba);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Itens);
    // A choice of the allocation list marks the rows as its letter typed does.
    DBGrid1->setColumns({{.fieldName = "DOCUMENTO", .title = "Documento", .readOnly = true},
                         {.fieldName = "TIPO_DOC", .title = "Tipo", .readOnly = true},
                         {.fieldName = "REM_DEST", .title = "Destinatário / Remetente", .readOnly = true},
                         {.fieldName = "QTDE", .title = "Vol.", .readOnly = true},
                         {.fieldName = "PESO", .title = "Peso", .readOnly = true},
                         {.fieldName = "CUBAGEM", .title = "Cubagem", .readOnly = true},
                         {.fieldName = "DT_LIMITE", .title = "Prazo Entrega", .readOnly = true},
                         {.fieldName = "DT_EMISSAO", .title = "Emissão", .readOnly = true},
                         {.fieldName = "PRIORIDADE", .title = "Prior.", .readOnly = true},
                         {.fieldName = "ALOCADO", .title = "Alocado",
                          .pickList = {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("P - Alocar Prioridades"),
                                       QStringLiteral("T - Alocar Tudo")},
                          .takesText = [this](int linha, const QString& escolha) { EscolhaAlocacao(linha, escolha); }},
                         {.fieldName = "CODIGO_OCORR", .title = "Ocorrência"},
                         {.fieldName = "ANOTACOES", .title = "Anotações", .readOnly = true}});
    layout->addWidget(DBGrid1, 1);
    return aba;
}

// Builds the liquidation tab: arrival data, address line, item grid, notes panel and the context
// menus of both item grids. DBGrid2 and DBGrid1 share DS_Itens, so they show the same current
// item; the columns of DBGrid2 are set later, in carregaCombos.
QWidget* TFCadRomaneio::montaLiquidacao()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabLiquidacao"));
    auto* layout = new QVBoxLayout(aba);
    auto* painel = new QWidget(aba);
    painel->setObjectName(QStringLiteral("pnLiquidacaoRol"));
    pnLiquidacaoRol = painel;
    // "Km Inicial" is the same ODOM_INICIAL as on the registration tab, read-only here and under
    // another object name. Lookups by field name through focoCampo find the registration control
    // first.
    CamposLiquidacao = new TCamposTela(this, DS_Romaneio, painel, {
        {{.campo = "DT_CHEGADA", .rotulo = "&Data Chegada", .tipo = TipoCampo::Misto, .nome = "EdtDtChegada", .largura = 16},
         {.campo = "ODOM_FINAL", .rotulo = "Km &Final", .tipo = TipoCampo::Numero, .nome = "EdtOdFinal", .largura = 8},
         {.campo = "RESP_BAIXA", .rotulo = "Resp. Baixa", .tipo = TipoCampo::Leitura, .largura = 10},
         {.campo = "ODOM_INICIAL", .rotulo = "Km Inicial", .tipo = TipoCampo::Leitura, .nome = "EdtOdInicialLiq", .largura = 8},
         {.campo = "KMRODADO", .rotulo = "Km Total", .tipo = TipoCampo::Leitura, .nome = "kmRodado", .largura = 8},
         {.campo = "EMISSAOCHEGADA", .rotulo = "Emissão - Chegada", .tipo = TipoCampo::Leitura, .nome = "EmissaoChegada",
          .largura = 25},
         {.campo = "TP_ROL_NOME", .rotulo = "Liquidação", .tipo = TipoCampo::Leitura, .largura = 7}},
        {{.campo = "CONF_DESC", .rotulo = "Conferente", .tipo = TipoCampo::Numero, .nome = "EdtConfDesc", .largura = 6,
          .pesquisa = "TFPesqSimplesOperador"},
         {.campo = "AJUD_DESC1", .rotulo = "Ajudantes", .tipo = TipoCampo::Numero, .nome = "EdtAjudDesc1", .largura = 6},
         {.campo = "AJUD_DESC2", .rotulo = "", .tipo = TipoCampo::Numero, .nome = "EdtAjudDesc2", .largura = 6},
         {.campo = "AJUD_DESC3", .rotulo = "", .tipo = TipoCampo::Numero, .nome = "EdtAjudDesc3", .largura = 6}},
    });
    // Measured from a sample of the full text, two short dates with times and the dash between
    // them, so the end of the period is not cut off.
    QWidget* emissaoChegada = CamposLiquidacao->controle(QStringLiteral("EMISSAOCHEGADA"));
    emissaoChegada->setMinimumWidth(emissaoChegada->fontMetrics().horizontalAdvance(QStringLiteral("00/00 00:00 - 00/00 00:00")) + 16);
    layout->addWidget(painel);
    // The current item's address line, display only.
    DBEdit7 = new korv::ui::DBEdit(aba);
    DBEdit7->setObjectName(QStringLiteral("DBEdit7"));
    DBEdit7->bind(DS_Itens, QStringLiteral("END_BAIRRO_CID"));
    DBEdit7->setReadOnlyField(true);
    DBEdit7->setStyleSheet(QStringLiteral("color: white; background-color: palette(highlight)"));
    layout->addWidget(DBEdit7);
    DBGrid2 = new korv::ui::DBGrid(aba);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(DS_Itens);
    layout->addWidget(DBGrid2, 1);
    // Hidden until the model calls tela.mostraNotas, which may also move the panel to another tab;
    // the tab it is created on is just its first home.
    PanelOcor = new QGroupBox(QStringLiteral("  Observações da Ocorrência de SAC"), aba);
    PanelOcor->setObjectName(QStringLiteral("PanelOcor"));
    auto* notas = new QHBoxLayout(PanelOcor);
    DBMemo1 = new korv::ui::DBMemo(PanelOcor);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->bind(DS_Itens, QStringLiteral("ANOTACOES"));
    notas->addWidget(DBMemo1, 1);
    auto* fecha = new QPushButton(QStringLiteral("X"), PanelOcor);
    fecha->setObjectName(QStringLiteral("BtnClose"));
    fecha->setFixedWidth(24);
    notas->addWidget(fecha, 0, Qt::AlignTop);
    AoClicar(fecha, this, [this] { PanelOcor->hide(); });
    PanelOcor->hide();
    layout->addWidget(PanelOcor);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupItens"));
    QAction* ocorrencia = menu->addAction(QStringLiteral("Imprimir Ocorrência"));
    ocorrencia->setObjectName(QStringLiteral("ImprimirOcorrencia"));
    connect(ocorrencia, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { ImprimeOcorrenciaClick(nullptr); }); });
    DBGrid1->setPopupMenu(menu);
    // The liquidation grid's views, then the occurrence print.
    auto* vistas = new QMenu(this);
    vistas->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char*, FiltroItens> filtros[] = {
        {"Exibir Tudo", FiltroItens::Todos},       {"Não Conferidas", FiltroItens::NaoConferidas},
        {"Conferidas", FiltroItens::Conferidas},   {"Efetuadas", FiltroItens::Efetuadas},
        {"Com Ocorrência", FiltroItens::ComOcorrencia}, {"Sem Posição", FiltroItens::SemPosicao}};
    for (const auto& [legenda, filtro] : filtros) {
        QAction* acao = vistas->addAction(QString::fromUtf8(legenda));
        // Copied by value because the action runs long after the loop has ended.
        const FiltroItens f = filtro;
        connect(acao, &QAction::triggered, this, [this, f] {
            ExecutaAcao(this, [this, f] {
                // Without an open manifest there is no item list to narrow, so the choice is
                // ignored.
                if (Romaneio->Aberto())
                    Romaneio->FiltraItens(f);
            });
        });
    }
    vistas->addSeparator();
    // The same action object serves both menus. It needs no grid, because the two grids stand on
    // the same current item.
    vistas->addAction(ocorrencia);
    DBGrid2->setPopupMenu(vistas);
    return aba;
}

// Builds the values tab: the hired freight bound to DS_Romaneio, the kind of liquidation, the
// expense list and the last authorisation. The authorisation data is read by PageControlChange
// each time the tab is entered.
QWidget* TFCadRomaneio::montaValores()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabValores"));
    auto* layout = new QVBoxLayout(aba);
    RgTpMotorista = new QLabel(aba);
    RgTpMotorista->setObjectName(QStringLiteral("RgTpMotorista"));
    layout->addWidget(RgTpMotorista);
    auto* painel = new QWidget(aba);
    CamposValores = new TCamposTela(this, DS_Romaneio, painel, {
        {{.campo = "FRETE_TERCEIRO", .rotulo = "Vl. Contratado", .tipo = TipoCampo::Numero, .nome = "EdtFrete", .largura = 10},
         {.campo = "ESCOLTA", .rotulo = "Escolta", .nome = "EdtEscolta", .largura = 2},
         {.campo = "KM_TX_VIAGEM", .rotulo = "Km &Taxada", .tipo = TipoCampo::Numero, .nome = "EdtKmTax", .largura = 8}},
    });
    layout->addWidget(painel);
    auto* tipo = new QHBoxLayout;
    RbLocal = new QRadioButton(QStringLiteral("&Local"), aba);
    RbLocal->setObjectName(QStringLiteral("RbLocal"));
    // The two radio buttons share a parent, so Qt keeps one of them ticked, and leCombos needs to
    // read just this one: ticked is local, unticked is travel.
    RbLocal->setChecked(true);
    RbViagem = new QRadioButton(QStringLiteral("&Viagem"), aba);
    RbViagem->setObjectName(QStringLiteral("RbViagem"));
    tipo->addWidget(RbLocal);
    tipo->addWidget(RbViagem);
    tipo->addStretch();
    layout->addLayout(tipo);
    auto* despesas = new QHBoxLayout;
    despesas->addWidget(new QLabel(QStringLiteral("Despesa"), aba));
    cbx_Despesa = new QComboBox(aba);
    cbx_Despesa->setObjectName(QStringLiteral("cbx_Despesa"));
    despesas->addWidget(cbx_Despesa, 1);
    SB_CadDespesa = new QPushButton(QStringLiteral("..."), aba);
    SB_CadDespesa->setObjectName(QStringLiteral("SB_CadDespesa"));
    SB_CadDespesa->setFixedWidth(24);
    despesas->addWidget(SB_CadDespesa);
    layout->addLayout(despesas);
    AoClicar(SB_CadDespesa, this, [] { AbreFormularioPorNome(QStringLiteral("TFCadDespesaOperacao"), true); });
    // The last authorisation of the hired freight, display only.
    gbAutorizarROL = new QGroupBox(QStringLiteral("Autorização de Frete"), aba);
    gbAutorizarROL->setObjectName(QStringLiteral("gbAutorizarROL"));
    auto* autorizacao = new QGridLayout(gbAutorizarROL);
    auto* fonte = new korv::ui::DataSource(Romaneio->QryAutorizaRomaneio, this);
    const std::pair<const char*, const char*> campos[] = {{"Nr.", "ID_AUTORIZAROL"},       {"Responsável", "DS_USUAAUTORIZAROL"},
                                                          {"Data/Hora", "DT_USUAAUTORIZAROL"}, {"Valor", "VL_FRETETERCEIRO"},
                                                          {"Aut.", "TP_AUTORIZADO"},          {"Comentários", "DS_COMENTARIOS"}};
    // Captions go in row 0 and edits in row 1 of the same column, and the counter moves on after
    // the edit. Six fields fill columns 0 to 5 and leave it at 6, where the button is placed.
    int coluna = 0;
    for (const auto& [rotulo, campo] : campos) {
        autorizacao->addWidget(new QLabel(QString::fromUtf8(rotulo), gbAutorizarROL), 0, coluna);
        auto* edit = new korv::ui::DBEdit(gbAutorizarROL);
        edit->setObjectName(QStringLiteral("DbEdt_") + QLatin1String(campo));
        edit->bind(fonte, QLatin1String(campo));
        edit->setReadOnlyField(true);
        autorizacao->addWidget(edit, 1, coluna++);
    }
    ImprimirDacte = new QPushButton(QStringLiteral("Autorização"), gbAutorizarROL);
    ImprimirDacte->setObjectName(QStringLiteral("ImprimirDacte"));
    ImprimirDacte->setToolTip(QStringLiteral("Abre a página da autorização do frete"));
    autorizacao->addWidget(ImprimirDacte, 1, coluna);
    AoClicar(ImprimirDacte, this, [this] { Romaneio->ImprimirDacteClick(); });
    layout->addWidget(gbAutorizarROL);
    layout->addStretch();
    return aba;
}

// "&MDF-e": the reason log of the manifest's MDF-e, from which it is shown or closed.
QWidget* TFCadRomaneio::montaMdfe()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("Mdfe"));
    auto* layout = new QVBoxLayout(aba);
    DBGrid7 = new korv::ui::DBGrid(aba);
    DBGrid7->setObjectName(QStringLiteral("DBGrid7"));
    // The log has a data source of its own. Its dataset belongs to the model, whose MdfeShow is
    // called when the tab is entered.
    DBGrid7->setDataSource(new korv::ui::DataSource(Romaneio->QryROLCancelamento, this));
    DBGrid7->setReadOnly(true);
    DBGrid7->setColumns({{.fieldName = "DT_HORA", .title = "Data/Hora"},
                         {.fieldName = "USUARIO", .title = "Responsável"},
                         {.fieldName = "DS_MOTIVO", .title = "Motivo", .width = 260},
                         {.fieldName = "OBSERVACAO", .title = "Comentários", .width = 320}});
    layout->addWidget(DBGrid7, 1);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmLogCancel"));
    QAction* visualizar = menu->addAction(QStringLiteral("Visualizar MDF-e"));
    visualizar->setObjectName(QStringLiteral("VisualizarMDFe1"));
    menu->addSeparator();
    QAction* encerrar = menu->addAction(QStringLiteral("Encerrar MDF-e"));
    encerrar->setObjectName(QStringLiteral("EncerrarMDFe1"));
    connect(visualizar, &QAction::triggered, this, [this] { ExecutaAcao(this, [this] { Romaneio->VisualizarMDFe(); }); });
    connect(encerrar, &QAction::triggered, this, [this] {
        ExecutaAcao(this, [this] {
            korv::db::Dataset& log = *Romaneio->QryROLCancelamento;
            // The closing is asked for with the reason type of the selected log row. With the log
            // closed or empty a null value goes instead, so the field is not read where there is
            // no row.
            Romaneio->EncerraMDFeRomaneio(log.isActive() && !log.isEmpty() ? log.fieldByName(QStringLiteral("ID_TP_MOTIVO")).value()
                                                                   : korv::db::Variant());
        });
    });
    DBGrid7->setPopupMenu(menu);
    return aba;
}

// "Pendentes (F9)": the manifests in transit of a company group, narrowed by driver, opened here.
QWidget* TFCadRomaneio::montaPendentes()
{
    // Besides the pending list, this builder sets the double clicks of the two item grids, so it
    // must run after the registration and liquidation tabs have created them.
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabPendentes"));
    auto* layout = new QVBoxLayout(aba);
    pgCtrlPendentes = new QTabWidget(aba);
    pgCtrlPendentes->setObjectName(QStringLiteral("pgCtrlPendentes"));
    auto* pesquisa = new QWidget;
    pesquisa->setObjectName(QStringLiteral("tsPendentesMotoristas"));
    auto* mapa = new QWidget;
    mapa->setObjectName(QStringLiteral("tsPendentesMap"));
    mapa->setLayout(new QVBoxLayout);
    mapa->layout()->addWidget(new QLabel(QStringLiteral("A localização do veículo abre no navegador."), mapa));
    pgCtrlPendentes->addTab(pesquisa, QStringLiteral("Pesquisa"));
    pgCtrlPendentes->addTab(mapa, QStringLiteral("Localização do Veículo"));
    layout->addWidget(pgCtrlPendentes, 1);

    auto* vertical = new QVBoxLayout(pesquisa);
    auto* filtros = new QHBoxLayout;
    auto edit = [&](const char* nome, const char* rotulo, int caracteres, bool leitura) {
        filtros->addWidget(new QLabel(QString::fromUtf8(rotulo), pesquisa));
        auto* e = new QLineEdit(pesquisa);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(leitura);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 12);
        filtros->addWidget(e);
        return e;
    };
    Edt1 = edit("Edt1", "Romaneio", 8, true);
    // Read-only: the group changes through the lookup, the "X" button or the entry into the tab,
    // which keeps the short code and the name beside it in agreement.
    edtFiltro2 = edit("edtFiltro2", "Grupo Empresa", 4, true);
    edtFiltro12 = new QLineEdit(pesquisa);
    edtFiltro12->setObjectName(QStringLiteral("edtFiltro12"));
    edtFiltro12->setReadOnly(true);
    edtFiltro12->setMinimumWidth(edtFiltro12->fontMetrics().horizontalAdvance(QStringLiteral("Belo Horizonte")) + 16);
    filtros->addWidget(edtFiltro12, 1);
    SB_PesqCidade = new QPushButton(QStringLiteral("..."), pesquisa);
    SB_PesqCidade->setObjectName(QStringLiteral("SB_PesqCidade"));
    SB_PesqCidade->setFixedWidth(24);
    filtros->addWidget(SB_PesqCidade);
    SB_LimpaCidade = new QPushButton(QStringLiteral("X"), pesquisa);
    SB_LimpaCidade->setObjectName(QStringLiteral("SB_LimpaCidade"));
    SB_LimpaCidade->setFixedWidth(24);
    filtros->addWidget(SB_LimpaCidade);
    Edt2 = edit("Edt2", "Motorista", 20, false);
    Btn2Executar = new QPushButton(QStringLiteral("Localizar"), pesquisa);
    Btn2Executar->setObjectName(QStringLiteral("Btn2Executar"));
    filtros->addWidget(Btn2Executar);
    BitBtnOK = new QPushButton(QStringLiteral("Abrir"), pesquisa);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setToolTip(QStringLiteral("Abre o romaneio selecionado"));
    filtros->addWidget(BitBtnOK);
    vertical->addLayout(filtros);
    auto* fonte = new korv::ui::DataSource(Romaneio->QrySelecao, this);
    DBGrid_Nivel1 = new korv::ui::DBGrid(pesquisa);
    DBGrid_Nivel1->setObjectName(QStringLiteral("DBGrid_Nivel1"));
    DBGrid_Nivel1->setDataSource(fonte);
    DBGrid_Nivel1->setReadOnly(true);
    DBGrid_Nivel1->setColumns({{.fieldName = "NUMERO_SEQ", .title = "Romaneio"},
                               {.fieldName = "EMISSAO", .title = "Dt. Emissao"},
                               {.fieldName = "NOME", .title = "Motorista", .width = 260},
                               {.fieldName = "TP_OPER", .title = "Tipo Operação"},
                               {.fieldName = "VL_TOTAL_ROL", .title = "Vl. Total ROL"}});
    vertical->addWidget(DBGrid_Nivel1, 1);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmPendentes"));
    QAction* exportar = menu->addAction(QStringLiteral("Exportar"));
    connect(exportar, &QAction::triggered, this, [this] {
        ExecutaAcao(this, [this] {
            // An inactive query means that no search was made, and the user is told so. A search
            // that found nothing still counts as active and goes on to the export.
            if (Romaneio->QrySelecao->isActive())
                ExportaGrid(DBGrid_Nivel1, true);
            else
                MensagemTitulo(this, QStringLiteral("Não há registros para exportar. Por favor efetue a consulta!"),
                               QStringLiteral("Korvelta"), MB_ICONINFORMATION);
        });
    });
    DBGrid_Nivel1->setPopupMenu(menu);
    // Moving in the list shows the row's number and driver.
    connect(fonte, &korv::ui::DataSource::dataChanged, this, [this] {
        korv::db::Dataset& lista = *Romaneio->QrySelecao;
        const bool linha = lista.isActive() && !lista.isEmpty();
        Edt1->setText(linha ? lista.fieldByName(QStringLiteral("NUMERO_SEQ")).asString() : QString());
        Edt2->setText(linha ? lista.fieldByName(QStringLiteral("NOME")).asString().trimmed() : QString());
    });
    AoClicar(SB_PesqCidade, this, [this] { SB_PesqCidadeClick(); });
    AoClicar(SB_LimpaCidade, this, [this] {
        edtFiltro2->clear();
        edtFiltro12->clear();
    });
    AoClicar(Btn2Executar, this, [this] { Btn2ExecutarClick(); });
    AoClicar(BitBtnOK, this, [this] { BitBtnOKClick(); });
    DBGrid_Nivel1->onDblClick = [this] { ExecutaAcao(this, [this] { BitBtnOKClick(); }); };
    connect(DBGrid_Nivel1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ExecutaAcao(this, [this, coluna] { DBGrid_Nivel1TitleClick(coluna); }); });
    // The registration grid decides by the mode in DBGrid1DblClick, while a double click on the
    // liquidation grid just opens the item's document.
    DBGrid1->onDblClick = [this] { ExecutaAcao(this, [this] { DBGrid1DblClick(); }); };
    DBGrid2->onDblClick = [this] { ExecutaAcao(this, [this] { AbreDocumentoItem(); }); };
    // The second tab works as a button: choosing it goes straight back to the list, and the
    // vehicle's page is opened when the current row has an IDNEXTEL.
    connect(pgCtrlPendentes, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba != 1)
            return;
        ExecutaAcao(this, [this] {
            korv::db::Dataset& lista = *Romaneio->QrySelecao;
            const QString radio = lista.isActive() && !lista.isEmpty()
                                      ? lista.fieldByName(QStringLiteral("IDNEXTEL")).asString().trimmed()
                                      : QString();
            // This raises currentChanged again, now with index 0, and the test at the top of the
            // handler ends that second call.
            pgCtrlPendentes->setCurrentIndex(0);
            if (!radio.isEmpty())
                AbrePaginaWeb(QString(), ServidorWebFabricante() + QStringLiteral("maps/?session=") + SessaoWebUsuario()
                                             + QStringLiteral("&track=on&id=0"));
        });
    });
    return aba;
}

void TFCadRomaneio::BtnPesqAjuClick()
{
    korv::db::Dataset& rol = *Romaneio->QryRomaneio;
    // The lookup is opened first and its answer dropped if no manifest is loaded, since there
    // would be no field to hold it.
    const QString matricula = AbrePesquisa(QStringLiteral("TFPesqSimplesOperador")).trimmed();
    if (matricula.isEmpty() || !rol.isActive())
        return;
    for (const char* campo : {"AJUD_CARGA1", "AJUD_CARGA2", "AJUD_CARGA3"}) {
        // The first blank field takes the number: with AJUD_CARGA1 filled and AJUD_CARGA2 blank it
        // goes to the second. When the three are filled nothing is replaced.
        if (rol.fieldByName(QLatin1String(campo)).asString().trimmed().isEmpty()) {
            GravaRetorno(rol, QLatin1String(campo), matricula);
            return;
        }
    }
}

// The carrier of an AWB or the branch of any other document, picked from its lookup.
void TFCadRomaneio::BtnPesqGrupoClick()
{
    const bool aereo = CbTpDoc->currentIndex() == int(TipoRemessa::ConhecimentoAereo);
    AbrePesquisa(aereo ? QStringLiteral("TFPesqSimplesTransportadora") : QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    // The two lookups leave the short code in different globals: the carrier's in RetornoPesquisa1
    // and the branch's in RetornoPesquisa3.
    const QString sigla = (aereo ? RetornoPesquisa1 : RetornoPesquisa3).trimmed();
    // A blank answer keeps what was already typed. The focus then goes to the document number if
    // there is a group, and stays on the group if there is none.
    if (!sigla.isEmpty())
        Edt_Grupo->setText(sigla);
    (Edt_Grupo->text().trimmed().isEmpty() ? static_cast<QWidget*>(Edt_Grupo) : static_cast<QWidget*>(EdtLoc))->setFocus();
}

void TFCadRomaneio::cbx_TpOperacaoExit()
{
    // The model receives the position of the type, 0 to 3, or -1 when none is chosen. The check
    // also runs on leaving the operation combo, yet a refusal puts the focus on the type of
    // manifest in both cases.
    if (!Romaneio->SaidaTipoRomaneio(cbx_TpOperacao->findText(cbx_TpOperacao->currentText())))
        cbx_TpOperacao->setFocus();
}

void TFCadRomaneio::SB_PesqCidadeClick()
{
    // A cancelled lookup leaves the filter as it was. A pick sets the short code from
    // RetornoPesquisa3 and the name from RetornoPesquisa2, the same pair that PageControlChange
    // fills for the logged group.
    if (AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed().isEmpty())
        return;
    edtFiltro2->setText(RetornoPesquisa3.trimmed());
    edtFiltro12->setText(RetornoPesquisa2.trimmed());
}

void TFCadRomaneio::Btn2ExecutarClick()
{
    // The search is tried first, with whatever filters there are. The group lookup opens when the
    // search fails and no group was given; it fills the filter, and the user then starts the
    // search again.
    if (!Romaneio->LocalizaPendentes(edtFiltro2->text(), Edt2->text()) && edtFiltro2->text().trimmed().isEmpty())
        SB_PesqCidadeClick();
}

void TFCadRomaneio::BitBtnOKClick()
{
    // When the model does not open the manifest the user stays on the list. Otherwise the change
    // of tab rereads the items through PageControlChange before the screen is refreshed.
    if (!Romaneio->AbrePendente(edtFiltro2->text()))
        return;
    PageControl->setCurrentWidget(TabCadastro);
    atualizaTela();
}

// "Carrega (F11)" and "Descarrega (F12)": the periods of the manifest and the four dates of a new one.
QWidget* TFCadRomaneio::montaPeriodos(bool descarga)
{
    auto* aba = new QWidget;
    aba->setObjectName(descarga ? QStringLiteral("TabDescarrega") : QStringLiteral("TabCarrega"));
    auto* layout = new QVBoxLayout(aba);
    auto* entrada = new QHBoxLayout;
    // The names of the tab's edits and buttons, loading then unloading.
    static const char* const nomes[2][6] = {
        {"edtIniCarregamento", "edtFimCarregamento", "edtChegEfetCarregamento", "edtSaiEfetCarregamento",
         "btnAddCarregamento", "btnDelCarregamento"},
        {"edtIniDesCarregamento", "edtFimDesCarregamento", "edtChegEfetDesCarregamento", "edtSaiEfetDesCarregamento",
         "btnAddDescarregamento", "btnDelDescarregamento"}};
    // Row 0 holds the loading names and row 1 the unloading ones; entries 0 to 3 name the edits
    // and 4 and 5 the buttons.
    const char* const* nome = nomes[descarga ? 1 : 0];
    // The local reference fills the member that the rest of the form uses. The click handlers
    // further down choose the member again by the flag, because this reference ends with the
    // function.
    PeriodoEdits& edits = descarga ? EdtsDescarregamento : EdtsCarregamento;
    auto data = [&](const char* objeto, const char* rotulo) {
        entrada->addWidget(new QLabel(QString::fromUtf8(rotulo), aba));
        auto* edit = new QLineEdit(aba);
        edit->setObjectName(QLatin1String(objeto));
        // The blank after the semicolon is the mask's filler character. An edit left untouched
        // does not give an empty text: the slashes and the colon stay in it, and the model
        // receives them as they are.
        edit->setInputMask(QStringLiteral("99/99/9999 99:99; "));
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00")) + 16);
        entrada->addWidget(edit);
        return edit;
    };
    edits.inicio = data(nome[0], "Início");
    edits.termino = data(nome[1], "Término");
    edits.chegada = data(nome[2], "Chegada Efetiva");
    edits.saida = data(nome[3], "Saída Efetiva");
    edits.adiciona = new QPushButton(QStringLiteral("+"), aba);
    edits.adiciona->setObjectName(QLatin1String(nome[4]));
    edits.adiciona->setToolTip(QStringLiteral("Inclui o período"));
    edits.remove = new QPushButton(QStringLiteral("-"), aba);
    edits.remove->setObjectName(QLatin1String(nome[5]));
    edits.remove->setToolTip(QStringLiteral("Exclui o período selecionado"));
    entrada->addWidget(edits.adiciona);
    entrada->addWidget(edits.remove);
    entrada->addStretch();
    layout->addLayout(entrada);
    auto* grade = new korv::ui::DBGrid(aba);
    grade->setObjectName(descarga ? QStringLiteral("DBGrid6") : QStringLiteral("DBGrid4"));
    grade->setDataSource(new korv::ui::DataSource(descarga ? Romaneio->QryRomaneioDescarregamento
                                                           : Romaneio->QryRomaneioCarregamento, this));
    grade->setColumns({{.fieldName = "DT_INICIO", .title = "Dt./Hr. Início", .readOnly = true},
                       {.fieldName = "DT_TERMINO", .title = "Dt./Hr. Término", .readOnly = true},
                       {.fieldName = "USUA_INCLUSAO", .title = "Usuário", .readOnly = true},
                       {.fieldName = "DT_INCLUSAO", .title = "Dt.Inclusão", .readOnly = true}});
    layout->addWidget(grade, 1);
    AoClicar(edits.adiciona, this, [this, descarga] {
        const PeriodoEdits& e = descarga ? EdtsDescarregamento : EdtsCarregamento;
        // The four texts go unconverted and in a fixed order: start, end, actual arrival, actual
        // departure.
        Romaneio->AdicionaPeriodo(descarga, e.inicio->text(), e.termino->text(), e.chegada->text(), e.saida->text());
    });
    AoClicar(edits.remove, this, [this, descarga] { Romaneio->RemovePeriodo(descarga); });
    return aba;
}

// --- The document's hooks ------------------------------------------------------------------------

void TFCadRomaneio::ligaDocumento()
{
    // These functions are how the model talks to the user; it holds no widget of this form. They
    // can be called in the middle of any model operation, so a hook that changes the screen must
    // allow for a save or a load still in progress.
    TelaRomaneio& tela = Romaneio->Tela;
    tela.mensagem = [this](const QString& texto, const QString& titulo, int icone) {
        MensagemTitulo(this, texto, titulo, iconeMensagem(icone));
    };
    tela.pergunta = [this](const QString& texto, const QString& titulo) {
        // The liquidation question starts on "No", so that an absent-minded Enter does not
        // liquidate; the others start on "Yes". The test is on the opening words, so rewording
        // that question in the model would move its default button.
        const int padrao = texto.startsWith(QStringLiteral("Deseja liquidar")) ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
        return MensagemTitulo(this, texto, titulo, MB_YESNO | MB_ICONQUESTION | padrao) == IDYES;
    };
    tela.entrada = [this](const QString& titulo, const QString& prompt, const QString& valor) {
        return korv::ui::DialogHost::inputText(this, titulo, prompt, valor);
    };
    tela.pesquisa = [](const QString& classe) { return AbrePesquisa(classe); };
    tela.iniciaProgresso = [this](const QString& titulo, int total) {
        m_andamento = std::make_unique<TFVerAndamento>(this, titulo, false);
        m_andamento->setMaximum(total);
        m_andamento->setValue(0);
        m_andamento->show();
    };
    tela.progresso = [this](int feitos) {
        // A step reported without an open progress window is ignored, so the order of the calls
        // cannot reach a null pointer.
        if (m_andamento)
            m_andamento->setValue(feitos);
    };
    tela.fechaProgresso = [this] { m_andamento.reset(); };
    tela.foco = [this](const QString& campo) { focoCampo(campo); };
    tela.mostraAba = [this](const QString& aba) { mostraAba(aba); };
    tela.imprimeOcorrencia = [](int grupo, int numero) {
        QWidget* tela = AbreFormularioPorNome(QStringLiteral("TFCadRegistroOcorrencia"), false);
        // The form is used through the OcorrenciaTela interface, which a QWidget pointer reaches
        // by dynamic_cast. A form that could not be opened, or one without that interface, gives
        // null and the hook answers false.
        auto* ocorrencia = dynamic_cast<OcorrenciaTela*>(tela);
        if (!ocorrencia)
            return false;
        // The form is minimised while it prints and closed right after, so the user stays on the
        // manifest.
        tela->showMinimized();
        ocorrencia->ImprimeOcorrencia(grupo, numero);
        tela->close();
        return true;
    };
    tela.inserirRemessa = [this](const QString& sigla, const QString& numero) {
        // The final false opens the dialog to insert a document; AlterarBtnClick passes true to
        // the same function to correct an address.
        return InsereRemessa(this, *Romaneio, TipoRemessa::Diversos, sigla, numero, false);
    };
    tela.pesquisaNota = []() -> std::optional<std::pair<int, int>> {
        // A cancelled lookup gives nullopt, which the model can tell apart from a real pair of
        // numbers.
        if (AbrePesquisa(QStringLiteral("TFPesqRapidaNotaDespacho")).trimmed().isEmpty())
            return std::nullopt;
        return std::pair{RetornoPesquisa1.trimmed().toInt(), RetornoPesquisa2.trimmed().toInt()};
    };
    tela.documentoEscolhido = [this](const QString& sigla, const QString& numero) {
        Edt_Grupo->setText(sigla);
        EdtLoc->setText(numero);
    };
    // The combos hold what the clerk chose: the model takes them before the screen follows it.
    tela.atualiza = [this] {
        leCombos();
        atualizaTela();
    };
    tela.escolheTipoOcorrencia = [this](korv::db::Dataset& tipos) -> std::optional<int> {
        // Cleared because this global may still hold the answer of an earlier lookup, which would
        // be taken for a choice if the user cancels this one.
        RetornoPesquisa2.clear();
        TFComboGeral escolha(this, &tipos, QStringLiteral("Pesquisa de Tipos de Ocorrências"),
                             QStringLiteral("Informe o Tipo de Ocorrência:"), QStringLiteral("DS"), false, false, true, QString());
        escolha.Mostra();
        bool ok = false;
        const int id = RetornoPesquisa2.trimmed().toInt(&ok);
        // Both a text that is not a number and the number 0 count as no choice.
        return ok && id != 0 ? std::optional<int>(id) : std::nullopt;
    };
    tela.codigosOcorrencia = [this](const QStringList& codigos) { ofereceCodigosOcorrencia(codigos); };
    tela.mostraDocumento = [](const QString& arquivo) { VisualizaDocumento(arquivo); };
    // The notes go onto whichever tab is active.
    tela.mostraNotas = [this] {
        QWidget* aba = PageControl->currentWidget();
        // A single notes panel serves the whole screen. If the active tab is not its parent, it is
        // moved to the end of that tab's layout.
        if (aba && PanelOcor->parentWidget() != aba) {
            if (auto* layout = qobject_cast<QBoxLayout*>(aba->layout())) {
                PanelOcor->setParent(aba);
                layout->addWidget(PanelOcor);
            }
        }
        // Shown after the move and not before it: setParent hides a widget, so a panel shown
        // earlier would vanish again.
        PanelOcor->show();
        DBMemo1->setFocus();
    };
    tela.escolheAwb = [this](korv::db::Dataset& awbs) {
        TFrmColetaAeroporto escolha(this, &awbs, EdtLoc, Edt_Grupo);
        korv::ui::DialogHost::exec(escolha);
        // The choice is read while the dialog object still exists, after exec has returned.
        return escolha.Escolha();
    };
    // Without soNaJanela, so a cell editor, a message or another window taking the focus also
    // counts as leaving. DBGrid2Exit makes its own tests and does nothing unless the current cell
    // is "Realizada" of a pick-up.
    new AoPerderFoco(DBGrid2, [this] { ExecutaAcao(this, [this] { DBGrid2Exit(); }); });
    // The date columns are looked up at each key press. They cannot be resolved here, because the
    // columns of this grid are set later, in carregaCombos.
    new HoraAoEnter(DBGrid2, [this](int coluna) {
        return coluna == DBGrid2->columnOfField(QStringLiteral("DT_CHEGADA")) ||
               coluna == DBGrid2->columnOfField(QStringLiteral("DT_REALIZADA"));
    });
    // Rows never leave the grids by the keyboard.
    for (korv::ui::DBGrid* grade : {DBGrid1, DBGrid2})
        grade->onKeyDown = [](QKeyEvent& tecla) {
            return tecla.key() == Qt::Key_Delete && (tecla.modifiers() & Qt::ControlModifier);
        };
    new AoPerderFoco(DBGrid1, [this] { ExecutaAcao(this, [this] { DBGrid1Exit(); }); }, true);
    // Counts as leaving a column when the column changes within one row; a move to another row is
    // not reported. The connection is to the present selection model, and giving the view another
    // model would bring a new one without it. The column travels as a number, because a model
    // index should not be kept for later.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (anterior.isValid() && anterior.column() != atual.column() && anterior.row() == atual.row())
                    ExecutaAcao(this, [this, coluna = anterior.column()] { DBGrid1ColExit(coluna); });
            });
    // A cell with a list of choices opens with its list dropped.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& celula) {
        if (DBGrid1->column(celula.column()).pickList.isEmpty())
            return;
        // The editor may be missing or of another kind, and the cast then gives null and nothing
        // is dropped down.
        if (auto* lista = qobject_cast<QComboBox*>(DBGrid1->openEditor(celula.column())))
            lista->showPopup();
    });
    QPalette selecao = DBGrid1->palette();
    selecao.setColor(QPalette::Highlight, QColor(128, 0, 0));
    selecao.setColor(QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(selecao);
    // With soNaJanela, so a message box or another window in front of the notes does not end their
    // editing.
    new AoPerderFoco(DBMemo1, [this] { ExecutaAcao(this, [this] { DBMemo1Exit(); }); }, true);
    ligaImpressao();

    aoSair(QStringLiteral("CPF_MOTORISTA"), [this] { Romaneio->SaidaCpfMotorista(); });
    aoSair(QStringLiteral("PLACA"), [this] { Romaneio->SaidaPlaca(); });
    // Conferee and helpers, at loading and at unloading, share one check. The field name is copied
    // into a QString so that each handler keeps its own.
    for (const char* campo : {"CONF_CARGA", "AJUD_CARGA1", "AJUD_CARGA2", "AJUD_CARGA3", "CONF_DESC", "AJUD_DESC1",
                              "AJUD_DESC2", "AJUD_DESC3"}) {
        const QString nome = QLatin1String(campo);
        aoSair(nome, [this, nome] { Romaneio->SaidaOperador(nome); });
    }
    aoSair(QStringLiteral("ESCOLTA"), [this] { Romaneio->SaidaEscolta(); });
    aoSair(QStringLiteral("ODOM_FINAL"), [this] { Romaneio->SaidaOdometroFinal(); });
    aoSair(QStringLiteral("FRETE_TERCEIRO"), [this] { Romaneio->SaidaFrete(); });
    // The marking keys of the allocation grid, while the items can be edited.
    DBGrid1->onKeyPress = [this](QChar& tecla) {
        // Outside editing the key is left untouched for the grid.
        if (!Romaneio->EmEdicao())
            return;
        const QChar letra = tecla;
        // The key arrives by reference, and blanking it takes it from the grid before the marking.
        // While editing, any character typed on the grid ends here, not just the marking letters;
        // the letter was copied on the line above because this line erases it.
        tecla = QChar();
        // The rows are collected before the marking runs, so it works on the selection as it stood
        // when the key was pressed.
        const QList<int> linhas = linhasMarcadasAlocacao();
        ExecutaAcao(this, [this, letra, linhas] { Romaneio->MarcaAlocacao(letra, linhas); });
    };
}

// A choice of the allocation list on a row: the rows selected when it was made on one of them,
// else its own, marked as its letter typed marks them, once the list has closed.
void TFCadRomaneio::EscolhaAlocacao(int linha, const QString& escolha)
{
    // "P - Alocar Prioridades" is reduced to "P" and "T - Alocar Tudo" to "T"; "S" and "N" stay as
    // they are.
    const QString letra = escolha.trimmed().left(1);
    if (letra.isEmpty())
        return;
    QList<int> linhas = linhasMarcadasAlocacao();
    // The grid gives the row counted from 0 and the dataset counts from 1. With rows 2, 3 and 4
    // selected, a choice on grid row 2 is record 3 and marks the three; a choice on grid row 6
    // marks record 7 alone.
    if (!linhas.contains(linha + 1))
        linhas = {linha + 1};
    // A zero timer runs the marking when control is back in the event loop. The form is its
    // context, so nothing runs if the form has been destroyed meanwhile.
    QTimer::singleShot(0, this, [this, letra, linha, linhas] {
        ExecutaAcao(this, [this, letra, linha, linhas] {
            korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
            // The list may have been read again before the timer fired, and the row may no longer
            // exist.
            if (linha >= itens.recordCount())
                return;
            // The clerk stays on the row he went to.
            const int onde = itens.recNo();
            // The record is set to the row of the choice for the marking and put back afterwards,
            // since the user may already have moved on.
            itens.setRecNo(linha + 1);
            Romaneio->MarcaAlocacao(letra.at(0), linhas);
            itens.setRecNo(onde);
        });
    });
}

// Leaving the allocation grid's occurrence column, or the grid from it, with a code: the code is
// checked as on the liquidation grid.
void TFCadRomaneio::DBGrid1ColExit(int coluna)
{
    korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
    if (coluna != DBGrid1->columnOfField(QStringLiteral("CODIGO_OCORR")) || !itens.isActive() || itens.isEmpty())
        return;
    const QString codigo = itens.fieldByName(QStringLiteral("CODIGO_OCORR")).asString().trimmed();
    // A blank code is allowed and asks for no check, so an occurrence can be cleared.
    if (!codigo.isEmpty())
        Romaneio->ValidaCodigoOcorrencia(codigo);
}

void TFCadRomaneio::DBGrid1Exit()
{
    // The focus going into a cell's own editor does not leave the grid.
    const QWidget* foco = QApplication::focusWidget();
    if (Romaneio->EmEdicao() && !(foco && DBGrid1->isAncestorOf(foco)))
        DBGrid1ColExit(DBGrid1->currentColumnIndex());
}

// An item put back on the manifest leaves the grid in whole rows with the occurrence fixed; one
// taken off lets its occurrence (why it stays behind) be given. Outside a change the grid is
// back to cells.
void TFCadRomaneio::modoGradeAlocacao(bool alocado)
{
    DBGrid1->setRowSelect(alocado);
    auto& colunas = DBGrid1->datasetModel()->columns();
    const int coluna = DBGrid1->columnOfField(QStringLiteral("CODIGO_OCORR"));
    // Leaves early when the column is not there or already has the wanted state, so the model is
    // not reset for nothing at each refresh.
    if (coluna < 0 || coluna >= int(colunas.size()) || colunas[std::size_t(coluna)].readOnly == alocado)
        return;
    colunas[std::size_t(coluna)].readOnly = alocado;
    // The column flags were changed directly in the model's list, which tells the view nothing;
    // the reset makes the grid take them up.
    DBGrid1->datasetModel()->reset();
}

// The occurrence columns of both grids offer these codes with their texts.
void TFCadRomaneio::ofereceCodigosOcorrencia(const QStringList& codigos)
{
    // The new list replaces the former one in both grids. The columns must already be set, because
    // setColumns called afterwards would bring columns without it.
    for (korv::ui::DBGrid* grade : {DBGrid1, DBGrid2}) {
        auto& colunas = grade->datasetModel()->columns();
        const int coluna = grade->columnOfField(QStringLiteral("CODIGO_OCORR"));
        if (coluna >= 0 && coluna < int(colunas.size()))
            colunas[std::size_t(coluna)].pickList = codigos;
    }
}

// The rows (1-based) selected in the allocation grid, or its current row.
QList<int> TFCadRomaneio::linhasMarcadasAlocacao() const
{
    QList<int> linhas;
    // selectedRows reports rows selected across their full width, so in cell mode it is usually
    // empty and the current record is used. Grid rows 0 and 3 become records 1 and 4.
    for (const QModelIndex& indice : DBGrid1->selectionModel()->selectedRows())
        linhas << indice.row() + 1;
    if (linhas.isEmpty())
        linhas << Romaneio->QryRomaneioItem->recNo();
    return linhas;
}

void TFCadRomaneio::ligaImpressao()
{
    TelaImpressaoRol& tela = Impressao->Tela;
    // The options dialog lives on the stack. The pointer kept in m_opcoesImpressao is valid just
    // while exec runs and is cleared right after, and that is what the minimiza hook tests.
    tela.opcoes = [this] {
        TFImpressaoROL opcoes(this);
        opcoes.DefineRomaneio(this, Impressao.get());
        m_opcoesImpressao = &opcoes;
        korv::ui::DialogHost::exec(opcoes);
        m_opcoesImpressao = nullptr;
    };
    tela.minimiza = [this] {
        if (m_opcoesImpressao)
            m_opcoesImpressao->showMinimized();
    };
    tela.geraMdfe = [this](int grupo, int numero) { Romaneio->GeraMDFeRomaneio(grupo, numero); };
    tela.etiquetas = [] { AbreFormularioPorNome(QStringLiteral("TFImpressaoEtiquetaGED"), true); };
    // Enables "Novo" directly; the next atualizaTela works the button out again from the state and
    // the rights.
    tela.liberaNovo = [this] { Incluir->setEnabled(true); };
    // Waits about a second without freezing the screen: events are handled in slices of up to 50
    // ms, with a sleep of 20 ms between them so the loop does not hold the processor. Handlers can
    // therefore run during the wait.
    tela.aguarda = [] {
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
    };
}

void TFCadRomaneio::aoSair(const QString& campo, std::function<void()> acao)
{
    // The action goes to the first group that has the field as a line edit, and the search stops
    // there; that return is what allows the function to be moved inside a loop. A field shown by
    // another kind of control gets no handler.
    for (TCamposTela* campos : {CamposCadastro, CamposLiquidacao, CamposValores}) {
        if (auto* edit = qobject_cast<QLineEdit*>(campos->controle(campo))) {
            AoSair(edit, this, std::move(acao));
            return;
        }
    }
}

void TFCadRomaneio::focoCampo(const QString& campo)
{
    // The groups are searched in the order registration, liquidation, values, and the first
    // control found wins. The tab is not changed here: for a field of another tab the model has to
    // call mostraAba as well.
    for (TCamposTela* campos : {CamposCadastro, CamposLiquidacao, CamposValores}) {
        if (QWidget* controle = campos->controle(campo)) {
            controle->setFocus();
            return;
        }
    }
}

void TFCadRomaneio::mostraAba(const QString& aba)
{
    // These names are keys, not captions: without accents, and the same words GravarClick sends to
    // the model. An unknown name changes nothing.
    if (aba == QLatin1String("Cadastro"))
        PageControl->setCurrentWidget(TabCadastro);
    else if (aba == QLatin1String("Liquidacao"))
        PageControl->setCurrentWidget(TabLiquidacao);
    else if (aba == QLatin1String("Valores"))
        PageControl->setCurrentWidget(TabValores);
}

void TFCadRomaneio::carregaCombos()
{
    // Adds the first column of each row to a combo and clears nothing, so an entry put in before
    // the call stays on top. The values are bound to the query's parameters in order.
    auto preenche = [](QComboBox* combo, const QString& sql, const QVariantList& valores) {
        korv::db::Dataset lista(FDMDataBase->ADODatabase, sql);
        lista.setParamValues(valores);
        lista.open();
        for (lista.first(); !lista.eof(); lista.next())
            combo->addItem(lista.field(0).asString());
    };
    preenche(cbRotas, QStringLiteral("select codigo || ' - ' || descricao from dbo.rotas where cod_grupoempresa = :grp order by codigo"),
             {GrupoEmpresaLogado});
    // The blank entry stands for no route. It goes in after the others, and inserting above the
    // current entry pushes that one from 0 to 1, so the index is set back to 0 explicitly.
    cbRotas->insertItem(0, QString());
    cbRotas->setCurrentIndex(0);
    preenche(cbxClassificacao, QStringLiteral("select id_operacao || ' - ' || ds_operacao from dbo.operacao order by ds_operacao"), {});
    cbxClassificacao->insertItem(0, QString());
    cbxClassificacao->setCurrentIndex(0);
    // Added before the list is read, so it takes position 0 and becomes the current entry by
    // itself. The codes that follow are padded to three digits, 7 becoming "007".
    cbx_Despesa->addItem(QStringLiteral("Selecione"));
    preenche(cbx_Despesa, QStringLiteral("select lpad(des_codigo::text, 3, '0') || '-' || des_descricao from dbo.despesa_operacao "
                                         "order by des_codigo"), {});
    CBTracking->addItem(QStringLiteral("Selecione"));
    preenche(CBTracking, QStringLiteral("select id_tracking || '-' || ds_tracking from dbo.romaneioitem_tracking order by id_tracking"), {});
    // Each code with its text; the cell keeps the code alone.
    QStringList codigos;
    // Occurrences marked inactive are not offered. The " - " between code and text is what the
    // handler in montaTela cuts at, so the two must agree.
    korv::db::Dataset ocorrencias(FDMDataBase->ADODatabase,
                                  QStringLiteral("select codigo || ' - ' || texto from dbo.codocorrencia where inativo = 0 "
                                                 "order by codigo"));
    ocorrencias.open();
    for (ocorrencias.first(); !ocorrencias.eof(); ocorrencias.next())
        codigos << ocorrencias.field(0).asString();
    // Set before ofereceCodigosOcorrencia, which hangs the codes on the occurrence column and
    // would not find it otherwise. The mask of the two date columns is also what makes their
    // editors MaskEdit objects for HoraAoEnter to catch.
    DBGrid2->setColumns({{.fieldName = "DOCUMENTO", .title = "Documento", .readOnly = true},
                         {.fieldName = "TIPO_DOC", .title = "Tipo", .readOnly = true},
                         {.fieldName = "REALIZADA", .title = "Realizada"},
                         {.fieldName = "CODIGO_OCORR", .title = "Ocorrência", .width = 220},
                         {.fieldName = "DT_CHEGADA", .title = "Chegada", .editMask = "99/99/9999 99:99"},
                         {.fieldName = "DT_REALIZADA", .title = "Entrega / Saída", .editMask = "99/99/9999 99:99"},
                         {.fieldName = "NOME_RECEBEDOR", .title = "Recebedor"},
                         {.fieldName = "RG_RECEBEDOR", .title = "R.G. Receb"},
                         {.fieldName = "PERIODO", .title = "Período", .readOnly = true}});
    ofereceCodigosOcorrencia(codigos);
    connect(DBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ExecutaAcao(this, [this, coluna] { DBGrid2TitleClick(coluna); }); });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                // As on the allocation grid, the column just left is treated when the move stays
                // in the row. This comes before the receivers are read, so they reflect what that
                // treatment did.
                if (anterior.isValid() && anterior.column() != atual.column() && anterior.row() == atual.row())
                    ExecutaAcao(this, [this, coluna = anterior.column()] { DBGrid2ColExit(coluna); });
                // Not limited to moves within a row: going up or down the receiver column reads
                // the list again for the new item.
                if (atual.column() == DBGrid2->columnOfField(QStringLiteral("NOME_RECEBEDOR")))
                    ExecutaAcao(this, [this] { ofereceRecebedores(); });
            });
}

// The receivers of the current item's party fill the pick list of "Recebedor", newest first.
void TFCadRomaneio::ofereceRecebedores()
{
    // Kept as a member because recebedorEscolhido needs the rest of the record later. Each entry
    // holds the name at 0, the RG at 1 and the id at 2.
    m_recebedores = Romaneio->CarregaRecebedores();
    QStringList nomes;
    for (const QStringList& recebedor : m_recebedores)
        nomes << recebedor.value(0);
    const int coluna = DBGrid2->columnOfField(QStringLiteral("NOME_RECEBEDOR"));
    auto& colunas = DBGrid2->datasetModel()->columns();
    if (coluna >= 0 && coluna < int(colunas.size()))
        colunas[std::size_t(coluna)].pickList = nomes;
}

// A receiver picked from the list brings the RG and id it was recorded with.
void TFCadRomaneio::recebedorEscolhido()
{
    korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
    const QString nome = itens.fieldByName(QStringLiteral("NOME_RECEBEDOR")).asString().trimmed();
    for (const QStringList& recebedor : m_recebedores) {
        // Compared trimmed and without regard to case, so a name typed by hand also finds its
        // record. The search ends at the first match, which among equal names is the newest, given
        // the order of the list.
        if (recebedor.value(0).trimmed().compare(nome, Qt::CaseInsensitive) != 0)
            continue;
        // An RG already typed for the item is kept, while the id is replaced by the one of the
        // receiver found. A name that is not in the list changes neither field.
        if (itens.fieldByName(QStringLiteral("RG_RECEBEDOR")).asString().trimmed().isEmpty())
            itens.fieldByName(QStringLiteral("RG_RECEBEDOR")).setValue(recebedor.value(1));
        itens.fieldByName(QStringLiteral("ID_RECEBEDOR")).setValue(recebedor.value(2));
        return;
    }
}

// The tabs' keys (F7 to F12, as their captions say).
bool TFCadRomaneio::previewKeyDown(QKeyEvent& event)
{
    const std::pair<int, QWidget*> abas[] = {{Qt::Key_F7, TabCadastro},  {Qt::Key_F8, TabLiquidacao}, {Qt::Key_F9, TabPendentes},
                                             {Qt::Key_F10, TabValores},  {Qt::Key_F11, TabCarrega},   {Qt::Key_F12, TabDescarrega}};
    // Any modifier leaves the key to its other uses, so Alt+F9 and the like do not change the tab.
    if (event.modifiers() != Qt::NoModifier)
        return false;
    for (const auto& [tecla, aba] : abas) {
        if (event.key() == tecla) {
            // A switch made this way does not pass the filter that refuses mouse clicks on the tab
            // bar, so the keys work while a manifest is being edited.
            PageControl->setCurrentWidget(aba);
            return true;
        }
    }
    return false;
}

// Enter in "Nr. Remessa" allocates as "Localiza Operação" does.
void TFCadRomaneio::ligaTeclas()
{
    // Key preview is what brings the keys to previewKeyDown before the control with the focus.
    setKeyPreview(true);
    connect(EdtLoc, &QLineEdit::returnPressed, this, [this] {
        if (!ExecutarBtn->isEnabled())
            return;
        ExecutaAcao(this, [this] {
            // Enter does not take the focus from the edit, so its exit handler has not run. The
            // number is formatted here first, to reach the search in the same form as after a
            // click on the button.
            EdtLocExit();
            ExecutarBtnClick();
        });
    });
}

// The combos and radio buttons the model keeps as texts follow the screen before a save.
void TFCadRomaneio::leCombos()
{
    Romaneio->Operacao = cbxClassificacao->currentText();
    Romaneio->Rota = cbRotas->currentText();
    Romaneio->Tracking = CBTracking->currentText();
    Romaneio->LiquidacaoLocal = RbLocal->isChecked();
    // The type of manifest goes into the dataset and not into a property, so it is written just
    // when there is a record being edited; the combos above are copied in any state.
    if (Romaneio->QryRomaneio->isActive() && !Romaneio->QryRomaneio->isEmpty() && Romaneio->EmEdicao()) {
        const int indice = cbx_TpOperacao->currentIndex();
        // Position 2, "Especifico", gives "E". No choice is -1 and gives an empty text, and the
        // range test keeps that -1 out of the table.
        const QString letra = indice >= 0 && indice < 4 ? QString::fromLatin1(kTiposRomaneio[indice]) : QString();
        // Written on a difference only, so calling this before each action does not put an
        // unchanged record into edit state.
        if (Romaneio->QryRomaneio->fieldByName(QStringLiteral("TP_OPER")).asString() != letra) {
            if (Romaneio->QryRomaneio->state() == korv::db::DatasetState::Browse)
                Romaneio->QryRomaneio->edit();
            Romaneio->QryRomaneio->fieldByName(QStringLiteral("TP_OPER")).setValue(letra);
        }
    }
}

void TFCadRomaneio::atualizaTela()
{
    // Mode "A" is the change of an existing manifest. In it the grid keeps what the last double
    // click set; in any other mode it goes back to cells.
    if (Romaneio->Modo != QLatin1String("A"))
        modoGradeAlocacao(false);
    const bool aberto = Romaneio->QryRomaneio->isActive() && !Romaneio->QryRomaneio->isEmpty();
    if (aberto) {
        const QString tipo = Romaneio->QryRomaneio->fieldByName(QStringLiteral("TP_OPER")).asString();
        for (int i = 0; i < 4; ++i) {
            // A letter that is not in the table leaves the combo on its present entry.
            if (tipo == QLatin1String(kTiposRomaneio[i]))
                cbx_TpOperacao->setCurrentIndex(i);
        }
        // An operation that is not listed leaves the combo as it was, unlike the route below,
        // which is added.
        const int operacao = cbxClassificacao->findText(Romaneio->Operacao);
        if (operacao >= 0)
            cbxClassificacao->setCurrentIndex(operacao);
        // A route of another branch is not listed: it stays as saved, shown at the end.
        int rota = cbRotas->findText(Romaneio->Rota);
        // An empty route matches the blank first entry. One added here is found on the next
        // refresh, so it does not pile up.
        if (rota < 0) {
            cbRotas->addItem(Romaneio->Rota);
            rota = cbRotas->count() - 1;
        }
        cbRotas->setCurrentIndex(rota);
        RbLocal->setChecked(Romaneio->LiquidacaoLocal);
        RbViagem->setChecked(!Romaneio->LiquidacaoLocal);
        // The name is read again at each refresh, so it follows the CPF now in the record; with no
        // CPF the query is skipped and the label emptied.
        const QString cpf = Romaneio->QryRomaneio->fieldByName(QStringLiteral("CPF_MOTORISTA")).asString();
        EdtMotorista->setText(cpf.isEmpty() ? QString()
                                            : FDMDataBase->ADODatabase
                                                  ->queryValue(QStringLiteral("select nome from dbo.motorista where cpf = :cpf"), {cpf})
                                                  .toString());
    }
    // T and L are both shown as a third party. A code that is not in the table gives an empty
    // label.
    static const QHash<QString, QString> tipos = {{"F", "FROTA"}, {"A", "AGREGADO"}, {"T", "TERCEIRO"}, {"L", "TERCEIRO"}};
    RgTpMotorista->setText(tipos.value(Romaneio->TpMotorista));
    habilitaControles();
}

// Works out the state of the controls from three facts: the model is editing, a manifest is open,
// and its STATUS is "L". It computes from scratch, so it can be called after any change; rights
// are applied last.
void TFCadRomaneio::habilitaControles()
{
    const bool edicao = Romaneio->EmEdicao();
    const bool aberto = Romaneio->Aberto();
    // An open manifest in transit takes the arrival data and its items' outcome in place.
    const bool emTransito =
        aberto && Romaneio->QryRomaneio->fieldByName(QStringLiteral("STATUS")).asString() == QLatin1String("L");
    // Auto edit lets a typed key open the record for editing. With it off, a manifest that is
    // already closed is just shown.
    DS_Romaneio->setAutoEdit(edicao || emTransito);
    DS_Itens->setAutoEdit(edicao || emTransito);
    for (QWidget* controle : {static_cast<QWidget*>(cbxClassificacao), static_cast<QWidget*>(cbx_TpOperacao),
                              static_cast<QWidget*>(cbRotas), static_cast<QWidget*>(CBTracking), static_cast<QWidget*>(CbTpDoc),
                              static_cast<QWidget*>(Edt_Grupo), static_cast<QWidget*>(BtnPesqGrupo), static_cast<QWidget*>(EdtLoc),
                              static_cast<QWidget*>(ExecutarBtn), static_cast<QWidget*>(RbLocal), static_cast<QWidget*>(RbViagem)})
        controle->setEnabled(edicao);
    // A liquidated or reversed manifest is closed to changes.
    const bool fechado = aberto && !emTransito;
    Incluir->setEnabled(!edicao);
    Alterar->setEnabled(!edicao && aberto && !fechado);
    // A new manifest can be saved because it is being edited; one in transit can be saved without
    // "Alterar", since its arrival data is typed in place; a closed one outside editing cannot.
    Gravar->setEnabled((edicao || aberto) && !(fechado && !edicao));
    Cancelar->setEnabled(edicao);
    Pesquisar->setEnabled(!edicao);
    AlterarBtn->setEnabled(edicao);
    // Periods are written at once: only while an existing manifest is being changed.
    const bool periodos = aberto && Romaneio->Modo == QLatin1String("A");
    for (const PeriodoEdits* e : {&EdtsCarregamento, &EdtsDescarregamento}) {
        e->adiciona->setEnabled(periodos);
        e->remove->setEnabled(periodos);
    }
    Imprimir->setEnabled(aberto && Romaneio->QryRomaneioItem->isActive() && !Romaneio->QryRomaneioItem->isEmpty());
    // Must stay last: it takes away what the operator may not use, and a later setEnabled would
    // give it back.
    AplicaDireitosRomaneio();
}

// The operator's button rights of Operação > Lançamento Romaneio over what the state allows.
void TFCadRomaneio::AplicaDireitosRomaneio()
{
    const std::pair<QPushButton*, const char*> botoes[] = {{Incluir, "Incluir"}, {Alterar, "Alterar"}, {Excluir, "Excluir"}};
    for (const auto& [botao, direito] : botoes) {
        // Rights can disable a button and do not enable one, so the state decides first; for a
        // button already disabled the right is not asked.
        if (botao->isEnabled() && !DireitoBotaoNivel3(kNivel2, kNivel3, QLatin1String(direito)))
            botao->setEnabled(false);
    }
}

// "Ver Impressão" (and "Etiq", which follows it): with a preview the manual sheet is not added.
void TFCadRomaneio::cbPreviewClick()
{
    // Ticking the preview unticks "Adic." and locks it; unticking brings it back ticked and free
    // to change.
    cbAdic->setChecked(!cbPreview->isChecked());
    cbAdic->setEnabled(!cbPreview->isChecked());
}

// "&Imprimir": the delivery labels ("Etiq") or the options dialog, then the manual sheet ("Adic.").
void TFCadRomaneio::ImprimirClick()
{
    // Both boxes are read at the moment of the click and passed as flags, and the dialogs are
    // opened from there through the hooks of ligaImpressao.
    Impressao->Imprimir(ckEtiquetas->isChecked(), cbAdic->isChecked());
}

// "Altera endereço de entrega": the current item's delivery address in the dialog.
void TFCadRomaneio::AlterarBtnClick()
{
    // The model first looks for the item by the number typed. When it refuses, the number is
    // selected for correction and the dialog does not open.
    if (!Romaneio->IniciaCorrecaoEndereco(EdtLoc->text())) {
        EdtLoc->setFocus();
        EdtLoc->selectAll();
        return;
    }
    InsereRemessa(this, *Romaneio, TipoRemessa(CbTpDoc->currentIndex()), Edt_Grupo->text(), EdtLoc->text(), true);
}

// --- Tool bar ------------------------------------------------------------------------------------

void TFCadRomaneio::IncluirClick()
{
    // The lookup answers are global, so what an earlier search left is cleared before the model
    // starts a new manifest.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    Romaneio->Incluir();
    // The unbound choices go back to their defaults by hand: type "Comum", no operation, no route,
    // no tracking, local liquidation. They would otherwise keep the values of the manifest shown
    // before.
    cbx_TpOperacao->setCurrentIndex(0);
    cbxClassificacao->setCurrentIndex(0);
    cbRotas->setCurrentIndex(0);
    CBTracking->setCurrentIndex(0);
    RbLocal->setChecked(true);
    PageControl->setCurrentWidget(TabCadastro);
    atualizaTela();
}

void TFCadRomaneio::AlterarClick()
{
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    if (Romaneio->Alterar() && PageControl->currentWidget() == TabLiquidacao) {
        // The arrival of a run being liquidated starts at the clock.
        korv::db::Dataset& rol = *Romaneio->QryRomaneio;
        // An arrival already recorded is kept; the clock fills an empty one.
        if (rol.fieldByName(QStringLiteral("DT_CHEGADA")).isNull()) {
            // The record may still be in browse state after the change has begun, and a field can
            // be set only in an edited record.
            if (rol.state() == korv::db::DatasetState::Browse)
                rol.edit();
            const QDateTime agora = QDateTime::currentDateTime();
            rol.fieldByName(QStringLiteral("DT_CHEGADA"))
                .setValue(QDateTime(agora.date(), QTime(agora.time().hour(), agora.time().minute())));
        }
    }
    atualizaTela();
}

// "&Extornar": the manifest in transit reversed with its items.
void TFCadRomaneio::ExcluirClick()
{
    // The reversal also works on the model, so it is given the choices on the screen first, as a
    // save is.
    leCombos();
    Romaneio->Estorna();
    atualizaTela();
}

void TFCadRomaneio::GravarClick()
{
    // Read before anything else, so the model saves what the screen shows and the change of tab
    // below cannot come in between.
    leCombos();
    // Keeps a second click from starting another save while this one shows its questions. The
    // refresh at the end sets the button again from the resulting state.
    Gravar->setEnabled(false);
    QString aba = QStringLiteral("Outra");
    // A save from the values tab counts as one from the registration tab: the page is switched
    // first, so the test below sends "Cadastro". From the pending or period tabs the model gets
    // "Outra".
    if (PageControl->currentWidget() == TabValores)
        PageControl->setCurrentWidget(TabCadastro);
    if (PageControl->currentWidget() == TabCadastro)
        aba = QStringLiteral("Cadastro");
    else if (PageControl->currentWidget() == TabLiquidacao)
        aba = QStringLiteral("Liquidacao");
    Romaneio->GravarClick(aba);
    atualizaTela();
}

void TFCadRomaneio::CancelarClick()
{
    // The combos are not read here, because what was chosen is being dropped; the refresh shows
    // the model's values again.
    Romaneio->Cancelar();
    atualizaTela();
}

void TFCadRomaneio::PesquisarClick()
{
    // Tells the search form which kind of search to open with, so it must be set before the form
    // is created.
    TipoPesquisaRomaneio = QStringLiteral("R");
    TFPesqComplexaRomaneio* pesquisa = nullptr;
    AbreFormulario(pesquisa, true);
    // An empty first answer means that nothing was picked, and the manifest on the screen stays.
    if (RetornoPesquisa1.isEmpty())
        return;
    Romaneio->Pesquisa(RetornoPesquisa1.toInt(), RetornoPesquisa2.toInt());
    atualizaTela();
}

void TFCadRomaneio::SairClick()
{
    close();
}

void TFCadRomaneio::abreRomaneio(const QString& sigla, const QString& numero)
{
    // The tab is changed first: PageControlChange then sets AbaLiquidacao, and the manifest is
    // loaded with the model already knowing which item list to read.
    PageControl->setCurrentWidget(TabLiquidacao);
    Romaneio->abreRomaneio(sigla, numero);
    atualizaTela();
}

// Entry by document code for callers that open any kind of document in the same way. It shares its
// name with a global function, which is why AbreDocumentoItem writes the :: in front.
void TFCadRomaneio::AbreDocumento(const QString& codigo, const QString& numero)
{
    abreRomaneio(codigo, numero);
}

// --- Registration tab ------------------------------------------------------------------------------

void TFCadRomaneio::EdtLocExit()
{
    // The shape of the number depends on the document type chosen, so the same digits may be
    // formatted differently after a change of type.
    EdtLoc->setText(TRomaneio::NumeroRemessaFormatado(TipoRemessa(CbTpDoc->currentIndex()), EdtLoc->text()));
}

void TFCadRomaneio::ExecutarBtnClick()
{
    // The allocation may depend on the operation, the route and the tracking, which the model
    // knows only after this call.
    leCombos();
    Romaneio->Localiza(TipoRemessa(CbTpDoc->currentIndex()), Edt_Grupo->text(), EdtLoc->text(), edtPrefixo->text());
    // Whatever the outcome, the number is left selected for the next document, which can be typed
    // or scanned over it.
    EdtLoc->setFocus();
    EdtLoc->selectAll();
}

// Leaving the liquidation grid from the "Realizada" column of a pick-up while the manifest is being
// edited: its volumes, weight and goods value are checked in "Verifica dados ".
void TFCadRomaneio::DBGrid2Exit()
{
    korv::db::Dataset& rol = *Romaneio->QryRomaneio;
    korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
    // The state of the manifest's own dataset is tested, not the model's mode, so a record opened
    // by typing in place counts as well.
    const bool editando = rol.state() == korv::db::DatasetState::Edit || rol.state() == korv::db::DatasetState::Insert;
    if (!editando || !itens.isActive() || itens.isEmpty()
        || DBGrid2->currentColumnIndex() != DBGrid2->columnOfField(QStringLiteral("REALIZADA"))
        || itens.fieldByName(QStringLiteral("TIPO_DOC")).asString() != QLatin1String("C"))
        return;
    TFCadVerificaDados verifica(this, *Romaneio);
    // The item is identified by the manifest's group and number and the document's group and
    // number; the last three values are the volumes, weight and declared value that the dialog
    // starts from.
    verifica.DefineItem(rol.fieldByName(QStringLiteral("COD_GRP_EMP_ORIGEM")).asInteger(),
                        rol.fieldByName(QStringLiteral("NUMERO_SEQ")).asInteger(),
                        itens.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_DOC")).asInteger(),
                        itens.fieldByName(QStringLiteral("NUM_DOC")).asString().trimmed(),
                        itens.fieldByName(QStringLiteral("QTDE")).asInteger(),
                        itens.fieldByName(QStringLiteral("PESO")).asCurrency(),
                        itens.fieldByName(QStringLiteral("VL_DECLARADO")).asCurrency());
    korv::ui::DialogHost::exec(verifica);
}

// Every tab reads the item list as it shows it (the liquidation tab: the items still to confirm).
void TFCadRomaneio::PageControlChange()
{
    // Set before the items are read, because AbreItensRomaneio uses it to choose between the full
    // list and the items still to confirm.
    Romaneio->AbaLiquidacao = PageControl->currentWidget() == TabLiquidacao;
    Romaneio->AbreItensRomaneio();
    if (PageControl->currentWidget() == TabMdfe)
        Romaneio->MdfeShow();
    if (PageControl->currentWidget() == TabValores)
        Romaneio->AbreAutorizacaoFrete();
    if (PageControl->currentWidget() == TabPendentes) {
        // Always the logged company group's list on entering.
        edtFiltro2->setText(SiglaGrupoEmpresa);
        edtFiltro12->setText(NomeGrupoEmpresa);
        Romaneio->CarregaPendentes();
    }
}

// A title sorts the liquidation grid by its field, ascending, then descending on the next click
// (not the period or the document, and not while a row is being typed).
// Leaving the notes keeps them in the item being edited and takes the clerk back to the arrival
// time of the liquidation grid.
void TFCadRomaneio::DBMemo1Exit()
{
    korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
    // A record merely being browsed is put into edit state, so the notes take part in the next
    // save; one already being edited is left as it is.
    if (itens.isActive() && !itens.isEmpty() && itens.state() == korv::db::DatasetState::Browse)
        itens.edit();
    PanelOcor->hide();
    const int chegada = DBGrid2->columnOfField(QStringLiteral("DT_CHEGADA"));
    if (chegada >= 0) {
        // With no current row the index is -1, and max turns it into row 0, so the cell asked for
        // has a valid row.
        DBGrid2->setCurrentIndex(DBGrid2->model()->index(std::max(DBGrid2->currentRowIndex(), 0), chegada));
        DBGrid2->setFocus();
    }
}

void TFCadRomaneio::DBGrid2TitleClick(int coluna)
{
    korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
    const auto& colunas = DBGrid2->datasetModel()->columns();
    // Sorting while a row is being edited would reorder the list under it, so browse state is
    // required. The column number comes from the header and is checked against the columns the
    // grid has.
    if (!itens.isActive() || itens.state() != korv::db::DatasetState::Browse || coluna < 0 || coluna >= int(colunas.size()))
        return;
    const QString campo = colunas[std::size_t(coluna)].fieldName.toUpper();
    // These two titles do nothing when clicked.
    if (campo == QLatin1String("PERIODO") || campo == QLatin1String("DOCUMENTO"))
        return;
    alternaOrdem(itens, campo);
}

// A list sorted by the field clicked: ascending first, descending when it is already ascending.
void TFCadRomaneio::alternaOrdem(korv::db::Dataset& lista, const QString& campo)
{
    // With no sort, a click on PESO gives "PESO"; the next finds it equal and gives "PESO DESC"; a
    // third finds "PESO DESC" different from "PESO" and goes back to ascending.
    lista.setSort(lista.sort().compare(campo, Qt::CaseInsensitive) == 0 ? campo + QStringLiteral(" DESC") : campo);
}

void TFCadRomaneio::DBGrid_Nivel1TitleClick(int coluna)
{
    korv::db::Dataset& lista = *Romaneio->QrySelecao;
    const auto& colunas = DBGrid_Nivel1->datasetModel()->columns();
    // The state is not tested as on the liquidation grid, since this list is read-only.
    if (lista.isActive() && coluna >= 0 && coluna < int(colunas.size()))
        alternaOrdem(lista, colunas[std::size_t(coluna)].fieldName.toUpper());
}

// Leaving a column of the liquidation grid while the manifest is being changed.
void TFCadRomaneio::DBGrid2ColExit(int coluna)
{
    korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
    // Outside mode "A" the columns can be walked through without any check or message.
    if (Romaneio->Modo != QLatin1String("A") || !itens.isActive() || itens.isEmpty())
        return;
    if (coluna == DBGrid2->columnOfField(QStringLiteral("REALIZADA"))) {
        Romaneio->TrataColunaRealizada();
        return;
    }
    if (coluna != DBGrid2->columnOfField(QStringLiteral("CODIGO_OCORR")))
        return;
    // By now the field holds the code alone, because the handler in montaTela has cut the text of
    // a list choice; that is why it can be compared with "49" directly.
    const QString codigo = itens.fieldByName(QStringLiteral("CODIGO_OCORR")).asString().trimmed();
    // Code 49 is the post office delivery and has a treatment of its own; the other codes go
    // through the common check, and a blank one through neither.
    if (codigo == QLatin1String("49"))
        Romaneio->MarcaEntregaCorreio();
    else if (!codigo.isEmpty())
        Romaneio->ValidaCodigoOcorrencia(codigo);
}

// Changing the manifest, a double click takes the item off or puts it back; otherwise it opens the
// item's document.
void TFCadRomaneio::DBGrid1DblClick()
{
    if (Romaneio->Modo == QLatin1String("A")) {
        // The model turns the item over first, and the grid mode is then taken from the resulting
        // ALOCADO, so a change it refused leaves the grid in step with the data.
        Romaneio->AlternaAlocacaoItem();
        korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
        if (itens.isActive() && !itens.isEmpty())
            modoGradeAlocacao(itens.fieldByName(QStringLiteral("ALOCADO")).asString() == QLatin1String("S"));
        return;
    }
    AbreDocumentoItem();
}

void TFCadRomaneio::AbreDocumentoItem()
{
    korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
    if (!itens.isActive() || itens.isEmpty())
        return;
    const QString tipo = itens.fieldByName(QStringLiteral("TIPO_DOC")).asString().trimmed();
    const QString numero = itens.fieldByName(QStringLiteral("NUM_DOC")).asString().trimmed();
    // A document of type "A" is opened by the first three characters of DOC_INF and its number as
    // text, so "123-4567" gives "123" and leading zeros of the number survive. The others are
    // opened by group code and a numeric number.
    if (tipo == QLatin1String("A"))
        ::AbreDocumento(this, tipo, itens.fieldByName(QStringLiteral("DOC_INF")).asString().left(3), numero);
    else
        AbreDocumentoGrupo(this, tipo, itens.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_DOC")).asInteger(), numero.toInt());
}

// "Imprimir Ocorrência" acts on any item of a loaded manifest.
void TFCadRomaneio::ImprimeOcorrenciaClick(korv::ui::DBGrid* grade)
{
    // The grid does not matter, because both item grids stand on the same dataset and so on the
    // same current record.
    Q_UNUSED(grade);
    korv::db::Dataset& itens = *Romaneio->QryRomaneioItem;
    // A null NUM_ITEM is a row without an item number, and the print identifies the item by that
    // number, so nothing is done.
    if (!itens.isActive() || itens.isEmpty() || itens.fieldByName(QStringLiteral("NUM_ITEM")).isNull())
        return;
    Romaneio->ImprimeOcorrenciaItem(itens.fieldByName(QStringLiteral("COD_GRP_EMP_ORIGEM")).asInteger(),
                                    itens.fieldByName(QStringLiteral("NUMERO_SEQ")).asInteger(), true,
                                    itens.fieldByName(QStringLiteral("NUM_ITEM")).asInteger());
}
