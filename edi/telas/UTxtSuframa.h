#pragma once

// "Envio Arquivo Suframa": the clerk lists the house documents of one shipment into the Manaus
// free-trade zone, chooses the debit option and sends: the shipment takes the next Suframa
// manifest number, the five manifest files are written for the authority's system and the
// number is mailed to the desk.

#include <memory>

#include "platform/ui/Screen.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QFrame;
class TManifestoSuframa;
struct TResultadoSuframa;

class TFTxtSuframa : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFTxtSuframa(QWidget* parent = nullptr);
    ~TFTxtSuframa() override;

    QLineEdit* edtGrupoDoc;
    QAbstractButton* SB_PesqGrupoEmp;
    QComboBox* EdtSerieDoc;
    QRadioButton* RG_CEA_Sim;
    QRadioButton* RG_CEA_Nao;
    QComboBox* cbx_OpDebito;
    QLineEdit* Edt_Manifesto;
    QLineEdit* Edt_Ctrc;
    QPushButton* Button1;
    QListWidget* List_Ctrc;
    QPushButton* Imprimir;
    QPushButton* Sair;
    QFrame* Panel_TXT;
    QLabel* L_Txt;

    void SB_PesqGrupoEmpClick();
    // False when the typed house was refused (the field is emptied and focused).
    bool Edt_CtrcExit();
    void Button1Click();
    void ImprimirClick();
    const TResultadoSuframa& UltimoEnvio() const { return *m_ultimo; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void carregaSeries(int grupo);
    void selecionaSerieDoGrupo(int grupo);

    std::unique_ptr<TManifestoSuframa> m_manifesto;
    std::unique_ptr<TResultadoSuframa> m_ultimo;
    bool m_mostrada = false;
};
