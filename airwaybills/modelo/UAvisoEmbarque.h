#pragma once

// The shipment advice of one day to the destination agents: its filters, the request that has the
// database assemble the sections asked for, and the report that shows them. Widget-free.

#include <QDate>
#include <QString>

#include "FuncaoGlobal/URelatorio.h"

namespace korv::db {
class Connection;
}

struct FiltroAvisoEmbarque {
    QDate dia;            // the advice day D: its window runs from D 06:00 to D + 1 06:00
    QString origem;       // the company group's airport; empty: every origin
    QString destino;      // the destination airport; empty: every destination
    QString empresa;      // the company group sigla the report names
    bool somenteAviso = true, semConfrete = true, pendencias = true, retira = true, local = true;
    bool todasPracas = true;
};

// Assembles the sections of the advice for one request on the connection (its session table) and
// answers the request's number.
int PreparaAvisoEmbarque(korv::db::Connection& conexao, const FiltroAvisoEmbarque& filtro);
// The report of a prepared request.
PedidoRelatorio RelatorioAvisoEmbarque(const FiltroAvisoEmbarque& filtro, int pedido);
// Forgets the rows of a request (its report ran).
void DescartaAvisoEmbarque(korv::db::Connection& conexao, int pedido);
