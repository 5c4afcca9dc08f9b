/*
 * Builds and drives the screen for one loss case of a dispatch note. The data and its editing
 * states live in a TCasoPrejuizo, whose datasets reach the controls through data sources, while
 * this form adds searches, button states and page changes. Handlers that open, save or leave a
 * case end in botoes(), which works out again what is enabled from the states of the case and of
 * its record. Names and status buttons follow the dataset signals instead, so moving through the
 * history refreshes them without a handler. Search results come back through the shared
 * RetornoPesquisa1 and RetornoPesquisa2 values, which have to be read before another search runs.
 */
#include "management/telas/UCadNotaDespachoPrejuizo.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UNavegadorEmbutido.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "management/telas/USetorResponsavel.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

using Estado = TCasoPrejuizo::Estado;

namespace {

// Place of this screen in the access rights: botoes() hands both texts and a button name to
// DireitoBotaoNivel3. The window title repeats the second text in a literal of its own, so
// changing one does not change the other.
const QString kNivel2 = QStringLiteral("Tabela");
const QString kNivel3 = QStringLiteral("RO Análise de Resultado");

// Used for the case and for its record, which keep separate states. Navegando, like any state
// other than the two named here, counts as not editing.
bool editando(Estado estado)
{
    return estado == Estado::Incluindo || estado == Estado::Alterando;
}

}  // namespace

// The order matters: m_caso is created before montaTela() takes the addresses of its datasets, and
// botoes() touches buttons that exist only after montaTela(). The database object must already
// exist, because it is dereferenced in the initializer.
TFCadNotaDespachoPrejuizo::TFCadNotaDespachoPrejuizo(QWidget* parent)
    : korv::ui::Form(parent), m_caso(std::make_unique<TCasoPrejuizo>(*FDMDataBase->ADODatabase))
{
    montaTela();
    botoes();
}

TFCadNotaDespachoPrejuizo::~TFCadNotaDespachoPrejuizo() = default;

