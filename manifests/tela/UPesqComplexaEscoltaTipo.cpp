/*
 * Sets up the generic configurable lookup for the table ESCOLTA_TIPO, sorted by description, with
 * the id as key and first return. The base class does the searching.
 */
#include "manifests/tela/UPesqComplexaEscoltaTipo.h"

TFPesqComplexaEscoltaTipo::TFPesqComplexaEscoltaTipo(QWidget* parent) : TFPesqComplexa(parent)
{
    setObjectName(QStringLiteral("PesqComplexaEscoltaTipo"));
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de Tipos de Escolta");
    config.tabela = QStringLiteral("ESCOLTA_TIPO");
    config.colunas = QStringLiteral("ID_TP_ESCOLTA,DS_TP_ESCOLTA");
    config.campos = QStringLiteral("ID_TP_ESCOLTA,DS_TP_ESCOLTA");
    config.campoChave = QStringLiteral("ID_TP_ESCOLTA");
    config.ordem = QStringLiteral("DS_TP_ESCOLTA");
    config.retornos[0] = QStringLiteral("ID_TP_ESCOLTA");
    config.retornos[1] = QStringLiteral("DS_TP_ESCOLTA");
    AplicaConfiguracao(config);
    // The labels stand in the same order as config.campos, id then description, so a field added
    // there needs its label here.
    DefineEditsVisiveis({QStringLiteral("ID"), QStringLiteral("Tipo")});
    MostraFiltro1(false);
    DefineColunasGrade({{QStringLiteral("ID_TP_ESCOLTA"), QStringLiteral("ID")}, {QStringLiteral("DS_TP_ESCOLTA"), QStringLiteral("Tipo")}});
}
