/*
 * Runs a window that keeps one client's tariff context in a row of widgets and opens a chosen
 * service screen below it. Leaving the tax id field loads the client's name, and the group search
 * fills the model list from the tariff kind and group set at that moment. Choosing an option opens
 * its screen by class name; if that screen is a TelaServico it receives this window as its
 * context. The screen then reads and changes the same widgets through the ContextoServicos
 * overrides, so there is no second copy of the context to keep in step. Kind and group have to be
 * set before the group search, and a model is selected after it, because the search rebuilds the
 * model list.
 */
#include "tariffs/UServicos.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Look.h"

namespace {

// Shown from construction until the first window state change, and afterwards while the window is
// minimised; changeEvent switches between this title and the shorter one.
const QString kTitulo = QStringLiteral("Cadastro de Serviços");
const QString kTituloAberto = QStringLiteral("Serviços");

// The user can neither type in the field nor reach it with Tab or the mouse; its text comes from
// setText in the handlers.
QLineEdit* criaLeitura(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

}  // namespace

// Built at the first call and shared afterwards. The position in this list is also the index in
// the combo, so cbbOpcoesCadServicosClick finds the class by position, not by text: index 1 opens
// TFCadTarifaGeneralidade. A new entry may go anywhere, since both sides read the same list.
const std::vector<OpcaoServicos>& TFServicos::Opcoes()
{
    static const std::vector<OpcaoServicos> opcoes = {
        {QStringLiteral("Cadastro de Serviços"), QStringLiteral("TFCadServico")},
        {QStringLiteral("Generalidade x Localização"), QStringLiteral("TFCadTarifaGeneralidade")},
        {QStringLiteral("Generalidade x Sigla Aérea"), QStringLiteral("TFCadTarifaGeneralidadeExcecaoSiglaAerea")},
        {QStringLiteral("Generalidade x Cidade"), QStringLiteral("TFCadTarifaGeneralidadeExcecao")},
        {QStringLiteral("Generalidade x Cidade x Redespacho"),
         QStringLiteral("TFCadTarifaGeneralidadeExcecaoRedespacho")},
        {QStringLiteral("Generalidade x Sigla Aérea x Localização"),
         QStringLiteral("TFCadTarifaGeneralidadeExcecaoSiglaAereaLocalizacao")},
        {QStringLiteral("Confrete x Serviço"), QStringLiteral("TFCadConfreteServico")},
        {QStringLiteral("Outras Opções - Serviço x Generalidade"), QStringLiteral("TFCadServicoGeneralidade")},
        {QStringLiteral("Outras Opções - Serviço x Localização"), QStringLiteral("TFCadServicoLocalizacao")},
        {QStringLiteral("Outras Opções - Serviço x Cubagem"), QStringLiteral("TFCadServicoCubagem")},
        {QStringLiteral("Outras Opções - Serviço x CNPJ/CPF"), QStringLiteral("TFCadServicoCnpjCpf")},
        {QStringLiteral("Outras Opções - Serviço x Cidade"), QStringLiteral("TFCadServicoCidade")},
        {QStringLiteral("Outras Opções - Serviço x Estado x Sigla Aérea"),
         QStringLiteral("TFCadServicoEstadoSiglaAerea")},
        {QStringLiteral("Outras Opções - Serviço x Cidade x Trecho"),
         QStringLiteral("TFCadServicoCidadeSiglaAereaTrecho")},
    };
    return opcoes;
}

// A class that already has a title in the registry keeps it; the option's text fills an empty one.
TFServicos::TFServicos(QWidget* parent) : korv::ui::Form(parent)
{
    montaTela();
    // The options' texts name their screens in the message of one that is not available yet.
    for (const OpcaoServicos& opcao : Opcoes())
        if (korv::ui::FormRegistry::title(opcao.classe).isEmpty())
            korv::ui::FormRegistry::setTitle(opcao.classe, opcao.texto);
}

// Left to Qt, m_pagina would be deleted in the QWidget destructor, when the TFServicos part and
// its ContextoServicos overrides are already gone. Deleting it here takes it out of its parent's
// children, so it is not deleted twice.
TFServicos::~TFServicos()
{
    // The embedded screen goes first: it may still read the context while it closes.
    delete m_pagina;
}

QWidget* TFServicos::TelaAtual() const
{
    return m_pagina->TelaAtual();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFServicos::montaTela()
{
    setObjectName(QStringLiteral("FServicos"));
    setWindowTitle(kTitulo);
    // CustomizeWindowHint switches off the default title bar buttons, so just the listed ones
    // appear: minimise and close, but no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(montaContexto());

    auto* rotuloOpcoes = new QLabel(QStringLiteral("Selecione uma das Opções do Cadastro de Serviços"), this);
    rotuloOpcoes->setObjectName(QStringLiteral("lblOpcoes"));
    layout->addWidget(rotuloOpcoes);
    cbbOpcoesCadServicos = new QComboBox(this);
    cbbOpcoesCadServicos->setObjectName(QStringLiteral("cbbOpcoesCadServicos"));
    for (const OpcaoServicos& opcao : Opcoes())
        cbbOpcoesCadServicos->addItem(opcao.texto);
    // Qt selects the first item added to an empty combo; -1 undoes that, so the list does not show
    // an option as chosen while no screen is open.
    cbbOpcoesCadServicos->setCurrentIndex(-1);
    layout->addWidget(cbbOpcoesCadServicos);
    // The activated signal comes from a choice by the user, even of the item already current, and
    // not from setCurrentIndex. Choosing the same option again therefore runs the handler again.
    connect(cbbOpcoesCadServicos, &QComboBox::activated, this,
            [this](int indice) { acao([this, indice] { cbbOpcoesCadServicosClick(indice); }); });

    pgCtrl = new QTabWidget(this);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));
    TabSheet1 = new QWidget(pgCtrl);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* pagina = new QVBoxLayout(TabSheet1);
    pagina->setContentsMargins(0, 0, 0, 0);
    m_pagina = new THubTelas(TabSheet1);
    m_pagina->setObjectName(QStringLiteral("pnlTela"));
    pagina->addWidget(m_pagina);
    pgCtrl->addTab(TabSheet1, QString());
    // The page stays hidden until the first valid option is chosen; the handler shows it.
    pgCtrl->setVisible(false);
    layout->addWidget(pgCtrl, 1);

