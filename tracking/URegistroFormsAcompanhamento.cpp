/*
 * Adds the form classes of the tracking module to korv::ui::FormRegistry, one templated call per
 * class. The class itself is the template argument, so there is no list of names to keep in step,
 * and the single function here is the entry point the rest of the program calls.
 */
#include "tracking/URegistroFormsAcompanhamento.h"

#include "platform/ui/FormRegistry.h"
#include "tracking/UCadCodOcorrencia.h"
#include "tracking/UCadIndenizadas.h"
#include "tracking/UCadOcorrenciaDadosRequeridos.h"
#include "tracking/UCadOcorrenciaTipo.h"
#include "tracking/UCadRegistroOcorrencia.h"
#include "tracking/UDataEntregaAWB.h"
#include "tracking/UDataEntregaND.h"
#include "tracking/URelAcompanhamento_Entrega.h"
#include "tracking/URelCarga_Retorno.h"
#include "tracking/URelEntrega_Cliente.h"
#include "tracking/URelIndenizacoes.h"
#include "tracking/URelPendencia.h"
#include "tracking/URelPendencia_Entrega.h"
#include "tracking/UPesqSimplesCodOcorrencia.h"
#include "tracking/UPesqSimplesOcorrenciaAplicar.h"
#include "tracking/UcadAcompanhamento.h"

// A new screen needs two edits: its header included above, so that the class is declared, and an
// add line here. The calls run in the order written and hold no state of their own.
void RegistraFormsAcompanhamento()
{
    korv::ui::FormRegistry::add<TFcadAcompanhamento>();
    korv::ui::FormRegistry::add<TFDataEntregaND>();
    korv::ui::FormRegistry::add<TFDataEntregaAWB>();
    korv::ui::FormRegistry::add<TFCadCodOcorrencia>();
    korv::ui::FormRegistry::add<TFCadOcorrenciaTipo>();
    korv::ui::FormRegistry::add<TFCadOcorrenciaDadosRequeridos>();
    korv::ui::FormRegistry::add<TFPesqSimplesCodOcorrencia>();
    korv::ui::FormRegistry::add<TFPesqSimplesOcorrenciaAplicar>();
    korv::ui::FormRegistry::add<TFCadRegistroOcorrencia>();
    korv::ui::FormRegistry::add<TFCadIndenizadas>();
    korv::ui::FormRegistry::add<TFRelIndenizacoes>();
    korv::ui::FormRegistry::add<TFRelAcompanhamento_Entrega>();
    korv::ui::FormRegistry::add<TFRelEntrega_Cliente>();
    korv::ui::FormRegistry::add<TFRelCarga_Retorno>();
    korv::ui::FormRegistry::add<TFRelPendencia>();
    korv::ui::FormRegistry::add<TFRelPendencia_Entrega>();
}
