#pragma once
// "Movimento de Contas Receber" (CRB > Movimento a Receber): the receivables desk's view over one
// TContasReceber. The clerk finds an invoice, records the bank entry date, moves the due date,
// writes the invoice off as settled or as bad debt, takes partial payments and keeps the
// occurrence note; the database decides every save.
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "billing/modelo/UContasReceber.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TFCadContasReceber : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadContasReceber(QWidget* parent = nullptr);
    ~TFCadContasReceber() override;
    TContasReceber& Documento() { return *Receber; }

    void AlterarClick();
    void GravarClick();
    void CancelarClick();
    void PesquisarClick();
    void SairClick();
    void DbGr_Status2Click();
    void btnIncluirPagtoClick();
    void btnExcluirPagtoClick();

    QToolBar* ToolBar;
    QPushButton *Alterar, *Gravar, *Cancelar, *Pesquisar, *Sair;
    korv::ui::DBEdit *DbEdt_Grupo, *DbEdt_NumeroFat, *DbEdt_Letra, *DbEdt_DataEmissao, *DbEdt_Banco, *DbEdt_Cliente,
        *DbEdt_TotBruto, *DbEdt_Desconto, *DbEdt_TotLiquido, *DbEdt_CreditoFin, *DbEdt_TotLiquidoFin, *DbEdt_Prorrogadas,
        *DbEdt_DataAlterar, *DbEdt_DataProrrogar, *DbEdt_DataBaixa, *DbEdt_BaixaUsuario, *DbEdt_DataInadimplencia,
        *DbEdt_InadimplenciaUsuario, *DbEdt_CancelarUsuario, *DbEdt_DataCancelar, *DbEdt_CancelarAutorizado,
        *DbEdt_Refaturado, *DbEdt_UsuarioInclusao;
    korv::ui::DBDateEdit *DbEdt_DataVencimento, *wwDBDateTimePicker1;
    QLineEdit *EdtNomeBanco, *EdtNomeCliente, *EdtTelefone1, *EdtTelefone2, *EdtTelefone3, *EdtPraca;
    korv::ui::DBCheckBox* DbChk_ContraApresentacao;
    korv::ui::DBRadioGroup *DbGr_Status1, *DbGr_Status3, *DbGr_Status2;
    korv::ui::DBMemo *DbMemo_Ocorrencia, *DbMemo_Observacao;
    QLineEdit *EdtVlPagtoParcial, *edtDtBancaria;
    QPushButton *btnIncluirPagto, *btnExcluirPagto;
    korv::ui::DBGrid* GridPagamentos;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void montaTela();
    void executa(const std::function<void()>& acao);
    void mostraEstado();
    void mostraClienteBanco();
    void habilitaPagamentos(bool habilita);

    TContasReceber* Receber;
    korv::ui::DataSource* DS_Fatura;
    korv::ui::DataSource* DS_Pagamentos;
};
