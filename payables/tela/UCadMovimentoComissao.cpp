/*
 * Runs the commission movement of one agent: the agent is picked in the header, and its entries
 * are then added, changed, calculated and consulted in tabs. Handlers are thin and pass the work
 * to the entry model and the views model, which share this screen's own connection and reach back
 * through the callbacks in their Tela. User actions go through executa, which deals with
 * exceptions and ends in Botoes, where the state of buttons, boxes and labels is worked out again
 * from the model. SelecionaAgente keeps both models and the statement on the same agent.
 */
#include "payables/tela/UCadMovimentoComissao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UNavegadorEmbutido.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "payables/tela/UTelasPagar.h"
#include "payables/tela/UConexaoComissao.h"
#include "payables/tela/UExtratoComissao.h"
#include "platform/db/DbError.h"

using korv::db::DatasetState;
using korv::ui::DBEdit;

namespace {

// The menu path under which Botoes asks for the user's rights; it is passed from the deepest level
// up.
const QString kComissaoNivel2 = QStringLiteral("PAGOP");
const QString kComissaoNivel3 = QStringLiteral("Comissão");
const QString kComissaoNivel4 = QStringLiteral("Movimento de Comissão");

// The minimum width keeps room for the value while the label is still empty.
QLabel* rotuloVazio(QWidget* pai, const QString& nome)
{
    auto* label = new QLabel(pai);
    label->setObjectName(nome);
    label->setMinimumWidth(60);
    return label;
}

// Connects no action: the caller must do so and wrap it in executa itself, unlike buttons made
// with botao.
QToolButton* botaoPesquisa(QWidget* pai, const QString& nome, const QString& dica)
{
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(QStringLiteral("..."));
    botao->setToolTip(dica);
    return botao;
}

}  // namespace

// The order matters: connection, session tables, models that use them, widgets bound to the
// models' datasets, callbacks that touch the widgets, and finally Botoes, which reads nearly all
// of them.
TFCadMovimentoComissao::TFCadMovimentoComissao(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FCadMovimentoComissao"));
    setWindowTitle(QStringLiteral("Movimento de Comissão"));
    // The screen opens a connection of its own, derived from the settings of the main one, so its
    // session tables are not shared with other screens.
    AdoComAgBd = new korv::db::Connection(MontaConexaoComissao(FDMDataBase->ADODatabase->settings()), this);
    AdoComAgBd->setObjectName(QStringLiteral("AdoComAgBd"));
    CriaTabelasSessao(AdoComAgBd);
    // The entry model gets both connections, this screen's and the application's main one, while
    // the views model gets just the first.
    m_movimento = new TMovimentoComissao(AdoComAgBd, FDMDataBase->ADODatabase, SessaoComissao{UsuarioLogadoCurto}, this);
    m_visoes = new TVisoesComissao(AdoComAgBd, this);
    // A replaced connection has lost its session state. The session is rebuilt first and the key
    // of the views is put back after it.
    AdoComAgBd->setSessionRestorer([this](korv::db::Connection& nova) {
        RestauraSessao(nova);
        m_visoes->RestauraChave(nova);
    });
    // Only "N" hides the values; an empty setting shows them.
    m_exibeValores = ExibeValores != QLatin1String("N");
    montaTela();
    ligaModelo();
    ligaAcoes();
    setKeyPreview(true);
    setKeyFilter(FiltraTecla);
    setTopMost();
    Botoes();
    RgSituacao->setVisible(m_exibeValores);
    // Shows the process id of the database server session behind this screen, so the window can be
    // matched with its session on the server.
    LblID->setText(QStringLiteral("ID: %1").arg(AdoComAgBd->backendPid()));
}

// Takes the screen apart before Qt deletes the children: the data sources let go of their datasets
// first, so no bound control is left looking at a dataset that is being destroyed.
TFCadMovimentoComissao::~TFCadMovimentoComissao()
{
    for (korv::ui::DataSource* ds : {DS_Movimento, DS_Agente})
        ds->setDataset(nullptr);
    for (korv::ui::DataSource* ds : m_fontesVisoes)
        ds->setDataset(nullptr);
    // The callbacks capture this form; emptying them keeps the models from calling into it while
    // it is being destroyed.
    m_movimento->Tela = {};
    m_visoes->Tela = {};
    // The views drop this screen's worked-out rows on the connection, which must still be there.
    delete m_visoes;
    if (m_navegador)
        delete m_navegador;
}

void TFCadMovimentoComissao::showEvent(QShowEvent* event)
{
    // The base handles the event first; the controls are then refreshed, since state may have
    // changed while the window was hidden.
    korv::ui::Form::showEvent(event);
    Botoes();
}

