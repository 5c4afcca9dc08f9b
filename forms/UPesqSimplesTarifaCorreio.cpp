/*
 * Configures a lookup of tariff models by sequence or description, filtered by client group. The
 * public constructor names the postal view and hands over to the protected one, which holds the
 * whole configuration for any derived lookup.
 */
#include "forms/UPesqSimplesTarifaCorreio.h"

TFPesqSimplesTarifaCorreio::TFPesqSimplesTarifaCorreio(QWidget* parent)
    : TFPesqSimplesTarifaCorreio(parent, QStringLiteral("Pesquisa de Tarifa Correio"),
                                 QStringLiteral("VIEW_PESQUISATARCORREIO"))
{}

// Another view passed here must offer SEQUENCIA, DESCRICAO_MODELO and PADRAO_CUBAGEM, as well as
// the columns listed by ColunasModeloTarifa().
TFPesqSimplesTarifaCorreio::TFPesqSimplesTarifaCorreio(QWidget* parent, const QString& titulo,
                                                       const QString& view)
    : TFPesqSimples(parent, {.titulo = titulo,
                             .tabela = view,
                             .rotulos = {"Sequência", "Descrição"},
                             .campos = "SEQUENCIA,DESCRICAO_MODELO",
                             .campoChave = "SEQUENCIA",
                             .ordem = "SEQUENCIA,DESCRICAO_MODELO",
                             .retornos = {"SEQUENCIA", "DESCRICAO_MODELO", "PADRAO_CUBAGEM"},
                             .grade = ColunasModeloTarifa(),
                             .lembranca = LembrancaFiltros::AposPrimeiraPesquisa,
                             .limpaRetornosSemCampo = true,
                             .tarifario = true,
                             .filtraGrupoCliente = true})
{}
