/*
 * Presets the configurable search for payer classifications; everything after construction is
 * inherited.
 */
#include "forms/UPesqComplexaClienteClassificacao.h"

TFPesqComplexaClienteClassificacao::TFPesqComplexaClienteClassificacao(QWidget* parent) : TFPesqComplexa(parent)
{
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Taxa Extra");
    config.tabela = QStringLiteral("VIEW_PESQUISA_CLIENTE_CLASSIFICACAO_CNPJ");
    config.colunas = QStringLiteral("DS_CLASSIFICACAO AS [Classificação], ID_CLIENTE_CLASSIFICACAO_CNPJ AS [Código], "
                                    "CD_CNPJ_CPF_PAGADOR AS [CNPJ Pagador], NOME AS [Cliente]");
    config.campos = QStringLiteral("ID_CLIENTE_CLASSIFICACAO_CNPJ, CD_CNPJ_CPF_PAGADOR, DS_CLASSIFICACAO");
    config.campoChave = QStringLiteral("ID_CLIENTE_CLASSIFICACAO_CNPJ");
    config.ordem = QStringLiteral("DS_CLASSIFICACAO");
    // Returned by its alias, since colunas renames the column in the result, while campos keeps
    // the real names for the search condition.
    config.retornos[0] = QStringLiteral("Código");
    AplicaConfiguracao(config);
    // Must follow AplicaConfiguracao, which resets the captions to empty.
    DefineEditsVisiveis({QStringLiteral("Código"), QStringLiteral("CNPJ Pagador"), QStringLiteral("Descrição")});
    MostraFiltro1(false);
}
