#pragma once

// The ZPL II label of a unitizer: its bar code "U" + destination + id in six digits + "U", the
// packaging, and what it carries (client, RCC or ROL, destination and route, carrier, flight,
// NDs, volumes, weight and seal).

#include <QByteArray>
#include <QString>

struct DadosEtiquetaUnitizador {
    int id = 0;
    QString destino;     // the unitizer's destination code
    QString embalagem;   // the packaging name
    QString lacre;       // ID_LACRE
    // From the unitizer's totals, as texts.
    QString cliente, rccRol, destinoTotal, rota, ciaVia, vooHorario, qtdNd, qtdVolsNd, qtdVols, pesoReal;
};

// The bar-code data of a unitizer.
QString CodigoBarrasUnitizador(const QString& destino, int id);
// The label's lines, each ended by CR LF.
QByteArray EtiquetaUnitizadorZPL(const DadosEtiquetaUnitizador& d);
