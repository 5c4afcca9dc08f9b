#pragma once

// The deadline tools without widgets: the recalculation of a list of dispatch notes (also for
// hidden callers) and the request lines of the measurement sheet.

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace korv::db {
class Connection;
}

// The session table the sheet of the recalculation is read into: GRUPO, ND.
extern const char* const kTabelaRecalculoPrazo;
// Creates the session table (empty when it was there).
void PreparaTabelaRecalculoPrazo(korv::db::Connection& conexao);

// The notes worked out per statement of a recalculation: each batch is set-based, and between
// batches the progress is told.
extern const int kLoteRecalculoPrazo;
// Told after each batch: the notes done and the notes of the list.
using AndamentoRecalculo = std::function<void(int feitas, int total)>;
// Works out again and stores the deadline of every note staged in the session table, in batches,
// all in one transaction (the caller's when one is open), keeping the result under web session
// `sessaoWeb` for the result sheet (none when empty). Answers how many notes were stored. Touches
// no widget: it may run on the background worker with a connection of its own.
int RecalculaPrazosEncenados(korv::db::Connection& conexao, const QString& sessaoWeb = {},
                             const AndamentoRecalculo& andamento = {}, int lote = kLoteRecalculoPrazo);
// The same for a list of notes (company group, number) given by a hidden caller.
int RecalculaPrazos(korv::db::Connection& conexao, const std::vector<std::pair<int, int>>& notas);

// The lines of the result sheet of a recalculation kept under `sessaoWeb`.
QStringList LinhasPlanilhaRecalculo(const QString& sessaoWeb);

// The imports of deadline rules that end with a result sheet: the rule each sheet line became.
enum class ImportacaoPrazo {
    ClienteGeral,
    SiglaAereaLocalizacao,
    PorCidade,
    PorCidadeExcecaoDestino,
    PorCidadeExcecaoOrigem,
    DiaSemana,
};
// Keeps the rules of the session's last import of that kind under web session `sessaoWeb`, on the
// connection that imported (its resolved lines are session tables). Answers the lines kept.
int GuardaImportacaoPrazo(korv::db::Connection& conexao, ImportacaoPrazo importacao, const QString& sessaoWeb);
// The lines of the result sheet of an import kept under `sessaoWeb`.
QStringList LinhasPlanilhaImportacao(ImportacaoPrazo importacao, const QString& sessaoWeb);
// After an import done on `conexao`: keeps its rules under a fresh web session and requests and
// opens the result sheet ("Ocorreu um erro!" when the report service gave nothing; the rules stay
// imported). Answers the sheet's file, empty when none came.
QString PlanilhaResultadoImportacao(korv::db::Connection& conexao, ImportacaoPrazo importacao);

// What the measurement screen asks for: the dates as typed ("dd/mm/yyyy"; blank or only the
// mask's literals: an open end), the payer's tax id (optional) and the rule table (0 all).
struct PedidoAfericao {
    QString dataInicial;
    QString dataFinal;
    QString cnpjPagador;
    int tela = 0;
};
// A refusal of what was typed (an invalid date), empty when the request can go.
QString ConfereAfericao(const PedidoAfericao& pedido);
// The lines of the measurement sheet's request.
QStringList LinhasPlanilhaAfericao(const PedidoAfericao& pedido);
