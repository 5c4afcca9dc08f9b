#pragma once

// "Cadastro de Freqüência de Embarque": operating frequencies as sets of weekdays. A new
// frequency starts with id 0 and takes its number when saved; its weekdays are added and removed
// at once, once it exists.

#include "forms/UCadModel.h"

class QComboBox;
class QGroupBox;

namespace korv::ui {
class DBGrid;
}

class TFCadMalhaAereaFrequencia : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadMalhaAereaFrequencia(QWidget* parent = nullptr);

    void IncluirClick() override;
    void PesquisarClick() override;
    void Btn_IncluirDiaClick();
    void Btn_ExcluirDiaClick();

    QGroupBox* GB_Dias;
    QComboBox* CB_DiaSemana;
    QPushButton* Btn_IncluirDia;
    QPushButton* Btn_ExcluirDia;
    korv::db::Dataset* Qry_Dias;
    korv::ui::DBGrid* Grid_Dias;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    void leDias();
    void diaDaSemana(const QString& tipo);
    bool frequenciaGravada() const;
};
