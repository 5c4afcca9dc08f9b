#pragma once

// Screens that open whole on the user's display: a window larger than the free area of its
// screen is cut down to it, and one that would start outside it (its title bar above the top
// edge) is moved inside. What no longer fits scrolls (ScrollPanel).

#include <QScrollArea>

class QWidget;

namespace korv::ui {

// Sizes and places a window inside the available area of its screen.
void fitOnScreen(QWidget* window);
// Sizes and places a window inside an area (a part of its screen): a window whose contents
// cannot shrink to it gets them scrolled.
void fitInto(QWidget* window, const QRect& area);

// The size a window may take where it stands: from its top-left corner to the far corner of its
// screen's free area, less its frame. A window growing within it never covers what lies above
// or left of it (the main menu).
QSize roomFromCorner(const QWidget* window);

// Drops what every layout inside a window remembers of its controls' sizes, so that the sizes read
// next are the controls' own. A control that changed while hidden (a button of a page behind
// another tab given its picture) tells no layout above it.
void forgetLayoutSizes(QWidget* window);

// A scrolled panel that asks for the whole size of what it holds: the window opens as large as
// its contents where the display allows, and scrolls where it does not.
class ScrollPanel : public QScrollArea {
public:
    explicit ScrollPanel(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    // Whenever the contents are laid out anew (a record shown fills pages and lists), the
    // window's layout asks again, and a shown window that no longer holds them grows to, as far
    // as its screen allows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void growWindowToContents();
};

}  // namespace korv::ui
