/*
 * Configures the shared client tariff screen for air freight. modoAereo fills a ModoTarifaCliente
 * with names, texts and switches, takes the five standard levels for the prefix "taraerea" and
 * changes the order of the last one; the constructor hands it to TFCadTarifaCliente, which does
 * the work.
 */
#include "tariffs/UCadTarifaAerea.h"

namespace {

ModoTarifaCliente modoAereo()
{
    // The prefix yields tables such as dbo.taraereamod and tarifario.taraereapeso. In the deletion
    // texts, %1 is replaced by the quoted model description when the question is shown.
    ModoTarifaCliente modo{.classe = QStringLiteral("FCadTarifaAerea"),
                           .titulo = QStringLiteral("Cadastro de Tarifa Aérea"),
                           .tituloMinimizado = QStringLiteral("Aérea"),
                           .nivel3 = QStringLiteral("Aérea"),
                           .nomeModo = QStringLiteral("Aérea"),
                           .tarifarioLog = QStringLiteral("AER"),
                           .telaExcecao = QStringLiteral("TFCadTarAereaModPesoRealExcecao"),
                           .confereRepetido = true,
                           .excluirTudoSoNaNavegacao = true,
                           .exclusaoVigencia1 = QStringLiteral("1 - A Vigência Selecionada por Trecho do Modelo %1;"),
                           .exclusaoVigencia2 = QStringLiteral("2 - As Faixas de Peso do Trecho e Vigência Selecionada."),
                           .exclusaoTudo1 = QStringLiteral("1 - A Vigência Selecionada do Modelo  %1 em Todos os Trechos;"),
                           .exclusaoTudo2 = QStringLiteral("2 - As Faixas de Peso da Vigência Selecionada."),
                           .niveis = NiveisTarifaPadrao(QStringLiteral("taraerea"))};
    // The air bands are listed by weight.
    modo.niveis[NivelPeso - 1].ordem = QStringLiteral("peso_de, sequencia");
    return modo;
}

}  // namespace

TFCadTarifaAerea::TFCadTarifaAerea(QWidget* parent) : TFCadTarifaCliente(modoAereo(), parent) {}
