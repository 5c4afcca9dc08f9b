/*
 * Builds and drives one window of 21 tabs that list and change the parameter tables of the result
 * analysis. The constructor creates the tabs and their controls, then FormCreate opens most lists
 * together and hides the users' tabs from those without the right. The typical handler reads the
 * entry controls, passes their values in a fixed order to an action named after the handler, and
 * reopens the list it changed. Tabs kept by validity or period use a TListaVigenciaRP, whose
 * selected key goes with the action; the others use a plain ListaRP.
 */
#include "management/telas/UManutencaoRP.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoesTabelaTransacao.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "forms/UPesqComplexa.h"
#include "management/telas/UAcaoRP.h"
#include "management/telas/UListaVigenciaRP.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MaskEdit.h"

namespace {

using korv::db::Currency;
using korv::db::Variant;
using korv::ui::GridColumn;

// The index is the tab number: position 0 is a null filler, so that TabSheet[1] takes
// kTitulosAbas[1], and montaAbas reads positions 1 to 21. A title put in the middle would shift
// the tabs after it, while the monta methods and kAbasUsuarios address them by fixed number. A new
// title at the end also needs the loop in montaAbas extended.
const char* const kTitulosAbas[] = {
    nullptr,
    "Custo Coleta / Entrega",
    "Custo KM Rodado",
    "Imposto x Grupo Cliente",
    "Imposto x Estrutura",
    "Matriz Prejuízo",
    "Modal x Confretar",
    "AWB Análise Resultado",
    "Crítica AWB",
    "Exceção Sigla de Competência por Trecho Diferente",
    "Exceção por Trecho",
    "Modal Automático",
    "Modal Automático Hub Transferência",
    "Classificação Coleta Consolidada",
    "Escolta x Mês",
    "Carga Valor",
    "Custo Com Atendente",
    "Colunas x Nível de Usuário RP",
    "Usuário x Grupo Cliente",
    "Zerar Taxas de Coleta / Entrega",
    "Importação de Grupo Empresa",
    "RP x Extração Usuário",
};
// The tabs of the users' settings, shown only with the right "Visualiza cadastros de usuários".
constexpr int kAbasUsuarios[] = {17, 18, 21};

// Decodes the text as UTF-8, which titles with accents need. The fromLatin1 used elsewhere in this
// file suits plain object and field names; it would turn a letter such as "ç", two bytes in UTF-8,
// into two characters.
QString U(const char* texto)
{
    return QString::fromUtf8(texto);
}

QLabel* RotuloGrena(QWidget* pai, const QString& texto)
{
    auto* rotulo = new QLabel(texto, pai);
    rotulo->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    return rotulo;
}

// The cost columns of a pick-up and delivery row, as the entry and the alteration show them.
struct ValorColetaEntrega {
    // campo is the column of the detail query, read when a row is copied into the alteration
    // group. rotulo is the text above the entry edit and rotuloAlteracao the shorter one above the
    // alteration edit; each is also handed to ValorDigitadoRP together with its edit.
    const char* campo;
    const char* rotulo;
    const char* rotuloAlteracao;
};
// The order is a contract. The arrays of edits in montaColetaEntrega, btnInsCliDocClick,
// DSColetaEntregaDataChange and btnSalvarSiglaClick are matched to this table by index, and the
// actions receive the values in the same order. Index 2, for example, ties MAIOR_10 to
// EdtMaisde10kg and EdtMaisde10kgAlteracao. A column added or moved here has to be added or moved
// in all of them.
constexpr ValorColetaEntrega kValoresColetaEntrega[] = {
    {"ATE_5", "Até 5 kg", "Até 5 kg"},         {"DE_6_A_10", "De 6 a 10 kg", "6 a 10 kg"},
    {"MAIOR_10", "Mais de 10 kg", "+ de 10kg"}, {"EXCEDENTE", "Excedente", "Excedente"},
    {"FIORINO", "Fiorino", "Fiorino"},         {"VAN", "Van", "Van"},
    {"TOCO", "Toco", "Toco"},                  {"TRUCK", "Truck", "Truck"},
};

// Builds a yes/no choice whose answer SimNaoRP reads back later. sim tells which button starts
// checked, and since one of the two is checked from the start, the group has an answer even if the
// user never touches it.
QGroupBox* RadioSimNao(QWidget* pai, const char* nome, const QString& titulo, bool sim)
{
    auto* grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(QString::fromLatin1(nome));
    auto* linha = new QHBoxLayout(grupo);
    auto* botaoSim = new QRadioButton(QStringLiteral("SIM"), grupo);
    // The button's name is the group's name plus a suffix, for example "RGPrejuizo" and
    // "RGPrejuizoSim". SimNaoRP finds the button by exactly this name, so the suffix, or the
    // group's name after this point, cannot change on one side only.
    botaoSim->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Sim"));
    auto* botaoNao = new QRadioButton(U("NÃO"), grupo);
    botaoNao->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Nao"));
    (sim ? botaoSim : botaoNao)->setChecked(true);
    linha->addWidget(botaoSim);
    linha->addWidget(botaoNao);
    return grupo;
}

// The list starts on its first item, so a rule can be added without choosing. The branch lists,
// which may stay empty, set the index to -1 after this call.
QComboBox* ListaFixa(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* combo = new QComboBox(pai);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->addItems(itens);
    combo->setCurrentIndex(0);
    return combo;
}

// Returns the edit it was given, so that it can wrap a call of edit() in one expression. A tamanho
// of 0 or less leaves the edit's length limit as it is.
QLineEdit* EditMaiusculo(QLineEdit* edit, int tamanho)
{
    MaiusculasAoDigitar(edit);
    if (tamanho > 0)
        edit->setMaxLength(tamanho);
    return edit;
}

// An entry row: the controls side by side, then the add button.
QWidget* Entrada(QWidget* pai, std::initializer_list<QWidget*> controles)
{
    auto* entrada = new QWidget(pai);
    auto* linha = new QHBoxLayout(entrada);
    linha->setContentsMargins(0, 0, 0, 0);
    for (QWidget* controle : controles) {
        // The controls may arrive with another parent or, like most labels, with none. Taking them
        // over here makes the row their owner, so they are deleted with it.
        controle->setParent(entrada);
        linha->addWidget(controle);
    }
    linha->addStretch();
    return entrada;
}

// Trims the text and makes no check: an empty edit gives an empty text, and the caller passes that
// on to its action.
QString CodigoNaoVazio(const QLineEdit* edit)
{
    return edit->text().trimmed();
}

}  // namespace

// Short form for a grid column that needs only a field and a title. Columns with a date format are
// written out in full where they are used.
korv::ui::GridColumn ColunaRP(const char* campo, const char* titulo)
{
    return {.fieldName = QString::fromLatin1(campo), .title = QString::fromUtf8(titulo)};
}

// Gives "S" only when the button named by RadioSimNao exists and is checked. Everything else is
// "N", also a group that was not built by RadioSimNao.
QString SimNaoRP(const QGroupBox* grupo)
{
    const auto* sim = grupo->findChild<QRadioButton*>(grupo->objectName() + QStringLiteral("Sim"));
    return sim && sim->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}

// The lookup answers through the globals RetornoPesquisa1 and RetornoPesquisa2, which the next
// lookup may overwrite, so they are copied into the edits at once.
void PesquisaUsuarioRP(QLineEdit* grupo, QLineEdit* usuario)
{
    AbrePesquisa(QStringLiteral("TFPesqSimplesUsuario"));
    grupo->setText(RetornoPesquisa1);
    // An empty first answer empties both edits, so a user's name does not stay beside an empty
    // group. CopiaUsuarioRP relies on this when it checks the group alone.
    usuario->setText(RetornoPesquisa1.isEmpty() ? QString() : RetornoPesquisa2);
}

