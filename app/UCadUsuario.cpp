/*
 * Edits the users of each company group together with their menu and button rights. The user row
 * heads the chain: when it moves, the first rights list is reopened by hand with its group and
 * name, each deeper list follows the one above as its master, and the two button lists follow
 * levels 3 and 4. The user row is typed in bound controls and written by GravarClick, while a
 * right is changed at once by a database function and then read again. During an edit of the user
 * the rights are locked, and atualizaEstado sets what is enabled in each state.
 */
#include "app/UCadUsuario.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaTransacao.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "app/UCopiaDireitosUsuario.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DialogHost.h"

using korv::db::Dataset;
using korv::db::DatasetState;

namespace {

// There is no password among the columns: mostraSenha asks the database only whether one exists. A
// name may appear in several groups, hence the second sort key.
const QString SqlUsuarios = QStringLiteral(
    "select cod_grupoempresa, usuario, email, idgrupo, porta_impress, porta_impress_alt, id_funcao, id_local, "
    "id_rh, nome, id_grupo_vev, id_grupo_vexadrin, id_grupo_fornecedor_vxd, nao_expira_senha, "
    "cod_grupoempresa_rol from dbo.view_modulousua order by usuario, cod_grupoempresa");

QString campoDireitoNivel(int nivel)
{
    return QStringLiteral("DESC_NIVEL%1").arg(nivel);
}

// The rows of the user on level n below the current entry of level n-1, its own text first (the
// field a refresh keeps the current row by).
QString sqlDireitosNivel(int nivel)
{
    // Level 2, for example, selects desc_nivel2, enabled_menu, cod_grupoempresa, usuario and
    // desc_nivel1 from dbo.acessonivel2menu, for one group, one user and one desc_nivel1, ordered
    // by desc_nivel2.
    QStringList colunas{QStringLiteral("desc_nivel%1").arg(nivel), QStringLiteral("enabled_menu"),
                        QStringLiteral("cod_grupoempresa"), QStringLiteral("usuario")};
    // Group first, user second: abreDireitos fills the two parameters of level 1 by position, so
    // the order must stay.
    QStringList condicoes{QStringLiteral("cod_grupoempresa = :cod_grupoempresa"),
                          QStringLiteral("upper(usuario) = upper(:usuario)")};
    for (int acima = 1; acima < nivel; ++acima) {
        // The texts above are selected as well as filtered by, because the next level takes its
        // parameters from this row and AlternaDireito reads the whole path from it.
        colunas << QStringLiteral("desc_nivel%1").arg(acima);
        condicoes << QStringLiteral("upper(desc_nivel%1) = upper(:desc_nivel%1)").arg(acima);
    }
    // Each arg fills the lowest number left, so the columns go to %1, the level to both places of
    // %2 and the conditions to %3. The joined texts hold no percent mark that a later arg could
    // hit.
    return QStringLiteral("select %1 from dbo.acessonivel%2menu where %3 order by desc_nivel%2")
        .arg(colunas.join(QStringLiteral(", ")))
        .arg(nivel)
        .arg(condicoes.join(QStringLiteral(" and ")));
}

// The button rights of the current entry of level 3 or 4.
QString sqlBotoes(int nivel)
{
    QStringList colunas{QStringLiteral("desc_btn"), QStringLiteral("enabled_btn"), QStringLiteral("cod_grupoempresa"),
                        QStringLiteral("usuario")};
    QStringList condicoes{QStringLiteral("cod_grupoempresa = :cod_grupoempresa"),
                          QStringLiteral("upper(usuario) = upper(:usuario)")};
    // Runs up to and including the level itself, unlike sqlDireitosNivel, since a button belongs
    // to the entry and not to its parent. For level 3 there are five conditions: group, user and
    // three texts.
    for (int k = 1; k <= nivel; ++k) {
        colunas << QStringLiteral("desc_nivel%1").arg(k);
        condicoes << QStringLiteral("upper(desc_nivel%1) = upper(:desc_nivel%1)").arg(k);
    }
    return QStringLiteral("select %1 from dbo.acessonivel%2btn where %3 order by desc_btn")
        .arg(colunas.join(QStringLiteral(", ")))
        .arg(nivel)
        .arg(condicoes.join(QStringLiteral(" and ")));
}

bool editando(const Dataset& dataset)
{
    return dataset.state() == DatasetState::Insert || dataset.state() == DatasetState::Edit;
}

}  // namespace

TFCadUsuario::TFCadUsuario(QWidget* parent) : korv::ui::Form(parent)
{
    // Datasets come before the layout because the controls are bound to them as they are built.
    // The combos are thus made over lists that are still closed, which is why they are reloaded
    // once these are open.
    criaDatasets();
    montaTela();
    Qry_Grupo->open();
    Qry_Departamento->open();
    Qry_Funcao->open();
    Qry_Usuario->open();
    abreDireitos();
    DBLCB_Grupo->reload();
    DBLCB_Departamento->reload();
    DBLCB_Funcao->reload();
    atualizaEstado();
}

TFCadUsuario::~TFCadUsuario() = default;

// --- Datasets -------------------------------------------------------------------------------------

