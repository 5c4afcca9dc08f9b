/*
 * Fills the form registry with the fleet and manifest screens, one add call per screen class.
 * RegistraFormsRomaneio is the single entry point: it takes nothing, returns nothing and leaves
 * its whole result in FormRegistry. Two kinds of call are mixed in the list. Registration and
 * report screens go in by type alone, while the search screens also hand over a text name equal to
 * their class name. A screen absent from the list is not put in the registry by this function.
 */
#include "manifests/tela/URegistroFormsRomaneio.h"

#include "manifests/tela/UAtualizaRomaneio.h"
#include "manifests/tela/UCadAgregadoAgendamento.h"
#include "manifests/tela/UCadAgregadoAgendamentoArquivos.h"
#include "manifests/tela/UCadAgregadoHistoricoPagamento.h"
#include "manifests/tela/UCadAgregadoHomologacao.h"
#include "manifests/tela/UCadAgregadoNFTerceiro.h"
#include "manifests/tela/UCadAgregadoPagamento.h"
#include "manifests/tela/UCadAgregadoPagamentoTipo.h"
#include "manifests/tela/UPesqAgregadoPagamento.h"
#include "manifests/tela/UCadAgregadoRemuneracao.h"
#include "manifests/tela/UCadDespesaOperacao.h"
#include "manifests/tela/UCadEscolta.h"
#include "manifests/tela/URelRastreamento.h"
#include "manifests/tela/URelResumoRol.h"
#include "manifests/tela/URelOrdemAbastecimento.h"
#include "manifests/tela/UCadSacos.h"
#include "manifests/tela/UCadSacosLote.h"
#include "manifests/tela/UCadEscoltaEmpresa.h"
#include "manifests/tela/UPesqComplexaEscoltaEmpresa.h"
#include "manifests/tela/UPesqComplexaEscoltaTipo.h"
#include "manifests/tela/UCadModeloVeiculo.h"
#include "manifests/tela/UCadMotorista.h"
#include "manifests/tela/UCadOperador.h"
#include "manifests/tela/UCadFornecedorEquipamentoRastreio.h"
#include "manifests/tela/UCadOrdemAbastecimento.h"
#include "manifests/tela/UResumoProdutividadeMetas.h"
#include "manifests/tela/UCadOrdemAbastecimentoPosto.h"
#include "manifests/tela/UPesqSimplesOrdemAbastecimento.h"
#include "manifests/tela/UCadVeiculo.h"
#include "manifests/tela/UCadModeloVeiculoClassificacao.h"
#include "manifests/tela/UCadOperacaoVeiculo.h"
#include "manifests/tela/UCadRomaneio.h"
#include "manifests/tela/UPesqClienteMotorista.h"
#include "manifests/tela/UPesqComplexaRomaneio.h"
#include "manifests/tela/UPesqSimplesDespesaOperacao.h"
#include "manifests/tela/UPesqSimplesVeiculoClassificacao.h"
#include "platform/ui/FormRegistry.h"

// Must run before code looks up one of these screens in the registry. Adding a screen takes two
// changes here: its header among the includes, since add is a template named with the class, and
// its own add line below.
void RegistraFormsRomaneio()
{
    korv::ui::FormRegistry::add<TFCadRomaneio>();
    korv::ui::FormRegistry::add<TFCadAgregadoRemuneracao>();
    korv::ui::FormRegistry::add<TFCadAgregadoAgendamento>();
    korv::ui::FormRegistry::add<TFCadAgregadoAgendamentoArquivos>();
    korv::ui::FormRegistry::add<TFCadAgregadoPagamentoTipo>();
    korv::ui::FormRegistry::add<TFCadAgregadoPagamento>();
    korv::ui::FormRegistry::add<TFCadAgregadoHistoricoPagamento>();
    korv::ui::FormRegistry::add<TFCadAgregadoHomologacao>();
    korv::ui::FormRegistry::add<TFCadAgregadoNFTerceiro>();
    // The name is passed as text because search screens are asked for by text elsewhere, as the
    // report screens do when they give "TFPesqSimplesMotorista" to CriaFiltroPesquisa. The
    // compiler does not tie the literal to the class, so renaming the class means changing the
    // string by hand, together with the callers that use it.
    korv::ui::FormRegistry::add<TFPesqAgregadoPagamento>(QStringLiteral("TFPesqAgregadoPagamento"));
    korv::ui::FormRegistry::add<TFAtualizaRomaneio>();
    korv::ui::FormRegistry::add<TFPesqComplexaRomaneio>(QStringLiteral("TFPesqComplexaRomaneio"));
    korv::ui::FormRegistry::add<TFCadDespesaOperacao>();
    korv::ui::FormRegistry::add<TFCadOperador>();
    korv::ui::FormRegistry::add<TFCadModeloVeiculo>();
    korv::ui::FormRegistry::add<TFCadMotorista>();
    korv::ui::FormRegistry::add<TFCadVeiculo>();
    korv::ui::FormRegistry::add<TFCadModeloVeiculoClassificacao>();
    korv::ui::FormRegistry::add<TFCadOperacaoVeiculo>();
    korv::ui::FormRegistry::add<TFCadOrdemAbastecimento>();
    korv::ui::FormRegistry::add<TFResumoProdutividadeMetas>();
    korv::ui::FormRegistry::add<TFCadFornecedorEquipamentoRastreio>();
    korv::ui::FormRegistry::add<TFCadOrdemAbastecimentoPosto>();
    korv::ui::FormRegistry::add<TFCadEscolta>();
    // The three TFRel classes are report screens and are added by type alone, with no text name,
    // like the registration screens around them.
    korv::ui::FormRegistry::add<TFRelResumoRol>();
    korv::ui::FormRegistry::add<TFRelRastreamento>();
    korv::ui::FormRegistry::add<TFRelOrdemAbastecimento>();
    korv::ui::FormRegistry::add<TFCadSacos>();
    korv::ui::FormRegistry::add<TFCadSacosLote>();
    korv::ui::FormRegistry::add<TFCadEscoltaEmpresa>();
    // From here to the end the entries are search screens, and each literal repeats its class name
    // letter for letter. A slip in one would still compile and would register the screen under the
    // mistyped name.
    korv::ui::FormRegistry::add<TFPesqComplexaEscoltaEmpresa>(QStringLiteral("TFPesqComplexaEscoltaEmpresa"));
    korv::ui::FormRegistry::add<TFPesqComplexaEscoltaTipo>(QStringLiteral("TFPesqComplexaEscoltaTipo"));
    korv::ui::FormRegistry::add<TFPesqSimplesOrdemAbastecimento>(QStringLiteral("TFPesqSimplesOrdemAbastecimento"));
    korv::ui::FormRegistry::add<TFPesqSimplesVeiculoClassificacao>(QStringLiteral("TFPesqSimplesVeiculoClassificacao"));
    korv::ui::FormRegistry::add<TFPesqClienteMotorista>(QStringLiteral("TFPesqClienteMotorista"));
    korv::ui::FormRegistry::add<TFPesqSimplesDespesaOperacao>(QStringLiteral("TFPesqSimplesDespesaOperacao"));
}
