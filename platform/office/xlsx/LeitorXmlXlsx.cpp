// The parts of an .xlsx parsed with liborcus's SAX parser, in the module korvelta-xlsx.so (see
// platform/office/ModuloLeitorXlsx.h).
#include "platform/office/ModuloLeitorXlsx.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include <orcus/sax_parser.hpp>

namespace korv::office {

namespace {

// A sax handler that ignores everything; the readers below override what they need.
struct LeitorXmlBase {
    // The orcus parser is a template that calls these methods directly on its handler type, with
    // no virtual functions. A reader's method of the same name simply hides the one here, so it
    // must keep parameters that accept the parser's arguments.
    void doctype(const orcus::sax::doctype_declaration&) {}
    void start_declaration(std::string_view) {}
    void end_declaration(std::string_view) {}
    void start_element(const orcus::sax::parser_element&) {}
    void end_element(const orcus::sax::parser_element&) {}
    void characters(std::string_view, bool) {}
    void attribute(const orcus::sax::parser_attribute&) {}
};

// Runs the whole part through leitor in one pass. Malformed XML makes parse() throw in the middle,
// when leitor has already received everything before that place; leAba depends on this to save the
// cells read so far.
template <class Leitor>
void percorreXml(std::string_view xml, Leitor& leitor)
{
    orcus::sax_parser<Leitor> parser(xml.data(), xml.size(), leitor);
    parser.parse();
}

// --- Package structure: relationships and the first sheet ----------------------------------------

struct LeitorRelacoes : LeitorXmlBase {
    std::vector<RelacaoXlsx>& relacoes;
    RelacaoXlsx atual;

    explicit LeitorRelacoes(std::vector<RelacaoXlsx>& destino) : relacoes(destino) {}

    // The parser reports the attributes of an element before its start_element, so they are
    // gathered in atual until the element name shows whether they belong to a relationship.
    void attribute(const orcus::sax::parser_attribute& a)
    {
        if (a.name == "Id")
            atual.id = a.value;
        else if (a.name == "Type")
            atual.tipo = a.value;
        else if (a.name == "Target")
            atual.alvo = a.value;
    }
    void start_element(const orcus::sax::parser_element& e)
    {
        if (e.name == "Relationship")
            relacoes.push_back(atual);
        // Reset after each element, whatever its name: otherwise a Relationship without a Target,
        // for example, would inherit the one of the element before it.
        atual = {};
    }
};

struct LeitorLivroXlsx : LeitorXmlBase {
    std::string idPrimeiraAba;
    std::string idAtual;

    void attribute(const orcus::sax::parser_attribute& a)
    {
        // The relationship id of a sheet is written with a namespace prefix, as in r:id="rId1". An
        // id without a prefix is ignored, and sheetId does not match the name.
        if (a.name == "id" && !a.ns.empty())
            idAtual = a.value;
    }
    void start_element(const orcus::sax::parser_element& e)
    {
        // Keeps the first sheet in document order that has a relationship id; later ones find
        // idPrimeiraAba filled. It stays empty when no sheet has an id.
        if (e.name == "sheet" && idPrimeiraAba.empty())
            idPrimeiraAba = idAtual;
        idAtual.clear();
    }
};

// --- Shared strings ------------------------------------------------------------------------------

// The texts of <si> items: plain <t>, or the <t> of each rich-text run <r>; the phonetic
// guides (<rPh>) are not part of the text.
struct LeitorStringsXlsx : LeitorXmlBase {
    std::vector<QString>& textos;
    std::string atual;
    bool dentroSi = false;
    bool dentroT = false;
    // A depth, raised and lowered by the <rPh> tags: a <t> counts as text only while it is zero.
    int dentroFonetica = 0;

    explicit LeitorStringsXlsx(std::vector<QString>& destino) : textos(destino) {}

