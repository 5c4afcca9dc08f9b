/*
 * Keeps a table of cost centre codes on top of TFCadModel, which gets a query, a stored procedure,
 * one field and the picker's names. The overrides narrow the base behaviour: the code can be typed
 * on insert alone, and a duplicate is stopped before the base class saves.
 */
#include "billing/tela/UCadCEA_CentroCusto.h"

#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

TFCadCEA_CentroCusto::TFCadCEA_CentroCusto(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadCEA_CentroCusto"));
    setWindowTitle(QStringLiteral("Cadastro de Centro de Custo [C&A]"));
    Qry->setSql(QStringLiteral("select codigo from dbo.cea_centrocusto where codigo = :codigo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CEA_CENTROCUSTO"));
    DeclaraCampos({{{.campo = "CODIGO", .rotulo = "Centro de Custo", .tipo = TipoCampo::Numero, .obrigatorio = true,
                     .nome = "DbEdt_Codigo", .largura = 10}}});
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Centro de Custo [ C&A ]",
            .paramRetorno1 = "@RETORNACODIGO",
            .pesquisa = "TFPesqSimplesCEA_CentroCusto",
            .retornos = {"CODIGO", "", ""}});
    // The toolbar is walked after this call. Alterar is hidden through its QAction because
    // QToolBar does not honour setVisible on a widget placed in it.
    FormCreate();
    // A code is never changed: a wrong one is deleted and typed again.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == Alterar)
            acao->setVisible(false);
}

void TFCadCEA_CentroCusto::GravarClick()
{
    // Required fields are checked first, so the count below works on a filled code. Inserting 5
    // when 5 is stored gives a count of 1: the clerk is told, and the exception keeps
    // TFCadModel::GravarClick from running.
    ExigeObrigatorios();
    if (Acao() == QLatin1String("I")
        && Qry->connection()
                   ->queryValue(QStringLiteral("select count(*) from dbo.cea_centrocusto where codigo = :c"),
                                {Qry->fieldByName(QStringLiteral("CODIGO")).asInteger()})
                   .toInt()
               > 0) {
        MensagemTitulo(this, QStringLiteral("Centro de custo já cadastrado."), QStringLiteral("ATENÇÃO"), MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    TFCadModel::GravarClick();
}

void TFCadCEA_CentroCusto::ExcluirClick()
{
    ExcluiComPergunta(QStringLiteral("- Confirma exclusão"));
}

// The code is typed only on a new cost centre.
void TFCadCEA_CentroCusto::HabilitaCampos(bool habilitado)
{
    // The base class goes first, because the lines below then override its result for CODIGO.
    // Enabled with an action other than "I", the code stays locked.
    TFCadModel::HabilitaCampos(habilitado);
    const bool inclusao = habilitado && Acao() == QLatin1String("I");
    Edit(QStringLiteral("CODIGO"))->setEnabled(inclusao);
    Rotulo(QStringLiteral("CODIGO"))->setEnabled(inclusao);
}
