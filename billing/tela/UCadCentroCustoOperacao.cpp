/*
 * Sets up the operation record and, under it, the list of services linked to it. The record's own
 * fields are saved through Stored, while the links have a query and a procedure of their own,
 * given to a shared list component. The two meet in ID_CC_OPER, the key of the record and the
 * master key of the list.
 */
#include "billing/tela/UCadCentroCustoOperacao.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "billing/tela/UListaVinculoCentroCusto.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Dataset.h"

TFCadCentroCustoOperacao::TFCadCentroCustoOperacao(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Centro de Custo",
            .nivel4 = "Centro de Custo de Faturamento",
            .paramRetorno1 = "@RET_ID_CC_OPER",
            .pesquisa = "TFPesqCentroCustoOperacao",
            .retornos = {"ID_CC_OPER", "DS_CC_OPER"}});
    FormCreate();
}

void TFCadCentroCustoOperacao::montaTela()
{
    setObjectName(QStringLiteral("FCadCentroCustoOperacao"));
    setWindowTitle(QStringLiteral("Cadastro de Centro de Custo Operação"));
    Qry->setSql(QStringLiteral(
        "select id_cc_oper, ds_cc_oper from dbo.centro_de_custo_operacao where id_cc_oper = :id_cc_oper"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CENTRO_DE_CUSTO_OPERACAO"));

    // The fields get a widget of their own, so that Painel can stack them above the service list.
    auto* cabecalho = new QWidget(Painel);
    DeclaraCampos({{{.campo = "ID_CC_OPER", .rotulo = "Código", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_Codigo", .largura = 8},
                    {.campo = "DS_CC_OPER", .rotulo = "Descrição de Operação", .obrigatorio = true,
                     .nome = "DbEdt_Descricao", .colunas = 3}}},
                  cabecalho);

    auto* grupo = new QGroupBox(QStringLiteral("Serviços"), Painel);
    grupo->setObjectName(QStringLiteral("GB_Servicos"));
    // The master key has to match the :id_cc_oper parameter of the query, and the code and
    // description names must be columns it returns. The last query finds the description for a
    // single code, given as :c.
    Servicos = CriaListaVinculoCentroCusto(
        this,
        {.sufixo = "Servico",
         .sql = "select so.id_cc_oper, so.id_cc_servico, s.ds_cc_servico from dbo.centro_de_custo_servico_operacao so "
                "join dbo.centro_de_custo_servico s on s.id_cc_servico = so.id_cc_servico "
                "where so.id_cc_oper = :id_cc_oper order by s.ds_cc_servico",
         .procedimento = "STORED_IAE_CENTRO_DE_CUSTO_SERVICO_OPERACAO",
         .chaveMestre = "ID_CC_OPER",
         .campoCodigo = "ID_CC_SERVICO",
         .campoDescricao = "DS_CC_SERVICO",
         .tituloDescricao = "Descrição do Serviço",
         .pesquisa = "TFPesqCentroCustoServico",
         .cadastro = "TFCadCentroCustoServico",
         .sqlDescricao = "select ds_cc_servico from dbo.centro_de_custo_servico where id_cc_servico = :c"},
        grupo);
    auto* layoutGrupo = new QVBoxLayout(grupo);
    layoutGrupo->addWidget(Servicos);

    // The stretch of 1 gives spare height to the services, not to the header.
    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(cabecalho);
    layout->addWidget(grupo, 1);
}
