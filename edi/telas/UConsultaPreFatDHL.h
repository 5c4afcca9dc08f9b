#pragma once

// "Consulta Pré-Fatura DHL": the closing period whose DHL pre-invoices the report sets beside the
// forwarder's own figures ("Relatório DHL - Pré-Fatura").

#include <QDate>

#include "forms/Uperiodo.h"

// Previews the pre-invoice report of the closing period.
void ImprimeRelatorioPreFaturaDHL(const QDate& inicio, const QDate& fim);

class Tfconsultaprefatdhl : public TFperiodo {
    Q_OBJECT
public:
    explicit Tfconsultaprefatdhl(QWidget* parent = nullptr);

    void BitBtn2Click() override;
};
