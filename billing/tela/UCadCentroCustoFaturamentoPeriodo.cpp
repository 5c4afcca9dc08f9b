/*
 * Maintains one billing period: its dates and flags, the clients attached to it and its change
 * log. The period row goes through TFCadModel, while the situation is a combo that this code
 * converts to and from three flag columns. When Qry settles into Browse or Inactive, QryAfterOpen
 * shows the situation and reloads both lists for the period on screen. Clients take another path:
 * adding, removing and importing call a database function at once through alteraClientes, without
 * passing through GravarClick. periodoAtual supplies the period key to the lists and to that
 * function.
 */
#include "billing/tela/UCadCentroCustoFaturamentoPeriodo.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/TextArray.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogHost.h"

using korv::db::DatasetState;

namespace {

// These texts are both the combo's items and the keys that SituacaoDe compares exactly, so the two
// uses must keep sharing the constants; a differing accent or letter case would turn all three
// flags off.
const QString kSituacaoFaturamento = QStringLiteral("Faturamento");
const QString kSituacaoValidacao = QStringLiteral("Validação");
const QString kSituacaoFinalizado = QStringLiteral("Finalizado");

QToolButton* botaoClientePeriodo(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = {})
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

}  // namespace

TFCadCentroCustoFaturamentoPeriodo::TFCadCentroCustoFaturamentoPeriodo(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Centro de Custo",
            .nivel4 = "Período de Faturamento",
            .paramRetorno1 = "@RET_ID_CC_PERIODO",
            .pesquisa = "TFPesqCentroCustoPeriodo",
            .retornos = {"ID_CC_PERIODO", "DS_CC_PERIODO"}});
    FormCreate();
    // Edit and insert states are ignored, so the lists and the situation are not reloaded while
    // the user is typing. Cancelling or saving that returns Qry to Browse reloads them, and
    // closing Qry empties them.
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this](DatasetState estado) {
        if (estado == DatasetState::Browse || estado == DatasetState::Inactive)
            ExecutaAcao(this, [this] { QryAfterOpen(); });
    });
}

void TFCadCentroCustoFaturamentoPeriodo::montaTela()
{
    setObjectName(QStringLiteral("FCadCentroCustoFaturamentoPeriodo"));
    setWindowTitle(QStringLiteral("Cadastro de Centro de Custo de Faturamento -  Período"));
    // The three situation flags must stay in this select although no control is declared on them:
    // QryAfterOpen reads them and GravarClick writes them by name.
    Qry->setSql(QStringLiteral("select id_cc_periodo, ds_cc_periodo, inativo, dt_periodo_ini, dt_periodo_fim, "
                               "tp_faturamento, tp_validacao, tp_residuo, dt_limite, tp_finalizado, tp_em_faturamento "
                               "from dbo.centro_de_custo_faturamento_periodo where id_cc_periodo = :id_cc_periodo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CENTRO_DE_CUSTO_FATURAMENTO_PERIODO"));

    CbSituacao = new QComboBox;
    CbSituacao->setObjectName(QStringLiteral("CbSituacao"));
    CbSituacao->addItems({kSituacaoFaturamento, kSituacaoValidacao, kSituacaoFinalizado});
    // Filling an empty combo makes Qt select its first item; without this reset the screen would
    // open showing "Faturamento" before any period is loaded.
    CbSituacao->setCurrentIndex(-1);

    PgPeriodo = new QTabWidget(Painel);
    PgPeriodo->setObjectName(QStringLiteral("PgPeriodo"));
    QWidget* periodo = CriaAba(PgPeriodo, QStringLiteral("TabPeriodo"), QStringLiteral("Período"));
    auto* campos = new QWidget(periodo);
    // SITUACAO is not a column of the select: its entry brings a ready-made combo, whose value
    // moves only through QryAfterOpen and GravarClick.
    DeclaraCampos({{{.campo = "ID_CC_PERIODO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo",
                     .largura = 8},
                    {.campo = "DS_CC_PERIODO", .rotulo = "Descrição do Período", .obrigatorio = true,
                     .nome = "DbEdt_Descricao", .colunas = 3},
                    {.campo = "INATIVO", .rotulo = "Inativo", .tipo = TipoCampo::Marca, .nome = "DbChk_Inativo"}},
                   {{.campo = "DT_PERIODO_INI", .rotulo = "Período", .tipo = TipoCampo::Data, .nome = "DbDt_PeriodoIni"},
                    {.campo = "DT_PERIODO_FIM", .rotulo = "à", .tipo = TipoCampo::Data, .nome = "DbDt_PeriodoFim"},
                    {.campo = "DT_LIMITE", .rotulo = "Data Limite", .tipo = TipoCampo::Data, .nome = "DbDt_Limite"},
                    {.campo = "SITUACAO", .rotulo = "Situação", .pronto = CbSituacao}},
                   {{.campo = "TP_FATURAMENTO", .rotulo = "Exibe na Fatura", .tipo = TipoCampo::Marca,
                     .nome = "DbChk_ExibeFatura"},
                    {.campo = "TP_RESIDUO", .rotulo = "Resíduo", .tipo = TipoCampo::Marca, .nome = "DbChk_Residuo"}}},
                  campos);
    auto* layoutPeriodo = new QVBoxLayout(periodo);
    layoutPeriodo->addWidget(campos);
    layoutPeriodo->addWidget(montaClientes(periodo), 1);

    QWidget* historico = CriaAba(PgPeriodo, QStringLiteral("TabHistorico"), QStringLiteral("Histórico de Alterações"));
    // Ordering by the log key descending puts the latest entry on top, even when several share the
    // same DT_HORA.
    QryHistorico = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select ds_comentarios, dt_hora, usuario, id_cc_periodo_log "
                       "from dbo.centro_de_custo_faturamento_periodo_log where id_cc_periodo = :p "
                       "order by id_cc_periodo_log desc"),
        this);
    GrdHistorico = CriaGradeLista(historico, QStringLiteral("GrdHistorico"), QryHistorico,
                                  {{QStringLiteral("DS_COMENTARIOS"), QStringLiteral("Comentários")},
                                   {QStringLiteral("DT_HORA"), QStringLiteral("Data/Hora")},
                                   {QStringLiteral("USUARIO"), QStringLiteral("Usuário")}});
    (new QVBoxLayout(historico))->addWidget(GrdHistorico);

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PgPeriodo);
}

