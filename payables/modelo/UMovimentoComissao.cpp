/*
 * Keeps one agent and one commission entry in two datasets and moves the entry between browsing,
 * inserting and editing. SelecionaAgente loads the agent; Abre, Incluir and Alterar then bring an
 * entry into Qry_Movimento, the box checks and Calcular change its fields, and Gravar or Excluir
 * hands it to a stored procedure. Qry_Movimento serves only as a buffer here: after a save it is
 * cancelled and the entry is read again from the database. Acao, Banido and the remembered group
 * and period live outside the buffer, so each step that changes the entry has to keep them in line
 * with it. Refusals made through recusa show their message first and then throw Abort.
 */
#include "payables/modelo/UMovimentoComissao.h"

#include <QDateTime>

#include "payables/modelo/UParametrosRegistro.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

const QString kSqlAgente = QStringLiteral("select * from dbo.agente_vigente where sigla = :sigla");
// The parameters are set by position, agent first and sequence second. Incluir also opens this
// query with both null, to get the columns without a row.
const QString kSqlMovimento = QStringLiteral(
    "select m.*, dbo.getservicondext(m.cod_grupoempresa, m.num_nd) as servico "
    "from comissao_agentes.movimentocomissao m where m.sig_agente = :sig_agente and m.sequencia = :sequencia");

const QString kObrigatorios = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");
const QString kSemValores = QStringLiteral("Obrigatório preencher um dos campos de Valores.");
const QString kObservacao = QStringLiteral("É obrigatório o preenchimento do campo de Observação!");
const QString kSemPeso = QStringLiteral("Não esta Preenchido o campo Peso Taxado.");
const QString kBanido = QStringLiteral("MOVIMENTO BANIDO.");

// The components of the total, and the values of which one must be filled.
const char* const kParcelasTotal[] = {"VL_TX_EMERGENCIA", "VL_TX_REDESPACHO", "VL_TX_SEDEX", "VL_TX_COMISSAO",
                                      "VL_COMPLEMENTO"};
// Not the same list as the total's: the weight counts here although it is no amount, and
// VL_COMPLEMENTO does not. An entry with only a weight of 12 passes this test, one with only a
// complement of 12 is refused.
const char* const kValoresExigidos[] = {"PESO_TAXADO", "VL_TX_COMISSAO", "VL_TX_SEDEX", "VL_TX_EMERGENCIA",
                                        "VL_TX_REDESPACHO"};

