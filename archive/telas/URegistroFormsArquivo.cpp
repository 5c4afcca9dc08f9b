/*
 * Hands the archive's screen classes to FormRegistry, one template call per class. The class
 * itself is the template argument, so a new screen needs two lines here: the include that declares
 * it and its own add call.
 */
#include "archive/telas/URegistroFormsArquivo.h"

#include "archive/telas/UCadArquivo.h"
#include "archive/telas/UDocEmprestado.h"
#include "archive/telas/UISO9000.h"
#include "archive/telas/UImpressaoEtiquetaGED.h"
#include "archive/telas/UPesqSimplesArquivoCaixas.h"
#include "archive/telas/URecebeProtocoloDistribuicaoInterna.h"
#include "archive/telas/URelAcompanhamentoRetDocto.h"
#include "platform/ui/FormRegistry.h"

void RegistraFormsArquivo()
{
    korv::ui::FormRegistry::add<TFCadArquivo>();
    korv::ui::FormRegistry::add<TFPesqSimplesArquivoCaixas>();
    korv::ui::FormRegistry::add<TFRelAcompanhamentoRetDocto>();
    korv::ui::FormRegistry::add<TfrmDocEmprestado>();
    korv::ui::FormRegistry::add<TFRecebeProtocoloDistribuicaoInterna>();
    korv::ui::FormRegistry::add<TFImpressaoEtiquetaGED>();
    korv::ui::FormRegistry::add<TFrmISO9000>();
}
