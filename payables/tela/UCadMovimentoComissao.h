#pragma once

// The commission movement "Movimento de Comissão": one agent's commission entries, kept on a
// connection of its own to the commission catalog (its process id shown at the bottom). The page
// "Lançamento" of the tab "Gerar" is the entry editor, a view over one TMovimentoComissao.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "payables/modelo/UMovimentoComissao.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TFExtratoComissao;

class TFCadMovimentoComissao : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadMovimentoComissao(QWidget* parent = nullptr);
    ~TFCadMovimentoComissao() override;

    TMovimentoComissao& Movimento() { return *m_movimento; }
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

    TMovimentoComissao* m_movimento;
    korv::ui::DataSource *DS_Movimento, *DS_Agente;
    bool m_exibeValores = true;
    bool m_atualizando = false;
};
