#pragma once

// "Cadastro de Ordem de Compra": a client's purchase orders, with their value, validity and
// comments, and the invoicing cost-centre combinations (centre, operation, service, locality)
// each order covers ("Centro de Custo de Faturamento" page; the lookups narrow each other). The
// client is chosen only with the client lookup; the change stamps are the server's.

#include <QMap>

#include "forms/UCadModel.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class TFCadCentroCustoOrdemCompraArquivos;
class QToolButton;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadCentroCustoOrdemCompra : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCentroCustoOrdemCompra(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;

    QTabWidget* pgCtrl;
    QWidget* TabArquivos;
    TFCadCentroCustoOrdemCompraArquivos* Arquivos = nullptr;  // made on the first visit of "Arquivos"
    QLineEdit *EdtRazaoSocial, *EdtStatusVigencia;
    QLineEdit *EdtCC, *EdtOper, *EdtServico, *EdtLocal;
    QToolButton *SB_PesqCC, *SB_PesqOper, *SB_PesqSer, *SB_PesqOnde;
    QPushButton *spBIOper, *spBEOper;
    korv::db::Dataset* QryVinculos;
    korv::ui::DBGrid* GrdVinculos;
    korv::db::Dataset* QryHistorico;
    korv::ui::DBGrid* GrdHistorico;
    QLineEdit* edtGarantia;  // "Qt.Meses de Segurança"
    // The balance shown: one read-only edit per column of the balance, by column name.
    QMap<QString, QLineEdit*> Saldo;

    void edtGarantiaExit();
    // The order opened: its usage history, its links and its balance, in that order.
    void QryAfterOpen();
    // The client lookup of the order being edited: its CNPJ/CPF and name.
    void SB_PesqClienteCobrClick();

    void SB_PesqCCClick();
    void SB_PesqOperClick();
    void SB_PesqSerClick();
    void SB_PesqOndeClick();
    void spBIOperClick();
    void spBEOperClick();

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaAbaVinculos();
    void mostraCliente();
    void mostraVigencia();
    void abreVinculos();
    QWidget* montaSaldo(QWidget* pai);
    // The usage history, the links and the balance of the order shown.
    void mostraArquivos();
    void leSaldo();
    void mostraVinculoAtual();
    void vincula(const char* tipo);
    // A lookup of one level of the tree, narrowed to the codes above it; answers the code chosen.
    QString pesquisa(const QString& titulo, const QString& tabela, const QString& codigo, const QString& descricao,
                     const QStringList& filtros, const QStringList& valores);
};
