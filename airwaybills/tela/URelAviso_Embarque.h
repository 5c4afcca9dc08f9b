#pragma once

// "Aviso de Embarque": the morning advice to the destination agents of one day: what shipped
// since the previous morning, the pending waybills, the notes without waybill, what the recipient
// picks up at the airport and the local distribution pending.
#include <QCheckBox>
#include <QComboBox>

#include "airwaybills/modelo/UAvisoEmbarque.h"
#include "airwaybills/tela/UTelaRelatorioAWB.h"

class TFRelAviso_Embarque : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelAviso_Embarque(QWidget* parent = nullptr);

    QLineEdit* Edt_Destino;
    QComboBox* CbGrpEmp;
    QCheckBox *CK_Origem, *CK_Somente_Aviso, *CK_Sem_Confrete, *CK_Pendencias, *CK_Retira, *CK_Local, *CbPraca;

    // The advice the filters of the screen ask for.
    FiltroAvisoEmbarque Filtro() const;
    void ImprimirClick() override;
};