// Makes a button whose click already runs inside executa, so the actions passed in need no
// exception handling or refresh of their own.
QPushButton* TFCadMovimentoComissao::botao(QWidget* pai, const QString& nome, const QString& legenda, std::function<void()> acao)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(nome);
    // The action is moved into the click handler, which keeps it for as long as the connection
    // lasts.
    AoClicar(b, this, [this, acao = std::move(acao)] { executa(acao); });
    return b;
}

void TFCadMovimentoComissao::montaTela()
{
    // Created before the tabs because the edits in montaLancamento are bound to DS_Movimento as
    // they are built.
    DS_Movimento = new korv::ui::DataSource(m_movimento->Qry_Movimento, this);
    DS_Agente = new korv::ui::DataSource(m_movimento->Qry_Agente, this);
    auto* layout = new QVBoxLayout(this);

    // The agent in the header.
    auto* cabecalho = new QHBoxLayout;
    LblSigla = rotuloVazio(this, QStringLiteral("LblSigla"));
    LblNome = rotuloVazio(this, QStringLiteral("LblNome"));
    SB_PesqGrupoCliente = botaoPesquisa(this, QStringLiteral("SB_PesqGrupoCliente"), QStringLiteral("Pesquisa Grupo Cliente"));
    AoClicar(SB_PesqGrupoCliente, this, [this] { executa([this] { SB_PesqGrupoClienteClick(); }); });
    Sair = botao(this, QStringLiteral("Sair"), QStringLiteral("&Sair"), [this] { SairClick(); });
    cabecalho->addWidget(new QLabel(QStringLiteral("Agente"), this));
    cabecalho->addWidget(LblSigla);
    cabecalho->addWidget(LblNome, 1);
    cabecalho->addWidget(SB_PesqGrupoCliente);
    BtnTipoLancamento = botao(this, QStringLiteral("BtnTipoLancamento"), QStringLiteral("Tipos de Lançamento"),
                              [] { AbreFormularioPorNome(QStringLiteral("TFCadMovimentoComissaoTipo"), true); });
    cabecalho->addWidget(BtnTipoLancamento);
    cabecalho->addWidget(Sair);
    layout->addLayout(cabecalho);

    pgPrincipal = new QTabWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    TabGerar = AbaVaziaPagar(QStringLiteral("TabGerar"));
    pgGerar = new QTabWidget(TabGerar);
    pgGerar->setObjectName(QStringLiteral("pgGerar"));
    // Built without a parent; addTab below gives the page to the tab widget, which then owns it.
    TabLancamento = montaLancamento();
    TabExtratoGerar = AbaVaziaPagar(QStringLiteral("TabExtratoGerar"));
    // Shares this screen's connection and starts with the model's agent as it stands now;
    // SelecionaAgente later passes on each new choice.
    Extrato = new TFExtratoComissao(TabExtratoGerar, AdoComAgBd, m_movimento->Agente);
    TabExtratoGerar->layout()->addWidget(Extrato);
    // Must stay ahead of the addTab lines, which use tab pages this method does not create itself.
    montaVisoes();
    pgGerar->addTab(TabExtratoGerar, QStringLiteral("Extrato"));
    pgGerar->addTab(TabLancamento, QStringLiteral("Lançamento"));
    pgGerar->addTab(TabValidacao, QStringLiteral("Validação"));
    TabGerar->layout()->addWidget(pgGerar);
    pgPrincipal->addTab(TabGerar, QStringLiteral("Gerar"));
    pgPrincipal->addTab(TabConsulta, QStringLiteral("Consulta"));
    pgPrincipal->addTab(TabExtrato, QStringLiteral("Extrato"));
    pgPrincipal->addTab(TabPagas, QStringLiteral("Pagas"));
    pgPrincipal->addTab(TabTotal, QStringLiteral("Total"));
    pgPrincipal->addTab(TabHistorico, QStringLiteral("Histórico"));
    layout->addWidget(pgPrincipal, 1);
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged and would run the handler on a half-built screen.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this] { executa([this] { pgPrincipalChange(); }); });
    // The validation is shown when its tab is reached, not when an agent or entry changes.
    connect(pgGerar, &QTabWidget::currentChanged, this, [this] {
        if (pgGerar->currentWidget() == TabValidacao)
            executa([this] { MostraValidacao(); });
    });

    LblID = new QLabel(QStringLiteral("ID: 1050"), this);
    LblID->setObjectName(QStringLiteral("LblID"));
    layout->addWidget(LblID);
}

