#pragma once

// The general reports: spreadsheet (or chart) reports configured in CONFIG_RELATORIO and run by
// the web report service. A user sees the reports whose named right he holds (level 4 under
// "Relatório" > "Relatórios Gerais"); each report's parameter row comes from its own select, run
// read-only into a table of the session; a parameter may name a text file whose lines are
// uploaded for the report service. The general report screen and the screens that run one
// report hidden share these routines.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace korv::db {
class Connection;
class Dataset;
}  // namespace korv::db

struct RelatorioGeral {
    int id = 0;
    QString nome;
    QString sqlParametros;
    QString sqlComando;
    QString modelo;           // template of the sheet
    QString cabecalho;        // header text, "@1", "@2" ... standing for the parameters
    QString celulaCabecalho;
    QString celulaConsulta;
    QString paramUpload;      // "@" and the 0-based index of the file parameter; empty for none
    bool grafico = false;     // the result is a chart picture
    bool temDescricao = false;

    // The index of the file parameter, -1 when the report takes no file.
    int indiceUpload() const;
};

// One parameter of the row: the column's name and the value typed.
struct ParametroRelatorio {
    QString nome;
    QString valor;
};

// Lines of a file are sent to the database in batches of this many.
inline constexpr int kLoteUploadRelatorio = 101;

// The reports the user holds the named right for in the company group, by name; with a filter,
// only those whose name contains it (compared without regard to case; the text is a value, not
// a pattern).
std::vector<RelatorioGeral> ListaRelatoriosPermitidos(int grupo, const QString& usuario, const QString& filtro);

// The report's description (HTML) cached in the working folder as "RelGeral<id>.htm": written
// when missing. Empty when the report has none.
QString ArquivoDescricaoRelatorio(const RelatorioGeral& relatorio);
// Stores a file as the report's description (only an administrator may) and drops the cached copy.
void GravaDescricaoRelatorio(int idRelatorio, const QString& arquivo);

// Runs the report's parameter select in a read-only transaction into the session table
// "auxparams" + stamp, and answers its name. When the select names the column "[ID]", that
// column holds the web session id.
QString PreparaParametrosRelatorio(korv::db::Connection& conexao, const RelatorioGeral& relatorio,
                                   const QString& sessao);
// The parameter row of an open dataset (its current record, column by column).
std::vector<ParametroRelatorio> ParametrosDoDataset(korv::db::Dataset& dataset);

// The header with each "@n" (n from 1 to the number of parameters, any case of the letters
// around it) replaced by the text of the n-th parameter.
QString CabecalhoRelatorio(const QString& cabecalho, const std::vector<ParametroRelatorio>& parametros);
// The request lines of a run: the parameters ("FieldN=" URL-encoded, "%20" when empty; the file
// parameter as its column's name and the upload's name, or "Param_Upload=%20"), then head,
// cmd, template, cell_cb, cell_cs, idrelatorio and session.
QStringList LinhasPedidoRelatorio(const RelatorioGeral& relatorio, const std::vector<ParametroRelatorio>& parametros,
                                  const QString& nomeUpload, const QString& sessao);

// The lines of an upload's text file (UTF-8 or Latin-1), without their line ends; the last empty
// line of a file ending in a line break is not one. Throws when the file cannot be read.
QStringList LinhasArquivoUpload(const QString& caminho);

// Stores the lines under the upload's name on the connection, in batches of
// kLoteUploadRelatorio lines, each line a bound value; `progresso` gets the lines done after
// each batch. All of it or nothing is stored (one transaction, unless the caller has one open).
// Answers the number of batches sent.
int GravaUploadRelatorio(korv::db::Connection& conexao, const QString& nomeUpload, const QStringList& linhas,
                         const std::function<void(int feitas)>& progresso = {});

// Runs the report with the parameter row: uploads the file parameter (progress window, on the
// background worker with its own connection), stores the request under a fresh web session,
// asks the report service and opens the file received. Answers the file, empty when nothing
// came ("Não foi possível importar o arquivo indicado!" or "Ocorreu um erro!" told the user).
QString ExecutaRelatorioGeral(QWidget* dono, const RelatorioGeral& relatorio,
                              const std::vector<ParametroRelatorio>& parametros);
