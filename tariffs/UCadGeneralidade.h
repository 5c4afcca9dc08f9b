#pragma once

// "Cadastro de Generalidade": the surcharge sets of a client group and the dated validities of
// a set with every charge component. A client group is chosen through its lookup; the page
// buttons switch between the pages (the page control's own tabs are hidden):
//   "Generalidade"   the sets of the group (Modelo, Descrição, kind, deactivation);
//   "Vigência"       the validities of the current set, every value of one validity;
//   "Log-Alterações" the surcharge change log of the group (the tariff change-log viewer);
//   "Taxa Extra"     the extra fees of the validity shown (payer classification, document
//                    type, vehicle class plain, by loadings and by kilometres) and the typed
//                    extra values of the set ("Diversos");
//   "Taxa Local"     the ad valorem and pick-up/delivery models by airport pair and the ad
//                    valorem by city pair of the validity shown;
//   "Condições de Seguro" the insurance and escort conditions of the set.
// The editors of those pages are created the first time their page is shown and kept until the
// screen closes; every visit re-keys them with the group, the set and the validity shown. The
// button of the page shown is dark red, the others black.
//
// "Diversos": one value per type (dbo.generalidade_tipo with tp_modelo 1) for the set, added
// with "+" and removed with "-" through STORED_IAE_GENERALIDADE_TIPO_VALOR. The caption-less
// box at the top of "Entrega" (ckTxEnt) shows whether the validity has delivery fees by weight
// and, while the validity is being changed, opens them.
//
// Saves and deletes go through the record procedures STORED_IAE_GENERALIDADE and
// STORED_IAE_GENERALIDADEITEM (the lists are edit buffers that never post); the reason for
// change (type 5) is asked once per page in the life of the screen; the database logs the
// validity changes with it. The toll, kilometre-run and unproductive pick-up models of a
// validity are chosen by opening their screens as pickers.
//
// Objects: SB_PesqGrupoCliente, Edt_SiglaGrupo, Edt_DescricaoGrupo, Bit_Generalidade,
// Bit_Vigencia, Bit_LogAlteracoes, Bit_TaxaExtra, Bit_TaxaLocal, Bit_Seguro, Panel_Titulo,
// PageControl (TabGeneralidade, TabVigencia, TabLog, TabTaxaExtra, TabTaxaLocal, TabSeguro), Sair;
// on TabTaxaExtra PC_TaxaExtra (TabClienteClassificacao, TabDoctoDiversos, TabVeiculo with
// PC_Veiculo (TabVeiculoClassificacao, TabVeiculoCarregamento, TabVeiculoKM), TabDiversos with
// cbTipo, Edt_Valor, Bit_Mais, Bit_Menos, DBGridDiversos); on TabTaxaLocal PC_TaxaLocal (TabLocal
// with PainelSiglaAerea over PainelEntregaColeta, TabCidade); per page n (1 sets, 2 validities) Incluir<n> ... Cancelar<n>, DBGrid<n>,
// Edt_Grupo<n>; the set page's DbEdt_Descricao, RG_TipoTarifa, RG_Desativar, ckAtivas; the
// validity page's Edt_Descricao2, the value edits (DbEdt_<COLUMN>), RG_Inverte,
// DbEdt_SIG_SIGLAAEREA, cbPassagem, ckTxEnt, SB_Pedagio, SB_KmRodadoPeso, SB_ColetaImprodutiva.

#include <QString>
#include <array>

#include "FuncaoGlobal/UAcesso.h"
#include "platform/ui/Screen.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TCamposTela;
class IEditorGeneralidade;
class TFCadGeneralidadeClienteClassificacao;
class TFCadGeneralidadeDoctoDiversos;
class TFCadGeneralidadeItemVeiculoClassificacao;
class TFCadGeneralidadeItemVeiculoClassificacaoCarregamento;
class TFCadGeneralidadeitemVeiculoClassificacaoKM;
class TFCadGeneralidadeItemSiglaAerea;
class TFCadGeneralidadeEntregaColetaSiglaAerea;
class TFCadGeneralidadeItemCidade;
class TFCadGeneralidadeSeguro;
struct ChaveGeneralidade;

