#pragma once

// The minuta screen ("Cadastro de Minutas"): a view over one TMinuta. Incluir starts a minuta
// of the configured group; the pick-up, the parties and the places fill it; "Valores" takes its
// NF and cubage rows and Calcular totals them; Gravar saves it whole; Pesquisar and Buscar open
// any dispatch note through the dispatch-note lookups; Extorna reverses it with a reason and an
// authorised user; Imprimir prints it through its own report.

#include <QString>

#include "documents/minuta/UMinuta.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class QComboBox;
class QKeyEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

class TFCadMinuta : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadMinuta(QWidget* parent = nullptr);
    ~TFCadMinuta() override;

    TMinuta& Documento() { return *Minuta; }

    // --- Tool bar ----------------------------------------------------------------------------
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
    void BtnOkClick();
    void BtnOkEstornoClick();
    void SpeedButton1Click();
    void btnLimparClick();
    void PageControl_PrincipalChange();
    void DbEdt_ClienteRemExit();
    void DbEdt_ClienteDestExit();
    void DbEdt_ClienteTerExit();
    // A typed tax id: not calculated any more.
    void DbEdt_ClienteRemChange();
    void DbEdt_ClienteDestChange();
    void DbEdt_ClienteTerChange();
    void DBGrid_NotaFiscalColExit(const QString& campo);
    void MostraPainelRealizacaoColeta();

    QPushButton *Incluir, *Alterar, *Cancelar, *Gravar, *Buscar, *Pesquisar, *Imprimir, *Excluir, *Sair;
    QTabWidget* PageControl_Principal;
    QWidget *TabLancamento, *TabValores, *TabInformativo, *TabOcorrencia;
    korv::ui::DataSource *DS_NotaDespacho, *DS_NotaFiscal, *DS_Cubagem;
    korv::db::Dataset* Qry_SiglaAerea;  // every airport code, for the two all-airports combos

    korv::ui::DBEdit *DbEdt_Grupo, *DbEdt_CodGrupo, *DbEdt_Numero, *DbEdt_Outros, *DbEdt_Coleta;
    QToolButton* SB_PesqGrupoEmp;
    QLineEdit* Edt_Emissao;
    korv::ui::DBComboBox *DBCb_Carga, *DBCb_Enb;
    QComboBox* CbGrpColeta;
    QPushButton* btnLimpar;

    korv::ui::DBEdit *DbEdt_ClienteRem, *DbEdt_RemNome, *DbEdt_EnderecoRem, *DbEdt_NumeroRem, *DbEdt_BairroRem,
        *DbEdt_EstadoRem, *DbEdt_CidadeRem, *DbEdt_CepRem;
    korv::ui::DBEdit *DbEdt_ClienteDest, *DbEdt_DestNome, *DbEdt_EnderecoDest, *DbEdt_NumeroDest, *DbEdt_BairroDest,
        *DbEdt_EstadoDest, *DbEdt_CidadeDest, *DbEdt_CepDest;
    korv::ui::DBEdit *DbEdt_ClienteTer, *DbEdt_TerNome;
    QToolButton *SB_PesqClienteRem, *SB_PesqClienteDest, *SB_PesqClienteTer, *SB_CadClienteRem, *SB_CadClienteDest,
        *SB_CadClienteTer, *SB_PesqCidadeRem, *SB_PesqCidadeDest;
    korv::ui::DBComboBox *DBCBx_AereaRem, *DBCBx_AereaCompRem, *DBCBx_AereaDest, *DBCBx_AereaCompDest,
        *DBCBx_FoneRem, *DBCBx_FoneDest;
    korv::ui::DBEdit *DbEdt_AereaRem, *DbEdt_AereaDest;  // the airport shown outside an edit
    korv::ui::DBRadioGroup* DBRG_Localizacao;

    korv::ui::DBGrid *DBGrid_NotaFiscal, *DBGrid_Cubagem;
    korv::ui::DBEdit *DbEdt_TotalNF, *DbEdt_Volumes, *DbEdt_PesoReal, *DbEdt_PesoCubado, *DbEdt_PesoTaxado;
    QPushButton* Bit_Calcular;
    korv::ui::DBMemo* DBMemo_Observacao;

    QLabel *L_Calcula, *LblMsgEmergencia, *Lbl_Status;
    korv::ui::DBEdit *DbEdt_Operador, *DbEdt_StatusTransacao;

    // The shared panel: the pick-up's realisation, or the reversal's reason and user.
    QFrame* Pn_ColetaRealizada;
    QLabel* Lbl_Painel;
    QLineEdit* Edt_Realizada;
    QPushButton *BtnOk, *BtnOkEstorno;
    QToolButton *SpeedButton1, *SB_PesqGrupoEstorno;
    korv::ui::DBMemo* MemoEstorno;
    QLineEdit *Edt_GrupoEstorno, *Edt_UsuarioEstorno, *Edt_SenhaEstorno;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void montaTela();
    QWidget* montaLancamento();
    QWidget* montaValores();
    QWidget* montaInformativo();
    void montaPainel();
    void ligaDocumento();
    void HabilitaBotoesMinuta();
    void DS_NotaDespachoStateChange();
    void habilitaCidades();
    void atualizaTotais(bool notas);
    void Qry_NotaDespachoAfterOpen();
    void atualizaListas();
    void mostraPainel(bool estorno);
    void escolheCliente(ParteMinuta parte, bool cadastro);
    void escolheParteAnterior(ParteMinuta parte);
    void pesquisaCidade(ParteMinuta parte);
    void saidaEmissao();
    void saidaColeta();
    void saidaParte(ParteMinuta parte, QLineEdit* edit);
    bool teclaGrade(korv::ui::DBGrid* grade, QKeyEvent& tecla, bool notas);
    void abreOcorrencia();
    void focaCampo(const QString& campo);
    void selecionaAba(int aba);

    TMinuta* Minuta;
    QWidget* m_acompanhamento = nullptr;
    bool m_coletaArmada = true;
    bool m_emEstorno = false;
};
