/*
 * Keeps the rows that give a pair of airport codes with a via, on one tariff and for one client, a
 * surcharge set of their own. The constructor hands the base screen the query, the stored
 * procedure and the fields. pesquisa opens a stored row, escreveLinha fills the columns the user
 * does not type into directly, and chavesGravadas names the row just saved. All three work on the
 * same seven-part key, and pesquisa and chavesGravadas must list it in the order of the query's
 * parameters.
 */
#include "tariffs/UCadTarifaGeneralidadeExcecaoSiglaAerea.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "tariffs/UGeneralidadeExcecaoComum.h"

TFCadTarifaGeneralidadeExcecaoSiglaAerea::TFCadTarifaGeneralidadeExcecaoSiglaAerea(QWidget* parent)
    : TFCadTarifaGeneralidadeBase(parent)
{
    montaBase(QStringLiteral("FCadTarifaGeneralidadeExcecaoSiglaAerea"), QStringLiteral("Generalidade x Sigla Aérea"),
              QStringLiteral("select e.* from dbo.tarifa_generalidade_excessao_siglaaerea e "
                             "where e.tipo_tarifa = :tipo_tarifa and e.sig_tarifa = :sig_tarifa "
                             "and e.mod_tarifa = :mod_tarifa and e.sig_origem = :sig_origem "
                             "and e.sig_destino = :sig_destino and e.via = :via and e.cd_cnpj_cpf = :cd_cnpj_cpf"),
              QStringLiteral("STORED_IAE_TARIFA_GENERALIDADE_EXCESSAO_SIGLAAEREA"), true);
    // Has to be set before DeclaraCampos, whose argument list already passes it to
    // criaCaixaGeneralidade.
    m_generalidade = {.campoSigla = QStringLiteral("SIG_GENERALIDADE"), .campoModelo = QStringLiteral("MOD_GENERALIDADE")};
    DeclaraCampos({
        {{.campo = "GB_Origem", .rotulo = {},
          .pronto = criaGrupoSigla(this, QStringLiteral("Sigla Aérea de Origem"), QStringLiteral("SIG_ORIGEM"),
                                   QStringLiteral("Origem"), &EdtNomeOrigem)},
         {.campo = "GB_Destino", .rotulo = {},
          .pronto = criaGrupoSigla(this, QStringLiteral("Sigla Aérea de Destino"), QStringLiteral("SIG_DESTINO"),
                                   QStringLiteral("Destino"), &EdtNomeDestino)}},
        {{.campo = "VIA", .rotulo = "Via", .pronto = criaVia(Painel)},
         {.campo = "GB_Generalidade", .rotulo = {},
          .pronto = criaCaixaGeneralidade(m_generalidade, QStringLiteral("Generalidade"), {},
                                          QStringLiteral("SIG_GRUPOCLIENTE,SEQUENCIA"), Painel)}},
    });
    // The key has several parts, so chaveSimples is off; the two return parameters named here are
    // the ones chavesGravadas reads the airport codes from.
    SetVar({.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
            .paramRetorno1 = "@RETSIG_ORIGEM", .paramRetorno2 = "@RETSIG_DESTINO", .chaveSimples = false});
    FormCreate();
    atualizaCopiar();
}

void TFCadTarifaGeneralidadeExcecaoSiglaAerea::escreveLinha(const QString& cnpj)
{
    // The client arrives as an argument and is not read from the context, so the caller decides
    // whose row this becomes, which is what lets a row be written for another client.
    escreveTarifaEGeneralidade(contexto());
    escreveVia();
    GravaRetorno(*Qry, QStringLiteral("CD_CNPJ_CPF"), cnpj);
}

QVariantList TFCadTarifaGeneralidadeExcecaoSiglaAerea::chavesGravadas()
{
    // The airport codes are taken from the procedure's return parameters, the other parts from the
    // row itself. The order is that of the query: type, group, model, origin, destination, via,
    // client.
    return {CampoAtual(*Qry, QStringLiteral("TIPO_TARIFA")).toUpper(),
            CampoAtual(*Qry, QStringLiteral("SIG_TARIFA")).toUpper(),
            Qry->fieldByName(QStringLiteral("MOD_TARIFA")).asInteger(), parametro(QStringLiteral("@RETSIG_ORIGEM")),
            parametro(QStringLiteral("@RETSIG_DESTINO")), ViaGravada(*Qry),
            CampoAtual(*Qry, QStringLiteral("CD_CNPJ_CPF")).trimmed()};
}

bool TFCadTarifaGeneralidadeExcecaoSiglaAerea::pesquisa()
{
    const ContextoTarifa ctx = contexto();
    // The last list sets what comes back, in order: origin in RetornoPesquisa1, destination in 2,
    // via in 3 and client in 4. The surcharge group is searched and ordered by but not returned,
    // since it is no part of this key.
    PesquisaConfiguravel busca = PesquisaExcecao(
        QStringLiteral("Pesquisa de Serviço x Generalidade x Exceção - Sigla Aérea"),
        QStringLiteral("VIEW_PESQUISA_TARIFA_GENERALIDADE_EXCESSAO_SIGLAAEREA"),
        QStringLiteral("SIG_GENERALIDADE,SIG_ORIGEM,SIG_DESTINO"),
        {QStringLiteral("Grupo da Generalidade"), QStringLiteral("Sigla Aérea de Origem"),
         QStringLiteral("Sigla Aérea de Destino")},
        QStringLiteral("SIG_GENERALIDADE, SIG_ORIGEM,SIG_DESTINO "),
        {QStringLiteral("SIG_ORIGEM"), QStringLiteral("SIG_DESTINO"), QStringLiteral("VIA"),
         QStringLiteral("CD_CNPJ_CPF")});
    if (!abrePesquisaRestrita(busca, RestricaoTarifa(ctx)))
        return false;
    // The first three parts come from the same copy of the context that restricted the search, so
    // the row opened belongs to the tariff searched.
    abreLinha({ctx.tipo, ctx.grupo, ctx.modelo, RetornoPesquisa1.trimmed(), RetornoPesquisa2.trimmed(),
               RetornoPesquisa3.trimmed(), RetornoPesquisa4.trimmed()});
    if (m_contexto)
        m_contexto->SelecionaModelo(ctx.modelo);
    return true;
}

void TFCadTarifaGeneralidadeExcecaoSiglaAerea::mostraLinha()
{
    // The row is read for the codes only; the names beside them are not bound fields, so they have
    // to be refreshed for the row shown.
    MostraNomeSigla(*Qry, QStringLiteral("SIG_ORIGEM"), EdtNomeOrigem);
    MostraNomeSigla(*Qry, QStringLiteral("SIG_DESTINO"), EdtNomeDestino);
}
