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

#include "FuncaoGlobal/UOrdenacaoGrades.h"

class TAbaAlteracoesAWB;
class TFCadAWBLacre;
class TFCadAWBSeguro;
class TCamposTela;
class TEstadoCidade;
class QMenu;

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
    void Rel_RCCClick();             // "RCC": the waybill's RCC, once its plate is known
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
    korv::ui::DBRadioGroup *DBRGr_Pessoa, *DBRadio_Tarifa, *DBRadio_FRAP, *DBRadio_AvisarEmbarque, *DbRadio_Emergencia, *rgCargaPrioritaria;
    korv::ui::DBComboBox *DBCombo_Conteudo, *DBCombo_Embalagem, *DBCombo_TarEspecifica;
    korv::ui::DBCheckBox *ckTarifa, *ckAliq, *DBCalc_Tx_Ter_Destino, *cbx_complemento, *cbx_RequisicaoAwb;
    QLineEdit *Edt_Estado, *Edt_Cidade;
    TEstadoCidade* PnlCidade;
    // The via airports of the origin and of the destination, listed when they drop down.
    korv::ui::DBComboBox *cbViaOrig, *cbViaDest;
    QFrame* Panel_Gravar;
    QLabel* LblOpcao;
    QPushButton *Button1, *Button2;
    QPushButton *Imprimir, *Manifesto, *ExecutarBtn;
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
    QPushButton *BitBtn2, *btnImprimirCL, *Rel_RCC, *btnImprimirCTeLote, *ImprimirDacte, *Importar;
    QLabel* Label1;
    korv::ui::DBGrid* DBGrid_Nivel1;
    QLabel *L_TotVolume, *L_TotReal, *L_TotTaxado, *L_TotNds, *L_TotCubado;
    // The "Vôo e Outras Informações" tab: the flights, the arrival, the observation, the outside
    // agent and the load manifest that carries the waybill.
    korv::ui::DBGrid* GridVoo;
    korv::ui::DBEdit *DBEdit20, *DBEdt_Observacao, *DBEdt_AgenteTerceiro;
    QPushButton* SB_Pesq_Agente;
    QLineEdit *EdtROLEmissao, *EdtRolMotorista, *EdtROLBaixa;
    QPushButton* spEmail;  // "Notificar Agente por E-mail"
    // "Imprimir Nota" of the current item.
    korv::ui::DBRadioGroup* DBRadio_ImprimirNota;
    QMenu* PopupItens;
    // The "Alterações" tab: the MDF-e's reason log.
    TAbaAlteracoesAWB* TabAlteracoes;
    // The "Sacos / Lacres" tab and its embedded screens.
    QWidget* TabSacosLacres;
    QTabWidget* PageControl2;
    TFCadAWBLacre* FCadAWBLacre;
    TFCadAWBSeguro* FCadAWBSeguro;
    // The seals, insurance, orders and bags of the stored waybill on screen read again, in one
    // request to the database (the lists emptied while none is open).
    void CarregaListasAWB();
    // "Comissão de Agentes": the date from which the waybill counts for commission.
    QLineEdit *edtDtParaComissao, *edtUsuaComissao, *edtAcaoComissao;
    QPushButton* Button3;  // "Aplicar"
    void Button3Click();
    // "Pedidos": the customer orders of the waybill.
    QWidget* TabPedidos;
    QLineEdit *edtGrupoPedido, *edtPrefixoPedido, *edtPedido;
    QPushButton *IncluirPedido, *ExcluirPedido;
    korv::ui::DBGrid* DBGrid4;
    void IncluirPedidoClick();
    // "Sacos": the unitizer bags of the waybill.
    QLineEdit* DbEdt_Sacos;
    QLabel* LblSacos;
    QPushButton *Incluir2, *Excluir2, *Gravar2, *Cancelar2;
    void Incluir2Click();
    void Gravar2Click();
    void Excluir2Click();
    void Cancelar2Click();
    korv::ui::DBGrid* DBGrid1;
    void ExcluirPedidoClick();

    // --- Field rules of the "AWB" tab -----------------------------------------------------------------------
    void DBEDT_TRANSPORTADORAExit();
    void SB_PesqOrigemClick();
    void SB_PesqDestinoClick();
    void SB_PesqExpedidorClick();
    void SB_PesqTranspClick();
    void DbEdt_OrigemExit();
    void DBEdt_DestinoExit();
    void DbEdt_CGCExit();
    void DBRadio_FRAPClick();
    void DBRadio_TarifaClick();
    void DBEdit20KeyDown(int tecla);
    void DBRadio_AvisarEmbarqueClick(int indice);
    void DBRadio_AvisarEmbarqueChange();
    void CarregaViasAWB(korv::ui::DBComboBox* combo);
    void cbViaOrigDropDown();
    void cbViaOrigCloseUp();
    void cbViaDestDropDown();
    void cbViaDestCloseUp();
    void DbRadio_EmergenciaClick();
    void DBEdt_DATAAWBExit();
    void DBEDT_Data_PrevisaoExit();
    void DBEDT_Data_PrevisaoKeyDown(int tecla);
    void DBEDT_AWBExit();
    void DbEdtCnpjExpedidorExit();
    void SB_Pesq_AgenteClick();
    void DBCalc_Tx_Ter_DestinoClick();

    // --- Tabs and the items' conveniences ---------------------------------------------------------------------
    void PageControl1Change();
    void CarregaDadosRomaneioAWB(int grupo, int numero);
    void Ds_ViewCADNDAWBDataChange();
    void DBedt_NDKeyPress();
    void Edt_Data_EntregaKeyDown(int tecla);
    void DBGrid_Nivel1DblClick();
    void DBGrid_Nivel1TitleClick(int coluna);
    bool DBGrid_Nivel1KeyDown(int tecla, Qt::KeyboardModifiers modificadores);
    void Exportar1Click();
    void spEmailClick();
    void cbx_RequisicaoAwbClick();
    void ExecutarBtnClick();  // "Gerar AWB": the requisition on screen converted into its AWB

protected:
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void changeEvent(QEvent* evento) override;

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
    QStringList chaveGravada() const;
    QWidget* montaAbaComissao();
    QWidget* montaAbaPedidos();
    QWidget* montaAbaSacos();
    QStringList m_chaveEmbutidas{QString(), QString()};

    TAWB* AWB;
    std::unique_ptr<TImpressaoAWB> m_impressao;
    korv::ui::DataSource *DS_Awb, *DS_AwbNds, *DS_View_CADNDAWB, *DS_Confirmacao_Voo;
    TCamposTela* Campos = nullptr;
    TCamposTela* CamposNds = nullptr;
    bool m_mostrando = false;
    // The item list's sort by its column titles; once a key was pressed with Ctrl in the grid,
    // the clicks add columns for the rest of the screen's life.
    TOrdenacaoGrades m_ordenacaoItens;
    bool m_ordenacaoAcumula = false;
    bool m_primeiroResize = true;
    void focaRecusado();
    QWidget* montaGrupoRomaneio(QWidget* pai);
};
