/*
 * Composes the volume labels as printer command text and works out which volumes they cover. Each
 * language has a helper that chooses the three airline-dependent lines from the carrier code;
 * these and the weight and time lines are built once, before the loop, and only the volume number
 * changes from label to label. The text grows in one QString and is turned into Windows-1252 bytes
 * at the very end. The range functions work on the typed texts: ConfereFaixaEtiquetasAWB judges
 * them, ResolveFaixaEtiquetasAWB turns them into the numbers that the label functions take.
 */
#include "airwaybills/modelo/UEtiquetasAWB.h"

#include <QStringList>

#include "platform/net/Transferencia.h"

namespace {

// The airlines with a layout of their own; any other code prints the general one.
enum class GrupoEtiqueta { VRG, TAM, TBR, Geral };

// The comparison is exact, so a code in lower case or with blanks around it falls into the general
// group.
GrupoEtiqueta grupoDa(const QString& transportadora)
{
    if (transportadora == QLatin1String("VRG"))
        return GrupoEtiqueta::VRG;
    if (transportadora == QLatin1String("TAM"))
        return GrupoEtiqueta::TAM;
    if (transportadora == QLatin1String("TBR"))
        return GrupoEtiqueta::TBR;
    return GrupoEtiqueta::Geral;
}

// "12345678901" -> "123-4-5 678901".
QString numeroTAM(const QString& awb)
{
    // The separators are put in whatever the length: a number shorter than five digits keeps both
    // dashes and the space, so "12" becomes "12-- ".
    return awb.left(3) + QLatin1Char('-') + awb.mid(3, 1) + QLatin1Char('-') + awb.mid(4, 1) + QLatin1Char(' ') + awb.mid(5);
}

// A weight with two decimals and the decimal comma, without thousands separators.
QString peso(korv::db::Currency valor)
{
    // Relies on toText using the dot only between thousands: "1.234,50" becomes "1234,50". If the
    // dot were the decimal mark, the weight would lose it.
    return valor.toText(2).remove(QLatin1Char('.'));
}

// Without an AM/PM mark in the format, hh counts 24 hours, so two in the afternoon prints as
// 14:00.
QString momento(const QDateTime& agora) { return agora.toString(QStringLiteral("dd/MM/yyyy hh:mm")); }

// The number, bar code and airline lines of a DPL label.
QStringList linhasCiaDPL(const DadosEtiquetaAWB& d)
{
    const QString& awb = d.awb;
    // Every line is a fixed prefix with the data directly behind it, so the data has to stay last.
    // In the VRG case the printed number carries "183-" while the bar code carries 183 without the
    // dash, and the airline shows as RG instead of its stored code.
    switch (grupoDa(d.transportadora)) {
    case GrupoEtiqueta::VRG:
        return {QStringLiteral("161100006550040183-") + awb, QStringLiteral("1E0020008100280183") + awb + QStringLiteral("000000"),
                QStringLiteral("161100006550850RG")};
    case GrupoEtiqueta::TAM:
        return {QStringLiteral("161100006550040") + numeroTAM(awb), QStringLiteral("1E0020008100280") + awb + QStringLiteral("000000"),
                QStringLiteral("161100006550850TAM")};
    case GrupoEtiqueta::TBR:
        return {QStringLiteral("1611000065500400392-") + awb, QStringLiteral("161100006550850TR"),
                QStringLiteral("1E00200081002800392-") + awb + QStringLiteral("000000")};
    case GrupoEtiqueta::Geral:
        break;
    }
    // The general case prints the number as stored and the carrier code itself as the airline. The
    // bar code gets the same six zeros after the number as in the other groups.
    return {QStringLiteral("161100006550040") + awb, QStringLiteral("161100006550850") + d.transportadora,
            QStringLiteral("1E0020008100280") + awb + QStringLiteral("000000")};
}

// The bar code, number and airline lines of a ZPL label.
QStringList linhasCiaZPL(const DadosEtiquetaAWB& d)
{
    // These start as the general layout, and a group replaces only what differs. For VRG, waybill
    // 12345678 gives the bar code 18312345678000000, the text 183-12345678 and the airline RG. TAM
    // changes the text but keeps the plain number in the bar code.
    QString barras = d.awb, numero = d.awb, cia = d.transportadora;
    switch (grupoDa(d.transportadora)) {
    case GrupoEtiqueta::VRG:
        barras = QStringLiteral("183") + d.awb;
        numero = QStringLiteral("183-") + d.awb;
        cia = QStringLiteral("RG");
        break;
    case GrupoEtiqueta::TAM:
        numero = numeroTAM(d.awb);
        cia = QStringLiteral("TAM");
        break;
    case GrupoEtiqueta::TBR:
        barras = QStringLiteral("392") + d.awb;
        numero = QStringLiteral("392-") + d.awb;
        cia = QStringLiteral("TR");
        break;
    case GrupoEtiqueta::Geral:
        break;
    }
    return {QStringLiteral("^FO110,60^BY2^BCN,120,Y,N^FD") + barras + QStringLiteral("000000^FS"),
            QStringLiteral("^FO50,243A^AQN,80,40^FD") + numero + QStringLiteral("^FS"),
            QStringLiteral("^FO440,243^AQN,90,90^FD") + cia + QStringLiteral("^FS")};
}

// Both languages end their lines here, so the CR LF rule is kept in one place.
void linha(QString& saida, const QString& texto)
{
    saida += texto;
    saida += QLatin1String("\r\n");
}

QByteArray comoBytes(const QString& texto) { return korv::net::ParaWindows1252(texto); }

}  // namespace