namespace korv::db {
class Dataset;
class StoredProc;
}  // namespace korv::db
namespace korv::ui {
class DataSource;
class DBGrid;
}  // namespace korv::ui

class TFCadGeneralidade : public korv::ui::Form {
    Q_OBJECT
public:
    enum Pagina : int { PaginaGeneralidade = 1, PaginaVigencia = 2 };

    explicit TFCadGeneralidade(QWidget* parent = nullptr);
    ~TFCadGeneralidade() override;

    const QString& GrupoAtual() const { return m_grupoAtual; }
    const QString& ModeloAtual() const { return m_modeloAtual; }
    const QString& DescricaoAtual() const { return m_descricaoAtual; }
    const QString& VigenciaAtual() const { return m_vigenciaAtual; }
    const QString& Acao() const { return m_acao; }
    bool MotivoPedido(int pagina) const { return m_motivoPedido[std::size_t(pagina - 1)]; }

    // Handlers, in the order of the screen.
    void SB_PesqGrupoClienteClick();
    void Bit_GeneralidadeClick();
    void Bit_VigenciaClick();
    void Bit_LogAlteracoesClick();
    void Bit_TaxaExtraClick();
    void Bit_TaxaLocalClick();
    void Bit_SeguroClick();
    void IncluirClick(int pagina);
    void AlterarClick(int pagina);
    void ExcluirClick(int pagina);
    void GravarClick(int pagina);
    void CancelarClick(int pagina);
    void ckAtivasClick();
    void SB_PedagioClick();
    void SB_KmRodadoPesoClick();
    void SB_ColetaImprodutivaClick();
    void SairClick();
    void PC_TaxaExtraChange();
    void Bit_MaisClick();
    void Bit_MenosClick();
    void ckTxEntClick();

    // The embedded editors, null until their page is first shown.
    TFCadGeneralidadeClienteClassificacao* ClienteClassificacao = nullptr;
    TFCadGeneralidadeDoctoDiversos* DoctoDiversos = nullptr;
    TFCadGeneralidadeItemVeiculoClassificacao* VeiculoClassificacao = nullptr;
    TFCadGeneralidadeItemVeiculoClassificacaoCarregamento* VeiculoCarregamento = nullptr;
    TFCadGeneralidadeitemVeiculoClassificacaoKM* VeiculoKM = nullptr;
    TFCadGeneralidadeItemSiglaAerea* ItemSiglaAerea = nullptr;
    TFCadGeneralidadeEntregaColetaSiglaAerea* EntregaColetaSiglaAerea = nullptr;
    TFCadGeneralidadeItemCidade* ItemCidade = nullptr;
    TFCadGeneralidadeSeguro* Seguro = nullptr;

