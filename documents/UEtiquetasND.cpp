/*
 * Reads one ND and turns it into the byte stream of its volume labels, in ZPL or DPL.
 * LeDadosEtiquetaND gathers the values, RecusaEtiquetasND tells whether they fit the bar code, and
 * EtiquetasZPL or EtiquetasDPL hand a line builder, an encoder and the indexes of the changing
 * lines to the common loop. The printing functions do not call the refusal themselves, so a caller
 * has to ask for it first. Both label languages share the same bar code text.
 */
#include "documents/UEtiquetasND.h"

#include "documents/URegistroImpressaoND.h"
#include "documents/UTextoND.h"
#include "platform/db/Connection.h"
#include "platform/net/Transferencia.h"
#include "platform/office/Codificacao.h"

#include <QStringList>

using korv::db::Currency;

namespace {

// These limits follow the widths in CodigoBarrasEtiqueta: three digits for the volumes, seven for
// the ND, and four whole digits plus two decimals for the weight. A change on one side needs the
// other.
constexpr int kMaximoVolumes = 999;
constexpr qint64 kMaximoNumeroND = 9999999;
const Currency kPesoMaximo = Currency(10000);

// Cuts from the right before padding: Zeros(3, "7") is "007", but Zeros(3, "1000") is "100", a
// different number. The result always has the full width, which keeps the later bar code fields in
// place.
QString Zeros(int largura, const QString& texto) { return texto.left(largura).rightJustified(largura, QLatin1Char('0')); }

// The position of a line in this list matters: EtiquetasZPL names the lines with the volume by
// index, so a line inserted above one of them shifts those indexes.
QStringList EtiquetaZPL(const DadosEtiquetaND& d, int volume)
{
    const QString codigo = CodigoBarrasEtiqueta(d, volume);
    const QString numero = QString::number(d.numero);
    // Seven places hold the widest case, "999/999"; "1/5" gets four blanks in front, so the text
    // stays right-aligned from label to label.
    const QString volumeTotal = (QString::number(volume) + QLatin1Char('/') + QString::number(d.volumes)).rightJustified(7, QLatin1Char(' '));
    return {QStringLiteral("^XA"),
            QStringLiteral("^FT15,57"),
            QStringLiteral("^CI0"),
            QStringLiteral("^A0N,38,52^FD") + d.firma + QStringLiteral(" - ") + d.bin + QStringLiteral("^FS"),
            QStringLiteral("^FT15,97"),
            QStringLiteral("^A0N,17,23^FDDestino^FS"),
            QStringLiteral("^FT15,145"),
            QStringLiteral("^A0N,59,59^FD") + d.destino.left(3) + QStringLiteral("^FS"),
            QStringLiteral("^FO12,70"),
            QStringLiteral("^GB940,0,3^FS"),
            QStringLiteral("^FT157,97"),
            QStringLiteral("^A0N,17,23^FDNr Vol^FS"),
            QStringLiteral("^FT122,145"),
            QStringLiteral("^A0N,59,56^FD") + volumeTotal + QStringLiteral("^FS"),
            QStringLiteral("^FT314,98"),
            QStringLiteral("^A0N,17,23^FDND^FS"),
            QStringLiteral("^FT314,145"),
            QStringLiteral("^A0N,59,56^FD") + numero + QStringLiteral("^FS"),
            QStringLiteral("^FT542,98"),
            QStringLiteral("^A0N,17,23^FDNF^FS"),
            QStringLiteral("^FT541,145"),
            QStringLiteral("^A0N,59,56^FD") + d.primeiraNF + QStringLiteral("^FS"),
            QStringLiteral("^FT730,98"),
            QStringLiteral("^A0N,17,23^FDQt.NFs^FS"),
            QStringLiteral("^FT704,145"),
            QStringLiteral("^A0N,59,56^FD") + QString::number(d.quantidadeNFs).rightJustified(4, QLatin1Char(' ')) + QStringLiteral("^FS"),
            QStringLiteral("^FT15,186"),
            QStringLiteral("^A0N,21,29^FDRem:^FS"),
            QStringLiteral("^FT15,208"),
            QStringLiteral("^A0N,21,29^FDDest:^FS"),
            QStringLiteral("^FT88,208"),
            QStringLiteral("^A0N,21,29^FD") + (d.destinatario.left(25) + QStringLiteral(" Rota: ") + d.rota).left(54) + QStringLiteral("^FS"),
            QStringLiteral("^FT87,184"),
            QStringLiteral("^A0N,21,29^FD") + d.remetente.left(25) + QStringLiteral("^FS"),
            QStringLiteral("^FT15,233"),
            QStringLiteral("^A0N,21,29^FD") + (QStringLiteral("Modal: ") + d.modal).left(40) + QStringLiteral("^FS"),
            QStringLiteral("^FO35,251"),
            QStringLiteral("^BY2^BCN,57,N,N^FD") + codigo + QStringLiteral("^FS"),
            QStringLiteral("^FT153,331"),
            QStringLiteral("^CI0"),
            QStringLiteral("^ADN,18,10^FD") + codigo + QLatin1Char(' ') + d.agora.toString(QStringLiteral("dd/MM/yy")) + QLatin1Char(' ') +
                d.agora.toString(QStringLiteral("hh:mm")) + QStringLiteral("^FS"),
            QStringLiteral("^FO620,170^BQN,2,5^FDht") + d.enderecoQr,
            QStringLiteral("^PQ1,0,1,Y"),
            QStringLiteral("^XZ")};
}

// As in the ZPL list, the order is fixed by the indexes EtiquetasDPL passes.
QStringList EtiquetaDPL(const DadosEtiquetaND& d, int volume)
{
    const QString stx = QStringLiteral("\x02");
    // Six digits without a separator, so the point is put back before the last two: "012345"
    // prints as 0123.45.
    const QString peso = PesoEtiqueta(d.peso);
    const QString numero = QString::number(d.numero);
    return {stx + QLatin1Char('m'),
            stx + QLatin1Char('L'),
            QStringLiteral("H12"),
            QStringLiteral("D11"),
            QStringLiteral("122200003600070") + d.firma,
            QStringLiteral("121100003300070") + d.origem.left(3) + QLatin1Char('/') + d.destino.left(3) + QLatin1Char(' ') +
                Zeros(7, numero) + QLatin1Char(' ') + Zeros(3, QString::number(volume)) + QLatin1Char('/') +
                Zeros(3, QString::number(d.volumes)) + QLatin1Char(' ') + peso.left(peso.size() - 2) + QLatin1Char('.') + peso.right(2),
            QStringLiteral("121100003600720") + d.emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
            QStringLiteral("122200002700070") + d.destinatario.left(20) + QStringLiteral("  ") + numero,
            QStringLiteral("191100002450070") + d.destEndereco.left(60),
            QStringLiteral("191100002200070") +
                (d.destBairro + QStringLiteral(" - ") + d.destCidade + QStringLiteral(" - ") + d.destEstado + QLatin1Char(' ') + d.destCep).left(60),
            QStringLiteral("121100001850070") + numero,
            QStringLiteral("121100001400070") + d.obsDestinatario,
            QStringLiteral("121100001050780ND"),
            QStringLiteral("121100000650780") + numero,
            QStringLiteral("1E0000000160070") + CodigoBarrasEtiqueta(d, volume),
            QStringLiteral("E")};
}

// A text of the label as bytes. ZPL's ^CI0 takes its extended characters from code page 850;
// DPL's labels keep Windows-1252.
using Codificador = QByteArray (*)(const QString&);

// Every label of the ND: the lines of the first label are encoded once, and for each further
// volume only the lines that carry the volume (`variaveis`, by index) are built again.
template <class Etiqueta>
QByteArray Etiquetas(const DadosEtiquetaND& dados, Etiqueta etiqueta, Codificador codifica, std::initializer_list<int> variaveis)
{
    // Zero or negative volumes give an empty result, and RecusaEtiquetasND does not report them.
    if (dados.volumes <= 0)
        return {};
    const QStringList primeira = etiqueta(dados, 1);
    QList<QByteArray> fixas;
    for (const QString& linha : primeira)
        fixas << codifica(linha) + "\r\n";
    QByteArray bytes;
    // An estimate of 24 bytes a line to spare reallocations; longer lines just make the array
    // grow.
    bytes.reserve(qsizetype(dados.volumes) * (fixas.size() * 24));
    for (int volume = 1; volume <= dados.volumes; ++volume) {
        // The copy shares its data with `fixas` until a line is replaced, so `fixas` keeps the
        // first label intact for the next volume.
        QList<QByteArray> linhas = fixas;
        if (volume > 1) {
            const QStringList atual = etiqueta(dados, volume);
            for (const int indice : variaveis)
                linhas[indice] = codifica(atual.at(indice)) + "\r\n";
        }
        for (const QByteArray& linha : linhas)
            bytes += linha;
    }
    return bytes;
}

}  // namespace

