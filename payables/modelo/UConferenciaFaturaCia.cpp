/*
 * Checks a carrier's invoice against the waybills it charges: header, items, divergences, earlier
 * credits, manual entries and payment. The header and item datasets serve as edit buffers only:
 * their values are copied to a stored procedure, the edit is cancelled, and Abre reads the invoice
 * again by its key. The screen is reached through optional callbacks in Tela; a refused check
 * leaves its text in UltimaMensagem and raises Abort. An imported invoice takes the same path as a
 * typed one, with ModoInterativo off to mute routine messages and m_carregando on to batch the
 * grades, skip the reload after each item and let database errors reach the loader.
 */
#include "payables/modelo/UConferenciaFaturaCia.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include "payables/modelo/UParametrosRegistro.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

const QString kSqlFatura =
    QStringLiteral("select * from dbo.faturacia where sig_transportadora = :sig_transportadora and fatura = :fatura");
const QString kSqlItens = QStringLiteral(
    "select * from dbo.faturaciaitem where sig_transportadora = :sig_transportadora and fatura = :fatura order by num_awb");
const QString kSqlViewConf = QStringLiteral(
    "select * from dbo.view_conf_fatcia where sig_transportadora = :sig_transportadora and fatura = :fatura order by num_awb");
const QString kSqlLog = QStringLiteral(
    "select sig_transportadora, fatura, num_awb, usuario, dt_hora, acao from dbo.faturaciaitem_log "
    "where sig_transportadora = :sig_transportadora and fatura = :fatura order by seq desc");
// Takes items that are pending, carry a difference, have a name in status_divergencia_por, or
// whose waybill has status C. The left join keeps items whose number matches no waybill. Codes
// come out as words, and AtualizaFiltroDivergencias compares with those words, so both must change
// together; a status other than L, null included, reads PENDENTE.
const QString kSqlDivergencias = QStringLiteral(
    "select i.sig_transportadora, i.fatura, i.num_awb, i.valor, i.divergencia_a_menor, i.divergencia_a_maior, "
    "(case when i.status_divergencia = 'L' then 'LIBERADO' else 'PENDENTE' end)::varchar(10) as status_divergencia, "
    "i.status_divergencia_por, "
    "(case i.responsabilidade_divergencia when 'C' then 'CIA' when 'A' then 'AGENTE' when 'L' then 'LIBERADO' else '' end)"
    "::varchar(10) as responsabilidade_divergencia, "
    "i.data_status_divergencia, i.obs_divergencia, i.obs_divergencia_gestor "
    "from dbo.faturaciaitem i left join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.num_awb "
    "where i.sig_transportadora = :sig_transportadora and i.fatura = :fatura and (i.status_divergencia = 'P' "
    "or coalesce(i.divergencia_a_menor, 0) <> 0 or coalesce(i.divergencia_a_maior, 0) <> 0 "
    "or coalesce(i.status_divergencia_por, '') <> '' or a.status = 'C') order by i.num_awb");
// The carrier's earlier items that carry a difference, from the cut-off dates on (ISO literals,
// whatever the server's date style): the over-billed items, and the items of its waybills not
// delivered. Each half starts from the few rows it keeps (a partial index of each table) instead
// of joining all the carrier's items with all its waybills; the items of an undelivered waybill
// are probed waybill by waybill ("offset 0" keeps the probe). The halves are disjoint: the second
// takes only items without an over-billing.
const QString kSqlCreditos = QStringLiteral(
    "select i.sig_transportadora, i.fatura, i.num_awb, i.valor, i.divergencia_a_menor, i.divergencia_a_maior, "
    "(case when i.fatura_diferenca_divergencia is not null then 'UTILIZADO' else 'NÃO UTILIZADO' end)::varchar(13) as utilizado, "
    "i.valor_desconto_credito_fatura, i.fatura_diferenca_divergencia, "
    "(case when i.divergencia_desconto_agente then 'SIM' else 'NÃO' end)::varchar(3) as descontar_agente, "
    "i.divergencia_desconto_agente, i.responsabilidade_divergencia "
    "from (select i.sig_transportadora, i.fatura, i.num_awb, i.valor, i.divergencia_a_menor, i.divergencia_a_maior, "
    "             i.valor_desconto_credito_fatura, i.fatura_diferenca_divergencia, i.divergencia_desconto_agente, "
    "             i.responsabilidade_divergencia "
    "        from dbo.faturaciaitem i "
    "        join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.num_awb "
    "       where i.sig_transportadora = :sig_transportadora and i.divergencia_a_maior <> 0 "
    "         and a.data_awb >= date '2013-10-01' "
    "      union all "
    "      select i.sig_transportadora, i.fatura, i.num_awb, i.valor, i.divergencia_a_menor, i.divergencia_a_maior, "
    "             i.valor_desconto_credito_fatura, i.fatura_diferenca_divergencia, i.divergencia_desconto_agente, "
    "             i.responsabilidade_divergencia "
    "        from dbo.awb a "
    "        cross join lateral (select * from dbo.faturaciaitem x "
    "                             where x.sig_transportadora = a.sig_transportadora and x.num_awb = a.awb "
    "                               and (x.divergencia_a_maior is null or x.divergencia_a_maior = 0) offset 0) i "
    "       where a.sig_transportadora = :sig_transportadora and a.status <> 'E' "
    "         and a.data_awb >= date '2013-10-01') i "
    "join dbo.faturacia f on f.sig_transportadora = i.sig_transportadora and f.fatura = i.fatura "
    "where f.sig_transportadora = :sig_transportadora "
    "and coalesce(f.vencimento_prorrogado_data, f.vencimento_fat) >= date '2015-01-01' "
    "order by i.fatura, i.num_awb");
const QString kSqlLancamentos = QStringLiteral(
    "select id_seq, sig_transportadora, fatura, vl_desconto, vl_credito, descricao, usua_inclusao, dh_inclusao "
    "from dbo.faturacia_lancamento where sig_transportadora = :sig_transportadora and fatura = :fatura order by id_seq");
// The history of one charged AWB, whichever invoice charged it.
const QString kSqlLogAwb = QStringLiteral(
    "select sig_transportadora, fatura, num_awb, usuario, dt_hora, acao from dbo.faturaciaitem_log "
    "where sig_transportadora = :sig_transportadora and num_awb = :num_awb order by dt_hora desc, seq desc");

}  // namespace

QString FormatoGeralFaturaCia(Currency valor)
{
    QString texto = valor.toSqlText();
    if (texto.contains(QLatin1Char('.'))) {
        while (texto.endsWith(QLatin1Char('0')))
            texto.chop(1);
        if (texto.endsWith(QLatin1Char('.')))
            texto.chop(1);
    }
    return texto.replace(QLatin1Char('.'), QLatin1Char(','));
}

namespace {

// Null becomes an empty string and blanks are trimmed, so callers can compare the answer with SIM
// or NÃO directly.
QString textoParametro(korv::db::StoredProc& stored, const char* nome)
{
    korv::db::Param& p = stored.parameters().byName(QLatin1String(nome));
    return korv::db::isNullValue(p.value) ? QString() : p.asString().trimmed();
}

}  // namespace

