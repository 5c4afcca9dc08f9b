/*
 * Fills the form registry with the invoicing screens, reports and lookups. Screens and reports are
 * added by type; two lookups are plain TFPesqSimples forms described by a configuration and
 * registered under a text key. The last step calls RegistraFormsCentroCusto, so one call to
 * RegistraFormsFatura covers the cost centres too. Nothing is opened here: the lookup forms are
 * created only when their registered lambdas run.
 */
#include "billing/tela/UCadAjusteFiscal.h"
#include "billing/tela/ULiberaLoteND_DocFiscal.h"
#include "billing/tela/UImportaFaturaSIT.h"
#include "billing/tela/UImportaFaturas.h"
#include "billing/tela/URegistroFormsFatura.h"

#include "billing/relatorios/URelAnalitico_Fatura.h"
#include "billing/relatorios/URelEtiqueta_Fatura.h"
#include "billing/relatorios/URelEtiqueta_Korvelta.h"
#include "billing/relatorios/URelFatura_Custo.h"
#include "billing/relatorios/URelResumo_Fatura.h"
#include "billing/relatorios/URelfatura_Lote.h"
#include "billing/relatorios/URelFrete.h"
#include "billing/relatorios/URelAnalitico_Fatura2.h"
#include "billing/relatorios/URelFaturaMtel.h"
#include "billing/relatorios/URelNd_Nao_Faturada.h"
#include "billing/relatorios/URelPreFatEpson.h"
#include "billing/relatorios/URelFatura_Cliente.h"
#include "billing/relatorios/URelFaturamento_Filial.h"
#include "billing/relatorios/URelFaturamento_Emergencias.h"
#include "billing/relatorios/URelFaturaFiscal.h"
#include "billing/relatorios/URelGraficoNCR.h"
#include "billing/relatorios/URelPreemissao.h"
#include "billing/relatorios/URelFatura_Prolan.h"
#include "billing/relatorios/URelFatura_Credicard.h"
#include "billing/relatorios/URelFatura_Noritsu.h"
#include "billing/relatorios/URelFatura_Equant.h"
#include "billing/relatorios/URelFatura_NCR.h"
#include "billing/relatorios/URelFatura_Bull.h"
#include "billing/relatorios/URelCortesia_Ingenico.h"
#include "billing/rodoviario/UCadFaturamentoOperacaoRodoviaria.h"
#include "billing/tela/UCadContasReceber.h"
#include "billing/tela/UCadFatura.h"
#include "billing/tela/UCadFaturaArquivo.h"
#include "billing/tela/UFrmNotaFiscal.h"
#include "billing/tela/URelCentro_Custo_CEA.h"
#include "billing/tela/UPesqComplexaNF.h"
#include "billing/tela/UPesqComplexaFatura.h"
#include "billing/tela/URegistroFormsCentroCusto.h"
#include "billing/tela/UFrmRelRecebimento.h"
#include "billing/tela/UEspecificaFaturamento.h"
#include "billing/tela/UCadGrupoEmpresaCliente.h"
#include "billing/tela/UCadJutificaNdNaoFaturada.h"
#include "billing/tela/UFrmCadastraNFOBSCabecalho.h"
#include "billing/tela/UFrmOperNF.h"
#include "billing/tela/UFrmServicoNF.h"
#include "billing/tela/UfrmOperNFItem.h"
#include "billing/tela/URelDiario_Crb.h"
#include "billing/tela/URelPendencia_Crb.h"
#include "billing/tela/URelNd_Nao_FaturadaCliente.h"
#include "billing/tela/UGerarPlanilhasFreteEmbratel.h"
#include "billing/tela/UCortesiaND.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/FormRegistry.h"

