#include "billing/tela/UCadCentroCustoLocalidade.h"

TFCadCentroCustoLocalidade::TFCadCentroCustoLocalidade(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadCentroCustoLocalidade"));
    setWindowTitle(QStringLiteral("Cadastro de Centro de Custo de Faturamento - Localidades"));
    Qry->setSql(QStringLiteral("select id_cc_loc, ds_cc_loc, id_grupo_rodoviario from dbo.centro_de_custo_localidade "
                               "where id_cc_loc = :id_cc_loc"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CENTRO_DE_CUSTO_LOCALIDADE"));
    // The road group belongs to the road-operation database, which this system does not reach:
    // it is shown as stored and kept on save.
    DeclaraCampos({{{.campo = "ID_CC_LOC", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo",
                     .largura = 8},
                    {.campo = "DS_CC_LOC", .rotulo = "Descrição da Localidade", .obrigatorio = true,
                     .nome = "DbEdt_Descricao", .colunas = 3}},
                   {{.campo = "ID_GRUPO_RODOVIARIO", .rotulo = "Grupo Rodoviário", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_GrupoRodoviario", .largura = 8}}});
    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Centro de Custo",
            .nivel4 = "Centro de Custo de Faturamento",
            .paramRetorno1 = "@RET_ID_CC_LOC",
            .pesquisa = "TFPesqCentroCustoLocalidade",
            .retornos = {"ID_CC_LOC", "DS_CC_LOC"}});
    FormCreate();
}
