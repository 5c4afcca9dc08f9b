/*
 * Computes the real, cubed and taxed weights of a dispatch note. CalculaCubagemND makes one query
 * whose answers decide the cubage standard, the roundings and the decimals, then walks the cubage
 * rows, or takes the note's own totals when there are none, and writes the results back to the
 * note. The taxed weight is the greater of the two totals unless the tariff and state ask for the
 * real one. On the way the standard is left in the context, and the tariff's validity is
 * remembered for VigenciaTarifaDoCalculoND. Volume weights are computed in whole numbers, so no
 * binary fraction slips in.
 */
#include "dispatch/UCubagemND.h"

#include <limits>
#include <memory>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "platform/db/DbError.h"

using korv::db::Connection;
using korv::db::Currency;
using korv::db::Dataset;
using korv::db::Variant;

namespace {

using Largo = __int128;

const QString kPadraoCubagemAereo = QStringLiteral("167");
const QString kPadraoCubagemRodoviario = QStringLiteral("300");

bool multiplicaLargo(Largo a, Largo b, Largo& resultado)
{
    // The builtin answers true on overflow, hence the negation; `resultado` is not to be used when
    // this returns false.
    return !__builtin_mul_overflow(a, b, &resultado);
}

// n / d for n >= 0, a half going to the even neighbour.
Largo divideParLargo(Largo n, Largo d)
{
    Largo quociente = n / d;
    const Largo resto = n % d;
    // 25 / 10 leaves a tie on the even quotient 2 and stays 2; 35 / 10 leaves a tie on the odd 3
    // and becomes 4.
    if (resto * 2 > d || (resto * 2 == d && quociente % 2 != 0))
        ++quociente;
    return quociente;
}

QString pagadorCubagem(const ContextoFreteND& contexto, const Dataset& nd)
{
    return DadoPagadorND(contexto, nd, QStringLiteral("C"), true);
}

Variant modeloComoInteiro(const QString& modelo)
{
    bool ok = false;
    const int valor = modelo.trimmed().toInt(&ok);
    // A model that is not a number goes to the database as null.
    return ok ? Variant(valor) : Variant();
}

// The model field of the note's own tariff kind (empty for an unknown kind).
QString modeloDoTipo(const Dataset& nd)
{
    const TipoTarifaND* tipo = TipoTarifaPorLetra(TextoCampoND(nd, "TIPO_TABELA"));
    return tipo ? TextoCampoND(nd, tipo->campoModelo).trimmed() : QString();
}

// Whether the cubed-weight rounding is asked of the payer and the model: only of a note being
// entered or changed with a group and a model; otherwise the switch kept in the context holds.
bool perguntaArredondaVolume(const Dataset& nd)
{
    const bool emEdicao =
        nd.state() == korv::db::DatasetState::Edit || nd.state() == korv::db::DatasetState::Insert;
    return emEdicao && !CampoGrupoTarifa(nd).trimmed().isEmpty() && !modeloDoTipo(nd).isEmpty();
}

// Half up to whole kilograms, or, when that gives 0, to nearest two decimals when that is above 0.
Currency arredondaTotalCubagem(Currency peso)
{
    // 2.5 becomes 3 and 0.3 stays 0.30. A weight too small even for two decimals, such as 0.004,
    // is returned as it is, so a positive total never turns into zero.
    const Currency inteiro = ArredondaMeioAcimaND(peso);
    if (inteiro != Currency())
        return inteiro;
    const Currency centesimos = ArredondaParND(peso, 2);
    return centesimos > Currency() ? centesimos : peso;
}

// Half up to whole kilograms; when that is 0, to the nearest whole kilogram.
Currency arredondaPesoLinha(Currency peso)
{
    const Currency inteiro = ArredondaMeioAcimaND(peso);
    return inteiro == Currency() ? ArredondaParND(peso, 0) : inteiro;
}

// Keeps the cubage rows' controls detached for the whole step and leaves the rows on the first.
class ControlesCubagemGuard {
public:
    explicit ControlesCubagemGuard(Dataset& cubagem) : m_cubagem(cubagem) { m_cubagem.disableControls(); }
    // Runs also when the calculation is stopped by an exception. The rows go back to the first
    // only in browse state, so a row left half edited is not moved away from.
    ~ControlesCubagemGuard()
    {
        if (m_cubagem.isActive() && m_cubagem.state() == korv::db::DatasetState::Browse)
            m_cubagem.first();
        m_cubagem.enableControls();
    }
    ControlesCubagemGuard(const ControlesCubagemGuard&) = delete;
    ControlesCubagemGuard& operator=(const ControlesCubagemGuard&) = delete;

private:
    Dataset& m_cubagem;
};

// The decisions for one calculation, gathered before the rows are walked so that each row is
// treated alike.
struct ChavesCubagem {
    bool arredondaReal = false;
    bool cubagemExpressa = true;
    bool arredondaVolume = false;
    int decimais = 2;
    // In kilograms per cubic metre.
    qint64 padrao = 167;
    // Null when the note has no service; the service's rounding is then left out.
    Variant servico;
    ArredondamentoCubagemND arredondaServico;
    bool expressa = false;
};

// Cubed weight of one row; sets `marcaServico` when the service's rounding decided it.
Currency pesoCubadoLinha(Connection& conexao, const Dataset& nd, Dataset& cubagem, const ChavesCubagem& chaves,
                         bool& marcaServico, const std::function<void()>& reabilita)
{
    // The row keeps the weight of one box while the product is returned: 3 volumes of a 12.5 kg
    // box give 37.5, and the row still shows 12.5. `marcaServico` is not set on this path. A code
    // that is not found multiplies the weight already in the row.
    if (!TextoCampoND(cubagem, "SIG_CUBAGEM").trimmed().isEmpty()) {
        AplicaCodigoCubagem(conexao, nd, cubagem);
        return Currency(int(InteiroCampoND(cubagem, "QTDE_VOLUME"))) * MoedaCampoND(cubagem, "TOT_PESO_CUBADO");
    }
    Currency w;
    // The 6000 divisor is for express notes whose tariff does not ask for cubage by the standard.
    const bool divisor6000 = chaves.expressa && !chaves.cubagemExpressa;
    if (!PesoVolumeND(InteiroCampoND(cubagem, "COMPRIMENTO"), InteiroCampoND(cubagem, "ALTURA"),
                      InteiroCampoND(cubagem, "LARGURA"), InteiroCampoND(cubagem, "QTDE_VOLUME"), chaves.padrao,
                      divisor6000, w)) {
        PararCalculoND(QStringLiteral("As medidas e os volumes da cubagem devem ser positivos e dentro do limite de "
                                      "cálculo. Por favor verifique a cubagem!"),
                       MB_ICONWARNING, reabilita);
    }
    const bool comServico = !korv::db::isNullValue(chaves.servico);
    Currency cubado = w;
    if (chaves.expressa || chaves.arredondaVolume) {
        const Currency doServico = comServico ? chaves.arredondaServico.aplicaCubado(w) : w;
        // The service's rounding has the first word, but counts as deciding only if it changes the
        // weight. Otherwise the half-up rounding applies when volume rounding is on, and an
        // express note without it keeps the exact weight.
        if (doServico != w) {
            cubado = doServico;
            marcaServico = true;
        } else if (chaves.arredondaVolume) {
            cubado = ArredondaMeioAcimaND(w);
        }
        if (!chaves.expressa && cubado == Currency())
            cubado = ArredondaParND(w, 0);
    } else if (comServico) {
        // Here the service decides even when the weight comes out unchanged; the flag keeps the
        // caller from rounding it again.
        cubado = chaves.arredondaServico.aplicaCubado(w);
        marcaServico = true;
    }
    DefineMoedaND(cubagem, "TOT_PESO_CUBADO", cubado);
    return cubado;
}

}  // namespace

