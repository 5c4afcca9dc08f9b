/*
 * A register screen on TFCadModel for result-analysis operations, each with a description and two
 * yes/no choices. The constructor gives the base the query by id, the record procedure and the
 * fields, and finishes with FormCreate; loading and saving are left to the base. Only the starting
 * values of a new record and the search are specific to this screen.
 */
#include "tariffs/UCadOperacaoAnaliseResultado.h"

#include "geography/UCadLocal.h"
#include "platform/ui/DBControls.h"

namespace {

// Makes a radio group bound to `campo`. Captions and stored values pair up by position, so SIM
// stores S and NÃO stores N.
korv::ui::DBRadioGroup* radioSimNao(QWidget* pai, const QString& titulo, const QString& nome,
                               korv::ui::DataSource* ds, const QString& campo)
{
    auto* grupo = new korv::ui::DBRadioGroup(titulo, pai);
    grupo->setObjectName(nome);
    grupo->setItems({QStringLiteral("SIM"), QStringLiteral("NÃO")}, {QStringLiteral("S"), QStringLiteral("N")});
    grupo->bind(ds, campo);
    return grupo;
}

}  // namespace

TFCadOperacaoAnaliseResultado::TFCadOperacaoAnaliseResultado(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOperacaoAnaliseResultado"));
    setWindowTitle(QStringLiteral("Cadastro de Operação - Análise de Resultado"));
    Qry->setSql(QStringLiteral("select id_analise_resultado, ds_analise_resultado, confretar, analise_modal "
                               "from dbo.operacao_analise_resultado where id_analise_resultado = :id"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_OPERACAO_ANALISE_RESULTADO"));
    // The radio groups are created inside this list and handed over ready-made. Their `.rotulo` is
    // empty because each group already shows its own title.
    DeclaraCampos({
        {{.campo = "ID_ANALISE_RESULTADO", .rotulo = "ID Modal", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Id",
          .largura = 6},
         {.campo = "DS_ANALISE_RESULTADO", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao",
          .colunas = 3}},
        {{.campo = "CONFRETAR", .rotulo = "",
          .pronto = radioSimNao(Painel, QStringLiteral("Confretar"), QStringLiteral("RG_Confretar"), ds,
                           QStringLiteral("CONFRETAR"))},
         {.campo = "ANALISE_MODAL", .rotulo = "",
          .pronto = radioSimNao(Painel, QStringLiteral("Análise Modal"), QStringLiteral("RG_AnaliseModal"), ds,
                           QStringLiteral("ANALISE_MODAL"))}},
    });
    SetVar({.nivel2 = "Tabela", .nivel3 = "Operação Modal", .paramRetorno1 = "@RET_ID_ANALISE_RESULTADO"});
    FormCreate();
}

void TFCadOperacaoAnaliseResultado::IncluirClick()
{
    TFCadModel::IncluirClick();
    // Set after the base call, so that the values land in the new record. Both must be values the
    // radio groups store; with S, a clerk who touches neither saves SIM for both.
    Qry->fieldByName(QStringLiteral("CONFRETAR")).setValue(QStringLiteral("S"));
    Qry->fieldByName(QStringLiteral("ANALISE_MODAL")).setValue(QStringLiteral("S"));
    // The description is the first field the clerk can type in, as the id is read-only.
    Edit(QStringLiteral("DS_ANALISE_RESULTADO"))->setFocus();
}

void TFCadOperacaoAnaliseResultado::PesquisarClick()
{
    // The captions ID and Descrição repeat the bracketed aliases of the column list; rename them
    // together. ID_ANALISE_RESULTADO is also the parameter field of the screen's own query.
    PesquisaPickerLocal(*this, QStringLiteral("Pesquisa de Operações - Análise Resultado"),
                        QStringLiteral("OPERACAO_ANALISE_RESULTADO"),
                        QStringLiteral("ID_ANALISE_RESULTADO AS [ID], DS_ANALISE_RESULTADO AS [Descrição]"),
                        QStringLiteral("ID_ANALISE_RESULTADO, DS_ANALISE_RESULTADO"),
                        {QStringLiteral("ID"), QStringLiteral("Descrição")}, QStringLiteral("ID_ANALISE_RESULTADO"),
                        QStringLiteral("ID_ANALISE_RESULTADO"));
}
