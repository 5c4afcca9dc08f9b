/*
 * Keeps one load manifest in memory and takes it through its life: typing the header, allocating
 * documents, saving, liquidating, reversing and issuing its MDF-e. A header dataset and an item
 * dataset are the edit buffers, and the saves copy their rows into stored procedures. The header
 * procedure runs first and fixes the key in ChaveGravada, the items are saved under that key, and
 * the completeness mark is set to OK last. Modo, Gravando and the database lock tie these steps
 * together, while whatever needs the clerk goes through the optional hooks in Tela.
 */
#include "manifests/modelo/URomaneio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <memory>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMDFe.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UParametrosStored.h"
#include "manifests/modelo/UArquivoRol.h"
#include "manifests/modelo/UGravaItemFundo.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

// Several columns read elsewhere exist only in this query. KMRODADO is null while either odometer
// reading is missing, and EMISSAOCHEGADA joins both times as "05/03 08:10 - 06/03 17:45". Null
// parameters match no row, which Incluir uses to open a header that has its columns but no data.
const QString kSqlRomaneio = QStringLiteral(
    "select r.*, g.sigla::varchar(3) as siglaor, r.odom_final - r.odom_inicial as kmrodado, "
    "(case r.status when 'L' then 'TRÂNSITO' when 'E' then 'EFETUADO' when 'C' then 'ESTORNO' end)::varchar(10) as statusnome, "
    "(case when r.tp_rol = 'R' then 'LOCAL' else 'VIAGEM' end)::varchar(6) as tp_rol_nome, "
    "(coalesce(to_char(r.emissao, 'DD/MM HH24:MI'), '') || ' - ' || coalesce(to_char(r.dt_chegada, 'DD/MM HH24:MI'), ''))::varchar(25) "
    "  as emissaochegada "
    "from dbo.romaneio r left join dbo.grupoempresa g on g.codigo = r.cod_grp_emp_origem "
    "where r.cod_grp_emp_origem = :cod_grp_emp_origem and r.numero_seq = :numero_seq");

// The items on the manifest with their display key, urgency and delivery deadline, the deadline
// joined in the query (never asked row by row).
const QString kSqlItens = QStringLiteral(
    "select * from (select i.*, 'S'::varchar(1) as alocado, g.sigla::varchar(3) as sigladoc, null::varchar(1) as status_romaneio, "
    "(case when i.tipo_doc = 'A' then i.doc_inf "
    "      when i.tipo_doc in ('R', 'D', 'P') then coalesce(i.sigla_origem, '') || i.num_doc "
    "      else coalesce(i.sigla_origem, '') || repeat('0', greatest(0, least(5, 7 - length(i.num_doc)))) || i.num_doc "
    " end)::varchar(23) as documento, "
    "(case when i.dt_emissao is null then '' when current_date - i.dt_emissao::date <= 0 then '*' "
    "      when current_date - i.dt_emissao::date = 1 then '**' else '***' end)::varchar(3) as prioridade, "
    "(case i.tipo_doc when 'E' then n.dt_limite_entrega when 'C' then c.data_limite_entrega end) as dt_limite, "
    // Time between arrival and delivery, whole days dropped.
    "(case when i.dt_chegada is null or i.dt_realizada is null then '00:00' "
    "      else to_char(time '00:00' + make_interval(secs => abs(extract(epoch from i.dt_realizada - i.dt_chegada))::bigint % 86400), "
    "                   'HH24:MI') end)::varchar(5) as periodo, "
    "(case when coalesce(i.prefixo, '') <> '' then '|  ' || i.prefixo || ' ' else '' end || '|  ' || coalesce(i.endereco, '') "
    " || '-' || coalesce(i.bairro, '') || '-' || coalesce(i.cidade, '') || '         |   ' || coalesce(i.destinatario, ''))::varchar(200) "
    "  as end_bairro_cid, "
    "(case i.sac when 'C' then 'CANCELADA' when 'E' then 'REALIZADA' when 'D' then 'DEVOLVIDA' when 'I' then 'INDENIZADA' "
    "      when 'R' then 'REPROGRAMADA' when 'S' then 'SUSPENSA' end)::varchar(12) as solucao, "
    // The views of the liquidation tab, as the item stands saved.
    "(case when (i.codigo_ocorr is null or i.baixa_wap or coalesce(i.cm_erro_liquidacao, '') <> '') then 'S' else 'N' end)::varchar(1) as fl_nao_conferida, "
    "(case when (i.codigo_ocorr is not null and not i.baixa_wap) then 'S' else 'N' end)::varchar(1) as fl_conferida, "
    "(case when (i.codigo_ocorr is not distinct from '13' or coalesce(i.cm_erro_liquidacao, '') <> '') then 'S' else 'N' end)::varchar(1) as fl_efetuada, "
    "(case when ((i.codigo_ocorr is not null and i.codigo_ocorr <> '13') or coalesce(i.cm_erro_liquidacao, '') <> '') then 'S' else 'N' end)::varchar(1) as fl_com_ocorrencia, "
    "(case when (i.codigo_ocorr is null or coalesce(i.cm_erro_liquidacao, '') <> '') then 'S' else 'N' end)::varchar(1) as fl_sem_posicao "
    "from dbo.romaneioitem i "
    "left join dbo.grupoempresa g on g.codigo = i.cod_grupoempresa_doc "
    "left join dbo.nota_despacho n on i.tipo_doc = 'E' and n.cod_grupoempresa = i.cod_grupoempresa_doc "
    "     and n.numero_nd = case when i.num_doc ~ '^[0-9]{1,9}$' then i.num_doc::integer end "
    "left join dbo.coleta c on i.tipo_doc = 'C' and c.cod_grupoempresa = i.cod_grupoempresa_doc "
    "     and c.numero_coleta = case when i.num_doc ~ '^[0-9]{1,9}$' then i.num_doc::integer end "
    "where i.cod_grp_emp_origem = :cod_grp_emp_origem and i.numero_seq = :numero_seq and i.remanejar = 'N') q "
    // The view asked (FiltroItens), 0 all.
    "where (case cast(:filtro as integer) when 1 then q.fl_nao_conferida when 2 then q.fl_conferida when 3 then q.fl_efetuada "
    "       when 4 then q.fl_com_ocorrencia when 5 then q.fl_sem_posicao else 'S' end) = 'S' "
    "order by q.num_item");

// The %1 takes a table name, which a query parameter cannot carry. The constructor puts one of two
// literal names there, so no typed text reaches the SQL.
const QString kSqlPeriodos = QStringLiteral(
    "select * from dbo.%1 where cod_grp_emp_origem = :grp and numero_seq = :seq order by dt_inicio");

// Serves both ends of a background liquidation: LiquidaRomaneio calls it with 'I' before the first
// item is handed to a thread, and AguardaGravacoesFundo calls it with 'D' and a waiting time when
// the items have to be finished.
const QString kSemaforo = QStringLiteral("select dbo.semaforo_romaneio(:acao, :id, :grp, :seq, :item, :espera)");

bool vazio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

// The letter of a kind on the item ('E' for the dispatch notes of both kinds).
QString letraTipo(TipoRemessa tipo)
{
    // There is no default branch, so a compiler can warn about a kind added to the enumeration and
    // not handled here. The empty text after the switch is for a value outside the enumeration.
    // localizaNaGrade compares this letter with TIPO_DOC, so a changed letter would stop documents
    // already on the list from being found.
    switch (tipo) {
    case TipoRemessa::NotaDespacho:
    case TipoRemessa::OperacaoRodoviaria:
        return QStringLiteral("E");
    case TipoRemessa::Coleta:
        return QStringLiteral("C");
    case TipoRemessa::Diversos:
        return QStringLiteral("O");
    case TipoRemessa::Fatura:
        return QStringLiteral("F");
    case TipoRemessa::ConhecimentoAereo:
        return QStringLiteral("A");
    case TipoRemessa::RccMinuta:
        return QStringLiteral("R");
    case TipoRemessa::Dtr:
        return QStringLiteral("D");
    case TipoRemessa::Pedido:
        return QStringLiteral("P");
    }
    return {};
}

// The kind letter the consistency procedure takes (items 0 to 4 only).
QString letraConsiste(TipoRemessa tipo)
{
    // Not the same answer as letraTipo for every kind: a DTR is "D" on its item but reaches the
    // consistency procedure with an empty letter, as do orders, RCCs and road operations.
    switch (tipo) {
    case TipoRemessa::NotaDespacho:
        return QStringLiteral("E");
    case TipoRemessa::Coleta:
        return QStringLiteral("C");
    case TipoRemessa::Diversos:
        return QStringLiteral("O");
    case TipoRemessa::Fatura:
        return QStringLiteral("F");
    case TipoRemessa::ConhecimentoAereo:
        return QStringLiteral("A");
    default:
        return {};
    }
}

QString nomeTipo(TipoRemessa tipo)
{
    // Indexed by the value of the enumeration, so the names have to stand in the order of
    // TipoRemessa, and a new kind needs its name at the matching position.
    static const char* nomes[] = {"Nota de Despacho", "Ordem de Coleta", "Diversos", "Fatura", "Conhecimento Aéreo",
                                  "Operação Rodoviária", "RCC / Minuta", "DTR", "Pedido"};
    return QString::fromUtf8(nomes[int(tipo)]);
}

std::pair<QString, QString> recusaStatusColeta(const QString& status)
{
    static const QHash<QString, const char*> textos = {
        {"C", "COLETA CANCELADA."},   {"D", "COLETA DEVOLVIDA AO REMETENTE."}, {"E", "COLETA JÁ EFETUADA."},
        {"I", "COLETA INDENIZADA."},  {"R", "COLETA EM R.O.L. NÃO LIQUIDADO."}, {"X", "COLETA PENDENTE."},
        {"Z", "COLETA À INDENIZAR."},
    };
    // Known letters give their own text under the title "Informação". Any other letter falls to
    // the general text that shows it, so a status Q reads "COLETA NÃO LIBERADA. [ Q ]" under
    // "Aviso". alocaColeta asks for this pair only after the user's right to allocate such a
    // pick-up was found missing.
    const auto it = textos.constFind(status);
    if (it != textos.constEnd())
        return {QString::fromUtf8(*it), QStringLiteral("Informação")};
    return {QStringLiteral("COLETA NÃO LIBERADA. [ %1 ]").arg(status), QStringLiteral("Aviso")};
}

korv::db::Param& parametro(StoredProc& proc, const QString& nome)
{
    // A missing parameter throws instead of being passed over: when the procedure loses or renames
    // one, the save stops with its name rather than going through without the value.
    korv::db::Param* param = proc.findParam(nome);
    if (!param)
        throw std::runtime_error(("parameter missing: " + nome).toStdString());
    return *param;
}

// A parameter's value as the batch item save takes it (numbers of money as exact text, times in
// ISO form).
QJsonValue valorJson(const Variant& valor)
{
    if (korv::db::isNullValue(valor))
        return QJsonValue::Null;
    // Whole numbers travel as JSON numbers and dates as ISO text, which does not depend on the
    // workstation's regional settings. Types without a case, text among them, leave the switch and
    // are handled below.
    switch (valor.typeId()) {
    case QMetaType::Bool:
        return valor.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return valor.toLongLong();
    case QMetaType::Double:
        return valor.toDouble();
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDate:
        return valor.toDate().toString(Qt::ISODate);
    default:
        break;
    }
    // Currency is a type registered at run time, so it cannot be a case label above. It has to be
    // caught before toString(), which is meant for the types left over.
    if (valor.canConvert<korv::db::Currency>() && valor.userType() == qMetaTypeId<korv::db::Currency>())
        return valor.value<korv::db::Currency>().toSqlText();
    return valor.toString();
}

// The item an error of the batch item save names in its hint ("item=<n>"); 0 when none.
int itemDoErro(const std::exception& erro)
{
    // The prefix has five characters, hence mid(5): "item=12" gives 12. When something other than
    // a number follows, toInt() gives 0, which LiquidaRomaneio takes as no item named.
    const auto* db = dynamic_cast<const korv::db::DbError*>(&erro);
    if (!db || !db->diagnostics().hint.startsWith(QLatin1String("item=")))
        return 0;
    return db->diagnostics().hint.mid(5).toInt();
}

QString textoErro(const std::exception& erro)
{
    // The database error is tried first, as it carries a text made for the clerk; what() of any
    // other exception is shown as UTF-8.
    if (const auto* db = dynamic_cast<const korv::db::DbError*>(&erro))
        return db->userMessage();
    return QString::fromUtf8(erro.what());
}

}  // namespace

// A value as the clerk reads it: "100.000,00".
QString ValorReais(korv::db::Currency valor)
{
    // The raw value counts ten-thousandths, so dividing by 100 gives cents. Half a cent (50) is
    // added away from zero first, because the integer division cuts off: a raw 1234550 becomes
    // 1234600 / 100 = 12346 cents and reads "123,46". The cents are padded to two digits, so 5
    // cents read "05" and not "5".
    const qint64 centavos = (valor.raw() + (valor.raw() >= 0 ? 50 : -50)) / 100;
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    return local.toString(centavos / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(qAbs(centavos % 100), 2, 10, QLatin1Char('0'));
}

namespace {

// The text before the first "-" of a combo's entry, trimmed; empty without a "-".
QString antesDoHifen(const QString& texto)
{
    // "12 - ENTREGA - SUL" gives "12": the first hyphen counts, so a description may hold more of
    // them. Text without a hyphen gives no id at all, even when it is a number.
    const int hifen = texto.indexOf(QLatin1Char('-'));
    return hifen < 0 ? QString() : texto.left(hifen).trimmed();
}

}  // namespace

// --- Life of the manifest ----------------------------------------------------------------------

TRomaneio::TRomaneio(korv::db::Connection* conexao, SessaoRomaneio sessao, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_sessao(std::move(sessao))
{
    // The datasets get their SQL here but are not opened. Header, items and periods are opened by
    // Incluir and Abre, the authorisation, MDF-e log and pending lists when AbreAutorizacaoFrete,
    // MdfeShow and CarregaPendentes ask for them. Both stored procedures are kept for the whole
    // life of the object and refilled before each save.
    QryRomaneio = new Dataset(conexao, kSqlRomaneio, this);
    QryRomaneioItem = new Dataset(conexao, kSqlItens, this);
    StoredProcRom = new StoredProc(conexao, QStringLiteral("STORED_IAE_ROMANEIO"), this);
    QryAutorizaRomaneio = new Dataset(conexao, QStringLiteral("select * from dbo.getautorizaromaneio(:grp, :rol)"), this);
    QryROLCancelamento = new Dataset(conexao, QStringLiteral("select * from dbo.getrolmdfemotivolog(:grp, :seq)"), this);
    QrySelecao = new Dataset(conexao, QStringLiteral("select * from dbo.stored_rol_pendente(:grp)"), this);
    QryRomaneioCarregamento = new Dataset(conexao, kSqlPeriodos.arg(QLatin1String("romaneio_carregamento")), this);
    QryRomaneioDescarregamento = new Dataset(conexao, kSqlPeriodos.arg(QLatin1String("romaneio_descarregamento")), this);
    StoredProcRomItem = new StoredProc(conexao, QStringLiteral("STORED_IAE_ROMANEIOITEM"), this);
}

TRomaneio::~TRomaneio()
{
    // Lets go of a manifest still held. liberaTrava() returns without releasing while background
    // saves are counted, so AguardaGravacoesFundo has to have run before this object goes.
    liberaTrava();
}

void TRomaneio::mensagem(const QString& texto, const QString& titulo, int icone)
{
    // The text is recorded even when no screen is attached: UltimaMensagem keeps the latest and
    // Mensagens the sequence. Localiza, GravarClick and other entry points clear the list as they
    // begin, so afterwards it holds what that one operation had to say.
    UltimaMensagem = texto;
    Mensagens << texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, titulo, icone);
}

bool TRomaneio::pergunta(const QString& texto, const QString& titulo)
{
    // Without a hook the answer is no. A reversal then stops before it touches the database, and a
    // liquidation goes on as a partial save, with Gravando false.
    return Tela.pergunta ? Tela.pergunta(texto, titulo) : false;
}

void TRomaneio::foco(const QString& campo)
{
    if (Tela.foco)
        Tela.foco(campo);
}

QString TRomaneio::campo(const char* nome) const
{
    // Values come back trimmed, so callers compare single letters and test isEmpty() without
    // minding blanks around them.
    return QryRomaneio->fieldByName(QLatin1String(nome)).asString().trimmed();
}

void TRomaneio::define(const char* nome, const QVariant& valor)
{
    // A browsing header is put into edit first, so callers can set one field after another. A
    // header being inserted by Incluir is left in that state. Nothing is posted here: the row
    // stays open until a save posts it.
    if (QryRomaneio->state() == korv::db::DatasetState::Browse)
        QryRomaneio->edit();
    QryRomaneio->fieldByName(QLatin1String(nome)).setValue(valor);
}

QString TRomaneio::item(const char* nome) const
{
    return QryRomaneioItem->fieldByName(QLatin1String(nome)).asString().trimmed();
}

void TRomaneio::defineItem(const char* nome, const QVariant& valor)
{
    // Works on the current item, so callers position the cursor beforehand. The row is left in
    // edit after the last field, which is why the loops over the list post each row before they
    // move to the next.
    if (QryRomaneioItem->state() == korv::db::DatasetState::Browse)
        QryRomaneioItem->edit();
    QryRomaneioItem->fieldByName(QLatin1String(nome)).setValue(valor);
}

void TRomaneio::abreItens(int grupo, int numero)
{
    // On the liquidation tab a saved manifest starts with the items still to be checked. A new
    // one, opened with number 0, has nothing to check and starts with all.
    m_filtro = AbaLiquidacao && numero > 0 ? FiltroItens::NaoConferidas : FiltroItens::Todos;
    leItens(grupo, numero);
    // The lists of another tab are read again when their tab is shown.
    QryAutorizaRomaneio->close();
    QryROLCancelamento->close();
    // A new manifest leaves both period lists closed, and RemovePeriodo returns at once for a
    // closed list.
    for (Dataset* periodos : {QryRomaneioCarregamento, QryRomaneioDescarregamento}) {
        periodos->close();
        if (numero > 0) {
            periodos->setParamValues({grupo, numero});
            periodos->open();
        }
    }
}

// The items of the manifest in the view m_filtro asks, in one query.
void TRomaneio::leItens(int grupo, int numero)
{
    // The filter of FiltraItens is taken off before the query, because the view is now chosen by
    // the :filtro parameter and a leftover condition would hide rows of the new view. Items moved
    // off the manifest are left out by the query itself, which takes remanejar 'N' alone. The
    // saved keys are rebuilt after the read, since they have to describe the rows just read.
    QryRomaneioItem->close();
    QryRomaneioItem->setFiltered(false);
    QryRomaneioItem->setParamValues({grupo, numero, int(m_filtro)});
    QryRomaneioItem->open();
    leItensGravados();
}

void TRomaneio::AbreItensRomaneio()
{
    if (!Aberto())
        return;
    // The liquidation tab works on the items still to be checked and the other tabs on the whole
    // list, so the same manifest needs a different view when the tab changes.
    const FiltroItens vista = AbaLiquidacao ? FiltroItens::NaoConferidas : FiltroItens::Todos;
    // While the manifest is being changed the rows keep what was typed: they are only shown or hidden.
    if (EmEdicao()) {
        FiltraItens(vista);
        return;
    }
    m_filtro = vista;
    leItens(campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt());
}

void TRomaneio::FiltraItens(FiltroItens filtro)
{
    if (!QryRomaneioItem->isActive())
        return;
    // Outside an edit a change of view is a new query, which also brings in what was saved on
    // other workstations since the last read.
    if (!EmEdicao()) {
        m_filtro = filtro;
        leItens(campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt());
        return;
    }
    // Being changed: the rows read are only shown or hidden, as they stood saved.
    m_filtro = filtro;
    // A row still being typed in is posted before the filter changes, so its values are kept even
    // if the new view hides it.
    if (QryRomaneioItem->state() != korv::db::DatasetState::Browse)
        QryRomaneioItem->post();
    // Indexed by the value of FiltroItens, whose numbers the case in kSqlItens uses as well: 0 is
    // all and 1 to 5 are the FL_ columns in this order. Both places have to change together. The
    // columns were computed by the query, so an item given a code during this edit remains in the
    // unchecked view until the next read.
    static const char* const condicoes[] = {"", "FL_NAO_CONFERIDA = 'S'", "FL_CONFERIDA = 'S'",
                                            "FL_EFETUADA = 'S'", "FL_COM_OCORRENCIA = 'S'", "FL_SEM_POSICAO = 'S'"};
    QryRomaneioItem->setFiltered(false);
    if (filtro != FiltroItens::Todos) {
        QryRomaneioItem->setFilter(QLatin1String(condicoes[int(filtro)]));
        QryRomaneioItem->setFiltered(true);
    }
}

// --- Liquidation grid rules ---------------------------------------------------------------------

void TRomaneio::TrataColunaRealizada()
{
    // A row without a document number is an empty grid line, and giving it times or an occurrence
    // would make it look like an item.
    if (!QryRomaneioItem->isActive() || QryRomaneioItem->isEmpty() || item("NUM_DOC").isEmpty())
        return;
    const QDateTime agora = QDateTime::currentDateTime();
    // Seconds are dropped, so 14:35:48 is stored as 14:35:00. The two times are filled only where
    // they are missing: a second call keeps the first time, and one typed by the clerk is not
    // moved.
    const QDateTime minuto(agora.date(), QTime(agora.time().hour(), agora.time().minute()));
    if (QryRomaneioItem->fieldByName("DT_REALIZADA").isNull())
        defineItem("DT_REALIZADA", minuto);
    if (QryRomaneioItem->fieldByName("DT_CHEGADA").isNull())
        defineItem("DT_CHEGADA", minuto);
    const QString realizada = item("REALIZADA").toUpper();
    // Only "N" means not done; an empty mark or another letter becomes "S" further down. For "N"
    // the receiver's name and document are emptied, and the row is posted before the occurrence
    // types are shown, so that the dialog opens over a finished row.
    if (realizada == QLatin1String("N")) {
        defineItem("NOME_RECEBEDOR", Variant());
        defineItem("RG_RECEBEDOR", Variant());
        QryRomaneioItem->post();
        ExibeTipoOcorrencia();
        return;
    }
    defineItem("REALIZADA", QStringLiteral("S"));
    // Code 13 is the delivery done. ConfereCodigoOcorrencia accepts it without looking it up, and
    // confereItemLiquidacao writes it again for each item marked "S", so the mark and the code
    // stay in agreement.
    defineItem("CODIGO_OCORR", QStringLiteral("13"));
    QryRomaneioItem->post();
    foco(QStringLiteral("CODIGO_OCORR"));
}

void TRomaneio::ExibeTipoOcorrencia()
{
    // With no current item, or a kind other than E, A or C, the column name stays empty and the
    // query's else branch lists every type. The name is sent as a value compared inside the case,
    // so it does not become part of the SQL.
    const QString tipoDoc = QryRomaneioItem->isActive() && !QryRomaneioItem->isEmpty() ? item("TIPO_DOC") : QString();
    const QString coluna = tipoDoc == QLatin1String("E")   ? QStringLiteral("aplica_em_nd")
                           : tipoDoc == QLatin1String("A") ? QStringLiteral("aplica_em_awb")
                           : tipoDoc == QLatin1String("C") ? QStringLiteral("aplica_em_coleta")
                                                           : QString();
    // The types of the document's kind, or every type when none applies to it.
    Dataset tipos(m_conexao, QStringLiteral(
        "with aplicaveis as (select ds_tp_ocorr as ds, id_tp_ocorr as id from dbo.ocorrencia_tipo "
        "  where case cast(:coluna as text) when 'aplica_em_nd' then aplica_em_nd when 'aplica_em_awb' then aplica_em_awb "
        "             when 'aplica_em_coleta' then aplica_em_coleta else true end) "
        "select ds, id from aplicaveis "
        "union all select ds_tp_ocorr, id_tp_ocorr from dbo.ocorrencia_tipo where not exists (select 1 from aplicaveis) "
        "order by 1"));
    tipos.setParamValues({coluna});
    tipos.open();
    // The hook receives the open list and answers the chosen id. A missing hook and a cancelled
    // choice both become 0, the value that stands for no type and turns off the consistency check
    // in ValidaCodigoOcorrencia.
    const std::optional<int> escolhido = Tela.escolheTipoOcorrencia ? Tela.escolheTipoOcorrencia(tipos) : std::nullopt;
    TipoOcorrencia = escolhido.value_or(0);
    // With a type chosen, the list has the active codes linked to it, ordered by text; without one
    // it has the active codes ordered by code. The :tipo parameter exists in the first query
    // alone, hence the condition around setParamValues below.
    Dataset codigos(m_conexao, TipoOcorrencia != 0
                                   ? QStringLiteral("select distinct c.codigo || ' - ' || coalesce(c.texto, ''), c.texto "
                                                    "from dbo.codocorrencia c join dbo.codocorrencia_tipo t on t.cod_ocorrencia = c.codigo "
                                                    "where c.inativo = 0 and t.id_tp_ocorr = :tipo order by c.texto")
                                   : QStringLiteral("select codigo || ' - ' || coalesce(texto, '') from dbo.codocorrencia "
                                                    "where inativo <> 1 order by codigo"));
    if (TipoOcorrencia != 0)
        codigos.setParamValues({TipoOcorrencia});
    codigos.open();
    QStringList entradas;
    for (codigos.first(); !codigos.eof(); codigos.next())
        entradas << codigos.field(0).asString();
    // The hook gets the finished list once, with entries such as "21 - TEXTO", even when the list
    // is empty, so codes of a former type do not remain on the screen.
    if (Tela.codigosOcorrencia)
        Tela.codigosOcorrencia(entradas);
}

bool TRomaneio::ValidaCodigoOcorrencia(const QString& texto)
{
    // The checks run in a fixed order: agreement with the chosen type, then the number, then the
    // mandatory note. A code that fails the first is emptied on the item and posted, while a text
    // that is no number leaves the item untouched.
    const QString codigo = texto.trimmed();
    // "13" is what "Realizada" 'S' sets: a delivery done is no occurrence of the type chosen for
    // another item.
    if (TipoOcorrencia != 0 && codigo != QLatin1String("13")
        && korv::db::isNullValue(m_conexao->queryValue(
            QStringLiteral("select 1 from dbo.codocorrencia_tipo where cod_ocorrencia = :ocor and id_tp_ocorr = :tp"),
            {codigo, TipoOcorrencia}))) {
        mensagem(QStringLiteral("Código de Ocorrência inconsistente para o Tipo de Ocorrência selecionado. Por favor verifique!!"),
                 QStringLiteral("Aviso"), RomaneioAviso);
        defineItem("CODIGO_OCORR", Variant());
        QryRomaneioItem->post();
        return false;
    }
    bool numero = false;
    const int valor = codigo.toInt(&numero);
    if (!numero) {
        mensagem(QStringLiteral("'%1' não é um valor inteiro válido.").arg(codigo), QStringLiteral("Erro"), RomaneioErro);
        return false;
    }
    // Stored from the number and not from the typed text, so "013" becomes "13" and meets the
    // comparisons with "13", "49" and "99" made as plain text elsewhere.
    defineItem("CODIGO_OCORR", QString::number(valor));
    // These two codes end here: no mandatory note is looked up for them and the notes are not
    // shown.
    if (valor == 13 || valor == 99) {
        QryRomaneioItem->post();
        return true;
    }
    // The query returns a row only when the code has a mandatory comment, so an empty text here
    // means that nothing has to be added.
    const QString comentario = m_conexao->queryValue(
        QStringLiteral("select cm_obrigatorio from dbo.codocorrencia where cm_obrigatorio is not null and codigo = :codigo"),
        {QString::number(valor)}).toString();
    if (!comentario.isEmpty()) {
        const QString notas = QryRomaneioItem->fieldByName("ANOTACOES").asString();
        bool presente = false;
        // Each added line begins with a stamp such as "dd/MM/yyyy hh:mm - ", 16 + 3 = 19
        // characters, so mid(19, 70) is the start of the comment behind it. Comparing 70
        // characters finds the comment whatever its time, and choosing the same code twice does
        // not add it twice. The carriage return goes first because lines are joined with \r\n but
        // split at \n.
        for (const QString& linha : notas.split(QLatin1Char('\n')))
            presente = presente || QString(linha).remove(QLatin1Char('\r')).mid(19, 70) == comentario.left(70);
        if (!presente) {
            const QString linha = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) + QStringLiteral(" - ")
                                  + comentario;
            defineItem("ANOTACOES", notas.isEmpty() ? linha : notas + QStringLiteral("\r\n") + linha);
        }
    }
    QryRomaneioItem->post();
    if (Tela.mostraNotas)
        Tela.mostraNotas();
    return true;
}

