#pragma once

// "NFs - Pagamento Motoristas": after a payment run that pays drivers against a service invoice,
// the invoice number of every payment of the run (given in RetornoPesquisa1) is typed; the dialog
// closes only when all are filled.

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadAgregadoNFTerceiro : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCadAgregadoNFTerceiro(QWidget* parent = nullptr);

    void SalvarClick();
    void OKClick();

    korv::db::Dataset* QryNF = nullptr;
    korv::ui::DBGrid* GridNF = nullptr;
    QLineEdit* EdtCPF = nullptr;
    QLineEdit* EdtVlTotal = nullptr;
    QLineEdit* EdtMotorista = nullptr;
    QLineEdit* EdtNF = nullptr;
    QPushButton* Salvar = nullptr;
    QPushButton* OK = nullptr;

protected:
    void reject() override;

private:
    void MostraSelecionado();
    void AbreLista();
    int m_execucao = 0;
    bool m_podeFechar = false;
};