// The data sources come first because the pages bind to them while being built. Signal handlers
// are connected after the controls they touch exist, as the control pointers have no initial value
// in the class.
void TFCadNotaDespachoPrejuizo::montaTela()
{
    setObjectName(QStringLiteral("FCadNotaDespachoPrejuizo"));
    setWindowTitle(QStringLiteral("RO Análise de Resultado"));
    // The sources keep the addresses of members of m_caso. The form keeps the same TCasoPrejuizo
    // for its whole life, so opening another case needs no new binding.
    DS_Caso = new korv::ui::DataSource(&m_caso->Caso, this);
    DS_Registro = new korv::ui::DataSource(&m_caso->Registro, this);
    DS_Historico = new korv::ui::DataSource(&m_caso->Historico, this);
    DS_Justificativas = new korv::ui::DataSource(&m_caso->Justificativas, this);

    auto* barra = new QToolBar(this);
    // The pointer is taken by reference so that the form's own member is filled in. The action is
    // captured by value in the click handler, since the parameter no longer exists when the click
    // arrives.
    auto botao = [&](QPushButton*& b, const char* nome, const QString& legenda, void (TFCadNotaDespachoPrejuizo::*acao)()) {
        b = new QPushButton(legenda, barra);
        b->setObjectName(QString::fromLatin1(nome));
        barra->addWidget(b);
        AoClicar(b, this, [this, acao] { (this->*acao)(); });
    };
    botao(Incluir, "Incluir", QStringLiteral("Incluir"), &TFCadNotaDespachoPrejuizo::IncluirClick);
    botao(Alterar, "Alterar", QStringLiteral("Alterar"), &TFCadNotaDespachoPrejuizo::AlterarClick);
    botao(Cancelar, "Cancelar", QStringLiteral("Cancelar"), &TFCadNotaDespachoPrejuizo::CancelarClick);
    botao(Gravar, "Gravar", QStringLiteral("Gravar"), &TFCadNotaDespachoPrejuizo::GravarClick);
    botao(Pesquisar, "Pesquisar", QStringLiteral("Pesquisar"), &TFCadNotaDespachoPrejuizo::PesquisarClick);
    botao(Planilha, "Planilha", QStringLiteral("Planilha de NDs em Prejuízo"), &TFCadNotaDespachoPrejuizo::PlanilhaClick);
    botao(Importar, "Importar", QStringLiteral("Importar"), &TFCadNotaDespachoPrejuizo::ImportarClick);
    Sair = new QPushButton(QStringLiteral("Sair"), barra);
    Sair->setObjectName(QStringLiteral("Sair"));
    barra->addWidget(Sair);
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);

    pgPrincipal = new QTabWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    // The handlers select pages by position: 0 is this page with the current record, 1 is the
    // history of occurrences. A page inserted before either of them would send those calls to the
    // wrong place.
    pgPrincipal->addTab(montaAbaHist(), QStringLiteral("Hist."));

    auto* abaOcorrencias = new QWidget;
    abaOcorrencias->setObjectName(QStringLiteral("TabHistOcor"));
    auto* layoutOcorrencias = new QVBoxLayout(abaOcorrencias);
    GrdHistorico = CriaGradeLista(abaOcorrencias, QStringLiteral("GrdHistorico"), DS_Historico,
                                  {{QStringLiteral("SEQ"), QStringLiteral("Nº RO")},
                                   {QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável")},
                                   {QStringLiteral("STATUS_NOME"), QStringLiteral("Status")},
                                   {QStringLiteral("TIPO_DESCRICAO"), QStringLiteral("Ocorrência")},
                                   {QStringLiteral("DATA_INCLUSAO"), QStringLiteral("Data")},
                                   {QStringLiteral("USUARIO_INCLUSAO"), QStringLiteral("Usuário")}});
    layoutOcorrencias->addWidget(GrdHistorico, 2);
    auto* textos = new QHBoxLayout;
    // The texts are too long for grid columns, so they are shown for the current history row. They
    // are read-only because editing goes through the Registro dataset on the first page.
    for (const char* campo : {"OCORRENCIA", "JUSTIFICATIVA"}) {
        auto* memo = new korv::ui::DBMemo(abaOcorrencias);
        memo->setObjectName(QStringLiteral("DbMemo_Hist_") + QString::fromLatin1(campo));
        memo->bind(DS_Historico, QString::fromLatin1(campo));
        memo->setReadOnly(true);
        textos->addWidget(memo);
    }
    layoutOcorrencias->addLayout(textos, 1);
    pgPrincipal->addTab(abaOcorrencias, QStringLiteral("Hist. Ocor."));
    // Keeps the record page in step with the history grid. A signal that carries a field concerns
    // a single value and is ignored; one without a field is treated as a move or a reload.
    connect(&m_caso->Historico, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        if (campo || !m_caso->Historico.isActive() || m_caso->Historico.isEmpty())
            return;
        const int seq = m_caso->Historico.fieldByName(QStringLiteral("SEQ")).asInteger();
        // The record is loaded only when it differs from the one already held. With record 3
        // loaded, moving to history row 2 calls mostraRegistro(2), while a refresh that stays on
        // row 3 leaves the loaded record alone.
        ExecutaAcao(this, [this, seq] {
            if (!m_caso->Registro.isActive() || m_caso->Registro.isEmpty() ||
                m_caso->Registro.fieldByName(QStringLiteral("SEQ")).asInteger() != seq)
                m_caso->mostraRegistro(seq);
        });
    });

    // Created without a parent because addTab() hands the grid to the tab widget, which then owns
    // it.
    GrdJustificativas = CriaGradeLista(nullptr, QStringLiteral("GrdJustificativas"), DS_Justificativas,
                                       {{QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável")},
                                        {QStringLiteral("DATA"), QStringLiteral("Data")},
                                        {QStringLiteral("USUARIO"), QStringLiteral("Usuário")},
                                        {QStringLiteral("SEQ"), QStringLiteral("Código do RO")}});
    pgPrincipal->addTab(GrdJustificativas, QStringLiteral("Responsáveis pela Justificativa"));
    // Starts as an empty page with a layout; navegaArquivo() puts the browser into that layout
    // later. The zero margins let the browser fill the page.
    m_abaArquivo = new QWidget;
    m_abaArquivo->setObjectName(QStringLiteral("TabArquivo"));
    (new QVBoxLayout(m_abaArquivo))->setContentsMargins(0, 0, 0, 0);
    pgPrincipal->addTab(m_abaArquivo, QStringLiteral("Arquivo"));
    // Connected after the pages are added, so the change of current page caused by the first
    // addTab() does not reach it. The page is recognised by its pointer, which keeps working if
    // the tabs are reordered.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pgPrincipal->widget(indice) == m_abaArquivo)
            ExecutaAcao(this, [this] { navegaArquivo(); });
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(barra);
    layout->addWidget(pgPrincipal, 1);

    // Only the fields that mostraNomes() displays, or a signal for the whole row, cause a refresh.
    // Typing in the text memos therefore does not run the name queries again.
    connect(&m_caso->Registro, &korv::db::Dataset::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo || campo->name().compare(QLatin1String("ID_TIPO"), Qt::CaseInsensitive) == 0 ||
            campo->name().compare(QLatin1String("ID_RESPONSAVEL"), Qt::CaseInsensitive) == 0 ||
            campo->name().compare(QLatin1String("STATUS"), Qt::CaseInsensitive) == 0)
            ExecutaAcao(this, [this] { mostraNomes(); });
    });
    // A change of state can also leave a different row, or none, in the dataset, so the names are
    // read again here too.
    connect(&m_caso->Registro, &korv::db::Dataset::stateChanged, this, [this] { ExecutaAcao(this, [this] { mostraNomes(); }); });
    resize(820, 560);
}

