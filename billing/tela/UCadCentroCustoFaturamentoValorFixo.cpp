/*
 * Runs the screen for fixed or minimum invoice values: one model record with its client, service
 * and locality, plus a list of dated validities and two read-only logs. The model goes through the
 * base class, with Qry and Stored, while validities are written at once by their own procedure in
 * alteraVigencia. Each state change of Qry refreshes the descriptions and the visibility of the
 * validity page, and reloads the detail lists when it settles in Browse or Inactive. The log of
 * validities depends on the current row of qryVigencia, so it is opened after that list.
 */
#include "billing/tela/UCadCentroCustoFaturamentoValorFixo.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"

using korv::db::DatasetState;

namespace {

// Makes a read-only box for a description that is looked up rather than stored. It has no parent
// here, as it is handed to DeclaraCampos as a ready widget.
QLineEdit* descricaoValorFixo(const QString& nome)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    return edit;
}

// Shared by both log grids, so each log query has to return these four columns under these names.
// The log ids in those queries serve for ordering and are not displayed.
std::vector<korv::ui::GridColumn> colunasLogValorFixo()
{
    return {{QStringLiteral("DATA_HORA"), QStringLiteral("Data/Hora")},
            {QStringLiteral("USUARIO"), QStringLiteral("Responsável")},
            {QStringLiteral("TP_ACAO"), QStringLiteral("Ação")},
            {QStringLiteral("DS_LOG"), QStringLiteral("Log")}};
}

}  // namespace

// The widgets and datasets come first, because the handlers connected below and HabilitaCampos use
// them without testing for null.
TFCadCentroCustoFaturamentoValorFixo::TFCadCentroCustoFaturamentoValorFixo(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    SetVar({.nivel2 = "Faturamento",
            .nivel3 = "Centro de Custo",
            .nivel4 = "Valores Fixos",
            .paramRetorno1 = "@retID_CC_VALOR_FIXO",
            .pesquisa = "TFPesqCentroCustoValorFixo",
            .retornos = {"ID_CC_VALOR_FIXO"}});
    FormCreate();
    connect(Qry, &korv::db::Dataset::dataChanged, this, [this] { mostraDescricoes(); });
    // The detail lists are reloaded in Browse or Inactive alone, so starting an edit or an insert
    // does not query them again. The descriptions and the page visibility are worked out for every
    // state.
    connect(Qry, &korv::db::Dataset::stateChanged, this, [this](DatasetState estado) {
        ExecutaAcao(this, [this, estado] {
            mostraDescricoes();
            if (estado == DatasetState::Browse || estado == DatasetState::Inactive)
                QryAfterOpen();
            mostraPaginaVigencia();
        });
    });
    // Sets the page for the starting state, without waiting for the first signal.
    mostraPaginaVigencia();
}

