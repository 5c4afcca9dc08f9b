#pragma once

// The Scopus NOTFIS import: the DHL import's window for one text file read where it lies, with
// the next note's number asked, the carrier of express cargo chosen when the file's name does
// not say it, and a run that can be cancelled until its notes start being saved.

#include <atomic>

#include "edi/telas/UNotasDespachoDHL.h"

class QStatusBar;

class TFrmNotfisScopus : public TfrmNDHL {
    Q_OBJECT
public:
    explicit TFrmNotfisScopus(QWidget* parent = nullptr);

    QPushButton* btnCancelar;
    QStatusBar* StatusBar1;

    void BitBtn1Click() override;
    void btnCancelarClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void Termina(bool ok) override;

private:
    std::atomic<bool> m_cancelar{false};
    std::atomic<bool> m_gravando{false};
};
