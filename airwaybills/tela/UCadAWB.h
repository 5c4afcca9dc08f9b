#pragma once

// The air waybill screen "Cadastro de AWB": a view over one TAWB. It opens from the menu
// (Operação > Lançamento AWB), from the document opener ("A") and hidden from code that drives
// its published handlers; when it closes, the lookup registers hold the waybill on screen.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include <QCheckBox>
#include <memory>
#include <QGroupBox>
#include <QRadioButton>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "airwaybills/modelo/UAWB.h"
#include "airwaybills/modelo/UImpressaoAWB.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TAbaAlteracoesAWB;
class TFCadAWBLacre;
class TFCadAWBSeguro;
class TCamposTela;

// The airline service choice "Pesquisa de Serviços" over the services offered, the current one
// preselected; nullopt when it closed without a choice. Every screen that drives a waybill
// calculation answers the waybill's question with it.
std::optional<ServicoAWB> EscolheServicoAWB(QWidget* dono, korv::db::Dataset& servicos, const QString& atual);

class TFCadAWB : public korv::ui::Form, public AbreDocumentoTela {
    Q_OBJECT
public:
    explicit TFCadAWB(QWidget* parent = nullptr);
    ~TFCadAWB() override;

    TAWB& Documento() { return *AWB; }

    // --- Operations other code calls ----------------------------------------------------------------
    void abreAWB(const QString& transportadora, const QString& awb, bool recalcular);
    void AbreDocumento(const QString& codigo, const QString& numero) override;
    void GravaAWB() { AWB->GravaAWB(); }
    bool ModoOculto() const { return AWB->ModoOculto; }
    void setModoOculto(bool oculto) { AWB->ModoOculto = oculto; }

    // --- Tool bar -------------------------------------------------------------------------------------------
    void IncluirClick();
    void AlterarClick();
    void GravarClick();
    void CancelarClick();
    void PesquisarClick();
    void SairClick();
    void SB_CalculaAWBClick();
    // The save panel's buttons.
    void Button1Click();
    void Button2Click();

    // --- The "Nds" tab ---------------------------------------------------------------------------------------
    void Incluir1Click();
    void Excluir1Click();
    void Gravar1Click();
    void Cancelar1Click();
    void DBEdt_EmpresaExit();
    void DBedt_NDExit();

    // --- Print panel ------------------------------------------------------------------------------------------
    void ImprimirClick();    // "I&mprimir": the print panel in waybill mode
    void ManifestoClick();   // "&Manifesto": the print panel in road-manifest mode
    void Imprimir1Click();   // the print command
    void SpeedButton1Click();  // "X"
    void MostraPainelGravar(bool visivel);
    void CbEtiquetaClick();
    void CbSelecaoClick();
    void CbSelecaoExit();
    void chkbxWZTClick();
    void RgConfigClick();
    void Edt_CpfmotoristaExit();
    void btnPesqMotClick();
    void EdtPlacaExit();
    void btnPesqPlacaClick();
    void SB_Pesq_RotaClick();
    TImpressaoAWB& Impressao() { return *m_impressao; }

    // --- Electronic documents ---------------------------------------------------------------------------------
    void BitBtn2Click();             // "AWB em CTR"
    void ImprimirDacteClick();       // the DACTE of the waybill's CT-e
    void btnImprimirCLClick();       // "CL": the CL-e or the RCC batch cover
    void btnImprimirCTeLoteClick();  // "CT-e ": the CT-e batch of the notes
    void Label1Click();              // "Arquivo": the pouch history
    void ImportarClick();            // the notes of an RCC from the NF-e received