// The datasets get their SQL here but stay closed: Abre supplies the key and opens them, and Texto
// and textoItem answer with an empty string until then.
TConferenciaFaturaCia::TConferenciaFaturaCia(korv::db::Connection* conexao, QString usuario, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_usuario(std::move(usuario))
{
    Qry_FaturaCia = new Dataset(conexao, kSqlFatura, this);
    Qry_Itens = new Dataset(conexao, kSqlItens, this);
    Qry_ViewConf = new Dataset(conexao, kSqlViewConf, this);
    Qry_ItensLog = new Dataset(conexao, kSqlLog, this);
    Qry_Divergencias = new Dataset(conexao, kSqlDivergencias, this);
    Qry_Creditos = new Dataset(conexao, kSqlCreditos, this);
    Qry_Lancamentos = new Dataset(conexao, kSqlLancamentos, this);
}

void TConferenciaFaturaCia::mensagem(const QString& texto, int icone, bool quieta)
{
    // Kept even when the message is muted: the import quotes this text when it reports why it
    // stopped.
    UltimaMensagem = texto;
    if (quieta && !ModoInterativo)
        return;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

void TConferenciaFaturaCia::atualiza()
{
    if (Tela.atualiza)
        Tela.atualiza();
}

void TConferenciaFaturaCia::define(const char* campo, const QVariant& valor)
{
    Qry_FaturaCia->fieldByName(QLatin1String(campo)).setValue(valor);
}

bool TConferenciaFaturaCia::vazio(const char* campo) const
{
    const korv::db::Field& f = Qry_FaturaCia->fieldByName(QLatin1String(campo));
    return f.isNull() || f.asString().trimmed().isEmpty();
}

bool TConferenciaFaturaCia::EmEdicao() const
{
    return Qry_FaturaCia->state() == DatasetState::Insert || Qry_FaturaCia->state() == DatasetState::Edit;
}

bool TConferenciaFaturaCia::Inserindo() const
{
    return Qry_FaturaCia->state() == DatasetState::Insert;
}

QString TConferenciaFaturaCia::Texto(const char* campo) const
{
    // An insert into an empty result has values in its edit buffer while the dataset may still
    // count as empty, hence the exception for EmEdicao(). Otherwise no row means an empty answer
    // instead of a field read.
    if (!Qry_FaturaCia->isActive() || (Qry_FaturaCia->isEmpty() && !EmEdicao()))
        return {};
    return Qry_FaturaCia->fieldByName(QLatin1String(campo)).asString().trimmed();
}

bool TConferenciaFaturaCia::Paga() const
{
    // An invoice under edit does not count as paid, whatever its status field holds.
    return Aberta() && !EmEdicao() && Texto("STATUS") == QLatin1String("P");
}

ChaveFaturaCia TConferenciaFaturaCia::Chave() const
{
    return {Texto("SIG_TRANSPORTADORA"), Texto("FATURA")};
}

QStringList TConferenciaFaturaCia::Analistas() const
{
    Dataset usuarios(m_conexao, QStringLiteral("select distinct usuario from dbo.modulousua where idgrupo = 27 order by usuario"));
    usuarios.open();
    QStringList nomes;
    for (usuarios.first(); !usuarios.eof(); usuarios.next())
        nomes << usuarios.field(0).asString().trimmed();
    return nomes;
}

bool TConferenciaFaturaCia::AnalistaAlteravel() const
{
    // The combos are not bound: until the save the field holds what is stored.
    return Texto("STATUS_ANALISE_FATURA") != QLatin1String("B");
}

void TConferenciaFaturaCia::Incluir()
{
    Acao = QStringLiteral("I");
    Qry_FaturaCia->close();
    // Null keys match no row, since an SQL comparison with null is never true. The dataset opens
    // empty but with its fields known, which append needs.
    Qry_FaturaCia->setParamValues({Variant(), Variant()});
    Qry_FaturaCia->open();
    Qry_FaturaCia->append();
    // Gravar sends StatusSistema, not the STATUS field, as the invoice's status, so a new invoice
    // needs both set.
    StatusSistema = QStringLiteral("L");
    define("STATUS", QStringLiteral("L"));
    define("STATUS_ANALISE_FATURA", QStringLiteral("X"));
    atualiza();
    if (Tela.foco)
        Tela.foco(QStringLiteral("SIG_TRANSPORTADORA"));
}

void TConferenciaFaturaCia::Alterar()
{
    if (!Aberta() || EmEdicao())
        return;
    Acao = QStringLiteral("A");
    Qry_FaturaCia->edit();
    atualiza();
}

void TConferenciaFaturaCia::Cancelar()
{
    if (EmEdicao())
        Qry_FaturaCia->cancel();
    // Read after the cancel, so it is the stored status again, or empty when a new invoice was
    // given up.
    StatusSistema = Texto("STATUS");
    atualiza();
}

// Sends the edited header to the record procedure, reopens the invoice and returns its key. It
// does not return normally when nothing is being edited or a required field is blank: Abort is
// raised and, in the second case, the edit stays open for the clerk to complete.
ChaveFaturaCia TConferenciaFaturaCia::Gravar(const QString& analista, const QString& statusAnalise)
{
    if (!EmEdicao())
        throw korv::db::Abort();
    if (vazio("SIG_TRANSPORTADORA") || vazio("FATURA") || vazio("VENCIMENTO_FAT")) {
        mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), ConferenciaAviso, true);
        throw korv::db::Abort();
    }
    // The two combos are not bound to the dataset, so their choices enter the record only here. A
    // blank choice is stored as null, not as an empty text.
    define("USUARIO_ANALISTA", analista.trimmed().isEmpty() ? QVariant() : QVariant(analista.trimmed()));
    define("STATUS_ANALISE_FATURA", statusAnalise.isEmpty() ? QVariant() : QVariant(statusAnalise));

    StoredProc registro(m_conexao, QStringLiteral("STORED_IAE_FATURACIA"));
    // Must come before the assignments below: they replace whatever this filled in for the action,
    // the status and the returned key.
    PreencheRegistro(registro, *Qry_FaturaCia);
    korv::db::Params& p = registro.parameters();
    p.byName(QStringLiteral("@TIPO")).value = Acao;
    p.byName(QStringLiteral("@STATUS")).value = StatusSistema.isEmpty() ? Variant() : Variant(StatusSistema);
    p.byName(QStringLiteral("@RETORNASIG")).value = Variant();
    p.byName(QStringLiteral("@RETORNAFATURA")).value = Variant();
    registro.execute();
    // The key to reopen is the one the procedure reports, not the one typed.
    const ChaveFaturaCia chave{p.byName(QStringLiteral("@RETORNASIG")).asString().trimmed(),
                               p.byName(QStringLiteral("@RETORNAFATURA")).asString().trimmed()};
    // The procedure has already written the record, so the buffer is dropped and nothing is posted
    // through the dataset. Abre then shows what was really stored.
    Qry_FaturaCia->cancel();
    Abre(chave);
    return chave;
}

bool TConferenciaFaturaCia::Excluir()
{
    if (!Aberta() || EmEdicao())
        return false;
    // With no question callback set, the answer counts as no and nothing is deleted.
    if (!(Tela.pergunta && Tela.pergunta(QStringLiteral("- Confirma exclusão"))))
        return false;
    Acao = QStringLiteral("E");
    const ChaveFaturaCia chave = Chave();
    StoredProc registro(m_conexao, QStringLiteral("STORED_IAE_FATURACIA"));
    // Inputs are cleared first, so that only the action and the key carry a value; a deletion
    // sends no other header data.
    for (korv::db::Param& param : registro.parameters())
        if (param.isInput())
            param.value = Variant();
    registro.parameters().byName(QStringLiteral("@TIPO")).value = Acao;
    registro.parameters().byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = chave.transportadora;
    registro.parameters().byName(QStringLiteral("@FATURA")).value = chave.fatura;
    registro.execute();
    // The same key is read again, so the screen shows whatever the procedure left in the tables.
    Abre(chave);
    return true;
}

bool TConferenciaFaturaCia::Pesquisar()
{
    std::optional<ChaveFaturaCia> chave;
    // A key placed in ChaveTransportadora beforehand wins, and the search screen is then not
    // opened.
    if (!ChaveTransportadora.trimmed().isEmpty())
        chave = ChaveFaturaCia{ChaveTransportadora.trimmed(), ChaveFatura.trimmed()};
    else if (Tela.pesquisaFatura)
        chave = Tela.pesquisaFatura();
    // Giving up the search also closes the invoice that was open, along with any unsaved header
    // edit.
    if (!chave || chave->transportadora.isEmpty()) {
        Fecha();
        return false;
    }
    return Abre(*chave);
}

// Reads one invoice whole, and is where saves, deletions, payment and credit changes end. Unsaved
// header or item edits are dropped first, so a caller must have stored what it wants to keep. The
// totals come last because they take their key from the header just opened.
bool TConferenciaFaturaCia::Abre(const ChaveFaturaCia& chave)
{
    if (EmEdicao())
        Qry_FaturaCia->cancel();
    if (ItemEmEdicao())
        Qry_Itens->cancel();
    for (Dataset* d : {Qry_FaturaCia, Qry_Itens, Qry_ViewConf, Qry_Divergencias}) {
        d->close();
        d->setParamValues({chave.transportadora, chave.fatura});
        d->open();
    }
    // Opening the item grid may have shown its first row's history: the invoice's comes after.
    Qry_ItensLog->close();
    // PosicionaItem swaps this SQL for the history of a single AWB, so the invoice's own query has
    // to be put back each time.
    Qry_ItensLog->setSql(kSqlLog);
    Qry_ItensLog->setParamValues({chave.transportadora, chave.fatura});
    Qry_ItensLog->open();
    // The grid was closed and opened above, so the filter chosen by the clerk is applied again to
    // the new rows.
    aplicaFiltroDivergencias();
    reabreCreditos();
    StatusSistema = Texto("STATUS");
    AtualizaTotais();
    atualiza();
    return Aberta();
}