void TFCadUsuario::criaDatasets()
{
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    Qry_Usuario = new Dataset(conexao, SqlUsuarios, this);
    Qry_Usuario->setObjectName(QStringLiteral("Qry_Usuario"));
    Qry_Usuario->setUpdateMode(korv::db::UpdateMode::Direct);
    // Posts go to the view the rows were read from, and a row is found there by group and user
    // name together.
    Qry_Usuario->setUpdateTable(QStringLiteral("dbo.view_modulousua"),
                                {QStringLiteral("cod_grupoempresa"), QStringLiteral("usuario")});
    Qry_Usuario->onNewRecord = [](Dataset& registro) {
        // Same text as the unchecked value given to the check box in montaDados; the two must
        // match for a new row to show as unchecked.
        registro.fieldByName(QStringLiteral("NAO_EXPIRA_SENHA")).setValue(QStringLiteral("False"));
    };
    DS_Usuario = new korv::ui::DataSource(Qry_Usuario, this);
    DS_Usuario->setObjectName(QStringLiteral("DS_Usuario"));

    Qry_Grupo = new Dataset(conexao, QStringLiteral("select codigo, sigla from dbo.grupoempresa order by codigo"), this);
    Qry_Departamento = new Dataset(conexao, QStringLiteral("select idgrupo, grupo from dbo.korvgrupo order by grupo"), this);
    Qry_Funcao = new Dataset(conexao, QStringLiteral("select id_funcao, ds_funcao from dbo.korvfuncao order by ds_funcao"), this);

    for (int n = 1; n <= 5; ++n) {
        Grade& grade = Niveis[std::size_t(n - 1)];
        grade.Qry = new Dataset(conexao, sqlDireitosNivel(n), this);
        grade.Qry->setObjectName(QStringLiteral("Qry_Nivel%1").arg(n));
        grade.Qry->setReadOnly(true);
        // Level 1 follows the user row only while browsing (abreDireitos): a row being typed
        // must not reopen the rights at every field.
        if (n > 1)
            grade.Qry->setMaster(Niveis[std::size_t(n - 2)].Qry);
        grade.DS = new korv::ui::DataSource(grade.Qry, this);
    }
    for (int n : {3, 4}) {
        Grade& grade = n == 3 ? Btn3 : Btn4;
        grade.Qry = new Dataset(conexao, sqlBotoes(n), this);
        grade.Qry->setObjectName(QStringLiteral("Qry_Btn%1").arg(n));
        grade.Qry->setReadOnly(true);
        // The master is the level itself, not the one above, because sqlBotoes also filters by the
        // text of that level.
        grade.Qry->setMaster(Niveis[std::size_t(n - 1)].Qry);
        grade.DS = new korv::ui::DataSource(grade.Qry, this);
    }
    for (auto sinal : {&korv::ui::DataSource::stateChanged, &korv::ui::DataSource::rowsChanged})
        connect(DS_Usuario, sinal, this, [this] { atualizaEstado(); });
    // Level 1 has no master, so this is what makes the rights follow the user row. While a row is
    // being edited abreDireitos returns without reading.
    connect(Qry_Usuario, &Dataset::scrolled, this, [this] {
        mostraSenha();
        abreDireitos();
    });
}

// --- Layout ---------------------------------------------------------------------------------------

void TFCadUsuario::montaTela()
{
    setObjectName(QStringLiteral("FCadUsuario"));
    setWindowTitle(QStringLiteral("Cadastro de Usúario"));
    resize(900, 680);
    auto* layout = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    auto botao = [&](const char* nome, const QString& texto, void (TFCadUsuario::*acao)()) {
        auto* button = new QPushButton(texto, this);
        button->setObjectName(QLatin1String(nome));
        barra->addWidget(button);
        AoClicar(button, this, [this, acao] { (this->*acao)(); });
        return button;
    };
    Incluir = botao("Incluir", QStringLiteral("&Incluir"), &TFCadUsuario::IncluirClick);
    Alterar = botao("Alterar", QStringLiteral("&Alterar"), &TFCadUsuario::AlterarClick);
    Excluir = botao("Excluir", QStringLiteral("&Excluir"), &TFCadUsuario::ExcluirClick);
    Gravar = botao("Gravar", QStringLiteral("&Gravar"), &TFCadUsuario::GravarClick);
    Cancelar = botao("Cancelar", QStringLiteral("&Cancelar"), &TFCadUsuario::CancelarClick);
    Pesquisar = botao("Pesquisar", QStringLiteral("&Pesquisar"), &TFCadUsuario::PesquisarClick);
    Sair = botao("Sair", QStringLiteral("&Sair"), &TFCadUsuario::SairClick);
    Navegador = new korv::ui::DBNavigator(this);
    Navegador->setObjectName(QStringLiteral("Navegador"));
    Navegador->setDataSource(DS_Usuario);
    Navegador->setVisibleButtons({korv::ui::DBNavigator::First, korv::ui::DBNavigator::Prior,
                                  korv::ui::DBNavigator::Next, korv::ui::DBNavigator::Last});
    barra->addWidget(Navegador);
    barra->addStretch();
    layout->addLayout(barra);
    layout->addWidget(montaDados());
    layout->addWidget(montaDireitos(), 1);
}

