#pragma once

// The links of a pick-up to dispatch-note numbers not registered as notes ("Cadastro de Coleta X
// Nota_Despacho"): several numbers added to one pick-up in one go, or one link changed.

#include "documents/UColetaXNotaDespacho.h"
#include "platform/ui/Screen.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class TFCadColetaXNotaDespacho : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadColetaXNotaDespacho(QWidget* parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QLineEdit* DbEdt_Realizada;
    QToolButton *SB_PesqCidade, *SpeedButton5, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QListWidget* ListBox1;
    QPushButton *btnConfirma, *BtnCancela, *BtnAterar;

    // "I" while adding links, "A" while one is changed.
    QChar Modo() const { return m_modo; }

    void SB_PesqCidadeClick();
    void SpeedButton2Click();
    void SpeedButton5Click();
    void Edit2Exit();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void Edit4Exit();
    void btnConfirmaClick();
    void BtnCancelaClick();
    void BtnAterarClick();

private:
    void montaTela();
    void carregaColeta();
    void travaCampos(bool travados);
    void confirmaInclusao();
    void confirmaAlteracao();
    VinculoColetaND vinculoDaTela() const;

    QChar m_modo = u'I';
    VinculoColetaND m_antigo;
};
