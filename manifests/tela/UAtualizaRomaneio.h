#pragma once

// "Manutenção de Romaneio" (Operação > Atualizar Romaneio): the plate, the driver, the odometer
// readings and the issue of an existing manifest corrected without the manifest screen. The
// database decides what may be corrected and logs it; the screen finds the manifest and checks
// the driver, the vehicle and the readings first.

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;

class TFAtualizaRomaneio : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFAtualizaRomaneio(QWidget* parent = nullptr);

    // Leaving "&Grupo" or "&Romaneio": the manifest's values in the lower box.
    void CarregaRomaneio();
    // "&Alterar".
    void ExecutarClick();

    QLineEdit *Edt_Grupo, *EdtLoc, *Edt_Cpfmotorista, *EdtPlaca, *EdtKmInicial, *EdtKmFinal, *EdtEmissao;
    QPushButton *SB_PesqGrupo, *SB_PesqMotorista, *SB_PesqVeiculo, *Executar, *Fechar;

private:
    void montaTela();
    void mensagem(const QString& texto, int icone);
    void limpaChave();

    bool m_carregado = false;
};