void TRomaneio::MarcaEntregaCorreio()
{
    if (!QryRomaneioItem->isActive() || QryRomaneioItem->isEmpty())
        return;
    // The clock is read once, so all rows marked in one run carry the same minute.
    const QDateTime agora = QDateTime::currentDateTime();
    // Marking starts at the current row and goes to the end: from row 3 of 5, rows 3, 4 and 5 are
    // changed and 1 and 2 keep their values. The starting row is remembered for the return.
    const int atual = QryRomaneioItem->recNo();
    // The controls are switched off while the cursor walks the list, and the cursor goes back to
    // the starting row before they are switched on again. The clerk's grid therefore does not
    // follow each step.
    QryRomaneioItem->disableControls();
    for (int linha = atual; linha <= QryRomaneioItem->recordCount(); ++linha) {
        QryRomaneioItem->setRecNo(linha);
        defineItem("CODIGO_OCORR", QStringLiteral("49"));
        defineItem("REALIZADA", QStringLiteral("S"));
        defineItem("DT_REALIZADA", QDateTime(agora.date(), QTime(agora.time().hour(), agora.time().minute())));
        defineItem("NOME_RECEBEDOR", QStringLiteral("SEDEX"));
        QryRomaneioItem->post();
    }
    QryRomaneioItem->setRecNo(atual);
    QryRomaneioItem->enableControls();
}

