/*
 * Describes the express tariff to the shared client tariff screen, which supplies all the
 * behaviour. The description starts from the standard levels on the "tarexpressa" tables and
 * changes only captions and the fixed-value choice.
 */
#include "tariffs/UCadTarifaExpressa.h"

namespace {

ModoTarifaCliente modoExpresso()
{
    // Only the model's delete question quotes the description with an apostrophe; aspasOrigem
    // keeps the default double quote. The "Excluir Tudo" texts speak of all validities of the
    // model, not just the selected one.
    ModoTarifaCliente modo{.classe = QStringLiteral("FCadTarifaExpressa"),
                           .titulo = QStringLiteral("Cadastro de Tarifa Expressa"),
                           .tituloMinimizado = QStringLiteral("Expressa"),
                           .nivel3 = QStringLiteral("Expressa"),
                           .nomeModo = QStringLiteral("Expressa"),
                           .tarifarioLog = QStringLiteral("EXP"),
                           .telaExcecao = QStringLiteral("TFCadTarExpressaModPesoRealExcecao"),
                           .aspasModelo = QLatin1Char('\''),
                           .exclusaoVigencia1 = QStringLiteral("1 - A Vigência Selecionada do Modelo  %1 ;"),
                           .exclusaoVigencia2 = QStringLiteral("2 - Todas Faixas de Peso da Vigência Selecionada."),
                           .exclusaoTudo1 = QStringLiteral("1 - Todas Vigências do Modelo  %1 em Todos os Trechos ;"),
                           .exclusaoTudo2 = QStringLiteral("2 - Todas Faixas de Peso do Modelo."),
                           .niveis = NiveisTarifaPadrao(QStringLiteral("tarexpressa"))};
    auto& niveis = modo.niveis;
    // CampoDoNivel throws when the level does not declare the field, so renaming a standard field
    // stops this screen from being built.
    CampoDoNivel(niveis[NivelModelo - 1], QStringLiteral("PESO_REAL_INVERSO")).rotulo =
        QStringLiteral("Aplicar em Trecho Inverso");
    CampoDoNivel(niveis[NivelVigencia - 1], QStringLiteral("DESATIVAR")).rotulo = QStringLiteral("Desativar Vigência");
    auto& peso = niveis[NivelPeso - 1];
    EscolhaTarifa& fixo = EscolhaDoNivel(peso, QStringLiteral("VALOR_FIXO"));
    // Two states here, paired by position with the values below: the first item is stored as S,
    // the second as N.
    fixo.itens = {QStringLiteral("SIM"), QStringLiteral("NÀO")};
    fixo.valores = {QStringLiteral("S"), QStringLiteral("N")};
    CampoDoNivel(peso, QStringLiteral("TARIFA_ADICIONAL")).rotulo = QStringLiteral("Tx. Adicional");
    CampoDoNivel(peso, QStringLiteral("TAXA_MINIMA")).rotulo = QStringLiteral("Tx. Mínima");
    return modo;
}

}  // namespace

TFCadTarifaExpressa::TFCadTarifaExpressa(QWidget* parent) : TFCadTarifaCliente(modoExpresso(), parent) {}
