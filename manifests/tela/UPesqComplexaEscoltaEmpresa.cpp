/*
 * Sets up the generic configurable lookup for the table ESCOLTA_EMPRESA, sorted by name, with the
 * sigla as key and first return and the name as second. The search itself is left to the base
 * class.
 */
#include "manifests/tela/UPesqComplexaEscoltaEmpresa.h"

TFPesqComplexaEscoltaEmpresa::TFPesqComplexaEscoltaEmpresa(QWidget* parent) : TFPesqComplexa(parent)
{
    setObjectName(QStringLiteral("PesqComplexaEscoltaEmpresa"));
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Empresa de Escolta");
    config.tabela = QStringLiteral("ESCOLTA_EMPRESA");
    config.colunas = QStringLiteral("SIG_EMPRESA,DS_EMPRESA");
    config.campos = QStringLiteral("SIG_EMPRESA,DS_EMPRESA");
    config.campoChave = QStringLiteral("SIG_EMPRESA");
    config.ordem = QStringLiteral("DS_EMPRESA");
    config.retornos[0] = QStringLiteral("SIG_EMPRESA");
    config.retornos[1] = QStringLiteral("DS_EMPRESA");
    AplicaConfiguracao(config);
    // The labels stand in the same order as config.campos, sigla then name; change both together.
    DefineEditsVisiveis({QStringLiteral("Sig. Empresa"), QStringLiteral("Nome Empresa")});
    MostraFiltro1(false);
    DefineColunasGrade({{QStringLiteral("SIG_EMPRESA"), QStringLiteral("Sigla")}, {QStringLiteral("DS_EMPRESA"), QStringLiteral("Empresa")}});
}