// Turns the ENABLED flag of the current row over and saves it through the dataset itself, not
// through a named action as the other changes in this file do. A closed or empty list is left
// alone.
void AlternaColunaRP(ListaRP& colunas)
{
    korv::db::Dataset& lista = *colunas.Qry;
    if (!lista.isActive() || lista.isEmpty())
        return;
    // The row must be in edit before the field is written, and the save comes last.
    AlteraTabelaTransacao(lista, colunas.DS);
    korv::db::Field& enabled = lista.fieldByName(QStringLiteral("ENABLED"));
    // An "S", with or without spaces around it, becomes "N". Any other content, blank included,
    // becomes "S", so two double clicks on a blank flag leave it "N".
    enabled.setAsString(enabled.asString().trimmed() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
    GravaTabelaTransacao(lista, colunas.DS, QStringLiteral("COLUNA"));
}

void CopiaUsuarioRP(QWidget* tela, const QString& handler, const QLineEdit* grupoRecebe, const QLineEdit* usuarioRecebe,
                    const QLineEdit* grupoDa, const QLineEdit* usuarioDa, ListaRP& lista)
{
    // Only the two groups are tested, because PesquisaUsuarioRP fills or empties group and user
    // together.
    if (grupoRecebe->text().trimmed().isEmpty() || grupoDa->text().trimmed().isEmpty()) {
        MensagemSistema(tela, U("Por favor informe os usuários envolvidos na operação"), MB_OK);
        return;
    }
    // The receiving user goes first and the user copied from second. Swapping the pairs would copy
    // the rights the wrong way round, and both pairs have the same types, so the compiler would
    // not notice.
    ExecutaAcaoRP(handler, {grupoRecebe->text().toInt(), usuarioRecebe->text(), grupoDa->text().toInt(), usuarioDa->text()});
    MensagemSistema(tela, QStringLiteral("Copiado com sucesso!"), MB_OK);
    // The copy is made in the database, so the list shows the new rows only after it is read
    // again.
    lista.Qry->close();
    lista.Qry->open();
}

TFManutencaoRP::TFManutencaoRP(QWidget* parent)
    : korv::ui::Form(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FManutencaoRP"));
    setWindowTitle(QStringLiteral("Tabelas do RP"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters: FormCreate opens datasets and sets tabs visible that exist only once
    // montaAbas has run.
    montaAbas();
    FormCreate();
}

// Creates a button, names it and ties it to a method of this window. The handler comes as a
// pointer to a member function, copied into the lambda, so one helper serves all the buttons with
// a caption; the lookup buttons are made by CriaBotaoPesquisa instead.
QPushButton* TFManutencaoRP::botao(QWidget* pai, const char* nome, const QString& texto,
                                   void (TFManutencaoRP::*handler)())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    AoClicar(b, this, [this, handler] { (this->*handler)(); });
    return b;
}

QLineEdit* TFManutencaoRP::edit(QWidget* pai, const char* nome, const QString& inicial)
{
    auto* e = new QLineEdit(inicial, pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

// Makes a popup menu with the single item "Exportar". All these menus share one handler, and each
// passes itself to it, because the menu is how ExportaGridsDoMenu is told what to export.
QMenu* TFManutencaoRP::criaMenuExportar(const QString& nome)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(nome);
    QAction* exportar = menu->addAction(QStringLiteral("Exportar"));
    // The item has the same object name in every menu, so a search by this name from the window
    // finds several; the menu's own name tells them apart.
    exportar->setObjectName(QStringLiteral("MenuItem1"));
    connect(exportar, &QAction::triggered, this, [this, menu] { ExecutaAcao(this, [this, menu] { MenuItem1Click(menu); }); });
    return menu;
}

void TFManutencaoRP::montaAbas()
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    // All the pages are created first, in number order, because the monta methods below fill
    // TabSheet entries out of that order and expect them to exist.
    for (int i = 1; i <= 21; ++i)
        TabSheet[i] = CriaAba(PageControl1, QStringLiteral("TabSheet%1").arg(i), U(kTitulosAbas[i]));
    montaColetaEntrega(TabSheet[1]);
    montaKmRodado(TabSheet[2]);
    montaImpostoCliente(TabSheet[3]);
    montaImpostoEstrutura(TabSheet[4]);
    montaRegras();
    montaUsuarios();
    montaModais();
    montaClassificacaoConsolidada();
    montaCustoPA();
    montaEscoltaMes();
    montaGrupoEmpresa();
}

// The lists QryGrupoServico and QryGrupoND in the grids DBGrid25 and DBGrid26, each below its
// "Importar".
void TFManutencaoRP::montaGrupoEmpresa()
{
    auto* layout = new QHBoxLayout(TabSheet[20]);
    // Builds one half of the tab. importar and lista are references to members of the window, so
    // the lambda sets the members themselves and the handlers can use them afterwards. It is
    // called once for services and once for NDs.
    const auto grupo = [this, layout](const QString& titulo, QPushButton*& importar, const char* nomeBotao,
                                      void (TFManutencaoRP::*handler)(), ListaRP& lista, const QString& nome,
                                      const QString& sql, std::vector<GridColumn> colunas) {
        auto* caixa = new QGroupBox(titulo, TabSheet[20]);
        auto* coluna = new QVBoxLayout(caixa);
        importar = botao(caixa, nomeBotao, QStringLiteral("Importar"), handler);
        coluna->addWidget(importar, 0, Qt::AlignLeft);
        lista = criaLista(caixa, nome, sql, std::move(colunas));
        coluna->addWidget(lista.Grid, 1);
        layout->addWidget(caixa);
        // These two lists are opened here, while the tab is built, and do not take part in the
        // group opening of FormCreate. Their queries have no parameters, so nothing has to be
        // known beforehand.
        lista.Qry->open();
    };
    grupo(U("Serviço"), SpeedButton48, "SpeedButton48", &TFManutencaoRP::SpeedButton48Click, ListaGrupoServico,
          QStringLiteral("GrupoServico"), QStringLiteral("select id_servico, sig_grupocliente from dbo.grupocliente_servico"),
          {ColunaRP("ID_SERVICO", "ID Serviço"), ColunaRP("SIG_GRUPOCLIENTE", "Sig. Grupo")});
    grupo(QStringLiteral("ND"), SpeedButton49, "SpeedButton49", &TFManutencaoRP::SpeedButton49Click, ListaGrupoND,
          QStringLiteral("GrupoND"),
          QStringLiteral("select cod_grupoempresa, numero_nd, sig_grupocliente from dbo.grupocliente_nd"),
          {ColunaRP("COD_GRUPOEMPRESA", "Grupo"), ColunaRP("NUMERO_ND", "ND"), ColunaRP("SIG_GRUPOCLIENTE", "Sig. Grupo")});
    // criaLista has named the grids DBGridGrupoServico and DBGridGrupoND; the names are replaced
    // here, after both halves are built.
    ListaGrupoServico.Grid->setObjectName(QStringLiteral("DBGrid25"));
    ListaGrupoND.Grid->setObjectName(QStringLiteral("DBGrid26"));
}

void TFManutencaoRP::SpeedButton48Click()
{
    // The sheet's two columns are declared in the order given, and the table named is
    // dbo.planilha_grupocliente_servico, not grupocliente_servico, which the list reads. The
    // group's column is GRUPOCLIENTE in the sheet and SIG_GRUPOCLIENTE in the list. The list's
    // dataset is handed over as the last argument.
    ImportaPlanilhaTela(this, *FDMDataBase->ADODatabase,
                        {.nome = QStringLiteral("GRUPOCLIENTE_SERVICO"),
                         .tabelaReal = QStringLiteral("dbo.planilha_grupocliente_servico"),
                         .colunas = {QStringLiteral("ID_SERVICO"), QStringLiteral("GRUPOCLIENTE")}},
                        ListaGrupoServico.Qry);
}

void TFManutencaoRP::SpeedButton49Click()
{
    // The same import for NDs, with three columns: an ND is identified by company group and number
    // together, so the sheet has to bring both.
    ImportaPlanilhaTela(this, *FDMDataBase->ADODatabase,
                        {.nome = QStringLiteral("GRUPOCLIENTE_ND"),
                         .tabelaReal = QStringLiteral("dbo.planilha_grupocliente_nd"),
                         .colunas = {QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("NUMERO_ND"),
                                     QStringLiteral("GRUPOCLIENTE")}},
                        ListaGrupoND.Qry);
}

void TFManutencaoRP::montaColetaEntrega(QWidget* aba)
{
    // The list and the reading of one added row share this text, so their columns agree in number
    // and order, as mostraIncluida needs to insert a row by position. sig_aerea must stay the
    // first column, because the place of the new row is searched there. The space at the end
    // separates the clauses appended below.
    const QString custosDaVigencia = QStringLiteral(
        "select sig_aerea, data_inclusao, ate_5, de_6_a_10, maior_10, excedente, fiorino, van, toco, truck, usuario, "
        "id_vigencia from dbo.custo_coleta_entrega where id_vigencia = :id_vigencia ");
    // The two handler names given here are also the names of the actions that the list runs.
    // sqlIncluida trims the code and puts it in capitals before comparing, so the code of the
    // entry edit finds the stored row even if the case differs. The descending data_inclusao in
    // both queries is what places the newest row of a code first.
    ColetaEntrega = new TListaVigenciaRP(
        this, {.incluiVigencia = QStringLiteral("SpeedButton38Click"),
               .excluiVigencia = QStringLiteral("SpeedButton39Click"),
               .tabelaVigencia = QStringLiteral("custo_coleta_entrega_vigencia"),
               .sqlDetalhe = custosDaVigencia + QStringLiteral("order by sig_aerea, data_inclusao desc"),
               .sqlIncluida = custosDaVigencia + QStringLiteral("and sig_aerea = upper(btrim(:sig_aerea)) "
                                                                "order by data_inclusao desc limit 1"),
               .colunasDetalhe = {ColunaRP("SIG_AEREA", "Sig. Aérea"), ColunaRP("DATA_INCLUSAO", "Data Inclusão"),
                                  ColunaRP("ATE_5", "Até 5 kg"), ColunaRP("DE_6_A_10", "De 6 a 10 kg"),
                                  ColunaRP("MAIOR_10", "Mais de 10 kg"), ColunaRP("EXCEDENTE", "Excedente"),
                                  ColunaRP("FIORINO", "Fiorino"), ColunaRP("VAN", "Van"), ColunaRP("TOCO", "Toco"),
                                  ColunaRP("TRUCK", "Truck"), ColunaRP("USUARIO", "Usuário")},
               .edtVigencia = QStringLiteral("EdtCustoColetaEntregaVigencia"),
               .btnIncluirVigencia = QStringLiteral("SpeedButton38"),
               .gridVigencia = QStringLiteral("DBGrid20"),
               .btnExcluirVigencia = QStringLiteral("SpeedButton39"),
               .qryVigencia = QStringLiteral("QryColetaEntregaVigencia"),
               .dsVigencia = QStringLiteral("DSColetaEntregaVigencia"),
               .qryDetalhe = QStringLiteral("QryColetaEntrega"),
               .dsDetalhe = QStringLiteral("DSColetaEntrega"),
               .gridDetalhe = QStringLiteral("DBGridColetaEntrega")});
    // Set while the tab is built, before FormCreate opens the master list, so that the first
    // selection already goes through the window's handler.
    ColetaEntrega->mudancaVigencia = [this] { DSColetaEntregaVigenciaDataChange(); };
    AoClicar(ColetaEntrega->BtnIncluirVigencia, this, [this] { SpeedButton38Click(); });
    AoClicar(ColetaEntrega->BtnExcluirVigencia, this, [this] { SpeedButton39Click(); });
    // Both a change of data and a change of state copy the current row into "Alterar Custo". The
    // copy itself checks that the dataset is in Browse, so signals that come during an opening or
    // an edit do no harm to the edits.
    connect(ColetaEntrega->DSDetalhe, &korv::ui::DataSource::dataChanged, this,
            [this](korv::db::Field*) { ExecutaAcao(this, [this] { DSColetaEntregaDataChange(); }); });
    connect(ColetaEntrega->DSDetalhe, &korv::ui::DataSource::stateChanged, this,
            [this] { ExecutaAcao(this, [this] { DSColetaEntregaDataChange(); }); });
    MenuCustoColetaEntrega = criaMenuExportar(QStringLiteral("MenuCustoColetaEntrega"));
    ColetaEntrega->GridDetalhe->setPopupMenu(MenuCustoColetaEntrega);

    auto* layout = new QVBoxLayout(aba);
    auto* entrada = new QWidget(aba);
    auto* grade = new QGridLayout(entrada);
    grade->addWidget(RotuloGrena(entrada, QStringLiteral("Sig. Aérea")), 0, 0);
    EdtSiglaAerea = edit(entrada, "EdtSiglaAerea");
    // The code can come only from the lookup beside it; typing is blocked. The cost edits next to
    // it are free and start at "0", so a row can be added without filling in each cost.
    EdtSiglaAerea->setReadOnly(true);
    EdtSiglaAerea->setMaximumWidth(60);
    grade->addWidget(EdtSiglaAerea, 1, 0);
    SB_PesqSiglaAerea = CriaBotaoPesquisa(entrada, QStringLiteral("SB_PesqSiglaAerea"), QStringLiteral("Pesquisa Sigla Aérea"));
    AoClicar(SB_PesqSiglaAerea, this, [this] { SB_PesqSiglaAereaClick(); });
    grade->addWidget(SB_PesqSiglaAerea, 1, 1);
    // The array holds the addresses of the window's pointers, so the loop below can create each
    // edit and store it in its member. The order is that of kValoresColetaEntrega and of nomes.
    QLineEdit** valores[] = {&EdtAte5Kg, &EdtDe6a10Kg, &EdtMaisde10kg, &EdtExcedente,
                             &EdtFiorino, &EdtVan, &EdtToco, &EdtTruck};
    const char* nomes[] = {"EdtAte5Kg", "EdtDe6a10Kg", "EdtMaisde10kg", "EdtExcedente",
                           "EdtFiorino", "EdtVan", "EdtToco", "EdtTruck"};
    // Columns 0 and 1 hold the code and its lookup button, so edit i goes into column i + 2: the
    // first into 2, the eighth into 9. The add button follows in column 10. A ninth cost would
    // need that button moved.
    for (int i = 0; i < 8; ++i) {
        grade->addWidget(RotuloGrena(entrada, U(kValoresColetaEntrega[i].rotulo)), 0, i + 2);
        *valores[i] = edit(entrada, nomes[i], QStringLiteral("0"));
        grade->addWidget(*valores[i], 1, i + 2);
    }
    btnInsCliDoc = botao(entrada, "btnInsCliDoc", QStringLiteral("+"), &TFManutencaoRP::btnInsCliDocClick);
    grade->addWidget(btnInsCliDoc, 1, 10);
    layout->addWidget(entrada);

    auto* meio = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    // TListaVigenciaRP creates its grid, date entry and group as children of the window. Placing
    // them in this tab's layouts moves them onto the page.
    lista->addWidget(ColetaEntrega->GridDetalhe, 1);
    SpeedButton2 = botao(aba, "SpeedButton2", QStringLiteral("-"), &TFManutencaoRP::SpeedButton2Click);
    lista->addWidget(SpeedButton2, 0, Qt::AlignLeft);
    meio->addLayout(lista, 3);
    auto* vigencias = new QVBoxLayout;
    vigencias->addWidget(ColetaEntrega->entradaVigencia());
    vigencias->addWidget(ColetaEntrega->grupoVigencias(), 1);
    meio->addLayout(vigencias, 1);
    layout->addLayout(meio, 1);

    auto* alterar = new QGroupBox(QStringLiteral("Alterar Custo"), aba);
    alterar->setObjectName(QStringLiteral("GBAlterarCusto"));
    auto* gradeAlterar = new QGridLayout(alterar);
    gradeAlterar->addWidget(new QLabel(QStringLiteral("Sig. Aérea"), alterar), 0, 0);
    EdtSigAereaAlteracao = edit(alterar, "EdtSigAereaAlteracao");
    // Disabled because the code tells which row is being altered. It is filled from the selected
    // row in DSColetaEntregaDataChange and goes to the action in btnSalvarSiglaClick.
    EdtSigAereaAlteracao->setEnabled(false);
    gradeAlterar->addWidget(EdtSigAereaAlteracao, 1, 0);
    QLineEdit** alteracoes[] = {&EdtAte5KgAlteracao, &EdtDe6a10KgAlteracao, &EdtMaisde10kgAlteracao,
                                &EdtExcedenteAlteracao, &EdtFiorinoAlteracao, &EdtVanAlteracao,
                                &EdtTocoAlteracao, &EdtTruckAlteracao};
    // Uses the names of the entry edits plus a suffix, so EdtAte5Kg gives EdtAte5KgAlteracao. Here
    // only column 0 is taken by the code, so the edits fill columns 1 to 8 and "Salvar" stands in
    // 9.
    for (int i = 0; i < 8; ++i) {
        gradeAlterar->addWidget(new QLabel(U(kValoresColetaEntrega[i].rotuloAlteracao), alterar), 0, i + 1);
        *alteracoes[i] = edit(alterar, QStringLiteral("%1Alteracao").arg(QString::fromLatin1(nomes[i])).toLatin1().constData());
        gradeAlterar->addWidget(*alteracoes[i], 1, i + 1);
    }
    btnSalvarSigla = botao(alterar, "btnSalvarSigla", QStringLiteral("Salvar"), &TFManutencaoRP::btnSalvarSiglaClick);
    gradeAlterar->addWidget(btnSalvarSigla, 1, 9);
    layout->addWidget(alterar);
}

void TFManutencaoRP::montaKmRodado(QWidget* aba)
{
    // The button numbers run against those of the other date lists: here SpeedButton41 adds a
    // validity and SpeedButton40 deletes one. There is no sqlIncluida, so an added cost is shown
    // by reading the whole detail again. The left join keeps a cost whose service is not found;
    // its description is then empty.
    KmRodado = new TListaVigenciaRP(
        this, {.incluiVigencia = QStringLiteral("SpeedButton41Click"),
               .excluiVigencia = QStringLiteral("SpeedButton40Click"),
               .tabelaVigencia = QStringLiteral("custo_km_rodado_vigencia"),
               .sqlDetalhe = QStringLiteral(
                   "select k.id_servico, s.ds_servico, k.valor_km, k.id_vigencia from dbo.custo_km_rodado k "
                   "left join dbo.servico s on s.id_servico = k.id_servico where k.id_vigencia = :id_vigencia "
                   "order by k.id_servico"),
               .colunasDetalhe = {ColunaRP("ID_SERVICO", "ID Serviço"), ColunaRP("DS_SERVICO", "Descrição Serviço"),
                                  ColunaRP("VALOR_KM", "Valor KM")},
               .edtVigencia = QStringLiteral("EdtCustoKMRodadoVigencia"),
               .btnIncluirVigencia = QStringLiteral("SpeedButton41"),
               .gridVigencia = QStringLiteral("DBGridKmRodadoVigencia"),
               .btnExcluirVigencia = QStringLiteral("SpeedButton40"),
               .qryVigencia = QStringLiteral("QryKmRodadoVigencia"),
               .dsVigencia = QStringLiteral("DSKmRodadoVigencia"),
               .qryDetalhe = QStringLiteral("QryKmRodado"),
               .dsDetalhe = QStringLiteral("DSKmRodado"),
               .gridDetalhe = QStringLiteral("DBGridKmRodado")});
    KmRodado->mudancaVigencia = [this] { DSKmRodadoVigenciaDataChange(); };
    AoClicar(KmRodado->BtnIncluirVigencia, this, [this] { SpeedButton41Click(); });
    AoClicar(KmRodado->BtnExcluirVigencia, this, [this] { SpeedButton40Click(); });

    auto* layout = new QVBoxLayout(aba);
    auto* entrada = new QWidget(aba);
    auto* grade = new QGridLayout(entrada);
    grade->addWidget(RotuloGrena(entrada, QStringLiteral("Serviço")), 0, 0);
    EdtIDServico = edit(entrada, "EdtIDServico");
    // Code and description are both read-only and are filled together by BitBtn1Click, so the
    // description belongs to the code that will be saved.
    EdtIDServico->setReadOnly(true);
    EdtIDServico->setMaximumWidth(60);
    grade->addWidget(EdtIDServico, 1, 0);
    EdtDSServico = edit(entrada, "EdtDSServico");
    EdtDSServico->setReadOnly(true);
    grade->addWidget(EdtDSServico, 1, 1);
    BitBtn1 = CriaBotaoPesquisa(entrada, QStringLiteral("BitBtn1"), QStringLiteral("Pesquisa de serviços"));
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    grade->addWidget(BitBtn1, 1, 2);
    grade->addWidget(RotuloGrena(entrada, QStringLiteral("Valor KM")), 0, 3);
    EdtValorKM = edit(entrada, "EdtValorKM", QStringLiteral("0"));
    grade->addWidget(EdtValorKM, 1, 3);
    // The "+" of the costs. Its handler needs a selected validity, while the other "+", beside the
    // date entry, creates one.
    SpeedButton1 = botao(entrada, "SpeedButton1", QStringLiteral("+"), &TFManutencaoRP::SpeedButton1Click);
    grade->addWidget(SpeedButton1, 1, 4);
    layout->addWidget(entrada);
    auto* meio = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    lista->addWidget(KmRodado->GridDetalhe, 1);
    btnExcCliDoc = botao(aba, "btnExcCliDoc", QStringLiteral("-"), &TFManutencaoRP::btnExcCliDocClick);
    lista->addWidget(btnExcCliDoc, 0, Qt::AlignLeft);
    meio->addLayout(lista, 3);
    auto* vigencias = new QVBoxLayout;
    vigencias->addWidget(KmRodado->entradaVigencia());
    vigencias->addWidget(KmRodado->grupoVigencias(), 1);
    meio->addLayout(vigencias, 1);
    layout->addLayout(meio, 1);
}

void TFManutencaoRP::montaImpostoEstrutura(QWidget* aba)
{
    // The rates are stored as fractions and multiplied by 100 only for display: a stored 0.0925 is
    // listed as 9.2500. SpeedButton5Click makes the opposite conversion when a row is added, so
    // the two places have to change together. faturamento_ate is an amount and is read as it is.
    ImpostoEstrutura = new TListaVigenciaRP(
        this, {.incluiVigencia = QStringLiteral("SpeedButton42Click"),
               .excluiVigencia = QStringLiteral("SpeedButton43Click"),
               .tabelaVigencia = QStringLiteral("custo_imposto_estrutura_vigencia"),
               .sqlDetalhe = QStringLiteral(
                   "select faturamento_ate, (estrutura * 100)::numeric(19,4) as estrutura, "
                   "(impostos * 100)::numeric(19,4) as impostos, (total * 100)::numeric(19,4) as total, id_vigencia from dbo.custo_imposto_estrutura "
                   "where id_vigencia = :id_vigencia order by faturamento_ate"),
               .colunasDetalhe = {ColunaRP("FATURAMENTO_ATE", "Faturamento Até"), ColunaRP("ESTRUTURA", "Estrutura %"),
                                  ColunaRP("IMPOSTOS", "Impostos %"), ColunaRP("TOTAL", "Total %")},
               .edtVigencia = QStringLiteral("EdtCustoimpostoEstruturaVigencia"),
               .btnIncluirVigencia = QStringLiteral("SpeedButton42"),
               .gridVigencia = QStringLiteral("DBGridImpostoEstruturaVigencia"),
               .btnExcluirVigencia = QStringLiteral("SpeedButton43"),
               .qryVigencia = QStringLiteral("QryImpostoEstruturaVigencia"),
               .dsVigencia = QStringLiteral("dsImpostoEstruturaVigencia"),
               .qryDetalhe = QStringLiteral("QryImpostoEstrutura"),
               .dsDetalhe = QStringLiteral("dsImpostoEstrutura"),
               .gridDetalhe = QStringLiteral("DBGridImpostoEstrutura")});
    ImpostoEstrutura->mudancaVigencia = [this] { dsImpostoEstruturaVigenciaDataChange(); };
    AoClicar(ImpostoEstrutura->BtnIncluirVigencia, this, [this] { SpeedButton42Click(); });
    AoClicar(ImpostoEstrutura->BtnExcluirVigencia, this, [this] { SpeedButton43Click(); });

    auto* layout = new QVBoxLayout(aba);
    auto* entrada = new QWidget(aba);
    auto* grade = new QGridLayout(entrada);
    // The arrays of edits, names and labels are read with one index, so an entry has to stand at
    // the same place in all three. The four edits fill columns 0 to 3, and the add button takes
    // column 4.
    QLineEdit** edits[] = {&EdtFaturamentoAte, &EdtEstrutura, &EdtImpostos, &EdtTotalEstrutura};
    const char* nomes[] = {"EdtFaturamentoAte", "EdtEstrutura", "EdtImpostos", "EdtTotalEstrutura"};
    const char* rotulos[] = {"Faturamento Até", "Estrutura %", "Impostos %", "Total %"};
    for (int i = 0; i < 4; ++i) {
        grade->addWidget(RotuloGrena(entrada, U(rotulos[i])), 0, i);
        *edits[i] = edit(entrada, nomes[i], QStringLiteral("0"));
        grade->addWidget(*edits[i], 1, i);
    }
    SpeedButton5 = botao(entrada, "SpeedButton5", QStringLiteral("+"), &TFManutencaoRP::SpeedButton5Click);
    grade->addWidget(SpeedButton5, 1, 4);
    layout->addWidget(entrada);
    auto* meio = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    lista->addWidget(ImpostoEstrutura->GridDetalhe, 1);
    SpeedButton6 = botao(aba, "SpeedButton6", QStringLiteral("-"), &TFManutencaoRP::SpeedButton6Click);
    lista->addWidget(SpeedButton6, 0, Qt::AlignLeft);
    meio->addLayout(lista, 3);
    auto* vigencias = new QVBoxLayout;
    vigencias->addWidget(ImpostoEstrutura->entradaVigencia());
    vigencias->addWidget(ImpostoEstrutura->grupoVigencias(), 1);
    meio->addLayout(vigencias, 1);
    layout->addLayout(meio, 1);
}

void TFManutencaoRP::montaImpostoCliente(QWidget* aba)
{
    // Here the master is a list of periods, so query, key SEQ and columns are given, and the date
    // entry of the list class stays hidden. No add action is declared: a period comes into being
    // through "Calcular". The join with grupocliente is an inner one, so a row whose group code is
    // not found there is not listed. The rate is shown times 100, as on the structure tab.
    ImpostoCliente = new TListaVigenciaRP(
        this, {.excluiVigencia = QStringLiteral("SpeedButtonExcluirClick"),
               .sqlDetalhe = QStringLiteral(
                   "select c.sigla_grupo_cliente, g.descricao, to_char(c.data_inclusao, 'DD/MM/YYYY HH24:MI') "
                   "as data_inclusao, c.total, (c.imposto * 100)::numeric(19,4) as imposto, "
                   "case when c.faturamento_acima_20_mil then 'SIM' else 'NÃO' end as faturamento_acima_20_mil, "
                   "c.usuario, c.seq_periodo from dbo.custo_imposto_grupo_cliente c "
                   "join dbo.grupocliente g on g.sigla = c.sigla_grupo_cliente where c.seq_periodo = :seq "
                   "order by c.sigla_grupo_cliente, c.data_inclusao desc"),
               .colunasDetalhe = {ColunaRP("SIGLA_GRUPO_CLIENTE", "Sigla"), ColunaRP("DESCRICAO", "Nome"),
                                  ColunaRP("DATA_INCLUSAO", "Dt. Inclusão"), ColunaRP("TOTAL", "Total"),
                                  ColunaRP("IMPOSTO", "Imposto %"), ColunaRP("FATURAMENTO_ACIMA_20_MIL", "Fat. Acima 20 Mil"),
                                  ColunaRP("USUARIO", "Usuário")},
               .gridVigencia = QStringLiteral("DBGridPeriodo"),
               .btnExcluirVigencia = QStringLiteral("SpeedButtonExcluir"),
               .qryVigencia = QStringLiteral("QryPeriodo"),
               .dsVigencia = QStringLiteral("dsPeriodo"),
               .qryDetalhe = QStringLiteral("QryImpostoCliente"),
               .dsDetalhe = QStringLiteral("dsImpostoCliente"),
               .gridDetalhe = QStringLiteral("DBGridImpostoCliente"),
               .sqlMestre = QStringLiteral("select seq, periodo_inicio, periodo_fim from dbo.custo_imposto_periodo "
                                           "order by periodo_inicio, seq"),
               .campoChave = QStringLiteral("SEQ"),
               .colunasMestre = {{.fieldName = QStringLiteral("PERIODO_INICIO"), .title = U("Período Início"),
                                  .dateTimeFormat = QStringLiteral("dd/MM/yyyy")},
                                 {.fieldName = QStringLiteral("PERIODO_FIM"), .title = U("Período Fim"),
                                  .dateTimeFormat = QStringLiteral("dd/MM/yyyy")}}});
    ImpostoCliente->mudancaVigencia = [this] { dsPeriodoDataChange(); };
    // A second pointer to the button the list has already made, not a new button.
    SpeedButtonExcluir = ImpostoCliente->BtnExcluirVigencia;
    AoClicar(ImpostoCliente->BtnExcluirVigencia, this, [this] { SpeedButtonExcluirClick(); });
    // As on the pick-up and delivery tab, both signals lead to the method that copies the current
    // row into the alteration group below.
    connect(ImpostoCliente->DSDetalhe, &korv::ui::DataSource::dataChanged, this,
            [this](korv::db::Field*) { ExecutaAcao(this, [this] { dsImpostoClienteDataChange(); }); });
    connect(ImpostoCliente->DSDetalhe, &korv::ui::DataSource::stateChanged, this,
            [this] { ExecutaAcao(this, [this] { dsImpostoClienteDataChange(); }); });
    MenuImpostoGrupoCliente = criaMenuExportar(QStringLiteral("MenuImpostoGrupoCliente"));
    ImpostoCliente->GridDetalhe->setPopupMenu(MenuImpostoGrupoCliente);

    auto* layout = new QVBoxLayout(aba);
    auto* entrada = new QWidget(aba);
    auto* grade = new QGridLayout(entrada);
    grade->addWidget(RotuloGrena(entrada, U("Período Inicial")), 0, 0);
    grade->addWidget(RotuloGrena(entrada, U("Período Final")), 0, 1);
    // The two dates of a period are built here because the list class has a single date entry,
    // meant for validities.
    EdtPeriodoInicial = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), entrada);
    EdtPeriodoInicial->setObjectName(QStringLiteral("EdtPeriodoInicial"));
    EdtPeriodoFinal = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), entrada);
    EdtPeriodoFinal->setObjectName(QStringLiteral("EdtPeriodoFinal"));
    grade->addWidget(EdtPeriodoInicial, 1, 0);
    grade->addWidget(EdtPeriodoFinal, 1, 1);
    // The handler belongs to this tab in spite of the "Escolta" in its name. The period button of
    // the escort tab runs SpeedButtonEscoltaPeriodoIAE, the same name without "Click"; mixing up
    // the two would run the wrong action.
    SpeedButton27 = botao(entrada, "SpeedButton27", QStringLiteral("Calcular"),
                          &TFManutencaoRP::SpeedButtonEscoltaPeriodoIAEClick);
    grade->addWidget(SpeedButton27, 1, 2);
    grade->setColumnStretch(3, 1);
    layout->addWidget(entrada);
    auto* meio = new QHBoxLayout;
    meio->addWidget(ImpostoCliente->grupoVigencias(), 1);
    meio->addWidget(ImpostoCliente->GridDetalhe, 3);
    layout->addLayout(meio, 1);
    auto* alterar = new QGroupBox(QStringLiteral("Alterar Imposto"), aba);
    auto* linha = new QHBoxLayout(alterar);
    EdtGrupoAlterarImposto = edit(alterar, "EdtGrupoAlterarImposto");
    // The group is shown to tell which row is altered and cannot be typed over. The rate beside it
    // is a percentage, turned into a fraction when saved.
    EdtGrupoAlterarImposto->setEnabled(false);
    EdtAlterarImposto = edit(alterar, "EdtAlterarImposto");
    btnsalvar = botao(alterar, "btnsalvar", QStringLiteral("Salvar"), &TFManutencaoRP::btnsalvarClick);
    linha->addWidget(new QLabel(QStringLiteral("Grupo"), alterar));
    linha->addWidget(EdtGrupoAlterarImposto);
    linha->addWidget(new QLabel(QStringLiteral("Imposto %"), alterar));
    linha->addWidget(EdtAlterarImposto);
    linha->addWidget(btnsalvar);
    linha->addStretch();
    layout->addWidget(alterar);
}

