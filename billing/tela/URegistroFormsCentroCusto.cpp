/*
 * Registers the cost centre screens and their lookups with the form registry. Screens are added by
 * type, while most lookups have no class of their own: each is a TFPesqSimples fed with a
 * configuration that names its table, filters, return columns and grid. Lookups with just a code
 * and a description go through registraPesquisa, and those with other columns spell out their
 * configuration in place. The class names given as text are the keys the lookups are registered
 * under, so they must match what callers ask for.
 */
#include "billing/tela/URegistroFormsCentroCusto.h"

#include "billing/tela/UCadCEA_CentroCusto.h"
#include "billing/tela/UCadCEA_Rateio_CentroCusto.h"
#include "billing/tela/UCadCentroCustoFaturamento.h"
#include "billing/tela/UCadCentroCustoFaturamentoPeriodo.h"
#include "billing/tela/UCadCentroCustoFaturamentoValorFixo.h"
#include "billing/tela/UCadCentroCustoLocalidade.h"
#include "billing/tela/UCadCentroCustoOperacao.h"
#include "billing/tela/UCadCentroCustoOrdemCompra.h"
#include "billing/tela/UCadCentroCustoServico.h"
#include "billing/tela/UPesqSimplesCEA_Rateio_CentroCusto.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/FormRegistry.h"

namespace {

// A lookup of one level of the tree: its code and description, both returned.
void registraPesquisa(const QString& classe, const QString& titulo, const QString& tabela, const QString& codigo,
                      const QString& descricao)
{
    // One code and one description column fill all the lists. With ID_CC_FAT and DS_CC_FAT, campos
    // becomes "ID_CC_FAT,DS_CC_FAT", the code is key and sort order, register 1 gets the code and
    // register 2 the description. Members not named here, such as colunas, keep their defaults.
    const ConfigPesquisaSimples config{.titulo = titulo,
                                       .tabela = tabela,
                                       .rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição")},
                                       .campos = codigo + QLatin1Char(',') + descricao,
                                       .campoChave = codigo,
                                       .ordem = codigo,
                                       .retornos = {codigo, descricao, {}, {}},
                                       .grade = {{codigo, QStringLiteral("Código")},
                                                 {descricao, QStringLiteral("Descrição")}},
                                       .contem = true,
                                       .limpaRetornosSemCampo = true};
    // The lambda captures config by value because it outlives this call; a reference would dangle
    // once the function returns. Each call makes a new form without a parent.
    korv::ui::FormRegistry::add(classe, [config] { return new TFPesqSimples(nullptr, config); });
}

}  // namespace

