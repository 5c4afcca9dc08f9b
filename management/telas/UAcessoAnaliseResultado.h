#pragma once

// "Acesso Análise Resultado": gives one user a level for each result report (RP and RPO) and,
// optionally, the seller whose clients he sees. The database applies it and checks the right.

#include "platform/ui/Screen.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFAcessoAnaliseResultado : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFAcessoAnaliseResultado(QWidget* parent = nullptr);

    void FormCreate();
    void SB_PesqEstadoClick();
    void SBPesqVendedorClick();
    void Button1Click();

    QLineEdit* EdtGrupo;
    QLineEdit* EdtUsuario;
    QAbstractButton* SB_PesqEstado;
    QComboBox* CBNivel;
    QLineEdit* EdtCodigo;
    QLineEdit* EdtVendedor;
    QAbstractButton* SBPesqVendedor;
    QComboBox* CBNivelRPO;
    QPushButton* Button1;

private:
    void montaTela();
};
