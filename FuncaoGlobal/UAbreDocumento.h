#pragma once

// Opens the screen of a document from its type letter and key, already loaded on it:
//   "A" air waybill     (airline code, AWB number)          TFCadAWB, modal
//   "R" load manifest   (branch sigla, manifest number)     TFCadRomaneio, modeless
//   "E" dispatch note   (branch sigla, ND number)           TFCadNotaDespacho, modeless
//   "C" pick-up order   (branch sigla, pick-up number)      TFCadColeta, modal
//   "F" invoice         (branch sigla, invoice number)      TFCadFatura, modal, for billing clerks
//   "S" escort          (escort company sigla, escort code) TFCadEscolta, modal
// The screens are opened by class name through the form registry (they live in later areas) and
// loaded through the AbreDocumentoTela interface they implement. Letters are exact (upper case);
// any other letter opens nothing.

#include <QString>

class QWidget;

// What a document screen offers the opener: loading one document. `numero` is already known to
// be a whole number for the dispatch note, the pick-up order and the invoice.
class AbreDocumentoTela {
public:
    virtual ~AbreDocumentoTela();
    virtual void AbreDocumento(const QString& codigo, const QString& numero) = 0;
};

// Opens the document; true when a screen was opened. A number that is not a whole number where
// one is needed gets a message and opens nothing; an invoice opens only for a user holding the
// invoice entry right (otherwise nothing is shown); a screen not in this version gets the
// registry's message. Database errors of the open routine reach the caller.
bool AbreDocumento(QWidget* owner, const QString& tipo, const QString& codigo, const QString& numero);
// The same for a document keyed by company group: the group's sigla is the code (empty when the
// group does not exist).
bool AbreDocumentoGrupo(QWidget* owner, const QString& tipo, int grupo, int numero);
// The same from typed texts: a group or number that is not a whole number gets a message.
bool AbreDocumentoGrupo(QWidget* owner, const QString& tipo, const QString& grupo, const QString& numero);
