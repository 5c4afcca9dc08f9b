/*
 * Describes the NF service table to the shared TFCadTabelaNF form, adding no behaviour of its own.
 */
#include "billing/tela/UFrmServicoNF.h"

// CODIGO identifies the row and SERVICO is the one field edited, so the select has to keep
// returning both columns.
TFrmServicoNF::TFrmServicoNF(QWidget* parent)
    : TFCadTabelaNF({.objeto = QStringLiteral("FrmServicoNF"),
                     .titulo = QStringLiteral("Cadastro de Serviços"),
                     .itemMenu = QStringLiteral("Serviços NF"),
                     .sql = QStringLiteral("select codigo, servico from dbo.nota_fiscal_servico order by servico"),
                     .campoChave = QStringLiteral("CODIGO"),
                     .tabelaCodigo = QStringLiteral("dbo.nota_fiscal_servico"),
                     .campos = {{{.campo = "SERVICO", .rotulo = "Serviço", .obrigatorio = true, .nome = "DBEdit1"}}},
                     .colunas = {{.fieldName = "SERVICO", .title = "SERVICO"}}},
                    parent)
{
}
