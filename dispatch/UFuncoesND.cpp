/*
 * Holds the helpers that the pricing steps of a dispatch note share: the run's memory of look-ups,
 * two roundings, the tariff kinds, the payer's data and the ways to notify or stop. The memory is
 * a hash in ContextoFreteND, engaged while a run lasts. Its key joins the statement with the typed
 * values, so a stored answer is found again when the asker passes the same text, values and types.
 * Route and city answers use the same hash under fixed statement texts. The tariff functions look
 * up the note's TIPO_TABELA in one table, which names the group and model columns to read or
 * write.
 */
#include "dispatch/UFuncoesND.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

using korv::db::Connection;
using korv::db::Currency;
using korv::db::Dataset;
using korv::db::Variant;

namespace {

// Each row ties a kind's letter to its caption and to the note's group and model columns. "G" has
// no row, so TipoTarifaPorLetra gives null for it and AtribuiTarifaND handles it in a branch of
// its own.
constexpr std::array<TipoTarifaND, 4> kTiposTarifa = {{
    {"A", "Aérea", "SIG_GRUPOAEREA", "MOD_AEREA", "TabAerea"},
    {"R", "Rodoviária", "SIG_GRUPORODOVIARIO", "MOD_RODOVIARIO", "TabRod"},
    {"C", "Fracionada", "SIG_GRUPOCORREIO", "MOD_CORREIO", "TabCorreio"},
    {"E", "Expressa", "SIG_GRUPOEXPRESSA", "MOD_EXPRESSA", "TabExp"},
}};

// A column the dataset lacks and a null column both read as empty text, so callers cannot tell the
// two apart.
QString textoCampo(const Dataset& nd, const char* campo)
{
    const korv::db::Field* field = nd.findField(QLatin1String(campo));
    return field && !field->isNull() ? field->asString() : QString();
}

// Null when TIPO_TABELA is missing, null or not exactly one of the four letters; "a" or "A " finds
// no kind.
const TipoTarifaND* tipoDaNota(const Dataset& nd)
{
    return TipoTarifaPorLetra(textoCampo(nd, "TIPO_TABELA"));
}

void escreveModelo(Dataset& nd, const char* campo, int modelo)
{
    nd.fieldByName(QLatin1String(campo)).setAsInteger(modelo);
}

}  // namespace

// A short list leaves the remaining columns empty and texts beyond the sixteenth are ignored. The
// dialog's descricao and tipoServico are not filled here.
ServicoOferecidoND ServicoOferecidoND::deTextos(const QStringList& textos)
{
    ServicoOferecidoND linha;
    for (int i = 0; i < QuantidadeColunas && i < textos.size(); ++i)
        linha.textos[i] = textos[i];
    return linha;
}

// An index outside the list, such as the initial -1 or one left over after the list shrank, gives
// null. The pointer goes into the vector, so it holds only until ServicosOferecidosND is changed.
const ServicoOferecidoND* ContextoFreteND::ServicoEscolhido() const
{
    if (ServicoEscolhidoND < 0 || ServicoEscolhidoND >= int(ServicosOferecidosND.size()))
        return nullptr;
    return &ServicosOferecidosND[std::size_t(ServicoEscolhidoND)];
}