bool PesoVolumeND(qint64 comprimento, qint64 altura, qint64 largura, qint64 volumes, qint64 padrao, bool divisor6000,
                  Currency& peso)
{
    // Two negative measures would cancel out into a believable weight, and the division below
    // needs a product that is not negative. Zeros pass and give a weight of 0.
    if (comprimento < 0 || altura < 0 || largura < 0 || volumes < 0 || padrao < 0)
        return false;
    Largo produto = 1;
    // The scale of 10,000 is reduced with the divisors: 10,000 / 1,000,000 is 1/100, and 10,000 /
    // 6000 is 5/3, hence the factor 5 and the division by 3. For 60 x 50 x 40 cm and one volume,
    // 120,000 x 167 / 100 is 200,400, or 20.04 kg; with 6000, 120,000 x 5 / 3 is 200,000, or 20
    // kg.
    for (const qint64 fator : {comprimento, altura, largura, volumes, divisor6000 ? qint64(5) : padrao}) {
        if (!multiplicaLargo(produto, fator, produto))
            return false;
    }
    // In ten-thousandths of a kilogram: cm3 / 1,000,000 x standard x 10,000, or cm3 / 6000 x 10,000.
    const Largo bruto = divideParLargo(produto, divisor6000 ? 3 : 100);
    // The product may fit 128 bits while the weight does not fit the 64 bits of a Currency; `peso`
    // is left untouched on every failure.
    if (bruto > Largo(std::numeric_limits<std::int64_t>::max()))
        return false;
    peso = Currency::fromRaw(std::int64_t(bruto));
    return true;
}

