/*
 * Keeps one air waybill in a set of datasets, together with the values read along with it, and
 * moves it through search, new record, change and cancel. Pesquisar settles the key, opens
 * Qry_Awb, then the note and bag lists, and fills the held values from that one record; abreAWB
 * goes the same way with a preset key. Incluir and Alterar put the same Qry_Awb into Insert or
 * Edit, and Cancelar takes it out again. Refusals go through mensagem, and a finished change of
 * state ends in the signal mudou. RecalcularAWB is shared by these steps: searching and adding
 * reset it, and while it is set Alterar skips its guards.
 */
#include "airwaybills/modelo/UAWB.h"


using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::Field;
using korv::db::Variant;

// MarcaCalculo is assigned one of these three texts, so each is both a state and a caption. The
// member's initialiser in the header copies NaoCalculado, so a TAWB must not be built during
// static initialisation of another source file.
const QString TAWB::Calculado = QStringLiteral("Calculado.  [Sim]");
const QString TAWB::NaoCalculado = QStringLiteral("Calculado.  [Não]");
const QString TAWB::NDNaoCalculada = QStringLiteral("ND Calculada. [Não]");

namespace {

// Compared whole and case-sensitively with the trimmed EMBALAGEM; any other spelling leaves the
// bag rule out.
const QString kSacoColetor = QStringLiteral("SACO KORVELTA");
// The branch whose waybills are never delivered straight from the waybill.
const QString kSiglaSemEntregaDireta = QStringLiteral("SAO");

// A closed dataset, an unknown field and a null all come back as an empty string, so callers may
// ask before anything is open but cannot tell the three apart.
QString textoCampo(const Dataset& dataset, const QString& nome)
{
    const Field* field = dataset.isActive() ? dataset.findField(nome) : nullptr;
    return field && !field->isNull() ? field->asString().trimmed() : QString();
}

// Unlike textoCampo this does not test whether the dataset is open, so the caller must have opened
// it. Null counts as zero, which lets an unfilled charge enter a sum.
Currency moedaCampo(const Dataset& dataset, const char* nome)
{
    const Field& field = dataset.fieldByName(QLatin1String(nome));
    return field.isNull() ? Currency() : field.asCurrency();
}

// "0.00" as the total edit shows it: decimal comma, no thousands separator.
QString textoTotal(Currency valor)
{
    return valor.toText(2).remove(QLatin1Char('.'));
}

// The shortest decimal form of a total ("42,5", "120").
QString textoCurto(const Variant& valor)
{
    if (korv::db::isNullValue(valor))
        return {};
    QString texto = valor.value<Currency>().toText(4).remove(QLatin1Char('.'));
    // The test for the comma protects the zeros of the whole part: "120,0000" loses its decimals
    // and then the comma, and the loop stops at "120"; "42,5000" stops at "42,5".
    while (texto.contains(QLatin1Char(',')) && (texto.endsWith(QLatin1Char('0')) || texto.endsWith(QLatin1Char(','))))
        texto.chop(1);
    return texto;
}

Variant nuloSeVazio(const QString& texto)
{
    // Blank text becomes null, so a session without a CNPJ leaves the field null instead of
    // storing an empty string.
    return texto.trimmed().isEmpty() ? Variant() : Variant(texto.trimmed());
}

}  // namespace

