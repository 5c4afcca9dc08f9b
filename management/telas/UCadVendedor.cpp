/*
 * Maintains one salesperson at a time on top of TFCadModel, which supplies the query, the stored
 * procedure, the panel and the standard buttons. The class declares its SQL and fields, then adds
 * two things of its own: a company group lookup that survives cancelling, and a supervisor name
 * read separately. That name follows the query's signals, so it changes with the row or with the
 * supervisor code.
 */
#include "management/telas/UCadVendedor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "FuncaoGlobal/UExecutaSql.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBControls.h"

// FormCreate() runs last, when the query, the controls and the SetVar() settings are already in
// place.
TFCadVendedor::TFCadVendedor(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Vendedores",
            .nivel4 = "Cadastro de Vendedor",
            .paramRetorno1 = "@RETORNACOD",
            .pesquisa = "TFPesqSimplesVendedor",
            .retornos = {"CODIGO", "NOME", ""}});
    FormCreate();
}

void TFCadVendedor::montaTela()
{
    setObjectName(QStringLiteral("FCadVendedor"));
    setWindowTitle(QStringLiteral("Cadastro de Vendedor"));
    // Loads a single row by its code. Fields bound below must be in this list; the supervisor's
    // name is not, which is why its box is filled by hand.
    Qry->setSql(QStringLiteral(
        "select codigo, nome, fone_com, fone_res, celular, cod_grupoempresa, perc_comissao, garantia, email, "
        "codigo_supervisor from dbo.vendedor where codigo = :codigo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_VENDEDOR"));

    // The group's own button: a cancelled lookup keeps the group (the kit's button would clear it).
    auto* grupo = new QWidget(Painel);
    auto* linhaGrupo = new QHBoxLayout(grupo);
    linhaGrupo->setContentsMargins(0, 0, 0, 0);
    auto* editGrupo = new korv::ui::DBEdit(grupo);
    editGrupo->setObjectName(QStringLiteral("DBEdit7"));
    editGrupo->bind(ds, QStringLiteral("COD_GRUPOEMPRESA"));
    SB_PesqGrupoEmp = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqGrupoEmp"), QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    linhaGrupo->addWidget(editGrupo);
    linhaGrupo->addWidget(SB_PesqGrupoEmp);
    AoClicar(SB_PesqGrupoEmp, this, [this] { SB_PesqGrupoEmpClick(); });
    // The group code can be typed as well as searched, so it is checked against the group table's
    // procedure when the box loses focus.
    AoSair(editGrupo, this, [this, editGrupo] {
        ConfereChaveAoSair(this, *Qry, QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("STORED_FK_GRUPOEMPRESA"),
                           QStringLiteral("Grupo de Empresa não Existe."), editGrupo);
    });

    // Created before DeclaraCampos() because it is handed over there as a ready control, like the
    // group box with its button.
    EdtSupervisor = new QLineEdit(Painel);
    EdtSupervisor->setObjectName(QStringLiteral("EdtSupervisor"));
    EdtSupervisor->setReadOnly(true);

    DeclaraCampos({
        {{.campo = "CODIGO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DBEdit1", .largura = 8},
         {.campo = "NOME", .rotulo = "Nome", .obrigatorio = true, .nome = "DBEdit2", .colunas = 3}},
        {{.campo = "CODIGO_SUPERVISOR", .rotulo = "Código Supervisor", .tipo = TipoCampo::Leitura, .nome = "DBEdit3",
          .largura = 8, .pesquisa = "TFPesqSimplesVendedor"},
         {.campo = "NOME_SUPERVISOR", .rotulo = "Nome Supervisor", .colunas = 3, .pronto = EdtSupervisor}},
        {{.campo = "FONE_COM", .rotulo = "Fone Comercial", .tipo = TipoCampo::Misto, .nome = "DBEdit4"},
         {.campo = "FONE_RES", .rotulo = "Fone Residencial", .tipo = TipoCampo::Misto, .nome = "DBEdit5"},
         {.campo = "CELULAR", .rotulo = "Celular", .tipo = TipoCampo::Misto, .nome = "DBEdit6"}},
        {{.campo = "COD_GRUPOEMPRESA", .rotulo = "Grp. Emp", .obrigatorio = true, .pronto = grupo},
         {.campo = "PERC_COMISSAO", .rotulo = "Perc. Comissão", .tipo = TipoCampo::Numero, .nome = "DBEdit8"},
         {.campo = "GARANTIA", .rotulo = "$ Garantia", .tipo = TipoCampo::Numero, .nome = "DBEdit9"}},
        {{.campo = "EMAIL", .rotulo = "E-Mail", .tipo = TipoCampo::Misto, .nome = "DBEdit10", .colunas = 4}},
    });

    // A signal without a field stands for the whole row. Changes to other fields are ignored,
    // which avoids a query for each edited value.
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || campo->name().compare(QLatin1String("CODIGO_SUPERVISOR"), Qt::CaseInsensitive) == 0)
            mostraSupervisor();
    });
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this] { ExecutaAcao(this, [this] { mostraSupervisor(); }); });
}

// Supervisors are salespeople themselves, so the name comes from the same table. An empty code
// clears the box and returns, since toInt() would otherwise search for code 0.
void TFCadVendedor::mostraSupervisor()
{
    const QString codigo = CampoAtual(*Qry, QStringLiteral("CODIGO_SUPERVISOR"));
    if (codigo.isEmpty()) {
        EdtSupervisor->clear();
        return;
    }
    EdtSupervisor->setText(
        ConsultaValor(QStringLiteral("select nome from dbo.vendedor where codigo = :cod"), {codigo.toInt()}).toString());
}

void TFCadVendedor::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The base class does not know this button, as it was created outside the declared fields. It
    // follows the state of the query rather than the argument.
    SB_PesqGrupoEmp->setEnabled(EmEdicao(*Qry));
}

// The base call comes first because it starts the new row that the zero defaults are written to.
void TFCadVendedor::IncluirClick()
{
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("PERC_COMISSAO")).setAsInteger(0);
    Qry->fieldByName(QStringLiteral("GARANTIA")).setAsInteger(0);
    if (QWidget* nome = Controle(QStringLiteral("NOME")))
        nome->setFocus();
}

void TFCadVendedor::GravarClick()
{
    TFCadModel::GravarClick();
    // An enabled Incluir shows that the form has left editing. If it is still disabled, the focus
    // stays where it was.
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

void TFCadVendedor::SB_PesqGrupoEmpClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    // An empty result means nothing was chosen; returning here leaves the current group and the
    // focus untouched.
    if (grupo.isEmpty())
        return;
    GravaRetorno(*Qry, QStringLiteral("COD_GRUPOEMPRESA"), grupo);
    if (QWidget* comissao = Controle(QStringLiteral("PERC_COMISSAO")))
        comissao->setFocus();
}
