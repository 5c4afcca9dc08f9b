/*
 * Describes the NF operation table to the shared TFCadTabelaNF form, which receives its query,
 * key, required field and grid column in a single structure.
 */
#include "billing/tela/UFrmOperNF.h"

#include <QPushButton>

// The key, edit field and grid column refer to the query's columns by name, so renaming one in the
// select means changing them too.
TFrmOperNF::TFrmOperNF(QWidget* parent)
    : TFCadTabelaNF({.objeto = QStringLiteral("FrmOperNF"),
                     .titulo = QStringLiteral("Cadastro de operação de NF"),
                     .itemMenu = QStringLiteral("Operação NF"),
                     .sql = QStringLiteral("select codigo, operacao from dbo.nota_fiscal_natoperacao order by operacao"),
                     .campoChave = QStringLiteral("CODIGO"),
                     .tabelaCodigo = QStringLiteral("dbo.nota_fiscal_natoperacao"),
                     .campos = {{{.campo = "OPERACAO", .rotulo = "Operação", .obrigatorio = true, .nome = "DBEdit1"}}},
                     .colunas = {{.fieldName = "OPERACAO", .title = "OPERACAO"}}},
                    parent)
{
    // These buttons are inherited, so they can be reached only after the base constructor has run.
    Incluir->setToolTip(QStringLiteral("Inclui nova  Operação de NF"));
    Alterar->setToolTip(QStringLiteral("Alterar Operação de NF"));
    Gravar->setToolTip(QStringLiteral("Gravar Operação de NF"));
    Cancelar->setToolTip(QStringLiteral("Cancela Edição  Operação de NF"));
    Sair->setToolTip(QStringLiteral("Sair da Edição  Operação de NF"));
}
