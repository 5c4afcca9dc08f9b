/*
 * Shows one receivable invoice with its partial payments and lets a few of its fields be changed.
 * The screen holds no rules of its own: Receber owns the datasets and does the work, asking for
 * messages and confirmations through callbacks, while two data sources tie its rows to the
 * controls. Toolbar and payment buttons run through executa, which handles errors and then
 * refreshes what is enabled. An invoice is opened by the search, put in edit by Alterar and left
 * by Gravar or Cancelar; the payment controls are switched on and off along that path by
 * habilitaPagamentos.
 */
#include "billing/tela/UCadContasReceber.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "billing/tela/UPesqComplexaFatura.h"
#include "billing/tela/UTelaFaturaComum.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"

using korv::ui::DBEdit;

namespace {

const QString kNivel2Receber = QStringLiteral("CRB");
const QString kNivel3Receber = QStringLiteral("Movimento a Receber");

}  // namespace

// The order matters: montaTela binds the controls to the datasets of Receber, so Receber is made
// first, and the calls after montaTela use the controls and the layout it creates.
TFCadContasReceber::TFCadContasReceber(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadContasReceber"));
    setWindowTitle(QStringLiteral("Movimento de Contas Receber"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Receber = new TContasReceber(FDMDataBase->ADODatabase, UsuarioLogadoCurto, this);
    // Receber has no window of its own, so its messages are shown over this form, with its icon
    // number translated to a message box flag.
    Receber->Tela.mensagem = [this](const QString& texto, const QString& titulo, int icone) {
        MensagemTitulo(this, texto, titulo, MB_OK | IconeMensagemFatura(icone));
    };
    // Only an explicit Yes returns true; any other way of leaving the box counts as No.
    Receber->Tela.pergunta = [this](const QString& texto) {
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    montaTela();
    mostraEstado();
    habilitaPagamentos(false);
    // Ties the window to the size its layout asks for, so the user can't resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    CarregaImagensFormulario(this);
}

// Child objects are deleted only after this body ends, when the form is no longer a complete
// TFCadContasReceber. The links back to it are cut here, while it still is one.
TFCadContasReceber::~TFCadContasReceber()
{
    for (korv::ui::DataSource* ds : {DS_Fatura, DS_Pagamentos})
        ds->setDataset(nullptr);
    // Drops the callbacks, which captured this form, so that Receber can't call into it during its
    // own destruction.
    Receber->Tela = {};
}

// Creates the data sources first, as the controls bind to them, then the toolbar, the invoice
// panel and the payments box. The panel is a six-column grid filled from left to right by the
// small helpers below.
void TFCadContasReceber::montaTela()
{
    DS_Fatura = new korv::ui::DataSource(Receber->Qry_Fatura, this);
    DS_Pagamentos = new korv::ui::DataSource(Receber->Qry_Pagamentos, this);
    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);
    // Creates a button into the member passed by reference and wraps its action in executa, so no
    // toolbar handler needs its own error handling or refresh.
    auto botao = [this](QPushButton*& alvo, const QString& nome, const QString& legenda, std::function<void()> acao) {
        alvo = new QPushButton(legenda, ToolBar);
        alvo->setObjectName(nome);
        AoClicar(alvo, this, [this, acao = std::move(acao)] { executa(acao); });
        ToolBar->addWidget(alvo);
    };
    botao(Alterar, QStringLiteral("Alterar"), QStringLiteral("&Alterar"), [this] { AlterarClick(); });
    botao(Gravar, QStringLiteral("Gravar"), QStringLiteral("&Gravar"), [this] { GravarClick(); });
    botao(Cancelar, QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), [this] { CancelarClick(); });
    botao(Pesquisar, QStringLiteral("Pesquisar"), QStringLiteral("&Pesquisar"), [this] { PesquisarClick(); });
    botao(Sair, QStringLiteral("Sair"), QStringLiteral("&Sair"), [this] { SairClick(); });

    auto* painel = new QWidget(this);
    auto* grade = new QGridLayout(painel);
    int linha = 0;
    int coluna = 0;
    // Puts the label on the current row and the control right under it, then moves on by the width
    // used. On the second line Banco takes column 0, its name columns 1 and 2, Cliente column 3
    // and its name columns 4 and 5.
    auto coloca = [&](const QString& legenda, QWidget* controle, int largura = 1) {
        grade->addWidget(new QLabel(legenda, painel), linha, coluna, 1, largura);
        grade->addWidget(controle, linha + 1, coluna, 1, largura);
        coluna += largura;
    };
    // Each line of fields takes two grid rows, one for labels and one for controls, hence the step
    // of 2.
    auto quebra = [&] {
        linha += 2;
        coluna = 0;
    };
    // For columns that are only shown: the edit stays read-only even while the invoice is in edit.
    // It is returned so that it can be handed straight to coloca.
    auto leitura = [&](DBEdit*& edit, const QString& nome, const QString& campo) {
        edit = CriaDBEdit(painel, DS_Fatura, nome, campo);
        edit->setReadOnlyField(true);
        return edit;
    };
    // Unlike leitura, this sets no read-only state; mostraEstado does it according to whether the
    // invoice is in edit.
    auto data = [&](korv::ui::DBDateEdit*& edit, const QString& nome, const QString& campo) {
        edit = new korv::ui::DBDateEdit(painel);
        edit->setObjectName(nome);
        edit->bind(DS_Fatura, campo);
        return edit;
    };

    coloca(QStringLiteral("Grupo"), leitura(DbEdt_Grupo, QStringLiteral("DbEdt_Grupo"), QStringLiteral("COD_GRUPOEMPRESA")));
    coloca(QStringLiteral("Fatura"), leitura(DbEdt_NumeroFat, QStringLiteral("DbEdt_NumeroFat"), QStringLiteral("NUMERO_FAT")));
    coloca(QStringLiteral("Letra"), leitura(DbEdt_Letra, QStringLiteral("DbEdt_Letra"), QStringLiteral("LETRA")));
    coloca(QStringLiteral("Emissão"), leitura(DbEdt_DataEmissao, QStringLiteral("DbEdt_DataEmissao"), QStringLiteral("DATA_EMISSAO")));
    coloca(QStringLiteral("Vencimento"), data(DbEdt_DataVencimento, QStringLiteral("DbEdt_DataVencimento"), QStringLiteral("DATA_VENCIMENTO")));
    // Placed by hand because its label comes from CriaRotulo instead of coloca, so the column is
    // advanced here with coluna++.
    grade->addWidget(CriaRotulo(painel, QStringLiteral("Lbl_DataBancaria"), QStringLiteral("Data Bancária"), true), linha, coluna);
    grade->addWidget(data(wwDBDateTimePicker1, QStringLiteral("wwDBDateTimePicker1"), QStringLiteral("DATA_ACAO_RECEBIDO")),
                     linha + 1, coluna++);
    // Sends the keys of this picker through eventFilter first, where Escape clears the date.
    wwDBDateTimePicker1->installEventFilter(this);
    quebra();
    coloca(QStringLiteral("Banco"), leitura(DbEdt_Banco, QStringLiteral("DbEdt_Banco"), QStringLiteral("SIG_BANCO")));
    // The names, phones and city sit in plain edits with no binding, so they change only when
    // mostraClienteBanco fills them.
    EdtNomeBanco = EditLeitura(painel, QStringLiteral("EdtNomeBanco"));
    coloca(QString(), EdtNomeBanco, 2);
    coloca(QStringLiteral("Cliente"), leitura(DbEdt_Cliente, QStringLiteral("DbEdt_Cliente"), QStringLiteral("COD_CNPJ_CPF")));
    EdtNomeCliente = EditLeitura(painel, QStringLiteral("EdtNomeCliente"));
    coloca(QString(), EdtNomeCliente, 2);
    quebra();
    EdtTelefone1 = EditLeitura(painel, QStringLiteral("EdtTelefone1"));
    EdtTelefone2 = EditLeitura(painel, QStringLiteral("EdtTelefone2"));
    EdtTelefone3 = EditLeitura(painel, QStringLiteral("EdtTelefone3"));
    EdtPraca = EditLeitura(painel, QStringLiteral("EdtPraca"));
    coloca(QStringLiteral("Telefone 1"), EdtTelefone1);
    coloca(QStringLiteral("Telefone 2"), EdtTelefone2);
    coloca(QStringLiteral("Telefone 3"), EdtTelefone3);
    coloca(QStringLiteral("Praça"), EdtPraca, 2);
    DbChk_ContraApresentacao = CriaDBCheck(painel, DS_Fatura, QStringLiteral("DbChk_ContraApresentacao"),
                                           QStringLiteral("Contra Apresentação"), QStringLiteral("CONTRA_APRESENTACAO"));
    // The column holds "S" or "N". The box is disabled below, so it only shows the value.
    DbChk_ContraApresentacao->setValues(QStringLiteral("S"), QStringLiteral("N"));
    DbChk_ContraApresentacao->setEnabled(false);
    grade->addWidget(DbChk_ContraApresentacao, linha + 1, coluna++);
    quebra();
    coloca(QStringLiteral("Valor Bruto"), leitura(DbEdt_TotBruto, QStringLiteral("DbEdt_TotBruto"), QStringLiteral("TOT_BRUTO")));
    coloca(QStringLiteral("Desconto"), leitura(DbEdt_Desconto, QStringLiteral("DbEdt_Desconto"), QStringLiteral("DESCONTO")));
    coloca(QStringLiteral("Valor Líquido"), leitura(DbEdt_TotLiquido, QStringLiteral("DbEdt_TotLiquido"), QStringLiteral("TOT_LIQUIDO")));
    coloca(QStringLiteral("Crédito Financeiro"), leitura(DbEdt_CreditoFin, QStringLiteral("DbEdt_CreditoFin"), QStringLiteral("CREDITO_FIN")));
    coloca(QStringLiteral("Líquido Financeiro"),
           leitura(DbEdt_TotLiquidoFin, QStringLiteral("DbEdt_TotLiquidoFin"), QStringLiteral("TOT_LIQUIDO_FIN")));
    coloca(QStringLiteral("Usuário Inclusão"),
           leitura(DbEdt_UsuarioInclusao, QStringLiteral("DbEdt_UsuarioInclusao"), QStringLiteral("USUARIO_INCLUSAO")));
    quebra();
    coloca(QStringLiteral("Vencimentos Prorrogados"),
           leitura(DbEdt_Prorrogadas, QStringLiteral("DbEdt_Prorrogadas"), QStringLiteral("DATA_PRORROGADAS")), 3);
    coloca(QStringLiteral("Última Alteração"), leitura(DbEdt_DataAlterar, QStringLiteral("DbEdt_DataAlterar"), QStringLiteral("DATA_ACAO_ALTERAR")));
    coloca(QStringLiteral("Última Prorrogação"),
           leitura(DbEdt_DataProrrogar, QStringLiteral("DbEdt_DataProrrogar"), QStringLiteral("DATA_ACAO_PRORROGAR")));
    quebra();
    coloca(QStringLiteral("Data Baixa"), leitura(DbEdt_DataBaixa, QStringLiteral("DbEdt_DataBaixa"), QStringLiteral("DATA_ACAO_BAIXA")));
    coloca(QStringLiteral("Usuário Baixa"), leitura(DbEdt_BaixaUsuario, QStringLiteral("DbEdt_BaixaUsuario"), QStringLiteral("BAIXA_USUARIO")));
    coloca(QStringLiteral("Data Inadimplência"),
           leitura(DbEdt_DataInadimplencia, QStringLiteral("DbEdt_DataInadimplencia"), QStringLiteral("DATA_ACAO_INADIMPLENCIA")));
    coloca(QStringLiteral("Usuário Inadimplência"),
           leitura(DbEdt_InadimplenciaUsuario, QStringLiteral("DbEdt_InadimplenciaUsuario"), QStringLiteral("INADIMPLENCIA_USUARIO")));
    quebra();
    coloca(QStringLiteral("Cancelada por"),
           leitura(DbEdt_CancelarUsuario, QStringLiteral("DbEdt_CancelarUsuario"), QStringLiteral("CANCELAR_USUARIO")));
    coloca(QStringLiteral("Data Cancelamento"),
           leitura(DbEdt_DataCancelar, QStringLiteral("DbEdt_DataCancelar"), QStringLiteral("DATA_ACAO_CANCELAR")));
    coloca(QStringLiteral("Autorizado por"),
           leitura(DbEdt_CancelarAutorizado, QStringLiteral("DbEdt_CancelarAutorizado"), QStringLiteral("CANCELAR_AUTORIZADO")));
    coloca(QStringLiteral("Refaturada na"),
           leitura(DbEdt_Refaturado, QStringLiteral("DbEdt_Refaturado"), QStringLiteral("CANCELAR_REFATURADO_NUM")));
    quebra();

    // The three groups are bound to the same STATUS_PCBI column and each offers part of its
    // values. A status of "B", for example, is an item of DbGr_Status2 alone, as Baixado.
    auto grupoStatus = [&](korv::ui::DBRadioGroup*& grupo, const QString& nome, const QStringList& itens,
                           const QStringList& valores) {
        grupo = new korv::ui::DBRadioGroup(QString(), painel);
        grupo->setObjectName(nome);
        grupo->setItems(itens, valores);
        grupo->bind(DS_Fatura, QStringLiteral("STATUS_PCBI"));
        return grupo;
    };
    coloca(QStringLiteral("Situação"),
           grupoStatus(DbGr_Status1, QStringLiteral("DbGr_Status1"), {QStringLiteral("Pendente"), QStringLiteral("Protesto")},
                       {QStringLiteral("P"), QStringLiteral("T")}), 2);
    coloca(QString(),
           grupoStatus(DbGr_Status3, QStringLiteral("DbGr_Status3"), {QStringLiteral("Cancelado pelo Faturamento")},
                       {QStringLiteral("C")}), 2);
    coloca(QString(),
           grupoStatus(DbGr_Status2, QStringLiteral("DbGr_Status2"),
                       {QStringLiteral("Baixado"), QStringLiteral("Baixado por Inadimplencia")},
                       {QStringLiteral("B"), QStringLiteral("I")}), 2);
    // These two groups only show the status. DbGr_Status2 is the one that can be clicked, and only
    // in edit, as mostraEstado sets it.
    DbGr_Status1->setEnabled(false);
    DbGr_Status3->setEnabled(false);
    // A click runs through executa like a button, so an error is handled and the screen state is
    // refreshed.
    connect(DbGr_Status2, &korv::ui::DBRadioGroup::itemClicked, this, [this](int) { executa([this] { DbGr_Status2Click(); }); });
    quebra();
    DbMemo_Ocorrencia = new korv::ui::DBMemo(painel);
    DbMemo_Ocorrencia->setObjectName(QStringLiteral("DbMemo_Ocorrencia"));
    DbMemo_Ocorrencia->setMaxLength(600);
    DbMemo_Ocorrencia->bind(DS_Fatura, QStringLiteral("OCORRENCIA"));
    DbMemo_Ocorrencia->setFixedHeight(60);
    coloca(QStringLiteral("Ocorrência"), DbMemo_Ocorrencia, 3);
    DbMemo_Observacao = new korv::ui::DBMemo(painel);
    DbMemo_Observacao->setObjectName(QStringLiteral("DbMemo_Observacao"));
    DbMemo_Observacao->bind(DS_Fatura, QStringLiteral("OBSERVACAO"));
    DbMemo_Observacao->setReadOnlyField(true);
    DbMemo_Observacao->setFixedHeight(60);
    coloca(QStringLiteral("Observação"), DbMemo_Observacao, 3);
    layout->addWidget(painel);

    auto* pagamentos = new QGroupBox(QStringLiteral("Pagamentos Parciais"), this);
    pagamentos->setObjectName(QStringLiteral("GB_PagamentosParciais"));
    auto* gradePagamentos = new QGridLayout(pagamentos);
    EdtVlPagtoParcial = new QLineEdit(pagamentos);
    EdtVlPagtoParcial->setObjectName(QStringLiteral("EdtVlPagtoParcial"));
    edtDtBancaria = new QLineEdit(pagamentos);
    edtDtBancaria->setObjectName(QStringLiteral("edtDtBancaria"));
    // The digits are optional and a missing one is held as a space, so the edit can be left empty
    // or half filled; checking the date is left to whoever receives the text.
    edtDtBancaria->setInputMask(QStringLiteral("00/00/0000; "));
    btnIncluirPagto = new QPushButton(QStringLiteral("Incluir"), pagamentos);
    btnIncluirPagto->setObjectName(QStringLiteral("btnIncluirPagto"));
    btnExcluirPagto = new QPushButton(QStringLiteral("Excluir"), pagamentos);
    btnExcluirPagto->setObjectName(QStringLiteral("btnExcluirPagto"));
    btnExcluirPagto->setToolTip(QStringLiteral("Selecione o lançamento na grid abaixo para excluí-lo"));
    // Payment buttons are wrapped in executa too, like those of the toolbar.
    AoClicar(btnIncluirPagto, this, [this] { executa([this] { btnIncluirPagtoClick(); }); });
    AoClicar(btnExcluirPagto, this, [this] { executa([this] { btnExcluirPagtoClick(); }); });
    gradePagamentos->addWidget(CriaRotulo(pagamentos, QStringLiteral("Lbl_VlPagtoParcial"), QStringLiteral("Adicionar Valor"), true), 0, 0);
    gradePagamentos->addWidget(CriaRotulo(pagamentos, QStringLiteral("Lbl_DtBancariaPagto"), QStringLiteral("Dt. Bancária"), true), 0, 1);
    gradePagamentos->addWidget(EdtVlPagtoParcial, 1, 0);
    gradePagamentos->addWidget(edtDtBancaria, 1, 1);
    gradePagamentos->addWidget(btnIncluirPagto, 1, 2);
    gradePagamentos->addWidget(btnExcluirPagto, 1, 3);
    // The grid works on the payments dataset of Receber itself, so the row chosen here is the
    // current row there.
    GridPagamentos = CriaGradeLista(pagamentos, QStringLiteral("GridPagamentos"), DS_Pagamentos,
                                    {{.fieldName = QStringLiteral("VALOR_PAGO"), .title = QStringLiteral("Valor Pago"), .width = 110},
                                     {.fieldName = QStringLiteral("DT_BANCARIA"), .title = QStringLiteral("Dt. Bancária"), .width = 100},
                                     {.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Usuário"), .width = 110},
                                     {.fieldName = QStringLiteral("DT_HORA"), .title = QStringLiteral("Dt. Hora Sist."), .width = 150}});
    GridPagamentos->setFixedHeight(120);
    gradePagamentos->addWidget(GridPagamentos, 2, 0, 1, 4);
    layout->addWidget(pagamentos);
    // Connected last, when the edits that mostraClienteBanco fills already exist.
    connect(DS_Fatura, &korv::ui::DataSource::stateChanged, this, [this] { mostraClienteBanco(); });
}

// Runs one user action. Abort ends it silently, other standard exceptions are shown by
// TrataExcecao, and neither gets out into the Qt event loop, which doesn't support exceptions
// passing through it.
void TFCadContasReceber::executa(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const korv::db::Abort&) {
    } catch (const std::exception& erro) {
        TrataExcecao(this, erro);
    }
    // Reached after success and after a handled error alike, since an action that failed halfway
    // may still have changed the edit state.
    mostraEstado();
}

// Recomputes what is enabled from the current state instead of tracking changes, so it can be
// called at any time once the controls exist. The payment controls are not covered here:
// habilitaPagamentos sets them.
void TFCadContasReceber::mostraEstado()
{
    HabilitaBotoes(DS_Fatura, kNivel2Receber, kNivel3Receber,
                   {.pesquisar = Pesquisar, .sair = Sair, .cancelar = Cancelar, .gravar = Gravar, .alterar = Alterar});
    // Due date, bank date, occurrence text and the settlement status are the invoice fields open
    // to the user, and only while Receber is in edit.
    const bool editando = Receber->EmEdicao();
    DbGr_Status2->setEnabled(editando);
    DbEdt_DataVencimento->setReadOnlyField(!editando);
    wwDBDateTimePicker1->setReadOnlyField(!editando);
    DbMemo_Ocorrencia->setReadOnlyField(!editando);
}

// The client's name, phones and collection city and the bank's name came with the invoice row.
void TFCadContasReceber::mostraClienteBanco()
{
    const bool aberta = Receber->Aberta();
    // With no invoice open this gives an empty text without touching the dataset, which also wipes
    // the data of the invoice shown before.
    auto campo = [&](const char* nome) {
        return aberta ? Receber->Qry_Fatura->fieldByName(QLatin1String(nome)).asString().trimmed() : QString();
    };
    EdtNomeCliente->setText(campo("CLIENTE_NOME"));
    EdtTelefone1->setText(campo("CLIENTE_TELEFONE1"));
    EdtTelefone2->setText(campo("CLIENTE_TELEFONE2"));
    EdtTelefone3->setText(campo("CLIENTE_TELEFONE3"));
    EdtPraca->setText(campo("CLIENTE_PRACA"));
    EdtNomeBanco->setText(campo("BANCO_NOME"));
}

// Switched on only by AlterarClick. Construction, saving, cancelling and a new search switch it
// off, so payments are changed only after Alterar.
void TFCadContasReceber::habilitaPagamentos(bool habilita)
{
    // The list type is spelled out because the controls have different classes, and the compiler
    // can't deduce a common pointer type from them.
    for (QWidget* controle : std::initializer_list<QWidget*>{EdtVlPagtoParcial, btnIncluirPagto, btnExcluirPagto})
        controle->setEnabled(habilita);
}

void TFCadContasReceber::AlterarClick()
{
    // When Receber refuses the edit, the payment controls stay as they were.
    if (!Receber->Alterar())
        return;
    habilitaPagamentos(true);
}

// A save that returns false leaves the payment controls and the return value untouched, so the
// user can correct the data and try again.
void TFCadContasReceber::GravarClick()
{
    if (!Receber->Gravar())
        return;
    // Leaves the number of the saved invoice, as text, for whoever opened this screen.
    RetornoPesquisa1 = QString::number(Receber->Chave().numero);
    mostraClienteBanco();
    habilitaPagamentos(false);
    Alterar->setFocus();
}

void TFCadContasReceber::CancelarClick()
{
    Receber->Cancelar();
    // The plain edits are refilled by hand, as after a save or a search, because no binding does
    // it for them.
    mostraClienteBanco();
    habilitaPagamentos(false);
}

// Runs the search dialog and opens the invoice chosen. Leaving the dialog without a choice closes
// the invoice shown.
void TFCadContasReceber::PesquisarClick()
{
    korv::ui::BusyCursor ampulheta;
    auto* pesquisa = new TFPesqComplexaFatura(this);
    // Cleared before the dialog runs: RetornoPesquisa1 may still hold a number, for instance from
    // GravarClick, and a dismissed search would then be taken as a choice.
    LimpaRetornoPesquisa(1, 4);
    korv::ui::DialogHost::exec(*pesquisa);
    // The dialog is a child of this form, so without the delete each search would keep one more in
    // memory until the form goes.
    delete pesquisa;
    if (RetornoPesquisa1.trimmed().isEmpty())
        Receber->Fecha();
    else
        Receber->Abre({RetornoPesquisa1.trimmed().toInt(), RetornoPesquisa4.trimmed().toInt()});
    mostraClienteBanco();
    // The invoice just opened has not been put in edit yet, so its payments stay locked until
    // Alterar.
    habilitaPagamentos(false);
}

// Hands back the number of the open invoice, or an empty text when there is none; the key is read
// only with an invoice open. The other two returns are emptied so the caller doesn't pick up
// leftovers from an earlier search.
void TFCadContasReceber::SairClick()
{
    RetornoPesquisa1 = Receber->Aberta() ? QString::number(Receber->Chave().numero) : QString();
    RetornoPesquisa2.clear();
    RetornoPesquisa3.clear();
    // The form must still exist when close() returns, because executa calls mostraEstado right
    // after it.
    close();
}

void TFCadContasReceber::DbGr_Status2Click()
{
    // Passes on the value of the item, "B" or "I", and leaves the consequences of the choice to
    // Receber.
    Receber->EscolheBaixa(DbGr_Status2->value());
}

void TFCadContasReceber::btnIncluirPagtoClick()
{
    // The date goes as displayText, which keeps the blanks of the mask: with only 05/03 typed it
    // gives the full ten positions, while text() would drop the four empty ones. The value is
    // cleared only when the payment was accepted, so a refused one can be corrected; the date
    // stays.
    if (Receber->IncluirPagamento(EdtVlPagtoParcial->text(), edtDtBancaria->displayText()))
        EdtVlPagtoParcial->clear();
}

void TFCadContasReceber::btnExcluirPagtoClick()
{
    // No row is passed, since the grid and Receber share the same dataset and its current row.
    Receber->ExcluirPagamento();
}

// Gives Escape in the bank date picker a meaning of its own during edit: it clears the date.
// Returning true stops the key there; outside edit, and for other objects or keys, the event
// follows its normal path.
bool TFCadContasReceber::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == wwDBDateTimePicker1 && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        if (Receber->EmEdicao()) {
            Receber->LimpaDataBancaria();
            return true;
        }
    }
    return korv::ui::Form::eventFilter(objeto, evento);
}

void TFCadContasReceber::keyPressEvent(QKeyEvent* evento)
{
    // Escape over the screen is not a way out: Sair is.
    if (evento->key() == Qt::Key_Escape)
        return;
    // Other keys keep the behaviour of the base form.
    korv::ui::Form::keyPressEvent(evento);
}
