// Leaving a field runs its exit handler once: a message box or window taking the focus while the
// handler runs, and the Return key, are no leaving.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"
#include "platform/ui/UserActions.h"

namespace {

namespace user = korv::ui::user;

void focoVaiParaOutraJanela(QLineEdit* edit)
{
    QFocusEvent saida(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &saida);
}

TEST(SaidaCampo, RunsOnceWhenTheHandlerShowsAMessage)
{
    QWidget tela;
    auto* layout = new QVBoxLayout(&tela);
    auto* campo = new QLineEdit(&tela);
    auto* outro = new QLineEdit(&tela);
    layout->addWidget(campo);
    layout->addWidget(outro);
    int vezes = 0;
    QString lido;
    AoSair(campo, &tela, [&] {
        ++vezes;
        lido = campo->text();
        campo->clear();                  // a refused value is emptied ...
        focoVaiParaOutraJanela(campo);  // ... and its message box takes the focus
    });

    user::typeText(campo, QStringLiteral("123"));
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(lido, QStringLiteral("123"));

    user::typeText(campo, QStringLiteral("4"), false);
    user::pressKey(campo, Qt::Key_Return);
    focoVaiParaOutraJanela(campo);
    EXPECT_EQ(vezes, 1) << "Return and another window taking the focus are no leaving";

    QFocusEvent clique(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(campo, &clique);
    EXPECT_EQ(vezes, 2);
}

}  // namespace