QByteArray EtiquetasAWBDPL(const DadosEtiquetaAWB& d, int primeiro, int ultimo)
{
    const QChar stx(0x02);
    const QStringList cia = linhasCiaDPL(d);
    // This layout prints only the charged weight; the ZPL one prints the real and the charged
    // weight side by side.
    const QString peso_ = QStringLiteral("132200000900155") + peso(d.pesoTaxado) + QStringLiteral(" kg");
    const QString hora = QStringLiteral("121100001200720") + momento(d.agora);
    QString saida;
    // Both ends are included: 2 to 4 of 10 volumes gives three labels, numbered 2, 3 and 4, each
    // with the total 10.
    for (int n = primeiro; n <= ultimo; ++n) {
        linha(saida, QString(stx) + QLatin1Char('m'));
        // STX L opens the label's format and the closing E ends and prints it, so everything the
        // label shows must stand between the two.
        linha(saida, QString(stx) + QLatin1Char('L'));
        linha(saida, QStringLiteral("H12"));
        linha(saida, QStringLiteral("D11"));
        linha(saida, QStringLiteral("1X1100010500030L980003"));
        for (const QString& c : cia)
            linha(saida, c);
        linha(saida, QStringLiteral("1X1100007900030L980003"));
        linha(saida, QStringLiteral("121100007550040Nº DO CONHECIMENTO:"));
        linha(saida, QStringLiteral("1X1100006450030L980003"));
        linha(saida, QStringLiteral("121100005950040DESTINO:"));
        linha(saida, QStringLiteral("164300003550260") + d.destino);
        linha(saida, QStringLiteral("1X1100003350240L580290"));
        linha(saida, QStringLiteral("1X1100003000030L980003"));
        linha(saida, QStringLiteral("121100002650040ORIGEM:"));
        linha(saida, QStringLiteral("161100002050155") + d.via);
        linha(saida, QStringLiteral("1X1100001900330L003110"));
        linha(saida, QStringLiteral("121100002650350NVOL."));
        linha(saida, QStringLiteral("161100002050470") + QString::number(n));
        linha(saida, QStringLiteral("1X1100001900635L003110"));
        linha(saida, QStringLiteral("121100002650650TOT.VOL"));
        linha(saida, QStringLiteral("161100002050770") + d.volumes);
        linha(saida, QStringLiteral("1X1100001900030L980003"));
        linha(saida, QStringLiteral("121100001510040PESO:"));
        linha(saida, peso_);
        linha(saida, QStringLiteral("121100001500720DATA       HORA"));
        linha(saida, hora);
        linha(saida, QStringLiteral("E"));
    }
    // Converting matters for texts such as "Nº": in Windows-1252 each character is one byte, where
    // UTF-8 would send two for the ordinal sign. The STX control character passes unchanged.
    return comoBytes(saida);
}

