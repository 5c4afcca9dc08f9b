#pragma once

// The company-group filter of the fleet lookups: an edit "Grupo" (EdtGrupo) and a button
// (btnGrupo) that picks the group in its lookup. The lookup filters its rows with `condicao()`.

#include <QLineEdit>
#include <QToolButton>

class QGridLayout;
class QWidget;

class TFiltroGrupoPesquisa {
public:
    // Places the label, edit and button on `linha` of the lookup's edit grid.
    TFiltroGrupoPesquisa(QWidget* dono, QGridLayout* grade, int linha);

    // Opens the company-group lookup and puts the chosen code into the edit.
    void escolheGrupo();
    // "cod_grupoempresa=<code>", or empty without a group; a code that is not a number throws
    // ValorPesquisaInvalido.
    QString condicao() const;

    QLineEdit* EdtGrupo;
    QToolButton* btnGrupo;
};
