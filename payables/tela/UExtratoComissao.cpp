/*
 * Runs the commission statement of one agent: period, generation, sheet and mail, with the agent's
 * other entries in two tabs. The widgets hold the period and m_extrato does the work, reaching the
 * screen, the web session and the mail through the functions that ligaModelo installs. Each button
 * copies the period into the model just before its action, inside executa, which handles the
 * exceptions. A new agent goes to the model and both entry screens, a new date only to the one-off
 * entries.
 */
#include "payables/tela/UExtratoComissao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "payables/modelo/UMovimentoComissao.h"
#include "payables/tela/UTelasPagar.h"
#include "platform/db/DbError.h"

namespace {

QDateEdit* seletorData(QWidget* pai, const QString& nome, const QDate& data)
{
    auto* seletor = new QDateEdit(data, pai);
    seletor->setObjectName(nome);
    seletor->setCalendarPopup(true);
    seletor->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return seletor;
}

// Embeds an entry screen in a group box and adds it as a tab. Clearing the window flags turns the
// screen into an ordinary child, which would otherwise open as a window of its own; changing
// parent or flags hides a widget, hence the explicit show().
QGroupBox* caixa(QTabWidget* abas, const QString& nome, const QString& titulo, QWidget* tela)
{
    auto* grupo = new QGroupBox(abas);
    grupo->setObjectName(nome);
    auto* layout = new QVBoxLayout(grupo);
    layout->setContentsMargins(0, 0, 0, 0);
    tela->setParent(grupo);
    tela->setWindowFlags(Qt::Widget);
    layout->addWidget(tela);
    tela->show();
    abas->addTab(grupo, titulo);
    return grupo;
}

}  // namespace

TFExtratoComissao::TFExtratoComissao(QWidget* owner, korv::db::Connection* comissao, const QString& agente, const QDate& hoje)
    : QWidget(owner), m_agente(agente.trimmed().toUpper()), m_extrato(comissao, FDMDataBase->ADODatabase)
{
    setObjectName(QStringLiteral("FExtratoComissao"));
    setWindowTitle(QStringLiteral("Extrato de Comissão"));
    // The day comes in as a parameter, so the caller can fix the default period instead of
    // depending on the clock.
    const auto [inicio, fim] = SemanaAnteriorComissao(hoje);
    auto* layout = new QVBoxLayout(this);
    auto* periodo = new QHBoxLayout;
    dtpDataIni = seletorData(this, QStringLiteral("dtpDataIni"), inicio);
    dtpDataFim = seletorData(this, QStringLiteral("dtpDataFim"), fim);
    periodo->addWidget(new QLabel(QStringLiteral("Período"), this));
    periodo->addWidget(dtpDataIni);
    periodo->addWidget(new QLabel(QStringLiteral("até"), this));
    periodo->addWidget(dtpDataFim);
    // Takes the member pointer by reference and fills it in, so the member is valid once the call
    // returns. Buttons appear in the order of the calls, and every click goes through executa.
    const auto botao = [this, periodo](QPushButton*& b, const QString& nome, const QString& legenda, std::function<void()> acao) {
        b = new QPushButton(legenda, this);
        b->setObjectName(nome);
        AoClicar(b, this, [this, acao = std::move(acao)] { executa(acao); });
        periodo->addWidget(b);
    };
    botao(cmdGerar, QStringLiteral("cmdGerar"), QStringLiteral("Gerar"), [this] { cmdGerarClick(); });
    botao(BitBtn1, QStringLiteral("BitBtn1"), QStringLiteral("Planilha"), [this] { BitBtn1Click(); });
    botao(cmdEnviar, QStringLiteral("cmdEnviar"), QStringLiteral("Enviar"), [this] { cmdEnviarClick(); });
    periodo->addStretch(1);
    botao(Sair, QStringLiteral("Sair"), QStringLiteral("Sair"), [this] { SairClick(); });
    Sair->hide();  // the panel lives inside the movement, which closes it
    layout->addLayout(periodo);

    pgLancamentos = new QTabWidget(this);
    pgLancamentos->setObjectName(QStringLiteral("pgLancamentos"));
    // Needs the two date pickers already created, since InicioTexto and FimTexto read them.
    Lancamentos = new TFCadMovimentoComissaoLancamento(this, m_agente, InicioTexto(), FimTexto());
    Constantes = new TFCadMovimentoComissaoLancamentoConstante(this, m_agente);
    gbLancamentos = caixa(pgLancamentos, QStringLiteral("gbLancamentos"), QStringLiteral("Outros Lançamentos"), Lancamentos);
    gbConstante = caixa(pgLancamentos, QStringLiteral("gbConstante"), QStringLiteral("Outros Lançamentos Constantes"), Constantes);
    layout->addWidget(pgLancamentos, 1);

    // Connected only after the entry screens exist, because the handler uses Lancamentos.
    for (QDateEdit* seletor : {dtpDataIni, dtpDataFim})
        connect(seletor, &QDateEdit::dateChanged, this, [this] { dtpDataIniChange(); });
    m_extrato.Agente = m_agente;
    ligaModelo();
    HabilitaExtrato();
}

