/*
 * Keeps the boxes of one client group, with their measures and weights, as a list that is edited
 * row by row. The group comes first: SB_PesqGrupoClienteClick passes the one found to abreGrupo,
 * which stores it in m_grupo, shows its description and opens its boxes. An empty m_grupo blocks
 * the editing buttons and IncluirClick, so a box cannot be started without a group. While a row is
 * being edited, the grid and the group search are disabled, which keeps the row and its group from
 * changing underneath.
 */
#include "parties/UCadCodigoCubagem.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Look.h"

TFCadCodigoCubagem::TFCadCodigoCubagem(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadCodigoCubagem"));
    setWindowTitle(QStringLiteral("Cadastro de Cubagem"));
    Qry->setSql(QStringLiteral("select * from dbo.codcubagem where sig_grupocliente = :sig_grupocliente order by sigla"));
    Qry->setObjectName(QStringLiteral("Qry_CodCubagem"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CODCUBAGEM"));
    Qry_GrupoCliente = new korv::db::Dataset(
        Qry->connection(), QStringLiteral("select sigla, descricao from dbo.grupocliente where sigla = :sigla"), this);
    Qry_GrupoCliente->setObjectName(QStringLiteral("Qry_GrupoCliente"));

    // The edit and its search button are wrapped in one widget, because DeclaraCampos takes a
    // single ready control for each field through .pronto.
    auto* grupo = new QWidget(Painel);
    Edt_GrupoCliente = new QLineEdit(grupo);
    Edt_GrupoCliente->setObjectName(QStringLiteral("Edt_GrupoCliente"));
    Edt_GrupoCliente->setReadOnly(true);
    SB_PesqGrupoCliente = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqGrupoCliente"),
                                            QStringLiteral("Pesquisa Grupo Cliente"));
    auto* linha = new QHBoxLayout(grupo);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(Edt_GrupoCliente, 1);
    linha->addWidget(SB_PesqGrupoCliente);
    auto* campos = new QWidget(Painel);
    DeclaraCampos({{{.campo = "SIG_GRUPOCLIENTE", .rotulo = "Grupo Cliente", .colunas = 2, .pronto = grupo},
                    {.campo = "SIGLA", .rotulo = "Sigla", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 10},
                    {.campo = "DESCRICAO", .rotulo = "Descrição", .nome = "DbEdt_Descricao", .largura = 20}},
                   {{.campo = "COD_CNPJ_CPF", .rotulo = "CNPJ Expedidor", .nome = "DbEdt_Expedidor", .largura = 14,
                     .pesquisa = "TFPesqComplexaCliente"},
                    {.campo = "COMPRIM", .rotulo = "Comprim.", .tipo = TipoCampo::Numero, .largura = 6},
                    {.campo = "ALTURA", .rotulo = "Altura", .tipo = TipoCampo::Numero, .largura = 6},
                    {.campo = "LARGURA", .rotulo = "Largura", .tipo = TipoCampo::Numero, .largura = 6},
                    {.campo = "PESO_AEREO", .rotulo = "Peso 167 Kg/M3", .tipo = TipoCampo::Numero, .largura = 10},
                    {.campo = "PESO_RODOV", .rotulo = "Peso 300 Kg/M3", .tipo = TipoCampo::Numero, .largura = 10}}},
                  campos);
    // The limits are set after DeclaraCampos, since Edit looks up controls that do not exist
    // before it.
    Edit(QStringLiteral("SIGLA"))->setMaxLength(10);
    Edit(QStringLiteral("DESCRICAO"))->setMaxLength(20);
    Grade = CriaGradeLista(Painel, QStringLiteral("DBGrid1"), ds,
                           {{"SIGLA", "Sigla"},
                            {"DESCRICAO", "Descrição"},
                            {"COD_CNPJ_CPF", "CNPJ Expedidor"},
                            {"COMPRIM", "Comp."},
                            {"ALTURA", "Alt."},
                            {"LARGURA", "Larg."}});
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(campos);
    layout->addWidget(Grade, 1);
    AoClicar(SB_PesqGrupoCliente, this, [this] { SB_PesqGrupoClienteClick(); });
    // The boxes are found through their group; the tool bar has no search of its own.
    EscondeBotaoDaBarra(Pesquisar);
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Código Cubagem",
            .paramRetorno1 = "@RETORNASIGGRUPO",
            .retornos = {"SIGLA", "", ""}});
    // Comes after all the controls have been made, because the HabilitaCampos override uses the
    // grid, the group edit and the search button without testing for null.
    FormCreate();
}

void TFCadCodigoCubagem::Botoes()
{
    // The base form decides by the state of the dataset; the group is then checked on top of that
    // and can just take buttons away, not give them back.
    TFCadModel::Botoes();
    if (m_grupo.isEmpty())
        DesabilitaBotoes({Incluir, Alterar, Excluir, Cancelar, Gravar});
}