// Builds the entry form from the top down: tool bar, key and period, values, situation and memos,
// with the signal connections at the end, once the boxes they refer to exist.
QWidget* TFCadMovimentoComissao::montaLancamento()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabLancamento"));
    auto* layout = new QVBoxLayout(aba);
    auto* barra = new QHBoxLayout;
    Incluir = botao(aba, QStringLiteral("Incluir"), QStringLiteral("&Incluir"), [this] { IncluirClick(); });
    Incluir->setProperty("aguardaMestre", true);  // entries are added to the agent chosen first
    Alterar = botao(aba, QStringLiteral("Alterar"), QStringLiteral("&Alterar"), [this] { AlterarClick(); });
    Excluir = botao(aba, QStringLiteral("Excluir"), QStringLiteral("&Excluir"), [this] { ExcluirClick(); });
    Gravar = botao(aba, QStringLiteral("Gravar"), QStringLiteral("&Gravar"), [this] { GravarClick(); });
    Cancelar = botao(aba, QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), [this] { CancelarClick(); });
    Corrigir = botao(aba, QStringLiteral("Corrigir"), QStringLiteral("&Corrigir"), [this] { CorrigirClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{Incluir, Alterar, Excluir, Gravar, Cancelar, Corrigir})
        barra->addWidget(w);
    barra->addStretch();
    LblUltimoLancamento = rotuloVazio(aba, QStringLiteral("LblUltimoLancamento"));
    barra->addWidget(new QLabel(QStringLiteral("Último Lançamento"), aba));
    barra->addWidget(LblUltimoLancamento);
    layout->addLayout(barra);

    auto* grade = new QGridLayout;
    // Puts the caption in the row given and the edit one row below, so linha 0 takes up rows 0 and
    // 1. The edit is passed as a reference to the pointer, which is how the class member gets set.
    auto campo = [&](DBEdit*& edit, const QString& nome, const QString& nomeCampo, const QString& legenda, int linha, int coluna,
                     bool obrigatorio = false) {
        edit = CriaDBEdit(aba, DS_Movimento, nome, nomeCampo);
        grade->addWidget(CriaRotulo(aba, QStringLiteral("L_") + nome, legenda, obrigatorio), linha, coluna);
        grade->addWidget(edit, linha + 1, coluna);
    };
    campo(DbEdt_Sigla, QStringLiteral("DbEdt_Sigla"), QStringLiteral("SIG_AGENTE"), QStringLiteral("Sigla"), 0, 0);
    // The agent comes from the header and is not typed in the entry.
    DbEdt_Sigla->setReadOnlyField(true);
    // Like campo, but fixed to rows 0 and 1 and with the caption marked as required.
    auto data = [&](korv::ui::DBMaskEdit*& edit, const QString& nome, const QString& nomeCampo, const QString& legenda, int coluna) {
        edit = new korv::ui::DBMaskEdit(MascaraDataPagar, aba);
        edit->setObjectName(nome);
        edit->bind(DS_Movimento, nomeCampo);
        grade->addWidget(CriaRotulo(aba, QStringLiteral("L_") + nome, legenda, true), 0, coluna);
        grade->addWidget(edit, 1, coluna);
    };
    data(MaskEdit_PeriodoDe, QStringLiteral("MaskEdit_PeriodoDe"), QStringLiteral("PERIODO_INICIAL"), QStringLiteral("Período de"), 1);
    data(MaskEdit_PeriodoAte, QStringLiteral("MaskEdit_PeriodoAte"), QStringLiteral("PERIODO_FINAL"), QStringLiteral("Até"), 2);
    campo(DBEdit4, QStringLiteral("DBEdit4"), QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Grp."), 0, 3, true);
    SB_PesqGrupoEmp = botaoPesquisa(aba, QStringLiteral("SB_PesqGrupoEmp"), QStringLiteral("Pesquisa Grupo de Empresa"));
    grade->addWidget(SB_PesqGrupoEmp, 1, 4);
    campo(DBEdit26, QStringLiteral("DBEdit26"), QStringLiteral("NUM_ND"), QStringLiteral("Número ND"), 0, 5, true);
    SB_PesqNd = botaoPesquisa(aba, QStringLiteral("SB_PesqNd"), QStringLiteral("Abre a Nota de Despacho"));
    grade->addWidget(SB_PesqNd, 1, 6);
    LblOrigem = rotuloVazio(aba, QStringLiteral("LblOrigem"));
    LblDestino = rotuloVazio(aba, QStringLiteral("LblDestino"));
    LblEmissao = rotuloVazio(aba, QStringLiteral("LblEmissao"));
    const std::pair<QString, QLabel*> rotulosNd[] = {{QStringLiteral("Origem"), LblOrigem},
                                                    {QStringLiteral("Destino"), LblDestino},
                                                    {QStringLiteral("Emissão"), LblEmissao}};
    int coluna = 0;
    // Caption and value share a column and the counter moves on after the value: Origem lands in
    // column 0, Destino in 1 and Emissão in 2.
    for (const auto& [legenda, label] : rotulosNd) {
        grade->addWidget(new QLabel(legenda, aba), 2, coluna);
        grade->addWidget(label, 3, coluna++);
    }
    DBRGr_Tipo = new korv::ui::DBRadioGroup(QStringLiteral("Referência"), aba);
    DBRGr_Tipo->setObjectName(QStringLiteral("DBRGr_Tipo"));
    // Captions and stored values pair by position, so choosing "Entrega" writes "E"; both lists
    // must be reordered together.
    DBRGr_Tipo->setItems({QStringLiteral("Coleta"), QStringLiteral("Entrega"), QStringLiteral("Ambos")},
                         {QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("A")});
    DBRGr_Tipo->bind(DS_Movimento, QStringLiteral("COMISSAO_REF"));
    // Covers rows 2 and 3 and columns 3 to 6, to the right of the three labels placed just above.
    grade->addWidget(DBRGr_Tipo, 2, 3, 2, 4);
    layout->addLayout(grade);

    auto* valores = new QGroupBox(QStringLiteral("Valores"), aba);
    valores->setObjectName(QStringLiteral("GbValores"));
    auto* gradeValores = new QGridLayout(valores);
    // The counter is reused and must restart at zero. valorCampo captures it by reference and
    // advances it, so Peso gets column 0 and Total, the ninth call, column 8.
    coluna = 0;
    auto valorCampo = [&](DBEdit*& edit, const QString& nome, const QString& nomeCampo, const QString& legenda) {
        edit = CriaDBEdit(valores, DS_Movimento, nome, nomeCampo);
        gradeValores->addWidget(new QLabel(legenda, valores), 0, coluna);
        gradeValores->addWidget(edit, 1, coluna++);
    };
    valorCampo(DbEdt_Peso, QStringLiteral("DbEdt_Peso"), QStringLiteral("PESO_TAXADO"), QStringLiteral("Peso"));
    valorCampo(DbEdt_Emergencia, QStringLiteral("DbEdt_Emergencia"), QStringLiteral("VL_TX_EMERGENCIA"), QStringLiteral("Emerg."));
    valorCampo(DbEdt_Redespacho, QStringLiteral("DbEdt_Redespacho"), QStringLiteral("VL_TX_REDESPACHO"), QStringLiteral("Redesp."));
    valorCampo(DbEdt_Comissao, QStringLiteral("DbEdt_Comissao"), QStringLiteral("VL_TX_COMISSAO"), QStringLiteral("Comiss."));
    valorCampo(DbEdt_Sedex, QStringLiteral("DbEdt_Sedex"), QStringLiteral("VL_TX_SEDEX"), QStringLiteral("Sedex"));
    valorCampo(DbEdt_Desconto, QStringLiteral("DbEdt_Desconto"), QStringLiteral("VL_DESCONTO"), QStringLiteral("Desconto"));
    valorCampo(DbEdt_KmRodado, QStringLiteral("DbEdt_KmRodado"), QStringLiteral("VL_KM_RODADO"), QStringLiteral("KM Rod"));
    valorCampo(DbEdt_Hot, QStringLiteral("DbEdt_Hot"), QStringLiteral("VL_HOT"), QStringLiteral("Vl.Hot"));
    valorCampo(DbEdt_2, QStringLiteral("DbEdt_2"), QStringLiteral("TOT_VALORES"), QStringLiteral("Total"));
    // The total follows from the other boxes through RecalculaTotal, so it is not typed.
    DbEdt_2->setReadOnlyField(true);
    BtnCalculaComissao = botao(valores, QStringLiteral("BtnCalculaComissao"), QStringLiteral("Calcular Valores de Comissão"),
                               [this] { BtnCalculaComissaoClick(); });
    gradeValores->addWidget(BtnCalculaComissao, 2, 0, 1, 4);
    layout->addWidget(valores);

    auto* situacao = new QGridLayout;
    RgSituacao = new korv::ui::DBRadioGroup(QStringLiteral(" Situação Atual "), aba);
    RgSituacao->setObjectName(QStringLiteral("RgSituacao"));
    // The stored code does not always begin like its caption: "Pago" is stored as "B" and "Banido"
    // as "X".
    RgSituacao->setItems({QStringLiteral("Banido"), QStringLiteral("Duplicidade"), QStringLiteral("Pendente"), QStringLiteral("Pago")},
                         {QStringLiteral("X"), QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("B")});
    RgSituacao->bind(DS_Movimento, QStringLiteral("STATUS"));
    // Display only: the group shows STATUS but the user cannot change it here.
    RgSituacao->setEnabled(false);
    RbVerifica = new korv::ui::DBRadioGroup(QStringLiteral(" Fazer Verificação"), aba);
    RbVerifica->setObjectName(QStringLiteral("RbVerifica"));
    // The stored values are in capitals and "NÃO" carries its accent; comparisons with the field
    // must use exactly that text.
    RbVerifica->setItems({QStringLiteral("Sim"), QStringLiteral("Não")}, {QStringLiteral("SIM"), QStringLiteral("NÃO")});
    RbVerifica->bind(DS_Movimento, QStringLiteral("VERIFICA"));
    // Not bound to a field: ticks go to the model's Banido through the handler below, and Botoes
    // copies the value back.
    CkBanido = new QCheckBox(QStringLiteral("Banido"), aba);
    CkBanido->setObjectName(QStringLiteral("CkBanido"));
    situacao->addWidget(RgSituacao, 0, 0, 2, 1);
    situacao->addWidget(RbVerifica, 0, 1, 2, 1);
    situacao->addWidget(CkBanido, 0, 2);
    // Read-only pairs of caption and edit, with the edit again one row below the caption.
    auto leitura = [&](DBEdit*& edit, const QString& nome, const QString& nomeCampo, const QString& legenda, int linha, int col) {
        edit = CriaDBEdit(aba, DS_Movimento, nome, nomeCampo);
        edit->setReadOnlyField(true);
        situacao->addWidget(new QLabel(legenda, aba), linha, col);
        situacao->addWidget(edit, linha + 1, col);
    };
    leitura(DbEdt_Situacao, QStringLiteral("DbEdt_Situacao"), QStringLiteral("SITUACAO"), QStringLiteral("Status Atual da Verificação"), 2, 0);
    leitura(DbEdt_StatusPor, QStringLiteral("DbEdt_StatusPor"), QStringLiteral("STATUS_POR"), QStringLiteral("Verificado Por"), 2, 1);
    leitura(DbEdt_StatusDataHora, QStringLiteral("DbEdt_StatusDataHora"), QStringLiteral("STATUS_DATAHORA"),
            QStringLiteral("Data da Verificação"), 2, 2);
    leitura(DbEdt_Servico, QStringLiteral("DbEdt_Servico"), QStringLiteral("SERVICO"), QStringLiteral("Serviço"), 4, 0);
    // Not bound to the entry, so it does not follow a change of record; Botoes clears it when
    // another entry is shown.
    EdtPagador = new QLineEdit(aba);
    EdtPagador->setObjectName(QStringLiteral("EdtPagador"));
    EdtPagador->setReadOnly(true);
    situacao->addWidget(new QLabel(QStringLiteral("Pagador do Frete"), aba), 4, 1);
    situacao->addWidget(EdtPagador, 5, 1, 1, 2);
    layout->addLayout(situacao);

    // The size limits what can be typed: 255 characters for the calculation and 500 for the two
    // observations.
    auto memo = [&](korv::ui::DBMemo*& m, const QString& nome, const QString& nomeCampo, const QString& legenda, int tamanho) {
        m = new korv::ui::DBMemo(aba);
        m->setObjectName(nome);
        m->bind(DS_Movimento, nomeCampo);
        m->setMaxLength(tamanho);
        m->setMaximumHeight(60);
        layout->addWidget(new QLabel(legenda, aba));
        layout->addWidget(m);
    };
    memo(MemoObservacao, QStringLiteral("MemoObservacao"), QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 500);
    memo(MemoCalculo, QStringLiteral("MemoCalculo"), QStringLiteral("CM_CALCULO"), QStringLiteral("Cálculo"), 255);
    memo(MemoObservacaoAgente, QStringLiteral("MemoObservacaoAgente"), QStringLiteral("OBSERVACAO_AGENTE"),
         QStringLiteral("Observação do Agente"), 500);

    // Rules of the boxes.
    connect(DBEdit4, &QLineEdit::textEdited, this, [this](const QString& texto) { executa([this, texto] { DBEdit4Change(texto); }); });
    AoSair(DBEdit4, this, [this] { executa([this] { DBEdit4Exit(); }); });
    AoSair(DBEdit26, this, [this] { executa([this] { DBEdit26Exit(); }); });
    // The total is worked out when a box is left, not at each key, so half-typed amounts are not
    // added up.
    for (DBEdit* v : {DbEdt_Peso, DbEdt_Emergencia, DbEdt_Redespacho, DbEdt_Comissao, DbEdt_Sedex, DbEdt_Desconto, DbEdt_KmRodado,
                      DbEdt_Hot, DbEdt_2})
        AoSair(v, this, [this] { executa([this] { DbEdt_2Exit(); }); });
    connect(DBRGr_Tipo, &korv::ui::DBRadioGroup::itemClicked, this, [this] { executa([this] { DBRGr_TipoExit(); }); });
    connect(RbVerifica, &korv::ui::DBRadioGroup::itemClicked, this, [this] { executa([this] { RbVerificaClick(); }); });
    // toggled also fires when Botoes sets the box from the model; the guard lets through just the
    // changes that do not come from a refresh.
    connect(CkBanido, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!m_atualizando)
            m_movimento->Banido = marcado;
    });
    AoClicar(SB_PesqGrupoEmp, this, [this] { executa([this] { SB_PesqGrupoEmpClick(); }); });
    AoClicar(SB_PesqNd, this, [this] { executa([this] { SB_PesqNdClick(); }); });
    return aba;
}

