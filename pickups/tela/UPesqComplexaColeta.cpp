/*
 * Sets up the base lookup TFPesqComplexa for pick-up orders, newest pick-up time first, and adds
 * no behaviour of its own.
 */
#include "pickups/tela/UPesqComplexaColeta.h"

TFPesqComplexaColeta::TFPesqComplexaColeta(QWidget* parent) : TFPesqComplexa(parent)
{
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Coleta");
    config.tabela = QStringLiteral("VIEW_PESQUISACOLETA");
    config.campos = QStringLiteral("NUMERO_COLETA,COD_CNPJ_CPF_REMETENTE,NOME");
    config.campoChave = QStringLiteral("NUMERO_COLETA");
    config.ordem = QStringLiteral("DATA_HORA_PARA_COLETA DESC");
    // Slots count from zero: retornos[0] ends in RetornoPesquisa1, retornos[1] in
    // RetornoPesquisa2, so reordering them breaks callers.
    config.retornos[0] = QStringLiteral("COD_GRUPOEMPRESA");
    config.retornos[1] = QStringLiteral("NUMERO_COLETA");
    config.retornos[2] = QStringLiteral("SIGLA_GRUPOEMPRESA");
    AplicaConfiguracao(config);
    DefineEditsVisiveis({QStringLiteral("Nr. Coleta"), QStringLiteral("Remetente"), QStringLiteral("Nome")});
    MostraFiltro1(false);
}
