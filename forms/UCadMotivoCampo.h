#pragma once

// "Configurações de Motivos": the values configured for the fields of one reason (table
// MOTIVOS_CAMPOS). The fields a reason of its type may configure come from the database
// (STORED_DEFINE_MOTIVOS_CAMPOS); a field is added with its value or removed.

#include "forms/UCadModel.h"

class QComboBox;
class QLineEdit;

namespace korv::ui {
class DBGrid;
}

class TFCadMotivoCampo : public TFCadModel {
    Q_OBJECT
public:
    TFCadMotivoCampo(int tipoMotivo, int seq, QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;

    QLineEdit* Edt_Motivo;
    QComboBox* CB_Campos;
    korv::ui::DBGrid* Grade_Campos;

private:
    void montaTela();
    void reabre();
    void executa(const QString& acao);

    int m_tipoMotivo;
    int m_seq;
};
