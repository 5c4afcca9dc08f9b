#pragma once

// The justification of a repeated NF: a small modeless dialog, always on top, over the current
// NF row of a dispatch note. It closes only once the row carries a justification.

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class TNotaDespacho;

class TFJustificativaNotaFiscal : public QDialog {
    Q_OBJECT
public:
    TFJustificativaNotaFiscal(TNotaDespacho& nota, QWidget* parent = nullptr);

    QLabel* Rotulo;
    QPlainTextEdit* Memo;
    QPushButton* Botao;  // "Gravar" while the NF row is edited, "Sair" otherwise

    void BotaoClick();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TNotaDespacho& m_nota;
};