QWidget* TFCadCentroCustoFaturamentoPeriodo::montaClientes(QWidget* pai)
{
    auto* painel = new QWidget(pai);
    // The left join keeps a client in the list even when its tax id has no row in dbo.cliente;
    // NOME is then null. The tax id as second sort key gives clients of equal name a fixed order.
    QryCliente = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select pc.cd_cnpj_cpf, c.nome from dbo.centro_de_custo_faturamento_periodo_cliente pc "
                       "left join dbo.cliente c on c.codigo_cnpj_cpf = pc.cd_cnpj_cpf "
                       "where pc.id_cc_periodo = :p order by c.nome, pc.cd_cnpj_cpf"),
        this);
    gridcliente = CriaGradeLista(painel, QStringLiteral("gridcliente"), QryCliente,
                                 {{QStringLiteral("CD_CNPJ_CPF"), QStringLiteral("CNPJ")},
                                  {QStringLiteral("NOME"), QStringLiteral("Razão Social")}});
    EdtCnpj = new QLineEdit(painel);
    EdtCnpj->setObjectName(QStringLiteral("EdtCnpj"));
    // Fourteen characters hold a CNPJ without punctuation, and an eleven-digit CPF fits as well.
    EdtCnpj->setMaxLength(14);
    EdtNome = new QLineEdit(painel);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setReadOnly(true);
    SB_PesqCnpj = botaoClientePeriodo(painel, QStringLiteral("SB_PesqCnpj"), QStringLiteral("..."));
    spdmais = botaoClientePeriodo(painel, QStringLiteral("spdmais"), QStringLiteral("+"), QStringLiteral("Incluir Cliente"));
    spdmenos = botaoClientePeriodo(painel, QStringLiteral("spdmenos"), QStringLiteral("-"), QStringLiteral("Excluir Cliente"));
    btnImportar = botaoClientePeriodo(painel, QStringLiteral("btnImportar"), QStringLiteral("Importar"), QStringLiteral("Importar CNPJs"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("CNPJ"), painel));
    // The element type is spelled out because the list mixes several widget classes, from which
    // the compiler could not deduce one common pointer type.
    for (QWidget* controle : std::initializer_list<QWidget*>{EdtCnpj, SB_PesqCnpj, EdtNome, spdmais, spdmenos, btnImportar})
        linha->addWidget(controle);
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(linha);
    layout->addWidget(gridcliente, 1);

    AoClicar(SB_PesqCnpj, this, [this] { SB_PesqCnpjClick(); });
    AoClicar(spdmais, this, [this] { spdmaisClick(); });
    AoClicar(spdmenos, this, [this] { spdmenosClick(); });
    AoClicar(btnImportar, this, [this] { btnImportarClick(); });
    // A mouse click on a row copies it to the edits, which is how an existing client is picked for
    // removal; moving through the grid with the keyboard does not emit this signal.
    connect(gridcliente, &QAbstractItemView::clicked, this, [this] { ExecutaAcao(this, [this] { gridclienteCellClick(); }); });
    // The buttons start disabled and follow HabilitaCampos from then on. The edits and the grid
    // are not switched, so a client can be looked at outside editing.
    for (QWidget* controle : std::initializer_list<QWidget*>{SB_PesqCnpj, spdmais, spdmenos, btnImportar})
        controle->setEnabled(false);
    return painel;
}

