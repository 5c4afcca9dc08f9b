/*
 * Runs a three-tab screen of access settings: the columns enabled for a level, the client groups
 * tied to a user, and the origin and destination pairs tied to a user. The constructor creates the
 * tabs, the monta methods fill them with widgets and closed datasets, and FormCreate then loads
 * the data. The edits are read-only and get their text from lookups, so the handlers read their
 * arguments from them. Adding, deleting and copying go through actions named with an "RPO."
 * prefix, after which the list is queried again; the column list instead posts its change through
 * its own dataset.
 */
#include "management/telas/UManutencaoRPO.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "management/telas/UAcaoRP.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

// The order matters: the monta methods use the tab pages as parents, and FormCreate uses the combo
// and the datasets they create.
TFManutencaoRPO::TFManutencaoRPO(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FManutencaoRPO"));
    setWindowTitle(QString::fromUtf8("Níveis de Acesso ao RPO"));
    // Closing the window destroys it, so it must be created with new, and a pointer kept by the
    // caller is dangling after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    TabSheet19 = CriaAba(PageControl1, QStringLiteral("TabSheet19"), QString::fromUtf8("Colunas x Nível de Usuário RPO - Operacional"));
    TabSheet20 = CriaAba(PageControl1, QStringLiteral("TabSheet20"), QString::fromUtf8("Usuário x Grupo Cliente RPO - Operacional"));
    tsTrecho = CriaAba(PageControl1, QStringLiteral("tsTrecho"), QString::fromUtf8("Usuário x Trecho"));
    montaColunas();
    montaGrupos();
    montaTrechos();
    FormCreate();
}

// Makes a lookup button bound to a method of this class. The member pointer is captured by value
// because the parameter no longer exists when the click arrives.
QAbstractButton* TFManutencaoRPO::pesquisa(QWidget* pai, const char* nome, void (TFManutencaoRPO::*handler)())
{
    QAbstractButton* b = CriaBotaoPesquisa(pai, QString::fromLatin1(nome), QStringLiteral("Pesquisa"));
    AoClicar(b, this, [this, handler] { (this->*handler)(); });
    return b;
}

QPushButton* TFManutencaoRPO::botao(QWidget* pai, const char* nome, const QString& texto,
                                    void (TFManutencaoRPO::*handler)())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    AoClicar(b, this, [this, handler] { (this->*handler)(); });
    return b;
}