void AplicaCodigoCubagem(Connection& conexao, const Dataset& nd, Dataset& cubagem)
{
    const QString sigla = TextoCampoND(cubagem, "SIG_CUBAGEM").trimmed();
    if (sigla.isEmpty())
        return;
    Dataset caixa(&conexao, QStringLiteral("select comprim, altura, largura, peso_aereo, peso_rodov from dbo.codcubagem "
                                           "where sig_grupocliente = :grupo and sigla = :sigla"));
    // Boxes are looked up by client group and code together, the group being that of the note's
    // tariff.
    caixa.setParamValues({CampoGrupoTarifa(nd).trimmed().toUpper(), sigla.toUpper()});
    caixa.open();
    // An unknown code leaves the row's measures, standard and weight as they were.
    if (caixa.isEmpty())
        return;
    for (const auto& [origem, destino] : {std::pair{"comprim", "COMPRIMENTO"}, std::pair{"altura", "ALTURA"},
                                          std::pair{"largura", "LARGURA"}})
        cubagem.fieldByName(QLatin1String(destino)).setValue(caixa.fieldByName(QLatin1String(origem)).value());
    // A tariff kind outside these four still takes the dimensions, but keeps the row's standard
    // and weight.
    const QString tipo = TextoCampoND(nd, "TIPO_TABELA");
    if (tipo == QLatin1String("R")) {
        cubagem.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).setAsString(kPadraoCubagemRodoviario);
        DefineMoedaND(cubagem, "TOT_PESO_CUBADO", MoedaCampoND(caixa, "peso_rodov"));
    } else if (tipo == QLatin1String("A") || tipo == QLatin1String("C") || tipo == QLatin1String("E")) {
        cubagem.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).setAsString(kPadraoCubagemAereo);
        DefineMoedaND(cubagem, "TOT_PESO_CUBADO", MoedaCampoND(caixa, "peso_aereo"));
    }
}

QString SqlConsultaCubagemND()
{
    // The casts give the parameters a definite type even when their value is null, as the model
    // and the service may be.
    return QStringLiteral("select * from dbo.stored_consultas_cubagem_nd(:cnpj, :tipo, :grupo, "
                          "cast(:modelo as integer), cast(:modelo_volume as integer), cast(:peso as numeric), "
                          ":origem, :destino, cast(:vigencia as timestamp), :localizacao, "
                          "cast(:servico as integer), :uf)");
}

