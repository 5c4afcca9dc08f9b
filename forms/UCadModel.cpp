/*
 * Supplies the frame shared by record screens: tool bar, scrolling panel, query, data source and
 * stored procedure. Button clicks reach virtual handlers, which leave the work on the record to a
 * TEditorRegistro and then bring controls and buttons into line with the new state. The
 * constructor builds the widgets and the editor; the descendant then configures them through
 * SetVar and finishes with FormCreate. Window events are passed on to overridable Form methods,
 * and the RetornoPesquisa registers carry keys in from a lookup and field values out on leaving.
 */
#include "forms/UCadModel.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaComplexa.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ScreenFit.h"

TFCadModel::TFCadModel(QWidget* parent) : korv::ui::Form(parent)
{
    // Has to come first: the editor's settings below copy the pointers Qry, ds and Stored that it
    // creates.
    montaTela();
    TEditorRegistro::Config editor;
    editor.consulta = Qry;
    editor.fonte = ds;
    editor.procedimento = Stored;
    editor.dono = this;
    // Called by the editor when it needs the parameters, so they are taken from the row and action
    // of that moment. The text it passes is ignored.
    editor.carregaProcedimento = [this](const QString&) { CarregaStored(); };
    m_editor = std::make_unique<TEditorRegistro>(std::move(editor));
}

TFCadModel::~TFCadModel()
{
    // A screen freed while it shows (a test, a hub dropping its page) would hide its children
    // from ~QWidget, after this part of it is gone: their hide handlers (the detail lists hand
    // the tool bar's letters back) must still find the screen whole.
    if (isVisible())
        hide();
}

void TFCadModel::montaTela()
{
    setObjectName(QStringLiteral("FCadModel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Created before the buttons because botao uses it as their parent and appends to it, which
    // makes the order of the calls the order on screen.
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    Incluir = botao(QStringLiteral("Incluir"), QStringLiteral("&Incluir"), &TFCadModel::IncluirClick);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), &TFCadModel::AlterarClick);
    Excluir = botao(QStringLiteral("Excluir"), QStringLiteral("&Excluir"), &TFCadModel::ExcluirClick);
    ToolBar->addSeparator();
    Gravar = botao(QStringLiteral("Gravar"), QStringLiteral("&Gravar"), &TFCadModel::GravarClick);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), &TFCadModel::CancelarClick);
    ToolBar->addSeparator();
    Pesquisar = botao(QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), &TFCadModel::PesquisarClick);
    ToolBar->addSeparator();
    Sair = botao(QStringLiteral("Sair"), QStringLiteral("&Sair"), &TFCadModel::SairClick);
    layout->addWidget(ToolBar);

    // The fields scroll on a display too small for them.
    auto* rolagem = new korv::ui::ScrollPanel(this);
    rolagem->setObjectName(QStringLiteral("RolagemPainel"));
    Painel = new QWidget;
    Painel->setObjectName(QStringLiteral("Painel"));
    rolagem->setWidget(Painel);
    layout->addWidget(rolagem, 1);

    // Without the data module the connection is null and the widgets are still built.
    korv::db::Connection* conexao = FDMDataBase ? FDMDataBase->ADODatabase : nullptr;
    Qry = new korv::db::Dataset(this);
    Qry->setObjectName(QStringLiteral("Qry"));
    Qry->setConnection(conexao);
    Qry->setUpdateMode(korv::db::UpdateMode::Cached);
    ds = new korv::ui::DataSource(Qry, this);
    ds->setObjectName(QStringLiteral("ds"));
    ds->setAutoEdit(false);
    Stored = new korv::db::StoredProc(this);
    Stored->setObjectName(QStringLiteral("Stored"));
    Stored->setConnection(conexao);

    PopupMenu1CadModel = new QMenu(this);
    PopupMenu1CadModel->setObjectName(QStringLiteral("PopupMenu1CadModel"));
    Exportar1 = PopupMenu1CadModel->addAction(QStringLiteral("Exportar"));
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    connect(Exportar1, &QAction::triggered, this, [this] { executaAcao(&TFCadModel::Exportar1Click); });
}

// The handler is a pointer to a virtual member, so calling it through this runs the descendant's
// override: the Gravar button of a screen that overrides GravarClick reaches that version.
QPushButton* TFCadModel::botao(const QString& nome, const QString& legenda, void (TFCadModel::*handler)())
{
    auto* button = new QPushButton(legenda, ToolBar);
    button->setObjectName(nome);
    ToolBar->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, handler] { executaAcao(handler); });
    return button;
}

