#pragma once

// "&Imprimir" of the customer invoice, without widgets: the checks before the print, the
// pre-invoice choice (freight sheet, invoice or both), the numbering questions, the batch of a
// cost-centre run printed together, and per invoice the report, the bank-slip file and the freight
// sheet. The invoice screen drives it, and so does a screen that prints invoices hidden; what
// needs the user goes through the invoice's hooks (TFatura::Tela) and the one hook below.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "billing/modelo/UFatura.h"

// What the pre-invoice dialog chose.
struct EscolhaPreFatura {
    bool planilha = false;  // the detailed freight sheet
    bool fatura = false;    // the invoice print
};

// The print options of the invoice screen and the workstation.
struct OpcoesImpressaoFatura {
    bool imprimirNds = true;            // "Imprimir Números de ND's "
    bool visualizar = false;            // "Visualizar Impressão": preview instead of the printer
    bool enviaArquivo = true;           // "Envia Arquivo ao Imprimir": the payer's operational workbooks
    bool podeImprimirSemValor = false;  // the right "Imprimir Sem Valor"
    QString pastaBoleto;                // the bank's share for slip files
    QString pastaReserva;               // the local copy when the share cannot be written
};

// One report of the print.
struct PedidoImpressaoFatura {
    ChaveFatura chave;
    QString modelo;         // "FaturaND", "FaturaCTE" or "FaturaSemND"
    QString mensagem;       // the fiscal line, a quoted text
    QString imprimirHouse;  // numbering answers, for the reports with NDs
    QString imprimirCtrc;
    bool visualizar = false;
};

// The recipients of the payer's operational workbooks: per workbook form, its addresses.
using DestinatariosPlanilhas = QHash<QString, QStringList>;

// One invoice as its print needs it, read beforehand (a batch reads its invoices together).
struct FaturaParaImprimir {
    ChaveFatura chave;
    QString cnpj;
    bool preFatura = false;
    QString linhaFiscal;  // the formula Mensagem
    // Read at the print when not given.
    std::optional<DestinatariosPlanilhas> destinatarios;
};

struct TelaImpressaoFatura {
    // The pre-invoice dialog; nullopt when it was closed without "&Imprimir". Without a hook
    // nothing is chosen, so a hidden print of a pre-invoice prints nothing.
    std::function<std::optional<EscolhaPreFatura>()> escolhePreFatura;
};

class TImpressaoFatura {
public:
    explicit TImpressaoFatura(TFatura& fatura) : m_fatura(fatura) {}

    TelaImpressaoFatura Tela;
    OpcoesImpressaoFatura Opcoes;
    // The last numbering answers ("Sim"/"Não"; empty until asked); kept for the screen's life.
    QString ImprimirNumeracaoHouse;
    QString ImprimirNumeracaoCtrc;
    // The pre-invoice choices of the last print (reset at its start).
    bool ImprimePlanilhaPreFatura = false;
    bool ImprimeFaturaPreFatura = false;
    // The reports run, in order (what each print sent to the report engine).
    QList<PedidoImpressaoFatura> Pedidos;

    // Prints the open invoice, or every invoice of its batch when the clerk says so. Answers the
    // invoices whose report ran. The open invoice is shown again at the end.
    QList<ChaveFatura> Imprimir();
    // Prints one invoice: readies it, the freight sheet when chosen, the report, the slip file.
    // A failure is told and false answered (a batch goes on with the next invoice).
    bool ImprimeFatura(int grupo, int numero);
    // Prints an invoice read and readied beforehand (dbo.stored_fatura_consiste_impressao), as
    // ImprimeFatura does. With `aMarcar` the invoice whose slip file was written is appended to it,
    // for the caller to mark printed, instead of being marked at once.
    bool ImprimeLida(const FaturaParaImprimir& fatura, QList<int>* aMarcar = nullptr);
    // Runs "Relatório de Fretes Detalhado" for the invoice through the general reports; answers
    // the file received, empty when nothing came (the user was told why).
    QString PlanilhaFretes(const ChaveFatura& chave, const QString& cnpj);
    // The payer's operational workbooks: for each workbook configured for the payer's CNPJ root
    // (configemail rows "Operacional_FaturaProlan", "Operacional_FaturaCobra"), the invoice's NDs
    // as an xlsx queued for mail to that row's recipients and noted in the invoice's mails.
    // Answers the mails queued.
    int EnviaPlanilhasOperacionais(const ChaveFatura& chave, const QString& cnpj);
    int EnviaPlanilhasOperacionais(const ChaveFatura& chave, const DestinatariosPlanilhas& destinatarios);
    // The recipients of the workbooks of a payer, and of the payers of several tax-id roots at once
    // (root -> recipients; roots without any left out).
    static DestinatariosPlanilhas LeDestinatariosPlanilhas(const QString& cnpj);
    static QHash<QString, DestinatariosPlanilhas> LeDestinatariosPlanilhas(korv::db::Connection& conexao, const QStringList& raizes);

    // The report of an invoice: without ND numbers, with the transport-document numbering, or the
    // plain ND list when both numbering answers are "Não".
    static QString ModeloRelatorio(bool imprimirNds, const QString& house, const QString& ctrc);

private:
    // Runs `acao`; a failure is told (an abort silently) and false answered.
    bool semFalhas(const std::function<bool()>& acao);
    bool confereValorZero();
    void perguntaNumeracao();
    // False when the printer did not take the report.
    bool executaRelatorio(const PedidoImpressaoFatura& pedido);
    // Answers whether the file was written.
    bool gravaBoleto(const ChaveFatura& chave, bool marcaImpressa);

    TFatura& m_fatura;
};
