/*
 * Opens, searches and filters the record sets behind the commission screen, for one agent at a
 * time. The constructor obtains a screen key from the database and creates the views without
 * opening them; DefineAgente then stores the agent, whose text the opening methods pass as a
 * parameter. When the current row moves, DocumentoMudou reopens the details of the payment
 * document and LiberadoMudou notes the period of a released row, both writing the shared
 * PeriodoInicio and PeriodoFim. Searches answer through their return value and send refusals to
 * mensagem. The agent must be set before a view is opened, and Documentos must be open before its
 * details can be.
 */
#include "payables/modelo/UVisoesComissao.h"

#include <QDate>
#include <QDateTime>

#include "payables/modelo/UMovimentoComissao.h"

using korv::db::Dataset;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

const QString kObrigatorioGrupoNd = QStringLiteral("Obrigatório preencher os Campos [ Grp ], [ Nº ND ]. ");

// The descending number also decides LocalizaDataPagamento: with two documents paid on the same
// day, the walk meets the higher number first.
const QString kSqlDocumentos = QStringLiteral(
    "select h.numero, h.periodo_de, h.periodo_ate, h.total, h.data_pagamento, h.data_pagamento_postergada, h.descricao, "
    "h.vl_desconto, h.obs_desconto, h.pendencia, h.cod_cnpj_cpf_agente, h.nr_historico, h.sig_agente "
    "from comissao_agentes.movimentocomissao_historico h where h.sig_agente = :sig_agente order by h.numero desc");

// DocumentoMudou supplies the values by position, agent first and document number second, so the
// order of the two placeholders must stay as it is.
const QString kSqlNdsDocumento = QStringLiteral(
    "select m.cod_grupoempresa, m.num_nd, m.comissao_ref, m.peso_taxado, m.vl_tx_comissao, m.vl_tx_emergencia, "
    "m.vl_tx_redespacho, m.vl_tx_sedex, m.tot_valores, m.status_por, m.sig_agente, m.sequencia "
    "from comissao_agentes.movimentocomissao m where m.sig_agente = :sig_agente and m.num_historico = :numero "
    "order by m.cod_grupoempresa, m.num_nd, m.comissao_ref");

// One ND's commission across agents; the liability this screen worked out names a situation for
// a side without an entry's own.
const QString kSqlConsulta = QStringLiteral(
    "select m.sig_agente, m.cod_grupoempresa, m.num_nd, m.comissao_ref, "
    "case m.status when 'B' then 'PAGO' when 'X' then 'BANIDO' when 'D' then 'DUPLICADO' "
    "else case when m.liberado_para_pgto then 'LIBERADO' else 'PENDENTE' end end as status, "
    "coalesce(m.situacao, c.situacao) as situacao, m.peso_taxado, m.vl_tx_emergencia, m.vl_tx_redespacho, m.vl_tx_comissao, "
    "m.vl_tx_sedex, m.vl_hot, dbo.getvlcomplemento(m.sig_agente, m.cod_grupoempresa, m.num_nd, m.comissao_ref) as complemento, "
    "dbo.getvlcomplemento(m.sig_agente, m.cod_grupoempresa, m.num_nd, m.comissao_ref) + coalesce(m.tot_valores, 0) as tot_valores, "
    "to_char(m.periodo_inicial, 'DD/MM/YYYY') as periodo_inicial, to_char(m.periodo_final, 'DD/MM/YYYY') as periodo_final, "
    "coalesce(m.vl_tx_advalorem, 0) as vl_tx_advalorem "
    "from comissao_agentes.movimentocomissao m "
    "left join comissao_agentes.movimentocomissaocache c on c.cod_grupoempresa = m.cod_grupoempresa "
    "and c.numero_nd = m.num_nd and c.comissao_ref = m.comissao_ref and c.sig_agente = m.sig_agente "
    "and c.tipo = 'P' and c.chave_tela = comissao_agentes.chave_tela_comissao() "
    "where m.num_nd = :nd and m.cod_grupoempresa = :grupo and m.comissao_ref = :comissao "
    "order by m.sig_agente, m.sequencia");

