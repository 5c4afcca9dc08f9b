#pragma once

// The batch print of the invoices of a number range of one company group, without widgets: the
// zero-value search and the duplicity check of the range against each payer's other invoices,
// then the print of each invoice alone when it is released and not zero (the invoice print of the
// invoice screen, with its operational workbooks). The invoices are read together beforehand, so
// each one costs its report and its slip file; they are marked printed together at the end. The
// findings of the run stay under its number for the consistency report.

#include <QList>
#include <QString>
#include <functional>

#include "billing/impressao/UImpressaoFatura.h"
#include "billing/modelo/UFatura.h"

struct TelaImpressaoLote {
    // A message of the invoice print (a failed print, an unreachable slip folder).
    std::function<void(const QString& texto, int icone)> mensagem;
};

struct ResultadoImpressaoLote {
    QString zeradas;          // the zero-value search's text
    QList<int> impressas;     // invoice numbers printed
    qint64 execucao = 0;      // the run whose findings the consistency report shows
};

class TImpressaoLote {
public:
    TImpressaoLote(korv::db::Connection* conexao, SessaoFatura sessao);

    TelaImpressaoLote Tela;
    // The invoice print's options; the batch goes to the printer.
    OpcoesImpressaoFatura& Opcoes() { return m_impressao.Opcoes; }

    // `house` and `ctrc`: "Sim" or "Não", the numbering answers of every invoice of the run.
    ResultadoImpressaoLote Executa(int grupo, int primeira, int ultima, const QString& house, const QString& ctrc);

    // The invoice reports the run sent to the report engine, in order.
    const QList<PedidoImpressaoFatura>& Pedidos() const { return m_impressao.Pedidos; }

private:
    // The run's duplicity check, and the invoices it prints, readied and read with their workbook
    // recipients.
    QList<FaturaParaImprimir> preparaFaturas(int grupo, int primeira, int ultima, qint64 execucao);

    korv::db::Connection* m_conexao;
    SessaoFatura m_sessao;
    TFatura m_fatura;
    TImpressaoFatura m_impressao;
};
