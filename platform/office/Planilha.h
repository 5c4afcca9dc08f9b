#pragma once

// Workbooks read into rows of cells and written from rows of texts and numbers, without any
// spreadsheet program: .xlsx by our streaming reader (LeitorXlsx.h), .ods through liborcus,
// legacy .xls in a reader process of its own (LeitorXls.h), .csv by our own reader (semicolon or comma separated, as the pt-BR
// programs save them).

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korv::office {

// A sheet with a cell past these limits, or with more filled cells, is refused (ErroPlanilha):
// no workbook of ours goes that far, and a damaged or hostile file must not make us allocate
// without end.
inline constexpr int kMaxLinhasPlanilha = 1048576;
inline constexpr int kMaxColunasPlanilha = 1024;
inline constexpr qint64 kMaxCelulasPlanilha = 5'000'000;
// Zip containers (.xlsx, .ods): at most this many entries, each inflating to at most
// kMaxParteZipPlanilha and all together to at most kMaxTotalZipPlanilha.
inline constexpr qint64 kMaxEntradasZipPlanilha = 10'000;
inline constexpr qint64 kMaxParteZipPlanilha = 512ll * 1024 * 1024;
inline constexpr qint64 kMaxTotalZipPlanilha = 1024ll * 1024 * 1024;

struct Celula {
    enum class Tipo { Vazia, Numero, Texto };
    Tipo tipo = Tipo::Vazia;
    double numero = 0;
    QString texto;

    bool vazia() const { return tipo == Tipo::Vazia || (tipo == Tipo::Texto && QStringView(texto).trimmed().isEmpty()); }
    // The cell as the user reads it: numbers without exponent or trailing zeros, decimal point.
    QString comoTexto() const;
};

// The first worksheet of a workbook; rows and columns from 0 (row 0 is the sheet's row 1).
// A row keeps only its filled cells, so one cell far to the right costs one cell.
class Planilha {
public:
    int linhas() const { return int(m_linhas.size()); }
    const Celula& celula(int linha, int coluna) const;
    // Throws ErroPlanilha past the limits above.
    void define(int linha, int coluna, Celula celula);

    // A reader closes the rows read so far before it shows the sheet to whoever follows the
    // reading (LinhasLidas); a cell that goes into a closed row afterwards (cells out of the
    // sheet's order) is remembered, since the rows shown then were not yet whole.
    void fechaLinhasLidas() { m_linhasFechadas = linhas(); }
    bool mudouLinhaFechada() const { return m_mudouLinhaFechada; }

private:
    using Linha = std::vector<std::pair<int, Celula>>;  // by column, ascending
    std::vector<Linha> m_linhas;
    qint64 m_celulas = 0;
    int m_linhasFechadas = 0;
    bool m_mudouLinhaFechada = false;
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

// Called on the reading thread now and then while a long sheet is read (by the .xlsx and .csv
// readers, after the progress), with the sheet read so far: its rows before linhas() are whole
// then, unless a later cell goes into one of them (Planilha::mudouLinhaFechada says so at the
// end). Whoever follows may work on those rows while the rest is read; it may throw to stop.
using LinhasLidas = std::function<void(const Planilha& lidas)>;

// What a reader calls every so many rows: the progress, then the rows read so far to whoever
// follows them (closed first).
void AvisaLinhasLidas(Planilha& planilha, int linhasLidas, const AndamentoLeitura& andamento, const LinhasLidas& lidas);

// Reads the first worksheet; throws ErroPlanilha with a Portuguese text.
Planilha LePlanilha(const QString& caminho, const AndamentoLeitura& andamento = {}, const LinhasLidas& lidas = {});
Planilha LePlanilhaDeBytes(const QByteArray& conteudo, FormatoPlanilha formato,
                           const AndamentoLeitura& andamento = {}, const LinhasLidas& lidas = {});
Planilha LeCsv(const QByteArray& conteudo, const AndamentoLeitura& andamento = {}, const LinhasLidas& lidas = {});

// A number typed the pt-BR way ("1.234,56", "12,5", "-3") or with a decimal point and no
// thousands separator ("12.5"); nothing for any other text.
std::optional<double> NumeroPtBr(const QString& texto);
// The date a cell holds: a date cell (the day count since 30/12/1899) or a "dd/mm/yyyy" text;
// nothing for anything else.
std::optional<QDate> DataDaCelula(const Celula& celula);
// A whole number written the pt-BR way, with thousands separators ("1.048.576").
QString InteiroPtBr(qint64 numero);
// The same number as exact text for the database ("1.234,56" gives "1234.56").
std::optional<QString> NumeroPtBrTexto(const QString& texto);

// Writes rows into a new .xlsx with one worksheet of the given name. Numbers (int, double,
// Currency-like doubles) become number cells; every other value is written as text.
// Throws ErroPlanilha when the file cannot be written.
// `nomes` defines workbook names (name, "=Aba!$A$1:$B$2").
// `formatoNumero`, when given, is the number format of every number cell (the file's own code,
// with a decimal point: "0.00" shows "0,00" in a pt-BR spreadsheet).
void GravaPlanilhaXlsx(const QString& caminho, const QString& nomeAba,
                       const std::vector<std::vector<QVariant>>& linhas,
                       const std::vector<std::pair<QString, QString>>& nomes = {},
                       const QString& formatoNumero = {});

}  // namespace korv::office