QWidget* TFCadUsuario::montaDados()
{
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("Painel"));
    auto* grade = new QGridLayout(painel);
    int linha = 0;
    int coluna = 0;
    // Each control under its caption, four to a line.
    auto poe = [&](const char* rotulo, const QString& texto, QWidget* controle, QWidget* extra = nullptr) {
        grade->addWidget(CriaRotulo(painel, QLatin1String(rotulo), texto), linha, coluna);
        if (extra) {
            auto* par = new QHBoxLayout;
            par->addWidget(controle, 1);
            par->addWidget(extra);
            grade->addLayout(par, linha + 1, coluna);
        } else {
            grade->addWidget(controle, linha + 1, coluna);
        }
        // Each line of controls takes two grid rows, captions above and controls below. The sixth
        // control, for example, finds linha 2 and coluna 1: its caption goes to row 2 and the
        // control itself to row 3.
        if (++coluna == 4) {
            coluna = 0;
            linha += 2;
        }
    };
    auto lookup = [&](const char* nome, Dataset* lista, const QString& chave, const QString& texto,
                      const QString& campo) {
        auto* combo = new korv::ui::DBLookupCombo(painel);
        combo->setObjectName(QLatin1String(nome));
        combo->setLookup(lista, chave, texto);
        combo->bind(DS_Usuario, campo);
        return combo;
    };
    auto edit = [&](const char* nome, const QString& campo, bool maiusculas = true) {
        return CriaDBEdit(painel, DS_Usuario, QLatin1String(nome), campo, maiusculas);
    };
    auto pesquisa = [&](const char* nome, const QString& dica, void (TFCadUsuario::*acao)()) {
        auto* button = static_cast<QToolButton*>(CriaBotaoPesquisa(painel, QLatin1String(nome), dica));
        AoClicar(button, this, [this, acao] { (this->*acao)(); });
        return button;
    };

    DBLCB_Grupo = lookup("DBLCB_Grupo", Qry_Grupo, QStringLiteral("CODIGO"), QStringLiteral("SIGLA"),
                         QStringLiteral("COD_GRUPOEMPRESA"));
    poe("Lbl_Grupo", QStringLiteral("Grupo"), DBLCB_Grupo);
    poe("Lbl_Usuario", QStringLiteral("Usúario"), edit("DbEdt_Usuario", QStringLiteral("USUARIO")));
    // Not bound to a field: it only shows the mark set by mostraSenha, and is read-only because no
    // password is typed on this form.
    Edt_Senha = new QLineEdit(painel);
    Edt_Senha->setObjectName(QStringLiteral("Edt_Senha"));
    Edt_Senha->setReadOnly(true);
    Edt_Senha->setEchoMode(QLineEdit::Password);
    Btn_LimparSenha = new QPushButton(QStringLiteral("Limpa&r"), painel);
    Btn_LimparSenha->setObjectName(QStringLiteral("Btn_LimparSenha"));
    AoClicar(Btn_LimparSenha, this, [this] { Btn_LimparSenhaClick(); });
    poe("Lbl_Senha", QStringLiteral("Senha"), Edt_Senha, Btn_LimparSenha);
    poe("Lbl_Email", QStringLiteral("E-mail"), edit("DbEdt_Email", QStringLiteral("EMAIL"), false));
    DBLCB_Departamento = lookup("DBLCB_Departamento", Qry_Departamento, QStringLiteral("IDGRUPO"),
                                QStringLiteral("GRUPO"), QStringLiteral("IDGRUPO"));
    poe("Lbl_Departamento", QStringLiteral("Departamento"), DBLCB_Departamento);
    poe("Lbl_PortaImpress", QStringLiteral("Impressão ND"), edit("DbEdt_PortaImpress", QStringLiteral("PORTA_IMPRESS"), false));
    poe("Lbl_PortaImpressAlt", QStringLiteral("Impressão ND (S/N)"),
        edit("DbEdt_PortaImpressAlt", QStringLiteral("PORTA_IMPRESS_ALT"), false));
    DBLCB_Funcao = lookup("DBLCB_Funcao", Qry_Funcao, QStringLiteral("ID_FUNCAO"), QStringLiteral("DS_FUNCAO"),
                          QStringLiteral("ID_FUNCAO"));
    poe("Lbl_Funcao", QStringLiteral("Função"), DBLCB_Funcao);
    auto* local = edit("DbEdt_Local", QStringLiteral("ID_LOCAL"));
    // The value comes from the search button alone. atualizaEstado leaves this field out, so it
    // keeps its enabled state and the lock rests on this line.
    local->setReadOnlyField(true);
    SB_PesqLocal = pesquisa("SB_PesqLocal", QStringLiteral("Local"), &TFCadUsuario::SB_PesqLocalClick);
    poe("Lbl_Local", QStringLiteral("Local"), local, SB_PesqLocal);
    poe("Lbl_IdRh", QStringLiteral("ID RH"), edit("DbEdt_IdRh", QStringLiteral("ID_RH")));
    poe("Lbl_Nome", QStringLiteral("Nome"), edit("DbEdt_Nome", QStringLiteral("NOME"), false));
    SB_PesqGrpVev = pesquisa("SB_PesqGrpVev", QStringLiteral("ID Grp VEV"), &TFCadUsuario::SB_PesqGrpVevClick);
    poe("Lbl_GrupoVev", QStringLiteral("ID Grp VEV"), edit("DbEdt_GrupoVev", QStringLiteral("ID_GRUPO_VEV")), SB_PesqGrpVev);
    SB_PesqGrpVxd = pesquisa("SB_PesqGrpVxd", QStringLiteral("Filial - VXD"), &TFCadUsuario::SB_PesqGrpVxdClick);
    poe("Lbl_GrupoVexadrin", QStringLiteral("Filial - VXD"),
        edit("DbEdt_GrupoVexadrin", QStringLiteral("ID_GRUPO_VEXADRIN")), SB_PesqGrpVxd);
    SB_PesqFornecVxd = pesquisa("SB_PesqFornecVxd", QStringLiteral("ID Grp VXD"), &TFCadUsuario::SB_PesqFornecVxdClick);
    poe("Lbl_FornecVxd", QStringLiteral("ID Grp VXD"),
        edit("DbEdt_FornecVxd", QStringLiteral("ID_GRUPO_FORNECEDOR_VXD")), SB_PesqFornecVxd);
    auto* expira = CriaDBCheck(painel, DS_Usuario, QStringLiteral("DbChk_NaoExpiraSenha"),
                               QStringLiteral("Senha não expira"), QStringLiteral("NAO_EXPIRA_SENHA"));
    expira->setValues(QStringLiteral("True"), QStringLiteral("False"));
    poe("Lbl_NaoExpiraSenha", QString(), expira);
    auto* rol = edit("DbEdt_GrupoRol", QStringLiteral("COD_GRUPOEMPRESA_ROL"));
    // The expression has to match the whole text, so only digits get in; the star also lets the
    // field be empty.
    rol->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), rol));
    poe("Lbl_GrupoRol", QStringLiteral("Cod GrupoEmpresa ROL"), rol);

    auto* acoes = new QHBoxLayout;
    auto acao = [&](const char* nome, const QString& texto, std::function<void()> handler) {
        auto* button = new QPushButton(texto, painel);
        button->setObjectName(QLatin1String(nome));
        acoes->addWidget(button);
        AoClicar(button, this, std::move(handler));
        return button;
    };
    Btn_CopiaDireitos = acao("Btn_CopiaDireitos", QStringLiteral("Copia &Direitos"), [this] { CopiaDireitosClick(false); });
    Btn_Matricula = acao("Btn_Matricula", QStringLiteral("&Matrícula"), [this] { Btn_MatriculaClick(); });
    Btn_InativarSenha = acao("Btn_InativarSenha", QStringLiteral("I&nativar Senha"), [this] { Btn_InativarSenhaClick(); });
    Btn_LimparSessao = acao("Btn_LimparSessao", QStringLiteral("&Limpar Sessão"), [this] { Btn_LimparSessaoClick(); });
    Btn_CopiaGed = acao("Btn_CopiaGed", QStringLiteral("C&opia GED"), [this] { CopiaDireitosClick(true); });
    acoes->addStretch();
    // The sixteen controls above leave linha at 8, so the buttons go to row 10. With a
    // seventeenth, rows 8 and 9 would be taken and the two added rows would still keep the buttons
    // below it.
    grade->addLayout(acoes, linha + 2, 0, 1, 4);
    return painel;
}

