#pragma once

// "Afretamento - AWB": the spreadsheet of the waybills of a period with their values, to settle
// the freight bought from the airlines, made by the spreadsheet report service and opened when
// its package comes back.
#include <QCheckBox>
#include <QComboBox>

#include "airwaybills/tela/UTelaRelatorioAWB.h"

class TFRelAfretamentoAWB : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelAfretamentoAWB(QWidget* parent = nullptr);

    QDateEdit *DtInicio, *DtFim;
    QLineEdit *EdtTransp, *EdtVlIni, *EdtVlFim, *EdtSigOrigem;
    QComboBox* cbModal;
    QCheckBox *CheckCalculaValorAwb, *chkDuplicados;

    // The modality list again: the four fixed items, then the carrier's services.
    void CarregaModalidades();
    // The request's lines with the web sessions given (ID, the request's and the last one).
    QStringList Linhas(const QString& id, const QString& sessao, const QString& sessaoFinal) const;
    void ImprimirClick() override;

private:
    bool confereValor(QLineEdit* edit);
};