// Makes the dataset, its data source and its grid, and returns the three pointers together. The
// dataset is not opened, so a caller can still set parameters, an update table or other names.
// Dataset and source belong to the window, the grid to pai; copying the ListaRP copies pointers
// and no data.
ListaRP TFManutencaoRP::criaLista(QWidget* pai, const QString& nome, const QString& sql,
                                  std::vector<GridColumn> colunas)
{
    ListaRP lista;
    lista.Qry = new korv::db::Dataset(FDMDataBase->ADODatabase, sql, this);
    // The names are built from nome: "CargaValor" gives QryCargaValor and DBGridCargaValor. Where
    // the two should not follow one pattern, the caller renames the dataset or the grid
    // afterwards.
    lista.Qry->setObjectName(QStringLiteral("Qry") + nome);
    lista.DS = new korv::ui::DataSource(lista.Qry, this);
    lista.Grid = CriaGradeLista(pai, QStringLiteral("DBGrid") + nome, lista.DS, std::move(colunas));
    return lista;
}

// Reads the list again after an action has changed its table. No parameter is touched, so a list
// with one, such as ListaCustoPAFDS, is read for the key that was set last.
void TFManutencaoRP::reabre(ListaRP& lista)
{
    lista.Qry->close();
    lista.Qry->open();
}

// A tab of one rule list: the entry on top, the list and its delete button below.
static void MontaAbaRegra(QWidget* aba, QWidget* entrada, QWidget* lista, QWidget* excluir)
{
    // aba may be any widget that has no layout yet; montaRegras also passes a group box, to put a
    // list beside another one in the same tab.
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(entrada);
    layout->addWidget(lista, 1);
    layout->addWidget(excluir, 0, Qt::AlignLeft);
}

void TFManutencaoRP::montaRegras()
{
    // The text of the chosen item is itself the value sent to the action and kept in the rule. A
    // change of spelling here would make new rules differ from those already stored.
    const QStringList classes{QStringLiteral("EMPATE"), QStringLiteral("EXCELENTE"), QStringLiteral("PREJUIZO"),
                              QStringLiteral("RENT.BAIXA"), QStringLiteral("RENT.BOA")};
    // "Matriz Prejuízo"
    ListaMatrizPrejuizo = criaLista(TabSheet[5], QStringLiteral("MatrizPrejuizo"),
                                    QStringLiteral("select awb_matriz, awb2_matriz, prejuizo from dbo.custo_matriz_prejuizo"),
                                    {ColunaRP("AWB_MATRIZ", "AWB Matriz"), ColunaRP("AWB2_MATRIZ", "AWB 2 Matriz"),
                                     ColunaRP("PREJUIZO", "Prejuízo")});
    // Both lists offer the same classes. The first goes to the action as the AWB class and the
    // second as the AWB 2 class, in the order of the list's columns.
    CBMatriz = ListaFixa(TabSheet[5], "CBMatriz", classes);
    CBMatriz2 = ListaFixa(TabSheet[5], "CBMatriz2", classes);
    RGPrejuizo = RadioSimNao(TabSheet[5], "RGPrejuizo", U("Prejuízo"), true);
    // Entry and delete button are made inside the call. The "+" and "-" are kept in no member, so
    // code that needs them has to find them by object name.
    MontaAbaRegra(TabSheet[5],
                  Entrada(TabSheet[5], {new QLabel(QStringLiteral("AWB Matriz")), CBMatriz,
                                        new QLabel(QStringLiteral("AWB 2 Matriz")), CBMatriz2, RGPrejuizo,
                                        botao(TabSheet[5], "SpeedButton4", QStringLiteral("+"),
                                              &TFManutencaoRP::SpeedButton4Click)}),
                  ListaMatrizPrejuizo.Grid,
                  botao(TabSheet[5], "SpeedButton7", QStringLiteral("-"), &TFManutencaoRP::SpeedButton7Click));

    // "Modal x Confretar": the confrete analysis per matrix code, and the operations (modals).
    ListaAnaliseConfrete = criaLista(
        TabSheet[6], QStringLiteral("AnaliseConfrete"),
        QStringLiteral("select matriz, analise_confrete from dbo.custo_analise_confrete_awb"),
        {ColunaRP("MATRIZ", "Matriz"), ColunaRP("ANALISE_CONFRETE", "Análise Confrete")});
    // The items are the codes that are stored. The same four pairs of letters begin the longer
    // codes of the automatic modal rules in montaModais.
    cbMatrizAnaliseConfrete = ListaFixa(TabSheet[6], "cbMatrizAnaliseConfrete",
                                        {QStringLiteral("NN"), QStringLiteral("NS"), QStringLiteral("SN"),
                                         QStringLiteral("SS")});
    RGAnaliseConfrete = RadioSimNao(TabSheet[6], "RGAnaliseConfrete", U("Análise Confrete"), true);
    ListaAnaliseModal = criaLista(
        TabSheet[6], QStringLiteral("AnaliseModal"),
        QStringLiteral("select id_analise_resultado, ds_analise_resultado, confretar, analise_modal "
                       "from dbo.operacao_analise_resultado"),
        {ColunaRP("ID_ANALISE_RESULTADO", "ID"), ColunaRP("DS_ANALISE_RESULTADO", "Modal"), ColunaRP("CONFRETAR", "Confretar"),
         ColunaRP("ANALISE_MODAL", "Análise Modal")});
    {
        // This tab holds two lists side by side, so it gets a horizontal layout of its own, and
        // the left list goes into a group box that stands in for a page.
        auto* layout = new QHBoxLayout(TabSheet[6]);
        auto* confrete = new QGroupBox(U("Análise Confrete AWB"), TabSheet[6]);
        MontaAbaRegra(confrete,
                      Entrada(confrete, {new QLabel(QStringLiteral("Matriz")), cbMatrizAnaliseConfrete, RGAnaliseConfrete,
                                         botao(confrete, "SpeedButton8", QStringLiteral("+"),
                                               &TFManutencaoRP::SpeedButton8Click)}),
                      ListaAnaliseConfrete.Grid,
                      botao(confrete, "SpeedButton9", QStringLiteral("-"), &TFManutencaoRP::SpeedButton9Click));
        auto* modal = new QGroupBox(U("Análise Modal"), TabSheet[6]);
        auto* coluna = new QVBoxLayout(modal);
        coluna->addWidget(ListaAnaliseModal.Grid, 1);
        ListaAnaliseModal.Grid->setParent(modal);
        // The modal list has no entry or delete button here. Operations are kept in their own
        // form, which this button opens.
        coluna->addWidget(botao(modal, "BitBtn2", U("Cadastro de Operação"), &TFManutencaoRP::BitBtn2Click), 0,
                          Qt::AlignLeft);
        confrete->setParent(TabSheet[6]);
        layout->addWidget(confrete);
        layout->addWidget(modal);
    }

    // "AWB Análise Resultado"
    ListaAwbAnalise = criaLista(
        TabSheet[7], QStringLiteral("AwbAnaliseResultado"),
        QStringLiteral("select matriz, analise_resultado_awb, motivo_nao_analise_resultado "
                       "from dbo.custo_awb_analise_resultado"),
        {ColunaRP("MATRIZ", "Matriz"), ColunaRP("ANALISE_RESULTADO_AWB", "Análise Resultado AWB"),
         ColunaRP("MOTIVO_NAO_ANALISE_RESULTADO", "Motivo Não Análise Resultado AWB")});
    // The length limits differ from tab to tab: 6 characters for this code, 255 for the reason,
    // and 10 for the code of "Crítica AWB". The text is typed in capitals in all three.
    EdtMatrizAnalise = EditMaiusculo(edit(TabSheet[7], "EdtMatrizAnalise"), 6);
    EdtMotivoNaoResultadoAWB = EditMaiusculo(edit(TabSheet[7], "EdtMotivoNaoResultadoAWB"), 255);
    RGAnaliseResultadoAWB = RadioSimNao(TabSheet[7], "RGAnaliseResultadoAWB", U("Análise Resultado AWB"), true);
    // The reason is optional on this screen: SpeedButton10Click sends it along whether the choice
    // is "SIM" or "NÃO", and sends an empty one as well.
    MontaAbaRegra(TabSheet[7],
                  Entrada(TabSheet[7], {new QLabel(QStringLiteral("Matriz")), EdtMatrizAnalise, RGAnaliseResultadoAWB,
                                        new QLabel(U("Motivo Não Análise Resultado AWB")), EdtMotivoNaoResultadoAWB,
                                        botao(TabSheet[7], "SpeedButton10", QStringLiteral("+"),
                                              &TFManutencaoRP::SpeedButton10Click)}),
                  ListaAwbAnalise.Grid,
                  botao(TabSheet[7], "SpeedButton11", QStringLiteral("-"), &TFManutencaoRP::SpeedButton11Click));

    // "Crítica AWB"
    ListaCriticaAwb = criaLista(TabSheet[8], QStringLiteral("CriticaAwb"),
                                QStringLiteral("select matriz, critica_awb from dbo.custo_critica_awb"),
                                {ColunaRP("MATRIZ", "Matriz"), ColunaRP("CRITICA_AWB", "Crítica AWB")});
    EdtMatrizCriticaAWB = EditMaiusculo(edit(TabSheet[8], "EdtMatrizCriticaAWB"), 10);
    RGCriticaAWB = RadioSimNao(TabSheet[8], "RGCriticaAWB", U("Crítica AWB"), true);
    MontaAbaRegra(TabSheet[8],
                  Entrada(TabSheet[8], {new QLabel(QStringLiteral("Matriz")), EdtMatrizCriticaAWB, RGCriticaAWB,
                                        botao(TabSheet[8], "SpeedButton12", QStringLiteral("+"),
                                              &TFManutencaoRP::SpeedButton12Click)}),
                  ListaCriticaAwb.Grid,
                  botao(TabSheet[8], "SpeedButton13", QStringLiteral("-"), &TFManutencaoRP::SpeedButton13Click));

    // The number tells montaExcecao which of the two exception tables to build and where its
    // lookup buttons start: 1 gives BtnExcecao1 and 2, and 3 gives BtnExcecao3 and 4. The edits,
    // groups and list are passed by reference and are set there.
    montaExcecao(TabSheet[9], 1, EdtExcecaoSiglaTrechoOrigem, EdtExcecaoSiglaTrechoDestino, RGExcecaoSiglaTrecho,
                 RGExcecaoSiglaTrechoConfretes, ListaExcecaoSiglaTrecho, "SiglaTrecho");
    montaExcecao(TabSheet[10], 3, EdtExcecaoTrechoOrigem, EdtExcecaoTrechoDestino, RGExcecaoTrecho,
                 RGExcecaoTrechoConfretes, ListaExcecaoTrecho, "Trecho");

    // "Carga Valor": one value, altered.
    ListaCargaValor = criaLista(TabSheet[15], QStringLiteral("CargaValor"),
                                QStringLiteral("select carga_valor from dbo.custo_carga_valor"),
                                {ColunaRP("CARGA_VALOR", "Carga Valor")});
    EdtCargaValor = EditMaiusculo(edit(TabSheet[15], "EdtCargaValor"), 10);
    {
        // There is no delete button here, so this tab does not use MontaAbaRegra. "Atualizar"
        // sends the typed value, and the list shows what the table then holds.
        auto* layout = new QVBoxLayout(TabSheet[15]);
        layout->addWidget(Entrada(TabSheet[15], {new QLabel(QStringLiteral("Carga Valor")), EdtCargaValor,
                                                 botao(TabSheet[15], "SpeedButton26", QStringLiteral("Atualizar"),
                                                       &TFManutencaoRP::SpeedButton26Click)}));
        layout->addWidget(ListaCargaValor.Grid, 1);
    }

    // "Zerar Taxas de Coleta / Entrega"
    ListaZerarTaxas = criaLista(
        TabSheet[19], QStringLiteral("ZerarTaxas"),
        QStringLiteral("select z.seq, z.id_servico, s.ds_servico, "
                       "case when z.zerar_tx_coleta then 'SIM' else 'NÃO' end as zerar_tx_coleta, "
                       "case when z.zerar_tx_entrega then 'SIM' else 'NÃO' end as zerar_tx_entrega "
                       "from dbo.custo_zerar_taxas z join dbo.servico s on s.id_servico = z.id_servico "
                       "order by z.id_servico, z.seq"),
        {ColunaRP("ID_SERVICO", "ID Serv."), ColunaRP("DS_SERVICO", "Serviço"), ColunaRP("ZERAR_TX_COLETA", "Zerar Coleta"),
         ColunaRP("ZERAR_TX_ENTREGA", "Zerar Entrega")});
    // The service can be chosen only through the lookup; the code is what SpeedButton44Click tests
    // and sends, and the name is there for the reader.
    EdtCustoZerarTaxasServico = edit(TabSheet[19], "EdtCustoZerarTaxasServico");
    EdtCustoZerarTaxasServico->setReadOnly(true);
    EdtCustoZerarTaxasServico->setMaximumWidth(60);
    EdtCustoZerarTaxasServicoNome = edit(TabSheet[19], "EdtCustoZerarTaxasServicoNome");
    EdtCustoZerarTaxasServicoNome->setReadOnly(true);
    auto* pesquisaServico = CriaBotaoPesquisa(TabSheet[19], QStringLiteral("BitBtn24"), QStringLiteral("Pesquisa de serviços"));
    AoClicar(pesquisaServico, this, [this] { BitBtn24Click(); });
    // Two independent flags, so a rule may clear the pick-up charge, the delivery charge or both.
    // They reach the action as booleans, and the query above turns the stored booleans into "SIM"
    // and "NÃO" for the list.
    ChkZerarTxColeta = new QCheckBox(QStringLiteral("Zerar Tx. Coleta"), TabSheet[19]);
    ChkZerarTxColeta->setObjectName(QStringLiteral("ChkZerarTxColeta"));
    ChkZerarTxEntrega = new QCheckBox(QStringLiteral("Zerar Tx. Entrega"), TabSheet[19]);
    ChkZerarTxEntrega->setObjectName(QStringLiteral("ChkZerarTxEntrega"));
    MontaAbaRegra(TabSheet[19],
                  Entrada(TabSheet[19], {new QLabel(U("Serviço")), EdtCustoZerarTaxasServico, EdtCustoZerarTaxasServicoNome,
                                         pesquisaServico, ChkZerarTxColeta, ChkZerarTxEntrega,
                                         botao(TabSheet[19], "SpeedButton44", QStringLiteral("+"),
                                               &TFManutencaoRP::SpeedButton44Click)}),
                  ListaZerarTaxas.Grid,
                  botao(TabSheet[19], "SpeedButton45", QStringLiteral("-"), &TFManutencaoRP::SpeedButton45Click));
}

