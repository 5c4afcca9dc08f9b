/*
 * Describes the insurer record to TFCadModel: the query for one row, the procedure that stores it,
 * the fields and the search form, with FormCreate last, once all of these are set. The code is
 * read-only, and the name is required and limited to 30 characters.
 */
#include "parties/UCadSeguradora.h"

#include "platform/ui/DBControls.h"

TFCadSeguradora::TFCadSeguradora(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadSeguradora"));
    setWindowTitle(QStringLiteral("Cadastro de Seguradora"));
    Qry->setSql(QStringLiteral("select id_seguradora, ds_seguradora from dbo.seguradora where id_seguradora = :id_seguradora"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_SEGURADORA"));
    DeclaraCampos({
        {{.campo = "ID_SEGURADORA", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo", .largura = 6},
         {.campo = "DS_SEGURADORA", .rotulo = "Descrição da seguradora", .obrigatorio = true, .nome = "DbEdt_Descricao",
          .colunas = 3}},
    });
    Edit(QStringLiteral("DS_SEGURADORA"))->setMaxLength(30);
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Seguradora",
            .paramRetorno1 = "@RET_ID_SEGURADORA",
            .pesquisa = "TFPesqSimplesSeguradora",
            .retornos = {"ID_SEGURADORA", "DS_SEGURADORA"}});
    FormCreate();
}

void TFCadSeguradora::IncluirClick()
{
    // The base call comes first, so that the new row exists before the name takes the focus.
    TFCadModel::IncluirClick();
    Edit(QStringLiteral("DS_SEGURADORA"))->setFocus();
}
