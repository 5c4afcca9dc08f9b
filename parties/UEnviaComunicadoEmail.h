#pragma once

// "Enviar Comunicado por E-mail": hands a notice to the database for mailing to all agents or
// all clients, and lists the notices handed over.

#include "platform/ui/Screen.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFEnviaComunicadoEmail : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFEnviaComunicadoEmail(QWidget* parent = nullptr);

    void EnviarClick();

    QTabWidget* PageControl;
    QLineEdit* Edt_Assunto;
    QLineEdit* Edt_Titulo;
    QPlainTextEdit* Mmo_Mensagem;
    QRadioButton* RB_Agentes;
    QRadioButton* RB_Clientes;
    QPushButton* Bit_Enviar;
    korv::db::Dataset* Qry_Comunicados;
    korv::ui::DBGrid* Grade;

private:
    void abreLista();
};
