#pragma once

#include <QString>

// The sort of a screen's lists by their column titles, one text and one direction shared by all
// of them. A click without Ctrl sorts by that column, ascending and descending in
// turn; with Ctrl the column is added after the ones already in the text (or, when already there,
// only the direction turns), the last one in the present direction.
class TOrdenacaoGrades {
public:
    // The sort to apply for a click on the column of `campo` (Dataset::setSort form); empty for
    // none.
    QString Clica(const QString& campo, bool ctrl);
    void Limpa();
    // What the screen shows (lblOrd): "CAMPO", or "[A] ASC,[B]" for several columns.
    const QString& Texto() const { return m_texto; }
    bool Decrescente() const { return m_decrescente; }

private:
    QString m_texto;
    bool m_decrescente = false;
};
