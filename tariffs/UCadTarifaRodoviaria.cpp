/*
 * Adapts the shared client-tariff screen to road freight. modoRodoviario starts from the standard
 * levels of the "tarrod" tables and changes them before the base constructor receives them: a
 * vehicle-class mark on the model, a vehicle class on each weight band, and some captions and
 * choices. The class is a read-only field, so it is filled through the lookup button that
 * MontaExtras places and SB_PesqProprietarioClick answers.
 */
#include "tariffs/UCadTarifaRodoviaria.h"

#include <QGridLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"

namespace {

ModoTarifaCliente modoRodoviario()
{
    ModoTarifaCliente modo{.classe = QStringLiteral("FCadTarifaRodoviaria"),
                           .titulo = QStringLiteral("Cadastro de Tarifa Rodoviária"),
                           .tituloMinimizado = QStringLiteral("Rodoviária"),
                           .nivel3 = QStringLiteral("Rodoviária"),
                           .nomeModo = QStringLiteral("Rodoviária"),
                           .tarifarioLog = QStringLiteral("ROD"),
                           .telaExcecao = QStringLiteral("TFCadTarRodModPesoRealExcecao"),
                           .aspasModelo = QLatin1Char('\''),
                           .aspasOrigem = QLatin1Char('\''),
                           .exclusaoVigencia1 = QStringLiteral("1 - A Vigência Selecionada do Modelo  %1 ;"),
                           .exclusaoVigencia2 = QStringLiteral("2 - Todas Faixas de Peso da Vigência Selecionada."),
                           .exclusaoTudo1 = QStringLiteral("1 - Todas Vigências do Modelo  %1 em Todos os Trechos;"),
                           .exclusaoTudo2 = QStringLiteral("2 - Todas Faixas de Peso do Modelo."),
                           .niveis = NiveisTarifaPadrao(QStringLiteral("tarrod"))};
    // Taken by reference, like modelo and peso below, so that the changes land in the mode being
    // returned; a copy would lose them.
    auto& niveis = modo.niveis;
    // The level constants count from 1 and the list from 0, hence the minus one.
    auto& modelo = niveis[NivelModelo - 1];
    // back() is the last row of fields, so the mark joins that row and does not start a new one.
    modelo.campos.back().push_back({.campo = QStringLiteral("TP_CLASS_VEICULO"),
                                    .rotulo = QStringLiteral("Tipo de Veículo"),
                                    .tipo = TipoCampo::Marca,
                                    .nome = QStringLiteral("DBCk_TpClassVeiculo")});
    // A new model starts unmarked, so the column has a definite value even when the user never
    // touches the mark.
    modelo.padroes.emplace_back(QStringLiteral("TP_CLASS_VEICULO"), false);
    CampoDoNivel(niveis[NivelVigencia - 1], QStringLiteral("DESATIVAR")).rotulo = QStringLiteral("Desativar Vigência");

    auto& peso = niveis[NivelPeso - 1];
    CampoDoNivel(peso, QStringLiteral("TARIFA_ADICIONAL")).rotulo = QStringLiteral("Tx. Adic.");
    CampoDoNivel(peso, QStringLiteral("TAXA_MINIMA")).rotulo = QStringLiteral("Tx.Mín.");
    // Replaces the whole list of choices, so the values accepted for this field are exactly S, N
    // and E.
    EscolhaDoNivel(peso, QStringLiteral("VALOR_FIXO")).itens = {QStringLiteral("S"), QStringLiteral("N"),
                                                                 QStringLiteral("E")};
    // Added to the end of the last row; MontaExtras relies on that when it puts the lookup button
    // in the panel's last grid row.
    peso.campos.back().push_back({.campo = QStringLiteral("SIG_VEICULO_CLASSIFICACAO"),
                                  .rotulo = QStringLiteral("Class.Veículo"),
                                  .tipo = TipoCampo::Leitura,
                                  .nome = QStringLiteral("DbEdt_ClassVeiculo"),
                                  .largura = 6});
    // Inserted before the item at index 6, so it becomes the seventh column and the later ones
    // move right. The standard list must have at least six columns for this position to exist.
    peso.lista.insert(peso.lista.begin() + 6, ColunaTarifa(QStringLiteral("SIG_VEICULO_CLASSIFICACAO"),
                                                           QStringLiteral("Class.Veículo"), 80));
    CampoDoNivel(peso, QStringLiteral("DESCONTO")).obrigatorio = true;
    return modo;
}

}  // namespace

TFCadTarifaRodoviaria::TFCadTarifaRodoviaria(QWidget* parent) : TFCadTarifaCliente(modoRodoviario(), parent) {}

// The lookup of the band's vehicle class, beside its read-only edit.
void TFCadTarifaRodoviaria::MontaExtras(int nivel, QWidget* painel)
{
    // Only the weight-band panel has the class field, so the other levels get no button and the
    // pointer stays null until this level is built.
    if (nivel != NivelPeso)
        return;
    SB_PesqProprietario = CriaBotaoPesquisa(painel, QStringLiteral("SB_PesqProprietario"),
                                            QStringLiteral("Pesquisa de Classificação de Veículos"));
    // The column index equal to columnCount() is one past the last: with four columns, 0 to 3, the
    // button opens column 4, to the right of the fields in the last row. A panel whose layout is
    // not a grid skips the placement.
    if (auto* grade = qobject_cast<QGridLayout*>(painel->layout()))
        grade->addWidget(SB_PesqProprietario, grade->rowCount() - 1, grade->columnCount());
    AoClicar(SB_PesqProprietario, this, [this] { SB_PesqProprietarioClick(); });
}

// The class chosen, or none when the lookup is cancelled; only for a band being edited.
void TFCadTarifaRodoviaria::SB_PesqProprietarioClick()
{
    korv::db::Dataset& bandas = *Qry(NivelPeso);
    // Checked before the lookup opens, so the user is not asked for a class that could not be
    // written to the band.
    if (!EmEdicao(bandas))
        return;
    const QString classe = AbrePesquisa(QStringLiteral("TFPesqComplexaVeiculoClassificacao"));
    GravaRetorno(bandas, QStringLiteral("SIG_VEICULO_CLASSIFICACAO"), classe);
}