// Only builds the datasets; none is opened here, and each gets its key through setParamValues just
// before its open. The inner join means that a waybill whose carrier is not in dbo.transportadora
// is not found.
TAWB::TAWB(korv::db::Connection* conexao, SessaoAWB sessao, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_sessao(std::move(sessao))
{
    // The record with its version (the change is stored only over the row it began from), the
    // carrier's type and whether the carrier is an agent: one read.
    Qry_Awb = new Dataset(conexao,
                          QStringLiteral("select a.*, dbo.getdsservicoawb(a.sig_transportadora, a.awb) as descricao_do_servico, "
                                         "a.xmin::text as versao_registro, t.tipo_transp as tipo_transp_cia, "
                                         "dbo.getawbfaturacia(a.sig_transportadora, a.awb) as fatura_cia, "
                                         "dbo.isagente(a.sig_transportadora) as transp_agente, "
                                         "(select c.sig_estado from dbo.cidade c where c.codigo = a.cod_cidade) as uf_destinatario, "
                                         "(select c.descricao from dbo.cidade c where c.codigo = a.cod_cidade) as cidade_destinatario, "
                                         "t.carga_prioritaria as cia_prioritaria "
                                         "from dbo.awb a join dbo.transportadora t on t.sigla = a.sig_transportadora "
                                         "where a.awb = :AWB and a.sig_transportadora = :SIG_TRANSPORTADORA"),
                          this);
    Qry_Awb->setObjectName(QStringLiteral("Qry_Awb"));
    // The append() in Incluir is what brings a fresh record here for its defaults.
    Qry_Awb->onNewRecord = [this](Dataset& awb) { preencheNovoAWB(awb); };
    // autorizaconfrete is no stored column of the note: the query supplies it as 0 on every row it
    // reads.
    Qry_AwbNds = new Dataset(conexao,
                             QStringLiteral("select i.*, 0 as autorizaconfrete from dbo.awb_nds i where i.sig_awb = :AWB "
                                            "and i.sig_transportadora = :SIG_TRANSPORTADORA order by i.numero_nd"),
                             this);
    Qry_AwbNds->setObjectName(QStringLiteral("Qry_AwbNds"));
    Qry_AwbNds->onNewRecord = [](Dataset& item) { item.fieldByName(QStringLiteral("WEB")).setAsString(QStringLiteral("N")); };
    Qry_View_CADNDAWB = new Dataset(conexao,
                                    QStringLiteral("select * from dbo.view_cadndawb where sig_awb = :SIG_AWB and "
                                                   "sig_transportadora = :SIG_TRANSPORTADORA order by dh_inclusao"),
                                    this);
    Qry_View_CADNDAWB->setObjectName(QStringLiteral("Qry_View_CADNDAWB"));
    Qry_View_CadAwb_Sacos = new Dataset(conexao,
                                        QStringLiteral("select * from dbo.view_cadawb_sacos where awb = :AWB and "
                                                       "sig_transportadora = :SIG_TRANSPORTADORA"),
                                        this);
    Qry_View_CadAwb_Sacos->setObjectName(QStringLiteral("Qry_View_CadAwb_Sacos"));
    qry_Confirmacao_Voo = new Dataset(conexao,
                                      QStringLiteral("select id_confirmacao_voo, qtdevol_embarcado, voo, data_previsao_voo, "
                                                     "data_chegada_voo, via_voo, via_voo_destino, obs_voo "
                                                     "from dbo.awb_confirmacao_voo where awb = :AWB and "
                                                     "sig_transportadora = :SIG_TRANSPORTADORA order by id_confirmacao_voo desc"),
                                      this);
    qry_Confirmacao_Voo->setObjectName(QStringLiteral("qry_Confirmacao_Voo"));
    // Carrier first, then number: the reverse of the other queries here. setParamValues takes the
    // values by position, so the order must be swapped with it.
    qryAwbPedido = new Dataset(conexao,
                               QStringLiteral("select sig_transportadora, awb, sig_grupo, cd_prefixo, cd_pedido, dt_inclusao, "
                                              "ds_usuainclusao from dbo.awb_pedido where sig_transportadora = :t and awb = :a "
                                              "order by cd_pedido"),
                               this);
    qryAwbPedido->setObjectName(QStringLiteral("qryAwbPedido"));
    Qry_View_CADAWB_SacosUnitizador =
        new Dataset(conexao,
                    QStringLiteral("select * from dbo.view_cadawb_sacos_unitizador where awb = :AWB and "
                                   "sig_transportadora = :SIG_TRANSPORTADORA order by numero_unitizador"),
                    this);
    Qry_View_CADAWB_SacosUnitizador->setObjectName(QStringLiteral("Qry_View_CADAWB_SacosUnitizador"));
}

// --- Helpers -------------------------------------------------------------------------------------

void TAWB::mensagem(const QString& texto, int icone)
{
    // Kept before the hook runs and also without one, so a caller with no window can still read
    // why an action was refused.
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

bool TAWB::pergunta(const QString& texto)
{
    UltimaMensagem = texto;
    // Without a hook the answer is No, so a hidden change keeps its issue date in Alterar.
    return Tela.pergunta ? Tela.pergunta(texto) : false;
}

QString TAWB::Campo(const char* nome) const
{
    return textoCampo(*Qry_Awb, QLatin1String(nome));
}

void TAWB::defineCampo(const char* nome, const QVariant& valor)
{
    // Needs the record in Insert or Edit: Alterar calls this after edit(), and ckTarifaClick after
    // testing EmEdicao.
    Qry_Awb->fieldByName(QLatin1String(nome)).setValue(valor);
}

bool TAWB::EmEdicao() const
{
    return Qry_Awb->state() == DatasetState::Insert || Qry_Awb->state() == DatasetState::Edit;
}

bool TAWB::ItemEmEdicao() const
{
    return Qry_AwbNds->state() == DatasetState::Insert || Qry_AwbNds->state() == DatasetState::Edit;
}

QString TAWB::TextoStatus(const QString& status)
{
    if (status == QLatin1String("L"))
        return QStringLiteral("LIBERADO");
    if (status == QLatin1String("C"))
        return QStringLiteral("CANCELADO");
    if (status == QLatin1String("E"))
        return QStringLiteral("ENTREGUE");
    if (status == QLatin1String("R"))
        return QStringLiteral("EM ROMANEIO");
    if (status == QLatin1String("T"))
        return QStringLiteral("EM TRANSFERÊNCIA");
    if (status == QLatin1String("X"))
        return QStringLiteral("PENDENTE");
    // No status, as with no waybill open, stays blank; a code other than the six above is still
    // shown, under this text.
    return status.isEmpty() ? QString() : QStringLiteral("NÃO IMPLEMENTADO");
}

bool TAWB::sessaoTemTabela(const char* tabela)
{
    // Looks only among the temporary tables of this connection's session, so the table must have
    // been created over the same connection. to_regclass answers null for a missing table instead
    // of raising an error.
    return m_conexao->queryValue(QStringLiteral("select to_regclass('pg_temp.' || :t) is not null"),
                                 {QLatin1String(tabela)})
        .toBool();
}

void TAWB::limpaMotivoAlteracao()
{
    m_conexao->execute(QStringLiteral("select dbo.awb_limpa_motivo()"));
}

void TAWB::fechaTudo()
{
    for (Dataset* dataset : {Qry_Awb, Qry_AwbNds, Qry_View_CADNDAWB, Qry_View_CadAwb_Sacos, qry_Confirmacao_Voo, qryAwbPedido,
                              Qry_View_CADAWB_SacosUnitizador})
        dataset->close();
    // These values were read with the record and would otherwise still describe the waybill just
    // closed. Totais, TipoEmbarque and MarcaCalculo are not touched here.
    EstadoDestinatario.clear();
    CidadeDestinatario.clear();
    CiaAceitaPrioritaria = false;
    TotalAWB.clear();
    TransportadoraEhAgente = false;
    DescricaoServico.clear();
    TarifaPorServico = false;
}

// Read when their tab is shown, not with every waybill opened: most waybills are opened for
// their notes and never look at their flights.
void TAWB::AbreConfirmacoesVoo()
{
    // Every load of a waybill closes them, so open means open for this one.
    if (qry_Confirmacao_Voo->isActive() || !Aberto() || EmEdicao())
        return;
    qry_Confirmacao_Voo->setParamValues({Campo("AWB"), Campo("SIG_TRANSPORTADORA")});
    qry_Confirmacao_Voo->open();
}

void TAWB::abreDependentes(const QString& awb, const QString& transportadora)
{
    // Closed but not reopened: AbreConfirmacoesVoo takes an active dataset as already read for the
    // current waybill, so leaving it open would keep the previous waybill's flights.
    qry_Confirmacao_Voo->close();
    for (Dataset* dataset : {Qry_AwbNds, Qry_View_CADNDAWB, Qry_View_CadAwb_Sacos}) {
        dataset->close();
        dataset->setParamValues({awb, transportadora});
        dataset->open();
    }
}

void TAWB::calculaTotaisNDs(const QString& awb, const QString& transportadora, bool nuloMantem)
{
    Dataset totais(m_conexao, QStringLiteral("select * from dbo.stored_calcula_nds_awb(:t, :a)"));
    // The function takes the carrier first, the opposite of this method's own arguments.
    totais.setParamValues({transportadora, awb});
    totais.open();
    mostraTotaisNDs([&totais](const char* coluna) { return totais.fieldByName(QLatin1String(coluna)).value(); },
                    nuloMantem);
}

void TAWB::mostraTotaisNDs(const std::function<Variant(const char* coluna)>& total, bool nuloMantem)
{
    // A null sum has two outcomes: with nuloMantem the label keeps its text, otherwise it becomes
    // "0". A sum that is present replaces the label in both cases.
    auto mostra = [&](QString& rotulo, const char* coluna, bool sempre) {
        const Variant valor = total(coluna);
        if (!korv::db::isNullValue(valor))
            rotulo = textoCurto(valor);
        else if (!nuloMantem && sempre)
            rotulo = QStringLiteral("0");
    };
    mostra(Totais.volume, "total_volume", true);
    mostra(Totais.real, "total_peso_real", true);
    mostra(Totais.taxado, "total_peso_taxado", true);
    mostra(Totais.nds, "total_valor_frete", true);
    // The cubic weight is refreshed only on the pass that keeps nulls; the other pass leaves its
    // label alone and does not ask for the column.
    if (nuloMantem)
        mostra(Totais.cubado, "total_peso_cubado", false);
}

Currency TAWB::SomaEncargos() const
{
    // TOTAL_AWB is itself one of the addends, so the total shown is that field plus the six other
    // charges: 100 in TOTAL_AWB, 5 in ADVALOREM and 20 in REDESPACHO show as "125,00".
    Currency soma;
    for (const char* campo : {"ADVALOREM", "TX_TER_ORIGEM", "TX_TER_DESTINO", "TX_COMBUSTIVEL", "REDESPACHO",
                              "TX_AGENTE", "TOTAL_AWB"})
        soma += moedaCampo(*Qry_Awb, campo);
    return soma;
}

void TAWB::mostraTotal()
{
    TotalAWB = textoTotal(SomaEncargos());
}

bool TAWB::ConfereSacoColetor(int icone)
{
    // The rule concerns a stored waybill at rest: while it is being typed, changed or calculated,
    // the bags may still be missing.
    if (Qry_Awb->state() != DatasetState::Browse || Qry_Awb->isEmpty() || Calculando)
        return true;
    // An inactive bag list proves nothing about the bags, so only a list that was read and came
    // back empty stops the action.
    if (Campo("EMBALAGEM") != kSacoColetor || Status() == QLatin1String("C") || !Qry_View_CadAwb_Sacos->isActive() ||
        !Qry_View_CadAwb_Sacos->isEmpty())
        return true;
    mensagem(QStringLiteral("Necessário incluir o SACO COLETOR."), icone);
    return false;
}

// --- Search and opening ----------------------------------------------------------------------------

bool TAWB::Pesquisar()
{
    limpaMotivoAlteracao();
    TransportadoraEhAgente = false;
    // A recalculation allowed for one waybill does not carry over to the next one searched.
    RecalcularAWB = false;
    ChaveAWB chave;
    // Either preset value is enough to skip both the lookup and the bag rule. A carrier preset
    // without a number therefore ends at the empty-key test below, with everything closed.
    if (!AwbAbrir.isEmpty() || !SigTransportadoraAbrir.isEmpty()) {
        chave = {SigTransportadoraAbrir, AwbAbrir, {}};
    } else {
        // A refusal happens only with a waybill open in browse state, so this returns true and
        // that waybill stays on display.
        if (!ConfereSacoColetor(IconeAWBInformacao))
            return Aberto();
        if (Tela.pesquisaAWB) {
            if (const std::optional<ChaveAWB> escolhida = Tela.pesquisaAWB(QString()))
                chave = *escolhida;
        }
    }
    // Reached with an empty number when the lookup was cancelled or has no hook; the waybill that
    // was open is closed as well.
    if (chave.awb.trimmed().isEmpty()) {
        fechaTudo();
        emit mudou();
        return false;
    }
    // Passing true keeps a label whose sum is null and also fills the cubic weight.
    calculaTotaisNDs(chave.awb.trimmed(), chave.transportadora.trimmed().toUpper(), true);
    Qry_Awb->close();
    Qry_Awb->setParamValues({chave.awb.trimmed(), chave.transportadora.trimmed().toUpper()});
    Qry_Awb->open();
    if (Qry_Awb->isEmpty()) {
        fechaTudo();
        emit mudou();
        return false;
    }
    // Uses the key as the record holds it, not as it was typed; the record must be open and not
    // empty by now.
    abreDependentes(Campo("AWB"), Campo("SIG_TRANSPORTADORA"));
    // A stored waybill counts as calculated until a change begins.
    MarcaCalculo = Calculado;
    OrigemCarregada = Campo("SIG_ORIGEM");
    DestinoCarregado = Campo("SIG_DESTINO");
    mostraTotal();
    TipoTransportadora = Campo("TIPO_TRANSP_CIA").left(1);
    TransportadoraEhAgente = Qry_Awb->fieldByName(QStringLiteral("TRANSP_AGENTE")).asBoolean();
    TipoEmbarque = EmbarqueAmbos() ? QStringLiteral("A") : Campo("IMPRIMIR").left(1);
    EstadoDestinatario = Campo("UF_DESTINATARIO");
    CidadeDestinatario = Campo("CIDADE_DESTINATARIO");
    CiaAceitaPrioritaria = Qry_Awb->fieldByName(QStringLiteral("CIA_PRIORITARIA")).asBoolean();
    // The service label as the open read it (no request of its own).
    DescricaoServico = Campo("DESCRICAO_DO_SERVICO");
    TarifaPorServico = !DescricaoServico.isEmpty();
    emit mudou();
    return true;
}

void TAWB::abreAWB(const QString& transportadora, const QString& awb, bool recalcular)
{
    // The preset key is not cleared afterwards, so a later Pesquisar loads this same waybill until
    // the two fields are emptied or replaced.
    RecalcularAWB = false;
    SigTransportadoraAbrir = transportadora.trimmed().toUpper();
    AwbAbrir = awb.trimmed();
    Pesquisar();
    if (Aberto() && Qry_Awb->recordCount() == 1 && recalcular) {
        // Has to follow Pesquisar, which resets the flag. Set before Alterar, it spares the
        // permission query, the status and bag guards and the question about the issue date.
        RecalcularAWB = true;
        Alterar(false);  // the search has just read it
        Calcular();
    }
}

QStringList TAWB::Retorno() const
{
    // Both paths return three strings, so each position keeps its meaning even without a waybill.
    if (!Aberto())
        return {QString(), QString(), QString()};
    return {Campo("AWB"), Campo("SIG_TRANSPORTADORA"), QString()};
}

// --- New waybill, change, cancel ------------------------------------------------------------------

void TAWB::preencheNovoAWB(Dataset& awb)
{
    // Writes through the dataset handed to the handler, so the defaults go to the record that is
    // being appended.
    auto define = [&](const char* campo, const Variant& valor) { awb.fieldByName(QLatin1String(campo)).setValue(valor); };
    // Seconds are dropped: a waybill begun at 14:35:42 is dated 14:35.
    define("DATA_AWB", QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), QTime::currentTime().minute())));
    // Only the first ten characters of the user name are kept.
    define("EMISSOR", m_sessao.usuario.left(10));
    define("FRAP", QStringLiteral("N"));
    define("TIPO_TARIFA", QStringLiteral("G"));
    // The charges start at 0 rather than null; the seven that SomaEncargos adds are among them.
    for (const char* zero : {"QTDEVOLUMES", "PESO_REAL", "PESO_TAXADO", "ICMS", "VALOR_DEC_TRANSP", "ADVALOREM",
                             "TX_TER_ORIGEM", "TX_TER_DESTINO", "REDESPACHO", "TX_AGENTE", "TOTAL_AWB", "TX_COMBUSTIVEL"})
        define(zero, 0);
    define("TIPO_FJ", QStringLiteral("F"));
    define("CLIENTE_RETIRA", QStringLiteral("S"));
    define("ALIQUOTA_ICMS", 4);
    define("CALC_TARIFA", QStringLiteral("S"));
    for (const char* nao : {"EMERGENCIA", "CALC_TX_TER_DESTINO", "TX_MINIMA", "ENVIO", "WEB", "ACAO_WEB"})
        define(nao, QStringLiteral("N"));
    define("STATUS", QStringLiteral("L"));
    define("CNPJ_EXPEDIDOR", nuloSeVazio(m_sessao.cnpjGrupo));
    define("CARGA_PRIORITARIA", false);
    define("TP_AWB", QStringLiteral("A"));
    define("COMPLEMENTO", false);
    define("COMISSAO_ACORDADA", false);
}