TFCadUsuario::Grade TFCadUsuario::criaGrade(QWidget* pai, const QString& nome, Dataset* dataset, const QString& campo,
                                            const QString& titulo, int nivel, bool botao)
{
    Grade grade;
    // The entry that already holds this dataset is copied first, so its dataset and data source
    // survive when the caller assigns the result back to the same slot. The dataset passed in must
    // therefore be one of the seven made by criaDatasets.
    for (const Grade* existente : {&Niveis[0], &Niveis[1], &Niveis[2], &Niveis[3], &Niveis[4], &Btn3, &Btn4})
        if (existente->Qry == dataset)
            grade = *existente;
    grade.Grade = CriaGradeLista(pai, nome, grade.DS,
                                 {{.fieldName = campo, .title = titulo, .width = 320},
                                  {.fieldName = botao ? QStringLiteral("ENABLED_BTN") : QStringLiteral("ENABLED_MENU"),
                                   .title = QStringLiteral("Ativo"),
                                   .width = 50}});
    grade.Grade->onDblClick = [this, nivel, botao] { ExecutaAcao(this, [this, nivel, botao] { AlternaDireito(nivel, botao); }); };
    grade.Alterna = new QToolButton(pai);
    // Takes what follows the underscore: Grade_Nivel3 gives SB_AlternaNivel3 and Grade_Btn4 gives
    // SB_AlternaBtn4.
    grade.Alterna->setObjectName(QStringLiteral("SB_Alterna") + nome.mid(nome.indexOf(QLatin1Char('_')) + 1));
    grade.Alterna->setText(QStringLiteral("S/N"));
    if (nivel == 4 && botao) {
        // This one answers a double click, as the grid beside it does.
        grade.Alterna->installEventFilter(this);
    }
    // A single click does nothing on the button list of level 4; eventFilter acts on the double
    // click instead. Without this test the first click of the pair would already switch the right
    // and the double click would switch it back.
    AoClicar(grade.Alterna, this, [this, nivel, botao] {
        if (!(nivel == 4 && botao))
            AlternaDireito(nivel, botao);
    });
    if (!botao) {
        auto* menu = new QMenu(grade.Grade);
        QAction* localizar = menu->addAction(QStringLiteral("Localizar"));
        localizar->setObjectName(QStringLiteral("Localizar%1").arg(nivel));
        connect(localizar, &QAction::triggered, this, [this, nivel] { ExecutaAcao(this, [this, nivel] { LocalizarClick(nivel); }); });
        grade.Grade->setPopupMenu(menu);
    }
    return grade;
}