// Read-only stops typing but not setText, so the lookups can still fill the field. The handlers
// rely on this, as they do not check what kind of text it holds.
QLineEdit* TFManutencaoRPO::leitura(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

// Builds the chain of dataset, data source and grid, each made from the one before. The dataset is
// left closed, so the caller can still set its parameters and update table. The returned struct
// only holds pointers, so a copy of it refers to the same objects.
ListaRP TFManutencaoRPO::criaLista(QWidget* pai, const QString& nome, const QString& sql,
                                   std::vector<korv::ui::GridColumn> colunas)
{
    ListaRP lista;
    lista.Qry = new korv::db::Dataset(FDMDataBase->ADODatabase, sql, this);
    // The object names come from the suffix: "UsuarioTrecho" gives "QryUsuarioTrecho" here and
    // "DBGridUsuarioTrecho" for the grid.
    lista.Qry->setObjectName(QStringLiteral("Qry") + nome);
    lista.DS = new korv::ui::DataSource(lista.Qry, this);
    lista.Grid = CriaGradeLista(pai, QStringLiteral("DBGrid") + nome, lista.DS, std::move(colunas));
    return lista;
}

void TFManutencaoRPO::montaColunas()
{
    auto* layout = new QVBoxLayout(TabSheet19);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QString::fromUtf8("Nível"), TabSheet19));
    CBNivelRPO = new QComboBox(TabSheet19);
    CBNivelRPO->setObjectName(QStringLiteral("CBNivelRPO"));
    linha->addWidget(CBNivelRPO);
    linha->addStretch();
    layout->addLayout(linha);
    // The level is matched by its description, the text shown in the combo, and joined to the
    // columns by id. The field seq gets no grid column, but it must stay in the select because it
    // is the key for updates.
    ColunasRPO = criaLista(TabSheet19, QStringLiteral("ColunasRPOLista"),
                           QStringLiteral("select c.seq, c.coluna, c.enabled from dbo.nivel_rpo n "
                                          "join dbo.view_rpo_colunas c on n.id_nivel = c.nivel "
                                          "where n.ds_nivel = :ds_nivel order by c.seq"),
                           {ColunaRP("COLUNA", "Coluna"), ColunaRP("ENABLED", "ENABLED")});
    // Replaces the names criaLista derived from "ColunasRPOLista", so code or styles that look up
    // these two objects must use the names given here.
    ColunasRPO.Qry->setObjectName(QStringLiteral("QryColunasRPO"));
    ColunasRPO.Grid->setObjectName(QStringLiteral("DBGrid20"));
    ColunasRPO.Qry->setUpdateMode(korv::db::UpdateMode::Direct);
    // The query joins two sources, so the update target is named explicitly: a change goes to
    // dbo.view_rpo_colunas, in the row with the same seq. DBGrid20DblClick depends on this setup.
    ColunasRPO.Qry->setUpdateTable(QStringLiteral("dbo.view_rpo_colunas"), {QStringLiteral("seq")});
    layout->addWidget(ColunasRPO.Grid, 1);
    // Connected while the combo is still empty; FormCreate therefore blocks its signals while
    // filling it.
    connect(CBNivelRPO, &QComboBox::currentIndexChanged, this, [this] { ExecutaAcao(this, [this] { CBNivelRPOChange(); }); });
    connect(ColunasRPO.Grid, &korv::ui::DBGrid::doubleClicked, this,
            [this] { ExecutaAcao(this, [this] { DBGrid20DblClick(); }); });
}

