#pragma once

// "Cortesia ND": turns one dispatch note into a courtesy ND, with its reason, or takes the
// courtesy back. Opened from the menu, and by the unbilled-ND screen once for every marked ND
// with the ND filled in; on close it leaves the reason it kept in the fourth lookup register.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractButton>
#include <memory>

#include "billing/modelo/UCortesiaNDModelo.h"
#include "platform/ui/Screen.h"

class TFCortesiaND : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCortesiaND(QWidget* parent = nullptr);
    ~TFCortesiaND() override;

    // The unbilled-ND screen's entry: group and ND filled and checked, the reason offered. False
    // when the check ended with its warning (the caller's run stops there).
    bool PreparaCortesiaND(int grupo, int nd, const QString& motivo);

    void SB_PesqGrupoEmpresaClick();
    void Edt_EmpresaChange();
    void Edt_EmpresaExit();
    // False when the check ended with a warning.
    bool Edt_Numero_NDExit();
    void Bit1Click();
    void Bit2Click();

    QLineEdit *Edt_Empresa, *Edt_Numero_ND, *Edt_Data, *Edt_Obs;
    QLabel *Lbl_Numero_ND, *Lbl_Obs;
    QAbstractButton* SB_PesqGrupoEmpresa;
    QPushButton *Bit1, *Bit2, *Sair;
    TCortesiaND& Cortesia() { return *m_cortesia; }

protected:
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void reinicia();
    void limpaND();
    std::unique_ptr<TCortesiaND> m_cortesia;
    bool m_daTelaNaoFaturadas = false;
    QString m_motivoGuardado;
};
