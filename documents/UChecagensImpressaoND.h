#pragma once

// The checks that refuse printing an ND lacking what its client requires (NF rows, cubage rows,
// miscellaneous documents), and the service procedures run before the printer text.

#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/db/Currency.h"

namespace korv::db {
class Connection;
}

struct DadosChecagemND {
    int grupo = 0;
    int numero = 0;
    QString siglaGrupo;
    QString conteudo;
    QString cnpjPagador, cnpjRemetente, cnpjDestinatario;
    QString preemissao;
    QDateTime emissao;
    bool temServico = false;  // the ND names an external service
};

struct NFChecagem {
    QString numero;
    korv::db::Currency valor;
};

// The NF rows as the database's checks take them: a JSON array of {"numero", "valor"}.
QString NFsJson(const QList<NFChecagem>& nfs);
// "Favor informar os dados de Nota(s) Fiscal(is)!" for an ND without NF rows whose client requires
// them; otherwise the first refusal of the NF rows' check (`linha` gets its index). Empty: in order.
QString ConsisteNFsImpressao(korv::db::Connection& conexao, const DadosChecagemND& nd, const QList<NFChecagem>& nfs,
                             int* linha = nullptr);
// "Favor informar os dados de cubagem!" for an ND without cubage rows, issued after 02/12/2012,
// whose client requires them.
QString ConsisteCubagemExigida(korv::db::Connection& conexao, const DadosChecagemND& nd, int linhasCubagem);
// Whether the client's required documents are present (or the ND, the clients or the user are
// exempt from them).
bool ConsisteDoctosExigidos(korv::db::Connection& conexao, const DadosChecagemND& nd, int grupoLogado,
                            const QString& usuarioLogado);
// Bring the ND's service data up to date, in this order, so that exactly one of them acts: the
// service check of an ND without a service, the server re-pricing of one with a service.
void ConsisteServicoND(korv::db::Connection& conexao, const DadosChecagemND& nd);
void CalculaServicoExternoND(korv::db::Connection& conexao, const DadosChecagemND& nd);
