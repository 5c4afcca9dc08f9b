/*
 * Builds the lookup dialogs and carries a search from the typed filter values to the chosen row.
 * The base class creates the widgets and the read-only query, and routes keys and handler errors;
 * the simple lookup on top of it is driven by one settings struct copied at construction. Showing
 * the dialog runs the first search, Localizar repeats it, and confirming saves the filters, copies
 * the current row into the global result registers and only then closes the query. Cancelling
 * empties registers instead and saves no filters. The last function registers the dialog classes
 * by name.
 */
#include "forms/UPesqSimples.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UConfiguraGrid.h"
#include "forms/UPesqComplexaCliente.h"
#include "forms/UPesqComplexaClienteClassificacao.h"
#include "forms/UPesqComplexaTransportadoraFilial.h"
#include "forms/UPesqComplexaVeiculoClassificacao.h"
#include "forms/UPesqDiversosColeta.h"
#include "forms/UPesqSimplesAgente.h"
#include "forms/UPesqSimplesBanco.h"
#include "forms/UPesqSimplesCapacidade.h"
#include "forms/UPesqSimplesCidade.h"
#include "forms/UPesqSimplesConteudo.h"
#include "forms/UPesqSimplesCubagem.h"
#include "forms/UPesqSimplesEmbalagem.h"
#include "forms/UPesqSimplesEstado.h"
#include "forms/UPesqSimplesGeneralidade.h"
#include "forms/UPesqSimplesGrupoCliente.h"
#include "forms/UPesqSimplesGrupoEmpresa.h"
#include "forms/UPesqSimplesVendedor.h"
#include "forms/UPesqSimplesModeloVeiculo.h"
#include "forms/UPesqSimplesMotorista.h"
#include "forms/UPesqSimplesOperador.h"
#include "forms/UPesqSimplesPAB.h"
#include "forms/UPesqSimplesPais.h"
#include "forms/UPesqSimplesSeguradora.h"
#include "forms/UPesqSimplesSiglaAerea.h"
#include "forms/UPesqSimplesTarifaAWB.h"
#include "forms/UPesqSimplesTarifaAWBExpressaTAM.h"
#include "forms/UPesqSimplesTarifaAWBExpressaVARIG.h"
#include "forms/UPesqSimplesTarifaAerea.h"
#include "forms/UPesqSimplesTarifaCorreio.h"
#include "forms/UPesqSimplesTarifaExpressa.h"
#include "forms/UPesqSimplesTarifaRodoviaria.h"
#include "forms/UPesqSimplesTransportadora.h"
#include "forms/UPesqSimplesUsuario.h"
#include "forms/UPesqSimplesVeiculo.h"
#include "platform/ui/FormRegistry.h"
#include "forms/UFuncoesTela.h"

using korv::ui::DBNavigator;

