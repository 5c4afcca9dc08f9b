#pragma once

// "Relação de Cargas - (TG-30)": the cargo list of one airline. The clerk gathers its waybills,
// one by one by number or by period with filters, and prints three copies.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QToolButton>

#include "airwaybills/modelo/URelacaoCargaTG30.h"
#include "airwaybills/tela/UTelaRelatorioAWB.h"

class TFRelRelacao_Carga : public TTelaRelatorioAWB {
    Q_OBJECT
public:
    explicit TFRelRelacao_Carga(QWidget* parent = nullptr);

    QLineEdit *Edt_Transportadora, *Edt_AWB, *edt_dtInicial, *edt_dtFinal;
    QCheckBox *ckNaoRetirado, *ckSemConfirmacao, *ckDecl;
    QComboBox *cb_Origem, *cb_Destino;
    QPushButton* ExecutarBtn;
    QListWidget* List_AWB;
    TListaRelacaoCarga Lista;

    // The airport codes of the origin and destination lists, after "TODAS".
    static const QStringList& SiglasFixas();
    FiltroRelacaoCarga Filtro() const;
    void ExecutarBtnClick();
    void List_AWBDelete();
    void ImprimirClick() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void confereData(QLineEdit* edit);
    void mostraLista();
};
