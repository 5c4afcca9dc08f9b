#pragma once

// "Pré-Fatura DHL": the billing clerk picks DHL's pre-invoice file; it is read and stored whole
// (or not at all) and the pre-invoice report of its closing period may be previewed at once.
// "Consultar" opens the period dialog of that report.

#include <QDate>

#include "edi/UImportacaoPreFaturaDHL.h"
#include "platform/ui/Screen.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class Tfprefatdhlimp : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit Tfprefatdhlimp(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* edtDeposito;
    QProgressBar* Gauge1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    const TResultadoPreFaturaDHL& UltimoResultado() const { return m_resultado; }

private:
    Q_INVOKABLE void IniciaImportacao();
    bool Importa(const QString& caminho);

    bool m_cancelado = false;
    QDate m_inicioPeriodo = QDate::currentDate();
    QDate m_fimPeriodo = QDate::currentDate();
    TResultadoPreFaturaDHL m_resultado;
};