void TConferenciaFaturaCia::Fecha()
{
    if (EmEdicao())
        Qry_FaturaCia->cancel();
    for (Dataset* d : {Qry_FaturaCia, Qry_Itens, Qry_ViewConf, Qry_ItensLog, Qry_Divergencias, Qry_Creditos, Qry_Lancamentos})
        d->close();
    StatusSistema.clear();
    // With the header closed Chave() is blank, so this replaces the figures of the invoice that
    // was just closed.
    AtualizaTotais();
    atualiza();
}

// --- Items --------------------------------------------------------------------------------------------

const QString GradeValorTotalDivergente = QStringLiteral("Valor Total no AWB divergente.");
// Looked for inside the database's refusal text during an import, which then grades the item with
// this phrase alone. The wording has to stay equal to the one the database uses.
const QString AwbNaoEntregue = QStringLiteral("AWB não Entregue!");

// Grades a staged item. The calculated value may differ from the charged one by a cent either way:
// against 100.00 charged, 100.01 passes and 100.02 is graded as charged too low. Only then is the
// charged value compared with the item's own value, and there the match must be exact.
QString AvaliaValorImportado(Currency valorItem, Currency calculado, Currency cobrado)
{
    const Currency centavo = *Currency::fromSqlText("0.01");
    if (calculado > cobrado + centavo)
        return QStringLiteral("Valor cobrado menor que valor calculado.");
    if (calculado < cobrado - centavo)
        return QStringLiteral("Valor cobrado maior que valor calculado.");
    if (cobrado != valorItem)
        return GradeValorTotalDivergente;
    return QStringLiteral("OK");
}

QStringList LinhasPlanilhaImportacaoFaturaCiaItem(const QString& sessao)
{
    return {QStringLiteral("@SESSAO=") + sessao,
            QStringLiteral("head=Planilha de Importação de Fatura de CIA"),
            QStringLiteral("idrelatorio=%1").arg(kRelatorioImportacaoFaturaCiaItem)};
}

QStringList LinhasExportacaoItensFaturaCia(const QString& transportadora, const QString& fatura, const QString& sessao)
{
    return {QStringLiteral("DT_Ini="),
            QStringLiteral("DT_Fim="),
            QStringLiteral("SIG_TRANSPORTADORA=") + transportadora,
            QStringLiteral("FATURA=") + fatura,
            QStringLiteral("idrelatorio=%1").arg(kRelatorioItensFaturaCia),
            QStringLiteral("head=Exportação"),
            QStringLiteral("session=") + sessao};
}

DivergenciaItem AvaliaDivergencia(Currency cobrado, Currency calculado)
{
    // Exact, on currency values: a cent is a divergence.
    if (calculado > cobrado)
        return {calculado - cobrado, Currency(), QStringLiteral("C")};
    if (calculado < cobrado)
        return {Currency(), cobrado - calculado, QStringLiteral("C")};
    return {};
}

bool TConferenciaFaturaCia::ItemEmEdicao() const
{
    return Qry_Itens->state() == DatasetState::Insert || Qry_Itens->state() == DatasetState::Edit;
}

QString TConferenciaFaturaCia::textoItem(const char* campo) const
{
    // Same rule as Texto: a row being inserted can be read even when the grid has no stored items.
    if (!Qry_Itens->isActive() || (Qry_Itens->isEmpty() && !ItemEmEdicao()))
        return {};
    return Qry_Itens->fieldByName(QLatin1String(campo)).asString().trimmed();
}

void TConferenciaFaturaCia::defineItem(const char* campo, const QVariant& valor)
{
    Qry_Itens->fieldByName(QLatin1String(campo)).setValue(valor);
}

void TConferenciaFaturaCia::IncluirItem()
{
    // The header must be saved first: the item takes its carrier and invoice number from it, and
    // an open header edit could still change them. The refusal is silent, so carregaItemImportado
    // tests afterwards whether the insert began.
    if (!Aberta() || EmEdicao() || ItemEmEdicao())
        return;
    AcaoItem = QStringLiteral("I");
    // Assumed known until ConfereAwbItem says otherwise, so that the answer for an earlier item
    // does not carry over.
    AwbItemCadastrado = true;
    Qry_Itens->append();
    defineItem("SIG_TRANSPORTADORA", Texto("SIG_TRANSPORTADORA"));
    defineItem("FATURA", Texto("FATURA"));
    defineItem("RESPONSABILIDADE_DIVERGENCIA", QVariant());
    atualiza();
    if (Tela.foco)
        Tela.foco(QStringLiteral("NUM_AWB"));
}

void TConferenciaFaturaCia::CancelarItem()
{
    if (ItemEmEdicao())
        Qry_Itens->cancel();
    AwbItemCadastrado = true;
    // No AWB is passed, so the grids are read again without going back to any particular item.
    recarregaItens(Chave(), QString());
}

// Checks the typed AWB and fills in the item. A duplicate on another invoice only warns and the
// work goes on. An unknown AWB ends here, with the focus on the origin so the clerk types the
// rest; a known one brings its number, route, date and value, and is then recalculated.
void TConferenciaFaturaCia::ConfereAwbItem()
{
    if (!ItemEmEdicao() || textoItem("NUM_AWB").isEmpty())
        return;
    StoredProc confere(m_conexao, QStringLiteral("STORED_FK_AWB_CONFERENCIA_FATURA_CIA"));
    // Inputs start as null, so only the two set below take part in the check.
    for (korv::db::Param& param : confere.parameters())
        if (param.isInput())
            param.value = Variant();
    confere.parameters().byName(QStringLiteral("@AWB")).value = textoItem("NUM_AWB");
    confere.parameters().byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = Texto("SIG_TRANSPORTADORA");
    confere.execute();
    if (textoParametro(confere, "@RETORNA_DUPLICIDADE") == QStringLiteral("SIM")) {
        korv::db::Param& total = confere.parameters().byName(QStringLiteral("@TOTAL_DUPLICIDADE"));
        const QDateTime vencimento = confere.parameters().byName(QStringLiteral("@VENCIMENTO_DUPLICIDADE")).value.toDateTime();
        mensagem(QStringLiteral("AWB/CTRC já cadastrado na fatura ") + textoParametro(confere, "@FATURA_DUPLICIDADE") +
                     QStringLiteral("\nVencimento em ") + vencimento.date().toString(QStringLiteral("dd/MM/yyyy")) +
                     QStringLiteral(", Valor ") + FormatoGeralFaturaCia(total.asCurrency()),
                 ConferenciaErro, true);
    }
    // Only an explicit NÃO marks the AWB as unknown; an empty answer counts as known.
    AwbItemCadastrado = textoParametro(confere, "@RETORNA") != QStringLiteral("NÃO");
    if (!AwbItemCadastrado) {
        atualiza();
        if (Tela.foco)
            Tela.foco(QStringLiteral("SIG_ORIGEM"));
        return;
    }
    korv::db::Params& p = confere.parameters();
    // The number returned by the check replaces the typed one, and the recalculation then looks
    // the waybill up by it.
    defineItem("NUM_AWB", textoParametro(confere, "@RET_AWB"));
    defineItem("SIG_ORIGEM", textoParametro(confere, "@SIG_ORIGEM"));
    defineItem("SIG_DESTINO", textoParametro(confere, "@SIG_DESTINO"));
    defineItem("DATA_EMISSAO", p.byName(QStringLiteral("@EMISSAO")).value);
    defineItem("VALOR", p.byName(QStringLiteral("@VALOR")).value);
    atualiza();
    // Comes after the fields are set, because it reads NUM_AWB to find the waybill and VALOR to
    // compare with the result.
    RecalculaItemFaturaCia();
}

void TConferenciaFaturaCia::ConfereSiglaItem(const char* campo)
{
    if (!ItemEmEdicao() || textoItem(campo).isEmpty())
        return;
    const QString existe =
        m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_siglaaerea(:sigla)"), {textoItem(campo)}).toString();
    if (existe != QStringLiteral("NÃO"))
        return;
    // Cleared so that the refused code cannot be saved: GravarItem demands both origin and
    // destination.
    defineItem(campo, QVariant());
    mensagem(QStringLiteral("Sigla Aérea não Existe."), ConferenciaAviso, qstrcmp(campo, "SIG_ORIGEM") == 0);
    if (Tela.foco)
        Tela.foco(QLatin1String(campo));
    throw korv::db::Abort();
}

