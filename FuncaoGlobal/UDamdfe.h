#pragma once

// The DAMDFE, the printed companion of an MDF-e, rendered on the workstation from the MDF-e XML
// the web application answers: an A4 portrait PDF with the issuer, the access key as text and as
// a Code 128 bar code, the QR code of the tax authority's query, the vehicle, the driver, the
// totals and the documents carried.

#include <QString>

// Writes the DAMDFE of the XML to `arquivoPdf`; false (nothing written) when the XML holds no
// MDF-e or the file cannot be written.
bool GeraDamdfe(const QString& xml, const QString& arquivoPdf);
