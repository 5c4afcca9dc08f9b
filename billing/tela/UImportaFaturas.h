#pragma once

// "Importação de faturas": a client's paid-documents sheet turned into invoices in three pages:
// the sheet loaded and checked, the documents identified (to import and not conforming), and
// the invoices generated.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

namespace korv::db {
class Dataset;
}

class TFImportaFaturas : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFImportaFaturas(QWidget* parent = nullptr);
    ~TFImportaFaturas() override;

    void FormShow();
    void SB_PesqCNPJClick();
    void btnAbrirArquivoClick();
    void btnProximoClick();
    void btnAnteriorClick();
    void btnImprimirClick();
    void btnGerarFaturaClick();
    const QString& NomeTabela() const { return m_tabela; }
    // Rows neither valid nor matched: cream background and red text.
    korv::ui::DatasetModel::RowStyle gridArquivoDrawColumnCell(int linha) const;

    QTabWidget* pgPrincipal;
    QWidget *tabSelPlan, *tabIdenfFat, *tabGerarFat;
    QLineEdit *edtArquivo, *edtCnpj, *edtNomeCliente;
    QPushButton *btnAbrirArquivo, *SB_PesqCNPJ, *btnAnterior, *btnImprimir, *btnGerarFatura, *btnProximo;
    QLabel *lblQtItens, *pnlTexto, *lblPesquisandoFaturas, *lblPesquisandoNaoConformes;
    korv::ui::DBGrid *gridArquivo, *gridFaturas, *gridItensNaoConformes, *gridFaturasGeradas;
    korv::db::Dataset *QryArquivo, *QryFaturas, *QryNaoConformes, *QryGeradas;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    void arrumaBotoes();
    void fechaProcedimentos();
    void identifica();
    void pedeLista(const QString& tipo);

    QString m_tabela;
    bool m_mostrada = false;
};
