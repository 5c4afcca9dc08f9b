#pragma once

// What the service's city and leg screens share: an end of the route (city with its lookup and
// name, airport with its lookup, location), and the values a row takes when left empty.

#include <QString>
#include <QStringList>

#include "forms/UCamposTela.h"

class QWidget;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DataSource;
}

inline const QString kSqlNomeCidade = QStringLiteral("select descricao from dbo.cidade where codigo = cast(:c as integer)");

// The fields of one end: city code, its name, airport and location; `sufixo` names the controls
// of a second end.
struct CamposLugar {
    const char* cidade;
    const char* nome;
    const char* sigla;
    const char* localizacao;
    const char* sufixo;
};
LinhaCampos LinhaCidadeServico(QWidget* tela, korv::ui::DataSource* ds, const CamposLugar& campos);

// An empty km is 0 and an empty location is capital ("C"), as a new row starts.
void CompletaLugarServico(korv::db::Dataset& qry, const QStringList& camposLocalizacao);
