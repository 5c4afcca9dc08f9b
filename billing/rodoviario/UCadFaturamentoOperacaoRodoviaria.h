/*
 * Declares one Qt form that puts three jobs on the same model: pouch receipt, the invoicing lists
 * and payment validation. A selection read from the widgets travels as a SelecaoRodoviario to the
 * queries in Modelo, and the rows come back to the grids through the four data sources at the end
 * of the class. Marks made on a grid stay in the model's datasets until they are saved, and the
 * rows the server refuses return as InconsistenciaRodoviario lists. The summary has to be read and
 * marked before its detail, because the detail is built from the marked pouches.
 */
#pragma once

// "Faturamento Operação Rodoviária": the road operation's billing desk over a
// TFaturamentoRodoviario. The pouch receipt marks each order's proof received, lost or returned;
// the invoicing summary lists, per pouch, service and road group, the orders of a period, and its
// validation page marks the orders to invoice and saves them into a pre-invoice.

#include <QPointer>
#include <memory>

#include "FuncaoGlobal/UOrdenacaoGrades.h"
#include "billing/modelo/USelecaoFaturamento.h"
#include "billing/rodoviario/UFaturamentoRodoviario.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class TFVerAndamento;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace korv::ui {
class DataSource;
class DBGrid;
}  // namespace korv::ui

