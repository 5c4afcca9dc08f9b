/*
 * Shows a document's history and, below it, its occurrence record and comments. Opening
 * QryHistoric drives the rest: its afterOpen hook reads the record of the first row's document,
 * falls back to what the history and manifests tell when there is none, and loads the comments;
 * its afterClose hook empties all of that. The history query's own parameters, not its rows,
 * identify the document for the comments, both when listing and when adding one. They must
 * therefore be set before the dataset is opened.
 */
#include "tracking/UcadAcompanhamento.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"

namespace {

// The occurrence record of the document, with the texts of its occurrence and providence.
const QString kSqlOcorrencia = QStringLiteral(
    "select i.anotacoes, i.num_doc, i.cod_grupoempresa_doc, i.codigo_ocorr, i.sac, i.numero_seq, i.cod_grp_emp_origem, "
    "c.texto as texto_ocorrencia, p.texto as texto_providencia "
    "from dbo.romaneioitem i join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq "
    "left join dbo.codocorrencia c on c.codigo = i.codigo_ocorr left join dbo.codprovidencia p on p.codigo = i.codigo_ocorr "
    "where i.num_doc = :num_doc and i.cod_grupoempresa_doc = :grupo and i.tipo_doc = :tipo and r.tp_rol = 'O' "
    "order by r.numero_seq desc limit 1");
// Shares dataset and grid with kSqlAnotacoesRomaneios, so both must return texto and tp_validada.
// A null validation mark counts as not validated here.
const QString kSqlRemarks = QStringLiteral(
    "select texto, coalesce(tp_validada, false) as tp_validada from dbo.historico_ocorrencia "
    "where numero_seq = :seq and cod_grupoempresa = :grupo order by seq");
// Without a record: the occurrence named by the newest history row whose responsible is an
// occurrence code, and the annotations the document's manifests carry.
const QString kSqlOcorrenciaDoHistorico = QStringLiteral(
    "select c.texto as texto_ocorrencia, p.texto as texto_providencia from dbo.historico_carga h "
    "join dbo.codocorrencia c on c.codigo = btrim(h.responsavel) left join dbo.codprovidencia p on p.codigo = c.codigo "
    "where h.numero = :numero and h.cod_grupoempresa = :grupo and h.tipo = :tipo and btrim(h.responsavel) ~ '^[0-9]+$' "
    "order by h.data_hora_historico desc, h.id desc limit 1");
// Comparing the number as bigint lets '000123' match 123, and 18 digits still fit that type.
// coalesce keeps manifests with a null tp_rol, which a plain <> 'O' would drop. Annotations of 10
// characters or fewer are left out, and the null tp_validada just keeps the grid's columns.
const QString kSqlAnotacoesRomaneios = QStringLiteral(
    "select i.anotacoes as texto, null::boolean as tp_validada from dbo.romaneioitem i "
    "join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq "
    "where coalesce(r.tp_rol, '') <> 'O' and i.num_doc ~ '^[0-9]{1,18}$' and i.num_doc::bigint = :numero "
    "and i.cod_grupoempresa_doc = :grupo and i.tipo_doc = :tipo and length(i.anotacoes) > 10 "
    "order by r.emissao desc, r.numero_seq desc");
const QString kSqlComentariosND = QStringLiteral(
    "select cod_grupoempresa, numero_nd, ds_usuario, sig_destmsg, cm_msg, dt_hora from dbo.nota_despacho_msg "
    "where cod_grupoempresa = :grupo and numero_nd = :numero order by dt_hora desc, id desc");
// numero_coleta is renamed numero_nd so that this query has the same columns and the same
// parameter order as kSqlComentariosND; historicoAberto swaps one for the other on the same
// dataset.
const QString kSqlComentariosColeta = QStringLiteral(
    "select cod_grupoempresa, numero_coleta as numero_nd, ds_usuario, sig_destmsg, cm_msg, dt_hora from dbo.coleta_msg "
    "where cod_grupoempresa = :grupo and numero_coleta = :numero order by dt_hora desc, id desc");

}  // namespace

