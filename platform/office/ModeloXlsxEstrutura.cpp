// The layout operations of the template filler: rows and cells moved, sheets copied and renamed,
// formulas, number formats, merges, row heights and gridlines.
#include <QRegularExpression>
#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

#include "platform/office/ModeloXlsx.h"
#include "platform/office/Planilha.h"
#include "platform/office/ReferenciasFormula.h"
#include "platform/office/XmlPlanilha.h"

namespace korv::office {

namespace {

// Corners of a cell block, rows and columns from 1 and both ends included, so a width is coluna2 -
// coluna1 + 1.
struct Bloco {
    int linha1, coluna1, linha2, coluna2;
};

// Parses "C6:E16" into rows 6 to 16 and columns 3 to 5. A single reference such as "C6" has no
// colon, so first() and last() are the same piece and give a block of one cell. More than two
// pieces, an unreadable corner or corners in reversed order throw, so callers can rely on linha1
// <= linha2 and coluna1 <= coluna2.
Bloco blocoDe(const QString& texto)
{
    const QStringList partes = texto.split(QLatin1Char(':'));
    Bloco b{};
    if (partes.size() > 2 || !celulaDaReferencia(partes.first(), b.linha1, b.coluna1) ||
        !celulaDaReferencia(partes.last(), b.linha2, b.coluna2) || b.linha2 < b.linha1 || b.coluna2 < b.coluna1)
        throw ErroPlanilha(QStringLiteral("Faixa de células inválida: %1.").arg(texto));
    return b;
}

// Writes both corners even for one cell ("C6:C6"). Passing caller text through blocoDe and then
// here gives one spelling, which the merge methods compare with the stored ref as plain text.
QString textoBloco(const Bloco& b)
{
    return letrasColuna(b.coluna1) + QString::number(b.linha1) + QLatin1Char(':') + letrasColuna(b.coluna2) +
           QString::number(b.linha2);
}

// Changes only the cell's address, not its place in the XML. The r attribute must already exist,
// because pugixml ignores set_value on a missing attribute.
void defineReferencia(pugi::xml_node c, int linha, int coluna)
{
    c.attribute("r").set_value((letrasColuna(coluna) + QString::number(linha)).toStdString().c_str());
}

// Finds or adds the attribute, since setting a missing one in pugixml silently does nothing.
pugi::xml_attribute atributo(pugi::xml_node no, const char* nome)
{
    pugi::xml_attribute a = no.attribute(nome);
    return a ? a : no.append_attribute(nome);
}

// The <mergeCells> of a sheet, made after sheetData when asked and missing.
pugi::xml_node mesclas(pugi::xml_node planilha, bool cria)
{
    pugi::xml_node m = planilha.child("mergeCells");
    if (!m && cria)
        m = planilha.insert_child_after("mergeCells", planilha.child("sheetData"));
    return m;
}

// Brings count in line with the merges present, and removes the whole element when none is left,
// because the format does not allow an empty mergeCells. After that the caller's node is no longer
// usable.
void contaMesclas(pugi::xml_node m)
{
    int total = 0;
    for (pugi::xml_node c = m.child("mergeCell"); c; c = c.next_sibling("mergeCell"))
        ++total;
    if (total == 0)
        m.parent().remove_child(m);
    else
        atributo(m, "count").set_value(total);
}

// Raw format adds no indentation or line breaks, so the text of the part is written without extra
// white space around it.
QString salva(const pugi::xml_document& doc)
{
    std::ostringstream saida;
    doc.save(saida, "", pugi::format_raw);
    return QString::fromStdString(saida.str());
}

}  // namespace

// Erasing the entry destroys the parsed document, so every pugi node taken from this part is
// dangling afterwards; callers finish with their nodes first. A part that is not open is left as
// it is.
void ModeloXlsx::fixaParte(const QString& parte)
{
    auto aberta = m_alteradas.find(parte);
    if (aberta == m_alteradas.end())
        return;
    m_partes[parte] = salva(*aberta->second).toUtf8();
    m_alteradas.erase(aberta);
}

// Second half of a layout change: the caller has already moved or removed the cells, and this
// makes merges and formulas follow. It must run once per change, since each run shifts the
// references again.
void ModeloXlsx::aplicaMudanca(const QString& aba, const MudancaAba& mudanca)
{
    m_celulasEscritas = true;
    pugi::xml_node planilha = dadosDaAba(aba).parent();
    // The dimension element records the used range, which the move has made stale; it is optional,
    // so it is dropped instead of recalculated.
    if (pugi::xml_node dimensao = planilha.child("dimension"))
        planilha.remove_child(dimensao);
    if (pugi::xml_node m = mesclas(planilha, false)) {
        for (pugi::xml_node c = m.child("mergeCell"); c;) {
            // The next sibling is taken before the node may be removed, because a removed node can
            // no longer lead to it.
            const pugi::xml_node proxima = c.next_sibling("mergeCell");
            // A merge range is adjusted as if it were a formula on the changed sheet, so merges
            // and formulas follow the same rules.
            const QString nova = ajustaFormula(QString::fromUtf8(c.attribute("ref").value()), true, aba, mudanca);
            const QStringList pontas = nova.split(QLatin1Char(':'));
            // A merge survives only as two different corners. One shrunk to a single cell, or
            // whose result is no longer a range, is removed.
            if (pontas.size() != 2 || pontas.first() == pontas.last())
                m.remove_child(c);
            else
                c.attribute("ref").set_value(nova.toStdString().c_str());
            c = proxima;
        }
        contaMesclas(m);
    }
    // Formulas on every sheet are visited, since another sheet may point at the moved cells.
    for (const QString& nome : abas()) {
        const bool naAba = nome == aba;
        for (pugi::xml_node row : dadosDaAba(nome).children("row"))
            for (pugi::xml_node c : row.children("c"))
                if (pugi::xml_node f = c.child("f")) {
                    const QString formula = QString::fromUtf8(f.text().get());
                    // An f element may have no text, as in the follower cells of a shared formula.
                    // On other sheets a plain text search for the sheet's name spares the parsing
                    // of formulas that do not mention it; on the changed sheet itself references
                    // usually carry no sheet name, so all its formulas are adjusted.
                    if (formula.isEmpty() || (!naAba && !formula.contains(aba)))
                        continue;
                    f.text() = ajustaFormula(formula, naAba, aba, mudanca).toStdString().c_str();
                }
    }
}

// Renumbers the stored rows from `linha` on and creates no row elements: the new rows are simply a
// gap in the numbering. Inserting 2 rows at 5 turns row 5 into 7 and its cell B5 into B7, while
// row 4 stays. All rows move by the same amount, so their ascending order holds.
void ModeloXlsx::insereLinhas(const QString& aba, int linha, int quantas)
{
    if (linha < 1 || quantas < 1)
        throw ErroPlanilha(QStringLiteral("Inserção de linhas inválida (%1, %2).").arg(linha).arg(quantas));
    for (pugi::xml_node row : dadosDaAba(aba).children("row")) {
        const int r = row.attribute("r").as_int();
        if (r < linha)
            continue;
        row.attribute("r").set_value(r + quantas);
        // Each cell carries its own full address, so it must be rewritten along with the row
        // number.
        for (pugi::xml_node c : row.children("c"))
            defineReferencia(c, r + quantas, colunaDaReferencia(c.attribute("r").value()));
    }
    aplicaMudanca(aba, {MudancaAba::Tipo::InsereLinhas, linha, quantas});
}

// Removes rows `linha` to `linha + quantas - 1` and moves the later ones up. Deleting 2 rows at 5
// drops rows 5 and 6, and row 7 becomes 5. Rows that are not stored need no handling.
void ModeloXlsx::apagaLinhas(const QString& aba, int linha, int quantas)
{
    if (linha < 1 || quantas < 1)
        throw ErroPlanilha(QStringLiteral("Exclusão de linhas inválida (%1, %2).").arg(linha).arg(quantas));
    pugi::xml_node dados = dadosDaAba(aba);
    for (pugi::xml_node row = dados.child("row"); row;) {
        const pugi::xml_node proxima = row.next_sibling("row");
        const int r = row.attribute("r").as_int();
        if (r >= linha + quantas) {
            row.attribute("r").set_value(r - quantas);
            for (pugi::xml_node c : row.children("c"))
                defineReferencia(c, r - quantas, colunaDaReferencia(c.attribute("r").value()));
        } else if (r >= linha) {
            dados.remove_child(row);
        }
        row = proxima;
    }
    aplicaMudanca(aba, {MudancaAba::Tipo::ApagaLinhas, linha, quantas});
}

void ModeloXlsx::apagaCelulas(const QString& aba, const QString& bloco)
{
    const Bloco b = blocoDe(bloco);
    // For "C6:E16" the width is 3, so a cell in F moves to C and one in G to D; columns A and B
    // stay.
    const int largura = b.coluna2 - b.coluna1 + 1;
    for (pugi::xml_node row : dadosDaAba(aba).children("row")) {
        const int r = row.attribute("r").as_int();
        if (r < b.linha1 || r > b.linha2)
            continue;
        for (pugi::xml_node c = row.child("c"); c;) {
            const pugi::xml_node proxima = c.next_sibling("c");
            const int coluna = colunaDaReferencia(c.attribute("r").value());
            if (coluna > b.coluna2)
                defineReferencia(c, r, coluna - largura);
            else if (coluna >= b.coluna1)
                row.remove_child(c);
            c = proxima;
        }
    }
    // The count is 0 because this kind of change is described by the block's rows and columns set
    // below.
    MudancaAba mudanca{MudancaAba::Tipo::ApagaCelulasEsquerda, b.linha1, 0};
    mudanca.ultimaLinha = b.linha2;
    mudanca.primeiraColuna = b.coluna1;
    mudanca.ultimaColuna = b.coluna2;
    aplicaMudanca(aba, mudanca);
}

// A sheet exists in four places that must agree: its part, a relationship in the workbook's rels,
// a content type and a sheet entry in the workbook. The names are checked first, so a duplicate or
// missing sheet throws before any of them is touched.
void ModeloXlsx::copiaAba(const QString& origem, const QString& nova, const QString& antesDe)
{
    const std::vector<QString> nomes = abas();
    if (std::find(nomes.begin(), nomes.end(), nova) != nomes.end())
        throw ErroPlanilha(QStringLiteral("A pasta já tem a aba %1.").arg(nova));
    const QString parteOrigem = arquivoDaAba(origem);
    arquivoDaAba(antesDe);  // a missing sheet fails before anything changes
    QString parte;
    // Takes the lowest sheet number whose part name is free; the number has no bearing on the
    // sheet's position in the workbook.
    for (int n = 1;; ++n) {
        parte = QStringLiteral("xl/worksheets/sheet%1.xml").arg(n);
        if (!m_partes.count(parte))
            break;
    }
    pugi::xml_document copia;
    // Serialising the open document, not the bytes in m_partes, includes edits that were not yet
    // written back.
    const QString xmlOrigem = salva(xml(parteOrigem));
    const QByteArray bytes = xmlOrigem.toUtf8();
    // parse_ws_pcdata_single keeps a text made only of spaces when it is the sole content of its
    // element, which the default flags would discard; parse_declaration keeps the XML declaration.
    copia.load_buffer(bytes.constData(), size_t(bytes.size()),
                      pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
    // Two sheets marked as selected would open as a group, where typing in one also changes the
    // other.
    for (pugi::xml_node vista : copia.child("worksheet").child("sheetViews").children("sheetView"))
        vista.remove_attribute("tabSelected");
    m_partes[parte] = salva(copia).toUtf8();
    m_ordem.push_back(parte);

    const QString relacoes = QStringLiteral("xl/_rels/workbook.xml.rels");
    pugi::xml_node rels = xml(relacoes).child("Relationships");
    QString id;
    // Relationship ids must be unique within the part and may have gaps, so the first unused one
    // is taken.
    for (int n = 1;; ++n) {
        id = QStringLiteral("rId%1").arg(n);
        bool usado = false;
        for (pugi::xml_node r : rels.children("Relationship"))
            usado = usado || id.toStdString() == r.attribute("Id").value();
        if (!usado)
            break;
    }
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id") = id.toStdString().c_str();
    rel.append_attribute("Type") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
    // The target is relative to the xl folder, so "xl/worksheets/sheet4.xml" loses its first three
    // characters.
    rel.append_attribute("Target") = parte.mid(3).toStdString().c_str();
    fixaParte(relacoes);

    const QString tipos = QStringLiteral("[Content_Types].xml");
    pugi::xml_node tipo = xml(tipos).child("Types").append_child("Override");
    // Content types name parts by absolute path, hence the leading slash.
    tipo.append_attribute("PartName") = (u'/' + parte).toStdString().c_str();
    tipo.append_attribute("ContentType") = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
    fixaParte(tipos);

    const QString livro = QStringLiteral("xl/workbook.xml");
    pugi::xml_node folhas = xml(livro).child("workbook").child("sheets");
    int maiorId = 0;
    pugi::xml_node antes;
    for (pugi::xml_node folha : folhas.children("sheet")) {
        // sheetId must be unique in the workbook and is unrelated to position, so the copy gets
        // the highest one plus 1. The order of the tabs is the order of these elements.
        maiorId = std::max(maiorId, folha.attribute("sheetId").as_int());
        if (antesDe.toStdString() == folha.attribute("name").value())
            antes = folha;
    }
    pugi::xml_node folha = folhas.insert_child_before("sheet", antes);
    folha.append_attribute("name") = nova.toStdString().c_str();
    folha.append_attribute("sheetId") = maiorId + 1;
    folha.append_attribute("r:id") = id.toStdString().c_str();
    fixaParte(livro);
    m_arquivosDasAbas[nova] = parte;
    m_celulasEscritas = true;
}

// Only the name in the workbook changes; the sheet keeps its part. The cached entry moves to the
// new key, as the old name would otherwise still be found.
void ModeloXlsx::renomeiaAba(const QString& aba, const QString& nova)
{
    const QString parte = arquivoDaAba(aba);
    const QString livro = QStringLiteral("xl/workbook.xml");
    for (pugi::xml_node folha : xml(livro).child("workbook").child("sheets").children("sheet"))
        if (aba.toStdString() == folha.attribute("name").value())
            folha.attribute("name").set_value(nova.toStdString().c_str());
    fixaParte(livro);
    m_arquivosDasAbas.erase(aba);
    m_arquivosDasAbas[nova] = parte;
}

void ModeloXlsx::escreveFormula(const QString& aba, int linha, int coluna, const QString& formula)
{
    pugi::xml_node c = celulaDaLinha(linhaDaAba(dadosDaAba(aba), linha), linha, coluna);
    m_celulasEscritas = true;
    // Removes the old formula and stored value together. The t attribute describes that value, so
    // it goes too; the s attribute with the style remains.
    while (c.first_child())
        c.remove_child(c.first_child());
    c.remove_attribute("t");
    // The file stores formulas without the leading equals sign; leFormula puts it back.
    c.append_child("f").text() = (formula.startsWith(u'=') ? formula.mid(1) : formula).toStdString().c_str();
}

// The offsets are resolved against the target cell: "=SUM(R[-12]C:R[-2]C)" written to row 20,
// column 2 covers B8:B18.
void ModeloXlsx::escreveFormulaR1C1(const QString& aba, int linha, int coluna, const QString& formula)
{
    escreveFormula(aba, linha, coluna, formulaR1C1ParaA1(formula, linha, coluna));
}

QString ModeloXlsx::leFormula(const QString& aba, int linha, int coluna)
{
    const pugi::xml_node c = celulaExistente(dadosDaAba(aba), linha, coluna);
    const pugi::xml_node f = c.child("f");
    return f ? u'=' + QString::fromUtf8(f.text().get()) : QString();
}

// A cell refers to its style by index into cellXfs, and other cells may share that style. So the
// style is never changed in place: a copy with the new format is appended and the cell pointed at
// it.
void ModeloXlsx::formataNumero(const QString& aba, int linha, int coluna, const QString& codigo)
{
    const QString estilos = QStringLiteral("xl/styles.xml");
    if (!m_partes.count(estilos))
        throw ErroPlanilha(QStringLiteral("O modelo não tem estilos."));
    pugi::xml_node folha = xml(estilos).child("styleSheet");
    pugi::xml_node formatos = folha.child("numFmts");
    // The format requires numFmts to be the first child of styleSheet.
    if (!formatos)
        formatos = folha.insert_child_before("numFmts", folha.first_child());
    // Ids up to 163 are reserved for built-in formats, so the first custom one is 164. A code
    // already listed in the template is reused with its id.
    int id = -1, maior = 163;
    for (pugi::xml_node f : formatos.children("numFmt")) {
        maior = std::max(maior, f.attribute("numFmtId").as_int());
        if (codigo.toStdString() == f.attribute("formatCode").value())
            id = f.attribute("numFmtId").as_int();
    }
    if (id < 0) {
        id = maior + 1;
        pugi::xml_node f = formatos.append_child("numFmt");
        f.append_attribute("numFmtId") = id;
        f.append_attribute("formatCode") = codigo.toStdString().c_str();
        int total = 0;
        for (pugi::xml_node n = formatos.child("numFmt"); n; n = n.next_sibling("numFmt"))
            ++total;
        atributo(formatos, "count").set_value(total);
    }
    pugi::xml_node c = celulaDaLinha(linhaDaAba(dadosDaAba(aba), linha), linha, coluna);
    const int estilo = c.attribute("s").as_int(0);
    // Remembers the copy made for each pair of style and format, so formatting a whole column adds
    // one style and not one per cell.
    auto feito = m_estilosNumero.find({estilo, id});
    if (feito == m_estilosNumero.end()) {
        pugi::xml_node xfs = folha.child("cellXfs");
        pugi::xml_node base;
        int indice = 0, total = 0;
        // total ends as the number of styles, which is also the index of the copy appended next.
        // With 12 styles, numbered 0 to 11, the copy becomes 12 and count 13.
        for (pugi::xml_node xf = xfs.child("xf"); xf; xf = xf.next_sibling("xf"), ++total)
            if (indice++ == estilo)
                base = xf;
        if (!base)
            throw ErroPlanilha(QStringLiteral("O estilo %1 não existe no modelo.").arg(estilo));
        pugi::xml_node novo = xfs.append_copy(base);
        atributo(novo, "numFmtId").set_value(id);
        atributo(novo, "applyNumberFormat").set_value("1");
        atributo(xfs, "count").set_value(total + 1);
        feito = m_estilosNumero.emplace(std::make_pair(estilo, id), total).first;
    }
    atributo(c, "s").set_value(feito->second);
}

// Looks up the cell's style, then its format id among the custom codes. A cell without a style
// attribute uses style 0.
QString ModeloXlsx::formatoNumero(const QString& aba, int linha, int coluna)
{
    const pugi::xml_node c = celulaExistente(dadosDaAba(aba), linha, coluna);
    if (!c || !m_partes.count(QStringLiteral("xl/styles.xml")))
        return {};
    const pugi::xml_node folha = xml(QStringLiteral("xl/styles.xml")).child("styleSheet");
    int indice = 0;
    int id = 0;
    for (pugi::xml_node xf : folha.child("cellXfs").children("xf"))
        if (indice++ == c.attribute("s").as_int(0))
            id = xf.attribute("numFmtId").as_int();
    for (pugi::xml_node f : folha.child("numFmts").children("numFmt"))
        if (f.attribute("numFmtId").as_int() == id)
            return QString::fromUtf8(f.attribute("formatCode").value());
    // Built-in formats have no code in the file, so their id is returned as text, such as "10"; id
    // 0, the general format, gives an empty string.
    return id == 0 ? QString() : QString::number(id);
}

void ModeloXlsx::mesclaCelulas(const QString& aba, const QString& bloco)
{
    const QString ref = textoBloco(blocoDe(bloco));
    pugi::xml_node m = mesclas(dadosDaAba(aba).parent(), true);
    // Merging the same range again changes nothing. Only an identical range is recognised, not an
    // overlapping one.
    for (pugi::xml_node c : m.children("mergeCell"))
        if (ref.toStdString() == c.attribute("ref").value())
            return;
    m.append_child("mergeCell").append_attribute("ref") = ref.toStdString().c_str();
    contaMesclas(m);
}

// Removes only a merge with exactly these corners; a block that merely overlaps or contains a
// merge leaves it in place.
void ModeloXlsx::desfazMesclagem(const QString& aba, const QString& bloco)
{
    const QString ref = textoBloco(blocoDe(bloco));
    pugi::xml_node m = mesclas(dadosDaAba(aba).parent(), false);
    if (!m)
        return;
    for (pugi::xml_node c = m.child("mergeCell"); c;) {
        const pugi::xml_node proxima = c.next_sibling("mergeCell");
        if (ref.toStdString() == c.attribute("ref").value())
            m.remove_child(c);
        c = proxima;
    }
    contaMesclas(m);
}

std::vector<QString> ModeloXlsx::mesclagens(const QString& aba)
{
    std::vector<QString> refs;
    if (pugi::xml_node m = mesclas(dadosDaAba(aba).parent(), false))
        for (pugi::xml_node c : m.children("mergeCell"))
            refs.push_back(QString::fromUtf8(c.attribute("ref").value()));
    return refs;
}

void ModeloXlsx::alturaLinha(const QString& aba, int linha, double pontos)
{
    pugi::xml_node row = linhaDaAba(dadosDaAba(aba), linha);
    // The height is in points; QString::number writes a decimal point whatever the locale, as the
    // file needs.
    atributo(row, "ht").set_value(QString::number(pontos).toStdString().c_str());
    // Marks the height as set by hand, so that the spreadsheet program does not fit the row to its
    // contents.
    atributo(row, "customHeight").set_value("1");
    m_celulasEscritas = true;
}

void ModeloXlsx::ocultaLinhasGrade(const QString& aba)
{
    pugi::xml_node planilha = dadosDaAba(aba).parent();
    pugi::xml_node vistas = planilha.child("sheetViews");
    if (!vistas) {
        // Child order is fixed in a worksheet: sheetViews follows sheetPr and dimension. The loop
        // leaves the later of the two that exist in `antes`; with neither, sheetViews goes first.
        pugi::xml_node antes;
        for (const char* nome : {"sheetPr", "dimension"})
            if (pugi::xml_node n = planilha.child(nome))
                antes = n;
        vistas = antes ? planilha.insert_child_after("sheetViews", antes)
                       : planilha.insert_child_before("sheetViews", planilha.first_child());
    }
    pugi::xml_node vista = vistas.child("sheetView");
    if (!vista) {
        vista = vistas.append_child("sheetView");
        // workbookViewId is a required attribute; 0 is the workbook's first window.
        vista.append_attribute("workbookViewId") = 0;
    }
    atributo(vista, "showGridLines").set_value("0");
    m_celulasEscritas = true;
}

bool ModeloXlsx::linhasGradeOcultas(const QString& aba)
{
    // Gridlines are shown by default, so a missing attribute, view or sheetViews reads as an empty
    // value and answers false. The string_view makes this a comparison of text, not of pointers.
    return std::string_view(dadosDaAba(aba).parent().child("sheetViews").child("sheetView").attribute("showGridLines").value()) ==
           "0";
}

}  // namespace korv::office
