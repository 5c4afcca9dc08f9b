#pragma once

// The notice ("informativo") of a pick-up order mailed from the pick-up screen: what the order
// says, read in a few queries, and the subject and body built from it without any widget. The
// body comes in the default layout (HTML fragments, the markup removed at the end) or in the
// plain layout, chosen per workstation by Korvelta.ini "Mail"/"COLETA" ("true" in any case).

#include <QString>
#include <QStringList>

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db

struct InformativoColeta {
    QString numero;
    QString emergencia;  // "S" alone makes it an emergency notice
    QString nomeRemetente, enderecoRemetente, cidadeRemetente, foneRemetente, siglaRemetente;
    QString nomeDestinatario, enderecoDestinatario, siglaDestino;
    QString observacao;
    bool temOperacao = false;
    QString tipoOperacao;
    QString limiteEntrega;  // "dd/mm/yyyy hh:mm"; empty when not set
    QString voo, previsaoVoo, chegadaVoo, cia, viaOrigem, viaDestino;  // voo empty: no flight line
    bool temLocalColeta = false;
    QStringList localColeta;  // name, street type, street, number, complement, district, city, CEP, phone
    QString conteudo, embalagem, volumes, peso, valor;
    QString cubagem;  // "CxAxLxQ" rows joined by " | "
    QStringList documentos;  // "SIGLA-NUMERO"
    QString solicitante;
};

// True for the plain layout on this workstation.
bool LayoutSimplesInformativoColeta();

// The lines before the markup is removed.
QStringList LinhasInformativoColeta(const InformativoColeta& dados, bool simples);
// The mail body: the lines joined and stripped of markup (in both layouts).
QString CorpoInformativoColeta(const InformativoColeta& dados, bool simples);
// "Emergência da " or "Coleta convencional ", the sender's name as shown, " trecho " and the route.
QString AssuntoInformativoColeta(const QString& emergenciaTela, const QString& nomeRemetenteTela,
                                 const QString& siglaRemetente, const QString& siglaDestino);

// Reads the notice of the order of the current row of `coleta` (its cubage rows from `cubagem`,
// which may be closed): the sender's details, one query for the other lookups and one for the
// order's other documents.
InformativoColeta LeInformativoColeta(korv::db::Connection& conexao, const korv::db::Dataset& coleta,
                                      const korv::db::Dataset* cubagem, const QString& cnpjRemetente);
