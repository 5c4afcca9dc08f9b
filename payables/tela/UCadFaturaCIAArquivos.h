#pragma once

// "Arquivos de Fatura de CIA": the documents received with one carrier invoice (the scanned
// invoice, letters, spreadsheets), each with an observation; the header shows the invoice's
// carrier and number. Opened by the invoice check for the invoice on screen.

#include <QLabel>

#include "forms/UCadArquivosVinculados.h"

class TFCadFaturaCIAArquivos : public TFCadArquivosVinculados {
    Q_OBJECT
public:
    explicit TFCadFaturaCIAArquivos(QWidget* parent = nullptr);

    void AbreArquivosFatura(const QString& transportadora, const QString& fatura);

    QLabel *LblCia, *LblFatura;

protected:
    // The header names the invoice in every state: only the file's fields follow the action.
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* m_cabecalho = nullptr;
};
