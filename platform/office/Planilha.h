#pragma once

// Workbooks read into rows of cells and written from rows of texts and numbers, without any
// spreadsheet program: .xlsx by our streaming reader (LeitorXlsx.h), .ods through liborcus,
// legacy .xls in a reader process of its own (LeitorXls.h), .csv by our own reader (semicolon or comma separated, as the pt-BR
// programs save them).

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korv::office {

// Cells past these limits are ignored: no workbook of ours goes that far, and a damaged file
// must not make us allocate without end.
inline constexpr int kMaxLinhasPlanilha = 1048576;
inline constexpr int kMaxColunasPlanilha = 1024;

struct Celula {
    enum class Tipo { Vazia, Numero, Texto };
    Tipo tipo = Tipo::Vazia;
    double numero = 0;
    QString texto;

    bool vazia() const { return tipo == Tipo::Vazia || (tipo == Tipo::Texto && texto.trimmed().isEmpty()); }
    // The cell as the user reads it: numbers without exponent or trailing zeros, decimal point.
    QString comoTexto() const;
};

// The first worksheet of a workbook; rows and columns from 0 (row 0 is the sheet's row 1).
class Planilha {
public:
    int linhas() const { return int(m_linhas.size()); }
    const Celula& celula(int linha, int coluna) const;
    void define(int linha, int coluna, Celula celula);

private:
    std::vector<std::vector<Celula>> m_linhas;
};

// A file that is not a workbook of a known kind, or that is damaged.
class ErroPlanilha : public std::runtime_error {
public:
    explicit ErroPlanilha(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    const QString& texto() const { return m_texto; }

private:
    QString m_texto;
};

enum class FormatoPlanilha { Xlsx, Ods, Xls, Csv };

// The kind of a workbook from its first bytes (zip: xlsx or ods by its content; OLE2: xls;
// anything else: csv); nothing when the bytes cannot be a workbook.
std::optional<FormatoPlanilha> DetectaFormato(const QByteArray& conteudo);

// The kind of a workbook file from its first bytes; nothing when it cannot be read or is none.
std::optional<FormatoPlanilha> FormatoDoArquivo(const QString& caminho);

// Called now and then while a long sheet is read, with the count of rows read so far; it may
// throw to stop the reading. The .xlsx, .xls and .csv readers call it; the .ods reader cannot.
using AndamentoLeitura = std::function<void(int linhasLidas)>;

// Reads the first worksheet; throws ErroPlanilha with a Portuguese text.
Planilha LePlanilha(const QString& caminho, const AndamentoLeitura& andamento = {});
Planilha LePlanilhaDeBytes(const QByteArray& conteudo, FormatoPlanilha formato,
                           const AndamentoLeitura& andamento = {});
Planilha LeCsv(const QByteArray& conteudo, const AndamentoLeitura& andamento = {});

// A number typed the pt-BR way ("1.234,56", "12,5", "-3") or with a decimal point and no
// thousands separator ("12.5"); nothing for any other text.
std::optional<double> NumeroPtBr(const QString& texto);
// The same number as exact text for the database ("1.234,56" gives "1234.56").
std::optional<QString> NumeroPtBrTexto(const QString& texto);

// Writes rows into a new .xlsx with one worksheet of the given name. Numbers (int, double,
// Currency-like doubles) become number cells; every other value is written as text.
// Throws ErroPlanilha when the file cannot be written.
// `nomes` defines workbook names (name, "=Aba!$A$1:$B$2").
void GravaPlanilhaXlsx(const QString& caminho, const QString& nomeAba,
                       const std::vector<std::vector<QVariant>>& linhas,
                       const std::vector<std::pair<QString, QString>>& nomes = {});

}  // namespace korv::office
