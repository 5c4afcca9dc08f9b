/*
 * Runs what follows when a city of the route is left: the city is checked in the register, then
 * redispatch, SUFRAMA, airport codes and locality are worked out and written to the note. The
 * origin's exit continues into the destination's, because the results depend on both ends.
 * AtualizaLugares does this for a whole note and first asks the database for the answers in one
 * call. They are kept in m_respostas under keys built from the arguments, and each look-up falls
 * back to its own query when its key is absent. Keys must therefore be built alike where answers
 * are stored and where they are read.
 */
#include "dispatch/ULugaresND.h"

#include "dispatch/UEscolhaServicoND.h"

#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UValidaDocumento.h"
#include "dispatch/UCamposND.h"
#include "dispatch/ULocaisND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPagadorND.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::Variant;

namespace {

const char* const kCidadeNaoExiste = "Descrição da Cidade não Existe, com esse Estado.";

// What a city exit works on: the text and state typed, and the field the answer goes to.
struct AlvoLugarND {
    QString cidade;
    QString uf;
    QString campo;
    bool gravaCodigo = false;  // the place's city code, else the party's registered city name
};

// The texts are returned as copies, so clearing or rewriting the field later does not change them.
// Local for the origin gives CidadeColeta and LOCAL_COLETA_COD_CIDADE; Parte gives REM_CIDADE as
// both source and target.
AlvoLugarND alvoDoLado(TLugaresND& lugares, const Dataset& nd, LadoND lado, AlvoCidadeND alvo)
{
    const bool origem = lado == LadoND::Origem;
    if (alvo == AlvoCidadeND::Local)
        return {origem ? lugares.CidadeColeta : lugares.CidadeEntrega, origem ? lugares.UFColeta : lugares.UFEntrega,
                origem ? QStringLiteral("LOCAL_COLETA_COD_CIDADE") : QStringLiteral("LOCAL_ENTREGA_COD_CIDADE"), true};
    return {TextoCampoND(nd, origem ? "REM_CIDADE" : "DEST_CIDADE"), TextoCampoND(nd, origem ? "REM_ESTADO" : "DEST_ESTADO"),
            origem ? QStringLiteral("REM_CIDADE") : QStringLiteral("DEST_CIDADE"), false};
}

void escreveTextoLugar(Dataset& nd, const QString& campo, const QString& valor)
{
    korv::db::Field& field = nd.fieldByName(campo);
    // The value is not trimmed here; only a truly empty one becomes null. A field size of 0 means
    // no cut.
    if (valor.isEmpty())
        field.clear();
    else
        field.setAsString(field.size() > 0 ? valor.left(field.size()) : valor);
}

// Trimmed, unlike pagadorDaRota. City and airport keys use this form and route keys the other, so
// the two should not be swapped.
QString pagadorDoLugar(TNotaDespacho& documento, bool fobDirigido)
{
    return DadoPagadorND(documento.Contexto(), *documento.Qry_NotaDespacho, QStringLiteral("C"), fobDirigido).trimmed();
}

// The states whose payers on the by-state list pay the SUFRAMA charge.
const QStringList& estadosSuframa()
{
    static const QStringList estados{QStringLiteral("AM"), QStringLiteral("RR"), QStringLiteral("AP"),
                                     QStringLiteral("RO"), QStringLiteral("AC")};
    return estados;
}

// The key of a look-up's answer: its arguments, a null code apart from every number.
QString chaveLugaresND(const QStringList& partes)
{
    // The separator keeps neighbouring parts apart: "AB" with "C" and "A" with "BC" would
    // otherwise give the same key.
    return partes.join(QChar(0x1f));
}

QString codigoNaChaveLugares(const Variant& codigo)
{
    // No number is written as "-" alone, so a null code and code 0 have different keys.
    return korv::db::isNullValue(codigo) ? QStringLiteral("-") : QString::number(codigo.toLongLong());
}

// City and state are trimmed just as ConsultaCidade trims its parameters; the payer is used as
// given.
QString chaveCidadeLugares(const QString& cidade, const QString& uf, const QString& pagador)
{
    return chaveLugaresND({cidade.trimmed(), uf.trimmed(), pagador});
}

// The texts go in untrimmed, so spaces around a city are enough to miss a stored answer and cause
// a separate query.
QString chaveSiglaLugares(const QString& cidadeOrigem, const QString& ufOrigem, const QString& cidadeDestino,
                          const QString& ufDestino, const QString& pagador, bool destino)
{
    return chaveLugaresND({cidadeOrigem, ufOrigem, cidadeDestino, ufDestino, pagador, destino ? QStringLiteral("D")
                                                                                            : QStringLiteral("O")});
}

QString chaveRotaLugares(const RotaND& rota, const QString& pagador)
{
    return chaveLugaresND({codigoNaChaveLugares(rota.codigoOrigem), rota.cidadeOrigem, rota.ufOrigem,
                           codigoNaChaveLugares(rota.codigoDestino), rota.cidadeDestino, rota.ufDestino, pagador});
}

// The cargo status and the origin note are part of the key because the redispatch query takes them
// as arguments besides the route.
QString chaveRedespachoLugares(const Dataset& nd, const RotaND& rota, const QString& pagador)
{
    const auto [grupo, numero] = NDOrigemRedespachoND(nd);
    return chaveLugaresND({chaveRotaLugares(rota, pagador), TextoCampoND(nd, "STATUS_CARGA"), codigoNaChaveLugares(grupo),
                           codigoNaChaveLugares(numero)});
}

// The same route has a separate locality for each end, hence the final letter.
QString chaveLocalizacaoLugares(const RotaND& rota, const QString& pagador, bool destino)
{
    return chaveLugaresND({chaveRotaLugares(rota, pagador), destino ? QStringLiteral("D") : QStringLiteral("O")});
}

QString pagadorDaRota(TNotaDespacho& documento)
{
    return DadoPagadorND(documento.Contexto(), *documento.Qry_NotaDespacho, QStringLiteral("C"), true);
}

// Returned as a Variant so that a null stays null; as a text it would look like an empty answer.
Variant valorLugares(const Dataset& resposta, const char* campo)
{
    return resposta.fieldByName(QLatin1String(campo)).value();
}

}  // namespace

