#include "billing/tela/URegistroFormsFatura.h"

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
#include "billing/tela/URelDiario_Crb.h"
#include "billing/tela/URelPendencia_Crb.h"
#include "billing/tela/URelNd_Nao_FaturadaCliente.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsFatura()
{
    korv::ui::FormRegistry::add<TFCadFatura>();
    korv::ui::FormRegistry::add<TFCadContasReceber>();
    korv::ui::FormRegistry::add<TFCadFaturaArquivo>();
    korv::ui::FormRegistry::add<TFrmNotaFiscal>();
    korv::ui::FormRegistry::add<TFRelCentro_Custo_CEA>();
    korv::ui::FormRegistry::add<TFPesqComplexaNF>(QStringLiteral("TFPesqComplexaNF"));
    korv::ui::FormRegistry::add<TFRelNd_Nao_FaturadaCliente>();
    korv::ui::FormRegistry::add<TFRelDiario_Crb>();
    korv::ui::FormRegistry::add<TFRelPendencia_Crb>();
    korv::ui::FormRegistry::add<TFrmRelRecebimento>();
    korv::ui::FormRegistry::add<TFEspecificaFaturamento>();
    korv::ui::FormRegistry::add<TFPesqComplexaFatura>(QStringLiteral("TFPesqComplexaFatura"));
    korv::ui::FormRegistry::add<TFCadFaturamentoOperacaoRodoviaria>();
    RegistraFormsCentroCusto();
}