// Gives the models their way to the screen, so they can ask, warn and move the focus without
// knowing the widgets. The callbacks capture this form, which is why the destructor empties them.
void TFCadMovimentoComissao::ligaModelo()
{
    TelaComissao& tela = m_movimento->Tela;
    tela.mensagem = [this](const QString& texto, int icone) { MensagemSistema(this, texto, MB_OK | IconeMensagemPagar(icone)); };
    // The second button, No, is the default, so pressing Enter does not confirm, and any answer
    // other than Yes counts as a refusal.
    tela.pergunta = [this](const QString& texto) {
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    };
    tela.pesquisaNd = []() -> std::optional<ChaveNdComissao> {
        // The results are global and outlast a search. Clearing them first keeps a cancelled
        // search from returning the values of an earlier one.
        LimpaRetornoPesquisa(1, 4);
        AbreFormularioPorNome(QStringLiteral("TFPesqRapidaNotaDespacho"), true);
        if (RetornoPesquisa2.trimmed().isEmpty())
            return std::nullopt;
        // Text that is not a number becomes 0 here, since toInt reports failure that way; just the
        // second value has been checked for being empty.
        return ChaveNdComissao{RetornoPesquisa1.trimmed().toInt(), RetornoPesquisa2.trimmed().toInt()};
    };
    tela.foco = [this](const QString& campo) { focaCampo(campo); };
    tela.sessaoWeb = [] { return SessaoWebUsuario(); };
    // The model may call this while Botoes is already running; the guard there turns the nested
    // call into a no-op.
    tela.atualiza = [this] { Botoes(); };
    TelaVisoesComissao& visoes = m_visoes->Tela;
    visoes.mensagem = [this](const QString& texto, int icone) {
        // An icon of 0 means a message without one, so the conversion is skipped.
        MensagemSistema(this, texto, MB_OK | (icone ? IconeMensagemPagar(icone) : 0));
    };
    // The field name is ignored: the focus goes to whichever group box is on screen, and nowhere
    // if neither is visible.
    visoes.foco = [this](const QString&) {
        if (EdtGrupoGeral->isVisible())
            EdtGrupoGeral->setFocus();
        else if (EdtGrupoPagos->isVisible())
            EdtGrupoPagos->setFocus();
    };
}