void TFManutencaoRP::montaUsuarios()
{
    // "Colunas x Nível de Usuário RP": the commercial levels, board first.
    QWidget* aba = TabSheet[17];
    CbNivel = new QComboBox(aba);
    CbNivel->setObjectName(QStringLiteral("CbNivel"));
    // Each item carries its level number as data, and the query filters by that number: "DIRETORIA
    // COMERCIAL" is 4 and "VENDEDOR " is 1. CbNivelChange reads the data and not the text or the
    // position, so the captions and their order can change freely as long as the numbers stay.
    CbNivel->addItem(QStringLiteral("DIRETORIA COMERCIAL"), 4);
    CbNivel->addItem(QStringLiteral("GERENCIA COMERCIAL"), 3);
    CbNivel->addItem(QStringLiteral("SUPERVISAO COMERCIAL"), 2);
    CbNivel->addItem(QStringLiteral("VENDEDOR "), 1);
    // The first item is chosen before the signal is connected below, so this does not start a
    // reading of the list while the tab is still being built.
    CbNivel->setCurrentIndex(0);
    ColunasRP = criaLista(aba, QStringLiteral("17"),
                          QStringLiteral("select seq, coluna, enabled from dbo.view_rp_colunas where nivel = :nivel "
                                         "order by seq"),
                          {ColunaRP("COLUNA", "Coluna"), ColunaRP("ENABLED", "ENABLED")});
    // criaLista received "17" so that the grid is called DBGrid17, as its handler's name has it.
    // The dataset, which would be Qry17, gets its own name here.
    ColunasRP.Qry->setObjectName(QStringLiteral("QryColunas"));
    // This is the one list of the window whose rows are changed through the dataset. It therefore
    // needs to know the table to write to and the key column, seq, which the query has to keep on
    // reading although no column shows it.
    ColunasRP.Qry->setUpdateMode(korv::db::UpdateMode::Direct);
    ColunasRP.Qry->setUpdateTable(QStringLiteral("dbo.view_rp_colunas"), {QStringLiteral("seq")});
    // Level 4 is the data of the first item, so the list opened by FormCreate agrees with the
    // level shown. If another item came first, this number would have to follow it.
    ColunasRP.Qry->setParamValues({4});
    connect(CbNivel, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { CbNivelChange(); }); });
    connect(ColunasRP.Grid, &korv::ui::DBGrid::doubleClicked, this,
            [this] { ExecutaAcao(this, [this] { DBGrid17DblClick(); }); });
    {
        auto* layout = new QVBoxLayout(aba);
        layout->addWidget(Entrada(aba, {new QLabel(U("Nível")), CbNivel}));
        layout->addWidget(ColunasRP.Grid, 1);
    }

    // "Usuário x Grupo Cliente"
    aba = TabSheet[18];
    // Users' names and groups of clients form the rights listed here. The inner join leaves out a
    // row whose client group is not found in grupocliente, so such a row cannot be selected for
    // deletion either.
    GrupoClienteUsuario = criaLista(
        aba, QStringLiteral("GrupoClienteUsuario"),
        QStringLiteral("select u.cod_grupoempresa, u.usuario, u.sigla_grupocliente, g.descricao "
                       "from dbo.grupocliente_usuario_rp u join dbo.grupocliente g on g.sigla = u.sigla_grupocliente "
                       "order by u.usuario, u.cod_grupoempresa, u.sigla_grupocliente"),
        {ColunaRP("COD_GRUPOEMPRESA", "Grupo"), ColunaRP("USUARIO", "Usuário"), ColunaRP("SIGLA_GRUPOCLIENTE", "Sigla"),
         ColunaRP("DESCRICAO", "Descrição")});
    // Makes an edit that only a lookup fills. The text stays readable and can be copied, which a
    // disabled edit would not allow.
    auto leitura = [this](QWidget* pai, const char* nome) {
        QLineEdit* e = edit(pai, nome);
        e->setReadOnly(true);
        return e;
    };
    // Makes a lookup button, ties it to a method of the window and returns it, so that the call
    // can stand inside a list of controls.
    auto pesquisa = [this](QWidget* pai, const char* nome, void (TFManutencaoRP::*handler)()) {
        QAbstractButton* b = CriaBotaoPesquisa(pai, QString::fromLatin1(nome), QStringLiteral("Pesquisa"));
        AoClicar(b, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    EdtGrupoClienteUsuarioCodigo = leitura(aba, "EdtGrupoClienteUsuarioCodigo");
    EdtGrupoClienteUsuarioNome = leitura(aba, "EdtGrupoClienteUsuarioNome");
    EdtGrupoClienteUsuarioSigla = leitura(aba, "EdtGrupoClienteUsuarioSigla");
    auto* copia = new QGroupBox(QStringLiteral("Copia Direitos"), aba);
    auto* grade = new QGridLayout(copia);
    grade->addWidget(new QLabel(U("Usuário a receber os acessos"), copia), 0, 0, 1, 3);
    // Mind the names: the pair ending in "Antigo" is the user who receives the rights, and the
    // pair ending in "Novo", below, is the one they are copied from. The labels above each pair
    // say which is which, and btnCopiaClick passes them in that sense.
    EdtGrupoClienteUsuarioRPOGrupoAntigo = leitura(copia, "EdtGrupoClienteUsuarioRPOGrupoAntigo");
    EdtGrupoClienteUsuarioRPOUsuarioAntigo = leitura(copia, "EdtGrupoClienteUsuarioRPOUsuarioAntigo");
    grade->addWidget(EdtGrupoClienteUsuarioRPOGrupoAntigo, 1, 0);
    grade->addWidget(EdtGrupoClienteUsuarioRPOUsuarioAntigo, 1, 1);
    grade->addWidget(pesquisa(copia, "BitBtn20", &TFManutencaoRP::BitBtn20Click), 1, 2);
    grade->addWidget(new QLabel(U("Usuário a ter os acessos copiados"), copia), 2, 0, 1, 3);
    EdtGrupoClienteUsuarioRPOGrupoNovo = leitura(copia, "EdtGrupoClienteUsuarioRPOGrupoNovo");
    EdtGrupoClienteUsuarioRPOUsuarioNovo = leitura(copia, "EdtGrupoClienteUsuarioRPOUsuarioNovo");
    grade->addWidget(EdtGrupoClienteUsuarioRPOGrupoNovo, 3, 0);
    grade->addWidget(EdtGrupoClienteUsuarioRPOUsuarioNovo, 3, 1);
    grade->addWidget(pesquisa(copia, "BitBtn21", &TFManutencaoRP::BitBtn21Click), 3, 2);
    grade->addWidget(botao(copia, "btnCopia", QStringLiteral("Copia Direitos"), &TFManutencaoRP::btnCopiaClick), 3, 3);
    {
        auto* layout = new QVBoxLayout(aba);
        // Group and user come from one lookup and the client group from another.
        // SpeedButton36Click asks for all three before it adds a row.
        layout->addWidget(Entrada(aba, {new QLabel(QStringLiteral("Grupo / Usuário")), EdtGrupoClienteUsuarioCodigo,
                                        EdtGrupoClienteUsuarioNome, pesquisa(aba, "BitBtn16", &TFManutencaoRP::BitBtn16Click),
                                        new QLabel(QStringLiteral("Grupo Cliente")), EdtGrupoClienteUsuarioSigla,
                                        pesquisa(aba, "BitBtn15", &TFManutencaoRP::BitBtn15Click),
                                        botao(aba, "SpeedButton36", QStringLiteral("+"), &TFManutencaoRP::SpeedButton36Click)}));
        layout->addWidget(GrupoClienteUsuario.Grid, 1);
        layout->addWidget(botao(aba, "SpeedButton37", QStringLiteral("-"), &TFManutencaoRP::SpeedButton37Click), 0,
                          Qt::AlignLeft);
        layout->addWidget(copia);
    }

    // "RP x Extração Usuário"
    aba = TabSheet[21];
    // One row holds a user's settings for the extraction: a loss flag and two comparisons, one on
    // a percentage and one on an amount, each as a sign and a value. id_seq is read for ordering
    // rows of the same user and is not shown.
    UsuarioExtracao = criaLista(
        aba, QStringLiteral("RP_USUARIO_EXTRACAO"),
        QStringLiteral("select id_seq, cod_grupoempresa, usuario, prejuizo, res_liq_awb2_porcent_sinal, "
                       "res_liq_awb2_porcent_valor, res_liq_awb2_sinal, res_liq_awb2_valor "
                       "from dbo.rp_usuario_extracao order by usuario, id_seq"),
        {ColunaRP("COD_GRUPOEMPRESA", "GRP"), ColunaRP("USUARIO", "Usuário"), ColunaRP("PREJUIZO", "Prejuízo"),
         ColunaRP("RES_LIQ_AWB2_PORCENT_SINAL", "Res. Liq.% AWB2 (Sinal)"),
         ColunaRP("RES_LIQ_AWB2_PORCENT_VALOR", "Res. Liq.% AWB2 (Valor)"),
         ColunaRP("RES_LIQ_AWB2_SINAL", "Resul. Liq. AWB2 (Sinal)"),
         ColunaRP("RES_LIQ_AWB2_VALOR", "Resul. Liq. AWB2 (Valor)")});
    edtRPExtracaoGrupoUsuario = leitura(aba, "edtRPExtracaoGrupoUsuario");
    edtRPExtracaoUsuario = leitura(aba, "edtRPExtracaoUsuario");
    auto* filtros = new QWidget(aba);
    auto* gradeFiltros = new QGridLayout(filtros);
    // The order of the edits is that of the names and labels below, and also the order in which
    // SpeedButton50Click sends the texts.
    QLineEdit** edits[] = {&EdtRPExtracaoPrejuizo, &EdtRPExtracaoPorcentSinal, &EdtRPExtracaoPorcentValor,
                           &EdtRPExtracaoSinal, &EdtRPExtracaoValor};
    const char* nomes[] = {"EdtRPExtracaoPrejuizo", "EdtRPExtracaoPorcentSinal", "EdtRPExtracaoPorcentValor",
                           "EdtRPExtracaoSinal", "EdtRPExtracaoValor"};
    const char* rotulos[] = {"Prejuízo (S/N)", "Res. Liq.% AWB2 (> / <)", "Res. Liq.% AWB2 (Valor)",
                             "Resul. Liq. AWB2 (> / <)", "Resul. Liq. AWB2 (Valor)"};
    // Each edit takes up to 10 characters, typed in capitals. The loop makes no difference between
    // flag, sign and value: all five are plain texts. The add button goes into column 5, just
    // after the last edit.
    for (int i = 0; i < 5; ++i) {
        gradeFiltros->addWidget(new QLabel(U(rotulos[i]), filtros), 0, i);
        *edits[i] = EditMaiusculo(edit(filtros, nomes[i]), 10);
        gradeFiltros->addWidget(*edits[i], 1, i);
    }
    gradeFiltros->addWidget(botao(filtros, "SpeedButton50", QStringLiteral("+"), &TFManutencaoRP::SpeedButton50Click), 1, 5);
    {
        auto* layout = new QVBoxLayout(aba);
        layout->addWidget(Entrada(aba, {new QLabel(QStringLiteral("Grupo / Usuário")), edtRPExtracaoGrupoUsuario,
                                        edtRPExtracaoUsuario, pesquisa(aba, "BitBtn22", &TFManutencaoRP::BitBtn22Click)}));
        layout->addWidget(filtros);
        layout->addWidget(UsuarioExtracao.Grid, 1);
        layout->addWidget(botao(aba, "SpeedButton51", QStringLiteral("-"), &TFManutencaoRP::SpeedButton51Click), 0,
                          Qt::AlignLeft);
    }
}

// The operation (modal) lookup into a code and a description.
static void PesquisaOperacao(QWidget* dono, QLineEdit* id, QLineEdit* descricao)
{
    // A lookup described by data instead of by a form of its own. colunas gives each column an
    // alias for the screen, while campos, campoChave and ordem use the real column names.
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QString::fromUtf8("Pesquisa de Operacões - Análise Resultado");
    pesquisa.config.tabela = QStringLiteral("OPERACAO_ANALISE_RESULTADO");
    pesquisa.config.colunas = QString::fromUtf8("ID_ANALISE_RESULTADO AS [ID], DS_ANALISE_RESULTADO AS [Descrição]");
    pesquisa.config.campos = QStringLiteral("ID_ANALISE_RESULTADO, DS_ANALISE_RESULTADO");
    pesquisa.config.campoChave = QStringLiteral("ID_ANALISE_RESULTADO");
    pesquisa.config.ordem = QStringLiteral("ID_ANALISE_RESULTADO");
    // The answers are picked by alias, so these two names must match the aliases written in
    // colunas. The first becomes RetornoPesquisa1, the code, and the second RetornoPesquisa2, the
    // description.
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.config.retornos[1] = QString::fromUtf8("Descrição");
    pesquisa.rotulos = {QStringLiteral("ID"), QString::fromUtf8("Descrição")};
    AbrePesquisaConfiguravel(dono, pesquisa);
    // Both edits are replaced by whatever the lookup has left in the globals, so an empty answer
    // also clears a modal chosen earlier.
    id->setText(RetornoPesquisa1);
    descricao->setText(RetornoPesquisa2);
}

void TFManutencaoRP::montaModais()
{
    // Each code is one of the pairs NN, NS, SN and SS followed by FALSO or VERDADEIRO, which gives
    // eight. Both automatic modal tabs use the same list, and the chosen text is what is stored.
    const QStringList matrizes{QStringLiteral("NNFALSO"), QStringLiteral("NNVERDADEIRO"), QStringLiteral("NSFALSO"),
                               QStringLiteral("NSVERDADEIRO"), QStringLiteral("SNFALSO"), QStringLiteral("SNVERDADEIRO"),
                               QStringLiteral("SSFALSO"), QStringLiteral("SSVERDADEIRO")};
    auto leitura = [this](QWidget* pai, const char* nome) {
        QLineEdit* e = edit(pai, nome);
        e->setReadOnly(true);
        return e;
    };
    auto pesquisa = [this](QWidget* pai, const char* nome, void (TFManutencaoRP::*handler)()) {
        QAbstractButton* b = CriaBotaoPesquisa(pai, QString::fromLatin1(nome), QStringLiteral("Pesquisa"));
        AoClicar(b, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    // "Modal Automático": rules per matrix code, and below the confretes per modal.
    QWidget* aba = TabSheet[11];
    // The rule keeps the modal's number, and the join brings its description for the grid;
    // id_modal is read but not shown. A rule whose modal is not in the operations table is not
    // listed, because the join is an inner one.
    ListaModalAutomatico = criaLista(
        aba, QStringLiteral("ModalAutomatico"),
        QStringLiteral("select m.matriz, m.id_modal, o.ds_analise_resultado, m.confretes from dbo.custo_modal_automatico m "
                       "join dbo.operacao_analise_resultado o on o.id_analise_resultado = m.id_modal"),
        {ColunaRP("MATRIZ", "Matriz"), ColunaRP("DS_ANALISE_RESULTADO", "Modal"), ColunaRP("CONFRETES", "Confretes")});
    // A separate table, without a matrix code: it holds a number of confretes per modal. It shares
    // this tab but has its own entry, lookup and delete button.
    ListaModalConfretes = criaLista(
        aba, QStringLiteral("ModalConfretes"),
        QStringLiteral("select m.id_modal, o.ds_analise_resultado, m.confretes from dbo.custo_modal_automatico_confretes m "
                       "join dbo.operacao_analise_resultado o on o.id_analise_resultado = m.id_modal"),
        {ColunaRP("DS_ANALISE_RESULTADO", "Modal"), ColunaRP("CONFRETES", "Confretes")});
    // From here on the controls come in two sets. Those with "ModalAutomatico" in the name serve
    // the upper list, and those with "modalConfretes" the lower one, so each lookup fills only the
    // edits of its own half.
    CBModalAutomaticoMatriz = ListaFixa(aba, "CBModalAutomaticoMatriz", matrizes);
    EdtModalAutomaticoIDModal = leitura(aba, "EdtModalAutomaticoIDModal");
    EdtModalAutomaticoIDModal->setMaximumWidth(50);
    EdtModalAutomaticoDSModal = leitura(aba, "EdtModalAutomaticoDSModal");
    EdtModalAutomaticoConfretes = EditMaiusculo(edit(aba, "EdtModalAutomaticoConfretes"), 10);
    EdtIdmodalConfretes = leitura(aba, "EdtIdmodalConfretes");
    EdtIdmodalConfretes->setMaximumWidth(50);
    EdtIdmodalConfretesNome = leitura(aba, "EdtIdmodalConfretesNome");
    EdtmodalConfretes = EditMaiusculo(edit(aba, "EdtmodalConfretes"), 10);
    {
        // The tab is laid out by hand because MontaAbaRegra has room for a single list. The upper
        // three widgets belong to the matrix rules and the lower three to the confretes per modal.
        auto* layout = new QVBoxLayout(aba);
        layout->addWidget(Entrada(aba, {new QLabel(QStringLiteral("Matriz")), CBModalAutomaticoMatriz,
                                        new QLabel(QStringLiteral("Modal")), EdtModalAutomaticoIDModal,
                                        EdtModalAutomaticoDSModal, pesquisa(aba, "BitBtn4", &TFManutencaoRP::BitBtn4Click),
                                        new QLabel(QStringLiteral("Confretes")), EdtModalAutomaticoConfretes,
                                        botao(aba, "SpeedButton18", QStringLiteral("+"), &TFManutencaoRP::SpeedButton18Click)}));
        layout->addWidget(ListaModalAutomatico.Grid, 1);
        layout->addWidget(botao(aba, "SpeedButton19", QStringLiteral("-"), &TFManutencaoRP::SpeedButton19Click), 0,
                          Qt::AlignLeft);
        layout->addWidget(Entrada(aba, {new QLabel(QStringLiteral("Modal")), EdtIdmodalConfretes, EdtIdmodalConfretesNome,
                                        pesquisa(aba, "BitBtn14", &TFManutencaoRP::BitBtn14Click),
                                        new QLabel(QStringLiteral("Confretes")), EdtmodalConfretes,
                                        botao(aba, "SpeedButton34", QStringLiteral("+"), &TFManutencaoRP::SpeedButton34Click)}));
        layout->addWidget(ListaModalConfretes.Grid, 1);
        layout->addWidget(botao(aba, "SpeedButton35", QStringLiteral("-"), &TFManutencaoRP::SpeedButton35Click), 0,
                          Qt::AlignLeft);
    }

    // "Modal Automático Hub Transferência"
    aba = TabSheet[12];
    // A rule for one route: the matrix code, both airport codes and the number of confretes lead
    // to a modal. The description comes from the operations table, again through an inner join.
    ListaModalHub = criaLista(
        aba, QStringLiteral("ModalAutomaticoHub"),
        QStringLiteral("select m.matriz, m.sigla_origem, m.sigla_destino, m.confretes, m.id_modal, o.ds_analise_resultado, "
                       "m.aplica_trecho_inverso from dbo.custo_modal_automatico_hub_transferencia m "
                       "join dbo.operacao_analise_resultado o on o.id_analise_resultado = m.id_modal"),
        {ColunaRP("MATRIZ", "Matriz"), ColunaRP("SIGLA_ORIGEM", "Sigla Origem"), ColunaRP("SIGLA_DESTINO", "Sigla Destino"),
         ColunaRP("CONFRETES", "Confretes"), ColunaRP("DS_ANALISE_RESULTADO", "Modal"),
         ColunaRP("APLICA_TRECHO_INVERSO", "Aplica Trecho Inverso")});
    CBModalAutomaticoHubMatriz = ListaFixa(aba, "CBModalAutomaticoHubMatriz", matrizes);
    EdtModalAutomaticoHubOrigem = leitura(aba, "EdtModalAutomaticoHubOrigem");
    EdtModalAutomaticoHubDestino = leitura(aba, "EdtModalAutomaticoHubDestino");
    EdtModalAutomaticoHubIDModal = leitura(aba, "EdtModalAutomaticoHubIDModal");
    EdtModalAutomaticoHubDSModal = leitura(aba, "EdtModalAutomaticoHubDSModal");
    for (QLineEdit* curto : {EdtModalAutomaticoHubOrigem, EdtModalAutomaticoHubDestino, EdtModalAutomaticoHubIDModal})
        curto->setMaximumWidth(50);
    EdtModalAutomaticoHubConfretes = EditMaiusculo(edit(aba, "EdtModalAutomaticoHubConfretes"), 10);
    // Starts at "NÃO", so a rule holds for the route as typed unless the user asks for the
    // opposite direction as well.
    RGModalAutomaticoHubAplicaTrechoInverso =
        RadioSimNao(aba, "RGModalAutomaticoHubAplicaTrechoInverso", QStringLiteral("Aplicar Trecho Inverso"), false);
    MontaAbaRegra(aba,
                  Entrada(aba, {new QLabel(QStringLiteral("Matriz")), CBModalAutomaticoHubMatriz,
                                new QLabel(QStringLiteral("Origem")), EdtModalAutomaticoHubOrigem,
                                pesquisa(aba, "BitBtn5", &TFManutencaoRP::BitBtn5Click),
                                new QLabel(QStringLiteral("Destino")), EdtModalAutomaticoHubDestino,
                                pesquisa(aba, "BitBtn6", &TFManutencaoRP::BitBtn6Click),
                                new QLabel(QStringLiteral("Modal")), EdtModalAutomaticoHubIDModal,
                                EdtModalAutomaticoHubDSModal, pesquisa(aba, "BitBtn3", &TFManutencaoRP::BitBtn3Click),
                                new QLabel(QStringLiteral("Confretes")), EdtModalAutomaticoHubConfretes,
                                RGModalAutomaticoHubAplicaTrechoInverso,
                                botao(aba, "SpeedButton20", QStringLiteral("+"), &TFManutencaoRP::SpeedButton20Click)}),
                  ListaModalHub.Grid,
                  botao(aba, "SpeedButton21", QStringLiteral("-"), &TFManutencaoRP::SpeedButton21Click));
}

// A whole-number code of an edit, empty when the edit is.
static Variant CodigoOpcional(const QLineEdit* edit)
{
    // An empty edit becomes a null value and not 0, which would be taken for a real code. " 12 "
    // gives 12. A text that is not a number would give 0, but the edits passed here are read-only
    // and filled by lookups.
    return edit->text().trimmed().isEmpty() ? Variant() : Variant(edit->text().trimmed().toInt());
}

void TFManutencaoRP::montaClassificacaoConsolidada()
{
    QWidget* aba = TabSheet[13];
    // The periods come newest first, so the first row, which FormCreate and reabreVigencias
    // select, is the latest one. City and service are joined from the left because a rule may have
    // neither: SpeedButton22Click sends null for an empty code, and an inner join would hide such
    // a rule.
    ClassificacaoConsolidada = new TListaVigenciaRP(
        this,
        {.excluiVigencia = QStringLiteral("SpeedButton33Click"),
         .sqlDetalhe = QStringLiteral(
             "select c.seq, c.seq_periodo, c.sigla_grupo_cliente, c.sigla_filial_coleta, c.cod_cidade_origem, "
             "d.descricao, d.sig_estado, c.aplicar_custo_transferencia, c.aplicar_metade_custo_estrutura, "
             "c.aplicar_trecho_inverso, c.uf, c.id_servico, s.ds_servico "
             "from dbo.custo_classificacao_coleta_consolidada c "
             "left join dbo.cidade d on d.codigo = c.cod_cidade_origem "
             "left join dbo.servico s on s.id_servico = c.id_servico where c.seq_periodo = :seq "
             "order by c.sigla_grupo_cliente, c.seq"),
         .colunasDetalhe = {ColunaRP("SIGLA_GRUPO_CLIENTE", "Sig. Grupo Cliente"),
                            ColunaRP("SIGLA_FILIAL_COLETA", "Sig. Filial Coleta"),
                            ColunaRP("COD_CIDADE_ORIGEM", "Cód Cidade Origem"), ColunaRP("DESCRICAO", "Cidade"),
                            ColunaRP("SIG_ESTADO", "Estado"),
                            ColunaRP("APLICAR_CUSTO_TRANSFERENCIA", "Aplicar Custo Transferência"),
                            ColunaRP("APLICAR_METADE_CUSTO_ESTRUTURA", "Aplicar Metade Custo Estrutura"),
                            ColunaRP("APLICAR_TRECHO_INVERSO", "Aplicar Trecho Inverso"), ColunaRP("UF", "UF"),
                            ColunaRP("ID_SERVICO", "ID Servico"), ColunaRP("DS_SERVICO", "Descricao")},
         .gridVigencia = QStringLiteral("DBGridClassificacaoColetaConsolidadaPeriodo"),
         .btnExcluirVigencia = QStringLiteral("SpeedButton33"),
         .qryVigencia = QStringLiteral("qryCustoClassificacaoColetaConsolidadaPeriodo"),
         .dsVigencia = QStringLiteral("dsClassificacaoColetaConsolidadaPeriodo"),
         .qryDetalhe = QStringLiteral("qryCustoClassificacaoColetaConsolidada"),
         .dsDetalhe = QStringLiteral("dsClassificacaoColetaConsolidada"),
         .gridDetalhe = QStringLiteral("DBGridClassificacaoColetaConsolidada"),
         .sqlMestre = QStringLiteral("select seq, periodo_inicio, periodo_fim "
                                     "from dbo.custo_classificacao_coleta_consolidada_periodo "
                                     "order by periodo_inicio desc, seq desc"),
         .campoChave = QStringLiteral("SEQ"),
         .colunasMestre = {{.fieldName = QStringLiteral("PERIODO_INICIO"), .title = U("Período Início"),
                            .dateTimeFormat = QStringLiteral("dd/MM/yyyy")},
                           {.fieldName = QStringLiteral("PERIODO_FIM"), .title = U("Período Fim"),
                            .dateTimeFormat = QStringLiteral("dd/MM/yyyy")}}});
    // The period list follows the same path as the date lists: a change of row comes here, and
    // segueVigencia decides whether the rules must be read again.
    ClassificacaoConsolidada->mudancaVigencia = [this] { dsClassificacaoColetaConsolidadaPeriodoDataChange(); };
    AoClicar(ClassificacaoConsolidada->BtnExcluirVigencia, this, [this] { SpeedButton33Click(); });
    MenuClassificacaoColetaConsolidada = criaMenuExportar(QStringLiteral("MenuClassificacaoColetaConsolidada"));
    ClassificacaoConsolidada->GridDetalhe->setPopupMenu(MenuClassificacaoColetaConsolidada);

    auto leitura = [this](QWidget* pai, const char* nome) {
        QLineEdit* e = edit(pai, nome);
        e->setReadOnly(true);
        return e;
    };
    auto pesquisa = [this](QWidget* pai, const char* nome, void (TFManutencaoRP::*handler)()) {
        QAbstractButton* b = CriaBotaoPesquisa(pai, QString::fromLatin1(nome), QStringLiteral("Pesquisa"));
        AoClicar(b, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    edtCustoClassificacaoColetaConsolidadaSigGrupoCliente = leitura(aba, "edtCustoClassificacaoColetaConsolidadaSigGrupoCliente");
    edtCustoClassificacaoColetaConsolidadaIDCidade = leitura(aba, "edtCustoClassificacaoColetaConsolidadaIDCidade");
    edtCustoClassificacaoColetaConsolidadaCidade = leitura(aba, "edtCustoClassificacaoColetaConsolidadaCidade");
    edtCustoClassificacaoColetaConsolidadaIDServico = leitura(aba, "edtCustoClassificacaoColetaConsolidadaIDServico");
    edtCustoClassificacaoColetaConsolidadaDSServico = leitura(aba, "edtCustoClassificacaoColetaConsolidadaDSServico");
    for (QLineEdit* curto : {edtCustoClassificacaoColetaConsolidadaSigGrupoCliente,
                             edtCustoClassificacaoColetaConsolidadaIDCidade,
                             edtCustoClassificacaoColetaConsolidadaIDServico})
        curto->setMaximumWidth(50);
    // Of the texts in this entry only the state is typed; group, city and service come from
    // lookups and are read-only.
    edtCustoClassificacaoColetaConsolidadaUF = EditMaiusculo(edit(aba, "edtCustoClassificacaoColetaConsolidadaUF"), 10);
    edtCustoClassificacaoColetaConsolidadaUF->setMaximumWidth(50);
    CbClassificacaoColetaConsolidadaFilial =
        ListaFixa(aba, "CbClassificacaoColetaConsolidadaFilial",
                  {QStringLiteral("SAO"), QStringLiteral("BHZ"), QStringLiteral("RIO"), QStringLiteral("BSB"),
                   QStringLiteral("MAO"), QStringLiteral("AGE"), QStringLiteral("VIX")});
    // Starts without a branch, so that a rule is not tied to the first one by accident.
    // currentText is then empty, and SpeedButton22Click sends that empty text.
    CbClassificacaoColetaConsolidadaFilial->setCurrentIndex(-1);
    // Both choices start at "NÃO", so a new rule applies neither the half structure cost nor the
    // transfer cost unless it is asked for.
    RGAplicarMetadeCustoEstrutura =
        RadioSimNao(aba, "RGAplicarMetadeCustoEstrutura", U("Aplicar Metade do Custo  com Estrutura"), false);
    RGAplicarCustoTransferencia = RadioSimNao(aba, "RGAplicarCustoTransferencia", U("Aplicar Custo Transferência"), false);
    EdtClassificacaoColetaConsolidadaPeriodoInicio = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), aba);
    EdtClassificacaoColetaConsolidadaPeriodoInicio->setObjectName(QStringLiteral("EdtClassificacaoColetaConsolidadaPeriodoInicio"));
    EdtClassificacaoColetaConsolidadaPeriodoFim = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), aba);
    EdtClassificacaoColetaConsolidadaPeriodoFim->setObjectName(QStringLiteral("EdtClassificacaoColetaConsolidadaPeriodoFim"));

    auto* layout = new QVBoxLayout(aba);
    // The entry is split into two rows because of its length. They form one entry all the same:
    // the "+" at the end of the second row sends the controls of both.
    layout->addWidget(Entrada(aba, {new QLabel(QStringLiteral("Grupo Cliente")),
                                    edtCustoClassificacaoColetaConsolidadaSigGrupoCliente,
                                    pesquisa(aba, "BitBtn7", &TFManutencaoRP::BitBtn7Click),
                                    new QLabel(QStringLiteral("Filial Coleta")), CbClassificacaoColetaConsolidadaFilial,
                                    new QLabel(QStringLiteral("Cidade")), edtCustoClassificacaoColetaConsolidadaIDCidade,
                                    edtCustoClassificacaoColetaConsolidadaCidade,
                                    pesquisa(aba, "BitBtn9", &TFManutencaoRP::BitBtn9Click), new QLabel(QStringLiteral("UF")),
                                    edtCustoClassificacaoColetaConsolidadaUF}));
    layout->addWidget(Entrada(aba, {new QLabel(U("Serviço")), edtCustoClassificacaoColetaConsolidadaIDServico,
                                    edtCustoClassificacaoColetaConsolidadaDSServico,
                                    pesquisa(aba, "BitBtn17", &TFManutencaoRP::BitBtn17Click),
                                    RGAplicarMetadeCustoEstrutura, RGAplicarCustoTransferencia,
                                    botao(aba, "SpeedButton22", QStringLiteral("+"), &TFManutencaoRP::SpeedButton22Click)}));
    auto* meio = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    lista->addWidget(ClassificacaoConsolidada->GridDetalhe, 1);
    lista->addWidget(botao(aba, "SpeedButton23", QStringLiteral("-"), &TFManutencaoRP::SpeedButton23Click), 0,
                     Qt::AlignLeft);
    meio->addLayout(lista, 3);
    auto* periodos = new QVBoxLayout;
    // The list class offers a single date and hides it for a period master, so the two dates and
    // their "+" are placed here, above its group of periods.
    periodos->addWidget(Entrada(aba, {new QLabel(U("Período")), EdtClassificacaoColetaConsolidadaPeriodoInicio,
                                      new QLabel(QStringLiteral("a")), EdtClassificacaoColetaConsolidadaPeriodoFim,
                                      botao(aba, "SpeedButton32", QStringLiteral("+"), &TFManutencaoRP::SpeedButton32Click)}));
    periodos->addWidget(ClassificacaoConsolidada->grupoVigencias(), 1);
    meio->addLayout(periodos, 1);
    layout->addLayout(meio, 1);
}

void TFManutencaoRP::montaEscoltaMes()
{
    QWidget* aba = TabSheet[14];
    // The grid shows more than a row's entry asks for. SpeedButton24Click sends the monthly
    // expense and income typed, while the columns of calculated values, days of operation and
    // daily weight have no control on this tab. The periods come newest first, and the left joins
    // keep rows without a city or a service.
    EscoltaMes = new TListaVigenciaRP(
        this,
        {.excluiVigencia = QStringLiteral("SpeedButton28Click"),
         .sqlDetalhe = QStringLiteral(
             "select c.seq, c.seq_periodo, c.sigla_grupo_cliente, c.valor_despesa, c.valor_receita, "
             "c.consolidar_com_grupo, c.valor_despesa_calculado_periodo, c.valor_receita_calculado_periodo, "
             "c.qt_operacoes_periodo, c.kg_peso_taxado_periodo, c.qt_operacoes_periodo_fds, "
             "c.kg_peso_taxado_periodo_fds, d.codigo, d.descricao, d.sig_estado, c.sigla_filial_coleta, c.uf, "
             "c.id_servico, s.ds_servico from dbo.custo_escolta_mes c "
             "left join dbo.cidade d on d.codigo = c.id_cidade_origem "
             "left join dbo.servico s on s.id_servico = c.id_servico where c.seq_periodo = :seq "
             "order by c.sigla_grupo_cliente, c.seq"),
         .colunasDetalhe = {ColunaRP("SIGLA_GRUPO_CLIENTE", "Sig. Grupo Cliente"), ColunaRP("VALOR_DESPESA", "Valor Despesa"),
                            ColunaRP("VALOR_RECEITA", "Valor Receita"),
                            ColunaRP("CONSOLIDAR_COM_GRUPO", "Consolidar Com Grupo Cliente"),
                            ColunaRP("VALOR_DESPESA_CALCULADO_PERIODO", "Vl.Despesa Extra"),
                            ColunaRP("VALOR_RECEITA_CALCULADO_PERIODO", "Vl.Receita Extra"),
                            ColunaRP("QT_OPERACOES_PERIODO", "Dias c/Operações"),
                            ColunaRP("KG_PESO_TAXADO_PERIODO", "Kg Diário"),
                            ColunaRP("QT_OPERACOES_PERIODO_FDS", "Dias c/Operações FDS"),
                            ColunaRP("KG_PESO_TAXADO_PERIODO_FDS", "Kg Diário FDS"), ColunaRP("CODIGO", "Cod Cidade"),
                            ColunaRP("DESCRICAO", "Cidade"), ColunaRP("SIG_ESTADO", "Estado"),
                            ColunaRP("SIGLA_FILIAL_COLETA", "Sig. Filial Coleta"), ColunaRP("UF", "UF"),
                            ColunaRP("ID_SERVICO", "ID Servico"), ColunaRP("DS_SERVICO", "Descrição Servico")},
         .gridVigencia = QStringLiteral("DBGridEscoltaPeriodo"),
         .btnExcluirVigencia = QStringLiteral("SpeedButton28"),
         .qryVigencia = QStringLiteral("qryEscoltaPeriodo"),
         .dsVigencia = QStringLiteral("dsEscoltaPeriodo"),
         .qryDetalhe = QStringLiteral("qryCustoEscoltaMes"),
         .dsDetalhe = QStringLiteral("dsCustoEscoltaMes"),
         .gridDetalhe = QStringLiteral("DBGridEscoltaMes"),
         .sqlMestre = QStringLiteral("select seq, periodo_inicio, periodo_fim from dbo.custo_escolta_mes_periodo "
                                     "order by periodo_inicio desc, seq desc"),
         .campoChave = QStringLiteral("SEQ"),
         .colunasMestre = {{.fieldName = QStringLiteral("PERIODO_INICIO"), .title = U("Período Início"),
                            .dateTimeFormat = QStringLiteral("dd/MM/yyyy")},
                           {.fieldName = QStringLiteral("PERIODO_FIM"), .title = U("Período Fim"),
                            .dateTimeFormat = QStringLiteral("dd/MM/yyyy")}}});
    EscoltaMes->mudancaVigencia = [this] { dsEscoltaPeriodoDataChange(); };
    AoClicar(EscoltaMes->BtnExcluirVigencia, this, [this] { SpeedButton28Click(); });
    MenuEscoltaMes = criaMenuExportar(QStringLiteral("MenuEscoltaMes"));
    EscoltaMes->GridDetalhe->setPopupMenu(MenuEscoltaMes);

    auto leitura = [this](QWidget* pai, const char* nome) {
        QLineEdit* e = edit(pai, nome);
        e->setReadOnly(true);
        return e;
    };
    auto pesquisa = [this](QWidget* pai, const char* nome, void (TFManutencaoRP::*handler)()) {
        QAbstractButton* b = CriaBotaoPesquisa(pai, QString::fromLatin1(nome), QStringLiteral("Pesquisa"));
        AoClicar(b, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    // The two client groups have separate edits and lookups: the first is the group the row is
    // for, the second the group it is consolidated with. Neither is checked here before the row is
    // added.
    edtCustoEscoltaMesSiglaGrupoCliente = leitura(aba, "edtCustoEscoltaMesSiglaGrupoCliente");
    edtCustoEscoltaMesConsolidarComGrupoCliente = leitura(aba, "edtCustoEscoltaMesConsolidarComGrupoCliente");
    edtCustoEscoltaMesIDCidade = leitura(aba, "edtCustoEscoltaMesIDCidade");
    edtCustoEscoltaMesCidade = leitura(aba, "edtCustoEscoltaMesCidade");
    edtCustoEscoltaMesIDServico = leitura(aba, "edtCustoEscoltaMesIDServico");
    edtCustoEscoltaMesDSServico = leitura(aba, "edtCustoEscoltaMesDSServico");
    for (QLineEdit* curto : {edtCustoEscoltaMesSiglaGrupoCliente, edtCustoEscoltaMesConsolidarComGrupoCliente,
                             edtCustoEscoltaMesIDCidade, edtCustoEscoltaMesIDServico})
        curto->setMaximumWidth(50);
    edtCustoEscoltaMesUF = EditMaiusculo(edit(aba, "edtCustoEscoltaMesUF"), 10);
    edtCustoEscoltaMesUF->setMaximumWidth(50);
    // The two amounts start empty, unlike those of the pick-up and delivery tab, which start at
    // "0".
    EdtEscoltaValorDespesa = edit(aba, "EdtEscoltaValorDespesa");
    EdtEscoltaValorReceita = edit(aba, "EdtEscoltaValorReceita");
    CbEscoltaMesFilial = ListaFixa(aba, "CbEscoltaMesFilial",
                                   {QStringLiteral("SAO"), QStringLiteral("BHZ"), QStringLiteral("RIO"), QStringLiteral("BSB"),
                                    QStringLiteral("MAO"), QStringLiteral("AGE"), QStringLiteral("VIX")});
    // As on the classification tab, no branch is chosen at the start, and the empty text is a
    // value the action can receive.
    CbEscoltaMesFilial->setCurrentIndex(-1);
    EdtEscoltaPeriodoIni = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), aba);
    EdtEscoltaPeriodoIni->setObjectName(QStringLiteral("EdtEscoltaPeriodoIni"));
    EdtEscoltaPeriodoFim = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), aba);
    EdtEscoltaPeriodoFim->setObjectName(QStringLiteral("EdtEscoltaPeriodoFim"));

    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(Entrada(aba, {new QLabel(QStringLiteral("Grupo Cliente")), edtCustoEscoltaMesSiglaGrupoCliente,
                                    pesquisa(aba, "BitBtn10", &TFManutencaoRP::BitBtn10Click),
                                    new QLabel(QStringLiteral("Consolidar Com Grupo Cliente")),
                                    edtCustoEscoltaMesConsolidarComGrupoCliente,
                                    pesquisa(aba, "BitBtn11", &TFManutencaoRP::BitBtn11Click),
                                    new QLabel(QStringLiteral("Filial Coleta")), CbEscoltaMesFilial,
                                    new QLabel(QStringLiteral("Cidade")), edtCustoEscoltaMesIDCidade,
                                    edtCustoEscoltaMesCidade, pesquisa(aba, "BitBtn8", &TFManutencaoRP::BitBtn8Click)}));
    layout->addWidget(Entrada(aba, {new QLabel(QStringLiteral("UF")), edtCustoEscoltaMesUF, new QLabel(U("Serviço")),
                                    edtCustoEscoltaMesIDServico, edtCustoEscoltaMesDSServico,
                                    pesquisa(aba, "BitBtn18", &TFManutencaoRP::BitBtn18Click),
                                    new QLabel(QStringLiteral("Valor Despesa")), EdtEscoltaValorDespesa,
                                    new QLabel(QStringLiteral("Valor Receita")), EdtEscoltaValorReceita,
                                    botao(aba, "SpeedButton24", QStringLiteral("+"), &TFManutencaoRP::SpeedButton24Click)}));
    auto* meio = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    lista->addWidget(EscoltaMes->GridDetalhe, 1);
    lista->addWidget(botao(aba, "SpeedButton25", QStringLiteral("-"), &TFManutencaoRP::SpeedButton25Click), 0,
                     Qt::AlignLeft);
    meio->addLayout(lista, 3);
    auto* periodos = new QVBoxLayout;
    // This button runs the method without "Click" at the end of its name; the one with "Click"
    // calculates a period on the client tax tab.
    periodos->addWidget(Entrada(aba, {new QLabel(U("Período")), EdtEscoltaPeriodoIni, new QLabel(QStringLiteral("a")),
                                      EdtEscoltaPeriodoFim,
                                      botao(aba, "SpeedButtonEscoltaPeriodo", QStringLiteral("+"),
                                            &TFManutencaoRP::SpeedButtonEscoltaPeriodoIAE)}));
    periodos->addWidget(EscoltaMes->grupoVigencias(), 1);
    meio->addLayout(periodos, 1);
    layout->addLayout(meio, 1);
}

