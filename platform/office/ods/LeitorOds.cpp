// The .ods reader on liborcus, in the module korvelta-ods.so (see platform/office/ModuloOds.h).
#include "platform/office/ModuloOds.h"

#include <QDate>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <orcus/orcus_ods.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

namespace korv::office {

namespace {

// Both limits serve twice: as the sheet size told to liborcus and as the bound that stops the
// parsing of an address.
constexpr int kMaxLinhas = kMaxLinhasPlanilha;
constexpr int kMaxColunas = kMaxColunasPlanilha;

namespace oss = orcus::spreadsheet;

// What liborcus hands over while it parses: the cells of the first sheet, nothing of styles.
class ColetorStrings : public oss::iface::import_shared_strings {
public:
    // The position of a text is the id that liborcus later passes to set_string, so texts are only
    // added at the end, never removed or reordered.
    std::vector<std::string> textos;

    // Always makes a new id, even for a text already held; only add() looks for repeats.
    size_t append(std::string_view s) override
    {
        textos.emplace_back(s);
        return textos.size() - 1;
    }
    // Gives a repeated text the id of its first add(). Texts that came through append() are not in
    // the index, so they are not found here.
    size_t add(std::string_view s) override
    {
        auto it = m_indices.find(std::string(s));
        if (it != m_indices.end())
            return it->second;
        const size_t id = append(s);
        m_indices.emplace(std::string(s), id);
        return id;
    }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(oss::color_elem_t, oss::color_elem_t, oss::color_elem_t, oss::color_elem_t) override {}
    // A formatted text arrives in pieces; they are joined here and become one entry on
    // commit_segments(), which clears the buffer for the next text. The formatting between them is
    // dropped.
    void append_segment(std::string_view s) override { m_segmentos.append(s); }
    size_t commit_segments() override
    {
        const size_t id = append(m_segmentos);
        m_segmentos.clear();
        return id;
    }

private:
    std::map<std::string, size_t> m_indices;
    std::string m_segmentos;
};

// Keeps the result stored with a formula and ignores the formula itself. One object serves all
// formulas of a sheet: set_position starts a cell, a set_result call fills it and commit hands it
// over.
class ColetorFormula : public oss::iface::import_formula {
public:
    std::function<void(int, int, Celula)> guarda;

    void set_position(oss::row_t row, oss::col_t col) override
    {
        m_linha = row;
        m_coluna = col;
        // Without this reset a formula that has no stored result would repeat that of the previous
        // cell.
        m_resultado = {};
    }
    void set_formula(oss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override { m_resultado = celulaTexto(QString::fromUtf8(value.data(), qsizetype(value.size()))); }
    void set_result_value(double value) override { m_resultado = celulaNumero(value); }
    // Booleans become the numbers 1 and 0, as in set_bool of the sheet.
    void set_result_bool(bool value) override { m_resultado = celulaNumero(value ? 1 : 0); }
    void set_result_empty() override { m_resultado = {}; }
    void commit() override { guarda(m_linha, m_coluna, m_resultado); }

private:
    int m_linha = 0;
    int m_coluna = 0;
    Celula m_resultado;
};

// Turns each cell that liborcus reports into a Celula and passes it to the callback. A null
// `destino` marks a sheet whose cells are dropped.
class ColetorAba : public oss::iface::import_sheet {
public:
    ColetorAba(GuardaCelulaOds guardaCelula, void* destino, const ColetorStrings& strings)
        : m_guardaCelula(guardaCelula), m_destino(destino), m_strings(strings)
    {
        // The lambda holds `this`, so the object must stay where it was built and not be copied or
        // moved.
        m_formula.guarda = [this](int l, int c, Celula celula) { guarda(l, c, std::move(celula)); };
    }

    // Dropped sheets offer no formula collector, as their results would go nowhere.
    oss::iface::import_formula* get_formula() override { return m_destino ? &m_formula : nullptr; }
    void set_auto(oss::row_t row, oss::col_t col, std::string_view s) override
    {
        guarda(row, col, celulaTexto(QString::fromUtf8(s.data(), qsizetype(s.size()))));
    }
    void set_string(oss::row_t row, oss::col_t col, oss::string_id_t sindex) override
    {
        // An id without a text leaves the cell out instead of reading past the end.
        if (sindex < m_strings.textos.size())
            guarda(row, col, celulaTexto(QString::fromStdString(m_strings.textos[sindex])));
    }
    void set_value(oss::row_t row, oss::col_t col, double value) override { guarda(row, col, celulaNumero(value)); }
    void set_bool(oss::row_t row, oss::col_t col, bool value) override { guarda(row, col, celulaNumero(value ? 1 : 0)); }
    void set_date_time(oss::row_t row, oss::col_t col, int year, int month, int day, int, int, double) override
    {
        // The date becomes text and the time of day is dropped: 2024, 3, 5 gives "05/03/2024". An
        // invalid date gives an empty text.
        guarda(row, col, celulaTexto(QDate(year, month, day).toString(QStringLiteral("dd/MM/yyyy"))));
    }
    void set_format(oss::row_t, oss::col_t, size_t) override {}
    void set_format(oss::row_t, oss::col_t, oss::row_t, oss::col_t, size_t) override {}
    void fill_down_cells(oss::row_t, oss::col_t, oss::row_t) override {}
    oss::range_size_t get_sheet_size() const override { return {kMaxLinhas, kMaxColunas}; }

private:
    // The single way out for values and formula results, so the test for a dropped sheet is needed
    // only here.
    void guarda(int linha, int coluna, Celula celula)
    {
        if (m_destino)
            m_guardaCelula(m_destino, linha, coluna, std::move(celula));
    }