// The common wrapper of the screen's actions. Abort ends an action quietly, because whoever threw
// it has told the user or the user gave up; other standard exceptions are shown.
void TFCadMovimentoComissao::executa(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const korv::db::Abort&) {
    } catch (const std::exception& erro) {
        TrataExcecao(this, erro);
    }
    // Runs after success and after a handled failure alike, so the buttons match the state the
    // action really left behind.
    Botoes();
}

// Translates the model's field name into a widget. An unknown name or a disabled box leaves the
// focus where it is.
void TFCadMovimentoComissao::focaCampo(const QString& campo)
{
    const std::pair<const char*, QWidget*> campos[] = {{"PERIODO_INICIAL", MaskEdit_PeriodoDe},
                                                       {"COD_GRUPOEMPRESA", DBEdit4},
                                                       {"NUM_ND", DBEdit26},
                                                       {"PESO_TAXADO", DbEdt_Peso}};
    for (const auto& [nome, widget] : campos)
        if (campo == QLatin1String(nome) && widget->isEnabled())
            widget->setFocus();
}

void TFCadMovimentoComissao::mostraAbasValores(bool visiveis)
{
    // Both conditions are needed: a user without access to values does not see these tabs even
    // while browsing. "Consulta" is not in the list and stays visible.
    for (QWidget* aba : {TabExtrato, TabPagas, TabTotal, TabHistorico})
        pgPrincipal->setTabVisible(pgPrincipal->indexOf(aba), visiveis && m_exibeValores);
}

