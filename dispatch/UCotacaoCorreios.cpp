/*
 * Prices a postal shipment over HTTP: the fields of the order become the query of a configured
 * address, and the text that comes back must be one positive money value. CotaFreteCorreios runs
 * the whole path and turns an answer it can't read into an exception. It sends the order as given,
 * so ParametrosCotacaoValidos is a separate question for the caller to ask beforehand.
 */
#include "dispatch/UCotacaoCorreios.h"

#include <QRegularExpression>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "platform/net/Http.h"

using korv::db::Currency;

namespace {

constexpr int kTempoLimiteCotacaoPadrao = 30;

QString primeiraLetraSimNao(bool sim)
{
    return sim ? QStringLiteral("S") : QStringLiteral("N");
}

// A money value written with a decimal comma ("25,50", "1.234,50") or a decimal point ("25.50").
std::optional<Currency> leMoedaCotacao(const QString& entrada)
{
    const QString texto = entrada.trimmed();
    // Thousands points must group by three, so "1.234,50" and "1234,50" pass but "12.34,50" does
    // not.
    static const QRegularExpression comVirgula(QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+),\\d{1,4}$"));
    // Without a comma a point is the decimal mark: "1.234" is read as 1.234, not as one thousand
    // two hundred and thirty-four.
    static const QRegularExpression comPonto(QStringLiteral("^-?\\d+(\\.\\d{1,4})?$"));
    if (comVirgula.match(texto).hasMatch())
        return Currency::fromText(texto);
    if (comPonto.match(texto).hasMatch())
        return Currency::fromSqlText(texto.toLatin1().constData());
    return std::nullopt;
}

}  // namespace

QString CodigoServicoCorreios(const QString& servico)
{
    // Captions are compared exactly, letter case included; an unknown one sends an empty
    // `servico`.
    if (servico == QLatin1String("SEDEX"))
        return QStringLiteral("40010");
    if (servico == QLatin1String("SEDEX Hoje"))
        return QStringLiteral("40290");
    if (servico == QLatin1String("SEDEX 10"))
        return QStringLiteral("40215");
    if (servico == QLatin1String("SEDEX a Cobrar"))
        return QStringLiteral("40045");
    return {};
}

QString EnderecoCotacaoCorreios()
{
    return LeIni(QStringLiteral("CAMINHOS"), QStringLiteral("COTACAO_CORREIOS"), UrlBaseWeb + QStringLiteral("wscc/"));
}

QString UrlCotacaoCorreios(const QString& endereco, const PedidoCotacaoCorreios& pedido)
{
    return korv::net::MontaUrlConsulta(endereco, {
                                                     {QStringLiteral("servico"), CodigoServicoCorreios(pedido.servico)},
                                                     {QStringLiteral("ceporigem"), pedido.cepOrigem.trimmed()},
                                                     {QStringLiteral("cepdestino"), pedido.cepDestino.trimmed()},
                                                     {QStringLiteral("peso"), pedido.peso.trimmed()},
                                                     {QStringLiteral("maopropria"), primeiraLetraSimNao(pedido.maoPropria)},
                                                     {QStringLiteral("avisarecebimento"),
                                                      primeiraLetraSimNao(pedido.avisoRecebimento)},
                                                     {QStringLiteral("vlDeclarado"), pedido.valorDeclarado.trimmed()},
                                                 });
}

bool ParametrosCotacaoValidos(const PedidoCotacaoCorreios& pedido)
{
    bool inteiro = false;
    // "2,5" or a blank leaves `inteiro` false, and zero weight is refused; a declared value of "0"
    // passes, a blank one does not.
    const int peso = pedido.peso.trimmed().toInt(&inteiro);
    const std::optional<Currency> declarado = leMoedaCotacao(pedido.valorDeclarado);
    return inteiro && peso > 0 && declarado && *declarado >= Currency();
}

std::optional<Currency> LeValorCotacaoCorreios(const QString& resposta)
{
    const std::optional<Currency> valor = leMoedaCotacao(resposta);
    // "0,00" is well formed but counts as no quote.
    if (!valor || *valor <= Currency())
        return std::nullopt;
    return valor;
}

Currency CotaFreteCorreios(const PedidoCotacaoCorreios& pedido)
{
    // A setting that is not a number becomes 0 here and, like a negative one, gives way to the
    // default of 30 in the request below.
    const int tempoLimite = LeIni(QStringLiteral("CAMINHOS"), QStringLiteral("TEMPO_COTACAO_CORREIOS"),
                                  QString::number(kTempoLimiteCotacaoPadrao))
                                .toInt();
    const korv::net::RespostaHttp resposta =
        korv::net::HttpGet(UrlCotacaoCorreios(EnderecoCotacaoCorreios(), pedido),
                           tempoLimite > 0 ? tempoLimite : kTempoLimiteCotacaoPadrao);
    const QString texto = QString::fromUtf8(resposta.corpo).trimmed();
    const std::optional<Currency> valor = LeValorCotacaoCorreios(texto);
    // The answer is quoted in the message, cut to 200 characters so that a whole error page does
    // not reach the user.
    if (!valor)
        throw korv::net::ErroHttp(
            QStringLiteral("O serviço de cotação dos Correios não informou um valor de frete válido: \"%1\"")
                .arg(texto.left(200))
                .toStdString());
    return *valor;
}
