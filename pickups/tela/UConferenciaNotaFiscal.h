#pragma once

// "Conferência de Notas Fiscais" (Operação > Classificador): the warehouse check-in of a
// pick-up's NF-e over the widget-free TConferenciaNotaFiscal, and its delivery-place dialog.

#include "pickups/modelo/UConferenciaNotaFiscal.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
namespace korv::ui {
class DBGrid;
class DataSource;
}

class TFConferenciaNotaFiscal : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFConferenciaNotaFiscal(QWidget* parent = nullptr);

    TConferenciaNotaFiscal& Conferencia() { return *Modelo; }

    void CarregaColeta(const QString& chave);
    void DefineLocalEntrega(const LocalEntregaNF& local);
    LocalEntregaNF LeLocalEntrega() const { return m_local; }
    void GravarClick();
    void edtColetaExit();
    void edtNFExit();
    void ckProdPerigosoClick();
    void lblLocEntDblClick();
    void ChkSelTodosClick();
    void gridNFsCellClick(int linha);
    // The entry row and the delivery place follow the current NF.
    void dsgetColetaNFRecebidaDataChange();
    void gridNFsTitleClick(int coluna);
    MarcadoresConferencia Marcadores() const;
    void EscolheServicoNF();
    void btnEditarNDClick();
    void btnImprimirCTeLoteClick();
    void ImportarClick();
    void gridNFsEditButtonClick(const QString& coluna);
    // The company groups the CT-e batch never issues ([CTE] GRUPOS_SEM_LOTE, as delivered
    // "16,17,88").

    QComboBox* CbGrpColeta;
    QLineEdit* edtColeta;
    QLineEdit* DBEdit1;
    QLineEdit* DBEdit2;
    QCheckBox* ckFinalizar;
    QToolButton* Importar;
    QGroupBox* gbColeta;
    QGroupBox* gbRol;
    QLineEdit *edtRolNumero, *edtRolMotorista, *edtRolRetorno, *edtRolStatus, *edtQtdTotVols, *edtQtdTotConf,
        *edtQtdDiverg;
    QLineEdit* edtNF;
    QLineEdit* edtVol;
    QComboBox* cbConteudo;
    QCheckBox* ckProdPerigoso;
    QLineEdit* edtFatorCub;
    QLineEdit* edtDocto;
    QLineEdit* edtServico;
    QLineEdit* edtChaveAcesso;
    QPushButton* Gravar;
    QCheckBox* ChkReplica;
    QCheckBox *ChkNum, *ChkVol, *ChkCont, *ChkFatCub, *ChkDiv, *ChkServico, *Chkchave;
    QLabel* lblLocEnt;
    QLabel* lblServico;
    QCheckBox* ChkSelTodos;
    QLabel* TotalVols;
    QLabel* TotalConferida;
    korv::ui::DBGrid* gridNFs;
    QPushButton* btnEditarND;
    QPushButton* btnImprimirCTeLote;
    QLabel* lblMsg;
    QStatusBar* stBar;
    QMenu* PopupExportar;

protected:
    bool previewKeyDown(QKeyEvent& event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void montaTela();
    void ligaEventos();
    void mostraTotais();
    void saiDoCampo(CampoConferencia campo);
    void enterNoCampo(CampoConferencia campo);
    void focaCampo(CampoConferencia campo);
    void limpaEntrada();
    EntradaConferencia entrada() const;
    QWidget* campo(CampoConferencia campo) const;

    TConferenciaNotaFiscal* Modelo;
    korv::ui::DataSource* dsNFs;
    LocalEntregaNF m_local;
    QString m_linhaMostrada;  // the key whose values the entry row shows
    bool m_ascendente = false;  // the direction of the last sort by a title
};

// "Tipos de Serviço": the services offered for the ND of the current NF.
class TFTiposServico : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFTiposServico(TFConferenciaNotaFiscal* conferencia, const OfertaServicos& oferta);
    void SetServico();

    QComboBox* cbServico;
    QComboBox* cbFiltro;
    QPushButton* btnOK;

private:
    TFConferenciaNotaFiscal* m_conferencia;
};