void TConferenciaFaturaCia::RecalculaItemFaturaCia()
{
    // Built at the first recalculation and kept for the following ones, so a long import does not
    // create one per item. CarregaFaturaCiaImportada closes it at the end through FechaAwbOculto.
    if (!m_awbOculto) {
        m_awbOculto = std::make_unique<TAWB>(m_conexao, SessaoAWB{m_usuario, 0, QString()});
        m_awbOculto->ModoOculto = true;
    }
    // The hidden waybill speaks through the check; it asks only for the service.
    m_awbOculto->Tela.mensagem = [this](const QString& texto, int icone) { mensagem(texto, icone, true); };
    // Copied at each call, because the screen may have set or changed its callback since the
    // hidden waybill was built.
    m_awbOculto->Tela.escolheServico = Tela.escolheServico;
    // Zeroed before the calculation, so that if it throws the item does not keep the value
    // calculated for an earlier number.
    defineItem("VALOR_CALC", QVariant::fromValue(Currency()));
    const Currency calculado = m_awbOculto->RecalculaAWBOculto(Texto("SIG_TRANSPORTADORA"), textoItem("NUM_AWB"));
    defineItem("VALOR_CALC", QVariant::fromValue(calculado));
    const DivergenciaItem divergencia =
        AvaliaDivergencia(Qry_Itens->fieldByName(QStringLiteral("VALOR")).asCurrency(), calculado);
    defineItem("DIVERGENCIA_A_MENOR", QVariant::fromValue(divergencia.aMenor));
    defineItem("DIVERGENCIA_A_MAIOR", QVariant::fromValue(divergencia.aMaior));
    if (!divergencia.responsabilidade.isEmpty())
        defineItem("RESPONSABILIDADE_DIVERGENCIA", divergencia.responsabilidade);
    atualiza();
}

// Stores the item through its record procedure. Outside an import it then reloads the invoice,
// returns to the saved item and warns about a missing dispatch note; during an import it stops
// after the write. Failed checks raise Abort with the row still in edit.
void TConferenciaFaturaCia::GravarItem()
{
    if (!ItemEmEdicao())
        throw korv::db::Abort();
    if (textoItem("NUM_AWB").isEmpty() || textoItem("SIG_ORIGEM").isEmpty() || textoItem("SIG_DESTINO").isEmpty() ||
        Qry_Itens->fieldByName(QStringLiteral("DATA_EMISSAO")).isNull()) {
        mensagem(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), ConferenciaAviso, true);
        throw korv::db::Abort();
    }
    // Over-billing has to be explained before it is stored. Imported items meet this with the
    // fixed observation that carregaItemImportado writes.
    if (Qry_Itens->fieldByName(QStringLiteral("DIVERGENCIA_A_MAIOR")).asCurrency() > Currency() &&
        textoItem("OBS_DIVERGENCIA").isEmpty()) {
        mensagem(QStringLiteral("Por favor preencha o campo Observação Divergência!"), ConferenciaAviso, false);
        throw korv::db::Abort();
    }
    StoredProc registro(m_conexao, QStringLiteral("STORED_IAE_FATURACIAITEM"));
    PreencheRegistro(registro, *Qry_Itens);
    korv::db::Params& p = registro.parameters();
    p.byName(QStringLiteral("@TIPO")).value = AcaoItem;
    // The parameter and the field have different names here, so the value is handed over
    // explicitly.
    p.byName(QStringLiteral("@ID_TP_MOTIVO")).value = Qry_Itens->fieldByName(QStringLiteral("ID_MOTIVO")).value();
    p.byName(QStringLiteral("@RETORNASIG")).value = Variant();
    p.byName(QStringLiteral("@RETORNAFATURA")).value = Variant();
    p.byName(QStringLiteral("@RETORNAAWB")).value = Variant();
    try {
        registro.execute();
    } catch (const korv::db::DbError& erro) {
        // The load grades the staged item with the refusal.
        if (m_carregando)
            throw;
        // The refused row stays as typed, so that the clerk can mend it.
        mensagem(erro.userMessage(), ConferenciaErro, false);
        throw korv::db::Abort();
    }
    const QString awbGravado = textoParametro(registro, "@RETORNAAWB");
    Qry_Itens->cancel();
    AwbItemCadastrado = true;
    // Reopening the invoice for each imported item would repeat all its queries; the loader
    // refreshes the grids by batches and calls Abre once at its end.
    if (m_carregando)
        return;
    const ChaveFaturaCia chave{textoParametro(registro, "@RETORNASIG"), textoParametro(registro, "@RETORNAFATURA")};
    Abre(chave);
    // Abre has read the items already, but without a position. This second read is what puts both
    // grids on the saved AWB.
    recarregaItens(chave, awbGravado);
    // Told with the saved item on screen.
    avisaAwbSemNdFaturada(chave.transportadora, awbGravado);
    if (Tela.foco)
        Tela.foco(QStringLiteral("IncluirItem"));
}

// The clerk is told of a saved item whose AWB has no dispatch note on a client invoice yet; the
// save stands.
void TConferenciaFaturaCia::avisaAwbSemNdFaturada(const QString& transportadora, const QString& awb)
{
    // A null answer converts to false, so it leads to the warning as well.
    const bool faturada =
        m_conexao
            ->queryValue(QStringLiteral("select dbo.stored_faturaciaitem_verifica_awb(:t, :a)"),
                         {transportadora, awb})
            .toBool();
    if (!faturada)
        mensagem(QStringLiteral("Este AWB não possui NDs  alocadas em fatura"), ConferenciaAviso, false);
}

bool TConferenciaFaturaCia::ExcluirItem()
{
    // An item in edit blocks the deletion, since the row under the cursor may not be a stored one
    // yet.
    if (!Aberta() || ItemEmEdicao() || !Qry_Itens->isActive() || Qry_Itens->isEmpty())
        return false;
    if (!(Tela.pergunta && Tela.pergunta(QStringLiteral("- Confirma exclusão"))))
        return false;
    const ChaveFaturaCia chave = Chave();
    const QString awb = textoItem("NUM_AWB");
    // Read from the table, not from the grid, so the mark is current at the moment of the
    // deletion.
    const bool importado =
        m_conexao
            ->queryValue(QStringLiteral("select coalesce(importacao, false) from dbo.faturaciaitem where sig_transportadora = :t "
                                        "and fatura = :f and num_awb = :a"),
                         {chave.transportadora, chave.fatura, awb})
            .toBool();
    // The second question applies only to imported items, because there the deletion covers all
    // the items of the invoice, not just the selected one. Without a callback it counts as
    // refused.
    if (importado && !(Tela.pergunta && Tela.pergunta(QStringLiteral(
                                            "- Esta fatura foi importada. Ao continuar você irá excluir todos os ítens. Continuar?"))))
        return false;
    AcaoItem = QStringLiteral("E");
    StoredProc registro(m_conexao, QStringLiteral("STORED_IAE_FATURACIAITEM"));
    // Clears the inputs, so that the procedure receives the action and the item's three-part key
    // and nothing else.
    for (korv::db::Param& param : registro.parameters())
        if (param.isInput())
            param.value = Variant();
    registro.parameters().byName(QStringLiteral("@TIPO")).value = AcaoItem;
    registro.parameters().byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = chave.transportadora;
    registro.parameters().byName(QStringLiteral("@FATURA")).value = chave.fatura;
    registro.parameters().byName(QStringLiteral("@NUM_AWB")).value = awb;
    registro.execute();
    // The totals follow the deletion: the header is read again with the items.
    Abre(chave);
    return true;
}

void TConferenciaFaturaCia::recarregaItens(const ChaveFaturaCia& chave, const QString& awb)
{
    // Both grids list the same items, so they are read and positioned together. The header and the
    // totals are not touched here; callers that change amounts refresh those themselves.
    for (Dataset* d : {Qry_Itens, Qry_ViewConf}) {
        d->close();
        d->setParamValues({chave.transportadora, chave.fatura});
        d->open();
        if (!awb.isEmpty())
            d->locate(QStringLiteral("NUM_AWB"), Variant(awb));
    }
    atualiza();
}

void TConferenciaFaturaCia::PosicionaItem(const QString& transportadora, const QString& fatura, const QString& awb)
{
    // Moving the cursor would disturb a row that is still being typed.
    if (ItemEmEdicao() || !Qry_Itens->isActive())
        return;
    Qry_Itens->locate(QStringLiteral("SIG_TRANSPORTADORA;FATURA;NUM_AWB"), {transportadora, fatura, awb},
                      korv::db::LocateOptions{.partialKey = true});
    // From here the history follows the AWB across every invoice of the carrier that charged it.
    // It stays so until Abre puts the invoice's own history back.
    Qry_ItensLog->close();
    Qry_ItensLog->setSql(kSqlLogAwb);
    Qry_ItensLog->setParamValues({transportadora, awb});
    Qry_ItensLog->open();
}

