/*
 * Keeps a window within the free area of its screen. fitOnScreen picks the area and fitInto works
 * in order: it wraps contents that cannot shrink enough in a ScrollPanel, cuts the size, then
 * moves the window inside. Once in place, the panel watches its page for layout requests and
 * enlarges the window when the contents need more, as far as roomFromCorner allows.
 */
#include "platform/ui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace korv::ui {

namespace {

// A window whose layout cannot shrink to the room gets its contents in a scrolled panel: the
// layout moves, with the controls it holds, into the panel's page.
void scrollContents(QWidget* window)
{
    QLayout* layout = window->layout();
    if (!layout || window->property("korvScrolled").toBool())
        return;
    window->setProperty("korvScrolled", true);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PaginaRolagem"));
    page->setLayout(layout);  // takes the layout and its controls from the window
    auto* panel = new ScrollPanel(window);
    panel->setObjectName(QStringLiteral("RolagemTela"));
    panel->setWidget(page);
    // Possible only now that the old layout has left: a widget holds one layout at a time.
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    // A layout shows a new child only from the event loop; the window may be used before that.
    panel->show();
    // An old minimum size would stop fitInto from shrinking the window to the room.
    window->setMinimumSize(0, 0);
}

}  // namespace

void fitOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        fitInto(window, screen->availableGeometry());
}

void fitInto(QWidget* window, const QRect& area)
{
    if (!window || !window->isWindow() || area.isEmpty())
        return;
    const QSize frame = window->frameGeometry().size() - window->size();
    // resize() takes the size without the frame: an area of 1366x728 and a frame of 16x39 leave
    // 1350x689.
    const QSize room = area.size() - frame;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (least.width() > room.width() || least.height() > room.height())
        scrollContents(window);
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));

    const QRect wanted(window->frameGeometry().topLeft(), window->size() + frame);
    if (area.contains(wanted))
        return;
    // right() is left + width - 1, hence the + 1: a window 800 wide at x = 700, in an area 1366
    // wide from 0, moves to 566. The inner max keeps the bounds in order for clamp, so a window
    // wider than the area sits at its left edge.
    const int x = std::clamp(wanted.x(), area.left(), std::max(area.left(), area.right() + 1 - wanted.width()));
    const int y = std::clamp(wanted.y(), area.top(), std::max(area.top(), area.bottom() + 1 - wanted.height()));
    window->move(x, y);
}

QSize roomFromCorner(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return window->size();
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize border = frame.size() - window->size();
    // Can be smaller than the present size when the window already hangs over the edge;
    // growWindowToContents allows for that.
    return QSize(area.right() + 1 - frame.left(), area.bottom() + 1 - frame.top()) - border;
}

void forgetLayoutSizes(QWidget* window)
{
    if (!window)
        return;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        control->updateGeometry();
        if (QLayout* layout = control->layout())
            layout->invalidate();
    }
    if (window->layout())
        window->layout()->invalidate();
}

ScrollPanel::ScrollPanel(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The fields inside take the focus, not the panel.
    setFocusPolicy(Qt::NoFocus);
}

QSize ScrollPanel::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
}

bool ScrollPanel::eventFilter(QObject* watched, QEvent* event)
{
    // setWidget makes the panel an event filter of its page, which brings the request here; it is
    // passed on, not consumed.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // After the contents' own layout has taken the request.
        QMetaObject::invokeMethod(this, &ScrollPanel::growWindowToContents, Qt::QueuedConnection);
    }
    return QScrollArea::eventFilter(watched, event);
}

void ScrollPanel::growWindowToContents()
{
    QWidget* janela = window();
    if (!widget() || !janela->isVisible() || (janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QSize least = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    const QSize missing = (least - viewport()->size()).expandedTo(QSize(0, 0));
    if (missing == QSize(0, 0))
        return;
    // Grows by what is missing, up to the room, and never shrinks: 620 wide with 50 missing and
    // room for 640 becomes 640; with room for 500 it stays 620.
    janela->resize((janela->size() + missing).boundedTo(roomFromCorner(janela)).expandedTo(janela->size()));
}

}  // namespace korv::ui