    void start_element(const orcus::sax::parser_element& e)
    {
        if (e.name == "si") {
            dentroSi = true;
            // Cleared per item and not per <t>, so the runs of a rich text join:
            // <r><t>Total</t></r><r><t> geral</t></r> gives "Total geral".
            atual.clear();
        } else if (e.name == "rPh") {
            ++dentroFonetica;
        } else if (e.name == "t" && dentroSi && dentroFonetica == 0) {
            dentroT = true;
        }
    }
    void end_element(const orcus::sax::parser_element& e)
    {
        if (e.name == "si") {
            // An item without text is stored too, as an empty string. Cells refer to these texts
            // by position, so leaving one out would shift every later index.
            textos.push_back(QString::fromUtf8(atual.data(), qsizetype(atual.size())));
            dentroSi = false;
        } else if (e.name == "rPh") {
            --dentroFonetica;
        } else if (e.name == "t") {
            dentroT = false;
        }
    }
    // The parser may deliver one text in several pieces, so they are appended. Text between the
    // tags, such as line breaks for indentation, arrives while dentroT is false and is dropped.
    void characters(std::string_view texto, bool)
    {
        if (dentroT)
            atual.append(texto);
    }
};

// --- The sheet -----------------------------------------------------------------------------------

// Column and row (from 0) of a reference such as "AB12"; nothing when it is not one.
std::optional<std::pair<int, int>> posicaoDaReferencia(std::string_view ref)
{
    // Past the limits the count stops there, so that the cell is refused rather than misplaced.
    size_t i = 0;
    long coluna = 0;
    // Letters are digits in base 26 counted from 1: "AB" gives 1, then 1 * 26 + 2 = 28, which is
    // column 27 from 0. The limit at each step also keeps a long run of letters from overflowing.
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
        coluna = std::min<long>(coluna * 26 + (ref[i] - 'A' + 1), kMaxColunasPlanilha + 1);
    long linha = 0;
    const size_t inicioLinha = i;
    for (; i < ref.size() && ref[i] >= '0' && ref[i] <= '9'; ++i)
        linha = std::min<long>(linha * 10 + (ref[i] - '0'), kMaxLinhasPlanilha + 1);
    // Both parts are required and nothing may follow them: "A", "12", "a1", "A0" and "A1:B2" are
    // all refused.
    if (coluna == 0 || i == inicioLinha || i != ref.size() || linha == 0)
        return std::nullopt;
    return std::make_pair(int(coluna - 1), int(linha - 1));
}

// Reads a number with a decimal point whatever the locale. The whole text must be used: " +2.50 "
// gives 2.5 and "1.5E3" gives 1500, while "12abc", an empty text and a number out of range give
// nothing.
std::optional<double> numeroXml(std::string_view texto)
{
    // from_chars accepts neither leading blanks nor a plus sign, so they are removed first.
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '+'))
        texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ')
        texto.remove_suffix(1);
    double valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc() || fim != texto.data() + texto.size() || texto.empty())
        return std::nullopt;
    return valor;
}

// Keeps the position, type and text of the cell being read while the parser goes through the
// sheet, and turns them into a Celula at </c>. Finished cells wait in m_bloco until the block is
// full, a row notice is due or leAba asks for them.
class LeitorAbaXlsx : public LeitorXmlBase {
public:
    LeitorAbaXlsx(const std::vector<QString>& strings, const DestinoAbaXlsx& destino)
        : m_strings(strings), m_destino(destino)
    {
        m_bloco.reserve(kCelulasPorBloco);
    }

    void attribute(const orcus::sax::parser_attribute& a)
    {
        if (a.name == "r")
            m_atributoR.assign(a.value);
        else if (a.name == "t")
            m_atributoT.assign(a.value);
    }

