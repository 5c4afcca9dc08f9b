#pragma once

// The report engine: a report definition of ours (a JSON file of resources/reports, or any
// file) laid out in bands over the rows of its query, and painted to PDF, to a printer or to
// the preview window (platform/report/Saida.h).
//
// A definition holds: page size, orientation and margins (mm); the query (":name" markers are
// the report's parameters, always bound, never spliced); the record selection (a formula that
// each row must satisfy); named formulas; parameters; groups (a formula whose change of value
// starts a new group); running totals (sum, count, average, minimum, maximum of a formula,
// reset at a group or never); bands (title, page header, group header, detail, group footer,
// page footer, summary) of fixed height holding texts, formulas, lines, boxes and sub-reports;
// and sub-reports, each a definition of its own whose parameters are bound from the row that
// prints it. Formulas: platform/report/Formula.h. Besides the row's columns, a formula may
// read {PageNumber}, {TotalPageCount} and {PrintDate}.
//
// The file format (all lengths in millimetres):
//   { "nome": "...", "pagina": {"tamanho": "A4", "orientacao": "retrato", "margens": [10,10,10,10]},
//     "consulta": "select ... where x = :grupo", "selecao": "{X} > 0",
//     "parametros": [{"nome": "grupo", "tipo": "inteiro"}],
//     "formulas": {"Nome": "expressão"},
//     "grupos": [{"nome": "Cliente", "chave": "{CLIENTE}"}],
//     "totais": [{"nome": "Peso", "funcao": "soma", "expressao": "{PESO}", "grupo": "Cliente"}],
//     "bandas": [{"tipo": "detalhe", "altura": 6, "grupo": "Cliente", "elementos": [
//         {"tipo": "texto", "texto": "Peso", "x": 0, "y": 0, "largura": 30, "altura": 5,
//          "alinhamento": "esquerda", "negrito": false, "fonte": 9},
//         {"tipo": "campo", "expressao": "{PESO}", "formato": "#.##0,00", ...},
//         {"tipo": "linha", ...}, {"tipo": "caixa", ...},
//         {"tipo": "codigobarras", "expressao": "{@BARRAS}", ...} (Code 39 of the text, across the area),
//         {"tipo": "subrelatorio", "subrelatorio": "Itens", "vinculos": {"nd": "{NUMERO_ND}"}} ]}],
//     "subrelatorios": {"Itens": { ...a definition... }} }

#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/report/Formula.h"

class QPainter;

namespace korv::db {
class Connection;
}

namespace korv::report {

enum class TipoBanda { Titulo, CabecalhoPagina, CabecalhoGrupo, Detalhe, RodapeGrupo, RodapePagina, Sumario };

struct Elemento {
    enum class Tipo { Texto, Campo, Linha, Caixa, SubRelatorio, CodigoBarras } tipo = Tipo::Texto;
    QString texto;
    Formula expressao;
    QRectF area;  // mm, from the band's top left corner
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    bool negrito = false;
    double fonte = 9;  // points
    QString formato;
    QString subRelatorio;
    QMap<QString, Formula> vinculos;  // sub-report parameter -> value in this row
};

struct Banda {
    TipoBanda tipo = TipoBanda::Detalhe;
    double altura = 5;  // mm
    int grupo = -1;     // the group of a group header or footer
    QList<Elemento> elementos;
};

struct Grupo {
    QString nome;
    Formula chave;
};

struct Total {
    enum class Funcao { Soma, Contagem, Media, Minimo, Maximo } funcao = Funcao::Soma;
    QString nome;
    Formula expressao;
    int grupo = -1;  // reset when this group starts; -1: the whole report
};

struct Parametro {
    QString nome;
    QString tipo;  // "texto", "inteiro", "numero", "data"
};

struct DefinicaoRelatorio {
    QString nome;
    QString titulo;  // what the clerk reads on its preview window and print job; the name when empty
    QString tituloOuNome() const { return titulo.isEmpty() ? nome : titulo; }
    QPageSize tamanho = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QMarginsF margens = QMarginsF(10, 10, 10, 10);
    QString consulta;
    Formula selecao;
    QMap<QString, Formula> formulas;
    QList<Parametro> parametros;
    QList<Grupo> grupos;
    QList<Total> totais;
    QList<Banda> bandas;
    QMap<QString, std::shared_ptr<DefinicaoRelatorio>> subRelatorios;

    QSizeF tamanhoPagina() const;  // mm, oriented
};

// Reads a definition; a malformed file or formula throws ErroFormula naming what is wrong.
DefinicaoRelatorio LeDefinicao(const QByteArray& json);
// The definition of the file, or of resources/reports/<nome>.json when only a name is given.
DefinicaoRelatorio CarregaDefinicao(const QString& nomeOuArquivo);

class MotorRelatorio;

// One report ready to run: its definition with the caller's formulas, selection and parameter
// values. Runs its query (and its sub-reports') on the connection given.
class Relatorio {
public:
    explicit Relatorio(DefinicaoRelatorio definicao);
    ~Relatorio();
    Relatorio(Relatorio&&) noexcept;

    DefinicaoRelatorio& definicao() { return m_definicao; }
    const DefinicaoRelatorio& definicao() const { return m_definicao; }
    // The definition a sub-report name (empty: the main report) designates; throws for an
    // unknown name.
    DefinicaoRelatorio& alvo(const QString& subRelatorio = {});

    // Replaces the text of a named formula (it must exist in the definition).
    void defineFormula(const QString& nome, const QString& texto, const QString& subRelatorio = {});
    void defineSelecao(const QString& texto, const QString& subRelatorio = {});
    void defineParametro(const QString& nome, const QVariant& valor);
    QVariant parametro(const QString& nome) const;

    // Runs the queries and lays the pages out (again); the number of pages.
    int prepara(db::Connection& conexao);
    int paginas() const;
    // Paints page n (0-based) filling the device the painter is on.
    void pintaPagina(QPainter& pintor, int pagina) const;

private:
    DefinicaoRelatorio m_definicao;
    QMap<QString, QVariant> m_parametros;
    std::unique_ptr<MotorRelatorio> m_motor;
};

}  // namespace korv::report
