/*
 * Presets the configurable search with a single search column and inherits the rest.
 */
#include "forms/UPesqComplexaVeiculoClassificacao.h"

TFPesqComplexaVeiculoClassificacao::TFPesqComplexaVeiculoClassificacao(QWidget* parent) : TFPesqComplexa(parent)
{
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Classificação de Veículos");
    config.tabela = QStringLiteral("VEICULO_CLASSIFICACAO");
    // No comma means one column, so only Edt1 takes part.
    config.campos = QStringLiteral("SIG_VEICULO_CLASSIFICACAO");
    config.campoChave = QStringLiteral("SIG_VEICULO_CLASSIFICACAO");
    config.ordem = QStringLiteral("SIG_VEICULO_CLASSIFICACAO");
    config.retornos[0] = QStringLiteral("SIG_VEICULO_CLASSIFICACAO");
    AplicaConfiguracao(config);
    DefineEditsVisiveis({QStringLiteral("Classificação do Veículo")});
    MostraFiltro1(false);
    // Hiding the box does not take it out of the search: btnPesquisarClick still reads its state.
    CbContem->setVisible(false);
}