namespace {

// A memory key being written: its characters go straight into one buffer.
class TextoChave {
public:
    void acrescenta(QStringView texto)
    {
        // The start is kept as an index, not a pointer, because the resize may move the buffer.
        const auto inicio = m_texto.size();
        m_texto.resize(inicio + texto.size());
        std::copy(texto.utf16(), texto.utf16() + texto.size(), m_texto.data() + inicio);
    }
    void acrescenta(std::string_view latin)
    {
        const auto inicio = m_texto.size();
        m_texto.resize(inicio + qsizetype(latin.size()));
        // Going through uchar keeps a byte above 0x7f from being sign-extended into another UTF-16
        // unit.
        std::transform(latin.begin(), latin.end(), m_texto.data() + inicio, [](char c) { return char16_t(uchar(c)); });
    }
    void acrescenta(char16_t c) { m_texto.append(c); }
    QString texto() const { return QString(reinterpret_cast<const QChar*>(m_texto.constData()), m_texto.size()); }

private:
    // Keys of up to 1024 units stay inside the object; longer ones move to the heap.
    QVarLengthArray<char16_t, 1024> m_texto;
};

// A value's text in a key: valueToString's, integers written without a text of their own.
void acrescentaValorChave(TextoChave& chave, const QVariant& valor)
{
    // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so to_chars cannot
    // run out of room here.
    char digitos[24];
    const auto escreve = [&](auto numero) {
        const auto fim = std::to_chars(digitos, digitos + sizeof digitos, numero).ptr;
        chave.acrescenta(std::string_view(digitos, std::size_t(fim - digitos)));
    };
    // The casts on constData() below hold because typeId() has just named the stored type; a new
    // case needs the matching C++ type.
    switch (valor.typeId()) {
        case QMetaType::QString:
            chave.acrescenta(QStringView(*static_cast<const QString*>(valor.constData())));
            return;
        case QMetaType::Int:
            escreve(*static_cast<const int*>(valor.constData()));
            return;
        case QMetaType::LongLong:
            escreve(*static_cast<const qlonglong*>(valor.constData()));
            return;
        default:
            chave.acrescenta(QStringView(korv::db::valueToString(valor)));
    }
}

}  // namespace

// The values 7 and "7" after a statement give: statement, 0x1f, "int", 0x1e, "7", 0x1f, "QString",
// 0x1e, "7". A null puts 0x0001 where the text would stand. The order of the values counts, so
// both sides of a look-up must list them alike.
QString ChaveConsultaCalculoND(const QString& sql, const QVariantList& valores)
{
    // Written into one buffer: a run builds some sixty of these keys from several hundred values,
    // and their appends and temporaries showed in a profile of the Calcular.
    TextoChave chave;
    chave.acrescenta(QStringView(sql));
    for (const QVariant& valor : valores) {
        // The type name keeps a null apart from an empty text and 1 apart from "1".
        // valueToString, not QVariant::toString: the latter gives every money value the same text.
        chave.acrescenta(char16_t(0x1f));
        // An invalid QVariant has no type name, and a null pointer must not be turned into a
        // string_view.
        if (const char* tipo = valor.typeName())
            chave.acrescenta(std::string_view(tipo));
        chave.acrescenta(char16_t(0x1e));
        if (korv::db::isNullValue(valor))
            chave.acrescenta(char16_t(0x0001));
        else
            acrescentaValorChave(chave, valor);
    }
    return chave.texto();
}

namespace {

// The run's memory of a look-up: asked once per run, and every time outside a run.
template <class Consulta>
Variant lembradoNoCalculo(ContextoFreteND& contexto, const QString& sql, const QVariantList& valores, Consulta consulta)
{
    // The optional itself marks a run: while it is not engaged nothing is looked up or kept.
    if (!contexto.ConsultasDoCalculoND)
        return consulta();
    const QString chave = ChaveConsultaCalculoND(sql, valores);
    const auto achado = contexto.ConsultasDoCalculoND->constFind(chave);
    // A hit is decided by the key's presence, so a remembered null or empty row counts as an
    // answer and is not asked again.
    if (achado != contexto.ConsultasDoCalculoND->constEnd())
        return *achado;
    // The question runs before anything is stored. If it throws, the memory stays as it was and a
    // later ask tries again.
    const Variant valor = consulta();
    contexto.ConsultasDoCalculoND->insert(chave, valor);
    return valor;
}

}  // namespace

// The key holds neither the connection nor the shape of the answer. Within a run, one statement
// with the same values must therefore keep to one of ValorDoCalculoND, LinhaDoCalculoND and
// LinhaNomeadaDoCalculoND: a row kept as a map is not the list another would expect.
Variant ValorDoCalculoND(ContextoFreteND& contexto, Connection& conexao, const QString& sql,
                         const QVariantList& valores)
{
    return lembradoNoCalculo(contexto, sql, valores, [&] { return conexao.queryValue(sql, valores); });
}

QVariantList LinhaDoCalculoND(ContextoFreteND& contexto, Connection& conexao, const QString& sql,
                              const QVariantList& valores)
{
    return lembradoNoCalculo(contexto, sql, valores, [&] {
               Dataset consulta(&conexao, sql);
               consulta.setParamValues(valores);
               consulta.open();
               QVariantList linha;
               // Only the first row is read. Without one the list stays empty, and that emptiness
               // is what the run remembers.
               if (!consulta.isEmpty())
                   for (int i = 0; i < consulta.fieldCount(); ++i)
                       linha << consulta.field(i).value();
               return Variant(linha);
           })
        .toList();
}

