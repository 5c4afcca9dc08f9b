/*
 * Pairs form classes with text names in the shared FormRegistry, in one function that is called
 * once the registry is to know them. Each name is the class's own name written out as a string,
 * and the class itself is passed as a template argument, which is why the header of every form is
 * included here. The function creates no form and keeps no state of its own.
 */
#include "parties/URegistroFormsClientes.h"

#include "parties/UCadAgente.h"
#include "parties/UCadAgenteComExcecaoVigencia.h"
#include "parties/UCadAgenteComExcecaoVigenciaArquivos.h"
#include "parties/UCadBanco.h"
#include "parties/UCadCliente.h"
#include "parties/UCadClienteClasssificacao.h"
#include "parties/UCadClienteConfrete.h"
#include "parties/UCadClienteEmail.h"
#include "parties/UCadClienteSeguro.h"
#include "parties/UCadClienteConteudo.h"
#include "parties/UCadClienteCFOPNaoImportarQtdePecas.h"
#include "parties/UCadClienteEspecificacao.h"
#include "parties/UCadClienteXFornecedorXParceiro.h"
#include "parties/UCadCodigoCubagem.h"
#include "parties/UCadConteudo.h"
#include "parties/UComprovEntregaExcecao.h"
#include "parties/UEmailAtivacaoSenhaUsuario.h"
#include "parties/UEnviaComunicadoEmail.h"
#include "parties/UFrmCliAcessoWeb.h"
#include "parties/URelDocPend.h"
#include "parties/UCadPAB.h"
#include "parties/UCadEmbalagem.h"
#include "parties/UCadGrupoCliente.h"
#include "parties/UCadSeguradora.h"
#include "parties/UCadSeguradoraApolice.h"
#include "parties/UCadTransportadora.h"
#include "parties/UCadTransportadoraFilial.h"
#include "parties/UCadTransportadoraTarifas.h"
#include "platform/ui/FormRegistry.h"

// The names are added only when this function runs, so it has to be called before any lookup that
// depends on them. To add a form, include its header and add one line with the class and its name.
// The compiler checks the class but not the string, so a misspelt name still builds.
void RegistraFormsClientes()
{
    korv::ui::FormRegistry::add<TFCadCliente>(QStringLiteral("TFCadCliente"));
    korv::ui::FormRegistry::add<TFCadAgente>(QStringLiteral("TFCadAgente"));
    korv::ui::FormRegistry::add<TFCadAgenteComExcecaoVigencia>(QStringLiteral("TFCadAgenteComExcecaoVigencia"));
    // This name begins with the whole of the previous one, so the two forms are told apart only by
    // comparing complete names.
    korv::ui::FormRegistry::add<TFCadAgenteComExcecaoVigenciaArquivos>(
        QStringLiteral("TFCadAgenteComExcecaoVigenciaArquivos"));
    korv::ui::FormRegistry::add<TFCadClienteEmail>(QStringLiteral("TFCadClienteEmail"));
    korv::ui::FormRegistry::add<TFCadClienteSeguro>(QStringLiteral("TFCadClienteSeguro"));
    korv::ui::FormRegistry::add<TFCadClienteConteudo>(QStringLiteral("TFCadClienteConteudo"));
    korv::ui::FormRegistry::add<TFCadClienteCFOPNaoImportarQtdePecas>(
        QStringLiteral("TFCadClienteCFOPNaoImportarQtdePecas"));
    korv::ui::FormRegistry::add<TFCadGrupoCliente>(QStringLiteral("TFCadGrupoCliente"));
    korv::ui::FormRegistry::add<TFCadConteudo>(QStringLiteral("TFCadConteudo"));
    korv::ui::FormRegistry::add<TFCadEmbalagem>(QStringLiteral("TFCadEmbalagem"));
    korv::ui::FormRegistry::add<TFCadTransportadora>(QStringLiteral("TFCadTransportadora"));
    korv::ui::FormRegistry::add<TFCadTransportadoraFilial>(QStringLiteral("TFCadTransportadoraFilial"));
    korv::ui::FormRegistry::add<TFCadTransportadoraTarifas>(QStringLiteral("TFCadTransportadoraTarifas"));
    korv::ui::FormRegistry::add<TFCadBanco>(QStringLiteral("TFCadBanco"));
    korv::ui::FormRegistry::add<TFCadSeguradora>(QStringLiteral("TFCadSeguradora"));
    korv::ui::FormRegistry::add<TFCadSeguradoraApolice>(QStringLiteral("TFCadSeguradoraApolice"));
    // The header that declares this class spells its file name with a triple s, while the class
    // and the registered name use two.
    korv::ui::FormRegistry::add<TFCadClienteClassificacao>(QStringLiteral("TFCadClienteClassificacao"));
    // The class and its registered name lack the "Excecao" found in the header's file name, so a
    // search by file name does not lead to this entry.
    korv::ui::FormRegistry::add<TFComprovEntrega>(QStringLiteral("TFComprovEntrega"));
    korv::ui::FormRegistry::add<TFCadClienteConfrete>(QStringLiteral("TFCadClienteConfrete"));
    korv::ui::FormRegistry::add<TFCadClienteEspecificacao>(QStringLiteral("TFCadClienteEspecificacao"));
    korv::ui::FormRegistry::add<TFCadCodigoCubagem>(QStringLiteral("TFCadCodigoCubagem"));
    korv::ui::FormRegistry::add<TFrmCliAcessoWeb>(QStringLiteral("TFrmCliAcessoWeb"));
    korv::ui::FormRegistry::add<TFEmailAtivacaoSenhaUsuario>(QStringLiteral("TFEmailAtivacaoSenhaUsuario"));
    korv::ui::FormRegistry::add<TFEnviaComunicadoEmail>(QStringLiteral("TFEnviaComunicadoEmail"));
    korv::ui::FormRegistry::add<TFRelDocPend>(QStringLiteral("TFRelDocPend"));
    korv::ui::FormRegistry::add<TFCadPAB>(QStringLiteral("TFCadPAB"));
    korv::ui::FormRegistry::add<TFCadClienteXFornecedorXParceiro>(QStringLiteral("TFCadClienteXFornecedorXParceiro"));
}
