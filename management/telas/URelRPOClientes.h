#pragma once

// "RPO Clientes": the result analysis of one client's notes over a period: of a client group, a
// sender, a payer or a recipient, as the report RPOClientes or, with the right "Gera em Excel",
// as a catalogued sheet of the web report service. Both follow the logged user's RPO client
// groups and legs.

#include <QDialog>
#include <QList>

#include "FuncaoGlobal/URelatorio.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;

class TFRelRPOClientes : public QDialog {
    Q_OBJECT
public:
    explicit TFRelRPOClientes(QWidget* parent = nullptr);

    void cmdOkClick();
    void cmdCancelClick();
    void BitBtn18Click();
    void SB_PesqClienteCobr1Click();
    void BitBtn1Click();
    void BitBtn2Click();

    QString Cabecalho() const;
    // The sheet request's lines; the web session is added by the request.
    QStringList LinhasPlanilha() const;
    PedidoRelatorio Pedido() const;

    QLineEdit *EdtInicio, *EdtFim;
    QLineEdit *EdtGrupoClienteUsuarioRPOSigla, *EdtGrupoClienteUsuarioRPOSiglaDesc;
    QLineEdit *EdtCNPJ, *EdtNome, *EdtCNPJPagador, *EdtNomePagador, *EdtCNPJDest, *EdtNomeDest;
    QAbstractButton *BitBtn18, *SB_PesqClienteCobr1, *BitBtn1, *BitBtn2;
    QCheckBox* CBExcel;
    QPushButton *cmdOk, *cmdCancel;
    QList<PedidoRelatorio> Pedidos;

private:
    void escolhe(const QString& pesquisa, QLineEdit* codigo, QLineEdit* nome, const QList<QLineEdit*>& esvazia);
};