void TFCadCentroCustoFaturamentoValorFixo::montaTela()
{
    setObjectName(QStringLiteral("FCadCentroCustoFaturamentoValorFixo"));
    setWindowTitle(QStringLiteral("Centro de Custo de Faturamento - Valores Fixos"));
    Qry->setSql(QStringLiteral("select id_cc_valor_fixo, cd_cnpj_cpf, id_cc_servico, id_cc_loc, ds_comentarios "
                               "from dbo.centro_custo_faturamento_valor_fixo where id_cc_valor_fixo = :id_cc_valor_fixo"));
    Stored->setProcedureName(QStringLiteral("Stored_IAE_CENTRO_CUSTO_FATURAMENTO_VALOR_FIXO"));

    PgValorFixo = new QTabWidget(Painel);
    PgValorFixo->setObjectName(QStringLiteral("PgValorFixo"));
    QWidget* modelo = CriaAba(PgValorFixo, QStringLiteral("TabModelo"), QStringLiteral("Modelo"));
    auto* campos = new QWidget(modelo);
    EdtNomeCliente = descricaoValorFixo(QStringLiteral("EdtNomeCliente"));
    EdtDsServico = descricaoValorFixo(QStringLiteral("EdtDsServico"));
    EdtDsLocal = descricaoValorFixo(QStringLiteral("EdtDsLocal"));
    // NOME_CLIENTE, DS_CC_SERVICO and DS_CC_LOC are not columns of Qry. They stand beside their
    // codes as ready widgets, and mostraDescricoes fills them.
    DeclaraCampos({{{.campo = "ID_CC_VALOR_FIXO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Codigo",
                     .largura = 8}},
                   {{.campo = "CD_CNPJ_CPF", .rotulo = "CNPJ/CPF", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                     .nome = "DbEdt_CnpjCpf", .largura = 16, .pesquisa = "TFPesqComplexaCliente"},
                    {.campo = "NOME_CLIENTE", .rotulo = "", .colunas = 3, .pronto = EdtNomeCliente}},
                   {{.campo = "ID_CC_SERVICO", .rotulo = "Serviço", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                     .nome = "DbEdt_Servico", .largura = 8, .pesquisa = "TFPesqCentroCustoServico"},
                    {.campo = "DS_CC_SERVICO", .rotulo = "", .colunas = 3, .pronto = EdtDsServico}},
                   {{.campo = "ID_CC_LOC", .rotulo = "Local", .tipo = TipoCampo::Leitura, .obrigatorio = true,
                     .nome = "DbEdt_Local", .largura = 8, .pesquisa = "TFPesqCentroCustoLocalidade"},
                    {.campo = "DS_CC_LOC", .rotulo = "", .colunas = 3, .pronto = EdtDsLocal}},
                   {{.campo = "DS_COMENTARIOS", .rotulo = "Descrição", .tipo = TipoCampo::Misto, .nome = "DbEdt_Descricao",
                     .colunas = 4}}},
                  campos);
    // The left join keeps log rows whose user is not found in modulousua, with an empty name.
    // QryAfterOpen supplies :m.
    qryLogModelo = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select l.data_hora, u.usuario, l.tp_acao, l.ds_log, l.id_cc_valor_fixo_log "
                       "from dbo.centro_custo_faturamento_valor_fixo_log l "
                       "left join dbo.modulousua u on u.id_usuario = l.id_usuario "
                       "where l.id_cc_valor_fixo = :m order by l.id_cc_valor_fixo_log"),
        this);
    GrdLogModelo = CriaGradeLista(modelo, QStringLiteral("GrdLogModelo"), qryLogModelo, colunasLogValorFixo());
    auto* layoutModelo = new QVBoxLayout(modelo);
    layoutModelo->addWidget(campos);
    layoutModelo->addWidget(GrdLogModelo, 1);

    // Kept in a member because mostraPaginaVigencia finds the page through it to show or hide it.
    TabVigencia = CriaAba(PgValorFixo, QStringLiteral("TabVigencia"), QStringLiteral("Vigência"));
    (new QVBoxLayout(TabVigencia))->addWidget(montaVigencias(TabVigencia));

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PgValorFixo);
}

// Builds the validity page: the entry line on top, then the validities, then the log of one of
// them. The caller puts the returned panel in a layout.
QWidget* TFCadCentroCustoFaturamentoValorFixo::montaVigencias(QWidget* pai)
{
    auto* painel = new QWidget(pai);
    // The order by date matters beyond display: the first row is the earliest validity, whose log
    // is the one opened with the list.
    qryVigencia = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select id_cc_valor_fixo, dt_vigencia, vl_fixo, tp_fixo "
                       "from dbo.centro_custo_faturamento_valor_fixo_vigencia where id_cc_valor_fixo = :m "
                       "order by dt_vigencia"),
        this);
    DBGrid1 = CriaGradeLista(painel, QStringLiteral("DBGrid1"), qryVigencia,
                             {{QStringLiteral("DT_VIGENCIA"), QStringLiteral("Vigência")},
                              {QStringLiteral("VL_FIXO"), QStringLiteral("Valor Fixo")},
                              {QStringLiteral("TP_FIXO"), QStringLiteral("Tipo")}});
    // Takes two values, the model and then the date; qryVigenciaAfterOpen passes them in that
    // order.
    qryLogVigencia = new korv::db::Dataset(
        Qry->connection(),
        QStringLiteral("select l.data_hora, u.usuario, l.tp_acao, l.ds_log, l.id_cc_valor_fixo_vigencia_log "
                       "from dbo.centro_custo_faturamento_valor_fixo_vigencia_log l "
                       "left join dbo.modulousua u on u.id_usuario = l.id_usuario "
                       "where l.id_cc_valor_fixo = :m and l.dt_vigencia = :d order by l.id_cc_valor_fixo_vigencia_log"),
        this);
    GrdLogVigencia = CriaGradeLista(painel, QStringLiteral("GrdLogVigencia"), qryLogVigencia, colunasLogValorFixo());
    EdtVigencia = new QLineEdit(painel);
    EdtVigencia->setObjectName(QStringLiteral("EdtVigencia"));
    // In a Qt mask, 0 allows a digit but does not require it, so an incomplete date can still be
    // left in the box. alteraVigencia rejects it.
    EdtVigencia->setInputMask(QStringLiteral("00/00/0000;_"));
    EdtValorFixo = new QLineEdit(painel);
    EdtValorFixo->setObjectName(QStringLiteral("EdtValorFixo"));
    CbTipo = new QComboBox(painel);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    // TipoDe compares the chosen text with "Mínimo" literally, so the two places must change
    // together.
    CbTipo->addItems({QStringLiteral("Fixo"), QStringLiteral("Mínimo")});
    spBIOper = new QToolButton(painel);
    spBIOper->setObjectName(QStringLiteral("spBIOper"));
    spBIOper->setText(QStringLiteral("+"));
    spBIOper->setToolTip(QStringLiteral("Incluir Vigência"));
    spBEOper = new QToolButton(painel);
    spBEOper->setObjectName(QStringLiteral("spBEOper"));
    spBEOper->setText(QStringLiteral("-"));
    spBEOper->setToolTip(QStringLiteral("Excluir Vigência"));
    auto* linha = new QGridLayout;
    linha->addWidget(new QLabel(QStringLiteral("Vigência"), painel), 0, 0);
    linha->addWidget(new QLabel(QStringLiteral("Valor Fixo"), painel), 0, 1);
    linha->addWidget(new QLabel(QStringLiteral("Tipo"), painel), 0, 2);
    linha->addWidget(EdtVigencia, 1, 0);
    linha->addWidget(EdtValorFixo, 1, 1);
    linha->addWidget(CbTipo, 1, 2);
    linha->addWidget(spBIOper, 1, 3);
    linha->addWidget(spBEOper, 1, 4);
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(linha);
    layout->addWidget(DBGrid1, 2);
    layout->addWidget(GrdLogVigencia, 1);

    AoClicar(spBIOper, this, [this] { spBIOperClick(); });
    AoClicar(spBEOper, this, [this] { spBEOperClick(); });
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { ExecutaAcao(this, [this] { DBGrid1CellClick(); }); });
    // Both buttons start disabled and follow HabilitaCampos from then on.
    spBIOper->setEnabled(false);
    spBEOper->setEnabled(false);
    return painel;
}