// Lays out the page in bands of two grid rows, captions above controls. The helper lambdas read
// linha by reference, so advancing it by 2 moves whatever they add next: the bands start at rows 0
// and 2, and the record group lands on row 4.
QWidget* TFCadNotaDespachoPrejuizo::montaAbaHist()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabHist"));
    auto* grade = new QGridLayout(aba);
    int linha = 0;
    auto rotulo = [&](const QString& texto, int coluna) { grade->addWidget(new QLabel(texto, aba), linha, coluna); };
    // These boxes show the case and are locked for typing. The group and the note number change
    // through the ND search instead.
    auto edit = [&](korv::ui::DataSource* ds, const char* campo, int coluna) {
        auto* e = CriaDBEdit(aba, ds, QStringLiteral("DbEdt_") + QString::fromLatin1(campo), QString::fromLatin1(campo));
        e->setReadOnlyField(true);
        grade->addWidget(e, linha + 1, coluna);
        return e;
    };
    // Plain boxes without a binding: mostraPendente() fills them from values that are not dataset
    // fields.
    auto simples = [&](QLineEdit*& e, const char* nome, int coluna) {
        e = new QLineEdit(aba);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        grade->addWidget(e, linha + 1, coluna);
    };

    rotulo(QStringLiteral("Grupo"), 0);
    rotulo(QStringLiteral("Nota Despacho"), 1);
    rotulo(QStringLiteral("Usuário Inclusão RO"), 3);
    rotulo(QStringLiteral("Data Inclusão RO"), 4);
    rotulo(QStringLiteral("Status"), 5);
    edit(DS_Caso, "COD_GRUPOEMPRESA", 0);
    edit(DS_Caso, "NUMERO_ND", 1);
    // Takes column 2, which is why the captions above jump from column 1 to column 3.
    SB_PesqND = CriaBotaoPesquisa(aba, QStringLiteral("SB_PesqND"), QStringLiteral("Pesquisa de Nota de Despacho"));
    grade->addWidget(SB_PesqND, linha + 1, 2);
    AoClicar(SB_PesqND, this, [this] { SB_PesqNDClick(); });
    edit(DS_Caso, "USUARIO_INCLUSAO_MOTIVO", 3);
    edit(DS_Caso, "DATA_INCLUSAO_MOTIVO", 4);
    edit(DS_Caso, "STATUS_NOME", 5);
    linha += 2;
    rotulo(QStringLiteral("Pendente"), 0);
    rotulo(QStringLiteral("Usuário Última Justificativa"), 3);
    rotulo(QStringLiteral("Data Última Justificativa"), 4);
    simples(EdtPendente, "EdtPendente", 0);
    // simples() has already put the box in a single cell. Adding it again makes Qt move it, so it
    // ends up spanning columns 0 to 2.
    grade->addWidget(EdtPendente, linha + 1, 0, 1, 3);
    simples(EdtUsuarioUltimaJustificativa, "EdtUsuarioUltimaJustificativa", 3);
    simples(EdtDataUltimaJustificativa, "EdtDataUltimaJustificativa", 4);
    linha += 2;

    auto* registro = new QGroupBox(QStringLiteral("Ocorrência"), aba);
    registro->setObjectName(QStringLiteral("GB_Registro"));
    auto* g = new QGridLayout(registro);
    g->addWidget(new QLabel(QStringLiteral("Nº RO"), registro), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("ID Ocorrência"), registro), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("ID Responsável"), registro), 0, 4);
    auto* seq = CriaDBEdit(registro, DS_Registro, QStringLiteral("DbEdt_SEQ"), QStringLiteral("SEQ"));
    seq->setReadOnlyField(true);
    g->addWidget(seq, 1, 0);
    // A number of the record, its lookup button and the name it stands for.
    auto codigoComNome = [&](const char* campo, int coluna, QAbstractButton*& botao, const char* nomeBotao,
                             const QString& dica, void (TFCadNotaDespachoPrejuizo::*acao)(), QLineEdit*& nome,
                             const char* nomeEdit) {
        auto* codigo = CriaDBEdit(registro, DS_Registro, QStringLiteral("DbEdt_") + QString::fromLatin1(campo),
                                  QString::fromLatin1(campo));
        // Locked for typing, so the number is set through the search button beside it. That keeps
        // the number and the name box, which mostraNomes() fills, on a value picked from a list.
        codigo->setReadOnlyField(true);
        g->addWidget(codigo, 1, coluna);
        botao = CriaBotaoPesquisa(registro, QString::fromLatin1(nomeBotao), dica);
        g->addWidget(botao, 1, coluna + 1);
        AoClicar(botao, this, [this, acao] { (this->*acao)(); });
        nome = new QLineEdit(registro);
        nome->setObjectName(QString::fromLatin1(nomeEdit));
        nome->setReadOnly(true);
        g->addWidget(nome, 1, coluna + 2);
    };
    // Each call uses three columns from the one given: the type takes 1 to 3 and the responsible
    // sector 4 to 6. The captions in row 0 stand over columns 1 and 4 to match.
    codigoComNome("ID_TIPO", 1, SB_PesqSiglaAerea, "SB_PesqSiglaAerea", QStringLiteral("Tipo de Ocorrência"),
                  &TFCadNotaDespachoPrejuizo::SB_PesqSiglaAereaClick, EdtTipo, "EdtTipo");
    codigoComNome("ID_RESPONSAVEL", 4, BitBtn1, "BitBtn1", QStringLiteral("Responsável"),
                  &TFCadNotaDespachoPrejuizo::BitBtn1Click, EdtResponsavel, "EdtResponsavel");

    auto* status = new QGroupBox(QStringLiteral("Status"), registro);
    status->setObjectName(QStringLiteral("RG_Status"));
    auto* linhaStatus = new QHBoxLayout(status);
    RbPendente = new QRadioButton(QStringLiteral("Pendente"), status);
    RbPendente->setObjectName(QStringLiteral("RbPendente"));
    RbResolvida = new QRadioButton(QStringLiteral("Resolvida"), status);
    RbResolvida->setObjectName(QStringLiteral("RbResolvida"));
    linhaStatus->addWidget(RbPendente);
    linhaStatus->addWidget(RbResolvida);
    g->addWidget(status, 2, 0, 1, 3);
    // The clicked signal comes from the user and not from setChecked(), so mostraNomes() can set
    // the buttons without writing STATUS back to the record.
    for (QRadioButton* radio : {RbPendente, RbResolvida})
        connect(radio, &QRadioButton::clicked, this, [this, radio] {
            ExecutaAcao(this, [this, radio] {
                // The buttons are not bound to the dataset, so the state is tested here before the
                // field is written. Resolvida stores R and Pendente stores P, the same letters
                // mostraNomes() compares with.
                if (editando(m_caso->estadoRegistro()))
                    m_caso->Registro.fieldByName(QStringLiteral("STATUS"))
                        .setAsString(radio == RbResolvida ? QStringLiteral("R") : QStringLiteral("P"));
            });
        });

    g->addWidget(new QLabel(QStringLiteral("Ocorrência"), registro), 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Justificativa"), registro), 3, 4);
    MemoOcorrencia = new korv::ui::DBMemo(registro);
    MemoOcorrencia->setObjectName(QStringLiteral("DbMemo_OCORRENCIA"));
    MemoOcorrencia->bind(DS_Registro, QStringLiteral("OCORRENCIA"));
    g->addWidget(MemoOcorrencia, 4, 0, 1, 4);
    MemoJustificativa = new korv::ui::DBMemo(registro);
    MemoJustificativa->setObjectName(QStringLiteral("DbMemo_JUSTIFICATIVA"));
    MemoJustificativa->bind(DS_Registro, QStringLiteral("JUSTIFICATIVA"));
    g->addWidget(MemoJustificativa, 4, 4, 1, 3);
    int coluna = 0;
    // The captions hold accented letters and so are read as UTF-8, whereas the field names are
    // plain ASCII. The column advances only after the box is placed, which keeps each caption
    // above its own box, in columns 0 to 3.
    for (const auto& [campo, legenda] :
         std::initializer_list<std::pair<const char*, const char*>>{{"USUARIO_INCLUSAO", "Usuário Inclusão"},
                                                                    {"DATA_INCLUSAO", "Data Inclusão"},
                                                                    {"USUARIO_ALTERACAO", "Usuário Alteração"},
                                                                    {"DATA_ALTERACAO", "Data Alteração"}}) {
        g->addWidget(new QLabel(QString::fromUtf8(legenda), registro), 5, coluna);
        auto* e = CriaDBEdit(registro, DS_Registro, QStringLiteral("DbEdt_") + QString::fromLatin1(campo),
                             QString::fromLatin1(campo));
        e->setReadOnlyField(true);
        g->addWidget(e, 6, coluna++);
    }
    grade->addWidget(registro, linha, 0, 1, 6);
    // The record group takes the spare height of the page, so enlarging the window enlarges the
    // two memos rather than the case boxes above.
    grade->setRowStretch(linha, 1);
    return aba;
}