void TRomaneio::AlternaAlocacaoItem()
{
    if (!EmEdicao() || !QryRomaneioItem->isActive() || QryRomaneioItem->isEmpty())
        return;
    // A toggle with two results: "S" becomes "N", and any other mark, an empty one included,
    // becomes "S". The row is not deleted, so a saved item taken off can still be sent to the
    // database as moved.
    defineItem("ALOCADO", item("ALOCADO").toUpper() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S"));
    QryRomaneioItem->post();
}

void TRomaneio::fechaListas()
{
    // QrySelecao is not among them: the pending manifests do not belong to the one being closed,
    // and their list outlives it.
    for (Dataset* lista : {QryRomaneioItem, QryRomaneioCarregamento, QryRomaneioDescarregamento, QryROLCancelamento,
                           QryAutorizaRomaneio})
        lista->close();
}

// The saved items' keys, which tell an insert from an update at the next save.
void TRomaneio::leItensGravados()
{
    // The keys are kind, group, number and prefix joined by bars, such as "E|3|12345|".
    // GravaItemRomaneio builds the same text to look an item up, so the order and the separators
    // have to agree in both places. Rows appended later are missing here, and that is how they are
    // known as new.
    m_itensGravados.clear();
    if (!QryRomaneioItem->isActive())
        return;
    // The walk moves the cursor, so the place is kept and put back. The check before going back
    // covers a list in which no row can be returned to.
    const auto bm = QryRomaneioItem->bookmark();
    for (QryRomaneioItem->first(); !QryRomaneioItem->eof(); QryRomaneioItem->next()) {
        m_itensGravados.insert(item("TIPO_DOC") + u'|' + item("COD_GRUPOEMPRESA_DOC") + u'|' + item("NUM_DOC") + u'|'
                               + item("PREFIXO"));
    }
    if (QryRomaneioItem->bookmarkValid(bm))
        QryRomaneioItem->gotoBookmark(bm);
}

void TRomaneio::Incluir()
{
    // What belonged to the former manifest is cleared first. A handheld file left in m_arquivosRol
    // would be skipped by the next import and then deleted by the next save, although its items
    // had gone to another manifest.
    m_arquivosRol.clear();
    Modo = QStringLiteral("I");
    MarcadorLiquidacao.clear();
    TpMotorista.clear();
    ChaveGravada = {};
    QryRomaneio->close();
    // Null keys match no row. The header opens with its columns and no data, and append() starts
    // the new row after the item list was opened empty under key 0-0.
    QryRomaneio->setParamValues({Variant(), Variant()});
    QryRomaneio->open();
    abreItens(0, 0);
    QryRomaneio->append();
    // The issue time is asked of the database, so it does not depend on the clock of the
    // workstation that types the manifest.
    const QDateTime agora = m_conexao->queryValue(QStringLiteral("select dbo.gethoradeschorarioverao()")).toDateTime();
    define("COD_GRP_EMP_ORIGEM", m_sessao.grupo);
    define("USUARIO", m_sessao.usuario);
    define("PRE_ROL", false);
    define("EMISSAO", agora);
    define("ESCOLTA", QStringLiteral("N"));
    define("STATUS", QStringLiteral("L"));
    define("STATUSNOME", QStringLiteral("TRÂNSITO"));
    define("TP_ROL", QStringLiteral("R"));
    define("TP_OPER", QStringLiteral("C"));
    // The expected arrival is the first minute of the following day: an issue on 05/03 at 14:20
    // gives 06/03 at 00:00. The clerk can change it.
    define("DT_PREV_CHEGADA", QDateTime(agora.date().addDays(1), QTime(0, 0)));
    LiquidacaoLocal = true;
    Operacao.clear();
    Rota.clear();
    // The list's entry for no choice. novoItem compares with this very text before it writes
    // ID_TRACKING, so the two have to stay the same.
    Tracking = QStringLiteral("Selecione");
}

bool TRomaneio::Alterar()
{
    if (!Aberto())
        return false;
    const QString status = campo("STATUS");
    // The two refusals end differently: a liquidated manifest goes through Cancelar, which reads
    // it again and drops what was typed, while a reversed one just has its mode cleared.
    if (status == QLatin1String("E")) {
        mensagem(QStringLiteral("Não é possível alterar. Romaneio já liquidado... "), QStringLiteral("Aviso"), RomaneioAviso);
        Cancelar();
        return false;
    }
    if (status == QLatin1String("C")) {
        mensagem(QStringLiteral("Não é possível alterar. Romaneio estornado... "), QStringLiteral("Aviso"), RomaneioAviso);
        Modo.clear();
        return false;
    }
    Modo = QStringLiteral("A");
    // The rows of a view read alone are not all of the manifest: read them all, and show the view
    // (unless something was typed in them already, which is kept).
    if (QryRomaneioItem->state() != korv::db::DatasetState::Browse)
        QryRomaneioItem->post();
    // leItens reads the view held in m_filtro, so it is set to all for the read, and FiltraItens
    // then puts the former view back as a filter. The read also refills the saved keys from all
    // items; with the keys of one view alone, the other saved items would be sent as inserts by
    // the next save.
    if (m_filtro != FiltroItens::Todos && QryRomaneioItem->pendingRecords().empty()) {
        const FiltroItens vista = m_filtro;
        m_filtro = FiltroItens::Todos;
        leItens(campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt());
        FiltraItens(vista);
    }
    return true;
}

bool TRomaneio::Estorna()
{
    Mensagens.clear();
    if (!Aberto())
        return false;
    // Only a manifest in transit can be reversed. This check, the question and the operation check
    // come before the lock, so a reversal that stops at one of them has not held the manifest
    // against other workstations.
    if (campo("STATUS") != QLatin1String("L")) {
        mensagem(QStringLiteral("Impossível estornar R.O.L. já liquidado."), QStringLiteral("Informação"), RomaneioInformacao);
        return false;
    }
    if (!pergunta(QStringLiteral("Confirma o estorno?"), QStringLiteral("Confirmação")))
        return false;
    if (!confereOperacao())
        return false;
    Modo = QStringLiteral("A");
    const ChaveRomaneio chave{campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt()};
    try {
        // The lock covers just the database call and is released on each way out: after the answer
        // and in the exception handler. When another session holds the manifest, trava() itself
        // throws and its text reaches the clerk through the same handler.
        trava(chave);
        // An empty answer is success. Any text is the reason why the procedure did not reverse the
        // manifest and is shown as it came, with the header on the screen left as it was.
        const QString recusa = m_conexao->queryValue(QStringLiteral("select dbo.stored_estorna_romaneio(:grp, :seq)"),
                                                     {chave.grupo, chave.numero}).toString().trimmed();
        liberaTrava();
        if (!recusa.isEmpty()) {
            mensagem(recusa, QStringLiteral("Informação"), RomaneioInformacao);
            return false;
        }
    } catch (const std::exception& erro) {
        liberaTrava();
        mensagem(textoErro(erro), QStringLiteral("Erro"), RomaneioErro);
        return false;
    }
    // The manifest is read again after the reversal, so the screen shows the status the database
    // now has instead of the one the clerk started from.
    ChaveGravada = chave;
    Abre(chave.grupo, chave.numero);
    Modo = QStringLiteral("A");
    return true;
}

void TRomaneio::Cancelar()
{
    // The key is taken before anything is closed. A saved manifest is read again from the
    // database, which drops what was typed. A new one has no number to read by, so its header and
    // lists are simply closed.
    const ChaveRomaneio chave{QryRomaneio->isActive() ? QryRomaneio->fieldByName("COD_GRP_EMP_ORIGEM").asInteger() : 0,
                              QryRomaneio->isActive() ? QryRomaneio->fieldByName("NUMERO_SEQ").asInteger() : 0};
    Modo.clear();
    if (chave.numero > 0 && Abre(chave.grupo, chave.numero))
        return;
    QryRomaneio->close();
    fechaListas();
}

bool TRomaneio::Abre(int grupo, int numero)
{
    // The imported files belong to the manifest that was on the screen; kept, the next save would
    // delete them without their items having been saved.
    m_arquivosRol.clear();
    QryRomaneio->close();
    QryRomaneio->setParamValues({grupo, numero});
    QryRomaneio->open();
    if (QryRomaneio->isEmpty()) {
        QryRomaneio->close();
        fechaListas();
        return false;
    }
    abreItens(grupo, numero);
    // Beside the rows, opening rebuilds the state that is kept outside the datasets: the saved
    // key, local or journey, the driver's kind and the texts of the operation and route lists. The
    // next save takes the ids of operation and route from these texts, so they have to be set for
    // an unchanged manifest too.
    ChaveGravada = {grupo, numero};
    // Anything but "V" is local, an empty TP_ROL included. preencheParametrosRomaneio turns this
    // flag back into "R" or "V", so the column itself is not what the save sends.
    LiquidacaoLocal = campo("TP_ROL") != QLatin1String("V");
    TpMotorista = tpMotoristaDoCpf(campo("CPF_MOTORISTA"));
    const QString operacao = campo("ID_OPERACAO");
    // The text has the form "5 - NOME" because the save reads the id from the part before the
    // first hyphen.
    Operacao = operacao.isEmpty() ? QString()
                                  : operacao + QStringLiteral(" - ")
                                        + m_conexao->queryValue(QStringLiteral("select ds_operacao from dbo.operacao where id_operacao = :id"),
                                                                {operacao.toInt()}).toString();
    // As "Rotas Cadastradas" lists it, so that the next save keeps the route.
    const QString rota = campo("ID_ROTA");
    Rota = rota.isEmpty() ? QString()
                          : m_conexao->queryValue(QStringLiteral("select codigo || ' - ' || descricao from dbo.rotas where codigo = :id"),
                                                  {rota.toInt()}).toString();
    return true;
}

bool TRomaneio::Pesquisa(int grupo, int numero)
{
    // A save that did not complete, whose session is gone, is set right before the manifest is read.
    m_conexao->execute(QStringLiteral("select dbo.stored_verifica_integridade_transacao_romaneio(:grp, :rol)"), {grupo, numero});
    // The mode is cleared before opening, so a manifest found by a search comes up for reading and
    // not with the "I" or "A" of the one before.
    Modo.clear();
    return Abre(grupo, numero);
}

bool TRomaneio::abreRomaneio(const QString& sigla, const QString& numero)
{
    const Variant grupo = m_conexao->queryValue(QStringLiteral("select codigo from dbo.grupoempresa where sigla = :sigla"),
                                                {sigla.trimmed().toUpper()});
    // A sigla without a group and a number that is no integer both answer false before the
    // integrity check runs, and without a message.
    bool ok = false;
    const int seq = numero.trimmed().toInt(&ok);
    if (korv::db::isNullValue(grupo) || !ok)
        return false;
    return Pesquisa(grupo.toInt(), seq);
}

// --- Header fields -----------------------------------------------------------------------------

QString TRomaneio::tpMotoristaDoCpf(const QString& cpf)
{
    // A CPF without a driver gives an empty kind like an empty CPF does, so such a driver is
    // treated as neither "T" nor "L" and no freight is demanded.
    if (cpf.isEmpty())
        return {};
    return m_conexao->queryValue(QStringLiteral("select tp_motorista from dbo.motorista where cpf = :cpf"), {cpf}).toString();
}

bool TRomaneio::veiculoDeTerceiro(const QString& placa)
{
    // Any ownership but "F" is a third party's. A plate that is not registered gives no row, and a
    // null ownership does not satisfy the comparison, so both answer false.
    return !korv::db::isNullValue(m_conexao->queryValue(
        QStringLiteral("select 1 from dbo.veiculo where tp_propriedade <> 'F' and placa = :placa"), {placa}));
}

// Whether the vehicle (tipo 'P') or the driver ('M') has an open manifest other than this one.
bool TRomaneio::romaneioAbertoOutro(const QString& tipo, const QString& placa, const QString& cpf, QString& chave)
{
    Dataset aberto(m_conexao, QStringLiteral("select * from dbo.stored_fk_rol_aberto(:tipo, :placa, :cpf, null, null, null)"));
    aberto.setParamValues({tipo, placa, cpf});
    aberto.open();
    if (aberto.fieldByName("RETORNA").asString() != QLatin1String("SIM"))
        return false;
    const int grupo = aberto.fieldByName("RETORNA_GRP").asInteger();
    const int numero = aberto.fieldByName("RETORNA_NUM").asInteger();
    // The key is handed out even when the open manifest turns out to be the one on the screen; the
    // return value alone says whether it matters.
    chave = QStringLiteral("%1-%2").arg(grupo).arg(numero);
    // For a new manifest any open one is another. In the other modes the manifest on the screen is
    // itself open and would be found: while 3-150 is shown, the answer 3-150 gives false and 3-149
    // gives true.
    return Modo == QLatin1String("I") || grupo != QryRomaneio->fieldByName("COD_GRP_EMP_ORIGEM").asInteger()
           || numero != QryRomaneio->fieldByName("NUMERO_SEQ").asInteger();
}

void TRomaneio::SaidaCpfMotorista()
{
    // The agreed freight belongs to the former driver, so it is emptied before anything else, even
    // when the CPF is then found empty. SaidaFrete and the saves ask for it again when the new
    // driver is contracted.
    define("FRETE_TERCEIRO", Variant());
    const QString cpf = campo("CPF_MOTORISTA");
    if (cpf.isEmpty())
        return;
    TpMotorista.clear();
    Dataset motorista(m_conexao, QStringLiteral("select * from dbo.stored_fk_motorista(:cpf, null, null, null)"));
    motorista.setParamValues({cpf});
    motorista.open();
    // An unknown driver opens the search. The chosen CPF goes through this method from the start,
    // since its kind, plate and operation have to be worked out as for a typed one; without a
    // choice the field is emptied and the chain ends. The comparison uses QStringLiteral because
    // the text has a letter outside ASCII, which QLatin1String would misread from a UTF-8 source.
    if (motorista.fieldByName("RETORNA").asString() == QStringLiteral("NÃO")) {
        const QString escolhido = Tela.pesquisa ? Tela.pesquisa(QStringLiteral("TFPesqSimplesMotorista")) : QString();
        define("CPF_MOTORISTA", escolhido.isEmpty() ? Variant() : Variant(escolhido));
        if (!escolhido.isEmpty())
            SaidaCpfMotorista();
        return;
    }
    TpMotorista = motorista.fieldByName("TP_MOTORISTA").asString();
    const QString placa = campo("PLACA");
    // A plate is replaced when none is typed or when the typed vehicle belongs to a third party.
    // The driver's own active vehicle takes its place, the first by plate if there are several, or
    // nothing if there is none. A vehicle of ownership "F" stays as typed.
    if (placa.isEmpty() || veiculoDeTerceiro(placa)) {
        const Variant proprio = m_conexao->queryValue(
            QStringLiteral("select placa from dbo.veiculo where cnpj_cpf = :cpf and ativo = 'S' order by placa limit 1"), {cpf});
        define("PLACA", korv::db::isNullValue(proprio) ? Variant() : proprio);
    }
    // Kinds "T" and "L" lose the taxed kilometres and keep their operation type. All others return
    // to type "C", which the cost centre read just below may still change to "D", so the two steps
    // have to stay in this order.
    if (TpMotorista == QLatin1String("T") || TpMotorista == QLatin1String("L"))
        define("KM_TX_VIAGEM", Variant());  // a contracted driver is paid the freight agreed, not by km
    else
        define("TP_OPER", QStringLiteral("C"));
    const Variant tpRol = m_conexao->queryValue(
        QStringLiteral("select c.tp_rol from dbo.motorista m join contfin.quelvi_centrodecusto c on c.cen_codigo = m.cen_codigo "
                       "where m.cpf = :cpf"),
        {cpf});
    if (tpRol.toString() == QLatin1String("D"))
        define("TP_OPER", QStringLiteral("D"));
    QString chave;
    // A pre-manifest is not held against another open manifest of the driver. For the rest this is
    // a warning: it puts the focus back on the CPF, but nothing typed is undone.
    if (!QryRomaneio->fieldByName("PRE_ROL").asBoolean()
        && romaneioAbertoOutro(QStringLiteral("M"), QString(), cpf, chave)) {
        mensagem(QStringLiteral("O Rol %1 esta aberto, favor liquidá-lo.").arg(chave));
        foco(QStringLiteral("CPF_MOTORISTA"));
    }
    if (Tela.atualiza)
        Tela.atualiza();
}

void TRomaneio::SaidaPlaca()
{
    QString placa = campo("PLACA").toUpper();
    if (placa.isEmpty())
        return;
    // A plate unknown to the vehicle view opens the search. A choice goes on with the checks below
    // under the new plate, while no choice empties the field and leaves operation and driver as
    // they were.
    if (korv::db::isNullValue(m_conexao->queryValue(
            QStringLiteral("select 1 from dbo.view_veiculo_modelo where placa = :placa"), {placa}))) {
        placa = Tela.pesquisa ? Tela.pesquisa(QStringLiteral("TFPesqSimplesVeiculo")) : QString();
        define("PLACA", placa.isEmpty() ? Variant() : Variant(placa));
        if (placa.isEmpty())
            return;
    }
    QString chave;
    if (romaneioAbertoOutro(QStringLiteral("P"), placa, QString(), chave)) {
        mensagem(QStringLiteral("O Rol %1 está aberto, favor liquidá-lo.").arg(chave));
        foco(QStringLiteral("PLACA"));
    }
    const Variant operacao =
        m_conexao->queryValue(QStringLiteral("select id_operacao from dbo.veiculo where placa = :placa"), {placa});
    // A vehicle without an operation, or with 0, leaves the operation chosen before. Otherwise the
    // text is built as "id - name", the form from which the save reads the id.
    if (!korv::db::isNullValue(operacao) && operacao.toInt() > 0) {
        const Variant texto = m_conexao->queryValue(
            QStringLiteral("select ds_operacao from dbo.operacao where id_operacao = :id"), {operacao.toInt()});
        if (!korv::db::isNullValue(texto))
            Operacao = operacao.toString() + QStringLiteral(" - ") + texto.toString();
    }
    const QString tipo = tpMotoristaDoCpf(campo("CPF_MOTORISTA"));
    // With a contracted driver typed, the vehicle does not touch the driver. Otherwise a third
    // party's vehicle brings its owner's CNPJ or CPF as the driver, and the driver's rules run
    // again; these may in turn change the plate, the freight and the operation type.
    if (tipo != QLatin1String("T") && tipo != QLatin1String("L")) {
        if (veiculoDeTerceiro(placa)) {
            define("CPF_MOTORISTA",
                   m_conexao->queryValue(QStringLiteral("select cnpj_cpf from dbo.veiculo where placa = :placa"), {placa}));
        }
        SaidaCpfMotorista();
    }
    if (Tela.atualiza)
        Tela.atualiza();
}

void TRomaneio::SaidaOperador(const QString& nome)
{
    // The argument is the name of the header column, so one method serves the operator fields. The
    // column's value is checked, not the argument.
    const QString matricula = campo(nome.toLatin1().constData());
    if (matricula.isEmpty())
        return;
    bool numero = false;
    const int valor = matricula.toInt(&numero);
    if (numero && !korv::db::isNullValue(m_conexao->queryValue(
                      QStringLiteral("select 1 from dbo.operador where matricula = :matricula"), {valor})))
        return;
    // Reached when the registration is no number or belongs to no operator. The search's choice
    // replaces it, and without a choice the field is emptied, so an unknown registration does not
    // stay in the header.
    const QString escolhido = Tela.pesquisa ? Tela.pesquisa(QStringLiteral("TFPesqSimplesOperador")) : QString();
    define(nome.toLatin1().constData(), escolhido.isEmpty() ? Variant() : Variant(escolhido.toInt()));
}

void TRomaneio::SaidaEscolta()
{
    const QString escolta = campo("ESCOLTA").toUpper();
    // "S" or "s" keeps the escort; anything else, an empty field included, becomes "N", so the
    // column holds one of two letters afterwards.
    define("ESCOLTA", escolta == QLatin1String("S") ? escolta : QStringLiteral("N"));
}

void TRomaneio::SaidaOdometroFinal()
{
    const korv::db::Field& final = QryRomaneio->fieldByName("ODOM_FINAL");
    const korv::db::Field& inicial = QryRomaneio->fieldByName("ODOM_INICIAL");
    // Compared only when both readings are there, and equal readings pass. This is a warning while
    // typing; conferenciasLiquidacao repeats the comparison and there it stops the liquidation.
    if (final.isNull() || inicial.isNull() || final.asInteger() >= inicial.asInteger())
        return;
    mensagem(QStringLiteral("Odômetro final não confere.\rQuilometragem final menor do que a inicial..."), QStringLiteral("Erro"),
             RomaneioErro);
    foco(QStringLiteral("ODOM_FINAL"));
}

void TRomaneio::SaidaFrete()
{
    const korv::db::Field& frete = QryRomaneio->fieldByName("FRETE_TERCEIRO");
    // A null freight and a freight of 0 count alike. The question concerns contracted drivers
    // alone, and it reminds without stopping anything: the refusals are in GravaRomaneio and
    // GravarClick.
    if ((frete.isNull() || frete.asCurrency().raw() == 0)
        && (TpMotorista == QLatin1String("T") || TpMotorista == QLatin1String("L"))) {
        if (Tela.mostraAba)
            Tela.mostraAba(QStringLiteral("Valores"));
        mensagem(QStringLiteral("Informe o valor do frete."), QStringLiteral("Informe"), RomaneioInformacao);
    }
    // conferenciasLiquidacao sets this marker when it sends the clerk to correct the kilometres or
    // the freight. With it, leaving the freight field leads back to the liquidation tab where the
    // work was interrupted.
    if (MarcadorLiquidacao == QLatin1String("Liquidacao") && Tela.mostraAba)
        Tela.mostraAba(QStringLiteral("Liquidacao"));
}

bool TRomaneio::SaidaGrupo(TipoRemessa tipo, const QString& siglaDigitada)
{
    const QString sigla = siglaDigitada.trimmed().toUpper();
    // An empty sigla passes here and is refused later by Localiza. Dispatch notes and pick-ups are
    // checked against the company groups and air waybills against the carriers, because the same
    // field holds either; the remaining kinds are not checked.
    if (sigla.isEmpty())
        return true;
    QString sql, recusa;
    if (tipo == TipoRemessa::NotaDespacho || tipo == TipoRemessa::Coleta) {
        sql = QStringLiteral("select sigla from dbo.grupoempresa where sigla = :sigla");
        recusa = QStringLiteral("Sigla do GrupoEmpresa Inválida!");
    } else if (tipo == TipoRemessa::ConhecimentoAereo) {
        sql = QStringLiteral("select sigla from dbo.transportadora where sigla = :sigla");
        recusa = QStringLiteral("Sigla de Transportadora Inválida!");
    } else {
        return true;
    }
    if (!korv::db::isNullValue(m_conexao->queryValue(sql, {sigla})))
        return true;
    mensagem(recusa, QStringLiteral("Informação"), RomaneioInformacao);
    return false;
}

// --- Allocation --------------------------------------------------------------------------------

QString TRomaneio::FormataDocumento(TipoRemessa tipo, const QString& numero, const QString& prefixo)
{
    if (tipo == TipoRemessa::ConhecimentoAereo || tipo == TipoRemessa::RccMinuta || tipo == TipoRemessa::Dtr
        || tipo == TipoRemessa::Pedido)
        return prefixo + numero;
    // The number is padded to seven digits, but with five zeros at most: "123" gets four and
    // becomes "0000123", "1" gets five and becomes "000001", and seven digits or more get none.
    // kSqlItens pads its DOCUMENTO column by the same rule, so a document looks alike when
    // allocated and when read back, provided both are changed together.
    const int zeros = std::clamp(7 - int(numero.size()), 0, 5);
    return prefixo + QString(zeros, QLatin1Char('0')) + numero;
}

QString TRomaneio::NumeroRemessaFormatado(TipoRemessa tipo, const QString& numero)
{
    if (tipo == TipoRemessa::ConhecimentoAereo || numero.trimmed().isEmpty())
        return numero.trimmed();
    return FormataDocumento(tipo, numero.trimmed(), {});
}

QString TRomaneio::Prioridade(const QDate& documento, const QDate& hoje)
{
    if (!documento.isValid())
        return {};
    // Whole calendar days are counted. A document of the 10th has "*" up to the 10th, "**" on the
    // 11th and "***" from the 12th on. kSqlItens gives the same marks for saved items, and
    // MarcaAlocacao treats two or more asterisks as urgent. Without a date there is no mark.
    const qint64 dias = documento.daysTo(hoje);
    if (dias <= 0)
        return QStringLiteral("*");
    return dias == 1 ? QStringLiteral("**") : QStringLiteral("***");
}

// The note chosen in the quick search goes into the allocation's sigla and number.
void TRomaneio::notaDaPesquisaRapida()
{
    // The pair is (group, number), hence second before first in the parameters below. The choice
    // only fills the typed sigla and number through the hook; nothing is allocated until Localiza
    // is called with them.
    const auto escolhida = Tela.pesquisaNota ? Tela.pesquisaNota() : std::nullopt;
    if (!escolhida)
        return;
    Dataset nota(m_conexao, QStringLiteral("select numero_nd, sigla_grupoempresa from dbo.nota_despacho "
                                           "where numero_nd = :nd and cod_grupoempresa = :grp"));
    nota.setParamValues({escolhida->second, escolhida->first});
    nota.open();
    if (!nota.isEmpty() && Tela.documentoEscolhido)
        Tela.documentoEscolhido(nota.fieldByName("SIGLA_GRUPOEMPRESA").asString().trimmed(),
                                nota.fieldByName("NUMERO_ND").asString());
}

void TRomaneio::Localiza(TipoRemessa tipo, const QString& siglaDigitada, const QString& numeroDigitado,
                         const QString& prefixoDigitado)
{
    Mensagens.clear();
    const QString sigla = siglaDigitada.trimmed().toUpper();
    const QString numero = numeroDigitado.trimmed();
    if (numero.isEmpty() || numero == QLatin1String("00000000000")) {
        mensagem(QStringLiteral("Recurso indisponível!"), QStringLiteral("Aviso"), RomaneioAviso);
        return;
    }
    // The checks before the document is looked for, answered in one request: whether the manifest
    // takes documents, whether a typed dispatch note exists (or stood on an earlier manifest), the
    // document's company group and whether that group's documents may go on manifests. The note
    // is looked for under the group of its sigla, by the table's key.
    bool numeroNd = false;
    // A text that is no number, or one too large for an int, gives 0. numeroNd tells this apart
    // from a typed 0, and the query then receives null, which finds no note.
    const int nd = numero.toInt(&numeroNd);
    const bool ehNd = tipo == TipoRemessa::NotaDespacho;
    Dataset checagem(m_conexao, QStringLiteral(
        "select c.retmsg, e.nd_existe, "
        "  case when :eh_nd and not e.nd_existe then exists (select 1 from dbo.view_pesquisaromaneio p "
        "                                                     where p.sigla = :sigla and p.num_doc = :doc_nd) end as nd_anterior, "
        "  g.codigo as grupo_doc, r.ret_permite_inclusao_em_rol, r.ret_msg_inclusao_em_rol "
        "from dbo.stored_romaneioitem_consiste(:grp, :seq, :sigla, :doc, :tipo, :usuario, null, '') c "
        "left join dbo.grupoempresa g on g.sigla = :sigla "
        "cross join lateral (select exists (select 1 from dbo.nota_despacho n where n.cod_grupoempresa = g.codigo "
        "                                      and n.numero_nd = :nd and n.sigla_grupoempresa = :sigla) as nd_existe) e "
        "cross join lateral dbo.stored_consiste_grupoempresa_rol(coalesce(g.codigo, 0), null, null) r"));
    // One value for each place where the SQL names a parameter, in the order of the text, so the
    // sigla stands here four times. A parameter added to the query needs its value at the same
    // position in this list.
    checagem.setParamValues({ehNd, sigla, QString::number(nd), QryRomaneio->fieldByName("COD_GRP_EMP_ORIGEM").value(),
                             QryRomaneio->fieldByName("NUMERO_SEQ").value(), sigla, numero, letraConsiste(tipo),
                             m_sessao.usuario, sigla, ehNd && numeroNd ? Variant(nd) : Variant(), sigla});
    // A failing check refuses the document: it is not taken as an allowance.
    try {
        checagem.open();
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.userMessage(), QStringLiteral("Aviso"), RomaneioErro);
        return;
    }
    // The answers are judged in order: the manifest's own refusal, a missing dispatch note, an
    // empty sigla, and last the permission of the document's group. The first that fails ends the
    // search with its message, so the clerk is told of one problem at a time.
    const QString recusa = checagem.fieldByName("RETMSG").asString().trimmed();
    if (!recusa.isEmpty()) {
        mensagem(recusa);
        return;
    }
    if (ehNd && (!numeroNd || !checagem.fieldByName("ND_EXISTE").asBoolean())) {
        // An unregistered consignment may still be copied from an earlier manifest (below).
        if (!checagem.fieldByName("ND_ANTERIOR").asBoolean()) {
            mensagem(QStringLiteral("Nota de Despacho Não Localizada"));
            notaDaPesquisaRapida();
            return;
        }
    }
    if (sigla.isEmpty()) {
        mensagem(QStringLiteral("Informe a Sigla do GrupoEmpresa ou a Sigla da Transportadora!"), QStringLiteral("Informação"));
        return;
    }
    // A sigla that belongs to no company group gives 0, which novoItem stores as null. Carriers'
    // siglas of air waybills come here as well.
    const int grupoDoc = checagem.fieldByName("GRUPO_DOC").isNull() ? 0 : checagem.fieldByName("GRUPO_DOC").asInteger();
    // DTRs and orders skip both the group's permission and the digits check. For the other kinds
    // the group's text is shown even when the document is permitted; whether it may go on depends
    // on RET_PERMITE_INCLUSAO_EM_ROL alone.
    if (tipo != TipoRemessa::Dtr && tipo != TipoRemessa::Pedido) {
        const QString texto = checagem.fieldByName("RET_MSG_INCLUSAO_EM_ROL").asString().trimmed();
        if (!texto.isEmpty())
            mensagem(texto, QStringLiteral("Informação"));
        if (!checagem.fieldByName("RET_PERMITE_INCLUSAO_EM_ROL").asBoolean())
            return;
        static const QRegularExpression inteiro(QStringLiteral("^[0-9]+$"));
        if (!inteiro.match(numero).hasMatch()) {
            mensagem(QStringLiteral("Confira o número digitado no campo Doc, não pode conter caracter diferente 1 à 9"));
            return;
        }
    }
    const QString prefixo = tipo == TipoRemessa::Dtr ? QStringLiteral("DTR") : prefixoDigitado.trimmed().toUpper();
    // Going through a number removes leading zeros, so "000123" is looked for and stored as "123".
    // Air waybills and RCCs keep the text as typed, because for them the zeros belong to the
    // number that is compared.
    const QString numeroDoc = tipo == TipoRemessa::ConhecimentoAereo || tipo == TipoRemessa::RccMinuta
                                  ? numero
                                  : QString::number(numero.toLongLong());
    // A document already on the list is not added again: the search leaves the cursor on its row.
    if (localizaNaGrade(tipo, sigla, grupoDoc, numeroDoc, prefixo))
        return;
    alocaDocumento(tipo, sigla, grupoDoc, numeroDoc, prefixo);
}

bool TRomaneio::localizaNaGrade(TipoRemessa tipo, const QString& sigla, int grupoDoc, const QString& numero,
                                const QString& prefixo)
{
    // A document without a company group is compared under the session's own group.
    const int grupo = grupoDoc == 0 ? m_sessao.grupo : grupoDoc;
    for (int linha = 0; linha < QryRomaneioItem->recordCount(); ++linha) {
        QryRomaneioItem->setRecNo(linha + 1);
        // Rows marked as taken off are passed over, so a document removed from the list can be
        // allocated again as a new row. The kind is compared first, since the same number may
        // exist as a note and as a pick-up.
        if (item("ALOCADO").toUpper() != QLatin1String("S") || item("TIPO_DOC") != letraTipo(tipo))
            continue;
        bool igual = false;
        // What identifies a document depends on its kind. Air waybills compare carrier and number
        // in DOC_INF, RCCs the displayed DOCUMENTO, DTRs and orders also the prefix; the remaining
        // kinds are known by number and group. An unregistered text in another case still matches
        // where the comparison ignores case.
        switch (tipo) {
        case TipoRemessa::ConhecimentoAereo:
            igual = item("DOC_INF").compare(sigla + numero, Qt::CaseInsensitive) == 0;
            break;
        case TipoRemessa::RccMinuta:
            igual = item("DOCUMENTO").compare(sigla + numero, Qt::CaseInsensitive) == 0;
            break;
        case TipoRemessa::Dtr:
        case TipoRemessa::Pedido:
            igual = item("NUM_DOC") == numero && item("COD_GRUPOEMPRESA_DOC").toInt() == grupo
                    && item("PREFIXO").compare(prefixo, Qt::CaseInsensitive) == 0;
            break;
        default:
            igual = item("NUM_DOC") == numero && item("COD_GRUPOEMPRESA_DOC").toInt() == grupo;
        }
        // Returning here leaves the cursor on the matching row, which is how the clerk sees where
        // the document is. Without a match the cursor goes to the first row.
        if (igual)
            return true;
    }
    if (!QryRomaneioItem->isEmpty())
        QryRomaneioItem->first();
    return false;
}

void TRomaneio::alocaDocumento(TipoRemessa tipo, const QString& sigla, int grupoDoc, const QString& numero,
                               const QString& prefixo)
{
    // Each kind has its own source and its own refusals, and all of them end in novoItem and a
    // post. A refused document leaves no row, because the checks come before the append. The
    // refresh hook runs afterwards in either case.
    switch (tipo) {
    case TipoRemessa::NotaDespacho:
        alocaNotaDespacho(sigla, grupoDoc, numero);
        break;
    case TipoRemessa::Coleta:
        alocaColeta(sigla, grupoDoc, numero);
        break;
    case TipoRemessa::Diversos:
        // The row is appended before the dialog opens, so that the dialog types into it. When
        // there is no hook or the dialog was not confirmed, a row that is still open is cancelled
        // and nothing stays on the list.
        novoItem(tipo, sigla, grupoDoc, numero, prefixo, {});
        defineItem("REMESSA_CADASTRADA", QStringLiteral("N"));
        if ((!Tela.inserirRemessa || !Tela.inserirRemessa(sigla, numero))
            && QryRomaneioItem->state() != korv::db::DatasetState::Browse)
            QryRomaneioItem->cancel();
        break;
    case TipoRemessa::Fatura:
        alocaFatura(sigla, grupoDoc, numero);
        break;
    case TipoRemessa::ConhecimentoAereo:
    case TipoRemessa::RccMinuta:
        alocaAwb(tipo, sigla, numero);
        break;
    case TipoRemessa::Dtr:
    case TipoRemessa::Pedido:
        alocaPedido(tipo, sigla, numero, prefixo);
        break;
    // Items of road operations come from the handheld files through importaArquivoRol, so a typed
    // document of this kind adds nothing.
    case TipoRemessa::OperacaoRodoviaria:
        break;
    }
    if (Tela.atualiza)
        Tela.atualiza();
}

// Appends an item with what every kind sets; the caller fills the document's own data and posts.
void TRomaneio::novoItem(TipoRemessa tipo, const QString& sigla, int grupoDoc, const QString& numero,
                         const QString& prefixo, const QDate& dataUrgencia)
{
    QryRomaneioItem->append();
    defineItem("ALOCADO", QStringLiteral("S"));
    // "N" on a new manifest. On one being altered it is null, which GravaItemRomaneio reads as an
    // item not saved yet and sends as an insert.
    defineItem("REMANEJAR", Modo == QLatin1String("I") ? QVariant(QStringLiteral("N")) : QVariant());
    defineItem("NUM_DOC", numero);
    defineItem("TIPO_DOC", letraTipo(tipo));
    // 0 stands for an unknown group and is stored as null, so it is not mistaken for a group of
    // that code.
    defineItem("COD_GRUPOEMPRESA_DOC", grupoDoc == 0 ? QVariant() : QVariant(grupoDoc));
    defineItem("SIGLA_ORIGEM", sigla);
    defineItem("SIGLADOC", sigla);
    defineItem("DOCUMENTO", FormataDocumento(tipo, numero, tipo == TipoRemessa::Dtr || tipo == TipoRemessa::Pedido ? sigla : sigla));
    if (!prefixo.isEmpty())
        defineItem("PREFIXO", prefixo);
    defineItem("PRIORIDADE", Prioridade(dataUrgencia, QDate::currentDate()));
    // The values from here on are defaults. The callers overwrite them where the document says
    // otherwise, so they have to call this method before they set their own.
    defineItem("REMESSA_CADASTRADA", QStringLiteral("S"));
    defineItem("ROMANEIO_DEVOLUCAO", QStringLiteral("N"));
    defineItem("FRAP", QStringLiteral("N"));
    defineItem("AVISTA", QStringLiteral("N"));
    defineItem("TIPO_SERVICO", QStringLiteral("N"));
    // The list's text has the form "7 - TEXTO" and its id alone is stored. The entry for no
    // choice, or a text without a hyphen, leaves the column as it is.
    if (!Tracking.isEmpty() && Tracking != QLatin1String("Selecione")) {
        const QString id = antesDoHifen(Tracking);
        if (!id.isEmpty())
            defineItem("ID_TRACKING", id.toInt());
    }
}

