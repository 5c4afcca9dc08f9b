#pragma once

// The freight quotation screen "Cotação": a view over one TCotacao. The clerk names the paying
// client, the sender and recipient places, the tariff kind, content and packaging, the cubage
// rows and the charges; "Calcular" prices them through the quotation's hidden dispatch note and
// "Gravar" saves them as a numbered quotation of the client after asking its observations.

#include <QPointer>
#include <array>
#include <vector>

#include "pickups/modelo/UCotacao.h"
#include "platform/ui/Screen.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QVBoxLayout;
namespace korv::ui {
class DataSource;
class DBEdit;
class DBGrid;
class DBMemo;
}

class TFCadCotacao : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadCotacao(QWidget* parent = nullptr);
    ~TFCadCotacao() override;
    TCotacao& Documento() { return *Cotacao; }

    // --- Tool bar and panel -------------------------------------------------------------------------
    void IncluirClick();
    void GravarClick();
    void BtnOkClick();
    void BtnCancelClick();
    void CancelarClick();
    // --- Parties and places ---------------------------------------------------------------------------
    void Edt_CGCExit();
    void SB_PesqClienteTerClick();
    void SB_CadClienteRemClick();
    void edtCnpjRemetenteExit();
    void EdtCnpjDestinatarioExit();
    void SB_PESQRemClick();
    void SB_PESQDestClick();
    void SB_PesqEstadoClick(bool origem);
    void SB_PesqCidadeClick(bool origem);
    void edtCidOrigExit();
    void edtCidDestExit();
    void rgPagadorClick();
    // --- Tariff, charges, calculation --------------------------------------------------------------
    void RG_TarifaClick(const QString& letra);
    void CobrancaClick(int componente);
    void Bit_CalcularClick();
    // --- Pages and history ------------------------------------------------------------------------
    void PageControl1Change(int pagina);
    void EdtCnpjExit();
    // The history page's client lookup: the client chosen and its quotations (false when the
    // lookup was left without one).
    bool BitBtn3Click();
    void AlterarClick();
    void BuscarClick();
    void PesquisarClick();
    void SelecionarTodasdoDia1Click();
    void BtnLoc_ServicoClick();
    void SB_CubagemClick();
    void Bit_CorreioClick();
    void ckValorInformadoClick();
    void Bit_GeneralidadeClick();
    void btnKmRodadoClick();
    // --- Acceptance, linked pick-up, mail ------------------------------------------------------------
    void ChkbxAceitaCliClick();
    // The quotation being entered or changed, with the box ticked, becomes accepted: saved, its
    // pick-up order created (the first of the screen completed by the clerk, the next ones with
    // the same details), and saved again linked to the order. False when anything stopped it.
    bool AceitaCotacao(bool imprime);
    // The marked quotations of the history, each accepted with its order printed.
    void A1Click();
    void BtnLoc_ColetaClick();
    void EdtColetaChange();
    void EnviarEmail1Click();
    void EnviaEmailCotacao();
    // The pick-up details remembered from the first order completed by the clerk.
    DetalhesColetaCotacao DetalhesColeta;

    // Controls (object names as the code names them).
    QPushButton *btnKmRodado, *SB_CadClienteRem;
    QPushButton *Incluir, *Gravar, *Cancelar, *Sair, *Bit_Calcular, *BtnOk, *BtnCancel, *BtnLoc_Servico, *Alterar, *Buscar, *SB_Cubagem, *Pesquisar;
    QLabel *LblCotacao, *L_Calcula;
    QLineEdit *Edt_CGC, *Edt_Nome, *edtContato;
    QLineEdit *edtUFOrig, *edtCidOrig, *edtCnpjRemetente, *edtRemetente;
    QLineEdit *edtUFDest, *edtCidDest, *EdtCnpjDestinatario, *EdtRazaoDestinatario;
    QLineEdit *db_Origem, *DB_Destino;
    QCheckBox *cbOrigInt, *cbDestInt, *ckValorInformado, *ChkbxAceitaCli;
    QRadioButton *rbOrigem, *rbDestino, *rbTerceiro;
    QGroupBox *RG_Tarifa, *PnObs, *gbPagador, *PnlEntradas;
    QLineEdit *Edt_GrupoTabela, *Edt_ModTabela, *Edt_GrupoGen, *Edt_ModGen;
    QComboBox *DBCb_Carga, *DBCb_Enb;
    korv::ui::DBGrid* DBGrid_Cubagem;
    QLineEdit *Edt_PesoReal, *Edt_PesoCubado, *Edt_PesoTaxado, *Edt_Volume, *edtQtPecas, *Edt_NotaFiscal, *Edt_TotalND;
    QLineEdit *EdtColeta, *Edt_KmRod, *edt_Acrescimo;
    std::array<QCheckBox*, TCotacao::QuantidadeComponentes> Caixas{};
    std::array<QLineEdit*, TCotacao::QuantidadeComponentes> Valores{};
    QPlainTextEdit* MemoObs;
    QTabWidget* PageControl1;
    QLineEdit *EdtCnpj, *EdtRazao;
    korv::ui::DBGrid *DBGrid1, *DBGridND, *DBGridVolumes;
    QAbstractButton* BitBtn3;
    // The current history row as read-only fields, and its observations.
    std::vector<korv::ui::DBEdit*> CamposHistorico;
    korv::ui::DBMemo* DBMemoObs;
    QAction *SelecionarTodasdoDia1, *EnviarEmail1, *A1;
    QAbstractButton* BtnLoc_Coleta;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    QWidget* montaPartes();
    QWidget* montaTotais();
    QWidget* montaCobrancas();
    void ligaEventos();
    void HabilitaEdicaoCotacao(bool habilita);
    void mostraEstadoNavegacao();
    void carregaTiposTarifa(bool aplicaPrimeiro);
    QWidget* montaHistorico();
    QWidget* montaCamposHistorico(QWidget* pagina);
    void mostraDetalhesHistorico();
    void mostraPagadorDoHistorico();
    void mostraCompleta();
    void mostraPagina(int pagina);
    void leTela();
    void mostraCotacao();
    void mostraCobranca(int componente);
    void carregaListas();
    void CidadeExit(bool origem);
    bool gravaComoDosBotoes();
    void mostraAceitacao();

    TCotacao* Cotacao;
    korv::ui::DataSource* DS_Cubagem;
    korv::ui::DataSource* DS_Historico;
    QVBoxLayout* m_tiposTarifa = nullptr;
    bool m_terceiroEscolhido = false;
    bool m_mudandoPagina = false;
    QTimer* m_detalhesPendentes = nullptr;
};