// Must be called after each change of the case's state, because the state signal connected in
// montaTela() refreshes only the names. With a case being added, Gravar, Cancelar and the ND
// search are on, while Incluir, Alterar, Pesquisar and Importar are off.
void TFCadNotaDespachoPrejuizo::botoes()
{
    const Estado caso = m_caso->estadoCaso();
    const bool emEdicao = editando(caso);
    Incluir->setEnabled(!emEdicao && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Incluir")));
    // Needs an open, saved case as well as the access right, whereas Incluir needs only the right
    // and no edit in progress.
    Alterar->setEnabled(caso == Estado::Navegando && DireitoBotaoNivel3(kNivel2, kNivel3, QStringLiteral("Alterar")));
    Gravar->setEnabled(emEdicao);
    Cancelar->setEnabled(emEdicao);
    Pesquisar->setEnabled(!emEdicao);
    Importar->setEnabled(!emEdicao);
    // The note identifies the case, so it can be chosen only while the case is being added, not
    // while an existing one is changed.
    SB_PesqND->setEnabled(caso == Estado::Incluindo);
    habilitaRegistro();
    mostraPendente();
}

// Follows the state of the record, not that of the case.
void TFCadNotaDespachoPrejuizo::habilitaRegistro()
{
    const Estado registro = m_caso->estadoRegistro();
    const bool emEdicao = editando(registro);
    for (QWidget* controle : std::initializer_list<QWidget*>{SB_PesqSiglaAerea, BitBtn1, RbPendente, RbResolvida})
        controle->setEnabled(emEdicao);
    MemoJustificativa->setReadOnly(!emEdicao);
    // The occurrence text is written when the record is added; a change keeps it and shows it
    // greyed. Otherwise it reads as plain text.
    DesabilitaHabilitaCampo(MemoOcorrencia, registro == Estado::Alterando ? QStringLiteral("N") : QStringLiteral("S"));
    // Has to come after the call above, which sets the read-only flag by its own rule. While
    // browsing, that call receives S and leaves the memo writable with normal colours; this line
    // locks it again. Only a record being added keeps it open.
    MemoOcorrencia->setReadOnly(registro != Estado::Incluindo);
}

// Sets the read-only flag and the colours together. Only S opens the memo; any other text locks it
// and greys it.
void TFCadNotaDespachoPrejuizo::DesabilitaHabilitaCampo(korv::ui::DBMemo* memo, const QString& habilita)
{
    const bool editavel = habilita == QLatin1String("S");
    memo->setReadOnly(!editavel);
    memo->setStyleSheet(editavel ? QStringLiteral("background-color: palette(base); color: black")
                                 : QStringLiteral("background-color: palette(button); color: white"));
}

// Copies plain values of the case that no data source watches, so they are refreshed only through
// botoes(). A date that is not valid, as when nobody has justified yet, leaves its box empty.
void TFCadNotaDespachoPrejuizo::mostraPendente()
{
    EdtPendente->setText(m_caso->Pendente);
    EdtUsuarioUltimaJustificativa->setText(m_caso->UsuarioUltimaJustificativa);
    EdtDataUltimaJustificativa->setText(m_caso->DataUltimaJustificativa.isValid()
                                            ? m_caso->DataUltimaJustificativa.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                            : QString());
}

// Turns the codes of the current record into names. Without an active dataset or a row, the codes
// count as empty and both name boxes are cleared.
void TFCadNotaDespachoPrejuizo::mostraNomes()
{
    const korv::db::Dataset& registro = m_caso->Registro;
    const bool temLinha = registro.isActive() && !registro.isEmpty();
    const QString tipo = temLinha ? CampoAtual(registro, QStringLiteral("ID_TIPO")) : QString();
    // An empty type skips the query, because toInt() would turn it into 0 and look up a type the
    // record does not have.
    EdtTipo->setText(tipo.isEmpty() ? QString()
                                    : ConsultaValor(QStringLiteral("select descricao from "
                                                                   "dbo.analise_resultado_tipo_ocorrencia where id_tipo = :t"),
                                                    {tipo.toInt()})
                                          .toString());
    EdtResponsavel->setText(temLinha ? NomeSetorResponsavel(CampoAtual(registro, QStringLiteral("ID_RESPONSAVEL")))
                                     : QString());
    const QString status = temLinha ? CampoAtual(registro, QStringLiteral("STATUS")) : QString();
    RbPendente->setChecked(status == QLatin1String("P"));
    RbResolvida->setChecked(status == QLatin1String("R"));
}

// The case's files, on the web application, with a fresh one-use session; a blank page while
// no saved case is shown.
void TFCadNotaDespachoPrejuizo::mostraArquivo(bool doCaso)
{
    // Stays blank unless the caller asks for the case's files, the case is in Navegando and a web
    // base address is configured. A case still being added or changed therefore shows no files.
    QString endereco = QStringLiteral("about:blank");
    if (doCaso && m_caso->estadoCaso() == Estado::Navegando && !UrlBaseWeb.isEmpty()) {
        const QString pagina = UrlBaseWeb + QStringLiteral("KorvCtrl/gerais/WFAnaliseResultadoNDArquivos.aspx?session=") +
                               SessaoWebUsuario() + QStringLiteral("&Grupo=") + QString::number(m_caso->grupo()) +
                               QStringLiteral("&ND=") + QString::number(m_caso->nd());
        if (EnderecoWebConfigurado(pagina))
            endereco = pagina;
    }
    // The address is stored even when the page is hidden, and the tab change handler navigates to
    // it later. If the page is already in front no tab change will come, so it navigates at once.
    EnderecoArquivo = endereco;
    if (pgPrincipal->currentWidget() == m_abaArquivo)
        navegaArquivo();
}

// The browser is started when the page is looked at, for the first address there is to show.
void TFCadNotaDespachoPrejuizo::navegaArquivo()
{
    // The browser is created at most once and then reused. If creation returns null the member
    // stays null, so the next call tries again.
    if (!m_navegador && EnderecoArquivo != QLatin1String("about:blank") && NavegadorEmbutidoDisponivel())
        if ((m_navegador = CriaNavegadorEmbutido(m_abaArquivo, {})))
            m_abaArquivo->layout()->addWidget(m_navegador->widget());
    // An existing browser is also sent to the blank address, which takes the files of the previous
    // case off the page.
    if (m_navegador)
        m_navegador->navega(QUrl(EnderecoArquivo));
}

// Returns nothing itself: the callers read the group from RetornoPesquisa1 and the note number
// from RetornoPesquisa2 straight afterwards.
void TFCadNotaDespachoPrejuizo::escolheNd()
{
    AbrePesquisa(QStringLiteral("TFPesqRapidaNotaDespacho"));
}

// Starts a case from the note picked in the search.
void TFCadNotaDespachoPrejuizo::IncluirClick()
{
    escolheNd();
    bool grupoOk = false;
    bool ndOk = false;
    const int grupo = RetornoPesquisa1.toInt(&grupoOk);
    const int nd = RetornoPesquisa2.toInt(&ndOk);
    // Both values must parse as integers. An empty text fails toInt(), so a search that returns
    // nothing ends in the cancel path and no case is started.
    if (!grupoOk || !ndOk) {
        CancelarClick();
        return;
    }
    m_caso->inclui(grupo, nd, UsuarioLogado);
    // The new case is not saved yet, so any files still shown for another case are replaced by the
    // blank page.
    mostraArquivo(false);
    // The record page comes to the front and botoes() sets the memo's read-only flag before the
    // focus moves there, so the user can type the occurrence at once.
    pgPrincipal->setCurrentIndex(0);
    botoes();
    MemoOcorrencia->setFocus();
}

// Changes the note of a case still being added. Unlike IncluirClick(), a search without a valid
// result does not cancel the case: it blanks the group and number and leaves the addition in
// progress.
void TFCadNotaDespachoPrejuizo::SB_PesqNDClick()
{
    if (m_caso->estadoCaso() != Estado::Incluindo)
        return;
    escolheNd();
    bool grupoOk = false;
    bool ndOk = false;
    const int grupo = RetornoPesquisa1.toInt(&grupoOk);
    const int nd = RetornoPesquisa2.toInt(&ndOk);
    if (!grupoOk || !ndOk) {
        m_caso->Caso.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).clear();
        m_caso->Caso.fieldByName(QStringLiteral("NUMERO_ND")).clear();
        return;
    }
    // Runs the same start as IncluirClick() again, this time with the newly chosen pair.
    m_caso->inclui(grupo, nd, UsuarioLogado);
    botoes();
}

