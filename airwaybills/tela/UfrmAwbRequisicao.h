#pragma once

// "Conversão de Requisição x AWB": finds a requisition of an airline, shows its airports,
// volumes, weights and service, lets the service be chosen again and converts the requisition
// into the AWB number the airline issued. Opens from the menu (Operação > Requisição X AWB) or
// from the waybill screen's "Gerar AWB" for the requisition on screen (key locked).

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <memory>

#include "airwaybills/modelo/UConversaoRequisicaoAWB.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TfrmAwbRequisicao : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TfrmAwbRequisicao(QWidget* parent = nullptr);
    ~TfrmAwbRequisicao() override;

    TConversaoRequisicaoAWB& Conversao() { return *m_conversao; }
    // The requisition of the waybill screen, searched at once; its key cannot be changed.
    void FixaRequisicao(const QString& requisicao, const QString& transportadora);

    void PesquisarClick();
    void ExecutarClick();
    void SB_PesqTranspClick();
    void SB_PesqAWBClick();
    void lblServicoAWBDblClick();
    void Qry_AwbAfterOpen();
    void Qry_AwbAfterClose();
    void SairClick();

    QToolBar* ToolBar;
    QPushButton *Pesquisar, *Executar, *Sair;
    QLineEdit *EDT_REQUISICAO, *EDT_TRANSPORTADORA, *edt_Awb;
    QPushButton *SB_PesqTransp, *SB_PesqAWB;
    korv::ui::DBEdit *DbEdt_Origem, *DBEdt_Destino, *DBEdt_Volume, *DBEdt_PesoReal, *DBEdt_PesoTaxado;
    QLabel *lblServicoAWB, *lblmsg;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    void ligaConversao();
    void mostraServico();

    std::unique_ptr<TConversaoRequisicaoAWB> m_conversao;
    korv::ui::DataSource* DS_Awb;
};
