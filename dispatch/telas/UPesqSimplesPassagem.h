#pragma once

#include "forms/UPesqSimples.h"

// Lookup of the air tickets of goods that travel as passenger baggage: returns the ticket's id.
class TFPesqSimplesPasssagem : public TFPesqSimples {
    Q_OBJECT
public:
    explicit TFPesqSimplesPasssagem(QWidget* parent = nullptr);
};

// Opens the lookup modally with its airline and ticket filters prefilled: the chosen ticket's
// id, empty when the lookup was cancelled.
QString PesquisaPassagemAerea(const QString& cia, const QString& bilhete);
