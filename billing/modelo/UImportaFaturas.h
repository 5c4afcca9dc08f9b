#pragma once

// The paid-documents invoice import without widgets: a client's sheet of documents (due date,
// reference, amount in its first three columns, titles in row 1) staged under the screen's stamp
// in tempdb.importfaturaintelig and matched by dbo.stored_importa_ctrcs_faturadas_intelig ("V").

#include <QString>
#include <vector>

namespace korv::db {
class Connection;
}
namespace korv::office {
class Planilha;
}

struct LinhaPlanilhaFaturas {
    QString datavenc;
    QString referencia;
    QString montante;
    bool valido = false;
};

// The texts without any blank or non-breaking blank.
QString SemBrancos(const QString& texto);
// The rows after the titles: the three cells as texts without blanks (a date cell as
// dd/mm/yyyy, number cells with a decimal comma) and whether all three convert: a day/month/year
// date, an integer, a decimal number with a decimal comma and no thousands point.
std::vector<LinhaPlanilhaFaturas> LinhasPlanilhaFaturas(const korv::office::Planilha& planilha);
// Replaces the rows staged under `tabela` by these (one COPY) and has them matched for the
// client, all in one transaction. Answers the count of invalid rows.
int EncenaPlanilhaFaturas(korv::db::Connection& conexao, const QString& tabela, const QString& cnpj,
                          const std::vector<LinhaPlanilhaFaturas>& linhas);
