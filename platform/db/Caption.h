#pragma once

#include <QString>

namespace korv::db {

// The caption of a column that was given none, from its database name ("ID_SERVICO" is "Código
// Serviço", "CD_CNPJ_CPF" is "CNPJ/CPF", "sig_uf" is "Sigla UF"): grids and the database's
// refusals never show raw column names. A name that is not a plain identifier (a caption the
// query gave) comes back as it is.
QString columnCaption(const QString& fieldName);

}  // namespace korv::db
