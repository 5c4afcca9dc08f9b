#pragma once

// The actions of the main-menu items that do more than open a screen: pages of the web
// application with a session, report items, the spreadsheet report of GDO, the two imports of
// the menu, the outside programs and the screens opened with a preset (the general report screen
// with a locked filter, the DHL invoice-file loop).
//
// The general report screen (TFRelatorioGeral) is opened by name with its preset in properties:
// "FiltroRelatorio" (the filter text, locked), "IdRelatorio" (the report to show) or
// "SomenteIdRelatorio" (the only report offered).
// The outside programs start from their configured path (Korvelta.ini, "CAMINHOS":
// "RASTREAMENTO", "EXPPROFISCAL") with an argument vector; nothing downloaded is ever run.

#include <QString>
#include <QStringList>

class TFMenuOperacional;

// Gives the main form the handlers of these items.
void RegistraAcoesMenuPrincipal(TFMenuOperacional& menu);

// The arguments of the tracking program: the server, "usua=" and the user, "grupo=" and the
// company group.
QStringList ArgumentosRastreamento();
// The address of the open-AWB report page of the report service.
QString EnderecoAwbEmAberto();
