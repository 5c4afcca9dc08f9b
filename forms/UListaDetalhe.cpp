/*
 * Shows and edits the rows that belong to a master record, with the buttons, grid and field panel
 * built from a Config. Notifications of the master's data source reach AcompanhaMestre, which
 * closes, reopens or merely refreshes the list by comparing the master's keys with those last
 * opened. The click handlers leave the record work to m_editor, and Atualiza then recomputes the
 * buttons of both list and screen. m_chavesAbertas must therefore match what was last opened,
 * which is why opening and closing go through Abre and Fecha.
 */
#include "forms/UListaDetalhe.h"

#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UCadModel.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

// Builds the parts in order of need: the buttons are added to ToolBar, and the editor takes its
// required fields from Campos. No rows are opened here; that waits for a notification of the
// master or a call to Abre.
TListaDetalhe::TListaDetalhe(TFCadModel* tela, Config config, QWidget* parent)
    : QWidget(parent), m_tela(tela), m_config(std::move(config))
{
    const QString& s = m_config.sufixo;
    korv::db::Connection* conexao = tela->Qry->connection();
    Qry = new korv::db::Dataset(conexao, m_config.sql, this);
    Qry->setObjectName(QStringLiteral("Qry") + s);
    Qry->setUpdateMode(korv::db::UpdateMode::Cached);
    ds = new korv::ui::DataSource(Qry, this);
    ds->setObjectName(QStringLiteral("ds") + s);
    ds->setAutoEdit(false);
    Stored = new korv::db::StoredProc(conexao, m_config.procedimento, this);
    Stored->setObjectName(QStringLiteral("Stored") + s);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar") + s);
    Incluir = botao(QStringLiteral("Incluir") + s, QStringLiteral("&Incluir"), &TListaDetalhe::IncluirClick);
    Alterar = botao(QStringLiteral("Alterar") + s, QStringLiteral("&Alterar"), &TListaDetalhe::AlterarClick);
    Excluir = botao(QStringLiteral("Excluir") + s, QStringLiteral("&Excluir"), &TListaDetalhe::ExcluirClick);
    Gravar = botao(QStringLiteral("Gravar") + s, QStringLiteral("&Gravar"), &TListaDetalhe::GravarClick);
    Cancelar = botao(QStringLiteral("Cancelar") + s, QStringLiteral("&Cancelar"), &TListaDetalhe::CancelarClick);
    Grade = CriaGradeLista(this, QStringLiteral("DBGrid") + s, ds, m_config.colunas);
    Painel = new QWidget(this);
    Painel->setObjectName(QStringLiteral("Painel") + s);
    Campos = new TCamposTela(tela, ds, Painel, m_config.campos);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Grade, 1);
    layout->addWidget(Painel);

    TEditorRegistro::Config editor;
    editor.consulta = Qry;
    editor.fonte = ds;
    editor.procedimento = Stored;
    editor.dono = tela;
    editor.obrigatorios = Campos->obrigatorios();
    editor.pedeMotivo = m_config.pedeMotivo;
    // True when the master is identified by chaveMestre alone.
    editor.chaveSimples = m_config.outrasChavesMestre.isEmpty();
    m_editor = std::make_unique<TEditorRegistro>(std::move(editor));

    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] {
        Atualiza();
        emit estadoMudou();
    });
    korv::ui::DataSource* fonteMestre = m_config.mestre ? m_config.mestre : tela->ds;
    connect(fonteMestre, &korv::ui::DataSource::stateChanged, this, [this] { AcompanhaMestre(); });
    // A notification that names a field is a change within the record and is ignored; one without
    // a field may mean another record.
    connect(fonteMestre, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            AcompanhaMestre();
    });
}

void TListaDetalhe::AcompanhaMestre()
{
    // While the master is edited its rows stay, even if a key field changes. Inserting after "SP"
    // closes the list and clears the keys; cancelling back to "SP" then differs from the empty
    // list and reopens it. Unchanged keys only refresh the buttons, without a new query.
    ExecutaAcao(m_tela, [this] {
        // A new master record has no rows yet: the rows of the one shown before go away.
        if (mestre().state() == DatasetState::Insert && Qry->isActive())
            Fecha();
        else if (!::EmEdicao(mestre()) && chavesMestre() != m_chavesAbertas)
            Abre();
        else
            Atualiza();
    });
}