void TConferenciaFaturaCia::AlteraNumAwb(const QString& awb, int idLogTipo, bool pendenciaLiquidada)
{
    // The change is offered only for log entries of type 1 that are not settled and that carry a
    // number.
    if (awb.trimmed().isEmpty() || idLogTipo != 1 || pendenciaLiquidada) {
        mensagem(QStringLiteral("Não é possível alterar o registro selecionado."), ConferenciaAviso, false);
        return;
    }
    const std::optional<QString> novo =
        Tela.digita ? Tela.digita(QStringLiteral("Alterar AWB"), QStringLiteral("Insira o número correto do AWB"), QString())
                    : std::nullopt;
    // Cancelling the prompt, or having no prompt callback, changes nothing.
    if (!novo)
        return;
    StoredProc altera(m_conexao, QStringLiteral("STORED_ALTERA_AWB_FATURACIAITEM_NAO_CADASTRADO"));
    korv::db::Params& p = altera.parameters();
    p.byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = Texto("SIG_TRANSPORTADORA");
    p.byName(QStringLiteral("@FATURA")).value = Texto("FATURA");
    p.byName(QStringLiteral("@NUM_AWB_ATUAL")).value = awb.trimmed();
    p.byName(QStringLiteral("@NUM_AWB_NOVO")).value = novo->trimmed();
    p.byName(QStringLiteral("@USUARIO")).value = m_usuario;
    p.byName(QStringLiteral("@RET_MSG")).value = Variant();
    altera.execute();
    // The outcome is whatever text the procedure returns, shown as it comes; nothing is reloaded
    // here.
    mensagem(textoParametro(altera, "@RET_MSG"), ConferenciaInformacao, false);
}

// --- Imported invoices ----------------------------------------------------------------------------

void TConferenciaFaturaCia::AtualizaStatusItemImportado(const QString& sessao, int ordem, const QString& grade, Currency valor)
{
    // Outside a load the grade is written at once. During one it joins m_gradesPendentes and waits
    // for gravaGradesPendentes.
    if (!m_carregando) {
        m_conexao->execute(QStringLiteral("update tempdb.importafatciaitem set stawb = :g, vlawbcalc = :v "
                                          "where session = :s and ordem = :o"),
                           {grade.left(255), QVariant::fromValue(valor), sessao, ordem});
        return;
    }
    // A load writes its grades with its lists, every few items: a later grade of the same item
    // (its refusal) replaces the earlier one.
    if (!m_gradesPendentes.isEmpty() &&
        m_gradesPendentes.last().toObject().value(QLatin1String("o")).toInt() == ordem)
        m_gradesPendentes.removeLast();
    // The value travels as text and is cast to numeric by the update, which keeps its decimals
    // exact; a JSON number would pass through a double.
    m_gradesPendentes.append(QJsonObject{{QStringLiteral("o"), ordem},
                                         {QStringLiteral("g"), grade.left(255)},
                                         {QStringLiteral("c"), valor.toSqlText()}});
}

void TConferenciaFaturaCia::gravaGradesPendentes(const QString& sessao)
{
    if (m_gradesPendentes.isEmpty())
        return;
    const QByteArray grades = QJsonDocument(m_gradesPendentes).toJson(QJsonDocument::Compact);
    // Emptied before the update runs: if it fails, the clean-up at the end of the load finds
    // nothing and does not send the same batch again.
    m_gradesPendentes = QJsonArray();
    // A single update handles the whole batch, matching each grade to its staged row by session
    // and ordem.
    m_conexao->execute(
        QStringLiteral("update tempdb.importafatciaitem s set stawb = v.g, vlawbcalc = v.c::numeric(19,4) "
                       "from json_to_recordset(cast(:j as json)) as v(o integer, g varchar, c text) "
                       "where s.session = :s and s.ordem = v.o"),
        {QString::fromUtf8(grades), sessao});
}

// Asks for a missing origin or destination. No callback, a cancelled prompt and a blank answer all
// give DIV, so the item is never left without a code. Answers are put in capitals and cut to three
// letters: "sdu1" becomes SDU.
QString TConferenciaFaturaCia::pedeSigla(const QString& pergunta, const QString& awb)
{
    const std::optional<QString> resposta =
        Tela.digita ? Tela.digita(QStringLiteral("Importação de Fatura de CIA"), pergunta + awb + QStringLiteral(": "),
                                  QStringLiteral("DIV"))
                    : std::nullopt;
    const QString sigla = resposta.value_or(QString()).trimmed().toUpper();
    return sigla.isEmpty() ? QStringLiteral("DIV") : sigla.left(3);
}

// Takes one staged row through the steps a clerk would follow: insert, check the AWB, complete the
// fields, save. The grade is recorded before the save, so a refusal by the database can replace it
// afterwards.
void TConferenciaFaturaCia::carregaItemImportado(const QString& sessao, Dataset& staged)
{
    const QString awb = staged.fieldByName(QStringLiteral("awb")).asString().trimmed();
    const Currency cobrado = staged.fieldByName(QStringLiteral("vlawb")).asCurrency();
    IncluirItem();
    // IncluirItem refuses silently, so the failure is turned into Abort here; otherwise the fields
    // below would be written with no row in edit.
    if (!ItemEmEdicao())
        throw korv::db::Abort();
    defineItem("NUM_AWB", awb);
    ConfereAwbItem();
    // An unknown AWB got no data from the check. Origin and destination come from the file or from
    // the clerk, the value is the charged one, and the date, which the staged row does not have
    // but GravarItem requires, is the current moment.
    if (!AwbItemCadastrado) {
        const QString origem = staged.fieldByName(QStringLiteral("origem")).asString().trimmed();
        const QString destino = staged.fieldByName(QStringLiteral("destino")).asString().trimmed();
        defineItem("SIG_ORIGEM", origem.isEmpty() ? pedeSigla(QStringLiteral("Informe a origem do AWB "), awb) : origem);
        defineItem("SIG_DESTINO", destino.isEmpty() ? pedeSigla(QStringLiteral("Informe o destino do AWB "), awb) : destino);
        defineItem("VALOR", QVariant::fromValue(cobrado));
        defineItem("DATA_EMISSAO", QDateTime::currentDateTime());
    }
    const Currency valor = Qry_Itens->fieldByName(QStringLiteral("VALOR")).asCurrency();
    const Currency calculado = Qry_Itens->fieldByName(QStringLiteral("VALOR_CALC")).asCurrency();
    const QString grade = AvaliaValorImportado(valor, calculado, cobrado);
    const int ordem = staged.fieldByName(QStringLiteral("ordem")).asInteger();
    // For a divergent total the value shown beside the grade is the item's own, since that is the
    // one that differs. With the item at 95.00 and both calculated and charged at 100.00, 95.00 is
    // recorded; other grades record the calculated value.
    AtualizaStatusItemImportado(sessao, ordem, grade, grade == GradeValorTotalDivergente ? valor : calculado);
    // Every imported item carries the import's mark: the record procedure then knows it imported.
    defineItem("OBS_DIVERGENCIA", QStringLiteral("INSERIDO VIA IMPORTAÇÃO"));
    // Replaces whatever the recalculation set, so an imported item goes to the carrier even when
    // its values agree.
    defineItem("RESPONSABILIDADE_DIVERGENCIA", QStringLiteral("C"));
    defineItem("IMPORTACAO", true);
    GravarItem();
}