void TRomaneio::alocaNotaDespacho(const QString& sigla, int grupoDoc, const QString& numero)
{
    // The statuses that keep a note off manifests are the database's list, shared with the imports.
    // With it, whether an open occurrence holds the note back.
    Dataset nd(m_conexao, QStringLiteral("select v.*, dbo.romaneio_recusa_status_nd(btrim(v.status)) as recusa_status, "
                                         "dbo.romaneio_recusa_status_nd_titulo(btrim(v.status)) as recusa_titulo, "
                                         "exists (select 1 from dbo.view_data_entrega_nd_ocorrencia o "
                                         "        where o.cod_grupoempresa = v.cod_grupoempresa and o.num_doc = :doc "
                                         "          and o.tipo_doc = 'E' and o.status <> 'E') as com_ocorrencia "
                                         "from dbo.view_nd_romaneio v where v.cod_grupoempresa = :grp and v.numero_nd = :nd"));
    // The number is given twice, first as text for the occurrence view and then as an integer for
    // the note's key, in the order in which the query names them.
    nd.setParamValues({numero, grupoDoc, numero.toInt()});
    nd.open();
    if (!nd.isEmpty()) {
        // The note is taken as still travelling when four things hold together: it has a manifest,
        // that manifest is neither reversed nor liquidated, the note was not moved off it, and no
        // occurrence code was given. If one of them fails, it may go on another manifest.
        // alocaColeta applies the same rule to pick-ups.
        const QString statusRol = nd.fieldByName("STATUSROL").asString();
        if (!nd.fieldByName("EXT_COD_ROMANEIO_DISTR").isNull() && statusRol != QLatin1String("C")
            && statusRol != QLatin1String("E") && nd.fieldByName("REMANEJAR").asString() != QLatin1String("S")
            && nd.fieldByName("CODIGO_OCORR").asString().trimmed().isEmpty()) {
            mensagem(QStringLiteral("Remessa alocada em ROL não liquidado."));
            return;
        }
        // An occurrence that is not closed holds the note back even when no manifest does, and the
        // clerk is sent to the SAC instead of being asked.
        if (nd.fieldByName("COM_OCORRENCIA").asBoolean()) {
            mensagem(QStringLiteral("Esta remessa possui Ocorrência.\rFavor comunicar ao SAC."), QStringLiteral("Informação"));
            return;
        }
        alocaND(nd, sigla, true);
        return;
    }
    Dataset anterior(m_conexao, QStringLiteral("select * from dbo.view_pesquisaromaneio where sigla = :sigla and num_doc = :doc "
                                               "and tipo_doc = 'E' order by numero_seq"));
    // Reached when the note is not registered. Earlier manifests may still hold it as a
    // consignment typed by hand, and that item is the source of its data.
    anterior.setParamValues({sigla, numero});
    anterior.open();
    if (anterior.isEmpty()) {
        mensagem(QStringLiteral("Nota de Despacho não localizada.\rREMESSA AINDA NÃO CADASTRADA !\r( Assegure-se de que o "
                                "número digitado esteja correto... )"),
                 QStringLiteral("Korvelta"));
        return;
    }
    // The rows are ordered by manifest number, so the last one is the latest trip of the
    // consignment. That trip has to be liquidated or have given the item an occurrence code;
    // otherwise the consignment is taken as still on the road.
    anterior.last();
    if (anterior.fieldByName("STATUS").asString() != QLatin1String("E")
        && anterior.fieldByName("CODIGO_OCORR").asString().trimmed().isEmpty()) {
        mensagem(QStringLiteral("Remessa alocada em ROL não liquidado."));
        return;
    }
    // Copying an unregistered consignment needs the clerk's consent, since its data were typed by
    // hand and not checked against a note.
    if (!pergunta(QStringLiteral("Nota de Despacho não localizada.\rDeseja inserir esta REMESSA AINDA NÃO CADASTRADA ?\r"
                                 "( Assegure-se de que o número digitado esteja correto... )")))
        return;
    alocaND(anterior, sigla, false);
}

void TRomaneio::alocaND(Dataset& nd, const QString& sigla, bool registrada)
{
    // Two sources share this method. Without a registered note the row is an item of an earlier
    // manifest whose columns carry the item's own names, so they are copied one to one and no
    // status is judged. A registered note has its own column names, which are mapped one by one
    // further down.
    auto v = [&nd](const char* nome) { return nd.fieldByName(QLatin1String(nome)).value(); };
    auto s = [&nd](const char* nome) { return nd.fieldByName(QLatin1String(nome)).asString().trimmed(); };
    if (!registrada) {
        novoItem(TipoRemessa::NotaDespacho, sigla, nd.fieldByName("COD_GRUPOEMPRESA_DOC").asInteger(), s("NUM_DOC"), {},
                 nd.fieldByName("DT_EMISSAO").asDateTime().date());
        for (const char* nome : {"QTDE", "PESO", "CUBAGEM", "DT_EMISSAO", "ROMANEIO_DEVOLUCAO", "REM_DEST", "CNPJ_REM_DEST",
                                 "REM_DEST_FONE", "ENDERECO", "BAIRRO", "CIDADE", "CEP", "UFREM", "DESTINATARIO", "CNPJ_DEST",
                                 "DEST_FONE", "DEST_ENDERECO", "DEST_BAIRRO", "DEST_CIDADE", "DEST_CEP", "UFDEST", "FRAP",
                                 "AVISTA", "VL_FRETE", "VL_DECLARADO", "SIGLA_DESTINO"})
            defineItem(nome, v(nome));
        defineItem("REMESSA_CADASTRADA", QStringLiteral("N"));
        QryRomaneioItem->post();
        return;
    }
    const QString status = s("STATUS");
    // The query already asked the database for the refusal text of the note's status; an empty one
    // allows the note. The title comes from there too, so this code needs no list of letters.
    const QString recusa = s("RECUSA_STATUS");
    if (!recusa.isEmpty()) {
        mensagem(recusa, s("RECUSA_TITULO"));
        return;
    }
    const int grupoNd = nd.fieldByName("COD_GRUPOEMPRESA").asInteger();
    const QString destino = s("DEST_SIGLAAEREA");
    // Concerns users of the one group configured for deliveries outside the state. The note is
    // refused when its destination is neither the sigla of its issuing branch nor that group and
    // its branch is not on the exempt list. With no such group configured the whole test is off.
    if (!m_sessao.grupoUsuarioForaEstado.isEmpty()
        && m_sessao.grupoUsuario.compare(m_sessao.grupoUsuarioForaEstado, Qt::CaseInsensitive) == 0
        && s("SIGLA_GRUPOEMPRESA") != destino && destino != m_sessao.grupoUsuarioForaEstado
        && !m_sessao.gruposForaEstado.contains(grupoNd)) {
        mensagem(QStringLiteral("Entrega para ser realizada fora do estado de %1.\rA mesma não pode ser alocada neste Romaneio!")
                     .arg(m_sessao.ufGrupo),
                 QStringLiteral("Korvelta"), RomaneioAviso);
        return;
    }
    novoItem(TipoRemessa::NotaDespacho, sigla, grupoNd, QString::number(nd.fieldByName("NUMERO_ND").asInteger()), {},
             nd.fieldByName("DATA_EMISSAO").asDateTime().date());
    defineItem("QTDE", v("QUANT_TOT_VOLUME"));
    defineItem("PESO", v("QUANT_TOT_PESOREAL"));
    defineItem("CUBAGEM", v("QUANT_TOT_PESOCUBADO"));
    defineItem("DT_EMISSAO", v("DATA_EMISSAO"));
    defineItem("DT_LIMITE", v("DT_LIMITE_ENTREGA"));
    // Status "V" is a return, where the goods go back to the sender. The visited party then comes
    // from the REM_ columns and the other from DEST_; for a normal delivery it is the reverse. One
    // list of assignments below serves both directions.
    const bool devolucao = status == QLatin1String("V");
    const char* visitado = devolucao ? "REM_" : "DEST_";
    const char* outro = devolucao ? "DEST_" : "REM_";
    // Joins prefix and column, so "REM_" and "CIDADE" read REM_CIDADE. This works because the note
    // names the columns of both parties alike; a column that exists for one party alone cannot be
    // read this way.
    auto parte = [&](const char* prefixo, const char* coluna) {
        return nd.fieldByName(QLatin1String(prefixo) + QLatin1String(coluna)).value();
    };
    defineItem("ROMANEIO_DEVOLUCAO", devolucao ? QStringLiteral("S") : QStringLiteral("N"));
    defineItem("REM_DEST", parte(visitado, "NOME"));
    defineItem("ENDERECO", parte(visitado, "ENDERECO"));
    defineItem("BAIRRO", parte(visitado, "BAIRRO"));
    defineItem("CIDADE", parte(visitado, "CIDADE"));
    defineItem("CEP", parte(visitado, "CEP"));
    defineItem("CNPJ_REM_DEST", parte(visitado, "COD_CNPJ_CPF"));
    defineItem("REM_DEST_FONE", parte(visitado, "FONE"));
    defineItem("UFREM", parte(visitado, "ESTADO"));
    defineItem("DESTINATARIO", parte(outro, "NOME"));
    defineItem("CNPJ_DEST", parte(outro, "COD_CNPJ_CPF"));
    defineItem("DEST_FONE", parte(outro, "FONE"));
    defineItem("DEST_ENDERECO", parte(outro, "ENDERECO"));
    defineItem("DEST_BAIRRO", parte(outro, "BAIRRO"));
    defineItem("DEST_CIDADE", parte(outro, "CIDADE"));
    defineItem("DEST_CEP", parte(outro, "CEP"));
    defineItem("UFDEST", parte(outro, "ESTADO"));
    // FRAP "S" marks freight paid by the receiver, which the note gives as FOB ("F"). An empty
    // AVISTA is stored as "N", so later comparisons with the letters have something to compare.
    defineItem("FRAP", s("CIF_FOB") == QLatin1String("F") ? QStringLiteral("S") : QStringLiteral("N"));
    defineItem("AVISTA", s("AVISTA").isEmpty() ? QStringLiteral("N") : s("AVISTA"));
    defineItem("VL_FRETE", v("VALOR_TOT_FRETE_ND"));
    defineItem("VL_DECLARADO", v("VALOR_TOT_NOTA_FISCAL"));
    defineItem("SIGLA_DESTINO", destino);
    defineItem("EMBALAGEM", v("EMBALAGEM"));
    // A cargo of status "V" changes the service type set by novoItem and makes the item refer to
    // this same note, by group and number, in the RECVALOR_ columns.
    if (s("STATUS_CARGA") == QLatin1String("V")) {
        defineItem("TIPO_SERVICO", QStringLiteral("V"));
        defineItem("RECVALOR_COD_GRUPOEMPRESA", grupoNd);
        defineItem("RECVALOR_NUMERO_ND", v("NUMERO_ND"));
    }
    QryRomaneioItem->post();
}

void TRomaneio::alocaColeta(const QString& sigla, int grupoDoc, const QString& numero)
{
    Dataset coleta(m_conexao, QStringLiteral("select * from dbo.view_coleta_romaneio where cod_grupoempresa = :grp "
                                             "and numero_coleta = :coleta"));
    coleta.setParamValues({grupoDoc, numero.toInt()});
    coleta.open();
    if (coleta.isEmpty()) {
        mensagem(QStringLiteral("Coleta não localizada. Confira o número digitado..."));
        return;
    }
    auto v = [&coleta](const char* nome) { return coleta.fieldByName(QLatin1String(nome)).value(); };
    auto s = [&coleta](const char* nome) { return coleta.fieldByName(QLatin1String(nome)).asString().trimmed(); };
    const QString statusRol = s("STATUSROL");
    // The rule of alocaNotaDespacho: on a manifest that is neither reversed nor liquidated, not
    // moved off it and without an occurrence code, the pick-up is still being carried out.
    if (!coleta.fieldByName("NUMERO_SEQ_ROL").isNull() && statusRol != QLatin1String("C") && statusRol != QLatin1String("E")
        && s("REMANEJAR") != QLatin1String("S") && s("CODIGO_OCORR").isEmpty()) {
        mensagem(QStringLiteral("Remessa alocada em ROL não liquidado."));
        return;
    }
    const QString status = s("STATUS");
    // Pick-ups with status "L" or "V" can be allocated by anyone. For the others the user's menu
    // right is asked, and with it the status is not looked at any further; without it the refusal
    // names the status.
    if (status != QLatin1String("L") && status != QLatin1String("V")) {
        const QString direito = m_conexao->queryValue(
            QStringLiteral("select retorna from dbo.stored_acesso_nivel_menu(:grp, :usuario, 'Operacional', 'Operação', "
                           "'Lançamento Romaneio', 'Permite Alocar Coletas Entregues')"),
            {m_sessao.grupo, m_sessao.usuario}).toString();
        if (direito != QLatin1String("S")) {
            const auto [recusa, titulo] = recusaStatusColeta(status);
            mensagem(recusa, titulo);
            return;
        }
    }
    novoItem(TipoRemessa::Coleta, sigla, grupoDoc, numero, {}, coleta.fieldByName("DATA_HORA_PARA_COLETA").asDateTime().date());
    defineItem("REM_DEST", v("REMETENTE"));
    // Quantity and weight fall back to the _DEST columns when their own are null, while a stored 0
    // is kept. The same weight is used for PESO and CUBAGEM.
    defineItem("QTDE", coleta.fieldByName("QTDE").isNull() ? v("VOLUME_DEST") : v("QTDE"));
    const QVariant peso = coleta.fieldByName("PESO").isNull() ? v("PESO_DEST") : v("PESO");
    defineItem("PESO", peso);
    defineItem("CUBAGEM", peso);
    defineItem("ENDERECO", v("REMEND"));
    defineItem("BAIRRO", v("REMBAIRRO"));
    defineItem("CIDADE", v("REMCID"));
    defineItem("CEP", v("REMCEP"));
    defineItem("DT_EMISSAO", v("DATA_HORA_EMISSAO"));
    defineItem("DT_LIMITE", v("DATA_LIMITE_ENTREGA"));
    defineItem("CNPJ_REM_DEST", v("COD_CNPJ_CPF_REMETENTE"));
    // Status "V" is a return here as for dispatch notes, but the visited party stays the pick-up's
    // sender.
    defineItem("ROMANEIO_DEVOLUCAO", status == QLatin1String("V") ? QStringLiteral("S") : QStringLiteral("N"));
    defineItem("DESTINATARIO", v("NOME_DESTINATARIO"));
    defineItem("CNPJ_DEST", v("COD_CNPJ_CPF_DESTINATARIO"));
    defineItem("DEST_FONE", v("DESTFONE"));
    defineItem("DEST_ENDERECO", v("DESTEND"));
    defineItem("DEST_BAIRRO", v("DESTBAIRRO"));
    defineItem("DEST_CIDADE", v("DESTCID"));
    defineItem("DEST_CEP", v("DESTCEP"));
    defineItem("UFDEST", v("DESTUF"));
    defineItem("EMBALAGEM", v("EMBALAGEM"));
    defineItem("SIGLA_DESTINO", v("SIG_DEST_AEREA"));
    defineItem("VL_DECLARADO", v("VALOR_DECLARADO"));
    QryRomaneioItem->post();
}

// Air waybills and road AWBs come from dbo.view_romaneio_awb (the one place that knows the AWB
// record).
void TRomaneio::alocaAwb(TipoRemessa tipo, const QString& sigla, const QString& numero)
{
    Dataset awb(m_conexao, QStringLiteral("select * from dbo.view_romaneio_awb where sig_transportadora = :sig and awb = :awb "
                                          "and tp_awb = :tp"));
    // Carrier and number alone may exist both as an air and as a road waybill, so the letter of
    // the kind is part of the search: "R" for an RCC, "A" otherwise.
    awb.setParamValues({sigla, numero, tipo == TipoRemessa::RccMinuta ? QStringLiteral("R") : QStringLiteral("A")});
    awb.open();
    if (awb.isEmpty()) {
        mensagem(QStringLiteral("%1 não localizado. Confira o número digitado...").arg(nomeTipo(tipo)), QStringLiteral("Aviso"));
        return;
    }
    if (awb.recordCount() > 1) {
        // Several AWBs of that carrier and number: the airport pick list chooses one first.
        if (Tela.escolheAwb)
            Tela.escolheAwb(awb);
        return;
    }
    auto v = [&awb](const char* nome) { return awb.fieldByName(QLatin1String(nome)).value(); };
    auto s = [&awb](const char* nome) { return awb.fieldByName(QLatin1String(nome)).asString().trimmed(); };
    const QString status = s("STATUS");
    // Cancelled, already collected and already on a manifest are the refusals, each with its own
    // text. Any other status, an empty one included, goes on.
    if (status == QLatin1String("C") || status == QLatin1String("E") || status == QLatin1String("R")) {
        mensagem(status == QLatin1String("C") ? QStringLiteral("AWB Cancelada.")
                 : status == QLatin1String("E") ? QStringLiteral("AWB já retirado.")
                                                : QStringLiteral("AWB alocado em Romaneio."),
                 QStringLiteral("Informação"));
        return;
    }
    const QString carrier = s("SIG_TRANSPORTADORA");
    const bool rodoviario = s("TP_AWB") == QLatin1String("R");
    QString semZeros = s("AWB");
    // Leading zeros are removed but one digit is left: "000450" gives "450", and a number made of
    // zeros gives "0" rather than an empty text.
    while (semZeros.startsWith(QLatin1Char('0')) && semZeros.size() > 1)
        semZeros.remove(0, 1);
    novoItem(rodoviario ? TipoRemessa::RccMinuta : TipoRemessa::ConhecimentoAereo, carrier,
             awb.fieldByName("COD_GRUPOEMPRESA").asInteger(), rodoviario ? semZeros : s("AWB"), {},
             awb.fieldByName("DATA_AWB").asDateTime().date());
    // DOC_INF keeps the carrier with the full number for both kinds, whereas DOCUMENTO drops the
    // zeros for a road waybill. localizaNaGrade compares the first for air waybills and the second
    // for road ones, so the two columns are not interchangeable.
    defineItem("DOC_INF", carrier + s("AWB"));
    defineItem("DOCUMENTO", rodoviario ? carrier + semZeros : carrier + s("AWB"));
    defineItem("REM_DEST", v("REM_DEST"));
    defineItem("ENDERECO", v("REM_DEST_ENDERECO"));
    defineItem("BAIRRO", v("REM_DEST_BAIRRO"));
    defineItem("CIDADE", v("REM_DEST_CIDADE"));
    defineItem("CEP", v("REM_DEST_CEP"));
    defineItem("CNPJ_REM_DEST", v("REM_DEST_CGC"));
    defineItem("QTDE", v("QTDEVOLUMES"));
    defineItem("PESO", v("PESO_REAL"));
    defineItem("CUBAGEM", v("PESO_TAXADO"));
    defineItem("DT_EMISSAO", v("DATA_AWB"));
    // This writes the issuing branch's sigla into SIGLA_DESTINO, and the next line replaces it
    // with the waybill's destination. In the opposite order the destination would be lost.
    defineLadoFilial(awb);
    defineItem("SIGLA_DESTINO", v("SIG_DESTINO"));
    defineItem("VL_FRETE", v("VALOR_TOT_FRETE_ND"));
    defineItem("VL_DECLARADO", v("VALOR_TOT_NOTA_FISCAL"));
    QryRomaneioItem->post();
}

// Invoices come from dbo.view_romaneio_fatura: the payer is visited, the issuing branch is the
// other party.
void TRomaneio::alocaFatura(const QString& sigla, int grupoDoc, const QString& numero)
{
    Dataset fatura(m_conexao, QStringLiteral("select * from dbo.view_romaneio_fatura where num_fat = :fat and cod_grupoempresa = :grp"));
    fatura.setParamValues({numero.toInt(), grupoDoc});
    fatura.open();
    if (fatura.isEmpty()) {
        mensagem(QStringLiteral("Fatura não localizada. Confira o número digitado..."));
        return;
    }
    auto v = [&fatura](const char* nome) { return fatura.fieldByName(QLatin1String(nome)).value(); };
    auto s = [&fatura](const char* nome) { return fatura.fieldByName(QLatin1String(nome)).asString().trimmed(); };
    // Status "P" is the one released for delivery; this is asked before the manifest, so an
    // unreleased invoice is refused for that reason even when it is also on a manifest.
    if (s("STATUS") != QLatin1String("P")) {
        mensagem(QStringLiteral("Fatura não Liberada!"));
        return;
    }
    const QString statusRol = s("STATUSROL");
    // An empty status means that no manifest has the invoice. One on a reversed or liquidated
    // manifest is free again; otherwise the message names the manifest that holds it.
    if (!statusRol.isEmpty() && statusRol != QLatin1String("C") && statusRol != QLatin1String("E")) {
        mensagem(QStringLiteral("Fatura alocada no Romaneio %1-%2 !").arg(s("GRPEMP_ROL"), s("NR_ROL")));
        return;
    }
    const int grupo = fatura.fieldByName("COD_GRUPOEMPRESA").isNull() ? grupoDoc : fatura.fieldByName("COD_GRUPOEMPRESA").asInteger();
    novoItem(TipoRemessa::Fatura, sigla, grupo, numero, {}, fatura.fieldByName("DATA_EMISSAO").asDateTime().date());
    defineItem("REM_DEST", v("REM_DEST"));
    defineItem("ENDERECO", v("REM_DEST_ENDERECO"));
    defineItem("BAIRRO", v("REM_DEST_BAIRRO"));
    defineItem("CIDADE", v("REM_DEST_CIDADE"));
    defineItem("CEP", v("REM_DEST_CEP"));
    defineItem("CNPJ_REM_DEST", v("REM_DEST_CGC"));
    // An invoice carries no goods, so quantity and weights are 0.
    defineItem("QTDE", 0);
    defineItem("PESO", 0);
    defineItem("CUBAGEM", 0);
    defineItem("DT_EMISSAO", v("DATA_EMISSAO"));
    // For an invoice the branch is also the destination, so the SIGLA_DESTINO written there is
    // kept, unlike for air waybills.
    defineLadoFilial(fatura);
    QryRomaneioItem->post();
    mensagem(QStringLiteral("Remessa alocada com sucesso."), QStringLiteral("Informação"));
}

