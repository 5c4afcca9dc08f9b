#pragma once

// Places of a dispatch note and the pricing rules that hang on them: the cities the goods are
// really collected from and delivered to, the cities of an air waybill or an airport code, the
// locality of each end for the paying client, whether the route gets redispatch, the client's
// restrictions and the notes that may duplicate the one being entered.

#include <QString>
#include <memory>

#include "dispatch/UFuncoesND.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

struct CidadeUFND {
    QString cidade;
    QString uf;
    bool operator==(const CidadeUFND&) const = default;
};

// The pick-up city: that of the separate pick-up place (LOCAL_COLETA_COD_CIDADE) when there is
// one (empty when the code is unknown), else the sender's.
CidadeUFND CidadeColetaND(korv::db::Connection& conexao, const korv::db::Dataset& nd);
// The delivery city: that of the separate delivery place, else the recipient's.
CidadeUFND CidadeEntregaND(korv::db::Connection& conexao, const korv::db::Dataset& nd);
// The origin and destination cities of an air waybill (empty when there is no such waybill).
CidadeUFND CidadeOrigemAWB(korv::db::Connection& conexao, const QString& transportadora, const QString& awb);
CidadeUFND CidadeDestinoAWB(korv::db::Connection& conexao, const QString& transportadora, const QString& awb);
// The city of an airport code (empty when unknown).
CidadeUFND CidadeSiglaAerea(korv::db::Connection& conexao, const QString& sigla);

// Writes the locality of the ND's destination (`destino`) into DEST_LOCALIZACAO, or of its
// origin into REM_LOCALIZACAO, as the database answers it for the paying client; an unknown
// answer leaves the field as it was.
void DefineLocalizacaoND(const ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd,
                         bool destino);
// "S" when the route gets redispatch, else "N"; a route charged by kilometres never does.
QString VerificaRedespachoOrigemND(const ContextoFreteND& contexto, korv::db::Connection& conexao,
                                   const korv::db::Dataset& nd);
// The client's restriction rows (an open dataset).
std::unique_ptr<korv::db::Dataset> BuscaRestricoesCliente(korv::db::Connection& conexao, const QString& cnpj);
// The notes that may duplicate one being entered, as rows of Grupo and ND (an open dataset).
std::unique_ptr<korv::db::Dataset> VerificaDuplicidadeND(korv::db::Connection& conexao, const QString& pagadorCnpj,
                                                         const QString& remetenteCnpj,
                                                         const QString& destinatarioCnpj,
                                                         const korv::db::Variant& idServico,
                                                         const QDateTime& emissao);
