#pragma once

// "Cadastro de CNPJs Isentos de Comissão": the clients whose NDs give no commission on a modal.

#include <QLineEdit>
#include <QPushButton>

#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

class TFCadComissaoCNPJIsento : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFCadComissaoCNPJIsento(QWidget* parent = nullptr);

    void ClienteClick();
    void AdicionarClick();
    void RemoverClick();

    QLineEdit *EdtCnpj, *EdtNomeCliente, *EdtModal;
    QPushButton *SB_PesqCliente, *BtnAdicionar, *BtnRemover;
    korv::db::Dataset* QryIsentos;
    korv::ui::DBGrid* GrdIsentos;

private:
    void reabre();
};
