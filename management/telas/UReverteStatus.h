#pragma once

// "Reverter": takes one document back from its status to the previous one. The rules live in
// the database (STORED_REVERTE_STATUS); the screen names the kind, the company group (the
// carrier for air waybills) and the number, and shows the answer.

#include "platform/ui/Screen.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFReverteStatus : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFReverteStatus(QWidget* parent = nullptr);

    void CbTpDocChange();
    void BtnPesqGrupoClick();
    void Edt_GrupoExit();
    void ExecutarClick();

    QComboBox* CbTpDoc;
    QLineEdit* Edt_Grupo;
    QAbstractButton* BtnPesqGrupo;
    QLineEdit* EdtLoc;
    QLabel* lblPrefixo;
    QComboBox* cbPrefixo;
    QPushButton* Executar;
    QPushButton* Sair;

private:
    bool pedidoVev() const;
    bool carrierKind() const;
    void mostraPrefixo();
    QString m_sessao;
    // The group whose prefixes the list holds.
    QString m_grupoPrefixos;
};
