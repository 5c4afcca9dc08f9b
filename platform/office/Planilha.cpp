/*
 * Turns workbook bytes into sparse rows of cells, and writes rows of values out as a new .xlsx.
 * The first bytes of a file choose the reader: CSV is parsed here, .ods goes through a module
 * loaded on demand, .xlsx and .xls go to their own readers. The CSV and .ods paths store cells
 * through define, which enforces the size limits and keeps each row sorted by column, the order
 * that the binary search in celula depends on. A file refused here surfaces as ErroPlanilha with a
 * Portuguese text. The number and date helpers interpret cell contents afterwards, since CSV cells
 * stay plain text.
 */
#include "platform/office/Planilha.h"
#include "platform/office/LeitorXls.h"
#include "platform/office/LeitorXlsx.h"
#include "platform/office/ModuloOds.h"
#include "platform/carga/Modulo.h"
#include "platform/office/TextoBiblioteca.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <xlsxwriter.h>

namespace korv::office {

namespace {

constexpr int kMaxLinhas = kMaxLinhasPlanilha;
constexpr int kMaxColunas = kMaxColunasPlanilha;

// One shared empty cell lets celula return a reference even where nothing is stored; being static,
// it outlives the sheet that was asked.
const Celula& celulaVaziaPlanilha()
{
    static const Celula vazia;
    return vazia;
}

// The .ods reader on liborcus lives in the module korvelta-ods.so (ModuloOds.h), loaded by the
// first .ods read: liborcus and the libraries it brings are not loaded at start-up.
const EntradasModuloOds* entradasOds()
{
    // The static initialiser runs once, on the first call, and its result is kept, null included:
    // after a failed load, later .ods reads fail the same way until the program restarts.
    static const EntradasModuloOds* const entradas = korv::carga::EntradasModulo<EntradasModuloOds>(
        KORVELTA_MODULO_ODS, KORVELTA_MODULO_ODS_ENTRADA, reinterpret_cast<const void*>(&entradasOds));
    return entradas;
}

Planilha leOds(const QByteArray& conteudo)
{
    // The library inflates the entries itself, trusting their stated sizes.
    ConfereZipPlanilha(conteudo);
    const EntradasModuloOds* ods = entradasOds();
    if (!ods)
        throw ErroPlanilha(QStringLiteral("Não foi possível ler a planilha: o leitor de planilhas .ods (%1) não foi "
                                          "encontrado junto ao programa.")
                               .arg(QStringLiteral(KORVELTA_MODULO_ODS)));
    Planilha planilha;
    // The lambda captures nothing, so it converts to the plain function pointer GuardaCelulaOds;
    // the sheet travels through the void pointer instead.
    auto guarda = [](void* destino, int linha, int coluna, Celula celula) {
        static_cast<Planilha*>(destino)->define(linha, coluna, std::move(celula));
    };
    try {
        ods->leOds(conteudo.constData(), size_t(conteudo.size()), guarda, &planilha);
    } catch (const ErroPlanilha&) {
        // ErroPlanilha is itself a std::exception, so it has to be caught first; otherwise a limit
        // error thrown by define would be reworded below as a damaged file.
        throw;
    } catch (const std::exception& e) {
        throw ErroPlanilha(QStringLiteral("Arquivo de planilha inválido ou danificado (%1).").arg(TextoErroBiblioteca(e.what())));
    }
    return planilha;
}

// Tries UTF-8 first because it is the stricter encoding: accented letters saved as Windows-1252
// rarely form valid UTF-8 sequences, so an error there is a good sign of the other encoding.
QString decodificaCsv(const QByteArray& conteudo)
{
    QByteArray bytes = conteudo;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder converts lazily, when its result is assigned to a QString, so hasError means
    // something only after this line.
    QString texto = utf8(bytes);
    if (!utf8.hasError())
        return texto;
    // Files saved by the spreadsheet programs of Windows workstations: Windows-1252.
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252(bytes);
    return QString::fromLatin1(bytes);
}

// Counts separators on the first line only, skipping those inside quotes.
QChar separadorCsv(const QString& texto)
{
    bool entreAspas = false;
    int pontoVirgula = 0;
    int virgula = 0;
    for (QChar ch : texto) {
        // A doubled quote inside a quoted field flips the flag twice and so leaves it as it was.
        if (ch == u'"')
            entreAspas = !entreAspas;
        else if (!entreAspas && ch == u'\n')
            break;
        else if (!entreAspas && ch == u';')
            ++pontoVirgula;
        else if (!entreAspas && ch == u',')
            ++virgula;
    }
    // A single semicolon outweighs any number of commas, since the commas may be decimal:
    // "1,5;2,5" has two commas and one semicolon and is split at the semicolon. A line with
    // neither also gets the semicolon.
    return pontoVirgula > 0 || virgula == 0 ? u';' : u',';
}

}  // namespace

QString Celula::comoTexto() const
{
    switch (tipo) {
    case Tipo::Vazia:
        return {};
    case Tipo::Texto:
        return texto;
    case Tipo::Numero:
        // Whole values below 1e15 are exact in a double and fit a qint64; the finiteness and size
        // checks come before the cast, which would be undefined for infinity or huge values.
        if (std::isfinite(numero) && std::fabs(numero) < 1e15 && numero == std::trunc(numero))
            return QString::number(qint64(numero));
        // Fifteen significant digits hide binary rounding: a stored 0.1 + 0.2 reads as 0.3.
        return QString::number(numero, 'g', 15);
    }
    return {};
}

namespace {

bool colunaAntes(const std::pair<int, Celula>& celula, int coluna)
{
    return celula.first < coluna;
}

}  // namespace

// A position outside the sheet, or one never filled, gives the shared empty cell. The reference
// points into the row's vector, so a later define may invalidate it.
const Celula& Planilha::celula(int linha, int coluna) const
{
    if (linha < 0 || coluna < 0 || linha >= int(m_linhas.size()))
        return celulaVaziaPlanilha();
    const Linha& cells = m_linhas[size_t(linha)];
    // A row filled from its first column holds each column at its own position.
    if (size_t(coluna) < cells.size() && cells[size_t(coluna)].first == coluna)
        return cells[size_t(coluna)].second;
    // In a row holding columns 0, 1 and 5, column 1 was found above at its own index; column 5 is
    // found by this search, and a search for column 3 stops at 5 and yields the empty cell.
    const auto it = std::lower_bound(cells.begin(), cells.end(), coluna, colunaAntes);
    return it != cells.end() && it->first == coluna ? it->second : celulaVaziaPlanilha();
}

// Stores or replaces one cell. Negative positions are ignored, while positions past the limits
// throw before any row is allocated for them.
void Planilha::define(int linha, int coluna, Celula celula)
{
    if (linha < 0 || coluna < 0)
        return;
    if (linha >= kMaxLinhas)
        throw ErroPlanilha(QStringLiteral("A planilha passa do limite de %1 linhas.").arg(InteiroPtBr(kMaxLinhas)));
    if (coluna >= kMaxColunas)
        throw ErroPlanilha(QStringLiteral("A planilha passa do limite de %1 colunas.").arg(InteiroPtBr(kMaxColunas)));
    if (linha < m_linhasFechadas)
        m_mudouLinhaFechada = true;
    // Rows skipped by the reader come into being as empty rows, so linhas() is the highest row
    // defined plus one.
    if (linha >= int(m_linhas.size()))
        m_linhas.resize(size_t(linha) + 1);
    // Taken only after the resize, which may move the rows in memory.
    Linha& cells = m_linhas[size_t(linha)];
    // The readers give a row's cells left to right: appending is the usual case.
    auto it = cells.empty() || cells.back().first < coluna
                  ? cells.end()
                  : std::lower_bound(cells.begin(), cells.end(), coluna, colunaAntes);
    // Writing to a column already present replaces its cell and does not count towards the limit
    // of filled cells.
    if (it != cells.end() && it->first == coluna) {
        it->second = std::move(celula);
        return;
    }
    if (++m_celulas > kMaxCelulasPlanilha)
        throw ErroPlanilha(QStringLiteral("A planilha passa do limite de %1 células preenchidas.").arg(InteiroPtBr(kMaxCelulasPlanilha)));
    // Inserting at the position found keeps the columns ascending and without duplicates, also
    // when cells arrive out of order.
    cells.insert(it, {coluna, std::move(celula)});
}

std::optional<FormatoPlanilha> DetectaFormato(const QByteArray& conteudo)
{
    if (conteudo.startsWith("PK\x03\x04")) {
        // An OpenDocument package stores its media type uncompressed as the first zip entry, so it
        // is readable near the start of the file. A zip without it there is taken as .xlsx.
        if (conteudo.left(200).contains("application/vnd.oasis.opendocument.spreadsheet"))
            return FormatoPlanilha::Ods;
        return FormatoPlanilha::Xlsx;
    }
    if (conteudo.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return FormatoPlanilha::Xls;
    // A zero byte rules out the single-byte and UTF-8 texts the CSV reader decodes. Empty content
    // passes this test and counts as an empty CSV.
    if (conteudo.contains('\0'))
        return std::nullopt;
    return FormatoPlanilha::Csv;
}

Planilha LePlanilhaDeBytes(const QByteArray& conteudo, FormatoPlanilha formato,
                           const AndamentoLeitura& andamento, const LinhasLidas& lidas)
{
    switch (formato) {
    case FormatoPlanilha::Xlsx:
        return LeXlsx(conteudo, andamento, lidas);
    case FormatoPlanilha::Ods:
        return leOds(conteudo);
    case FormatoPlanilha::Csv:
        return LeCsv(conteudo, andamento, lidas);
    case FormatoPlanilha::Xls: {
        // Without the workbook signature the reader would refuse it anyway.
        if (DetectaFormato(conteudo.left(8)) != FormatoPlanilha::Xls)
            throw ErroPlanilha(QStringLiteral("Arquivo de planilha inválido ou danificado (.xls)."));
        // The .xls reader takes a file name, so the bytes go into a temporary file, which is
        // removed when this object goes out of scope after the reading. The flush matters because
        // another process reads the file.
        QTemporaryFile temporario;
        if (!temporario.open() || temporario.write(conteudo) != conteudo.size() || !temporario.flush())
            throw ErroPlanilha(QStringLiteral("Não foi possível gravar a cópia de trabalho da planilha."));
        return LeXlsEmProcesso(temporario.fileName(), andamento);
    }
    }
    throw ErroPlanilha(QStringLiteral("Formato de planilha desconhecido."));
}

std::optional<FormatoPlanilha> FormatoDoArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The signatures and the 200 bytes searched for the .ods type lie well within this first
    // block, so the whole file need not be read.
    return DetectaFormato(arquivo.read(4096));
}

Planilha LePlanilha(const QString& caminho, const AndamentoLeitura& andamento, const LinhasLidas& lidas)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroPlanilha(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(caminho));
    const QByteArray conteudo = arquivo.readAll();
    const auto formato = DetectaFormato(conteudo);
    if (!formato)
        throw ErroPlanilha(QStringLiteral("O arquivo %1 não é uma planilha.").arg(caminho));
    // The .xls reader can open the original path itself, which spares the temporary copy made by
    // LePlanilhaDeBytes.
    if (*formato == FormatoPlanilha::Xls)
        return LeXlsEmProcesso(caminho, andamento);
    return LePlanilhaDeBytes(conteudo, *formato, andamento, lidas);
}