// A false result from altera() means the change was refused, and the user is told to add a new
// record instead. The page and buttons are refreshed in both cases.
void TFCadNotaDespachoPrejuizo::AlterarClick()
{
    if (!m_caso->altera(UsuarioLogado))
        MensagemSistema(this,
                        QStringLiteral("Não é permitido alterar ocorrências com o status Resolvido. Por favor inclua um "
                                       "novo histórico"),
                        MB_OK);
    pgPrincipal->setCurrentIndex(0);
    botoes();
}

// Saving comes first because mostraArquivo() gives a real address only once the case is back in
// Navegando. If grava() throws, the steps after it are skipped and the current page stays in
// front.
void TFCadNotaDespachoPrejuizo::GravarClick()
{
    m_caso->grava();
    mostraArquivo(true);
    pgPrincipal->setCurrentIndex(1);
    botoes();
}

// Also the way out of IncluirClick() when no note was chosen, so it can run when nothing is being
// edited.
void TFCadNotaDespachoPrejuizo::CancelarClick()
{
    m_caso->cancela();
    pgPrincipal->setCurrentIndex(1);
    botoes();
}

// Opens an existing case by its group and note number.
void TFCadNotaDespachoPrejuizo::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de NDs em Prejuízo");
    pesquisa.config.tabela = QStringLiteral("VIEW_NOTA_DESPACHO_PREJUIZO");
    pesquisa.config.colunas = QStringLiteral("GRUPO AS [Grupo], ND AS [ND], GRUPO_CLIENTE AS [Grupo Cliente], INATIVO");
    pesquisa.config.campos = QStringLiteral("GRUPO,ND,GRUPO_CLIENTE");
    pesquisa.config.campoChave = QStringLiteral("ND");
    pesquisa.config.ordem = QStringLiteral("ND");
    // The returns are named by the column aliases in colunas, not by the table's fields. Their
    // positions decide where they arrive: 0 in RetornoPesquisa1 and 1 in RetornoPesquisa2.
    pesquisa.config.retornos[0] = QStringLiteral("Grupo");
    pesquisa.config.retornos[1] = QStringLiteral("ND");
    pesquisa.rotulos = {QStringLiteral("Grupo"), QStringLiteral("ND"), QStringLiteral("Grupo Cliente")};
    AbrePesquisaConfiguravel(this, pesquisa);
    // Leaving the search without a choice closes the case that was open instead of keeping it on
    // screen.
    if (RetornoPesquisa1.isEmpty() || RetornoPesquisa2.isEmpty()) {
        m_caso->fecha();
        mostraArquivo(false);
        botoes();
        return;
    }
    m_caso->abre(RetornoPesquisa1.toInt(), RetornoPesquisa2.toInt());
    mostraArquivo(true);
    pgPrincipal->setCurrentIndex(1);
    botoes();
}

