// Boxes and dialogs shown to the user open above the window they belong to, even when the screen
// that raised them is hidden or stays on top of the others.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "platform/ui/DialogHost.h"

namespace {

using korv::ui::DialogHost;

class DialogoDonoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(DialogHost::hook(), nullptr);
        tela.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        tela.resize(400, 300);
        tela.show();
        QApplication::setActiveWindow(&tela);
        QApplication::processEvents();
    }
    // Runs the check on the modal window once it is shown, then closes it with `resultado`.
    void aoAbrir(std::function<void(QWidget&)> check, int resultado)
    {
        QTimer::singleShot(50, [check, resultado] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            check(*modal);
            static_cast<QDialog*>(modal)->done(resultado);
        });
    }

    QWidget tela{nullptr, Qt::Window};
};

TEST_F(DialogoDonoTest, CaixaDeTelaOcultaAbreSobreAJanelaAtiva)
{
    QWidget oculta;  // a screen driven hidden raises the box
    bool vista = false;
    aoAbrir(
        [&](QWidget& caixa) {
            vista = true;
            EXPECT_EQ(caixa.parentWidget(), &tela);
            EXPECT_TRUE(caixa.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        },
        QMessageBox::Ok);
    korv::ui::MessageSpec spec;
    spec.text = QStringLiteral("Aviso");
    EXPECT_EQ(DialogHost::message(&oculta, spec), QMessageBox::Ok);
    EXPECT_TRUE(vista);
}

TEST_F(DialogoDonoTest, DialogoSemPaiFicaAcimaDaJanelaAtivaSemMudarDeDono)
{
    QDialog dialogo;
    bool visto = false;
    aoAbrir(
        [&](QWidget& aberto) {
            visto = true;
            EXPECT_EQ(&aberto, &dialogo);
            ASSERT_NE(aberto.windowHandle(), nullptr);
            EXPECT_EQ(aberto.windowHandle()->transientParent(), tela.windowHandle());
            EXPECT_TRUE(aberto.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        },
        QDialog::Accepted);
    EXPECT_EQ(DialogHost::exec(dialogo), QDialog::Accepted);
    EXPECT_TRUE(visto);
    EXPECT_EQ(dialogo.parentWidget(), nullptr);
}

}  // namespace