class TFCadFaturamentoOperacaoRodoviaria : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadFaturamentoOperacaoRodoviaria(QWidget* parent = nullptr);
    // Declared here so that it can be defined where TFVerAndamento is a complete type. m_andamento
    // is a unique_ptr to a class this header only forward-declares, and deleting it from an
    // implicit destructor would not compile.
    ~TFCadFaturamentoOperacaoRodoviaria() override;

    // Like the widget pointers below, this has no initial value, so the constructor must set it
    // before a handler can run.
    TFaturamentoRodoviario* Modelo;
    korv::db::Connection* AdoBDRod;

    QTabWidget* pgGeral;
    QWidget* tsRecDoctos;
    QWidget* tsFaturamento;
    QCheckBox* chkLista;
    QPushButton* btnLocConsulta;
    QPushButton* Imprimir;
    QPushButton* Sair;
    QLabel* txtSPID;

    // Pouch receipt.
    QLineEdit* edtNrMalote;
    QLabel* lblStatusMalote;
    QLabel* lblDataEnvio;
    QLabel* lblResponsavel;
    QTabWidget* pgControlRecMalote;
    korv::ui::DBGrid* dbGridMalotesResumo;
    korv::ui::DBGrid* dbGridMalotesAnalitico;
    QCheckBox* ckMinuta;
    QLineEdit* edtPesqMinutaNF;
    QPushButton* btnFindMinuta_NF;
    QPushButton* SpeedButton11;
    QWidget* pnInconsistRecDocMalote;
    QTableWidget* grdInconsistRecDocMalote;

    // Invoicing.
    QWidget* pnSelecao;
    QComboBox* cbBase;
    QComboBox* cbTipoServico;
    QComboBox* cbFaturista;
    QDateEdit* DataIni;
    QDateEdit* Datafim;
    QCheckBox* ckTipoData;
    QLineEdit* EdtMalote;
    QTabWidget* pgCtrl;
    korv::ui::DBGrid* GrdAnalitico;
    QLabel* lblTotalGeral;
    korv::ui::DBGrid* gridBomPFaturar;
    QLabel* lblOrd;
    QComboBox* cbTpPesqValFat;
    QLineEdit* edtVlPesqValFat;
    QPushButton* btnLocValFat;
    QComboBox* cbFaturaTab_1;
    QComboBox* cbPeriodo;
    QPushButton* btnSalvaStatusComprovantes;
    QPushButton* btnAplicarCortesia;
    QPushButton* btnImportaPlanilha;
    QPushButton* BtnEditaPedido;
    QPushButton* BtnEditaPedidoMalote;
    QWidget* pnInconsist2;
    QTableWidget* grdInconsist2;

    // Payment validation.
    QComboBox* cbPeriodoVal;
    QLabel* lblServicoVal;
    QPushButton* btnLocConsultaND;
    korv::ui::DBGrid* gridFaturar;

    void btnLocConsultaClick();
    void SairClick();
    void ImprimirClick();
    void ImportaPlanilhaSequencia();
    // In the model the detail depends on the summary: ConsultaDetalhe collects the pouches of the
    // StoredResumo rows marked "S" and answers false when there are none.
    bool ConsultaFaturamento(bool resumo);
    // The model uses the service filter only for the detail list; for the summary it sends 0
    // whatever service it is given.
    void ConsultaMalote(bool resumo);
    void SpeedButton11Click();
    void btnSalvaStatusComprovantesClick();
    void btnFindMinuta_NFClick();
    void ConsultaValidacaoPagamento();
    void ExcluiItensPreFatura(bool todos);
    void Editar1Click();
    void btnAplicarCortesiaClick();
    // The answer to a validation search without hit: where the document is.
    void InformacaoDocumento(TipoPesquisaRodoviario tipo, const QString& texto);
    // The rows come in as an argument, so the handler is not tied to one grid or one dataset.
    void BtnEditaPedidoClick(korv::db::Dataset& linhas);
    // "Filtrar": the grid's current column filtered on a value picked from its values.
    void FiltraColuna(korv::ui::DBGrid* grade);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaTela();
    void cbBaseChange();
    void restauraSelecao();
    QWidget* montaRecebimento();
    QWidget* montaFaturamento();
    QWidget* montaPagamento(QWidget* pai);
    void ligaGrade(korv::ui::DBGrid* grade, korv::db::Dataset* linhas);
    // Static, so the style can depend on the dataset and the row but not on the state of the form.
    static korv::ui::DatasetModel::RowStyle GrdAnaliticoDrawColumnCell(const korv::db::Dataset& linhas, int linha);
    static bool GrdAnaliticoKeyDown(const QKeyEvent& tecla);
    void grdResumoTitleClick(korv::ui::DBGrid* grade, korv::db::Dataset* linhas, int coluna);
    void CarregaCombosRodoviario();
    // Both ConsultaResumo and ConsultaDetalhe take this structure. The detail repeats the dates,
    // group, service and biller of the summary, so the two calls should receive the same
    // selection.
    SelecaoRodoviario LeSelecaoFaturamento() const;
    bool confirmaPerda();
    // Panel and table are parameters because the receipt and invoicing pages each have their own
    // pair, while the model returns refusals in one form for both.
    void mostraInconsistencias(QWidget* painel, QTableWidget* grade, const std::vector<InconsistenciaRodoviario>& linhas);
    void adicionaExportarFiltrar(QMenu* menu, korv::ui::DBGrid* grade);
    // The key is passed by reference, so the handler can change what its caller goes on to
    // process.
    void dbGridAnaliticoRecDocKeyPress(korv::ui::DBGrid* grade, QChar& tecla);
    void pgCtrlChange(int pagina);
    bool pgControlRecMaloteChanging(int pagina);
    void pgControlRecMaloteChange(int pagina);
    void aplicaTodos(int status);
    void edtNrMaloteKeyPress();
    void edtPesqMinutaNFKeyPress();
    void ckMinutaClick(bool pedido);
    void ckTipoDataClick(bool recebimento);
    void GrdAnaliticoKeyPress(QChar& tecla);
    void btnLocValFatClick();
    void cbFaturaTab_1Change();
    void CarregaPeriodosFatura();
    void AbrePesquisaMaloteWeb(TipoPesquisaRodoviario tipo, const QString& texto);
    void EdtMaloteExit();
    void btnImportaPlanilhaClick();
    void SelecionarTodos1Click();
    void VisualizarTodas1Click();
    void SelecionarDocumentosOK1Click();
    void chkListaClick(bool mostra);
    void cbTipoServicoChange(QComboBox* origem);
    void dsResumoDataChange();
    void dsRecDoctoDataChange();
    void ReceberTodos1Click();
    void Aplicartodos1Click();
    void SelecionarTodos2Click();
    void ExcluiritemselecionadodaPrFatura1Click();
    void ExcluirTodososItensdaPrFatura1Click();
    void cbPeriodoValChange();
    void CarregaFaturasCC();

    // The sources only point at datasets, which are children of the model, so they must not be
    // used once the model is gone.
    korv::ui::DataSource* dsResumo;
    korv::ui::DataSource* dsDetalhes;
    korv::ui::DataSource* dsRecDocto;
    korv::ui::DataSource* dsFaturadas;
    TOrdenacaoGrades m_ordenacao;
    std::unique_ptr<TFVerAndamento> m_andamento;  // the progress window of the long work under way
    int m_servicoMalote = 0;
    int m_paginaMalote = 0;
    bool m_mudandoPagina = false;
};
