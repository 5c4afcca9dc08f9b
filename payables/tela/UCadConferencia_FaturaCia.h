/*
 * Puts a window of widgets and handlers over the invoice model that it exposes through
 * Conferencia(). Handlers, tool bars and controls are public, so another screen can drive the form
 * by calling the same methods the buttons stand for. Layout building, model wiring and the data
 * sources between datasets and bound controls stay private. Controls from korv::ui can be tied to
 * a dataset field, while the plain Qt ones have to be filled and read by code.
 */
#pragma once

// The carrier invoice check "Conferência de Faturas das Companhias": the invoice header with its
// analyst, analysis status and due dates, and the charged documents, a view over one
// TConferenciaFaturaCia. Other screens preset the key (ChaveTransportadora, ChaveFatura) and call
// PesquisarClick to load an invoice without the lookup.

#include <QButtonGroup>
#include <QGridLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "payables/modelo/UConferenciaFaturaCia.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

// A forward declaration is enough because the class appears here only as a returned pointer; code
// that uses the object must include its header. That window sets WA_DeleteOnClose, so a pointer
// from ArquivosClick dies when the window is closed and must not be kept.
class TFCadFaturaCIAArquivos;

class TFCadConferencia_FaturaCia : public korv::ui::Form {
    Q_OBJECT
public:
    // With no parent the form is a top-level window and its creator has to see to its deletion;
    // with one, Qt deletes it along with the parent.
    explicit TFCadConferencia_FaturaCia(QWidget* parent = nullptr);
    ~TFCadConferencia_FaturaCia() override;

    // Dereferences the pointer unchecked, so it may be called only while the model exists, and the
    // reference must not be kept beyond that.
    TConferenciaFaturaCia& Conferencia() { return *m_conferencia; }
    // The preset key of callers that load one invoice.
    QString& ChaveTransportadora() { return m_conferencia->ChaveTransportadora; }
    // Both key accessors return the model's own string, not a copy. Writing ChaveFatura() = "123"
    // changes the model at once but loads nothing by itself, so set both parts of the key before
    // asking for the invoice.
    QString& ChaveFatura() { return m_conferencia->ChaveFatura; }

    // --- Handlers -----------------------------------------------------------------------------------
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    void PesquisarClick();
    void SairClick();
    void ImprimirClick();
    void ExportarItensClick();
    void PreFaturaClick();
    // Opens the documents of the invoice browsed (nothing while it is inserted or edited).
    TFCadFaturaCIAArquivos* ArquivosClick();
    void SB_PesqTranspClick();
    void CbStatusAnaliseChange();
    void BotoesFatura();
    // The item tool bar and edits.
    void IncluirItemClick();
    void ExcluirItemClick();
    void GravarItemClick();
    void CancelarItemClick();
    void PesquisarItemClick();
    void SB_PesqAwbClick();
    void VerAwbClick();
    void AlterarNumAwbClick();
    void ImportarClick();
    void SalvarAlteracoesClick();
    void AtualizarObsDivClick();
    void ObsOkClick();
    void ObsCancelarClick();
    void PagarFaturaClick();
    void MostraTotais();
    void UtilizarCreditoClick();
    void CreditoOkClick();
    void CreditoCancelarClick();
    void IncluirLancamentoClick();
    void ExcluirLancamentoClick();
    void AtualizaFiltroDescontos();
    void BotoesItem();