void TFManutencaoRPO::montaGrupos()
{
    auto* layout = new QVBoxLayout(TabSheet20);
    // Columns 2 and 4 of this grid hold the lookup buttons, which is why the captions jump from
    // column 1 to 3.
    auto* entrada = new QGridLayout;
    entrada->addWidget(new QLabel(QStringLiteral("Grupo"), TabSheet20), 0, 0);
    entrada->addWidget(new QLabel(QString::fromUtf8("Usuário"), TabSheet20), 0, 1);
    entrada->addWidget(new QLabel(QStringLiteral("Grupo Cliente"), TabSheet20), 0, 3);
    EdtGrupoClienteUsuarioRPOGrupo = leitura(TabSheet20, "EdtGrupoClienteUsuarioRPOGrupo");
    EdtGrupoClienteUsuarioRPOUsuario = leitura(TabSheet20, "EdtGrupoClienteUsuarioRPOUsuario");
    EdtGrupoClienteUsuarioRPOSigla = leitura(TabSheet20, "EdtGrupoClienteUsuarioRPOSigla");
    entrada->addWidget(EdtGrupoClienteUsuarioRPOGrupo, 1, 0);
    entrada->addWidget(EdtGrupoClienteUsuarioRPOUsuario, 1, 1);
    entrada->addWidget(pesquisa(TabSheet20, "BitBtn17", &TFManutencaoRPO::BitBtn17Click), 1, 2);
    entrada->addWidget(EdtGrupoClienteUsuarioRPOSigla, 1, 3);
    entrada->addWidget(pesquisa(TabSheet20, "BitBtn18", &TFManutencaoRPO::BitBtn18Click), 1, 4);
    entrada->addWidget(botao(TabSheet20, "SpeedButton38", QStringLiteral("+"), &TFManutencaoRPO::SpeedButton38Click), 1, 5);
    // Column 6 is empty and takes the spare width, keeping the fields and buttons together on the
    // left.
    entrada->setColumnStretch(6, 1);
    layout->addLayout(entrada);
    // This is an inner join, so a user's row whose sigla is not in dbo.grupocliente does not
    // appear in the list.
    GrupoClienteUsuarioRPO = criaLista(
        TabSheet20, QStringLiteral("GrupoClienteUsuarioRPO"),
        QStringLiteral("select u.cod_grupoempresa, u.usuario, u.sigla_grupocliente, g.descricao "
                       "from dbo.grupocliente_usuario_rpo u join dbo.grupocliente g on g.sigla = u.sigla_grupocliente "
                       "order by u.usuario, u.cod_grupoempresa, u.sigla_grupocliente"),
        {ColunaRP("COD_GRUPOEMPRESA", "Grupo"), ColunaRP("USUARIO", "Usuário"), ColunaRP("SIGLA_GRUPOCLIENTE", "Sigla"),
         ColunaRP("DESCRICAO", "Descrição")});
    layout->addWidget(GrupoClienteUsuarioRPO.Grid, 1);
    layout->addWidget(botao(TabSheet20, "SpeedButton40", QStringLiteral("-"), &TFManutencaoRPO::SpeedButton40Click), 0,
                      Qt::AlignLeft);
    // The upper pair of fields, named Antigo, is the user who receives the rights; the lower pair,
    // named Novo, is the user they are copied from. Follow the captions here, not the field names.
    auto* copia = new QGroupBox(QStringLiteral("Copia Direitos"), TabSheet20);
    auto* grade = new QGridLayout(copia);
    grade->addWidget(new QLabel(QString::fromUtf8("Usuário a receber os acessos"), copia), 0, 0, 1, 3);
    EdtGrupoClienteUsuarioRPOGrupoAntigo = leitura(copia, "EdtGrupoClienteUsuarioRPOGrupoAntigo");
    EdtGrupoClienteUsuarioRPOUsuarioAntigo = leitura(copia, "EdtGrupoClienteUsuarioRPOUsuarioAntigo");
    grade->addWidget(EdtGrupoClienteUsuarioRPOGrupoAntigo, 1, 0);
    grade->addWidget(EdtGrupoClienteUsuarioRPOUsuarioAntigo, 1, 1);
    grade->addWidget(pesquisa(copia, "BitBtn19", &TFManutencaoRPO::BitBtn19Click), 1, 2);
    grade->addWidget(new QLabel(QString::fromUtf8("Usuário a ter os acessos copiados"), copia), 2, 0, 1, 3);
    EdtGrupoClienteUsuarioRPOGrupoNovo = leitura(copia, "EdtGrupoClienteUsuarioRPOGrupoNovo");
    EdtGrupoClienteUsuarioRPOUsuarioNovo = leitura(copia, "EdtGrupoClienteUsuarioRPOUsuarioNovo");
    grade->addWidget(EdtGrupoClienteUsuarioRPOGrupoNovo, 3, 0);
    grade->addWidget(EdtGrupoClienteUsuarioRPOUsuarioNovo, 3, 1);
    grade->addWidget(pesquisa(copia, "BitBtn20", &TFManutencaoRPO::BitBtn20Click), 3, 2);
    grade->addWidget(botao(copia, "btnCopia", QStringLiteral("Copia Direitos"), &TFManutencaoRPO::btnCopiaClick), 3, 3);
    layout->addWidget(copia);
}