QWidget* TFCadUsuario::montaDireitos()
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto pagina = [this](const QString& titulo, const char* nome) {
        auto* widget = new QWidget(PageControl);
        widget->setObjectName(QLatin1String(nome));
        PageControl->addTab(widget, titulo);
        return widget;
    };
    // A grid with its toggle button beside it.
    auto poe = [](QLayout* layout, const Grade& grade) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(grade.Grade, 1);
        linha->addWidget(grade.Alterna, 0, Qt::AlignTop);
        // The layout passed in must be a box layout, as the cast does not check; the callers below
        // pass a QHBoxLayout or a QVBoxLayout.
        static_cast<QBoxLayout*>(layout)->addLayout(linha, 1);
    };
    // Read-only texts of the levels above.
    auto acima = [this](QWidget* pai, QLayout* layout, int nivel) {
        auto* linha = new QHBoxLayout;
        for (int k = 1; k < nivel; ++k) {
            // For level 3 the texts are DbEdt_Nivel3_1 and DbEdt_Nivel3_2, each on the source of
            // its own level, so they follow the entry chosen on the other tab.
            auto* texto = CriaDBEdit(pai, Niveis[std::size_t(k - 1)].DS, QStringLiteral("DbEdt_Nivel%1_%2").arg(nivel).arg(k),
                                     campoDireitoNivel(k), false);
            texto->setReadOnlyField(true);
            linha->addWidget(texto);
        }
        static_cast<QBoxLayout*>(layout)->addLayout(linha);
    };
    auto nivel = [&](QWidget* pai, int n) {
        Niveis[std::size_t(n - 1)] = criaGrade(pai, QStringLiteral("Grade_Nivel%1").arg(n), Niveis[std::size_t(n - 1)].Qry,
                                               campoDireitoNivel(n), QStringLiteral("Menu Nível %1").arg(n), n, false);
    };
    auto botoes = [&](QWidget* pai, int n) {
        Grade& grade = n == 3 ? Btn3 : Btn4;
        grade = criaGrade(pai, QStringLiteral("Grade_Btn%1").arg(n), grade.Qry, QStringLiteral("DESC_BTN"),
                          QStringLiteral("Btn"), n, true);
    };

    QWidget* aba12 = pagina(QStringLiteral("Nivel 1, 2"), "TabNivel12");
    auto* layout12 = new QHBoxLayout(aba12);
    nivel(aba12, 1);
    nivel(aba12, 2);
    poe(layout12, Niveis[0]);
    poe(layout12, Niveis[1]);
    for (int n : {3, 4}) {
        QWidget* aba = pagina(QStringLiteral("Nivel %1").arg(n), n == 3 ? "TabNivel3" : "TabNivel4");
        auto* layout = new QVBoxLayout(aba);
        acima(aba, layout, n);
        nivel(aba, n);
        botoes(aba, n);
        auto* grades = new QHBoxLayout;
        poe(grades, Niveis[std::size_t(n - 1)]);
        poe(grades, n == 3 ? Btn3 : Btn4);
        layout->addLayout(grades, 1);
    }
    QWidget* aba5 = pagina(QStringLiteral("Nivel 5"), "TabNivel5");
    auto* layout5 = new QVBoxLayout(aba5);
    acima(aba5, layout5, 5);
    nivel(aba5, 5);
    poe(layout5, Niveis[4]);
    return PageControl;
}

// --- State ----------------------------------------------------------------------------------------

int TFCadUsuario::grupoAtual() const
{
    return Qry_Usuario->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
}

QString TFCadUsuario::usuarioAtual() const
{
    return Qry_Usuario->fieldByName(QStringLiteral("USUARIO")).asString();
}

void TFCadUsuario::atualizaEstado()
{
    const bool edicao = editando(*Qry_Usuario);
    const bool comLinhas = Qry_Usuario->isActive() && !Qry_Usuario->isEmpty();
    BotoesTela botoes;
    botoes.incluir = Incluir;
    botoes.alterar = Alterar;
    botoes.excluir = Excluir;
    botoes.gravar = Gravar;
    botoes.cancelar = Cancelar;
    botoes.pesquisar = Pesquisar;
    botoes.sair = Sair;
    HabilitaBotoesEstado(Qry_Usuario, DS_Usuario, botoes, Navegador);

    for (Grade* grade : {&Niveis[0], &Niveis[1], &Niveis[2], &Niveis[3], &Niveis[4], &Btn3, &Btn4}) {
        grade->Grade->setEnabled(!edicao);
        grade->Alterna->setEnabled(!edicao);
    }
    for (QWidget* pesquisa : {SB_PesqLocal, SB_PesqGrpVev, SB_PesqGrpVxd, SB_PesqFornecVxd})
        pesquisa->setEnabled(edicao);
    for (QWidget* acao : {Btn_CopiaDireitos, Btn_CopiaGed, Btn_InativarSenha, Btn_LimparSessao, Btn_Matricula})
        acao->setEnabled(!edicao && comLinhas);
    // Open for an existing row only: a row in Insert has no stored password to clear.
    Btn_LimparSenha->setEnabled(Qry_Usuario->state() == DatasetState::Edit);

    // The fields change only while the row is edited; the key (group and user name) only while
    // it is new, since the rights rows carry it.
    const bool novo = Qry_Usuario->state() == DatasetState::Insert;
    // Goes by binding, not by a list of names, so a field added in montaDados is covered without a
    // change here. The texts of the menu levels are data-aware too but belong to other sources, so
    // they are passed over.
    for (auto* controle : findChildren<QWidget*>()) {
        auto* ligado = dynamic_cast<korv::ui::DataAware*>(controle);
        if (!ligado || ligado->dataSource() != DS_Usuario)
            continue;
        const QString campo = ligado->dataField().toUpper();
        const bool chave = campo == QLatin1String("COD_GRUPOEMPRESA") || campo == QLatin1String("USUARIO");
        if (campo == QLatin1String("ID_LOCAL"))
            continue;
        controle->setEnabled(chave ? novo : edicao);
    }
    if (!edicao) {
        mostraSenha();
        // This method runs on each signal of the user source, so the rights are opened here only
        // if closed; moves from row to row are handled by the scrolled connection.
        if (!Niveis[0].Qry->isActive())
            abreDireitos();
    }
}