// Picks the occurrence type of the record being edited. The search also returns the sector
// responsible for that type, so both values reach defineTipo() together.
void TFCadNotaDespachoPrejuizo::SB_PesqSiglaAereaClick()
{
    if (!editando(m_caso->estadoRegistro()))
        return;
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipos de Ocorrência - Análise de Resultado");
    pesquisa.config.tabela = QStringLiteral("VIEW_ANALISE_RESULTADO_TIPO_OCORRENCIA");
    pesquisa.config.colunas = QStringLiteral("ID_TIPO, DESCRICAO, RESPONSAVEL AS [Responsável], ID_RESPONSAVEL");
    pesquisa.config.campos = QStringLiteral("ID_TIPO,DESCRICAO");
    pesquisa.config.campoChave = QStringLiteral("DESCRICAO");
    pesquisa.config.ordem = QStringLiteral("ID_TIPO");
    pesquisa.config.retornos[0] = QStringLiteral("ID_TIPO");
    pesquisa.config.retornos[1] = QStringLiteral("ID_RESPONSAVEL");
    pesquisa.config.camposFiltro[0] = QStringLiteral("ID_RESPONSAVEL");
    // Clears earlier results, so that closing the dialog without a choice does not pass values of
    // a previous search to defineTipo().
    LimpaRetornoPesquisa(1, 4);
    // The dialog is created here rather than through AbrePesquisaConfiguravel() because its first
    // filter, tied to ID_RESPONSAVEL by camposFiltro[0], has to be filled before it is shown.
    TFPesqComplexa* dialogo = TFPesqComplexa::CriaPesqComplexa(this, pesquisa.config);
    dialogo->DefineEditsVisiveis({QStringLiteral("ID Tipo"), QStringLiteral("Descrição")});
    dialogo->MostraFiltro1(true);
    // Only the chosen sector's types are listed.
    dialogo->edtFiltro1()->setText(CampoAtual(m_caso->Registro, QStringLiteral("ID_RESPONSAVEL")));
    MostraFormulario(dialogo, true);
    m_caso->defineTipo(RetornoPesquisa1, RetornoPesquisa2);
}