QVariantList ValoresConsultaCubagemND(const ContextoFreteND& contexto, const Dataset& nd)
{
    const Variant servico =
        CampoVazioND(nd, "EXT_ID_SERVICO") ? Variant() : nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value();
    // The order must follow the twelve placeholders of SqlConsultaCubagemND. Two models are sent:
    // the one from CampoModeloTarifa and, for the volume rounding, the one of the note's own
    // tariff kind.
    return {pagadorCubagem(contexto, nd), TextoCampoND(nd, "TIPO_TABELA"),
            CampoGrupoTarifa(nd).trimmed(), modeloComoInteiro(CampoModeloTarifa(nd)),
            modeloComoInteiro(modeloDoTipo(nd)), nd.fieldByName(QStringLiteral("QUANT_TOT_PESOREAL")).value(),
            TextoCampoND(nd, "REM_SIGLAAEREA"), TextoCampoND(nd, "DEST_SIGLAAEREA"),
            nd.fieldByName(QStringLiteral("DATA_EMISSAO")).value(), TextoCampoND(nd, "DEST_LOCALIZACAO"),
            servico, TextoCampoND(nd, "DEST_ESTADO")};
}

RespostasCubagemND ConsultaCubagemND(ContextoFreteND& contexto, Connection& conexao, const Dataset& nd)
{
    // Inside a run usually answered already, by the service step's request.
    const QVariantMap consulta =
        LinhaNomeadaDoCalculoND(contexto, conexao, SqlConsultaCubagemND(), ValoresConsultaCubagemND(contexto, nd));
    RespostasCubagemND respostas;
    respostas.pesoReal = consulta.value(QStringLiteral("peso"));
    respostas.arredondaReal = LigadoRespostaND(consulta, "arred");
    respostas.arredondaVolume = LigadoRespostaND(consulta, "arredonda_volume");
    respostas.padraoCubagem = consulta.value(QStringLiteral("padrao_cubagem"));
    // Missing decimals are not settled here; the calculation turns everything but 3 into 2.
    respostas.decimais = int(InteiroRespostaND(consulta, "decimais"));
    // Kept in ten-thousandths, so half a kilogram is 5000; a blank becomes 0, which `aplica` takes
    // as no rounding.
    respostas.servico.fracao = VazioRespostaND(consulta, "fracao_kg") ? 0 : MoedaRespostaND(consulta, "fracao_kg").raw();
    respostas.servico.faixas = LeFaixasCubagemND(TextoRespostaND(consulta, "faixas_cubagem"));
    respostas.cubagemExpressa = LigadoRespostaND(consulta, "cubagem_expressa");
    respostas.pesoRealUF = LigadoRespostaND(consulta, "peso_real_uf");
    respostas.vigenciaTarifa = consulta.value(QStringLiteral("vigencia_tarifa"));
    return respostas;
}

