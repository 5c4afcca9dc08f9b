#include "pickups/modelo/UEtiquetaUnitizador.h"

#include <QStringList>

#include "platform/office/Codificacao.h"

QString CodigoBarrasUnitizador(const QString& destino, int id)
{
    return QStringLiteral("U") + destino.trimmed() + QString::number(id).rightJustified(6, QLatin1Char('0')) +
           QStringLiteral("U");
}

QByteArray EtiquetaUnitizadorZPL(const DadosEtiquetaUnitizador& d)
{
    const QString embalagem = d.embalagem.trimmed();
    QStringList linhas{QStringLiteral("^XA"), QStringLiteral("^LH0,0"), QStringLiteral("^BY2^FT160,950^BCN,57,Y,N"),
                       QStringLiteral("^FD") + CodigoBarrasUnitizador(d.destino, d.id) + QStringLiteral("^FS"),
                       (embalagem.size() >= 15 ? QStringLiteral("^FT130,230^A0N,68,48^FD") : QStringLiteral("^FT200,230^A0N,68,48^FD")) +
                           embalagem + QStringLiteral("^FS"),
                       d.cliente.isEmpty() ? QStringLiteral("^FT29,300^A0N,42,42^FDCliente:^FS")
                                           : QStringLiteral("^FT29,300^A0N,42,42^FDCliente: ") + d.cliente + QStringLiteral("^FS"),
                       QStringLiteral("^FT31,350^A0N,42,42^FDRCC/ROL:") + d.rccRol + QStringLiteral("^FS")};
    if (!d.destinoTotal.isEmpty() && !d.rota.isEmpty()) {
        linhas << QStringLiteral("^FT31,400^A0N,42,42^FDSIGLA/ROTA :^FS")
               << QStringLiteral("^FT270,400^A0N,36,36^FD") + d.destinoTotal + QLatin1Char('/') + d.rota + QStringLiteral("^FS");
    }
    else {
        linhas << QStringLiteral("^FT31,400^A0N,42,42^FDSIGLA/ROTA :") + d.destinoTotal + QStringLiteral("^FS");
    }
    linhas << QStringLiteral("^FT33,450^A0N,42,42^FDCIA/VIA:") + d.ciaVia + QStringLiteral("^FS")
           << QStringLiteral("^FT31,500^A0N,42,42^FDVOO/HORARIO:") + d.vooHorario + QStringLiteral("^FS")
           << QStringLiteral("^FT30,550^A0N,42,42^FDQTDE  NDS:") + d.qtdNd + QStringLiteral("^FS")
           << QStringLiteral("^FT30,600^A0N,42,42^FDQTDE VOL NDS:") + d.qtdVolsNd + QStringLiteral("^FS")
           << QStringLiteral("^FT30,650^A0N,42,42^FDQTDE VOL UNIT:") + d.qtdVols + QStringLiteral("^FS")
           << QStringLiteral("^FT29,700^A0N,42,42^FDPESO REAL:") + d.pesoReal + QStringLiteral("^FS")
           << QStringLiteral("^FT30,750^A0N,42,42^FDLACRE NR:") + d.lacre + QStringLiteral("^FS")
           << QStringLiteral("^PQ1,0,1,Y^XZ");
    QByteArray bytes;
    for (const QString& linha : linhas)
        bytes += korv::office::ParaCodigoPagina850(linha) + "\r\n";
    return bytes;
}