    // --- Layout ---------------------------------------------------------------------------------------------
    QToolBar* ToolBar;
    QPushButton *Incluir, *Alterar, *Gravar, *Cancelar, *Pesquisar, *Sair;
    QTabWidget* PageControl1;
    QWidget *TabAWB, *TabNds, *TabVoo;
    QLabel *L_Calcula, *DescStatus, *lblServicoAWB;
    QLineEdit *EdtTotAWB, *edtFatura;
    QPushButton* SB_CalculaAWB;
    korv::ui::DBRadioGroup *DBRadio_Tarifa, *DBRadio_FRAP, *DBRadio_AvisarEmbarque, *DbRadio_Emergencia, *rgCargaPrioritaria;
    korv::ui::DBComboBox *DBCombo_Conteudo, *DBCombo_Embalagem, *DBCombo_TarEspecifica;
    korv::ui::DBCheckBox *ckTarifa, *ckAliq, *DBCalc_Tx_Ter_Destino, *cbx_complemento, *cbx_RequisicaoAwb;
    QLineEdit *Edt_Estado, *Edt_Cidade;
    QFrame* Panel_Gravar;
    QLabel* LblOpcao;
    QPushButton *Button1, *Button2;
    QPushButton *Imprimir, *Manifesto;
    // The print group of the panel.
    QGroupBox* GbImpressao;
    QCheckBox *CbAwb, *CbEtiqueta, *CbSelecao, *chkbxWZT, *cbView, *ckMDFe;
    QLabel *LblDe, *Lblate, *LblAltura;
    QLineEdit *EdtNrIni, *EdtNrFim, *EdtPorta, *EdtAltura;
    QGroupBox* RgConfig;
    QRadioButton *RbRabbit, *RbZebra;
    QPushButton *SpeedButton1, *Imprimir1;
    // The road manifest's group.
    QGroupBox* gbManifesto;
    korv::ui::DBEdit *Edt_Cpfmotorista, *EdtPlaca, *EdtFrete, *EdtEscolta, *DBEdit37, *DBEdit38, *DBEdtRota;
    QLineEdit *EdtMotorista, *EdtLiberacaoSeguro, *EdtValidadeSeguro;
    QPushButton *btnPesqMot, *btnPesqPlaca, *SB_Pesq_Rota;
    // The "Nds" tab.
    QToolBar* ToolBar3;
    QPushButton *Incluir1, *Excluir1, *Gravar1, *Cancelar1;
    korv::ui::DBEdit *DBEdt_Empresa, *DBedt_ND;
    QLineEdit *Edt_Data_Entrega, *Edt_Recebedor;
    QPushButton *BitBtn2, *btnImprimirCL, *btnImprimirCTeLote, *ImprimirDacte, *Importar;
    QLabel* Label1;
    korv::ui::DBGrid* DBGrid_Nivel1;
    QLabel *L_TotVolume, *L_TotReal, *L_TotTaxado, *L_TotNds, *L_TotCubado;
    // The "Vôo e Outras Informações" tab.
    korv::ui::DBGrid* GridVoo;
    // The "Alterações" tab: the MDF-e's reason log.
    TAbaAlteracoesAWB* TabAlteracoes;
    // The "Sacos / Lacres" tab and its embedded screens.
    QWidget* TabSacosLacres;
    QTabWidget* PageControl2;
    TFCadAWBLacre* FCadAWBLacre;
    TFCadAWBSeguro* FCadAWBSeguro;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaTela();
    QGroupBox* montaGrupoImpressao(QWidget* pai);
    QGroupBox* montaGrupoManifesto(QWidget* pai);
    void leConfiguracaoEtiquetas();
    void gravaConfiguracaoEtiquetas();
    void ligaImpressao();
    void abrePainelImpressao(bool manifesto);
    QWidget* montaAbaAWB();
    QWidget* montaAbaNds();
    QWidget* montaAbaVoo();
    void montaPainelGravar();
    QWidget* montaGrupoCTe(QWidget* pai);
    QPushButton* botao(QToolBar* barra, const QString& nome, const QString& legenda, std::function<void()> acao);
    void ligaDocumento();
    void executa(const std::function<void()>& acao);
    void mostraEstado();
    void BotoesAWB();
    void BotoesNDs();
    void HabilitaAbas();
    void preencheListas();
    void carregaEmbutidas();
    QStringList m_chaveEmbutidas{QString(), QString()};

    TAWB* AWB;
    std::unique_ptr<TImpressaoAWB> m_impressao;
    korv::ui::DataSource *DS_Awb, *DS_AwbNds, *DS_View_CADNDAWB, *DS_Confirmacao_Voo;
    TCamposTela* Campos = nullptr;
    TCamposTela* CamposNds = nullptr;
    bool m_mostrando = false;
};
