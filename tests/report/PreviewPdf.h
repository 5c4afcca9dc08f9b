#pragma once

// Answers the next report preview as a clerk exporting it to a PDF file does; `mostrado` tells
// whether a preview came up.
#include <QString>
#include <QToolButton>
#include <QWidget>

#include "platform/ui/DialogHost.h"

namespace reporttest {

inline void exportaPreviewPara(korv::ui::DialogHook& hook, const QString& pdf, bool& mostrado)
{
    mostrado = false;
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&hook, pdf, &mostrado](QWidget& janela) {
        mostrado = true;
        hook.answerNextFileName(pdf);
        janela.findChild<QToolButton*>(QStringLiteral("Btn_Exportar"))->click();
        return 0;
    });
}

}  // namespace reporttest
