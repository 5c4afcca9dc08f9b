/*
 * Describes a list of fees per vehicle class and range of trip numbers to the shared base, which
 * receives table, order, procedure and grid columns as data; the class adds only the entry fields.
 */
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacaoCarregamento.h"

// Sorting by class and then by first number shows the ranges of one class in sequence, for example
// 1 to 5 before 6 to 10.
TFCadGeneralidadeItemVeiculoClassificacaoCarregamento::TFCadGeneralidadeItemVeiculoClassificacaoCarregamento(
    QWidget* parent)
    : TFCadGeneralidadeListaVigencia(
          {.classe = QStringLiteral("FCadGeneralidadeItemVeiculoClassificacaoCarregamento"),
           .titulo = QStringLiteral("Generalidade por Classificação de Veículo por Carregamento"),
           .tabela = QStringLiteral("dbo.generalidadeitem_veiculo_classificacao_carregamento"),
           .ordem = QStringLiteral("sig_veiculo_classificacao, nr_carregamento_ini"),
           .procedimento = QStringLiteral("STORED_IAE_GENERALIDADEITEM_VEICULO_CLASSIFICACAO_CARREGAMENTO"),
           .retorno = QStringLiteral("@ret_sig_grupocliente"),
           .alterar = true,
           .sair = false,
           .colunas = {{.fieldName = "SIG_VEICULO_CLASSIFICACAO", .title = "Class.Veículo", .width = 90},
                       {.fieldName = "NR_CARREGAMENTO_INI", .title = "Nr.Inicial", .width = 70},
                       {.fieldName = "NR_CARREGAMENTO_FIM", .title = "Nr.Final", .width = 70},
                       {.fieldName = "VL_TAXA_EXTRA", .title = "Tx. Extra", .width = 90},
                       {.fieldName = "VL_KMRODADO", .title = "Tx. KM Rodado", .width = 90}}},
          parent)
{
    // VIAGENS is not one of the list's columns but a caption around two fields, so first and last
    // number are entered side by side as one range, over two layout columns.
    MontaCampos({{CampoClassificacaoVeiculo(),
                  {.campo = "VIAGENS",
                   .rotulo = "Nr. de Viagens",
                   .colunas = 2,
                   .grupo = {{CampoValorVigencia("NR_CARREGAMENTO_INI", "Nr.Inicial", "DbEdt_NrInicial", true),
                              CampoValorVigencia("NR_CARREGAMENTO_FIM", "Nr.Final", "DbEdt_NrFinal", true)}}}},
                 {CampoValorVigencia("VL_TAXA_EXTRA", "Vl.Taxa Extra", "DbEdt_VlTaxaExtra"),
                  CampoValorVigencia("VL_KMRODADO", "Vl.Km Rodado", "DbEdt_VlKmRodado")}});
}