// Works out the whole screen state from the models, so it can be called at any moment and as often
// as needed; handlers need not undo single settings.
void TFCadMovimentoComissao::Botoes()
{
    // Setting controls below can emit signals that lead back here; a nested call returns at once
    // and the outer one finishes the job.
    if (m_atualizando)
        return;
    m_atualizando = true;
    TMovimentoComissao& m = *m_movimento;
    const bool editando = m.EmEdicao();
    const bool inserindo = m.Inserindo();
    // Without an agent there is nobody to add entries to, so the tool bar is switched off whatever
    // the user's rights.
    if (!m.AgenteCarregado()) {
        DesabilitaBotoes({Incluir, Alterar, Excluir, Cancelar, Gravar});
    } else {
        const BotoesTela botoes{.sair = Sair, .cancelar = Cancelar, .gravar = Gravar, .excluir = Excluir, .alterar = Alterar,
                                .incluir = Incluir};
        // State comes first, then the user's rights for this menu path. The two lines after that
        // combine with the result using "and", so they can switch a button off but not grant one
        // the rights denied.
        HabilitaBotoesEstado(m.Qry_Movimento, DS_Movimento, botoes);
        HabilitaBotoesNivel4(m.Qry_Movimento, DS_Movimento, UsuarioLogadoCurto, kComissaoNivel4, kComissaoNivel3, kComissaoNivel2, botoes);
        Alterar->setEnabled(Alterar->isEnabled() && m.Aberto() && !editando);
        Excluir->setEnabled(Excluir->isEnabled() && m.Aberto() && !editando);
    }
    // Must follow the lines that settle Alterar, whose final state it copies.
    Corrigir->setEnabled(Alterar->isEnabled());
    // Leaving or changing agent is blocked during an edit, so a pending entry is not dropped by
    // accident.
    Sair->setEnabled(!editando);
    SB_PesqGrupoCliente->setEnabled(!editando);
    BtnCalculaComissao->setEnabled(editando);
    CkBanido->setEnabled(editando);
    CkBanido->setChecked(m.Banido);
    // The group is part of what identifies the note and can be entered just for a new entry.
    DBEdit4->setEnabled(inserindo);
    SB_PesqGrupoEmp->setEnabled(inserindo);
    // The note number opens up once a group has been entered; blanks do not count. A new entry
    // with group "5" enables it, one with an empty group does not.
    DBEdit26->setEnabled(inserindo && !DBEdit4->text().trimmed().isEmpty());
    // Opens the document of the entry on screen, so one must be open and not under edit.
    SB_PesqNd->setEnabled(!editando && m.Aberto());
    RbVerifica->setEnabled(editando && !inserindo && m_exibeValores);
    // The model decides whether the discount may be typed, and the colours make the locked box
    // stand out.
    const bool desconto = m.DescontoEditavel();
    DbEdt_Desconto->setReadOnlyField(!desconto);
    DbEdt_Desconto->setStyleSheet(desconto ? QStringLiteral("background: white; color: black")
                                           : QStringLiteral("background: #99b4d1; color: white"));
    // The value tabs disappear during an edit and return with the first refresh after it.
    mostraAbasValores(!editando);
    LblSigla->setText(m.AgenteCarregado() ? m.Qry_Agente->fieldByName(QStringLiteral("SIGLA")).asString().trimmed() : QString());
    LblNome->setText(m.AgenteCarregado() ? m.Qry_Agente->fieldByName(QStringLiteral("NOME")).asString().trimmed() : QString());
    LblOrigem->setText(m.Rotulos.origem);
    LblDestino->setText(m.Rotulos.destino);
    LblEmissao->setText(m.Rotulos.emissao);
    LblUltimoLancamento->setText(m.UltimoLancamento);
    // The payer of an entry opened from a view stays while that entry is shown.
    const QString chave = m.Aberto() ? m.Texto("SIG_AGENTE").trimmed() + QLatin1Char('/') + m.Texto("SEQUENCIA") : QString();
    // The key joins agent and sequence, as in "ABC/12". When it differs from the key noted for the
    // payer, the box is emptied; during an edit it is left alone.
    if (!editando && chave != m_pagadorChave)
        EdtPagador->clear();
    // Without this reset, later calls would return at the guard and the screen would stop
    // following the models.
    m_atualizando = false;
}