    // The window can be built without the data module; the query and the procedure then get a null
    // connection.
    korv::db::Connection* conexao = FDMDataBase ? FDMDataBase->ADODatabase : nullptr;
    Qry_Cliente = new korv::db::Dataset(this);
    Qry_Cliente->setObjectName(QStringLiteral("Qry_Cliente"));
    Qry_Cliente->setConnection(conexao);
    Qry_Cliente->setSql(QStringLiteral(
        "select codigo_cnpj_cpf, nome, sig_grupogeneralidade, sig_grupoaerea, sig_gruporodoviario, "
        "sig_grupocorreio, sig_grupoexpressa from dbo.cliente where codigo_cnpj_cpf = :codigo_cnpj_cpf"));
    Stored_PesquisaTarifas = new korv::db::StoredProc(this);
    Stored_PesquisaTarifas->setObjectName(QStringLiteral("Stored_PesquisaTarifas"));
    Stored_PesquisaTarifas->setConnection(conexao);
    Stored_PesquisaTarifas->setProcedureName(QStringLiteral("STORED_PESQUISA_TARIFAS"));
    resize(1100, 780);
}

QWidget* TFServicos::montaContexto()
{
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("pnlContexto"));
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    // Each label goes in row 0 at the current column, and the field below it then advances the
    // column, so a label has to be added before its field. The tax id takes column 0 and its
    // button 1; the name takes 2, the kind 3, the group 4 and its button 5, the model 6. This is
    // why the stretch for the name is set on coluna - 1, which is 2.
    int coluna = 0;
    auto rotulo = [&](const QString& texto) {
        grade->addWidget(new QLabel(texto, painel), 0, coluna);
    };

    rotulo(QStringLiteral("CNPJ / CPF"));
    edtCnpj = new QLineEdit(painel);
    edtCnpj->setObjectName(QStringLiteral("edtCnpj"));
    // Fourteen characters hold a CNPJ without punctuation, and a CPF fits too. QLineEdit cuts text
    // from setText to this length as well, so DefineCnpj expects the bare number.
    edtCnpj->setMaxLength(14);
    edtCnpj->setMaximumWidth(130);
    grade->addWidget(edtCnpj, 1, coluna++);
    SB_PesqCNPJ = CriaBotaoPesquisa(painel, QStringLiteral("SB_PesqCNPJ"), QStringLiteral("Pesquisa de clientes"));
    grade->addWidget(SB_PesqCNPJ, 1, coluna++);

    rotulo(QStringLiteral("Razão social"));
    dbEdtRazaoSocial = criaLeitura(painel, QStringLiteral("dbEdtRazaoSocial"));
    grade->addWidget(dbEdtRazaoSocial, 1, coluna++);
    grade->setColumnStretch(coluna - 1, 1);

    rotulo(QStringLiteral("Tipo de Tarifa"));
    cbbTpTarifa = new QComboBox(painel);
    cbbTpTarifa->setObjectName(QStringLiteral("cbbTpTarifa"));
    cbbTpTarifa->addItems(ItensTipoTarifa());
    cbbTpTarifa->setCurrentIndex(-1);
    grade->addWidget(cbbTpTarifa, 1, coluna++);

    rotulo(QStringLiteral("Grupo"));
    EdtGrupoTarifa = criaLeitura(painel, QStringLiteral("EdtGrupoTarifa"));
    EdtGrupoTarifa->setMaximumWidth(50);
    grade->addWidget(EdtGrupoTarifa, 1, coluna++);
    SB_PesqGrupoCliente =
        CriaBotaoPesquisa(painel, QStringLiteral("SB_PesqGrupoCliente"), QStringLiteral("Pesquisa de grupos"));
    grade->addWidget(SB_PesqGrupoCliente, 1, coluna++);

    rotulo(QStringLiteral("Modelo"));
    cbbModTarifa = new QComboBox(painel);
    cbbModTarifa->setObjectName(QStringLiteral("cbbModTarifa"));
    cbbModTarifa->setMinimumWidth(220);
    grade->addWidget(cbbModTarifa, 1, coluna++);

    AoSair(edtCnpj, this, [this] { edtCnpjExit(); });
    AoClicar(SB_PesqCNPJ, this, [this] { SB_PesqCNPJClick(); });
    AoClicar(SB_PesqGrupoCliente, this, [this] { SB_PesqGrupoClienteClick(); });
    return painel;
}

