/*
 * Describes the fractional tariff to the shared client tariff screen. The mode starts from the
 * standard five levels on the "tarcorreio" tables, then the validity level is replaced almost
 * whole and the band level is adjusted in place. The finished description goes to the base
 * constructor, and this class itself only adds tooltips afterwards.
 */
#include "tariffs/UCadTarifaCorreio.h"

namespace {

// The fractional validity: its localization, SEDEX value and postal flag in place of the air
// validity's ad-valorem discount.
void vigenciaFracionada(NivelTarifaConfig& vigencia)
{
    // Columns are named one by one here, so a field added to the list, the fields or the choices
    // below must be added to this text too. The first four are the keys of the path above the
    // validity.
    vigencia.colunas = QStringLiteral(
        "sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia, localizacao, exced_kilo, taxa_min_faixa, "
        "desc_faixa, advalorem, desc_total, vl_sedex, calc_sedex, aplica_origem_destino, perc_acrescimo, "
        "padrao_cubagem, desativar, desativar_trecho");
    // One date can hold a row for each localization; sorting by both keeps them together, with C
    // before I.
    vigencia.ordem = QStringLiteral("vigencia, localizacao");
    vigencia.lista = {ColunaTarifa("VIGENCIA", "Vigência", 90),     ColunaTarifa("LOCALIZACAO", "Loc.", 40),
                      ColunaTarifa("EXCED_KILO", "Exced. Kilo"),    ColunaTarifa("TAXA_MIN_FAIXA", "Taxa Min."),
                      ColunaTarifa("DESC_FAIXA", "Desc. Min."),     ColunaTarifa("ADVALOREM", "Adv."),
                      ColunaTarifa("DESC_TOTAL", "Desc. Total"),    ColunaTarifa("VL_SEDEX", "Sedex")};
    // Each inner list is one row of the panel: the date with the first values, then the remaining
    // values, then the check marks. LOCALIZACAO is not among them because it is declared as a
    // choice below.
    vigencia.campos = {
        {{.campo = "VIGENCIA", .rotulo = "Vigência", .tipo = TipoCampo::Data, .obrigatorio = true,
          .nome = "DbEdt_Vigencia", .largura = 11},
         CampoValor("EXCED_KILO", "Exced. Kilo", "DbEdt_ExcedKilo"),
         CampoValor("TAXA_MIN_FAIXA", "Taxa Min", "DbEdt_TaxaMinFaixa"),
         CampoValor("DESC_FAIXA", "Desc. Min.", "DbEdt_DescFaixa")},
        {CampoValor("ADVALOREM", "Adv", "DbEdt_Advalorem"), CampoValor("DESC_TOTAL", "Desc. Total", "DbEdt_DescTotal"),
         CampoValor("VL_SEDEX", "Sedex", "DbEdt_VlSedex"),
         CampoValor("PERC_ACRESCIMO", "% Acrésc.", "DbEdt_PercAcrescimo"),
         {.campo = "PADRAO_CUBAGEM", .rotulo = "Pad.Cub.", .nome = "DbEdt_PadraoCubagemVigencia", .largura = 5}},
        {{.campo = "CALC_SEDEX", .rotulo = "Calc. SEDEX", .tipo = TipoCampo::Marca, .nome = "DBCk_CalcSedex"},
         {.campo = "APLICA_ORIGEM_DESTINO", .rotulo = "Aplica orig./dest.", .tipo = TipoCampo::Marca,
          .nome = "DBCk_AplicaOrigemDestino"},
         {.campo = "DESATIVAR", .rotulo = "Desat. Vigência", .tipo = TipoCampo::Marca, .nome = "DBCk_DesativarVigencia"},
         {.campo = "DESATIVAR_TRECHO", .rotulo = "Desat. Vigência Trecho", .tipo = TipoCampo::Marca,
          .nome = "DBCk_DesativarTrecho"}},
    };
    // Items and stored values pair by position: "Cap" is saved as C and "Int" as I.
    vigencia.escolhas = {{"LOCALIZACAO", "Localização", "RG_Localizacao", {"Cap", "Int"}, {"C", "I"}}};
    // A new validity starts on the capital with zero amounts and cleared marks. VIGENCIA has no
    // default and is mandatory, so the user must supply it. APLICA_ORIGEM_DESTINO is absent
    // because the base screen keeps its last saved value for new rows.
    vigencia.padroes = {{"LOCALIZACAO", "C"}, {"EXCED_KILO", 0}, {"TAXA_MIN_FAIXA", 0}, {"DESC_FAIXA", 0},
                        {"ADVALOREM", 0},     {"DESC_TOTAL", 0}, {"VL_SEDEX", 0},      {"DESATIVAR", false},
                        {"CALC_SEDEX", false}, {"DESATIVAR_TRECHO", false}};
}

ModoTarifaCliente modoFracionado()
{
    // Members left out keep their defaults: tituloMinimizado stays empty, so the full title also
    // shows while minimised, and repeated codes are not refused on leaving the field. In the
    // question texts %1 receives the model description with its quotes already added.
    ModoTarifaCliente modo{.classe = QStringLiteral("FCadTarifaCorreio"),
                           .titulo = QStringLiteral("Cadastro de Tarifa Fracionada"),
                           .nivel3 = QStringLiteral("Fracionada"),
                           .nomeModo = QStringLiteral("Fracionada"),
                           .tarifarioLog = QStringLiteral("COR"),
                           .telaExcecao = QStringLiteral("TFCadTarCorreioModPesoRealExcecao"),
                           .localizacao = true,
                           .exclusaoVigencia1 = QStringLiteral("1 - A Vigência Selecionada do Modelo  %1 ;"),
                           .exclusaoVigencia2 = QStringLiteral("2 - Todas Faixas de Peso da Vigência Selecionada."),
                           .exclusaoTudo1 = QStringLiteral("1 - A Vigência Selecionada do Modelo  %1 em Todos os Trechos;"),
                           .exclusaoTudo2 = QStringLiteral("2 - As Faixas de Peso da Vigência Selecionada."),
                           .niveis = NiveisTarifaPadrao(QStringLiteral("tarcorreio"))};
    // Levels count from 1 and the array from 0, so NivelVigencia (4) is element 3.
    vigenciaFracionada(modo.niveis[NivelVigencia - 1]);
    auto& peso = modo.niveis[NivelPeso - 1];
    // Taken by reference so that the edits reach modo; a copy would lose them.
    EscolhaTarifa& fixo = EscolhaDoNivel(peso, QStringLiteral("VALOR_FIXO"));
    // The fixed value has three states here: SIM is stored as S, NÃO as N and EXCED as X. Both
    // lists must keep the same length and order.
    fixo.itens = {QStringLiteral("SIM"), QStringLiteral("NÃO"), QStringLiteral("EXCED")};
    fixo.valores = {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("X")};
    CampoDoNivel(peso, QStringLiteral("TARIFA_ADICIONAL")).rotulo = QStringLiteral("Vl. Adic.");
    return modo;
}

}  // namespace

TFCadTarifaCorreio::TFCadTarifaCorreio(QWidget* parent) : TFCadTarifaCliente(modoFracionado(), parent)
{
    const QString dica = QStringLiteral("Esta opção desativa a vigência em todos os trechos");
    // Runs after the base constructor because it looks up controls of the validity level by field
    // name; a field without a control is skipped.
    for (const QString& campo : {QStringLiteral("DESATIVAR"), QStringLiteral("DESATIVAR_TRECHO")})
        if (QWidget* marca = Controle(NivelVigencia, campo))
            marca->setToolTip(dica);
}