void AvisaLinhasLidas(Planilha& planilha, int linhasLidas, const AndamentoLeitura& andamento, const LinhasLidas& lidas)
{
    if (andamento)
        andamento(linhasLidas);
    if (lidas) {
        // Closing comes before the callback so that define can flag a later cell in a row already
        // shown. Without a follower nothing is closed here.
        planilha.fechaLinhasLidas();
        lidas(planilha);
    }
}

// A one-pass state machine over the decoded text: entreAspas says whether separators and line
// breaks are data. Every filled field becomes a text cell, "12,5" included; turning it into a
// number is left to NumeroPtBr.
Planilha LeCsv(const QByteArray& conteudo, const AndamentoLeitura& andamento, const LinhasLidas& lidas)
{
    const QString texto = decodificaCsv(conteudo);
    const QChar separador = separadorCsv(texto);
    Planilha planilha;
    int linha = 0;
    int coluna = 0;
    QString campo;
    bool entreAspas = false;
    bool linhaTemAlgo = false;
    // An empty field stores no cell but still advances the column: "a;;b" fills columns 0 and 2.
    auto fechaCampo = [&] {
        if (!campo.isEmpty())
            planilha.define(linha, coluna, celulaTexto(campo));
        campo.clear();
        ++coluna;
        linhaTemAlgo = true;
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar ch = texto[i];
        if (entreAspas) {
            if (ch == u'"') {
                // Inside quotes a doubled quote stands for one literal quote; the second is
                // skipped so that it does not close the field.
                if (i + 1 < texto.size() && texto[i + 1] == u'"') {
                    campo += u'"';
                    ++i;
                } else {
                    entreAspas = false;
                }
            } else {
                campo += ch;
            }
        } else if (ch == u'"' && campo.isEmpty()) {
            // A quote opens a quoted field only while the field is still empty; in ab"c it is
            // ordinary text.
            entreAspas = true;
        } else if (ch == separador) {
            fechaCampo();
        } else if (ch == u'\r') {
            // Dropping the carriage return outside quotes makes CRLF end a row just once.
            continue;
        } else if (ch == u'\n') {
            fechaCampo();
            ++linha;
            // The row number was just increased, so it equals the count of finished rows: the
            // first notice comes at 1000, with rows 0 to 999 done.
            if (linha % 1000 == 0)
                AvisaLinhasLidas(planilha, linha, andamento, lidas);
            coluna = 0;
            linhaTemAlgo = false;
        } else {
            campo += ch;
        }
    }
    // Closes the last field when the file does not end in a line break; after a final line break
    // both conditions are false and no extra row appears.
    if (linhaTemAlgo || !campo.isEmpty())
        fechaCampo();
    return planilha;
}

