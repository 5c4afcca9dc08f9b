#pragma once

// "Tabelas do RP": the parameter tables the result analysis reads, one tab each. The screen only
// lists, adds, alters and deletes rows, through the declared actions of UAcaoRP; the lists are
// reopened after every call and show the database state, but for a pick-up and delivery cost
// added, which is read alone into its long list.

#include <vector>

#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TListaVigenciaRP;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DataSource;
class DBGrid;
class MaskEdit;
}  // namespace korv::ui

// A whole rule table listed in a read-only grid.
struct ListaRP {
    korv::db::Dataset* Qry = nullptr;
    korv::ui::DataSource* DS = nullptr;
    korv::ui::DBGrid* Grid = nullptr;
};

// A list column: field and caption (UTF-8).
korv::ui::GridColumn ColunaRP(const char* campo, const char* titulo);
// The "SIM"/"NÃO" choice of a radio group ("S"/"N").
QString SimNaoRP(const QGroupBox* grupo);
// The user lookup into a pair of edits (company group and login; both blank when cancelled).
void PesquisaUsuarioRP(QLineEdit* grupo, QLineEdit* usuario);
// A column list of a level: the selected column's "ENABLED" toggled ("S" becomes "N", anything
// else "S") and posted straight to its table, the list back on that column.
void AlternaColunaRP(ListaRP& colunas);
// The copy of one user's rows to another: both users named (else a message), the declared copy
// procedure, "Copiado com sucesso!", the list reopened.
void CopiaUsuarioRP(QWidget* tela, const QString& handler, const QLineEdit* grupoRecebe, const QLineEdit* usuarioRecebe,
                    const QLineEdit* grupoDa, const QLineEdit* usuarioDa, ListaRP& lista);