QByteArray EtiquetasAWBZPL(const DadosEtiquetaAWB& d, int primeiro, int ultimo)
{
    bool inteiro = false;
    // The parse only decides whether the typed offset is a whole number; the typed text itself
    // goes into the command. "80" gives ^LH0,80, while an empty text or "8,5" gives ^LH0,100.
    d.altura.trimmed().toInt(&inteiro);
    const QString origem = QStringLiteral("^LH0,") + (inteiro ? d.altura : QStringLiteral("100"));
    const QStringList cia = linhasCiaZPL(d);
    const QString pesos = QStringLiteral("^FO90,710^AQN,80,40^FD") + peso(d.pesoReal) + QStringLiteral(" / ") +
                          peso(d.pesoTaxado) + QStringLiteral("^FS");
    const QString hora = QStringLiteral("^FO440,710^AQN,45,35^FD") + momento(d.agora) + QStringLiteral("^FS");
    QString saida;
    for (int n = primeiro; n <= ultimo; ++n) {
        // ^XA and ^XZ enclose one label, so each volume is a complete format and repeats the label
        // home. The fields carry their own ^FO position, measured from that home, so a changed
        // offset moves the whole label.
        linha(saida, QStringLiteral("^XA"));
        linha(saida, origem);
        linha(saida, QStringLiteral("^FO30,40^GB600,0,4,B^FS"));
        linha(saida, QStringLiteral("^FO30,216^GB600,0,4,B^FS"));
        linha(saida, QStringLiteral("^FO50,230^ADN,18,10^FDNR.CONHECIMENTO:^FS"));
        for (const QString& c : cia)
            linha(saida, c);
        linha(saida, QStringLiteral("^FO30,326^GB600,0,4,B^FS"));
        linha(saida, QStringLiteral("^FO130,336^AQN,500,500^FR^FD") + d.destino + QStringLiteral("^FS"));
        linha(saida, QStringLiteral("^FO30,580^GB600,0,4,B^FS"));
        linha(saida, QStringLiteral("^FO250,580^GB0,100,4,B^FS"));
        linha(saida, QStringLiteral("^FO430,580^GB0,100,4,B^FS"));
        linha(saida, QStringLiteral("^FO050,595^ADN,18,10^FDORIGEM:^FS"));
        linha(saida, QStringLiteral("^FO50,610^AQN,90,90^FD") + d.via + QStringLiteral("^FS"));
        linha(saida, QStringLiteral("^FO270,595^ADN,18,10^FDNR.VOLUME^FS"));
        linha(saida, QStringLiteral("^FO460,595^ADN,18,10^FDTOT.VOLUMES^FS"));
        linha(saida, QStringLiteral("^FO280,610^AQN,90,90^FD") + QString::number(n) + QStringLiteral("^FS"));
        linha(saida, QStringLiteral("^FO470,610^AQN,90,90^FD") + d.volumes + QStringLiteral("^FS"));
        linha(saida, QStringLiteral("^FO30,680^GB600,0,4,B^FS"));
        linha(saida, QStringLiteral("^FO050,695^ADN,18,10^FDPESO REAL/CUBADO(Kg):^FS"));
        linha(saida, pesos);
        linha(saida, QStringLiteral("^FO440,695^ADN,18,10^FDEMISSAO:^FS"));
        linha(saida, hora);
        linha(saida, QStringLiteral("^XZ"));
    }
    return comoBytes(saida);
}

std::optional<FaixaEtiquetasAWB> ResolveFaixaEtiquetasAWB(const QString& primeiro, const QString& ultimo,
                                                          const QString& volumes)
{
    // Only a truly empty text counts as not typed. With 12 volumes, an empty first and last give 1
    // to 12, and a first of 3 with an empty last gives 3 to 12.
    const QString fim = ultimo.isEmpty() ? volumes : ultimo;
    if (fim.isEmpty())
        return std::nullopt;
    // toInt answers 0 for text that is no whole number, so a volume count like "abc" gives 1 to 0,
    // a range without labels.
    return FaixaEtiquetasAWB{primeiro.isEmpty() ? 1 : primeiro.toInt(), fim.toInt()};
}

std::optional<RecusaFaixaAWB> ConfereFaixaEtiquetasAWB(const QString& primeiro, const QString& ultimo, const QString& volumes)
{
    // The first volume only has to be filled in here; its value is not parsed.
    if (primeiro.trimmed().isEmpty())
        return RecusaFaixaAWB{QStringLiteral("Informe o nº do volume inicial!"), false};
    if (ultimo.trimmed().isEmpty())
        return RecusaFaixaAWB{QStringLiteral("Informe o nº do volume Final!"), true};
    bool totalOk = false, fimOk = false;
    const int total = volumes.trimmed().toInt(&totalOk);
    const int fim = ultimo.trimmed().toInt(&fimOk);
    // An unreadable count is refused like an unreadable last volume, since there is nothing to
    // compare with. With 10 volumes, a last volume of 10 passes and 12 is refused.
    if (!totalOk || !fimOk || total < fim)
        return RecusaFaixaAWB{QStringLiteral("O nº do volume Final é Inválido!\rPor favor verifique."), true};
    return std::nullopt;
}
