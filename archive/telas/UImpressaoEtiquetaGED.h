#pragma once

// "Impressão de etiquetas de GED": the order of the labels is chosen and "OK" prints the GED
// labels of the notes the caller gave to the label port of the settings. The protocol screen
// hands its notes over; the load manifest, which opens the dialog by name, leaves them in the
// session table etiquetaentregaonline (read when no notes were given). A port that cannot be
// written keeps the dialog open to try again.
//
// Objects: rgOrdernarPor, btnOK, btnCancelar.

#include <QVector>

#include "archive/UMaloteProtocolo.h"
#include "platform/ui/Screen.h"

class QPushButton;

namespace korv::ui {
class DBRadioGroup;
}

class TFImpressaoEtiquetaGED : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFImpressaoEtiquetaGED(QWidget* parent = nullptr);

    // The notes to label.
    void DefineNotas(const QVector<TNotaEtiquetaGED>& notas)
    {
        m_notas = notas;
        m_notasDefinidas = true;
    }
    // The notes to print: the ones given, or the session table's.
    QVector<TNotaEtiquetaGED> Notas() const;
    // Offers the first `quantas` order entries with `escolhida` checked.
    void DefineOrdens(int quantas, int escolhida);
    int OrdemEscolhida() const;

    void btnOKClick();
    // Prints with the settings; false when nothing went out.
    bool ImprimeEtiquetaGED();

    korv::ui::DBRadioGroup* rgOrdernarPor;
    QPushButton *btnOK, *btnCancelar;

private:
    QVector<TNotaEtiquetaGED> m_notas;
    bool m_notasDefinidas = false;
};
