#pragma once

// The issue-date change of a range of issued transport documents (and, for air houses, the undo
// of their conversion): the range read into the session table its dialog shows, and the rows
// applied in one call.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace korv::db {
class Connection;
}

struct FaixaDocumentos {
    bool aereo = false;
    int grupo = 0, grupoDoc = 0;
    QString serie;
    int inicio = 0, fim = 0;
};

// The widest range: 100,001 numbers.
constexpr int kMaiorFaixaDocumentos = 100000;

// Fills tmpctrc (road) or tmphouse (air); answers the rows found, or nullopt with `recusa` set
// for a range refused before anything is read.
std::optional<int> SelecionaFaixaDocumentos(korv::db::Connection& conexao, const FaixaDocumentos& faixa, QString& recusa);

struct LinhaFaixa {
    int empresa = 0, grupoDoc = 0, numero = 0, nd = 0;
    QString serie, tipo, dataHora;
};

struct ResultadoLinhaFaixa {
    QString retorno;  // "SIM" when changed
    QString erro;     // the refusal of this row
};

// Runs every row through the record procedure in one call, in order.
QList<ResultadoLinhaFaixa> AplicaLinhasFaixa(korv::db::Connection& conexao, bool aereo, const QList<LinhaFaixa>& linhas);

// The chosen day at its last second, as the record procedures take it ("dd/mm/yyyy 23:59:59").
QString DataHoraFimDoDia(const QDate& dia);