void TFCadMovimentoComissao::SB_PesqGrupoClienteClick()
{
    // Goes back to the first tab before the search, so the new agent is not loaded while a tab
    // with the former one's data is in front.
    pgPrincipal->setCurrentIndex(0);
    SelecionaAgente(AbrePesquisa(QStringLiteral("TFPesqSimplesAgente")));
    pgGerar->setCurrentIndex(0);
    pgExtrato->setCurrentIndex(0);
    // The page shown for the former agent is dropped. The address is reset even when the browser
    // does not exist yet, so the old one is not left behind in the variable.
    EnderecoValidacao = QStringLiteral("about:blank");
    if (m_navegador)
        m_navegador->navega(QUrl(EnderecoValidacao));
}

// Switches everything that depends on the agent in one go; calling only one of the models' methods
// would leave the tabs on different agents.
void TFCadMovimentoComissao::SelecionaAgente(const QString& codigo)
{
    m_visoes->DefineAgente(codigo);
    m_movimento->SelecionaAgente(codigo);
    // Must come after the entry model has changed agent, because the statement is given that
    // model's Agente.
    Extrato->DefineAgente(m_movimento->Agente);
    m_pagadorChave.clear();
    limpaCaixasVisoes();
    habilitaVisoes();
}

void TFCadMovimentoComissao::IncluirClick()
{
    m_movimento->Incluir();
}

