#pragma once

// "Relatório de Documentos Pendentes de Envio": the returnable documents an agent still has to
// send back, for a period and a document type.

#include "platform/ui/Screen.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace korv::report {
class Relatorio;
}

class TFRelDocPend : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelDocPend(QWidget* parent = nullptr);

    void SB_PesqAgenteClick();
    void ImprimirClick();
    // The report with its ten parameters set by position.
    korv::report::Relatorio MontaRelatorio() const;

    QLineEdit* Edt_Agente;
    QAbstractButton* SB_PesqAgente;
    QLineEdit* Edt_PeriodoInicio;
    QLineEdit* Edt_PeriodoFim;
    QComboBox* cbTipoDocumento;
    QPushButton* Imprimir;
    QPushButton* Sair;

private:
    void preencheTipos();
};