// Same layout as montaGrupos, with one more lookup: origin in column 3 and destination in column
// 5, each followed by its button.
void TFManutencaoRPO::montaTrechos()
{
    auto* layout = new QVBoxLayout(tsTrecho);
    auto* entrada = new QGridLayout;
    entrada->addWidget(new QLabel(QStringLiteral("Grupo"), tsTrecho), 0, 0);
    entrada->addWidget(new QLabel(QString::fromUtf8("Usuário"), tsTrecho), 0, 1);
    entrada->addWidget(new QLabel(QStringLiteral("Origem"), tsTrecho), 0, 3);
    entrada->addWidget(new QLabel(QStringLiteral("Destino"), tsTrecho), 0, 5);
    EdtTrechoRPOGrupo = leitura(tsTrecho, "EdtTrechoRPOGrupo");
    EdtTrechoRPOUsuario = leitura(tsTrecho, "EdtTrechoRPOUsuario");
    EdtTrechoRPOTrechoOrigem = leitura(tsTrecho, "EdtTrechoRPOTrechoOrigem");
    EdtTrechoRPOTrechoDestino = leitura(tsTrecho, "EdtTrechoRPOTrechoDestino");
    entrada->addWidget(EdtTrechoRPOGrupo, 1, 0);
    entrada->addWidget(EdtTrechoRPOUsuario, 1, 1);
    entrada->addWidget(pesquisa(tsTrecho, "BitBtn1", &TFManutencaoRPO::BitBtn1Click), 1, 2);
    entrada->addWidget(EdtTrechoRPOTrechoOrigem, 1, 3);
    entrada->addWidget(pesquisa(tsTrecho, "BitBtn2", &TFManutencaoRPO::BitBtn2Click), 1, 4);
    entrada->addWidget(EdtTrechoRPOTrechoDestino, 1, 5);
    entrada->addWidget(pesquisa(tsTrecho, "BitBtn6", &TFManutencaoRPO::BitBtn6Click), 1, 6);
    entrada->addWidget(botao(tsTrecho, "SpeedButton1", QStringLiteral("+"), &TFManutencaoRPO::SpeedButton1Click), 1, 7);
    entrada->setColumnStretch(8, 1);
    layout->addLayout(entrada);
    // The id_seq field is read without being shown. It also settles the order of rows of the same
    // user and group.
    UsuarioTrecho = criaLista(tsTrecho, QStringLiteral("UsuarioTrecho"),
                              QStringLiteral("select id_seq, cod_grupoempresa, usuario, trecho_origem, trecho_destino "
                                             "from dbo.usuario_rpo_trecho order by usuario, cod_grupoempresa, id_seq"),
                              {ColunaRP("COD_GRUPOEMPRESA", "Grupo"), ColunaRP("USUARIO", "Usuário"),
                               ColunaRP("TRECHO_ORIGEM", "Origem"), ColunaRP("TRECHO_DESTINO", "Destino")});
    layout->addWidget(UsuarioTrecho.Grid, 1);
    layout->addWidget(botao(tsTrecho, "SpeedButton2", QStringLiteral("-"), &TFManutencaoRPO::SpeedButton2Click), 0,
                      Qt::AlignLeft);
    // As on the client group tab, Antigo receives and Novo gives.
    auto* copia = new QGroupBox(QStringLiteral("Copia Direitos"), tsTrecho);
    auto* grade = new QGridLayout(copia);
    grade->addWidget(new QLabel(QString::fromUtf8("Usuário a receber os acessos"), copia), 0, 0, 1, 3);
    EdtTrechoRPOGrupoAntigo = leitura(copia, "EdtTrechoRPOGrupoAntigo");
    EdtTrechoRPOUsuarioAntigo = leitura(copia, "EdtTrechoRPOUsuarioAntigo");
    grade->addWidget(EdtTrechoRPOGrupoAntigo, 1, 0);
    grade->addWidget(EdtTrechoRPOUsuarioAntigo, 1, 1);
    grade->addWidget(pesquisa(copia, "BitBtn3", &TFManutencaoRPO::BitBtn3Click), 1, 2);
    grade->addWidget(new QLabel(QString::fromUtf8("Usuário a ter os acessos copiados"), copia), 2, 0, 1, 3);
    EdtTrechoRPOGrupoNovo = leitura(copia, "EdtTrechoRPOGrupoNovo");
    EdtTrechoRPOUsuarioNovo = leitura(copia, "EdtTrechoRPOUsuarioNovo");
    grade->addWidget(EdtTrechoRPOGrupoNovo, 3, 0);
    grade->addWidget(EdtTrechoRPOUsuarioNovo, 3, 1);
    grade->addWidget(pesquisa(copia, "BitBtn4", &TFManutencaoRPO::BitBtn4Click), 3, 2);
    grade->addWidget(botao(copia, "BitBtn5", QStringLiteral("Copia Direitos"), &TFManutencaoRPO::BitBtn5Click), 3, 3);
    layout->addWidget(copia);
}

