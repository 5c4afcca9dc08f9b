/*
 * Configures the inherited linked-files screen for purchase orders by handing the base class the
 * table, key, procedure and folder to work with; loading and saving stay in the base.
 */
#include "billing/tela/UCadCentroCustoOrdemCompraArquivos.h"

// The key list holds ID_OC alone, matching the single value that CarregaArquivosOrdem passes to
// CarregaArquivos; another key would need another value there.
TFCadCentroCustoOrdemCompraArquivos::TFCadCentroCustoOrdemCompraArquivos(QWidget* parent)
    : TFCadArquivosVinculados({.nomeTela = QStringLiteral("FCadCentroCustoOrdemCompraArquivos"),
                               .titulo = QStringLiteral("Ordem de Compra - Arquivos"),
                               .tabela = QStringLiteral("korvelta_check_list.centro_de_custo_ordem_de_compra_arquivos"),
                               .chaves = {QStringLiteral("ID_OC")},
                               .procedimento = QStringLiteral("STORED_IAE_CENTRO_DE_CUSTO_ORDEM_DE_COMPRA_ARQUIVOS"),
                               .retornos = {QStringLiteral("@RET_ID_OC")},
                               .pasta = QStringLiteral("ArquivosOrdemCompra"),
                               .nivel2 = QStringLiteral("Faturamento"),
                               .nivel3 = QStringLiteral("Lançamento Fatura")},
                              parent)
{
}
