#pragma once

// "Andamento da Importação": the window that follows a long import or export row by row, with
// the total of records, the record being done, a message and the bar of the percentage done.
// The user cannot close it; the work may offer "Cancelar", which the work looks at between its
// steps. Under a dialog hook nothing is shown and the hook decides when the user cancels.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TFVerAndamento : public QDialog {
    Q_OBJECT
public:
    explicit TFVerAndamento(QWidget* parent = nullptr,
                            const QString& titulo = QStringLiteral("Andamento da Importação"),
                            bool cancelavel = true);

    // The message line ("Aguarde..." at first).
    void setLabelText(const QString& texto);
    // The total of records; 0 while it is not known (the bar then only shows activity).
    void setMaximum(int total);
    // The records done: their number and their percentage of the total.
    void setValue(int feitos);
    int value() const { return m_feitos; }
    bool wasCanceled() const { return m_cancelado; }
    // For work done off the interface thread: the window is then fed from the event loop, so it
    // never processes events itself (a nested loop would run the end of that work in the middle
    // of an update).
    void acompanhaPeloLaco() { m_peloLaco = true; }

    QLabel* LblTotReg;
    QLabel* LblNrReg;
    QLabel* LblMensagem;
    QProgressBar* PgBar;
    QPushButton* Btn_Cancelar;

protected:
    void closeEvent(QCloseEvent* evento) override;
    void reject() override {}

private:
    void montaTela(bool cancelavel);
    void atende();

    int m_total = 0;
    int m_feitos = 0;
    bool m_cancelado = false;
    bool m_peloLaco = false;
};
