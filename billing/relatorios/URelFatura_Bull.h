#pragma once
// "Envio do Relatório Bull": Bull's invoices of a company group and range, as the catalogued
// spreadsheet of the report service, queued in the database's mail with the configured lists.
#include "billing/relatorios/UTelaEnvioFaturaCliente.h"

// The catalogued Bull spreadsheet.
inline constexpr int kRelatorioPlanilhaBull = 2404;

class TFRelFatura_Bull : public TTelaEnvioFaturaCliente {
    Q_OBJECT
public:
    explicit TFRelFatura_Bull(QWidget* parent = nullptr);
    QLineEdit *edtGrupo, *edtNomeGrupo;

    static QStringList LinhasPlanilha(int grupo, int primeira, int ultima);

protected:
    void Envia(int primeira, int ultima) override;
};
