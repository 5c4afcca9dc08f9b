#pragma once

// The dispatch-note screen: a view over one TNotaDespacho. It opens an ND by the quick search,
// the ND lookup, a preset key with the start message, or the document opener; it follows the
// record's state and the user's rights; other screens drive it hidden (automatic and silent
// modes) and read the open ND's key from the lookup registers when it closes.

#include <QCheckBox>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <map>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/Screen.h"

class QPlainTextEdit;
class TSuframaND;
class TAbasNotaDespacho;

class TFCadNotaDespacho : public korv::ui::Form, public AbreDocumentoTela {
    Q_OBJECT
public:
    explicit TFCadNotaDespacho(QWidget* parent = nullptr);
    ~TFCadNotaDespacho() override;

    TNotaDespacho& Documento() { return *ND; }

    // --- Operations other screens call -------------------------------------------------------------
    void AbreNDPorSigla(const QString& sigla, const QString& numero);
    void AbreDocumento(const QString& codigo, const QString& numero) override;
    // Preset key: the ND to load at the next start message.
    void PredefineND(const QString& grupo, const QString& numero);
    void CarregaND();
    void DefineModoAutomaticoND(bool ligado);
    void DefineModoSilenciosoND(bool ligado);
    void HabilitaColetaND(bool editavel);

    // --- Tool bar ------------------------------------------------------------------------------------
    void IncluirClick();
    void AlterarClick();
    void CancelarClick();
    void GravarClick();
    void BuscarClick();
    void PesquisarClick();
    void ImprimirClick();
    void ExcluirClick();
    void SairClick();
    void Bit_CalcularClick();
    void btnColetaClick();

    void HabilitaBotoesND();
    // A distance charge and a redispatch charge exclude each other: the rule and its controls.
    void AplicaRegraRedespachoKm();
    void AtualizaVisibilidadeValores();

    // --- Layout --------------------------------------------------------------------------------------
    QToolBar* ToolBar;
    QPushButton *Incluir, *Alterar, *Cancelar, *Gravar, *Buscar, *Pesquisar, *Imprimir, *Excluir, *Sair;
    QTabWidget* PageControlND;
    QWidget *TabLancamento, *TabValores, *TabInformativo, *TabOcorrencia, *TabAlteracoes;
    QLabel* L_Calcula;
    QLineEdit* Edt_Status;
    QLabel* lblRota;
    QLabel* lblEmergencia;
    QGroupBox* Panel_Fatura;
    QGroupBox* pnImpressao;  // the print options of the first tab
    QGroupBox* GroupBox2 = nullptr;  // the charges on "Valores ( F6 )"
    QWidget* pnServico;
    korv::ui::ElidedLabel* lblServico;  // a long service name must not widen the window
    korv::ui::DBEdit* DbEdt_Numero;
    korv::ui::DBEdit* DbEdt_Grupo;
    // A new note's company group: its code and lookup; the clear button.
    QLineEdit* DbEdt_CodGrpEmpresa = nullptr;
    QToolButton* SB_PesqGrupoEmp = nullptr;
    QPushButton* btnLimpar = nullptr;
    QLineEdit* edtTarPadCub = nullptr;         // "Pad.Cub.", the tariff's cubage standard
    QLineEdit* EdtManifestoSuframa = nullptr;  // on "Informativo ( F7 )"
    QLabel* lblLocalEntrega = nullptr;
    TSuframaND* Suframa = nullptr;  // "Envio Suframa" and its polling
    QPushButton* btnSuframa = nullptr;
    QTabWidget* pgCtrlObs = nullptr;  // the observation pages of "Valores ( F6 )"
    QPlainTextEdit* mmEDI = nullptr;
    QPlainTextEdit* mmNFe = nullptr;
    QComboBox* cbTpNDCtrc;
    QLineEdit* Edt_Emissao;
    korv::ui::DBEdit* DbEdt_Coleta;
    korv::ui::DBEdit* edtOutros;  // the free code of the note (OUTROS)
    QComboBox* CbGrpColeta;
    QAbstractButton* btnLocColetas;
    QPushButton* btnColeta;
    korv::ui::DBComboBox* DBCb_Carga;  // CONTEUDO
    korv::ui::DBComboBox* DBCb_Enb;    // EMBALAGEM
    korv::ui::DBEdit* DbEdt_RemNome;
    korv::ui::DBEdit* DbEdt_DestNome;
    korv::ui::DBRadioGroup* DBRGr_Tipo;
    QTabWidget* PageControl1;
    QTabWidget* PageControl2;
    std::map<QString, QWidget*> AbasTarifa;  // "A", "R", "C", "E" and "" (TabNulo)
    std::map<QString, korv::ui::DBCheckBox*> CaixasComponente;
    std::map<QString, korv::ui::DBEdit*> ValoresComponente;
    korv::ui::DBEdit* DbEdt_PesoTaxado;
    korv::ui::DBEdit* DbEdt_TotalND;
    korv::ui::DBEdit* DBEdt_V12;  // kilometres run
    korv::ui::DBEdit* DbEdt_DataInclusao;
    QPushButton* Bit_Calcular;
    korv::ui::DataSource* DS_NotaDespacho = nullptr;