namespace {

// Pads the number to two digits, so 1 gives "Edit01" and 10 gives "Edit10". RestauraFiltros reads
// the ini with these keys, so changing the format would lose the values already remembered.
QString chaveEdit(int n)
{
    return QStringLiteral("Edit%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The order is a contract: the value read under position i here is element i of the array handed
// to restauraValoresFiltros.
const std::array<const char*, 6> kChavesFiltros = {"Filtro01", "Filtro11", "Filtro02",
                                                   "Filtro22", "Filtro03", "Filtro33"};

// "Edt1,Edt2,..." with one edit per column of the list.
QString editsDasColunas(const QString& colunas)
{
    // The count is commas plus one: "SIGLA,NOME,CGC" has two commas and gives "Edt1,Edt2,Edt3". A
    // blank list is handled apart, since it would otherwise count as one column; it gives an empty
    // string.
    QStringList nomes;
    const int quantidade = colunas.trimmed().isEmpty() ? 0 : int(colunas.count(QLatin1Char(','))) + 1;
    for (int i = 1; i <= quantidade; ++i)
        nomes << QStringLiteral("Edt%1").arg(i);
    return nomes.join(QLatin1Char(','));
}


}  // namespace

// --- TFPesqBase ------------------------------------------------------------------------------------

TFPesqBase::TFPesqBase(QWidget* parent, const QString& nomeBotaoPesquisa) : korv::ui::DialogForm(parent)
{
    // The query takes a null database when the data module does not exist yet, so the dialog can
    // still be constructed. It is owned by the dialog, as is the data source that the grid and
    // navigator share.
    QrySelecao = new korv::db::Dataset(FDMDataBase ? FDMDataBase->ADODatabase : nullptr, {}, this);
    QrySelecao->setObjectName(QStringLiteral("QrySelecao"));
    QrySelecao->setReadOnly(true);
    DSSelecao = new korv::ui::DataSource(QrySelecao, this);
    DSSelecao->setObjectName(QStringLiteral("DSSelecao"));
    montaTela(nomeBotaoPesquisa);
}

// Creates the widgets in an order that matters: DefineEditsVisiveis needs the edits and labels to
// exist, and the final centring needs the complete layout to know the size.
void TFPesqBase::montaTela(const QString& nomeBotaoPesquisa)
{
    setWindowTitle(QStringLiteral("Pesquisa"));
    m_layout = new QVBoxLayout(this);

    pnlPesquisa = new QWidget(this);
    pnlPesquisa->setObjectName(QStringLiteral("pnlPesquisa"));
    m_layoutEdits = new QGridLayout(pnlPesquisa);
    m_layoutEdits->setContentsMargins(0, 0, 0, 0);
    static const std::array<const char*, 3> nomesRotulos = {"lblPesquisa", "Label1", "Label2"};
    // All ten edits are created even though only three get a label and a place in the layout.
    // RestauraFiltros, GravaFiltros and the search builder work on the full array, so none may
    // stay null; the other seven remain hidden unless a subclass places them.
    for (int i = 0; i < 10; ++i) {
        auto* edit = new QLineEdit(pnlPesquisa);
        edit->setObjectName(QStringLiteral("Edt%1").arg(i + 1));
        MaiusculasAoDigitar(edit);
        m_edits[std::size_t(i)] = edit;
        if (i < 3) {
            auto* rotulo = new QLabel(pnlPesquisa);
            rotulo->setObjectName(QLatin1String(nomesRotulos[std::size_t(i)]));
            rotulo->setBuddy(edit);
            m_rotulos[std::size_t(i)] = rotulo;
            m_layoutEdits->addWidget(rotulo, 0, i);
            m_layoutEdits->addWidget(edit, 1, i);
        } else {
            edit->setVisible(false);
        }
    }
    CbContem = new QCheckBox(QStringLiteral("&Contém"), pnlPesquisa);
    CbContem->setObjectName(QStringLiteral("CbContem"));
    m_layoutEdits->addWidget(CbContem, 1, 3);
    BotaoPesquisa = new QPushButton(QStringLiteral("Localizar (F10)"), pnlPesquisa);
    BotaoPesquisa->setObjectName(nomeBotaoPesquisa);
    BotaoPesquisa->setToolTip(QStringLiteral("Pressione F10 para efetuar pesquisa"));
    // Push buttons in a QDialog are auto-default, so Enter could click one of them. Turning this
    // off here and on the two buttons below leaves Enter to previewKeyDown.
    BotaoPesquisa->setAutoDefault(false);
    m_layoutEdits->addWidget(BotaoPesquisa, 1, 5);
    // The empty column 6 absorbs the spare width, which keeps the edits and the button together on
    // the left.
    m_layoutEdits->setColumnStretch(6, 1);
    m_layout->addWidget(pnlPesquisa);
    // Two blank captions show the first two edits and hide the third. This is the state that
    // remains when a lookup configures no captions.
    DefineEditsVisiveis({QString(), QString()});

    DBGrid_Nivel1 = new korv::ui::DBGrid(this);
    DBGrid_Nivel1->setObjectName(QStringLiteral("DBGrid_Nivel1"));
    DBGrid_Nivel1->setDataSource(DSSelecao);
    DBGrid_Nivel1->setReadOnly(true);
    DBGrid_Nivel1->setRowSelect(true);
    DBGrid_Nivel1->setMinimumSize(520, 240);
    m_layout->addWidget(DBGrid_Nivel1, 1);

    auto* rodape = new QHBoxLayout;
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DSSelecao);
    DBNavigator1->setVisibleButtons(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    rodape->addWidget(DBNavigator1);
    lblMessage = new QLabel(QStringLiteral("'Processando dados da tabela ...'"), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setVisible(false);
    rodape->addWidget(lblMessage, 1);
    btnConfirma = new QPushButton(QStringLiteral("OK"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setAutoDefault(false);
    rodape->addWidget(btnConfirma);
    btnFechar = new QPushButton(QStringLiteral("Cancela"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);
    rodape->addWidget(btnFechar);
    m_layout->addLayout(rodape);

    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        // The size must be settled first, because the centring subtracts the centre of the
        // dialog's own rectangle from that of the screen's available area.
        adjustSize();
        move(tela->availableGeometry().center() - rect().center());
    }
}

// Works by position: with one caption, edit 1 is shown and edits 2 and 3 are hidden with blank
// labels, as value(i) gives an empty string past the end. Captions after the third are ignored.
// Hiding does not clear an edit, so its text is still saved and still passed to the search.
void TFPesqBase::DefineEditsVisiveis(const QStringList& rotulos)
{
    for (int i = 0; i < 3; ++i) {
        const bool visivel = i < rotulos.size();
        m_rotulos[std::size_t(i)]->setText(rotulos.value(i));
        m_rotulos[std::size_t(i)]->setVisible(visivel);
        m_edits[std::size_t(i)]->setVisible(visivel);
    }
}

void TFPesqBase::DefineColunasGrade(const std::vector<std::pair<QString, QString>>& colunas)
{
    std::vector<korv::ui::GridColumn> grade;
    for (const auto& [campo, titulo] : colunas) {
        korv::ui::GridColumn coluna;
        coluna.fieldName = campo;
        coluna.title = titulo;
        grade.push_back(coluna);
    }
    DBGrid_Nivel1->setColumns(std::move(grade));
}

QString TFPesqBase::valorAtual(const QString& campo) const
{
    // The checks come before the field access, so a register without a column, a closed query and
    // an empty list all yield an empty string instead of a field lookup.
    if (campo.trimmed().isEmpty() || !QrySelecao->isActive() || QrySelecao->isEmpty())
        return {};
    return QrySelecao->fieldByName(campo.trimmed()).asString();
}

// Registers whose column is blank keep their previous value; a set column on an empty result
// writes an empty string. The limit may not exceed 7, the size of CampoRetorno.
void TFPesqBase::CopiaRetornos(int ate)
{
    for (int n = 1; n <= ate; ++n) {
        if (!CampoRetorno[std::size_t(n - 1)].trimmed().isEmpty())
            RetornoPesquisa(n) = valorAtual(CampoRetorno[std::size_t(n - 1)]);
    }
}

void TFPesqBase::RestauraFiltros(const QString& secaoDada)
{
    // The caption is the default section, so the window title must be set before the call.
    // GravaFiltros falls back to the same caption, and a title changed between the two would make
    // them use different sections.
    const QString secao = secaoDada.isEmpty() ? windowTitle() : secaoDada;
    for (int n = 1; n <= 10; ++n)
        Edt(n)->setText(LeIni(secao, chaveEdit(n)));
    std::array<QString, 6> filtros;
    for (std::size_t i = 0; i < filtros.size(); ++i)
        filtros[i] = LeIni(secao, QLatin1String(kChavesFiltros[i]));
    restauraValoresFiltros(filtros);
}

void TFPesqBase::GravaFiltros(const QString& secao)
{
    std::array<QString, 10> valores;
    for (int n = 1; n <= 10; ++n)
        valores[std::size_t(n - 1)] = Edt(n)->text();
    GravaFiltrosPesquisa(secao.isEmpty() ? windowTitle() : secao, valores, valoresFiltros());
}

// The current row is gone once the query closes, and valorAtual then returns empty text, so
// registers must be filled before this call.
void TFPesqBase::Encerra(int resultado)
{
    QrySelecao->close();
    done(resultado);
}

void TFPesqBase::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored, and must not trigger a search.
    if (m_mostrado || event->spontaneous())
        return;
    // Set before FormShow runs, so a failure inside it, or a later hide and show, does not run it
    // a second time.
    m_mostrado = true;
    executa([this] { FormShow(); });
}

// Returning true means that the key is consumed here. Enter is decided by where the focus is: a
// line edit inside the filter panel searches, the grid confirms, and elsewhere the key is left to
// the focused control.
bool TFPesqBase::previewKeyDown(QKeyEvent& event)
{
    const int tecla = event.key();
    if (tecla == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (tecla == Qt::Key_F10) {
        PesquisaPorTecla();
        return true;
    }
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return false;
    QWidget* foco = focusWidget();
    if (foco && pnlPesquisa->isAncestorOf(foco) && qobject_cast<QLineEdit*>(foco)) {
        PesquisaPorTecla();
        return true;
    }
    // The focus may sit on a child of the grid rather than on the grid itself, so both are tested.
    // Enter is consumed even when OK is disabled.
    if (foco == DBGrid_Nivel1 || (foco && DBGrid_Nivel1->isAncestorOf(foco))) {
        if (btnConfirma->isEnabled())
            btnConfirma->click();
        return true;
    }
    return false;
}

// Goes through the button, so the key runs the handler connected to it and does nothing while it
// is disabled. The click is synchronous, which is why the query can be inspected right after it;
// errors have already been handled inside executa by then.
void TFPesqBase::PesquisaPorTecla()
{
    BotaoPesquisa->click();
    // The user goes on in the list found.
    if (QrySelecao->isActive() && !QrySelecao->isEmpty())
        DBGrid_Nivel1->setFocus();
}

// QDialog calls this for the window's close button too, so every such exit clears the registers as
// Cancela does. The handlers end in done(), which does not call reject() again, so there is no
// recursion.
void TFPesqBase::reject()
{
    executa([this] { btnFecharClick(); });
}

// Keeps exceptions from leaving a Qt slot or event handler, where they must not propagate. The
// dialog stays open after a failure that happens before Encerra, so the user can correct the value
// and try again.
void TFPesqBase::executa(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const ValorPesquisaInvalido& invalido) {
        lblMessage->setVisible(false);
        MensagemSistema(this, invalido.mensagem(), MB_ICONWARNING | MB_OK);
    } catch (const std::exception& erro) {
        // A search that failed is no longer processing anything.
        lblMessage->setVisible(false);
        TrataExcecao(this, erro);
    }
}

// --- TFPesqSimples ---------------------------------------------------------------------------------

TFPesqSimples::TFPesqSimples(QWidget* parent) : TFPesqSimples(parent, ConfigPesquisaSimples{}) {}

// The title comes first because it names the ini section, and the search settings are copied into
// the public fields, which can still be changed before the dialog is shown. Only four of the seven
// return columns are set here; the rest stay blank.
TFPesqSimples::TFPesqSimples(QWidget* parent, const ConfigPesquisaSimples& config)
    : TFPesqBase(parent, QStringLiteral("Localizar")), m_config(config)
{
    setWindowTitle(config.titulo);
    TabelaPesquisa = config.tabela;
    ColunasPesquisa = config.colunas;
    CamposPesquisa = config.campos;
    EditsPesquisa = editsDasColunas(config.campos);
    CampoChave = config.campoChave;
    OrdemPesquisa = config.ordem;
    for (std::size_t i = 0; i < config.retornos.size(); ++i)
        CampoRetorno[i] = config.retornos[i];
    if (!config.rotulos.isEmpty())
        DefineEditsVisiveis(config.rotulos);
    if (!config.grade.empty())
        DefineColunasGrade(config.grade);
    CbContem->setChecked(config.contem);
    setKeyPreview(true);

    connect(BotaoPesquisa, &QPushButton::clicked, this, [this] { executa([this] { LocalizarClick(); }); });
    connect(btnConfirma, &QPushButton::clicked, this, [this] { executa([this] { btnConfirmaClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { executa([this] { btnFecharClick(); }); });
    DBGrid_Nivel1->onDblClick = [this] { executa([this] { DBGrid_Nivel1DblClick(); }); };

    // The first statement names the source, so that the routing finds where it lives.
    if (!config.tabela.isEmpty())
        AtribuiSql(*QrySelecao, QStringLiteral("select * from ") + config.tabela);
    if (config.tarifario)
        RedirecionaConexaoTarifario(this);
    // The edits are filled before the first search, so the remembered text filters it. During
    // construction the virtual restauraValoresFiltros resolves to this class's level, so an
    // override in a subclass is not reached from here.
    if (config.lembranca == LembrancaFiltros::NaCriacao)
        RestauraFiltros();
}

// With AposPrimeiraPesquisa the remembered text arrives after the query has run: the edits show
// it, but the list ignores it until the next Localizar.
void TFPesqSimples::FormShow()
{
    CarregaImagensFormulario(this);
    if (m_config.noTopo)
        MantemNoTopo(this);
    Pesquisa();
    if (m_config.lembranca == LembrancaFiltros::AposPrimeiraPesquisa)
        RestauraFiltros();
    AposPesquisa(true);
}

// The client-side filter is compiled against the fields of the open result, so it is applied
// after each search.
void TFPesqSimples::Pesquisa()
{
    QrySelecao->setFiltered(false);
    // Columns and edits are paired by position, so both lists need the same length and order: the
    // second column belongs to "Edt2".
    DefineCamposPesquisa(CamposPesquisa, EditsPesquisa);
    MontaPesquisa(ColunasPesquisa, TabelaPesquisa, *QrySelecao, CaixaAtivo(), CbContem->isChecked(),
                  OrdemPesquisa, CampoChave, edits(), lblMessage);
    FiltraResultado(FiltroPesquisa);
}

// The row is positioned last, since AposPesquisa may still change the filter and with it the rows
// that are left.
void TFPesqSimples::LocalizarClick()
{
    Pesquisa();
    AposPesquisa(false);
    PosicionaPesquisa(*QrySelecao, edits(), CampoChave);
}

void TFPesqSimples::AposPesquisa(bool /*primeira*/)
{
    if (!m_config.filtraGrupoCliente)
        return;
    // Without a client group the filter keeps only the models of no group.
    const QString grupo = CondicaoPesquisa.trimmed();
    // The group is inserted as it stands, so CondicaoPesquisa must already hold the quotes: 'ABC'
    // gives SIG_GRUPOCLIENTE = 'ABC'. This expression takes the place of FiltroPesquisa, which
    // Pesquisa applied just before; the two are not combined.
    FiltraResultado(QStringLiteral("SIG_GRUPOCLIENTE = ") + (grupo.isEmpty() ? QStringLiteral("''") : grupo));
}

void TFPesqSimples::FiltraResultado(const QString& expressao)
{
    // Switching the old filter off first makes a blank expression mean "show all rows".
    QrySelecao->setFiltered(false);
    if (expressao.trimmed().isEmpty())
        return;
    QrySelecao->setFilter(expressao);
    QrySelecao->setFiltered(true);
}

void TFPesqSimples::btnConfirmaClick()
{
    Confirma(false);
}

void TFPesqSimples::DBGrid_Nivel1DblClick()
{
    Confirma(true);
}

// The order is required: the registers are read from the current row, which Encerra closes. If
// saving the filters throws, nothing is returned and the dialog stays open.
void TFPesqSimples::Confirma(bool duploClique)
{
    GravaFiltros();
    PreencheRetornos(duploClique);
    Encerra(QDialog::Accepted);
}

// Registers 1 and 3 are always written, empty when they have no column. Register 2 without a
// column is kept or cleared according to limpaRetornosSemCampo, and register 4 is touched only
// when it has a column, so a caller's value there survives.
void TFPesqSimples::PreencheRetornos(bool /*duploClique*/)
{
    RetornoPesquisa1 = valorAtual(CampoRetorno[0]);
    if (!CampoRetorno[1].trimmed().isEmpty())
        RetornoPesquisa2 = valorAtual(CampoRetorno[1]);
    else if (m_config.limpaRetornosSemCampo)
        RetornoPesquisa2.clear();
    RetornoPesquisa3 = valorAtual(CampoRetorno[2]);
    if (!CampoRetorno[3].trimmed().isEmpty())
        RetornoPesquisa4 = valorAtual(CampoRetorno[3]);
}

void TFPesqSimples::btnFecharClick()
{
    // Register 4 is cleared only by lookups that return something in it, matching
    // PreencheRetornos.
    LimpaRetornoPesquisa(1, CampoRetorno[3].trimmed().isEmpty() ? 3 : 4);
    Encerra(QDialog::Rejected);
}

// The key is passed by reference through both helpers in turn, so the second sees whatever the
// first left in it.
void TFPesqSimples::FormKeyPress(QChar& key)
{
    TrataTecla(key);
    FiltraTecla(key);
}

// Forwards to the virtual handler, so a subclass changes key handling by overriding FormKeyPress.
void TFPesqSimples::previewKeyPress(QChar& key)
{
    FormKeyPress(key);
}

std::vector<std::pair<QString, QString>> ColunasModeloTarifa()
{
    return {{QStringLiteral("SEQUENCIA"), QStringLiteral("Sequência")},
            {QStringLiteral("DESCRICAO_MODELO"), QStringLiteral("Descrição")},
            {QStringLiteral("PADRAO_CUBAGEM"), QStringLiteral("Cubagem")}};
}

// The text must equal the name by which screens ask for the dialog; the compiler does not check it
// against the template argument. A new lookup opened by name needs its own entry here.
void RegistraFormsPesquisa()
{
    korv::ui::FormRegistry::add<TFConfiguraGrid>(QStringLiteral("TFConfiguraGrid"));
    korv::ui::FormRegistry::add<TFPesqSimples>(QStringLiteral("TFPesqSimples"));
    korv::ui::FormRegistry::add<TFPesqComplexaCliente>(QStringLiteral("TFPesqComplexaCliente"));
    korv::ui::FormRegistry::add<TFPesqComplexaClienteClassificacao>(
        QStringLiteral("TFPesqComplexaClienteClassificacao"));
    korv::ui::FormRegistry::add<TFPesqComplexaTransportadoraFilial>(QStringLiteral("TFPesqComplexaTransportadoraFilial"));
    korv::ui::FormRegistry::add<TFPesqComplexaVeiculoClassificacao>(
        QStringLiteral("TFPesqComplexaVeiculoClassificacao"));
    korv::ui::FormRegistry::add<TFPesqDiversosColeta>(QStringLiteral("TFPesqDiversosColeta"));
    korv::ui::FormRegistry::add<TFPesqSimplesAgente>(QStringLiteral("TFPesqSimplesAgente"));
    korv::ui::FormRegistry::add<TFPesqSimplesBanco>(QStringLiteral("TFPesqSimplesBanco"));
    korv::ui::FormRegistry::add<TFPesqSimplesCapacidade>(QStringLiteral("TFPesqSimplesCapacidade"));
    korv::ui::FormRegistry::add<TFPesqSimplesCidade>(QStringLiteral("TFPesqSimplesCidade"));
    korv::ui::FormRegistry::add<TFPesqSimplesConteudo>(QStringLiteral("TFPesqSimplesConteudo"));
    korv::ui::FormRegistry::add<TFPesqSimplesCubagem>(QStringLiteral("TFPesqSimplesCubagem"));
    korv::ui::FormRegistry::add<TFPesqSimplesEmbalagem>(QStringLiteral("TFPesqSimplesEmbalagem"));
    korv::ui::FormRegistry::add<TFPesqSimplesEstado>(QStringLiteral("TFPesqSimplesEstado"));
    korv::ui::FormRegistry::add<TFPesqSimplesGeneralidade>(QStringLiteral("TFPesqSimplesGeneralidade"));
    korv::ui::FormRegistry::add<TFPesqSimplesGrupoCliente>(QStringLiteral("TFPesqSimplesGrupoCliente"));
    korv::ui::FormRegistry::add<TFPesqSimplesGrupoEmpresa>(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    korv::ui::FormRegistry::add<TFPesqSimplesModeloVeiculo>(QStringLiteral("TFPesqSimplesModeloVeiculo"));
    korv::ui::FormRegistry::add<TFPesqSimplesMotorista>(QStringLiteral("TFPesqSimplesMotorista"));
    korv::ui::FormRegistry::add<TFPesqSimplesOperador>(QStringLiteral("TFPesqSimplesOperador"));
    korv::ui::FormRegistry::add<TFPesqSimplesPAB>(QStringLiteral("TFPesqSimplesPAB"));
    korv::ui::FormRegistry::add<TFPesqSimplesPais>(QStringLiteral("TFPesqSimplesPais"));
    korv::ui::FormRegistry::add<TFPesqSimplesSeguradora>(QStringLiteral("TFPesqSimplesSeguradora"));
    korv::ui::FormRegistry::add<TFPesqSimplesSeguradoraapolice>(QStringLiteral("TFPesqSimplesSeguradoraapolice"));
    korv::ui::FormRegistry::add<TFPesqSimplesSiglaAerea>(QStringLiteral("TFPesqSimplesSiglaAerea"));
    korv::ui::FormRegistry::add<TFPesqSimplesTarifaAWB>(QStringLiteral("TFPesqSimplesTarifaAWB"));
    korv::ui::FormRegistry::add<TFPesqSimplesTarifaAWBExpressaVARIG>(
        QStringLiteral("TFPesqSimplesTarifaAWBExpressaVARIG"));
    korv::ui::FormRegistry::add<TFPesqSimplesTarifaAWBExpressaTAM>(QStringLiteral("TFPesqSimplesTarifaAWBExpressaTAM"));
    korv::ui::FormRegistry::add<TFPesqSimplesTarifaAerea>(QStringLiteral("TFPesqSimplesTarifaAerea"));
    korv::ui::FormRegistry::add<TFPesqSimplesTarifaCorreio>(QStringLiteral("TFPesqSimplesTarifaCorreio"));
    korv::ui::FormRegistry::add<TFPesqSimplesTarifaExpressa>(QStringLiteral("TFPesqSimplesTarifaExpressa"));
    korv::ui::FormRegistry::add<TFPesqSimplesTarifaRodoviaria>(
        QStringLiteral("TFPesqSimplesTarifaRodoviaria"));
    korv::ui::FormRegistry::add<TFPesqSimplesTransportadora>(QStringLiteral("TFPesqSimplesTransportadora"));
    korv::ui::FormRegistry::add<TFPesqSimplesUsuario>(QStringLiteral("TFPesqSimplesUsuario"));
    korv::ui::FormRegistry::add<TFPesqSimplesVeiculo>(QStringLiteral("TFPesqSimplesVeiculo"));
    korv::ui::FormRegistry::add<TFPesqSimplesVendedor>(QStringLiteral("TFPesqSimplesVendedor"));
}
