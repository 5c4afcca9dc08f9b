/*
 * Hands the form classes of this module to the form registry, one call for each class. The class
 * is given as the template argument, so its full declaration is needed here and the includes above
 * the function go hand in hand with the calls inside it. The function creates no form itself,
 * takes no argument and reports nothing back.
 */
#include "management/telas/URegistroFormsGestao.h"

#include "management/telas/UAcessoAnaliseResultado.h"
#include "management/telas/UCadAWBPrejuizo.h"
#include "management/telas/UCadAnaliseResultadoTipoOcorrencia.h"
#include "management/telas/UCadNotaDespachoPrejuizo.h"
#include "management/telas/UCadVendedor.h"
#include "management/telas/UFrmRastreamento.h"
#include "management/telas/UManutencaoRP.h"
#include "management/telas/UManutencaoRPO.h"
#include "management/telas/URelCTAAWB.h"
#include "management/telas/URelEmissao_Alteracao.h"
#include "management/telas/URelOperacional_Cliente.h"
#include "management/telas/URelPerformanceGrupo.h"
#include "management/telas/URelProdutividadeVeiculo.h"
#include "management/telas/URelPerformance_Cliente_Sem_Vendedor.h"
#include "management/telas/URelPerformance_Percurso.h"
#include "management/telas/URelPerformance_VendedorXCliente.h"
#include "management/telas/URelPerformance_VendedorXCliente_6meses.h"
#include "management/telas/URelRPOClientes.h"
#include "management/telas/URel_Coleta_Entrega_por_Agente.h"
#include "management/telas/UReverteStatus.h"
#include "management/telas/UWizard.h"
#include "platform/ui/FormRegistry.h"

// A new screen needs both its include and its line here. With the include alone the program still
// compiles, but the form stays out of the registry as far as this function goes, so the omission
// shows only at run time. Class and header names do not always match: TFRelPerformance_Grupo, for
// one, comes from URelPerformanceGrupo.h.
void RegistraFormsGestao()
{
    korv::ui::FormRegistry::add<TFCadVendedor>();
    korv::ui::FormRegistry::add<TFCadAnaliseResultadoTipoOcorrencia>();
    korv::ui::FormRegistry::add<TFCadAWBPrejuizo>();
    korv::ui::FormRegistry::add<TFCadNotaDespachoPrejuizo>();
    korv::ui::FormRegistry::add<TFReverteStatus>();
    korv::ui::FormRegistry::add<TFManutencaoRP>();
    korv::ui::FormRegistry::add<TFAcessoAnaliseResultado>();
    korv::ui::FormRegistry::add<TFManutencaoRPO>();
    korv::ui::FormRegistry::add<TFWizard>();
    korv::ui::FormRegistry::add<TFRelPerformance_Grupo>();
    korv::ui::FormRegistry::add<TFRelProdutividadeVeiculo>();
    korv::ui::FormRegistry::add<TFRelOperacional_Cliente>();
    korv::ui::FormRegistry::add<TFRelPerformance_Percurso>();
    korv::ui::FormRegistry::add<TFRelPerformance_Cliente_Sem_Vendedor>();
    korv::ui::FormRegistry::add<TFRelPerformance_VendedorXCliente>();
    korv::ui::FormRegistry::add<TFRelPerformance_VendedorXCliente_6meses>();
    korv::ui::FormRegistry::add<TFRel_Coleta_Entrega_por_Agente>();
    korv::ui::FormRegistry::add<TFRelCTAAWB>();
    korv::ui::FormRegistry::add<TFRelEmissao_Alteracao>();
    korv::ui::FormRegistry::add<TFrmRastreamento>();
    korv::ui::FormRegistry::add<TFRelRPOClientes>();
}