QPushButton* TFCadModel::BotaoNaBarra(const QString& nome, const QString& legenda, const QString& dica)
{
    auto* button = new QPushButton(legenda, ToolBar);
    button->setObjectName(nome);
    button->setToolTip(dica);
    ToolBar->addWidget(button);
    return button;
}

void TFCadModel::executaAcao(void (TFCadModel::*handler)())
{
    // Exceptions must not escape into Qt's event loop, so those derived from std::exception are
    // handed to the error handler here. The rest of the failed handler is skipped, including any
    // refresh of controls it had left to do.
    try {
        (this->*handler)();
    } catch (const std::exception& error) {
        TrataExcecao(this, error);
    }
}

// Changes the configuration of the editor that already exists, so it can only follow the base
// constructor. Botoes comes last because it chooses the rights check by Nivel4, set above.
void TFCadModel::SetVar(const ConfigCadastro& config)
{
    m_config = config;
    Nivel2 = config.nivel2;
    Nivel3 = config.nivel3;
    Nivel4 = config.nivel4;
    ParamRetorno1 = config.paramRetorno1.toLower();
    ParamRetorno2 = config.paramRetorno2.toLower();
    ChaveSimples = config.chaveSimples;
    PedeMotivo = config.pedeMotivo;
    TipoMotivo = config.tipoMotivo;

    TEditorRegistro::Config& editor = m_editor->config();
    editor.chaveSimples = ChaveSimples;
    // With a single key the second output parameter is left out even if one was given; with two
    // keys both are listed, in key order.
    editor.retornos = ChaveSimples ? QStringList{ParamRetorno1} : QStringList{ParamRetorno1, ParamRetorno2};
    // An empty function stands for "no reason asked".
    editor.pedeMotivo = PedeMotivo ? std::function<void()>([this] { SolicitaMotivo(); }) : nullptr;
    Botoes();
}

// May be called several times: each group is kept for the searches by field name, and its required
// fields are added to those of the earlier groups.
TCamposTela* TFCadModel::DeclaraCampos(std::vector<LinhaCampos> linhas, QWidget* pai)
{
    auto* campos = new TCamposTela(this, ds, pai ? pai : Painel, std::move(linhas));
    m_campos.push_back(campos);
    m_editor->config().obrigatorios << campos->obrigatorios();
    return campos;
}

QWidget* TFCadModel::Controle(const QString& campo) const
{
    // Groups are searched in the order they were declared, and the first one that knows the field
    // wins.
    for (const TCamposTela* campos : m_campos)
        if (QWidget* controle = campos->controle(campo))
            return controle;
    return nullptr;
}

korv::ui::DBEdit* TFCadModel::Edit(const QString& campo) const
{
    // Null also when the field was declared with another kind of control, so callers have to test
    // the result.
    return qobject_cast<korv::ui::DBEdit*>(Controle(campo));
}

QLabel* TFCadModel::Rotulo(const QString& campo) const
{
    for (const TCamposTela* campos : m_campos)
        if (QLabel* rotulo = campos->rotulo(campo))
            return rotulo;
    return nullptr;
}

void TFCadModel::CarregaStored()
{
    PreencheParametrosStored(*Stored, *Qry, Acao());
    // The parameter is optional: procedures that do not declare it are left as they are.
    if (korv::db::Param* acaoWeb = Stored->findParam(QStringLiteral("@ACAO_WEB")))
        acaoWeb->value = QStringLiteral("N");
}

void TFCadModel::Botoes()
{
    if (Nivel4.isEmpty())
        BotoesNivel3();
    else
        BotoesNivel4();
}

namespace {

BotoesTela botoesDe(TFCadModel& form)
{
    BotoesTela botoes;
    botoes.pesquisar = form.Pesquisar;
    botoes.sair = form.Sair;
    botoes.cancelar = form.Cancelar;
    botoes.gravar = form.Gravar;
    botoes.excluir = form.Excluir;
    botoes.alterar = form.Alterar;
    botoes.incluir = form.Incluir;
    return botoes;
}

}  // namespace

