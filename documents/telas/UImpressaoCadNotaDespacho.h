#pragma once

// The print of the dispatch-note screen ("Imp&rimir"): the print rule of the database first,
// then the labels, the electronic document or the print dialog. The screen reaches it by name
// (TImpressaoCadNotaDespacho) since the documents area lies above it.

#include <QWidget>

class TFCadNotaDespacho;

class TImpressaoCadNotaDespacho : public QWidget {
    Q_OBJECT
public:
    explicit TImpressaoCadNotaDespacho(QWidget* parent = nullptr) : QWidget(parent) {}

    // `tela` is the dispatch-note screen whose open ND is printed.
    Q_INVOKABLE void ImprimeNotaDespacho(QWidget* tela);
};

// Prints the electronic document of the ND: the DACTE of its valid CT-e, else the conversion
// into the document it already has or its modal's.
void ImprimeDocumentoFiscalND(TFCadNotaDespacho& tela);
