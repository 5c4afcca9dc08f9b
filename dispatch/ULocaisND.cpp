/*
 * Answers questions about the places of a note by querying the database through the connection it
 * is given. Small helpers open a parameterised query and turn its first row into a city and state.
 * The route look-ups share one SQL fragment for each end and one list of six values, whose order
 * has to match the placeholders. Interpreting or writing an answer is kept apart from asking for
 * it, so that TLugaresND can apply answers it fetched in advance.
 */
#include "dispatch/ULocaisND.h"

#include "dispatch/UCamposND.h"

using korv::db::Connection;
using korv::db::Dataset;
using korv::db::Variant;

namespace {

// The dataset comes back already open and belongs to the caller.
std::unique_ptr<Dataset> abreConsultaLocal(Connection& conexao, const QString& sql, const QVariantList& valores)
{
    auto consulta = std::make_unique<Dataset>(&conexao, sql);
    consulta->setParamValues(valores);
    consulta->open();
    return consulta;
}

// Only the first row counts; without a row both texts are empty.
CidadeUFND cidadeDaConsulta(Connection& conexao, const QString& sql, const QVariantList& valores)
{
    const auto consulta = abreConsultaLocal(conexao, sql, valores);
    if (consulta->isEmpty())
        return {};
    return {TextoCampoND(*consulta, "descricao"), TextoCampoND(*consulta, "sig_estado")};
}

CidadeUFND cidadeDoCodigo(Connection& conexao, const Variant& codigo)
{
    return cidadeDaConsulta(conexao, QStringLiteral("select descricao, sig_estado from dbo.cidade where codigo = :codigo"),
                            {codigo});
}

// A code that is set wins even when the register does not know it: the result is then empty and
// does not fall back to the party's city.
CidadeUFND cidadeDoLocal(Connection& conexao, const Dataset& nd, const char* campoCodigo, const char* campoCidade,
                         const char* campoUF)
{
    const korv::db::Field& codigo = nd.fieldByName(QLatin1String(campoCodigo));
    if (!codigo.isNull())
        return cidadeDoCodigo(conexao, codigo.value());
    return {TextoCampoND(nd, campoCidade), TextoCampoND(nd, campoUF)};
}

// The column name is put into the text because a bound parameter cannot name a column; both
// callers pass a fixed name.
CidadeUFND cidadeDoAWB(Connection& conexao, const QString& transportadora, const QString& awb, const char* coluna)
{
    return cidadeDaConsulta(conexao,
                            QStringLiteral("select c.descricao, c.sig_estado from dbo.getawbcidadeorigdest(:transp, :awb) a "
                                           "join dbo.cidade c on c.codigo = a.%1")
                                .arg(QLatin1String(coluna)),
                            {transportadora, awb});
}

// The city code of one end of the route, in the SQL the callers share: the separate place's
// code when there is one, else the code of the city by name and state.
const char* const kCodigoCidadeLocal = "coalesce(cast(:%1_cod as integer), dbo.getcidade(:%1_cid, :%1_uf))";

// arg() replaces every %1, so "o" gives coalesce(cast(:o_cod as integer), dbo.getcidade(:o_cid,
// :o_uf)). The two ends thus get placeholders of their own in one statement.
QString codigoCidadeSql(const char* lado)
{
    return QString::fromLatin1(kCodigoCidadeLocal).arg(QLatin1String(lado));
}

// Positions 0 to 2 are the origin's code, city and state, 3 to 5 the destination's;
// VerificaRedespachoOrigemND cuts the list at these positions.
QVariantList valoresRota(const Dataset& nd)
{
    const RotaND rota = RotaDaND(nd);
    return {rota.codigoOrigem, rota.cidadeOrigem, rota.ufOrigem, rota.codigoDestino, rota.cidadeDestino, rota.ufDestino};
}

}  // namespace

CidadeUFND CidadeColetaND(Connection& conexao, const Dataset& nd)
{
    return cidadeDoLocal(conexao, nd, "LOCAL_COLETA_COD_CIDADE", "REM_CIDADE", "REM_ESTADO");
}

CidadeUFND CidadeEntregaND(Connection& conexao, const Dataset& nd)
{
    return cidadeDoLocal(conexao, nd, "LOCAL_ENTREGA_COD_CIDADE", "DEST_CIDADE", "DEST_ESTADO");
}

CidadeUFND CidadeOrigemAWB(Connection& conexao, const QString& transportadora, const QString& awb)
{
    return cidadeDoAWB(conexao, transportadora, awb, "id_cidade_orig");
}

CidadeUFND CidadeDestinoAWB(Connection& conexao, const QString& transportadora, const QString& awb)
{
    return cidadeDoAWB(conexao, transportadora, awb, "id_cidade_dest");
}

// The code is trimmed and upper-cased before the comparison: " gru " finds GRU.
CidadeUFND CidadeSiglaAerea(Connection& conexao, const QString& sigla)
{
    return cidadeDaConsulta(conexao,
                            QStringLiteral("select c.descricao, c.sig_estado from dbo.cidade c join dbo.siglaaerea s "
                                           "on s.cod_cidade = c.codigo where s.sigla = :sigla"),
                            {sigla.trimmed().toUpper()});
}

