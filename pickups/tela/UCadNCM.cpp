/*
 * Sets up the NCM record form by handing its query, stored procedure, field list and lookup to the
 * TFCadModel base, and steps in itself only when a new record begins.
 */
#include "pickups/tela/UCadNCM.h"

#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"

TFCadNcm::TFCadNcm(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadNcm"));
    setWindowTitle(QStringLiteral("Cadastro de NCM"));
    Qry->setSql(QStringLiteral("select id_ncm, cd_ncm, tp_perigoso from dbo.codigo_ncm where id_ncm = :id_ncm order by cd_ncm"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_NCM"));
    DeclaraCampos({
        {{.campo = "CD_NCM", .rotulo = "NCM", .obrigatorio = true, .nome = "DBEdtNCM", .largura = 10},
         {.campo = "TP_PERIGOSO", .rotulo = "Produto Perigoso", .tipo = TipoCampo::Marca, .nome = "DBChkPerigoso"}},
    });
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "NCM",
            .paramRetorno1 = "@RET_ID_NCM",
            .pesquisa = "TFPesqSimplesNCM",
            .retornos = {"ID_NCM", "CD_NCM"}});
    // Called last, when the query, the procedure, the fields and the SetVar values are all in
    // place.
    FormCreate();
}

void TFCadNcm::IncluirClick()
{
    TFCadModel::IncluirClick();
    // The base has to open the new record first. The mark then starts as false, not null, so a
    // clerk who leaves the box alone still has a value in the field.
    Qry->fieldByName(QStringLiteral("TP_PERIGOSO")).setValue(false);
    Edit(QStringLiteral("CD_NCM"))->setFocus();
}