// Fills what comes from the ND record and the given NF text. `firma`, `agora` and `enderecoQr` are
// not set here, though the labels use them, so the caller has to supply them.
DadosEtiquetaND LeDadosEtiquetaND(korv::db::Connection& conexao, int grupo, int numero, const QString& textoNFs,
                                  int grupoUsuario, const QString& usuario)
{
    const RegistroImpressaoND r = LeRegistroImpressaoND(conexao, grupo, numero);
    const auto texto = [&r](const char* coluna) { return r.texto(QLatin1String(coluna)); };
    DadosEtiquetaND d;
    d.grupo = grupo;
    d.numero = numero;
    d.volumes = r.inteiro(QStringLiteral("quant_tot_volume"));
    d.peso = r.quantia(QStringLiteral("quant_tot_pesoreal"));
    d.origem = texto("rem_siglaaerea");
    d.destino = texto("sig_destino");
    d.remetente = texto("rem_nome");
    d.destinatario = texto("dest_nome");
    d.destEndereco = texto("dest_endereco");
    d.destBairro = texto("dest_bairro");
    d.destCidade = texto("dest_cidade");
    d.destEstado = texto("dest_estado");
    d.destCep = texto("dest_cep");
    d.obsDestinatario = texto("obs_destinario");
    d.emissao = r.data(QStringLiteral("data_emissao"));
    d.primeiraNF = PrimeiraNFEtiqueta(textoNFs);
    d.quantidadeNFs = r.inteiro(QStringLiteral("qt_notas"));
    d.rota = texto("rota_nd");
    d.modal = texto("ds_modal");
    // Depends on `d.destino`, so it must stay after the record's columns are read.
    d.bin = conexao.queryValue(QStringLiteral("select dbo.getsiglaaereabin(:g, :u, :d)"), {grupoUsuario, usuario, d.destino}).toString();
    return d;
}