// Adds nine cost centre screens by type, then the lookups. RegistraFormsFatura calls this at its
// end, so a program that runs that one needs no separate call.
void RegistraFormsCentroCusto()
{
    korv::ui::FormRegistry::add<TFCadCentroCustoFaturamento>();
    korv::ui::FormRegistry::add<TFCadCentroCustoOperacao>();
    korv::ui::FormRegistry::add<TFCadCentroCustoServico>();
    korv::ui::FormRegistry::add<TFCadCentroCustoLocalidade>();
    korv::ui::FormRegistry::add<TFCadCentroCustoOrdemCompra>();
    korv::ui::FormRegistry::add<TFCadCEA_CentroCusto>();
    korv::ui::FormRegistry::add<TFCadCEA_Rateio_CentroCusto>();
    korv::ui::FormRegistry::add<TFCadCentroCustoFaturamentoPeriodo>();
    korv::ui::FormRegistry::add<TFCadCentroCustoFaturamentoValorFixo>();
    // Written out because this lookup has a single column: one filter, one return value and one
    // grid column, where registraPesquisa would demand a description too. Registers 2 to 4 have no
    // column assigned.
    const ConfigPesquisaSimples centrosCea{.titulo = QStringLiteral("Pesquisa de Centro Custo [C&A]"),
                                           .tabela = QStringLiteral("dbo.view_pesquisacea_centrocusto"),
                                           .rotulos = {QStringLiteral("Centro Custo")},
                                           .campos = QStringLiteral("CODIGO"),
                                           .campoChave = QStringLiteral("CODIGO"),
                                           .ordem = QStringLiteral("CODIGO"),
                                           .retornos = {QStringLiteral("CODIGO"), {}, {}, {}},
                                           .grade = {{QStringLiteral("CODIGO"), QStringLiteral("Centro Custo")}},
                                           .contem = true,
                                           .limpaRetornosSemCampo = true};
    // This lookup is added by type because it has behaviour of its own, such as the required
    // group, that a configuration alone does not give.
    korv::ui::FormRegistry::add<TFPesqSimplesCEA_Rateio_CentroCusto>();
    // The text key names no C++ class; what opens under it is a plain TFPesqSimples with the
    // settings above.
    korv::ui::FormRegistry::add(QStringLiteral("TFPesqSimplesCEA_CentroCusto"),
                                [centrosCea] { return new TFPesqSimples(nullptr, centrosCea); });
    // Filters and returns follow different orders here. The captions pair with campos, so the tax
    // id is the second filter and the order number the third, but the order number is returned in
    // register 2 and the tax id in register 3. Rows are sorted by order number, not by the key
    // ID_OC.
    const ConfigPesquisaSimples ordens{
        .titulo = QStringLiteral("Pesquisa de Ordem de Compra"),
        .tabela = QStringLiteral("dbo.centro_de_custo_ordem_de_compra"),
        .rotulos = {QStringLiteral("ID"), QStringLiteral("CNPJ / CPF"), QStringLiteral("Número Ordem de Compra")},
        .campos = QStringLiteral("ID_OC,CODIGO_CNPJ_CPF,NR_OC"),
        .campoChave = QStringLiteral("ID_OC"),
        .ordem = QStringLiteral("NR_OC"),
        .retornos = {QStringLiteral("ID_OC"), QStringLiteral("NR_OC"), QStringLiteral("CODIGO_CNPJ_CPF"), {}},
        .grade = {{QStringLiteral("ID_OC"), QStringLiteral("ID")},
                  {QStringLiteral("NR_OC"), QStringLiteral("NÚMERO")},
                  {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("CNPJ")},
                  {QStringLiteral("DT_INCLUSAO"), QStringLiteral("INCLUSÃO")},
                  {QStringLiteral("USUA_INCLUSAO"), QStringLiteral("USUÁRIO")}},
        .contem = true,
        .limpaRetornosSemCampo = true};
    // The settings are copied into the lambda, as the local variable is gone by the time a form is
    // made.
    korv::ui::FormRegistry::add(QStringLiteral("TFPesqCentroCustoOrdemCompra"),
                                [ordens] { return new TFPesqSimples(nullptr, ordens); });
    // The five calls that follow differ only in key, title, table and column pair. This one
    // returns ID_CC_FAT in register 1 and DS_CC_FAT in register 2.
    registraPesquisa(QStringLiteral("TFPesqCentroCustoFaturamento"),
                     QStringLiteral("Pesquisa de Centro de Custo de Faturamento"),
                     QStringLiteral("dbo.centro_de_custo_faturamento"), QStringLiteral("ID_CC_FAT"),
                     QStringLiteral("DS_CC_FAT"));
    registraPesquisa(QStringLiteral("TFPesqCentroCustoOperacao"), QStringLiteral("Pesquisa de Centro de Custo Operação"),
                     QStringLiteral("dbo.centro_de_custo_operacao"), QStringLiteral("ID_CC_OPER"),
                     QStringLiteral("DS_CC_OPER"));
    registraPesquisa(QStringLiteral("TFPesqCentroCustoServico"), QStringLiteral("Pesquisa de Centro de Custo - Serviços"),
                     QStringLiteral("dbo.centro_de_custo_servico"), QStringLiteral("ID_CC_SERVICO"),
                     QStringLiteral("DS_CC_SERVICO"));
    registraPesquisa(QStringLiteral("TFPesqCentroCustoLocalidade"),
                     QStringLiteral("Pesquisa de Centro de Custo Localização"),
                     QStringLiteral("dbo.centro_de_custo_localidade"), QStringLiteral("ID_CC_LOC"),
                     QStringLiteral("DS_CC_LOC"));
    // The key says Periodo while the table is centro_de_custo_faturamento_periodo; callers must
    // use the key as written here.
    registraPesquisa(QStringLiteral("TFPesqCentroCustoPeriodo"), QStringLiteral("Pesquisa de Centro de Custo - Períodos"),
                     QStringLiteral("dbo.centro_de_custo_faturamento_periodo"), QStringLiteral("ID_CC_PERIODO"),
                     QStringLiteral("DS_CC_PERIODO"));
    // Reads a view, whose rows carry the client name, service and place shown in the grid beside
    // the codes. The three filters are the code, the tax id and the service code, yet only the
    // code is returned, so a caller needing the rest must load the record by it.
    const ConfigPesquisaSimples valoresFixos{
        .titulo = QStringLiteral("Pesquisa de Centro de Custo de Faturamento - Valores Fixos"),
        .tabela = QStringLiteral("dbo.view_centro_custo_faturamento_valor_fixo"),
        .rotulos = {QStringLiteral("Código"), QStringLiteral("CNPJ/CPF Cliente"), QStringLiteral("Código Serviço")},
        .campos = QStringLiteral("ID_CC_VALOR_FIXO,CD_CNPJ_CPF,ID_CC_SERVICO"),
        .campoChave = QStringLiteral("ID_CC_VALOR_FIXO"),
        .ordem = QStringLiteral("ID_CC_VALOR_FIXO"),
        .retornos = {QStringLiteral("ID_CC_VALOR_FIXO"), {}, {}, {}},
        .grade = {{QStringLiteral("ID_CC_VALOR_FIXO"), QStringLiteral("Código")},
                  {QStringLiteral("CD_CNPJ_CPF"), QStringLiteral("CNPJ/CPF Cliente")},
                  {QStringLiteral("NOME"), QStringLiteral("Cliente")},
                  {QStringLiteral("ID_CC_SERVICO"), QStringLiteral("Código Serviço")},
                  {QStringLiteral("DS_CC_SERVICO"), QStringLiteral("Serviço")},
                  {QStringLiteral("DS_CC_LOC"), QStringLiteral("Local")}},
        .contem = true,
        .limpaRetornosSemCampo = true};
    korv::ui::FormRegistry::add(QStringLiteral("TFPesqCentroCustoValorFixo"),
                                [valoresFixos] { return new TFPesqSimples(nullptr, valoresFixos); });
    // Same code and description pattern, but the table is in the schema vev instead of dbo.
    registraPesquisa(QStringLiteral("TFPesqGrupoRodoviario"), QStringLiteral("Pesquisa de Grupos"),
                     QStringLiteral("vev.tbdgrupo"), QStringLiteral("ID_GRUPO"), QStringLiteral("DS_GRUPO"));
}
