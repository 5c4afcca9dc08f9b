#pragma once

// "Pesquisa de Nota Fiscal": the notes an invoice of goods travelled in, found by the NF number
// (narrowed by payer, sender and value), with the parties, places, figures, status, CT-e and
// counted volumes of the current one; from the list the ND is opened, printed or its DACTE
// printed.

#include "platform/ui/Screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DBNavigator;
class DataSource;
}

class TFPesqComplexaNotaFiscal : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFPesqComplexaNotaFiscal(QWidget* parent = nullptr);
    ~TFPesqComplexaNotaFiscal() override;

    QLineEdit *edtFiltro1, *edtFiltro2, *edtCnpjPagador, *edtCnpjRemetente;
    QToolButton *SB_PesqCnpjPagador, *SB_PesqCnpjRemetente;
    QCheckBox *CbContem, *ckbImprimeValor, *ckDacte;
    QPushButton *Pesquisar, *Imprimir, *Sair;
    korv::db::Dataset *QrySelecao, *Qry_NotaDespacho;
    korv::ui::DataSource *DSSelecao, *DSNotaDespacho;
    korv::ui::DBGrid* DBGrid_Nivel1;
    korv::ui::DBNavigator* DBNavigator1;
    QRadioButton *rbRemetente, *rbDestinatario, *rbTerceiro;
    QLineEdit *edtStatus, *edtCTe, *edtStatusCTe, *edtQtConf;
    QLabel *lblServico, *lblLocalEntrega;
    QTabWidget* PageControl;

    // A field's box of the current row or its detail ("REM_NOME", "LOCAL_COLETA" ...).
    QLineEdit* Caixa(const QString& campo) const;

    void PesquisarClick();
    void SB_PesqCnpjPagadorClick(QLineEdit* destino);
    void edtFiltro1KeyPress();
    void edtFiltro2KeyPress();
    void DSSelecaoDataChange();
    void Qry_NotaDespachoAfterOpen();
    void MostraCTeND();
    void DBGrid_Nivel1DblClick();
    void lblServicoDblClick();
    void ImprimirClick();
    void SairClick();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    QWidget* caixas(QWidget* pai, const std::vector<std::pair<const char*, const char*>>& campos, korv::ui::DataSource* ds);
    void habilitaItemMenu(bool habilitado);
    int grupoAtual() const;
    int ndAtual() const;

    QHash<QString, QLineEdit*> m_caixas;
    bool m_mostrado = false;
};
