#pragma once

// "Emissão de Notas de Despacho": the dispatch notes issued from day to day by issuing group,
// user, sector, client, tariff, surcharge set and pick-up, previewed as "Emissao_Diaria2".

#include "platform/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korv::report {
class Relatorio;
}

class TFRelEmissao_Diaria : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelEmissao_Diaria(QWidget* parent = nullptr);

    QDateEdit *DtInicial, *DtFinal;
    QComboBox *CbGrpEmp, *ComboSetor, *cbTpTarifa, *CbGrpEmpColeta;
    QLineEdit *EdtUsua, *Edt_GrupoTabela, *Edt_ModTabela, *EdtGen, *EdtGenMod, *EdtCnpj, *EdtNColeta;
    QToolButton *SB_PesqGrupoTabela, *SB_PesqModTabela, *SB_PesqGen, *SB_PesqGenMod, *SB_PesqCnpj;
    QCheckBox* cbAtiva;
    QPushButton *Imprimir, *Sair;

    void ImprimirClick();
    // The pick-up check, the formula and the parameters in their order; false (after the
    // message) when the pick-up is half given.
    bool PreparaRelatorio(korv::report::Relatorio& relatorio);
    void SB_PesqModTabelaClick();
    void SB_PesqGenModClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    static void carregaGrupos(QComboBox* lista);
    static int codigoGrupo(const QComboBox* lista);
};
