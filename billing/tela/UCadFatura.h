#pragma once

// The customer invoice screen "Cadastro de Fatura": a view over one TFatura. It opens from the
// menu (Faturamento > Lançamento Fatura), from the document opener ("F"), or hidden from another
// screen that presets a key and prints. Only billing clerks may open it; anyone else is told so
// and the screen closes at once, the program going on.

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "billing/impressao/UImpressaoFatura.h"
#include "billing/modelo/UFatura.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class QKeyEvent;
class QLineEdit;
class TAbaNotaFiscal;
class TFCadFaturaArquivo;
class TFFaturaCentroCusto;
class TFHistoricoFaturaItem;

class TFCadFatura : public korv::ui::Form, public AbreDocumentoTela {
    Q_OBJECT
public:
    explicit TFCadFatura(QWidget* parent = nullptr);
    ~TFCadFatura() override;

    TFatura& Documento() { return *Fatura; }
    TImpressaoFatura& Impressao() { return *m_impressao; }
    // The user is not a billing clerk: the screen was refused and closes.
    bool Recusada() const { return m_recusada; }

    // --- Operations other screens call -----------------------------------------------------------
    // The batch print of the dispatch-note screens drives these three by name.
    Q_INVOKABLE void setChaveFatura(int numero, int grupo) { Fatura->setChaveFatura(numero, grupo); }
    void abreFatura(const QString& sigla, int numero);
    void AbreDocumento(const QString& codigo, const QString& numero) override;

    // --- Header tool bar ----------------------------------------------------------------------------
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    Q_INVOKABLE void PesquisarClick();
    Q_INVOKABLE void ImprimirClick();
    void LiberarClick();
    void BtnOkLiberacaoClick();
    void GerarFaturaClick();
    void SairClick();
    void DbEdt_BancoExit();
    void DbEdt_ClienteExit();
    void SB_PesqBancoClick();
    void SB_PesqClienteClick();
    void RgStatusClick(bool cancelado);
    void TotalAlterado();
    void DbEdt_LetraExit();
    void DbEdt_NumeroFatExit();
    void SB_PesqGrupoClick();
    void BtnClienteClick();
    void AbreEspecificacoesCliente(const ChaveFatura& chave);

    // --- "Nota Despacho" tab -------------------------------------------------------------------------
    void Incluir1Click();
    void DbEdt_NDExit();
    void Gravar1Click();
    void Cancelar1Click();
    void Excluir1Click();
    void ExcluirTudoClick();
    void BtnRecalculaClick();
    void BtnLocClick();
    void DBGrid_1DblClick();
    void BtnGerarFaturasPorNDClick();
    // "Importar Notas de Despacho": the client's pre-invoice files, or else its freight sheet.
    void ImportarClick();
    void btnDanfeClick();
    void btnConciliacaoClick();
    void BtnOcorrenciaClick();

    // --- "Protocolo / Arquivos" and "Histórico" -------------------------------------------------------
    void BtnLimparRecebimentoClick();
    void PageControlChange(int indice);

