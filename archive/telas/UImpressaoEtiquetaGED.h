#pragma once

// "Impressão de etiquetas de GED": the order of the labels is chosen and "OK" prints the GED
// labels of the notes the caller gave (the protocol screen, the load manifest) to the label port
// of the settings. A port that cannot be written keeps the dialog open to try again.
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
    void DefineNotas(const QVector<TNotaEtiquetaGED>& notas) { m_notas = notas; }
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
};