QString InteiroPtBr(qint64 numero)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(numero);
}

std::optional<QString> NumeroPtBrTexto(const QString& texto)
{
    static const QRegularExpression ptBr(QStringLiteral(R"(^[-+]?(\d{1,3}(\.\d{3})+|\d+)(,\d+)?$)"));
    static const QRegularExpression ponto(QStringLiteral(R"(^[-+]?\d+\.\d+$)"));
    const QString t = texto.trimmed();
    // The pt-BR form is tried first, so "1.234" means 1234. "12.5" and "1234.567" fail it, because
    // a point there must separate groups of three digits after a first group of one to three, and
    // they fall to the decimal point form below.
    if (ptBr.match(t).hasMatch()) {
        QString normal = t;
        // The points must go before the comma becomes one: "1.234,56" turns into "1234,56" and
        // then "1234.56".
        normal.remove(u'.');
        normal.replace(u',', u'.');
        return normal;
    }
    // "12.5": a decimal point ("1.234" was taken above as a thousands separator).
    if (ponto.match(t).hasMatch())
        return t;
    return std::nullopt;
}

std::optional<QDate> DataDaCelula(const Celula& celula)
{
    QDate data;
    // The cast drops the time of day: 45292.75 gives 01/01/2024, like 45292. Any number passes as
    // a day count, so the caller has to know that the cell holds a date.
    if (celula.tipo == Celula::Tipo::Numero)
        data = QDate(1899, 12, 30).addDays(qint64(celula.numero));
    else if (celula.tipo == Celula::Tipo::Texto)
        data = QDate::fromString(celula.texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return data.isValid() ? std::optional<QDate>(data) : std::nullopt;
}

std::optional<double> NumeroPtBr(const QString& texto)
{
    const auto normal = NumeroPtBrTexto(texto);
    if (!normal)
        return std::nullopt;
    bool ok = false;
    const double valor = normal->toDouble(&ok);
    return ok ? std::optional<double>(valor) : std::nullopt;
}

void GravaPlanilhaXlsx(const QString& caminho, const QString& nomeAba,
                       const std::vector<std::vector<QVariant>>& linhas,
                       const std::vector<std::pair<QString, QString>>& nomes, const QString& formatoNumero)
{
    const QByteArray local = QFile::encodeName(caminho);
    lxw_workbook* pasta = workbook_new(local.constData());
    if (!pasta)
        throw ErroPlanilha(QStringLiteral("Não foi possível criar a planilha %1.").arg(caminho));
    lxw_format* formato = nullptr;
    if (!formatoNumero.isEmpty()) {
        formato = workbook_add_format(pasta);
        format_set_num_format(formato, formatoNumero.toUtf8().constData());
    }
    // Spreadsheet programs accept at most 31 characters in a sheet name; for a null name the
    // library picks its default.
    const QByteArray aba = nomeAba.left(31).toUtf8();
    lxw_worksheet* folha = workbook_add_worksheet(pasta, aba.isEmpty() ? nullptr : aba.constData());
    // Rows past the limit, and columns past the 16384 that .xlsx allows, are left out without an
    // error.
    for (size_t l = 0; l < linhas.size() && l < size_t(kMaxLinhas); ++l) {
        const auto& valores = linhas[l];
        for (size_t c = 0; c < valores.size() && c < 16384; ++c) {
            const QVariant& v = valores[c];
            // A null value leaves its position blank, and the values after it keep their columns.
            if (v.isNull() || !v.isValid())
                continue;
            // The choice follows the variant's stored type, not its content: a QString "00123" is
            // written as text and keeps its zeros.
            const auto tipo = v.metaType().id();
            const bool numero = tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Double
                || tipo == QMetaType::UInt || tipo == QMetaType::ULongLong || tipo == QMetaType::Float;
            if (numero) {
                worksheet_write_number(folha, lxw_row_t(l), lxw_col_t(c), v.toDouble(), formato);
            } else {
                // 32767 characters is the most an .xlsx cell can hold.
                const QByteArray texto = v.toString().left(32767).toUtf8();
                worksheet_write_string(folha, lxw_row_t(l), lxw_col_t(c), texto.constData(), nullptr);
            }
        }
    }
    for (const auto& [nome, formula] : nomes)
        workbook_define_name(pasta, nome.toUtf8().constData(), formula.toUtf8().constData());
    // The library assembles and writes the file in this call, so a bad path or a full disk shows
    // up here. It also frees the workbook, which must not be used afterwards.
    if (workbook_close(pasta) != LXW_NO_ERROR)
        throw ErroPlanilha(QStringLiteral("Não foi possível gravar a planilha %1.").arg(caminho));
}

}  // namespace korv::office
