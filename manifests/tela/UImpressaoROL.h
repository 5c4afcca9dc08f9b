#pragma once

// "Opções para impressão de ROL": which papers of the manifest "Imprimir" prints. Made for one
// manifest screen (DefineRomaneio) and dropped when it closes; the choices run through the
// manifest's print (TImpressaoRomaneio).

#include "manifests/modelo/UImpressaoRomaneio.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class QGroupBox;
class TFCadRomaneio;

class TFImpressaoROL : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFImpressaoROL(QWidget* owner = nullptr);

    void DefineRomaneio(TFCadRomaneio* romaneio, TImpressaoRomaneio* impressao);
    void BitBtn1Click();
    OpcoesImpressaoRol Opcoes() const;

    QCheckBox* ckSepararDocumentos;
    QGroupBox* rgOrdenacao;
    QRadioButton *rbOrdemLimite, *rbOrdemDocumento;
    QCheckBox *ckConf, *ChkRelacao, *ckMDFe, *ckRoteiro;
    QPushButton* BitBtn1;

private:
    void montaTela();

    TFCadRomaneio* m_romaneio = nullptr;
    TImpressaoRomaneio* m_impressao = nullptr;
};