namespace {

// The run's memory of the tariff's validity: keyed as the database compares the tariff, the
// route and the locality (upper case, trimmed; the locality only on the fractional tariff).
const char* const kChaveVigenciaTarifa = "vigencia da tarifa";

QVariantList valoresVigenciaTarifa(const Dataset& nd, const QDate& data, const QString& localizacao)
{
    const QString tipo = TextoCampoND(nd, "TIPO_TABELA").trimmed().toUpper();
    // A blank locality is filed as "C", so a blank and an explicit "C" find the same entry.
    const QString local = localizacao.trimmed().isEmpty() ? QStringLiteral("C") : localizacao.trimmed().toUpper();
    return {tipo, CampoGrupoTarifa(nd).trimmed().toUpper(), modeloComoInteiro(CampoModeloTarifa(nd)),
            TextoCampoND(nd, "REM_SIGLAAEREA").trimmed().toUpper(), TextoCampoND(nd, "DEST_SIGLAAEREA").trimmed().toUpper(),
            data, tipo == QLatin1String("C") ? local : QString()};
}

void lembraVigenciaTarifa(ContextoFreteND& contexto, const Dataset& nd, const RespostasCubagemND& respostas)
{
    // Only the date of the issue goes into the key, because the lookup is made with a date. An
    // unknown validity is not stored.
    const QDateTime emissao = nd.fieldByName(QStringLiteral("DATA_EMISSAO")).asDateTime();
    if (!korv::db::isNullValue(respostas.vigenciaTarifa) && emissao.isValid())
        LembraNoCalculoND(contexto, QLatin1String(kChaveVigenciaTarifa),
                          valoresVigenciaTarifa(nd, emissao.date(), TextoCampoND(nd, "DEST_LOCALIZACAO")),
                          respostas.vigenciaTarifa);
}

}  // namespace

Variant VigenciaTarifaDoCalculoND(const ContextoFreteND& contexto, const Dataset& nd, const QDate& data,
                                  const QString& localizacao)
{
    // Since nulls are never stored, a null result means that nothing is remembered for this
    // tariff, route and date.
    return LembradoNoCalculoND(contexto, QLatin1String(kChaveVigenciaTarifa), valoresVigenciaTarifa(nd, data, localizacao))
        .value_or(Variant());
}

void BuscaPadraoCubagemND(ContextoFreteND& contexto, const Dataset& nd, const RespostasCubagemND& respostas)
{
    const QString grupo = CampoGrupoTarifa(nd).trimmed();
    const QString modelo = CampoModeloTarifa(nd).trimmed();
    // Cleared first so that the standard of an earlier calculation can't remain; when this returns
    // with it empty, CalculaCubagemND falls back to 167.
    contexto.PadraoCubagemND.clear();
    if (!TipoTarifaPorLetra(TextoCampoND(nd, "TIPO_TABELA")) || (grupo.isEmpty() && modelo.isEmpty()))
        return;
    if (!korv::db::isNullValue(respostas.padraoCubagem))
        contexto.PadraoCubagemND = respostas.padraoCubagem.toString();
}

bool ArredondaPesoRealND(const ContextoFreteND& contexto, Dataset& nd, const RespostasCubagemND& respostas)
{
    const QString grupo = CampoGrupoTarifa(nd).trimmed();
    const QString modelo = CampoModeloTarifa(nd).trimmed();
    // Besides answering, this replaces the note's real weight with the one from the query, so it
    // has to run before the totals are read.
    if (!grupo.isEmpty() && !modelo.isEmpty()) {
        nd.fieldByName(QStringLiteral("QUANT_TOT_PESOREAL")).setValue(respostas.pesoReal);
        return respostas.arredondaReal;
    }
    // With the group or the model missing, a pre-issue is rounded and a calculation already under
    // way goes on without rounding; otherwise the user is told and the calculation stops.
    if (TextoCampoND(nd, "PREEMISSAO") == QLatin1String("S"))
        return true;
    if (contexto.CalculoEmAndamentoND)
        return false;
    const QString mensagem = QStringLiteral("Informe o Grupo e o Modelo da Tarifa!");
    AvisoCalculoND(mensagem);
    // This call does not return, which is why no value follows it.
    PararCalculoND(QString(), 0, {});
}

bool ArredondaVolumeND(const ContextoFreteND& contexto, Connection& conexao, const Dataset& nd)
{
    // This overload asks the database itself; the one below takes the answer from a query already
    // made. Both fall back to the context's switch under the same condition.
    if (!perguntaArredondaVolume(nd))
        return contexto.ArredondaVolumeAtual;
    try {
        return conexao
            .queryValue(QStringLiteral("select dbo.arredonda_volume_nd(:cnpj, :tipo, :grupo, cast(:modelo as integer))"),
                        {pagadorCubagem(contexto, nd), TextoCampoND(nd, "TIPO_TABELA"), CampoGrupoTarifa(nd).trimmed(),
                         modeloComoInteiro(modeloDoTipo(nd))})
            .toBool();
    } catch (const korv::db::DbError&) {
        // A failed query counts as rounding switched on, and the error goes no further.
        return true;
    }
}

