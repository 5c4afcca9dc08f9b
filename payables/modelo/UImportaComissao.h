#pragma once

// The imports that feed an agent's commission movement, without widgets: the entries of a
// period's dispatch notes, and the commission workbook an agent sends in. The workbook's layout:
// B5 and E5 the period's first and last day (a date cell or "dd/mm/yyyy" text), B6 the agent's
// code; from row 10 one note a row until the row whose column A reads exactly "TOTAL": A the
// company group, B the note (a row without it is skipped), C and D the origin and destination
// airports, G to L weight, commission, emergency, redispatch, Sedex and total.

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/office/Planilha.h"

// Why a workbook cannot be imported; `periodo` when its period is not made of dates.
class ErroPlanilhaComissao : public std::runtime_error {
public:
    ErroPlanilhaComissao(const QString& texto, bool periodo = false)
        : std::runtime_error(texto.toStdString()), periodoInvalido(periodo)
    {
    }
    bool periodoInvalido;
};

struct LinhaPlanilhaComissao {
    int grupo = 0;
    int nd = 0;
    QString origem, destino;
    korv::db::Currency peso, comissao, emergencia, redespacho, sedex, total;
};

struct PlanilhaComissaoAgente {
    QString agente;
    QDate inicio, fim;
    int linhasAteTotal = 0;  // rows before the "TOTAL" row, skipped ones included
    std::vector<LinhaPlanilhaComissao> linhas;
};

// How far a reading or storing run is: the percentage done and the status text.
using AndamentoImportacaoComissao = std::function<void(int percentual, const QString& status)>;
// Reads and converts the whole workbook before anything is stored; throws ErroPlanilhaComissao.
PlanilhaComissaoAgente LePlanilhaComissaoAgente(const korv::office::Planilha& planilha,
                                                const AndamentoImportacaoComissao& andamento = {});
// Stores every row as a claim of the agent and verifies the agent's pending entries, in one
// transaction: a refusal of any row stores nothing.
void GravaPlanilhaComissaoAgente(korv::db::Connection& principal, const PlanilhaComissaoAgente& planilha, const QString& usuario,
                                 const AndamentoImportacaoComissao& andamento = {});
// The agent's entries of the period's dispatch notes; how many were created.
int ImportaComissoesNds(korv::db::Connection& principal, const QString& agente, const QDate& inicio, const QDate& fim,
                        const QString& usuario);
