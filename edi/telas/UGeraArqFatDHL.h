#pragma once

// "Gera Arquivo de Fatura - DHL": DHL's invoice file for the pre-invoices of a closing period
// (the period box) or for one invoice with the depot, client, period, carrier, payer, route and
// M3 the clerk types (the invoice box). The dispatch notes left out of the file are listed below.

#include "edi/UArquivoFaturaDHL.h"
#include "forms/Uperiodo.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;

class Tfgeraarqfatdhl : public TFperiodo {
    Q_OBJECT
public:
    explicit Tfgeraarqfatdhl(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QGroupBox* gbFatura;
    QLineEdit* edtFat;
    QLineEdit* edtDep;
    QLineEdit* edtClie;
    QLineEdit* EdtIni;
    QLineEdit* EdtFim;
    QLineEdit* edtTransp;
    QLineEdit* edtSacado;
    QLineEdit* editRoteiro;
    QLineEdit* editMetro;
    QProgressBar* ProgressBar1;
    QPlainTextEdit* MemoEDI;

    // Shows the box of the mode and runs the screen modally; answers whether a file was written
    // (the menu then opens a fresh screen for the next one).
    Q_INVOKABLE bool ExibeModoPreFatura(bool preFatura);
    void BitBtn2Click() override;
    const TResultadoFaturaDHL& UltimoResultado() const { return m_resultado; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MostraModo();
    QLineEdit* CriaEdit(class QFormLayout* campos, const char* nome, const QString& rotulo);

    TResultadoFaturaDHL m_resultado;
    bool m_gerado = false;
    bool m_preFatura = true;
};
