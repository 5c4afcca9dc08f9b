#pragma once

// "Gerar Arquivo de  Fatura DHL": one invoice's DHL file for the client PROCOMP, with the
// modality, carrier code and closing period typed (days and months). After a file is written the
// screen asks the main window for a fresh one (start message 2025) and closes.

#include "edi/UArquivoFaturaDHLUnica.h"
#include "platform/ui/Screen.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace korv::ui {
class MaskEdit;
}

class TFTempGeraFat : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFTempGeraFat(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QComboBox* ComboBox2;  // "Modalidade:"
    QComboBox* ComboBox1;  // "Cod. Transp:"
    korv::ui::MaskEdit* mskeditDt_ini;
    korv::ui::MaskEdit* mskeditDt_fim;
    QProgressBar* ProgressBar1;
    QPushButton* Button1;  // "Gerar"

    void Button1Click();
    // The file the last run wrote; empty when none was.
    const QString& UltimoArquivo() const { return m_arquivo; }

private:
    void montaTela();
    QString m_arquivo;
};
