// Every registered screen opened as the demo administrator: what he may do there, and that the
// screen fits a 1280x1024 display (the folder's tests run on such a screen).
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "forms/UCadModel.h"
#include "platform/ui/FormRegistry.h"
#include "tests/telas/TelasFixture.h"

namespace {

using korv::ui::FormRegistry;

// Opens each registered screen in turn (created as the menu creates it) and hands it to the check.
template <class Check>
void paraCadaTela(Check check)
{
    for (const QString& classe : FormRegistry::classNames()) {
        SCOPED_TRACE(classe.toStdString());
        QPointer<QWidget> tela(FormRegistry::create(classe));
        if (!tela)
            continue;
        check(classe, *tela);
        delete tela.data();
    }
}

class TodasTelasDireitosTest : public telastest::AdminTest {};

// The screen's place in the menu tree has ADMIN's Incluir granted (no row at all would leave the
// button to chance, and the users' screen would show nothing to grant), and the button is on.
TEST_F(TodasTelasDireitosTest, AdminEncontraIncluirHabilitadoEmCadaTela)
{
    QStringList semDireito;
    int telasDoKit = 0;
    paraCadaTela([&](const QString& classe, QWidget& tela) {
        const auto* incluir = tela.findChild<QAbstractButton*>(QStringLiteral("Incluir"));
        // A screen whose Incluir waits for a master record to be chosen marks it "aguardaMestre".
        if (incluir && !incluir->isHidden() && !incluir->isEnabled() && !incluir->property("aguardaMestre").toBool())
            semDireito << classe;
        if (const auto* cadastro = qobject_cast<TFCadModel*>(&tela); cadastro && !cadastro->Nivel2.isEmpty()) {
            ++telasDoKit;
            const bool nivel4 = !cadastro->Nivel4.isEmpty();
            const QString sql = nivel4 ? QStringLiteral("select count(*) from pg_temp.acessonivel4btn where "
                                                        "desc_nivel2 = :n2 and desc_nivel3 = :n3 and "
                                                        "desc_nivel4 = :n4 and desc_btn = 'Incluir' and enabled_btn = 'S'")
                                       : QStringLiteral("select count(*) from pg_temp.acessonivel3btn where "
                                                        "desc_nivel2 = :n2 and desc_nivel3 = :n3 and "
                                                        "desc_btn = 'Incluir' and enabled_btn = 'S'");
            const QVariantList valores = nivel4 ? QVariantList{cadastro->Nivel2, cadastro->Nivel3, cadastro->Nivel4}
                                                : QVariantList{cadastro->Nivel2, cadastro->Nivel3};
            if (main().queryValue(sql, valores).toInt() != 1)
                semDireito << classe + QStringLiteral(" (") + cadastro->Nivel2 + " > " + cadastro->Nivel3 +
                                  (nivel4 ? " > " + cadastro->Nivel4 : QString()) + ")";
        }
    });
    EXPECT_GT(telasDoKit, 20);
    EXPECT_TRUE(semDireito.isEmpty()) << semDireito.join(QStringLiteral("\n")).toStdString();
}

class TodasTelasTamanhoTest : public telastest::AdminTest {};

TEST_F(TodasTelasTamanhoTest, CadaTelaAbreInteiraDentroDaTelaDe1280x1024)
{
    const QRect disponivel = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 1024));
    QStringList foraDaTela;
    paraCadaTela([&](const QString& classe, QWidget& tela) {
        tela.show();
        QApplication::processEvents();
        const QRect ocupada = tela.frameGeometry();
        if (!disponivel.contains(ocupada))
            foraDaTela << QStringLiteral("%1 %2x%3 em %4,%5")
                              .arg(classe)
                              .arg(ocupada.width())
                              .arg(ocupada.height())
                              .arg(ocupada.x())
                              .arg(ocupada.y());
        tela.hide();
    });
    EXPECT_TRUE(foraDaTela.isEmpty()) << foraDaTela.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