    GuardaCelulaOds m_guardaCelula;
    void* m_destino;
    const ColetorStrings& m_strings;
    ColetorFormula m_formula;
};

// "B3" or "$B$3" into row 2, column 1; ranges as "A1:C10". Only the sheet's own A1 references
// are asked for.
class ResolvedorA1 : public oss::iface::import_reference_resolver {
public:
    // Reads letters as a base 26 number with A as 1, then the digits, and makes both zero-based:
    // "AB3" gives 1 * 26 + 2 = 28, so column 27 and row 2. The sheet is always 0.
    oss::src_address_t resolve_address(std::string_view endereco) override
    {
        oss::src_address_t resultado{0, 0, 0};
        size_t i = 0;
        int coluna = 0;
        int linha = 0;
        auto pulaCifrao = [&] {
            if (i < endereco.size() && endereco[i] == '$')
                ++i;
        };
        pulaCifrao();
        // Stops once the limit is passed, which keeps a long run of letters from growing the
        // number without end; the letters left over then fail the test below.
        for (; i < endereco.size() && endereco[i] >= 'A' && endereco[i] <= 'Z' && coluna <= kMaxColunas; ++i)
            coluna = coluna * 26 + (endereco[i] - 'A' + 1);
        pulaCifrao();
        for (; i < endereco.size() && endereco[i] >= '0' && endereco[i] <= '9' && linha <= kMaxLinhas; ++i)
            linha = linha * 10 + (endereco[i] - '0');
        // Refuses an address without column or row, row 0, lowercase letters and anything left
        // after the digits.
        if (coluna == 0 || linha == 0 || i != endereco.size())
            throw std::invalid_argument("invalid cell address");
        resultado.row = linha - 1;
        resultado.column = coluna - 1;
        return resultado;
    }
    // A single address counts as a range of one cell.
    oss::src_range_t resolve_range(std::string_view faixa) override
    {
        const size_t doisPontos = faixa.find(':');
        if (doisPontos == std::string_view::npos) {
            const auto unico = resolve_address(faixa);
            return {unico, unico};
        }
        return {resolve_address(faixa.substr(0, doisPontos)), resolve_address(faixa.substr(doisPontos + 1))};
    }
};

// The entry point for liborcus, which asks it for the sheets and shared texts. Only the sheet with
// index 0 reaches the caller; all others share one collector that drops what it gets, so that the
// parse can go on.
class ColetorPasta : public oss::iface::import_factory {
public:
    // Both sheets refer to m_strings, which is declared before them and so outlives them. The null
    // destination is what makes m_demais drop its cells.
    ColetorPasta(GuardaCelulaOds guarda, void* destino)
        : m_primeira(guarda, destino, m_strings), m_demais(guarda, nullptr, m_strings)
    {
    }

    oss::iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
    oss::iface::import_reference_resolver* get_reference_resolver(oss::formula_ref_context_t) override
    {
        return &m_resolvedor;
    }
    oss::iface::import_sheet* append_sheet(oss::sheet_t index, std::string_view nome) override
    {
        if (index == 0) {
            // Copied because the view need not outlive the call; get_sheet by name compares
            // against it, so the first sheet must have been appended by then.
            m_nomePrimeira = nome;
            return &m_primeira;
        }
        return &m_demais;
    }
    oss::iface::import_sheet* get_sheet(std::string_view nome) override
    {
        return nome == m_nomePrimeira ? &m_primeira : &m_demais;
    }
    oss::iface::import_sheet* get_sheet(oss::sheet_t index) override { return index == 0 ? &m_primeira : &m_demais; }
    void finalize() override {}

private:
    ColetorStrings m_strings;
    ResolvedorA1 m_resolvedor;
    ColetorAba m_primeira;
    ColetorAba m_demais;
    std::string m_nomePrimeira;
};

// Reads the whole document before it returns, calling `guarda` with `destino` for each cell along
// the way. The bytes are borrowed and must stay valid until then. Exceptions are not caught here
// and reach the caller.
void leOds(const char* dados, std::size_t tamanho, GuardaCelulaOds guarda, void* destino)
{
    ColetorPasta pasta(guarda, destino);
    orcus::orcus_ods leitor(&pasta);
    leitor.read_stream(std::string_view(dados, tamanho));
}

}  // namespace

}  // namespace korv::office

// C linkage keeps the name unmangled and the default visibility exports it, so it can be looked up
// by name in the loaded module.
extern "C" __attribute__((visibility("default"))) const korv::office::EntradasModuloOds* korvelta_modulo_ods()
{
    // Static, so the returned pointer stays valid after the call, for as long as the module is
    // loaded.
    static const korv::office::EntradasModuloOds entradas{&korv::office::leOds};
    return &entradas;
}
