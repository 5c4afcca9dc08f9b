#pragma once

// "Desvincula ND do Doc. Fiscal": a list of dispatch notes detached at once from their air house
// documents (the undo of their conversion, one note after the other).

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/Screen.h"

class TfLiberaLoteND_DocFiscal : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TfLiberaLoteND_DocFiscal(QWidget* parent = nullptr);

    void SB_PesqGrupoEmpClick();
    void Edt_Numero_NDExit();
    void SpdBIClick();
    void SpdBEClick();
    void ExecutarClick();

    QLineEdit *Edt_Empresa, *Edt_Numero_ND;
    QPushButton *SB_PesqGrupoEmp, *SpdBI, *SpdBE, *Executar, *Sair;
    QListWidget* lbx_Itens;
    QProgressBar* Gauge1;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    void desvincula(const QString& linha);
};
