#pragma once

// The layout preview of the dynamic tariff import: the clerk names the model of the workbook
// being imported while a sample of each model is shown.

#include <QDialog>

class QComboBox;
class QPushButton;
class QTextBrowser;

class TFormPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFormPreview(QWidget* parent = nullptr);

    // 0 "Tabela de Frete Aéreo (Modelo 1)", 1 the emergency table, 2 the AWB general tariff.
    int Modelo() const;

    QTextBrowser* WebBrowser1;
    QComboBox* ComboBoxTipo;
    QPushButton* BitBtn1;

    void ComboBoxTipoChange();
    void ComboBoxTipoKeyDown();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