QVariantMap LinhaNomeadaDoCalculoND(ContextoFreteND& contexto, Connection& conexao, const QString& sql,
                                    const QVariantList& valores)
{
    return lembradoNoCalculo(contexto, sql, valores, [&] {
               Dataset consulta(&conexao, sql);
               consulta.setParamValues(valores);
               consulta.open();
               // Names are lowered because the map's keys are case-sensitive: readers must ask in
               // lower case. Of two columns with the same name the later one wins.
               QVariantMap linha;
               if (!consulta.isEmpty())
                   for (int i = 0; i < consulta.fieldCount(); ++i)
                       linha.insert(consulta.field(i).name().toLower(), consulta.field(i).value());
               return Variant(linha);
           })
        .toMap();
}

// The setting takes the statement's place in the key as "[section]key", with the default as its
// single value. Asking the same setting with another default is therefore a separate entry.
QString ConfiguracaoDoCalculoND(ContextoFreteND& contexto, const QString& secao, const QString& chave,
                                const QString& padrao)
{
    // No statement starts with a bracket: the key meets no look-up's.
    return lembradoNoCalculo(contexto, QLatin1Char('[') + secao + QLatin1Char(']') + chave, {padrao},
                             [&] { return Variant(LeIni(secao, chave, padrao)); })
        .toString();
}

// Replaces an answer already held under the key. The values need the same types as in the later
// ask: an int 5 and a qlonglong 5 make different keys.
void LembraNoCalculoND(ContextoFreteND& contexto, const QString& sql, const QVariantList& valores,
                       const Variant& resposta)
{
    if (contexto.ConsultasDoCalculoND)
        contexto.ConsultasDoCalculoND->insert(ChaveConsultaCalculoND(sql, valores), resposta);
}

// No value means the run holds no answer; a value that is itself null means the look-up was
// answered with null.
std::optional<Variant> LembradoNoCalculoND(const ContextoFreteND& contexto, const QString& sql,
                                           const QVariantList& valores)
{
    if (!contexto.ConsultasDoCalculoND)
        return std::nullopt;
    const auto achado = contexto.ConsultasDoCalculoND->constFind(ChaveConsultaCalculoND(sql, valores));
    if (achado == contexto.ConsultasDoCalculoND->constEnd())
        return std::nullopt;
    return *achado;
}

namespace {

// In this file these texts are not sent, they only head the keys. The order of a route's values
// (origin, destination, payer) need not follow the placeholders, as long as the storing and the
// reading function build it the same way.
const char* const kSqlCodigoCidade = "select dbo.getcidade(:cid, :uf)";
const char* const kSqlLocalizacaoRota = "select dbo.stored_define_localizacao(:o, :d, :cnpj, :destino, null)";
const char* const kSqlRedespachoRota = "select dbo.getredespachondorig(:d, :cnpj, :o, :status, :grp, :nd)";

// A code in a key of the run's memory: the same number whatever integer type it came as.
Variant codigoNaChave(const Variant& codigo)
{
    // Keys carry the type name, so an int 12 and a qlonglong 12 would otherwise be two entries.
    return korv::db::isNullValue(codigo) ? Variant() : Variant(korv::db::valueToInteger(codigo));
}

// The key values of a route; empty when an end has no code, which nothing is remembered for.
QVariantList valoresRota(const RotaLembradaND& rota)
{
    if (korv::db::isNullValue(rota.codigoOrigem) || korv::db::isNullValue(rota.codigoDestino))
        return {};
    return {codigoNaChave(rota.codigoOrigem), codigoNaChave(rota.codigoDestino), rota.cnpj.trimmed()};
}

// Texts are compared without surrounding spaces; any other value is read as an integer code, so
// the list may hold only texts, integers and nulls.
QVariantList valoresOrigemCarga(const QVariantList& origemCarga)
{
    QVariantList valores;
    for (const QVariant& valor : origemCarga)
        valores << (valor.typeId() == QMetaType::QString ? Variant(valor.toString().trimmed()) : codigoNaChave(valor));
    return valores;
}

// No values means there is no usable route, answered with null without a search. A missing answer
// and a remembered null look the same to the caller.
Variant lembradoOuNulo(const ContextoFreteND& contexto, const char* sql, const QVariantList& valores)
{
    if (valores.isEmpty())
        return {};
    return LembradoNoCalculoND(contexto, QLatin1String(sql), valores).value_or(Variant());
}

}  // namespace

