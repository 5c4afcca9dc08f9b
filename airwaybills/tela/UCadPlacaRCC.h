#pragma once

// "Placa Manifesto": the vehicle plate and the driver's CPF of a road waybill, asked by the save
// when the waybill has not got them. OK closes only with both filled and leaves them in the
// lookup registers RetornoPesquisa9 (plate) and RetornoPesquisa10 (CPF).

#include <QString>
#include <optional>
#include <utility>

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;

class TFCadPlacaRCC : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCadPlacaRCC(QWidget* owner = nullptr);

    QLineEdit *Edt_Cpfmotorista, *EdtMotorista, *EdtPlaca;
    QPushButton *btnPesqMot, *btnPesqPlaca, *Button1;

    void Edt_CpfmotoristaExit();
    void btnPesqMotClick();
    void btnPesqPlacaClick();
    void Button1Click();

private:
    void montaTela();
    QString m_cpfVerificado;  // the CPF the last exit looked up (the exit runs once per change)
};

// Shows the dialog owned by `dono`: the plate and the driver's CPF, nullopt when it was closed
// without them.
std::optional<std::pair<QString, QString>> PedePlacaManifesto(QWidget* dono);