void TFManutencaoRP::montaCustoPA()
{
    QWidget* aba = TabSheet[16];
    // No mudancaVigencia is set for this list, so it follows the selected period by itself. The
    // window listens to the period separately, further down, for the second list, which
    // TListaVigenciaRP knows nothing about.
    CustoPA = new TListaVigenciaRP(
        this,
        {.excluiVigencia = QStringLiteral("SpeedButton30Click"),
         .sqlDetalhe = QStringLiteral(
             "select c.seq, c.seq_periodo, c.sigla_grupo_cliente, c.sigla_filial_coleta, c.cod_cidade_origem, "
             "d.descricao, d.sig_estado, c.custo_valor, c.receita_valor, c.custo_valor_fds, c.receita_valor_fds, "
             "c.qtd_dias_operacao, c.qt_operacoes_periodo_fds, c.uf, c.id_servico, s.ds_servico "
             "from dbo.custo_pa c left join dbo.cidade d on d.codigo = c.cod_cidade_origem "
             "left join dbo.servico s on s.id_servico = c.id_servico where c.seq_periodo = :seq "
             "order by c.sigla_grupo_cliente, c.seq"),
         .colunasDetalhe = {ColunaRP("SIGLA_GRUPO_CLIENTE", "Sig. Grupo Cliente"),
                            ColunaRP("SIGLA_FILIAL_COLETA", "Sig. Filial Coleta"), ColunaRP("DESCRICAO", "Cidade"),
                            ColunaRP("SIG_ESTADO", "Estado"), ColunaRP("CUSTO_VALOR", "Vl Custo"),
                            ColunaRP("RECEITA_VALOR", "Vl Receita"), ColunaRP("CUSTO_VALOR_FDS", "Vl Custo FDS"),
                            ColunaRP("RECEITA_VALOR_FDS", "Vl Receita FDS"),
                            ColunaRP("QTD_DIAS_OPERACAO", "Qt Dias Operacao"),
                            ColunaRP("QT_OPERACOES_PERIODO_FDS", "Qt Dias Operacao FDS"), ColunaRP("UF", "UF"),
                            ColunaRP("ID_SERVICO", "ID Servico"), ColunaRP("DS_SERVICO", "Descrição Servico")},
         .gridVigencia = QStringLiteral("DBGridCustoPAPeriodo"),
         .btnExcluirVigencia = QStringLiteral("SpeedButton30"),
         .qryVigencia = QStringLiteral("QryCustoPAPeriodo"),
         .dsVigencia = QStringLiteral("dsCustoPAPeriodo"),
         .qryDetalhe = QStringLiteral("QryCustoPA"),
         .dsDetalhe = QStringLiteral("dsCustoPA"),
         .gridDetalhe = QStringLiteral("DBGridCustoPA"),
         .sqlMestre = QStringLiteral("select seq, periodo_inicio, periodo_fim from dbo.custo_pa_periodo "
                                     "order by periodo_inicio desc, seq desc"),
         .campoChave = QStringLiteral("SEQ"),
         .colunasMestre = {{.fieldName = QStringLiteral("PERIODO_INICIO"), .title = U("Período Início"),
                            .dateTimeFormat = QStringLiteral("dd/MM/yyyy")},
                           {.fieldName = QStringLiteral("PERIODO_FIM"), .title = U("Período Fim"),
                            .dateTimeFormat = QStringLiteral("dd/MM/yyyy")}}});
    AoClicar(CustoPA->BtnExcluirVigencia, this, [this] { SpeedButton30Click(); });
    MenuCustoPA = criaMenuExportar(QStringLiteral("MenuCustoPA"));
    CustoPA->GridDetalhe->setPopupMenu(MenuCustoPA);
    // A second detail of the same period, kept in its own table with weekend values alone. It
    // hangs on the period selected in CustoPA, and dsCustoPAPeriodoDataChange gives it that key.
    ListaCustoPAFDS = criaLista(aba, QStringLiteral("CustoPAFDS"),
                                QStringLiteral("select id_seq, seq_periodo, custo_valor_fds, receita_valor_fds "
                                               "from dbo.custo_pa_fds where seq_periodo = :seq order by id_seq"),
                                {ColunaRP("CUSTO_VALOR_FDS", "Valor Custo FDS"),
                                 ColunaRP("RECEITA_VALOR_FDS", "Valor Receita FDS")});
    ListaCustoPAFDS.Qry->setObjectName(QStringLiteral("QryCustoPAFDS"));
    // 0 is the key CustoPA gives when no period is selected, so the list has a defined parameter
    // before the first period is known.
    ListaCustoPAFDS.Qry->setParamValues({0});
    // Only the signal without a field matters, as in the list class itself. A change of row in the
    // period list thus reads two details: the costs through the class and the weekend values
    // through this connection.
    connect(CustoPA->DSVigencia, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            ExecutaAcao(this, [this] { dsCustoPAPeriodoDataChange(); });
    });

    auto leitura = [this](QWidget* pai, const char* nome) {
        QLineEdit* e = edit(pai, nome);
        e->setReadOnly(true);
        return e;
    };
    auto pesquisa = [this](QWidget* pai, const char* nome, void (TFManutencaoRP::*handler)()) {
        QAbstractButton* b = CriaBotaoPesquisa(pai, QString::fromLatin1(nome), QStringLiteral("Pesquisa"));
        AoClicar(b, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    EdtCustoPASigGrupo = leitura(aba, "EdtCustoPASigGrupo");
    EdtCustoPAIDCidade = leitura(aba, "EdtCustoPAIDCidade");
    EdtCustoPACidade = leitura(aba, "EdtCustoPACidade");
    EdtCustoPAIDServico = leitura(aba, "EdtCustoPAIDServico");
    EdtCustoPADSServico = leitura(aba, "EdtCustoPADSServico");
    for (QLineEdit* curto : {EdtCustoPASigGrupo, EdtCustoPAIDCidade, EdtCustoPAIDServico})
        curto->setMaximumWidth(50);
    EdtCustoPAUF = EditMaiusculo(edit(aba, "EdtCustoPAUF"), 10);
    EdtCustoPAUF->setMaximumWidth(50);
    // The seven branches are written out here and on the classification and escort tabs. A new
    // branch has to be added in all three places, and its code is what gets stored.
    CbCustoPAFilial = ListaFixa(aba, "CbCustoPAFilial",
                                {QStringLiteral("SAO"), QStringLiteral("BHZ"), QStringLiteral("RIO"), QStringLiteral("BSB"),
                                 QStringLiteral("MAO"), QStringLiteral("AGE"), QStringLiteral("VIX")});
    CbCustoPAFilial->setCurrentIndex(-1);
    EdtCustoPAValorReceita = edit(aba, "EdtCustoPAValorReceita");
    EdtCustoPAValorCusto = edit(aba, "EdtCustoPAValorCusto");
    // The names are easy to confuse. The edits ending in one "FDS" belong to the cost row above
    // and are sent by SpeedButton3Click; those ending in "FDSFDS" belong to the small weekend list
    // under the periods and are sent by SpeedButton47Click.
    EdtCustoPAValorReceitaFDS = edit(aba, "EdtCustoPAValorReceitaFDS");
    EdtCustoPAValorCustoFDS = edit(aba, "EdtCustoPAValorCustoFDS");
    EdtCustoPAValorReceitaFDSFDS = edit(aba, "EdtCustoPAValorReceitaFDSFDS");
    EdtCustoPAValorCustoFDSFDS = edit(aba, "EdtCustoPAValorCustoFDSFDS");
    EdtCustoPAPeriodoIni = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), aba);
    EdtCustoPAPeriodoIni->setObjectName(QStringLiteral("EdtCustoPAPeriodoIni"));
    EdtCustoPAPeriodoFim = new korv::ui::MaskEdit(QStringLiteral("!99/99/0000;1;_"), aba);
    EdtCustoPAPeriodoFim->setObjectName(QStringLiteral("EdtCustoPAPeriodoFim"));

    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(Entrada(aba, {new QLabel(QStringLiteral("Grupo Cliente")), EdtCustoPASigGrupo,
                                    pesquisa(aba, "BitBtn12", &TFManutencaoRP::BitBtn12Click),
                                    new QLabel(QStringLiteral("Filial Coleta")), CbCustoPAFilial,
                                    new QLabel(QStringLiteral("Cidade")), EdtCustoPAIDCidade, EdtCustoPACidade,
                                    pesquisa(aba, "BitBtn13", &TFManutencaoRP::BitBtn13Click),
                                    new QLabel(QStringLiteral("UF")), EdtCustoPAUF, new QLabel(U("Serviço")),
                                    EdtCustoPAIDServico, EdtCustoPADSServico,
                                    pesquisa(aba, "BitBtn19", &TFManutencaoRP::BitBtn19Click)}));
    // These four amounts may stay empty, which counts as zero. The income stands before the cost
    // in both pairs, and SpeedButton3Click sends them in that order.
    layout->addWidget(Entrada(aba, {new QLabel(QStringLiteral("Valor Receita")), EdtCustoPAValorReceita,
                                    new QLabel(QStringLiteral("Valor Custo")), EdtCustoPAValorCusto,
                                    new QLabel(QStringLiteral("Valor Receita FDS")), EdtCustoPAValorReceitaFDS,
                                    new QLabel(QStringLiteral("Valor Custo FDS")), EdtCustoPAValorCustoFDS,
                                    botao(aba, "SpeedButton3", QStringLiteral("+"), &TFManutencaoRP::SpeedButton3Click)}));
    auto* meio = new QHBoxLayout;
    auto* lista = new QVBoxLayout;
    lista->addWidget(CustoPA->GridDetalhe, 1);
    lista->addWidget(botao(aba, "SpeedButton29", QStringLiteral("-"), &TFManutencaoRP::SpeedButton29Click), 0,
                     Qt::AlignLeft);
    meio->addLayout(lista, 3);
    auto* periodos = new QVBoxLayout;
    periodos->addWidget(Entrada(aba, {new QLabel(U("Período")), EdtCustoPAPeriodoIni, new QLabel(QStringLiteral("a")),
                                      EdtCustoPAPeriodoFim,
                                      botao(aba, "SpeedButton31", QStringLiteral("+"), &TFManutencaoRP::SpeedButton31Click)}));
    periodos->addWidget(CustoPA->grupoVigencias(), 1);
    // On the screen the cost stands before the income here, while SpeedButton47Click sends the
    // income first. The handler reads the edits by name, so the order of the widgets may change
    // without touching it.
    periodos->addWidget(Entrada(aba, {new QLabel(QStringLiteral("Valor Custo FDS")), EdtCustoPAValorCustoFDSFDS,
                                      new QLabel(QStringLiteral("Valor Receita FDS")), EdtCustoPAValorReceitaFDSFDS,
                                      botao(aba, "SpeedButton47", QStringLiteral("+"), &TFManutencaoRP::SpeedButton47Click)}));
    periodos->addWidget(ListaCustoPAFDS.Grid, 1);
    periodos->addWidget(botao(aba, "SpeedButton46", QStringLiteral("-"), &TFManutencaoRP::SpeedButton46Click), 0,
                        Qt::AlignLeft);
    meio->addLayout(periodos, 1);
    layout->addLayout(meio, 1);
}

