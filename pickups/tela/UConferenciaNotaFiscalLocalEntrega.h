#pragma once

// "Local para Entrega": the delivery place of the check-in's current NF, filled by the client of
// a tax id (once per tax id typed), the city lookup of a state or the postal code; closed however,
// it hands the place back and the check-in saves the NF with it.

#include "pickups/modelo/UConferenciaNotaFiscal.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QToolButton;
class TFConferenciaNotaFiscal;

class TFConferenciaNotaFiscalLocalEntrega : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFConferenciaNotaFiscalLocalEntrega(QWidget* parent = nullptr);

    void CarregaLocalEntrega(TFConferenciaNotaFiscal* conferencia);
    void edtCNPJExit();
    void SB_PesqClienteEntClick();
    void sb_PesqCidadeEntClick();
    void BtnCEPClick();
    void SB_LimpaEntregaClick();
    LocalEntregaNF Local() const;

    QLineEdit *edtCNPJ, *edtIE, *edtLocalEntrega, *edtLog, *edtEndereco, *edtNR, *edtCompl, *edtBairro, *EdtUF,
        *EdtCidade, *edtCEP, *edtFone;
    QToolButton *SB_PesqClienteEnt, *sb_PesqCidadeEnt, *BtnCEP, *SB_LimpaEntrega;

protected:
    void done(int resultado) override;

private:
    TFConferenciaNotaFiscal* m_conferencia = nullptr;
    int m_codCidade = 0;
    QString m_cnpjPreenchido;  // the tax id whose client filled the dialog (re-armed by an edit)
    bool m_fechado = false;
};
