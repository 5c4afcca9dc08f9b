#pragma once

// The volume labels of an air waybill: one label per volume with the waybill number as text and
// as a Code 128 bar code, the airline, the destination in large letters, the via, the volume and
// the total, the weights and the time of issue; Datamax DPL ("Rabbit") or Zebra ZPL II. These
// are the waybill's own layouts (the dispatch-note labels are in documents/UEtiquetasND).
// Every line ends in CR LF; the bytes are Windows-1252.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/db/Currency.h"

// What one waybill's labels print, as the record holds it.
struct DadosEtiquetaAWB {
    QString awb;
    QString transportadora;  // SIG_TRANSPORTADORA
    QString destino;         // SIG_DESTINO
    QString via;
    QString volumes;         // the text of QTDEVOLUMES
    korv::db::Currency pesoReal, pesoTaxado;
    QString altura;          // the ZPL label-home offset as typed ("Alt.Etiqueta")
    QDateTime agora;         // the time of issue
};

// The two printer languages; with no item chosen the labels come out in ZPL.
enum class LinguagemEtiquetaAWB { DPL, ZPL };

// The labels of volumes `primeiro` to `ultimo` (none when the last is below the first).
QByteArray EtiquetasAWBDPL(const DadosEtiquetaAWB& dados, int primeiro, int ultimo);
QByteArray EtiquetasAWBZPL(const DadosEtiquetaAWB& dados, int primeiro, int ultimo);

// The range of volumes the labels cover: an empty first volume is 1, an empty last one the
// waybill's volume count; nullopt (nothing is printed, silently) when both the last volume and
// the count are empty.
struct FaixaEtiquetasAWB {
    int primeiro = 1;
    int ultimo = 0;
};
std::optional<FaixaEtiquetasAWB> ResolveFaixaEtiquetasAWB(const QString& primeiro, const QString& ultimo, const QString& volumes);

// The check of the typed range ("Seleção" ticked), in its order: the refusal's text and which
// edit takes the focus; nullopt when the range passes. Only the last volume is checked against
// the count: the first may exceed the last, and zero is accepted.
struct RecusaFaixaAWB {
    QString mensagem;
    bool focoFinal = false;  // the focus goes to the last volume (else to the first)
};
std::optional<RecusaFaixaAWB> ConfereFaixaEtiquetasAWB(const QString& primeiro, const QString& ultimo,
                                                       const QString& volumes);