void TFExtratoComissao::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    CarregaImagensFormulario(this);
}

// Gives the model its way out to the screen and to the services, so the model itself needs no
// widget. Some of the functions capture this panel; the model is a member of it, so they do not
// outlive it.
void TFExtratoComissao::ligaModelo()
{
    TelaExtratoComissao& tela = m_extrato.Tela;
    tela.mensagem = [this](const QString& texto, int icone) { MensagemSistema(this, texto, MB_OK | IconeMensagemPagar(icone)); };
    // The field name sent by the model is ignored: the focus goes to the start date in every case.
    tela.foco = [this](const QString&) { dtpDataIni->setFocus(); };
    tela.sessaoWeb = [] { return SessaoWebUsuario(); };
    tela.baixa = [](const QString& sessao, const QStringList& linhas, const QString& arquivo) {
        CursorEspera espera;
        return BaixaRelatorioSessao(sessao, linhas, arquivo);
    };
    tela.abre = [](const QString& arquivo) { AbridorPaginasWeb()(arquivo); };
    tela.envia = [](const EmailExtratoComissao& email) {
        return EnviaEmailSimples(email.assunto, email.para, email.copia, false, email.corpo, email.anexo);
    };
    tela.copia = [] {
        QString lista;
        // The copy list is looked up by the names of this screen and of the button's handler, so
        // these texts are keys and not labels. When nothing is filled in, the list returned is
        // empty.
        BuscaListaEmail(QStringLiteral("FExtratoComissao"), QStringLiteral("cmdEnviarClick"), false, lista);
        return lista;
    };
    tela.caminho = [](const QString& nome) { return CaminhoPastaSistema(nome); };
}

// An Abort ends the action silently, and its handler stands first so that the general one does not
// show it as an error. Other standard exceptions are shown to the user and do not leave the click.
void TFExtratoComissao::executa(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const korv::db::Abort&) {
    } catch (const std::exception& erro) {
        TrataExcecao(this, erro);
    }
}

void TFExtratoComissao::cmdGerarClick()
{
    // Changing a picker does not update the model, so the period is copied at each action; without
    // this the statement would use the dates of an earlier click.
    m_extrato.Inicio = dtpDataIni->date();
    m_extrato.Fim = dtpDataFim->date();
    CursorEspera espera;
    m_extrato.Gerar();
}

void TFExtratoComissao::BitBtn1Click()
{
    m_extrato.Inicio = dtpDataIni->date();
    m_extrato.Fim = dtpDataFim->date();
    m_extrato.Planilha();
}

void TFExtratoComissao::cmdEnviarClick()
{
    m_extrato.Inicio = dtpDataIni->date();
    m_extrato.Fim = dtpDataFim->date();
    m_extrato.Enviar();
}

void TFExtratoComissao::SairClick()
{
    close();
}

QString TFExtratoComissao::InicioTexto() const
{
    return dtpDataIni->date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString TFExtratoComissao::FimTexto() const
{
    return dtpDataFim->date().toString(QStringLiteral("dd/MM/yyyy"));
}

void TFExtratoComissao::DefineAgente(const QString& agente)
{
    // Same normalization as in the constructor: " ab " becomes "AB", and a text of blanks becomes
    // empty, which disables the panel through HabilitaExtrato.
    m_agente = agente.trimmed().toUpper();
    m_extrato.Agente = m_agente;
    HabilitaExtrato();
    Lancamentos->DefineAgente(m_agente);
    Constantes->DefineAgente(m_agente);
}

// The constant entries take no period, so only the one-off entries follow the dates.
void TFExtratoComissao::dtpDataIniChange()
{
    Lancamentos->DefinePeriodo(InicioTexto(), FimTexto());
}

// Disabling the group boxes also disables the entry screens inside them. It must run after the
// pickers, buttons and boxes are created, so the constructor calls it last.
void TFExtratoComissao::HabilitaExtrato()
{
    const bool comAgente = !m_agente.isEmpty();
    // "Planilha" and "Enviar" need an agent as well: they ask for its statement.
    for (QWidget* controle : std::initializer_list<QWidget*>{dtpDataIni, dtpDataFim, cmdGerar, BitBtn1, cmdEnviar, gbLancamentos,
                                                             gbConstante})
        controle->setEnabled(comAgente);
}