TFcadAcompanhamento::TFcadAcompanhamento(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FcadAcompanhamento"));
    setWindowTitle(QStringLiteral("Acompanhamento"));
    // Closing the window deletes the object, so it must be created with new and its pointer not
    // used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    korv::db::Connection* conexao = FDMDataBase->ADODatabase;
    // A temp table lives as long as its database session, so "if not exists" lets the panel be
    // opened again in the same session.
    ExecutaSql(QStringLiteral("create temp table if not exists \"#FCadAcompanhamento\" as select 1 as campo"), {}, EXECUTA_COMANDO);
    // Left closed here. Whoever uses the panel sets NUMERO, GRPEMP and TIPO and opens it, and the
    // hooks below do the rest.
    QryHistoric = new korv::db::Dataset(conexao, QStringLiteral("select * from dbo.acompanhamento_historico(:NUMERO, :GRPEMP, :TIPO)"),
                                        this);
    QryHistoric->setObjectName(QStringLiteral("QryHistoric"));
    QryOcor = new korv::db::Dataset(conexao, kSqlOcorrencia, this);
    qryHistOcor = new korv::db::Dataset(conexao, kSqlRemarks, this);
    qryNDMsg = new korv::db::Dataset(conexao, kSqlComentariosND, this);
    QryHistoric->afterOpen = [this](korv::db::Dataset&) { historicoAberto(); };
    QryHistoric->afterClose = [this](korv::db::Dataset&) { historicoFechado(); };
    DS_Historic = new korv::ui::DataSource(QryHistoric, this);
    dsHistOcor = new korv::ui::DataSource(qryHistOcor, this);
    dsNDMsg = new korv::ui::DataSource(qryNDMsg, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    GridHistorico = new korv::ui::DBGrid(this);
    GridHistorico->setObjectName(QStringLiteral("GridHistorico"));
    GridHistorico->setDataSource(DS_Historic);
    GridHistorico->setReadOnly(true);
    GridHistorico->setRowSelect(true);
    // The position of these columns is tied to the campos list in GridHistoricoTitleClick, which
    // finds the sort field by column index; moving a column here means moving it there.
    GridHistorico->setColumns({{.fieldName = QStringLiteral("OPERACAO"), .title = QStringLiteral("Operação"), .width = 220},
                               {.fieldName = QStringLiteral("DATA_HORA"), .title = QStringLiteral("Data/Hora"), .width = 90,
                                .dateTimeFormat = QStringLiteral("dd/MM HH:mm")},
                               {.fieldName = QStringLiteral("USUARIO"), .title = QStringLiteral("Usuário"), .width = 90},
                               {.fieldName = QStringLiteral("RESULTADO"), .title = QStringLiteral("Resultado"), .width = 260},
                               {.fieldName = QStringLiteral("DATA_HORA_HISTORICO"), .title = QStringLiteral("Data/Hora Sistema"),
                                .width = 120, .dateTimeFormat = QStringLiteral("dd/MM/yy HH:mm")}});
    GridHistorico->onDblClick = [this] { GridHistoricoDblClick(); };
    connect(GridHistorico->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { GridHistoricoTitleClick(coluna); });
    // Keeps the tooltip on the current row's full result, which may not fit its column. The test
    // comes first because a closed or empty dataset has no row to read.
    connect(DS_Historic, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field*) {
        GridHistorico->setToolTip(QryHistoric->isActive() && !QryHistoric->isEmpty()
                                      ? QryHistoric->fieldByName(QStringLiteral("RESULTADO")).asString()
                                      : QString());
    });
    layout->addWidget(GridHistorico, 3);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* abaOcorrencia = new QWidget(PageControl);
    auto* gradeOcorrencia = new QGridLayout(abaOcorrencia);
    auto combo = [abaOcorrencia](const QString& nome) {
        auto* caixa = new QComboBox(abaOcorrencia);
        caixa->setObjectName(nome);
        caixa->setEnabled(false);
        return caixa;
    };
    CbOcorrencia = combo(QStringLiteral("CbOcorrencia"));
    CbProvidencia = combo(QStringLiteral("CbProvidencia"));
    CbSolucao = combo(QStringLiteral("CbSolucao"));
    // mostraOcorrencia selects by text, so the words given by Solucao must be spelled as here. The
    // blank entry is needed too: on a combo that is not editable, setCurrentText ignores a text
    // that is not in the list, and the former document's solution would stay.
    CbSolucao->addItems({QString(), QStringLiteral("CANCELADA"), QStringLiteral("DEVOLVIDA"), QStringLiteral("INDENIZADA"),
                         QStringLiteral("REALIZADA"), QStringLiteral("REPROGRAMADA"), QStringLiteral("SUSPENSA")});
    gradeOcorrencia->addWidget(new QLabel(QStringLiteral("&Ocorrência"), abaOcorrencia), 0, 0);
    gradeOcorrencia->addWidget(new QLabel(QStringLiteral("&Providência"), abaOcorrencia), 0, 1);
    gradeOcorrencia->addWidget(new QLabel(QStringLiteral("&Solução"), abaOcorrencia), 0, 2);
    gradeOcorrencia->addWidget(CbOcorrencia, 1, 0);
    gradeOcorrencia->addWidget(CbProvidencia, 1, 1);
    gradeOcorrencia->addWidget(CbSolucao, 1, 2);
    GridRemarks = new korv::ui::DBGrid(abaOcorrencia);
    GridRemarks->setObjectName(QStringLiteral("GridRemarks"));
    GridRemarks->setDataSource(dsHistOcor);
    GridRemarks->setReadOnly(true);
    GridRemarks->setColumns({{.fieldName = QStringLiteral("TEXTO"), .title = QStringLiteral("Texto"), .width = 520},
                             {.fieldName = QStringLiteral("TP_VALIDADA"), .title = QStringLiteral("Ocorrência Validada"),
                              .width = 130, .readOnly = true}});
    gradeOcorrencia->addWidget(GridRemarks, 2, 0, 1, 3);
    PageControl->addTab(abaOcorrencia, QStringLiteral("Registro de Ocorrência"));

    auto* abaComentarios = new QWidget(PageControl);
    auto* gradeComentarios = new QGridLayout(abaComentarios);
    DBGrid1 = new korv::ui::DBGrid(abaComentarios);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsNDMsg);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setColumns({{.fieldName = QStringLiteral("CM_MSG"), .title = QStringLiteral("Comentários"), .width = 420},
                         {.fieldName = QStringLiteral("DS_USUARIO"), .title = QStringLiteral("Usuário"), .width = 90},
                         {.fieldName = QStringLiteral("DT_HORA"), .title = QStringLiteral("Data/Hora"), .width = 120}});
    // Opens the document of the current history row, as in the upper grid; the comment that was
    // clicked plays no part.
    DBGrid1->onDblClick = [this] { GridHistoricoDblClick(); };
    edtComentarios = new QPlainTextEdit(abaComentarios);
    edtComentarios->setObjectName(QStringLiteral("edtComentarios"));
    edtComentarios->setFixedHeight(60);
    Incluir = new QPushButton(QStringLiteral("Incluir"), abaComentarios);
    Incluir->setObjectName(QStringLiteral("Incluir"));
    // IncluirClick lets its exceptions out; they are caught here and shown, so they do not escape
    // into Qt's event loop.
    AoClicar(Incluir, this, [this] {
        try {
            IncluirClick();
        } catch (const std::exception& erro) {
            TrataExcecao(this, erro);
        }
    });
    gradeComentarios->addWidget(DBGrid1, 0, 0, 1, 2);
    gradeComentarios->addWidget(new QLabel(QStringLiteral("Registrar comentários"), abaComentarios), 1, 0, 1, 2);
    gradeComentarios->addWidget(edtComentarios, 2, 0);
    gradeComentarios->addWidget(Incluir, 2, 1);
    PageControl->addTab(abaComentarios, QStringLiteral("Comentários"));
    layout->addWidget(PageControl, 2);

    CarregaImagensFormulario(this);
}

