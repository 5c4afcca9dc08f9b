/*
 * Builds a form of five tabs that edit a tree of menu texts, one table per level, each level
 * listing only the rows below the current entry of the level above. The datasets are created first
 * and chained as master and detail, then the pages are built on their data sources, and only then
 * are the datasets opened. Moving in one level therefore decides what the deeper ones show. One
 * flag, shared by the five levels, marks a new row as pending; the guards refuse post and cancel
 * while it is up, so a handler that ends a row must lower it first.
 */
#include "app/UCadMenu.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaTransacao.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UCamposTela.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"

using korv::db::Dataset;
using korv::db::DatasetState;

// One level of the tree: its rows, its grid and its tool bar.
struct TFCadMenu::Nivel {
    Dataset* Qry = nullptr;
    korv::ui::DataSource* ds = nullptr;
    korv::ui::DBGrid* Grade = nullptr;
    korv::ui::DBNavigator* Navegador = nullptr;
    BotoesTela botoes;
};

namespace {

QString campoNivel(int nivel)
{
    return QStringLiteral("DESC_NIVEL%1").arg(nivel);
}

QString tituloNivel(int nivel)
{
    return QStringLiteral("Menu Nível %1").arg(nivel);
}

QString sufixoNivel(int nivel)
{
    return QStringLiteral("Nivel%1").arg(nivel);
}

// The rows of level n below the current entry of level n-1 (all rows for level 1).
QString sqlNivel(int nivel)
{
    QStringList condicoes;
    // Level 3, for example, gets desc_nivel1 = :desc_nivel1 and desc_nivel2 = :desc_nivel2 on
    // dbo.modulomenunivel3, ordered by desc_nivel3. The parameters bear the names of columns in
    // the master's rows. Level 1 does not enter the loop and so has no where clause.
    for (int acima = 1; acima < nivel; ++acima)
        condicoes.append(QStringLiteral("desc_nivel%1 = :desc_nivel%1").arg(acima));
    QString sql = QStringLiteral("select * from dbo.modulomenunivel%1").arg(nivel);
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" where ") + condicoes.join(QStringLiteral(" and "));
    return sql + QStringLiteral(" order by desc_nivel%1").arg(nivel);
}

}  // namespace

TFCadMenu::TFCadMenu(QWidget* parent) : korv::ui::Form(parent), m_niveis(kNiveis)
{
    criaDatasets();
    montaTela();
    for (Nivel& nivel : m_niveis) {
        if (!nivel.Qry->isActive())
            nivel.Qry->open();
    }
    nivel(1).Qry->first();
    atualizaEstado();
}

TFCadMenu::~TFCadMenu()
{
    // The guard must not keep the datasets from closing with the form.
    m_inserindo = false;
}

// Levels count from 1 and the vector from 0, so level 3 is element 2. The argument must be 1 to
// kNiveis: nothing is checked here, and 0 would wrap to a huge index.
TFCadMenu::Nivel& TFCadMenu::nivel(int nivel)
{
    return m_niveis[std::size_t(nivel - 1)];
}

// --- Layout ---------------------------------------------------------------------------------------

void TFCadMenu::montaTela()
{
    setObjectName(QStringLiteral("FCadMenu"));
    setWindowTitle(QStringLiteral("Cadastro de Menu"));
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Pages are added in level order, so the tab of level n has index n - 1; atualizaEstado hides
    // and selects tabs by that rule.
    for (int n = 1; n <= kNiveis; ++n)
        PageControl->addTab(montaPagina(n), QStringLiteral("Nível %1").arg(n));
    layout->addWidget(PageControl);
}

QWidget* TFCadMenu::montaPagina(int n)
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("Tab") + sufixoNivel(n));
    // The layout must be set before montaBarra and montaCampos run, because both add their widget
    // through pagina->layout(). The order of the calls is also the order on the page: tool bar,
    // fields, grid.
    auto* layout = new QVBoxLayout(pagina);
    montaBarra(n, pagina);
    montaCampos(n, pagina);

    Nivel& nivel = this->nivel(n);
    nivel.Grade = new korv::ui::DBGrid(pagina);
    nivel.Grade->setObjectName(QStringLiteral("DBGrid") + sufixoNivel(n));
    nivel.Grade->setDataSource(nivel.ds);
    std::vector<korv::ui::GridColumn> colunas = {
        {.fieldName = campoNivel(n), .title = tituloNivel(n), .width = 420}};
    if (n >= 3)
        colunas.push_back({.fieldName = QStringLiteral("IAEC"),
                           .title = QStringLiteral("IAEC"),
                           .width = 50,
                           .pickList = {QStringLiteral("S"), QStringLiteral("N")}});
    nivel.Grade->setColumns(std::move(colunas));
    layout->addWidget(nivel.Grade, 1);
    return pagina;
}