// The rights of the current user (the levels below follow level 1).
void TFCadUsuario::abreDireitos()
{
    if (editando(*Qry_Usuario))
        return;
    Dataset& nivel1 = *Niveis[0].Qry;
    nivel1.close();
    const bool comUsuario = Qry_Usuario->isActive() && !Qry_Usuario->isEmpty();
    // Values go by position, group then user, as sqlDireitosNivel lists them. With no user both
    // are null, and since a comparison with null is not true in SQL the list opens empty.
    nivel1.setParamValues({comUsuario ? Qry_Usuario->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value() : QVariant(),
                           comUsuario ? Qry_Usuario->fieldByName(QStringLiteral("USUARIO")).value() : QVariant()});
    nivel1.open();
}

// A masked mark when the user has a password; the value never leaves the database.
void TFCadUsuario::mostraSenha()
{
    // After Limpar the box has to stay empty until the save or the cancel, though the database
    // still holds the password; the flag keeps a state signal from bringing the mark back.
    if (m_limpaSenha || !Qry_Usuario->isActive() || Qry_Usuario->isEmpty() ||
        Qry_Usuario->state() == DatasetState::Insert) {
        Edt_Senha->clear();
        return;
    }
    const bool temSenha = ConsultaValor(QStringLiteral("select dbo.usuario_tem_senha(:grupo, :usuario)"),
                                        {grupoAtual(), usuarioAtual()})
                              .toBool();
    // The mark has eight characters whatever the password, so it does not tell its length.
    Edt_Senha->setText(temSenha ? QStringLiteral("********") : QString());
}

// --- Tool bar -------------------------------------------------------------------------------------

void TFCadUsuario::IncluirClick()
{
    // A request to clear the password left from another row must not reach this one.
    m_limpaSenha = false;
    IncluiTabelaTransacao(*Qry_Usuario, DS_Usuario);
    atualizaEstado();
    DBLCB_Grupo->setFocus();
}

void TFCadUsuario::AlterarClick()
{
    m_limpaSenha = false;
    AlteraTabelaTransacao(*Qry_Usuario, DS_Usuario);
    atualizaEstado();
}

void TFCadUsuario::CancelarClick()
{
    m_limpaSenha = false;
    CancelaTabelaTransacao(*Qry_Usuario, DS_Usuario);
    atualizaEstado();
}

// The row, the password cleared with "Limpar", a new user's right rows and the end of the user's
// web sessions are written together, once the required fields are there.
void TFCadUsuario::GravarClick()
{
    if (!editando(*Qry_Usuario))
        return;
    // Brings text still held by the controls into the row; without it the check below could miss
    // the field being typed.
    Qry_Usuario->updateRecord();
    // Both halves of the key are required. On return the row stays in edit with what was typed, so
    // the operator can complete it.
    if (CampoVazio(*Qry_Usuario, QStringLiteral("USUARIO")) || CampoVazio(*Qry_Usuario, QStringLiteral("COD_GRUPOEMPRESA"))) {
        MensagemSistema(this, MsgCamposObrigatorios, MB_ICONWARNING);
        return;
    }
    // Read before the post, which ends the Insert state. Group and name are copied here as well,
    // because they are needed after the row is cancelled or the list closed.
    const bool novo = Qry_Usuario->state() == DatasetState::Insert;
    const QVariant grupo = Qry_Usuario->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    const QString usuario = usuarioAtual().trimmed();
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    try {
        // The commit is the last step, so a database error in an earlier one reaches the handler
        // with the commit not done. The transaction is declared inside the try, so its life has
        // ended before the handler cancels the row and shows the message.
        korv::db::Transaction transacao(conexao);
        Qry_Usuario->post();
        if (novo)
            conexao.execute(QStringLiteral("select dbo.completadireitosusuario(:grupo, :usuario, 'N')"), {grupo, usuario});
        // The values follow the order of the parameters in the text: here the user comes before
        // the group, while completadireitosusuario takes the group first.
        if (m_limpaSenha)
            conexao.execute(QStringLiteral("select dbo.stored_limpa_senha_usuario(:usuario, :grupo, :acao)"),
                            {usuario, grupo, UsuarioLogado});
        // Sessions end at each save, also when the password has not changed.
        conexao.execute(QStringLiteral("select dbo.limpa_sessao_usuario(:usuario)"), {usuario});
        transacao.commit();
    } catch (const korv::db::DbError& erro) {
        CancelaTabelaTransacao(*Qry_Usuario, DS_Usuario);
        m_limpaSenha = false;
        MensagemSistema(this,
                        QStringLiteral("Não é possivel gravar o registro\n\nErro  : [ ") + erro.userMessage() +
                            QStringLiteral(" ]"),
                        MB_ICONERROR);
        reabreUsuarios(grupo, usuario);
        return;
    }
    // Lowered before the reopen, whose atualizaEstado would otherwise keep the password box empty.
    m_limpaSenha = false;
    reabreUsuarios(grupo, usuario);
}

// Reopens the users on the row of the group and user name (both: the same name may exist in
// several groups).
void TFCadUsuario::reabreUsuarios(const QVariant& grupo, const QString& usuario)
{
    Qry_Usuario->close();
    Qry_Usuario->open();
    // The case of the name is ignored, so ana finds ANA. A pair that is not there, as after a
    // failed insert, leaves the cursor on the first row.
    if (!Qry_Usuario->locate(QStringLiteral("COD_GRUPOEMPRESA;USUARIO"), {grupo, usuario},
                             {.caseInsensitive = true}))
        Qry_Usuario->first();
    atualizaEstado();
}