// The member m_editor is destroyed before the QWidget base deletes the children it works on: Qry,
// ds and Stored.
TListaDetalhe::~TListaDetalhe() = default;

QPushButton* TListaDetalhe::botao(const QString& nome, const QString& legenda, void (TListaDetalhe::*handler)())
{
    auto* button = new QPushButton(legenda, ToolBar);
    button->setObjectName(nome);
    ToolBar->addWidget(button);
    // Going through AoClicar means an error in a handler stops it there and reaches the
    // application's error handler.
    AoClicar(button, m_tela, [this, handler] { (this->*handler)(); });
    return button;
}

void TListaDetalhe::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    tomaAtalhos(true);
}

void TListaDetalhe::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    tomaAtalhos(false);
}

// Two buttons with the same shortcut are ambiguous to Qt and neither is clicked, so the screen's
// button gives its letter up while the list is visible. The match uses the caption, which keeps
// its mnemonic after the shortcut is cleared, so the same search finds the button to restore.
// Repeated calls do no harm.
void TListaDetalhe::tomaAtalhos(bool toma)
{
    // A page of a QTabWidget has the tab widget's internal QStackedWidget as its parent.
    if (!qobject_cast<QStackedWidget*>(parentWidget()))
        return;  // beside the record's fields: the tool bar keeps its letters
    for (QPushButton* proprio : {Incluir, Alterar, Excluir, Gravar, Cancelar}) {
        const QKeySequence atalho = QKeySequence::mnemonic(proprio->text());
        for (QPushButton* daTela : m_tela->ToolBar->findChildren<QPushButton*>()) {
            if (QKeySequence::mnemonic(daTela->text()) == atalho)
                daTela->setShortcut(toma ? QKeySequence() : atalho);
        }
    }
}

QString TListaDetalhe::chaveMestre() const
{
    return CampoAtual(mestre(), m_config.chaveMestre);
}

// The master's key fields; none when the first one is empty (no master record to hang on).
QStringList TListaDetalhe::chavesMestre() const
{
    const QString primeira = chaveMestre();
    if (primeira.isEmpty())
        return {};
    // Further keys keep their place even when empty, so the values stay aligned with the select's
    // parameters.
    QStringList chaves{primeira};
    for (const QString& campo : m_config.outrasChavesMestre)
        chaves << CampoAtual(mestre(), campo);
    return chaves;
}

korv::db::Dataset& TListaDetalhe::mestre() const
{
    // Read afresh at each call; a configured master source must have a dataset, as the pointer is
    // not checked.
    return m_config.mestre ? *m_config.mestre->dataset() : *m_tela->Qry;
}

bool TListaDetalhe::EmEdicao() const
{
    return ::EmEdicao(*Qry);
}

void TListaDetalhe::Abre()
{
    // Remembered for the comparison in AcompanhaMestre. Abre itself does not compare, so saving
    // and cancelling use it to read the same master's rows again.
    m_chavesAbertas = chavesMestre();
    m_editor->abrePorChaves(m_chavesAbertas);
    Atualiza();
}

void TListaDetalhe::Fecha()
{
    // Cleared so that returning to the same master record counts as a change and reopens the rows.
    m_chavesAbertas.clear();
    m_editor->abrePorChaves({});
    Atualiza();
}

