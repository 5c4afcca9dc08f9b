#pragma once

// The letter that authorises a person to pick cargo up at an airline, rendered by the web report
// service as a PDF in the browser. Who picks it up is stored under the request's own web session:
// the address carries only the session, the report and the file type.
#include "airwaybills/tela/UTelaRelatorioAWB.h"

#include <QComboBox>

class TFRelRetirada_Carga : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelRetirada_Carga(QWidget* parent = nullptr);
    QLineEdit *Edt_Transportadora, *Edt_Aeroporto, *Edt_AWB, *Edt_Nome, *Edt_RG, *Edt_cic_cpf;
    QComboBox *Edt_Origem, *Edt_Destino;
    QString NomeTransportadora;
    // The lines stored under the session, and the address opened.
    QStringList LinhasCarta() const;
    static QString EnderecoCarta(const QString& sessao);
    void ImprimirClick() override;
};
