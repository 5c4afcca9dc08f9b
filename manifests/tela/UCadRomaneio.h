#pragma once

// The manifest screen "Cadastro de Romaneio ( Relatório de Operações Locais )": a view over one
// TRomaneio. It opens from the menu (Operação > Lançamento Romaneio) and from the document opener
// ("R"): registration of driver, vehicle and staff, allocation of documents, liquidation of the
// run, saves with their background item saves, and the occurrence print of an item.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <memory>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "manifests/modelo/UImpressaoRomaneio.h"
#include "manifests/modelo/URomaneio.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TCamposTela;
class TFVerAndamento;
class QLineEdit;

class TFCadRomaneio : public korv::ui::Form, public AbreDocumentoTela {
    Q_OBJECT
public:
    explicit TFCadRomaneio(QWidget* parent = nullptr);
    ~TFCadRomaneio() override;

    TRomaneio& Documento() { return *Romaneio; }
    TImpressaoRomaneio& Impressora() { return *Impressao; }

    void abreRomaneio(const QString& sigla, const QString& numero);
    void AbreDocumento(const QString& codigo, const QString& numero) override;

    // --- Tool bar ------------------------------------------------------------------------------
    void IncluirClick();
    void AlterarClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void PesquisarClick();
    void SairClick();

    // --- Registration tab ----------------------------------------------------------------------
    void ExecutarBtnClick();
    void PageControlChange();
    void SB_PesqCidadeClick();
    void Btn2ExecutarClick();
    void BitBtnOKClick();
    void DBGrid2ColExit(int coluna);
    void DBGrid2TitleClick(int coluna);
    void DBGrid1DblClick();
    // Leaving the allocation grid's occurrence column (or the grid from it) checks the code typed.
    void DBGrid1ColExit(int coluna);
    void DBGrid1Exit();
    // A choice of the allocation list on a row (0-based).
    void EscolhaAlocacao(int linha, const QString& escolha);
    void AbreDocumentoItem();
    void EdtLocExit();
    void ImprimeOcorrenciaClick(korv::ui::DBGrid* grade);
    void DBGrid2Exit();
    void DBMemo1Exit();
    void BtnPesqGrupoClick();
    void BtnPesqAjuClick();
    void cbx_TpOperacaoExit();
    void DBGrid_Nivel1TitleClick(int coluna);
    void AlterarBtnClick();
    void AplicaDireitosRomaneio();
    void ImprimirClick();
    void cbPreviewClick();

    // --- Controls --------------------------------------------------------------------------------
    QToolBar* ToolBar;
    QPushButton *Incluir, *Alterar, *Gravar, *Cancelar, *Pesquisar, *Imprimir, *Excluir, *Sair;
    QTabWidget* PageControl;
    QWidget *TabCadastro, *TabLiquidacao, *TabPendentes, *TabValores, *TabCarrega, *TabDescarrega, *TabMdfe;
    QComboBox *cbxClassificacao, *cbx_TpOperacao, *cbRotas, *CBTracking, *CbTpDoc;
    QLineEdit *Edt_Grupo, *EdtLoc, *edtPrefixo;
    QLineEdit* EdtDS;  // "Drop-Size"
    QPushButton *ExecutarBtn, *AlterarBtn, *BtnPesqGrupo;
    QCheckBox *cbPreview, *cbAdic, *ckVerTudo, *ckEtiquetas;
    QComboBox* cbx_Despesa;
    QPushButton* SB_CadDespesa;
    korv::ui::DBGrid* DBGrid1;
    korv::ui::DBGrid* DBGrid2;
    QLabel* RgTpMotorista;
    QRadioButton *RbLocal, *RbViagem;
    QLabel* EdtMotorista;
    // "Pendentes (F9)".
    QTabWidget* pgCtrlPendentes;
    QLineEdit *Edt1, *edtFiltro2, *edtFiltro12, *Edt2;
    QPushButton *SB_PesqCidade, *SB_LimpaCidade, *Btn2Executar, *BitBtnOK;
    korv::ui::DBGrid* DBGrid_Nivel1;
    korv::ui::DBGrid* DBGrid7;  // the MDF-e's reason log
    QGroupBox* gbAutorizarROL;
    QWidget *pnCadastroRol, *pnLiquidacaoRol;  // the header panels "Ver tudo" shows
    QPushButton* ImprimirDacte;
    korv::ui::DBEdit* DBEdit7;  // the current item's address line
    QGroupBox* PanelOcor;
    korv::ui::DBMemo* DBMemo1;
    // The four dates and the two buttons of a period tab.
    struct PeriodoEdits {
        QLineEdit *inicio = nullptr, *termino = nullptr, *chegada = nullptr, *saida = nullptr;
        QPushButton *adiciona = nullptr, *remove = nullptr;
    };
    PeriodoEdits EdtsCarregamento, EdtsDescarregamento;

protected:
    bool previewKeyDown(QKeyEvent& event) override;

private:
    static void alternaOrdem(korv::db::Dataset& lista, const QString& campo);
    QWidget* montaPeriodos(bool descarga);
    QWidget* montaPendentes();
    QWidget* montaMdfe();
    void montaTela();
    QWidget* montaCadastro();
    QWidget* montaLiquidacao();
    QWidget* montaValores();
    QPushButton* botao(const QString& nome, const QString& legenda, std::function<void()> acao);
    void ligaDocumento();
    QList<int> linhasMarcadasAlocacao() const;
    void ofereceCodigosOcorrencia(const QStringList& codigos);
    void modoGradeAlocacao(bool alocado);
    void ligaImpressao();
    void aoSair(const QString& campo, std::function<void()> acao);
    void carregaCombos();
    void habilitaControles();
    void mostraAba(const QString& aba);
    void focoCampo(const QString& campo);
    void leCombos();
    void atualizaTela();
    void ofereceRecebedores();
    void recebedorEscolhido();
    void ligaTeclas();

    TRomaneio* Romaneio;
    std::unique_ptr<TImpressaoRomaneio> Impressao;
    class TFImpressaoROL* m_opcoesImpressao = nullptr;
    korv::ui::DataSource* DS_Romaneio;
    korv::ui::DataSource* DS_Itens;
    TCamposTela* CamposCadastro = nullptr;
    TCamposTela* CamposLiquidacao = nullptr;
    TCamposTela* CamposValores = nullptr;
    std::unique_ptr<TFVerAndamento> m_andamento;
    QList<QStringList> m_recebedores;  // the receivers offered for the current item: name, RG, id
};