TLugaresND::TLugaresND(TNotaDespacho& documento) : QObject(&documento), m_documento(documento)
{
    setObjectName(QStringLiteral("LugaresND"));
}

// One object for each note, found among its direct children or created with the note as parent.
// The texts of the separate places live in it, so callers share them.
TLugaresND& LugaresND(TNotaDespacho& documento)
{
    if (auto* lugares = documento.findChild<TLugaresND*>(QString(), Qt::FindDirectChildrenOnly))
        return *lugares;
    return *new TLugaresND(documento);
}

void InstalaLugaresND(TNotaDespacho& documento)
{
    // Both objects are created up front. The handler captures nothing and finds its object through
    // the note it receives.
    LugaresND(documento);
    PagadorND(documento);
    documento.SaidasCidadesND = [](TNotaDespacho& nota) { LugaresND(nota).AtualizaLugares(); };
}

void TLugaresND::AtualizaLugares()
{
    antecipaRespostas();
    // The destructor drops the answers however the refresh ends, including an Abort thrown for an
    // unknown origin. Left in place, they could answer a later exit with old data.
    struct DescartaRespostas {
        std::optional<RespostasLugaresND>& respostas;
        ~DescartaRespostas() { respostas.reset(); }
    } descarta{m_respostas};
    SaidaCidadeOrigem();
    // The origin's exit runs the destination's whenever the note has a destination city.
    if (CidadeEntrega.trimmed().isEmpty() && TextoCampoND(*m_documento.Qry_NotaDespacho, "DEST_CIDADE").trimmed().isEmpty())
        SaidaCidadeDestino();
}