// The navigator (previous and next) and Incluir, Excluir, Gravar, Cancelar, Sair of a level.
void TFCadMenu::montaBarra(int n, QWidget* pagina)
{
    Nivel& nivel = this->nivel(n);
    auto* barra = new QToolBar(pagina);
    barra->setObjectName(QStringLiteral("ToolBar") + sufixoNivel(n));
    nivel.Navegador = new korv::ui::DBNavigator(barra);
    nivel.Navegador->setObjectName(QStringLiteral("DBNavigator") + sufixoNivel(n));
    nivel.Navegador->setDataSource(nivel.ds);
    nivel.Navegador->setPreviousNextOnly();
    barra->addWidget(nivel.Navegador);
    auto botao = [&](const QString& legenda, std::function<void()> acao) {
        auto* button = new QPushButton(legenda, barra);
        button->setObjectName(legenda + sufixoNivel(n));
        barra->addWidget(button);
        AoClicar(button, this, std::move(acao));
        return button;
    };
    nivel.botoes.incluir = botao(QStringLiteral("Incluir"), [this, n] { IncluirClick(n); });
    nivel.botoes.excluir = botao(QStringLiteral("Excluir"), [this, n] { ExcluirClick(n); });
    nivel.botoes.gravar = botao(QStringLiteral("Gravar"), [this, n] { GravarClick(n); });
    nivel.botoes.cancelar = botao(QStringLiteral("Cancelar"), [this, n] { CancelarClick(n); });
    nivel.botoes.sair = botao(QStringLiteral("Sair"), [this] { SairClick(); });
    pagina->layout()->addWidget(barra);
}

// The texts of the levels above (read-only, from their current entries) and, on levels 2 to 4,
// the entry's HTML menu code and sequence.
void TFCadMenu::montaCampos(int n, QWidget* pagina)
{
    LinhaCampos acima;
    // For level 3 this gives two fields, DBEdit_Nivel3_1 on the source of level 1 and
    // DBEdit_Nivel3_2 on that of level 2. Each reads the current entry of its own level, so the
    // fields follow when a level above moves.
    for (int k = 1; k < n; ++k)
        acima.push_back({.campo = campoNivel(k),
                         .rotulo = tituloNivel(k),
                         .tipo = TipoCampo::Leitura,
                         .nome = QStringLiteral("DBEdit_Nivel%1_%2").arg(n).arg(k),
                         .fonte = nivel(k).ds});
    std::vector<LinhaCampos> linhas;
    if (!acima.empty())
        linhas.push_back(std::move(acima));
    if (n >= 2 && n <= 4)
        linhas.push_back({{.campo = QStringLiteral("DIVERSOS"),
                           .rotulo = QStringLiteral("Código Menu HTML"),
                           .tipo = TipoCampo::Misto,
                           .nome = QStringLiteral("DBEdit_Diversos%1").arg(n)},
                          {.campo = QStringLiteral("SEQMENU"),
                           .rotulo = QStringLiteral("Seq.Menu"),
                           .tipo = TipoCampo::Numero,
                           .nome = QStringLiteral("DBEdit_SeqMenu%1").arg(n),
                           .largura = 6}});
    // Only level 1 ends here: it has no level above and no code or sequence. Level 5 goes on with
    // the upper texts alone.
    if (linhas.empty())
        return;
    auto* painel = new QWidget(pagina);
    painel->setObjectName(QStringLiteral("Painel") + sufixoNivel(n));
    new TCamposTela(this, nivel(n).ds, painel, std::move(linhas));
    pagina->layout()->addWidget(painel);
}

// --- Datasets -------------------------------------------------------------------------------------

void TFCadMenu::criaDatasets()
{
    for (int n = 1; n <= kNiveis; ++n) {
        Nivel& nivel = this->nivel(n);
        nivel.Qry = new Dataset(FDMDataBase->ADODatabase, sqlNivel(n), this);
        nivel.Qry->setObjectName(QStringLiteral("Qry") + sufixoNivel(n));
        nivel.Qry->setUpdateMode(korv::db::UpdateMode::Direct);
        if (n > 1)
            nivel.Qry->setMaster(this->nivel(n - 1).Qry);
        nivel.ds = new korv::ui::DataSource(nivel.Qry, this);
        nivel.ds->setObjectName(QStringLiteral("ds") + sufixoNivel(n));
        nivel.ds->setAutoEdit(true);

        // While a new row is pending, nothing but Gravar and Cancelar ends it: moving in the grid
        // or leaving the tab must neither write it nor drop it.
        nivel.Qry->beforePost = [this](Dataset&) {
            // The flag belongs to the form, not to this level, so a pending row on one level
            // blocks posts on the others too. GravarClick and CancelarClick lower it before their
            // call, which would otherwise end here.
            if (m_inserindo)
                throw korv::db::Abort();
        };
        nivel.Qry->beforeCancel = [this](Dataset&) {
            if (m_inserindo)
                throw korv::db::Abort();
        };
        nivel.Qry->onNewRecord = [this, n](Dataset&) { novoRegistro(n); };
        for (auto sinal : {&korv::ui::DataSource::stateChanged, &korv::ui::DataSource::rowsChanged})
            connect(nivel.ds, sinal, this, &TFCadMenu::atualizaEstado);
    }
}

