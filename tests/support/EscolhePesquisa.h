#pragma once

// Answers a lookup dialog as a user does: the real dialog runs against the test database, the
// filter is typed into its first edit, Localizar searches and OK takes the row found.
#include <QString>

#include "forms/UPesqSimples.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"

namespace korvtest {

// The next dialog of `classe` (a simple lookup) searches `filtro` and confirms its first row;
// with `cancela` it is closed with Cancela after the search instead.
inline void escolheNaPesquisa(korv::ui::DialogHook& hook, const QString& classe, const QString& filtro,
                              bool cancela = false)
{
    hook.answerDialog(classe, [filtro, cancela](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        korv::ui::user::clearText(pesquisa.Edt(1));
        korv::ui::user::typeText(pesquisa.Edt(1), filtro, false);
        korv::ui::user::click(pesquisa.BotaoPesquisa);
        korv::ui::user::click(cancela ? pesquisa.btnFechar : pesquisa.btnConfirma);
        return pesquisa.result();
    });
}

}  // namespace korvtest
