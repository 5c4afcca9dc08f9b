/*
 * Builds the maintenance screen for one billing cost centre and, beneath it, the operations linked
 * to that centre. The constructor lays out the controls, hands the base class its settings and
 * then starts it; no click is handled here, so loading, saving and lookup run in TFCadModel and in
 * the link list. Both halves meet at ID_CC_FAT, which selects the header row and filters the
 * links.
 */
#include "billing/tela/UCadCentroCustoFaturamento.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "billing/tela/UListaVinculoCentroCusto.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Dataset.h"

TFCadCentroCustoFaturamento::TFCadCentroCustoFaturamento(QWidget* parent) : TFCadModel(parent)
{
    // montaTela comes first so that the SQL, the procedure and the fields are in place on Qry and
    // Stored when FormCreate runs.
    montaTela();
    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Centro de Custo",
            .nivel4 = "Centro de Custo de Faturamento",
            .paramRetorno1 = "@ret_id_cc_fat",
            .pesquisa = "TFPesqCentroCustoFaturamento",
            .retornos = {"ID_CC_FAT", "DS_CC_FAT"}});
    FormCreate();
}

void TFCadCentroCustoFaturamento::montaTela()
{
    setObjectName(QStringLiteral("FCadCentroCustoFaturamento"));
    setWindowTitle(QStringLiteral("Cadastro de Centro de Custo de Faturamento"));
    Qry->setSql(QStringLiteral(
        "select id_cc_fat, ds_cc_fat from dbo.centro_de_custo_faturamento where id_cc_fat = :id_cc_fat"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CENTRO_DE_CUSTO_FATURAMENTO"));

    auto* cabecalho = new QWidget(Painel);
    // Both campos name columns that the select above returns, so a new field needs its column
    // there too.
    DeclaraCampos({{{.campo = "ID_CC_FAT", .rotulo = "Código", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_Codigo", .largura = 8},
                    {.campo = "DS_CC_FAT", .rotulo = "Descrição do Centro de Custo", .obrigatorio = true,
                     .nome = "DbEdt_Descricao", .colunas = 3}}},
                  cabecalho);

    auto* grupo = new QGroupBox(QStringLiteral("Operações"), Painel);
    grupo->setObjectName(QStringLiteral("GB_Operacoes"));
    // The inner join lists a link only while its operation row exists; chaveMestre names the
    // header field behind :id_cc_fat.
    Operacoes = CriaListaVinculoCentroCusto(
        this,
        {.sufixo = "Operacao",
         .sql = "select fo.id_cc_fat, fo.id_cc_oper, o.ds_cc_oper from dbo.centro_de_custo_faturamento_operacao fo "
                "join dbo.centro_de_custo_operacao o on o.id_cc_oper = fo.id_cc_oper "
                "where fo.id_cc_fat = :id_cc_fat order by fo.id_cc_oper",
         .procedimento = "STORED_IAE_CENTRO_DE_CUSTO_FATURAMENTO_OPERACAO",
         .chaveMestre = "ID_CC_FAT",
         .campoCodigo = "ID_CC_OPER",
         .campoDescricao = "DS_CC_OPER",
         .tituloDescricao = "Descrição da Operação",
         .pesquisa = "TFPesqCentroCustoOperacao",
         .cadastro = "TFCadCentroCustoOperacao",
         .sqlDescricao = "select ds_cc_oper from dbo.centro_de_custo_operacao where id_cc_oper = :c"},
        grupo);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    layoutGrupo->addWidget(Operacoes);

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cabecalho);
    layout->addWidget(grupo, 1);
}