// Picks the responsible sector from the user groups. The name box is not set here: writing
// ID_RESPONSAVEL raises the record's change signal, which leads to mostraNomes().
void TFCadNotaDespachoPrejuizo::BitBtn1Click()
{
    if (!editando(m_caso->estadoRegistro()))
        return;
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Responsáveis - Análise de Resultado");
    pesquisa.config.tabela = QStringLiteral("KORVGRUPO");
    pesquisa.config.colunas = QStringLiteral("IDGRUPO AS [ID], GRUPO");
    pesquisa.config.campos = QStringLiteral("IDGRUPO,GRUPO");
    pesquisa.config.campoChave = QStringLiteral("GRUPO");
    pesquisa.config.ordem = QStringLiteral("IDGRUPO");
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.rotulos = {QStringLiteral("ID Responsável"), QStringLiteral("Grupo")};
    const QString setor = AbrePesquisaConfiguravel(this, pesquisa);
    GravaRetorno(m_caso->Registro, QStringLiteral("ID_RESPONSAVEL"), setor);
}

void TFCadNotaDespachoPrejuizo::PlanilhaClick()
{
    AbreRelatorioGeral(this, "FiltroRelatorio", QStringLiteral("Planilha de NDs em Prejuízo"), false);
}

// Describes the expected spreadsheet columns and the table that receives them, then leaves the
// import to the shared routine.
void TFCadNotaDespachoPrejuizo::ImportarClick()
{
    const LayoutImportacao layout{.nome = QStringLiteral("NOTA_DESPACHO_PREJUIZO"),
                                  .tabelaReal = QStringLiteral("dbo.planilha_nota_despacho_prejuizo"),
                                  .colunas = {QStringLiteral("Grupo"), QStringLiteral("ND"), QStringLiteral("Responsavel"),
                                              QStringLiteral("Codigo_Ocorrencia"), QStringLiteral("Status"),
                                              QStringLiteral("Ocorrencia")}};
    // The open case may be among the imported rows, so it is read again under the same group and
    // number. This happens only after an import that reports success and with a saved case on
    // screen.
    if (ImportaPlanilhaTela(this, *FDMDataBase->ADODatabase, layout) && m_caso->estadoCaso() == Estado::Navegando)
        m_caso->abre(m_caso->grupo(), m_caso->nd());
    botoes();
}
