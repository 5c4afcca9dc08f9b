#pragma once

// "Pesquisa de Awb": picks one waybill by its number (exact or contained), airline, CT-e key or
// MDF-e key, every filled filter applying. OK returns the number, the airline and the carrier's
// type in RetornoPesquisa1 to 3 (all empty when nothing was chosen). Opened with an airline in
// RetornoPesquisa1 (the lookup's request), that airline is preset and locked.

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "forms/UPesqSimples.h"

class TFPesqSimplesAwb : public TFPesqBase {
    Q_OBJECT
public:
    explicit TFPesqSimplesAwb(QWidget* parent = nullptr);

    QLineEdit* edtcte;
    QLineEdit* edtmdfe;
    QToolButton* SB_PesqTransp;

    void FormShow() override;
    void LocalizarClick();
    void btnConfirmaClick() override;
    void btnFecharClick() override;
    void SB_PesqTranspClick();
    bool Edt1KeyPress(const QKeyEvent& tecla) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_transportadoraFixa;
};