// The issuing branch as the item's other party (invoices and air waybills).
void TRomaneio::defineLadoFilial(Dataset& origem)
{
    auto v = [&origem](const char* nome) { return origem.fieldByName(QLatin1String(nome)).value(); };
    defineItem("DESTINATARIO", v("GRPEMP_NOME"));
    defineItem("CNPJ_DEST", v("GRPEMP_CGC"));
    defineItem("DEST_FONE", v("GRPEMP_FONE"));
    defineItem("DEST_ENDERECO", v("GRPEMP_ENDERECO"));
    defineItem("DEST_BAIRRO", v("GRPEMP_BAIRRO"));
    defineItem("DEST_CIDADE", v("GRPEMP_CIDADE"));
    defineItem("DEST_CEP", v("GRPEMP_CEP"));
    defineItem("UFDEST", v("GRPEMP_ESTADO"));
    defineItem("SIGLA_DESTINO", v("GRPEMP_SIGLA"));
}

namespace {

// The order with its two customers (the visited one and the origin), the airport serving the
// origin and, for a travelling order, whether a manifest in transit carries it: one request.
const QString kSqlPedido = QStringLiteral(
    "select p.*, c.ds_razaosocial, c.cd_cnpjcpf, "
    "  left(concat_ws(' ', nullif(btrim(c.cd_endereco_log), ''), nullif(btrim(c.ds_endereco), ''), "
    "                 nullif(btrim(c.cd_endereco_nr), ''), nullif(btrim(c.ds_endereco_compl), '')), 40) as endereco, "
    "  left(c.ds_bairro, 20) as bairro, left(c.ds_cidade, 50) as cidade, c.cd_cep, "
    "  left(o.ds_razaosocial, 40) as origem_nome, o.cd_cnpjcpf as origem_cnpj, o.cd_fone as origem_fone, "
    "  left(concat_ws(' ', nullif(btrim(o.cd_endereco_log), ''), nullif(btrim(o.ds_endereco), ''), "
    "                 nullif(btrim(o.cd_endereco_nr), ''), nullif(btrim(o.ds_endereco_compl), '')), 40) as origem_endereco, "
    "  left(o.ds_bairro, 40) as origem_bairro, left(o.ds_cidade, 50) as origem_cidade, o.cd_cep as origem_cep, "
    "  o.cd_uf as origem_uf, "
    "  dbo.getsiglacompetenciaext(dbo.getcidade(o.ds_cidade, o.cd_uf), null, null, null) as sigla_destino, "
    "  (case when p.id_status = 9 then (select v.ret_ok from dbo.stored_verifica_dtr_romaneio(:sigla, :numero, :tipo) v) "
    "   end) as livre "
    "from dbo.getpedido(0, :prefixo, 0, :sigla, :numero) p "
    "left join lateral dbo.getclientevev(p.id_cliente) c on true "
    "left join lateral dbo.getclientevev(p.id_origem) o on true");

} // namespace

// Orders and DTRs of the order system (dbo.getpedido): the order's customer is visited, its
// origin is the other party.
void TRomaneio::alocaPedido(TipoRemessa tipo, const QString& sigla, const QString& numero, const QString& prefixo)
{
    Dataset pedido(m_conexao, kSqlPedido);
    // Set by name, so these lines do not depend on the order in which kSqlPedido mentions the
    // parameters.
    pedido.params().setValue(QStringLiteral("sigla"), sigla);
    pedido.params().setValue(QStringLiteral("numero"), numero);
    pedido.params().setValue(QStringLiteral("tipo"), letraTipo(tipo));
    pedido.params().setValue(QStringLiteral("prefixo"), prefixo);
    pedido.open();
    if (pedido.isEmpty()) {
        mensagem(QStringLiteral("%1 não localizado!").arg(nomeTipo(tipo)));
        return;
    }
    auto v = [&pedido](const char* nome) { return pedido.fieldByName(QLatin1String(nome)).value(); };
    const int status = pedido.fieldByName("ID_STATUS").asInteger();
    // Status 3 is refused as delivered. Status 9 is an order already travelling, and the query
    // works out LIVRE for that status alone: true lets it go on, false or null refuses it as being
    // on a manifest. For other statuses LIVRE is null and is not read.
    if (status == 3) {
        mensagem(QStringLiteral("%1 já entregue!").arg(nomeTipo(tipo)));
        return;
    }
    if (status == 9 && !pedido.fieldByName("LIVRE").asBoolean()) {
        mensagem(QStringLiteral("%1 em ROL!").arg(nomeTipo(tipo)));
        return;
    }
    const Variant codigo = m_conexao->queryValue(QStringLiteral("select codigo from dbo.grupoempresa where sigla = :sigla"), {sigla});
    // An order's sigla that belongs to no company group becomes 0 here, and novoItem stores it as
    // null.
    novoItem(tipo, sigla, korv::db::isNullValue(codigo) ? 0 : codigo.toInt(), numero, prefixo,
             pedido.fieldByName("DT_LIMITE").asDateTime().date());
    defineItem("DOCUMENTO", sigla + numero);
    defineItem("REM_DEST", pedido.fieldByName("DS_RAZAOSOCIAL").asString().left(40));
    defineItem("ENDERECO", v("ENDERECO"));
    defineItem("BAIRRO", v("BAIRRO"));
    defineItem("CIDADE", v("CIDADE"));
    defineItem("CEP", v("CD_CEP"));
    defineItem("CNPJ_REM_DEST", v("CD_CNPJCPF"));
    defineItem("DESTINATARIO", v("ORIGEM_NOME"));
    defineItem("CNPJ_DEST", v("ORIGEM_CNPJ"));
    defineItem("DEST_FONE", v("ORIGEM_FONE"));
    defineItem("DEST_ENDERECO", v("ORIGEM_ENDERECO"));
    defineItem("DEST_BAIRRO", v("ORIGEM_BAIRRO"));
    defineItem("DEST_CIDADE", v("ORIGEM_CIDADE"));
    defineItem("DEST_CEP", v("ORIGEM_CEP"));
    defineItem("UFDEST", v("ORIGEM_UF"));
    defineItem("QTDE", v("QT_VOLUMES"));
    // The order has one total weight, which serves as real and as cubed weight.
    defineItem("PESO", v("VL_PESOTOTAL"));
    defineItem("CUBAGEM", v("VL_PESOTOTAL"));
    defineItem("DT_EMISSAO", v("DT_EMISSAO"));
    defineItem("EMBALAGEM", QStringLiteral("CX.PAPELAO"));
    defineItem("SIGLA_DESTINO", v("SIGLA_DESTINO"));
    defineItem("VL_DECLARADO", v("VL_NOTAFISCAL"));
    QryRomaneioItem->post();
}

bool TRomaneio::MarcaAlocacao(QChar tecla, const QList<int>& selecionadas)
{
    // S and N mark the selected rows, T marks all rows and P the urgent ones. Enter types no
    // letter: it takes the mark that stands in the current row and applies it to the selection.
    // With any other key the method answers false and changes nothing.
    const QChar letra = tecla.toUpper();
    if (!EmEdicao() || QryRomaneioItem->isEmpty())
        return false;
    if (letra != u'\r' && letra != u'N' && letra != u'P' && letra != u'S' && letra != u'T')
        return false;
    // The typed letter is written into the current row first, even T or P, which are orders and
    // not marks. The former mark is needed to restore that row when P does not choose it.
    const QString antes = item("ALOCADO");
    if (letra != u'\r') {
        defineItem("ALOCADO", QString(letra));
        QryRomaneioItem->post();
    }
    const QString marca = item("ALOCADO").left(1).toUpper();
    const int atual = QryRomaneioItem->recNo();
    auto marcaLinha = [this](int linha, const QString& valor) {
        QryRomaneioItem->setRecNo(linha);
        defineItem("ALOCADO", valor);
        QryRomaneioItem->post();
    };
    // Every row T or P chooses ends with "S", the current one included, so neither letter stays
    // behind as a mark. Rows that P does not choose keep theirs.
    if (marca == QLatin1String("T") || marca == QLatin1String("P")) {
        for (int linha = 1; linha <= QryRomaneioItem->recordCount(); ++linha) {
            QryRomaneioItem->setRecNo(linha);
            // Two or more asterisks mean a document at least one day old, by the rule of
            // Prioridade.
            const bool urgente = item("PRIORIDADE").size() >= 2;
            if (marca == QLatin1String("T") || urgente)
                marcaLinha(linha, QStringLiteral("S"));
            else if (linha == atual)  // the key typed on a row that does not qualify: its mark stays
                marcaLinha(linha, antes.isEmpty() ? QStringLiteral("S") : antes);
        }
    } else if (marca == QLatin1String("S") || marca == QLatin1String("N")) {
        for (int linha : selecionadas)
            marcaLinha(linha, marca);
    }
    // The marking moved the cursor through the list, so it goes back to the row on which the key
    // was typed.
    QryRomaneioItem->setRecNo(atual);
    if (Tela.atualiza)
        Tela.atualiza();
    return true;
}

// --- Handheld files ----------------------------------------------------------------------------

void TRomaneio::ImportaArquivosROL()
{
    Mensagens.clear();
    // Driver and plate have to be typed first, because each file is compared with them.
    if (campo("CPF_MOTORISTA").isEmpty() || campo("PLACA").isEmpty()) {
        mensagem(QStringLiteral("Informe motorista e placa do veículo"), QStringLiteral("Aviso"), RomaneioInformacao);
        return;
    }
    // Gathers the result over all files. A file taken sets "S". Without one, the first failure
    // stays: "E" for a file that could not be read, "M" for one whose driver or plate the clerk
    // declined. Once "S" is set a later failure does not change it.
    StatusImportacao.clear();
    // Hidden and system files are listed as well, since the import would otherwise report that
    // there are none. They come ordered by name, which is also the order in which their items join
    // the list.
    const QFileInfoList arquivos = QDir(DiretorioRol).entryInfoList({QStringLiteral("*.ROL")},
                                                                    QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                                                                    QDir::Name);
    for (const QFileInfo& arquivo : arquivos) {
        // Files already taken for this manifest are still in the folder until it is saved, so they
        // are recognised by their path and skipped.
        if (!m_arquivosRol.contains(arquivo.absoluteFilePath()))
            importaArquivoRol(arquivo.absoluteFilePath());
    }
    if (Tela.atualiza)
        Tela.atualiza();
    // At most one closing message for the whole run, and none when at least one file was taken.
    // Files with a defect in a later line have already had their own message.
    if (arquivos.isEmpty())
        mensagem(QStringLiteral("Não Existe arquivo de rol da operação rodoviário p/importar"), QStringLiteral("Aviso"),
                 RomaneioInformacao);
    else if (StatusImportacao == QLatin1String("M"))
        mensagem(QStringLiteral("Rol disponível p/importa não pertence ao motorista/veículo informado"), QStringLiteral("Aviso"),
                 RomaneioInformacao);
    else if (StatusImportacao == QLatin1String("E"))
        mensagem(QStringLiteral("Erro na abertura do arquivo p/importar rol da operação rodoviário"), QStringLiteral("Aviso"),
                 RomaneioErro);
}

// One handheld file into the item list: true when its items were taken (those already on a
// manifest skipped).
bool TRomaneio::importaArquivoRol(const QString& caminho)
{
    QFile arquivo(caminho);
    ArquivoRol lido;
    if (arquivo.open(QIODevice::ReadOnly))
        lido = LeArquivoROL(arquivo.readAll());
    if (!arquivo.isOpen() || lido.linhaErro == 1) {
        if (StatusImportacao.isEmpty())
            StatusImportacao = QStringLiteral("E");
        return false;
    }
    arquivo.close();
    // A different driver or plate is a question, not a refusal, and the clerk may take the
    // documents anyway. The header's plate is cut to seven characters for the comparison.
    if (lido.placa != campo("PLACA").left(7) || lido.cpf != campo("CPF_MOTORISTA")) {
        if (!pergunta(QStringLiteral("Rol com motorista e/ou placa do veículo não corresponde ao informado....\r"
                                     "Deseja importar os documentos deste rol ?"),
                      QStringLiteral("Operação Rodoviária"))) {
            if (StatusImportacao.isEmpty() || StatusImportacao == QLatin1String("M"))
                StatusImportacao = QStringLiteral("M");
            return false;
        }
    }
    // An error in a later line refuses the whole file and names line and reason. No item has been
    // added at this point, so a file is not taken by half.
    if (!lido.lido()) {
        mensagem(QStringLiteral("O arquivo %1 não foi importado: linha %2, %3.")
                     .arg(QFileInfo(caminho).fileName())
                     .arg(lido.linhaErro)
                     .arg(lido.erro),
                 QStringLiteral("Operação Rodoviária"), RomaneioErro);
        return false;
    }
    StatusImportacao = QStringLiteral("S");
    // The branches and the documents already on a manifest, for the whole file in one query.
    QJsonArray documentos;
    // Each document becomes an array of sigla, number and kind, which the query reads by position
    // 0, 1 and 2.
    for (const ItemArquivoRol& item : lido.itens)
        documentos.append(QJsonArray{item.sigla, item.numero, item.tipo});
    Dataset consulta(m_conexao, QStringLiteral(
        "select g.codigo, exists (select 1 from dbo.romaneioitem i where i.tipo_doc = x.d->>2 "
        "  and i.cod_grupoempresa_doc = g.codigo and i.num_doc = x.d->>1 and i.remanejar = 'N') as alocado "
        "from jsonb_array_elements(cast(:docs as jsonb)) with ordinality as x(d, ordem) "
        "left join dbo.grupoempresa g on g.sigla = x.d->>0 order by x.ordem"));
    // The query numbers the array's elements and orders by that number, and its left join keeps
    // those with an unknown sigla. It therefore answers one row per item of the file, in the
    // file's order, as long as a sigla belongs to one group.
    consulta.setParamValues({QString::fromUtf8(QJsonDocument(documentos).toJson(QJsonDocument::Compact))});
    consulta.open();
    consulta.first();
    for (const ItemArquivoRol& item : lido.itens) {
        // The answer is walked beside the items. The step to the next row has to come before the
        // skip below; otherwise all items after a skipped one would get their neighbour's branch.
        const Variant grupo = consulta.field(0).value();
        const bool alocado = consulta.field(1).asBoolean();
        consulta.next();
        if (alocado)
            continue;
        novoItem(TipoRemessa::OperacaoRodoviaria, item.sigla, korv::db::isNullValue(grupo) ? 0 : grupo.toInt(), item.numero,
                 {}, item.emissao.date());
        // novoItem gave the item the letter of a road operation and marked it as registered. The
        // file's own kind and an "N" replace these, so the liquidation checks the consignment
        // against its note.
        const bool nota = item.tipo == QLatin1String("E");
        defineItem("TIPO_DOC", item.tipo);
        defineItem("REMESSA_CADASTRADA", QStringLiteral("N"));
        defineItem("CNPJ_DEST", item.cnpjOutro);
        defineItem("DESTINATARIO", item.nomeOutro);
        defineItem("CNPJ_REM_DEST", item.cnpjVisitado);
        defineItem("REM_DEST", item.nomeVisitado);
        // The file brings one address. For a dispatch note it is that of the visited party and
        // fills the item's main address; for other kinds it goes to the DEST_ columns.
        defineItem(nota ? "BAIRRO" : "DEST_BAIRRO", item.bairro);
        defineItem(nota ? "ENDERECO" : "DEST_ENDERECO", item.endereco);
        defineItem(nota ? "CEP" : "DEST_CEP", item.cep);
        defineItem(nota ? "CIDADE" : "DEST_CIDADE", item.cidade);
        defineItem(nota ? "UFREM" : "UFDEST", item.uf);
        defineItem("FRAP", item.freteDestinatario ? QStringLiteral("S") : QStringLiteral("N"));
        defineItem("AVISTA", item.avista);
        defineItem("DT_EMISSAO", item.emissao.isValid() ? QVariant(item.emissao) : QVariant());
        defineItem("QTDE", item.volumes);
        defineItem("PESO", QVariant::fromValue(item.peso));
        defineItem("CUBAGEM", QVariant::fromValue(item.cubagem));
        defineItem("VL_DECLARADO", QVariant::fromValue(item.valorDeclarado));
        defineItem("VL_FRETE", QVariant::fromValue(item.valorFrete));
        QryRomaneioItem->post();
    }
    // Remembered for two uses: the next import skips the file, and a save deletes it once it is
    // committed. A save that fails leaves the file in its folder.
    m_arquivosRol << caminho;
    return true;
}

void TRomaneio::apagaArquivosImportados()
{
    for (const QString& caminho : std::as_const(m_arquivosRol)) {
        // A file that cannot be deleted is only logged, because the manifest is already saved by
        // then. One that is gone already is no failure.
        if (!QFile::remove(caminho) && QFile::exists(caminho))
            qWarning("handheld file not deleted: %s", qPrintable(caminho));
    }
    m_arquivosRol.clear();
}

// --- Saves -------------------------------------------------------------------------------------

// A manifest being saved or liquidated is held by this session until its background saves end;
// another workstation is refused at once and writes nothing.
void TRomaneio::trava(const ChaveRomaneio& chave)
{
    const QString nome = QStringLiteral("Romaneio %1-%2").arg(chave.grupo).arg(chave.numero);
    // Asking again for the manifest already held does nothing, so the steps of a save may each ask
    // for it.
    if (m_trava == nome)
        return;
    liberaTrava();
    // A manifest held by another session arrives here as an exception. m_trava is set afterwards,
    // so a refused lock leaves nothing to be released.
    m_conexao->execute(QStringLiteral("select dbo.semaforo_adquire(:nome)"), {nome});
    m_trava = nome;
}

void TRomaneio::liberaTrava()
{
    // While background saves are counted the lock is kept, whoever asks for its release.
    // AguardaGravacoesFundo asks again once the count has come down to 0.
    if (m_trava.isEmpty() || m_fundoPendentes > 0)
        return;
    try {
        m_conexao->execute(QStringLiteral("select dbo.semaforo_libera(:nome)"), {m_trava});
    } catch (const korv::db::DbError&) {
        // A session that is gone let its locks go with it.
    }
    m_trava.clear();
}

// The completeness mark of the manifest of the last header save.
void TRomaneio::AtualizaStatusTransacao(const QString& status)
{
    // The key comes from ChaveGravada and not from the header row, because a new manifest gets its
    // number there first. The saves write "ERRO" near their beginning and GravarClick writes "OK"
    // as its last change, so a manifest that did not get that far can be told apart.
    m_conexao->execute(QStringLiteral("update dbo.romaneio set status_transacao = :status "
                                      "where cod_grp_emp_origem = :grp and numero_seq = :seq"),
                       {status, ChaveGravada.grupo, ChaveGravada.numero});
}

bool TRomaneio::SaidaTipoRomaneio(int indice)
{
    if (!EmEdicao() || !Aberto())
        return true;
    if (indice < 0) {
        mensagem(QStringLiteral("Informe o Tipo de Romaneio!"), QStringLiteral("Korvelta"));
        return false;
    }
    // The index is the position in the screen's list: 0 is C, 1 is A, 2 is E and 3 is D. The order
    // here has to follow that list, and confereOperacao has to accept the same letters.
    static const QStringList letras = {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("D")};
    if (indice >= letras.size()) {
        mensagem(QStringLiteral("Tipo de Romaneio não esperado!"), QStringLiteral("Korvelta"), RomaneioErro);
        return false;
    }
    // Written when it differs only, so passing through the field does not put the header into
    // edit.
    if (campo("TP_OPER") != letras.at(indice))
        define("TP_OPER", letras.at(indice));
    return true;
}

// "Operação" and "Tipo de Romaneio" are filled; otherwise the save stops with its message.
bool TRomaneio::confereOperacao()
{
    if (vazio(Operacao)) {
        mensagem(QStringLiteral("Informe a Operação!"));
        return false;
    }
    static const QStringList tipos = {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("E"), QStringLiteral("D")};
    if (!tipos.contains(campo("TP_OPER"))) {
        mensagem(QStringLiteral("Informe o Tipo de Romaneio!"));
        return false;
    }
    return true;
}

void TRomaneio::preencheParametrosRomaneio()
{
    // Abort carries no text of its own: confereOperacao has already shown the message, and the
    // callers catch Abort to undo the save without a second one.
    if (!confereOperacao())
        throw korv::db::Abort();
    if (QryRomaneio->state() != korv::db::DatasetState::Browse)
        QryRomaneio->post();
    PreencheParametrosStored(*StoredProcRom, *QryRomaneio, Modo);
    // The parameters from here on do not come from the row as it stands, so they are set after
    // PreencheParametrosStored has filled the rest. Local or journey comes from a flag, and the
    // return parameters go in with the current key.
    parametro(*StoredProcRom, QStringLiteral("@tp_rol")).value = LiquidacaoLocal ? QStringLiteral("R") : QStringLiteral("V");
    parametro(*StoredProcRom, QStringLiteral("@retornacodigogrupo")).value = QryRomaneio->fieldByName("COD_GRP_EMP_ORIGEM").value();
    parametro(*StoredProcRom, QStringLiteral("@retornanumero")).value = QryRomaneio->fieldByName("NUMERO_SEQ").value();
    // Operation and route are kept as texts such as "5 - NOME", and the ids are cut out of them
    // here. An empty route is sent as null, while the operation was already checked not to be
    // empty.
    parametro(*StoredProcRom, QStringLiteral("@id_operacao")).value = antesDoHifen(Operacao).toInt();
    const QString rota = antesDoHifen(Rota);
    parametro(*StoredProcRom, QStringLiteral("@id_rota")).value = rota.isEmpty() ? Variant() : Variant(rota.toInt());
}

// Runs the header procedure; a refusal in @ret_msg is shown and aborts (the caller rolls back).
ChaveRomaneio TRomaneio::executaStoredRomaneio()
{
    StoredProcRom->execute();
    const QString recusa = parametro(*StoredProcRom, QStringLiteral("@ret_msg")).value.toString().trimmed();
    if (!recusa.isEmpty()) {
        mensagem(recusa, QStringLiteral("Aviso"), RomaneioErro);
        throw korv::db::Abort();
    }
    // Information does not stop the save, unlike the refusal above it.
    const QString info = parametro(*StoredProcRom, QStringLiteral("@ret_info")).value.toString().trimmed();
    if (!info.isEmpty())
        mensagem(info, QStringLiteral("Informação"));
    // For a new manifest this is the first moment its number is known. The item saves, the
    // completeness mark and the error log all take the key from here.
    ChaveGravada = {parametro(*StoredProcRom, QStringLiteral("@retornacodigogrupo")).value.toInt(),
                    parametro(*StoredProcRom, QStringLiteral("@retornanumero")).value.toInt()};
    return ChaveGravada;
}

