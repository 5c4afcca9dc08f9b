#pragma once

// The payer dialog of a new dispatch note answered as a clerk: the sender pays and the tax ids
// are typed into the dialog's party edits, each left as the clerk moves on.
#include <QRadioButton>
#include <QString>

#include "dispatch/telas/UCadNotaDespachoPagador.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"

namespace dispatchtest {

inline void respondePagadorRemetente(korv::ui::DialogHook& hook, const QString& remetente, const QString& destinatario)
{
    hook.answerDialog(QStringLiteral("FCadNotaDespachoPagador"), [remetente, destinatario](QWidget& janela) {
        auto& dialogo = static_cast<TFCadNotaDespachoPagador&>(janela);
        korv::ui::user::click(dialogo.DbRGr_Paga->button(0));
        korv::ui::user::typeText(&dialogo, QStringLiteral("DbEdt_ClienteRem"), remetente);
        if (!destinatario.isEmpty())
            korv::ui::user::typeText(&dialogo, QStringLiteral("DbEdt_ClienteDest"), destinatario);
        korv::ui::user::click(dialogo.btnOk);
        return dialogo.result();
    });
}

}  // namespace dispatchtest
