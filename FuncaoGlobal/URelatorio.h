#pragma once

// The steps every report screen takes with the report engine (platform/report): formulas set
// from "name=value" texts, the report run to the preview window or the printer on the main
// connection, and the print of the air house document by company group.
//
// Settings (Korvelta.ini, "IMPRESSO"): "GrupoHouseTexto" (3) is the company group whose house
// document is the fiscal text print; "GrupoHouseParametros" (9) the group whose model report
// takes the company group and the ND as its first two parameters.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace korv::report {
class Relatorio;
}

enum class SaidaRelatorio { Janela, Impressora };

// One report run as a report screen asks it: the report file (without ".rpt"), its parameters
// (bound values of its query), its "name=value" formulas, the output and the copies.
struct PedidoRelatorio {
    QString relatorio;
    QList<QPair<QString, QVariant>> parametros;
    QStringList formulas;
    SaidaRelatorio saida = SaidaRelatorio::Janela;
    int copias = 1;
};

// The report of a request, ready to prepare (parameters bound, formulas set).
korv::report::Relatorio MontaPedidoRelatorio(const PedidoRelatorio& pedido);
// Makes sure the report can be had (BaixaRelatorio) and runs the request with the hourglass.
// False when nothing ran.
bool ExecutaPedidoRelatorio(const PedidoRelatorio& pedido);

// Each "name=value" pair sets the formula of that name (in the sub-report given, or the main
// report) to the text constant of LimpaTexto(value): upper case, no quotes, no line breaks.
void DefineFormulasCrystal(korv::report::Relatorio& relatorio, const QStringList& pares,
                           const QString& subRelatorio = {});
// The report's parameters take the values in the order the definition lists them (extra values
// are ignored), as a screen hands a report its parameter list.
void DefineParametrosCrystal(korv::report::Relatorio& relatorio, const QVariantList& valores);
// Runs the report on the main connection to the preview window or the printer (the print
// dialog first when asked; `copias` copies in one job); false when nothing was printed.
bool ExecutaCrystal(korv::report::Relatorio& relatorio, SaidaRelatorio saida = SaidaRelatorio::Janela,
                    bool dialogoImpressora = false, int copias = 1);

// Prints the air house document of the ND (for the house document screen). Houses above
// 100 print only for NDs whose newest invoice is dated before 01/12/2012, with the emission
// 30/11/2012 23:20 kept in HOUSE_SEQ the first time; a stored emission is never overwritten,
// and a reprint shows the stored one.
void ImprimeHouse(int house, int grupo, int nd, bool dialogoImpressora, const QString& procCubagem,
                  const QString& procNotas, QDateTime emissao);
