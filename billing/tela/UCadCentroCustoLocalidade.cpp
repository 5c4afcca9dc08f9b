/*
 * Sets up the locality record, with its code, description and optional road group, and leaves
 * reading, saving and searching to the base class. The road group is stored as a code alone; its
 * name is looked up and shown in a separate read-only box. That box is refreshed by two signals of
 * Qry, connected once the form has been created.
 */
#include "billing/tela/UCadCentroCustoLocalidade.h"

#include <QLineEdit>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

TFCadCentroCustoLocalidade::TFCadCentroCustoLocalidade(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadCentroCustoLocalidade"));
    setWindowTitle(QStringLiteral("Cadastro de Centro de Custo de Faturamento - Localidades"));
    Qry->setSql(QStringLiteral("select id_cc_loc, ds_cc_loc, id_grupo_rodoviario from dbo.centro_de_custo_localidade "
                               "where id_cc_loc = :id_cc_loc"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CENTRO_DE_CUSTO_LOCALIDADE"));
    EdtNomeGrupoRodoviario = new QLineEdit;
    EdtNomeGrupoRodoviario->setObjectName(QStringLiteral("EdtNomeGrupoRodoviario"));
    EdtNomeGrupoRodoviario->setReadOnly(true);
    // The road group is chosen with its lookup only (a cancelled one leaves none).
    DeclaraCampos({{{.campo = "ID_CC_LOC", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo",
                     .largura = 8},
                    {.campo = "DS_CC_LOC", .rotulo = "Descrição da Localidade", .obrigatorio = true,
                     .nome = "DbEdt_Descricao", .colunas = 3}},
                   {{.campo = "ID_GRUPO_RODOVIARIO", .rotulo = "Grupo Rodoviário", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_GrupoRodoviario", .largura = 8, .pesquisa = "TFPesqGrupoRodoviario"},
                    {.campo = "DS_GRUPO", .rotulo = "", .colunas = 3, .pronto = EdtNomeGrupoRodoviario}}});
    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Centro de Custo",
            .nivel4 = "Centro de Custo de Faturamento",
            .paramRetorno1 = "@RET_ID_CC_LOC",
            .pesquisa = "TFPesqCentroCustoLocalidade",
            .retornos = {"ID_CC_LOC", "DS_CC_LOC"}});
    FormCreate();
    // Both signals are needed: one covers a group picked while editing, the other covers changes
    // of state such as opening or leaving a record.
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this] { mostraGrupo(); });
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this] { mostraGrupo(); });
}

void TFCadCentroCustoLocalidade::mostraGrupo()
{
    // The Insert test lets a new locality show its group even while the dataset reports itself
    // empty. The null test comes last, after a record is known to exist.
    const bool comGrupo = Qry->isActive() && (!Qry->isEmpty() || Qry->state() == korv::db::DatasetState::Insert)
                          && !Qry->fieldByName(QStringLiteral("ID_GRUPO_RODOVIARIO")).isNull();
    // max without grouping returns one row even when no group matches, and coalesce turns its null
    // into an empty text, so an unknown code shows a blank name.
    EdtNomeGrupoRodoviario->setText(
        comGrupo ? Qry->connection()
                       ->queryValue(QStringLiteral("select coalesce(max(ds_grupo), '') from vev.tbdgrupo where id_grupo = :g"),
                                    {Qry->fieldByName(QStringLiteral("ID_GRUPO_RODOVIARIO")).asInteger()})
                       .toString()
                 : QString());
}
