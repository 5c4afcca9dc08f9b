#pragma once

// The "Nota Fiscal" tab of the invoice screens: places the NF screen in the tab for the invoice
// shown (its client, its NF when it has one) and, when the tab is left, closes it, which runs the
// screen's tie check; when the clerk keeps the NF open the tab comes back to the front.

#include <QObject>
#include <QPointer>
#include <QString>

class QTabWidget;
class QWidget;
class TFrmNotaFiscal;

namespace korv::db {
class Dataset;
}

class TAbaNotaFiscal : public QObject {
    Q_OBJECT
public:
    // `fechaAoSair`: the invoice screen closes the NF screen when its tab is left; the unbilled-ND
    // screen keeps it open.
    TAbaNotaFiscal(QTabWidget* abas, QWidget* aba, bool fechaAoSair, QObject* parent = nullptr);

    // Shows the NF screen for the invoice. `atrelaPeloCliente`: every save ties the NF when the
    // invoice's client bills by cost centre (exige_cc); otherwise the tie waits for the check.
    void Entra(int numeroFatura, int grupoFatura, const QString& cnpj, korv::db::Dataset* fatura, bool atrelaPeloCliente);
    // The tab was left; false when the NF screen stayed open (its tab is shown again).
    bool Sai();
    TFrmNotaFiscal* Tela() const;

private:
    QTabWidget* m_abas;
    QWidget* m_aba;
    bool m_fechaAoSair;
    QPointer<TFrmNotaFiscal> m_tela;
};
