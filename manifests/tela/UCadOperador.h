#pragma once

// The operational staff register (checkers and helpers); hands the operator back to the screen
// that opened it as a picker.

#include "forms/UCadModel.h"

namespace korv::ui {
class DBLookupCombo;
class DBRadioGroup;
}  // namespace korv::ui

class TFCadOperador : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadOperador(QWidget* parent = nullptr);
    void IncluirClick() override;
    void CpfExit();

    korv::ui::DBLookupCombo* cbxDepartamento;  // "Id Depto" by the cost centre's name
    korv::ui::DBRadioGroup* RgTpOperador;      // "Tipo Operador"

private:
    korv::db::Dataset* QryDepartamento;
};
