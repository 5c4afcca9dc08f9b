/*
 * Adds the document screens to the form registry, one call per screen class. The class is a
 * template argument, so its header must be included above; a new screen needs both the include and
 * a line in the function.
 */
#include "documents/telas/URegistroFormsDocumentos.h"

#include "documents/telas/UCadColetaArquivos.h"
#include "documents/telas/UCadDoctoDiversos.h"
#include "documents/telas/UCadColetaXNotaDespacho.h"
#include "documents/telas/UCadMinuta.h"
#include "documents/telas/UCadNotaDespachoSimples.h"
#include "documents/telas/UCadPrefixo.h"
#include "documents/telas/URelCartaCorrecao.h"
#include "documents/telas/URelEmissao_Diaria.h"
#include "documents/telas/URelEmissao_Operador.h"
#include "documents/telas/URelND.h"
#include "documents/telas/UCadNotaDespachoIntervalo.h"
#include "documents/telas/UPesquisaIntervaloND.h"
#include "documents/telas/UConfigImpressao.h"
#include "documents/telas/UDocumentosFiscaisND.h"
#include "documents/telas/UImpressaoCadNotaDespacho.h"
#include "documents/telas/UImpressaoND.h"
#include "documents/telas/UPesqComplexaNotaFiscal.h"
#include "documents/telas/UPesqComplexa_Coleta_ND.h"
#include "documents/telas/URelCtrc.h"
#include "documents/telas/URelHouse.h"
#include "documents/telas/URelListagem_NF_Cubagem.h"
#include "documents/telas/URelNota_Despacho.h"
#include "documents/telas/URelPreviewFiscal.h"
#include "platform/ui/FormRegistry.h"

// Registration happens only when this function is called; nothing here registers itself at
// start-up.
void RegistraFormsDocumentos()
{
    korv::ui::FormRegistry::add<TFImpressaoND>();
    korv::ui::FormRegistry::add<TFCadColetaXNotaDespacho>();
    korv::ui::FormRegistry::add<TFCadColetaArquivos>();
    korv::ui::FormRegistry::add<TFCadMinuta>();
    korv::ui::FormRegistry::add<TFCadNotaDespachoSimples>();
    korv::ui::FormRegistry::add<TFCadPrefixo>();
    // Declared in URelCartaCorrecao.h: the header has a "Rel" that the class name lacks.
    korv::ui::FormRegistry::add<TFCartaCorrecao>();
    korv::ui::FormRegistry::add<TFRelND>();
    korv::ui::FormRegistry::add<TFRelEmissao_Diaria>();
    korv::ui::FormRegistry::add<TFRelEmissao_Operador>();
    korv::ui::FormRegistry::add<TFCadNotaDespachoIntervalo>();
    // This screen derives from DialogForm while TFCartaCorrecao derives from Form; the same call
    // takes both.
    korv::ui::FormRegistry::add<TFPesquisaIntervaloND>();
    korv::ui::FormRegistry::add<TFCadDoctoDiversos>();
    korv::ui::FormRegistry::add<TFPesqComplexa_Coleta_ND>();
    korv::ui::FormRegistry::add<TFPesqComplexaNotaFiscal>();
    korv::ui::FormRegistry::add<TFConfigImpressao>();
    korv::ui::FormRegistry::add<TFRelListagem_NF_Cubagem>();
    // This class and the next begin with T and not TF like the rest, so a search for "TF" names
    // passes them over.
    korv::ui::FormRegistry::add<TImpressaoCadNotaDespacho>();
    korv::ui::FormRegistry::add<TDocumentosFiscaisND>();
    korv::ui::FormRegistry::add<TFRelCtrc>();
    korv::ui::FormRegistry::add<TFRelHouse>();
    korv::ui::FormRegistry::add<TFRelPreviewFiscal>();
    korv::ui::FormRegistry::add<TFRelNota_Despacho>();
}