    korv::db::Dataset* Qry_GrupoCliente;
    korv::db::Dataset* Qry_Generalidade;
    korv::db::Dataset* Qry_Vigencia;
    korv::db::StoredProc* STORED_IAE_Generalidade;
    korv::db::StoredProc* STORED_IAE_Vigencia;
    korv::db::Dataset* qryGeneralidadeTipoValor;
    korv::db::StoredProc* STORED_IAE_GENERALIDADE_TIPO_VALOR;
    korv::ui::DataSource* ds_Generalidade;
    korv::ui::DataSource* ds_Vigencia;
    TCamposTela* CamposGeneralidade;
    TCamposTela* CamposVigencia;
    QAbstractButton* SB_PesqGrupoCliente;
    QPushButton* Bit_Generalidade;
    QPushButton* Bit_Vigencia;
    QPushButton* Bit_LogAlteracoes;
    QPushButton* Bit_TaxaExtra;
    QPushButton* Bit_TaxaLocal;
    QPushButton* Bit_Seguro;
    QLabel* Panel_Titulo;
    QTabWidget* PageControl;
    QWidget* TabGeneralidade;
    QWidget* TabVigencia;
    QWidget* TabLog;
    QWidget* TabTaxaExtra;
    QWidget* TabTaxaLocal;
    QWidget* TabSeguro;
    QTabWidget* PC_TaxaExtra;
    QTabWidget* PC_Veiculo;
    QTabWidget* PC_TaxaLocal;
    QWidget* TabClienteClassificacao;
    QWidget* TabDoctoDiversos;
    QWidget* TabVeiculoClassificacao;
    QWidget* TabVeiculoCarregamento;
    QWidget* TabVeiculoKM;
    QWidget* TabDiversos;
    QWidget* PainelSiglaAerea;
    QWidget* PainelEntregaColeta;
    QWidget* TabCidade;
    QComboBox* cbTipo;
    QLineEdit* Edt_Valor;
    QPushButton* Bit_Mais;
    QPushButton* Bit_Menos;
    korv::ui::DBGrid* DBGridDiversos;
    QCheckBox* ckTxEnt;
    QPushButton* Sair;
    QCheckBox* ckAtivas;
    QComboBox* cbPassagem;
    QAbstractButton* SB_Pedagio;
    QAbstractButton* SB_KmRodadoPeso;
    QAbstractButton* SB_ColetaImprodutiva;
    korv::ui::DBGrid* DBGrid1;
    korv::ui::DBGrid* DBGrid2;
    std::array<BotoesTela, 2> Botoes{};
    QMenu* PopupMenu1;
    QAction* Exportar1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void montaDatasets();
    void montaTela();
    QWidget* montaCabecalho();
    QWidget* montaPaginaGeneralidade();
    QWidget* montaPaginaVigencia();
    QWidget* montaPaginaTaxaExtra();
    QWidget* montaPaginaTaxaLocal();
    QWidget* montaDiversos(QWidget* pai);
    void montaBarra(int pagina, QWidget* pai);
    QWidget* campoModelo(QWidget* pai, const QString& campo, const QString& nomeBotao, const QString& dica,
                         QAbstractButton*& botao, void (TFCadGeneralidade::*handler)());

    void AtualizaEstado();
    void mostraPagina(QWidget* pagina, QPushButton* botao, const QString& titulo);
    void deixaNivel();
    void entraNivelGeneralidade();
    void entraNivelVigencia();
    void abreGeneralidades();
    void abreVigencias();
    void novaVigencia();
    void executa(int pagina, const QString& acao);
    void pedeMotivo(int pagina);
    void escolheModeloTarifa(const QString& tela, const QString& campo);
    void aoMudarVigencia(const QString& campo);
    void mostraPassagem();
    void mostraTxEntrega();
    bool temTxEntrega() const;
    bool editorEmEdicao() const;
    bool temVigencias() const;
    ChaveGeneralidade chaveAtual() const;
    template <class Editor>
    void embute(Editor*& editor, QWidget* pai);
    void abreTiposValor();
    void preencheTipos();
    bool gravaTipoValor(const QString& tipo, const QVariant& idTipo, const QVariant& valor);
    bool inverteColeta() const;
    void habilitaSiglaAerea();
    int casasMoedaDoConjunto() const;

    QString m_grupoAtual;
    QString m_modeloAtual;
    QString m_descricaoAtual;
    QString m_vigenciaAtual;
    QString m_acao;
    std::array<bool, 2> m_motivoPedido{};
    bool m_temLog = false;
    korv::ui::DataSource* m_dsGrupo;
    korv::ui::DataSource* m_dsTipoValor;
    std::array<QLineEdit*, 2> m_edtGrupo{};
    QLineEdit* m_edtDescricao2;
    QPushButton* m_paginaDestacada = nullptr;
};