// At most one flag comes out true. "Validação" gives validacao alone, and an empty combo gives all
// three false.
TFCadCentroCustoFaturamentoPeriodo::Situacao TFCadCentroCustoFaturamentoPeriodo::SituacaoDe(const QString& texto)
{
    return {.emFaturamento = texto == kSituacaoFaturamento, .validacao = texto == kSituacaoValidacao, .finalizado = texto == kSituacaoFinalizado};
}

// The order of the tests decides when a row holds more than one flag: validacao and finalizado
// both true read as "Validação". With no flag set the result is empty, which QryAfterOpen takes as
// nothing to show.
QString TFCadCentroCustoFaturamentoPeriodo::TextoSituacao(const Situacao& flags)
{
    if (flags.emFaturamento)
        return kSituacaoFaturamento;
    if (flags.validacao)
        return kSituacaoValidacao;
    if (flags.finalizado)
        return kSituacaoFinalizado;
    return {};
}

void TFCadCentroCustoFaturamentoPeriodo::IncluirClick()
{
    // The base call goes first because the defaults below are written into the record it starts.
    TFCadModel::IncluirClick();
    Qry->fieldByName(QStringLiteral("INATIVO")).setAsBoolean(false);
    Qry->fieldByName(QStringLiteral("TP_FATURAMENTO")).setAsBoolean(true);
    Qry->fieldByName(QStringLiteral("TP_RESIDUO")).setAsBoolean(false);
}

void TFCadCentroCustoFaturamentoPeriodo::GravarClick()
{
    // The flags have to reach Qry before the base class saves it. All three are written each time,
    // so moving from "Faturamento" to "Finalizado" also clears the old flag. Outside editing the
    // fields are left untouched.
    if (EmEdicao(*Qry)) {
        const Situacao situacao = SituacaoDe(CbSituacao->currentText());
        Qry->fieldByName(QStringLiteral("TP_EM_FATURAMENTO")).setAsBoolean(situacao.emFaturamento);
        Qry->fieldByName(QStringLiteral("TP_VALIDACAO")).setAsBoolean(situacao.validacao);
        Qry->fieldByName(QStringLiteral("TP_FINALIZADO")).setAsBoolean(situacao.finalizado);
    }
    TFCadModel::GravarClick();
}

// The situation is the one the saved flags hold (a choice kept when they hold none); the
// history and the clients follow the period shown.
void TFCadCentroCustoFaturamentoPeriodo::QryAfterOpen()
{
    const bool comPeriodo = Qry->isActive() && !Qry->isEmpty();
    if (comPeriodo) {
        const QString texto = TextoSituacao({.emFaturamento = Qry->fieldByName(QStringLiteral("TP_EM_FATURAMENTO")).asBoolean(),
                                             .validacao = Qry->fieldByName(QStringLiteral("TP_VALIDACAO")).asBoolean(),
                                             .finalizado = Qry->fieldByName(QStringLiteral("TP_FINALIZADO")).asBoolean()});
        if (!texto.isEmpty())
            CbSituacao->setCurrentText(texto);
    }
    // Both lists are closed before anything else is decided, so rows of the previous period cannot
    // remain when Qry is inactive or empty.
    QryHistorico->close();
    QryCliente->close();
    if (!Qry->isActive())
        return;
    // With Qry open but empty the history is queried for period 0, while the client list stays
    // closed; alteraClientes therefore tests each list before refreshing it.
    QryHistorico->setParamValues({periodoAtual()});
    QryHistorico->open();
    if (comPeriodo) {
        QryCliente->setParamValues({periodoAtual()});
        QryCliente->open();
    }
}

