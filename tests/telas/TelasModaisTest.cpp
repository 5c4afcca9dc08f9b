// Every screen the program registers, shown modally through the real modal loop as a clerk sees
// it: closing it (or the message it raised on the way) ends the run, and the screen is freed once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "app/URegistroTelas.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Screen.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

// Closes the modal window on top, again and again, while it runs: the screen itself or whatever
// message or dialog it opened first. A window that refuses its close box (a dialog that only its
// own buttons end) is ended by its cancel or OK button; one that refuses even those is a fault.
class FechaModais {
public:
    FechaModais()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fechaOTopo(); });
        m_timer.start();
    }
    QStringList recusaram() const { return m_recusaram; }

private:
    void fechaOTopo()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (++m_tentativas > 300) {
            m_recusaram << QString::fromLatin1(modal->metaObject()->className());
            modal->hide();
            return;
        }
        // Each action runs from a posted call of its own: what it opens (a question, a message) runs
        // a modal loop of its own, and this timer must go on firing inside it.
        if (m_tentativas % 4 != 3) {
            QTimer::singleShot(0, modal, [modal] { modal->close(); });
            return;
        }
        for (QAbstractButton* botao : modal->findChildren<QAbstractButton*>()) {
            const QString texto = botao->text().remove(QLatin1Char('&'));
            if (botao->isVisibleTo(modal) && botao->isEnabled() &&
                (texto.startsWith(QLatin1String("Cancel")) || texto.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0)) {
                QTimer::singleShot(0, botao, [botao] { botao->click(); });
                return;
            }
        }
    }

    QTimer m_timer;
    int m_tentativas = 0;
    QStringList m_recusaram;
};

// No hook answers here: the dialogs run in Qt's own modal loop.
class SemRespostasRoteirizadas {
public:
    SemRespostasRoteirizadas() : m_anterior(korv::ui::DialogHost::hook()) { korv::ui::DialogHost::installHook(nullptr); }
    ~SemRespostasRoteirizadas() { korv::ui::DialogHost::installHook(m_anterior); }

private:
    korv::ui::DialogHook* m_anterior;
};

class TelasModaisTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraTodasAsTelas();
    }
};

TEST_F(TelasModaisTest, CadaTelaRegistradaAbreModalFechaESeLibera)
{
    const QStringList nomes = korv::ui::FormRegistry::classNames();
    ASSERT_GT(nomes.size(), 20);
    const SemRespostasRoteirizadas semRespostas;
    for (const QString& nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        QPointer<QWidget> tela = korv::ui::FormRegistry::create(nome);
        ASSERT_TRUE(tela);
        {
            const FechaModais fecha;
            korv::ui::showScreen(tela, true);
            // The reason dialog ends only with a reason chosen: nothing else closes it.
            const QStringList recusaram = fecha.recusaram();
            EXPECT_TRUE(recusaram.isEmpty() || (nome == QLatin1String("TFLogAlteracao") && recusaram.size() == 1))
                << recusaram.join(QLatin1Char(' ')).toStdString();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(tela.isNull()) << "closed after its modal run, the screen is freed";
    }
}

// A dialog kept by its caller (a local variable) and closed by the user inside its modal run
// is not freed by the close: its caller's scope ends its life.
TEST_F(TelasModaisTest, DialogoLocalFechadoNoLacoModalNaoSeLibera)
{
    const SemRespostasRoteirizadas semRespostas;
    for (int vez = 0; vez < 3; ++vez) {
        korv::ui::DialogForm dialogo;
        {
            const FechaModais fecha;
            dialogo.execModal();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(dialogo.testAttribute(Qt::WA_DeleteOnClose)) << "the screen's own setting is kept";
    }
}

}  // namespace
