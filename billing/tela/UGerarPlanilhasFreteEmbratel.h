#pragma once

// "Geração de Planilhas de Frete Embratel": the invoices of a cost-centre invoice batch, a freight
// spreadsheet of each from the report service (one file per invoice in the working folder's
// "XLS"), their pre-invoice flag, and the removal of the batch's NDs from its invoices. The
// invoice screen opens it on the batch it has just split an invoice into.

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/Screen.h"

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFGerarPlanilhasFreteEmbratel : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFGerarPlanilhasFreteEmbratel(QWidget* parent = nullptr);

    // The spreadsheet request of one invoice for the customer's tax id, as key=value lines.
    static QStringList LinhasPlanilha(const QString& cnpjCliente, int numeroFatura, int grupoFatura);

    // "Exibir Faturas" and the first step of "Gerar Planilhas": false when the list could not be read.
    bool CarregaFaturas();
    void btnGerarPlanilhasClick();
    void bntExcluirNDsClick();
    void btnSalvarClick();

    QLineEdit *edtIdCC, *edtSigCC, *edtEmissaoIni, *edtEmissaoFim;
    QPushButton *btnExibirFaturas, *btnGerarPlanilhas, *bntExcluirNDs, *btnSalvar, *Sair;
    QCheckBox* ckPrefatura;
    QProgressBar* pgbar;
    korv::ui::DBGrid* DBGrid1;
    korv::db::Dataset* getFaturasCC;

private:
    bool temFaturas() const;
};