void LembraLocalizacaoRotaND(ContextoFreteND& contexto, const RotaLembradaND& rota, bool destino,
                             const Variant& localizacao)
{
    const QVariantList valores = valoresRota(rota);
    // The flag becomes the last value, so the two ends of one route are kept as separate entries.
    if (!valores.isEmpty())
        LembraNoCalculoND(contexto, QLatin1String(kSqlLocalizacaoRota), valores + QVariantList{destino}, localizacao);
}

Variant LocalizacaoRotaLembradaND(const ContextoFreteND& contexto, const RotaLembradaND& rota, bool destino)
{
    const QVariantList valores = valoresRota(rota);
    // The flag is added only to a real route: alone it would make a non-empty list and pass
    // lembradoOuNulo's test for a missing one.
    return lembradoOuNulo(contexto, kSqlLocalizacaoRota, valores.isEmpty() ? valores : valores + QVariantList{destino});
}

void LembraRedespachoRotaND(ContextoFreteND& contexto, const RotaLembradaND& rota, const QVariantList& origemCarga,
                            const Variant& redespacho)
{
    const QVariantList valores = valoresRota(rota);
    // Unlike the locality, a null redispatch is not kept; RedespachoRotaLembradoND gives null for
    // it either way.
    if (!valores.isEmpty() && !korv::db::isNullValue(redespacho))
        LembraNoCalculoND(contexto, QLatin1String(kSqlRedespachoRota), valores + valoresOrigemCarga(origemCarga),
                          redespacho);
}

Variant RedespachoRotaLembradoND(const ContextoFreteND& contexto, const RotaLembradaND& rota,
                                 const QVariantList& origemCarga)
{
    const QVariantList valores = valoresRota(rota);
    return lembradoOuNulo(contexto, kSqlRedespachoRota,
                          valores.isEmpty() ? valores : valores + valoresOrigemCarga(origemCarga));
}

// Trimming serves only the blank test. The name enters the key as given, so the reader must pass
// the same spaces and letter case.
void LembraCodigoCidadeND(ContextoFreteND& contexto, const QString& cidade, const QString& uf, const Variant& codigo)
{
    if (!cidade.trimmed().isEmpty())
        LembraNoCalculoND(contexto, QLatin1String(kSqlCodigoCidade), {cidade, uf}, codigo);
}

Variant CodigoCidadeLembradoND(const ContextoFreteND& contexto, const QString& cidade, const QString& uf)
{
    return LembradoNoCalculoND(contexto, QLatin1String(kSqlCodigoCidade), {cidade, uf}).value_or(Variant());
}

Currency ArredondaMeioAcimaND(Currency valor)
{
    // With s for Currency::Scale, 2.5 is held as 2.5s; adding s/2 gives 3s, and 2.4 gives 2.9s,
    // cut to 2s. Integer division cuts towards zero, so -2.5s becomes -2s.
    const std::int64_t somado = valor.raw() + Currency::Scale / 2;
    return Currency::fromRaw(somado / Currency::Scale * Currency::Scale);  // truncates, as "drop the fraction"
}

Currency ArredondaParND(Currency valor, int decimais)
{
    if (decimais < 0 || decimais > 4)
        throw std::invalid_argument("decimais fora de 0..4");
    // The raw size of one unit at the wanted precision, raw values counting ten-thousandths: 1 for
    // four decimals, 100 for two, 10000 for none.
    std::int64_t unidade = 1;
    for (int i = decimais; i < 4; ++i)
        unidade *= 10;
    const std::int64_t bruto = valor.raw();
    // With two decimals, 0.125 is raw 1250: quotient 12, remainder 50, an exact half, and the even
    // 12 stays, giving 0.12. 0.135 gives 13 and 50, and the odd 13 moves to 14, giving 0.14.
    std::int64_t quociente = bruto / unidade;
    const std::int64_t resto = std::llabs(bruto % unidade);
    // The sign comes from the raw value because the quotient may be zero: -0.7 without decimals
    // has quotient 0 and must still step to -1.
    const int sinal = bruto < 0 ? -1 : 1;
    // The oddness test compares with 0, not 1, since -3 % 2 is -1 in C++.
    if (resto * 2 > unidade || (resto * 2 == unidade && (quociente % 2 != 0)))
        quociente += sinal;
    return Currency::fromRaw(quociente * unidade);
}