// One call answers the look-ups the refresh is going to make, with the arguments it will make
// them with; the exits then run as ever and find their answers here. Separate pick-up or
// delivery places take the look-ups one by one.
void TLugaresND::antecipaRespostas()
{
    ContextoFreteND& contexto = m_documento.Contexto();
    // Cleared before the early return below, so a refresh that fetches nothing in advance leaves
    // no results of an earlier one in the context.
    contexto.CidadesResolvidasND.clear();
    contexto.ServicosAntecipadosND.reset();
    contexto.ChaveServicosAntecipadosND.clear();
    m_respostas.reset();
    if (!m_documento.EmEdicao() || !CidadeColeta.trimmed().isEmpty() || !CidadeEntrega.trimmed().isEmpty())
        return;
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    const RotaND rota = RotaDaND(nd);
    // Three payers are needed: the first two differ only in trimming, the third is asked with the
    // flag false, as SuframaAplica does.
    const QString pagador = pagadorDoLugar(m_documento, true);
    const QString pagadorRota = pagadorDaRota(m_documento);
    const QString pagadorSuframa = pagadorDoLugar(m_documento, false);
    const auto [grupoOrigem, ndOrigem] = NDOrigemRedespachoND(nd);
    Dataset resposta(&m_documento.Conexao(),
                     QStringLiteral("select * from dbo.stored_lugares_nd(:rem_cid, :rem_uf, :dest_cid, :dest_uf, "
                                    "cast(:coleta as integer), cast(:entrega as integer), :cnpj, :cnpj_suframa, :status, "
                                    "cast(:grp as integer), cast(:nd as integer))"));
    // The values follow the order of the text, where both city codes come after the four names and
    // states.
    resposta.setParamValues({rota.cidadeOrigem, rota.ufOrigem, rota.cidadeDestino, rota.ufDestino, rota.codigoOrigem,
                             rota.codigoDestino, pagador, pagadorSuframa, TextoCampoND(nd, "STATUS_CARGA"), grupoOrigem,
                             ndOrigem});
    // The run's service step asks the offered services next: they go in the same request, asked
    // with the note as it stands; the step takes them if the refresh leaves its question unchanged.
    std::shared_ptr<Dataset> servicos = AntecipaServicosOferecidosND(m_documento);
    if (servicos) {
        // If the places' own query did not open, the error goes on to the caller. If only the
        // services failed, they are dropped and the places' answers are still used.
        try {
            Dataset::openTogether({&resposta, servicos.get()});
        } catch (const korv::db::DbError&) {
            // The services' own failure is the service step's to report, when it asks them.
            if (!resposta.isActive())
                throw;
            servicos.reset();
        }
    } else {
        resposta.open();
    }
    QString localizacaoOrigem, localizacaoDestino;  // as dbo.stored_lugares_nd leaves them
    RespostasLugaresND& respostas = m_respostas.emplace();
    ContextoFreteND::CidadeResolvidaND origem, destino;
    // Each row answers for one end of the route; `lado` "D" marks the destination and anything
    // else is taken as the origin.
    for (resposta.first(); !resposta.eof(); resposta.next()) {
        const bool ladoDestino = TextoCampoND(resposta, "lado") == QLatin1String("D");
        (ladoDestino ? localizacaoDestino : localizacaoOrigem) = TextoCampoND(resposta, "localizacao");
        const QString uf = ladoDestino ? rota.ufDestino : rota.ufOrigem;
        // An empty retorna means the city was not checked. `existe` is true in that case as well,
        // so it counts only together with `conferida`.
        const bool conferida = !CampoVazioND(resposta, "retorna");
        const bool existe = TextoCampoND(resposta, "retorna") != QStringLiteral("NÃO");
        // A city not registered is stored too, as an empty result: ConsultaCidade then finds the
        // negative answer without another query.
        if (conferida)
            respostas.cidades.insert(chaveCidadeLugares(TextoCampoND(resposta, "cidade"), uf, pagador),
                                     existe ? CidadeRegistradaND{true, TextoCampoND(resposta, "retdescricao"),
                                                                 TextoCampoND(resposta, "retestado"),
                                                                 int(InteiroCampoND(resposta, "retcodigo")),
                                                                 TextoCampoND(resposta, "retlocalizacao")}
                                            : CidadeRegistradaND{});
        // By the time an exit asks for redispatch and locality, resolveCidade has replaced the
        // typed city with the registered name. The route keys therefore need the cities as they
        // stand at that moment, which the row gives in its rota_ columns, not those read at the
        // start.
        RotaND rotaDaSaida = rota;
        rotaDaSaida.cidadeOrigem = TextoCampoND(resposta, "rota_cidade_origem");
        rotaDaSaida.cidadeDestino = TextoCampoND(resposta, "rota_cidade_destino");
        const QString cidadeDaSaida = ladoDestino ? rotaDaSaida.cidadeDestino : rotaDaSaida.cidadeOrigem;
        (ladoDestino ? destino : origem) =
            ContextoFreteND::CidadeResolvidaND{cidadeDaSaida, uf, valorLugares(resposta, "cod_cidade")};
        LembraCodigoCidadeND(contexto, cidadeDaSaida, uf, valorLugares(resposta, "cod_cidade_nome"));
        // An origin not registered ends the refresh before its other look-ups.
        if (!ladoDestino && conferida && !existe)
            break;
        const RotaLembradaND rotaPorCodigos{valorLugares(resposta, "rota_cod_origem"),
                                            valorLugares(resposta, "rota_cod_destino"), pagadorRota};
        // An empty redispatch is not stored, so redespachoDaRota will ask for it when it is
        // needed.
        if (!CampoVazioND(resposta, "redespacho")) {
            respostas.redespachos.insert(chaveRedespachoLugares(nd, rotaDaSaida, pagadorRota),
                                         TextoCampoND(resposta, "redespacho"));
            LembraRedespachoRotaND(contexto, rotaPorCodigos, {TextoCampoND(nd, "STATUS_CARGA"), grupoOrigem, ndOrigem},
                                   valorLugares(resposta, "redespacho"));
        }
        // Stored even when null: EscreveLocalizacaoND leaves the field alone for a null, so the
        // stored answer still saves the query.
        respostas.localizacoes.insert(chaveLocalizacaoLugares(rotaDaSaida, pagadorRota, ladoDestino),
                                      valorLugares(resposta, "localizacao"));
        LembraLocalizacaoRotaND(contexto, rotaPorCodigos, ladoDestino, valorLugares(resposta, "localizacao"));
        // The airport code is asked with the origin as resolved but the destination as typed
        // (SaidaCidadeDestino reads it before checking it). That mix differs from the route's
        // cities, so the row carries separate columns for it.
        respostas.siglas.insert(chaveSiglaLugares(TextoCampoND(resposta, "sigla_cidade_origem"), rota.ufOrigem,
                                                  TextoCampoND(resposta, "sigla_cidade_destino"), rota.ufDestino,
                                                  pagador, ladoDestino),
                                {TextoCampoND(resposta, "sigaerea"), TextoCampoND(resposta, "sigaereaaux")});
        // Without a value nothing is stored, and RaizSuframaPorEstado falls back to its own query.
        if (!CampoVazioND(resposta, "raiz_suframa"))
            respostas.suframa.insert(pagadorSuframa.trimmed(), resposta.fieldByName(QStringLiteral("raiz_suframa")).asBoolean());
    }
    contexto.CidadesResolvidasND = {origem, destino};
    // Handed over after the loop, when the localities of the rows read are known.
    if (servicos)
        GuardaServicosAntecipadosND(m_documento, std::move(servicos), localizacaoOrigem, localizacaoDestino);
}