// Any text other than exactly "Mínimo", even an empty one, becomes "S".
QString TFCadCentroCustoFaturamentoValorFixo::TipoDe(const QString& escolha)
{
    return escolha == QStringLiteral("Mínimo") ? QStringLiteral("M") : QStringLiteral("S");
}

// Answers 0 when no model is open or the query found no row, so callers need not test the dataset
// first.
int TFCadCentroCustoFaturamentoValorFixo::modeloAtual() const
{
    return Qry->isActive() && !Qry->isEmpty() ? Qry->fieldByName(QStringLiteral("ID_CC_VALOR_FIXO")).asInteger() : 0;
}

// Looks up the three descriptions again from the codes now in Qry. An insert counts as having a
// record even if the dataset reports itself empty, so codes picked for a new model get their
// descriptions too.
void TFCadCentroCustoFaturamentoValorFixo::mostraDescricoes()
{
    const bool comRegistro = Qry->isActive() && (!Qry->isEmpty() || Qry->state() == DatasetState::Insert);
    // A null code gives an empty text without a query. The code is passed as text so that one
    // lambda serves all three keys; the two integer keys are cast in their SQL.
    auto descricao = [&](const char* campo, const char* sql) {
        if (!comRegistro || Qry->fieldByName(QString::fromLatin1(campo)).isNull())
            return QString();
        return Qry->connection()
            ->queryValue(QString::fromLatin1(sql), {Qry->fieldByName(QString::fromLatin1(campo)).asString()})
            .toString();
    };
    EdtNomeCliente->setText(descricao("CD_CNPJ_CPF", "select nome from dbo.cliente where codigo_cnpj_cpf = :c"));
    EdtDsServico->setText(
        descricao("ID_CC_SERVICO", "select ds_cc_servico from dbo.centro_de_custo_servico where id_cc_servico = :c::integer"));
    EdtDsLocal->setText(descricao("ID_CC_LOC", "select ds_cc_loc from dbo.centro_de_custo_localidade where id_cc_loc = :c::integer"));
}

// Everything is closed before the test, so nothing from the former model stays listed when Qry is
// closed. The validities are opened before their log, which reads the date from their current row.
void TFCadCentroCustoFaturamentoValorFixo::QryAfterOpen()
{
    qryVigencia->close();
    qryLogModelo->close();
    qryLogVigencia->close();
    if (!Qry->isActive())
        return;
    qryVigencia->setParamValues({modeloAtual()});
    qryLogModelo->setParamValues({modeloAtual()});
    qryVigencia->open();
    qryLogModelo->open();
    qryVigenciaAfterOpen();
}

