/*
 * Builds the screen that registers capacities: a single numeric field, read from dbo.capacidade
 * and saved through STORED_IAE_CAPACIDADE by the base form's record handling.
 */
#include "app/UCadCapacidade.h"

#include "platform/ui/DBControls.h"

TFCadCapacidade::TFCadCapacidade(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Capacidade",
            .paramRetorno1 = "@retornaquant",
            .tipoMotivo = 0,
            .pesquisa = "TFPesqSimplesCapacidade",
            .retornos = {"QUANT", "", ""}});
    FormCreate();
    // The quantity is the row's only field and its key, so an existing capacity has nothing left
    // to alter.
    Alterar->setVisible(false);
}

void TFCadCapacidade::montaTela()
{
    setObjectName(QStringLiteral("FCadCapacidade"));
    setWindowTitle(QStringLiteral("Cadastro de Capacidade"));
    // The alias makes the column answer to QUANT, the name used by the field and by retornos.
    Qry->setSql(QStringLiteral("select quantidade as quant from dbo.capacidade where quantidade = :quant"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CAPACIDADE"));
    DeclaraCampos({
        {{.campo = "QUANT", .rotulo = "Capacidade", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DbEdt_Capacidade", .largura = 8}},
    });
}

// The capacity is typed only for a new one: it is the key.
void TFCadCapacidade::IncluirClick()
{
    TFCadModel::IncluirClick();
    Edit(QStringLiteral("QUANT"))->setFocus();
}
