/*
 * Sets up the shared validity-list screen for extra fees by vehicle class and kilometre range.
 * Besides the table, procedure and columns, the configuration lets rows be changed, leaves out
 * Sair and gives a new row its starting value. The constructor then builds the one input the base
 * does not make, a radio group, and passes it to MontaCampos with the others.
 */
#include "tariffs/UCadGeneralidadeitemVeiculoClassificacaoKM.h"

#include "platform/ui/DBControls.h"

TFCadGeneralidadeitemVeiculoClassificacaoKM::TFCadGeneralidadeitemVeiculoClassificacaoKM(QWidget* parent)
    : TFCadGeneralidadeListaVigencia(
          {.classe = QStringLiteral("FCadGeneralidadeitemVeiculoClassificacaoKM"),
           .tabela = QStringLiteral("dbo.generalidadeitem_veiculo_classificacao_km"),
           .ordem = QStringLiteral("sig_veiculo_classificacao, km_de"),
           .procedimento = QStringLiteral("Stored_IAE_GENERALIDADEITEM_VEICULO_CLASSIFICACAO_KM"),
           .retorno = QStringLiteral("@RET_SIG_GRUPOCLIENTE"),
           .alterar = true,
           .sair = false,
           .colunas = {{.fieldName = "SIG_VEICULO_CLASSIFICACAO", .title = "Class.Veículo", .width = 90},
                       {.fieldName = "KM_DE", .title = "KM de", .width = 70},
                       {.fieldName = "KM_ATE", .title = "KM até", .width = 70},
                       {.fieldName = "VL_TAXA_EXTRA", .title = "Tx. Extra", .width = 90},
                       {.fieldName = "VL_FIXO", .title = "Fixo", .width = 40}},
           .valoresIniciais = {{QStringLiteral("VL_FIXO"), QStringLiteral("N")}}},
          parent)
{
    // Built before MontaCampos, which receives the finished control through `.pronto`.
    RG_ValorFixo = new korv::ui::DBRadioGroup(QStringLiteral("Valor Fixo"), this);
    RG_ValorFixo->setObjectName(QStringLiteral("RG_ValorFixo"));
    // Captions and stored values pair up by position: Sim stores S and Não stores N. The N in
    // `valoresIniciais` has to stay one of these values, so that a new row starts on Não.
    RG_ValorFixo->setItems({QStringLiteral("Sim"), QStringLiteral("Não")}, {QStringLiteral("S"), QStringLiteral("N")});
    RG_ValorFixo->bind(ds, QStringLiteral("VL_FIXO"));
    MontaCampos({{CampoClassificacaoVeiculo(), CampoValorVigencia("KM_DE", "KM de", "DbEdt_KmDe", true),
                  CampoValorVigencia("KM_ATE", "KM até", "DbEdt_KmAte", true)},
                 {CampoValorVigencia("VL_TAXA_EXTRA", "Vl.Tx.Extra", "DbEdt_VlTaxaExtra"),
                  {.campo = "VL_FIXO", .colunas = 2, .pronto = RG_ValorFixo}}});
}