void TFCadModel::BotoesNivel3()
{
    HabilitaBotoesAcesso(Qry, ds, UsuarioLogado, Nivel2, Nivel3, botoesDe(*this));
}

void TFCadModel::BotoesNivel4()
{
    HabilitaBotoesNivel4(Qry, ds, UsuarioLogado, Nivel4, Nivel3, Nivel2, botoesDe(*this));
}

// The caption must be set before this call, since SeparaTitulo copies it. The call to the virtual
// HabilitaCampos means that controls used by a descendant's override must exist by now. Fields
// start locked until Incluir or Alterar.
void TFCadModel::FormCreate()
{
    SeparaTitulo();
    m_primeiroResize = true;
    HabilitaCampos(false);
    Botoes();
    RedirecionaConexaoTarifario(this);
}

void TFCadModel::HabilitaCampos(bool habilitado)
{
    // The general switch comes before the loop, so that the detail lists end up in the state they
    // work out for themselves.
    HabilitaControles(this, habilitado);
    // A detail list switches its own controls by its state and the master's.
    for (TListaDetalhe* lista : findChildren<TListaDetalhe*>()) {
        lista->setEnabled(true);
        lista->Atualiza();
    }
}

void TFCadModel::SeparaTitulo()
{
    TituloCompleto = windowTitle();
    // The short caption is the last word: "Cadastro de Clientes" gives "Clientes". A caption
    // without a space gives an empty one.
    const qsizetype espaco = TituloCompleto.lastIndexOf(QLatin1Char(' '));
    TituloCurto = espaco < 0 ? QString() : TituloCompleto.mid(espaco + 1);
}

void TFCadModel::FormShow()
{
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
    AtribuiMenuExportar();
    unsetCursor();
}

void TFCadModel::AtribuiMenuExportar()
{
    // Done on showing rather than in the constructor, so grids that descendants create later are
    // found too.
    for (korv::ui::DBGrid* grid : findChildren<korv::ui::DBGrid*>())
        grid->setPopupMenu(PopupMenu1CadModel);
}

void TFCadModel::FormClose()
{
    Qry->close();
}

// The key is passed by reference so that it can be changed on the way; keyPressEvent takes a null
// character to mean it was consumed.
void TFCadModel::FormKeyPress(QChar& key)
{
    TrataTecla(key);
    FiltraTecla(key);
}

void TFCadModel::FormResize()
{
    // The first call after FormCreate is swallowed. Later ones rewrite the caption from the saved
    // copies, so a screen that changes its title afterwards must call SeparaTitulo again or lose
    // the change.
    if (m_primeiroResize) {
        m_primeiroResize = false;
        return;
    }
    setWindowTitle(isMinimized() ? TituloCurto : TituloCompleto);
}

// The editor acts first, because the buttons are set by the dataset's state; if it throws, the
// fields stay locked. AlterarClick follows the same order but leaves the edits' contents alone.
void TFCadModel::IncluirClick()
{
    m_editor->incluir();
    LimpaEdits(this);
    HabilitaCampos(true);
    Botoes();
}

void TFCadModel::AlterarClick()
{
    m_editor->alterar();
    HabilitaCampos(true);
    Botoes();
}

void TFCadModel::SolicitaMotivo()
{
    const QString classe = QStringLiteral("TFLogAlteracao");
    std::unique_ptr<QWidget> dialogo(korv::ui::FormRegistry::create(classe));
    if (!dialogo) {
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(classe),
                        MB_ICONWARNING);
        // Aborting, rather than returning, stops the save or delete that asked for the reason.
        throw korv::db::Abort();
    }
    // The unique_ptr owns the dialog, so Qt must not delete it on closing as well.
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    // The registry returns a plain QWidget, so values are passed by property name, without
    // depending on the dialog's class.
    dialogo->setProperty("TipoMotivo", TipoMotivo);
    dialogo->setProperty("MotivoPedido1", MotivoPedido[0]);
    dialogo->setProperty("MotivoPedido2", MotivoPedido[1]);
    if (auto* dialog = qobject_cast<QDialog*>(dialogo.get()))
        korv::ui::DialogHost::exec(*dialog);
    else
        korv::ui::DialogHost::execWidget(*dialogo);
}

// If the editor throws, the lines after it do not run and the fields stay open for correction.
void TFCadModel::GravarClick()
{
    m_editor->gravar();
    HabilitaCampos(false);
    Botoes();
    // Botoes may have disabled the button, or a screen may have hidden it, so both are checked
    // before it takes the focus.
    if (Incluir->isEnabled() && Incluir->isVisible())
        Incluir->setFocus();
}