const std::array<TipoTarifaND, 4>& TiposTarifaND()
{
    return kTiposTarifa;
}

// The pointer goes into the static table, so callers may keep it and must not free it.
const TipoTarifaND* TipoTarifaPorLetra(const QString& letra)
{
    for (const TipoTarifaND& tipo : kTiposTarifa) {
        if (letra == QLatin1String(tipo.letra))
            return &tipo;
    }
    return nullptr;
}

QString DadoPagadorND(const ContextoFreteND& contexto, const Dataset& nd, const QString& tipo, bool fobDirigido)
{
    const QString cifFob = textoCampo(nd, "CIF_FOB");
    QString prefixo;
    if (cifFob == QLatin1String("T"))
        prefixo = QStringLiteral("TER_");
    else if (cifFob == QLatin1String("C"))
        prefixo = QStringLiteral("REM_");
    else if (cifFob == QLatin1String("F"))
        prefixo = QStringLiteral("DEST_");
    else
        return {};
    // Both switches must be on: the caller's flag and the context's "S". A note with "F" and kind
    // "C" then reads REM_COD_CNPJ_CPF instead of DEST_COD_CNPJ_CPF.
    if (fobDirigido && contexto.FobDirigidoND == QLatin1String("S") && prefixo != QLatin1String("REM_"))
        prefixo = QStringLiteral("REM_");
    const QString membro = tipo == QLatin1String("C") ? QStringLiteral("COD_CNPJ_CPF") : QStringLiteral("NOME");
    return textoCampo(nd, (prefixo + membro).toLatin1().constData());
}

// Asks the database on each call, outside the run's memory, and asks for the agreement only when
// the client applies the rule. An agreement that is null or anything but "S" counts as none.
bool VerificaFobDirigido(ContextoFreteND& contexto, korv::db::Connection& conexao, const QString& cnpj)
{
    const korv::db::Variant aplica = conexao.queryValue(
        QStringLiteral("select aplicar_fob_dirigido from dbo.cliente where codigo_cnpj_cpf = :cnpj"), {cnpj});
    bool resposta = false;
    if (aplica.toBool()) {
        const korv::db::Variant acordo = conexao.queryValue(
            QStringLiteral("select acordo_comercial from dbo.cliente where codigo_cnpj_cpf = :cnpj"), {cnpj});
        resposta = acordo.toString() != QLatin1String("S");
    }
    if (!resposta)
        contexto.FobDirigidoND = QStringLiteral("N");
    return resposta;
}

QString CampoGrupoTarifa(const Dataset& nd)
{
    const TipoTarifaND* tipo = tipoDaNota(nd);
    return tipo ? textoCampo(nd, tipo->campoGrupo) : QString();
}

QString CampoModeloTarifa(const Dataset& nd)
{
    const TipoTarifaND* tipo = tipoDaNota(nd);
    if (!tipo)
        return QStringLiteral("0");
    const QString modelo = textoCampo(nd, tipo->campoModelo);
    // The "0" matters to AplicaTarifaPadraoND, which takes an empty model for a missing tariff: a
    // "C" note without model keeps its kind instead of getting the default.
    if (modelo.isEmpty() && QLatin1String(tipo->letra) == QLatin1String("C"))
        return QStringLiteral("0");
    return modelo;
}

QString CampoTarifaND(const Dataset& nd, const QString& seletor, const QString& atual)
{
    if (!tipoDaNota(nd))
        return atual;
    return seletor == QLatin1String("S") ? CampoGrupoTarifa(nd) : CampoModeloTarifa(nd);
}

