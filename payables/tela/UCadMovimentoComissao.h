#pragma once

// The commission movement "Movimento de Comissão": one agent's commission entries, kept on a
// connection of its own to the commission catalog (its process id shown at the bottom). The page
// "Lançamento" of the tab "Gerar" is the entry editor, a view over one TMovimentoComissao; the
// other tabs show the agent's views (a TVisoesComissao), built in UCadMovimentoComissaoVisoes.cpp.

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "payables/modelo/UMovimentoComissao.h"
#include "payables/modelo/UVisoesComissao.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TFExtratoComissao;
class NavegadorEmbutido;
class QButtonGroup;
class QGroupBox;

// An ND search of a page: group, ND, the reference ("Ambos", "Coleta", "Entrega") and its button.
struct PesquisaNdPagina {
    QLineEdit *grupo = nullptr, *nd = nullptr;
    QRadioButton *ambos = nullptr, *coleta = nullptr, *entrega = nullptr;
    QPushButton* botao = nullptr;
    QString referencia() const;
};

class TFCadMovimentoComissao : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadMovimentoComissao(QWidget* parent = nullptr);
    ~TFCadMovimentoComissao() override;

    TMovimentoComissao& Movimento() { return *m_movimento; }
    TVisoesComissao& Visoes() { return *m_visoes; }
    korv::db::Connection* AdoComAgBd;  // the screen's own connection to the commission catalog

    // --- Handlers -----------------------------------------------------------------------------------
    void SB_PesqGrupoClienteClick();
    void SelecionaAgente(const QString& codigo);
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    void CorrigirClick();
    void BtnCalculaComissaoClick();
    void RbVerificaClick();
    void DBRGr_TipoExit();
    void DBEdit4Change(const QString& texto);
    void DBEdit4Exit();
    void DBEdit26Exit();
    void DbEdt_2Exit();
    void SB_PesqGrupoEmpClick();
    void SB_PesqNdClick();
    void SairClick();
    void Botoes();

    // --- The views ------------------------------------------------------------------------------
    void pgPrincipalChange();
    void pgExtratoChange();
    void LocalizaNDExtrato();
    void LocalizaNdPagina(korv::db::Dataset* visao, const PesquisaNdPagina& pesquisa);
    void PesquisaPagosClick();
    void FiltraOutrosPagosClick();
    void ConsultaClick();
    void MostraValidacao();
    void btnRecalcularPassivoClick();
    void btnRecalcularPerdaClick();

    // --- Batch actions on the agent's entries and payment documents --------------------------
    // "Verificar Pendentes" ("P") and "Verificar Duplicidade" ("D"), then every view again.
    void btnVerifPendenciaClick(const QString& statusAnalisar);
    // "Recalcular" of "Liberadas" ("L") or "Pendentes" ("P").
    void btnRecalcularClick(const QString& visao);
    void btnExcPendentesClick();
    void btnExcDuplicidadesClick();
    void BitBtn2Click();  // "Atualizar Pendentes"
    void btnPagarComissaoClick();
    void btnPagarLancamentosClick();
    void ExtornarPagamentoClick();
    void PostergarPagamento1Click();
    void LocalizarDataPagamento1Click();
    // --- Reports and sheets ----------------------------------------------------------------------
    // The status sheets ("P", "L", "D", "T") or the other entries' sheet, after the period dialog.
    void GeraRelatorioStatus(const QString& titulo, const QString& status, bool outrosLancamentos);
    void btnPlanAlteracoesClick();
    // "Planilha de Pagamento" of the current payment document ("Por Pagamento": by its payment date).
    void btnPlanilhaPagamentoClick();
    void GeraPlanilhaPagamentoAgente(const QString& inicio, const QString& fim, bool porDataPagamento,
                                     const QString& dataPagamento);
    void btnHistoricoPagamentoClick();
    void btnRelatorioFinanceiroClick();
    void BtnImprimirClick();  // "Impressão": the report options
    // The check of the period's open entries, in a preview of its own.
    Q_INVOKABLE void ImprimeConferencia();
    // A check preview closed: when none is left the screen is shown normally again.
    void CrpeWindowClose();
    int ContadorRelatorios = 0;  // check previews open
    QPushButton *btnHistoricoPagamento, *btnRelatorioFinanceiro, *BtnImprimir;
    QCheckBox *CkPorPagamento, *CkPlanilha;

    // After a payment: every view but the agent closed, the current tab reloaded.
    void FechaVisoesAposPagamento();
    QString PrevisaoPagamento;  // the payment forecast text of the last payment of commissions
    // Double-clicks: an entry into the editor, a new entry from the liability, an other entry's
    // complements, its files.
    void AbreEntradaDaVisao(korv::db::Dataset* visao, bool comRotulos);
    void NovaEntradaDoPassivo();
    void LancamentoDblClick(korv::db::Dataset* visao, bool mostraExtrato);
    void ArquivosLancamento(korv::db::Dataset* visao);
    // Grid title clicks and keys of the views' grids.
    void OrdenaGrid(korv::ui::DBGrid* grid, int coluna);
    QString EnderecoValidacao;  // the page the validation browser was last sent to

    // --- Layout -------------------------------------------------------------------------------------
    QLabel *LblSigla, *LblNome, *LblID, *LblUltimoLancamento, *LblOrigem, *LblDestino, *LblEmissao;
    QToolButton *SB_PesqGrupoCliente, *SB_PesqGrupoEmp, *SB_PesqNd;
    QPushButton *Sair, *BtnTipoLancamento, *Incluir, *Alterar, *Excluir, *Gravar, *Cancelar, *Corrigir, *BtnCalculaComissao;
    QTabWidget *pgPrincipal, *pgGerar;
    TFExtratoComissao* Extrato;  // the statement panel, in the page "Extrato" of "Gerar"
    QWidget *TabGerar, *TabConsulta, *TabExtrato, *TabPagas, *TabTotal, *TabHistorico, *TabLancamento, *TabExtratoGerar;
    korv::ui::DBEdit *DbEdt_Sigla, *DBEdit4, *DBEdit26, *DbEdt_Peso, *DbEdt_Emergencia, *DbEdt_Redespacho, *DbEdt_Comissao,
        *DbEdt_Sedex, *DbEdt_Desconto, *DbEdt_KmRodado, *DbEdt_Hot, *DbEdt_2, *DbEdt_Situacao, *DbEdt_StatusPor,
        *DbEdt_StatusDataHora, *DbEdt_Servico;
    korv::ui::DBMaskEdit *MaskEdit_PeriodoDe, *MaskEdit_PeriodoAte;
    korv::ui::DBRadioGroup *DBRGr_Tipo, *RgSituacao, *RbVerifica;
    QCheckBox* CkBanido;
    QLineEdit* EdtPagador;
    korv::ui::DBMemo *MemoObservacao, *MemoCalculo, *MemoObservacaoAgente;

    QTabWidget *pgExtrato, *pgLiberadas, *pgHistorico, *pgPagas;
    QWidget *TabGeral, *TabLiberadas, *TabPendentes, *TabDuplicidades, *TabPassivo, *TabPerdaAgente, *TabValidacao;
    korv::ui::DBGrid *GridLiberado, *GridLancamentos, *GridPendente, *GridBanido, *GridPassivo, *GridPerdaAgente, *GridTotal,
        *GridDocumentos, *GridNdsDocumento, *GridLancamentosK, *GridLancamentosV, *GridPagos, *GridOutrosPagos;
    QMenu *PopupPendente, *PopupPassivo, *PopupLancamentosDocumento, *PopupGeral, *PopupDocumentos;
    QLineEdit *EdtGrupoGeral, *EdtNdGeral, *EdtGrupoPagos, *EdtNdPagos, *EdtDescricaoOutrosPagos, *EdtGrupoConsulta, *EdtNdConsulta;
    korv::ui::MaskEdit *MaskFiltraData, *MaskDataOutrosPagos, *MaskPassivoInicio, *MaskPassivoFim, *MaskPerdaInicio, *MaskPerdaFim;
    korv::ui::MaskEdit *MaskEdit_Inicio, *MaskEdit_Final;  // hidden: the period of the current released row or document
    QPushButton *BtnPesquisarNdGeral, *BtnPesquisaPagos, *BtnLimpaData, *BtnFiltraDataOutros, *BtnFiltraDescricaoOutros,
        *BtnFiltraEmpresaOutros, *BtnConsulta, *SB_ArquivosLancamento, *btnRecalcularPassivo, *btnRecalcularPerda;
    // Buttons of the batch actions and reports, placed with their enabling rules.
    QPushButton *btnVerifPendencia, *btnVerifDuplicidade, *btnRecalcularLiberadas, *btnRecalcularPendentes, *btnPagarComissao,
        *btnPagarLancamentos, *btnPlanilhaPagamento, *btnRelPendencias, *btnRelLiberadas, *btnRelDuplicidades, *btnRelLancamentos,
        *btnRelGeral, *btnPlanAlteracoes, *btnExcPendentes, *btnExcDuplicidades, *btnAtualizaPendentes, *ExtornarPagamento;
    PesquisaNdPagina PesqLiberadas, PesqPendentes, PesqDuplicidades, PesqPassivo, PesqPerda;
    QRadioButton *RbTodas, *RbKorvelta, *RbVexadrin, *RbConsultaColeta, *RbConsultaEntrega, *RbConsultaAmbos;
    QPlainTextEdit *MemoObservacoesPagos, *MemoComentariosOutrosPagos;
    // "Consulta" boxes and the values above the statement pages.
    std::vector<std::pair<QString, QLineEdit*>> CamposConsulta, ValoresExtrato;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void montaTela();
    QWidget* montaLancamento();
    QPushButton* botao(QWidget* pai, const QString& nome, const QString& legenda, std::function<void()> acao);
    void ligaModelo();
    void executa(const std::function<void()>& acao);
    void focaCampo(const QString& campo);
    void mostraAbasValores(bool visiveis);
    // The views' tabs.
    void montaVisoes();
    QWidget* montaAbaExtrato();
    QWidget* montaAbaTotal();
    QWidget* montaAbaHistorico();
    QWidget* montaAbaPagas();
    QWidget* montaAbaConsulta();
    QWidget* montaPaginaValidacao();
    korv::ui::DBGrid* grade(QWidget* pai, const QString& nome, korv::db::Dataset* dados,
                            const std::vector<std::pair<QString, QString>>& colunas, QMenu* popup);
    QMenu* popupSituacao(const QString& nome);
    PesquisaNdPagina pesquisaNd(QWidget* pai, QLayout* layout, const QString& prefixo, korv::db::Dataset* visao);
    QPushButton* botaoAcao(QWidget* pai, QLayout* layout, const QString& nome, const QString& legenda);
    void ligaAcoes();
    void ligaRelatorios();
    void reabreVisoesAgente();
    void excluiPorStatus(const QString& status);
    bool direitoMovimento(const QString& botao) const;
    void habilitaVisoes();
    void limpaCaixasVisoes();
    void mostraValoresExtrato(korv::db::Dataset* visao);
    void reabreAposGravar();

    TMovimentoComissao* m_movimento;
    TVisoesComissao* m_visoes;
    NavegadorEmbutido* m_navegador = nullptr;
    std::map<korv::ui::DBGrid*, OrdenacaoGrid> m_ordenacao;
    korv::db::Dataset* m_visaoValores = nullptr;  // the view the values above the pages follow
    std::vector<korv::ui::DataSource*> m_fontesVisoes;
    QString m_pagador, m_pagadorChave;  // the payer shown for the entry opened from a view
    korv::ui::DataSource *DS_Movimento, *DS_Agente;
    bool m_exibeValores = true;
    bool m_atualizando = false;
};