void TFCadModel::ExcluirClick()
{
    ExcluiComPergunta(QStringLiteral("Confirma exclusão?"));
}

void TFCadModel::ExigeObrigatorios()
{
    m_editor->exigeObrigatorios();
}

// After a confirmed removal the buttons are worked out again, since the dataset may have no row
// left to change or remove.
bool TFCadModel::ExcluiComPergunta(const QString& pergunta)
{
    if (!m_editor->excluir(pergunta))
        return false;
    Botoes();
    return true;
}

void TFCadModel::CancelarClick()
{
    m_editor->cancelar();
    HabilitaCampos(false);
    Botoes();
}

// An empty first register opens the query with no keys instead of a blank one. On a two-key
// screen, registers "SP" and "12" open the record {"SP", "12"}. Without a configured lookup only
// the buttons are refreshed.
void TFCadModel::PesquisarClick()
{
    if (!m_config.pesquisa.isEmpty()) {
        AbrePesquisa(m_config.pesquisa, m_config.pedidoPesquisa);
        if (RetornoPesquisa1.isEmpty())
            m_editor->abrePorChaves({});
        else
            m_editor->abrePorChaves(ChaveSimples ? QStringList{RetornoPesquisa1}
                                                 : QStringList{RetornoPesquisa1, RetornoPesquisa2});
    }
    Botoes();
}

void TFCadModel::SairClick()
{
    // Must run before close, because FormClose closes Qry and the fields could no longer be read.
    // With primeiroRetorno 1 and fields SIGLA, DESCRICAO and an empty name, registers 1 and 2 are
    // filled and 3 is cleared.
    for (int i = 0; i < m_config.retornos.size(); ++i) {
        const QString& campo = m_config.retornos.at(i);
        RetornoPesquisa(m_config.primeiroRetorno + i) = campo.isEmpty() ? QString() : CampoAtual(*Qry, campo);
    }
    close();
}

void TFCadModel::Exportar1Click()
{
    ExportaGridsDoMenu(this, PopupMenu1CadModel);
}

void TFCadModel::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    FormShow();
    // Sized only on the first showing, so a size the user chose survives hiding and showing again.
    if (!m_tamanhoAjustado) {
        m_tamanhoAjustado = true;
        AjustaTamanho();
        // Once more when what the showing queued is done: the controls polished then (the lookup
        // buttons with their pictures) ask for a little more room.
        QTimer::singleShot(0, this, [this] { AjustaTamanho(); });
    }
}

void TFCadModel::AjustaTamanho()
{
    // Every tool-bar button stays reachable: the bar never folds buttons behind its extension
    // arrow, and the screen opens at least at the size its layout asks, read anew (the buttons
    // took their pictures as the screen showed, those of the pages behind other tabs too), as
    // far as the display has room below and right of where it was placed.
    korv::ui::forgetLayoutSizes(this);
    ToolBar->setMinimumWidth(ToolBar->sizeHint().width());
    // Never shrinks the window. At 800x600, with a hint of 1000x700 and room for 900x900, the hint
    // is cut to 900x700 and the window grows to that.
    resize(size().expandedTo(sizeHint().boundedTo(korv::ui::roomFromCorner(this))));
}

void TFCadModel::closeEvent(QCloseEvent* event)
{
    FormClose();
    korv::ui::Form::closeEvent(event);
}

void TFCadModel::keyPressEvent(QKeyEvent* event)
{
    // Arrows and other keys without text skip the filter; calling front() on an empty string would
    // be invalid.
    if (!event->text().isEmpty()) {
        QChar key = event->text().front();
        FormKeyPress(key);
        // Accepting the event and returning keeps a consumed key from the base class and from
        // parent widgets.
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    korv::ui::Form::keyPressEvent(event);
}

void TFCadModel::changeEvent(QEvent* event)
{
    korv::ui::Form::changeEvent(event);
    // Minimising or restoring may come without a resize event, so the caption is updated here as
    // well.
    if (event->type() == QEvent::WindowStateChange)
        FormResize();
}

void TFCadModel::resizeEvent(QResizeEvent* event)
{
    korv::ui::Form::resizeEvent(event);
    FormResize();
}
