#pragma once

// The reason-for-change dialog of the tariff screens, answered as a clerk does, and the count of
// dialogs a test saw.

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "forms/ULogAlteracao.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"

namespace tarifastest {

// The next reason dialog takes the demo reason "REAJUSTE ANUAL - 1" with `observacao` and OK.
inline void respondeMotivo(korv::ui::DialogHook& hook, const QString& observacao)
{
    hook.answerDialog("TFLogAlteracao", [observacao](QWidget& janela) {
        auto& dialogo = static_cast<TFLogAlteracao&>(janela);
        dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(QStringLiteral("REAJUSTE ANUAL - 1")));
        dialogo.Memo_Observacao->setPlainText(observacao);
        korv::ui::user::click(dialogo.Btn_OK);
        return dialogo.result();
    });
}

// How many dialogs of `classe` the hook has seen.
inline int dialogosMostrados(const korv::ui::DialogHook& hook, const char* classe)
{
    int vezes = 0;
    for (const auto& dialogo : hook.shown())
        vezes += dialogo.className == QLatin1String(classe);
    return vezes;
}

}  // namespace tarifastest
