#pragma once

// "Confirmação de Vôo" (Operação > Confirmação de Vôo): records on a waybill the flight the
// airline confirmed, its times, vias and the volumes embarked; its second tab holds the delivery
// liquidation of waybills, whose own close closes this screen as well.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <memory>

#include "airwaybills/modelo/UConfirmacaoVooAWB.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Screen.h"

class TFCadConfirmaVoo : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadConfirmaVoo(QWidget* parent = nullptr);
    ~TFCadConfirmaVoo() override;

    TConfirmacaoVooAWB& Confirmacao() { return *m_confirmacao; }

    void SB_PesqTranspClick();
    void EDT_TRANSPORTADORAExit();
    void BitBtn1Click();
    void ExecutarClick();
    void SairClick();

    QTabWidget* pgPrincipal;
    QWidget *tabConfirmaVoo, *tabLiquidaEntrega;
    QToolBar* ToolBar;
    QPushButton *Executar, *Sair, *BitBtn1, *SB_PesqTransp;
    QLineEdit *EDT_AWB, *EDT_TRANSPORTADORA, *Edt_Vol, *Edt_Voo, *Edt_Via, *Edt_Destino;
    korv::ui::MaskEdit *Edt_Partida, *Edt_Chegada;
    QPlainTextEdit* Edt_Obs;
    korv::ui::DBEdit *DbEdt_Origem, *DBEdt_Destino, *DBEdt_Volume, *DBEdt_PesoReal, *DBEdt_PesoTaxado;
    // The embedded delivery liquidation (null when this installation has none).
    QWidget* FDataEntregaAWB = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* montaAbaConfirmacao();
    void embuteLiquidacao();
    void limpaDadosVoo();

    std::unique_ptr<TConfirmacaoVooAWB> m_confirmacao;
    korv::ui::DataSource* DS_Awb;
};
