#pragma once
// "Data Entrega AWB" (Operação / Armazém > Liquidação do AWB): liquidates an air waybill over one
// TLiquidacaoAWB, and records the notes delivered straight from the airport. It stands alone
// (modal from the menu) or embedded in a host's tab (`EmbuteEm`, by name through the form
// registry): embedded, its close ("&Sair") becomes `SaidaPedida`, which the host takes and
// disposes of it.
//
// Objects: EDT_AWB, EDT_TRANSPORTADORA, SB_PesqTransp, DataEntrega, edtRecebedor, Rel_RCC,
// DBGrid1, CbGrp, EdtNd, Edt_Data_Entrega, Edt_Recebedor, ADICIONA, Excluir, BtnAtualizaND,
// DBGrid2, Executar, Sair.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <functional>

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"
#include "tracking/ULiquidacaoAWB.h"

class TFDataEntregaAWB : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFDataEntregaAWB(QWidget* parent = nullptr);
    ~TFDataEntregaAWB() override;
    TLiquidacaoAWB& Documento() { return *Liquidacao; }

    // Puts the screen in `aba` of its host, at the top-left corner and without a border.
    Q_INVOKABLE void EmbuteEm(QWidget* aba);

    void SB_PesqTranspClick();
    void EDT_TRANSPORTADORAExit();
    void EdtNdExit();
    void ADICIONAClick();
    void ExcluirClick();
    void BtnAtualizaNDClick();
    void ExecutarClick();
    void Rel_RCCClick();
    void SairClick();

    QLineEdit *EDT_AWB, *EDT_TRANSPORTADORA, *DataEntrega, *edtRecebedor;
    QToolButton* SB_PesqTransp;
    QPushButton *Rel_RCC, *Executar, *Sair;
    korv::ui::DBGrid* DBGrid1;
    QComboBox* CbGrp;
    QLineEdit *EdtNd, *Edt_Data_Entrega, *Edt_Recebedor;
    QPushButton *ADICIONA, *Excluir, *BtnAtualizaND;
    QTableWidget* DBGrid2;

signals:
    // "&Sair" of an embedded screen: its host closes in its place.
    void SaidaPedida();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool m_embutida = false;
    void montaTela();
    void mostraLista();
    void limpaCabecalho();
    void limpaEntradaNd();
    void habilitaEntradaNd(bool habilita);

    TLiquidacaoAWB* Liquidacao;
    korv::ui::DataSource* DS_Divergencia;
};