    // --- Layout -----------------------------------------------------------------------------------------
    QToolBar* ToolBar;
    QPushButton *Incluir, *Alterar, *Excluir, *Gravar, *Cancelar, *Pesquisar, *Imprimir, *Liberar, *GerarFatura, *Sair;
    QLabel *PnlProtegido, *PnlCancelada;
    QWidget* PnlTotais;
    korv::ui::DBEdit *DbEdt_TotBruto, *DbEdt_Desconto, *DbEdt_ValorISS, *DbEdt_TotLiquido, *DbEdt_CreditoFin,
        *DbEdt_LiquidoFin, *DbEdt_Emissor, *DbEdt_INSS;
    QLineEdit* EdtNds;
    QLineEdit* EdtIdFaturaCC;  // "ID.Faturas CC"
    QTabWidget* PageControl;
    QWidget *TabFatura, *TabNotaDespacho, *TabProtocolo, *TabNotaFiscal, *TabHistorico, *TabCCOC;
    korv::ui::DBEdit *DbEdt_NumeroFat, *DbEdt_Grupo, *DbEdt_Letra, *DbEdt_DataEmissao, *DbEdt_DataVencimento, *DbEdt_Banco,
        *DbEdt_Cliente, *DbEdt_Autorizado, *DbEdt_Refaturado, *DbEdt_Prorrogadas;
    QLineEdit *EdtNomeBanco, *EdtNomeCliente, *EdtNomeClienteND, *EdtDataAlteracao;
    QToolButton *SB_PesqBanco, *SB_PesqCliente, *SB_PesqGrupo, *BtnCliente;
    // The values typed on the "Fatura" tab, and the covers of values and status while protected.
    QWidget* PnlValoresFatura;
    korv::ui::DBEdit *DbEdt_TotBrutoFatura, *DbEdt_DescontoFatura, *DbEdt_CreditoFatura;
    QLabel *PnlProtegidoValores, *PnlProtegidoStatus;
    korv::ui::DBRadioGroup* RgStatus;
    korv::ui::DBMemo *MemoOcorrencia, *MemoObservacao;
    QCheckBox *CkImprimirNDs, *CkVisualizar, *CkEnviaArquivo;
    QWidget* PnlLiberacao;
    QPlainTextEdit* MemoMotivo;
    QPushButton* BtnOkLiberacao;
    korv::ui::DBGrid* DBGrid_1;
    korv::ui::DBEdit *DbEdt_GrupoND, *DbEdt_ND;
    QLabel *LblOrigem, *LblDestino, *LblTotalND, *LblVerBruto, *LblVerDesconto;
    QPushButton *Incluir1, *Excluir1, *Gravar1, *Cancelar1, *ExcluirTudo, *Credito, *BtnRecalcula;
    QToolButton *BtnLoc, *BtnGerarFaturasPorND, *BtnOcorrencia, *Importar;
    QPushButton *btnDanfe, *btnConciliacao;
    QLineEdit *EdtRolEntrega, *EdtDataRecebimento;
    korv::ui::DBEdit *DbEdt_RecebedorId, *DbEdt_RecebedorRg, *DbEdt_RecebedorNome;
    QPushButton* BtnLimparRecebimento;
    TFHistoricoFaturaItem* Historico = nullptr;  // created the first time its tab is shown
    QWidget* PnlArquivos;
    TFCadFaturaArquivo* Arquivos = nullptr;  // likewise
    TFFaturaCentroCusto* CCOC = nullptr;     // the "CC/OC" tab
    TAbaNotaFiscal* AbaNotaFiscal = nullptr;  // the NF screen of the "Nota Fiscal" tab
    QWidget* m_abaAnterior = nullptr;

    // Sees the program's end coming (the quit request asks every window to close).
    bool eventFilter(QObject* objeto, QEvent* evento) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void montaTela();
    QWidget* montaFatura();
    QWidget* montaNotaDespacho();
    QWidget* montaProtocolo();
    QPushButton* botao(QWidget* pai, const QString& nome, const QString& legenda, std::function<void()> acao);
    void ligaDocumento();
    void executa(const std::function<void()>& acao);
    void mostraEstado();
    void mostraNomes();
    // The designed caption until the first resize; then the short one, longer while minimised.
    void ajustaTitulo();
    bool filtraTeclaFatura(QObject* objeto, QKeyEvent* tecla);
    void importaPreFatura(const QString& layout);
    void importaPlanilhaFretes();

    TFatura* Fatura;
    std::unique_ptr<TImpressaoFatura> m_impressao;
    korv::ui::DataSource *DS_Fatura, *DS_Item, *DS_ViewItens;
    bool m_recusada = false;
    bool m_sairPressionado = false;
    bool m_programaEncerrando = false;
    bool m_primeiroResize = true;
    // Locks of the header being changed: the letter once left, and the totals it decides.
    bool m_letraTravada = false;
    bool m_brutoTravado = false;
    bool m_descontoTravado = false;
};
