#pragma once

// Public pages about a client opened in the desktop's browser: the state-registration lookup of a
// state (for a registration refused on save) and the check-list page of a tax id on the web
// application. Their addresses are workstation settings (Korvelta.ini, section "CAMINHOS"), where
// "{UF}" and "{DOCUMENTO}" stand for the state and the tax id:
//   ConsultaInscricaoEstadual  default http://www.sintegra.gov.br/
//   CheckList                  default the web application's address + "checklist?documento={DOCUMENTO}"
// Each answers whether the page could be handed to the browser (web addresses only).

#include <QString>
#include <QUrl>

// The address of a setting, its placeholders filled (texts encoded for a URL).
QUrl EnderecoConsulta(const QString& chave, const QString& padrao, const QString& uf, const QString& documento);

bool AbreSintegra(const QString& uf, const QString& documento);
bool AbreCheckList(const QString& documento);