// The datasets and data sources are the form's children and are deleted after this body, when the
// form's own members are already gone. Without the reset, a dataset closing at that time could
// call historicoFechado on a half-destroyed form. The data sources let go of their datasets first
// for the same reason.
TFcadAcompanhamento::~TFcadAcompanhamento()
{
    QryHistoric->afterOpen = nullptr;
    QryHistoric->afterClose = nullptr;
    for (korv::ui::DataSource* ds : {DS_Historic, dsHistOcor, dsNDMsg})
        ds->setDataset(nullptr);
}

// Turns the sac letter into a CbSolucao entry: " D " gives DEVOLVIDA. A blank letter gives empty
// text and an unknown one, a lower-case d included, an invalid QVariant; mostraOcorrencia shows
// both as blank.
QVariant TFcadAcompanhamento::Solucao(const QString& sac)
{
    const QString letra = sac.trimmed();
    if (letra.isEmpty())
        return QString();
    static const QHash<QString, QString> palavras = {
        {QStringLiteral("E"), QStringLiteral("REALIZADA")},  {QStringLiteral("D"), QStringLiteral("DEVOLVIDA")},
        {QStringLiteral("C"), QStringLiteral("CANCELADA")},  {QStringLiteral("I"), QStringLiteral("INDENIZADA")},
        {QStringLiteral("R"), QStringLiteral("REPROGRAMADA")}};
    const auto palavra = palavras.constFind(letra);
    return palavra == palavras.constEnd() ? QVariant() : QVariant(*palavra);
}

