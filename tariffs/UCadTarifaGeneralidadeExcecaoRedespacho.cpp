/*
 * Gives a client's tariff one surcharge set for redespacho, without cities, locations or a via.
 * The row's key is the tariff (kind, group, model) and the client, and the base's save and copy
 * flows use it to show the row just written. The search needs both the hub's tariff and its client
 * before it opens.
 */
#include "tariffs/UCadTarifaGeneralidadeExcecaoRedespacho.h"

#include <QGroupBox>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "tariffs/UGeneralidadeExcecaoComum.h"

TFCadTarifaGeneralidadeExcecaoRedespacho::TFCadTarifaGeneralidadeExcecaoRedespacho(QWidget* parent)
    : TFCadTarifaGeneralidadeBase(parent)
{
    montaBase(QStringLiteral("FCadTarifaGeneralidadeExcecaoRedespacho"),
              QStringLiteral("Generalidade x Cidade x Redespacho"),
              QStringLiteral("select e.* from dbo.tarifa_generalidade_excessao_redespacho e "
                             "where e.tipo_tarifa = :tipo_tarifa and e.sig_tarifa = :sig_tarifa "
                             "and e.mod_tarifa = :mod_tarifa and e.cod_cnpj_cpf = :cod_cnpj_cpf"),
              QStringLiteral("STORED_IAE_TARIFA_GENERALIDADE_EXCESSAO_REDESPACHO"), true);
    // Set before the box is created, because the sigla edit is bound to this column name straight
    // away.
    m_generalidade = {.campoSigla = QStringLiteral("SIG_GENERALIDADE"), .campoModelo = QStringLiteral("MOD_GENERALIDADE")};
    DeclaraCampos({{{.campo = "GB_Generalidade", .rotulo = {},
                     .pronto = criaCaixaGeneralidade(m_generalidade, QStringLiteral("Generalidade"), {},
                                                     QStringLiteral("SIG_GRUPOCLIENTE,DESCRICAO"), Painel)}}});
    SetVar({.nivel2 = "Tarifa", .nivel3 = "Serviços", .nivel4 = "Cadastro de Serviços",
            .paramRetorno1 = "@RETCNPJ", .chaveSimples = false});
    FormCreate();
    atualizaCopiar();
}

// `cnpj` is the hub's client on a save and the chosen target on a copy, while the tariff is the
// hub's in both cases. That is how a copy moves a row to another client under the same tariff.
void TFCadTarifaGeneralidadeExcecaoRedespacho::escreveLinha(const QString& cnpj)
{
    escreveTarifaEGeneralidade(contexto());
    GravaRetorno(*Qry, QStringLiteral("COD_CNPJ_CPF"), cnpj);
}

// The client comes from the procedure's answer, the rest from the row, in the order of the
// select's four parameters.
QVariantList TFCadTarifaGeneralidadeExcecaoRedespacho::chavesGravadas()
{
    return {CampoAtual(*Qry, QStringLiteral("TIPO_TARIFA")).toUpper(),
            CampoAtual(*Qry, QStringLiteral("SIG_TARIFA")).toUpper(),
            Qry->fieldByName(QStringLiteral("MOD_TARIFA")).asInteger(), parametro(QStringLiteral("@RETCNPJ"))};
}

bool TFCadTarifaGeneralidadeExcecaoRedespacho::pesquisa()
{
    const ContextoTarifa ctx = contexto();
    PesquisaConfiguravel busca = PesquisaExcecao(
        QStringLiteral("Pesquisa de Serviço x Generalidade - Redespacho "),
        QStringLiteral("VIEW_PESQUISA_TARIFA_GENERALIDADE_REDESPACHO"), QStringLiteral("COD_CNPJ_CPF,SIG_GENERALIDADE"),
        {QStringLiteral("Cnpj/Cpf Cliente"), QStringLiteral("Grupo de Generalidade")},
        QStringLiteral("COD_CNPJ_CPF, SIG_GENERALIDADE"),
        {QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("SIG_GENERALIDADE")});
    // The client's rows of the hub's tariff (kind, group and model): the row chosen is the row
    // shown.
    busca.config.camposFiltro = {QStringLiteral("TARIFA"), QStringLiteral("MOD_TARIFA"), QStringLiteral("COD_CNPJ_CPF")};
    // An empty client would leave the third filter blank and the list would no longer be limited
    // to one client.
    if (ctx.cnpj.isEmpty()) {
        aviso(QStringLiteral("Informe o CNPJ / CPF do cliente!"), MB_ICONINFORMATION);
        return false;
    }
    // Kind and group are joined for the TARIFA column: kind "A", group "BC" and model 3 give the
    // filters "ABC" and "3", followed by the client.
    if (!abrePesquisaRestrita(busca, {ctx.tipo + ctx.grupo, QString::number(ctx.modelo), ctx.cnpj}))
        return false;
    // The first answer is COD_CNPJ_CPF, the last key; the other three are those the search was
    // restricted to.
    abreLinha({ctx.tipo, ctx.grupo, ctx.modelo, RetornoPesquisa1.trimmed()});
    return true;
}