// An empty string means the labels can be printed. The limits are exact: 999 volumes pass and 1000
// do not, 9999.99 kg passes and 10000 does not. Without this check Zeros would cut the excess
// digits silently.
QString RecusaEtiquetasND(const DadosEtiquetaND& dados)
{
    if (dados.volumes > kMaximoVolumes)
        return QStringLiteral("A ND tem mais de %1 volumes: o código de barras das etiquetas não comporta essa quantidade.")
            .arg(kMaximoVolumes);
    if (dados.numero > kMaximoNumeroND)
        return QStringLiteral("O número da ND tem mais de 7 dígitos: o código de barras das etiquetas não o comporta.");
    if (dados.peso >= kPesoMaximo)
        return QStringLiteral("O peso da ND é de 10.000 kg ou mais: o código de barras das etiquetas não o comporta.");
    return {};
}

// Drops the third character from the end, the decimal separator: a weight printed as "123,45"
// becomes "12345" and then "012345". Seven characters are enough for "9999,99", the largest weight
// RecusaEtiquetasND lets through.
QString PesoEtiqueta(Currency peso)
{
    const QString texto = QuantiaImpressa(peso).left(7);
    const QString semSeparador = texto.left(texto.size() - 3) + texto.right(2);
    return Zeros(6, semSeparador);
}

// The parts add up to 4 + 7 + 3 + 3 + 6 = 23 characters and the code keeps 22, so the last decimal
// of the weight is not in it. Group 1, ND 1234567, volume 2 of 5 and 123,45 kg give 0001 1234567
// 002 005 01234, without the blanks.
QString CodigoBarrasEtiqueta(const DadosEtiquetaND& dados, int volume)
{
    return (Zeros(4, QString::number(dados.grupo)) + Zeros(7, QString::number(dados.numero)) + Zeros(3, QString::number(volume)) +
            Zeros(3, QString::number(dados.volumes)) + PesoEtiqueta(dados.peso))
        .left(22);
}

// "123, 456" gives "123"; a text without a comma is taken whole, and an empty one stays empty.
QString PrimeiraNFEtiqueta(const QString& textoNFs)
{
    const int virgula = textoNFs.indexOf(QLatin1Char(','));
    return (virgula < 0 ? textoNFs : textoNFs.left(virgula)).trimmed();
}

// The lines that carry the volume: ZPL rows 14, 38 and 41; DPL rows 6 and 15.
QByteArray EtiquetasZPL(const DadosEtiquetaND& dados)
{
    // The indexes count from 0, one less than the row numbers above: 13 is the volume/total text,
    // 37 the bar code and 40 its readable line.
    return Etiquetas(dados, EtiquetaZPL, korv::office::ParaCodigoPagina850, {13, 37, 40});
}
// Index 5 is the line with route, ND, volume and weight, and 14 is the bar code.
QByteArray EtiquetasDPL(const DadosEtiquetaND& dados) { return Etiquetas(dados, EtiquetaDPL, korv::net::ParaWindows1252, {5, 14}); }