void TFCadCodigoCubagem::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // Both flags are needed: changing an existing row is an edit but not an insert, so it locks
    // the grid and still leaves SIGLA closed.
    const bool navegando = !EmEdicao(*Qry);
    const bool inserindo = Qry->state() == korv::db::DatasetState::Insert;
    Grade->setEnabled(navegando);
    SB_PesqGrupoCliente->setEnabled(navegando);
    // The edit is read-only, so leaving it enabled lets the group be read without letting it be
    // typed over. This has to follow the base call, which may have disabled it.
    Edt_GrupoCliente->setEnabled(true);
    // SIGLA can be typed in a new row and is locked in an existing one. Its label is switched
    // along with it.
    Edit(QStringLiteral("SIGLA"))->setEnabled(inserindo);
    Rotulo(QStringLiteral("SIGLA"))->setEnabled(inserindo);
}

// Makes sigla the current group and lists its boxes. The key is trimmed and put in upper case
// before use, so " abc " is searched, shown and stored as ABC.
void TFCadCodigoCubagem::abreGrupo(const QString& sigla)
{
    m_grupo = sigla.trimmed().toUpper();
    Qry_GrupoCliente->close();
    // Without a group the old boxes and the old text must go too; otherwise the screen would show
    // the boxes of a group that m_grupo no longer holds.
    if (m_grupo.isEmpty()) {
        Qry->close();
        Edt_GrupoCliente->clear();
        return;
    }
    Qry_GrupoCliente->setParamValues({m_grupo});
    Qry_GrupoCliente->open();
    // Shows key and description together, as in "ABC - " followed by the description. This text is
    // for display; the code works with m_grupo.
    Edt_GrupoCliente->setText(m_grupo + QStringLiteral(" - ") +
                              Qry_GrupoCliente->fieldByName(QStringLiteral("DESCRICAO")).asString());
    AbreTabelaSimplesPorChave(*Qry, ds, m_grupo);
}

void TFCadCodigoCubagem::SB_PesqGrupoClienteClick()
{
    abreGrupo(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")));
    // The controls and buttons depend on m_grupo and on the dataset that abreGrupo has just
    // changed, so both are refreshed after it.
    HabilitaCampos(false);
    Botoes();
}

void TFCadCodigoCubagem::IncluirClick()
{
    if (m_grupo.isEmpty())
        return;
    // The base form empties the plain edits of a new record: the group stays shown.
    const QString grupo = Edt_GrupoCliente->text();
    TFCadModel::IncluirClick();
    Edt_GrupoCliente->setText(grupo);
    // The group is written from m_grupo, since its control is an unbound edit that does not fill
    // the field.
    Qry->fieldByName(QStringLiteral("SIG_GRUPOCLIENTE")).setValue(m_grupo);
    // Measures and weights start at 0 instead of null, so the user can leave out those that do not
    // matter.
    for (const char* campo : {"COMPRIM", "ALTURA", "LARGURA", "PESO_AEREO", "PESO_RODOV"})
        Qry->fieldByName(QLatin1String(campo)).setValue(0);
    Edit(QStringLiteral("SIGLA"))->setFocus();
}

void TFCadCodigoCubagem::GravarClick()
{
    // The record is brought up to date before SIGLA is tested, so that the test and the save work
    // on the same values.
    Qry->updateRecord();
    if (CampoAtual(*Qry, QStringLiteral("SIGLA")).trimmed().isEmpty()) {
        MensagemTitulo(this, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."),
                       QStringLiteral("Korvelta"), MB_ICONWARNING);
        throw korv::db::Abort();
    }
    TFCadModel::GravarClick();
    // The key is read after the base save, because the procedure has to run before its return
    // parameter holds a value. The list contains all boxes of the group, and locate moves it to
    // the one just saved.
    const QString sigla = Stored->parameters().byName(QStringLiteral("@RETORNASIG")).asString();
    Qry->locate(QStringLiteral("SIGLA"), sigla, {true, false});
}

void TFCadCodigoCubagem::ExcluirClick() { ExcluiComPergunta(QStringLiteral("- Confirma exclusão")); }

void TFCadCodigoCubagem::CancelarClick()
{
    TFCadModel::CancelarClick();
    // A cancelled new box shows the group's boxes again.
    if (!m_grupo.isEmpty() && (!Qry->isActive() || Qry->isEmpty()))
        AbreTabelaSimplesPorChave(*Qry, ds, m_grupo);
    // Runs whether or not the list was reopened, so that the grid and the group search are
    // released again once the edit is over.
    HabilitaCampos(false);
    Botoes();
}

void TFCadCodigoCubagem::SairClick()
{
    // With no list open there is no box to give back, so the search results are emptied before the
    // base form closes and a caller does not pick up old ones.
    if (!Qry->isActive())
        LimpaRetornoPesquisa(1, 3);
    TFCadModel::SairClick();
}