    // --- Calculated state, charges, tariff and surcharge models ------------------------------------
    QPushButton* Bit_Aerea;
    QPushButton* Bit_Rodoviaria;
    QPushButton* Bit_Correio;
    QPushButton* Bit_Expressa;
    QPushButton* Bit_Generalidade;
    korv::ui::DBCheckBox* DBChk_PreEmissao;
    korv::ui::DBCheckBox* DBChk_DificuldadeEntrega;  // priced by the surcharge set
    void Bit_AereaClick();
    void Bit_RodoviariaClick();
    void Bit_CorreioClick();
    void Bit_ExpressaClick();
    void Bit_GeneralidadeClick();
    void DBRGr_TipoClick();
    void DBChk_PreEmissaoExit();
    // Leaving the note's free code goes on to the note number.
    void edtOutrosExit();
    // A click on the charges' box goes to its first charge.
    void GroupBox2Click();
    void PageControl_PrincipalEnter();
    // The page change with the first-page checks, and the pages beyond the first two.
    void PageControl_PrincipalChange();
    TAbasNotaDespacho* Abas = nullptr;
    // The payer's tariff kinds and groups, and the payer's tariff written into the ND.
    void DefineTarifaPagadorND();
    void CarregaTarifaPagadorND();

protected:
    bool previewKeyDown(QKeyEvent& event) override;
    void startMessage(const korv::ui::StartMessageEvent& message) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void monta();
    void desligaDocumento();
    void montaTela();
    QWidget* montaLancamento();
    QWidget* montaValores();
    QPushButton* botao(const QString& nome, const QString& legenda, void (TFCadNotaDespacho::*handler)());
    void executa(void (TFCadNotaDespacho::*handler)());
    void FormCreate();
    void DefineEdicaoPesoTaxado();
    void Qry_NotaDespachoAfterOpen();
    void Qry_NotaDespachoAfterClose();
    void DS_NotaDespachoStateChange();
    void MostraEscolhaTarifa();
    void MostraCalculada(bool calculada);
    void FocaNovaND(bool herdouColeta);
    void SelecionaAba(int indice);
    // Focus to the first visible, enabled control of the field.
    void focaCampo(const QString& campo);
    void habilitaRedespacho(bool livre);

    void ligaEstadoCalculo();
    void garanteEntradasPreco(QWidget* aba);
    void escolheModeloTarifa(const QString& letra);
    void MostraCobranca(const QString& componente);
    void MostraTarifaPagadorRecarregada();

    TNotaDespacho* ND;
    bool m_primeiroResize = true;
};
