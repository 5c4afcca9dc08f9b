/*
 * Describes a one-field table screen and leaves all behaviour to TFCadTabelaNF. The select must
 * return both the key CODOPER and OPERACAO, because the grid columns and the edit field refer to
 * them by name; OPERACAO is the only field to fill in, and it is mandatory.
 */
#include "billing/tela/UfrmOperNFItem.h"

TfrmOperNFItem::TfrmOperNFItem(QWidget* parent)
    : TFCadTabelaNF({.objeto = QStringLiteral("frmOperNFItem"),
                     .titulo = QStringLiteral("Cadastro de Unidade dos Item da Nota Fiscal"),
                     .itemMenu = QStringLiteral("Unidade Itens NF"),
                     .sql = QStringLiteral("select codoper, operacao from dbo.nota_fiscal_item_operacao order by operacao"),
                     .campoChave = QStringLiteral("CODOPER"),
                     .tabelaCodigo = QStringLiteral("dbo.nota_fiscal_item_operacao"),
                     .campos = {{{.campo = "OPERACAO", .rotulo = "Unidade", .obrigatorio = true, .nome = "DBEdit1"}}},
                     .colunas = {{.fieldName = "CODOPER", .title = "CODOPER"}, {.fieldName = "OPERACAO", .title = "OPERACAO"}},
                     .grupoCampos = QStringLiteral("Itens")},
                    parent)
{
}
