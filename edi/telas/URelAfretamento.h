#pragma once

// "Afretamento": the cargo-insurance declaration of a period in two runs of "&Imprimir" — with
// "Gerar Arquivo" ticked it prepares the period's NFs, unticked it writes the air and road files
// from that preparation and mails them (to the insurer, or to management when over "Limite").

#include <memory>

#include "platform/ui/Screen.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TDeclaracaoSeguro;
struct TResultadoSeguro;

class TFRelAfretamento : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFRelAfretamento(QWidget* parent = nullptr);
    ~TFRelAfretamento() override;

    QDateEdit* Data_Inicial;
    QDateEdit* Data_Final;
    QCheckBox* CB_GerarArquivo;
    QLineEdit* Edt_Limite;
    QPushButton* Imprimir;
    QPushButton* Sair;
    QStatusBar* StatusBar;

    void ImprimirClick();
    const TResultadoSeguro& UltimoResultado() const { return *m_ultimo; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();

    std::unique_ptr<TDeclaracaoSeguro> m_declaracao;
    std::unique_ptr<TResultadoSeguro> m_ultimo;
    bool m_avisou = false;
};
