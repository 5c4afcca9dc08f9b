#pragma once

// Filling an existing .xlsx (a report template) without a spreadsheet program: cells are written
// into the sheets' XML and the workbook is saved as a new file; styles, formulas elsewhere and
// every other part of the template stay as they were.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}

namespace korv::office {

class ModeloXlsx {
public:
    // Reads the whole template; throws ErroPlanilha when it is not an .xlsx.
    explicit ModeloXlsx(const QString& caminho);
    ~ModeloXlsx();
    ModeloXlsx(const ModeloXlsx&) = delete;
    ModeloXlsx& operator=(const ModeloXlsx&) = delete;

    // Writes one cell (row and column from 1); numbers become number cells, anything else text,
    // a null value empties the cell. Throws ErroPlanilha for a sheet that does not exist.
    void escreveCelula(const QString& aba, int linha, int coluna, const QVariant& valor);
    // The text a cell shows as stored (a shared or inline text, or the stored value of a number
    // or formula); empty for an empty or missing cell. Throws ErroPlanilha for a sheet that does
    // not exist.
    QString leCelula(const QString& aba, int linha, int coluna);
    // Copies rows `primeira` to `ultima` onto the rows from `destino` on, as a paste of whole
    // rows: the cells there are replaced by the copied ones with their values and styles, the
    // rows take the copied heights, and every merge lying inside the copied rows is made again
    // in the new place. A copied formula keeps only its stored value (its references would point
    // at the old rows).
    void copiaLinhas(const QString& aba, int primeira, int ultima, int destino);
    // The rows repeated at the top of every printed page, such as "$1:$4".
    void defineTitulosImpressao(const QString& aba, const QString& linhas);
    // The sheet and the top-left cell (from 1) of a defined name ("Dados" -> Plan1!$A$3:$C$9).
    struct Posicao {
        QString aba;
        int linha = 0;
        int coluna = 0;
    };
    Posicao faixa(const QString& nome) const;
    // The name of the workbook's first sheet; the names of all, in the workbook's order.
    QString primeiraAba() const;
    std::vector<QString> abas() const;
    // The number of the sheet's last stored row (0 for an empty sheet). Throws ErroPlanilha for a
    // sheet that does not exist.
    int ultimaLinha(const QString& aba);
    // --- Layout, as a spreadsheet program changes it: the cells below or to the right move, and
    // merges and the formulas of the workbook that point at moved cells follow them.
    void insereLinhas(const QString& aba, int linha, int quantas = 1);
    void apagaLinhas(const QString& aba, int linha, int quantas = 1);
    // Deletes the cells of the block ("C6:E16"); the cells to its right in those rows move left.
    void apagaCelulas(const QString& aba, const QString& bloco);
    // A new sheet `nova` with the cells, merges, row and column settings of `origem`, placed in
    // front of the sheet `antesDe`.
    void copiaAba(const QString& origem, const QString& nova, const QString& antesDe);
    void renomeiaAba(const QString& aba, const QString& nova);
    // A formula in A1 form ("=Sum(B8:B14)"), or in R1C1 form relative to the cell
    // ("=SUM(R[-12]C:R[-2]C)"); the cell keeps its style. leFormula answers "=" and the formula,
    // empty for a cell without one.
    void escreveFormula(const QString& aba, int linha, int coluna, const QString& formula);
    void escreveFormulaR1C1(const QString& aba, int linha, int coluna, const QString& formula);
    QString leFormula(const QString& aba, int linha, int coluna);
    // The number format of a cell, by its code as the file keeps it ("00.00%"); the rest of the
    // cell's style stays. Throws ErroPlanilha for a template without styles.
    void formataNumero(const QString& aba, int linha, int coluna, const QString& codigo);
    QString formatoNumero(const QString& aba, int linha, int coluna);
    void mesclaCelulas(const QString& aba, const QString& bloco);
    void desfazMesclagem(const QString& aba, const QString& bloco);
    std::vector<QString> mesclagens(const QString& aba);
    void alturaLinha(const QString& aba, int linha, double pontos);
    void ocultaLinhasGrade(const QString& aba);
    bool linhasGradeOcultas(const QString& aba);

    // Saves the filled workbook under another name; the template file is not touched. Once a
    // cell was written, the template's calculation chain (the order in which the spreadsheet
    // program last calculated its formulas) is dropped and the workbook asks for a full
    // calculation when it is opened, so that formulas over the new cells show new results.
    void grava(const QString& destino);

private:
    QString arquivoDaAba(const QString& aba) const;
    pugi::xml_node dadosDaAba(const QString& aba);
    void escreveData(const QString& aba, int linha, int coluna, pugi::xml_node c, const QVariant& valor);
    QString textoCompartilhado(int indice);
    void descartaCadeiaCalculo();
    pugi::xml_document& xml(const QString& parte);
    int novaString(const QString& texto);  // index of the text appended to the shared strings
    void aplicaMudanca(const QString& aba, const struct MudancaAba& mudanca);
    void fixaParte(const QString& parte);  // an edited part written back, for the readers of m_partes

    std::vector<QString> m_ordem;
    std::map<QString, QByteArray> m_partes;
    std::map<QString, std::unique_ptr<pugi::xml_document>> m_alteradas;
    mutable std::map<QString, QString> m_arquivosDasAbas;  // sheet name -> its part, once found
    int m_totalStrings = -1;
    bool m_celulasEscritas = false;
    std::map<std::pair<int, int>, int> m_estilosNumero;  // (style, format) -> style with that format
};

}  // namespace korv::office