void TFCadUsuario::ExcluirClick()
{
    if (Qry_Usuario->isEmpty() || !ConfirmaExclusao(this))
        return;
    const QVariant grupo = Qry_Usuario->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    try {
        // The function takes the user first and the group second, and works on the server, not on
        // the dataset. The list is closed and reopened afterwards even when the call failed, so it
        // shows what is stored.
        ExecutaSql(QStringLiteral("select dbo.stored_exclui_usuario(:usuario, :grupo)"), {usuarioAtual(), grupo});
    } catch (const korv::db::DbError&) {
        MensagemSistema(this, QStringLiteral("Não foi possivel concluir a Exclusãso"), MB_ICONWARNING);
    }
    Qry_Usuario->close();
    Qry_Usuario->open();
    atualizaEstado();
}

void TFCadUsuario::PesquisarClick()
{
    QString grupo;
    QString usuario;
    {
        // The search hands its choice back in two global variables, which are copied at once. The
        // block ends the life of the wait cursor before the list is reopened.
        CursorEspera espera;
        AbrePesquisa(QStringLiteral("TFPesqSimplesUsuario"));
        grupo = RetornoPesquisa1;
        usuario = RetornoPesquisa2;
    }
    // No group means nothing was chosen; the list then goes to its first row and does not stay
    // where it was.
    if (grupo.isEmpty()) {
        Qry_Usuario->first();
        return;
    }
    reabreUsuarios(grupo.toInt(), usuario);
}

void TFCadUsuario::SairClick()
{
    close();
}

// --- Password, sessions, registration number --------------------------------------------------

void TFCadUsuario::Btn_LimparSenhaClick()
{
    if (Qry_Usuario->state() != DatasetState::Edit)
        return;
    // Nothing is written yet: GravarClick clears the password together with the row, and Incluir,
    // Alterar or Cancelar drop the request.
    m_limpaSenha = true;
    Edt_Senha->clear();
}