// Loads a staged invoice: checks the staging rows, opens or creates the header, then saves the
// items one by one. An Abort stops the load, while a refusal by the database only grades its item.
// Items saved before a stop remain, as no transaction is opened here around the load.
void TConferenciaFaturaCia::CarregaFaturaCiaImportada(const QString& sessao)
{
    Dataset cabecalho(m_conexao, QStringLiteral("select cia, fatura, dtvencimento from tempdb.importafatcia where session = :s"));
    cabecalho.setParamValues({sessao});
    cabecalho.open();
    Dataset staged(m_conexao, QStringLiteral("select ordem, awb, stawb, vlawb, origem, destino from tempdb.importafatciaitem "
                                             "where session = :s order by ordem"));
    staged.setParamValues({sessao});
    staged.open();
    // Put in capitals before the lookup, so that the existence test, the new header and the later
    // reopening use the same key.
    const ChaveFaturaCia chave{cabecalho.fieldByName(QStringLiteral("cia")).asString().trimmed().toUpper(),
                               cabecalho.fieldByName(QStringLiteral("fatura")).asString().trimmed().toUpper()};
    // Both tests on the staged data come before any state is changed, so a rejected file leaves
    // the invoice on screen as it was.
    if (cabecalho.isEmpty() || chave.transportadora.isEmpty() || chave.fatura.isEmpty() ||
        cabecalho.fieldByName(QStringLiteral("dtvencimento")).isNull()) {
        mensagem(QStringLiteral("A fatura importada não traz a transportadora, o número ou o vencimento: nada foi carregado."),
                 ConferenciaAviso, false);
        return;
    }
    if (staged.isEmpty()) {
        mensagem(QStringLiteral("A fatura importada não tem AWBs / CTRCs: nada foi carregado."), ConferenciaAviso, false);
        return;
    }

    // Runs on every way out of the load, exceptions included, and puts the object back in its
    // interactive state. Errors are swallowed inside because an exception leaving a destructor
    // would end the program.
    struct FimDaCarga {
        TConferenciaFaturaCia& c;
        const QString& sessao;
        ~FimDaCarga()
        {
            // A load ended by an error keeps the grades given so far; that error is the one told.
            try {
                c.gravaGradesPendentes(sessao);
            } catch (...) {
            }
            c.m_gradesPendentes = QJsonArray();
            c.m_carregando = false;
            c.ModoInterativo = true;
            c.FechaAwbOculto();
        }
    } fim{*this, sessao};
    // Set only after the guard above exists, so that no exit can leave the screen muted.
    ModoInterativo = false;
    if (Tela.mostraAba)
        Tela.mostraAba(QStringLiteral("Fatura"));
    const bool existe = m_conexao->queryValue(QStringLiteral("select count(*) from dbo.faturacia where sig_transportadora = :t "
                                                             "and fatura = :f"),
                                              {chave.transportadora, chave.fatura})
                            .toLongLong() > 0;
    try {
        // An invoice already stored just receives the items, and its due date is not changed.
        // Otherwise the header is created through the same Incluir and Gravar as a typed one, with
        // no analyst.
        if (existe) {
            Abre(chave);
        } else {
            Incluir();
            define("SIG_TRANSPORTADORA", chave.transportadora);
            define("FATURA", chave.fatura);
            define("VENCIMENTO_FAT", cabecalho.fieldByName(QStringLiteral("dtvencimento")).value());
            Gravar(QString(), QStringLiteral("X"));
        }
    } catch (const korv::db::Abort&) {
        // The refused header may still be in edit, as Gravar leaves it open; the clerk gets a
        // clean screen and the reason kept in UltimaMensagem.
        Cancelar();
        ModoInterativo = true;
        mensagem(QStringLiteral("Importação interrompida no cabeçalho da fatura: ") + UltimaMensagem, ConferenciaAviso, false);
        return;
    }
    if (Tela.mostraAba)
        Tela.mostraAba(QStringLiteral("Awb / Ctrc / NF"));

    // Turned on after the header is settled, because from here GravarItem skips its reload and
    // grades are held in memory.
    m_carregando = true;
    int item = 0;
    int desdeARenovacao = 0;
    for (staged.first(); !staged.eof(); staged.next()) {
        ++item;
        const QString awb = staged.fieldByName(QStringLiteral("awb")).asString().trimmed();
        // Cleared for each item, so that an interruption does not quote a message left by an
        // earlier one.
        UltimaMensagem.clear();
        try {
            carregaItemImportado(sessao, staged);
        } catch (const korv::db::Abort&) {
            if (ItemEmEdicao())
                Qry_Itens->cancel();
            // Written while the rows are still staged and before the reload, so the grades of the
            // items handled so far are not lost with the interruption.
            gravaGradesPendentes(sessao);
            m_carregando = false;
            ModoInterativo = true;
            Abre(chave);
            // The two texts go in through a single arg call, so a percent sign followed by a digit
            // inside the message is not taken for a placeholder.
            mensagem(QStringLiteral("Importação interrompida no item %1 (AWB %2): %3").arg(item).arg(awb, UltimaMensagem),
                     ConferenciaAviso, false);
            return;
        } catch (const korv::db::DbError& erro) {
            if (ItemEmEdicao())
                Qry_Itens->cancel();
            // A refusal of the database grades the item and the load goes on.
            const QString texto = erro.userMessage().trimmed();
            // The item's value is recorded as zero. When the text holds the undelivered phrase,
            // only that phrase is kept as the grade; otherwise the whole message is.
            AtualizaStatusItemImportado(sessao, staged.fieldByName(QStringLiteral("ordem")).asInteger(),
                                        texto.contains(AwbNaoEntregue) ? AwbNaoEntregue : texto, Currency());
        }
        // After each 21 items the grades are written, the session is renewed so that it lasts
        // through a long load, and the grids show the progress. With 50 items this happens after
        // the 21st and the 42nd.
        if (++desdeARenovacao == 21) {
            desdeARenovacao = 0;
            gravaGradesPendentes(sessao);
            m_conexao->queryValue(QStringLiteral("select dbo.stored_atualiza_sessao(:s)"), {sessao.left(20)});
            recarregaItens(chave, QString());
        }
    }
    // Writes the remainder of the last batch: in a load of 50 items, the grades of the final 8.
    gravaGradesPendentes(sessao);
    m_carregando = false;
    // The full reload left out after each item is done once here, which also brings the header and
    // totals up to date.
    Abre(chave);
}

// --- Divergences, totals and payment ----------------------------------------------------------------

void TConferenciaFaturaCia::AtualizaTotais()
{
    // Refreshes the summary figures from the database and, only while the header is being edited,
    // works out the two totals that the record itself holds. Outside an edit the fields cannot be
    // written, hence the early return.
    const ChaveFaturaCia chave = Chave();
    Dataset figuras(m_conexao, QStringLiteral("select * from dbo.faturacia_totais(:t, :f)"));
    figuras.setParamValues({chave.transportadora, chave.fatura});
    figuras.open();
    auto moeda = [&](const char* campo) { return figuras.fieldByName(QLatin1String(campo)).asCurrency().toText(2); };
    auto conta = [&](const char* campo) { return QString::number(figuras.fieldByName(QLatin1String(campo)).asLargeInt()); };
    // Filled by position, so the order here must match the order in which Totais is read.
    Totais = {moeda("total_fat_cia"),   conta("qtd_awbs"),       conta("qtd_ctes"),    moeda("total_cancelados"),
              moeda("total_nao_entregues"), moeda("total_liberados"), moeda("total_div_maior"), moeda("total_div_menor"),
              moeda("vl_desconto"),     moeda("vl_creditos"),    moeda("total_desconto_agente"), moeda("total_liq")};
    if (!EmEdicao())
        return;
    const Currency total =
        m_conexao
            ->queryValue(QStringLiteral("select coalesce(sum(valor), 0) from dbo.faturaciaitem where sig_transportadora = :t "
                                        "and fatura = :f"),
                         {chave.transportadora, chave.fatura})
            .value<Currency>();
    define("TOTAL_FAT_CIA", QVariant::fromValue(total));
    // Reads an amount for the sum and, on the way, turns a null into zero in the record, so the
    // fields used are stored as numbers.
    auto valor = [&](const char* campo) {
        const korv::db::Field& f = Qry_FaturaCia->fieldByName(QLatin1String(campo));
        if (f.isNull())
            define(campo, QVariant::fromValue(Currency()));
        return Qry_FaturaCia->fieldByName(QLatin1String(campo)).asCurrency();
    };
    // Commission and discount are taken off; the other three are added. A total of 1000 with 50 in
    // VL_COMISSAO, 30 in VL_DESCONTO, 15 in VL_IR, 20 in VL_CREDITOS and 5 in VL_DESPESAS_POSTAGEM
    // gives 960.
    const Currency liquido = valor("TOTAL_FAT_CIA") - valor("VL_COMISSAO") - valor("VL_DESCONTO") + valor("VL_IR") +
                             valor("VL_CREDITOS") + valor("VL_DESPESAS_POSTAGEM");
    define("TOTAL_LIQ", QVariant::fromValue(liquido));
}

void TConferenciaFaturaCia::AtualizaFiltroDivergencias(const QString& status, const QString& responsabilidade)
{
    // Options that match none of the texts below add no condition, so they list everything.
    // "Pendentes" with "Agente" gives STATUS_DIVERGENCIA = 'PENDENTE' and
    // RESPONSABILIDADE_DIVERGENCIA = 'AGENTE'.
    QStringList condicoes;
    if (status == QLatin1String("Pendentes"))
        condicoes << QStringLiteral("STATUS_DIVERGENCIA = 'PENDENTE'");
    else if (status == QLatin1String("Liberados"))
        condicoes << QStringLiteral("STATUS_DIVERGENCIA = 'LIBERADO'");
    const std::pair<const char*, const char*> responsaveis[] = {{"CIA", "CIA"}, {"Agente", "AGENTE"}, {"Liberado", "LIBERADO"}};
    for (const auto& [opcao, texto] : responsaveis)
        if (responsabilidade == QLatin1String(opcao))
            condicoes << QStringLiteral("RESPONSABILIDADE_DIVERGENCIA = '%1'").arg(QLatin1String(texto));
    // Kept in a member because Abre and the divergence updates reopen or refresh the grid and must
    // apply the same choice again.
    m_filtroDivergencias = condicoes.join(QStringLiteral(" and "));
    aplicaFiltroDivergencias();
}

