#pragma once

// What the notes of one NOTFIS recipient group carry, worked out from the staged records and the
// options of the run before anything is written: content, packaging, who pays, weights and
// volumes of the group, the customer's freight when it is imported, the observation, and for
// each NF its cubage row. The import hands these values to the dispatch note's model.

#include <QString>
#include <QStringList>
#include <optional>

#include "edi/ULeitorNotfis.h"
#include "platform/db/Currency.h"

struct TParametrosComposicaoNotfis {
    QString conteudo;            // chosen in the options, possibly empty
    QString embalagem;           // idem
    QString pagador;             // idem
    bool calculaFreteCliente = false;  // the customer's own freight is imported (imp_calc_nd)
    bool listaValorDeslocado = false;  // the shipper's or chosen payer's root is in that list
};

struct TNotaComposta {
    QString cifFob;
    QString tipoTabela;  // "R" road, "A" air
    QString conteudo;
    QString embalagem;
    int volumes = 0;
    bool volumesNaoConferem = false;  // the cubage lines count other volumes than the NFs
    int volumesCubagemEstouram = 0;   // cubage lines whose count would overflow the group's sum
    double pesoReal = 0;
    double pesoCubado = 0;
    double pesoTaxado = 0;     // only without the customer's freight
    double fatorCubagem = 0;   // cubic metres of the group
    std::optional<double> pesoRealInformado;
    std::optional<double> pesoCubadoInformado;
    bool calculaEncargos = true;  // the charges are computed by the firm ("S") or imported ("N")
    korv::db::Currency adValorem, entrega, tarifa, emergencia, redespacho, freteTotal, valorNotas;
    QString observacao;
    bool preEmissao = true;
    QString documentoInformado;  // the first line's document number
};

// The note of a group (every note of the group carries the same totals). A volume, weight or
// cube that is not a whole number is an EErroNotfis naming its line.
TNotaComposta CompoeNotaNotfis(const TGrupoNotfis& grupo, const TParametrosComposicaoNotfis& parametros);
// The cubed weight one NF line gives its note, in kg as the note takes it: the cube field as it
// stands for the shippers of shifted values, else its cubic metres (three implied decimals) at the
// group's cubing standard (road 300, air 167); 0 without a cube. Throws EErroNotfis for a cube
// that is not a whole number.
double PesoCubadoNotaFiscalNotfis(const TGrupoNotfis& grupo, const TNotaFiscalNotfis& nf, bool valorDeslocado);

struct TCubagemComposta {
    double pesoReal = 0;
    int comprimento = 0, altura = 0, largura = 0;
    int qtdeVolume = 0;
    QString padraoCubagem;  // "300" road, "167" air
    double totPesoCubado = 0;
    double totalQtdeCub = 0;
};

// The cubage row of the i-th NF of a group (the i-th cubage line kept), or nothing when there is
// none or one of its fields is not a number: such an NF goes without cubage.
std::optional<TCubagemComposta> CompoeCubagemNotfis(const TGrupoNotfis& grupo, int indiceNota);

// The cubage volume count of a group: the whole numbers of the kept cubage lines. A line whose
// count would overflow the sum is left out and counted in `estouros`.
int VolumesCubagemNotfis(const TGrupoNotfis& grupo, int* estouros = nullptr);
