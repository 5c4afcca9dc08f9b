/*
 * Turns the staged records of one recipient group into the values of its dispatch note and cubage
 * rows. CompoeNotaNotfis walks the NFs once, adding volumes, weights and, when asked, the
 * customer's freight. It then compares the volumes with the cubage lines and lets the complement's
 * weights replace the sums before the taxed weight is chosen. The means of transport is read from
 * the first NF alone and sets the cubing factor for the whole group. A field read through Inteiro
 * stops the work with an exception when it is not a whole number, while an unusable cubage line is
 * left out.
 */
#include "edi/UComposicaoNotfis.h"

#include <cmath>
#include <cstdint>

using korv::db::Currency;

namespace {

// Throws LinhaInvalida with the line, the field's label and its text. An empty field fails too, so
// a field that may be blank must not be read through here.
qint64 Inteiro(const TNotaFiscalNotfis& nf, int indice, const char* nome)
{
    bool ok = false;
    const qint64 valor = nf.campo[indice].toLongLong(&ok);
    if (!ok)
        throw EErroNotfis(TRecusaNotfis::LinhaInvalida, nf.linha,
                          QStringLiteral("Linha %1: %2 não numérico (\"%3\")")
                              .arg(nf.linha)
                              .arg(QString::fromUtf8(nome), nf.campo[indice]));
    return valor;
}

// An amount with two implied decimals; blank fields were read as "0".
Currency Centavos(const TNotaFiscalNotfis& nf, int indice)
{
    // Scale / 100 raw units make one cent, so the digits "12345" become 123.45 without passing
    // through a double.
    return Currency::fromRaw(Inteiro(nf, indice, "Valor") * (Currency::Scale / 100));
}

bool EhRodoviario(const TGrupoNotfis& grupo)
{
    // front() needs at least one NF in the group, a precondition for every caller.
    return grupo.notas.front().campo[NF::Meio] == QLatin1String("1");
}

// The complement's remark wins when it is not blank. Otherwise the file's remarks are joined in NF
// order, each followed by a space.
QString Observacao(const TGrupoNotfis& grupo)
{
    if (!grupo.complemento.observacao.trimmed().isEmpty())
        return grupo.complemento.observacao;
    QString texto;
    for (const TNotaFiscalNotfis& nf : grupo.notas) {
        for (const TObservacaoNotfis& obs : grupo.observacoes) {
            if (obs.serie != nf.campo[NF::Serie] || obs.numero != nf.campo[NF::Numero])
                continue;
            // The limit counts the trailing space: after 990 characters a remark of 9 still goes
            // in and one of 10 does not. The break leaves just the inner loop, so the next NF may
            // still add a shorter remark.
            if (texto.size() + obs.texto.size() + 1 > 1000)
                break;  // the rest of this NF's remarks would not fit either
            texto += obs.texto + QLatin1Char(' ');
        }
    }
    return texto;
}

}  // namespace

double PesoCubadoNotaFiscalNotfis(const TGrupoNotfis& grupo, const TNotaFiscalNotfis& nf, bool valorDeslocado)
{
    const qint64 cubo = Inteiro(nf, NF::Cubo, "Cubagem");
    if (valorDeslocado)
        return double(cubo);
    // A cube of 1500 is 1.5 cubic metres, which gives 450 kg by road and 250.5 kg by air.
    return cubo > 0 ? cubo / 1000.0 * (EhRodoviario(grupo) ? 300.0 : 167.0) : 0.0;
}

