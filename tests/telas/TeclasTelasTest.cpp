// What the clerk's keyboard does on the screens: Alt letters that act where the clerk is, Tab
// in the order of the screen, and fields that take no typing looking so.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "app/UCadUsuario.h"
#include "forms/UListaDetalhe.h"
#include "parties/UCadCliente.h"
#include "parties/UCadGrupoCliente.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"
#include "platform/ui/UserActions.h"
#include "tests/telas/TelasFixture.h"

namespace {

namespace user = korv::ui::user;

template <class Tela>
std::unique_ptr<Tela> mostraAtiva()
{
    auto tela = std::make_unique<Tela>();
    tela->setAttribute(Qt::WA_DeleteOnClose, false);
    tela->show();
    // Alt letters reach only the window that has the keyboard.
    tela->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    return tela;
}

class TeclasTelasTest : public telastest::AdminTest {};

// Alt+I is the Incluir of the part shown: the member list's on its tab, the tool bar's elsewhere
// (one owner per letter, so Qt never finds two buttons for it).
TEST_F(TeclasTelasTest, AltIOnTheMemberTabStartsAMemberAndOnTheGroupTabAGroup)
{
    auto tela = mostraAtiva<TFCadGrupoCliente>();
    tela->Editor().abrePorChaves({QStringLiteral("ACM")});
    tela->Botoes();
    const QKeySequence altI(Qt::ALT | Qt::Key_I);

    tela->pgCtrl->setCurrentWidget(tela->Faturamento);
    user::processEvents();
    EXPECT_EQ(tela->Faturamento->Incluir->shortcut(), altI) << "a new member";
    EXPECT_TRUE(tela->Incluir->shortcut().isEmpty()) << "not a new group";
    EXPECT_TRUE(tela->Gravar->shortcut().isEmpty());
    EXPECT_EQ(tela->Pesquisar->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P)) << "the list has no Pesquisar";

    tela->pgCtrl->setCurrentIndex(0);
    user::processEvents();
    EXPECT_EQ(tela->Incluir->shortcut(), altI) << "back on the group, a new group";
    EXPECT_EQ(tela->Gravar->shortcut(), QKeySequence(Qt::ALT | Qt::Key_G));
    user::click(tela->Incluir);
    EXPECT_EQ(tela->Qry->state(), korv::db::DatasetState::Insert);
    user::click(tela->Cancelar);
}

TEST_F(TeclasTelasTest, TheUserScreensButtonsHaveTheirOwnAltLetters)
{
    auto tela = std::make_unique<TFCadUsuario>();
    QMap<QKeySequence, QString> letras;
    for (const QPushButton* botao : tela->findChildren<QPushButton*>()) {
        if (botao->isHidden() || botao->text().isEmpty())
            continue;
        const QKeySequence letra = QKeySequence::mnemonic(botao->text());
        EXPECT_FALSE(letra.isEmpty()) << botao->objectName().toStdString() << " has no Alt letter";
        if (letra.isEmpty())
            continue;
        EXPECT_FALSE(letras.contains(letra))
            << botao->objectName().toStdString() << " and " << letras.value(letra).toStdString();
        letras.insert(letra, botao->objectName());
    }
}

TEST_F(TeclasTelasTest, TabGoesFromTheCepToTheStateAndCityOfTheSameAddress)
{
    auto tela = std::make_unique<TFCadCliente>();
    auto proximo = [&](const char* nome) {
        QWidget* widget = user::control<QWidget>(tela.get(), QString::fromLatin1(nome));
        do
            widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) || widget->isHidden());
        return widget->objectName();
    };
    for (const char* sufixo : {"1", "2", "3"}) {
        const QString cep = QStringLiteral("DbEdt_Cep") + QLatin1String(sufixo);
        EXPECT_EQ(proximo(cep.toLatin1().constData()), QStringLiteral("Edt_Estado") + QLatin1String(sufixo));
    }
}

// Header fields filled by a lookup take the focus for copying but no typing: they look so, and
// stay readable while the screen is browsing.
TEST_F(TeclasTelasTest, ClientGroupFieldsOfTariffAndSurchargeScreensLookReadOnly)
{
    for (const char* classe : {"TFCadTarifaAerea", "TFCadTarifaRodoviaria", "TFCadGeneralidade"}) {
        SCOPED_TRACE(classe);
        std::unique_ptr<QWidget> tela(korv::ui::FormRegistry::create(QString::fromLatin1(classe)));
        ASSERT_TRUE(tela);
        for (const char* nome : {"Edt_SiglaGrupo", "Edt_DescricaoGrupo"}) {
            auto* edit = tela->findChild<QLineEdit*>(QString::fromLatin1(nome));
            ASSERT_TRUE(edit) << nome;
            EXPECT_TRUE(edit->isReadOnly()) << nome;
            EXPECT_TRUE(korv::ui::hasReadOnlyLook(edit)) << nome;
            const QPalette cores = edit->palette();
            EXPECT_EQ(cores.color(QPalette::Disabled, QPalette::Text), cores.color(QPalette::Active, QPalette::Text))
                << nome << ": readable while disabled";
            EXPECT_NE(cores.color(QPalette::Active, QPalette::Base), QApplication::palette().color(QPalette::Base))
                << nome << ": not the look of a typed field";
        }
    }
}

}  // namespace