// The names are the sender's and recipient's even when a place has a code. Both are passed on, and
// the coalesce in the SQL prefers the code.
RotaND RotaDaND(const Dataset& nd)
{
    return {nd.fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).value(), TextoCampoND(nd, "REM_CIDADE"),
            TextoCampoND(nd, "REM_ESTADO"), nd.fieldByName(QStringLiteral("LOCAL_ENTREGA_COD_CIDADE")).value(),
            TextoCampoND(nd, "DEST_CIDADE"), TextoCampoND(nd, "DEST_ESTADO")};
}

// A group without a number, or the reverse, counts as no origin note.
std::pair<Variant, Variant> NDOrigemRedespachoND(const Dataset& nd)
{
    if (CampoVazioND(nd, "NUM_GRUPO_ORIGEM") || CampoVazioND(nd, "NUM_ND_ORIGEM"))
        return {};
    return {nd.fieldByName(QStringLiteral("NUM_GRUPO_ORIGEM")).value(), nd.fieldByName(QStringLiteral("NUM_ND_ORIGEM")).value()};
}

// A null answer means unknown and must not erase the locality already stored.
void EscreveLocalizacaoND(Dataset& nd, bool destino, const Variant& resposta)
{
    if (korv::db::isNullValue(resposta))
        return;
    nd.fieldByName(destino ? QStringLiteral("DEST_LOCALIZACAO") : QStringLiteral("REM_LOCALIZACAO"))
        .setAsString(resposta.toString());
}

// "S" with 50 kilometres becomes "N", and "S" with 0 stays "S". Any other answer passes unchanged,
// an empty one included, so callers should compare with "S".
QString RedespachoDaRespostaND(const QString& resposta, const Dataset& nd)
{
    if (resposta == QLatin1String("S") && InteiroCampoND(nd, "KMRODADO_VALOR") > 0)
        return QStringLiteral("N");
    return resposta;
}

void DefineLocalizacaoND(const ContextoFreteND& contexto, Connection& conexao, Dataset& nd, bool destino)
{
    // The separate place's code is used as it stands, so that a city name shared by two codes
    // cannot pick the wrong one.
    const QString sql = QStringLiteral("select dbo.stored_define_localizacao(%1, %2, :cnpj, :aplica, null)")
                            .arg(codigoCidadeSql("o"), codigoCidadeSql("d"));
    // The values follow the text: three for the origin, three for the destination, then the payer
    // and the flag for the end asked about.
    EscreveLocalizacaoND(
        nd, destino,
        conexao.queryValue(sql, valoresRota(nd) + QVariantList{DadoPagadorND(contexto, nd, QStringLiteral("C"), true), destino}));
}

QString VerificaRedespachoOrigemND(const ContextoFreteND& contexto, Connection& conexao, const Dataset& nd)
{
    const QString sql = QStringLiteral("select dbo.getredespachondorig(%2, :cnpj, %1, :status, cast(:grp as integer), "
                                       "cast(:nd as integer))")
                            .arg(codigoCidadeSql("o"), codigoCidadeSql("d"));
    // The placeholders follow the order of the text: destination first, then the origin.
    const QVariantList rota = valoresRota(nd);
    const auto [grupoOrigem, ndOrigem] = NDOrigemRedespachoND(nd);
    // mid(3, 3) supplies d_cod, d_cid and d_uf, and mid(0, 3) the same for the origin. Changing
    // the SQL text means changing this order with it.
    const QVariantList valores = rota.mid(3, 3) + QVariantList{DadoPagadorND(contexto, nd, QStringLiteral("C"), true)} +
                                 rota.mid(0, 3) + QVariantList{TextoCampoND(nd, "STATUS_CARGA"), grupoOrigem, ndOrigem};
    return RedespachoDaRespostaND(conexao.queryValue(sql, valores).toString(), nd);
}

std::unique_ptr<Dataset> BuscaRestricoesCliente(Connection& conexao, const QString& cnpj)
{
    return abreConsultaLocal(conexao, QStringLiteral("select * from dbo.getrestricoescliente(:cnpj)"), {cnpj});
}

std::unique_ptr<Dataset> VerificaDuplicidadeND(Connection& conexao, const QString& pagadorCnpj,
                                               const QString& remetenteCnpj, const QString& destinatarioCnpj,
                                               const Variant& idServico, const QDateTime& emissao)
{
    // The casts state the types in the SQL itself, whatever Variant is bound, and the quoted
    // aliases keep the mixed case of the column names.
    return abreConsultaLocal(
        conexao,
        QStringLiteral("select grupo as \"Grupo\", nd as \"ND\" from dbo.stored_verifica_duplicidade_nd(:pagador, :rem, "
                       ":dest, cast(:servico as integer), cast(:emissao as timestamp))"),
        {pagadorCnpj, remetenteCnpj, destinatarioCnpj, idServico, emissao});
}
