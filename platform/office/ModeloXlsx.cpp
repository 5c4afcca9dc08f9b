/*
 * Fills in an .xlsx template while keeping the parts it does not touch byte for byte. The
 * constructor loads the zip entries into m_partes; xml() parses a part on first use and keeps the
 * tree in m_alteradas, where the edits are made. grava() turns those trees back into bytes and
 * writes a new zip in the template's order. Methods that go through xml() see edits at once, while
 * arquivoDaAba(), abas() and faixa() parse the bytes in m_partes, which change only in grava().
 * Writing cells or copying rows sets m_celulasEscritas, which makes grava() drop the calculation
 * chain and ask for a full recalculation.
 */
#include "platform/office/ModeloXlsx.h"

#include <zip.h>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <pugixml.hpp>
#include <sstream>
#include <string_view>

#include "platform/office/Planilha.h"
#include "platform/office/ReferenciasFormula.h"
#include "platform/office/XmlPlanilha.h"

namespace korv::office {

namespace {

// Goes by the stored type and not by whether the value converts: a QString "00123" stays a text
// and keeps its zeros, and a bool is written as text too.
bool valorNumerico(const QVariant& valor)
{
    switch (valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A text kept in the cell itself (an inline string), its blanks as they are.
void escreveTextoEmLinha(pugi::xml_node c, const QString& texto)
{
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child("is").append_child("t");
    t.append_attribute("xml:space") = "preserve";
    t.text() = texto.toStdString().c_str();
}

bool valorData(const QVariant& valor)
{
    const int tipo = valor.metaType().id();
    return tipo == QMetaType::QDate || tipo == QMetaType::QDateTime;
}

// A date as the spreadsheet keeps it: days since 30/12/1899, the time of day as the fraction.
double serialDaData(const QVariant& valor)
{
    // 01/01/2024 06:00 gives 45292.25: 45292 days, and 21600000 of the day's 86400000 ms. Date and
    // time are taken as the value holds them, with no change of time zone.
    const QDateTime momento = valor.metaType().id() == QMetaType::QDate ? valor.toDate().startOfDay() : valor.toDateTime();
    return double(momento.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay())
           + momento.time().msecsSinceStartOfDay() / 86400000.0;
}

// A QDateTime at exactly midnight counts as a plain date, so it is shown without "00:00".
bool temHora(const QVariant& valor)
{
    return valor.metaType().id() == QMetaType::QDateTime && valor.toDateTime().time().msecsSinceStartOfDay() != 0;
}

}  // namespace

// Copies the whole template into memory, so the file is not needed once the object exists. An
// entry that cannot be opened, or that yields fewer bytes than its directory entry says, refuses
// the template.
ModeloXlsx::ModeloXlsx(const QString& caminho)
{
    int erro = 0;
    zip_t* pasta = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!pasta)
        throw ErroPlanilha(QStringLiteral("Não foi possível abrir o modelo %1.").arg(caminho));
    const zip_int64_t total = zip_get_num_entries(pasta, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        zip_stat_t info;
        zip_file_t* parte = nullptr;
        if (zip_stat_index(pasta, zip_uint64_t(i), 0, &info) != 0 || !(parte = zip_fopen_index(pasta, zip_uint64_t(i), 0))) {
            zip_close(pasta);
            throw ErroPlanilha(QStringLiteral("O modelo %1 está danificado.").arg(caminho));
        }
        QByteArray conteudo(qsizetype(info.size), Qt::Uninitialized);
        const zip_int64_t lidos = zip_fread(parte, conteudo.data(), info.size);
        zip_fclose(parte);
        if (lidos != zip_int64_t(info.size)) {
            zip_close(pasta);
            throw ErroPlanilha(QStringLiteral("O modelo %1 está danificado.").arg(caminho));
        }
        const QString nome = QString::fromUtf8(info.name);
        // The entry order is kept apart from m_partes because grava() writes the entries back in
        // this order.
        m_ordem.push_back(nome);
        m_partes[nome] = conteudo;
    }
    // The archive was only read, so it is let go without writing anything.
    zip_discard(pasta);
    // The other methods fetch this part with m_partes.at() and no check of their own; this test is
    // what lets them.
    if (!m_partes.count(QStringLiteral("xl/workbook.xml")))
        throw ErroPlanilha(QStringLiteral("O modelo %1 não é uma pasta de trabalho .xlsx.").arg(caminho));
}

ModeloXlsx::~ModeloXlsx() = default;

// Gives the one live tree of a part, parsed on the first call. A tree opened just for reading also
// stays in m_alteradas, so grava() writes that part again from the tree. The map holds pointers,
// so a document keeps its address, and nodes taken from it stay usable while other parts are
// opened.
pugi::xml_document& ModeloXlsx::xml(const QString& parte)
{
    auto aberta = m_alteradas.find(parte);
    if (aberta != m_alteradas.end())
        return *aberta->second;
    auto it = m_partes.find(parte);
    if (it == m_partes.end())
        throw ErroPlanilha(QStringLiteral("O modelo não tem a parte %1.").arg(parte));
    auto doc = std::make_unique<pugi::xml_document>();
    // The declaration and texts of spaces only (<t xml:space="preserve"> </t>) are kept.
    if (!doc->load_buffer(it->second.constData(), size_t(it->second.size()),
                          pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single))
        throw ErroPlanilha(QStringLiteral("A parte %1 do modelo está danificada.").arg(parte));
    return *m_alteradas.emplace(parte, std::move(doc)).first->second;
}

// Finds a sheet's part in two steps: the sheet's name gives its r:id in the workbook, and that id
// gives the Target in the relationships. The answer is remembered, so later cell writes on the
// same sheet skip the parsing.
QString ModeloXlsx::arquivoDaAba(const QString& aba) const
{
    auto lembrado = m_arquivosDasAbas.find(aba);
    if (lembrado != m_arquivosDasAbas.end())
        return lembrado->second;
    pugi::xml_document livro;
    pugi::xml_document relacoes;
    const QByteArray& l = m_partes.at(QStringLiteral("xl/workbook.xml"));
    auto rels = m_partes.find(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (rels == m_partes.end() || !livro.load_buffer(l.constData(), size_t(l.size()))
        || !relacoes.load_buffer(rels->second.constData(), size_t(rels->second.size())))
        throw ErroPlanilha(QStringLiteral("O modelo está danificado."));
    const std::string nome = aba.toStdString();
    for (pugi::xml_node folha : livro.child("workbook").child("sheets").children("sheet")) {
        if (nome != folha.attribute("name").value())
            continue;
        const std::string id = folha.attribute("r:id").value();
        for (pugi::xml_node rel : relacoes.child("Relationships").children("Relationship")) {
            if (id == rel.attribute("Id").value()) {
                const QString alvo = QString::fromUtf8(rel.attribute("Target").value());
                // A Target is relative to xl/ unless it starts with a slash: both
                // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" give
                // "xl/worksheets/sheet1.xml".
                return m_arquivosDasAbas[aba] = alvo.startsWith(u'/') ? alvo.mid(1) : QStringLiteral("xl/") + alvo;
            }
        }
    }
    throw ErroPlanilha(QStringLiteral("O modelo não tem a aba %1.").arg(aba));
}

// Replaces the content of one cell, with row and column counted from 1. The branch taken depends
// on the type of the value: number, date, or text for the rest.
void ModeloXlsx::escreveCelula(const QString& aba, int linha, int coluna, const QVariant& valor)
{
    // The limits are the size of an .xlsx sheet, whose last cell is XFD1048576.
    if (linha < 1 || coluna < 1 || linha > 1048576 || coluna > 16384)
        throw ErroPlanilha(QStringLiteral("Célula fora da planilha (linha %1, coluna %2).").arg(linha).arg(coluna));
    pugi::xml_node dados = xml(arquivoDaAba(aba)).child("worksheet").child("sheetData");
    if (!dados)
        throw ErroPlanilha(QStringLiteral("A aba %1 do modelo não tem dados.").arg(aba));
    pugi::xml_node c = celulaDaLinha(linhaDaAba(dados, linha), linha, coluna);
    m_celulasEscritas = true;
    // Everything in the cell goes, a formula included. Of the attributes only the type is removed,
    // so the cell keeps its style, and a null value leaves it empty but formatted.
    while (c.first_child())
        c.remove_child(c.first_child());
    c.remove_attribute("t");
    if (valor.isNull() || !valor.isValid())
        return;
    if (valorNumerico(valor)) {
        // A number needs no "t" attribute: a cell without one is numeric.
        c.append_child("v").text() = valor.toDouble();
    } else if (valorData(valor)) {
        escreveData(aba, linha, coluna, c, valor);
    } else if (m_partes.count(QStringLiteral("xl/sharedStrings.xml"))) {
        // Texts go to the shared strings when the template has them, as the spreadsheet programs
        // write them; otherwise they are inline strings, which every reader takes.
        c.append_attribute("t") = "s";
        c.append_child("v").text() = novaString(valor.toString());
    } else {
        escreveTextoEmLinha(c, valor.toString());
    }
}

// A date is written as a date: the day serial, in the cell's own date format or, on a cell of the
// general format, "dd/mm/yyyy" (with the time when it has one). A template without styles gets
// the date as Brazilian text.
void ModeloXlsx::escreveData(const QString& aba, int linha, int coluna, pugi::xml_node c, const QVariant& valor)
{
    const QString formato = temHora(valor) ? QStringLiteral("dd/MM/yyyy hh:mm") : QStringLiteral("dd/MM/yyyy");
    if (!m_partes.count(QStringLiteral("xl/styles.xml"))) {
        const QString texto = valor.metaType().id() == QMetaType::QDate ? valor.toDate().toString(formato)
                                                                        : valor.toDateTime().toString(formato);
        escreveTextoEmLinha(c, texto);
        return;
    }
    c.append_child("v").text() = serialDaData(valor);
    // An empty format stands for the general one, in which the date would show as a bare serial.
    // Qt writes months as MM while spreadsheet formats use mm, hence the lower case.
    if (formatoNumero(aba, linha, coluna).isEmpty())
        formataNumero(aba, linha, coluna, formato.toLower());
}

// Returns the live <sheetData> of the sheet, so changes made to the node are saved by grava(). A
// sheet without one, such as a chart sheet, is refused.
pugi::xml_node ModeloXlsx::dadosDaAba(const QString& aba)
{
    pugi::xml_node dados = xml(arquivoDaAba(aba)).child("worksheet").child("sheetData");
    if (!dados)
        throw ErroPlanilha(QStringLiteral("A aba %1 do modelo não tem dados.").arg(aba));
    return dados;
}

// The text of a shared string: its <t>, or the <t> of each of its runs.
QString ModeloXlsx::textoCompartilhado(int indice)
{
    // The index counts the <si> entries from 0. An index past the last entry, or a template
    // without shared strings, gives an empty text.
    if (!m_partes.count(QStringLiteral("xl/sharedStrings.xml")))
        return {};
    int i = 0;
    for (pugi::xml_node si : xml(QStringLiteral("xl/sharedStrings.xml")).child("sst").children("si")) {
        if (i++ != indice)
            continue;
        if (pugi::xml_node t = si.child("t"))
            return QString::fromUtf8(t.text().get());
        QString texto;
        for (pugi::xml_node r : si.children("r"))
            texto += QString::fromUtf8(r.child("t").text().get());
        return texto;
    }
    return {};
}

// Reads from the live tree, so values written earlier through this object are seen. A row or cell
// absent from the XML gives an empty text.
QString ModeloXlsx::leCelula(const QString& aba, int linha, int coluna)
{
    pugi::xml_node dados = dadosDaAba(aba);
    for (pugi::xml_node row : dados.children("row")) {
        if (row.attribute("r").as_int() != linha)
            continue;
        for (pugi::xml_node c : row.children("c")) {
            if (colunaDaReferencia(c.attribute("r").value()) != coluna)
                continue;
            const std::string tipo = c.attribute("t").value();
            if (tipo == "s")
                return textoCompartilhado(c.child("v").text().as_int());
            if (tipo == "inlineStr") {
                QString texto;
                // The text may sit directly in a <t> or be split into formatted runs, each with
                // its own <t>; the pieces are joined.
                for (pugi::xml_node t : c.child("is").children())
                    texto += QString::fromUtf8(t.name() == std::string("t") ? t.text().get() : t.child("t").text().get());
                return texto;
            }
            // The stored value comes back raw: a date as its serial, a number with a decimal
            // point, a formula as its last saved result.
            return QString::fromUtf8(c.child("v").text().get());
        }
        return {};
    }
    return {};
}

// Copies whole rows over others, replacing what the destination held. Rows 5 to 7 copied to 8 fill
// rows 8 to 10. Cells keep their column, style and value but lose their formulas, so a copied
// formula cell holds its last saved result.
void ModeloXlsx::copiaLinhas(const QString& aba, int primeira, int ultima, int destino)
{
    if (primeira < 1 || ultima < primeira || destino < 1 || destino + (ultima - primeira) > 1048576)
        throw ErroPlanilha(QStringLiteral("Faixa de linhas inválida (%1:%2 para %3).").arg(primeira).arg(ultima).arg(destino));
    pugi::xml_node dados = dadosDaAba(aba);
    m_celulasEscritas = true;
    // The source rows are read in full before any destination row changes (the ranges may meet).
    std::vector<pugi::xml_document> copias(size_t(ultima - primeira + 1));
    for (pugi::xml_node row : dados.children("row")) {
        const int r = row.attribute("r").as_int();
        if (r >= primeira && r <= ultima)
            copias[size_t(r - primeira)].append_copy(row);
    }
    for (int i = 0; i <= ultima - primeira; ++i) {
        const int alvo = destino + i;
        pugi::xml_node nova = linhaDaAba(dados, alvo);
        while (nova.first_child())
            nova.remove_child(nova.first_child());
        // The next attribute is taken before the removal, since a removed one can no longer lead
        // to it. "r" stays because it is the destination row's own number.
        for (pugi::xml_attribute a = nova.first_attribute(); a;) {
            const pugi::xml_attribute proximo = a.next_attribute();
            if (std::string(a.name()) != "r")
                nova.remove_attribute(a);
            a = proximo;
        }
        // A source row absent from the XML has no copy, and its destination row is left empty.
        const pugi::xml_node origem = copias[size_t(i)].child("row");
        if (!origem)
            continue;
        for (pugi::xml_attribute a : origem.attributes())
            if (std::string(a.name()) != "r")
                nova.append_attribute(a.name()) = a.value();
        for (pugi::xml_node c : origem.children("c")) {
            pugi::xml_node celula = nova.append_copy(c);
            const int coluna = colunaDaReferencia(c.attribute("r").value());
            // The reference must name the new row: C5 copied to row 8 becomes C8.
            celula.attribute("r").set_value((letrasColuna(coluna) + QString::number(alvo)).toStdString().c_str());
            if (pugi::xml_node f = celula.child("f")) {
                celula.remove_child(f);
                // "str" marks the text result of a formula. With both the formula and the value
                // gone there is nothing left for it to describe.
                if (std::string(celula.attribute("t").value()) == "str" && !celula.child("v"))
                    celula.remove_attribute("t");
            }
        }
    }
    // Merges inside the copied rows, made again below.
    pugi::xml_node planilha = dados.parent();
    pugi::xml_node juncoes = planilha.child("mergeCells");
    if (!juncoes)
        return;
    static const QRegularExpression faixa(QStringLiteral(R"(^([A-Z]{1,3})(\d+):([A-Z]{1,3})(\d+)$)"));
    std::vector<std::string> novas;
    for (pugi::xml_node m : juncoes.children("mergeCell")) {
        const auto achado = faixa.match(QString::fromUtf8(m.attribute("ref").value()));
        if (!achado.hasMatch())
            continue;
        const int de = achado.captured(2).toInt(), ate = achado.captured(4).toInt();
        // A merge that reaches outside the copied rows is not repeated.
        if (de < primeira || ate > ultima)
            continue;
        // With rows 5 to 7 copied to 8 the shift is 3, so B5:D6 gives B8:D9.
        const int deslocamento = destino - primeira;
        novas.push_back((achado.captured(1) + QString::number(de + deslocamento) + QLatin1Char(':') + achado.captured(3) +
                         QString::number(ate + deslocamento))
                            .toStdString());
    }
    // The new merges were gathered first, so the loop above did not run over its own additions.
    // One already in the list is not added again, so copying twice to the same place leaves a
    // single entry.
    for (const std::string& ref : novas) {
        bool existe = false;
        for (pugi::xml_node m : juncoes.children("mergeCell"))
            existe = existe || ref == m.attribute("ref").value();
        if (!existe)
            juncoes.append_child("mergeCell").append_attribute("ref") = ref.c_str();
    }
    int total = 0;
    for (pugi::xml_node m = juncoes.child("mergeCell"); m; m = m.next_sibling("mergeCell"))
        ++total;
    (juncoes.attribute("count") ? juncoes.attribute("count") : juncoes.append_attribute("count")).set_value(total);
}

// Sets the rows repeated at the top of each printed page, kept in the workbook as a defined name
// that belongs to one sheet. An earlier definition for the same sheet is overwritten.
void ModeloXlsx::defineTitulosImpressao(const QString& aba, const QString& linhas)
{
    pugi::xml_node pasta = xml(QStringLiteral("xl/workbook.xml")).child("workbook");
    int indice = 0;
    bool achada = false;
    for (pugi::xml_node folha : pasta.child("sheets").children("sheet")) {
        if (aba.toStdString() == folha.attribute("name").value()) {
            achada = true;
            break;
        }
        // The name is tied to its sheet by position, counted from 0 in the order of <sheets>.
        ++indice;
    }
    if (!achada)
        throw ErroPlanilha(QStringLiteral("O modelo não tem a aba %1.").arg(aba));
    pugi::xml_node nomes = pasta.child("definedNames");
    if (!nomes) {
        // The workbook's elements have a fixed order, so a new <definedNames> goes after the last
        // of these that is present.
        pugi::xml_node antes = pasta.child("sheets");
        for (const char* nome : {"functionGroups", "externalReferences"})
            if (pugi::xml_node n = pasta.child(nome))
                antes = n;
        nomes = pasta.insert_child_after("definedNames", antes);
    }
    pugi::xml_node titulo;
    // The default of -1 keeps a name without localSheetId from being taken for that of sheet 0.
    for (pugi::xml_node n : nomes.children("definedName"))
        if (std::string(n.attribute("name").value()) == "_xlnm.Print_Titles" && n.attribute("localSheetId").as_int(-1) == indice)
            titulo = n;
    if (!titulo) {
        titulo = nomes.append_child("definedName");
        titulo.append_attribute("name") = "_xlnm.Print_Titles";
        titulo.append_attribute("localSheetId") = indice;
    }
    // A quote inside a quoted sheet name is doubled. The sheet D'Oeste with "$1:$5" gives
    // 'D''Oeste'!$1:$5.
    QString citada = aba;
    citada.replace(QLatin1Char('\''), QStringLiteral("''"));
    titulo.text() = (QLatin1Char('\'') + citada + QStringLiteral("'!") + linhas).toStdString().c_str();
}

// Adds a text to the end of the shared strings and returns its index. It does not look for an
// equal text, and the existing entries stay as they are because other cells may point to them.
int ModeloXlsx::novaString(const QString& texto)
{
    pugi::xml_node sst = xml(QStringLiteral("xl/sharedStrings.xml")).child("sst");
    // A negative total means not counted yet; the entries are counted once and the total is then
    // kept up to date here.
    if (m_totalStrings < 0) {
        m_totalStrings = 0;
        for (pugi::xml_node si = sst.child("si"); si; si = si.next_sibling("si"))
            ++m_totalStrings;
    }
    pugi::xml_node t = sst.append_child("si").append_child("t");
    t.append_attribute("xml:space") = "preserve";
    t.text() = texto.toStdString().c_str();
    sst.attribute("uniqueCount") ? sst.attribute("uniqueCount").set_value(m_totalStrings + 1)
                                 : sst.append_attribute("uniqueCount").set_value(m_totalStrings + 1);
    if (pugi::xml_attribute usos = sst.attribute("count"))
        usos.set_value(usos.as_int() + 1);
    // The index is the count before the addition: with 10 entries the new one is number 10 and
    // uniqueCount becomes 11.
    return m_totalStrings++;
}

QString ModeloXlsx::primeiraAba() const
{
    const std::vector<QString> nomes = abas();
    if (nomes.empty())
        throw ErroPlanilha(QStringLiteral("O modelo não tem abas."));
    return nomes.front();
}

// Lists the sheets in workbook order, which is what primeiraAba() relies on.
std::vector<QString> ModeloXlsx::abas() const
{
    pugi::xml_document livro;
    const QByteArray& l = m_partes.at(QStringLiteral("xl/workbook.xml"));
    livro.load_buffer(l.constData(), size_t(l.size()));
    std::vector<QString> nomes;
    for (pugi::xml_node folha : livro.child("workbook").child("sheets").children("sheet"))
        nomes.push_back(QString::fromUtf8(folha.attribute("name").value()));
    return nomes;
}

// Takes the highest row number in the XML, so a row that holds nothing but formatting counts too.
// A sheet without rows gives 0.
int ModeloXlsx::ultimaLinha(const QString& aba)
{
    int ultima = 0;
    for (pugi::xml_node row : dadosDaAba(aba).children("row"))
        ultima = std::max(ultima, row.attribute("r").as_int());
    return ultima;
}

// Finds where a named range starts; what follows its first cell is ignored. 'Minha Aba'!$B$3:$D$9
// gives the sheet Minha Aba, row 3, column 2.
ModeloXlsx::Posicao ModeloXlsx::faixa(const QString& nome) const
{
    pugi::xml_document livro;
    const QByteArray& l = m_partes.at(QStringLiteral("xl/workbook.xml"));
    livro.load_buffer(l.constData(), size_t(l.size()));
    static const QRegularExpression referencia(QStringLiteral(R"(^'?(.+?)'?!\$?([A-Z]{1,3})\$?(\d+))"));
    const std::string procurado = nome.toStdString();
    for (pugi::xml_node definido : livro.child("workbook").child("definedNames").children("definedName")) {
        if (procurado != definido.attribute("name").value())
            continue;
        const auto m = referencia.match(QString::fromUtf8(definido.text().get()));
        // A name that holds something else, such as a constant, does not match, and the search
        // goes on.
        if (m.hasMatch())
            return {m.captured(1), m.captured(3).toInt(), colunaDaReferencia(m.captured(2).toLatin1().constData())};
    }
    throw ErroPlanilha(QStringLiteral("O modelo não tem a faixa %1.").arg(nome));
}

// The calculation chain lists the cells that have formulas, and writes may have removed some of
// them; a chain naming a cell without a formula makes the workbook look damaged when opened. The
// part is therefore removed along with its relationship and its content type, since either would
// otherwise point to a part that is not there.
void ModeloXlsx::descartaCadeiaCalculo()
{
    const QString livro = QStringLiteral("xl/workbook.xml");
    const QString relacoes = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QString tipos = QStringLiteral("[Content_Types].xml");
    QString cadeia = QStringLiteral("xl/calcChain.xml");
    if (m_partes.count(relacoes)) {
        pugi::xml_node raiz = xml(relacoes).child("Relationships");
        for (pugi::xml_node rel = raiz.first_child(); rel;) {
            const pugi::xml_node proxima = rel.next_sibling();
            // Only the end of the type is compared, as the part before it differs between the two
            // variants of the format.
            if (QString::fromUtf8(rel.attribute("Type").value()).endsWith(QLatin1String("/calcChain"))) {
                const QString alvo = QString::fromUtf8(rel.attribute("Target").value());
                cadeia = alvo.startsWith(u'/') ? alvo.mid(1) : QStringLiteral("xl/") + alvo;
                raiz.remove_child(rel);
            }
            rel = proxima;
        }
    }
    m_partes.erase(cadeia);
    m_alteradas.erase(cadeia);
    // The name must leave m_ordem as well, because grava() looks up each name there with at(),
    // which throws for a part that is gone.
    m_ordem.erase(std::remove(m_ordem.begin(), m_ordem.end(), cadeia), m_ordem.end());
    if (m_partes.count(tipos)) {
        pugi::xml_node raiz = xml(tipos).child("Types");
        // Content types name parts with a leading slash, as in "/xl/calcChain.xml".
        const std::string nome = (u'/' + cadeia).toStdString();
        for (pugi::xml_node item = raiz.first_child(); item;) {
            const pugi::xml_node proximo = item.next_sibling();
            if (nome == item.attribute("PartName").value())
                raiz.remove_child(item);
            item = proximo;
        }
    }
    // <calcPr> comes after these elements of the workbook, in this order, and before the rest.
    pugi::xml_node pasta = xml(livro).child("workbook");
    pugi::xml_node calculo = pasta.child("calcPr");
    if (!calculo) {
        // Ends as the last of these elements that exists: with "sheets" and "definedNames"
        // present, calcPr goes after "definedNames".
        pugi::xml_node antes;
        for (const char* nome : {"sheets", "functionGroups", "externalReferences", "definedNames"})
            if (pugi::xml_node n = pasta.child(nome))
                antes = n;
        calculo = antes ? pasta.insert_child_after("calcPr", antes) : pasta.append_child("calcPr");
    }
    (calculo.attribute("fullCalcOnLoad") ? calculo.attribute("fullCalcOnLoad")
                                         : calculo.append_attribute("fullCalcOnLoad"))
        .set_value("1");
}

// Writes the template with its edits to destino, replacing a file already there. The trees stay
// open, so the object can be edited further and saved again.
void ModeloXlsx::grava(const QString& destino)
{
    // Must come before the trees are turned into bytes, because it edits the relationships, the
    // content types and the workbook through xml().
    if (m_celulasEscritas)
        descartaCadeiaCalculo();
    for (const auto& [parte, doc] : m_alteradas) {
        std::ostringstream saida;
        // Raw output adds no indentation or line breaks between the elements.
        doc->save(saida, "", pugi::format_raw);
        m_partes[parte] = QByteArray::fromStdString(saida.str());
    }
    int erro = 0;
    zip_t* pasta = zip_open(QFile::encodeName(destino).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!pasta)
        throw ErroPlanilha(QStringLiteral("Não foi possível criar a planilha %1.").arg(destino));
    for (const QString& nome : m_ordem) {
        const QByteArray& conteudo = m_partes.at(nome);
        // The 0 leaves the buffer with its owner, and libzip reads it only in zip_close(), so the
        // bytes in m_partes must not change or go away before then.
        zip_source_t* fonte = zip_source_buffer(pasta, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
        if (!fonte || zip_file_add(pasta, nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8) < 0) {
            // A source belongs to the archive only once it has been added, so after a failure it
            // is freed here.
            zip_source_free(fonte);
            zip_discard(pasta);
            throw ErroPlanilha(QStringLiteral("Não foi possível gravar a planilha %1.").arg(destino));
        }
    }
    // The file is actually written here, so a full disk shows up at this point. A failed close
    // leaves the archive open, and it still has to be discarded.
    if (zip_close(pasta) != 0) {
        zip_discard(pasta);
        throw ErroPlanilha(QStringLiteral("Não foi possível gravar a planilha %1.").arg(destino));
    }
}

}  // namespace korv::office
