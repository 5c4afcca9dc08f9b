#pragma once

// What the surcharge screen needs of the editors it embeds in its pages (the rows of a set or of
// one of its validities): a key setter and an embed step, so that the screen keys and shows any
// of them the same way. Each editor is created once by the screen and re-keyed and re-shown on
// every visit of its page.

#include <QString>

class QAbstractButton;
class QWidget;

// The set and validity the surcharge screen shows.
struct ChaveGeneralidade {
    QString grupo;     // client group
    QString vigencia;  // validity date, "dd/mm/yyyy"; the editors of a whole set ignore it
    QString modelo;    // set number
};

class IEditorGeneralidade {
public:
    // Keeps the key and reopens the editor's lists for it.
    virtual void setParametros(const ChaveGeneralidade& chave) = 0;
    // Puts the editor in `pai` as a child widget that fills it, without border and without its
    // own Sair (the host closes it), and shows it.
    virtual void EmbuteEm(QWidget* pai) = 0;

protected:
    ~IEditorGeneralidade() = default;
};

// The embed step every editor shares: `editor` becomes a borderless child filling `pai` (once;
// later calls only show it again) and its `sair` button is hidden.
void EmbuteEditorGeneralidade(QWidget* editor, QWidget* pai, QAbstractButton* sair);