void TFServicos::acao(const std::function<void()>& handler)
{
    ExecutaAcao(this, handler);
}

void TFServicos::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    MantemNoTopo(this);
    CarregaImagensFormulario(this);
}

void TFServicos::changeEvent(QEvent* event)
{
    korv::ui::Form::changeEvent(event);
    // Qt also sends this event for changes other than minimising, hence the isMinimized test.
    if (event->type() == QEvent::WindowStateChange)
        setWindowTitle(isMinimized() ? kTitulo : kTituloAberto);
}

// ---- The client ------------------------------------------------------------------------------

void TFServicos::edtCnpjExit()
{
    const QString cnpj = edtCnpj->text().trimmed();
    // An empty id runs no query and shows no message, so the user can pass through the field.
    if (cnpj.isEmpty())
        return;
    // The old result and name are dropped before the new query, so an id that is not found does
    // not keep the previous client's name beside it.
    Qry_Cliente->close();
    dbEdtRazaoSocial->clear();
    Qry_Cliente->setParamValues({cnpj});
    Qry_Cliente->open();
    if (Qry_Cliente->isEmpty()) {
        Qry_Cliente->close();
        MensagemSistema(this, QStringLiteral("Cliente não encontrado."), MB_ICONINFORMATION);
        edtCnpj->setFocus();
        return;
    }
    // The dataset stays open on the client's row, so its group columns can still be read after
    // this handler.
    dbEdtRazaoSocial->setText(Qry_Cliente->fieldByName(QStringLiteral("NOME")).asString());
}

void TFServicos::SB_PesqCNPJClick()
{
    const QString cnpj = PesquisaClienteServicos(this);
    // An empty answer means that no client was chosen, and the context stays as it is.
    if (cnpj.isEmpty())
        return;
    edtCnpj->setText(cnpj);
    // Setting the text does not make the field lose focus, so the lookup of the name is called
    // directly.
    edtCnpjExit();
}

QString TFServicos::Cnpj() const
{
    return edtCnpj->text().trimmed();
}

void TFServicos::DefineCnpj(const QString& cnpj)
{
    edtCnpj->setText(cnpj.trimmed());
    edtCnpjExit();
}

