#pragma once
// "Relatório de Fretes": the freight of a payer's NDs, of the invoices listed or else of an issue
// period (and a recipient), written from row 6 into a copy of the report server's template and
// opened, or mailed.
#include <QCheckBox>
#include <QListWidget>

#include "billing/relatorios/UTelaRelatorioFaturamento.h"

namespace korv::db {
class Dataset;
}

// The filters of the report, as its bound parameters.
struct FiltroFrete {
    QList<int> faturas;
    std::optional<std::pair<QDate, QDate>> periodo;
    QString pagador, destinatario;
    bool porRaiz = false;
};

class TFRelFrete : public TTelaRelatorioFaturamento {
    Q_OBJECT
public:
    explicit TFRelFrete(QWidget* parent = nullptr);
    QLineEdit *EdtPeriodo, *EdtPagador, *Edt_Cliente, *EdtDest, *EdtFatura;
    QAbstractButton *SB_PesqClienteRem, *BitBtn1, *SB_PesqFat;
    QCheckBox *cbTodos, *cbMail;
    QListWidget* lstFat;
    // The workbook of the last run.
    QString UltimaPlanilha;

    // A listed invoice: its number (before the first "-") and payer (after it).
    static int NumeroDaLinha(const QString& linha);
    static QString PagadorDaLinha(const QString& linha);
    // Whether the invoice may join the list of `linhas` (its payer `pagador`): empty when it may;
    // "-" when it is listed already (nothing is said); else the refusal.
    static QString RecusaFatura(const QStringList& linhas, int numero, const QString& pagador);
    // The mail body: each invoice of the rows once, in row order.
    static QStringList CorpoEmail(const QList<int>& faturasDasLinhas, const QDateTime& quando);
    // The typed recipients, each a single address; nothing when any is not one.
    static std::optional<QStringList> Destinatarios(const QString& texto);

    void EdtFaturaExit();
    void SB_PesqFatClick();
    // Delete removes the selected invoice line.
    bool lstFatKeyDown(int tecla);
    FiltroFrete Filtro() const;
    // The rows of the filter, open.
    static std::unique_ptr<korv::db::Dataset> Linhas(const FiltroFrete& filtro);
    void ImprimirClick() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mensagem(const QString& texto, bool erro = false);
    void enviaPorEmail(korv::db::Dataset& linhas, const QString& planilha);
};
