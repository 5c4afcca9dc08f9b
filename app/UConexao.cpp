/*
 * Paints the small black splash with its connecting caption. The constructor lays out one animated
 * child, centres and shows the window, then runs the pending events so that it can appear before
 * the main event loop starts. The child's timer only asks for repaints: each paint works out the
 * plane's position from the clock, so a late tick makes the plane jump but does not slow its lap.
 */
#include "app/UConexao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The connecting clip: a small cargo plane flying a dashed route between two depots under the
// caption, once every two seconds, painted directly (the splash must cost the start-up little;
// the caption uses the program's own font, which the login window needs anyway).
class Animacao : public QWidget {
public:
    explicit Animacao(QWidget* parent) : QWidget(parent)
    {
        m_quadro.setInterval(40);
        connect(&m_quadro, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    }

protected:
    void showEvent(QShowEvent*) override
    {
        // Restarting the clock puts the plane back at the left depot whenever the widget is shown.
        m_relogio.start();
        m_quadro.start();
    }
    void hideEvent(QHideEvent*) override { m_quadro.stop(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter pintor(this);
        pintor.fillRect(rect(), Qt::black);
        pintaRota(pintor);
        pintor.setPen(QColor(0xe8, 0xe8, 0xe8));
        pintor.drawText(QRect(0, 2, width(), 18), Qt::AlignCenter, QStringLiteral("Conectando ao banco de dados..."));
        // The remainder runs from 0 to 1999 ms, so the offset stays below 270 pixels: 500 ms gives
        // 67.5, and 2000 ms starts again at 0.
        pintaAviao(pintor, kPercurso * double(m_relogio.elapsed() % kVoltaMs) / kVoltaMs);
    }

private:
    static constexpr int kVoltaMs = 2000;
    static constexpr double kPercurso = 270.0;

    static void pintaRota(QPainter& pintor)
    {
        const QColor deposito(0x2f, 0x7f, 0xd0);
        pintor.fillRect(QRect(12, 30, 10, 8), deposito);
        pintor.fillRect(QRect(303, 30, 10, 8), deposito);
        QPen tracejado(QColor(0x5a, 0x5a, 0x5a), 2);
        tracejado.setDashPattern({3.0, 2.5});
        pintor.setPen(tracejado);
        pintor.drawLine(24, 34, 301, 34);
    }

    static void pintaAviao(QPainter& pintor, double deslocamento)
    {
        const auto poligono = [](std::initializer_list<QPointF> pontos) {
            QPainterPath caminho;
            caminho.addPolygon(QPolygonF(pontos));
            caminho.closeSubpath();
            return caminho;
        };
        pintor.save();
        pintor.setRenderHint(QPainter::Antialiasing);
        // The points below are those of offset 0, with the nose at x 40; near the end of a lap it
        // reaches almost 310, inside the right depot.
        pintor.translate(deslocamento, 0);
        const QColor claro(0xf0, 0xb0, 0x20), escuro(0xd0, 0x90, 0x10);
        pintor.fillPath(poligono({{14, 27}, {34, 27}, {40, 24}, {34, 21}, {14, 21}}), claro);
        pintor.fillPath(poligono({{22, 21}, {30, 13}, {33, 13}, {28, 21}}), claro);
        pintor.fillPath(poligono({{22, 27}, {30, 33}, {33, 33}, {28, 27}}), escuro);
        pintor.fillPath(poligono({{14, 21}, {12, 16}, {16, 16}, {19, 21}}), escuro);
        pintor.restore();
    }

    QTimer m_quadro;
    QElapsedTimer m_relogio;
};

}  // namespace

TFConexao::TFConexao(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing deletes the object, so it must be created with new and not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose, true);
    montaTela();
    show();
    QApplication::processEvents();
}

void TFConexao::montaTela()
{
    setObjectName(QStringLiteral("FConexao"));
    setFixedSize(325, 44);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Animate1 = new Animacao(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    layout->addWidget(Animate1);
    // rect() already has the fixed size set above, which the centring needs.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