// The log of the validity current when the list opens (its earliest).
void TFCadCentroCustoFaturamentoValorFixo::qryVigenciaAfterOpen()
{
    qryLogVigencia->close();
    if (!qryVigencia->isActive())
        return;
    // With no validity the date passed is null, and an SQL comparison with null matches no row, so
    // the log opens empty.
    qryLogVigencia->setParamValues(
        {modeloAtual(), qryVigencia->isEmpty() ? QVariant() : QVariant(qryVigencia->fieldByName(QStringLiteral("DT_VIGENCIA")).asDateTime())});
    qryLogVigencia->open();
}

// Hidden during an insert because validities are saved under the model's code, which a new model
// gets only when it is saved.
void TFCadCentroCustoFaturamentoValorFixo::mostraPaginaVigencia()
{
    const bool visivel = Qry->isActive() && !Qry->isEmpty() && Qry->state() != DatasetState::Insert;
    PgValorFixo->setTabVisible(PgValorFixo->indexOf(TabVigencia), visivel);
}

void TFCadCentroCustoFaturamentoValorFixo::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    spBIOper->setEnabled(habilitado);
    spBEOper->setEnabled(habilitado);
}

// The message is read after the base has saved, since it is what the procedure returned in
// @retMsg. A missing parameter or a blank text shows nothing, and an exception from the base skips
// this step.
void TFCadCentroCustoFaturamentoValorFixo::GravarClick()
{
    TFCadModel::GravarClick();
    const korv::db::Param* mensagem = Stored->findParam(QStringLiteral("@retMsg"));
    if (mensagem && !mensagem->asString().trimmed().isEmpty())
        MensagemSistema(this, mensagem->asString().trimmed(), MB_ICONINFORMATION);
}

// Copies the clicked row to the entry line, so it can be removed or used as the start of another.
// The date is written in the same format the buttons parse: 5 March 2024 becomes "05/03/2024".
void TFCadCentroCustoFaturamentoValorFixo::DBGrid1CellClick()
{
    if (!qryVigencia->isActive() || qryVigencia->isEmpty())
        return;
    EdtVigencia->setText(qryVigencia->fieldByName(QStringLiteral("DT_VIGENCIA")).asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    EdtValorFixo->setText(qryVigencia->fieldByName(QStringLiteral("VL_FIXO")).asCurrency().toText(2));
}

// A text that is no real date, such as "31/02/2024", gives an invalid QDate, which alteraVigencia
// refuses with a message.
void TFCadCentroCustoFaturamentoValorFixo::spBIOperClick()
{
    alteraVigencia(QStringLiteral("I"), QDate::fromString(EdtVigencia->text(), QStringLiteral("dd/MM/yyyy")),
                   EdtValorFixo->text(), TipoDe(CbTipo->currentText()));
}

// Only the model and the date typed say which validity goes.
void TFCadCentroCustoFaturamentoValorFixo::spBEOperClick()
{
    // The "0" is there because alteraVigencia parses the value for removals as well, and an empty
    // text could not stand for an amount.
    alteraVigencia(QStringLiteral("E"), QDate::fromString(EdtVigencia->text(), QStringLiteral("dd/MM/yyyy")), QStringLiteral("0"),
                   QString());
}

// Checks the date and then the value, and calls the procedure only when both can be read. Each
// failure shows one message and leaves the list as it was.
bool TFCadCentroCustoFaturamentoValorFixo::alteraVigencia(const QString& tipo, const QDate& data, const QString& valor,
                                                         const QString& tipoFixo)
{
    if (!data.isValid()) {
        MensagemSistema(this, QStringLiteral("Data de vigência inválida: informe dd/mm/aaaa."), MB_ICONERROR);
        return false;
    }
    const std::optional<korv::db::Currency> numero = korv::db::Currency::fromText(valor);
    if (!numero) {
        MensagemSistema(this, QStringLiteral("Valor fixo inválido!"), MB_ICONERROR);
        return false;
    }
    // The procedure answers with a text: empty means done, anything else is the refusal to show. A
    // null QTime makes the QDateTime start at midnight, so 05/03/2024 is sent as that day at
    // 00:00.
    const QString recusa =
        Qry->connection()
            ->queryValue(QStringLiteral("select retmsg from dbo.stored_iae_centro_custo_faturamento_valor_fixo_vigencia("
                                        ":t, :m, :d, :v, :f)"),
                         {tipo, modeloAtual(), QDateTime(data, QTime()), QVariant::fromValue(*numero), tipoFixo})
            .toString()
            .trimmed();
    if (!recusa.isEmpty()) {
        MensagemSistema(this, recusa, MB_ICONINFORMATION);
        return false;
    }
    // The refresh may change the current row, so the log is reopened after it with the date of the
    // row then current.
    qryVigencia->refresh();
    qryVigenciaAfterOpen();
    return true;
}
