#pragma once

// "Cadastro de Rateio Centro de Custo  [C&A]": the retail customer's invoice apportioned over its
// cost centres, over one TRateioCentroCustoCea. Page "Fatura" keeps the header (the invoice, the
// mode by ND or by NF and the default cost centre); page "ND / NF" lists the invoice's NDs, the
// selected ND's NFs and its rows, typed one by one (preset from the last ones) or imported from
// a sheet. Imprimir shows the apportioned invoice's report. One such screen at a time.

#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "billing/modelo/URateioCentroCustoCea.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class QLabel;

class TFCadCEA_Rateio_CentroCusto : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadCEA_Rateio_CentroCusto(QWidget* parent = nullptr);
    ~TFCadCEA_Rateio_CentroCusto() override;
    TRateioCentroCustoCea& Documento() { return *Rateio; }

    // Header.
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    void PesquisarClick();
    void ImprimirClick();
    void ImportarClick();
    void SairClick();
    void SB_PesqGrupoClick();
    void DbRg_RateioClick();
    // Rows.
    void IncluirItemClick();
    void AlterarItemClick();
    void ExcluirItemClick();
    void GravarItemClick();
    void CancelarItemClick();
    void SB_PesqCentroCustoClick();
    void SB_CadCentroCustoClick();

    QToolBar *ToolBar, *ToolBarItem;
    QPushButton *Incluir, *Alterar, *Excluir, *Gravar, *Cancelar, *Pesquisar, *Imprimir, *Importar, *Sair;
    QPushButton *IncluirItem, *AlterarItem, *ExcluirItem, *GravarItem, *CancelarItem;
    QTabWidget* PageControl;
    QWidget *TabFatura, *TabNDNF;
    QLabel* Lbl_NumFatura;
    korv::ui::DBEdit *DbEdt_NumFatura, *DbEdt_Letra, *DbEdt_DataEmissao, *DbEdt_Cliente, *DbEdt_CCustoPadrao, *DbEdt_Grupo;
    korv::ui::DBRadioGroup* DbRg_Rateio;
    QToolButton* SB_PesqGrupo;
    korv::ui::DBEdit *DbEdt_ClienteND, *DbEdt_FaturaND;
    korv::ui::DBGrid *GridND, *GridNF, *GridRateio;
    korv::ui::DBEdit *DbEdt_NumNF, *DbEdt_Origem, *DbEdt_Destino, *DbEdt_CentroCusto, *DbEdt_Quantidade;
    QToolButton *SB_PesqCentroCusto, *SB_CadCentroCusto;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaTela();
    void montaCabecalho();
    void montaLinhas();
    QPushButton* botaoBarra(QToolBar* barra, const QString& nome, const QString& legenda, std::function<void()> acao);
    void executa(const std::function<void()>& acao);
    void mostraEstado();
    void mostraPadrao();
    void focaCampo(CampoRateioCea campo);

    TRateioCentroCustoCea* Rateio;
    korv::ui::DataSource *DS_Fatura, *DS_ND, *DS_NF, *DS_Rateio;
    struct {
        bool incluir = true, alterar = true, excluir = true;
    } m_direitos;
};
