#pragma once

// "Comprovante de Entrega - Cidades Exceções": the destination cities where a client that
// demands a signed delivery receipt does without it. Opened by the client screen for the client
// it shows (CarregaCliente); cities are added and removed, never changed.

#include "platform/ui/Screen.h"

class QLineEdit;
class QPushButton;
class QAbstractButton;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFComprovEntrega : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFComprovEntrega(QWidget* parent = nullptr);

    Q_INVOKABLE void CarregaCliente(const QString& cnpj, const QString& nome);

    void IncluirClick();
    void ExcluirClick();
    void GravarClick();
    void SB_PesqCidadeClick();

    // The city chosen in the lookup (0: none, the typed name is resolved on Gravar).
    int CodigoCidade() const { return m_codigoCidade; }
    const QString& Acao() const { return m_acao; }

    QLineEdit* Edt_Cnpj;
    QLineEdit* Edt_Cliente;
    QLineEdit* Edt_UF;
    QLineEdit* Edt_Cidade;
    QAbstractButton* SB_PesqCidade;
    QPushButton* Incluir;
    QPushButton* Excluir;
    QPushButton* Gravar;
    QPushButton* Sair;
    korv::db::Dataset* Qry_Excecao;
    korv::ui::DBGrid* Grade;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    void travaEntrada(bool travada);
    void reabre();
    int m_codigoCidade = 0;
    QString m_acao;
};
