#pragma once

// "B.I Versão 1.0": the management report wizard. Step 2 picks a management report, step 3 its
// columns, step 4 the period and filters; "Avançar" of step 4 sends the request to the report
// service while "Aguarde..." blinks and opens the zip that comes back. "Relatório de Emissões de
// ND" goes from step 2 to step 5 instead: the year, and the workbook made on a worker thread.

#include "management/telas/UWizardRelatorio.h"
#include "platform/ui/Screen.h"

#include <map>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;

class TFWizard : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFWizard(QWidget* parent = nullptr);

    void btn_Avancar2Click();
    void btn_Avancar3Click();
    void btn_Avancar4Click();
    void LimpaSelecao();
    void CarregaCamposRelatorio();
    void PesquisaCliente(QLineEdit* edit);
    void Voltar();
    // Entering step 2: the selections start again.
    void TabSheet2Enter();
    void SB_PESQ_1Click();  // payer
    void SB_PESQ_2Click();  // recipient
    void SB_PESQ_3Click();  // sender
    // The hint of a party field: how to clear it, on light yellow in dark green bold, for 5 s.
    void FormataDica(QLineEdit* edit);
    // "Inverter Seleção" of a field list: every item's check flips, and the chosen fields follow
    // (an item checked now is appended, one unchecked now leaves them).
    void InverteSelecao(QListWidget* lista);
    // A field list's item checked or unchecked: its label and cube column join or leave the
    // chosen fields.
    void AtualizaSelecionados(QListWidget* lista, int indice);
    // The OnClickCheck shared by the B.I. field lists.
    void CheckListBox1ClickCheck(QListWidget* lista, QListWidgetItem* item);
    bool modoBI() const { return m_modoBI; }
    void BitBtn5Click();
    // Busy: the waiting label of step 5 shown, "Avançar" disabled and the request list made from
    // the year; idle: the reverse, the list gone.
    void SinalizaProcessamento(bool ocupado);

    QStackedWidget* PageControl1;
    QPushButton* btn_Avancar1;
    QPushButton* btn_Avancar2;
    QPushButton* btn_Avancar3;
    QPushButton* btn_Avancar4;
    QPushButton* btn_Voltar3;
    QPushButton* btn_Voltar4;
    QTabWidget* pcRelatorios;
    QWidget* tsBI;
    // Data sources of the B.I. tab and their field lists (CheckListBox1, 2, 3, 4 and 7).
    QCheckBox* cbx_nd;
    QCheckBox* cbx_awb;
    QCheckBox* cbx_agente;
    QCheckBox* cbx_fatura;
    QCheckBox* cbx_Romaneio;
    std::map<int, QListWidget*> listasBI;  // by CAM_LISTBOX
    QWidget* painelBI;
    QList<QCheckBox*> caixasRelatorio;  // cbx_Anual, cbx_RPO, cbx_RPO_Resumo, cbx_Desconto, cbx_RP, CbxRPOOpCo
    QCheckBox* cbx_RPO;
    QCheckBox* cbx_RP;
    QCheckBox* CbxRPOOpCo;
    QListWidget* clbOutros1;
    QMenu* ppMn;
    QListWidget* lstSel;
    QPushButton* btnSobe;
    QPushButton* btnDesce;
    QCheckBox* ckMarcarTodas;
    QCheckBox* ckDesmarcarTodas;
    QDateEdit* edt_DataInicio;
    QDateEdit* edt_DataFinal;
    QComboBox* cbx_Origem;
    QComboBox* cbx_Destino;
    QLineEdit* edt_Remetente;
    QLineEdit* edt_Destinatario;
    QLineEdit* edt_Terceiro;
    QCheckBox* ckPreemissao;
    QCheckBox* ckComplemento;
    QLabel* lblGrupoCliente;
    QComboBox* CbGrupoCliente;
    QComboBox* CbGrupoClienteRPO;
    QLabel* lblMonitor;
    QComboBox* CBMonitorRPO;
    QLabel* lblAguarde;
    QTimer* TmBlinkLabel;
    QComboBox* cmbAno;
    QPushButton* BitBtn5;
    QPushButton* btn_Voltar5;
    QLabel* lblAguarde5;
    QList<QAbstractButton*> botoesPesquisa;  // SB_PESQ_1 payer, SB_PESQ_2 recipient, SB_PESQ_3 sender

    const WizardRelatorio& modelo() const { return wizard; }

private:
    void montaTela();
    void FormCreate();
    void escolheRelatorio(QCheckBox* caixa);
    void itemMarcado(QListWidgetItem* item);
    void marcaTodas();
    void desmarcaTodas();
    void moveSelecionado(int passo);
    bool carregaCatalogo(int codigo);
    FiltrosWizard filtros() const;
    void abreADOQueryAno();  // the years of issued notes into cmbAno, once
    void planilhaTerminada(const QString& arquivo, const QString& erro);

    WizardRelatorio wizard;
    int codigoEscolhido = -1;
    bool preenchendo = false;
    bool anosCarregados = false;
    bool m_modoBI = false;
    void carregaCamposBI();
    void mostraGrupoCliente();
    // Whether the chosen report may run without a client group (the user's level frees him).
    bool dispensaGrupoCliente() const;
    // The request under the session while "Aguarde..." blinks; the zip that comes back is opened.
    void pedeRelatorio(const QString& sessao, const QStringList& linhas);
    std::optional<QStringList> linhasPlanilha;
};