// The stored answer is the database's own; the kilometre rule is applied on reading, so the
// kilometres now in the note count on both paths.
QString TLugaresND::redespachoDaRota() const
{
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    if (m_respostas) {
        const auto resposta =
            m_respostas->redespachos.constFind(chaveRedespachoLugares(nd, RotaDaND(nd), pagadorDaRota(m_documento)));
        if (resposta != m_respostas->redespachos.constEnd())
            return RedespachoDaRespostaND(*resposta, nd);
    }
    return VerificaRedespachoOrigemND(m_documento.Contexto(), m_documento.Conexao(), nd);
}

// A stored answer and a fresh one end in the same write, so a null leaves the field unchanged
// either way.
void TLugaresND::defineLocalizacao(bool destino)
{
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    if (m_respostas) {
        const auto resposta =
            m_respostas->localizacoes.constFind(chaveLocalizacaoLugares(RotaDaND(nd), pagadorDaRota(m_documento), destino));
        if (resposta != m_respostas->localizacoes.constEnd()) {
            EscreveLocalizacaoND(nd, destino, *resposta);
            return;
        }
    }
    DefineLocalizacaoND(m_documento.Contexto(), m_documento.Conexao(), nd, destino);
}

// Outside a refresh m_respostas is empty and the register is asked directly. No row and "NÃO" both
// give a result with `existe` false.
CidadeRegistradaND TLugaresND::ConsultaCidade(const QString& cidade, const QString& uf, const QString& pagador) const
{
    if (m_respostas) {
        const auto resposta = m_respostas->cidades.constFind(chaveCidadeLugares(cidade, uf, pagador));
        if (resposta != m_respostas->cidades.constEnd())
            return *resposta;
    }
    Dataset resposta(&m_documento.Conexao(),
                     QStringLiteral("select retorna, retdescricao, retestado, retcodigo, retlocalizacao "
                                    "from dbo.stored_fk_cidade('IA', :cidade, :uf, 0, :pagador)"));
    resposta.setParamValues({cidade.trimmed(), uf.trimmed(), pagador});
    resposta.open();
    if (resposta.isEmpty() || TextoCampoND(resposta, "retorna") == QStringLiteral("NÃO"))
        return {};
    return {true, TextoCampoND(resposta, "retdescricao"), TextoCampoND(resposta, "retestado"),
            int(InteiroCampoND(resposta, "retcodigo")), TextoCampoND(resposta, "retlocalizacao")};
}

