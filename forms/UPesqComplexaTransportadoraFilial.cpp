/*
 * Presets the configurable search for carrier series rows and inherits the whole search flow.
 */
#include "forms/UPesqComplexaTransportadoraFilial.h"

TFPesqComplexaTransportadoraFilial::TFPesqComplexaTransportadoraFilial(QWidget* parent) : TFPesqComplexa(parent)
{
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Transportadora por Filial");
    config.tabela = QStringLiteral("TRANSPORTADORA_FILIAL");
    config.colunas = QStringLiteral("SIGLA as [Sigla], COD_SERIE, CNPJ, INSC_EST as [Insc. Est.], CIDADE as [Cidade], UF, "
                                    "SIGLA_AEREA as [Sigla Aérea]  ");
    config.campos = QStringLiteral("SIGLA, CNPJ, COD_SERIE");
    config.campoChave = QStringLiteral("SIGLA");
    config.ordem = QStringLiteral("SIGLA");
    // "Sigla" is the alias given in colunas; COD_SERIE has no alias and is returned under its own
    // name.
    config.retornos[0] = QStringLiteral("Sigla");
    config.retornos[1] = QStringLiteral("COD_SERIE");
    AplicaConfiguracao(config);
    // Captions follow the order of campos, so the third edit, "Série", searches COD_SERIE.
    DefineEditsVisiveis({QStringLiteral("Sigla"), QStringLiteral("CNPJ"), QStringLiteral("Série")});
    MostraFiltro1(false);
}
