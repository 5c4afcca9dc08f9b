#pragma once

// The files of the fiscal accounting system (database/edi/FISCALCONT.md): the entries and entry
// items of the air waybills of a carrier invoice, a dispatch letter or an archive box and bag,
// per fiscal branch; the payroll files of the self-employed road carriers, read into the
// database and written per branch for a month. Files go to the "TXT" folder of the working
// folder, each whole or absent.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "edi/ULeitorFolhaTAC.h"

namespace korv::db {
class Connection;
}

enum class MeioEntradaFiscal { FaturaCia, Envio, Caixa };

struct TSelecaoEntradaFiscal {
    MeioEntradaFiscal meio = MeioEntradaFiscal::FaturaCia;
    QString transportadora;
    QString fatura;
    QString carta;
    QString caixa;
    QString saco;
    QString mes;  // mmyyyy
};

// Whether the fields the input needs are filled.
bool SelecaoEntradaCompleta(const TSelecaoEntradaFiscal& s);
// The two files of a branch: entries and entry items.
QStringList NomesArquivosEntrada(const TSelecaoEntradaFiscal& s, const QString& filial);
// The request lines of the spreadsheet of the selection (catalogued report and its head).
QStringList PedidoPlanilhaEntradas(const TSelecaoEntradaFiscal& s);

struct TResultadoFiscal {
    QStringList arquivos;  // full paths written
    int total = 0;         // the progress maximum: two steps per branch
    QString erro;          // what stopped the loop (empty when it ended)
};

class TArquivosFiscais {
public:
    explicit TArquivosFiscais(korv::db::Connection& conexao);

    // Steps done and steps in all. Set by the screen.
    std::function<void(int feitos, int total)> Progresso;

    // The entries and entry items of every branch (two files each). An error ends the loop and
    // is told in the result; the files already written stay.
    TResultadoFiscal GeraEntradas(const TSelecaoEntradaFiscal& s);
    // The payroll file of every branch of the month (mm/yyyy).
    TResultadoFiscal GeraFolhaTAC(const QString& mes);

private:
    korv::db::Connection& m_conexao;
};

// Imports a payroll file: registers it, stores its lines and has the database interpret them, in
// one transaction: a refused file stores nothing. Answers the file's id.
int ImportaFolhaTAC(korv::db::Connection& conexao, const QString& caminho, const QString& usuario);
// The request lines of the import result sheet of a file.
QStringList PedidoPlanilhaImportacaoTAC(int idArquivo);
// The request lines of the month's payroll sheet (mm/yyyy).
QStringList PedidoPlanilhaFolhaTAC(const QString& mes);