// The tax id is trimmed for the key and for the query alike, matching how the answer was stored.
bool TLugaresND::RaizSuframaPorEstado(const QString& cnpj) const
{
    if (m_respostas) {
        const auto resposta = m_respostas->suframa.constFind(cnpj.trimmed());
        if (resposta != m_respostas->suframa.constEnd())
            return *resposta;
    }
    return m_documento.Conexao()
        .queryValue(QStringLiteral("select dbo.raiz_suframa_por_estado(:cnpj)"), {cnpj.trimmed()})
        .toBool();
}

bool TLugaresND::SuframaAplica(const QString& cidadeDestino) const
{
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    // For a payer on the by-state list one end in the five states is enough: sender in SP and
    // recipient in AM gives true, whatever the cities.
    if (RaizSuframaPorEstado(pagadorDoLugar(m_documento, false)))
        return estadosSuframa().contains(TextoCampoND(nd, "REM_ESTADO").trimmed().toUpper()) ||
               estadosSuframa().contains(TextoCampoND(nd, "DEST_ESTADO").trimmed().toUpper());
    const QString manaus = QStringLiteral("MANAUS");
    const QString destino = cidadeDestino.trimmed().toUpper();
    const QString origem = TextoCampoND(nd, "REM_CIDADE").trimmed().toUpper();
    // For other payers exactly one end must be MANAUS: from SANTOS to MANAUS applies, from MANAUS
    // to MANAUS does not. The origin is the sender's city even when there is a pick-up place.
    return (destino == manaus || origem == manaus) && destino != origem;
}

