/*
 * A register screen on TFCadModel for modal operations: a description and a mark for use in
 * collections. The constructor supplies the query by id, the procedure and the fields, then calls
 * FormCreate. The handlers add the starting values of a new record, the emptying of the inputs on
 * cancel, and the search.
 */
#include "tariffs/UCadOperacaoModal.h"

#include "geography/UCadLocal.h"

TFCadOperacaoModal::TFCadOperacaoModal(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOperacaoModal"));
    setWindowTitle(QStringLiteral("Cadastro de Operação Modal"));
    // `tp_emergencia` and `tp_exigekm` are read with the record but have no input on this screen.
    Qry->setSql(QStringLiteral("select id_modal, ds_modal, aplica_em_coleta, tp_emergencia, tp_exigekm from dbo.operacao_modal "
                               "where id_modal = :id_modal"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_OPERACAO_MODAL"));
    DeclaraCampos({
        {{.campo = "ID_MODAL", .rotulo = "ID Modal", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Id", .largura = 6},
         {.campo = "DS_MODAL", .rotulo = "Descrição", .obrigatorio = true, .nome = "DbEdt_Descricao", .colunas = 3}},
        {{.campo = "APLICA_EM_COLETA", .rotulo = "Aplicar em Coletas", .tipo = TipoCampo::Marca}},
    });
    SetVar({.nivel2 = "Tabela", .nivel3 = "Operação Modal", .paramRetorno1 = "@RET_ID_MODAL"});
    FormCreate();
}

void TFCadOperacaoModal::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The field is shown as a check mark and takes a boolean, so a new record starts marked.
    Qry->fieldByName(QStringLiteral("APLICA_EM_COLETA")).setValue(true);
    Edit(QStringLiteral("DS_MODAL"))->setFocus();
}

void TFCadOperacaoModal::CancelarClick()
{
    TFCadModel::CancelarClick();
    // Runs after the base has cancelled, so that neither the id nor the description of the
    // abandoned record stays on screen.
    Edit(QStringLiteral("ID_MODAL"))->clear();
    Edit(QStringLiteral("DS_MODAL"))->clear();
}

void TFCadOperacaoModal::PesquisarClick()
{
    // The captions repeat the bracketed aliases of the column list, so a renamed column has to
    // change in both.
    PesquisaPickerLocal(*this, QStringLiteral("Pesquisa de Operações Modais"), QStringLiteral("OPERACAO_MODAL"),
                        QStringLiteral("ID_MODAL AS [ID], DS_MODAL AS [Descrição]"),
                        QStringLiteral("ID_MODAL, DS_MODAL"), {QStringLiteral("ID"), QStringLiteral("Descrição")},
                        QStringLiteral("ID_MODAL"), QStringLiteral("ID_MODAL"));
}
