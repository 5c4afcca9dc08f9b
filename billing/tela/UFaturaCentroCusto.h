#pragma once

// The invoice screen's "CC/OC" tab: the invoice's cost centre of invoicing (chosen with the
// lookup of the centres of the invoice's company group and client), its operation, service,
// locality, period and purchase order. It follows the header: read again whenever the header
// opens, usable while it is changed or inserted; the centre and the order go into the header's
// ID_CC_FAT and ID_OC, the service's value rule into the invoice's, and the rest is written by
// Grava after the header was saved.

#include <QWidget>
#include <functional>
#include <memory>

#include "billing/modelo/UClassificacaoFatura.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}
class TFatura;
struct ChaveFatura;

class TFFaturaCentroCusto : public QWidget {
    Q_OBJECT
public:
    // The tab's own Alterar, Gravar and Cancelar run the header's.
    struct Acoes {
        std::function<void()> alterar, gravar, cancelar;
    };
    TFFaturaCentroCusto(TFatura& fatura, Acoes acoes, QWidget* parent = nullptr);
    ~TFFaturaCentroCusto() override;

    // The choices to write, read before the header save reopens the invoice.
    EscolhasClassificacao Escolhas() const;
    // Writes them for the invoice being saved (inside the header's save, its values as saved);
    // the reopened invoice shows them.
    void Grava(const ChaveFatura& chave, const EscolhasClassificacao& escolhas);
    // Reads the classification of the invoice shown again.
    void Atualiza();
    // Enables the buttons and choices by the header's state (the invoice screen calls it with
    // its own buttons' state).
    void Habilita(bool podeAlterar, bool podeGravar);

    void SB_PesqCCClick();
    void CbOperacaoChange();
    void CbServicoChange();
    void CbLocalidadeChange();
    void CbOrdemCompraChange();

    QLineEdit* EdtCodigoCC;
    QLineEdit* EdtDescricaoCC;
    QToolButton* SB_PesqCC;
    QComboBox *CbOperacao, *CbServico, *CbLocalidade, *CbPeriodo, *CbOrdemCompra;
    QPushButton *Alterar, *Gravar, *Cancelar;
    korv::db::Dataset* QryPreFaturas;
    korv::ui::DBGrid* GrdPreFaturas;
    QLineEdit* EdtTotalPreFaturas;

private:
    ContextoClassificacao contexto() const;
    QWidget* montaPreFaturas();
    // The pre-invoices of the invoice shown (none without one) and their total.
    void totalizaPreFaturas();
    void mostra();
    void aplicaRegra();
    void executa(const std::function<void()>& acao);
    bool editando() const;

    TFatura& m_fatura;
    Acoes m_acoes;
    std::unique_ptr<TClassificacaoFatura> m_modelo;
    bool m_mostrando = false;
};