void TFManutencaoRP::montaExcecao(QWidget* aba, int primeiroBotao, QLineEdit*& origem, QLineEdit*& destino,
                                  QGroupBox*& inverso, QGroupBox*& confretes, ListaRP& lista, const char* sufixo)
{
    // primeiroBotao does two jobs: it numbers the lookup buttons, and 1 chooses the table of
    // competence codes while any other number chooses the table of routes. The two tables have the
    // same four columns, which is why one method can build both tabs.
    const QString tabela = primeiroBotao == 1 ? QStringLiteral("custo_excecao_sigla_competencia_trecho_diferente")
                                              : QStringLiteral("custo_excecao_trecho");
    lista = criaLista(aba, QStringLiteral("Excecao%1").arg(QString::fromLatin1(sufixo)),
                      QStringLiteral("select sigla_origem, sigla_destino, aplica_trecho_inverso, zero_confretes "
                                     "from dbo.%1").arg(tabela),
                      {ColunaRP("SIGLA_ORIGEM", "Sigla Origem"), ColunaRP("SIGLA_DESTINO", "Sigla Destino"),
                       ColunaRP("APLICA_TRECHO_INVERSO", "Aplicar Trecho Inverso"),
                       ColunaRP("ZERO_CONFRETES", "Zero Confretes")});
    // The names are put together from the suffix: "SiglaTrecho" gives EdtExcecaoSiglaTrechoOrigem
    // and EdtExcecaoSiglaTrechoDestino, "Trecho" gives EdtExcecaoTrechoOrigem and
    // EdtExcecaoTrechoDestino. The QByteArray formed in each call lives until the call ends, long
    // enough for edit to copy the name.
    const QByteArray nome = QByteArray("EdtExcecao") + sufixo;
    origem = edit(aba, (nome + "Origem").constData());
    destino = edit(aba, (nome + "Destino").constData());
    for (QLineEdit* sigla : {origem, destino}) {
        sigla->setReadOnly(true);
        sigla->setMaximumWidth(60);
    }
    auto* pesquisaOrigem = CriaBotaoPesquisa(aba, QStringLiteral("BtnExcecao%1").arg(primeiroBotao), QStringLiteral("Sigla Origem"));
    auto* pesquisaDestino =
        CriaBotaoPesquisa(aba, QStringLiteral("BtnExcecao%1").arg(primeiroBotao + 1), QStringLiteral("Sigla Destino"));
    const bool competencia = primeiroBotao == 1;
    // The flag is captured by value, because the method has long returned when the button is
    // clicked. Each lookup thus fills the edits of its own tab.
    AoClicar(pesquisaOrigem, this, [this, competencia] { competencia ? BtnExcecao1Click() : BtnExcecao3Click(); });
    AoClicar(pesquisaDestino, this, [this, competencia] { competencia ? BtnExcecao2Click() : BtnExcecao4Click(); });
    // Built like the names of the edits. The second group adds "Confretes" to the first one's
    // name, so the two groups and the buttons named after them stay distinct.
    const QByteArray radio = QByteArray("RGExcecao") + sufixo;
    inverso = RadioSimNao(aba, radio.constData(), QStringLiteral("Aplicar Trecho Inverso"), false);
    confretes = RadioSimNao(aba, (radio + "Confretes").constData(), QStringLiteral("Zero Confretes"), false);
    // The conditional operator evaluates one side only, so each tab gets just its own "+" and "-":
    // 14 and 15 for the competence codes, 16 and 17 for the routes.
    MontaAbaRegra(aba,
                  Entrada(aba, {new QLabel(QStringLiteral("Sigla Origem")), origem, pesquisaOrigem,
                                new QLabel(QStringLiteral("Sigla Destino")), destino, pesquisaDestino, inverso, confretes,
                                competencia ? botao(aba, "SpeedButton14", QStringLiteral("+"), &TFManutencaoRP::SpeedButton14Click)
                                            : botao(aba, "SpeedButton16", QStringLiteral("+"), &TFManutencaoRP::SpeedButton16Click)}),
                  lista.Grid,
                  competencia ? botao(aba, "SpeedButton15", QStringLiteral("-"), &TFManutencaoRP::SpeedButton15Click)
                              : botao(aba, "SpeedButton17", QStringLiteral("-"), &TFManutencaoRP::SpeedButton17Click));
}

// Opening: the first tab, every list with one round trip, then the right of the users' tabs.
void TFManutencaoRP::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    // Three lists are absent on purpose of order: the two of the "Importação de Grupo Empresa" tab
    // are already open, and the weekend list needs the period's key first. The details of the
    // validity lists are absent too, since they follow their masters. A new list without such a
    // dependency has to be added here, or its grid stays empty.
    korv::db::Dataset::openTogether(
        {ColetaEntrega->QryVigencia, KmRodado->QryVigencia, ImpostoCliente->QryVigencia, ImpostoEstrutura->QryVigencia,
         ClassificacaoConsolidada->QryVigencia, CustoPA->QryVigencia, EscoltaMes->QryVigencia,
         ListaMatrizPrejuizo.Qry, ListaAnaliseConfrete.Qry, ListaAnaliseModal.Qry, ListaAwbAnalise.Qry,
         ListaCriticaAwb.Qry, ListaExcecaoSiglaTrecho.Qry, ListaExcecaoTrecho.Qry, ListaCargaValor.Qry,
         ListaZerarTaxas.Qry, ListaModalAutomatico.Qry, ListaModalConfretes.Qry, ListaModalHub.Qry, ColunasRP.Qry, GrupoClienteUsuario.Qry, UsuarioExtracao.Qry});
    // Puts each master on its first row. For the three masters sorted by descending start this is
    // the latest period; for the dates and the client tax periods it is the earliest.
    for (TListaVigenciaRP* lista :
         {ColetaEntrega, KmRodado, ImpostoCliente, ImpostoEstrutura, ClassificacaoConsolidada, CustoPA, EscoltaMes})
        lista->QryVigencia->first();
    // Called outright, so that the weekend list is opened even if no signal of the period list has
    // done it. With no period the key is 0.
    dsCustoPAPeriodoDataChange();
    aplicaDireitoUsuarios();
}

void TFManutencaoRP::aplicaDireitoUsuarios()
{
    // The right is looked up by its place in the menu, module, menu and item, followed by its own
    // name. The name has to be the same text under which the right is registered, accents
    // included.
    const bool ve = VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Tabela"), QStringLiteral("RP"),
                                       U("Visualiza cadastros de usuários"));
    // A sheet's number is not its position: TabSheet[17] stands at index 16, so the position is
    // asked for. The page is hidden and not removed, which leaves the positions of the others and
    // all the controls on it as they were.
    for (int aba : kAbasUsuarios)
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheet[aba]), ve);
}

int TFManutencaoRP::AbasVisiveis() const
{
    // Counts the pages that can be seen, since hidden ones still count in count(). With 21 pages
    // and the three users' tabs hidden the answer is 18.
    int visiveis = 0;
    for (int i = 0; i < PageControl1->count(); ++i)
        visiveis += PageControl1->isTabVisible(i) ? 1 : 0;
    return visiveis;
}

// ---- "Custo Coleta / Entrega"

