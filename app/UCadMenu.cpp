#include "app/UCadMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaTransacao.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

using korv::db::Dataset;
using korv::db::DatasetState;

namespace {

QString campoNivel(int nivel)
{
    return QStringLiteral("DESC_NIVEL%1").arg(nivel);
}

QString tituloNivel(int nivel)
{
    return QStringLiteral("Menu Nível %1").arg(nivel);
}

// The rows of level n below the current entry of level n-1 (all rows for level 1).
QString sqlNivel(int nivel)
{
    QStringList condicoes;
    for (int acima = 1; acima < nivel; ++acima)
        condicoes.append(QStringLiteral("desc_nivel%1 = :desc_nivel%1").arg(acima));
    QString sql = QStringLiteral("select * from dbo.modulomenunivel%1").arg(nivel);
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" where ") + condicoes.join(QStringLiteral(" and "));
    return sql + QStringLiteral(" order by desc_nivel%1").arg(nivel);
}

bool editando(const Dataset& dataset)
{
    return dataset.state() == DatasetState::Insert || dataset.state() == DatasetState::Edit;
}

}  // namespace

TFCadMenu::TFCadMenu(QWidget* parent) : korv::ui::Form(parent)
{
    criaDatasets();
    montaTela();
    abreDatasets();
    atualizaEstado();
}

TFCadMenu::~TFCadMenu()
{
    // The guard must not keep the datasets from closing with the form.
    m_inserindo = false;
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
    for (int nivel = 1; nivel <= kNiveis; ++nivel)
        PageControl->addTab(montaPagina(nivel), QStringLiteral("Nível %1").arg(nivel));
    layout->addWidget(PageControl);
}

