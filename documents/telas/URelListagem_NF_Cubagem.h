#pragma once

// "Listagem Nota Fiscal e Cubagem": every NF and cubage row of one ND, printed in two copies
// through the report Listagem_Nota_Fiscal_Cubagem.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFRelListagem_NF_Cubagem : public QDialog {
    Q_OBJECT
public:
    explicit TFRelListagem_NF_Cubagem(QWidget* parent = nullptr);

    QLineEdit *Edt_Grupo, *Edt_ND1;
    QPushButton *BitBtn4, *Imprimir, *Sair;
    QCheckBox* ckImpress;

    void ImprimirClick();
    void SB_PesqGrupoClick();
    void Edt_GrupoExit();
    void Edt_ND1Exit();
};