QString TFServicos::NomeCliente() const
{
    return dbEdtRazaoSocial->text();
}

// ---- Tariff kind, group and model --------------------------------------------------------------

QString TFServicos::LetraTipoTarifa() const
{
    return cbbTpTarifa->currentIndex() < 0 ? QString() : LetraDoTipoTarifa(cbbTpTarifa->currentText());
}

void TFServicos::SelecionaTipoTarifa(const QString& letra)
{
    // findText gives -1 for an item that is not in the list, and setCurrentIndex(-1) then clears
    // the selection; an unknown letter leaves no kind chosen.
    cbbTpTarifa->setCurrentIndex(cbbTpTarifa->findText(ItemDoTipoTarifa(letra)));
}

void TFServicos::LimpaTipoTarifa()
{
    cbbTpTarifa->setCurrentIndex(-1);
}

QString TFServicos::Grupo() const
{
    return EdtGrupoTarifa->text().trimmed();
}

void TFServicos::PreSelecionaGrupo(const QString& grupo)
{
    // Kept for the next group search, which uses it once in place of the lookup window.
    m_grupoPreSelecionado = grupo.trimmed();
}

void TFServicos::PesquisaGrupo()
{
    SB_PesqGrupoClienteClick();
}

void TFServicos::SB_PesqGrupoClienteClick()
{
    korv::ui::BusyCursor ampulheta;
    // The stored group is taken and cleared in one step. After PreSelecionaGrupo("PAD"), the first
    // PesquisaGrupo puts PAD in the field without a lookup, and the second one opens the lookup.
    const QString preSelecionado = std::exchange(m_grupoPreSelecionado, QString());
    const QString grupo =
        preSelecionado.isEmpty() ? AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")) : preSelecionado;
    if (!grupo.trimmed().isEmpty())
        EdtGrupoTarifa->setText(grupo.trimmed());
    // The models are reloaded even when the lookup gives no group: the previous group stays, and a
    // tariff kind changed since the last search takes effect here.
    carregaModelos();
}

// Puts the first column of each row returned for the current kind and group in the combo, then
// selects the first one, or none when there are no rows. Any earlier choice is lost, so
// SelecionaModelo has to come after this.
void TFServicos::carregaModelos()
{
    cbbModTarifa->clear();
    Stored_PesquisaTarifas->close();
    Stored_PesquisaTarifas->paramByName(QStringLiteral("@TIPO")).value = LetraTipoTarifa();
    Stored_PesquisaTarifas->paramByName(QStringLiteral("@SIG_GRUPOCLIENTE")).value = Grupo();
    Stored_PesquisaTarifas->open();
    for (; !Stored_PesquisaTarifas->eof(); Stored_PesquisaTarifas->next())
        cbbModTarifa->addItem(Stored_PesquisaTarifas->field(0).asString());
    Stored_PesquisaTarifas->close();
    cbbModTarifa->setCurrentIndex(cbbModTarifa->count() > 0 ? 0 : -1);
}

QString TFServicos::TextoModelo() const
{
    return cbbModTarifa->currentIndex() < 0 ? QString() : cbbModTarifa->currentText();
}

void TFServicos::SelecionaModelo(int numero)
{
    // Compares the number read from each item's text, and the first match wins. With no match the
    // selection is cleared and TextoModelo returns an empty text.
    for (int i = 0; i < cbbModTarifa->count(); ++i) {
        if (NumeroDoModelo(cbbModTarifa->itemText(i)) == numero) {
            cbbModTarifa->setCurrentIndex(i);
            return;
        }
    }
    cbbModTarifa->setCurrentIndex(-1);
}

// ---- Options ---------------------------------------------------------------------------------

void TFServicos::cbbOpcoesCadServicosClick(int indice)
{
    // The index goes straight into the vector below, so -1 or a value past the end must stop here.
    if (indice < 0 || indice >= int(Opcoes().size()))
        return;
    pgCtrl->setVisible(true);
    pgCtrl->setCurrentWidget(TabSheet1);
    // A screen that does not implement TelaServico still opens, but without a context.
    m_pagina->Abre(Opcoes()[std::size_t(indice)].classe, [this](QWidget* tela) {
        if (auto* servico = dynamic_cast<TelaServico*>(tela))
            servico->DefineContexto(this);
    });
}