// The filter names the grid's columns: it is set once the grid is open.
void TConferenciaFaturaCia::aplicaFiltroDivergencias()
{
    if (!Qry_Divergencias->isActive())
        return;
    // Switched off while the text changes, and switched on again only if there is a condition to
    // apply.
    Qry_Divergencias->setFiltered(false);
    Qry_Divergencias->setFilter(m_filtroDivergencias);
    Qry_Divergencias->setFiltered(!m_filtroDivergencias.isEmpty());
}

// Releases a divergence or puts it back to pending, with the manager's note, then refreshes the
// list and the totals.
void TConferenciaFaturaCia::TrataDivergencia(const QString& awb, bool liberado, const QString& obsGestor)
{
    if (!Aberta() || awb.trimmed().isEmpty())
        return;
    const ChaveFaturaCia chave = Chave();
    // The procedure takes both notes, so the clerk's stored one is read and sent back unchanged;
    // only the manager's note is new.
    const QString observacao =
        m_conexao
            ->queryValue(QStringLiteral("select obs_divergencia from dbo.faturaciaitem where sig_transportadora = :t and fatura = :f "
                                        "and num_awb = :a"),
                         {chave.transportadora, chave.fatura, awb.trimmed()})
            .toString();
    StoredProc trata(m_conexao, QStringLiteral("STORED_FATURACIAITEM_TRATA_DIVERGENCIAS"));
    korv::db::Params& p = trata.parameters();
    p.byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = chave.transportadora;
    p.byName(QStringLiteral("@FATURA")).value = chave.fatura;
    p.byName(QStringLiteral("@NUM_AWB")).value = awb.trimmed();
    p.byName(QStringLiteral("@STATUS_DIVERGENCIA")).value = liberado ? QStringLiteral("L") : QStringLiteral("P");
    p.byName(QStringLiteral("@OBS_DIVERGENCIA")).value = observacao;
    p.byName(QStringLiteral("@OBS_DIVERGENCIA_GESTOR")).value = obsGestor.trimmed();
    trata.execute();
    mensagem(QStringLiteral("Atualizado com sucesso!"), ConferenciaInformacao, false);
    Qry_Divergencias->refresh();
    aplicaFiltroDivergencias();
    // Comes after the filter, which may now hide the row: an item just released no longer appears
    // under "Pendentes", and there is then nothing to go back to.
    Qry_Divergencias->locate(QStringLiteral("NUM_AWB"), Variant(awb.trimmed()));
    AtualizaTotais();
    atualiza();
}

void TConferenciaFaturaCia::AtualizaObsDivergencia(const QString& observacao, const QString& responsabilidade)
{
    // Acts on the item under the cursor, which must be a stored one and not a row in edit.
    if (!Aberta() || ItemEmEdicao() || textoItem("NUM_AWB").isEmpty())
        return;
    const ChaveFaturaCia chave = Chave();
    const QString awb = textoItem("NUM_AWB");
    StoredProc atualizaObs(m_conexao, QStringLiteral("STORED_FATURACIAITEM_ATUALIZA_OBS_DIVERGENCIA"));
    korv::db::Params& p = atualizaObs.parameters();
    p.byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = chave.transportadora;
    p.byName(QStringLiteral("@FATURA")).value = chave.fatura;
    p.byName(QStringLiteral("@NUM_AWB")).value = awb;
    p.byName(QStringLiteral("@OBS_DIVERGENCIA")).value = observacao.trimmed();
    p.byName(QStringLiteral("@OBS_DIVERGENCIA_ATUALIZADO_POR")).value = m_usuario.left(15);
    p.byName(QStringLiteral("@RESPONSABILIDADE_DIVERGENCIA")).value = responsabilidade;
    atualizaObs.execute();
    mensagem(QStringLiteral("Observação atualizada com sucesso!"), ConferenciaInformacao, false);
    // Reads the items again and returns to the same AWB, so the clerk does not lose the place in
    // the grid.
    recarregaItens(chave, awb);
    AtualizaTotais();
    Qry_Divergencias->refresh();
    aplicaFiltroDivergencias();
    atualiza();
}

bool TConferenciaFaturaCia::PagarFatura()
{
    if (!Aberta() || EmEdicao())
        return false;
    const ChaveFaturaCia chave = Chave();
    StoredProc pagamento(m_conexao, QStringLiteral("STORED_FATURACIA_PAGAMENTO"));
    pagamento.parameters().byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = chave.transportadora;
    pagamento.parameters().byName(QStringLiteral("@FATURA")).value = chave.fatura;
    // The procedure decides whether the invoice can be paid. Its refusal is shown and reported as
    // false, not as Abort, and the invoice stays on screen without a reload.
    try {
        pagamento.execute();
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.userMessage(), ConferenciaErro, false);
        return false;
    }
    mensagem(QStringLiteral("Fatura paga com sucesso!"), ConferenciaInformacao, false);
    Abre(chave);
    return true;
}

// --- Earlier credits and discounts, manual entries ------------------------------------------------------

void TConferenciaFaturaCia::reabreCreditos()
{
    // AbreCreditos closes and reopens the dataset, so the filter and its switch are saved first
    // and put back after, keeping the clerk's choice from one Abre to the next.
    const QString filtro = Qry_Creditos->filter();
    const bool filtrado = Qry_Creditos->isFiltered();
    AbreCreditos(Texto("SIG_TRANSPORTADORA"));
    Qry_Creditos->setFilter(filtro);
    Qry_Creditos->setFiltered(filtrado);
    Qry_Lancamentos->close();
    Qry_Lancamentos->setParamValues({Texto("SIG_TRANSPORTADORA"), Texto("FATURA")});
    Qry_Lancamentos->open();
}

void TConferenciaFaturaCia::AbreCreditos(const QString& transportadora)
{
    Qry_Creditos->close();
    // Set by name because the query uses this one parameter in three places.
    Qry_Creditos->params().setValue(QStringLiteral("sig_transportadora"), transportadora);
    Qry_Creditos->open();
}

// Filters the earlier credits and returns two sums over the rows left: all the over-billing, and
// the part not yet used on an invoice. Rows of 40.00 used and 25.00 unused give 65.00 and 25.00.
// With the dataset closed both are zero and the choice is not kept.
std::pair<Currency, Currency> TConferenciaFaturaCia::AtualizaFiltroDescontos(const QString& responsabilidade)
{
    QString condicao;
    const std::pair<const char*, const char*> responsaveis[] = {{"CIA", "C"}, {"Agente", "A"}, {"Liberado", "L"}};
    // This query returns the responsibility as its stored letter, so the filter compares letters
    // here, not the words used in the divergence grid.
    for (const auto& [opcao, letra] : responsaveis)
        if (responsabilidade == QLatin1String(opcao))
            condicao = QStringLiteral("RESPONSABILIDADE_DIVERGENCIA = '%1'").arg(QLatin1String(letra));
    Currency todos, naoUsados;
    if (!Qry_Creditos->isActive())
        return {todos, naoUsados};
    Qry_Creditos->setFiltered(false);
    Qry_Creditos->setFilter(condicao);
    Qry_Creditos->setFiltered(!condicao.isEmpty());
    // The sum walks through all the rows; the bookmark brings the grid back to where it was.
    const korv::db::Bookmark marca = Qry_Creditos->bookmark();
    for (Qry_Creditos->first(); !Qry_Creditos->eof(); Qry_Creditos->next()) {
        const korv::db::Field& maior = Qry_Creditos->fieldByName(QStringLiteral("DIVERGENCIA_A_MAIOR"));
        if (maior.isNull())
            continue;
        todos += maior.asCurrency();
        // A credit is unused while no invoice number is recorded against it.
        if (Qry_Creditos->fieldByName(QStringLiteral("FATURA_DIFERENCA_DIVERGENCIA")).asString().trimmed().isEmpty())
            naoUsados += maior.asCurrency();
    }
    Qry_Creditos->gotoBookmark(marca);
    return {todos, naoUsados};
}