bool ArredondaVolumeND(const ContextoFreteND& contexto, const Dataset& nd, const RespostasCubagemND& respostas)
{
    return perguntaArredondaVolume(nd) ? respostas.arredondaVolume : contexto.ArredondaVolumeAtual;
}

Currency ArredondaCubagemServico(Connection& conexao, const Variant& idServico, Currency peso)
{
    const Variant resposta = conexao.queryValue(
        QStringLiteral("select dbo.arredondacubagemext(cast(:id_servico as integer), cast(:vl_cubagem as numeric))"),
        {idServico, QVariant::fromValue(peso)});
    // A null answer keeps the weight as it was.
    return korv::db::isNullValue(resposta) ? peso : korv::db::valueToCurrency(resposta);
}

std::vector<FaixaCubagemND> LeFaixasCubagemND(const QString& texto)
{
    std::vector<FaixaCubagemND> faixas;
    // Ranges are separated by semicolons and their four numbers by spaces, with a decimal point.
    // An entry with more or fewer numbers is skipped, and a number that can't be read counts as 0.
    for (const QString& faixa : texto.split(u';', Qt::SkipEmptyParts)) {
        const QStringList numeros = faixa.split(u' ', Qt::SkipEmptyParts);
        if (numeros.size() != 4)
            continue;
        auto numero = [&](int i) {
            const QByteArray bytes = numeros[i].toLatin1();
            return Currency::fromSqlText(bytes.constData(), int(bytes.size())).value_or(Currency());
        };
        faixas.push_back({numero(0), numero(1), numero(2), numero(3)});
    }
    return faixas;
}

Currency ArredondamentoCubagemND::aplicaCubado(Currency peso) const
{
    // The integer division drops the decimals: 12.34 kg is 123400 raw and becomes 120000, leaving
    // a fraction of 0.34.
    const Currency inteiro = Currency::fromRaw(peso.raw() / Currency::Scale * Currency::Scale);
    const Currency fracaoPeso = peso - inteiro;
    // The first matching range wins, both ends included, and a limit of 0 means no limit. With a
    // range from 0.01 to 0.50 worth 0.5, 12.34 becomes 12.5. A fraction in no range falls through
    // to the plain step.
    for (const FaixaCubagemND& faixa : faixas)
        if (fracaoPeso >= faixa.inicio && fracaoPeso <= faixa.fim && (faixa.limite == Currency() || peso <= faixa.limite))
            return inteiro + faixa.valor;
    return aplica(peso);
}

Currency ArredondamentoCubagemND::aplica(Currency peso) const
{
    if (fracao <= 0)
        return peso;
    // Up to the next multiple: the quotient is rounded towards plus infinity (a negative
    // quotient's truncation already is).
    std::int64_t multiplos = peso.raw() / fracao;
    // With a step of 5000 (0.5 kg), 12.34 kg holds 24 steps and a rest, so it goes up to 25 steps,
    // or 12.5 kg; an exact 12.5 stays.
    if (peso.raw() > 0 && peso.raw() % fracao != 0)
        ++multiplos;
    return Currency::fromRaw(multiplos * fracao);
}

bool VerificaPesoRealUF(const Dataset& nd, const RespostasCubagemND& respostas)
{
    return !CampoModeloTarifa(nd).trimmed().isEmpty() && respostas.pesoRealUF;
}

