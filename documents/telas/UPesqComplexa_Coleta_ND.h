#pragma once

// The notes of a pick-up ("Pesquisa de Coletas"): the pick-up found by company group and number,
// its notes with their check-in counts and CT-e, and from them an ND opened, the NDs and their
// labels printed, or the CT-e of the list generated and printed. Also embedded in the pick-up
// screen's "ND" tab.

#include <functional>

#include "FuncaoGlobal/UOrdenacaoGrades.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DataSource;
}

class TFPesqComplexa_Coleta_ND : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFPesqComplexa_Coleta_ND(QWidget* parent = nullptr);

    QLineEdit *edtFiltro1, *edtFiltro2;
    QCheckBox* CbContem;
    QPushButton *LOCALIZAR, *Sair, *btnImprimir1, *btnImprimirNDs, *btnImprimirCTeLote;
    korv::db::Dataset *QrySelecao, *QrySelecao2;
    korv::ui::DataSource *DSSelecao, *DSSelecao2;
    korv::ui::DBGrid* DBGrid_Nivel1;
    QLineEdit *edtRemetente, *edtEmissao, *edtGrupo, *edtColeta, *edtParaColeta;
    QLineEdit *edtTotalVols, *edtTotalConferida;
    QLabel *lblQtdeND, *lblTotalPeso, *lblQtdeDocs;
    QMenu* PopupMenu1;

    // The host of the embedded screen shows its pick-up: filters given, "Sair" hidden, "Contém"
    // cleared, and a search.
    Q_INVOKABLE void MostraColeta(int grupo, int coleta);

    void FormShow();
    void LOCALIZARClick();
    void SairClick();
    void edtFiltro1Exit();
    void QrySelecao2AfterOpen();
    void DBGrid_Nivel1DblClick();
    bool DBGrid_Nivel1KeyDown(QKeyEvent& tecla);
    void DBGrid_Nivel1TitleClick(int coluna);
    void Exportar1Click();
    void btnImprimir1Click();
    void btnImprimirNDsClick();
    void btnImprimirCTeLoteClick();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    void limpaTotais();
    void mostraCabecalho();
    // Runs the action on every note from the current row to the last.
    void percorreNotas(const std::function<void(int grupo, int nd)>& acao);
    QString secao() const { return windowTitle(); }

    bool m_mostrado = false;
    bool m_ordenacaoMultipla = false;
    TOrdenacaoGrades m_ordenacao;
};
