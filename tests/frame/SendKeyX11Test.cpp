// The keystroke sender reaching another program's window on X11: a private X server (Xvfb), a
// window of another process found by part of its title, and the keys typed into it through
// XTest. Skipped where no X server can be started or the program was built without XTest.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "FuncaoGlobal/USendKey.h"
#include "tests/support/ImprimeQString.h"

namespace {

// A private X server on a free display, stopped with the test; DISPLAY names it meanwhile.
class ServidorX {
public:
    ServidorX()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        m_anterior = qgetenv("DISPLAY");
        // -displayfd 1: the server picks a free display and writes its number on our pipe.
        m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("640x480x24")});
        QByteArray numero;
        while (m_xvfb.waitForReadyRead(10000)) {
            numero += m_xvfb.readAllStandardOutput();
            if (numero.contains('\n'))
                break;
        }
        if (numero.trimmed().isEmpty())
            return;
        m_display = ":" + numero.trimmed();
        qputenv("DISPLAY", m_display);
    }
    ~ServidorX()
    {
        if (!m_display.isEmpty())
            qputenv("DISPLAY", m_anterior);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }
    bool ativo() const { return !m_display.isEmpty(); }
    QByteArray display() const { return m_display; }

private:
    QProcess m_xvfb;
    QByteArray m_display;
    QByteArray m_anterior;
};

TEST(SendKeyX11, DigitaNaJanelaDeOutroProgramaAchadaPeloTitulo)
{
#ifndef KORVELTA_JANELA_ALVO_X11
    GTEST_SKIP() << "sem Xlib: a janela de teste não foi construída";
#else
    ServidorX servidor;
    if (!servidor.ativo())
        GTEST_SKIP() << "nenhum servidor X pôde ser iniciado (Xvfb)";
    if (!SendKeyX11Disponivel())
        GTEST_SKIP() << "programa construído sem XTest";

    QProcess alvo;
    alvo.start(QStringLiteral(KORVELTA_JANELA_ALVO_X11), {QStringLiteral("Korvelta Alvo SendKey - teste")});
    ASSERT_TRUE(alvo.waitForReadyRead(10000)) << "a janela do outro programa não apareceu";
    ASSERT_EQ(alvo.readLine().trimmed(), QByteArray("pronta"));

    TSendKey envio;
    envio.TitleText = QStringLiteral("ALVO SENDKEY");  // part of the title, in another case
    envio.Keys = QStringLiteral("Ola {!m}undo 42[Return]");
    envio.execute();

    ASSERT_TRUE(alvo.waitForFinished(10000)) << "o Enter não chegou à janela";
    EXPECT_EQ(alvo.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(alvo.readAllStandardOutput()).trimmed(), QStringLiteral("Ola Mundo 42"))
        << "Shift from an upper-case letter and from braces, digits and the blank reach the window in order";

    // A title that no window holds types nothing anywhere.
    EXPECT_FALSE(AtivaJanelaX11PorTitulo(QStringLiteral("nenhuma janela tem este titulo")));
#endif
}

}  // namespace