void TFCadUsuario::Btn_InativarSenhaClick()
{
    if (Qry_Usuario->isEmpty())
        return;
    if (MensagemSistema(this, QStringLiteral("- Inativar Senha de Usuário ?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    ExecutaSql(QStringLiteral("select dbo.stored_inativar_senha_usuario(:usuario, :cod_grupoempresa, :acao)"),
               {usuarioAtual(), grupoAtual(), UsuarioLogado});
    MensagemSistema(this, QStringLiteral("A senha do usuário foi inativada com sucesso!"), MB_ICONINFORMATION);
}

void TFCadUsuario::Btn_LimparSessaoClick()
{
    if (Qry_Usuario->isEmpty())
        return;
    ExecutaSql(QStringLiteral("select dbo.limpa_sessao_usuario(:usuario)"), {usuarioAtual()});
    MensagemSistema(this, QStringLiteral("A sessão do usuário foi limpa com sucesso!"), MB_ICONINFORMATION);
}

void TFCadUsuario::Btn_MatriculaClick()
{
    if (Qry_Usuario->isEmpty())
        return;
    const QString matricula = ConsultaValor(QStringLiteral("select dbo.matricula_usuario(:grupo, :usuario)"),
                                            {grupoAtual(), usuarioAtual()})
                                  .toString();
    MensagemSistema(this, matricula);
}

void TFCadUsuario::CopiaDireitosClick(bool ged)
{
    if (Qry_Usuario->isEmpty())
        return;
    TFCopiaDireitosUsuario copia(this);
    // The dialog lives on the stack; with the attribute set Qt would delete it on close, and its
    // destructor would run a second time at the end of the block.
    copia.setAttribute(Qt::WA_DeleteOnClose, false);
    copia.Ged = ged;
    // Turns the group code into its SIGLA by moving Qry_Grupo to that row; a code not in the list
    // gives an empty text.
    copia.DefineOrigem(Qry_Grupo->locate(QStringLiteral("CODIGO"), grupoAtual())
                           ? Qry_Grupo->fieldByName(QStringLiteral("SIGLA")).asString()
                           : QString(),
                       usuarioAtual());
    korv::ui::DialogHost::exec(copia);
}

// --- Lookups of the edited row ----------------------------------------------------------------

void TFCadUsuario::SB_PesqLocalClick()
{
    // The variable is global, so a value left by an earlier search could be taken for a choice
    // made here.
    RetornoPesquisa4.clear();
    AbreFormularioPorNome(QStringLiteral("TFCadLocal"), true);
    GravaRetorno(*Qry_Usuario, QStringLiteral("ID_LOCAL"), RetornoPesquisa4);
}

void TFCadUsuario::pesquisaExterna(const QString& titulo, const QString& tabela, const QString& id,
                                   const QString& descricao, const QString& campo)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = titulo;
    pesquisa.config.tabela = tabela;
    // For the VEV groups this reads ID_GRUPO AS [ID], DS_GRUPO AS [Descrição]. The value returned
    // is asked for by the alias ID, while key and order use the real column names.
    pesquisa.config.colunas = id + QStringLiteral(" AS [ID], ") + descricao + QStringLiteral(" AS [Descrição]");
    pesquisa.config.campos = id + QStringLiteral(", ") + descricao;
    pesquisa.config.campoChave = id;
    pesquisa.config.ordem = descricao;
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.config.mostraFiltros = true;
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    pesquisa.ocultaFiltro1 = true;
    const QString escolhido = AbrePesquisaConfiguravel(this, pesquisa);
    korv::db::Field& destino = Qry_Usuario->fieldByName(campo);
    // An empty answer empties the field and does not keep the former value. The row has to be in
    // edit by now, which atualizaEstado sees to by enabling the search buttons only then.
    if (escolhido.isEmpty())
        destino.clear();
    else
        destino.setValue(StrToInt(escolhido));
}

void TFCadUsuario::SB_PesqGrpVevClick()
{
    pesquisaExterna(QStringLiteral("Pesquisa de  Filiais VEV"), QStringLiteral("vev.tbdgrupo"),
                    QStringLiteral("ID_GRUPO"), QStringLiteral("DS_GRUPO"), QStringLiteral("ID_GRUPO_VEV"));
}

void TFCadUsuario::SB_PesqGrpVxdClick()
{
    pesquisaExterna(QStringLiteral("Pesquisa de  Fornecedores Vexadrin"), QStringLiteral("fiscal.tbdpessoa"),
                    QStringLiteral("ID_PESSOA"), QStringLiteral("DS_PESSOA"), QStringLiteral("ID_GRUPO_VEXADRIN"));
}

void TFCadUsuario::SB_PesqFornecVxdClick()
{
    pesquisaExterna(QStringLiteral("Pesquisa de Grupo Fornecedores Vexadrin"), QStringLiteral("fiscal.tbdfornecedorgrupo"),
                    QStringLiteral("ID_GRUPOFORNEC"), QStringLiteral("DS_GRUPOFORNEC"),
                    QStringLiteral("ID_GRUPO_FORNECEDOR_VXD"));
}

// --- Rights ---------------------------------------------------------------------------------------

void TFCadUsuario::AlternaDireito(int nivel, bool botao)
{
    Grade& grade = botao ? (nivel == 3 ? Btn3 : Btn4) : Niveis[std::size_t(nivel - 1)];
    Dataset& linha = *grade.Qry;
    if (!linha.isActive() || linha.isEmpty() || editando(*Qry_Usuario))
        return;
    QVariantList valores{nivel, linha.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                         linha.fieldByName(QStringLiteral("USUARIO")).value()};
    // There are nine values whatever the level, so the unused texts go as null. A button of level
    // 3 gives 3, group, user, three texts, two nulls and the button text.
    for (int k = 1; k <= 5; ++k)
        valores << (k <= nivel ? linha.fieldByName(campoDireitoNivel(k)).value() : QVariant());
    valores << (botao ? linha.fieldByName(QStringLiteral("DESC_BTN")).value() : QVariant());
    const QString novo = ConsultaValor(QStringLiteral("select dbo.alterna_direito_usuario(:nivel, :grupo, :usuario, :n1, "
                                                      ":n2, :n3, :n4, :n5, :btn)"),
                                       valores)
                             .toString();
    // The new value was written on the server, so the list has to be read again; the function's
    // answer is used only for the lists below.
    linha.refresh();
    // What the database closed below the entry shows at once.
    if (!botao && novo == QLatin1String("N")) {
        // Niveis counts from 0, so when an entry of level 2 turns to N it is level 3 that is read
        // again and set to its first row, followed by its buttons. On level 3 or 4 only the
        // buttons of that level are read again.
        if (nivel == 2) {
            Niveis[2].Qry->refresh();
            Niveis[2].Qry->first();
        }
        if (nivel == 2 || nivel == 3)
            Btn3.Qry->refresh();
        if (nivel == 4)
            Btn4.Qry->refresh();
    }
}

void TFCadUsuario::LocalizarClick(int nivel)
{
    QInputDialog pergunta(this);
    pergunta.setObjectName(QStringLiteral("InputLocalizar"));
    pergunta.setWindowTitle(QStringLiteral("Pesquisar conteúdo do campo "));
    pergunta.setLabelText(QStringLiteral("Digite o conteúdo"));
    // Cancelled or left empty, the search leaves the row where it is.
    if (korv::ui::DialogHost::exec(pergunta) != QDialog::Accepted || pergunta.textValue().isEmpty())
        return;
    // Looks by the start of the text without regard to case, so cad finds Cadastro. Only the rows
    // of this level below the current entry above are searched.
    Niveis[std::size_t(nivel - 1)].Qry->locate(campoDireitoNivel(nivel), pergunta.textValue(),
                                               {.caseInsensitive = true, .partialKey = true});
}

// --- Life -----------------------------------------------------------------------------------------

bool TFCadUsuario::eventFilter(QObject* objeto, QEvent* evento)
{
    // The filter sees the event before the button does, disabled or not, so the enabled test must
    // be made here for the lock during an edit to hold. Returning true ends the event, and the
    // button does not handle the double click itself.
    if (objeto == Btn4.Alterna && evento->type() == QEvent::MouseButtonDblClick && Btn4.Alterna->isEnabled()) {
        ExecutaAcao(this, [this] { AlternaDireito(4, true); });
        return true;
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

void TFCadUsuario::showEvent(QShowEvent* event)
{
    CarregaImagensFormulario(this);
    korv::ui::Form::showEvent(event);
}

void TFCadUsuario::changeEvent(QEvent* event)
{
    // The functions are read again each time the screen becomes active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && Qry_Funcao->isActive()) {
        // Losing the activation does not count, only gaining it. The combo is reloaded after its
        // list is open again, as in the constructor.
        Qry_Funcao->close();
        Qry_Funcao->open();
        DBLCB_Funcao->reload();
    }
    korv::ui::Form::changeEvent(event);
}

void TFCadUsuario::closeEvent(QCloseEvent* event)
{
    // Details are closed before their masters: the buttons, then levels 5 to 1, and the users
    // last.
    for (Grade* grade : {&Btn4, &Btn3, &Niveis[4], &Niveis[3], &Niveis[2], &Niveis[1], &Niveis[0]})
        grade->Qry->close();
    Qry_Usuario->close();
    korv::ui::Form::closeEvent(event);
}
