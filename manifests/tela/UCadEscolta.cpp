/*
 * Runs the escort screen around one loaded record, held in Qry, while m_escolta carries out the
 * work on the escort and its notes. Searching, saving, settling and adding notes all end in
 * mostraEscolta, which reloads the record by id and decides whether the notes' tab may open;
 * reabreNotas then brings the note grid in line with it. The flag m_abaNotasPermitida joins the
 * two tabs: starting to type lowers it, and only mostraEscolta raises it again.
 */
#include "manifests/tela/UCadEscolta.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "platform/db/DbError.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"

namespace {

const QString kRelEscolta = QStringLiteral("RelEscolta");
// One text serves as the button's hint, the menu item checked for access and the name of the
// report opened, so changing it changes all three.
const QString kPlanilha = QStringLiteral("Planilha de Escolta");
// Reason type passed to the reason dialog when an escort is saved as an expense.
constexpr int kMotivoDespesa = 18;

}  // namespace

TFCadEscolta::TFCadEscolta(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadEscolta"));
    setWindowTitle(QStringLiteral("Cadastro de Escolta"));
    // The left joins keep an escort on screen even when its status, kind or company is not filled
    // in; their descriptions arrive as fields of the same record.
    Qry->setSql(QStringLiteral("select e.*, s.ds_status_escolta, t.ds_tp_escolta, p.ds_empresa from dbo.escolta e "
                               "left join dbo.escolta_status s on s.id_status_escolta = e.id_status_escolta "
                               "left join dbo.escolta_tipo t on t.id_tp_escolta = e.id_tp_escolta "
                               "left join dbo.escolta_empresa p on p.sig_empresa = e.sig_empresa "
                               "where e.id_seq = :id_seq"));
    Qry->setObjectName(QStringLiteral("QryEscolta"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_ESCOLTA"));
    // Shares the connection of Qry and must exist before montaAbaNotas, which binds the grid and
    // the totals to its datasets.
    m_escolta = std::make_unique<TEscolta>(Qry->connection());

    PageControl1 = new QTabWidget(Painel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* layoutPainel = new QVBoxLayout(Painel);
    layoutPainel->setContentsMargins(0, 0, 0, 0);
    layoutPainel->addWidget(PageControl1);
    TabEscolta = CriaAba(PageControl1, QStringLiteral("TabEscolta"), QStringLiteral("Escolta"));
    TabEscoltaXND = CriaAba(PageControl1, QStringLiteral("TabEscoltaXND"), QStringLiteral("Escolta x ND"));

    TCamposTela* campos = DeclaraCampos(
        {
            {{.campo = "COD_ESCOLTA", .rotulo = "Cód. Escolta", .obrigatorio = true, .nome = "DBEdtCodEscolta", .largura = 15},
             {.campo = "SIG_EMPRESA", .rotulo = "Empresa", .nome = "DBEdtSigEmpresa", .largura = 5,
              .pesquisa = "TFPesqComplexaEscoltaEmpresa"},
             {.campo = "DS_EMPRESA", .rotulo = "", .tipo = TipoCampo::Leitura, .nome = "DBEdtDsEmpresa", .colunas = 2}},
            {{.campo = "ID_TP_ESCOLTA", .rotulo = "Tipo", .tipo = TipoCampo::Numero, .nome = "DBEdtTipo", .largura = 5,
              .pesquisa = "TFPesqComplexaEscoltaTipo"},
             {.campo = "DS_TP_ESCOLTA", .rotulo = "", .tipo = TipoCampo::Leitura, .nome = "DBEdtDsTipo", .colunas = 2},
             {.campo = "ORIGEM", .rotulo = "Origem", .nome = "DBEdtOrigem", .largura = 5, .pesquisa = "TFPesqSimplesSiglaAerea"}},
            {{.campo = "DT_CONTRATACAO", .rotulo = "Dt. Contratação", .nome = "DBEdtDtContratacao", .largura = 18},
             {.campo = "HR_CONTRATADAS", .rotulo = "Hrs. Contratadas", .tipo = TipoCampo::Numero, .nome = "DBEdtHrContratadas"},
             {.campo = "HR_EXCEDENTES", .rotulo = "Hrs. Excedentes", .tipo = TipoCampo::Numero, .nome = "DBEdtHrExcedentes"},
             {.campo = "KM_RODADO", .rotulo = "Km Rodado", .tipo = TipoCampo::Numero, .nome = "DBEdtKmRodado"}},
            {{.campo = "TOTAL_ESCOLTA", .rotulo = "Total Escolta", .tipo = TipoCampo::Numero, .nome = "DBEdtTotal"},
             {.campo = "RECEITA", .rotulo = "Lançamento de Receita", .tipo = TipoCampo::Marca, .nome = "DBCkReceita"},
             {.campo = "DS_STATUS_ESCOLTA", .rotulo = "Status", .tipo = TipoCampo::Leitura, .nome = "DBEdtStatus",
              .colunas = 2}},
            {{.campo = "OBSERVACAO", .rotulo = "Observações de Escolta", .tipo = TipoCampo::Memo, .nome = "DBMemoObs",
              .colunas = 4}},
            {{.campo = "USUARIO_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura},
             {.campo = "DT_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = TipoCampo::Leitura},
             {.campo = "USUARIO_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = TipoCampo::Leitura},
             {.campo = "DT_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = TipoCampo::Leitura}},
            {{.campo = "USUARIO_BAIXA", .rotulo = "Usuário Baixa", .tipo = TipoCampo::Leitura},
             {.campo = "DT_BAIXA", .rotulo = "Dt. Baixa", .tipo = TipoCampo::Leitura},
             {.campo = "USUARIO_CANCELAMENTO", .rotulo = "Usuário Cancelamento", .tipo = TipoCampo::Leitura},
             {.campo = "DT_CANCELAMENTO", .rotulo = "Dt. Cancelamento", .tipo = TipoCampo::Leitura}},
        },
        TabEscolta);
    // The lookups' buttons carry the names the escort desk knows them by.
    const struct {
        const char* campo;
        const char* nome;
    } botoes[] = {{"SIG_EMPRESA", "BitBtn2"}, {"ID_TP_ESCOLTA", "BitBtn1"}, {"ORIGEM", "BitBtn3"}};
    // A field for which no lookup button comes back is skipped.
    for (const auto& b : botoes)
        if (QAbstractButton* botao = campos->botaoPesquisa(QLatin1String(b.campo)))
            botao->setObjectName(QLatin1String(b.nome));
    // Kind and company each have a description beside them that must follow a newly picked code.
    // ORIGEM has none, so its button gets no handler of its own here.
    if (QAbstractButton* tipo = campos->botaoPesquisa(QStringLiteral("ID_TP_ESCOLTA")))
        AoClicar(tipo, this, [this] { BitBtn1Click(); });
    if (QAbstractButton* empresa = campos->botaoPesquisa(QStringLiteral("SIG_EMPRESA")))
        AoClicar(empresa, this, [this] { BitBtn2Click(); });
    // HabilitaCampos uses the widgets of this tab and the two toolbar buttons without testing the
    // pointers, which have no initial value, so all of them are created before FormCreate.
    montaAbaNotas();

    Imprimir = BotaoNaBarra(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), QStringLiteral("Imprimir a escolta"));
    Planilha = BotaoNaBarra(QStringLiteral("Planilha"), QStringLiteral("Planilha de Escolta"), kPlanilha);
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    AoClicar(Planilha, this, [this] { PlanilhaClick(); });

    SetVar({.nivel2 = "Operação", .nivel3 = "Escolta", .paramRetorno1 = "@RET_ID_SEQ"});
    // The editor asks for the reason through this hook. It returns nothing, so a refusal is
    // signalled by an exception.
    Editor().config().pedeMotivo = [this] { perguntaMotivoDespesa(); };
    FormCreate();
    // Access decides visibility, while HabilitaCampos changes only the enabled state; a user
    // without the right therefore never gets the button back when the fields are switched.
    Planilha->setVisible(VerificaAcessoMenu(QStringLiteral("Operacional"), QStringLiteral("Relatório"),
                                            QStringLiteral("Relatórios Gerais"), kPlanilha));
    Imprimir->setEnabled(false);
    // Connected after the tabs are added, because a QTabWidget already emits currentChanged when
    // it receives its first tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { ExecutaAcao(this, [this] { PageControl1Change(); }); });
    PageControl1->setCurrentWidget(TabEscolta);
}

TFCadEscolta::~TFCadEscolta() = default;

// Builds the tab from top to bottom: the bar of buttons and inputs, the grid, which takes the
// spare height, and the row of totals.
void TFCadEscolta::montaAbaNotas()
{
    auto* layout = new QVBoxLayout(TabEscoltaXND);
    auto* barra = new QHBoxLayout;
    layout->addLayout(barra);
    // Creates a button and puts it at the end of the bar, so the order of the calls is the order
    // on screen.
    auto botao = [this, barra](const QString& nome, const QString& legenda) {
        auto* b = new QPushButton(legenda, TabEscoltaXND);
        b->setObjectName(nome);
        barra->addWidget(b);
        return b;
    };
    IncluirItem = botao(QStringLiteral("IncluirItem"), QStringLiteral("&Incluir"));
    ExcluirItem = botao(QStringLiteral("ExcluirItem"), QStringLiteral("&Excluir"));
    Liquidar = botao(QStringLiteral("Liquidar"), QStringLiteral("&Liquidar Escolta"));
    barra->addSpacing(16);
    auto* rotuloGrupo = new QLabel(QStringLiteral("Grupo"), TabEscoltaXND);
    rotuloGrupo->setObjectName(QStringLiteral("LblGrupo"));
    barra->addWidget(rotuloGrupo);
    EdtGrupo = new QLineEdit(TabEscoltaXND);
    EdtGrupo->setObjectName(QStringLiteral("EdtGrupo"));
    EdtGrupo->setMaximumWidth(50);
    barra->addWidget(EdtGrupo);
    auto* rotuloNd = new QLabel(QStringLiteral("ND"), TabEscoltaXND);
    rotuloNd->setObjectName(QStringLiteral("LblND"));
    barra->addWidget(rotuloNd);
    EdtND = new QLineEdit(TabEscoltaXND);
    EdtND->setObjectName(QStringLiteral("EdtND"));
    EdtND->setMaximumWidth(90);
    barra->addWidget(EdtND);
    SB_PesqSiglaAerea = CriaBotaoPesquisa(TabEscoltaXND, QStringLiteral("SB_PesqSiglaAerea"), QStringLiteral("Pesquisa de ND"));
    barra->addWidget(SB_PesqSiglaAerea);
    BitBtn4 = botao(QStringLiteral("BitBtn4"), QStringLiteral("&Incluir NDs do AWB"));
    barra->addStretch(1);

    DBGridEscoltaXND = CriaGradeLista(TabEscoltaXND, QStringLiteral("DBGridEscoltaXND"), m_escolta->QryEscoltaXND,
                                      {{.fieldName = "COD_GRUPOEMPRESA", .title = "Grupo"},
                                       {.fieldName = "NUMERO_ND", .title = "ND"},
                                       {.fieldName = "DATA_EMISSAO", .title = "Dt. Emissão"},
                                       {.fieldName = "REM_NOME", .title = "Remetente"},
                                       {.fieldName = "DEST_NOME", .title = "Destinatário"},
                                       {.fieldName = "REM_CIDADE", .title = "Cidade Origem"},
                                       {.fieldName = "DEST_CIDADE", .title = "Cidade Destino"},
                                       {.fieldName = "VALOR_TOT_FRETE_ND", .title = "Vl. Frete"},
                                       {.fieldName = "QUANT_TOT_VOLUME", .title = "Qt. Volumes"},
                                       {.fieldName = "QUANT_TOT_PESOCUBADO", .title = "Peso Cubado"},
                                       {.fieldName = "QUANT_TOT_PESOTAXADO", .title = "Peso Taxado"}});
    layout->addWidget(DBGridEscoltaXND, 1);

    auto* totais = new QHBoxLayout;
    layout->addLayout(totais);
    // The totals are bound to their own query, QryTotais, and are not added up from the grid's
    // rows.
    auto* dsTotais = new korv::ui::DataSource(m_escolta->QryTotais, TabEscoltaXND);
    const struct {
        const char* campo;
        const char* rotulo;
        const char* nome;
    } colunas[] = {{"QUANT_TOT_VOLUME", "Volumes", "DBEdtVolumes"},
                   {"QUANT_TOT_PESOCUBADO", "Peso Cubado", "DBEdtPesoCubado"},
                   {"QUANT_TOT_PESOTAXADO", "Peso Taxado", "DBEdtPesoTaxado"},
                   {"VALOR_TOT_FRETE_ND", "Vl. NF's", "DBEdtVlNFs"}};
    for (const auto& c : colunas) {
        totais->addWidget(new QLabel(QString::fromUtf8(c.rotulo), TabEscoltaXND));
        auto* edit = CriaDBEdit(TabEscoltaXND, dsTotais, QLatin1String(c.nome), QLatin1String(c.campo));
        // Read-only and without focus, so the Tab key passes over the totals.
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(edit);
    }

    AoClicar(IncluirItem, this, [this] { IncluirItemClick(); });
    AoClicar(ExcluirItem, this, [this] { ExcluirItemClick(); });
    AoClicar(Liquidar, this, [this] { LiquidarClick(); });
    AoClicar(BitBtn4, this, [this] { BitBtn4Click(); });
    AoClicar(SB_PesqSiglaAerea, this, [this] { SB_PesqSiglaAereaClick(); });
    // The handler ignores the clicked index and works on the current row of the notes' dataset.
    connect(DBGridEscoltaXND, &QAbstractItemView::doubleClicked, this,
            [this] { ExecutaAcao(this, [this] { DBGridEscoltaXNDDblClick(); }); });
}

// The flag works in reverse for the notes: true, when the first tab is being typed in, turns their
// controls off. With false and no escort loaded, the notes' buttons and Planilha are on but
// Imprimir stays off, as it also needs an escort to print.
void TFCadEscolta::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    // The notes' tab and the prints follow the escort shown, not the typing of the first tab.
    for (QWidget* controle : std::initializer_list<QWidget*>{IncluirItem, ExcluirItem, Liquidar, BitBtn4, EdtGrupo, EdtND,
                                                              SB_PesqSiglaAerea})
        controle->setEnabled(!habilitado);
    // The search covers the whole tab, so the labels of the totals are greyed along with those of
    // the group and ND inputs.
    for (QLabel* rotulo : TabEscoltaXND->findChildren<QLabel*>())
        rotulo->setEnabled(!habilitado);
    Imprimir->setEnabled(!habilitado && escoltaMostrada());
    Planilha->setEnabled(!habilitado);
}

// An escort counts as shown only when Qry is open, has a row and no action is pending, so a record
// still being typed does not qualify.
bool TFCadEscolta::escoltaMostrada() const
{
    return Qry->isActive() && !Qry->isEmpty() && Acao().isEmpty();
}

// Gives 0 when nothing is loaded, the same value that mostraEscolta takes as no escort. Unlike
// escoltaMostrada it does not look at the pending action.
int TFCadEscolta::idEscolta() const
{
    return Qry->isActive() && !Qry->isEmpty() ? Qry->fieldByName(QStringLiteral("ID_SEQ")).asInteger() : 0;
}

// Reads the field directly, without the tests made in idEscolta, so Qry must be open. Together
// with empresa it forms the key used by the note operations.
QString TFCadEscolta::codigo() const
{
    return Qry->fieldByName(QStringLiteral("COD_ESCOLTA")).asString();
}

QString TFCadEscolta::empresa() const
{
    return Qry->fieldByName(QStringLiteral("SIG_EMPRESA")).asString();
}

// The pending action is cleared first, since escoltaMostrada would otherwise refuse the record
// just loaded. An id of 57 opens by the key "57"; zero or a negative id opens with no key and
// leaves the screen empty. Notes of a loaded escort are not read here, so callers follow with
// reabreNotas.
void TFCadEscolta::mostraEscolta(int id)
{
    Editor().limpaAcao();
    if (id > 0)
        Editor().abrePorChaves({QString::number(id)});
    else
        Editor().abrePorChaves({});
    HabilitaCampos(false);
    Botoes();
    // Decided after the load and from its result, so an id that finds no row is treated as no
    // escort.
    m_abaNotasPermitida = escoltaMostrada();
    Imprimir->setEnabled(m_abaNotasPermitida);
    if (!m_abaNotasPermitida) {
        // Going back to the first tab does not touch the notes, so they are closed here; otherwise
        // the rows of the previous escort would stay in the grid.
        m_escolta->fechaNotas();
        PageControl1->setCurrentWidget(TabEscolta);
    }
}

// Opens the notes by code and company, or closes them when no escort is shown. Callers can
// therefore use it without checking first, as PesquisarClick does after a search that may return
// nothing.
void TFCadEscolta::reabreNotas()
{
    if (escoltaMostrada())
        m_escolta->abreNotas(codigo(), empresa());
    else
        m_escolta->fechaNotas();
}

// Turns the business key into the id that mostraEscolta loads by. An id of 0 means no match, and
// the escort already on screen stays.
void TFCadEscolta::abreEscolta(const QString& codigoEscolta, const QString& sigla)
{
    const int id = m_escolta->idDaEscolta(codigoEscolta, sigla);
    if (id == 0)
        return;
    mostraEscolta(id);
    reabreNotas();
}

void TFCadEscolta::AbreDocumento(const QString& codigo, const QString& numero)
{
    // The arguments change places: a call with "ABC" and "1001" looks for escort 1001 of company
    // ABC.
    abreEscolta(numero, codigo);
}

void TFCadEscolta::IncluirClick()
{
    // Lowered before anything else, so PageControl1Change turns the user back from the notes until
    // mostraEscolta has loaded an escort again.
    m_abaNotasPermitida = false;
    PageControl1->setCurrentWidget(TabEscolta);
    TFCadModel::IncluirClick();
    // The defaults follow the base call, which starts the record they are written to. A new escort
    // begins as an expense, so saving it asks for a reason unless the revenue box is ticked.
    Qry->fieldByName(QStringLiteral("RECEITA")).setValue(false);
    // Only the first ten characters of the user name are kept; a name of eleven loses its last
    // one.
    Qry->fieldByName(QStringLiteral("USUARIO_INCLUSAO")).setValue(UsuarioLogadoCurto.left(10));
    // The clock is read once, so the inclusion and contracting times start out identical.
    const QDateTime agora = QDateTime::currentDateTime();
    Qry->fieldByName(QStringLiteral("DT_INCLUSAO")).setValue(agora);
    Qry->fieldByName(QStringLiteral("DT_CONTRATACAO")).setValue(agora);
    Edit(QStringLiteral("COD_ESCOLTA"))->setFocus();
}

void TFCadEscolta::AlterarClick()
{
    m_abaNotasPermitida = false;
    PageControl1->setCurrentWidget(TabEscolta);
    TFCadModel::AlterarClick();
    // The user and time are put in the record when editing begins, not when it is saved.
    Qry->fieldByName(QStringLiteral("USUARIO_ALTERACAO")).setValue(UsuarioLogadoCurto.left(10));
    Qry->fieldByName(QStringLiteral("DT_ALTERACAO")).setValue(QDateTime::currentDateTime());
}

// An expense always states its reason; the reason goes to the session, where the save reads it.
void TFCadEscolta::perguntaMotivoDespesa()
{
    // Revenue needs no reason, so the save goes on without a question.
    if (Qry->fieldByName(QStringLiteral("RECEITA")).asBoolean())
        return;
    const auto dialogo = TFLogAlteracao::CriaLogAlteracao(
        this, {.tipoMotivo = kMotivoDespesa, .mensagem = QStringLiteral("Informe o motivo da Despesa com Escolta"),
               .titulo = QStringLiteral("Despesa com Escolta"), .permiteCancelar = true});
    // Leaving the dialog without a confirmed reason throws, which stops the save; a plain return
    // would let it continue.
    if (!dialogo->motivoConfirmado())
        throw korv::db::Abort();
}

void TFCadEscolta::GravarClick()
{
    // Brings what is still being typed into the record, so that the check below sees the current
    // code.
    Qry->updateRecord();
    // A code made only of spaces counts as empty.
    if (Qry->fieldByName(QStringLiteral("COD_ESCOLTA")).asString().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("O campo do código de Escolta deve estar preenchido"), MB_ICONWARNING);
        Edit(QStringLiteral("COD_ESCOLTA"))->setFocus();
        // Throws instead of returning, so a caller does not carry on as if the escort had been
        // saved.
        throw korv::db::Abort();
    }
    TFCadModel::GravarClick();
    // Reloads by the key the save gave back, which also covers a new escort whose id was not known
    // before. With no key in the list the value becomes 0 and the screen is emptied.
    mostraEscolta(Editor().chavesGravadas().value(0).toInt());
    reabreNotas();
}

void TFCadEscolta::CancelarClick()
{
    TFCadModel::CancelarClick();
    // Cancelling an edit does not return to the escort that was open: the screen ends up empty and
    // the notes closed.
    mostraEscolta(0);
}

// Replaces the base class's deletion without calling it; the escort goes through the cancela
// operation of TEscolta instead.
void TFCadEscolta::ExcluirClick()
{
    if (!escoltaMostrada())
        return;
    if (MensagemSistema(this, QStringLiteral("- Confirma cancelamento"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // Id and code are read from Qry here, before the next call empties it.
    m_escolta->cancela(idEscolta(), codigo());
    mostraEscolta(0);
}

void TFCadEscolta::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Escolta");
    pesquisa.config.tabela = QStringLiteral("VIEW_PESQUISA_ESCOLTA");
    pesquisa.config.campos = QStringLiteral("ESCOLTA,SIGLA");
    pesquisa.config.campoChave = QStringLiteral("ESCOLTA");
    pesquisa.config.ordem = QStringLiteral("ESCOLTA");
    // The user searches by escort code and sigla, but the value returned is the id, because
    // mostraEscolta loads by id.
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.rotulos = {QStringLiteral("Cód. Escolta"), QStringLiteral("Sigla")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa);
    // Clears the shared return values 1 to 4 so that a later lookup does not pick up leftovers;
    // the id has already been copied.
    LimpaRetornoPesquisa(1, 4);
    // An empty return converts to 0, so a search that brings nothing back clears the screen.
    mostraEscolta(id.toInt());
    reabreNotas();
}

// The join in Qry ran when the record was opened, so a newly picked kind needs a query of its own;
// without it the old description would stay beside the new id. A null id clears the description.
void TFCadEscolta::BitBtn1Click()
{
    // The kind's lookup gave its id; its description shows beside it.
    korv::db::Field& tipo = Qry->fieldByName(QStringLiteral("ID_TP_ESCOLTA"));
    korv::db::Field& descricao = Qry->fieldByName(QStringLiteral("DS_TP_ESCOLTA"));
    if (tipo.isNull())
        descricao.clear();
    else
        descricao.setValue(Qry->connection()->queryValue(
            QStringLiteral("select ds_tp_escolta from dbo.escolta_tipo where id_tp_escolta = :id"), {tipo.asInteger()}).toString());
}

// Does for the company what BitBtn1Click does for the kind, with the sigla as a text key.
void TFCadEscolta::BitBtn2Click()
{
    // The company's lookup gave its sigla; its name shows beside it.
    korv::db::Field& sigla = Qry->fieldByName(QStringLiteral("SIG_EMPRESA"));
    korv::db::Field& nome = Qry->fieldByName(QStringLiteral("DS_EMPRESA"));
    if (sigla.isNull())
        nome.clear();
    else
        nome.setValue(Qry->connection()->queryValue(
            QStringLiteral("select ds_empresa from dbo.escolta_empresa where sig_empresa = :s"), {sigla.asString()}).toString());
}

void TFCadEscolta::PageControl1Change()
{
    // Also ends the nested call that happens when the code below switches back to the first tab.
    if (PageControl1->currentWidget() != TabEscoltaXND)
        return;
    if (!m_abaNotasPermitida) {
        // The signal arrives after the tab has changed, so the refusal is a switch back, made
        // before the message so that the first tab is already behind it.
        PageControl1->setCurrentWidget(TabEscolta);
        MensagemSistema(this, QStringLiteral("Selecione uma escolta!"), MB_ICONWARNING);
        return;
    }
    // The notes are read again on each permitted entry to the tab.
    reabreNotas();
}

void TFCadEscolta::IncluirItemClick()
{
    if (EdtND->text().trimmed().isEmpty() || EdtGrupo->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("Por favor preencha o grupo empresa e o número da ND"), MB_ICONWARNING);
        return;
    }
    // The note is identified by group and number, the escort by code and company.
    m_escolta->incluiNd(codigo(), empresa(), StrToInt(EdtGrupo->text()), StrToInt(EdtND->text()));
    // Reloads the escort as well as its notes, whereas ExcluirItemClick refreshes only the notes.
    // The id is read before the reload replaces the record.
    mostraEscolta(idEscolta());
    reabreNotas();
}

void TFCadEscolta::ExcluirItemClick()
{
    // Acts on the current row of the grid, and does nothing when the notes are closed or empty.
    korv::db::Dataset& notas = *m_escolta->QryEscoltaXND;
    if (!notas.isActive() || notas.isEmpty())
        return;
    if (MensagemSistema(this, QStringLiteral("Confirma exclusão?"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // This ID_SEQ belongs to the row of the notes' query, not to the escort record that idEscolta
    // reads.
    m_escolta->excluiNd(notas.fieldByName(QStringLiteral("ID_SEQ")).asInteger(), codigo(), empresa(),
                        notas.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                        notas.fieldByName(QStringLiteral("NUMERO_ND")).asInteger());
    reabreNotas();
}

void TFCadEscolta::BitBtn4Click()
{
    if (MensagemSistema(this, QStringLiteral("Deseja inserir todas as NDs do AWB?"), MB_YESNO | MB_ICONWARNING) == IDYES) {
        // Emptied first, so a value left by an earlier lookup cannot pass for the AWB chosen now.
        RetornoPesquisa1.clear();
        const QString awb = AbrePesquisa(QStringLiteral("TFPesqSimplesAwb"));
        // The carrier comes in the second return value and must be copied before the clearing
        // below wipes it.
        const QString transportadora = RetornoPesquisa2;
        LimpaRetornoPesquisa(1, 4);
        // With no AWB picked, nothing is added and the notes are not read again; answering no to
        // the question does reach the refresh at the end.
        if (awb.isEmpty())
            return;
        m_escolta->incluiNdsAwb(codigo(), empresa(), awb, transportadora);
        mostraEscolta(idEscolta());
    }
    reabreNotas();
}

void TFCadEscolta::LiquidarClick()
{
    // The button can be enabled with no escort loaded, so the test is made here.
    if (!escoltaMostrada())
        return;
    if (MensagemSistema(this, QStringLiteral("Baixar a escolta?"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // If this throws, neither the reload nor the success message is reached. The reload then shows
    // the status and settlement fields as stored.
    m_escolta->liquida(idEscolta());
    mostraEscolta(idEscolta());
    reabreNotas();
    MensagemSistema(this, QStringLiteral("Escolta baixada com sucesso!"), MB_ICONINFORMATION);
}

// Only fills the two inputs, replacing what was typed; the note is added when IncluirItem is
// clicked.
void TFCadEscolta::SB_PesqSiglaAereaClick()
{
    AbrePesquisa(QStringLiteral("TFPesqRapidaNotaDespacho"));
    EdtGrupo->setText(RetornoPesquisa1);
    EdtND->setText(RetornoPesquisa2);
}

void TFCadEscolta::DBGridEscoltaXNDDblClick()
{
    korv::db::Dataset& notas = *m_escolta->QryEscoltaXND;
    if (!notas.isActive() || notas.isEmpty())
        return;
    // The shared return values carry the note's group and number to the opener, overwriting what
    // an earlier lookup left there.
    RetornoPesquisa1 = notas.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString();
    RetornoPesquisa2 = notas.fieldByName(QStringLiteral("NUMERO_ND")).asString();
    // A row without a note number has no document to open.
    if (RetornoPesquisa2.isEmpty())
        return;
    AbreDocumentoGrupo(this, QStringLiteral("E"), RetornoPesquisa1, RetornoPesquisa2);
}

void TFCadEscolta::ImprimirClick()
{
    // The report is fetched only when an escort is shown, and a false result ends the print before
    // its definition is loaded.
    if (!escoltaMostrada() || !BaixaRelatorio(kRelEscolta))
        return;
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(kRelEscolta));
    const QList<korv::report::Parametro>& parametros = relatorio.definicao().parametros;
    const QVariantList valores{idEscolta(), codigo(), empresa()};
    // Values are matched to parameters by position, not by name: id, code, company. The loop stops
    // at the shorter list, so a report declaring two parameters receives id and code, and a fourth
    // parameter would stay unset. Reordering them in the report needs the same change here.
    for (int i = 0; i < parametros.size() && i < valores.size(); ++i)
        relatorio.defineParametro(parametros[i].nome, valores[i]);
    ExecutaCrystal(relatorio, SaidaRelatorio::Janela);
}

void TFCadEscolta::PlanilhaClick()
{
    // Opens the report by name without passing the escort shown, which is why the button needs no
    // record loaded.
    AbreRelatorioGeral(this, "FiltroRelatorio", kPlanilha, true);
}
