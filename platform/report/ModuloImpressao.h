#pragma once

// Printing lives in a module of its own, korvelta-impressao.so (platform/report/impressao),
// loaded by the first print: Qt's printing library is not loaded at start-up. Saida.h is what
// the rest of the program calls. The module calls nothing of ours by name (the program holds our
// libraries and exports almost nothing): what it needs from us comes in the request.

#include <QPageLayout>
#include <QString>

class QDialog;
class QPagedPaintDevice;

namespace korv::report {

struct PedidoImpressao {
    QPageLayout layout;
    QString nomeDocumento;
    QString arquivoPdf;  // not empty: the printer writes this PDF file instead of printing
    // Runs the print dialog modally (through the dialog host); null: no dialog.
    int (*executaDialogo)(QDialog& dialogo) = nullptr;
    // Paints every page on the printer; false when it could not paint.
    bool (*pintaPaginas)(QPagedPaintDevice& impressora, void* contexto) = nullptr;
    void* contexto = nullptr;
};

struct EntradasModuloImpressao {
    // False when the dialog was cancelled or the pages could not be painted.
    bool (*imprime)(const PedidoImpressao& pedido);
};

}  // namespace korv::report

#define KORVELTA_MODULO_IMPRESSAO "korvelta-impressao.so"
#define KORVELTA_MODULO_IMPRESSAO_ENTRADA "korvelta_modulo_impressao"
