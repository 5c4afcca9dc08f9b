/*
 * Describes the list of fees per vehicle class to the shared base, which receives the table, sort
 * order, procedure and grid columns as data; the class adds only the entry fields.
 */
#include "tariffs/UCadGeneralidadeItemVeiculoClassificacao.h"

// TP_TAXAR_POR_MINUTO is given false as its initial value, so a new row starts with a definite
// "no" and not without a value.
TFCadGeneralidadeItemVeiculoClassificacao::TFCadGeneralidadeItemVeiculoClassificacao(QWidget* parent)
    : TFCadGeneralidadeListaVigencia(
          {.classe = QStringLiteral("FCadGeneralidadeItemVeiculoClassificacao"),
           .titulo = QStringLiteral("Generalidade por Classificação de Veículo"),
           .tabela = QStringLiteral("dbo.generalidadeitem_veiculo_classificacao"),
           .ordem = QStringLiteral("sig_veiculo_classificacao"),
           .procedimento = QStringLiteral("STORED_IAE_GENERALIDADEITEM_VEICULO_CLASSIFICACAO"),
           .retorno = QStringLiteral("@ret_sig_grupocliente"),
           .alterar = true,
           .sair = false,
           .colunas = {{.fieldName = "SIG_VEICULO_CLASSIFICACAO", .title = "Class.Veículo", .width = 90},
                       {.fieldName = "VL_TAXA_EXTRA", .title = "Tx. Extra", .width = 90},
                       {.fieldName = "VL_KMRODADO", .title = "Tx. KM Rodado", .width = 90}},
           .valoresIniciais = {{QStringLiteral("TP_TAXAR_POR_MINUTO"), false}}},
          parent)
{
    // The per-minute mark can be edited here but is not among the grid columns; it spans three
    // columns, the width of the line above.
    MontaCampos({{CampoClassificacaoVeiculo(), CampoValorVigencia("VL_TAXA_EXTRA", "Vl.Taxa Extra", "DbEdt_VlTaxaExtra"),
                  CampoValorVigencia("VL_KMRODADO", "Vl.Km Rodado", "DbEdt_VlKmRodado")},
                 {{.campo = "TP_TAXAR_POR_MINUTO", .rotulo = "Permanência de Veículo no Cliente por Minuto",
                   .tipo = TipoCampo::Marca, .nome = "DBCk_TaxarPorMinuto", .colunas = 3}}});
}