void TFManutencaoRP::SB_PesqSiglaAereaClick()
{
    // AbrePesquisa returns the code chosen, which replaces what the edit held before; an empty
    // answer empties it.
    EdtSiglaAerea->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFManutencaoRP::btnInsCliDocClick()
{
    ExigePreenchidosRP(this, {EdtSiglaAerea, EdtAte5Kg, EdtDe6a10Kg, EdtMaisde10kg, EdtExcedente, EdtFiorino, EdtVan,
                              EdtToco, EdtTruck});
    // The action takes its values by position: code, time of inclusion, the eight costs in the
    // order of kValoresColetaEntrega, user and validity, twelve in all. The time comes from this
    // computer's clock.
    std::vector<Variant> valores{EdtSiglaAerea->text(), QDateTime::currentDateTime()};
    int i = 0;
    // i moves on once per edit, inside the expression that fetches the label, so each cost is read
    // with its own caption. The edits here must keep the order of the table.
    for (QLineEdit* e : {EdtAte5Kg, EdtDe6a10Kg, EdtMaisde10kg, EdtExcedente, EdtFiorino, EdtVan, EdtToco, EdtTruck})
        valores.push_back(QVariant::fromValue(ValorDigitadoRP(this, e, U(kValoresColetaEntrega[i++].rotulo))));
    // A cost cannot stand without a validity. The key is 0 when the list of validities is closed
    // or empty, and the user is told before anything is sent.
    if (ColetaEntrega->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione uma vigência."), MB_OK);
        return;
    }
    valores.push_back(UsuarioLogadoCurto);
    valores.push_back(ColetaEntrega->idVigencia());
    ExecutaAcaoRP(QStringLiteral("btnInsCliDocClick"), valores);
    // Only the new row is read and put in its place, which spares reading a long list again.
    // mostraIncluida goes back to a full reading when that is not possible.
    ColetaEntrega->mostraIncluida(EdtSiglaAerea->text());
}

void TFManutencaoRP::SpeedButton2Click()
{
    korv::db::Dataset& custos = *ColetaEntrega->QryDetalhe;
    // Without a row there is no key to send, and the button does nothing.
    if (!custos.isActive() || custos.isEmpty())
        return;
    // A code may have several rows in a validity, one per inclusion, so the row is identified by
    // code and time of inclusion. Both are taken from the dataset as values, not as displayed
    // text, which could lose part of the time.
    ExecutaAcaoRP(QStringLiteral("SpeedButton2Click"), {custos.fieldByName(QStringLiteral("SIG_AEREA")).value(),
                                                          custos.fieldByName(QStringLiteral("DATA_INCLUSAO")).value()});
    ColetaEntrega->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton38Click()
{
    ColetaEntrega->incluiVigencia();
}

void TFManutencaoRP::SpeedButton39Click()
{
    ColetaEntrega->excluiVigencia();
}

// The row shown goes into "Alterar Custo"; an empty value empties its edit, so that "Salvar"
// never writes another row's value into this one.
// A validity or period chosen: its rows listed.
void TFManutencaoRP::DSColetaEntregaVigenciaDataChange()
{
    // The call may come several times for one selection, from the data signal and from the state
    // signal. segueVigencia compares the key with the one last read, so the repeated calls cost no
    // reading.
    ColetaEntrega->segueVigencia();
}

void TFManutencaoRP::DSKmRodadoVigenciaDataChange()
{
    KmRodado->segueVigencia();
}

void TFManutencaoRP::dsImpostoEstruturaVigenciaDataChange()
{
    ImpostoEstrutura->segueVigencia();
}

void TFManutencaoRP::dsPeriodoDataChange()
{
    ImpostoCliente->segueVigencia();
}

void TFManutencaoRP::dsClassificacaoColetaConsolidadaPeriodoDataChange()
{
    ClassificacaoConsolidada->segueVigencia();
}

void TFManutencaoRP::dsEscoltaPeriodoDataChange()
{
    EscoltaMes->segueVigencia();
}

void TFManutencaoRP::DSColetaEntregaDataChange()
{
    korv::db::Dataset& custos = *ColetaEntrega->QryDetalhe;
    // The copy waits until the dataset is in Browse and has a row. With an empty list the edits
    // keep the last row they showed, because nothing is written to them.
    if (custos.state() != korv::db::DatasetState::Browse || custos.isEmpty())
        return;
    EdtSigAereaAlteracao->setText(custos.fieldByName(QStringLiteral("SIG_AEREA")).asString());
    QLineEdit* alteracoes[] = {EdtAte5KgAlteracao,    EdtDe6a10KgAlteracao, EdtMaisde10kgAlteracao,
                               EdtExcedenteAlteracao, EdtFiorinoAlteracao,  EdtVanAlteracao,
                               EdtTocoAlteracao,      EdtTruckAlteracao};
    // displayText gives the value as the grid shows it, so what is edited looks like what was
    // listed. The column comes from the table and the edit from the array, both at index i.
    for (int i = 0; i < 8; ++i)
        alteracoes[i]->setText(custos.fieldByName(QString::fromLatin1(kValoresColetaEntrega[i].campo)).displayText());
}

void TFManutencaoRP::btnSalvarSiglaClick()
{
    QLineEdit* alteracoes[] = {EdtAte5KgAlteracao,    EdtDe6a10KgAlteracao, EdtMaisde10kgAlteracao,
                               EdtExcedenteAlteracao, EdtFiorinoAlteracao,  EdtVanAlteracao,
                               EdtTocoAlteracao,      EdtTruckAlteracao};
    ExigePreenchidosRP(this, {EdtSigAereaAlteracao, alteracoes[0], alteracoes[1], alteracoes[2], alteracoes[3],
                              alteracoes[4], alteracoes[5], alteracoes[6], alteracoes[7]});
    // Here the validity goes first and then the code, the reverse of the adding, where the code
    // leads and the validity closes the list. The eight values follow in the order of the table,
    // ten values in all.
    std::vector<Variant> valores{ColetaEntrega->idVigencia(), EdtSigAereaAlteracao->text()};
    for (int i = 0; i < 8; ++i)
        valores.push_back(
            QVariant::fromValue(ValorDigitadoRP(this, alteracoes[i], U(kValoresColetaEntrega[i].rotuloAlteracao))));
    ExecutaAcaoRP(QStringLiteral("btnSalvarSiglaClick"), valores);
    // An alteration changes a row already listed, so the whole detail is read again;
    // mostraIncluida would insert a second copy of it.
    ColetaEntrega->reabreDetalhe();
}

void TFManutencaoRP::MenuItem1Click(QMenu* menu)
{
    ExportaGridsDoMenu(this, menu);
}

// ---- "Custo KM Rodado"

void TFManutencaoRP::BitBtn1Click()
{
    // This service lookup shows its filters and labels the first one for CPF/CNPJ. The service
    // lookups of the other tabs leave mostraFiltros as configured and give that filter a blank
    // label.
    PesquisaConfiguravel pesquisa{.config = ConfigPesquisaServicos(), .rotulos = kRotulosPesquisaServicos,
                                  .ocultaFiltro1 = false, .rotuloFiltro1 = QStringLiteral("Filtra por CPF/CNPJ")};
    pesquisa.config.mostraFiltros = true;
    AbrePesquisaConfiguravel(this, pesquisa);
    EdtIDServico->setText(RetornoPesquisa1);
    EdtDSServico->setText(RetornoPesquisa2);
}

void TFManutencaoRP::SpeedButton1Click()
{
    ExigePreenchidosRP(this, {EdtIDServico, EdtValorKM});
    const Currency valor = ValorDigitadoRP(this, EdtValorKM, QStringLiteral("Valor KM"));
    if (KmRodado->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione uma vigência."), MB_OK);
        return;
    }
    // The service code goes as a number, although its edit holds text; the lookup has filled it.
    // fromValue keeps the amount as Currency inside the variant, so it does not pass through a
    // floating-point number on the way.
    ExecutaAcaoRP(QStringLiteral("SpeedButton1Click"),
                  {EdtIDServico->text().toInt(), QVariant::fromValue(valor), KmRodado->idVigencia()});
    KmRodado->reabreDetalhe();
}

void TFManutencaoRP::btnExcCliDocClick()
{
    korv::db::Dataset& linhas = *KmRodado->QryDetalhe;
    if (!linhas.isActive() || linhas.isEmpty())
        return;
    // A cost of this tab is identified by service and validity. The validity is the one selected
    // in the master list, which is the one the detail on screen belongs to.
    ExecutaAcaoRP(QStringLiteral("btnExcCliDocClick"),
                  {linhas.fieldByName(QStringLiteral("ID_SERVICO")).value(), KmRodado->idVigencia()});
    KmRodado->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton41Click()
{
    KmRodado->incluiVigencia();
}

void TFManutencaoRP::SpeedButton40Click()
{
    KmRodado->excluiVigencia();
}

// ---- "Imposto x Grupo Cliente": the database calculates a period; a rate may be altered.

void TFManutencaoRP::SpeedButtonEscoltaPeriodoIAEClick()
{
    DataDigitadaRP(this, EdtPeriodoInicial, U("Período Inicial"));
    DataDigitadaRP(this, EdtPeriodoFinal, U("Período Final"));
    // The action receives the value() of the two edits and not the dates returned by the calls
    // above. The user goes along because the database records who had the period calculated.
    ExecutaAcaoRP(QStringLiteral("SpeedButtonEscoltaPeriodoIAEClick"),
                  {EdtPeriodoInicial->value(), EdtPeriodoFinal->value(), UsuarioLogadoCurto});
    // The periods of this tab are sorted by ascending start, so after the calculation the first
    // row is the earliest period and not necessarily the one just made.
    ImpostoCliente->reabreVigencias();
}

void TFManutencaoRP::SpeedButtonExcluirClick()
{
    ImpostoCliente->excluiVigencia();
}

void TFManutencaoRP::dsImpostoClienteDataChange()
{
    korv::db::Dataset& linhas = *ImpostoCliente->QryDetalhe;
    // The same guard as on the pick-up and delivery tab: the edits change only for a row that can
    // be read, and keep their content when the list is empty.
    if (linhas.state() != korv::db::DatasetState::Browse || linhas.isEmpty())
        return;
    EdtGrupoAlterarImposto->setText(linhas.fieldByName(QStringLiteral("SIGLA_GRUPO_CLIENTE")).asString());
    // The query has already multiplied the rate by 100, so the edit holds a percentage, as
    // btnsalvarClick expects.
    EdtAlterarImposto->setText(linhas.fieldByName(QStringLiteral("IMPOSTO")).displayText());
}

void TFManutencaoRP::btnsalvarClick()
{
    ExigePreenchidosRP(this, {EdtGrupoAlterarImposto, EdtAlterarImposto});
    const Currency imposto = ValorDigitadoRP(this, EdtAlterarImposto, QStringLiteral("Imposto %"));
    korv::db::Dataset& linhas = *ImpostoCliente->QryDetalhe;
    if (!linhas.isActive() || linhas.isEmpty())
        return;
    // The group is taken from the current row and not from the disabled edit beside the rate; the
    // two agree because each change of row fills the edit. The percentage goes back to a fraction,
    // so 9.25 is stored as 0.0925.
    ExecutaAcaoRP(QStringLiteral("btnsalvarClick"),
                  {ImpostoCliente->idVigencia(), linhas.fieldByName(QStringLiteral("SIGLA_GRUPO_CLIENTE")).asString(),
                   FracaoDePercentualRP(imposto)});
    ImpostoCliente->reabreDetalhe();
}

// ---- The users' settings (the database checks the right to change them).

void TFManutencaoRP::CbNivelChange()
{
    // The parameter is changed while the dataset is closed, and the opening then reads the columns
    // of the new level.
    ColunasRP.Qry->close();
    ColunasRP.Qry->setParamValues({CbNivel->currentData().toInt()});
    ColunasRP.Qry->open();
}

void TFManutencaoRP::DBGrid17DblClick()
{
    AlternaColunaRP(ColunasRP);
}

void TFManutencaoRP::BitBtn16Click()
{
    PesquisaUsuarioRP(EdtGrupoClienteUsuarioCodigo, EdtGrupoClienteUsuarioNome);
}

void TFManutencaoRP::BitBtn15Click()
{
    // Only the code of the client group is kept on the entry. Its description appears in the list
    // after the row is added, through the join.
    EdtGrupoClienteUsuarioSigla->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")));
}

void TFManutencaoRP::SpeedButton36Click()
{
    ExigePreenchidosRP(this, {EdtGrupoClienteUsuarioCodigo, EdtGrupoClienteUsuarioNome, EdtGrupoClienteUsuarioSigla});
    // The right goes as group number, user and client group. The user's name alone would not do:
    // the list, too, reads the company group together with the name.
    ExecutaAcaoRP(QStringLiteral("SpeedButton36Click"),
                  {EdtGrupoClienteUsuarioCodigo->text().toInt(), EdtGrupoClienteUsuarioNome->text(),
                   EdtGrupoClienteUsuarioSigla->text()});
    reabre(GrupoClienteUsuario);
}

void TFManutencaoRP::SpeedButton37Click()
{
    // The whole dataset is handed over, standing on the selected row, and the handler's name tells
    // which delete to run. The handler makes no test of its own for an empty list, unlike
    // SpeedButton2Click, which builds its key itself.
    ExcluiLinhaRP(QStringLiteral("SpeedButton37Click"), *GrupoClienteUsuario.Qry);
    reabre(GrupoClienteUsuario);
}

void TFManutencaoRP::BitBtn20Click()
{
    PesquisaUsuarioRP(EdtGrupoClienteUsuarioRPOGrupoAntigo, EdtGrupoClienteUsuarioRPOUsuarioAntigo);
}

void TFManutencaoRP::BitBtn21Click()
{
    PesquisaUsuarioRP(EdtGrupoClienteUsuarioRPOGrupoNovo, EdtGrupoClienteUsuarioRPOUsuarioNovo);
}

void TFManutencaoRP::btnCopiaClick()
{
    // The "Antigo" pair stands first, in the place of the receiving user. The list handed over at
    // the end is the one read again after the copy.
    CopiaUsuarioRP(this, QStringLiteral("btnCopiaClick"), EdtGrupoClienteUsuarioRPOGrupoAntigo,
                   EdtGrupoClienteUsuarioRPOUsuarioAntigo, EdtGrupoClienteUsuarioRPOGrupoNovo,
                   EdtGrupoClienteUsuarioRPOUsuarioNovo, GrupoClienteUsuario);
}

void TFManutencaoRP::BitBtn22Click()
{
    PesquisaUsuarioRP(edtRPExtracaoGrupoUsuario, edtRPExtracaoUsuario);
}

void TFManutencaoRP::SpeedButton50Click()
{
    // Only the user is required. The flag, the signs and the values may stay empty.
    ExigePreenchidosRP(this, {edtRPExtracaoGrupoUsuario, edtRPExtracaoUsuario});
    // The five settings go as the texts typed; neither the signs nor the numbers are converted on
    // this side. Their order is that of the columns in the list: flag, percentage sign and value,
    // amount sign and value.
    ExecutaAcaoRP(QStringLiteral("SpeedButton50Click"),
                  {edtRPExtracaoGrupoUsuario->text().toInt(), edtRPExtracaoUsuario->text(),
                   EdtRPExtracaoPrejuizo->text(), EdtRPExtracaoPorcentSinal->text(), EdtRPExtracaoPorcentValor->text(),
                   EdtRPExtracaoSinal->text(), EdtRPExtracaoValor->text()});
    reabre(UsuarioExtracao);
}

void TFManutencaoRP::SpeedButton51Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton51Click"), *UsuarioExtracao.Qry);
    reabre(UsuarioExtracao);
}

// ---- Classification rules: codes and flags go as chosen; integers are checked first.

void TFManutencaoRP::SpeedButton4Click()
{
    // Both classes have a current item from the start, and the flag is always "S" or "N", so no
    // check is needed before the call. The order is first class, second class, flag.
    ExecutaAcaoRP(QStringLiteral("SpeedButton4Click"), {CBMatriz->currentText(), CBMatriz2->currentText(), SimNaoRP(RGPrejuizo)});
    reabre(ListaMatrizPrejuizo);
}

void TFManutencaoRP::SpeedButton7Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton7Click"), *ListaMatrizPrejuizo.Qry);
    reabre(ListaMatrizPrejuizo);
}

void TFManutencaoRP::SpeedButton8Click()
{
    // The pair of letters and the flag, both taken from fixed choices, make up the whole rule.
    ExecutaAcaoRP(QStringLiteral("SpeedButton8Click"), {cbMatrizAnaliseConfrete->currentText(), SimNaoRP(RGAnaliseConfrete)});
    reabre(ListaAnaliseConfrete);
}

void TFManutencaoRP::SpeedButton9Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton9Click"), *ListaAnaliseConfrete.Qry);
    reabre(ListaAnaliseConfrete);
}

void TFManutencaoRP::BitBtn2Click()
{
    AbreFormularioPorNome(QStringLiteral("TFCadOperacaoAnaliseResultado"), true);
}

void TFManutencaoRP::SpeedButton10Click()
{
    // Code and reason go as they stand in the edits, empty ones included; the only thing settled
    // on this side is the typing in capitals and the length.
    ExecutaAcaoRP(QStringLiteral("SpeedButton10Click"),
                  {EdtMatrizAnalise->text(), SimNaoRP(RGAnaliseResultadoAWB), EdtMotivoNaoResultadoAWB->text()});
    reabre(ListaAwbAnalise);
}

void TFManutencaoRP::SpeedButton11Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton11Click"), *ListaAwbAnalise.Qry);
    reabre(ListaAwbAnalise);
}

void TFManutencaoRP::SpeedButton12Click()
{
    // The code is typed freely here, unlike on the tabs with a fixed list of codes, and is passed
    // on as it stands.
    ExecutaAcaoRP(QStringLiteral("SpeedButton12Click"), {EdtMatrizCriticaAWB->text(), SimNaoRP(RGCriticaAWB)});
    reabre(ListaCriticaAwb);
}

void TFManutencaoRP::SpeedButton13Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton13Click"), *ListaCriticaAwb.Qry);
    reabre(ListaCriticaAwb);
}

