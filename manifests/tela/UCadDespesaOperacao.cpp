/*
 * Wires a two-field form to its table: the constructor gives the base class the query by code, the
 * stored procedure and the field list, and calls FormCreate last, once all of these are set.
 */
#include "manifests/tela/UCadDespesaOperacao.h"

#include "platform/ui/DBControls.h"

TFCadDespesaOperacao::TFCadDespesaOperacao(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadDespesaOperacao"));
    setWindowTitle(QStringLiteral("Despesa Operação"));
    Qry->setSql(QStringLiteral("select des_codigo, des_descricao from dbo.despesa_operacao where des_codigo = :des_codigo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_DESPESA_OPERACAO"));
    DeclaraCampos({
        {{.campo = "DES_CODIGO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 6},
         {.campo = "DES_DESCRICAO", .rotulo = "Descrição da Despesa", .obrigatorio = true, .nome = "DbEdt_Descricao",
          .colunas = 3}},
    });
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Despesa Operacional.",
            .paramRetorno1 = "@RETORNACODIGO",
            .pesquisa = "TFPesqSimplesDespesaOperacao",
            .retornos = {"DES_CODIGO", "DES_DESCRICAO"}});
    FormCreate();
}

void TFCadDespesaOperacao::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The code is read-only, so typing starts at the description; the focus is set after the base
    // call has prepared the new record.
    Edit(QStringLiteral("DES_DESCRICAO"))->setFocus();
}
