#pragma once

// "Consulta Status de Validação de Comissão": per agent (or all of them) the period, count and
// value of its commission entries and whether they are all validated.

#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

class TFConsultaStatusComissao : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFConsultaStatusComissao(QWidget* parent = nullptr);

    void AgenteClick();

    QLineEdit *EdtAgente, *EdtNomeAgente;
    QPushButton *SB_PesqAgente, *Sair;
    korv::db::Dataset* QryStatus;
    korv::ui::DBGrid* GrdStatus;
};
