#pragma once

// The NF-e as the tax authority's public query page shows it: the page cut into the rows the
// database import takes, and the invoice read out of the page (access key, number, series,
// issue date, total value, issuer and recipient). Pure text work: no database, no network.

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "platform/db/Currency.h"

namespace korv::db {
class Connection;
}

// A page that is not an NF-e result page, or one whose invoice cannot be trusted: the message
// says what is missing or wrong; nothing is recorded from it.
class EErroPaginaNFe : public std::runtime_error {
public:
    explicit EErroPaginaNFe(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString mensagem() const { return QString::fromStdString(what()); }
};

// A row of the page reaches the staging table once it holds this many characters.
inline constexpr int kTamanhoLinhaPaginaNFe = 1001;

// The page's lines joined without their breaks (CR LF, LF or CR) and cut after the line that
// brings the row to kTamanhoLinhaPaginaNFe characters or more; a blank row is never given, so a
// blank page gives none. Every other character reaches the rows, in order.
QStringList CortaPaginaNFe(const QString& pagina);

// The check digit of an NF-e access key over its first 43 digits: modulo 11 with weights 2 to
// 9 from the right, 0 where the remainder is 0 or 1.
int DigitoChaveAcesso(const QString& primeiros43);
// 44 digits whose last one is the check digit of the others.
bool ChaveAcessoValida(const QString& chave);

struct ParticipanteNFe {
    QString documento;  // CNPJ or CPF, digits only
    QString nome;
    QString inscricaoEstadual;
    QString uf;
};

struct NFePagina {
    QString chave;  // 44 digits
    QString numero;
    QString serie;
    QDate emissao;
    korv::db::Currency valor;
    ParticipanteNFe emitente;
    ParticipanteNFe destinatario;
};

// Reads the invoice out of the page's HTML. The page pairs each label ("Chave de Acesso",
// "Número", "Série", "Data de Emissão", "Valor Total da Nota Fiscal"; under "Emitente" and
// "Destinatário": "CNPJ" or "CPF", "Nome / Razão Social", "Inscrição Estadual", "UF") with the
// next text of the page. Refuses (EErroPaginaNFe) a page without an access key (the query form), a key that is
// not a valid one, a missing or unreadable number, series, date, value or issuer, and a number or
// issuer that the key contradicts.
NFePagina LePaginaNFe(const QString& html);

// Records the invoice in the database's NF-e register (nfe.grava_nfe_pagina); returns its key.
QString GravaNFePagina(korv::db::Connection& conexao, const NFePagina& nf);

struct TImportacaoPaginaNFe {
    QString chave;   // empty when nothing was imported
    QString recusa;  // why the page gave no NF-e
};

// Imports the page shown by the query: its rows replace those of the session's staging table
// (tbdimportanfeconteudo) and the invoice read out of it is recorded. A page that shows no
// trustworthy NF-e gives no key and its refusal; database errors reach the caller.
TImportacaoPaginaNFe ImportaPaginaNFe(korv::db::Connection& conexao, const QString& html);