// An invalid date gives an empty text, which Incluir later reads back as "no period remembered".
QString dataTexto(const QDateTime& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace

TMovimentoComissao::TMovimentoComissao(korv::db::Connection* comissao, korv::db::Connection* principal,
                                       SessaoComissao sessao, QObject* parent)
    : QObject(parent), m_comissao(comissao), m_principal(principal), m_sessao(std::move(sessao))
{
    Qry_Agente = new Dataset(comissao, kSqlAgente, this);
    Qry_Movimento = new Dataset(comissao, kSqlMovimento, this);
}

// The text is kept before the hook runs, so a caller without a screen can still read the reason in
// UltimaMensagem.
void TMovimentoComissao::mensagem(const QString& texto, int icone)
{
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

// Does not return. Callers must finish any clean-up of the entry before calling it, since Abort
// leaves them at once.
void TMovimentoComissao::recusa(const QString& texto, int icone, const QString& campo)
{
    mensagem(texto, icone);
    if (!campo.isEmpty())
        foco(campo);
    throw korv::db::Abort();
}

bool TMovimentoComissao::pergunta(const QString& texto)
{
    return Tela.pergunta ? Tela.pergunta(texto) : false;
}

void TMovimentoComissao::foco(const QString& campo)
{
    if (Tela.foco)
        Tela.foco(campo);
}

void TMovimentoComissao::atualiza()
{
    if (Tela.atualiza)
        Tela.atualiza();
}

void TMovimentoComissao::define(const char* campo, const QVariant& valor)
{
    Qry_Movimento->fieldByName(QLatin1String(campo)).setValue(valor);
}

// A null counts as zero, so sums and comparisons with Currency() need no null test of their own.
Currency TMovimentoComissao::valor(const char* campo) const
{
    const korv::db::Field& f = Qry_Movimento->fieldByName(QLatin1String(campo));
    return f.isNull() ? Currency() : f.asCurrency();
}

bool TMovimentoComissao::vazio(const char* campo) const
{
    const korv::db::Field& f = Qry_Movimento->fieldByName(QLatin1String(campo));
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// Answers an empty text when there is no entry to read, so status tests such as the one for "X"
// simply fail. An entry being inserted is still readable when the result set counts as empty,
// hence the second half of the condition.
QString TMovimentoComissao::Texto(const char* campo) const
{
    if (!Qry_Movimento->isActive() || (Qry_Movimento->isEmpty() && !EmEdicao()))
        return {};
    return Qry_Movimento->fieldByName(QLatin1String(campo)).asString().trimmed();
}

bool TMovimentoComissao::EmEdicao() const
{
    return Qry_Movimento->state() == DatasetState::Insert || Qry_Movimento->state() == DatasetState::Edit;
}

bool TMovimentoComissao::Inserindo() const
{
    return Qry_Movimento->state() == DatasetState::Insert;
}

void TMovimentoComissao::limpaRotulos()
{
    Rotulos = {};
}

void TMovimentoComissao::SelecionaAgente(const QString& codigo)
{
    // The edit is dropped before the dataset closes; unsaved changes are lost without a question.
    if (EmEdicao())
        Qry_Movimento->cancel();
    Qry_Movimento->close();
    Qry_Agente->close();
    Banido = false;
    // Trimmed before the cut, so " abcd" becomes "ABC". The comparison below uses this normalised
    // code, and choosing "abc" again while "ABC" is current keeps the remembered period.
    const QString agente = codigo.trimmed().toUpper().left(3);
    if (agente != Agente) {
        PeriodoInicio.clear();
        PeriodoFim.clear();
    }
    Agente = agente;
    limpaRotulos();
    // With an empty code Qry_Agente stays closed, AgenteCarregado answers false and Incluir
    // aborts.
    if (!Agente.isEmpty()) {
        Qry_Agente->setParamValues({Agente});
        Qry_Agente->open();
    }
    atualiza();
}

bool TMovimentoComissao::Abre(const QString& agente, int sequencia)
{
    // The agent is loaded again only when it differs or is not loaded. The same normalisation as
    // in SelecionaAgente is needed here, or "abc" would count as another agent each time.
    if (agente.trimmed().toUpper().left(3) != Agente || !AgenteCarregado())
        SelecionaAgente(agente);
    if (EmEdicao())
        Qry_Movimento->cancel();
    Qry_Movimento->close();
    Qry_Movimento->setParamValues({Agente, sequencia});
    Qry_Movimento->open();
    // The box follows the stored status. When no entry was found Texto is empty and the box is
    // cleared.
    Banido = Texto("STATUS") == QLatin1String("X");
    atualiza();
    return Aberto();
}

void TMovimentoComissao::Incluir()
{
    if (!AgenteCarregado())
        throw korv::db::Abort();
    limpaRotulos();
    Acao = QStringLiteral("I");
    Banido = false;
    Qry_Movimento->close();
    // A comparison with null matches no row in SQL, so the query opens empty but with all its
    // columns, ready for the append.
    Qry_Movimento->setParamValues({Variant(), Variant()});
    Qry_Movimento->open();
    Qry_Movimento->append();
    define("SIG_AGENTE", Agente);
    define("COMISSAO_REF", QStringLiteral("C"));
    define("STATUS", QStringLiteral("P"));
    define("SITUACAO", QStringLiteral("PENDENTE"));
    define("VERIFICA", QStringLiteral("SIM"));
    // The amounts start at zero instead of null. VL_COMPLEMENTO is left out and stays as the
    // append made it until Calcular fills it.
    for (const char* campo : {"PESO_TAXADO", "VL_TX_EMERGENCIA", "VL_TX_REDESPACHO", "VL_TX_COMISSAO", "VL_TX_SEDEX",
                              "TOT_VALORES"})
        Qry_Movimento->fieldByName(QLatin1String(campo)).setAsCurrency(Currency());
    define("STATUS_DATAHORA", QDateTime::currentDateTime());
    define("COD_GRUPOEMPRESA", GrupoPadrao);
    // The period is remembered as text. An empty or unreadable one gives an invalid date, its
    // field is left unset and the focus below goes to the period first.
    const QDate inicio = QDate::fromString(PeriodoInicio, QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(PeriodoFim, QStringLiteral("dd/MM/yyyy"));
    if (inicio.isValid())
        define("PERIODO_INICIAL", QDateTime(inicio, QTime()));
    if (fim.isValid())
        define("PERIODO_FINAL", QDateTime(fim, QTime()));
    atualiza();
    if (!inicio.isValid() || !fim.isValid())
        foco(QStringLiteral("PERIODO_INICIAL"));
    else if (vazio("COD_GRUPOEMPRESA"))
        foco(QStringLiteral("COD_GRUPOEMPRESA"));
    else
        foco(QStringLiteral("NUM_ND"));
}

bool TMovimentoComissao::Alterar()
{
    if (!Aberto() || EmEdicao())
        return false;
    // The database decides whether the entry may change: an empty answer permits it, any other
    // text is the reason shown to the user. It is asked before edit(), so a refusal leaves the
    // entry in browse state.
    const QString motivo = m_comissao
                               ->queryValue(QStringLiteral("select comissao_agentes.permitealterarcomissao(:a, :g, :n, :r)"),
                                            {Texto("SIG_AGENTE"), Qry_Movimento->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                                             Qry_Movimento->fieldByName(QStringLiteral("NUM_ND")).value(),
                                             Texto("COMISSAO_REF")})
                               .toString()
                               .trimmed();
    if (!motivo.isEmpty()) {
        mensagem(motivo, ComissaoAviso);
        return false;
    }
    // Gravar sends this letter as @TIPO and, when it is "A", skips the question about an entry
    // that already exists.
    Acao = QStringLiteral("A");
    Qry_Movimento->edit();
    // Must follow edit(), because FazerVerificacao ignores calls outside editing. Applying the
    // stored choice again rewrites SITUACAO to match it.
    FazerVerificacao(Texto("VERIFICA"));
    atualiza();
    return true;
}

void TMovimentoComissao::FazerVerificacao(const QString& escolha)
{
    if (!EmEdicao())
        return;
    define("VERIFICA", escolha);
    // Only "NÃO" releases the entry by hand; every other text, an empty one included, leaves it
    // pending.
    define("SITUACAO", escolha == QStringLiteral("NÃO") ? QStringLiteral("LIBERADO MANUALMENTE") : QStringLiteral("PENDENTE"));
    atualiza();
}

bool TMovimentoComissao::DescontoEditavel() const
{
    return EmEdicao() && Texto("VERIFICA") == QStringLiteral("NÃO");
}

void TMovimentoComissao::RecalculaTotal()
{
    if (!EmEdicao())
        return;
    // The weight takes no part. Emergency 10, redispatch 0, Sedex 5, commission 25 and an empty
    // complement give 40.
    Currency total;
    for (const char* parcela : kParcelasTotal)
        total += valor(parcela);
    Qry_Movimento->fieldByName(QStringLiteral("TOT_VALORES")).setAsCurrency(total);
}

void TMovimentoComissao::GrupoAlterado(const QString& texto)
{
    // An ND number is looked up together with its group, so it cannot stay behind when the group
    // goes. The test for an empty ND avoids writing to the field needlessly.
    if (EmEdicao() && texto.trimmed().isEmpty() && !vazio("NUM_ND"))
        define("NUM_ND", QVariant());
}

void TMovimentoComissao::ConfereGrupo()
{
    if (!EmEdicao() || vazio("COD_GRUPOEMPRESA"))
        return;
    const QString existe = m_principal
                               ->queryValue(QStringLiteral("select retorna from dbo.stored_fk_grupoempresa(:codigo)"),
                                            {Qry_Movimento->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value()})
                               .toString();
    // Only the explicit "NÃO" refuses. Both fields are emptied first because recusa throws, and a
    // group that does not exist would otherwise remain in the entry.
    if (existe == QStringLiteral("NÃO")) {
        define("COD_GRUPOEMPRESA", QVariant());
        define("NUM_ND", QVariant());
        recusa(QStringLiteral("Grupo de Empresa não Existe."), ComissaoAviso, QStringLiteral("COD_GRUPOEMPRESA"));
    }
}

void TMovimentoComissao::ConfereNd()
{
    // The existence check and the labels belong to a new entry. An altered entry goes straight to
    // the calculation, and outside editing Calcular returns without doing anything.
    if (Inserindo()) {
        if (vazio("COD_GRUPOEMPRESA") || vazio("NUM_ND")) {
            limpaRotulos();
        } else {
            const QVariant grupo = Qry_Movimento->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
            const QVariant nd = Qry_Movimento->fieldByName(QStringLiteral("NUM_ND")).value();
            const QString existe =
                m_principal->queryValue(QStringLiteral("select retorna from dbo.stored_fk_notadespacho(:g, :n)"), {grupo, nd})
                    .toString();
            if (existe == QStringLiteral("NÃO")) {
                mensagem(QStringLiteral("Número da Nota de Despacho não existe."), ComissaoAviso);
                // An unknown ND is reported but not refused. A choice from the search replaces
                // both group and number; without one the typed values stay, and the labels and the
                // calculation work from them.
                if (const auto escolhida = Tela.pesquisaNd ? Tela.pesquisaNd() : std::nullopt) {
                    define("COD_GRUPOEMPRESA", escolhida->grupo);
                    define("NUM_ND", escolhida->numero);
                }
            }
            RotulosDaNd();
        }
    }
    Calcular();
}

void TMovimentoComissao::RotulosDaNd()
{
    Dataset nota(m_comissao, QStringLiteral("select * from comissao_agentes.stored_fk_notadespacho_origemdestino(:nd, :grupo)"));
    nota.setParamValues({Qry_Movimento->fieldByName(QStringLiteral("NUM_ND")).value(),
                         Qry_Movimento->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value()});
    nota.open();
    // The function tells in RETORNAEXISTE whether the ND was found; the other columns are used
    // only on "SIM", and old labels are cleared otherwise.
    if (nota.fieldByName(QStringLiteral("RETORNAEXISTE")).asString() == QStringLiteral("SIM"))
        Rotulos = {nota.fieldByName(QStringLiteral("RETORNAORI")).asString().trimmed(),
                   nota.fieldByName(QStringLiteral("RETORNADEST")).asString().trimmed(),
                   dataTexto(nota.fieldByName(QStringLiteral("RETORNAEMISSAO")).asDateTime())};
    else
        limpaRotulos();
}

QString TMovimentoComissao::NomePagador(const QVariant& grupo, const QVariant& nd) const
{
    Dataset nota(m_principal, QStringLiteral("select cif_fob, ter_nome, rem_nome, dest_nome from dbo.nota_despacho "
                                             "where cod_grupoempresa = :g and numero_nd = :n"));
    nota.setParamValues({grupo, nd});
    nota.open();
    if (nota.isEmpty())
        return {};
    const QString pagador = nota.fieldByName(QStringLiteral("CIF_FOB")).asString();
    // "T" takes the third party's name, "C" the sender's and "F" the recipient's. Any other code,
    // like an ND that is not found, gives an empty name.
    const char* campo = pagador == QLatin1String("T") ? "TER_NOME" : pagador == QLatin1String("C") ? "REM_NOME"
                        : pagador == QLatin1String("F") ? "DEST_NOME" : nullptr;
    return campo ? nota.fieldByName(QLatin1String(campo)).asString().trimmed() : QString();
}

bool TMovimentoComissao::AbreDaVisao(const QString& agente, int sequencia, bool comRotulos)
{
    if (agente.trimmed().isEmpty()) {
        Qry_Movimento->close();
        limpaRotulos();
        atualiza();
        return false;
    }
    Abre(agente, sequencia);
    // Abre leaves the labels alone when the agent is already loaded, so those of the previous row
    // are cleared here. Abre has also refreshed the screen before the labels are filled, which is
    // why atualiza is called again.
    limpaRotulos();
    if (comRotulos && Aberto())
        RotulosDaNd();
    atualiza();
    return Aberto();
}

void TMovimentoComissao::IncluirDoPassivo(int grupo, int nd, const QString& referencia, const QString& comentario)
{
    // Aborts when no agent is loaded, before anything is written. The period and reference it
    // proposes are replaced below.
    Incluir();
    define("COD_GRUPOEMPRESA", grupo);
    define("NUM_ND", nd);
    define("COMISSAO_REF", referencia);
    const QDateTime agora(QDate::currentDate(), QTime());
    define("PERIODO_INICIAL", agora);
    define("PERIODO_FINAL", agora);
    define("OBSERVACAO_AGENTE", comentario);
    // Comes last because the calculation reads the group, ND and reference from the entry.
    ConfereNd();
}

void TMovimentoComissao::Calcular()
{
    if (!EmEdicao())
        return;
    StoredProc calcula(m_comissao, QStringLiteral("STORED_MOVIMENTOCOMISSAO_LANCAMENTO_CALCULA"));
    korv::db::Params& p = calcula.parameters();
    p.byName(QStringLiteral("@GRUPOND")).value = Qry_Movimento->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    p.byName(QStringLiteral("@NUMEROND")).value = Qry_Movimento->fieldByName(QStringLiteral("NUM_ND")).value();
    p.byName(QStringLiteral("@REF")).value = Texto("COMISSAO_REF");
    p.byName(QStringLiteral("@SIG_AGENTE")).value = Agente;
    // These go in as zero, so the amounts now in the entry are not passed to the calculation; what
    // comes back replaces them.
    for (const char* entrada : {"@PESOTAXADO", "@VALORCOMISSAO", "@VALOREMERGENCIA", "@VALORSEDEX", "@VALORTOTAL"})
        p.byName(QLatin1String(entrada)).value = Variant::fromValue(Currency());
    calcula.execute();
    // Each output parameter and the field it fills. Amounts typed by hand in these fields are
    // overwritten, and Gravar later replaces the total from @VALORTOTAL with the sum made by
    // RecalculaTotal.
    const std::pair<const char*, const char*> saidas[] = {
        {"@PESOTAXADO", "PESO_TAXADO"},         {"@VALORCOMISSAO", "VL_TX_COMISSAO"},
        {"@VALOREMERGENCIA", "VL_TX_EMERGENCIA"}, {"@VALORSEDEX", "VL_TX_SEDEX"},
        {"@VALORTOTAL", "TOT_VALORES"},           {"@VALORREDESPACHO", "VL_TX_REDESPACHO"},
        {"@VALORCOMPLEMENTO", "VL_COMPLEMENTO"}, {"@VALORKMRODADO", "VL_KM_RODADO"},
        {"@COMPROC", "CM_CALCULO"},               {"@VALORDESCONTO", "VL_DESCONTO"},
        {"@VALORHOT", "VL_HOT"},                  {"@LIBERADO_PARA_PGTO", "LIBERADO_PARA_PGTO"}};
    for (const auto& [parametro, campo] : saidas) {
        const korv::db::Param& saida = p.byName(QLatin1String(parametro));
        // The calculation's text is cut to 255 characters. The other outputs are copied as they
        // come, nulls included.
        if (QLatin1String(campo) == QLatin1String("CM_CALCULO"))
            define(campo, saida.asString().left(255));
        else
            Qry_Movimento->fieldByName(QLatin1String(campo)).setValue(saida.value);
    }
    atualiza();
}

int TMovimentoComissao::Gravar()
{
    if (!EmEdicao())
        throw korv::db::Abort();
    UltimoLancamento = Texto("NUM_ND");
    // Done before the checks, so the total sent to the procedure agrees with its components even
    // if the user changed one after the last calculation.
    RecalculaTotal();
    if (vazio("PERIODO_INICIAL") || vazio("PERIODO_FINAL") || vazio("NUM_ND") || vazio("COD_GRUPOEMPRESA"))
        recusa(kObrigatorios, ComissaoAviso);
    // Zero and null both count as not filled; a negative amount counts as filled.
    bool algumValor = false;
    for (const char* campo : kValoresExigidos)
        algumValor = algumValor || valor(campo) != Currency();
    if (!algumValor)
        recusa(kSemValores, ComissaoAviso, QStringLiteral("PESO_TAXADO"));
    // An entry released by hand or banned needs a written reason, and blanks alone do not count as
    // one.
    if (Texto("OBSERVACAO").isEmpty() && (Texto("VERIFICA") == QStringLiteral("NÃO") || Banido))
        recusa(kObservacao, ComissaoInformacao);
    // Only a new entry can repeat an existing one. The user may still insist, but a No aborts the
    // save without a further message, and without a question hook the answer is No.
    if (Acao != QLatin1String("A")) {
        const QString pendente =
            m_comissao
                ->queryValue(QStringLiteral("select retorna from comissao_agentes.stored_fk_movimentocomissao_pendente(:a, :g, :n, :r)"),
                             {Agente, Qry_Movimento->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                              Qry_Movimento->fieldByName(QStringLiteral("NUM_ND")).value(), Texto("COMISSAO_REF")})
                .toString();
        if (pendente == QStringLiteral("SIM") && !pergunta(QStringLiteral("Movimento já cadastrado.\nDeseja incluí-lo novamente?")))
            throw korv::db::Abort();
    }
    // A commission of 50 with a weight of zero is refused, although the commission alone satisfied
    // the test for filled values above.
    if (valor("VL_TX_COMISSAO") != Currency() && valor("PESO_TAXADO") == Currency())
        recusa(kSemPeso, ComissaoAviso, QStringLiteral("PESO_TAXADO"));

    GrupoPadrao = int(Qry_Movimento->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger());
    PeriodoInicio = dataTexto(Qry_Movimento->fieldByName(QStringLiteral("PERIODO_INICIAL")).asDateTime()).left(10);
    PeriodoFim = dataTexto(Qry_Movimento->fieldByName(QStringLiteral("PERIODO_FINAL")).asDateTime()).left(10);

    StoredProc registro(m_comissao, QStringLiteral("STORED_IAE_MOVIMENTOCOMISSAO"));
    // Runs before the assignments below, so that these have the last word on the type, agent,
    // status and user, whatever the entry's own fields hold.
    PreencheRegistro(registro, *Qry_Movimento);
    korv::db::Params& p = registro.parameters();
    p.byName(QStringLiteral("@TIPO")).value = Acao;
    p.byName(QStringLiteral("@SIG_AGENTE")).value = Qry_Agente->fieldByName(QStringLiteral("SIGLA")).asString().trimmed();
    // The ban reaches the database only through these two parameters; the STATUS and SITUACAO
    // fields of the buffer are not changed by the box.
    if (Banido) {
        p.byName(QStringLiteral("@STATUS")).value = QStringLiteral("X");
        p.byName(QStringLiteral("@SITUACAO")).value = kBanido;
    }
    p.byName(QStringLiteral("@RETORNA_AGENTE")).value = Variant();
    p.byName(QStringLiteral("@RETORNA_SEQUENCIA")).value = Variant();
    p.byName(QStringLiteral("@INSERIDO_MANUALMENTE")).value = true;
    p.byName(QStringLiteral("@STATUS_POR")).value = m_sessao.usuario.left(10);
    p.byName(QStringLiteral("@STATUS_DATAHORA")).value = QDateTime::currentDateTime();
    // The entry is saved verified or not at all.
    korv::db::TransactionOrSavepoint juntos(*m_comissao, "grava_movimento_comissao");
    registro.execute();
    // The sequence comes back from the procedure. The verification and the reopening below depend
    // on it, since a new entry has no known key before this.
    const int sequencia = int(p.byName(QStringLiteral("@RETORNA_SEQUENCIA")).asInteger());
    verifica(sequencia, false);
    juntos.commit();
    // The procedure has already written the data, so the buffer is discarded, not posted. Abre
    // then shows the entry as the database holds it after the verification.
    Qry_Movimento->cancel();
    Abre(Agente, sequencia);
    return sequencia;
}

// Gravar calls it with `corrigir` false inside its transaction, Corrigir with true on an entry
// already stored. An exception here leaves Gravar before its commit.
void TMovimentoComissao::verifica(int sequencia, bool corrigir)
{
    const QString sessao = Tela.sessaoWeb ? Tela.sessaoWeb() : QString();
    // An empty session id is sent as null, a longer one is cut to 20 characters.
    m_comissao->execute(
        QStringLiteral("select comissao_agentes.stored_iae_movimentocomissao_verifica_um(:session, :sig_agente, :sequencia, :corrigir)"),
        {sessao.isEmpty() ? QVariant() : QVariant(sessao.left(20)), Agente, sequencia, corrigir});
}

bool TMovimentoComissao::Excluir()
{
    if (!Aberto() || EmEdicao())
        return false;
    // Status "B" is a paid entry and is refused before the user is asked to confirm.
    if (Texto("STATUS") == QLatin1String("B")) {
        mensagem(QStringLiteral("Impossível Excluir.\nO lançamento referente a ND esta pago."), ComissaoAviso);
        return false;
    }
    if (!pergunta(QStringLiteral("- Confirma exclusão")))
        return false;
    limpaRotulos();
    // Deletion uses the same procedure as the save, told apart by "E". The parameters are filled
    // while the row is still open, since the key comes from it.
    Acao = QStringLiteral("E");
    StoredProc registro(m_comissao, QStringLiteral("STORED_IAE_MOVIMENTOCOMISSAO"));
    PreencheRegistro(registro, *Qry_Movimento);
    registro.parameters().byName(QStringLiteral("@TIPO")).value = Acao;
    registro.execute();
    Qry_Movimento->close();
    Banido = false;
    atualiza();
    return true;
}

void TMovimentoComissao::Cancelar()
{
    if (EmEdicao())
        Qry_Movimento->cancel();
    limpaRotulos();
    // Read after the cancel, so a tick the user did not save falls back to the stored status.
    // After a cancelled insertion there is no row and the box is cleared.
    Banido = Texto("STATUS") == QLatin1String("X");
    atualiza();
}

void TMovimentoComissao::Corrigir()
{
    if (!Aberto() || EmEdicao())
        return;
    // Taken before Abre closes the dataset. The reopening is needed because the correction happens
    // in the database and the open row would still show the old values.
    const int sequencia = int(Qry_Movimento->fieldByName(QStringLiteral("SEQUENCIA")).asInteger());
    verifica(sequencia, true);
    Abre(Agente, sequencia);
}

std::pair<QDate, QDate> SemanaAnteriorComissao(const QDate& hoje)
{
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 1. For Wednesday the 15th
    // this gives 4, so the week starts 10 days back, on Sunday the 5th, and ends 4 days back, on
    // Saturday the 11th. On a Sunday the week ends the day before.
    const int diaDaSemana = hoje.dayOfWeek() % 7 + 1;  // Sunday 1 ... Saturday 7
    return {hoje.addDays(-(diaDaSemana + 6)), hoje.addDays(-diaDaSemana)};
}