// Blank text, letters and numbers too large for an int give false and leave `valor` at 0. Spaces
// around the digits are accepted: " 12 " gives 12.
bool inteiro(const QString& texto, int& valor)
{
    bool ok = false;
    valor = texto.trimmed().toInt(&ok);
    return ok;
}

// An invalid date comes out as an empty string, which then stands for "no period". The capital MM
// matters: in Qt formats mm means minutes.
QString diaDoValor(const Variant& valor)
{
    return valor.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

QString OrdenacaoGrid::clica(const QString& campo)
{
    // A plain click discards the columns gathered so far. From the initial state, two clicks on A
    // give "A ASC" and then "A DESC"; the flag belongs to the grid and not to a column.
    if (!multi) {
        lista = campo;
        const bool ascendente = !alterna;
        alterna = !alterna;
        return campo + (ascendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    // Works on a copy, because replace changes the string it is called on and `lista` must keep
    // its directions. "A ASC,B" is compared as the names A and B.
    const QStringList campos = QString(lista).replace(QStringLiteral(" ASC"), QString()).replace(QStringLiteral(" DESC"), QString())
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    bool presente = false;
    for (const QString& c : campos)
        presente = presente || c.trimmed().compare(campo, Qt::CaseInsensitive) == 0;
    // `lista` holds the last column without a direction; the flag supplies it on return. Starting
    // clear with Ctrl held, A gives "A ASC", then B gives "A ASC,B ASC", and B again flips the
    // flag for "A ASC,B DESC". Adding C then fixes B's direction in the list: "A ASC,B DESC,C
    // DESC".
    if (presente)
        alterna = !alterna;
    else if (lista.isEmpty())
        lista = campo;
    else
        lista += (alterna ? QStringLiteral(" ASC,") : QStringLiteral(" DESC,")) + campo;
    return lista + (alterna ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

// The status letter wins over `liberado`, so a paid entry shows PAGO whatever the flag says. The
// case expression in kSqlConsulta repeats these rules and has to change together with them.
QString StatusExibidoComissao(const QString& status, bool liberado)
{
    if (status == QLatin1String("B"))
        return QStringLiteral("PAGO");
    if (status == QLatin1String("X"))
        return QStringLiteral("BANIDO");
    if (status == QLatin1String("D"))
        return QStringLiteral("DUPLICADO");
    return liberado ? QStringLiteral("LIBERADO") : QStringLiteral("PENDENTE");
}

TVisoesComissao::TVisoesComissao(korv::db::Connection* comissao, QObject* parent) : QObject(parent), m_comissao(comissao)
{
    // `comissao` is used at once, so it can't be null. The key is kept as text for RestauraChave,
    // since a replacement connection has to continue under the same one.
    m_chaveTela = comissao->queryValue(QStringLiteral("select comissao_agentes.inicia_tela_comissao()")).toString();
    Pendente = visao(QStringLiteral("STORED_VIEW_COMISSAO_PENDENTE"));
    Liberado = visao(QStringLiteral("STORED_VIEW_COMISSAO_LIBERADO"));
    Banido = visao(QStringLiteral("STORED_VIEW_COMISSAO_BANIDO"));
    Lancamentos = visao(QStringLiteral("STORED_VIEW_COMISSAO_LANCAMENTOS"));
    TotalLancamentos = visao(QStringLiteral("STORED_VIEW_COMISSAO_TOTAL_LANCAMENTOS"));
    Passivo = visao(QStringLiteral("STORED_VIEW_COMISSAO_PASSIVO"));
    PerdaAgente = visao(QStringLiteral("STORED_VIEW_COMISSAO_PERDA_AGENTE"));
    TotalGeral = visao(QStringLiteral("STORED_VIEW_COMISSAO_TOTAL_GERAL"));
    // The component names the payment dialog and the report options know them by.
    Liberado->setObjectName(QStringLiteral("STORED_VIEW_Liberado"));
    TotalGeral->setObjectName(QStringLiteral("STORED_VIEW_Total_Geral"));
    Pagos = visao(QStringLiteral("STORED_VIEW_COMISSAO_PAGOS"));
    OutrosPagos = visao(QStringLiteral("STORED_VIEW_COMISSAO_OUTROS_LANCAMENTOS_PAGOS"));
    // The same procedure is created twice because the two lists of a document are open together,
    // with different values of @EMPRESA_REF.
    LancamentosDocumentoK = visao(QStringLiteral("STORED_VIEW_COMISSAO_HistoricoLancamentosItem"));
    LancamentosDocumentoV = visao(QStringLiteral("STORED_VIEW_COMISSAO_HistoricoLancamentosItem"));
    Documentos = new Dataset(comissao, kSqlDocumentos, this);
    NdsDocumento = new Dataset(comissao, kSqlNdsDocumento, this);
    Consulta = new Dataset(comissao, kSqlConsulta, this);
    // These three don't pass through visao(), which registers the procedures, so they are added
    // here. Left out, they would stay open with the former agent's rows after FechaTodas.
    for (Dataset* d : {Documentos, NdsDocumento, Consulta})
        m_todas.push_back(d);
}

TVisoesComissao::~TVisoesComissao()
{
    // An exception leaving a destructor would end the program, so a failed call is swallowed here.
    try {
        // m_comissao is a QPointer and turns null if the connection object was destroyed before
        // this one.
        if (m_comissao && m_comissao->isOpen())
            m_comissao->execute(QStringLiteral("select comissao_agentes.encerra_tela_comissao()"));
    } catch (const std::exception&) {
        // A lost connection takes nothing of this screen with it but rows nobody reads.
    }
}

void TVisoesComissao::RestauraChave(korv::db::Connection& conexao) const
{
    // Calls the function with the stored key, where the constructor calls it without one.
    // kSqlConsulta finds its cached rows by comparing their key with chave_tela_comissao().
    conexao.queryValue(QStringLiteral("select comissao_agentes.inicia_tela_comissao(:chave)"), {m_chaveTela});
}

// Creating a procedure here also enters it in m_todas, so that FechaTodas closes it on a change of
// agent. `this` is the parent and owns it.
StoredProc* TVisoesComissao::visao(const QString& nome)
{
    auto* proc = new StoredProc(m_comissao, nome, this);
    proc->setCommandTimeout(999999);
    m_todas.push_back(proc);
    return proc;
}

void TVisoesComissao::mensagem(const QString& texto, int icone)
{
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

void TVisoesComissao::DefineAgente(const QString& agente)
{
    // Closing comes first so that no view keeps showing the previous agent's rows under the new
    // code. Nothing is reopened here. The code is cut to three capitals: " abcd " becomes "ABC".
    FechaTodas();
    Agente = agente.trimmed().toUpper().left(3);
}

void TVisoesComissao::FechaTodas()
{
    for (Dataset* d : m_todas)
        d->close();
    // The period belongs to a row of a view that has just been closed. PassivoInicio and
    // PassivoFim are kept, so AbrePassivo can still send them.
    PeriodoInicio.clear();
    PeriodoFim.clear();
}

// Filters and sorts chosen on a view go when it is reopened (the totals' own filter stays).
void TVisoesComissao::AbreVisaoAgente(Dataset* visao)
{
    visao->close();
    visao->setSort(QString());
    if (visao == TotalGeral) {
        // Periods with no entry of any kind (only other entries) stay out of the totals.
        visao->setRecordFilter([](const auto& valor) { return valor(QStringLiteral("quant_geral")).toLongLong() > 0; });
        visao->setFiltered(true);
    } else {
        visao->setRecordFilter({});
        visao->setFiltered(false);
    }
    // Procedures take the agent by name, plain queries by position. With a single value supplied,
    // Documentos is the one plain query that fits: NdsDocumento needs two values and Consulta
    // three.
    if (auto* proc = qobject_cast<StoredProc*>(visao))
        proc->parameters().byName(QStringLiteral("@SIG_AGENTE")).value = Agente;
    else
        visao->setParamValues({Agente});
    visao->open();
}

void TVisoesComissao::AbrePassivo(bool gerar, const QString& inicio, const QString& fim)
{
    // Without `gerar` the two period arguments are ignored and the last period worked out is sent
    // again.
    if (gerar) {
        PassivoInicio = inicio;
        PassivoFim = fim;
    }
    // Passivo is opened first and is the one view that can receive @GERAR as true; PerdaAgente
    // follows with false, so the work is requested once. Unlike AbreVisaoAgente, this loop leaves
    // sort and filter settings alone.
    for (StoredProc* visao : {Passivo, PerdaAgente}) {
        visao->close();
        korv::db::Params& p = visao->parameters();
        p.byName(QStringLiteral("@SIG_AGENTE")).value = Agente;
        p.byName(QStringLiteral("@GERAR")).value = gerar && visao == Passivo;
        // A period not chosen yet goes as a Variant without a value, not as empty text.
        p.byName(QStringLiteral("@PERIODO_INICIAL")).value = PassivoInicio.isEmpty() ? Variant() : Variant(PassivoInicio);
        p.byName(QStringLiteral("@PERIODO_FINAL")).value = PassivoFim.isEmpty() ? Variant() : Variant(PassivoFim);
        visao->open();
    }
}

void TVisoesComissao::LiberadoMudou(Dataset* visao)
{
    // With no row to read, the period noted earlier stays in place.
    if (!visao->isActive() || visao->isEmpty())
        return;
    // PerdaAgente names its columns by their captions. The accents in them are why the names go
    // through fromUtf8. A column that isn't found leaves its half of the period unchanged.
    const char* inicio = visao == PerdaAgente ? "Período de" : "PERIODO_INICIAL";
    const char* fim = visao == PerdaAgente ? "Período Até" : "PERIODO_FINAL";
    if (const auto* f = visao->findField(QString::fromUtf8(inicio)))
        PeriodoInicio = diaDoValor(f->value());
    if (const auto* f = visao->findField(QString::fromUtf8(fim)))
        PeriodoFim = diaDoValor(f->value());
}

// Reads the current row of Documentos, so the caller must first make sure there is one, as
// DocumentoMudou does.
void TVisoesComissao::abreDocumentoLancamentos(StoredProc* visao, const QString& empresa)
{
    visao->close();
    korv::db::Params& p = visao->parameters();
    p.byName(QStringLiteral("@SIG_AGENTE")).value = Documentos->fieldByName(QStringLiteral("SIG_AGENTE")).value();
    p.byName(QStringLiteral("@NUM_HISTORICO")).value = Documentos->fieldByName(QStringLiteral("NUMERO")).value();
    p.byName(QStringLiteral("@EMPRESA_REF")).value = empresa;
    visao->open();
}

void TVisoesComissao::DocumentoMudou()
{
    // The details are closed before the check, so an empty document list doesn't leave the
    // previous document's entries on display. In that case the period is not touched.
    NdsDocumento->close();
    LancamentosDocumentoK->close();
    LancamentosDocumentoV->close();
    if (!Documentos->isActive() || Documentos->isEmpty())
        return;
    PeriodoInicio = diaDoValor(Documentos->fieldByName(QStringLiteral("PERIODO_DE")).value());
    PeriodoFim = diaDoValor(Documentos->fieldByName(QStringLiteral("PERIODO_ATE")).value());
    NdsDocumento->setParamValues({Documentos->fieldByName(QStringLiteral("SIG_AGENTE")).value(),
                                  Documentos->fieldByName(QStringLiteral("NUMERO")).value()});
    NdsDocumento->open();
    abreDocumentoLancamentos(LancamentosDocumentoK, QStringLiteral("K"));
    abreDocumentoLancamentos(LancamentosDocumentoV, QStringLiteral("V"));
}

TVisoesComissao::PaginaExtrato TVisoesComissao::LocalizaNDExtrato(const QString& grupo, const QString& nd)
{
    int g = 0, n = 0;
    // Both numbers are checked before any view is reopened, so a refusal leaves filters and sorts
    // as they were.
    if (!inteiro(grupo, g) || !inteiro(nd, n)) {
        mensagem(kObrigatorioGrupoNd, ComissaoInformacao);
        if (Tela.foco)
            Tela.foco(QStringLiteral("grupo"));
        return PaginaExtrato::Nenhuma;
    }
    // The order decides the answer when an ND is in more than one view: found in both Pendente and
    // Banido, it is reported as Pendentes.
    const std::pair<Dataset*, PaginaExtrato> ordem[] = {
        {Pendente, PaginaExtrato::Pendentes}, {Liberado, PaginaExtrato::Liberadas}, {Banido, PaginaExtrato::Duplicidades}};
    for (const auto& [visao, pagina] : ordem) {
        // Reopening drops a filter that could hide the ND, along with the user's sort. Views after
        // the one that matches are not reached and keep theirs.
        AbreVisaoAgente(visao);
        if (visao->locate(QStringLiteral("COD_GRUPOEMPRESA;NUM_ND"), {g, n}))
            return pagina;
    }
    mensagem(QStringLiteral("Busca não Encontrada."), ComissaoInformacao);
    return PaginaExtrato::Nenhuma;
}

bool TVisoesComissao::LocalizaNd(Dataset* visao, const QString& grupo, const QString& nd, const QString& referencia)
{
    int g = 0, n = 0;
    bool achou = false;
    // Searches the view as it stands, with its filter in force, and doesn't open it. Text that
    // isn't a number, a closed view and a missing ND all end in the same message.
    if (inteiro(grupo, g) && inteiro(nd, n) && visao->isActive()) {
        // The key columns have different names in these views; the values keep the order group,
        // number, reference.
        if (visao == PerdaAgente)
            achou = visao->locate(QStringLiteral("Grp;Nº ND;Ref."), {g, n, referencia});
        else if (visao == Passivo)
            achou = visao->locate(QStringLiteral("COD_GRUPOEMPRESA;NUMERO_ND;COMISSAO_REF"), {g, n, referencia});
        else
            achou = visao->locate(QStringLiteral("COD_GRUPOEMPRESA;NUM_ND;COMISSAO_REF"), {g, n, referencia});
    }
    if (!achou)
        mensagem(QStringLiteral("ND não localizada!"), ComissaoInformacao);
    return achou;
}

bool TVisoesComissao::PesquisaPagos(const QString& data, const QString& grupo, const QString& nd)
{
    // Strips the edit mask, so an untouched "__/__/____" counts as no date. A half-typed
    // "01/__/____" leaves "01" and is refused below as invalid.
    const QString digitada = QString(data).remove(QLatin1Char('_')).remove(QLatin1Char('/')).trimmed();
    // Reopening removes the filter of the previous search, so after an invalid date the list shows
    // the agent's entries unfiltered.
    AbreVisaoAgente(Pagos);
    if (!digitada.isEmpty()) {
        const QDate dia = QDate::fromString(data.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!dia.isValid()) {
            mensagem(QStringLiteral("'%1' não é uma data válida.").arg(data.trimmed()), ComissaoInformacao);
            return false;
        }
        // The whole day: an entry paid at midnight sharp belongs to it too.
        Pagos->setRecordFilter([dia](const auto& valor) {
            return valor(QStringLiteral("STATUS_DATAHORA")).toDateTime().date() == dia;
        });
        Pagos->setFiltered(true);
    }
    int g = 0, n = 0;
    // The day filter is already set at this point and stays when group or ND is refused or not
    // found. A date typed alone therefore still narrows the list, although the result is false.
    if (!inteiro(grupo, g) || !inteiro(nd, n)) {
        mensagem(kObrigatorioGrupoNd, ComissaoInformacao);
        if (Tela.foco)
            Tela.foco(QStringLiteral("grupo"));
        return false;
    }
    if (Pagos->locate(QStringLiteral("COD_GRUPOEMPRESA;NUM_ND"), {g, n}))
        return true;
    mensagem(QStringLiteral("Busca não Encontrada."), ComissaoInformacao);
    return false;
}

void TVisoesComissao::FiltraOutrosPagos(const QString& data, const QString& descricao, const QString& empresa)
{
    // The date is kept as typed because it is compared below as text with data_pagto. It isn't
    // validated: a date equal to no row's text empties the list.
    const QString dia = QString(data).remove(QLatin1Char('_')).remove(QLatin1Char('/')).trimmed().isEmpty() ? QString()
                                                                                                               : data.trimmed();
    const QString inicio = descricao.trimmed();
    const QString firma = empresa == QLatin1String("Todas") ? QString() : empresa;
    AbreVisaoAgente(OutrosPagos);
    if (!dia.isEmpty() || !inicio.isEmpty() || !firma.isEmpty()) {
        // The texts are captured by value because the filter is used after this method has
        // returned. The conditions add up, and an empty one lets every row pass.
        OutrosPagos->setRecordFilter([dia, inicio, firma](const auto& valor) {
            return (dia.isEmpty() || valor(QStringLiteral("data_pagto")).toString() == dia)
                   && (inicio.isEmpty() || valor(QStringLiteral("DS_LANCAMENTO_TIPO")).toString().startsWith(inicio, Qt::CaseInsensitive))
                   && (firma.isEmpty() || valor(QStringLiteral("Empresa")).toString().startsWith(firma, Qt::CaseInsensitive));
        });
        OutrosPagos->setFiltered(true);
    }
}

void TVisoesComissao::FiltraSituacaoSelecionada()
{
    if (!Pendente->isActive() || Pendente->isEmpty())
        return;
    const QString situacao = Pendente->fieldByName(QStringLiteral("SITUACAO")).asString();
    if (situacao.isEmpty())
        return;
    // Exact comparison, capitals included, against a copy taken from the selected row, since the
    // filter may later run with another row current.
    Pendente->setRecordFilter([situacao](const auto& valor) { return valor(QStringLiteral("SITUACAO")).toString() == situacao; });
    Pendente->setFiltered(true);
}

void TVisoesComissao::RemoveFiltroSituacao()
{
    // Sort and open state are kept, whereas AbreVisaoAgente would reset the sort and read the rows
    // again.
    Pendente->setRecordFilter({});
    Pendente->setFiltered(false);
}

void TVisoesComissao::EscreveFiltroSituacao(const QString& trecho)
{
    // An empty text keeps the filter in force; removing it is left to RemoveFiltroSituacao.
    if (trecho.isEmpty())
        return;
    Pendente->setRecordFilter([trecho](const auto& valor) {
        return valor(QStringLiteral("SITUACAO")).toString().contains(trecho, Qt::CaseInsensitive);
    });
    Pendente->setFiltered(true);
}

bool TVisoesComissao::ConsultaNd(const QString& grupo, const QString& nd, const QString& referencia)
{
    if (grupo.trimmed().isEmpty() || nd.trimmed().isEmpty()) {
        mensagem(QStringLiteral("Os campos de Grupo e ND devem estar preenchidos!!!"), 0);
        return false;
    }
    int g = 0, n = 0;
    // Closed before the numbers are read, so that text such as "12a" ends in the not-found message
    // and not in the rows of an earlier lookup. Empty fields return before this and leave those
    // rows open.
    Consulta->close();
    if (inteiro(grupo, g) && inteiro(nd, n)) {
        // The number goes before the group, following the order of the placeholders in
        // kSqlConsulta.
        Consulta->setParamValues({n, g, referencia});
        Consulta->open();
    }
    if (!Consulta->isActive() || Consulta->isEmpty()) {
        mensagem(QStringLiteral("ND não encontrada na comissão!!!"), ComissaoInformacao);
        return false;
    }
    return true;
}

bool TVisoesComissao::LocalizaDataPagamento(const QString& texto)
{
    const QDate dia = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!dia.isValid()) {
        mensagem(QStringLiteral("Data invalida!"), ComissaoErro);
        return false;
    }
    // No message here or for a date without a payment: the caller learns of both through the false
    // result.
    if (!Documentos->isActive() || Documentos->isEmpty())
        return false;
    // The rows are walked unseen; only the document found becomes current, with its entries.
    const korv::db::Bookmark atual = Documentos->bookmark();
    korv::db::Bookmark achado;
    Documentos->disableControls();
    // next() still runs once after a match, before the condition ends the loop. That is why the
    // row is remembered by a bookmark and not by staying on it.
    for (Documentos->first(); !Documentos->eof() && !achado.isValid(); Documentos->next())
        if (Documentos->fieldByName(QStringLiteral("DATA_PAGAMENTO")).asDateTime().date() == dia)
            achado = Documentos->bookmark();
    // Goes back to the starting row before the controls are enabled, so a failed search leaves the
    // selection where it was. If the match is that same row, no second move is made and the result
    // is still true.
    Documentos->gotoBookmark(atual);
    Documentos->enableControls();
    if (achado.isValid() && !(achado == atual))
        Documentos->gotoBookmark(achado);
    return achado.isValid();
}
