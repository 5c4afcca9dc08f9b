#pragma once

// The screens of "Faturamento > Envio de Relatórios" that mail one customer its invoices, or its
// courtesy NDs, as a workbook. The rows are selected per request by the customer's tax-number
// root (a settings row of the screen), so another customer's invoice of the range never goes
// out; the workbook is written here and handed to the desktop's mail program, or, for a
// catalogued spreadsheet, fetched from the report service and queued in the database's mail.

#include <QVariantList>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

struct EnvioFaturaCliente {
    QString objeto;          // the screen's object name: the dsForm of its settings rows
    QString titulo;
    QString arquivo;         // the workbook's file name in the working folder
    // The per-request rows: a set-returning function of (dsForm, first, last).
    QString consulta = QStringLiteral("dbo.planilha_envio_fatura");
    QString separador = QStringLiteral(",");  // of the To list
    bool copiaGerencia = false;                // Copy: the "TI" / "Gerencia" list
    QString assunto = QStringLiteral("Arquivo de Faturas");
    QString corpo = QStringLiteral("Segue em anexo o arquivo de faturas.");
};

class TTelaEnvioFaturaCliente : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    TTelaEnvioFaturaCliente(QWidget* parent, EnvioFaturaCliente envio);

    // "&Enviar" of an invoice range: both numbers required; the workbook written and mailed; the
    // range cleared afterwards in every case.
    void ImprimirClick() override;
    // The workbook's path as last written (empty when none was).
    QString UltimoArquivo;

protected:
    void showEvent(QShowEvent* evento) override;
    // Writes the rows of the query into the workbook; false (after its message) when none could
    // be written.
    bool GravaPlanilha(const QString& sql, const QVariantList& valores);
    // Hands the workbook to the mail program with the screen's recipients.
    void EnviaPlanilha();
    virtual void Envia(int primeira, int ultima);
    QString Destinatarios(const QString& secao, const QString& formulario = {}) const;

    EnvioFaturaCliente m_envio;

private:
    bool m_avisou = false;
};