// "G" leaves TIPO_TABELA alone. The page shown afterwards follows Escolha.selecionado, which this
// function does not change; SelecionaTipoTabelaND does.
void AtribuiTarifaND(ContextoFreteND& contexto, Dataset& nd, const QString& letra, int modelo, const QString& grupo)
{
    if (const TipoTarifaND* tipo = TipoTarifaPorLetra(letra)) {
        nd.fieldByName(QStringLiteral("TIPO_TABELA")).setAsString(letra);
        nd.fieldByName(QLatin1String(tipo->campoGrupo)).setAsString(grupo);
        escreveModelo(nd, tipo->campoModelo, modelo);
    } else if (letra == QLatin1String("G")) {
        nd.fieldByName(QStringLiteral("SIG_GRUPOGENERALIDADE")).setAsString(grupo);
        escreveModelo(nd, "MOD_GENERALIDADE", modelo);
    }
    AtualizaAbasTarifaND(contexto, nd);
}

void SelecionaTipoTabelaND(ContextoFreteND& contexto, const QString& letra)
{
    EscolhaTarifaND& escolha = contexto.Escolha;
    const TipoTarifaND* tipo = TipoTarifaPorLetra(letra);
    // Caption and letter are added together, so the same index in both lists stays the same kind.
    if (tipo && !escolha.valores.contains(letra)) {
        escolha.itens << QString::fromUtf8(tipo->item);
        escolha.valores << letra;
    }
    // A letter that is neither known nor already listed clears the selection. abaVisivel keeps its
    // value until AtualizaAbasTarifaND runs.
    escolha.selecionado = escolha.valores.contains(letra) ? letra : QString();
}

void AtualizaAbasTarifaND(ContextoFreteND& contexto, const Dataset& nd)
{
    EscolhaTarifaND& escolha = contexto.Escolha;
    // Only an exact "N" shows a page; a null or missing PREEMISSAO hides it as well.
    const bool mostra = !escolha.selecionado.isEmpty() && textoCampo(nd, "PREEMISSAO") == QLatin1String("N");
    escolha.abaVisivel = mostra ? escolha.selecionado : QString();
}

void AplicaTarifaPadraoND(ContextoFreteND& contexto, Dataset& nd)
{
    if (tipoDaNota(nd) && !CampoModeloTarifa(nd).isEmpty())
        return;
    // Each default is filled on its own and stays in the context, so later notes priced with that
    // context get it too.
    if (contexto.TipoTarifaPadraoND.isEmpty())
        contexto.TipoTarifaPadraoND = QStringLiteral("A");
    if (contexto.GrupoTarifaPadraoND.isEmpty())
        contexto.GrupoTarifaPadraoND = QStringLiteral("PAD");
    if (contexto.ModeloTarifaPadraoND.isEmpty())
        contexto.ModeloTarifaPadraoND = QStringLiteral("1");
    nd.fieldByName(QStringLiteral("TIPO_TABELA")).setAsString(contexto.TipoTarifaPadraoND);
    // A default kind outside the table has just been written to TIPO_TABELA, but has no group or
    // model columns to fill.
    if (const TipoTarifaND* tipo = TipoTarifaPorLetra(contexto.TipoTarifaPadraoND)) {
        nd.fieldByName(QLatin1String(tipo->campoGrupo)).setAsString(contexto.GrupoTarifaPadraoND);
        // A default model that is not a number is written as 0.
        escreveModelo(nd, tipo->campoModelo, contexto.ModeloTarifaPadraoND.toInt());
    }
}

std::unique_ptr<Dataset> CriaNotaDespachoVazia(korv::db::Connection& conexao)
{
    // The zero limit brings the column definitions without reading a note.
    auto nd = std::make_unique<Dataset>(&conexao, QStringLiteral("select * from dbo.nota_despacho limit 0"));
    nd->open();
    return nd;
}

void AvisoCalculoND(const QString& texto, const QString& titulo)
{
    // Quiet mode keeps the text alone, without the title, and a later notice replaces it.
    if (ModoSilencioso)
        UltimaMensagemSilenciada = texto;
    else
        MensagemTitulo(nullptr, texto, titulo, MB_ICONINFORMATION);
}

void PararCalculoND(const QString& mensagem, int icone, const std::function<void()>& reabilita)
{
    if (!mensagem.isEmpty())
        MensagemSistema(nullptr, mensagem, icone);
    // Must come before the throw, after which nothing here runs. The test is needed because
    // calling an empty std::function throws its own exception in place of the Abort.
    if (reabilita)
        reabilita();
    throw korv::db::Abort();
}
