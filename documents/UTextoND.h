#pragma once

// The dispatch note as printer text for the pre-printed continuous forms: lines of ESC/P text in
// one of three layouts (0 "Modelo 1", 1 "Modelo 2", 2 "Modelo 3", the form with the delivery-place
// block), in Windows-1252, each ending in CR LF, without form feed.

#include "documents/URegistroImpressaoND.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct OpcoesTextoND {
    int modelo = 0;
    bool comValores = true;       // off: every freight amount prints as 0,00
    QString tipoDocumento;        // ends the tariff information ("C" from the CTRC print, a tariff tag)
    QString textoNFs;             // the NF field (MontaTextoNFs)
    QString textoObservacao;      // the "NFs: " line, which starts the observation text
    QString textoCubagem;         // the cubage text (MontaTextoCubagem)
    QDateTime agora;              // the print time on the last line
};

struct TextoImpressoND {
    QByteArray bytes;
    QString observacao;  // the observation text as printed (the dialog keeps it for the labels)
};

TextoImpressoND ImprimeTextoND(const RegistroImpressaoND& registro, const OpcoesTextoND& opcoes);

// An amount with two decimals, a decimal comma and no thousands separator ("1234,50").
QString QuantiaImpressa(korv::db::Currency valor);