// The part both exits share: the city checked for the payer, its answer, the locality and the
// redispatch. The origin stops the calling action on an unknown city; the destination goes on.
void TLugaresND::resolveCidade(LadoND lado, AlvoCidadeND alvo)
{
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    const AlvoLugarND lugar = alvoDoLado(*this, nd, lado, alvo);
    const bool origem = lado == LadoND::Origem;
    // Nothing to check: the target field is emptied, while locality, redispatch and SUFRAMA keep
    // their values.
    if (lugar.cidade.trimmed().isEmpty()) {
        nd.fieldByName(lugar.campo).clear();
        return;
    }
    const CidadeRegistradaND cidade = ConsultaCidade(lugar.cidade, lugar.uf, pagadorDoLugar(m_documento, true));
    if (!cidade.existe) {
        if (origem)
            MensagemSistema(nullptr, QString::fromUtf8(kCidadeNaoExiste), MB_ICONWARNING);
        // The field is emptied for both ends. For the origin the throw below then skips everything
        // that follows; for the destination the redispatch is worked out with the emptied field.
        nd.fieldByName(lugar.campo).clear();
        emit focoCidade(lado, alvo);
        if (origem)
            throw korv::db::Abort();
    } else {
        // A separate place stores the register's code. A party stores the register's description,
        // which replaces what was typed.
        if (lugar.gravaCodigo)
            nd.fieldByName(lugar.campo).setAsInteger(cidade.codigo);
        else
            nd.fieldByName(lugar.campo).setAsString(cidade.descricao);
        // A first value, "I" for anything but "C"; defineLocalizacao runs later in the exit and
        // overwrites it when the database gives an answer for the route.
        nd.fieldByName(origem ? QStringLiteral("REM_LOCALIZACAO") : QStringLiteral("DEST_LOCALIZACAO"))
            .setAsString(cidade.localizacao == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("I"));
    }
    // Must follow the writes above, because the route is read back from the note's fields.
    const QString redespacho = redespachoDaRota();
    nd.fieldByName(QStringLiteral("REDESPACHO_CALC"))
        .setAsString(redespacho == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
    // SUFRAMA is set only on the destination's pass. A changed origin reaches it because
    // SaidaCidadeOrigem goes on to the destination when there is a destination city.
    if (!origem)
        nd.fieldByName(QStringLiteral("SUFRAMA_CALC"))
            .setAsString(SuframaAplica(lugar.cidade) ? QStringLiteral("S") : QStringLiteral("N"));
}

void TLugaresND::SaidaCidadeOrigem(AlvoCidadeND alvo)
{
    if (!m_documento.EmEdicao())
        return;
    // An unknown city leaves through Abort here, so neither the airport codes nor the destination
    // are refreshed.
    resolveCidade(LadoND::Origem, alvo);
    // A pick-up place replaces the sender's city as the origin.
    if (alvo == AlvoCidadeND::Parte && !CidadeColeta.trimmed().isEmpty()) {
        // Goes one level deep at most, since the Local call does not enter this branch.
        SaidaCidadeOrigem(AlvoCidadeND::Local);
        return;
    }
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    // Read again after resolveCidade, so that a sender's city goes on under its registered name
    // and not as typed.
    const AlvoLugarND lugar = alvoDoLado(*this, nd, LadoND::Origem, alvo);
    // A delivery place stands in for the recipient's city, both as the other end of the airport
    // look-up and as the exit that follows.
    if (!CidadeEntrega.trimmed().isEmpty()) {
        DefineSiglaAereaND(lugar.cidade, lugar.uf, CidadeEntrega, UFEntrega, LadoND::Origem);
        SaidaCidadeDestino(AlvoCidadeND::Local);
        return;
    }
    // With no destination city the origin's airport code is still defined, against an empty
    // destination, and the chain ends there.
    const QString cidadeDestino = TextoCampoND(nd, "DEST_CIDADE");
    DefineSiglaAereaND(lugar.cidade, lugar.uf, cidadeDestino, TextoCampoND(nd, "DEST_ESTADO"), LadoND::Origem);
    if (!cidadeDestino.trimmed().isEmpty())
        SaidaCidadeDestino(AlvoCidadeND::Parte);
}

// Does not call the origin's exit in turn; since that one calls this, doing so would loop without
// end.
void TLugaresND::SaidaCidadeDestino(AlvoCidadeND alvo)
{
    if (!m_documento.EmEdicao())
        return;
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    // The text typed counts for the airport code even when the register does not know it.
    const AlvoLugarND lugar = alvoDoLado(*this, nd, LadoND::Destino, alvo);
    resolveCidade(LadoND::Destino, alvo);
    // The recipient's city has been resolved by now; the delivery place then runs its own pass,
    // which for a registered city writes redispatch and SUFRAMA anew.
    if (alvo == AlvoCidadeND::Parte && !CidadeEntrega.trimmed().isEmpty()) {
        SaidaCidadeDestino(AlvoCidadeND::Local);
        return;
    }
    if (!CidadeColeta.trimmed().isEmpty())
        DefineSiglaAereaND(CidadeColeta, UFColeta, lugar.cidade, lugar.uf, LadoND::Destino);
    else
        DefineSiglaAereaND(TextoCampoND(nd, "REM_CIDADE"), TextoCampoND(nd, "REM_ESTADO"), lugar.cidade, lugar.uf,
                           LadoND::Destino);
}

// Both ends are passed whichever one is wanted, since the look-up takes the pair; `lado` picks the
// list, the field and the locality that are updated.
void TLugaresND::DefineSiglaAereaND(const QString& cidadeOrigem, const QString& ufOrigem, const QString& cidadeDestino,
                                    const QString& ufDestino, LadoND lado)
{
    const bool destino = lado == LadoND::Destino;
    const QString pagador = pagadorDoLugar(m_documento, true);
    QStringList siglas;
    // Without stored answers a default iterator fills the variable; the test below checks
    // m_respostas first, so that iterator is not compared.
    const auto antecipada = m_respostas ? m_respostas->siglas.constFind(chaveSiglaLugares(cidadeOrigem, ufOrigem, cidadeDestino,
                                                                                         ufDestino, pagador, destino))
                                        : QHash<QString, QStringList>::const_iterator();
    if (m_respostas && antecipada != m_respostas->siglas.constEnd()) {
        siglas = *antecipada;
    } else {
        Dataset resposta(&m_documento.Conexao(),
                         QStringLiteral("select s.sigaerea, s.sigaereaaux from dbo.stored_define_siglaaerea("
                                        "dbo.getcidade(:cid, :uf), dbo.getcidade(:cidaux, :ufaux), :cnpj, :lado) s"));
        resposta.setParamValues({cidadeOrigem, ufOrigem, cidadeDestino, ufDestino, pagador, destino});
        resposta.open();
        siglas = {TextoCampoND(resposta, "sigaerea"), TextoCampoND(resposta, "sigaereaaux")};
    }
    const QString principal = siglas.at(0).trimmed();
    const QString auxiliar = siglas.at(1).trimmed();
    QStringList& lista = Siglas(lado);
    // The main code is added even when empty, so the list may hold one blank entry. GRU with CGH
    // gives two entries, GRU with GRU only one.
    lista.clear();
    lista << principal;
    if (!auxiliar.isEmpty() && !lista.contains(auxiliar))
        lista << auxiliar;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    escreveTextoLugar(nd, destino ? QStringLiteral("DEST_SIGLAAEREA") : QStringLiteral("REM_SIGLAAEREA"), principal);
    emit siglasMudaram(lado);
    // Runs last so that the route's locality prevails over the one resolveCidade took from the
    // register.
    defineLocalizacao(destino);
}

bool TLugaresND::ConfereSiglaAerea(LadoND lado, const QString& texto)
{
    const QString sigla = texto.trimmed().toUpper();
    // Up to two characters are not judged: the call returns true and leaves the field as it is.
    if (!m_documento.EmEdicao() || sigla.size() <= 2)
        return true;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    const QString campo = lado == LadoND::Destino ? QStringLiteral("DEST_SIGLAAEREA") : QStringLiteral("REM_SIGLAAEREA");
    // Works on a copy, because the blank entry removed next may belong to the list kept for this
    // end.
    QStringList lista = Siglas(lado);
    lista.removeAll(QString());
    // With no codes known for the city, the code only has to exist in the register; otherwise it
    // must be one of the city's own.
    if (lista.isEmpty()) {
        const bool existe = m_documento.Conexao()
                                .queryValue(QStringLiteral("select retorna from dbo.stored_fk_siglaaerea(:sigla)"), {sigla})
                                .toString() != QStringLiteral("NÃO");
        if (!existe)
            MensagemSistema(nullptr, QStringLiteral("Sigla Aérea não Existe."), MB_ICONWARNING);
        escreveTextoLugar(nd, campo, existe ? sigla : QString());
        if (!existe)
            emit focoSiglaAerea(lado);
        return existe;
    }
    // With GRU and CGH in the list, " cgh " is stored as CGH, while SDU brings the message,
    // empties the field and returns false.
    if (lista.contains(sigla)) {
        escreveTextoLugar(nd, campo, sigla);
        return true;
    }
    MensagemSistema(nullptr, QStringLiteral("Sigla Aérea não Pertence à Cidade!"), MB_ICONINFORMATION);
    nd.fieldByName(campo).clear();
    emit focoSiglaAerea(lado);
    return false;
}

void TLugaresND::EstadoAlterado(LadoND lado)
{
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    const bool origem = lado == LadoND::Origem;
    const QString uf = TextoCampoND(nd, origem ? "REM_ESTADO" : "DEST_ESTADO").trimmed();
    // Sent before the editing test, so the city edit follows the state on a note that is only
    // being viewed as well.
    emit cidadeHabilitada(lado, !uf.isEmpty());
    if (!m_documento.EmEdicao())
        return;
    // Without a state the city cannot be checked, so it is emptied and no exit runs.
    if (uf.isEmpty()) {
        nd.fieldByName(origem ? QStringLiteral("REM_CIDADE") : QStringLiteral("DEST_CIDADE")).clear();
        return;
    }
    // A single letter is a state still being typed; the look-ups wait for the second.
    if (uf.size() != 2)
        return;
    if (origem)
        SaidaCidadeOrigem(AlvoCidadeND::Parte);
    else
        SaidaCidadeDestino(AlvoCidadeND::Parte);
}

void TLugaresND::EstadoEscolhido(LadoND lado, const QString& uf)
{
    if (uf.trimmed().isEmpty() || !m_documento.EmEdicao())
        return;
    // Written first because EstadoAlterado takes the state from the note, not from an argument.
    m_documento.Qry_NotaDespacho->fieldByName(lado == LadoND::Origem ? QStringLiteral("REM_ESTADO")
                                                                     : QStringLiteral("DEST_ESTADO"))
        .setAsString(uf.trimmed().toUpper());
    EstadoAlterado(lado);
}

void TLugaresND::CidadeEscolhida(LadoND lado, const QString& cidade, const QString& uf)
{
    if (!m_documento.EmEdicao())
        return;
    const bool origem = lado == LadoND::Origem;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    // An empty answer from the lookup changes neither field, yet the exit below still runs with
    // the city the note already has.
    if (!cidade.trimmed().isEmpty()) {
        nd.fieldByName(origem ? QStringLiteral("REM_CIDADE") : QStringLiteral("DEST_CIDADE")).setAsString(cidade);
        nd.fieldByName(origem ? QStringLiteral("REM_ESTADO") : QStringLiteral("DEST_ESTADO")).setAsString(uf);
    }
    if (origem)
        SaidaCidadeOrigem(AlvoCidadeND::Parte);
    else
        SaidaCidadeDestino(AlvoCidadeND::Parte);
}

void TLugaresND::ConsultaCEP(LadoND lado, const QString& cep)
{
    if (!m_documento.EmEdicao() || cep.trimmed().isEmpty())
        return;
    EnderecoCEP endereco;
    // A failed search returns before anything is written.
    if (!BuscaCEP(cep.trimmed(), endereco)) {
        MensagemSistema(nullptr, QStringLiteral("CEP não localizado."), MB_ICONINFORMATION);
        return;
    }
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    // The prefix selects the party's fields. City and state are both written before the single
    // exit below, so the register is asked about the new pair and not about a mixture with the old
    // one.
    const QString prefixo = lado == LadoND::Origem ? QStringLiteral("REM_") : QStringLiteral("DEST_");
    escreveTextoLugar(nd, prefixo + QStringLiteral("ENDERECO_LOG"), endereco.logAbrev);
    escreveTextoLugar(nd, prefixo + QStringLiteral("ENDERECO"), endereco.endereco);
    escreveTextoLugar(nd, prefixo + QStringLiteral("BAIRRO"), endereco.bairro);
    escreveTextoLugar(nd, prefixo + QStringLiteral("CIDADE"), endereco.cidade);
    escreveTextoLugar(nd, prefixo + QStringLiteral("ESTADO"), endereco.uf);
    if (lado == LadoND::Origem)
        SaidaCidadeOrigem(AlvoCidadeND::Parte);
    else
        SaidaCidadeDestino(AlvoCidadeND::Parte);
}

// Only "I" has an effect, and it sets the mark in any state of the note; other letters leave it as
// it was and do not set it back.
void TLugaresND::LocalizacaoDestinoEscolhida(const QString& letra)
{
    if (letra == QLatin1String("I"))
        m_documento.PerguntaRedespachoSedex = QStringLiteral("S");
}