    void start_element(const orcus::sax::parser_element& e)
    {
        const std::string_view nome = e.name;
        if (nome == "sheetData") {
            m_dentroDados = true;
        } else if (!m_dentroDados) {
            // Elements outside the cell data (columns, merges, extensions) are not cells.
        } else if (nome == "row") {
            // The rows are counted only when there is someone to notify. The waiting cells go
            // first, so the destination has all cells of the earlier rows when it gets the notice.
            if (m_destino.avisaLinhas && ++m_linhasLidas % kLinhasEntreAvisos == 0) {
                entregaCelulas();
                m_destino.avisaLinhas(m_destino.destino, m_linhasLidas);
            }
            // Past the last row a sheet can have, the count stays there (the cell is refused).
            if (m_linha < kMaxLinhasPlanilha)
                ++m_linha;
            // The r attribute of a row is optional. Without a usable one the row follows the
            // previous one; with r="5" m_linha becomes 4.
            if (!m_atributoR.empty()) {
                int linha = 0;
                const auto [fim, erro] =
                    std::from_chars(m_atributoR.data(), m_atributoR.data() + m_atributoR.size(), linha);
                if (erro == std::errc() && linha > 0)
                    m_linha = std::min(linha - 1, kMaxLinhasPlanilha);
            }
            // Back to before the first column, so that a first cell without a reference lands in
            // column 0.
            m_coluna = -1;
        } else if (nome == "c") {
            if (m_coluna < kMaxColunasPlanilha)
                ++m_coluna;
            // A reference overrides both counters: "C5" gives column 2 and row 4, and a following
            // cell without a reference takes column 3. Without one, the counted position stands.
            if (auto pos = posicaoDaReferencia(m_atributoR)) {
                m_coluna = pos->first;
                m_linha = pos->second;
            }
            // The swap leaves the previous cell's type in m_atributoT, which the clear at the end
            // of the method removes.
            m_tipo.swap(m_atributoT);
            m_valor.clear();
            m_temValor = false;
        } else if (nome == "v") {
            m_dentroV = true;
            m_temValor = true;
        } else if (nome == "is") {
            m_dentroIs = true;
            m_temValor = true;
        } else if (nome == "rPh") {
            ++m_dentroFonetica;
        } else if (nome == "t" && m_dentroIs && m_dentroFonetica == 0) {
            m_dentroT = true;
        }
        // Cleared for every element, also those ignored above. The t of a formula element such as
        // <f t="shared"> would otherwise become the type of the next cell that has none.
        m_atributoR.clear();
        m_atributoT.clear();
    }

    void end_element(const orcus::sax::parser_element& e)
    {
        const std::string_view nome = e.name;
        if (nome == "sheetData")
            m_dentroDados = false;
        else if (nome == "c" && m_dentroDados)
            guardaCelula();
        else if (nome == "v")
            m_dentroV = false;
        else if (nome == "is")
            m_dentroIs = false;
        else if (nome == "rPh")
            --m_dentroFonetica;
        else if (nome == "t")
            m_dentroT = false;
    }

    // The text of a formula (<f>) is outside both <v> and <t>, so only the stored result reaches
    // m_valor.
    void characters(std::string_view texto, bool)
    {
        if (m_dentroV || m_dentroT)
            m_valor.append(texto);
    }

    // Hands over the cells read since the last block. The block is emptied even when the
    // destination throws, so that nothing is handed twice.
    void entregaCelulas()
    {
        if (m_bloco.empty())
            return;
        try {
            m_destino.guardaCelulas(m_destino.destino, m_bloco.data(), m_bloco.size());
        } catch (...) {
            m_bloco.clear();
            throw;
        }
        m_bloco.clear();
    }

private:
    QString textoDoValor() const { return QString::fromUtf8(m_valor.data(), qsizetype(m_valor.size())); }