class TFManutencaoRP : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFManutencaoRP(QWidget* parent = nullptr);

    void FormCreate();
    // "Custo Coleta / Entrega"
    void SB_PesqSiglaAereaClick();
    void btnInsCliDocClick();
    void SpeedButton2Click();
    void SpeedButton38Click();
    void SpeedButton39Click();
    void DSColetaEntregaVigenciaDataChange();
    void DSColetaEntregaDataChange();
    void btnSalvarSiglaClick();
    void MenuItem1Click(QMenu* menu);
    // "Custo KM Rodado"
    void BitBtn1Click();
    void SpeedButton1Click();
    void btnExcCliDocClick();
    void SpeedButton41Click();
    void SpeedButton40Click();
    void DSKmRodadoVigenciaDataChange();
    // "Imposto x Grupo Cliente"
    void SpeedButtonEscoltaPeriodoIAEClick();
    void SpeedButtonExcluirClick();
    void dsPeriodoDataChange();
    void dsImpostoClienteDataChange();
    void btnsalvarClick();
    // The users' settings
    void CbNivelChange();
    void DBGrid17DblClick();
    void BitBtn16Click();
    void BitBtn15Click();
    void SpeedButton36Click();
    void SpeedButton37Click();
    void BitBtn20Click();
    void BitBtn21Click();
    void btnCopiaClick();
    void BitBtn22Click();
    void SpeedButton50Click();
    void SpeedButton51Click();
    // Classification rules
    void SpeedButton4Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void BitBtn2Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void BtnExcecao1Click();
    void BtnExcecao2Click();
    void SpeedButton14Click();
    void SpeedButton15Click();
    void BtnExcecao3Click();
    void BtnExcecao4Click();
    void SpeedButton16Click();
    void SpeedButton17Click();
    // "Classificação Coleta Consolidada"
    void BitBtn7Click();
    void BitBtn9Click();
    void BitBtn17Click();
    void SpeedButton22Click();
    void SpeedButton23Click();
    void SpeedButton32Click();
    void SpeedButton33Click();
    void dsClassificacaoColetaConsolidadaPeriodoDataChange();
    // "Escolta x Mês"
    void BitBtn10Click();
    void BitBtn11Click();
    void BitBtn8Click();
    void BitBtn18Click();
    void SpeedButton24Click();
    void SpeedButton25Click();
    void SpeedButtonEscoltaPeriodoIAE();
    void SpeedButton28Click();
    void dsEscoltaPeriodoDataChange();
    // "Custo Com Atendente"
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn19Click();
    void SpeedButton3Click();
    void SpeedButton29Click();
    void SpeedButton31Click();
    void SpeedButton30Click();
    void dsCustoPAPeriodoDataChange();
    void SpeedButton47Click();
    void SpeedButton46Click();
    void BitBtn4Click();
    void SpeedButton18Click();
    void SpeedButton19Click();
    void BitBtn14Click();
    void SpeedButton34Click();
    void SpeedButton35Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn3Click();
    void SpeedButton20Click();
    void SpeedButton21Click();
    void SpeedButton26Click();
    void BitBtn24Click();
    void SpeedButton44Click();
    void SpeedButton45Click();
    // "Imposto x Estrutura"
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton42Click();
    void SpeedButton43Click();
    void dsImpostoEstruturaVigenciaDataChange();

    // "Importação de Grupo Empresa": the client groups of services and of NDs from sheets.
    void SpeedButton48Click();
    void SpeedButton49Click();

    // The tabs shown (the user tabs hide without their right).
    int AbasVisiveis() const;

    QTabWidget* PageControl1;
    QWidget* TabSheet[22] = {};  // TabSheet[1] .. TabSheet[21]

    ListaRP ListaGrupoServico, ListaGrupoND;
    QPushButton *SpeedButton48, *SpeedButton49;

    TListaVigenciaRP* ColetaEntrega;
    QLineEdit* EdtSiglaAerea;
    QAbstractButton* SB_PesqSiglaAerea;
    QLineEdit *EdtAte5Kg, *EdtDe6a10Kg, *EdtMaisde10kg, *EdtExcedente, *EdtFiorino, *EdtVan, *EdtToco, *EdtTruck;
    QPushButton* btnInsCliDoc;
    QPushButton* SpeedButton2;
    QMenu* MenuCustoColetaEntrega;
    QLineEdit *EdtSigAereaAlteracao, *EdtAte5KgAlteracao, *EdtDe6a10KgAlteracao, *EdtMaisde10kgAlteracao,
        *EdtExcedenteAlteracao, *EdtFiorinoAlteracao, *EdtVanAlteracao, *EdtTocoAlteracao, *EdtTruckAlteracao;
    QPushButton* btnSalvarSigla;

    TListaVigenciaRP* KmRodado;
    QLineEdit *EdtIDServico, *EdtDSServico, *EdtValorKM;
    QAbstractButton* BitBtn1;
    QPushButton *SpeedButton1, *btnExcCliDoc;

    TListaVigenciaRP* ImpostoCliente;
    korv::ui::MaskEdit *EdtPeriodoInicial, *EdtPeriodoFinal;
    QPushButton* SpeedButton27;
    QAbstractButton* SpeedButtonExcluir;
    QMenu* MenuImpostoGrupoCliente;
    QLineEdit *EdtGrupoAlterarImposto, *EdtAlterarImposto;
    QPushButton* btnsalvar;

    TListaVigenciaRP* ImpostoEstrutura;
    QLineEdit *EdtFaturamentoAte, *EdtEstrutura, *EdtImpostos, *EdtTotalEstrutura;
    QPushButton *SpeedButton5, *SpeedButton6;

    ListaRP ListaMatrizPrejuizo, ListaAnaliseConfrete, ListaAnaliseModal, ListaAwbAnalise, ListaCriticaAwb,
        ListaExcecaoSiglaTrecho, ListaExcecaoTrecho, ListaCargaValor, ListaZerarTaxas;
    QComboBox *CBMatriz, *CBMatriz2, *cbMatrizAnaliseConfrete;
    QGroupBox *RGPrejuizo, *RGAnaliseConfrete, *RGAnaliseResultadoAWB, *RGCriticaAWB, *RGExcecaoSiglaTrecho,
        *RGExcecaoSiglaTrechoConfretes, *RGExcecaoTrecho, *RGExcecaoTrechoConfretes;
    QLineEdit *EdtMatrizAnalise, *EdtMotivoNaoResultadoAWB, *EdtMatrizCriticaAWB, *EdtExcecaoSiglaTrechoOrigem,
        *EdtExcecaoSiglaTrechoDestino, *EdtExcecaoTrechoOrigem, *EdtExcecaoTrechoDestino, *EdtCargaValor,
        *EdtCustoZerarTaxasServico, *EdtCustoZerarTaxasServicoNome;
    QCheckBox *ChkZerarTxColeta, *ChkZerarTxEntrega;

    TListaVigenciaRP* ClassificacaoConsolidada;
    korv::ui::MaskEdit *EdtClassificacaoColetaConsolidadaPeriodoInicio, *EdtClassificacaoColetaConsolidadaPeriodoFim;
    QLineEdit *edtCustoClassificacaoColetaConsolidadaSigGrupoCliente, *edtCustoClassificacaoColetaConsolidadaIDCidade,
        *edtCustoClassificacaoColetaConsolidadaCidade, *edtCustoClassificacaoColetaConsolidadaIDServico,
        *edtCustoClassificacaoColetaConsolidadaDSServico, *edtCustoClassificacaoColetaConsolidadaUF;
    QComboBox* CbClassificacaoColetaConsolidadaFilial;
    QGroupBox *RGAplicarMetadeCustoEstrutura, *RGAplicarCustoTransferencia;
    QMenu* MenuClassificacaoColetaConsolidada;

    TListaVigenciaRP* EscoltaMes;
    korv::ui::MaskEdit *EdtEscoltaPeriodoIni, *EdtEscoltaPeriodoFim;
    QLineEdit *edtCustoEscoltaMesSiglaGrupoCliente, *edtCustoEscoltaMesConsolidarComGrupoCliente,
        *edtCustoEscoltaMesIDCidade, *edtCustoEscoltaMesCidade, *edtCustoEscoltaMesIDServico,
        *edtCustoEscoltaMesDSServico, *edtCustoEscoltaMesUF, *EdtEscoltaValorDespesa, *EdtEscoltaValorReceita;
    QComboBox* CbEscoltaMesFilial;
    QMenu* MenuEscoltaMes;

    TListaVigenciaRP* CustoPA;
    ListaRP ListaCustoPAFDS;
    korv::ui::MaskEdit *EdtCustoPAPeriodoIni, *EdtCustoPAPeriodoFim;
    QLineEdit *EdtCustoPASigGrupo, *EdtCustoPAIDCidade, *EdtCustoPACidade, *EdtCustoPAIDServico, *EdtCustoPADSServico,
        *EdtCustoPAUF, *EdtCustoPAValorReceita, *EdtCustoPAValorCusto, *EdtCustoPAValorReceitaFDS,
        *EdtCustoPAValorCustoFDS, *EdtCustoPAValorReceitaFDSFDS, *EdtCustoPAValorCustoFDSFDS;
    QComboBox* CbCustoPAFilial;
    QMenu* MenuCustoPA;

    ListaRP ListaModalAutomatico, ListaModalConfretes, ListaModalHub;
    QComboBox *CBModalAutomaticoMatriz, *CBModalAutomaticoHubMatriz;
    QLineEdit *EdtModalAutomaticoIDModal, *EdtModalAutomaticoDSModal, *EdtModalAutomaticoConfretes,
        *EdtIdmodalConfretes, *EdtIdmodalConfretesNome, *EdtmodalConfretes, *EdtModalAutomaticoHubOrigem,
        *EdtModalAutomaticoHubDestino, *EdtModalAutomaticoHubIDModal, *EdtModalAutomaticoHubDSModal,
        *EdtModalAutomaticoHubConfretes;
    QGroupBox* RGModalAutomaticoHubAplicaTrechoInverso;

    QComboBox* CbNivel;
    ListaRP ColunasRP, GrupoClienteUsuario, UsuarioExtracao;
    QLineEdit *EdtGrupoClienteUsuarioCodigo, *EdtGrupoClienteUsuarioNome, *EdtGrupoClienteUsuarioSigla;
    QLineEdit *EdtGrupoClienteUsuarioRPOGrupoAntigo, *EdtGrupoClienteUsuarioRPOUsuarioAntigo,
        *EdtGrupoClienteUsuarioRPOGrupoNovo, *EdtGrupoClienteUsuarioRPOUsuarioNovo;
    QLineEdit *edtRPExtracaoGrupoUsuario, *edtRPExtracaoUsuario, *EdtRPExtracaoPrejuizo, *EdtRPExtracaoPorcentSinal,
        *EdtRPExtracaoPorcentValor, *EdtRPExtracaoSinal, *EdtRPExtracaoValor;

private:
    void montaAbas();
    void montaRegras();
    void montaUsuarios();
    void montaModais();
    void montaClassificacaoConsolidada();
    void montaCustoPA();
    void montaEscoltaMes();
    void montaGrupoEmpresa();
    void montaExcecao(QWidget* aba, int primeiroBotao, QLineEdit*& origem, QLineEdit*& destino, QGroupBox*& inverso,
                      QGroupBox*& confretes, ListaRP& lista, const char* sufixo);
    ListaRP criaLista(QWidget* pai, const QString& nome, const QString& sql, std::vector<korv::ui::GridColumn> colunas);
    void reabre(ListaRP& lista);
    void montaColetaEntrega(QWidget* aba);
    void montaKmRodado(QWidget* aba);
    void montaImpostoEstrutura(QWidget* aba);
    void montaImpostoCliente(QWidget* aba);
    void aplicaDireitoUsuarios();
    QMenu* criaMenuExportar(const QString& nome);
    QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, void (TFManutencaoRP::*handler)());
    QLineEdit* edit(QWidget* pai, const char* nome, const QString& inicial = {});
};