// Opening: the levels in alphabetical order, the first chosen and its columns listed, the lists
// of the other tabs, the first tab active.
void TFManutencaoRPO::FormCreate()
{
    // The first addItem on an empty combo moves the index from -1 to 0 and would emit
    // currentIndexChanged, running CBNivelRPOChange in the middle of the fill. The blocker lasts
    // until the method returns, so setCurrentIndex is silent too.
    const QSignalBlocker semTroca(CBNivelRPO);
    CBNivelRPO->clear();
    for (QueryPtr niveis = ExecutaSql(QStringLiteral("select ds_nivel from dbo.nivel_rpo order by ds_nivel"));
         !niveis->eof(); niveis->next())
        CBNivelRPO->addItem(niveis->fieldByName(QStringLiteral("DS_NIVEL")).asString());
    // With no levels the index is -1 and currentText is empty; the column list is still opened,
    // with that empty text as its level.
    CBNivelRPO->setCurrentIndex(CBNivelRPO->count() > 0 ? 0 : -1);
    // Since the change signal is blocked, the level has to be passed by hand, and before the open.
    // The list holds one value for the single parameter :ds_nivel.
    ColunasRPO.Qry->setParamValues({CBNivelRPO->currentText()});
    korv::db::Dataset::openTogether({ColunasRPO.Qry, GrupoClienteUsuarioRPO.Qry, UsuarioTrecho.Qry});
    PageControl1->setCurrentIndex(0);
}

// Runs the column query again for the newly chosen level; the rows on screen belong to the
// previous one until the open.
void TFManutencaoRPO::CBNivelRPOChange()
{
    ColunasRPO.Qry->close();
    ColunasRPO.Qry->setParamValues({CBNivelRPO->currentText()});
    ColunasRPO.Qry->open();
}

// There is no save step on this tab: the double click itself changes the stored value.
void TFManutencaoRPO::DBGrid20DblClick()
{
    AlternaColunaRP(ColunasRPO);
}

// A cancelled lookup blanks both fields, so a user chosen earlier is lost and must be looked up
// again before adding.
void TFManutencaoRPO::BitBtn17Click()
{
    PesquisaUsuarioRP(EdtGrupoClienteUsuarioRPOGrupo, EdtGrupoClienteUsuarioRPOUsuario);
}

// The lookup's result replaces the field whatever it is; the former sigla is not kept.
void TFManutencaoRPO::BitBtn18Click()
{
    EdtGrupoClienteUsuarioRPOSigla->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")));
}

// Ties the chosen client group to the chosen user. The fields are not cleared afterwards, so
// another group can be added for the same user by repeating only the group lookup.
void TFManutencaoRPO::SpeedButton38Click()
{
    // No result is tested here, so stopping the action on a blank field is up to
    // ExigePreenchidosRP itself.
    ExigePreenchidosRP(this, {EdtGrupoClienteUsuarioRPOGrupo, EdtGrupoClienteUsuarioRPOUsuario,
                              EdtGrupoClienteUsuarioRPOSigla});
    // The prefix matters because TFManutencaoRP has a SpeedButton38Click of its own. The values go
    // in the order group, user, sigla, and the group as an integer; toInt gives 0 for text that is
    // not a number.
    ExecutaAcaoRP(QStringLiteral("RPO.SpeedButton38Click"),
                  {EdtGrupoClienteUsuarioRPOGrupo->text().toInt(), EdtGrupoClienteUsuarioRPOUsuario->text(),
                   EdtGrupoClienteUsuarioRPOSigla->text()});
    // The action writes outside this dataset, so the new row is seen only once the query has run
    // again.
    GrupoClienteUsuarioRPO.Qry->close();
    GrupoClienteUsuarioRPO.Qry->open();
}

// The dataset is passed instead of the edits, so what is typed into the fields above the list
// plays no part in the deletion.
void TFManutencaoRPO::SpeedButton40Click()
{
    ExcluiLinhaRP(QStringLiteral("RPO.SpeedButton40Click"), *GrupoClienteUsuarioRPO.Qry);
    GrupoClienteUsuarioRPO.Qry->close();
    GrupoClienteUsuarioRPO.Qry->open();
}

