#pragma once

// "Informações da Compania Aérea": the airline's flight of an emergency cargo, its number and
// the departure and arrival times. Its button closes it with the text the waybill keeps as its
// observation; closed otherwise, it gives nothing.

#include <QString>
#include <optional>

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;

namespace korv::ui {
class MaskEdit;
}

class TFInfCompAerea : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFInfCompAerea(QWidget* owner = nullptr);

    QLineEdit* EdtV;
    korv::ui::MaskEdit *EdtS, *EdtC;
    QPushButton* Button1;

    // "VÔO Nº <flight> SAÍDA <departure> CHEGADA <arrival>".
    QString Observacao() const;
    void Button1Click();
};

// Shows the dialog owned by `dono`; the observation, nullopt when it was closed without it.
std::optional<QString> PedeInformacoesCompanhia(QWidget* dono);
