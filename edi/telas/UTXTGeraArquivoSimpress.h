#pragma once

// "Geração de Arquivos Simpress": a client's occurrence file (OCOREN) or NOTFIS of a period, in a
// folder of its own under the working folder.

#include "edi/UExportacaoNotfisAWB.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QButtonGroup;

namespace korv::ui {
class MaskEdit;
}

class TFTXTGeraArquivoSimpress : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFTXTGeraArquivoSimpress(QWidget* parent = nullptr);

    korv::ui::MaskEdit* EdtPeriodoInicial;
    korv::ui::MaskEdit* EdtPeriodoFinal;
    QLineEdit* EdtCNPJ;
    QLineEdit* EdtNome;
    QToolButton* SB_PesqClienteCobr1;
    QRadioButton* RGTipoOcoren;
    QRadioButton* RGTipoNotfis;
    QCheckBox* CBMessenger;
    QPushButton* Btn_Enviar;

    void SB_PesqClienteCobr1Click();
    void Btn_EnviarClick();
    const TArquivoSimpress& UltimoArquivo() const { return m_ultimo; }

private:
    void montaTela();
    TArquivoSimpress m_ultimo;
};