// Fills the user who will receive the rights, despite the name Antigo.
void TFManutencaoRPO::BitBtn19Click()
{
    PesquisaUsuarioRP(EdtGrupoClienteUsuarioRPOGrupoAntigo, EdtGrupoClienteUsuarioRPOUsuarioAntigo);
}

// Fills the user whose rights are copied, despite the name Novo.
void TFManutencaoRPO::BitBtn20Click()
{
    PesquisaUsuarioRP(EdtGrupoClienteUsuarioRPOGrupoNovo, EdtGrupoClienteUsuarioRPOUsuarioNovo);
}

// CopiaUsuarioRP takes the receiver first and the giver second, so Antigo goes before Novo.
// Swapping the pairs would copy in the opposite direction. The list is passed along for the helper
// to reopen, so there is no reload here.
void TFManutencaoRPO::btnCopiaClick()
{
    CopiaUsuarioRP(this, QStringLiteral("RPO.btnCopiaClick"), EdtGrupoClienteUsuarioRPOGrupoAntigo,
          EdtGrupoClienteUsuarioRPOUsuarioAntigo, EdtGrupoClienteUsuarioRPOGrupoNovo,
          EdtGrupoClienteUsuarioRPOUsuarioNovo, GrupoClienteUsuarioRPO);
}

void TFManutencaoRPO::BitBtn1Click()
{
    PesquisaUsuarioRP(EdtTrechoRPOGrupo, EdtTrechoRPOUsuario);
}

// Uses the same lookup as BitBtn6Click; only the field that gets the result differs.
void TFManutencaoRPO::BitBtn2Click()
{
    EdtTrechoRPOTrechoOrigem->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

void TFManutencaoRPO::BitBtn6Click()
{
    EdtTrechoRPOTrechoDestino->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")));
}

// Only the group and the user are required. Origin and destination may be blank and are then sent
// to the action as empty text.
void TFManutencaoRPO::SpeedButton1Click()
{
    ExigePreenchidosRP(this, {EdtTrechoRPOGrupo, EdtTrechoRPOUsuario});
    // Origin goes before destination; both are plain text, so a swap would compile and store the
    // reverse route.
    ExecutaAcaoRP(QStringLiteral("RPO.SpeedButton1Click"),
                  {EdtTrechoRPOGrupo->text().toInt(), EdtTrechoRPOUsuario->text(), EdtTrechoRPOTrechoOrigem->text(),
                   EdtTrechoRPOTrechoDestino->text()});
    UsuarioTrecho.Qry->close();
    UsuarioTrecho.Qry->open();
}

// Works like SpeedButton40Click, on the list of routes.
void TFManutencaoRPO::SpeedButton2Click()
{
    ExcluiLinhaRP(QStringLiteral("RPO.SpeedButton2Click"), *UsuarioTrecho.Qry);
    UsuarioTrecho.Qry->close();
    UsuarioTrecho.Qry->open();
}

void TFManutencaoRPO::BitBtn3Click()
{
    PesquisaUsuarioRP(EdtTrechoRPOGrupoAntigo, EdtTrechoRPOUsuarioAntigo);
}

// Fills the giving side of the copy; BitBtn3Click fills the receiving side.
void TFManutencaoRPO::BitBtn4Click()
{
    PesquisaUsuarioRP(EdtTrechoRPOGrupoNovo, EdtTrechoRPOUsuarioNovo);
}

// Same argument order as btnCopiaClick, receiver and then giver, but with its own action and the
// route list to reopen.
void TFManutencaoRPO::BitBtn5Click()
{
    CopiaUsuarioRP(this, QStringLiteral("RPO.BitBtn5Click"), EdtTrechoRPOGrupoAntigo, EdtTrechoRPOUsuarioAntigo, EdtTrechoRPOGrupoNovo,
          EdtTrechoRPOUsuarioNovo, UsuarioTrecho);
}