bool TRomaneio::GravaRomaneio()
{
    // The checks that need no database come first, in the order driver, plate, odometer, freight
    // and allocated items. The first that fails ends the save before anything is locked or
    // written, and most put the focus on the field concerned.
    if (QryRomaneio->state() != korv::db::DatasetState::Browse)
        QryRomaneio->post();
    if (campo("CPF_MOTORISTA").isEmpty()) {
        mensagem(QStringLiteral("Informe o C.P.F. do Motorista."));
        foco(QStringLiteral("CPF_MOTORISTA"));
        return false;
    }
    if (campo("PLACA").isEmpty()) {
        mensagem(QStringLiteral("Informe a Placa do Veículo"));
        foco(QStringLiteral("PLACA"));
        return false;
    }
    // A pre-manifest may be saved without the initial reading, since the vehicle has not left yet.
    if (campo("ODOM_INICIAL").isEmpty() && !QryRomaneio->fieldByName("PRE_ROL").asBoolean()) {
        mensagem(QStringLiteral("Informe o Odometro inicial do veículo"));
        foco(QStringLiteral("ODOM_INICIAL"));
        return false;
    }
    const QString frete = campo("FRETE_TERCEIRO");
    // GravarClick has already asked this of kind "L" as well; a direct call of this method asks it
    // of kind "T" alone.
    if (TpMotorista == QLatin1String("T") && (frete.isEmpty() || QryRomaneio->fieldByName("FRETE_TERCEIRO").asCurrency().raw() == 0)) {
        mensagem(QStringLiteral("Informe o valor de frete."));
        if (Tela.mostraAba)
            Tela.mostraAba(QStringLiteral("Valores"));
        return false;
    }
    if (QryRomaneioItem->state() != korv::db::DatasetState::Browse)
        QryRomaneioItem->post();
    bool alocado = false;
    // The walk stops at the first allocated item, as one is enough. The mark has to be "S" here,
    // so a row with an empty mark does not count.
    for (int linha = 1; linha <= QryRomaneioItem->recordCount() && !alocado; ++linha) {
        QryRomaneioItem->setRecNo(linha);
        alocado = item("ALOCADO").toUpper() == QLatin1String("S");
    }
    // Without an allocated item nothing is saved, whatever the status. A reversed manifest is the
    // one case that ends without a message.
    if (!alocado) {
        if (campo("STATUS") != QLatin1String("C"))
            mensagem(QStringLiteral("Não foi alocada nenhuma remessa. Refaça a operação."), QStringLiteral("Dados Insuficientes"));
        return false;
    }
    const bool novo = Modo == QLatin1String("I");
    try {
        preencheParametrosRomaneio();
        parametro(*StoredProcRom, QStringLiteral("@pre_rol")).value = QryRomaneio->fieldByName("PRE_ROL").asBoolean();
        // A manifest that exists is locked before the transaction begins, so a refusal by another
        // workstation comes before any write. A new one has no key to lock yet and is locked right
        // after the header procedure has given its number.
        if (!novo)
            trava({campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt()});
        korv::db::Transaction transacao(*m_conexao);
        // The header goes before the items, because they are saved under the key it returns. All
        // of it lies in one transaction, so a refused item takes the header with it.
        const ChaveRomaneio chave = executaStoredRomaneio();
        if (novo)
            trava(chave);
        else
            AtualizaStatusTransacao(QStringLiteral("ERRO"));
        gravaItens(QStringLiteral("L"));
        // The handheld files are deleted and the number is shown in the header only after the
        // commit. Done earlier, an error would lose the files and leave a number on the screen
        // that the database does not have.
        transacao.commit();
        apagaArquivosImportados();
        if (novo)
            define("NUMERO_SEQ", chave.numero);
        liberaTrava();
        return true;
    } catch (const korv::db::Abort&) {
        // A batch left open would make the next single item save be gathered and not sent, so it
        // is dropped on every failure. The transaction object has gone out of scope by now and
        // took its changes back.
        m_lote.reset();
        liberaTrava();
        return false;
    } catch (const std::exception& erro) {
        m_lote.reset();
        liberaTrava();
        mensagem(textoErro(erro), QStringLiteral("Erro"), RomaneioErro);
        // A new manifest whose save failed has no row to be read again and is closed. One being
        // altered stays on the screen as typed.
        if (novo)
            Cancelar();
        return false;
    }
}

void TRomaneio::gravaItens(const QString& status)
{
    iniciaLote();
    // Each row is made current before it is saved, since GravaItemRomaneio works on the current
    // item. With the batch open it only gathers the values; the database is called once, at the
    // end.
    for (int linha = 1; linha <= QryRomaneioItem->recordCount(); ++linha) {
        QryRomaneioItem->setRecNo(linha);
        GravaItemRomaneio(status);
    }
    enviaLote();
}

// From here until enviaLote() the item saves are gathered and sent in one call.
void TRomaneio::iniciaLote()
{
    // A batch that is present but empty is the sign for GravaItemRomaneio to gather instead of
    // executing. m_loteLinhas runs beside it: its entry n keeps the row and the kind of save of
    // element n, which the answers need to find their way back.
    m_lote.emplace();
    m_loteLinhas.clear();
}

void TRomaneio::enviaLote()
{
    if (!m_lote)
        return;
    // The batch is copied and closed before the call, so an exception from the database leaves no
    // open batch behind.
    const QJsonArray itens = *m_lote;
    m_lote.reset();
    if (itens.isEmpty())
        return;
    Dataset resposta(m_conexao, QStringLiteral("select * from dbo.stored_iae_romaneioitem_lote(cast(:itens as jsonb))"));
    resposta.setParamValues({QString::fromUtf8(QJsonDocument(itens).toJson(QJsonDocument::Compact))});
    resposta.open();
    for (resposta.first(); !resposta.eof(); resposta.next()) {
        // ORDEM counts from 1, so the answer with ORDEM 1 belongs to entry 0. An answer outside
        // the batch is passed over.
        const int posicao = resposta.fieldByName("ORDEM").asInteger() - 1;
        if (posicao < 0 || posicao >= m_loteLinhas.size())
            continue;
        const auto& [linha, inclusao] = m_loteLinhas.at(posicao);
        // Each answer goes to the row its item came from; the cursor has moved since the values
        // were gathered.
        QryRomaneioItem->setRecNo(linha);
        aplicaResultadoItem(inclusao, resposta.fieldByName("RETORNANUMITEM").value(),
                            resposta.fieldByName("RETMSG").asString().trimmed(),
                            resposta.fieldByName("CM_ERRO_LIQUIDACAO").asString().trimmed());
    }
}

// What one item save answered, on the current item: the number a new item got, the refusal or
// the warning its document left.
void TRomaneio::aplicaResultadoItem(bool inclusao, const Variant& numItem, const QString& aviso, const QString& erro)
{
    // An inserted item learns its number and manifest key here, while an updated one already has
    // them. A refusal is shown in preference to the warning left on the document, so an item gives
    // one message at most.
    if (inclusao) {
        defineItem("NUM_ITEM", numItem);
        defineItem("COD_GRP_EMP_ORIGEM", ChaveGravada.grupo);
        defineItem("NUMERO_SEQ", ChaveGravada.numero);
        QryRomaneioItem->post();
    }
    if (!aviso.isEmpty())
        mensagem(aviso, QStringLiteral("Korvelta"), RomaneioAviso);
    else if (!erro.isEmpty())
        mensagem(erro, QStringLiteral("Korvelta"), RomaneioAviso);
}

void TRomaneio::GravaItemRomaneio(const QString& status)
{
    // The status "E" stands for a liquidation and "L" for a plain save; gravaItens passes the
    // second and LiquidaRomaneio the first.
    const bool liquidacao = status == QLatin1String("E");
    if (liquidacao && item("CODIGO_OCORR").isEmpty()) {
        // Without a code the item is not closed; what was typed of its realisation is kept.
        const bool digitado = item("REALIZADA") == QLatin1String("S") || !item("DT_REALIZADA").isEmpty()
                              || !item("NOME_RECEBEDOR").isEmpty() || !item("DT_CHEGADA").isEmpty();
        // In a final liquidation an item without a code is left out here. In a partial save it
        // goes on when something of its realisation was typed, so that this is not lost.
        if (Gravando || !digitado)
            return;
    }
    const QString chave = item("TIPO_DOC") + u'|' + item("COD_GRUPOEMPRESA_DOC") + u'|' + item("NUM_DOC") + u'|' + item("PREFIXO");
    // Saved means two things together: the row has an item number, and its key is among those read
    // from the database. A row whose kind, group, number or prefix is not in that set is treated
    // as new.
    const bool gravado = !item("NUM_ITEM").isEmpty() && m_itensGravados.contains(chave);
    // Only "N" means taken off, so an empty mark is saved as allocated.
    const bool alocado = item("ALOCADO").toUpper() != QLatin1String("N");
    // A document taken off before it was ever saved has nothing to move off.
    if (!alocado && !gravado)
        return;
    defineItem("ID_CONTEUDO", 0);
    // Tracking type 4 asks for a reason while the item is neither realised nor has a receiver. A
    // cancelled question stores an empty reason, and without a hook nothing is asked and the
    // column stays as it is.
    if (item("ID_TRACKING") == QLatin1String("4") && alocado && item("REALIZADA") != QLatin1String("S")
        && item("NOME_RECEBEDOR").isEmpty() && Tela.entrada) {
        const auto motivo = Tela.entrada(QStringLiteral("Redespacho"),
                                         QStringLiteral("Por favor descreva o motivo da Entrega Redespachadora para a ND ")
                                             + item("NUM_DOC"),
                                         QString());
        defineItem("OBS_TRACKING", motivo.value_or(QString()));
    }
    // The value before the change decides further down between insert and update: a null marks an
    // item not saved yet. That is why it is read first and why a null is left as it is on the row.
    const QString remanejarAntes = item("REMANEJAR");
    if (!remanejarAntes.isEmpty())
        defineItem("REMANEJAR", alocado ? QStringLiteral("N") : QStringLiteral("S"));
    // Posted before the parameters are filled, so that they are taken from the finished row.
    if (QryRomaneioItem->state() != korv::db::DatasetState::Browse)
        QryRomaneioItem->post();
    // Gathered in one call, the items share the session the first one made.
    PreencheParametrosStored(*StoredProcRomItem, *QryRomaneioItem, Modo, !m_lote || m_lote->isEmpty());
    auto param = [this](const char* nome) -> korv::db::Param& {
        return parametro(*StoredProcRomItem, QLatin1String(nome));
    };
    // A null stays null here and is not turned into false, so an item nobody has decided on is not
    // saved as decided.
    param("@baixa_wap").value = QryRomaneioItem->fieldByName("BAIXA_WAP").isNull()
                                    ? Variant()
                                    : Variant(QryRomaneioItem->fieldByName("BAIXA_WAP").asBoolean());
    // Any one of three signs makes this an insert: a null REMANEJAR, a new manifest or a key not
    // read from the database. Otherwise it is an update under the current mode, or "A" when there
    // is none. A saved item marked "N" on a manifest being altered goes as "A" with remanejar "S",
    // which takes it off.
    if (remanejarAntes.isEmpty() || Modo == QLatin1String("I") || !gravado) {
        param("@tipo").value = QStringLiteral("I");
        param("@remanejar").value = QStringLiteral("N");
    } else {
        param("@tipo").value = Modo.isEmpty() ? QStringLiteral("A") : Modo;
        param("@remanejar").value = alocado ? QStringLiteral("N") : QStringLiteral("S");
    }
    if (item("TIPO_SERVICO").isEmpty())
        param("@tipo_servico").value = QStringLiteral("N");
    // An item not saved before has no group of its own yet and gets that of the header. The number
    // comes from the header in either case.
    param("@cod_grp_emp_origem").value = item("COD_GRP_EMP_ORIGEM").isEmpty() ? ChaveGravada.grupo
                                                                               : item("COD_GRP_EMP_ORIGEM").toInt();
    param("@numero_seq").value = ChaveGravada.numero;
    param("@status_romaneio").value = status == QLatin1String("C") ? QStringLiteral("E") : status;
    param("@acao_web").value = QStringLiteral("N");

    // A partial liquidation may run on background threads. The item is handed over with its
    // parameters and this method returns at once; no number or warning is written to the row, and
    // failures arrive later as signals.
    if (liquidacao && !Gravando && m_sessao.liquidaEmThread) {
        gravaItemFundo();
        return;
    }
    const bool inclusao = param("@tipo").value.toString() == QLatin1String("I");
    // The input parameters become one JSON object keyed by their names in lower case without the
    // "@", so "@NUM_DOC" is sent as "num_doc". The object and its row entry are appended together,
    // which keeps the two lists at the same positions.
    if (m_lote) {
        QJsonObject valores;
        for (const korv::db::Param& p : StoredProcRomItem->params()) {
            if (p.isInput())
                valores.insert(p.name.mid(p.name.startsWith(u'@') ? 1 : 0).toLower(), valorJson(p.value));
        }
        m_lote->append(valores);
        m_loteLinhas.append({QryRomaneioItem->recNo(), inclusao});
        return;
    }
    StoredProcRomItem->execute();
    QString erro;
    // Saved singly, the warning on the document has to be asked for separately, and it is asked
    // only when the procedure gave no refusal. In a batch it comes back as a column of the answer.
    if (liquidacao && param("@retmsg").value.toString().trimmed().isEmpty())
        erro = m_conexao->queryValue(
            QStringLiteral("select cm_erro_liquidacao from dbo.romaneioitem where cod_grp_emp_origem = :grp "
                           "and numero_seq = :seq and num_item = :item"),
            {ChaveGravada.grupo, ChaveGravada.numero, param("@retornanumitem").value}).toString().trimmed();
    aplicaResultadoItem(inclusao, param("@retornanumitem").value, param("@retmsg").value.toString().trimmed(), erro);
}

void TRomaneio::gravaItemFundo()
{
    auto* fundo = new TGravaItemFundo;
    try {
        // Prepared before the thread starts, while an exception can still be raised here. The
        // object is then deleted by hand, and the count of pending saves has not been touched.
        fundo->Prepara(*StoredProcRomItem, IdLiquidacao, ChaveGravada.grupo, ChaveGravada.numero, item("NUM_ITEM").toInt());
    } catch (...) {
        delete fundo;
        throw;
    }
    // Counted before start(), so AguardaGravacoesFundo cannot find 0 while a thread is about to
    // run. Both signals have this object as their receiver, so message and count are handled in
    // its thread and the counter needs no lock.
    ++m_fundoPendentes;
    connect(fundo, &TGravaItemFundo::falhou, this, [this](const QString& titulo, const QString& erro) {
        mensagem(QStringLiteral("Atenção, ocorreu o seguinte problema em %1: \n%2").arg(titulo, erro), QStringLiteral("Korvelta"),
                 RomaneioErro);
        emit falhaFundo(titulo, erro);
    });
    connect(fundo, &QThread::finished, this, [this] { --m_fundoPendentes; });
    fundo->start();
}

