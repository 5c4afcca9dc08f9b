#pragma once

// The "Comissão" tab of the agent screen: the agent's commission settings by validity (the
// local fee of the centre city, the emergency services, the km rule, the payment term), the
// variable weight bands and the airport fees of the validity shown, and their history. The
// validities are those of the agent's sigla and tax id; another tax id's can be browsed.

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFCadModel;
class TListaDetalhe;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DBLookupCombo;
}  // namespace korv::ui

class TComissaoAgente : public QWidget {
    Q_OBJECT
public:
    TComissaoAgente(TFCadModel* tela, QWidget* parent);

    // The commission history of the sigla, in the agent's "Alterações" tab.
    QWidget* montaHistorico(QWidget* pai);
    // The validities of the agent's sigla kept under another tax id (asked for).
    void OutrasVigencias();
    bool EmEdicao() const;

    TListaDetalhe* Vigencias;
    QTabWidget* PageControlComissao;
    QLineEdit* Edt_CidadeCentro;
    korv::ui::DBLookupCombo* cbbVencimento;
    QLineEdit* Edt_PesoDe;
    QLineEdit* Edt_PesoAte;
    QLineEdit* Edt_ValorComissao;
    QLineEdit* Edt_Observacao;
    QCheckBox* ck_BloqueiaComissao;
    QCheckBox* ck_ValorPagoPorKg;
    QPushButton* btnAddFaixa;
    QPushButton* btnDelFaixa;
    QLineEdit* Edt_Via;
    QPushButton* SB_PesqVia;
    QLineEdit* Edt_ValorTaxa;
    QPushButton* btnAddTaxa;
    QPushButton* btnDelTaxa;
    korv::db::Dataset* QryPrazo;
    korv::db::Dataset* QryFaixas;
    korv::db::Dataset* QryTaxas;
    korv::db::Dataset* QryHistComissao;
    korv::db::Dataset* QryHistTaxa;

signals:
    void estadoMudou();

private:
    QWidget* montaTaxaLocal(QWidget* pai);
    QWidget* montaEmergencial(QWidget* pai);
    void mostraVigencia();
    void atualizaBotoes();
    void pesquisaCidadeCentro();
    void pesquisaVia();
    void adicionaFaixa();
    void removeFaixa();
    void adicionaTaxa();
    void removeTaxa();
    QString campo(const char* nome) const;
    QVariant vigencia() const;

    TFCadModel* m_tela;
};