// The order matters: the panel is set as a whole before the insert-only fields are corrected, and
// the rights are applied before the master's state takes buttons away. Once no row is edited, the
// screen's own Botoes lifts the lock put on its buttons, but only in the master state this list
// works in.
void TListaDetalhe::Atualiza()
{
    const bool editando = ::EmEdicao(*Qry);
    HabilitaControles(Painel, editando);
    for (const QString& campo : m_config.soNaInclusao) {
        const bool novo = Qry->state() == DatasetState::Insert;
        // A field may lack a label or a lookup button, hence the null test.
        for (QWidget* controle : {static_cast<QWidget*>(Campos->controle(campo)),
                                  static_cast<QWidget*>(Campos->rotulo(campo)),
                                  static_cast<QWidget*>(Campos->botaoPesquisa(campo))})
            if (controle)
                controle->setEnabled(novo);
    }
    BotoesTela botoes;
    botoes.incluir = Incluir;
    botoes.alterar = Alterar;
    botoes.excluir = Excluir;
    botoes.gravar = Gravar;
    botoes.cancelar = Cancelar;
    // The list has the rights of its screen, at the screen's level of the menu.
    if (m_tela->Nivel4.isEmpty())
        HabilitaBotoesAcesso(Qry, ds, UsuarioLogado, m_tela->Nivel2, m_tela->Nivel3, botoes);
    else
        HabilitaBotoesNivel4(Qry, ds, UsuarioLogado, m_tela->Nivel4, m_tela->Nivel3, m_tela->Nivel2, botoes);
    // The rows hang on a saved master record: none is shown, it is new, or it is not in the
    // state the rows are kept in, nothing to do.
    const bool mestreEmEdicao = ::EmEdicao(mestre());
    // With comMestreEmEdicao false, a browsed master (false) leaves the buttons as the rights set
    // them and an edited one (true) disables them; with it true the reverse holds. An unsaved new
    // master disables them in both cases.
    if (chaveMestre().isEmpty() || mestre().state() == DatasetState::Insert ||
        mestreEmEdicao != m_config.comMestreEmEdicao)
        DesabilitaBotoes({Incluir, Alterar, Excluir, Gravar, Cancelar});
    // A row being edited keeps the master where it is.
    if (editando)
        DesabilitaBotoes({m_tela->Incluir, m_tela->Alterar, m_tela->Excluir, m_tela->Gravar, m_tela->Cancelar,
                          m_tela->Pesquisar});
    else if (mestreEmEdicao == m_config.comMestreEmEdicao)
        m_tela->Botoes();
}

void TListaDetalhe::copiaLigacoes()
{
    // The binding mestre hides the method of that name, hence this->.
    for (const auto& [detalhe, mestre] : m_config.ligacoes)
        Qry->fieldByName(detalhe).setValue(this->mestre().fieldByName(mestre).value());
}

void TListaDetalhe::IncluirClick()
{
    // Read before the insert, after which the current row is the new one. An empty list gives
    // nothing to copy.
    std::vector<std::pair<QString, korv::db::Variant>> daLinhaAtual;
    if (Qry->isActive() && !Qry->isEmpty())
        for (const QString& campo : m_config.copiaDaLinhaAtual)
            daLinhaAtual.emplace_back(campo, Qry->fieldByName(campo).value());
    m_editor->incluir();
    copiaLigacoes();
    for (const auto& [campo, valor] : m_config.valoresIniciais)
        Qry->fieldByName(campo).setValue(valor);
    // Written last, so a copied value replaces an initial value or a link to the same field.
    for (const auto& [campo, valor] : daLinhaAtual)
        Qry->fieldByName(campo).setValue(valor);
    Atualiza();
    if (!m_config.soNaInclusao.isEmpty())
        if (QWidget* primeiro = Campos->controle(m_config.soNaInclusao.front()))
            primeiro->setFocus();
}

void TListaDetalhe::AlterarClick()
{
    m_editor->alterar();
    Atualiza();
}

void TListaDetalhe::GravarClick()
{
    Qry->updateRecord();
    if (::EmEdicao(*Qry))
        copiaLigacoes();
    // Taken before the save and the reopening. Where the procedure assigns the key, its output
    // parameter is used instead: a row saved without a number that comes back as 7 is located as
    // 7. An exception from gravar skips the reopening.
    const QString linhaEditada = CampoAtual(*Qry, m_config.campoLinha);
    m_editor->gravar();
    const QString linha = m_config.retornoLinha.isEmpty()
                              ? linhaEditada
                              : Stored->parameters().byName(m_config.retornoLinha).asString();
    Abre();
    Qry->locate(m_config.campoLinha, linha, {true, false});
    // Abre has just recomputed the rights, so the focus goes to Incluir only if another row may be
    // added.
    if (Incluir->isEnabled() && Incluir->isVisible())
        Incluir->setFocus();
}

void TListaDetalhe::ExcluirClick()
{
    // Unlike a save or a cancel, a deletion does not run the query again.
    if (m_editor->excluir(m_config.perguntaExclusao))
        Atualiza();
}

void TListaDetalhe::CancelarClick()
{
    m_editor->cancelar();
    // Reads the rows again without locating the one that was being edited.
    Abre();
}
