#include "app/UConexao.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

static void carregaRecursos()
{
    Q_INIT_RESOURCE(recursos);
}

namespace {

// Paints the frames of an animated picture as its renderer advances.
class Animacao : public QWidget {
public:
    Animacao(QSvgRenderer* clip, QWidget* parent) : QWidget(parent), m_clip(clip)
    {
        connect(clip, &QSvgRenderer::repaintNeeded, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_clip->render(&painter, rect());
    }

private:
    QSvgRenderer* m_clip;
};

}  // namespace

TFConexao::TFConexao(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    carregaRecursos();
    setAttribute(Qt::WA_DeleteOnClose, true);
    montaTela();
    show();
    QApplication::processEvents();
}

void TFConexao::montaTela()
{
    setObjectName(QStringLiteral("FConexao"));
    setFixedSize(325, 44);
    setStyleSheet(QStringLiteral("background-color: black;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_clip = new QSvgRenderer(QStringLiteral(":/splash/conectando.svg"), this);
    Animate1 = new Animacao(m_clip, this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    layout->addWidget(Animate1);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
