#pragma once

// "Informações Complementares para Faturamento": an invoice chosen with the invoice lookup; when
// its client asks for complementary information, "Informações" opens the client's page in the
// browser window with the invoice and the user's web session in the address.

#include <QString>

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;
class QToolButton;

class TFEspecificaFaturamento : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFEspecificaFaturamento(QWidget* parent = nullptr);

    QLineEdit *edtGrupo, *edtFatura, *EdtCliente;
    QToolButton* SB_PesqFatura;
    QPushButton* ExecutarBtn;
    // The company-group sigla the last query answered.
    QString SiglaGrupo;

    void SB_PesqFaturaClick();
    void ExecutarBtnClick();
};
