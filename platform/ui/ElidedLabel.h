#pragma once

#include <QLabel>

namespace korv::ui {

// A one-line label that asks for the width of its text but makes do with the room its layout
// gives it: a text too long for it ends in "…", and the whole text is its tool tip. Its minimum
// size does not grow with the text, so a long text cannot widen the window that holds it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as shown now (elided to the label's width).
    QString shownText() const;
    void setFullText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace korv::ui
