#pragma once

// Volume labels of a dispatch note: one per volume, in ZPL II (Zebra) or DPL (Datamax), with a
// Code 128 bar code of group, ND, volume, total and weight that the printer draws itself.

#include "platform/db/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct DadosEtiquetaND {
    int grupo = 0;
    qint64 numero = 0;
    int volumes = 0;
    korv::db::Currency peso;  // real weight, kg
    QString origem;           // sender's airport code
    QString destino;          // destination competence code
    QString remetente, destinatario;
    QString destEndereco, destBairro, destCidade, destEstado, destCep, obsDestinatario;
    QDateTime emissao;
    QString primeiraNF;
    int quantidadeNFs = 0;
    QString rota, modal, bin;
    QString firma;        // the firm name printed on top
    QString enderecoQr;   // the web address of the QR code
    QDateTime agora;      // the print time under the bar code
};

namespace korv::db {
class Connection;
}

// What the labels of an ND print, read in two round trips (the print record, the BIN code of the
// destination in the user's stock location); firm name, QR address and print time are the
// caller's. `textoNFs` is the NF field, whose first NF the labels show.
DadosEtiquetaND LeDadosEtiquetaND(korv::db::Connection& conexao, int grupo, int numero, const QString& textoNFs,
                                  int grupoUsuario, const QString& usuario);

// Why the labels cannot be printed without two labels sharing a bar code (a volume count above
// 999, an ND number above 7 digits, 10,000 kg or more); empty when they can.
QString RecusaEtiquetasND(const DadosEtiquetaND& dados);

// The weight field of the bar code: the weight in hundredths of a kilogram, 6 digits.
QString PesoEtiqueta(korv::db::Currency peso);
// The 22-character bar code of one volume.
QString CodigoBarrasEtiqueta(const DadosEtiquetaND& dados, int volume);
// The first NF of the NF field: the text up to its first ",".
QString PrimeiraNFEtiqueta(const QString& textoNFs);

// Every label of the ND (none for 0 volumes), lines ending in CR LF: ZPL in code page 850 (the
// extended characters of its ^CI0), DPL in Windows-1252.
QByteArray EtiquetasZPL(const DadosEtiquetaND& dados);
QByteArray EtiquetasDPL(const DadosEtiquetaND& dados);
