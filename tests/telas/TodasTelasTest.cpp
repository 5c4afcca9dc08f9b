// Every registered screen opened as the demo administrator: what he may do there, and that the
// screen fits a 1280x1024 display (the folder's tests run on such a screen).
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QScrollBar>

#include "app/UMenuItens.h"
#include "forms/UCadModel.h"
#include "parties/UCadCliente.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/FormRegistry.h"
#include "tests/support/TamanhoTela.h"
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

// The scrolled panels of a shown screen that scroll, each with the screen's size and how far.
QStringList rolagens(const QString& classe, const QWidget& tela)
{
    QStringList rolam;
    for (const QScrollArea* rolagem : tela.findChildren<QScrollArea*>())
        if (dynamic_cast<const korv::ui::ScrollPanel*>(rolagem) && rolagem->isVisible() &&
            (rolagem->horizontalScrollBar()->maximum() > 0 || rolagem->verticalScrollBar()->maximum() > 0))
            rolam << QStringLiteral("%1 aberta em %2x%3 rola %4x%5")
                         .arg(classe)
                         .arg(tela.width())
                         .arg(tela.height())
                         .arg(rolagem->horizontalScrollBar()->maximum())
                         .arg(rolagem->verticalScrollBar()->maximum());
    return rolam;
}

class TelasDoMenuTamanhoTest : public telastest::AdminTest {};

// Under the menu bar and the window's title a clerk's 1280x1024 display leaves 1280x1000 to a
// screen: every screen of the menu fits there with nothing scrolled away, both at its least size
// and as it opens (sized by what it asks for, then fitted into that room, which it does not
// outgrow as it shows).
TEST_F(TelasDoMenuTamanhoTest, CadaTelaDoMenuCabeEm1280x1000SemRolar)
{
    const QRect area(QPoint(0, 24), QSize(1280, 1000));
    QSet<QString> classes;
    for (const ItemMenu& item : ItensMenuPrincipal())
        if (item.acao == Acao::AbreTela)
            classes.insert(QString::fromLatin1(item.classe));
    ASSERT_GT(classes.size(), 100);
    QStringList grandes;
    QStringList rolam;
    paraCadaTela([&](const QString& classe, QWidget& tela) {
        if (!classes.contains(classe))
            return;
        tela.resize(tela.sizeHint().expandedTo(tela.minimumSize()).boundedTo(area.size()));
        tela.move(area.topLeft());
        korv::ui::fitInto(&tela, area);
        tela.show();
        QApplication::processEvents();
        rolam << rolagens(classe, tela);
        if (tela.isVisible() && (tela.width() > area.width() || tela.height() > area.height()))
            grandes << QStringLiteral("%1 aberta em %2x%3").arg(classe).arg(tela.width()).arg(tela.height());
        tela.hide();
        const QSize minimo = korvtest::minimoSemRolagem(tela);
        if (minimo.width() > area.width() || minimo.height() > area.height())
            grandes << QStringLiteral("%1 %2x%3").arg(classe).arg(minimo.width()).arg(minimo.height());
    });
    EXPECT_TRUE(grandes.isEmpty()) << grandes.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(rolam.isEmpty()) << rolam.join(QStringLiteral("\n")).toStdString();
}

// A client shown fills pages, lists and its change stamps (a date and time widens its field): the
// open screen grows to hold them where the display has room, and still nothing scrolls.
TEST_F(TelasDoMenuTamanhoTest, ClienteMostradoContinuaSemRolar)
{
    QPointer<TFCadCliente> tela(qobject_cast<TFCadCliente*>(FormRegistry::create(QStringLiteral("TFCadCliente"))));
    ASSERT_TRUE(tela);
    tela->resize(tela->sizeHint().boundedTo(QSize(1280, 1000)));
    tela->move(0, 24);
    tela->show();
    QApplication::processEvents();
    ASSERT_TRUE(rolagens(QStringLiteral("vazia"), *tela).isEmpty());
    tela->CnpjCpfPesquisa = QStringLiteral("11222333000181");
    tela->PesquisarClick();
    QApplication::processEvents();
    ASSERT_EQ(tela->Qry->fieldByName(QStringLiteral("CODIGO_CNPJ_CPF")).asString(), QStringLiteral("11222333000181"));
    EXPECT_TRUE(rolagens(QStringLiteral("com o cliente"), *tela).isEmpty())
        << rolagens(QStringLiteral("com o cliente"), *tela).join(QLatin1Char(' ')).toStdString();
    EXPECT_LE(tela->frameGeometry().bottom(), 1023);
    delete tela.data();
}

}  // namespace