void TAWB::Incluir()
{
    TipoEmbarque.clear();
    if (!ConfereSacoColetor(IconeAWBAviso))
        return;
    Acao = QStringLiteral("I");
    OrigemCarregada.clear();
    DestinoCarregado.clear();
    EstadoDestinatario.clear();
    CidadeDestinatario.clear();
    CiaAceitaPrioritaria = false;
    DescricaoServico.clear();
    TarifaPorServico = false;
    Totais = {};
    // The lists stay closed for a new waybill, which has no stored notes or bags to read.
    for (Dataset* dataset : {Qry_AwbNds, Qry_View_CADNDAWB, Qry_View_CadAwb_Sacos})
        dataset->close();
    Qry_Awb->close();
    Qry_Awb->setParamValues({QString(), QString()});
    // The dataset must be open before append() can add a record to it.
    Qry_Awb->open();
    Qry_Awb->append();
    // Set by hand: mostraTotal would write the zero sum as "0,00".
    TotalAWB = QStringLiteral("0");
    RecalcularAWB = false;
    // No stored row stands behind a new waybill, so there is no version to compare.
    m_versao.clear();
    MarcaCalculo = NaoCalculado;
    emit mudou();
}

bool TAWB::Alterar(bool releRegistro)
{
    if (!Aberto())
        return false;
    // Both parts of the key are read before the dataset is closed, since Campo answers empty on a
    // closed one; the permission query below still needs them.
    const QString transportadora = Campo("SIG_TRANSPORTADORA");
    const QString awb = Campo("AWB");
    // The change starts from the record as stored now (its notes may have changed its totals);
    // the save stores it only over this version.
    if (releRegistro) {
        Qry_Awb->close();
        Qry_Awb->open();
    }
    // The row may have been deleted since it was shown; then there is nothing left to change and
    // the whole waybill is closed.
    if (Qry_Awb->isEmpty()) {
        fechaTudo();
        emit mudou();
        return false;
    }
    // The database can lift the guards for this waybill. Once true, the flag holds until the next
    // search or Incluir, so a second change does not ask again.
    if (!RecalcularAWB)
        RecalcularAWB = m_conexao
                            ->queryValue(QStringLiteral("select dbo.permiterecalcularawb(:t, :a)"), {transportadora, awb})
                            .toBool();
    if (!RecalcularAWB) {
        if (Status() == QLatin1String("C")) {
            mensagem(QStringLiteral("Impossível Alterar. O AWB esta Cancelado."), IconeAWBAviso);
            return false;
        }
        // The database is asked only for a delivered waybill; its permission lets the change go on
        // to the bag rule.
        if (Status() == QLatin1String("E") &&
            !m_conexao->queryValue(QStringLiteral("select dbo.awb_permite_entregue()")).toBool()) {
            mensagem(QStringLiteral("Impossível Alterar. O AWB já foi Entregue."), IconeAWBAviso);
            return false;
        }
        if (!ConfereSacoColetor(IconeAWBAviso))
            return false;
    }
    // From here on nothing refuses the change. A refusal above leaves the mark, Acao and the noted
    // version as they were.
    MarcaCalculo = NaoCalculado;
    Acao = QStringLiteral("A");
    // Noted from the row this change starts from. PostgreSQL gives a row a new xmin on each
    // update, so another user's save in between makes the versions differ.
    m_versao = Campo("VERSAO_REGISTRO");
    Qry_Awb->edit();
    defineCampo("ENVIO", QStringLiteral("N"));
    // Fills in the group's CNPJ only where the shipper is missing; one already recorded is kept.
    if (Campo("CNPJ_EXPEDIDOR").isEmpty())
        defineCampo("CNPJ_EXPEDIDOR", nuloSeVazio(m_sessao.cnpjGrupo));
    if (!RecalcularAWB && pergunta(QStringLiteral("Deseja Alterar a Data de Emissão?")))
        defineCampo("DATA_AWB", QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), QTime::currentTime().minute())));
    const QString servico = Campo("TP_SERVICO");
    // For these two service kinds the specific tariff is dropped when a change begins, unless the
    // session holds the temporary table impfatciaflag.
    if ((servico == QLatin1String("S") || servico == QLatin1String("E")) && !sessaoTemTabela("impfatciaflag"))
        defineCampo("COD_TARIFAESPECIFICA", Variant());
    emit mudou();
    return true;
}

void TAWB::Cancelar()
{
    // Must be read before cancel(), which ends the Insert state.
    const bool inserindo = Qry_Awb->state() == DatasetState::Insert;
    if (EmEdicao())
        Qry_Awb->cancel();
    // A cancelled new waybill has no stored record to return to, so everything is closed; a
    // cancelled change keeps the stored waybill open.
    if (inserindo)
        fechaTudo();
    TotalAWB.clear();
    emit mudou();
}

void TAWB::ckTarifaClick()
{
    if (!EmEdicao())
        return;
    // The freight was priced under the former choice of source, so it goes back to 0; the other
    // charges keep their values.
    defineCampo("TOTAL_AWB", 0);
    MarcaCalculo = NDNaoCalculada;
    emit mudou();
}

void TAWB::MarcaNaoCalculado()
{
    // Changes that arrive while a calculation runs are ignored, so it does not mark its own result
    // as not calculated.
    if (EmEdicao() && !Calculando) {
        MarcaCalculo = NaoCalculado;
        emit mudou();
    }
}
