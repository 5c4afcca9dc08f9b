#pragma once

// "Ajuste Fiscal": the billing clerk's fiscal matching over a TAjusteFiscal. A client, a value
// and a period give the notes whose freight makes up the value; "&Imprimir" turns the ticked
// ones into CTAs through the CTA screen, driven hidden, one after the other.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "billing/modelo/UAjusteFiscal.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TFCadAjusteFiscal : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadAjusteFiscal(QWidget* parent = nullptr);
    ~TFCadAjusteFiscal() override;

    TAjusteFiscal& Ajuste() { return *m_ajuste; }

    void BitBtnOKClick();
    void edt_valorExit();
    void Edt_HouseExit();
    void ImprimirClick();
    void ckInverteSelecaoClick();
    void BtnLocClick();
    void IncluirClick();
    void SB_PesqClienteClick();
    void SairClick();

    QLineEdit *edt_cnpj_cpf, *edt_valor, *edt_periodo, *Edt_House, *EdtG2, *Edt2;
    QPushButton *SB_PesqCliente, *BitBtnOK, *BtnLoc, *Incluir, *Imprimir, *Sair;
    korv::ui::DBGrid* DBGrid1;
    QLabel *lbl_qtdeND, *lbl_valorObtido, *lbl_TituloQtde, *lbl_TituloValor;
    QCheckBox* ckInverteSelecao;
    QListWidget* lbx_Informativo;
    // The log of the last pass (empty before one).
    QString UltimoLog;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    DocumentoConvertidoCTA converteNoCTA(const PedidoConversaoCTA& pedido);
    void mostraInformativo();
    void mostraTotais(bool visiveis);

    std::unique_ptr<TAjusteFiscal> m_ajuste;
    korv::ui::DataSource* ds = nullptr;
};
