// Printing on Qt's printing library, in the module korvelta-impressao.so (see
// platform/report/ModuloImpressao.h).
#include <QPrintDialog>
#include <QPrinter>

#include "platform/report/ModuloImpressao.h"

namespace korv::report {

namespace {

// Layout, document name and any PDF output are set before the dialog runs, so it opens on those
// settings and its choices land in the same printer that is painted. A dialog that is not accepted
// returns false before pintaPaginas runs, so no page is drawn.
bool imprime(const PedidoImpressao& pedido)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setFullPage(true);
    impressora.setPageLayout(pedido.layout);
    impressora.setDocName(pedido.nomeDocumento);
    if (!pedido.arquivoPdf.isEmpty()) {
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pedido.arquivoPdf);
    }
    if (pedido.executaDialogo) {
        QPrintDialog dialogo(&impressora);
        dialogo.setObjectName(QStringLiteral("QPrintDialog"));
        if (pedido.executaDialogo(dialogo) != QDialog::Accepted)
            return false;
    }
    return pedido.pintaPaginas(impressora, pedido.contexto);
}

}  // namespace

}  // namespace korv::report

// C linkage keeps the name unmangled, so it can be looked up by this exact text.
extern "C" __attribute__((visibility("default"))) const korv::report::EntradasModuloImpressao* korvelta_modulo_impressao()
{
    static const korv::report::EntradasModuloImpressao entradas{&korv::report::imprime};
    return &entradas;
}