// The occurrence record is that of the first history row's document; the comments follow the
// panel's own parameters, so a document without history still shows them.
void TFcadAcompanhamento::historicoAberto()
{
    m_ocorrenciaDoHistorico = {};
    QryOcor->close();
    qryHistOcor->close();
    if (!QryHistoric->isEmpty()) {
        QryOcor->setParamValues({QryHistoric->fieldByName(QStringLiteral("NUMERO_REMESSA")).asString(),
                                 QryHistoric->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                                 QryHistoric->fieldByName(QStringLiteral("TP_REMESSA")).asString()});
        QryOcor->open();
        if (!QryOcor->isEmpty()) {
            // Set again at each opening because the previous document may have left
            // kSqlAnotacoesRomaneios in this dataset.
            qryHistOcor->setSql(kSqlRemarks);
            // The remarks are found by the record's own number and origin group, not by the
            // document's number and group.
            qryHistOcor->setParamValues({QryOcor->fieldByName(QStringLiteral("NUMERO_SEQ")).asInteger(),
                                         QryOcor->fieldByName(QStringLiteral("COD_GRP_EMP_ORIGEM")).asInteger()});
            qryHistOcor->open();
        } else {
            ocorrenciaSemRegistro();
        }
    }
    mostraOcorrencia();
    // TIPO E takes the comments from dbo.nota_despacho_msg, and other types take them from
    // dbo.coleta_msg. IncluirClick repeats this test and must agree with it, or a new comment
    // would not show in the grid.
    const bool nota = QryHistoric->paramByName(QStringLiteral("TIPO")).asString().trimmed() == QLatin1String("E");
    qryNDMsg->close();
    qryNDMsg->setSql(nota ? kSqlComentariosND : kSqlComentariosColeta);
    qryNDMsg->setParamValues({QryHistoric->paramByName(QStringLiteral("GRPEMP")).value,
                              QryHistoric->paramByName(QStringLiteral("NUMERO")).value});
    qryNDMsg->open();
}

// Fallback for a document without an occurrence record. The texts go to m_ocorrenciaDoHistorico,
// which mostraOcorrencia reads later. If the history names no occurrence code either, it returns
// at once and the remarks grid stays closed, even if the manifests carry annotations.
void TFcadAcompanhamento::ocorrenciaSemRegistro()
{
    // One list serves both queries, as their parameters come in the same order: number, group,
    // type. The number goes as an integer here, while kSqlOcorrencia receives it as text.
    const QVariantList documento = {QryHistoric->fieldByName(QStringLiteral("NUMERO_REMESSA")).asInteger(),
                                    QryHistoric->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                                    QryHistoric->fieldByName(QStringLiteral("TP_REMESSA")).asString()};
    QueryPtr codigo = ExecutaSql(kSqlOcorrenciaDoHistorico, documento);
    if (codigo->isEmpty())
        return;
    m_ocorrenciaDoHistorico = {codigo->fieldByName(QStringLiteral("texto_ocorrencia")).asString(),
                               codigo->fieldByName(QStringLiteral("texto_providencia")).asString()};
    qryHistOcor->setSql(kSqlAnotacoesRomaneios);
    qryHistOcor->setParamValues(documento);
    qryHistOcor->open();
}

// Empties the lower panels with the history. mostraOcorrencia comes last, when QryOcor is closed
// and the fallback texts are blank, so it clears the combos.
void TFcadAcompanhamento::historicoFechado()
{
    m_ocorrenciaDoHistorico = {};
    QryOcor->close();
    qryHistOcor->close();
    qryNDMsg->close();
    mostraOcorrencia();
}