bool TRomaneio::AguardaGravacoesFundo(int espera)
{
    // No id means that no background liquidation was begun, so there is nothing to wait for. An
    // ordinary save passes through here and gets true at once.
    if (IdLiquidacao.isEmpty())
        return true;
    QString erro;
    // The thread works on copies and opens a connection of its own, because the one of this object
    // stays with the interface thread. The error text is the exception: it is shared by reference
    // and read only after the thread has ended.
    const korv::db::ConnectionSettings settings = m_conexao->settings();
    const QString id = IdLiquidacao;
    const ChaveRomaneio chave = ChaveGravada;
    QThread* espera_ = QThread::create([&erro, settings, id, chave, espera] {
        try {
            korv::db::Connection conexao(settings);
            conexao.execute(kSemaforo, {QStringLiteral("D"), id, chave.grupo, chave.numero, Variant(), espera});
        } catch (const korv::db::DbError& falha) {
            erro = falha.userMessage();
        } catch (const std::exception& falha) {
            erro = QString::fromUtf8(falha.what());
        }
    });
    // The interface keeps answering while the server waits.
    espera_->start();
    // Waits in steps of 20 milliseconds and lets events through between them, so the windows are
    // painted while the server holds the call.
    while (!espera_->wait(20))
        QCoreApplication::processEvents();
    delete espera_;
    // The threads' own failures reach this thread as queued signals: let them in before deciding.
    while (m_fundoPendentes > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Cleared so that a second call returns at once. The count is 0 by now, so the lock is really
    // released in the next step.
    IdLiquidacao.clear();
    liberaTrava();
    if (!erro.isEmpty()) {
        mensagem(erro, QStringLiteral("Korvelta"), RomaneioErro);
        return false;
    }
    return true;
}

void TRomaneio::registraErroLiquidacao(const QString& texto, int numItem)
{
    // A failure to log is itself only written to the program's log: the clerk is about to be shown
    // the original error, and a second exception from here would hide it.
    try {
        m_conexao->execute(QStringLiteral("select dbo.stored_registra_erro_liquicao_rol(:grp, :rol, :item, :msg)"),
                           {ChaveGravada.grupo, ChaveGravada.numero, numItem, texto});
    } catch (const korv::db::DbError& erro) {
        qWarning("%s", qPrintable(erro.logText()));
    }
}

// --- Liquidation -------------------------------------------------------------------------------

bool TRomaneio::conferenciasLiquidacao()
{
    // The questions and checks of a final liquidation, in the order in which the clerk meets them.
    // The first refusal or "no" ends it, at which point nothing has been locked or written.
    if (!pergunta(QStringLiteral("Atenção ! Esta operação não poderá ser desfeita.\rOs dados informados estão corretos?"),
                  QStringLiteral("Aviso")))
        return false;
    const QDateTime chegada = QryRomaneio->fieldByName("DT_CHEGADA").asDateTime();
    const QString textoChegada = chegada.isValid() ? chegada.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
    if (!pergunta(QStringLiteral("Confirma a data de chegada ? [ %1 ]").arg(textoChegada))) {
        foco(QStringLiteral("DT_CHEGADA"));
        return false;
    }
    if (textoChegada.isEmpty()) {
        mensagem(QStringLiteral("Informe a Data/Hora de Chegada do Veículo."), QStringLiteral("Informe"), RomaneioAviso);
        return false;
    }
    // Compared with the server's time that LiquidaRomaneio has just read, so a workstation whose
    // clock runs ahead cannot enter an arrival that has not happened.
    if (chegada > m_agora) {
        mensagem(QStringLiteral("Data de Chegada maior que a Data Atual."), QStringLiteral("Informe"), RomaneioAviso);
        foco(QStringLiteral("DT_CHEGADA"));
        return false;
    }
    if (campo("ODOM_FINAL").isEmpty()) {
        mensagem(QStringLiteral("Informe o Odômetro Final do Veículo !"), QStringLiteral("Informe"));
        return false;
    }
    // Equal readings pass; a final reading of 99 against an initial 100 does not.
    if (QryRomaneio->fieldByName("ODOM_FINAL").asInteger() < QryRomaneio->fieldByName("ODOM_INICIAL").asInteger()) {
        mensagem(QStringLiteral("Odômetro final não confere.\rQuilometragem final menor do que a inicial..."),
                 QStringLiteral("Erro"), RomaneioErro);
        foco(QStringLiteral("ODOM_FINAL"));
        return false;
    }
    // On a journey the taxed kilometres are confirmed, except for kind "T". Kinds "T" and "L"
    // otherwise confirm the freight. A driver of kind "L" is thus asked for the kilometres on a
    // journey and for the freight on a local manifest, and any other driver on a local manifest is
    // asked nothing.
    if (!LiquidacaoLocal && TpMotorista != QLatin1String("T")) {
        if (!pergunta(QStringLiteral("\nConfirme as informações:\r\r\n*** Romaneio de Viagem ***\r\r\n*** Km Taxada: %1 ***\r")
                          .arg(campo("KM_TX_VIAGEM")))) {
            if (Tela.mostraAba)
                Tela.mostraAba(QStringLiteral("Cadastro"));
            mensagem(QStringLiteral("Informe a quilometragem taxada correta."), QStringLiteral("Informe"));
            foco(QStringLiteral("KM_TX_VIAGEM"));
            MarcadorLiquidacao = QStringLiteral("Liquidacao");
            return false;
        }
    } else if (TpMotorista == QLatin1String("T") || TpMotorista == QLatin1String("L")) {
        if (!pergunta(QStringLiteral("\nConfirme as informações:\r\r\n*** Motorista Terceirizado ***\r\r\n*** Valor Frete: %1 ***\r")
                          .arg(ValorReais(QryRomaneio->fieldByName("FRETE_TERCEIRO").asCurrency())))) {
            if (Tela.mostraAba)
                Tela.mostraAba(QStringLiteral("Valores"));
            mensagem(QStringLiteral("Informe o valor de frete correto."));
            foco(QStringLiteral("FRETE_TERCEIRO"));
            MarcadorLiquidacao = QStringLiteral("Liquidacao");
            return false;
        }
    }
    return true;
}

// The checks of an unregistered consignment of a branch that does not let it pass unchecked;
// when they pass, the item takes the dispatch note's data.
bool TRomaneio::confereRemessaNaoCadastrada()
{
    const bool libera = m_conexao->queryValue(
        QStringLiteral("select coalesce((select liquida_rol_remessa_nao_cadastrada from dbo.grupoempresa_rol "
                       "where cod_grupoempresa = :grp), false)"),
        {item("COD_GRUPOEMPRESA_DOC").toInt()}).toBool();
    if (libera)
        return true;
    Dataset nd(m_conexao, QStringLiteral("select * from dbo.nota_despacho where numero_nd = :numero and sigla_grupoempresa = :sigla"));
    bool numero = false;
    // The sigla shown on the item is used and, when that is empty, the one of its origin. The
    // conversion in this line also sets the flag tested after the query.
    nd.setParamValues({item("NUM_DOC").toInt(&numero), item("SIGLADOC").isEmpty() ? item("SIGLA_ORIGEM") : item("SIGLADOC")});
    nd.open();
    if (!numero || nd.isEmpty()) {
        mensagem(QStringLiteral("Impossível liquidar o ROL !\rA Remessa %1 ainda não foi importada...").arg(item("DOCUMENTO")),
                 QStringLiteral("Aviso"), RomaneioAviso);
        return false;
    }
    auto s = [&nd](const char* nome) { return nd.fieldByName(QLatin1String(nome)).asString().trimmed(); };
    const QString incongruente = QStringLiteral("Dado Incongruente");
    // Compared in one direction: an item marked as paid by the receiver while the note is not FOB
    // is refused. A FOB note whose item says "N" passes, and the item takes the "S" from the note
    // below.
    if (s("CIF_FOB") != QLatin1String("F") && item("FRAP") == QLatin1String("S")) {
        mensagem(QStringLiteral("ATENÇÃO !!!\rA MODALIDADE DE FRETE INFORMADA NO ROL NÃO CONFERE.\rFAVOR VERIFICAR..."), incongruente,
                 RomaneioAviso);
        return false;
    }
    // The amount matters when the receiver pays in cash on delivery, that is with both marks "S";
    // in the other cases a different amount passes and is replaced by the note's.
    if (item("FRAP") == QLatin1String("S") && item("AVISTA") == QLatin1String("S")
        && QryRomaneioItem->fieldByName("VL_FRETE").asCurrency() != nd.fieldByName("VALOR_TOT_FRETE_ND").asCurrency()) {
        mensagem(QStringLiteral("ATENÇÃO !!!\rO VALOR DE FRETE INFORMADO NO ROL NÃO CONFERE.\rFAVOR VERIFICAR..."), incongruente,
                 RomaneioAviso);
        return false;
    }
    if (nd.fieldByName("QUANT_TOT_VOLUME").asInteger() != QryRomaneioItem->fieldByName("QTDE").asInteger()) {
        mensagem(QStringLiteral("ATENÇÃO !!!\rA QUANTIDADE DE VOLUMES INFORMADA NO ROL NÃO CONFERE.\rFAVOR VERIFICAR..."),
                 incongruente, RomaneioAviso);
        return false;
    }
    if (s("AVISTA") != item("AVISTA")) {
        mensagem(QStringLiteral("ATENÇÃO !!!\rA CONDIÇÃO DE PAGAMENTO INFORMADA NO ROL NÃO CONFERE.\rFAVOR VERIFICAR..."),
                 incongruente, RomaneioAviso);
        return false;
    }
    auto v = [&nd](const char* nome) { return nd.fieldByName(QLatin1String(nome)).value(); };
    // The note now replaces what was typed by hand, with its receiver as the visited party and its
    // sender as the other, as alocaND does for a normal delivery. REMESSA_CADASTRADA "S" at the
    // end makes a later liquidation skip these checks.
    defineItem("REM_DEST", v("DEST_NOME"));
    defineItem("CNPJ_REM_DEST", v("DEST_COD_CNPJ_CPF"));
    defineItem("CEP", v("DEST_CEP"));
    defineItem("ENDERECO", v("DEST_ENDERECO"));
    defineItem("BAIRRO", v("DEST_BAIRRO"));
    defineItem("CIDADE", v("DEST_CIDADE"));
    defineItem("REM_DEST_FONE", v("DEST_FONE"));
    defineItem("UFREM", v("DEST_ESTADO"));
    defineItem("DESTINATARIO", v("REM_NOME"));
    defineItem("CNPJ_DEST", v("REM_COD_CNPJ_CPF"));
    defineItem("DEST_FONE", v("REM_FONE"));
    defineItem("DEST_ENDERECO", v("REM_ENDERECO"));
    defineItem("DEST_BAIRRO", v("REM_BAIRRO"));
    defineItem("DEST_CIDADE", v("REM_CIDADE"));
    defineItem("DEST_CEP", v("REM_CEP"));
    defineItem("PESO", v("QUANT_TOT_PESOREAL"));
    defineItem("CUBAGEM", v("QUANT_TOT_PESOCUBADO"));
    defineItem("QTDE", v("QUANT_TOT_VOLUME"));
    defineItem("DT_EMISSAO", v("DATA_EMISSAO"));
    defineItem("AVISTA", v("AVISTA"));
    defineItem("FRAP", s("CIF_FOB") == QLatin1String("F") ? QStringLiteral("S") : QStringLiteral("N"));
    defineItem("VL_FRETE", v("VALOR_TOT_FRETE_ND"));
    defineItem("REMESSA_CADASTRADA", QStringLiteral("S"));
    QryRomaneioItem->post();
    return true;
}

// The checks of one item in the first pass of a liquidation; a refusal shows its message and
// focuses the item's column.
bool TRomaneio::confereItemLiquidacao()
{
    // Code 99 may stand on an item in a partial save but does not close it, so a final liquidation
    // stops here.
    if (Gravando && item("CODIGO_OCORR") == QLatin1String("99")) {
        mensagem(QStringLiteral("ATENÇÃO !!!\rFavor verifique a ocorrencia da remessa %1. [Operacinal]").arg(item("NUM_DOC")),
                 QStringLiteral("Dado Incorreto"), RomaneioAviso);
        foco(QStringLiteral("CODIGO_OCORR"));
        return false;
    }
    if (item("REMESSA_CADASTRADA") == QLatin1String("N") && item("TIPO_DOC") == QLatin1String("E")
        && !confereRemessaNaoCadastrada())
        return false;
    const QDateTime realizada = QryRomaneioItem->fieldByName("DT_REALIZADA").asDateTime();
    // What the delivery rule says of a dispatch note done, read with its issue (one query per item).
    QString recusaEntrega;
    bool regraEntrega = false;
    if (realizada.isValid()) {
        const QString tipo = item("TIPO_DOC");
        if (tipo == QLatin1String("E") || tipo == QLatin1String("C")) {
            bool numero = false;
            const int nd = item("NUM_DOC").toInt(&numero);
            Variant emissao;
            // The note is read by number and group, so a number that is no integer skips the query
            // and the comparison with the issue time. Pick-ups have an issue time but no delivery
            // rule.
            if (numero && tipo == QLatin1String("E")) {
                Dataset nota(m_conexao, QStringLiteral(
                    "select n.data_emissao, (:entregue and n.status is distinct from 'V') as regra, "
                    "  case when :entregue2 and n.status is distinct from 'V' "
                    "    then dbo.recusa_data_entrega_nd(n, :data, :recebedor) end as recusa "
                    "from dbo.nota_despacho n where n.numero_nd = :nd and n.cod_grupoempresa = :grp"));
                // Given twice below, because the query names it once for the rule and once for the
                // refusal text. A returned note, status "V", is not judged by the rule even when
                // it was delivered.
                const bool entregue = item("REALIZADA") == QLatin1String("S");
                nota.setParamValues({entregue, entregue, realizada, item("NOME_RECEBEDOR"), nd, item("COD_GRUPOEMPRESA_DOC").toInt()});
                nota.open();
                if (!nota.isEmpty()) {
                    emissao = nota.fieldByName("DATA_EMISSAO").value();
                    regraEntrega = nota.fieldByName("REGRA").asBoolean();
                    recusaEntrega = nota.fieldByName("RECUSA").asString();
                }
            } else if (numero) {
                emissao = m_conexao->queryValue(QStringLiteral("select data_hora_emissao from dbo.coleta where numero_coleta = :nd "
                                                               "and cod_grupoempresa = :grp"),
                                                {nd, item("COD_GRUPOEMPRESA_DOC").toInt()});
            }
            // Compared to the minute and not just by day: for a note issued on 10/05 at 14:00, a
            // realisation on 10/05 at 13:30 is refused. The two comparisons with the manifest
            // below look at the days alone, so there the same day passes.
            if (!korv::db::isNullValue(emissao) && realizada < emissao.toDateTime()) {
                mensagem(QStringLiteral("Confirme a Data de Entrega/Coleta/Saída da Operação %1-%2-%3.\nA informada é menor do que a "
                                        "Data de Emissão da mesma.")
                             .arg(tipo, item("SIGLADOC"), item("NUM_DOC")),
                         QStringLiteral("Erro"), RomaneioErro);
                foco(QStringLiteral("DT_REALIZADA"));
                return false;
            }
        }
        if (realizada.date() < QryRomaneio->fieldByName("EMISSAO").asDateTime().date()) {
            mensagem(QStringLiteral("Confirme a data da Realização da operação.\rA informada é menor do que a data de Emissão do "
                                    "romaneio..."));
            foco(QStringLiteral("DT_REALIZADA"));
            return false;
        }
        const QDateTime chegada = QryRomaneio->fieldByName("DT_CHEGADA").asDateTime();
        if (chegada.isValid() && realizada.date() > chegada.date()) {
            mensagem(QStringLiteral("Confirme a data da Realização da operação.\rA informada é maior do que a data de Chegada do "
                                    "romaneio..."));
            foco(QStringLiteral("DT_REALIZADA"));
            return false;
        }
        // A note done is judged by the delivery rule below; anything else is not realised ahead of the clock.
        if (!regraEntrega && realizada > m_agora) {
            mensagem(QStringLiteral("Data de Realização maior que a Data Atual."), QStringLiteral("Erro"), RomaneioErro);
            foco(QStringLiteral("DT_REALIZADA"));
            return false;
        }
        // The item's departure takes the realised time once the dates have been accepted.
        defineItem("DT_SAIDA", realizada);
    }
    const QString codigo = item("CODIGO_OCORR");
    // Codes 13 and 49 belong to deliveries done, so they contradict an item that is not marked
    // "S". A missing code is refused in a final liquidation only; a partial save may leave the
    // item open.
    if (item("REALIZADA") != QLatin1String("S")) {
        if (codigo == QLatin1String("13") || codigo == QLatin1String("49")) {
            mensagem(QStringLiteral("Código de ocorrência inválido..."), QStringLiteral("Dado incongruente."), RomaneioErro);
            foco(QStringLiteral("CODIGO_OCORR"));
            return false;
        }
        if (codigo.isEmpty() && Gravando) {
            mensagem(QStringLiteral("Informe o Código da Ocorrência."), QStringLiteral("Erro"));
            foco(QStringLiteral("CODIGO_OCORR"));
            return false;
        }
    } else {
        // The mark "S" rules over whatever code was typed. Setting the code first means that
        // ConfereCodigoOcorrencia, which runs after this method, finds 13 and lets the item pass.
        defineItem("CODIGO_OCORR", QStringLiteral("13"));
        if (!realizada.isValid()) {
            mensagem(QStringLiteral("Informe a data da Realização da operação."), QStringLiteral("Erro"));
            foco(QStringLiteral("DT_REALIZADA"));
            return false;
        }
        if (item("NOME_RECEBEDOR").isEmpty()) {
            mensagem(QStringLiteral("Informe o Recebedor da Remessa."), QStringLiteral("Erro"));
            foco(QStringLiteral("NOME_RECEBEDOR"));
            return false;
        }
        // The delivery rule's refusal was read far above but is shown only here, so a missing date
        // or receiver is named first.
        if (!recusaEntrega.isEmpty()) {
            mensagem(QStringLiteral("%1\rRemessa %2.").arg(recusaEntrega, item("DOCUMENTO")), QStringLiteral("Erro"), RomaneioErro);
            foco(QStringLiteral("DT_REALIZADA"));
            return false;
        }
        if (item("FRAP") == QLatin1String("S") && item("AVISTA") == QLatin1String("S")) {
            const auto cheque = Tela.entrada ? Tela.entrada(QStringLiteral("Frete pago À VISTA"),
                                                            QStringLiteral("Informações para Faturamento."),
                                                            QStringLiteral("NºCheque:"))
                                             : std::optional<QString>();
            defineItem("ANOTACOES", cheque.value_or(QString()));
        }
    }
    if (QryRomaneioItem->fieldByName("DT_CHEGADA").asDateTime() > m_agora) {
        mensagem(QStringLiteral("Data de Chegada maior que a Data Atual."), QStringLiteral("Erro"), RomaneioErro);
        foco(QStringLiteral("DT_CHEGADA"));
        return false;
    }
    // An arrival left empty takes the realised time, so a realised item is not saved without one.
    if (QryRomaneioItem->fieldByName("DT_CHEGADA").isNull() && realizada.isValid())
        defineItem("DT_CHEGADA", realizada);
    if (QryRomaneioItem->state() != korv::db::DatasetState::Browse)
        QryRomaneioItem->post();
    return true;
}

bool TRomaneio::ConfereCodigoOcorrencia()
{
    // Codes are demanded by a final liquidation alone. Code 13 needs no lookup, so a manifest with
    // every delivery done does not read the table of codes at all.
    if (!Gravando)
        return true;
    const QString codigo = item("CODIGO_OCORR");
    if (codigo == QLatin1String("13"))
        return true;
    if (codigo.isEmpty()) {
        mensagem(QStringLiteral("Informe a ocorrência da remessa \" %1 \".").arg(item("DOCUMENTO")), QStringLiteral("Erro"));
        foco(QStringLiteral("CODIGO_OCORR"));
        return false;
    }
    // The codes are read once per liquidation, not once per item.
    if (!m_providencias) {
        // LiquidaRomaneio empties this table as it begins, so changes made to the codes between
        // two liquidations are seen.
        m_providencias.emplace();
        Dataset ocorrencias(m_conexao, QStringLiteral("select codigo, coalesce(tp_providencia, '') from dbo.codocorrencia"));
        ocorrencias.open();
        for (ocorrencias.first(); !ocorrencias.eof(); ocorrencias.next())
            m_providencias->insert(ocorrencias.field(0).asString().trimmed(), ocorrencias.field(1).asString().trimmed());
    }
    // A code missing from the table and a code whose tp_providencia is "O" are both refused, each
    // with its own message; all others may close an item.
    const auto providencia = m_providencias->constFind(codigo);
    if (providencia == m_providencias->constEnd()) {
        mensagem(QStringLiteral("Dado incongruente ! Código de ocorrência inválido..."), QStringLiteral("Erro"));
        foco(QStringLiteral("CODIGO_OCORR"));
        return false;
    }
    if (*providencia == QLatin1String("O")) {
        mensagem(QStringLiteral("A Ocorrência nº %1 não pode ser utilizada na Liqüidação de Romaneio!").arg(codigo),
                 QStringLiteral("Erro"));
        foco(QStringLiteral("CODIGO_OCORR"));
        return false;
    }
    return true;
}

// The current item, realised after its deadline with no occurrence excusing it, joins the list.
void TRomaneio::listaAtraso()
{
    const QDateTime limite = QryRomaneioItem->fieldByName("DT_LIMITE").asDateTime();
    const QDateTime realizada = QryRomaneioItem->fieldByName("DT_REALIZADA").asDateTime();
    // A realisation exactly at the deadline is in time. Without a deadline or without a realised
    // time there is nothing to compare, and the item is left out of the list.
    if (!limite.isValid() || !realizada.isValid() || realizada <= limite)
        return;
    // The function answers 0 when no occurrence excuses the delay, which becomes "N" and puts the
    // document on the list. The list only warns: it is shown after the liquidation has been saved.
    const QString excusa = m_conexao->queryValue(
        QStringLiteral("select case dbo.possueocorrenciacomtolerancia(:tp, '', :grp, :doc) when 0 then 'N' else 'S' end"),
        {item("TIPO_DOC"), item("COD_GRUPOEMPRESA_DOC").toInt(), item("NUM_DOC")}).toString();
    if (excusa == QLatin1String("N"))
        OperacoesAtrasadas << item("DOCUMENTO");
}

bool TRomaneio::LiquidaRomaneio()
{
    OperacoesAtrasadas.clear();
    m_providencias.reset();
    // Arrival and realisation times may not lie after the server's clock.
    m_agora = m_conexao->queryValue(QStringLiteral("select localtimestamp")).toDateTime();
    // The answer decides between two runs. Yes is the final liquidation: all checks, a code on
    // each item and status "E" on the header. No still saves what was typed and leaves the
    // manifest open, possibly on background threads.
    Gravando = pergunta(QStringLiteral("Deseja liquidar este romaneio?"));
    if (Gravando && !conferenciasLiquidacao())
        return false;
    if (QryRomaneio->state() != korv::db::DatasetState::Browse)
        QryRomaneio->post();
    if (QryRomaneioItem->state() != korv::db::DatasetState::Browse)
        QryRomaneioItem->post();
    const ChaveRomaneio chave{campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt()};
    // Locked after the questions, which may take the clerk a while, and before the items are
    // checked, so that what was checked is also what is saved.
    try {
        trava(chave);
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.userMessage(), QStringLiteral("Korvelta"), RomaneioErro);
        return false;
    }
    // First pass: every check before anything is written.
    const int total = QryRomaneioItem->recordCount();
    if (Tela.iniciaProgresso)
        Tela.iniciaProgresso(QStringLiteral("Andamento da Liquidação do Romaneio..."), total);
    auto fechaProgresso = [this] {
        if (Tela.fechaProgresso)
            Tela.fechaProgresso();
    };
    for (int linha = 1; linha <= QryRomaneioItem->recordCount(); ++linha) {
        QryRomaneioItem->setRecNo(linha);
        if (Tela.progresso)
            Tela.progresso(linha);
        // A row without a kind is an empty grid line and is dropped. The row after it moves up to
        // the same number, hence the step back: after row 3 is deleted, the former row 4 is the
        // new row 3 and has to be checked too.
        if (item("TIPO_DOC").isEmpty()) {
            QryRomaneioItem->deleteRecord();
            --linha;
            continue;
        }
        // The first item refused ends the run with the cursor on it, where its check has put the
        // focus. Progress window and lock have to be closed on this way out as well.
        if (!confereItemLiquidacao() || !ConfereCodigoOcorrencia()) {
            fechaProgresso();
            liberaTrava();
            return false;
        }
    }
    // Only a partial save goes to background threads. A final liquidation stays on this
    // connection, where one transaction can hold the header and all items together.
    const bool emFundo = !Gravando && m_sessao.liquidaEmThread;
    int itemAtual = 0;
    try {
        // With background saves no transaction is opened, so what was written before an error
        // stays written. Otherwise it lives in this block and is undone when an exception leaves
        // it uncommitted.
        std::optional<korv::db::Transaction> transacao;
        if (!emFundo)
            transacao.emplace(*m_conexao);
        // The header is saved twice. This first time settles the key and gives the procedure the
        // chance to refuse before any item is written; the second, after the items, brings the new
        // status.
        preencheParametrosRomaneio();
        executaStoredRomaneio();
        AtualizaStatusTransacao(QStringLiteral("ERRO"));
        if (emFundo) {
            // Group, number and 64 random bits in hexadecimal, so that repeated liquidations of
            // one manifest have different ids. The 'I' call that follows announces the liquidation
            // before the first thread can report on it.
            IdLiquidacao = QStringLiteral("%1-%2-%3")
                               .arg(ChaveGravada.grupo)
                               .arg(ChaveGravada.numero)
                               .arg(QRandomGenerator::system()->generate64(), 0, 16);
            m_conexao->execute(kSemaforo, {QStringLiteral("I"), IdLiquidacao, ChaveGravada.grupo, ChaveGravada.numero, Variant(), 0});
        }
        // Saved on this connection, the items go in one call; on background threads, one each.
        if (!emFundo)
            iniciaLote();
        for (int linha = 1; linha <= QryRomaneioItem->recordCount(); ++linha) {
            QryRomaneioItem->setRecNo(linha);
            if (Tela.progresso)
                Tela.progresso(linha);
            // Kept for the error log, which names the item an exception belongs to. In a batch the
            // error comes later, from enviaLote, and the database names the item in its hint
            // instead.
            itemAtual = item("NUM_ITEM").toInt();
            GravaItemRomaneio(QStringLiteral("E"));
            listaAtraso();
        }
        // Sends the gathered items, or does nothing when they went to threads. The item number is
        // cleared afterwards, so an error of the header's second save is not put down to the last
        // item.
        enviaLote();
        itemAtual = 0;
        // The header becomes liquidated in memory first, and the procedure writes it with the user
        // responsible. In a partial save the status stays as it was and the rest is saved all the
        // same.
        if (Gravando)
            define("STATUS", QStringLiteral("E"));
        define("STATUS_TRANSACAO", QStringLiteral("OK"));
        define("RESP_BAIXA", m_sessao.usuario);
        preencheParametrosRomaneio();
        executaStoredRomaneio();
        if (transacao) {
            // The files go after the commit alone; until then an error could still bring the items
            // back to unsaved.
            transacao->commit();
            apagaArquivosImportados();
        }
    } catch (const korv::db::Abort&) {
        // The message was shown where the Abort was raised, so nothing is shown or logged again.
        // The open batch is dropped for the same reason as in GravaRomaneio.
        m_lote.reset();
        fechaProgresso();
        liberaTrava();
        return false;
    } catch (const std::exception& erro) {
        // The transaction is rolled back by now: the log survives it.
        m_lote.reset();
        fechaProgresso();
        const QString texto = textoErro(erro);
        // An item named by the database is more exact than the place of the loop, which after a
        // batch stands at the last row.
        if (const int doErro = itemDoErro(erro); doErro > 0)
            itemAtual = doErro;
        if (itemAtual > 0 || !item("NUM_ITEM").isEmpty())
            registraErroLiquidacao(texto, itemAtual);
        mensagem(texto, QStringLiteral("Erro"), RomaneioErro);
        liberaTrava();
        return false;
    }
    fechaProgresso();
    // Threads are still saving items in the other case, so the lock is left to
    // AguardaGravacoesFundo, which GravarClick calls next.
    if (!emFundo)
        liberaTrava();
    if (!OperacoesAtrasadas.isEmpty())
        mensagem(QStringLiteral("As operações estão com o prazo de coleta/entrega comprometido:\n") + OperacoesAtrasadas.join(u'\n'),
                 QStringLiteral("Korvelta"), RomaneioAviso);
    return true;
}

