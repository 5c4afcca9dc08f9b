#pragma once

// "OCOREN - Ocorrência na Entrega de Mercadoria": the occurrence file of one shipper for a
// period, or of listed dispatch notes, in the pattern chosen ("Padrão"), with the CONEMB of the
// same shipper and period when asked. The run is TGeracaoOcoren (edi/UOcorenExportacao.h); this
// screen holds the choices, the service and ND lists and the log.

#include <QString>

#include "edi/UOcorenExportacao.h"
#include "platform/ui/Screen.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace korv::ui {
class MaskEdit;
}

class TFTXTOEN : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFTXTOEN(QWidget* parent = nullptr);

    QLineEdit* EdtCNPJ;
    QLineEdit* Edt_Nome;
    QAbstractButton* SB_PesqClienteRem;
    korv::ui::MaskEdit* EdtPeriodo;
    QGroupBox* RG_Padrao;
    QButtonGroup* m_padroes;
    QCheckBox* ckConemb;
    QCheckBox* ckRadicalCNPJ;
    QGroupBox* GroupBox2;
    QLineEdit* edtServico;
    QAbstractButton* BTNPESQServico;
    QPushButton *AdicionarServ, *excluirServ, *btnLimparServs, *SpeedButton2;
    QListWidget* lstROMs;
    QGroupBox* GroupBox1;
    QLineEdit* Edt_Grupo;
    QLineEdit* Edt_ND;
    QAbstractButton* SB_PesqGrupoEmp;
    QPushButton *AdicionarND, *excluirND, *btnLimparNDs, *SpeedButton1;
    QListWidget* LstND;
    QPushButton* Btn_Enviar;
    QPushButton* Sair;
    QTabWidget* PageControl;
    QWidget* TabOEN;
    QWidget* TabLog;
    QPlainTextEdit* mmLog;
    QStatusBar* StatusBar;

    void Btn_EnviarClick();
    void RG_PadraoClick(PadraoOcoren padrao);
    void SB_PesqClienteRemClick();
    void BTNPESQServicoClick();
    void AdicionarServClick();
    void AdicionarNDClick();
    PadraoOcoren PadraoEscolhido() const;
    void EscolhePadrao(PadraoOcoren padrao);  // as a click on the entry
    const TResultadoOcoren& UltimoResultado() const { return m_ultimo; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void importaLista(QListWidget* lista);
    QString m_dataSource;  // what the chosen pattern reads (a view or a procedure call)
    TResultadoOcoren m_ultimo;
};
