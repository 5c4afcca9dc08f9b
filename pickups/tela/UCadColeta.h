#pragma once

// The pick-up order screen "Cadastro de Coleta": a view over one TColeta. It opens from the menu
// (SAC > Lançamento Coleta), from the document opener, from another screen that presets a key,
// or hidden from the quotation; who pressed a button (the screen's own or another screen) is the
// argument of the tool-bar actions. When it closes, the first three lookup registers hold the
// order on screen.

#include <QComboBox>
#include <QPointer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "pickups/modelo/UColeta.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class QAction;
class QCheckBox;
class QLineEdit;

// The client register, opened modally over a screen: the tax id of the client it showed when
// closed (empty: none).
QString AbreCadastroCliente();
// The lookup of the operation types that apply to pick-ups: the chosen id (empty when cancelled),
// its description, emergency flag and kilometre flag in RetornoPesquisa2 to RetornoPesquisa4.
QString PesquisaOperacaoModalColeta(QWidget* dono);

class TFCadColeta : public korv::ui::Form, public AbreDocumentoTela {
    Q_OBJECT
public:
    explicit TFCadColeta(QWidget* parent = nullptr);
    ~TFCadColeta() override;

    TColeta& Documento() { return *Coleta; }

    // --- Operations other screens call -----------------------------------------------------------
    void setChaveColeta(int grupo, int numero) { Coleta->setChaveColeta(grupo, numero); }
    void abreColeta(const QString& sigla, int numero);
    void AbreDocumento(const QString& codigo, const QString& numero) override;
    // The edit that receives "grupo - numero" of the next new order saved.
    void setEditColeta(QLineEdit* edit);
    void RestauraJanelaColeta();

    // --- Tool bar (the sender: the screen's own button, the screen, or another screen) ----------------
    void IncluirClick(QObject* sender = nullptr);
    void AlterarClick();
    void ExcluirClick();
    void GravarClick(QObject* sender = nullptr);
    void CancelarClick();
    void PesquisarClick(QObject* sender = nullptr);
    void ImprimirClick(QObject* sender = nullptr);
    // "Enviar &E-mail" of the edits' pop-up menu: the order's notice in the compose window.
    void EnviarEmail1Click();
    void EnviaInformativoColeta();
    void SairClick(QObject* sender = nullptr);

    // --- Handlers of the order's fields ----------------------------------------------------------------
    void DbEdt_ClienteRemExit(QObject* sender = nullptr);
    void SB_PesqRemetenteClick();
    void SB_PesqDestinatarioClick();
    void SB_PesqTerceiroClick();
    void SB_PesqSiglaDestinoClick();
    // The client register, opened over the order: the client it showed when closed fills the party.
    void SB_CadRemetenteClick();
    void SB_CadDestinatarioClick();
    void SB_CadTerceiroClick();
    void DbEdt_DestinatarioExit();
    void DbEdt_SiglaDestinoExit();
    void DbRGr_PagaClick();
    void DbRGr_InformacaoClick();
    void DbEdt_DataColetaExit();
    // The destination grid: the city column's ellipsis, leaving a column of the row, its keys
    // (true when the key was consumed).
    void SB_CidadeDestinoClick();
    void DBGridDestinoColExit(int coluna);
    bool DBGridDestinoKeyDown(int tecla);
    void SB_ModalClick();
    void SB_LocalColetaClienteClick(LugarColeta lugar);
    void EdtCidadeExit(LugarColeta lugar);
    void SB_CepClick(LugarColeta lugar);
    void SB_CidadeLugarClick(LugarColeta lugar);
    void SB_TipoDoctoClick();
    void SB_AdicionaDoctoClick();
    void SB_RemoveDoctoClick();
    void SB_CubagemClick();
    void BtnOkCubagemClick();
    void BtnExcluirLinhaCubagemClick();
    void BtnColetaComplementarClick();
    void BtnCheckListClick();
    void DBEdtVooExit();
    // Both via edits: the via lookup; its answer (empty when cancelled) replaces the edit's text.
    void DBEdtViaVooOrigDblClick(QLineEdit* edit);
    // Leaving the origin via goes on to the destination via.
    void DBEdtViaVooOrigExit();
    void DbRGr_EmergenciaExit();
    // Blanks the pick-up place's edits and its city and state.
    void LimpaLocalColeta();
    void DBEdtDtPrevVooChange();
    void btnLiberarClick();
    void btnCancelarInadimplenteClick();