// The record wins over the texts taken from the history. The solution comes from the record alone,
// so in the fallback case CbSolucao is blank. Callers must have settled both sources before
// calling it.
void TFcadAcompanhamento::mostraOcorrencia()
{
    const bool temRegistro = QryOcor->isActive() && !QryOcor->isEmpty();
    auto mostra = [](QComboBox* caixa, const QString& texto) {
        // The combo is used as a display: its single item, the first one added after the clearing,
        // becomes the current one.
        caixa->clear();
        caixa->addItem(texto);
    };
    mostra(CbOcorrencia, temRegistro ? QryOcor->fieldByName(QStringLiteral("TEXTO_OCORRENCIA")).asString() : m_ocorrenciaDoHistorico.first);
    mostra(CbProvidencia,
           temRegistro ? QryOcor->fieldByName(QStringLiteral("TEXTO_PROVIDENCIA")).asString() : m_ocorrenciaDoHistorico.second);
    CbSolucao->setCurrentText(temRegistro ? Solucao(QryOcor->fieldByName(QStringLiteral("SAC")).asString()).toString() : QString());
}

// The history row does not hold what AbreDocumento needs, so the database function turns its
// number, type, group and SEQ into tipo, sigla and numero. If it finds nothing, the double click
// has no effect.
void TFcadAcompanhamento::GridHistoricoDblClick()
{
    if (!QryHistoric->isActive() || QryHistoric->isEmpty())
        return;
    QueryPtr documento = ExecutaSql(QStringLiteral("select * from dbo.stored_pesquisa_docto_historico(:n, :t, :g, :s)"),
                                    {QryHistoric->fieldByName(QStringLiteral("NUMERO_REMESSA")).asInteger(),
                                     QryHistoric->fieldByName(QStringLiteral("TP_REMESSA")).asString(),
                                     QryHistoric->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                                     QryHistoric->fieldByName(QStringLiteral("SEQ")).asLargeInt()});
    if (documento->isEmpty())
        return;
    AbreDocumento(this, documento->fieldByName(QStringLiteral("tipo")).asString(),
                  documento->fieldByName(QStringLiteral("sigla")).asString().trimmed(),
                  documento->fieldByName(QStringLiteral("numero")).asString().trimmed());
}

// Every title but "Resultado" sorts; the direction alternates at every click, whatever the column.
void TFcadAcompanhamento::GridHistoricoTitleClick(int coluna)
{
    static const QStringList campos = {QStringLiteral("OPERACAO"), QStringLiteral("DATA_HORA"), QStringLiteral("USUARIO"),
                                       QString(), QStringLiteral("DATA_HORA_HISTORICO")};
    if (coluna < 0 || coluna >= campos.size() || campos[coluna].isEmpty() || !QryHistoric->isActive())
        return;
    // Flipped before use, so the member holds the direction in force: after an ASC sort by
    // Operação, a click on Usuário sorts DESC. A click on Resultado has returned above and does
    // not use up a turn.
    m_crescente = !m_crescente;
    QryHistoric->setSort(campos[coluna] + (m_crescente ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
}

// Group and number come from the history query's parameters, so a document without history rows
// can receive a comment too. The user name is cut to 10 characters, and a text returned by the
// procedure is shown as information.
void TFcadAcompanhamento::IncluirClick()
{
    const bool nota = QryHistoric->paramByName(QStringLiteral("TIPO")).asString().trimmed() == QLatin1String("E");
    QueryPtr resposta = ExecutaSql(
        nota ? QStringLiteral("select ret_msg from dbo.stored_inserir_comentarios_nd(:g, :n, :u, null, :m)")
             : QStringLiteral("select ret_msg from dbo.stored_inserir_comentarios_coleta(:g, :n, :u, null, :m)"),
        {QryHistoric->paramByName(QStringLiteral("GRPEMP")).value, QryHistoric->paramByName(QStringLiteral("NUMERO")).value,
         UsuarioLogadoCurto.left(10), edtComentarios->toPlainText()});
    const QString retorno = resposta->fieldByName(QStringLiteral("ret_msg")).asString().trimmed();
    if (!retorno.isEmpty())
        MensagemSistema(this, retorno, MB_OK | MB_ICONINFORMATION);
    // Brings the new comment into the grid. If the comments are closed while the history is open,
    // historicoAberto loads them, along with the occurrence panel.
    if (qryNDMsg->isActive())
        qryNDMsg->refresh();
    else if (QryHistoric->isActive())
        historicoAberto();
}