void CalculaCubagemND(ContextoFreteND& contexto, Connection& conexao, Dataset& nd, Dataset& cubagem,
                      const TelaCubagemND& tela)
{
    // Created before anything that can stop the calculation, so the controls are attached again on
    // every way out.
    ControlesCubagemGuard controles(cubagem);
    AplicaTarifaPadraoND(contexto, nd);

    const Currency fatorCubagem = MoedaCampoND(nd, "VL_FATORCUBAGEM");
    // Checked before the query and before any row or total is written; a quotation is let through
    // without the factor.
    if (contexto.ExigeFatorCubagemND && fatorCubagem == Currency() && !contexto.ModoCotacaoND) {
        PararCalculoND(QStringLiteral("Informe o fator de cubagem!"), MB_ICONWARNING, [&tela] {
            if (tela.focaFatorCubagem)
                tela.focaFatorCubagem();
            if (tela.reabilitaCalcular)
                tela.reabilitaCalcular();
        });
    }

    const RespostasCubagemND respostas = ConsultaCubagemND(contexto, conexao, nd);
    lembraVigenciaTarifa(contexto, nd, respostas);
    ChavesCubagem chaves;
    chaves.expressa = TextoCampoND(nd, "TIPO_TABELA") == QLatin1String("E");
    // Must come before the note's totals are read below, since it may replace the real weight.
    chaves.arredondaReal = ArredondaPesoRealND(contexto, nd, respostas);
    chaves.cubagemExpressa = chaves.expressa ? respostas.cubagemExpressa : true;
    chaves.arredondaVolume = ArredondaVolumeND(contexto, nd, respostas);
    BuscaPadraoCubagemND(contexto, nd, respostas);
    // A missing or unexpected answer gives 2 decimals.
    chaves.decimais = respostas.decimais == 3 ? 3 : 2;
    contexto.PadraoCubagemND = contexto.PadraoCubagemND.trimmed();
    if (contexto.PadraoCubagemND.isEmpty())
        contexto.PadraoCubagemND = kPadraoCubagemAereo;
    chaves.padrao = contexto.PadraoCubagemND.toLongLong();
    chaves.servico = CampoVazioND(nd, "EXT_ID_SERVICO") ? Variant() : nd.fieldByName(QStringLiteral("EXT_ID_SERVICO")).value();
    const bool comServico = !korv::db::isNullValue(chaves.servico);
    if (comServico)
        chaves.arredondaServico = respostas.servico;

    Currency real;
    Currency cubado;
    qint64 volumes = 0;
    bool marcaServico = false;
    // Without rows the totals held by the note are the starting point, and no volume weight is
    // computed.
    if (cubagem.isEmpty()) {
        real = MoedaCampoND(nd, "QUANT_TOT_PESOREAL");
        cubado = MoedaCampoND(nd, "QUANT_TOT_PESOCUBADO");
        volumes = InteiroCampoND(nd, "QUANT_TOT_VOLUME");
        if (chaves.arredondaVolume)
            cubado = ArredondaMeioAcimaND(cubado);
        // A real weight that would round to 0 keeps its decimals: 0.4 stays 0.4, while 1.5 becomes
        // 2.
        if (chaves.arredondaReal && ArredondaMeioAcimaND(real) != Currency())
            real = ArredondaMeioAcimaND(real);
    } else {
        for (cubagem.first(); !cubagem.eof(); cubagem.next()) {
            cubagem.edit();
            // Cleared for each row because a box row returns without setting it; a flag left from
            // the row before would skip this row's rounding.
            marcaServico = false;
            cubagem.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).setAsString(contexto.PadraoCubagemND);
            const Currency pesoReal = MoedaCampoND(cubagem, "PESO_REAL");
            Currency r = pesoReal;
            if (chaves.arredondaReal) {
                r = ArredondaMeioAcimaND(pesoReal);
                // A positive weight under half a kilogram is not rounded away to nothing.
                if (r == Currency() && pesoReal > Currency())
                    r = pesoReal;
            }
            Currency c = pesoCubadoLinha(conexao, nd, cubagem, chaves, marcaServico, tela.reabilitaCalcular);
            if (r >= c) {
                DefineMoedaND(cubagem, "TOTAL_QTDE_CUB", r);
            } else {
                // Only a cubed weight that exceeds the real one is rounded here, and not when the
                // service decided it or an express note keeps exact weights. With 20 kg real and
                // 20.04 cubed the row counts 20, and the rounded value also enters the cubed
                // total.
                if (!(chaves.expressa && !chaves.arredondaVolume) && !marcaServico)
                    c = arredondaPesoLinha(c);
                DefineMoedaND(cubagem, "TOTAL_QTDE_CUB", c);
            }
            cubagem.post();
            real += r;
            cubado += c;
            volumes += InteiroCampoND(cubagem, "QTDE_VOLUME");
            // The running totals are rounded after each row, not once at the end: two rows of 0.3
            // kg give 0.3 after the first and, from 0.6, 1 after the second.
            if (chaves.arredondaVolume) {
                if (chaves.arredondaReal)
                    real = arredondaTotalCubagem(real);
                if (!marcaServico)
                    cubado = arredondaTotalCubagem(cubado);
            }
        }
    }
    // When the service has not already decided, its rounding is applied to the totals: the ranges
    // count only for the cubed weight, while the real weight gets the plain step.
    if (!marcaServico && comServico) {
        cubado = chaves.arredondaServico.aplicaCubado(cubado);
        real = chaves.arredondaServico.aplica(real);
    }
    // A real total of exactly zero is taken as 1 kg.
    if (real == Currency())
        real = Currency(1);

    DefineMoedaND(nd, "QUANT_TOT_PESOREAL", real.rounded(chaves.decimais));
    // A cubed total of zero is not written, so the field keeps the value it had.
    if (cubado > Currency())
        DefineMoedaND(nd, "QUANT_TOT_PESOCUBADO", cubado.rounded(chaves.decimais));
    nd.fieldByName(QStringLiteral("QUANT_TOT_VOLUME")).setAsInteger(volumes);

    // Outside a quotation, a cubage factor replaces the cubed total found above. Standard 167 and
    // factor 0.12 give 20.04 kg, which then goes through the same volume and service roundings.
    if (!contexto.ModoCotacaoND && (contexto.ExigeFatorCubagemND || fatorCubagem > Currency())) {
        Currency fator = (Currency::fromWhole(chaves.padrao) * fatorCubagem).rounded(chaves.decimais);
        if (chaves.arredondaVolume)
            fator = ArredondaMeioAcimaND(fator);
        if (comServico)
            fator = chaves.arredondaServico.aplicaCubado(fator);
        const Currency diferenca = fator - MoedaCampoND(nd, "QUANT_TOT_PESOCUBADO");
        // The warning needs a mandatory factor, a call from outside a running calculation and a
        // gap of more than 1 kg either way. It only informs: the factor's weight is stored all the
        // same.
        if (contexto.ExigeFatorCubagemND && !contexto.CalculoEmAndamentoND &&
            (diferenca > Currency(1) || diferenca < Currency(-1)))
            MensagemSistema(nullptr, QStringLiteral("Por favor verifique se os dados da cubagem estão corretos!"),
                            MB_ICONWARNING);
        DefineMoedaND(nd, "QUANT_TOT_PESOCUBADO", fator);
    }

    // Read back from the note so that the comparison uses the stored values, with their decimals
    // and the factor applied.
    const Currency realTotal = MoedaCampoND(nd, "QUANT_TOT_PESOREAL");
    const Currency cubadoTotal = MoedaCampoND(nd, "QUANT_TOT_PESOCUBADO");
    const bool pesoReal = VerificaPesoRealUF(nd, respostas);
    // With 25 kg real and 30 cubed the taxed weight is 30, or 25 when the state's rule asks for
    // the real weight.
    DefineMoedaND(nd, "QUANT_TOT_PESOTAXADO", pesoReal || cubadoTotal < realTotal ? realTotal : cubadoTotal);
}