void TFCadMovimentoComissao::AlterarClick()
{
    m_movimento->Alterar();
}

void TFCadMovimentoComissao::ExcluirClick()
{
    // The views are closed only when the deletion went through; a refusal leaves them as they
    // were.
    if (m_movimento->Excluir())
        m_visoes->FechaTodas();
}

void TFCadMovimentoComissao::GravarClick()
{
    // If the model throws, the rest is skipped: the views stay open and the entry is not reopened.
    m_movimento->Gravar();
    // Their rows were read before the save, so they are closed rather than left showing old
    // values.
    m_visoes->FechaTodas();
    reabreAposGravar();
    // Ready for the next entry, provided the user may add one; a disabled button cannot take the
    // focus.
    if (Incluir->isEnabled())
        Incluir->setFocus();
}

void TFCadMovimentoComissao::CancelarClick()
{
    m_movimento->Cancelar();
}

void TFCadMovimentoComissao::CorrigirClick()
{
    m_movimento->Corrigir();
}

void TFCadMovimentoComissao::BtnCalculaComissaoClick()
{
    m_movimento->Calcular();
}

void TFCadMovimentoComissao::RbVerificaClick()
{
    // Passes the stored value, "SIM" or "NÃO", not the caption.
    m_movimento->FazerVerificacao(RbVerifica->value());
}

// A new reference is calculated at once.
void TFCadMovimentoComissao::DBRGr_TipoExit()
{
    m_movimento->Calcular();
}

void TFCadMovimentoComissao::DBEdit4Change(const QString& texto)
{
    // Takes the text just typed from the signal, so the model need not wait for the field to be
    // updated.
    m_movimento->GrupoAlterado(texto);
}

void TFCadMovimentoComissao::DBEdit4Exit()
{
    // Checked on leaving the box, when the group is complete; the note number below works the same
    // way.
    m_movimento->ConfereGrupo();
}

void TFCadMovimentoComissao::DBEdit26Exit()
{
    m_movimento->ConfereNd();
}

// Every value box recomputes the total when left.
void TFCadMovimentoComissao::DbEdt_2Exit()
{
    m_movimento->RecalculaTotal();
}

void TFCadMovimentoComissao::SB_PesqGrupoEmpClick()
{
    // The group may change only on a new entry, the same rule Botoes applies to the button.
    if (!m_movimento->Inserindo())
        return;
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    // Writes to the dataset field, and the bound box follows. An empty result means no choice, and
    // the group already entered is kept.
    if (!grupo.trimmed().isEmpty())
        m_movimento->Qry_Movimento->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setAsString(grupo.trimmed());
    // Needed before the focus moves: the note box is enabled only once the group has text, and a
    // disabled box would refuse the focus.
    Botoes();
    DBEdit26->setFocus();
}

void TFCadMovimentoComissao::SB_PesqNdClick()
{
    // Works from the group and note of the open entry, not from what the search boxes last
    // returned.
    AbreDocumentoGrupo(this, QStringLiteral("E"), m_movimento->Texto("COD_GRUPOEMPRESA"), m_movimento->Texto("NUM_ND"));
}

void TFCadMovimentoComissao::SairClick()
{
    // Clears the global search results, so the screen that opened this one does not take a
    // leftover of an inner search for a choice.
    LimpaRetornoPesquisa(1, 3);
    close();
}
