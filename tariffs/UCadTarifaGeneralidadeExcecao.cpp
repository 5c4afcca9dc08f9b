/*
 * Gives a pair of cities and a via their own surcharge set within the hub's tariff. The row's key
 * is the tariff (kind, group, model), both city ids and the via; the client is not part of it.
 * Saving goes through the base, which calls escreveLinha, runs the procedure and reopens the row
 * with chavesGravadas. The search takes the tariff from the context and the rest of the key from
 * the chosen row.
 */
#include "tariffs/UCadTarifaGeneralidadeExcecao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "tariffs/UGeneralidadeExcecaoComum.h"

TFCadTarifaGeneralidadeExcecao::TFCadTarifaGeneralidadeExcecao(QWidget* parent) : TFCadTarifaGeneralidadeBase(parent)
{
    // The last argument leaves out copying, so Copiar stays null and the base's copy code does
    // nothing here.
    montaBase(QStringLiteral("FCadTarifaGeneralidadeExcecao"), QStringLiteral("Generalidade x Cidade"),
              QStringLiteral("select e.* from dbo.tarifa_generalidade_excessao e where e.tipo_tarifa = :tipo_tarifa "
                             "and e.sig_tarifa = :sig_tarifa and e.mod_tarifa = :mod_tarifa "
                             "and e.id_cidade_origem = :id_cidade_origem and e.id_cidade_destino = :id_cidade_destino "
                             "and e.via = :via"),
              QStringLiteral("STORED_IAE_TARIFA_GENERALIDADE_EXCESSAO"), false);
    m_generalidade = {.campoSigla = QStringLiteral("SIG_GENERALIDADE"), .campoModelo = QStringLiteral("MOD_GENERALIDADE")};
    // criaGrupoCidade receives the addresses of the two name edits, which mostraLinha uses later.
    DeclaraCampos({
        {{.campo = "GB_Origem", .rotulo = {},
          .pronto = criaGrupoCidade(this, QStringLiteral("Cidade de Origem"), QStringLiteral("ID_CIDADE_ORIGEM"),
                                    QStringLiteral("Origem"), &EdtNomeOrigem)},
         {.campo = "GB_Destino", .rotulo = {},
          .pronto = criaGrupoCidade(this, QStringLiteral("Cidade de Destino"), QStringLiteral("ID_CIDADE_DESTINO"),
                                    QStringLiteral("Destino"), &EdtNomeDestino)}},
        {{.campo = "VIA", .rotulo = "Via", .pronto = criaVia(Painel)},
         {.campo = "GB_Generalidade", .rotulo = {},
          .pronto = criaCaixaGeneralidade(m_generalidade, QStringLiteral("Generalidade"), {},
                                          QStringLiteral("SIG_GRUPOCLIENTE,DESCRICAO"), Painel)}},
    });
    SetVar({.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
            .paramRetorno1 = "@RETID_CIDADE_ORIGEM", .paramRetorno2 = "@RETID_CIDADE_DESTINO", .chaveSimples = false});
    FormCreate();
}

// The client is ignored because the key has none. The via comes second, so a missing tariff model
// or surcharge set stops the save before it is written.
void TFCadTarifaGeneralidadeExcecao::escreveLinha(const QString&)
{
    escreveTarifaEGeneralidade(contexto());
    escreveVia();
}

// The city ids are the ones the procedure returns; the tariff comes from the row. The order must
// match the select's parameters, with the via last.
QVariantList TFCadTarifaGeneralidadeExcecao::chavesGravadas()
{
    return {CampoAtual(*Qry, QStringLiteral("TIPO_TARIFA")).toUpper(),
            CampoAtual(*Qry, QStringLiteral("SIG_TARIFA")).toUpper(),
            Qry->fieldByName(QStringLiteral("MOD_TARIFA")).asInteger(),
            Stored->paramByName(QStringLiteral("@RETID_CIDADE_ORIGEM")).asInteger(),
            Stored->paramByName(QStringLiteral("@RETID_CIDADE_DESTINO")).asInteger(), ViaGravada(*Qry)};
}

bool TFCadTarifaGeneralidadeExcecao::pesquisa()
{
    // Without a tariff model this throws, so the search dialog does not open.
    const ContextoTarifa ctx = contexto();
    PesquisaConfiguravel busca = PesquisaExcecao(
        QStringLiteral("Pesquisa de Serviço x Generalidade - Exceção"),
        QStringLiteral("VIEW_PESQUISA_TARIFA_GENERALIDADE_EXCESSAO"), QStringLiteral("SIG_GENERALIDADE,CIDADE_ORIG,CIDADE_DEST"),
        {QStringLiteral("Grupo da Generalidade"), QStringLiteral("Cidade de Origem"), QStringLiteral("Cidade de Destino")},
        QStringLiteral("SIG_GENERALIDADE, CIDADE_ORIG,CIDADE_DEST "),
        {QStringLiteral("ID_CIDADE_ORIGEM"), QStringLiteral("ID_CIDADE_DESTINO"), QStringLiteral("VIA")});
    if (!abrePesquisaRestrita(busca, RestricaoTarifa(ctx)))
        return false;
    // The answers follow the column list above: origin, destination, via. The two ids are turned
    // into numbers, and the via stays text.
    abreLinha({ctx.tipo, ctx.grupo, ctx.modelo, RetornoPesquisa1.trimmed().toInt(), RetornoPesquisa2.trimmed().toInt(),
               RetornoPesquisa3.trimmed()});
    return true;
}

// The base calls this when a row is opened, closed or started, so the city names do not linger
// from the row shown before.
void TFCadTarifaGeneralidadeExcecao::mostraLinha()
{
    MostraNomeCidade(*Qry, QStringLiteral("ID_CIDADE_ORIGEM"), EdtNomeOrigem);
    MostraNomeCidade(*Qry, QStringLiteral("ID_CIDADE_DESTINO"), EdtNomeDestino);
}
