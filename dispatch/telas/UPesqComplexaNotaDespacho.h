#pragma once

// "Pesquisa de Nota Despacho": finds dispatch notes by any mix of company group, number,
// transport documents, form number, sender, value, various documents (number and type) and prefix, and hands the
// chosen note back: RetornoPesquisa1 its group code, RetornoPesquisa2 its number (both empty,
// with RetornoPesquisa3, when nothing was chosen). The filters of the last confirmed search are
// remembered on the workstation.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <memory>

#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TFPesqComplexaNotaDespacho : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFPesqComplexaNotaDespacho(QWidget* parent = nullptr);

    QLineEdit *edtFiltro1, *edtFiltro11, *edtFiltro2, *edtFiltro3, *edtFiltro22, *edtTpDocto;
    QComboBox* cbPrefixo;
    QLineEdit *Edt1, *Edt2, *Edt3, *Edt4, *EdtCte, *edtFormulario;
    QCheckBox* CbContem;
    QToolButton *SB_PesqGrupoCliente, *SB_LimpaCidade, *SB_Pesq2;
    QPushButton *btnPesquisar, *btnConfirma, *btnFechar;
    korv::ui::DBGrid* DBGrid_Nivel1;
    korv::db::Dataset* QryPesquisa;

    void btnPesquisarClick();
    void btnConfirmaClick();
    void btnFecharClick();
    void SB_PesqGrupoClienteClick();
    void SB_LimpaCidadeClick();
    // The document-type lookup: its id and description into edtFiltro22 and edtTpDocto.
    void SB_Pesq2Click();
    // The prefix id of cbPrefixo's text: the integer after its first hyphen, 0 otherwise.
    int IdPrefixoInformado() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    void carregaPrefixos();
    void gravaFiltros();
    void fecha(int resultado);
    korv::ui::DataSource* m_fonte;
};
