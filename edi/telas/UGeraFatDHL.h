#pragma once

// "Gera Fatura DHL": an invoice checked against DHL's pre-invoice of a closing period and tied to
// it, or the period's dispatch notes handed, marked, to a new "Nds não Faturadas" screen that
// stays open on its own.

#include <QList>
#include <QPointer>

#include "edi/UVinculoPreFaturaDHL.h"
#include "forms/Uperiodo.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class TFRelNd_Nao_FaturadaCliente;

class TFgeraFatDHL : public TFperiodo {
    Q_OBJECT
public:
    explicit TFgeraFatDHL(QWidget* parent = nullptr);
    ~TFgeraFatDHL() override;

    QLineEdit* JvIntegerEdit1;  // "Nº. Fatura:"
    QLineEdit* edtGrupo;
    korv::ui::MaskEdit* mskeditFatVenc;
    QGroupBox* rgBanco;
    QButtonGroup* Bancos;
    QLabel* lblFaturas;
    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;

    void BitBtn2Click() override;
    TDesfechoVinculoDHL UltimoDesfecho() const { return m_desfecho; }
    // The unbilled-ND screens this one opened and that are still open.
    QList<TFRelNd_Nao_FaturadaCliente*> TelasAbertas() const;

private:
    void EntregaNds(const QList<TNdsPreFaturaDHL>& nds);

    TDesfechoVinculoDHL m_desfecho = TDesfechoVinculoDHL::Recusado;
    QList<QPointer<TFRelNd_Nao_FaturadaCliente>> m_telas;
};