    // Called at </c>. A cell without <v> or <is>, such as one that only carries a style, is
    // dropped here, and so is a value that cannot be read as its type.
    void guardaCelula()
    {
        if (!m_temValor || m_linha < 0 || m_coluna < 0)
            return;
        Celula celula;
        if (m_tipo == "s") {
            size_t indice = 0;
            // For type "s" the value is an index from 0 into the shared strings. An index past
            // their end, or one of an empty text, stores no cell.
            const auto [fim, erro] = std::from_chars(m_valor.data(), m_valor.data() + m_valor.size(), indice);
            if (erro != std::errc() || indice >= m_strings.size() || m_strings[indice].isEmpty())
                return;
            celula.tipo = Celula::Tipo::Texto;
            celula.texto = m_strings[indice];
        } else if (m_tipo == "inlineStr" || m_tipo == "str" || m_tipo == "e") {
            if (m_valor.empty())
                return;
            celula.tipo = Celula::Tipo::Texto;
            celula.texto = textoDoValor();
        } else if (m_tipo == "b") {
            celula.tipo = Celula::Tipo::Numero;
            celula.numero = m_valor == "1" || m_valor == "true" ? 1 : 0;
        } else if (m_tipo == "d") {
            // Only the day is kept: "2026-12-18T10:30:00" is cut to its first 10 characters and
            // becomes the text "18/12/2026".
            const QDate data = QDate::fromString(textoDoValor().left(10), Qt::ISODate);
            if (!data.isValid())
                return;
            celula.tipo = Celula::Tipo::Texto;
            celula.texto = data.toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            const auto numero = numeroXml(m_valor);
            if (!numero)
                return;
            celula.tipo = Celula::Tipo::Numero;
            celula.numero = *numero;
        }
        m_bloco.push_back({m_linha, m_coluna, std::move(celula)});
        if (m_bloco.size() == kCelulasPorBloco)
            entregaCelulas();
    }

    static constexpr int kLinhasEntreAvisos = 1000;
    static constexpr size_t kCelulasPorBloco = 512;

    const std::vector<QString>& m_strings;
    // References, not copies: the strings and the destination must outlive the reader, as leAba's
    // arguments do.
    const DestinoAbaXlsx& m_destino;
    std::vector<CelulaLidaXlsx> m_bloco;
    int m_linhasLidas = 0;
    std::string m_atributoR;
    std::string m_atributoT;
    std::string m_tipo;
    std::string m_valor;
    int m_linha = -1;
    int m_coluna = -1;
    bool m_dentroDados = false;
    bool m_temValor = false;
    bool m_dentroV = false;
    bool m_dentroIs = false;
    bool m_dentroT = false;
    int m_dentroFonetica = 0;
};

void leRelacoes(std::string_view xml, std::vector<RelacaoXlsx>& relacoes)
{
    LeitorRelacoes leitor(relacoes);
    percorreXml(xml, leitor);
}

std::string idPrimeiraAba(std::string_view xml)
{
    LeitorLivroXlsx leitor;
    percorreXml(xml, leitor);
    return leitor.idPrimeiraAba;
}

void leTextos(std::string_view xml, std::vector<QString>& textos)
{
    LeitorStringsXlsx leitor(textos);
    percorreXml(xml, leitor);
}

void leAba(std::string_view xml, const std::vector<QString>& textos, const DestinoAbaXlsx& destino)
{
    LeitorAbaXlsx aba(textos, destino);
    try {
        percorreXml(xml, aba);
    } catch (...) {
        // The cells before a malformed place are handed first: a cell past the limits there is
        // what the reader reports, as when each cell went straight into the sheet.
        aba.entregaCelulas();
        throw;
    }
    aba.entregaCelulas();
}

}  // namespace

}  // namespace korv::office

// C linkage keeps the exported name free of C++ mangling. The functions above have internal
// linkage, so callers outside reach them through these pointers, which must follow the member
// order of EntradasModuloXlsx.
extern "C" __attribute__((visibility("default"))) const korv::office::EntradasModuloXlsx* korvelta_modulo_xlsx()
{
    static const korv::office::EntradasModuloXlsx entradas{&korv::office::leRelacoes, &korv::office::idPrimeiraAba,
                                                           &korv::office::leTextos, &korv::office::leAba};
    return &entradas;
}