QWidget* TFCadMenu::montaPagina(int n)
{
    Nivel& nivel = nivelMut(n);
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabNivel%1").arg(n));
    auto* layout = new QVBoxLayout(pagina);

    auto* barra = new QHBoxLayout;
    nivel.Navegador = new korv::ui::DBNavigator(pagina);
    nivel.Navegador->setObjectName(QStringLiteral("DBNavigator%1").arg(n));
    nivel.Navegador->setDataSource(nivel.DS);
    nivel.Navegador->setPreviousNextOnly();
    barra->addWidget(nivel.Navegador);
    auto botao = [&](const char* nome, const QString& texto) {
        auto* button = new QToolButton(pagina);
        button->setObjectName(QString::fromLatin1(nome) + QString::number(n));
        button->setText(texto);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        barra->addWidget(button);
        return button;
    };
    nivel.Incluir = botao("btnIncluir", QStringLiteral("Incluir"));
    nivel.Excluir = botao("btnExcluir", QStringLiteral("Excluir"));
    nivel.Gravar = botao("btnGravar", QStringLiteral("Gravar"));
    nivel.Cancelar = botao("btnCancelar", QStringLiteral("Cancelar"));
    nivel.Sair = botao("btnSair", QStringLiteral("Sair"));
    barra->addStretch();
    layout->addLayout(barra);
    connect(nivel.Incluir, &QToolButton::clicked, this, [this, n] { IncluirClick(n); });
    connect(nivel.Excluir, &QToolButton::clicked, this, [this, n] { ExcluirClick(n); });
    connect(nivel.Gravar, &QToolButton::clicked, this, [this, n] { GravarClick(n); });
    connect(nivel.Cancelar, &QToolButton::clicked, this, [this, n] { CancelarClick(n); });
    connect(nivel.Sair, &QToolButton::clicked, this, &TFCadMenu::SairClick);

    auto* campos = new QFormLayout;
    auto edit = [&](const QString& nome, korv::ui::DataSource* fonte, const QString& campo,
                    bool somenteLeitura) {
        auto* dbEdit = new korv::ui::DBEdit(pagina);
        dbEdit->setObjectName(nome);
        dbEdit->bind(fonte, campo);
        dbEdit->setReadOnlyField(somenteLeitura);
        return dbEdit;
    };
    for (int acima = 1; acima < n; ++acima) {
        campos->addRow(tituloNivel(acima), edit(QStringLiteral("DBEdit_Nivel%1_%2").arg(n).arg(acima),
                                                this->nivel(acima).DS, campoNivel(acima), true));
    }
    if (n >= 2 && n <= 4) {
        campos->addRow(QStringLiteral("Código Menu HTML"), edit(QStringLiteral("DBEdit_Diversos%1").arg(n),
                                                                nivel.DS, QStringLiteral("DIVERSOS"), false));
        campos->addRow(QStringLiteral("Seq.Menu"), edit(QStringLiteral("DBEdit_SeqMenu%1").arg(n), nivel.DS,
                                                        QStringLiteral("SEQMENU"), false));
    }
    layout->addLayout(campos);

    nivel.Grade = new korv::ui::DBGrid(pagina);
    nivel.Grade->setObjectName(QStringLiteral("DBGrid%1").arg(n));
    nivel.Grade->setDataSource(nivel.DS);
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

// --- Datasets -------------------------------------------------------------------------------------

void TFCadMenu::criaDatasets()
{
    for (int n = 1; n <= kNiveis; ++n) {
        Nivel& nivel = nivelMut(n);
        nivel.Qry = new Dataset(FDMDataBase->ADODatabase, sqlNivel(n), this);
        nivel.Qry->setObjectName(QStringLiteral("Qry_Nivel%1").arg(n));
        nivel.Qry->setUpdateMode(korv::db::UpdateMode::Direct);
        if (n > 1)
            nivel.Qry->setMaster(this->nivel(n - 1).Qry);
        nivel.DS = new korv::ui::DataSource(nivel.Qry, this);
        nivel.DS->setObjectName(QStringLiteral("DS_Nivel%1").arg(n));
        nivel.DS->setAutoEdit(true);

        // While a new row is pending, nothing but Gravar and Cancelar ends it: moving in the grid
        // or leaving the tab must neither write it nor drop it.
        nivel.Qry->beforePost = [this](Dataset&) {
            if (m_inserindo)
                throw korv::db::Abort();
        };
        nivel.Qry->beforeCancel = [this](Dataset&) {
            if (m_inserindo)
                throw korv::db::Abort();
        };
        nivel.Qry->onNewRecord = [this, n](Dataset& registro) { novoRegistro(n, registro); };
        for (auto sinal : {&korv::ui::DataSource::stateChanged, &korv::ui::DataSource::rowsChanged})
            connect(nivel.DS, sinal, this, &TFCadMenu::atualizaEstado);
    }
}

void TFCadMenu::abreDatasets()
{
    for (Nivel& nivel : m_niveis) {
        if (!nivel.Qry->isActive())
            nivel.Qry->open();
    }
    nivel(1).Qry->first();
}

// A new entry takes the texts of the current entry of the level above; below level 3 it starts
// without button rights.
void TFCadMenu::novoRegistro(int n, Dataset& registro)
{
    if (n > 1) {
        const Dataset& acima = *nivel(n - 1).Qry;
        for (int k = 1; k < n; ++k)
            registro.fieldByName(campoNivel(k)).setValue(acima.fieldByName(campoNivel(k)).value());
    }
    if (n >= 3)
        registro.fieldByName(QStringLiteral("IAEC")).setValue(QStringLiteral("N"));
}

void TFCadMenu::atualizaEstado()
{
    int emEdicao = 0;
    for (int n = 1; n <= kNiveis; ++n) {
        const Nivel& nivel = this->nivel(n);
        BotoesTela botoes;
        botoes.incluir = nivel.Incluir;
        botoes.excluir = nivel.Excluir;
        botoes.gravar = nivel.Gravar;
        botoes.cancelar = nivel.Cancelar;
        botoes.sair = nivel.Sair;
        HabilitaBotoesEstado(nivel.Qry, nivel.DS, botoes, nivel.Navegador);
        if (editando(*nivel.Qry) && emEdicao == 0)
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
    Nivel& nivel = nivelMut(n);
    m_inserindo = true;
    IncluiTabelaTransacao(*nivel.Qry, nivel.DS);
    if (nivel.Qry->state() != DatasetState::Insert) {
        m_inserindo = false;
        return;
    }
    if (n == 1)
        nivel.Grade->setFocus();
}

void TFCadMenu::GravarClick(int n)
{
    Nivel& nivel = nivelMut(n);
    m_inserindo = false;
    if (nivel.Grade->activeEditor())
        nivel.Grade->closeEditor(true);
    GravaTabelaTransacao(*nivel.Qry, nivel.DS, campoNivel(n));
    atualizaEstado();
}

void TFCadMenu::CancelarClick(int n)
{
    Nivel& nivel = nivelMut(n);
    m_inserindo = false;
    if (nivel.Grade->activeEditor())
        nivel.Grade->closeEditor(false);
    CancelaTabelaTransacao(*nivel.Qry, nivel.DS);
    atualizaEstado();
}

void TFCadMenu::ExcluirClick(int n)
{
    Nivel& nivel = nivelMut(n);
    if (nivel.Qry->isEmpty())
        return;
    const QString texto = nivel.Qry->fieldByName(campoNivel(n)).asString();
    const QString pergunta =
        QStringLiteral("Deseja realmente excluir todos os menus e permissões vinculadas ao menu ") +
        QLatin1Char('"') + texto + QLatin1Char('"') + QLatin1Char('?');
    if (MensagemSistema(this, pergunta, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CursorEspera espera;
    korv::db::StoredProc exclui(FDMDataBase->ADODatabase,
                                QStringLiteral("STORED_DELETAR_MENUNIVEL%1_USUARIO_CASCATA").arg(n));
    QVariantList textos;
    for (int k = 1; k <= n; ++k)
        textos.append(nivel.Qry->fieldByName(campoNivel(k)).value());
    exclui.setParamValues(textos);
    exclui.execute();
    nivel.Qry->close();
    nivel.Qry->open();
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
    for (auto it = m_niveis.rbegin(); it != m_niveis.rend(); ++it)
        it->Qry->close();
    korv::ui::Form::closeEvent(event);
}