bool TRomaneio::GravarClick(const QString& aba)
{
    Mensagens.clear();
    if (QryRomaneio->state() != korv::db::DatasetState::Browse)
        QryRomaneio->post();
    const QString tipo = tpMotoristaDoCpf(campo("CPF_MOTORISTA"));
    // A contracted driver's manifest needs an agreed freight of 50 or more: 49.99 is refused and
    // 50.00 passes, while a missing freight and 0 have a text of their own. Reversed manifests and
    // operation type "A" are exempt.
    if (campo("STATUS") != QLatin1String("C") && campo("TP_OPER") != QLatin1String("A")
        && (tipo == QLatin1String("T") || tipo == QLatin1String("L"))) {
        const korv::db::Currency frete = QryRomaneio->fieldByName("FRETE_TERCEIRO").asCurrency();
        QString recusa;
        if (QryRomaneio->fieldByName("FRETE_TERCEIRO").isNull() || frete.raw() == 0)
            recusa = QStringLiteral("Por gentileza, informar valor contratado para o ROL do terceiro ou locadora.");
        else if (frete < korv::db::Currency::fromWhole(50))
            recusa = QStringLiteral("Verifique valor informado, valor inferior ao aceitável.");
        if (!recusa.isEmpty()) {
            mensagem(recusa);
            if (Tela.mostraAba)
                Tela.mostraAba(QStringLiteral("Valores"));
            return false;
        }
    }
    // The driver's kind is taken fresh from the database, since it may have changed since the
    // manifest was opened. The occurrence type goes back to none, and Gravando starts true;
    // LiquidaRomaneio then sets it from the clerk's answer.
    TpMotorista = tipo;
    TipoOcorrencia = 0;
    Gravando = true;
    bool gravou = true;
    if (aba == QLatin1String("Cadastro"))
        gravou = GravaRomaneio();
    else if (aba == QLatin1String("Liquidacao"))
        gravou = LiquidaRomaneio();
    if (!gravou)
        return false;
    // Taken from the header again, which by now also has the number of a manifest just created.
    if (!campo("NUMERO_SEQ").isEmpty())
        ChaveGravada = {campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt()};
    // Asked after the save and not for a liquidation. The database decides whether the manifest
    // has to be escorted, and the limit is read only to be shown in the message.
    if (aba != QLatin1String("Liquidacao")) {
        const QString escolta = m_conexao->queryValue(
            QStringLiteral("select retorna from dbo.stored_altera_rol_escolta(:grp, :seq, null)"),
            {ChaveGravada.grupo, ChaveGravada.numero}).toString();
        if (escolta == QLatin1String("SIM")) {
            Dataset parametros(m_conexao, QStringLiteral("select valor_exige_escolta from dbo.romaneio_parametros"));
            parametros.open();
            mensagem(QStringLiteral("VALOR DO ROL ULTRAPASSOU R$ %1, ROL ESCOLTADO.")
                         .arg(ValorReais(parametros.fieldByName("VALOR_EXIGE_ESCOLTA").asCurrency())));
        }
    }
    // The background saves have to be over before the mark is set and before the manifest is read
    // again; otherwise "OK" could stand over items still being written and the screen would show
    // them half saved. When they fail, the mark is not set and the method answers false, but the
    // manifest is read again all the same.
    const bool fundoOk = AguardaGravacoesFundo();
    if (fundoOk)
        AtualizaStatusTransacao(QStringLiteral("OK"));
    Gravando = false;
    Modo.clear();
    Abre(ChaveGravada.grupo, ChaveGravada.numero);
    if (Tela.mostraAba)
        Tela.mostraAba(QStringLiteral("Cadastro"));
    return fundoOk;
}

// --- Loading and unloading periods ------------------------------------------------------------

bool TRomaneio::AdicionaPeriodo(bool descarga, const QString& inicio, const QString& termino, const QString& chegada,
                                const QString& saida)
{
    Mensagens.clear();
    if (!Aberto())
        return false;
    // All four times have to be complete in the form dd/MM/yyyy HH:mm, and the first invalid one,
    // an empty one included, refuses the whole period. They are gathered in the order start, end,
    // arrival, departure, which the call below relies on.
    QList<QDateTime> datas;
    for (const QString& texto : {inicio, termino, chegada, saida}) {
        const QDateTime data = QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm"));
        if (!data.isValid()) {
            mensagem(QStringLiteral("Dados inválidos!"), QStringLiteral("Erro"), RomaneioErro);
            return false;
        }
        datas << data;
    }
    // "I" with id 0 asks for a new period. RemovePeriodo uses the same procedures with "E" and the
    // id of the current row, leaving key and times empty.
    return gravaPeriodo(descarga, {QStringLiteral("I"), 0, campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt(),
                                   datas[0], datas[1], datas[2], datas[3]});
}

bool TRomaneio::RemovePeriodo(bool descarga)
{
    Mensagens.clear();
    Dataset& lista = descarga ? *QryRomaneioDescarregamento : *QryRomaneioCarregamento;
    if (!lista.isActive() || lista.isEmpty())
        return false;
    const int id = lista.fieldByName(descarga ? "ID_ROMANEIO_DESCARREGAMENTO" : "ID_ROMANEIO_CARREGAMENTO").asInteger();
    return gravaPeriodo(descarga, {QStringLiteral("E"), id, 0, 0, Variant(), Variant(), Variant(), Variant()});
}

// Runs the period's record procedure with its parameters in order; its refusal or error is shown
// as information, and the list is read again unless the procedure failed.
bool TRomaneio::gravaPeriodo(bool descarga, const QVariantList& parametros)
{
    const QString procedimento = descarga ? QStringLiteral("stored_iae_romaneio_descarregamento")
                                          : QStringLiteral("stored_iae_romaneio_carregamento");
    QString recusa;
    try {
        // The procedure's name is one of the two literals above, never typed text. The list has to
        // bring eight values in the order of the SQL; the null between the end and the arrival is
        // fixed and takes none of them.
        recusa = m_conexao->queryValue(QStringLiteral("select dbo.%1(:tipo, :id, :grp, :seq, :inicio, :termino, null, "
                                                      ":chegada, :saida)").arg(procedimento),
                                       parametros).toString().trimmed();
    } catch (const std::exception& erro) {
        mensagem(textoErro(erro), QStringLiteral("Informação"), RomaneioInformacao);
        return false;
    }
    if (!recusa.isEmpty())
        mensagem(recusa, QStringLiteral("Informação"), RomaneioInformacao);
    Dataset& lista = descarga ? *QryRomaneioDescarregamento : *QryRomaneioCarregamento;
    // Read again after a refusal too, so the list shows what the database holds and not what the
    // clerk expected.
    lista.close();
    lista.setParamValues({campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt()});
    lista.open();
    return recusa.isEmpty();
}

// --- MDF-e ---------------------------------------------------------------------------------------

void TRomaneio::MdfeShow()
{
    if (!Aberto())
        return;
    // Closed first, so each call reads the log anew; EncerraMDFeRomaneio relies on this to show
    // its result.
    QryROLCancelamento->close();
    QryROLCancelamento->setParamValues({campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt()});
    QryROLCancelamento->open();
}

// Writes the DAMDFE of an authorised answer into the MDF-e folder and shows it; `erro` when the
// file could not be made.
bool TRomaneio::mostraDamdfe(const QString& xml, const QString& erro)
{
    const QString arquivo = GravaDamdfeMdfe(xml);
    if (arquivo.isEmpty()) {
        mensagem(erro, QStringLiteral("Erro"), RomaneioErro);
        return false;
    }
    if (Tela.mostraDocumento)
        Tela.mostraDocumento(arquivo);
    return true;
}

bool TRomaneio::GeraMDFeRomaneio(int grupo, int numero)
{
    Mensagens.clear();
    // The first of four steps, each of which can end the issue: the check of the manifest, the
    // preparation of the data, the request to the web service and the document to be shown. The
    // texts of the first two come from the database and are shown as they are.
    const QString recusa = m_conexao->queryValue(QStringLiteral("select dbo.stored_rol_verifica_mdfe(:grp, :seq)"),
                                                 {grupo, numero}).toString().trimmed();
    if (!recusa.isEmpty()) {
        mensagem(recusa, QStringLiteral("Aviso"), RomaneioAviso);
        return false;
    }
    Dataset preparo(m_conexao, QStringLiteral("select * from dbo.stored_gerar_mdfe_por_rol(:grp, :seq)"));
    preparo.setParamValues({grupo, numero});
    preparo.open();
    if (const QString motivo = preparo.fieldByName("RET_MSG").asString().trimmed(); !motivo.isEmpty()) {
        mensagem(motivo, QStringLiteral("Aviso"), RomaneioAviso);
        return false;
    }
    // The answer is judged twice, first for the authorisation and then for the key. The same text
    // is handed on as the XML from which the DAMDFE is made.
    const QString resposta = PedidoEmissaoMdfe(QStringLiteral("&grpRol=%1&nrRol=%2").arg(grupo).arg(numero));
    if (!MdfeAutorizado(resposta)) {
        mensagem(QStringLiteral("Não foi possível autorizar o MDF-e! Por favor tente novamente em alguns segundos."),
                 QStringLiteral("Aviso"), RomaneioAviso);
        return false;
    }
    if (ChaveMdfeResposta(resposta).isEmpty()) {
        mensagem(QStringLiteral("Não foi possível gerar o MDF-e!"), QStringLiteral("Erro"), RomaneioErro);
        return false;
    }
    return mostraDamdfe(resposta, QStringLiteral("Não foi possível gerar o MDF-e!"));
}

void TRomaneio::VisualizarMDFe()
{
    if (!Aberto())
        return;
    try {
        // Takes the latest MDF-e, the one with the highest id, among those in situation 3 or 9. A
        // manifest without one ends here without a message.
        const QString chave = m_conexao->queryValue(QStringLiteral(
            "select m.cd_mdfe from dbo.mdfe_romaneio x join dbo.mdfe m on m.id_mdfe = x.id_mdfe "
            "where x.cod_grp_emp_origem = :grp and x.numero_seq = :seq and m.id_situacao in (3, 9) "
            "order by m.id_mdfe desc limit 1"), {campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt()}).toString();
        if (!chave.isEmpty())
            VisualizaMDFeRomaneio(chave);
    } catch (const std::exception& erro) {
        mensagem(textoErro(erro), QStringLiteral("Erro"), RomaneioErro);
    }
}

bool TRomaneio::VisualizaMDFeRomaneio(const QString& chave)
{
    // Three results: no value ends without a message, an empty name means that the document could
    // not be made and is reported, and a name is shown.
    const std::optional<QString> arquivo = DamdfeDaChave(chave);
    if (!arquivo)
        return false;
    if (arquivo->isEmpty()) {
        mensagem(QStringLiteral("Não foi possível imprimir o MDF-e!"), QStringLiteral("Erro"), RomaneioErro);
        return false;
    }
    if (Tela.mostraDocumento)
        Tela.mostraDocumento(*arquivo);
    return true;
}

void TRomaneio::EncerraMDFeRomaneio(const Variant& tipoMotivo)
{
    // Closing is offered for reason 24 alone; a missing reason, another one or no open manifest
    // returns without a question.
    if (korv::db::isNullValue(tipoMotivo) || tipoMotivo.toInt() != 24 || !Aberto())
        return;
    if (!pergunta(QStringLiteral("Encerrar MDF-e?"), QStringLiteral("Confirmação")))
        return;
    try {
        const int grupo = campo("COD_GRP_EMP_ORIGEM").toInt();
        const int numero = campo("NUMERO_SEQ").toInt();
        // The same procedure that prepares the issue also gives the key of the MDF-e, which the
        // closing request needs beside group and number.
        const QString chave = m_conexao->queryValue(QStringLiteral("select ret_cd_mdfe from dbo.stored_gerar_mdfe_por_rol(:grp, :seq)"),
                                                    {grupo, numero}).toString().trimmed();
        if (chave.isEmpty()) {
            mensagem(QStringLiteral("MDF-e não localizado!"), QStringLiteral("Erro"), RomaneioErro);
            return;
        }
        // The service's answer is shown as it came and is not interpreted, so the text is what
        // tells the clerk whether the MDF-e was closed. The log is read again after this, and
        // after an error as well.
        const QString resposta = BuscaMdfe()(
            EnderecoMdfe(QStringLiteral("&grpRol=%1&nrRol=%2&ca=%3&ac=encerrar").arg(grupo).arg(numero).arg(chave)));
        mensagem(resposta, QStringLiteral("Informação"), RomaneioInformacao);
    } catch (const std::exception& erro) {
        mensagem(textoErro(erro), QStringLiteral("Erro"), RomaneioErro);
    }
    MdfeShow();
}

// --- Freight authorisation -----------------------------------------------------------------------

void TRomaneio::AbreAutorizacaoFrete()
{
    // An open list is not read a second time. abreItens closes it whenever a manifest's items are
    // opened, so it is read once for each manifest and only if the tab is shown.
    if (!Aberto() || QryAutorizaRomaneio->isActive())
        return;
    QryAutorizaRomaneio->setParamValues({campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt()});
    QryAutorizaRomaneio->open();
}

void TRomaneio::ImprimirDacteClick()
{
    // Needs the list that AbreAutorizacaoFrete opens, and takes the authorisation of its current
    // row.
    if (!QryAutorizaRomaneio->isActive() || QryAutorizaRomaneio->isEmpty())
        return;
    const QString id = QryAutorizaRomaneio->fieldByName("ID_AUTORIZAROL").asString();
    if (id.isEmpty())
        return;
    AbrePaginaWebJanela(QStringLiteral("Autorização de ROL"), QStringLiteral("Autorização de ROL"),
                        UrlBaseWeb + QStringLiteral("autorizaROL.asp?session=") + SessaoWebUsuario() + QStringLiteral("&id=") + id);
}

// --- Pending manifests ---------------------------------------------------------------------------

void TRomaneio::CarregaPendentes()
{
    QrySelecao->close();
    // Set again on each call, because LocalizaPendentes puts another query on the same dataset.
    QrySelecao->setSql(QStringLiteral("select * from dbo.stored_rol_pendente(:grp)"));
    QrySelecao->setParamValues({m_sessao.grupo});
    QrySelecao->open();
}

bool TRomaneio::LocalizaPendentes(const QString& sigla, const QString& motorista)
{
    Mensagens.clear();
    if (sigla.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Informe o Grupo Empresa."), QStringLiteral("Informação"), RomaneioInformacao);
        return false;
    }
    QrySelecao->close();
    // The driver's text is a value of the query, matched anywhere in the name.
    QrySelecao->setSql(QStringLiteral(
        "select v.* from dbo.view_rol_pendente v join dbo.grupoempresa g on g.codigo = v.cod_grp_emp_origem "
        "where g.sigla = :sigla and strpos(upper(coalesce(v.nome, '')), upper(cast(:motorista as text))) > 0 "
        "order by v.numero_seq desc"));
    // The sigla is compared in capitals, and an empty driver's text matches all manifests of the
    // group, since an empty text is found in any name.
    QrySelecao->setParamValues({sigla.trimmed().toUpper(), motorista.trimmed()});
    QrySelecao->open();
    if (QrySelecao->isEmpty()) {
        mensagem(QStringLiteral("Dados da Pesquisa não encontrados !"), QStringLiteral("Informação"), RomaneioInformacao);
        return false;
    }
    return true;
}

bool TRomaneio::AbrePendente(const QString& sigla)
{
    // Works on the current row of the list, so the list has to be open and the row chosen
    // beforehand.
    if (!QrySelecao->isActive() || QrySelecao->isEmpty())
        return false;
    const int numero = QrySelecao->fieldByName("NUMERO_SEQ").asInteger();
    const int grupo = QrySelecao->fieldByName("COD_GRP_EMP_ORIGEM").asInteger();
    m_conexao->execute(QStringLiteral("select count(*) from dbo.stored_pesquisa_romaneio(:grp, :num, 'R', null, null, null, 1, 1)"),
                       {grupo, numero});
    return abreRomaneio(sigla, QString::number(numero));
}

// --- Occurrence print ----------------------------------------------------------------------------

void TRomaneio::ImprimeOcorrenciaItem(int grupo, int numero, bool avisa, int numItem)
{
    Dataset doc(m_conexao, QStringLiteral("select num_doc, sigla_origem, tipo_doc, cod_grupoempresa_doc, realizada, baixa_wap "
                                          "from dbo.romaneioitem where cod_grp_emp_origem = :grp and numero_seq = :rol "
                                          "and num_item = :item"));
    doc.setParamValues({grupo, numero, numItem});
    doc.open();
    // Printed for an item marked as not done and not flagged BAIXA_WAP. Anything else, a missing
    // item included, ends here without a message even when avisa is set.
    if (doc.isEmpty() || doc.fieldByName("BAIXA_WAP").asBoolean()
        || doc.fieldByName("REALIZADA").asString() != QLatin1String("N"))
        return;
    Dataset registro(m_conexao, QStringLiteral(
        "select r.cod_grp_emp_origem, r.numero_seq, r.status from dbo.romaneio r "
        "join dbo.romaneioitem i on i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq "
        "where r.tp_rol = 'O' and i.tipo_doc = :tipo and i.num_doc = :doc "
        "and (case when :tipo2 = 'A' then left(i.doc_inf, 3) = :sigla else i.cod_grupoempresa_doc = :grp end) "
        "order by r.cod_grp_emp_origem, r.numero_seq limit 1"));
    // A record keeps an AWB's carrier at the head of DOC_INF (its SIGLA_ORIGEM is the origin
    // airport); the manifest item keeps the carrier in SIGLA_ORIGEM.
    const QString tipo = doc.fieldByName("TIPO_DOC").asString();
    registro.setParamValues({tipo, doc.fieldByName("NUM_DOC").asString(), tipo, doc.fieldByName("SIGLA_ORIGEM").asString(),
                             doc.fieldByName("COD_GRUPOEMPRESA_DOC").value()});
    registro.open();
    // An occurrence record is itself kept as a manifest of type 'O', and the first by group and
    // number is taken. Its absence is told only when the caller asks for it.
    if (registro.isEmpty()) {
        if (avisa)
            mensagem(QStringLiteral("Ocorrência não Localizada!"), QStringLiteral("Korvelta"));
        return;
    }
    const QString status = registro.fieldByName("STATUS").asString();
    // A record already liquidated or reversed is not printed, and nothing is said about it.
    if (status == QLatin1String("E") || status == QLatin1String("C"))
        return;
    if (Tela.imprimeOcorrencia)
        Tela.imprimeOcorrencia(registro.fieldByName("COD_GRP_EMP_ORIGEM").asInteger(),
                               registro.fieldByName("NUMERO_SEQ").asInteger());
}

QList<QStringList> TRomaneio::CarregaRecebedores()
{
    QList<QStringList> recebedores;
    const QString cnpj = item("CNPJ_REM_DEST");
    // The shortest document accepted has eleven characters, the length of a CPF. With less there
    // is no customer to look for, and the empty list is returned without a query.
    if (cnpj.size() <= 10 || cnpj == QString(11, u'0') || cnpj == QString(14, u'0'))
        return recebedores;
    Dataset lista(m_conexao, QStringLiteral("select ds_recebedor, rg_recebedor, id_recebedor from dbo.cliente_recebedor "
                                            "where cod_cnpj_cpf = :cnpj order by dt_hora desc, id desc limit 20"));
    lista.setParamValues({cnpj});
    lista.open();
    // The query puts the most recent receivers first and stops at 20, so the list offers those the
    // clerk is likely to need. Each entry keeps name, document and id in this order.
    for (lista.first(); !lista.eof(); lista.next()) {
        recebedores << QStringList{lista.fieldByName("DS_RECEBEDOR").asString(), lista.fieldByName("RG_RECEBEDOR").asString(),
                                   lista.fieldByName("ID_RECEBEDOR").asString()};
    }
    return recebedores;
}

void TRomaneio::PreparaEtiquetasEntrega()
{
    QStringList grupos, notas;
    const int atual = QryRomaneioItem->isEmpty() ? 0 : QryRomaneioItem->recNo();
    for (int linha = 1; linha <= QryRomaneioItem->recordCount(); ++linha) {
        QryRomaneioItem->setRecNo(linha);
        // Only dispatch notes with a number and a group get a label. The texts are turned into
        // integers by the database, where a single one that is no number would fail the whole
        // insert, so such rows are left out here.
        if (item("TIPO_DOC") != QLatin1String("E") || item("NUM_DOC").toInt() == 0 || item("COD_GRUPOEMPRESA_DOC").isEmpty())
            continue;
        // The two lists grow together, so position n of both belongs to one note: "3,3" and
        // "120,125" become the pairs (3, 120) and (3, 125) in the insert below.
        grupos << item("COD_GRUPOEMPRESA_DOC");
        notas << item("NUM_DOC");
    }
    if (atual > 0)
        QryRomaneioItem->setRecNo(1);
    // A temporary table belongs to the session of this connection, so other workstations do not
    // see it. It is made once and emptied before each filling; without that the labels of an
    // earlier print would come out again.
    m_conexao->execute(QStringLiteral(
        "create temporary table if not exists etiquetaentregaonline (cod_grupoempresa integer, numero_nd integer, "
        "cod_grp_emp_origem integer, numero_seq integer)"));
    m_conexao->execute(QStringLiteral("delete from etiquetaentregaonline"));
    m_conexao->execute(QStringLiteral(
        "insert into etiquetaentregaonline select g, n, :grp, :seq "
        "from unnest(string_to_array(:grupos, ',')::integer[], string_to_array(:notas, ',')::integer[]) as x(g, n)"),
        {campo("COD_GRP_EMP_ORIGEM").toInt(), campo("NUMERO_SEQ").toInt(), grupos.join(QLatin1Char(',')),
         notas.join(QLatin1Char(','))});
}

bool TRomaneio::CorrigeDadosColeta(const DadosColetaVerificados& dados)
{
    // Zero volumes have a message of their own and are refused before the general check of the
    // numbers.
    if (dados.volumes.trimmed() == QLatin1String("0")) {
        mensagem(QStringLiteral("Não é permitido incluir valores nulos."), QStringLiteral("Aviso"), RomaneioAviso);
        return false;
    }
    bool volumesOk = false;
    const int volumes = dados.volumes.trimmed().toInt(&volumesOk);
    const std::optional<korv::db::Currency> peso = korv::db::Currency::fromText(dados.peso);
    const std::optional<korv::db::Currency> valor = korv::db::Currency::fromText(dados.valor);
    // All three texts are converted before the question is asked, and the first that is no value
    // is named in the message. After this loop the two amounts are known to exist, which the
    // dereferences below need.
    for (const auto& [ok, texto] : {std::pair{volumesOk, dados.volumes}, std::pair{peso.has_value(), dados.peso},
                                    std::pair{valor.has_value(), dados.valor}}) {
        if (!ok) {
            mensagem(QStringLiteral("'%1' não é um valor válido.").arg(texto), QStringLiteral("Erro"), RomaneioErro);
            return false;
        }
    }
    if (!pergunta(QStringLiteral("- Confirma Alteração ?"), QStringLiteral("Aviso")))
        return false;
    // The same figures are kept on the manifest's item and on the pick-up itself. One transaction
    // covers both updates, so an error in the second does not leave them different. The item is
    // found by its full key, and only while it is still on the manifest.
    korv::db::Transaction transacao(*m_conexao);
    m_conexao->execute(QStringLiteral("update dbo.romaneioitem set qtde = :qtde, peso = :peso, "
                                      "vl_declarado = :valor where numero_seq = :seq and "
                                      "cod_grp_emp_origem = :grp and remanejar = 'N' and num_doc = :doc and "
                                      "cod_grupoempresa_doc = :grpdoc and tipo_doc = 'C'"),
                       {volumes, QVariant::fromValue(*peso), QVariant::fromValue(*valor), dados.numeroRol, dados.grupoRol,
                        dados.numDoc, dados.grupoDoc});
    m_conexao->execute(QStringLiteral("update dbo.coleta set volume_total = :qtde, peso_total = :peso, "
                                      "valor = :valor where numero_coleta = cast(:doc as integer) and "
                                      "cod_grupoempresa = :grpdoc"),
                       {volumes, QVariant::fromValue(*peso), QVariant::fromValue(*valor), dados.numDoc, dados.grupoDoc});
    transacao.commit();
    return true;
}