// Returns 0 when Qry is closed or has no row, which spares the callers a field read on a missing
// record.
int TFCadCentroCustoFaturamentoPeriodo::periodoAtual() const
{
    return Qry->isActive() && !Qry->isEmpty() ? Qry->fieldByName(QStringLiteral("ID_CC_PERIODO")).asInteger() : 0;
}

void TFCadCentroCustoFaturamentoPeriodo::HabilitaCampos(bool habilitado)
{
    // Needs the combo and the client buttons to exist already, hence montaTela running ahead of
    // FormCreate in the constructor.
    TFCadModel::HabilitaCampos(habilitado);
    CbSituacao->setEnabled(habilitado);
    for (QWidget* controle : std::initializer_list<QWidget*>{SB_PesqCnpj, spdmais, spdmenos, btnImportar})
        controle->setEnabled(habilitado);
}

void TFCadCentroCustoFaturamentoPeriodo::SB_PesqCnpjClick()
{
    CursorEspera espera;
    EdtCnpj->setText(AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed());
    // The name is taken only when a code came back, so a lookup that returns nothing clears both
    // edits instead of leaving a name without its tax id.
    EdtNome->setText(EdtCnpj->text().isEmpty() ? QString() : RetornoPesquisa2.trimmed());
}

void TFCadCentroCustoFaturamentoPeriodo::gridclienteCellClick()
{
    // Clicks are possible with no period loaded, when the list is closed and has no fields to
    // read.
    if (!QryCliente->isActive() || QryCliente->isEmpty())
        return;
    EdtCnpj->setText(QryCliente->fieldByName(QStringLiteral("CD_CNPJ_CPF")).asString());
    EdtNome->setText(QryCliente->fieldByName(QStringLiteral("NOME")).asString());
}

void TFCadCentroCustoFaturamentoPeriodo::spdmaisClick()
{
    alteraClientes(QStringLiteral("I"), {EdtCnpj->text()});
}

void TFCadCentroCustoFaturamentoPeriodo::spdmenosClick()
{
    // The client removed is the one whose tax id is in EdtCnpj, whether typed, looked up or copied
    // from the grid, not the row currently highlighted.
    alteraClientes(QStringLiteral("E"), {EdtCnpj->text()});
}

// Every line of a text file is a tax id; all go in one call, the list is reopened once and the
// lines refused are listed at the end.
void TFCadCentroCustoFaturamentoPeriodo::btnImportarClick()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                               QStringLiteral("Arquivo texto (*.txt);;Todos (*.*)"));
    // An empty name means the dialog was cancelled, so nothing is reported.
    if (arquivo.isEmpty())
        return;
    QFile entrada(arquivo);
    if (!entrada.open(QIODevice::ReadOnly)) {
        MensagemSistema(this, QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivo), MB_ICONERROR);
        return;
    }
    // Latin-1 maps each byte to one character, so decoding cannot fail. "111\n222\n" splits into
    // "111", "222" and an empty piece, which is dropped below; blank lines in the middle of the
    // file stay in the list. An empty file ends up as an empty list.
    QStringList linhas = QString::fromLatin1(entrada.readAll()).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();  // the line end of the last line opens no line of its own
    alteraClientes(QStringLiteral("I"), linhas);
}

// Common path of the two buttons and the import: tipo is "I" to include or "E" to exclude, and one
// tax id travels as a list of one. The whole list is bound as a single text[] parameter, so its
// length does not change the SQL. The text returned holds the refusals; a null or empty result
// shows no message.
void TFCadCentroCustoFaturamentoPeriodo::alteraClientes(const QString& tipo, const QStringList& cnpjs)
{
    const QString recusas =
        Qry->connection()
            ->queryValue(QStringLiteral("select dbo.altera_clientes_cc_periodo(:t, :p, cast(:c as text[]))"),
                         {tipo, periodoAtual(), korv::db::textArray(cnpjs)})
            .toString();
    // The lists are reread before the message appears, so whatever was accepted is already visible
    // behind it even when some ids were refused.
    if (QryCliente->isActive())
        QryCliente->refresh();
    if (QryHistorico->isActive())
        QryHistorico->refresh();
    if (!recusas.isEmpty())
        MensagemSistema(this, recusas, MB_ICONINFORMATION);
}
