#pragma once

// The road-operation report items a service stands for at one locality ("Serviços Operação
// Rodoviária"), kept inside the service screen's "Rodoviário" page: an item is picked among the
// items of the locality's road group, added and removed as the row selected.

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;
namespace korv::db {
class Connection;
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadCentroCustoServicoRodoviario : public QWidget {
    Q_OBJECT
public:
    TFCadCentroCustoServicoRodoviario(korv::db::Connection* conexao, QWidget* parent);

    // The service, the locality and its road group the list is kept for; reopens the list.
    void setParametros(int servico, int localidade, int grupo);

    korv::db::Dataset* Qry;
    korv::ui::DBGrid* Grade;
    QLineEdit *EdtServico, *EdtCodigo;
    QToolButton* SB_PesqServico;
    QPushButton *BtnInclui, *BtnExclui;

    void SB_PesqServicoClick();
    void BtnIncluiClick();
    void BtnExcluiClick();

private:
    void altera(const char* tipo);
    void mostraAtual();

    int m_servico = 0;
    int m_localidade = 0;
    int m_grupo = 0;
};
