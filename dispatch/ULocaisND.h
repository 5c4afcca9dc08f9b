#pragma once

// Places of a dispatch note and the pricing rules that hang on them: the cities the goods are
// really collected from and delivered to, the cities of an air waybill or an airport code, the
// locality of each end for the paying client, whether the route gets redispatch, the client's
// restrictions and the notes that may duplicate the one being entered.

#include <QString>
#include <memory>
#include <utility>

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

// The ends of the ND's route as the database look-ups take them: the city code of a separate
// pick-up or delivery place (LOCAL_COLETA_COD_CIDADE, LOCAL_ENTREGA_COD_CIDADE), else the city by
// the party's name and state.
struct RotaND {
    korv::db::Variant codigoOrigem;
    QString cidadeOrigem;
    QString ufOrigem;
    korv::db::Variant codigoDestino;
    QString cidadeDestino;
    QString ufDestino;
};
RotaND RotaDaND(const korv::db::Dataset& nd);
// The origin ND (group and number) whose redispatch a return, redelivery or complement follows:
// both null unless both are set.
std::pair<korv::db::Variant, korv::db::Variant> NDOrigemRedespachoND(const korv::db::Dataset& nd);

// Writes the locality of the ND's destination (`destino`) into DEST_LOCALIZACAO, or of its
// origin into REM_LOCALIZACAO, as the database answers it for the paying client; an unknown
// answer leaves the field as it was.
void DefineLocalizacaoND(const ContextoFreteND& contexto, korv::db::Connection& conexao, korv::db::Dataset& nd,
                         bool destino);
// Writes a locality as the database answered it (DefineLocalizacaoND without the look-up).
void EscreveLocalizacaoND(korv::db::Dataset& nd, bool destino, const korv::db::Variant& resposta);
// "S" when the route gets redispatch, else "N"; a route charged by kilometres never does.
QString VerificaRedespachoOrigemND(const ContextoFreteND& contexto, korv::db::Connection& conexao,
                                   const korv::db::Dataset& nd);
// The redispatch of the ND for the database's answer of its route (VerificaRedespachoOrigemND
// without the look-up).
QString RedespachoDaRespostaND(const QString& resposta, const korv::db::Dataset& nd);
// The client's restriction rows (an open dataset).
std::unique_ptr<korv::db::Dataset> BuscaRestricoesCliente(korv::db::Connection& conexao, const QString& cnpj);
// The notes that may duplicate one being entered, as rows of Grupo and ND (an open dataset).
std::unique_ptr<korv::db::Dataset> VerificaDuplicidadeND(korv::db::Connection& conexao, const QString& pagadorCnpj,
                                                         const QString& remetenteCnpj,
                                                         const QString& destinatarioCnpj,
                                                         const korv::db::Variant& idServico,
                                                         const QDateTime& emissao);
