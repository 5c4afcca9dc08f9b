#pragma once

// "Dados Requeridos": the data an occurrence code requires, typed for one record. A description
// is maroon when the datum must be filled now (issue or solution of the record), navy otherwise.
// OK keeps what was typed in the list given; the record's save writes it.
//
// Objects: GbDados ("Informe os dados requeridos para a ocorrência:"), LblDado<n>, EdtDado<n>, BtnOk.

#include <QList>

#include "platform/ui/Screen.h"
#include "tracking/URegistroOcorrencia.h"

class QLineEdit;
class QPushButton;

class TFCadRegistroOcorrenciaDadosRequeridos : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFCadRegistroOcorrenciaDadosRequeridos(QList<DadoRequerido>& dados, bool resolvendo, QWidget* parent = nullptr);

    void BtnOkClick();

    QList<QLineEdit*> Edits;
    QPushButton* BtnOk;

private:
    QList<DadoRequerido>& m_dados;
};
