/*
 * Keeps the rows that give a pair of airport codes with a via another surcharge set for the
 * capital or the interior, on one tariff. The key has eight parts and no client: the surcharge
 * group and model take the client's place, so one pair and via can hold several sets. pesquisa and
 * chavesGravadas both list that key in the order of the query's parameters. The location is a
 * plain combo that is not bound to the row: mostraLinha loads it and escreveLinha stores it, so a
 * change to its items must be made in both.
 */
#include "tariffs/UCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao.h"

#include <QComboBox>
#include <QGroupBox>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "tariffs/UGeneralidadeExcecaoComum.h"

TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao::TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao(QWidget* parent)
    : TFCadTarifaGeneralidadeBase(parent)
{
    montaBase(QStringLiteral("FCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao"),
              QStringLiteral("Generalidade x Sigla Aérea x Localização"),
              QStringLiteral("select e.* from dbo.tarifa_generalidade_excessao_siglaaerea_localizacao e "
                             "where e.tipo_tarifa = :tipo_tarifa and e.sig_tarifa = :sig_tarifa "
                             "and e.mod_tarifa = :mod_tarifa and e.sig_origem = :sig_origem "
                             "and e.sig_destino = :sig_destino and e.via = :via "
                             "and e.sig_generalidade = :sig_generalidade and e.mod_generalidade = :mod_generalidade"),
              QStringLiteral("STORED_IAE_TARIFA_GENERALIDADE_LOCALIZACAO"), false);
    // Filled before DeclaraCampos, because criaCaixaGeneralidade receives it while the argument
    // list is being built.
    m_generalidade = {.campoSigla = QStringLiteral("SIG_GENERALIDADE"), .campoModelo = QStringLiteral("MOD_GENERALIDADE")};
    cbbLocalizacao = new QComboBox(Painel);
    cbbLocalizacao->setObjectName(QStringLiteral("cbbLocalizacao"));
    // The order and the first letters both matter: escreveLinha stores the first letter, and
    // mostraLinha selects by position, 0 for the capital and 1 for the interior.
    cbbLocalizacao->addItems({QStringLiteral("C - CAPITAL"), QStringLiteral("I - INTERIOR")});
    // Qt selects the first item added to an empty combo, so without this the screen would start on
    // the capital with nobody having chosen it.
    cbbLocalizacao->setCurrentIndex(-1);
    // Both airport groups get a null pointer for the name edit, so this screen holds no name edits
    // to refresh and mostraLinha deals with the location alone.
    DeclaraCampos({
        {{.campo = "GB_Origem", .rotulo = {},
          .pronto = criaGrupoSigla(this, QStringLiteral("Sigla Aérea - Origem:"), QStringLiteral("SIG_ORIGEM"),
                                   QStringLiteral("Origem"), nullptr)},
         {.campo = "GB_Destino", .rotulo = {},
          .pronto = criaGrupoSigla(this, QStringLiteral("Sigla Aérea - Destino:"), QStringLiteral("SIG_DESTINO"),
                                   QStringLiteral("Destino"), nullptr)}},
        {{.campo = "GB_Generalidade", .rotulo = {},
          .pronto = criaCaixaGeneralidade(m_generalidade, QStringLiteral("Generalidade"), {},
                                          QStringLiteral("SIG_GRUPOCLIENTE,SEQUENCIA"), Painel)}},
        {{.campo = "VIA", .rotulo = "Via", .pronto = criaVia(Painel)},
         {.campo = "LOCALIZACAO", .rotulo = "Localização", .pronto = cbbLocalizacao}},
    });
    // The names of the return parameters must match the ones chavesGravadas asks for, letter by
    // letter, as both are plain strings.
    SetVar({.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
            .paramRetorno1 = "@RETORNASIGLAORIGEM", .paramRetorno2 = "@RETORNASIGLADESTINO", .chaveSimples = false});
    FormCreate();
}

void TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao::escreveLinha(const QString&)
{
    // The client argument is left unnamed because no client column is written here.
    escreveTarifaEGeneralidade(contexto());
    escreveVia();
    // Keeps the first letter of the caption: "C - CAPITAL" gives "C" and "I - INTERIOR" gives "I".
    // With nothing selected the text is empty, and so is the value passed on.
    GravaRetorno(*Qry, QStringLiteral("LOCALIZACAO"), cbbLocalizacao->currentText().left(1));
}

QVariantList TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao::chavesGravadas()
{
    // The airport codes come from the return parameters and the rest from the saved row. The
    // surcharge group and model close the list, in that order, and the location is left out
    // because it is not in the query's where clause.
    return {CampoAtual(*Qry, QStringLiteral("TIPO_TARIFA")).toUpper(),
            CampoAtual(*Qry, QStringLiteral("SIG_TARIFA")).toUpper(),
            Qry->fieldByName(QStringLiteral("MOD_TARIFA")).asInteger(),
            parametro(QStringLiteral("@RETORNASIGLAORIGEM")), parametro(QStringLiteral("@RETORNASIGLADESTINO")),
            ViaGravada(*Qry), CampoAtual(*Qry, QStringLiteral("SIG_GENERALIDADE")).trimmed().toUpper(),
            Qry->fieldByName(QStringLiteral("MOD_GENERALIDADE")).asInteger()};
}

bool TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao::pesquisa()
{
    const ContextoTarifa ctx = contexto();
    // The search answers the row's own surcharge group too, so that a row is found whatever
    // group its set belongs to.
    PesquisaConfiguravel busca = PesquisaExcecao(
        QStringLiteral("Pesquisa de Serviço x Generalidade x Exceção x Sigla Aérea - Localização"),
        QStringLiteral("VIEW_PESQUISA_TARIFA_GENERALIDADE_EXCESSAO_SIGLAAEREA_LOCALIZACAO"),
        QStringLiteral("SIG_GENERALIDADE,SIG_ORIGEM,SIG_DESTINO"),
        {QStringLiteral("Grupo da Generalidade"), QStringLiteral("Sigla Aérea de Origem"),
         QStringLiteral("Sigla Aérea de Destino")},
        QStringLiteral("SIG_GENERALIDADE, SIG_ORIGEM,SIG_DESTINO "),
        {QStringLiteral("SIG_ORIGEM"), QStringLiteral("SIG_DESTINO"), QStringLiteral("VIA"),
         QStringLiteral("MOD_GENERALIDADE"), QStringLiteral("SIG_GENERALIDADE")});
    if (!abrePesquisaRestrita(busca, RestricaoTarifa(ctx)))
        return false;
    // The last two returns are taken in swapped order: the search gives the surcharge model in
    // RetornoPesquisa4 and the group in RetornoPesquisa5, while the query wants the group first.
    // The model is turned into a number, as it is in chavesGravadas.
    abreLinha({ctx.tipo, ctx.grupo, ctx.modelo, RetornoPesquisa1.trimmed(), RetornoPesquisa2.trimmed(),
               RetornoPesquisa3.trimmed(), RetornoPesquisa5.trimmed(), RetornoPesquisa4.trimmed().toInt()});
    return true;
}

void TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao::mostraLinha()
{
    // With no row, or a new one, the combo is emptied, so the location of the row shown before is
    // not carried into the new one.
    if (!Qry->isActive() || Qry->isEmpty() || Qry->state() == korv::db::DatasetState::Insert) {
        cbbLocalizacao->setCurrentIndex(-1);
        return;
    }
    // Only "C" selects the capital; whatever else the row holds, a blank included, shows as the
    // interior.
    cbbLocalizacao->setCurrentIndex(CampoAtual(*Qry, QStringLiteral("LOCALIZACAO")).trimmed() == QLatin1String("C") ? 0 : 1);
}
