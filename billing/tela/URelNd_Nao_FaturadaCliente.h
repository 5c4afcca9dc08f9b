#pragma once

// "Nds não Faturadas": the billing desk's work screen over a TSelecaoFaturamento. The clerk lists
// a period's delivered, not yet invoiced NDs per payer, opens one payer's NDs, marks them, fills
// letter, billing CNPJ, group, bank and due date and generates the invoices, which are printed
// through the invoice screen, hidden.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <memory>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "FuncaoGlobal/UOrdenacaoGrades.h"
#include "billing/modelo/USelecaoFaturamento.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class QPlainTextEdit;
class TAbaNotaFiscal;
class TFVerAndamento;

class TFRelNd_Nao_FaturadaCliente : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelNd_Nao_FaturadaCliente(QWidget* parent = nullptr);
    ~TFRelNd_Nao_FaturadaCliente() override;

    TSelecaoFaturamento& Selecao() { return *Modelo; }

    void btnLocConsultaClick();
    void ImprimirClick();
    void Edt_GrpExit();
    void BitBtn1Click();
    void Edt_Cnpj_CpfExit();
    void BtnSelCNPJClick();
    void PageControlChange(int indice);
    void BtnGerarFaturaClick();
    void SB_PesqGrupoEmpClick(QPushButton* botao);
    void edtGrpPagadorExit();
    void cbCnpjCpfExit();
    // Also called by screens that preset the invoice data.
    void cboCNPJExit();
    // Shows the NDs another screen handed over (Selecao().ImportaNds) as the payer's analytic
    // list, with the payer, letter "C" and the payer's company group preset for the invoice.
    void ApresentaNdsImportadas(const QString& pagador, int grupoPagador);
    static QString NomeClienteCNPJ(const QString& cnpj);
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void BtnEditarFaturaClick();
    void BtnImprimirFaturaClick();
    void TotalizaPorCNPJ();
    void btnExcCnpjClick();
    void btnExcCliNDClick();
    void CarregaBancosCliente();
    void SairClick();
    // "Analisar ND´s": the marked NDs analysed; what it finds listed below the grid.
    void BtnAnaliseNDClick();
    void btnGerarFaturaCCClick();
    // "Salvar Alterações": the marks applied and the list read again.
    void btnSalvarClick();
    void btnLocConsultaNDClick();
    void BtnEditaNDClick();
    void AbreCadastroCliente(const QString& cnpj);
    void BtnImprimirNDsClick();
    void GrdDetNDTitleClick(korv::ui::DBGrid* grade, int coluna);
    // "Selecionar Todos" / "Inverter seleção".
    void AlteraSelecao(bool inverter);
    // "Informar ND's": a text file of NDs, one per line, as this screen's list.
    void btnImportarNDsClick();
    // "Importar Planilha": the NDs of a sheet (column A group, B number) marked in the list.
    void btnImportaPlanilhaClick();
    // "Exportar Detalhes": every unbilled ND of the period into "NDsNaoFaturadasGeral.xlsx".
    void ExportaNaoFaturadasGeral();
    // "Aplicar Cortesia": the courtesy screen for every marked ND that is not pre-issued.
    void btnAplicarCortesiaClick();

    QPushButton *btnLocConsulta, *Imprimir, *Sair, *BtnSelCNPJ, *BitBtn1, *BtnMarcarTodas, *BtnGerarFatura, *btnGrpFatura,
        *BtnEditarFatura, *BtnImprimirFatura, *SB_PesqGrupoEmp, *btnExcCnpj, *btnRecalculaResumo;
    QPushButton* btnExcCliND;
    QPushButton* BtnImprimirNDs;
    QPushButton *btnImportarNDs, *btnImportaPlanilha, *btnAplicarCortesia;
    QAction* ExportarDetalhes = nullptr;
    QPlainTextEdit *mmObs, *MmOcorr;
    QCheckBox* ckExibirFiltros;  // "Exibir Filtros de Pesquisa"
    QLineEdit* EdtDesconto;      // the discount of the generated invoice: always none here
    QGroupBox* pnlFiltros;
    QPushButton *BtnAnaliseND, *btnSalvar, *btnLocConsultaND, *btnPendenciar, *BtnEditaND, *btnGerarFaturaCC;
    QGroupBox* pnlInconsist;
    korv::ui::DBGrid* GrdInconst;
    QLabel* lblOrd;
    TOrdenacaoGrades Ordenacao;
    QTableWidget *GrdSelND, *GrdSelTot;
    QDateEdit *DataIni, *Datafim;
    QLineEdit *Edt_Cnpj_Cpf, *Ed_NomeCliente, *Edt_Grp, *EdtGrpCliente, *EdtTotResumo, *edtTotSel, *EdtCPNJ_Radic, *EdtDatVencim,
        *EdtNFatura, *EdtDatEmissao, *EdtCNPJpagador, *edtGrpPagador, *edtDesGrpPagador, *EdtDesGrpEmpresa;
    QCheckBox* ckPrefatura;
    QComboBox *cboFaturista, *cboModal, *cbRecalc, *cbPreemissao, *cbOrigem, *cbDestino, *CboLetra, *cboCNPJ, *cbBanco,
        *cbCnpjCpf;
    QTabWidget* PageControl;
    QWidget *TabResumo, *TabAnalitico, *TabFaturamento, *TabEmitirNF;
    korv::ui::DBGrid *grdResumo, *GrdDetND;

private:
    void montaTela();
    void montaFerramentasAnalitico(QVBoxLayout* analitico);
    void ligaAndamento();
    void fechaInconsistencias();
    void mostraInconsistencias();
    FiltroSelecao filtro() const;
    void executa(const std::function<void()>& acao);
    void ImprimeFaturaViaCadastro(const QList<int>& faturas, int grupo);
    // The due date of the billing CNPJ's term from the issue date; empty when it cannot be told.
    void calculaVencimento();
    // The filter's CNPJ is typed, or picked among the client group's members while one is chosen.
    void mostraCnpjsDoGrupoCliente();
    // The marked NDs in the selection grid.
    void mostraSelecao();

    TSelecaoFaturamento* Modelo;
    korv::ui::DataSource *DS_Resumo, *DS_Detalhe, *DS_Inconsist;
    std::unique_ptr<TFVerAndamento> m_andamento;
    QList<int> m_geradas;
    int m_grupoGeradas = 0;
    // "Emitir Nota Fiscal": the NF screen for the invoice just generated, over its row.
    TAbaNotaFiscal* AbaNotaFiscal = nullptr;
    korv::db::Dataset* QryFaturaNF = nullptr;
    QWidget* m_abaAnterior = nullptr;
    void EntraEmitirNotaFiscal();
    QString m_emissaoDoVencimento;  // the issue date the due date was computed from
};