    // --- Layout -----------------------------------------------------------------------------------------
    QToolBar* ToolBar;
    QPushButton *Incluir, *Alterar, *Excluir, *Gravar, *Cancelar, *Pesquisar, *Imprimir, *Sair;
    QCheckBox* ckVisualizar;
    QAction* EnviarEmail1;  // first entry of every edit's pop-up menu  // checked: the printed order is shown instead of printed
    QTabWidget* PageControl;
    QWidget *TabLancamento, *TabOcorrencia, *TabND, *TabAlteracoes, *TabArquivos;
    QLabel *LblStatus, *LblAutorizado, *LblNaoImpressa;
    korv::ui::DBEdit *DbEdt_NumeroColeta, *DbEdt_EmissaoColeta, *DbEdt_UsuarioColeta;
    korv::ui::DBEdit *DbEdt_ClienteRem, *DbEdt_Contato, *DbEdt_Solicitante, *DbEdt_Responsavel, *DbEdt_DataColeta;
    QLineEdit* EdtNomeRemetente;
    QToolButton *SB_PesqRemetente, *SB_PesqDestinatario, *SB_PesqTerceiro, *SB_PesqSiglaDestino, *SB_Modal;
    QToolButton *SB_CadRemetente, *SB_CadDestinatario, *SB_CadTerceiro;
    QToolButton *SB_CepColeta, *SB_CepEntrega, *SB_CidadeColeta, *SB_CidadeEntrega;
    korv::ui::DBRadioGroup *DbRGr_Paga, *DbRGr_Informacao, *DbRGr_Emergencia;
    korv::ui::DBEdit *DbEdt_Terceiro, *DbEdt_Destinatario, *DbEdt_NomeDestinatario, *DbEdt_SiglaDestino, *DbEdt_Volume,
        *DbEdt_Peso, *DbEdt_Valor, *DbEdt_Cep, *DbEdt_DataLimite, *DbEdt_KmRodado;
    QWidget* PnlDestinoUnico;
    korv::ui::DBGrid* DBGridDestino;
    QLineEdit *EdtModal, *DBEdtVoo, *DBEdtDtPrevVoo, *DBEdtDtPrevChegVoo, *DBEdtCia, *DBEdtViaVooOrig, *DBEdtViaVooDest;
    QGroupBox* GbVoo;
    korv::ui::DBComboBox *DBCb_Conteudo, *DBCb_Embalagem;
    QComboBox* CbCompetencia;
    korv::ui::DBEdit *DbEdt_Observacao, *DbEdt_ObservacaoND;
    korv::ui::DBEdit *DbEdt_LocalColetaCliente, *DbEdt_LocalEntregaCliente;
    QLineEdit *EdtCidadeColeta, *EdtUFColeta, *EdtCidadeEntrega, *EdtUFEntrega;
    QLabel *LblTipoDocto;
    QComboBox* CbNumeroDocto;
    QToolButton *SB_TipoDocto, *SB_AdicionaDocto, *SB_RemoveDocto;
    QPushButton *SB_Cubagem, *BtnColetaComplementar, *BtnCheckList;
    QWidget* PnlCubagem;
    korv::ui::DBGrid* DBGridCubagem;
    QPushButton* BtnOkCubagem;
    QPushButton* BtnExcluirLinhaCubagem;
    QLabel *LblLocalColeta, *LblLocalEntrega;
    QWidget* PnlInadimplente;
    korv::ui::DBGrid* DBGridFaturas;
    QPushButton *btnLiberar, *btnCancelarInadimplente;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaTela();
    QWidget* montaLancamento();
    QWidget* montaLugar(LugarColeta lugar);
    QPushButton* botao(const QString& nome, const QString& legenda, std::function<void()> acao);
    void ligaDocumento();
    void executa(const std::function<void()>& acao);
    void mostraEstado();
    void mostraVoo();
    void aplicaDireitos();
    void perguntaImpressao();
    void abreAbaEmbutida(int indice);
    void fechaEmbutidos();
    void alertaInadimplente(const QString& assunto, const QString& corpo);
    bool proprio(QObject* sender) const;

    TColeta* Coleta;
    korv::ui::DataSource *DS_Coleta, *DS_Destino, *DS_Cubagem, *DS_Faturas, *DS_Log;
    QPointer<QLineEdit> m_editAlvo;
    QPointer<QWidget> m_acompanhamento, m_notas, m_arquivos;
    int m_idDocto = 0;
    bool m_mostrando = false;
};