// A new screen needs its header included above and one line here. For a lookup without a class,
// build a ConfigPesquisaSimples and add it under the key its callers will use.
void RegistraFormsFatura()
{
    korv::ui::FormRegistry::add<TFCadFatura>();
    korv::ui::FormRegistry::add<TFCadContasReceber>();
    korv::ui::FormRegistry::add<TFCadFaturaArquivo>();
    korv::ui::FormRegistry::add<TFrmNotaFiscal>();
    korv::ui::FormRegistry::add<TFRelCentro_Custo_CEA>();
    // The key is passed as text here, equal to the class name. Renaming the class does not change
    // the text, so both must be edited together.
    korv::ui::FormRegistry::add<TFPesqComplexaNF>(QStringLiteral("TFPesqComplexaNF"));
    // Not to be confused with TFRelNd_Nao_Faturada further down: the two are separate classes with
    // separate headers, this one from billing/tela and the other from billing/relatorios.
    korv::ui::FormRegistry::add<TFRelNd_Nao_FaturadaCliente>();
    korv::ui::FormRegistry::add<TFGerarPlanilhasFreteEmbratel>();
    korv::ui::FormRegistry::add<TFCortesiaND>();
    korv::ui::FormRegistry::add<TFRelDiario_Crb>();
    korv::ui::FormRegistry::add<TFRelPendencia_Crb>();
    // From here to TFRelCortesia_Ingenico the classes come from billing/relatorios; the entries
    // before and after this run are declared in billing/tela.
    korv::ui::FormRegistry::add<TFRelResumo_Fatura>();
    korv::ui::FormRegistry::add<TFRelFatura_Custo>();
    korv::ui::FormRegistry::add<TFRelAnalitico_Fatura>();
    korv::ui::FormRegistry::add<TFRelEtiqueta_Fatura>();
    korv::ui::FormRegistry::add<TFRelEtiqueta_Korvelta>();
    korv::ui::FormRegistry::add<TFRelfatura_Lote>();
    korv::ui::FormRegistry::add<TFRelFrete>();
    korv::ui::FormRegistry::add<TFRelAnalitico_Fatura2>();
    korv::ui::FormRegistry::add<TFRelFaturaMtel>();
    korv::ui::FormRegistry::add<TFRelNd_Nao_Faturada>();
    korv::ui::FormRegistry::add<TFRelPreFatEpson>();
    korv::ui::FormRegistry::add<TFRelFatura_Cliente>();
    korv::ui::FormRegistry::add<TFRelFaturamento_Filial>();
    korv::ui::FormRegistry::add<TFRelFaturamento_Emergencias>();
    korv::ui::FormRegistry::add<TFRelFaturaFiscal>();
    korv::ui::FormRegistry::add<TFRelGraficoNCR>();
    korv::ui::FormRegistry::add<TFRelPreemissao>();
    korv::ui::FormRegistry::add<TFRelFatura_Prolan>();
    korv::ui::FormRegistry::add<TFRelFatura_Credicard>();
    korv::ui::FormRegistry::add<TFRelFatura_Noritsu>();
    korv::ui::FormRegistry::add<TFRelFatura_Equant>();
    korv::ui::FormRegistry::add<TFRelFatura_NCR>();
    korv::ui::FormRegistry::add<TFRelFatura_Bull>();
    korv::ui::FormRegistry::add<TFRelCortesia_Ingenico>();
    korv::ui::FormRegistry::add<TFrmRelRecebimento>();
    korv::ui::FormRegistry::add<TFEspecificaFaturamento>();
    korv::ui::FormRegistry::add<TFCadGrupoEmpresaCliente>();
    korv::ui::FormRegistry::add<TFCadJutificaNdNaoFaturada>();
    korv::ui::FormRegistry::add<TFCadAjusteFiscal>();
    korv::ui::FormRegistry::add<TfLiberaLoteND_DocFiscal>();
    korv::ui::FormRegistry::add<TFImportaFaturaSIT>();
    korv::ui::FormRegistry::add<TFImportaFaturas>();
    korv::ui::FormRegistry::add<TFrmCadastraNFOBSCabecalho>();
    korv::ui::FormRegistry::add<TFrmOperNF>();
    // Differs from TFrmOperNF above in the case of its second letter as well as in its ending; C++
    // treats the spelling strictly.
    korv::ui::FormRegistry::add<TfrmOperNFItem>();
    korv::ui::FormRegistry::add<TFrmServicoNF>();
    // Finds the pairs of company group and client. The columns are listed by name, and
    // NR_PROXIMA_FATURA has to be among them because the grid shows it, although it is neither a
    // filter nor returned. Captions pair with campos by position: the first edit filters CODIGO,
    // the second CODIGO_CNPJ_CPF. Both are returned, in registers 1 and 2, so the caller receives
    // the whole pair and not the group alone.
    const ConfigPesquisaSimples gruposCliente{
        .titulo = QStringLiteral("Pesquisa de Grupo Empresa x Cliente"),
        .tabela = QStringLiteral("dbo.grupoempresacliente"),
        .colunas = QStringLiteral("CODIGO, CODIGO_CNPJ_CPF, NR_PROXIMA_FATURA"),
        .rotulos = {QStringLiteral("Código do Grupo"), QStringLiteral("CNPJ do Cliente")},
        .campos = QStringLiteral("CODIGO,CODIGO_CNPJ_CPF"),
        .campoChave = QStringLiteral("CODIGO"),
        .ordem = QStringLiteral("CODIGO, CODIGO_CNPJ_CPF"),
        .retornos = {QStringLiteral("CODIGO"), QStringLiteral("CODIGO_CNPJ_CPF"), {}, {}},
        .grade = {{QStringLiteral("CODIGO"), QStringLiteral("Código do Grupo")},
                  {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("CNPJ do Cliente")},
                  {QStringLiteral("NR_PROXIMA_FATURA"), QStringLiteral("Próxima Fatura")}},
        .contem = true,
        .limpaRetornosSemCampo = true};
    // The lambda keeps its own copy of the settings, since gruposCliente ends with this function
    // while the registry goes on using the lambda. Each call creates a fresh form without a
    // parent.
    korv::ui::FormRegistry::add(QStringLiteral("TFPesqGrupoEmpresaCliente"),
                                [gruposCliente] { return new TFPesqSimples(nullptr, gruposCliente); });
    // Finds clients by tax id or name. Only these two columns are selected, so a further grid or
    // return column must be added to colunas as well. Register 1 receives the tax id and register
    // 2 the name. Rows are sorted by tax id first, and the name decides only between equal ones.
    const ConfigPesquisaSimples clientes{
        .titulo = QStringLiteral("Pesquisa de Cliente"),
        .tabela = QStringLiteral("dbo.cliente"),
        .colunas = QStringLiteral("CODIGO_CNPJ_CPF, NOME"),
        .rotulos = {QStringLiteral("CNPJ do Cliente"), QStringLiteral("Razão Social/Nome")},
        .campos = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
        .campoChave = QStringLiteral("CODIGO_CNPJ_CPF"),
        .ordem = QStringLiteral("CODIGO_CNPJ_CPF, NOME"),
        .retornos = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME"), {}, {}},
        .grade = {{QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("CNPJ do Cliente")},
                  {QStringLiteral("NOME"), QStringLiteral("Razão Social/Nome")}},
        .contem = true,
        .limpaRetornosSemCampo = true};
    // The key mentions the company group, but the search reads dbo.cliente alone and applies no
    // group filter in this configuration.
    korv::ui::FormRegistry::add(QStringLiteral("TFPesqClienteGrupoEmpresa"),
                                [clientes] { return new TFPesqSimples(nullptr, clientes); });
    // Like the service invoice search, this one has a class of its own and is registered under an
    // explicit text key.
    korv::ui::FormRegistry::add<TFPesqComplexaFatura>(QStringLiteral("TFPesqComplexaFatura"));
    // The one screen here that comes from billing/rodoviario.
    korv::ui::FormRegistry::add<TFCadFaturamentoOperacaoRodoviaria>();
    // Adds the cost centre screens and lookups, kept in their own unit. Calling that function
    // elsewhere too would register the same forms a second time.
    RegistraFormsCentroCusto();
}