void TFManutencaoRP::BtnExcecao1Click()
{
    // The two ends of the route are looked up one at a time, each with the same airport lookup, so
    // nothing here prevents the same code at both ends.
    EdtExcecaoSiglaTrechoOrigem->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFManutencaoRP::BtnExcecao2Click()
{
    EdtExcecaoSiglaTrechoDestino->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFManutencaoRP::SpeedButton14Click()
{
    // Origin and destination go first, then the flag for the opposite direction and last the one
    // for zero confretes. The two flags are both "S" or "N", so swapping them would raise no error
    // and store a different rule.
    ExecutaAcaoRP(QStringLiteral("SpeedButton14Click"),
                  {CodigoNaoVazio(EdtExcecaoSiglaTrechoOrigem), CodigoNaoVazio(EdtExcecaoSiglaTrechoDestino),
                   SimNaoRP(RGExcecaoSiglaTrecho), SimNaoRP(RGExcecaoSiglaTrechoConfretes)});
    reabre(ListaExcecaoSiglaTrecho);
}

void TFManutencaoRP::SpeedButton15Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton15Click"), *ListaExcecaoSiglaTrecho.Qry);
    reabre(ListaExcecaoSiglaTrecho);
}

void TFManutencaoRP::BtnExcecao3Click()
{
    EdtExcecaoTrechoOrigem->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFManutencaoRP::BtnExcecao4Click()
{
    EdtExcecaoTrechoDestino->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFManutencaoRP::SpeedButton16Click()
{
    // The same four values as SpeedButton14Click, from the controls of the other exception tab.
    // The action's name is what sends them to the other table, so a copied handler needs its name
    // changed along with its edits.
    ExecutaAcaoRP(QStringLiteral("SpeedButton16Click"),
                  {CodigoNaoVazio(EdtExcecaoTrechoOrigem), CodigoNaoVazio(EdtExcecaoTrechoDestino),
                   SimNaoRP(RGExcecaoTrecho), SimNaoRP(RGExcecaoTrechoConfretes)});
    reabre(ListaExcecaoTrecho);
}

void TFManutencaoRP::SpeedButton17Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton17Click"), *ListaExcecaoTrecho.Qry);
    reabre(ListaExcecaoTrecho);
}

void TFManutencaoRP::BitBtn7Click()
{
    // The code replaces the earlier one, and an empty answer clears it.
    edtCustoClassificacaoColetaConsolidadaSigGrupoCliente->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")));
}

void TFManutencaoRP::BitBtn9Click()
{
    // The returned code fills the first edit, and the name comes from the second global. With no
    // code the name is emptied too, so the two always belong together.
    edtCustoClassificacaoColetaConsolidadaIDCidade->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")));
    edtCustoClassificacaoColetaConsolidadaCidade->setText(RetornoPesquisa1.isEmpty() ? QString() : RetornoPesquisa2);
}

void TFManutencaoRP::BitBtn17Click()
{
    // The same service lookup as on the kilometre tab, but with a single space as the label of the
    // first filter. Code and description are then copied from the two globals.
    PesquisaConfiguravel pesquisa{.config = ConfigPesquisaServicos(), .rotulos = kRotulosPesquisaServicos};
    pesquisa.rotuloFiltro1 = QStringLiteral(" ");
    AbrePesquisaConfiguravel(this, pesquisa);
    edtCustoClassificacaoColetaConsolidadaIDServico->setText(RetornoPesquisa1);
    edtCustoClassificacaoColetaConsolidadaDSServico->setText(RetornoPesquisa2);
}

void TFManutencaoRP::SpeedButton22Click()
{
    if (ClassificacaoConsolidada->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione um período."), MB_OK);
        return;
    }
    // Nine values by position, in an order that is not the one on the screen: the half structure
    // cost comes before the transfer cost, and the state after both. The fifth is a fixed "N", for
    // which this tab has no control. City and service go as null when they were not chosen.
    ExecutaAcaoRP(QStringLiteral("SpeedButton22Click"),
                  {edtCustoClassificacaoColetaConsolidadaSigGrupoCliente->text(), ClassificacaoConsolidada->idVigencia(),
                   CbClassificacaoColetaConsolidadaFilial->currentText(),
                   CodigoOpcional(edtCustoClassificacaoColetaConsolidadaIDCidade), QStringLiteral("N"),
                   SimNaoRP(RGAplicarMetadeCustoEstrutura), SimNaoRP(RGAplicarCustoTransferencia),
                   edtCustoClassificacaoColetaConsolidadaUF->text(),
                   CodigoOpcional(edtCustoClassificacaoColetaConsolidadaIDServico)});
    ClassificacaoConsolidada->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton23Click()
{
    // The row is deleted through the detail dataset of the period list, so the current row of the
    // grid is the one meant. The detail is then read again for the same period.
    ExcluiLinhaRP(QStringLiteral("SpeedButton23Click"), *ClassificacaoConsolidada->QryDetalhe);
    ClassificacaoConsolidada->reabreDetalhe();
}

// A new period, and on the clerk's yes the rows of the period before it copied into it.
void TFManutencaoRP::SpeedButton32Click()
{
    const QDate inicio = DataDigitadaRP(this, EdtClassificacaoColetaConsolidadaPeriodoInicio, U("Período Início"));
    const QDate fim = DataDigitadaRP(this, EdtClassificacaoColetaConsolidadaPeriodoFim, U("Período Fim"));
    // The third argument names the output to bring back, here the key of the new period, which the
    // copy below needs.
    const Variant novo = ExecutaAcaoRP(QStringLiteral("SpeedButton32Click"), {inicio, fim}, QStringLiteral("@RET_SEQ"));
    // The period already exists when the question is asked, so a "no" leaves it without rows and
    // does not undo it. A "yes" runs a second action, apart from the first, with the new key as
    // its only value.
    if (MensagemSistema(this, U("Deseja copiar para o novo período os registros do último período cadastrado??"),
                        MB_YESNO | MB_ICONQUESTION) == IDYES)
        ExecutaAcaoRP(QStringLiteral("SpeedButton32Click.Copia"), {novo});
    // The reading comes after the copy, so the rows copied are already in the detail if the new
    // period is the one selected. The list is sorted by start, newest first, so a period entered
    // for an earlier time does not come up first.
    ClassificacaoConsolidada->reabreVigencias();
}

void TFManutencaoRP::SpeedButton33Click()
{
    ClassificacaoConsolidada->excluiVigencia();
}

void TFManutencaoRP::BitBtn10Click()
{
    // Fills the group the escort cost belongs to; BitBtn11Click does the same for the group it is
    // consolidated with.
    edtCustoEscoltaMesSiglaGrupoCliente->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")));
}

void TFManutencaoRP::BitBtn11Click()
{
    edtCustoEscoltaMesConsolidarComGrupoCliente->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")));
}

void TFManutencaoRP::BitBtn8Click()
{
    // City code and name are kept together: no code, no name.
    edtCustoEscoltaMesIDCidade->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")));
    edtCustoEscoltaMesCidade->setText(RetornoPesquisa1.isEmpty() ? QString() : RetornoPesquisa2);
}

void TFManutencaoRP::BitBtn18Click()
{
    // Set up as in BitBtn17Click; only the edits that receive the answer differ.
    PesquisaConfiguravel pesquisa{.config = ConfigPesquisaServicos(), .rotulos = kRotulosPesquisaServicos};
    pesquisa.rotuloFiltro1 = QStringLiteral(" ");
    AbrePesquisaConfiguravel(this, pesquisa);
    edtCustoEscoltaMesIDServico->setText(RetornoPesquisa1);
    edtCustoEscoltaMesDSServico->setText(RetornoPesquisa2);
}

void TFManutencaoRP::SpeedButton24Click()
{
    // The last argument, with which the cost tab lets an empty edit count as zero, is left out
    // here.
    const Currency despesa = ValorDigitadoRP(this, EdtEscoltaValorDespesa, QStringLiteral("Valor Despesa"));
    const Currency receita = ValorDigitadoRP(this, EdtEscoltaValorReceita, QStringLiteral("Valor Receita"));
    if (EscoltaMes->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione um período."), MB_OK);
        return;
    }
    // The expense goes before the income. The cost tab does the opposite and sends the income
    // first, so the two calls cannot be copied from one another without turning the amounts round.
    // The period stands in the middle, after the group to consolidate with.
    ExecutaAcaoRP(QStringLiteral("SpeedButton24Click"),
                  {edtCustoEscoltaMesSiglaGrupoCliente->text(), QVariant::fromValue(despesa), QVariant::fromValue(receita),
                   edtCustoEscoltaMesConsolidarComGrupoCliente->text(), EscoltaMes->idVigencia(),
                   CodigoOpcional(edtCustoEscoltaMesIDCidade), CbEscoltaMesFilial->currentText(),
                   edtCustoEscoltaMesUF->text(), CodigoOpcional(edtCustoEscoltaMesIDServico)});
    EscoltaMes->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton25Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton25Click"), *EscoltaMes->QryDetalhe);
    EscoltaMes->reabreDetalhe();
}

void TFManutencaoRP::SpeedButtonEscoltaPeriodoIAE()
{
    const QDate inicio = DataDigitadaRP(this, EdtEscoltaPeriodoIni, U("Período Início"));
    const QDate fim = DataDigitadaRP(this, EdtEscoltaPeriodoFim, U("Período Fim"));
    // Only the two dates are sent, and the new period starts without rows: this tab does not offer
    // a copy of the previous period as the classification tab does.
    ExecutaAcaoRP(QStringLiteral("SpeedButtonEscoltaPeriodoIAE"), {inicio, fim});
    EscoltaMes->reabreVigencias();
}

void TFManutencaoRP::SpeedButton28Click()
{
    EscoltaMes->excluiVigencia();
}

void TFManutencaoRP::BitBtn12Click()
{
    // The group is one of the values SpeedButton3Click takes as they stand; an empty answer
    // empties it and a row can still be sent.
    EdtCustoPASigGrupo->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")));
}

void TFManutencaoRP::BitBtn13Click()
{
    EdtCustoPAIDCidade->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")));
    EdtCustoPACidade->setText(RetornoPesquisa1.isEmpty() ? QString() : RetornoPesquisa2);
}

void TFManutencaoRP::BitBtn19Click()
{
    PesquisaConfiguravel pesquisa{.config = ConfigPesquisaServicos(), .rotulos = kRotulosPesquisaServicos};
    pesquisa.rotuloFiltro1 = QStringLiteral(" ");
    AbrePesquisaConfiguravel(this, pesquisa);
    EdtCustoPAIDServico->setText(RetornoPesquisa1);
    EdtCustoPADSServico->setText(RetornoPesquisa2);
}

// The four values as currency, an empty edit counting as zero.
void TFManutencaoRP::SpeedButton3Click()
{
    const Currency receita = ValorDigitadoRP(this, EdtCustoPAValorReceita, QStringLiteral("Valor Receita"), true);
    const Currency custo = ValorDigitadoRP(this, EdtCustoPAValorCusto, QStringLiteral("Valor Custo"), true);
    const Currency receitaFds = ValorDigitadoRP(this, EdtCustoPAValorReceitaFDS, QStringLiteral("Valor Receita FDS"), true);
    const Currency custoFds = ValorDigitadoRP(this, EdtCustoPAValorCustoFDS, QStringLiteral("Valor Custo FDS"), true);
    if (CustoPA->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione um período."), MB_OK);
        return;
    }
    // Ten values by position: period, group, branch, city, then income and cost, weekend income
    // and weekend cost, and last state and service. The four amounts have the same type, so a
    // change of their order would go unnoticed.
    ExecutaAcaoRP(QStringLiteral("SpeedButton3Click"),
                  {CustoPA->idVigencia(), EdtCustoPASigGrupo->text(), CbCustoPAFilial->currentText(),
                   CodigoOpcional(EdtCustoPAIDCidade), QVariant::fromValue(receita), QVariant::fromValue(custo),
                   QVariant::fromValue(receitaFds), QVariant::fromValue(custoFds), EdtCustoPAUF->text(),
                   CodigoOpcional(EdtCustoPAIDServico)});
    CustoPA->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton29Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton29Click"), *CustoPA->QryDetalhe);
    CustoPA->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton31Click()
{
    const QDate inicio = DataDigitadaRP(this, EdtCustoPAPeriodoIni, U("Período Início"));
    const QDate fim = DataDigitadaRP(this, EdtCustoPAPeriodoFim, U("Período Fim"));
    ExecutaAcaoRP(QStringLiteral("SpeedButton31Click"), {inicio, fim});
    // The new period is shown if its start is the latest, since the list comes sorted that way and
    // goes to its first row.
    CustoPA->reabreVigencias();
    // The weekend list is outside TListaVigenciaRP and is therefore brought along here, after the
    // period list has settled on its row.
    dsCustoPAPeriodoDataChange();
}

void TFManutencaoRP::SpeedButton30Click()
{
    CustoPA->excluiVigencia();
    // After the last period is deleted the key is 0, and the weekend list is read for 0 and not
    // for the period that is gone.
    dsCustoPAPeriodoDataChange();
}

void TFManutencaoRP::dsCustoPAPeriodoDataChange()
{
    ListaCustoPAFDS.Qry->close();
    // The key is read at this moment from the selected row, so the method can be called from a
    // signal or directly, with no argument to keep in step.
    ListaCustoPAFDS.Qry->setParamValues({CustoPA->idVigencia()});
    ListaCustoPAFDS.Qry->open();
}

void TFManutencaoRP::SpeedButton47Click()
{
    // Both amounts may be empty and then count as zero, as in the cost row above, and here too the
    // income is sent before the cost.
    const Currency receita = ValorDigitadoRP(this, EdtCustoPAValorReceitaFDSFDS, QStringLiteral("Valor Receita FDS"), true);
    const Currency custo = ValorDigitadoRP(this, EdtCustoPAValorCustoFDSFDS, QStringLiteral("Valor Custo FDS"), true);
    if (CustoPA->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione um período."), MB_OK);
        return;
    }
    ExecutaAcaoRP(QStringLiteral("SpeedButton47Click"),
                  {CustoPA->idVigencia(), QVariant::fromValue(receita), QVariant::fromValue(custo)});
    // Nothing sets the parameter here: it still holds the selected period, given by
    // dsCustoPAPeriodoDataChange when that period was chosen.
    reabre(ListaCustoPAFDS);
}

void TFManutencaoRP::SpeedButton46Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton46Click"), *ListaCustoPAFDS.Qry);
    reabre(ListaCustoPAFDS);
}

void TFManutencaoRP::BitBtn4Click()
{
    // The modal's number goes into the first edit, which SpeedButton18Click sends, and its
    // description into the second, which is only shown.
    PesquisaOperacao(this, EdtModalAutomaticoIDModal, EdtModalAutomaticoDSModal);
}

void TFManutencaoRP::SpeedButton18Click()
{
    // The modal's edit is read-only and the number of confretes is typed, but both are read as
    // integers with their captions before anything is sent.
    const int modal = InteiroDigitadoRP(this, EdtModalAutomaticoIDModal, QStringLiteral("Modal"));
    const int confretes = InteiroDigitadoRP(this, EdtModalAutomaticoConfretes, QStringLiteral("Confretes"));
    // The order is matrix code, modal, confretes. The hub rule in SpeedButton20Click takes the
    // confretes before the modal, and both are integers, so the two calls are easily mixed up.
    ExecutaAcaoRP(QStringLiteral("SpeedButton18Click"), {CBModalAutomaticoMatriz->currentText(), modal, confretes});
    reabre(ListaModalAutomatico);
}

void TFManutencaoRP::SpeedButton19Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton19Click"), *ListaModalAutomatico.Qry);
    reabre(ListaModalAutomatico);
}

void TFManutencaoRP::BitBtn14Click()
{
    PesquisaOperacao(this, EdtIdmodalConfretes, EdtIdmodalConfretesNome);
}

void TFManutencaoRP::SpeedButton34Click()
{
    const int modal = InteiroDigitadoRP(this, EdtIdmodalConfretes, QStringLiteral("Modal"));
    const int confretes = InteiroDigitadoRP(this, EdtmodalConfretes, QStringLiteral("Confretes"));
    // The lower list of the tab knows no matrix code, so only the modal and its number of
    // confretes are sent, and only that list is read again.
    ExecutaAcaoRP(QStringLiteral("SpeedButton34Click"), {modal, confretes});
    reabre(ListaModalConfretes);
}

void TFManutencaoRP::SpeedButton35Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton35Click"), *ListaModalConfretes.Qry);
    reabre(ListaModalConfretes);
}

void TFManutencaoRP::BitBtn5Click()
{
    // Airport codes of the hub route come from the same lookup as those of the exception tabs.
    EdtModalAutomaticoHubOrigem->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFManutencaoRP::BitBtn6Click()
{
    EdtModalAutomaticoHubDestino->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFManutencaoRP::BitBtn3Click()
{
    PesquisaOperacao(this, EdtModalAutomaticoHubIDModal, EdtModalAutomaticoHubDSModal);
}

void TFManutencaoRP::SpeedButton20Click()
{
    const int confretes = InteiroDigitadoRP(this, EdtModalAutomaticoHubConfretes, QStringLiteral("Confretes"));
    const int modal = InteiroDigitadoRP(this, EdtModalAutomaticoHubIDModal, QStringLiteral("Modal"));
    // Matrix code, origin, destination, confretes, modal and the flag for the opposite direction.
    // The two integers were read above in this same order, and the codes are trimmed but not
    // tested for being empty.
    ExecutaAcaoRP(QStringLiteral("SpeedButton20Click"),
                  {CBModalAutomaticoHubMatriz->currentText(), CodigoNaoVazio(EdtModalAutomaticoHubOrigem),
                   CodigoNaoVazio(EdtModalAutomaticoHubDestino), confretes, modal,
                   SimNaoRP(RGModalAutomaticoHubAplicaTrechoInverso)});
    reabre(ListaModalHub);
}

void TFManutencaoRP::SpeedButton21Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton21Click"), *ListaModalHub.Qry);
    reabre(ListaModalHub);
}

void TFManutencaoRP::SpeedButton26Click()
{
    const Currency valor = ValorDigitadoRP(this, EdtCargaValor, QStringLiteral("Carga Valor"));
    // A single value is sent, without a key, and the list is read again to show what was stored.
    ExecutaAcaoRP(QStringLiteral("SpeedButton26Click"), {QVariant::fromValue(valor)});
    reabre(ListaCargaValor);
}

void TFManutencaoRP::BitBtn24Click()
{
    PesquisaConfiguravel pesquisa{.config = ConfigPesquisaServicos(), .rotulos = kRotulosPesquisaServicos};
    pesquisa.rotuloFiltro1 = QStringLiteral(" ");
    AbrePesquisaConfiguravel(this, pesquisa);
    // The code edited here is the one SpeedButton44Click tests, so an empty answer from the lookup
    // also stops the adding of a rule.
    EdtCustoZerarTaxasServico->setText(RetornoPesquisa1);
    EdtCustoZerarTaxasServicoNome->setText(RetornoPesquisa2);
}

void TFManutencaoRP::SpeedButton44Click()
{
    // Tested here because an empty text would become 0 in the conversion below and be sent as a
    // service code.
    if (EdtCustoZerarTaxasServico->text().trimmed().isEmpty()) {
        MensagemSistema(this, U("Informe o serviço."), MB_OK);
        return;
    }
    // The two flags go as booleans, unlike the "S" and "N" of the other rules. Both may be off;
    // the rule is sent all the same.
    ExecutaAcaoRP(QStringLiteral("SpeedButton44Click"), {EdtCustoZerarTaxasServico->text().toInt(),
                                                           ChkZerarTxColeta->isChecked(), ChkZerarTxEntrega->isChecked()});
    reabre(ListaZerarTaxas);
}

void TFManutencaoRP::SpeedButton45Click()
{
    ExcluiLinhaRP(QStringLiteral("SpeedButton45Click"), *ListaZerarTaxas.Qry);
    reabre(ListaZerarTaxas);
}

// ---- "Imposto x Estrutura": rates typed as percentages are kept as fractions.

void TFManutencaoRP::SpeedButton5Click()
{
    ExigePreenchidosRP(this, {EdtFaturamentoAte, EdtEstrutura, EdtImpostos, EdtTotalEstrutura});
    // The turnover limit is an amount and the other three are percentages, so only those three are
    // converted below.
    const Currency faturamento = ValorDigitadoRP(this, EdtFaturamentoAte, QStringLiteral("Faturamento Até"));
    const Currency estrutura = ValorDigitadoRP(this, EdtEstrutura, QStringLiteral("Estrutura %"));
    const Currency impostos = ValorDigitadoRP(this, EdtImpostos, QStringLiteral("Impostos %"));
    const Currency total = ValorDigitadoRP(this, EdtTotalEstrutura, QStringLiteral("Total %"));
    // As with the other validity lists, a tier needs a selected validity, and the key 0 shows that
    // there is none.
    if (ImpostoEstrutura->idVigencia() == 0) {
        MensagemSistema(this, QStringLiteral("Cadastre ou selecione uma vigência."), MB_OK);
        return;
    }
    // A turnover of 50000 goes as it is, while 5 for the structure goes as 0.05. The total is the
    // one typed: it is not worked out from structure and taxes, nor compared with their sum.
    ExecutaAcaoRP(QStringLiteral("SpeedButton5Click"),
                  {QVariant::fromValue(faturamento), FracaoDePercentualRP(estrutura), FracaoDePercentualRP(impostos),
                   FracaoDePercentualRP(total), ImpostoEstrutura->idVigencia()});
    ImpostoEstrutura->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton6Click()
{
    korv::db::Dataset& faixas = *ImpostoEstrutura->QryDetalhe;
    if (!faixas.isActive() || faixas.isEmpty())
        return;
    // A tier is identified by its turnover limit within the validity, so the value is taken from
    // the dataset and not from the formatted text of the grid.
    ExecutaAcaoRP(QStringLiteral("SpeedButton6Click"),
                  {faixas.fieldByName(QStringLiteral("FATURAMENTO_ATE")).value(), ImpostoEstrutura->idVigencia()});
    ImpostoEstrutura->reabreDetalhe();
}

void TFManutencaoRP::SpeedButton42Click()
{
    ImpostoEstrutura->incluiVigencia();
}

void TFManutencaoRP::SpeedButton43Click()
{
    ImpostoEstrutura->excluiVigencia();
}