TNotaComposta CompoeNotaNotfis(const TGrupoNotfis& grupo, const TParametrosComposicaoNotfis& p)
{
    if (grupo.notas.empty())
        throw std::invalid_argument("grupo sem notas fiscais");
    const TNotaFiscalNotfis& primeira = grupo.notas.front();
    TNotaComposta nd;
    // A payer chosen in the options overrides the freight condition of the first NF.
    nd.cifFob = p.pagador.isEmpty() ? primeira.campo[NF::CondicaoFrete] : QStringLiteral("T");
    const bool rodoviario = EhRodoviario(grupo);
    nd.tipoTabela = rodoviario ? QStringLiteral("R") : QStringLiteral("A");
    nd.conteudo = (p.conteudo.isEmpty() || p.conteudo == QLatin1String("INFORMATICA")) ? QStringLiteral("MAT.ELETRONICO")
                                                                                          : p.conteudo;
    nd.embalagem = !p.embalagem.isEmpty()                         ? p.embalagem
                   : !primeira.campo[NF::Embalagem].isEmpty() ? primeira.campo[NF::Embalagem]
                                                                  : QStringLiteral("CX.PAPELAO");
    nd.documentoInformado = primeira.campo[NF::Documento];
    nd.calculaEncargos = !p.calculaFreteCliente;

    // A road note cubes by the road standard, as its cubage rows do.
    for (const TNotaFiscalNotfis& nf : grupo.notas) {
        nd.volumes += int(Inteiro(nf, NF::Volumes, "Quantidade de volumes"));
        const qint64 cubo = Inteiro(nf, NF::Cubo, "Cubagem");
        // For shifted values both weights are added even when the cube is zero, and fatorCubagem
        // stays 0.
        if (p.listaValorDeslocado) {
            nd.pesoReal += Inteiro(nf, NF::Peso, "Peso") / 100.0;
            nd.pesoCubado += PesoCubadoNotaFiscalNotfis(grupo, nf, true);
        } else if (cubo > 0) {
            nd.pesoReal += Inteiro(nf, NF::Peso, "Peso") / 100.0;
            nd.pesoCubado += PesoCubadoNotaFiscalNotfis(grupo, nf, false);
            nd.fatorCubagem += cubo / 1000.0;
        } else {
            // Without a cube the NF's gross weight still is the note's weight (a note of 0 kg
            // cannot be priced); a blank weight counts nothing here.
            nd.pesoReal += nf.campo[NF::Peso].toLongLong() / 100.0;
        }
        if (p.calculaFreteCliente) {
            nd.adValorem += Centavos(nf, NF::AdValorem);
            nd.entrega += Centavos(nf, NF::ValorSeguro);
            nd.tarifa += Centavos(nf, NF::FretePeso);
            nd.emergencia += Centavos(nf, NF::Taxas);
            nd.redespacho += Centavos(nf, NF::ValorCobrar);
            nd.freteTotal += Centavos(nf, NF::FreteTotal);
            nd.valorNotas += Centavos(nf, NF::Valor);
        }
    }
    const int cubados = VolumesCubagemNotfis(grupo, &nd.volumesCubagemEstouram);
    // Zero from the cubage lines is not taken as a disagreement: 10 NF volumes against 0 pass,
    // against 9 are flagged.
    nd.volumesNaoConferem = cubados != 0 && cubados != nd.volumes;

    if (grupo.complemento.pesoRealInformado) {
        nd.pesoRealInformado = grupo.complemento.pesoRealInformado;
        nd.pesoCubadoInformado = grupo.complemento.pesoCubadoInformado;
        nd.pesoReal = *nd.pesoRealInformado;
        nd.pesoCubado = *nd.pesoCubadoInformado;
    }
    // Must come after the informed weights, so that they take part in the choice: 120 kg real
    // against 150 kg cubed gives 150.
    if (!p.calculaFreteCliente)
        nd.pesoTaxado = nd.pesoReal > nd.pesoCubado ? nd.pesoReal : nd.pesoCubado;
    nd.observacao = Observacao(grupo);
    // freteTotal is summed just when the customer's freight is imported; without that option the
    // note stays a pre-issue.
    nd.preEmissao = nd.freteTotal == Currency();
    return nd;
}

int VolumesCubagemNotfis(const TGrupoNotfis& grupo, int* estouros)
{
    qint64 soma = 0;
    for (const TCubagemNotfis& cub : grupo.cubagens) {
        // The cast turns a negative index into a huge one, so it is skipped like an index past the
        // last NF.
        if (grupo.notas.size() <= size_t(cub.notaFiscal))
            continue;
        const auto volumes = LeDecimalCubagem(cub.campo[CUB::VolumesCubados]);
        if (!volumes || *volumes != std::floor(*volumes))
            continue;
        // Tested before adding, so the sum stays within an int for the final cast. A later,
        // smaller line can still be counted.
        if (soma + *volumes > double(INT32_MAX)) {
            if (estouros)
                ++*estouros;
            continue;
        }
        soma += qint64(*volumes);
    }
    return int(soma);
}

std::optional<TCubagemComposta> CompoeCubagemNotfis(const TGrupoNotfis& grupo, int indiceNota)
{
    if (indiceNota < 0 || size_t(indiceNota) >= grupo.cubagens.size())
        return std::nullopt;
    const auto& c = grupo.cubagens[size_t(indiceNota)].campo;
    bool okC = false, okA = false, okL = false, okQ = false;
    TCubagemComposta cub;
    cub.comprimento = c[CUB::Comprimento].toInt(&okC);
    cub.altura = c[CUB::Altura].toInt(&okA);
    cub.largura = c[CUB::Largura].toInt(&okL);
    const qint64 centesimos = c[CUB::QtdeVolume].toLongLong(&okQ);
    const auto peso = LeDecimalCubagem(c[CUB::PesoReal]);
    const auto cubado = LeDecimalCubagem(c[CUB::PesoCubado]);
    const auto total = LeDecimalCubagem(c[CUB::VolumesCubados]);
    if (!okC || !okA || !okL || !okQ || !peso || !cubado || !total)
        return std::nullopt;
    cub.pesoReal = *peso;
    // The quantity comes in hundredths: 250 is 2.5 and gives 2, 350 is 3.5 and gives 4.
    cub.qtdeVolume = int(std::nearbyint(centesimos / 100.0));  // halves to even
    cub.padraoCubagem = EhRodoviario(grupo) ? QStringLiteral("300") : QStringLiteral("167");
    cub.totPesoCubado = *cubado;
    cub.totalQtdeCub = *total;
    return cub;
}
