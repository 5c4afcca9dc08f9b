#pragma once

// The service invoice (NF) rules that need no screen: the NF lookup's query, finding an NF by its
// number, group and series, the check that ties an NF to its customer invoice (or finds them
// apart), and the first-print stamp. The NF screen and its lookup call these.

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"

struct ChaveNotaFiscal {
    int numero = 0;
    int grupo = 0;
    QString serie;
};

struct FiltroPesquisaNF {
    QString numero;
    QString cnpj;
    QString valor;
    QString praca;
    QString data;  // dd/mm/yyyy
    bool contem = false;
    QString grupo;  // empty: every company group
};

struct ConsultaNotaFiscal {
    QString sql;
    QVariantList valores;
};

enum class ConferenciaNF {
    NadaAFazer,  // no invoice context, nothing saved or searched, or a cancelled NF
    Atrelada,    // totals and client agree: tied
    Recusada,    // totals and client agree but the procedure refused (texto says why)
    Divergente,  // totals or client differ: the caller asks whether to leave it untied
};

struct ResultadoConferenciaNF {
    ConferenciaNF resultado = ConferenciaNF::NadaAFazer;
    QString texto;
};

namespace NotaFiscal {

// The lookup's select on VIEW_PESQUISANF, criteria joined by "and", every value a parameter;
// nothing when no criterion is filled. A value that is not a number gives `erro`.
std::optional<ConsultaNotaFiscal> ConsultaPesquisa(const FiltroPesquisaNF& filtro, QString* erro);
// Whether the search asks its "Contém" question first (a number or a tax id matched by part).
bool PerguntaContem(const FiltroPesquisaNF& filtro);

// The NF's handle (0 when there is none).
int IdDaNota(korv::db::Connection& conexao, const ChaveNotaFiscal& chave);

// The close check: compares the NF (by handle) with the invoice net amount (gross less discount)
// and client, both totals formatted with two decimals; when they agree, tells `antesDeAtrelar`
// (the screen's notice) and ties them.
ResultadoConferenciaNF ConfereFatura(korv::db::Connection& conexao, int idNota, int grupoFatura, int numeroFatura,
                                     const std::function<void()>& antesDeAtrelar = {});

// Stamps the first print of the NF with the server's clock and the session's user.
void MarcaImpressao(korv::db::Connection& conexao, const ChaveNotaFiscal& chave);

// Two decimals, decimal point, as the close check compares totals.
QString FormataValor(double valor);

}  // namespace NotaFiscal
