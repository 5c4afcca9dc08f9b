#pragma once

// "CONEMB - CONHECIMENTOS EMBARCADOS": the clerk types the shipper's tax id and the period and
// gets the CONEMB file of its transport documents in the CONEMB folder of the working folder, with
// the path in the log tab. "DHL OTM/FFM" writes the DHL variant, named by the shipper's CONEMB
// number.

#include <QString>

#include "platform/ui/Screen.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace korv::ui {
class MaskEdit;
}

class TFTxtGerarCONEMB : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFTxtGerarCONEMB(QWidget* parent = nullptr);

    QPushButton* BtnGerar;
    QPushButton* BtnSair;
    QTabWidget* PageControl;
    QWidget* TabOEN;
    QWidget* TabLog;
    QLineEdit* EdtCNPJ;
    QLineEdit* EdtNome;
    korv::ui::MaskEdit* EdtPeriodo;
    QCheckBox* ckOTMFFM;
    QPlainTextEdit* mmLog;
    QStatusBar* StatusBar;

    void GerarClick();
    // The last file written (empty before the first).
    const QString& UltimoArquivo() const { return m_ultimoArquivo; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void Gera(const QDateTime& inicio, const QDateTime& fim);
    void Recusa(const QString& texto, const QString& titulo, int icone, QWidget* foco);
    void Termina();

    QProgressBar* m_progresso = nullptr;
    QString m_ultimoArquivo;
};
