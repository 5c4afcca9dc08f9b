#pragma once

// The public state-registration lookup of a state, opened in the desktop's browser for a
// registration refused on save. Its address is a workstation setting (Korvelta.ini, section
// "CAMINHOS", key ConsultaInscricaoEstadual, default http://www.sintegra.gov.br/), where "{UF}"
// and "{DOCUMENTO}" stand for the state and the tax id. Answers whether the page could be handed
// to the browser (web addresses only). (A payer's check list is FuncaoGlobal's AbreCheckList.)

#include <QString>
#include <QUrl>

// The address of a setting, its placeholders filled (texts encoded for a URL).
QUrl EnderecoConsulta(const QString& chave, const QString& padrao, const QString& uf, const QString& documento);

bool AbreSintegra(const QString& uf, const QString& documento);