    // --- Layout -------------------------------------------------------------------------------------
    QPushButton *Incluir, *Alterar, *Excluir, *Gravar, *Cancelar, *Pesquisar, *Sair, *Imprimir, *BtnArquivos, *PreFatura;
    // A plain Qt text box with no field behind it: a change of record does not reach it unless
    // code sets the text.
    QPlainTextEdit* MemoTotalCobrar;
    QTabWidget* PageControl;
    QWidget *TabFatura, *TabAwb, *TabDivergencias, *TabCreditos;
    QGroupBox *GbDadosFatura, *GbComplementares, *GbTotais, *GbLog;
    korv::ui::DBEdit *DbEdt_Transp, *DbEdt_Fatura, *DbEdt_ValorOriginal, *DbEdt_VlComissao, *DbEdt_VlIR, *DbEdt_VlPostagem,
        *DbEdt_TotalAwbs, *DbEdt_VlDescontos, *DbEdt_VlCreditos, *DbEdt_TotalLiquido, *DbEdt_ProrrogadoPor, *DbEdt_DtProrrogacao,
        *DbEdt_PagoPor, *DbEdt_DataPagto, *DbEdt_UsuarioInclusao, *DbEdt_DtInclusao, *DbEdt_UsuarioAlteracao, *DbEdt_DtAlteracao;
    korv::ui::DBMaskEdit *MaskEdt_Vencimento, *MaskEdt_VencProrrogado;
    QToolButton* SB_PesqTransp;
    // Unlike the bound edits, these combos know nothing of the dataset, so their choice has to be
    // carried to and from the model in code.
    QComboBox *CbAnalista, *CbStatusAnalise;
    korv::ui::DBCheckBox* DbCk_Provisao;
    QGroupBox* RgStatusSistema;
    // Plain radio buttons exclude each other through their shared parent, so the three must stay
    // together inside one box.
    QRadioButton *RbPendente, *RbLiberado, *RbPago;
    korv::ui::DBGrid *DBGridItens, *DBGridHistorico;
    QPushButton *IncluirItem, *ExcluirItem, *GravarItem, *CancelarItem, *PesquisarItem, *Importar, *BtnVerAwb;
    QGroupBox* GbItem;
    korv::ui::DBEdit *DbEdt_ItemFatura, *DbEdt_ItemTransp, *DbEdt_NumAwb, *DbEdt_Origem, *DbEdt_Destino, *DbEdt_ValorTotal,
        *DbEdt_VlCalculado, *DbEdt_DivMenor, *DbEdt_DivMaior, *DbEdt_ObsDivergencia;
    korv::ui::DBMaskEdit* MaskEdt_Emissao;
    QToolButton* SB_PesqAwb;
    // A bound group, unlike the plain group boxes of this screen: it maps each caption to a stored
    // field value.
    korv::ui::DBRadioGroup* RgResponsabilidade;
    QPushButton* BtnAtualizarObsDiv;
    // The totals box's figures that are not header fields, and the payment.
    QLineEdit *EdtQtdAwbs, *EdtQtdCtes, *EdtTotalCancelados, *EdtTotalNaoEntregues, *EdtTotalLiberados, *EdtTotalDivMaior,
        *EdtTotalDivMenor, *EdtDescontosAgente;
    QPushButton* BtnPagarFatura;
    // "Divergências".
    korv::ui::DBGrid* DBGridDivergencias;
    QGroupBox *RgFiltroStatus, *RgFiltroResp, *RgStatusDivergencia;
    // Three independent choices share this declaration. Qt clears sibling radio buttons under the
    // same parent, so each set needs its own group box; in a common parent, picking a status would
    // undo the responsibility chosen.
    QRadioButton *RbFiltroPendentes, *RbFiltroLiberados, *RbFiltroTodos, *RbRespTodas, *RbRespCia, *RbRespAgente, *RbRespLiberado,
        *RbDivLiberado, *RbDivPendente;
    QLineEdit* EdtObsGestor;
    QPushButton* BtnSalvarAlteracoes;
    // "Descontos / Créditos Anteriores".
    korv::ui::DBGrid *DBGridCreditos, *DBGridLancamentos;
    QRadioButton *RbDescTodas, *RbDescCia, *RbDescAgente, *RbDescLiberado;
    QLabel* LblTotalCreditos;
    QPushButton *BtnUtilizarCredito, *BtnIncluirLancamento, *BtnExcluirLancamento;
    QGroupBox* PnlCredito;
    // These boxes hand back text, so amounts must be converted by whoever reads them, and an
    // untouched box yields an empty string.
    QLineEdit *EdtValorCredito, *EdtValorAgente, *EdtLancCredito, *EdtLancDesconto, *EdtLancJustificativa;
    QLabel* LblValorAgente;
    QPushButton *BtnCreditoOk, *BtnCreditoCancelar;
    // The observation panel of "Atualizar Obs. Div".
    QGroupBox* PnlObsDivergencia;
    QLineEdit* EdtObsPainel;
    // A separate set from the filter and discount buttons with similar captions; mixing them up
    // would read the choice of another panel.
    QRadioButton *RbObsCia, *RbObsAgente, *RbObsLiberado;
    QPushButton *BtnObsOk, *BtnObsCancelar;

protected:
    // Sees events just of objects that had this form installed as their filter. Returning true
    // swallows the event, so whatever is not handled must go on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaTela();
    QWidget* montaFatura();
    QWidget* montaItens();
    QWidget* montaItem(QWidget* aba);
    QWidget* montaDivergencias();
    QGroupBox* montaPainelObs();
    QWidget* montaCreditos();
    QGroupBox* montaPainelCredito();
    void montaTotais(QGridLayout* totais);
    void filtraDivergencias();
    // Takes the dataset by reference, so the caller says which grid's data is meant and null
    // cannot be passed.
    void filtraPorAwb(korv::db::Dataset& grade);
    void travaDadosAwb(bool travados);
    // The action is passed by value, so a temporary lambda will do, but anything it captures by
    // reference must live as long as the button can be clicked.
    QPushButton* botao(QWidget* pai, const QString& nome, const QString& legenda, std::function<void()> acao);
    void ligaModelo();
    void executa(const std::function<void()>& acao);
    void mostraCombos();
    void ajustaAbas();

    // Has no initializer, so it holds no usable address until the constructor assigns it; the
    // accessors above depend on that.
    TConferenciaFaturaCia* m_conferencia;
    korv::ui::DataSource *DS_FaturaCia, *DS_Itens, *DS_ViewConf, *DS_Log, *DS_Divergencias, *DS_Creditos, *DS_Lancamentos;
    // Starts as false before the constructor body runs, so code called while the form is being
    // built can already test it.
    bool m_atualizando = false;
};