// Toggles the selected credit. One already in use is released at once, and the empty result tells
// the caller that there is nothing to confirm. An unused one changes nothing yet: the proposed
// amounts are returned, and ConfirmaCredito stores them.
std::optional<TConferenciaFaturaCia::UsoCredito> TConferenciaFaturaCia::UtilizarCredito()
{
    if (!Aberta() || !Qry_Creditos->isActive() || Qry_Creditos->isEmpty())
        return std::nullopt;
    auto campo = [&](const char* nome) -> const korv::db::Field& { return Qry_Creditos->fieldByName(QLatin1String(nome)); };
    const bool usado = !campo("FATURA_DIFERENCA_DIVERGENCIA").asString().trimmed().isEmpty();
    if (usado) {
        StoredProc utiliza(m_conexao, QStringLiteral("STORED_FATURACIAITEM_UTILIZA_CREDITO_DESCONTO"));
        korv::db::Params& p = utiliza.parameters();
        p.byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = Texto("SIG_TRANSPORTADORA");
        p.byName(QStringLiteral("@FATURA")).value = campo("FATURA").asString().trimmed();
        p.byName(QStringLiteral("@NUM_AWB")).value = campo("NUM_AWB").asString().trimmed();
        p.byName(QStringLiteral("@FATURA_DIFERENCA_DIVERGENCIA")).value = Texto("FATURA");
        // Release and use share one procedure; a release sends both amounts as null, while
        // ConfirmaCredito always sends at least the credit's value.
        p.byName(QStringLiteral("@VALOR_AGENTE")).value = Variant();
        p.byName(QStringLiteral("@VALOR_DESCONTO_CREDITO_FATURA")).value = Variant();
        utiliza.execute();
        mensagem(QStringLiteral("Removido com sucesso!"), ConferenciaInformacao, false);
        Abre(Chave());
        return std::nullopt;
    }
    const Currency menor = campo("DIVERGENCIA_A_MENOR").asCurrency();
    // The under-billed amount is proposed when it is not zero, otherwise the over-billed one: with
    // 0.00 and 18.40 the proposal is 18.40.
    UsoCredito uso{menor != Currency() ? menor : campo("DIVERGENCIA_A_MAIOR").asCurrency(), std::nullopt};
    // Only an item marked for discount from the agent proposes an agent amount, which is the
    // item's whole VALOR and not just the difference.
    if (campo("DIVERGENCIA_DESCONTO_AGENTE").asBoolean())
        uso.valorAgente = campo("VALOR").asCurrency();
    return uso;
}

void TConferenciaFaturaCia::ConfirmaCredito(Currency valor, std::optional<Currency> valorAgente)
{
    // Works on the credit under the cursor, so the grid must still be on the row for which
    // UtilizarCredito proposed the amounts.
    if (!Aberta() || !Qry_Creditos->isActive() || Qry_Creditos->isEmpty())
        return;
    StoredProc utiliza(m_conexao, QStringLiteral("STORED_FATURACIAITEM_UTILIZA_CREDITO_DESCONTO"));
    korv::db::Params& p = utiliza.parameters();
    p.byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = Texto("SIG_TRANSPORTADORA");
    // Two invoices are involved: this one is the earlier invoice that carries the difference, and
    // @FATURA_DIFERENCA_DIVERGENCIA below is the open one that uses it.
    p.byName(QStringLiteral("@FATURA")).value = Qry_Creditos->fieldByName(QStringLiteral("FATURA")).asString().trimmed();
    p.byName(QStringLiteral("@NUM_AWB")).value = Qry_Creditos->fieldByName(QStringLiteral("NUM_AWB")).asString().trimmed();
    p.byName(QStringLiteral("@FATURA_DIFERENCA_DIVERGENCIA")).value = Texto("FATURA");
    p.byName(QStringLiteral("@VALOR_AGENTE")).value = valorAgente ? Variant::fromValue(*valorAgente) : Variant();
    p.byName(QStringLiteral("@VALOR_DESCONTO_CREDITO_FATURA")).value = Variant::fromValue(valor);
    utiliza.execute();
    mensagem(QStringLiteral("Incluído com sucesso!"), ConferenciaInformacao, false);
    Abre(Chave());
}

void TConferenciaFaturaCia::IncluiLancamento(const QString& credito, const QString& desconto, const QString& justificativa)
{
    if (!Aberta())
        return;
    // Credit and discount are both required, so an entry for just one of them needs a zero typed
    // in the other.
    if (credito.trimmed().isEmpty() || desconto.trimmed().isEmpty() || justificativa.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Todos os campos em vermelho devem estar preenchidos!!!"), ConferenciaAviso, false);
        throw korv::db::Abort();
    }
    // Both texts are converted before anything is sent. If either is not a number the entry is
    // refused, and the message quotes the credit first when both are wrong.
    const std::optional<Currency> vlCredito = Currency::fromText(credito);
    const std::optional<Currency> vlDesconto = Currency::fromText(desconto);
    if (!vlCredito || !vlDesconto) {
        mensagem(QStringLiteral("'%1' não é um valor válido.").arg(!vlCredito ? credito.trimmed() : desconto.trimmed()), ConferenciaAviso,
                 false);
        throw korv::db::Abort();
    }
    StoredProc lancamento(m_conexao, QStringLiteral("STORED_IAE_FATURACIA_LANCAMENTO"));
    korv::db::Params& p = lancamento.parameters();
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    // A new entry has no number yet, so null is sent; ExcluiLancamento sends the number of the
    // selected row instead.
    p.byName(QStringLiteral("@ID_SEQ")).value = Variant();
    p.byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = Texto("SIG_TRANSPORTADORA");
    p.byName(QStringLiteral("@FATURA")).value = Texto("FATURA");
    p.byName(QStringLiteral("@DESCRICAO")).value = justificativa.trimmed();
    p.byName(QStringLiteral("@VL_CREDITO")).value = Variant::fromValue(*vlCredito);
    p.byName(QStringLiteral("@VL_DESCONTO")).value = Variant::fromValue(*vlDesconto);
    p.byName(QStringLiteral("@USUA_INCLUSAO")).value = m_usuario.left(15);
    lancamento.execute();
    Abre(Chave());
}

void TConferenciaFaturaCia::ExcluiLancamento()
{
    // Deletes the entry under the cursor without asking; any confirmation is up to the caller.
    if (!Aberta() || !Qry_Lancamentos->isActive() || Qry_Lancamentos->isEmpty())
        return;
    StoredProc lancamento(m_conexao, QStringLiteral("STORED_IAE_FATURACIA_LANCAMENTO"));
    for (korv::db::Param& param : lancamento.parameters())
        if (param.isInput())
            param.value = Variant();
    korv::db::Params& p = lancamento.parameters();
    p.byName(QStringLiteral("@TIPO")).value = QStringLiteral("E");
    p.byName(QStringLiteral("@ID_SEQ")).value = Qry_Lancamentos->fieldByName(QStringLiteral("ID_SEQ")).asLargeInt();
    p.byName(QStringLiteral("@SIG_TRANSPORTADORA")).value = Texto("SIG_TRANSPORTADORA");
    p.byName(QStringLiteral("@FATURA")).value = Texto("FATURA");
    lancamento.execute();
    Abre(Chave());
}

// Checks the typed carrier code. Only an explicit NÃO refuses it: the field is cleared so the code
// cannot be saved, the focus returns to it, and Abort stops whatever the caller was about to do
// next.
void TConferenciaFaturaCia::ConfereTransportadora()
{
    if (!EmEdicao() || vazio("SIG_TRANSPORTADORA"))
        return;
    const QString existe =
        m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_transportadora(:sigla)"), {Texto("SIG_TRANSPORTADORA")})
            .toString();
    if (existe == QStringLiteral("NÃO")) {
        define("SIG_TRANSPORTADORA", QVariant());
        mensagem(QStringLiteral("Transportadora não Existe."), ConferenciaAviso, false);
        if (Tela.foco)
            Tela.foco(QStringLiteral("SIG_TRANSPORTADORA"));
        throw korv::db::Abort();
    }
}

void TConferenciaFaturaCia::VencimentoProrrogadoAlterado()
{
    if (!EmEdicao())
        return;
    // The user and time stamps follow the extended due date: they are set when it has a value and
    // removed when it is cleared, so no stamp remains without a date.
    const bool sem = vazio("VENCIMENTO_PRORROGADO");
    define("VENCIMENTO_PRORROGADO_USUARIO", sem ? QVariant() : QVariant(m_usuario.left(15)));
    define("VENCIMENTO_PRORROGADO_DATA", sem ? QVariant() : QVariant(QDateTime::currentDateTime()));
}

void TConferenciaFaturaCia::LimpaVencimento()
{
    // Gravar requires this date, so once it is cleared the invoice cannot be saved until another
    // one is given.
    if (EmEdicao())
        define("VENCIMENTO_FAT", QVariant());
}