// A new entry takes the texts of the current entry of the level above; below level 3 it starts
// without button rights.
void TFCadMenu::novoRegistro(int n)
{
    Dataset& registro = *nivel(n).Qry;
    if (n > 1) {
        const Dataset& acima = *nivel(n - 1).Qry;
        // On level 3 this copies DESC_NIVEL1 and DESC_NIVEL2 from the current row of level 2. They
        // are the columns sqlNivel filters by; a row without them would not be listed under its
        // parent again.
        for (int k = 1; k < n; ++k)
            registro.fieldByName(campoNivel(k)).setValue(acima.fieldByName(campoNivel(k)).value());
    }
    if (n >= 3)
        registro.fieldByName(QStringLiteral("IAEC")).setValue(QStringLiteral("N"));
}

// Buttons by the state of each level, no rights; while a level edits a row only its tab is
// shown.
void TFCadMenu::atualizaEstado()
{
    int emEdicao = 0;
    for (int n = 1; n <= kNiveis; ++n) {
        Nivel& nivel = this->nivel(n);
        HabilitaBotoesEstado(nivel.Qry, nivel.ds, nivel.botoes, nivel.Navegador);
        // Keeps the lowest level in edit, or 0 if there is none. The tabs need a second pass,
        // because whether one may be shown depends on the state of the other levels too.
        if (EmEdicao(*nivel.Qry) && emEdicao == 0)
            emEdicao = n;
    }
    for (int n = 1; n <= kNiveis; ++n) {
        const bool livre = emEdicao == 0 || emEdicao == n;
        PageControl->setTabVisible(n - 1, livre);
        nivel(n).Grade->setEnabled(livre);
    }
    if (emEdicao != 0)
        PageControl->setCurrentIndex(emEdicao - 1);
}

// --- Handlers -------------------------------------------------------------------------------------

void TFCadMenu::IncluirClick(int n)
{
    Nivel& nivel = this->nivel(n);
    m_inserindo = true;
    IncluiTabelaTransacao(*nivel.Qry, nivel.ds);
    // If the insert did not take place, the flag has to come down again; left up, it would go on
    // refusing posts and cancels on every level.
    if (nivel.Qry->state() != DatasetState::Insert) {
        m_inserindo = false;
        return;
    }
    if (n == 1)
        nivel.Grade->setFocus();
}

void TFCadMenu::GravarClick(int n)
{
    Nivel& nivel = this->nivel(n);
    // Lowered before the editor is closed and the row saved, since beforePost aborts while it is
    // up. The editor is closed with true so that the text in the open cell is part of the save;
    // CancelarClick passes false.
    m_inserindo = false;
    if (nivel.Grade->activeEditor())
        nivel.Grade->closeEditor(true);
    GravaTabelaTransacao(*nivel.Qry, nivel.ds, campoNivel(n));
    atualizaEstado();
}

void TFCadMenu::CancelarClick(int n)
{
    Nivel& nivel = this->nivel(n);
    m_inserindo = false;
    if (nivel.Grade->activeEditor())
        nivel.Grade->closeEditor(false);
    CancelaTabelaTransacao(*nivel.Qry, nivel.ds);
    atualizaEstado();
}

void TFCadMenu::ExcluirClick(int n)
{
    Dataset& registro = *nivel(n).Qry;
    if (registro.isEmpty())
        return;
    const QString pergunta =
        QStringLiteral("Deseja realmente excluir todos os menus e permissões vinculadas ao menu \"%1\"?")
            .arg(registro.fieldByName(campoNivel(n)).asString());
    if (MensagemSistema(this, pergunta, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CursorEspera espera;
    korv::db::StoredProc exclui(FDMDataBase->ADODatabase,
                                QStringLiteral("STORED_DELETAR_MENUNIVEL%1_USUARIO_CASCATA").arg(n));
    QVariantList textos;
    // The entry is named by its whole path: for level 3 the procedure for MENUNIVEL3 gets the
    // texts of levels 1, 2 and 3, in that order.
    for (int k = 1; k <= n; ++k)
        textos.append(registro.fieldByName(campoNivel(k)).value());
    exclui.setParamValues(textos);
    exclui.execute();
    // The rows were deleted on the server, behind the dataset, so it is read again; the level
    // below has it as its master.
    registro.close();
    registro.open();
}

void TFCadMenu::SairClick()
{
    close();
}

void TFCadMenu::showEvent(QShowEvent* event)
{
    CarregaImagensFormulario(this);
    korv::ui::Form::showEvent(event);
}

void TFCadMenu::closeEvent(QCloseEvent* event)
{
    m_inserindo = false;
    // Closed from level 5 to level 1, so each detail goes before its master.
    for (auto it = m_niveis.rbegin(); it != m_niveis.rend(); ++it)
        it->Qry->close();
    korv::ui::Form::closeEvent(event);
}
